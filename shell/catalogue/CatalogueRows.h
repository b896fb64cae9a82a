#pragma once
// The rows of the main window's command catalogue as plain data (name,
// caption, category, rights tag, the class it opens and how), apart from
// the actions and menus made of them (shell/ActionCatalogue.h), so that
// what needs no window (the demo company's set-up, which gives its
// administrator his own menu) reads the same rows.

#include <QString>
#include <span>

namespace pv {

enum class ActionOpening {
    Child,              // OpenChild: one window per class
    ChildNewDocument,   // (N): modal new document while NewDocumentRequest is set
    ChildNewForPartner, // (P): as (N), for the partner NewDocumentPartnerId
    Modal,              // a new modal window at every execution
    ModalSingle,        // an open child window is brought to the front, else modal
    NewWindowEachTime,  // a new child window at every execution
    ActiveForm,         // acts on the active child window
    Special,            // own handler (see the action's name)
    Nothing             // no effect
};

// Rights tags of the commands that reach server sessions or run SQL; chosen
// among the numbers no other command uses.
inline constexpr int LogViewerTag = -9849;
inline constexpr int SqlManagementTag = -9848;
inline constexpr int SqlRunTag = -9847;
inline constexpr int SqlMonitorTag = -9836;

struct CatalogueRow {
    const char* name;
    const char* caption;
    const char* category;
    int tag;
    const char* target; // the form class opened ("" when none)
    ActionOpening opening;
};

// Every row, in catalogue order.
std::span<const CatalogueRow> CatalogueRows();

// A command a user's own menu offers: one that opens a screen (or has a
// handler of its own), not the menu bar's own window, help and exit
// commands nor those that act on the active window. Whether the user may
// see it is his rights' matter, checked apart.
bool OfferedInPersonalMenu(const CatalogueRow& row);

} // namespace pv
