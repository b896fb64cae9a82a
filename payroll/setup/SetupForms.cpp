#include "payroll/setup/SetupForms.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QWidget>

#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DataSource.h"

namespace pv::payroll {

QFormLayout* RecordForm(QWidget* page)
{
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
    c->setValueChecked(QStringLiteral("1"));
    c->setValueUnchecked(QStringLiteral("0"));
    form->addRow(QString(), c);
    return c;
}

} // namespace pv::payroll
