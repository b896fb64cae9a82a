#include "ledger/LedgerForms.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QWidget>

#include "framework/forms/FormHelp.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DataSource.h"

namespace pv::ledger {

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
    if (readOnly) {
        e->setReadOnly(true);
        e->setTag(1);
    }
    form->addRow(caption, e);
    return e;
}

wdg::DBCheckBox* AddCheck(QFormLayout* form, wdg::DataSource* source, const char* name, const char* field,
                          const QString& text)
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

wdg::DBLookupCombo* AddLookup(QFormLayout* form, wdg::DataSource* source, const char* name, const char* field,
                              const QString& caption, wdg::DataSource* list, const char* keyField,
                              const char* listField)
{
    auto* c = new wdg::DBLookupCombo(form->parentWidget());
    c->setObjectName(QLatin1String(name));
    c->setDataSource(source);
    c->setDataField(QLatin1String(field));
    c->setListSource(list);
    c->setKeyField(QLatin1String(keyField));
    c->setListField(QLatin1String(listField));
    form->addRow(caption, c);
    return c;
}

QPushButton* AddEllipsisEdit(QFormLayout* form, wdg::DataSource* source, const char* name, const char* field,
                             const QString& caption)
{
    auto* row = new QWidget(form->parentWidget());
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* e = new wdg::DBEdit(row);
    e->setObjectName(QLatin1String(name));
    e->setDataSource(source);
    e->setDataField(QLatin1String(field));
    e->setReadOnly(true);
    e->setTag(1);
    auto* b = new QPushButton(QStringLiteral("..."), row);
    b->setObjectName(QLatin1String(name) + QStringLiteral("Button"));
    b->setFixedWidth(28);
    h->addWidget(e, 1);
    h->addWidget(b);
    form->addRow(caption, row);
    return b;
}

} // namespace pv::ledger
