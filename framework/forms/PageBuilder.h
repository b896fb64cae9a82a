#pragma once
// Builds the pages of a screen from its page description
// (PageDescription.h): groups, bands and stacks as laid-out containers,
// each control on its field through the data source of its dataset, grids
// with their columns, footers and Insert / Delete navigators, and the
// subsection tables of edits. Marks: "ro" makes a control read-only and
// keeps it so ("hidden" hides it); "i" paints it in the information colour
// and tags it, so the form's rights switching leaves it alone. The field
// catalogue's marks of a field (PageBuildContext::fieldMarks) hold besides
// the description's.
//
// Object names: a page, group, grid, table or placeholder is named after
// its node; a control on a field is "db" + the field (a field shown on two
// pages has one control on each), or its own name where the context says
// so (PageBuildContext::namedControls). The mark "keep" only tags a control
// for the rights switching to leave alone.

#include <QString>
#include <functional>

#include "framework/forms/PageDescription.h"

class QAction;
class QWidget;

namespace pv::wdg {
class DataSource;
}

namespace pv {

struct PageBuildContext {
    // The data source of a dataset named in the description (required).
    std::function<wdg::DataSource*(const QString& dataSet)> source;
    // The form's action of a name, for buttons (nullptr: the button is
    // disabled).
    std::function<QAction*(const QString& name)> action;
    // The form's own widget for a placeholder (nullptr: an empty panel).
    std::function<QWidget*(const QString& name, QWidget* parent)> placeholder;
    // The marks the field catalogue gives a field ("ro", "i", or both,
    // blank-separated); they hold besides the description's own.
    std::function<QString(const QString& dataSet, const QString& field)> fieldMarks;
    // A control given a name of its own takes it as its object name (the
    // document heads, whose controls the form reaches by name); otherwise
    // "db" + its field.
    bool namedControls = false;
    // Buttons show and hide with their actions (the heads), besides being
    // enabled with them.
    bool buttonsShowWithActions = false;
};

// A page widget (named after the page, a scrollable column of its groups
// stacked from the top) built inside `parent`; its caption is the page's.
QWidget* BuildPage(const PageNode& page, QWidget* parent, const PageBuildContext& context);

// The nodes of a description's part (a form resource's document head) as one
// stack named `name` inside `parent`, laid out as a group's controls: a
// caption beside each control, groups and bands as on a page. `dataSet` is
// the dataset of the nodes that name none.
QWidget* BuildNodes(const QList<PageNode>& nodes, const QString& dataSet, QWidget* parent,
    const PageBuildContext& context, const QString& name);

// The tag that marks a control to be left alone by the rights switching.
inline constexpr int KeepOwnStateTag = 1;

} // namespace pv
