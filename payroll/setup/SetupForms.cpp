/*
 * Builds the record page of a screen as rows of data-bound editors. RecordForm supplies the form
 * layout for a page, and the Add functions then each create one control in it, name it, bind it to
 * a data source and field, append its row and return it for further set-up. Rows appear in the
 * order of the calls.
 */
#include "payroll/setup/SetupForms.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QWidget>

#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DataSource.h"

namespace pv::payroll {

QFormLayout* RecordForm(QWidget* page)
{
    // A widget can hold only one layout, so a page that already has a box layout gets the form
    // inside a holder widget added at its end. The cast also gives null when the page has no
    // layout, which leads to the plain case below.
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
    auto* e = new wdg::DBEdit(form->parentWidget());
    e->setObjectName(QLatin1String(name));
    e->setDataSource(source);
    e->setDataField(QLatin1String(field));
    e->setReadOnly(readOnly);
    form->addRow(caption, e);
    return e;
}

wdg::DBCheckBox* AddCheck(
    QFormLayout* form, wdg::DataSource* source, const char* name, const char* field, const QString& text)
{
    auto* c = new wdg::DBCheckBox(form->parentWidget());
    c->setObjectName(QLatin1String(name));
    c->setDataSource(source);
    c->setDataField(QLatin1String(field));
    c->setText(text);
    // The field holds the text 1 or 0 for the two states of the box.
    c->setValueChecked(QStringLiteral("1"));
    c->setValueUnchecked(QStringLiteral("0"));
    // The caption stands on the box itself, so the label column is left empty and the box lines up
    // with the other editors.
    form->addRow(QString(), c);
    return c;
}

wdg::DBDateEdit* AddDate(
    QFormLayout* form, wdg::DataSource* source, const char* name, const char* field, const QString& caption)
{
    auto* e = new wdg::DBDateEdit(form->parentWidget());
    e->setObjectName(QLatin1String(name));
    e->setDataSource(source);
    e->setDataField(QLatin1String(field));
    form->addRow(caption, e);
    return e;
}

wdg::DBNumberEdit* AddNumber(QFormLayout* form, wdg::DataSource* source, const char* name, const char* field,
    const QString& caption, bool readOnly)
{
    auto* e = new wdg::DBNumberEdit(form->parentWidget());
    e->setObjectName(QLatin1String(name));
    e->setDataSource(source);
    e->setDataField(QLatin1String(field));
    e->setReadOnly(readOnly);
    form->addRow(caption, e);
    return e;
}

wdg::DBLookupCombo* AddLookup(QFormLayout* form, wdg::DataSource* source, const char* name, const char* field,
    const QString& caption, wdg::DataSource* list, const QString& key, const QString& shown)
{
    auto* c = new wdg::DBLookupCombo(form->parentWidget());
    c->setObjectName(QLatin1String(name));
    c->setDataSource(source);
    c->setDataField(QLatin1String(field));
    // The list source supplies the choices: key names the list's field that belongs to the bound
    // field, and shown the one displayed.
    c->setListSource(list);
    c->setKeyField(key);
    c->setListField(shown);
    form->addRow(caption, c);
    return c;
}

} // namespace pv::payroll
