/*
 * Builds record pages out of editors bound to a dataset field. RecordForm or AddTwoColumnPanel
 * supplies the form layout, and the Add functions then create an editor on that layout's parent
 * widget, bind it and append it as a row. Rows therefore appear in the order of the calls, and the
 * layout must already belong to a widget when an editor is added.
 */
#include "framework/forms/RecordPage.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QPushButton>
#include <QWidget>

#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DataSource.h"

namespace pv {

namespace {

// Does the set-up the editors have in common: object name, data source, then field. The parent
// widget owns the result.
template <class Editor>
Editor* Bound(QWidget* parent, wdg::DataSource* source, const char* name, const char* field)
{
    auto* e = new Editor(parent);
    e->setObjectName(QLatin1String(name));
    e->setDataSource(source);
    e->setDataField(QLatin1String(field));
    return e;
}

// False leaves the editor untouched, so it goes on following the form's editability. The tag is
// set together with the read-only state, or SetEditable could make the editor writable again.
template <class Editor>
void KeepReadOnly(Editor* e, bool readOnly)
{
    if (!readOnly)
        return;
    e->setReadOnly(true);
    e->setTag(1);
}

} // namespace

QFormLayout* RecordForm(QWidget* page)
{
    // In a box layout the form gets a widget of its own, appended below what is there. Otherwise
    // the form becomes the page's layout; a widget accepts only one, so the page must not have
    // another yet.
    if (auto* box = qobject_cast<QBoxLayout*>(page->layout())) {
        auto* holder = new QWidget(page);
        auto* form = new QFormLayout(holder);
        box->addWidget(holder);
        return form;
    }
    return new QFormLayout(page);
}

wdg::DBEdit* AddEdit(QFormLayout* form, wdg::DataSource* source, const char* name, const char* field,
    const QString& caption, bool readOnly)
{
    auto* e = Bound<wdg::DBEdit>(form->parentWidget(), source, name, field);
    KeepReadOnly(e, readOnly);
    form->addRow(caption, e);
    return e;
}

wdg::DBCheckBox* AddCheck(
    QFormLayout* form, wdg::DataSource* source, const char* name, const char* field, const QString& text)
{
    auto* c = Bound<wdg::DBCheckBox>(form->parentWidget(), source, name, field);
    c->setText(text);
    c->setValueChecked(QStringLiteral("1"));
    c->setValueUnchecked(QStringLiteral("0"));
    // The caption is the box's own text, so the row label stays empty and the box lines up with
    // the other editors.
    form->addRow(QString(), c);
    return c;
}

wdg::DBDateEdit* AddDate(
    QFormLayout* form, wdg::DataSource* source, const char* name, const char* field, const QString& caption)
{
    auto* e = Bound<wdg::DBDateEdit>(form->parentWidget(), source, name, field);
    form->addRow(caption, e);
    return e;
}

wdg::DBNumberEdit* AddNumber(QFormLayout* form, wdg::DataSource* source, const char* name, const char* field,
    const QString& caption, bool readOnly)
{
    auto* e = Bound<wdg::DBNumberEdit>(form->parentWidget(), source, name, field);
    KeepReadOnly(e, readOnly);
    form->addRow(caption, e);
    return e;
}

// Two sources are at work: `source` holds the record being edited, `list` supplies the choices.
// With the default names, choosing a row puts its IdElemDic in `field` and shows its Nume.
wdg::DBLookupCombo* AddLookup(QFormLayout* form, wdg::DataSource* source, const char* name, const char* field,
    const QString& caption, wdg::DataSource* list, const QString& key, const QString& shown)
{
    auto* c = Bound<wdg::DBLookupCombo>(form->parentWidget(), source, name, field);
    c->setListSource(list);
    c->setKeyField(key);
    c->setListField(shown);
    form->addRow(caption, c);
    return c;
}

TwoColumnPanel AddTwoColumnPanel(QWidget* page, const char* name, int position)
{
    TwoColumnPanel p;
    p.holder = new QWidget(page);
    p.holder->setObjectName(QLatin1String(name));
    auto* columns = new QHBoxLayout(p.holder);
    auto* box = qobject_cast<QBoxLayout*>(page->layout());
    // Position 0 puts the panel first. A negative position, or a page layout that is not a box,
    // appends it.
    if (box && position >= 0)
        box->insertWidget(position, p.holder);
    else if (page->layout())
        page->layout()->addWidget(p.holder);
    p.left = new QFormLayout;
    p.right = new QFormLayout;
    // addLayout gives each column its owner, and through it parentWidget() finds the holder, which
    // the Add functions need as parent for their editors.
    columns->addLayout(p.left);
    columns->addLayout(p.right);
    return p;
}

// The button is returned unconnected: the caller attaches what a click does. The edit takes no
// typing, so a name "Cont" gives a read-only edit "Cont" and a button "ContButton" to change it
// through.
QPushButton* AddEllipsisEdit(
    QFormLayout* form, wdg::DataSource* source, const char* name, const char* field, const QString& caption)
{
    auto* row = new QWidget(form->parentWidget());
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* e = Bound<wdg::DBEdit>(row, source, name, field);
    KeepReadOnly(e, true);
    auto* b = new QPushButton(QStringLiteral("..."), row);
    b->setObjectName(QLatin1String(name) + QStringLiteral("Button"));
    b->setFixedWidth(28);
    // Stretch 1 gives the edit all the spare width; the button keeps its 28 pixels.
    h->addWidget(e, 1);
    h->addWidget(b);
    form->addRow(caption, row);
    return b;
}

} // namespace pv
