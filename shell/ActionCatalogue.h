#pragma once
// The main window's action catalogue: every command of the program as one
// row of a table (name, caption, category, rights tag, the class it opens and
// how), the QActions made from it and the main menu that shows them.
//
// The rights tag is the key of the command in `_Actiune.DelphiTag`; the
// dictionary hides or shows the actions by it at login. A few commands reach
// the server's sessions or run free SQL: they carry a tag of their own and a
// category the rights govern, and their execution is refused unless the
// user's rights grant the tag (see ActionRequiresRight).

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "shell/catalogue/CatalogueRows.h"

class QAction;
class QMenuBar;
class QObject;

namespace pv {

// ActionOpening and the rights tags of the commands that reach server
// sessions or run SQL: shell/catalogue/CatalogueRows.h.
struct ActionDef {
    QString name;
    QString caption;
    QString category;
    int tag = 0;
    QString target;  // the form class opened (empty when none)
    ActionOpening opening = ActionOpening::Nothing;
    // Where the action stands in the main menu: the captions of its menus
    // joined by '/', e.g. "Dictionare/Organizare teritoriu"; "/" for an item
    // of the menu bar itself; empty when it stands in no visible menu.
    QString menuPath;
    // True for the commands that must be granted by the user's rights even
    // though they sit outside the governed categories (server sessions, SQL).
    bool rightRequired = false;
};

// All catalogue actions, in catalogue order.
const QList<ActionDef>& ActionCatalogue();
const ActionDef* FindActionDef(const QString& name);

// One QAction per catalogue entry owned by `owner` (objectName = name, text =
// caption, tag and category set through SetActionTagAndCategory); triggered
// calls onExecute(def, action). For an entry with rightRequired, the call is
// made only when ActionRightGranted(tag) says so.
QList<QAction*> CreateCatalogueActions(QObject* owner,
                                       std::function<void(const ActionDef&, QAction*)> onExecute);

// Builds the main menu into the menu bar from those actions. Menus carry
// object names ("File1" for the File menu); the items without an action get
// a QAction of their own with the object names "Changepassword1",
// "SQLMonitor1", "Setareimprimantatext1", "SQLRun" and "HelpActiuni1" (the
// latter triggers acActiuni). "SQLMonitor1" and "SQLRun" carry a rights tag
// too (SqlMonitorTag, SqlRunTag): their handlers should check
// ActionRightGranted(ActionTag(item)) before running.
void BuildMainMenu(QMenuBar* bar, const QList<QAction*>& actions);

// True when the logged-in user's rights grant the tag (level 0, 1 or 2).
// Without a dictionary (no login) nothing is granted. Tests replace the
// lookup through SetActionRightLookup.
bool ActionRightGranted(int tag);
// The logged-in user's level on the tag (-1 without a dictionary): 0 views,
// 1 changes, 2 changes and confirms.
int ActionRightLevel(int tag);
void SetActionRightLookup(std::function<int(int tag)> lookup);
// The user's level on the windows of `className` as the commands that open
// it grant (the highest of them), for a window opened by a document's key
// rather than by its command: -1 when no command that opens it is granted;
// nothing when no governed command opens it (no right to check).
std::optional<int> ClassRightLevel(const QString& className);

// The class names registered at start-up.
QStringList StartupClassNames();

} // namespace pv
