#include "ledger/LedgerForms.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QWidget>

#include <QAction>
#include <QApplication>

#include "framework/data/BOMaster.h"
#include "framework/data/BOMasterDetail.h"
#include "framework/data/DictionaryHost.h"
#include "framework/forms/FBusinessForm.h"
#include "framework/forms/FormHelp.h"
#include "platform/dataset/DataSet.h"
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

TFFBusinessForm* OpenScreenOn(const QString& action, const QString& keyField, const QVariant& key)
{
    DictionaryHost* host = dictionaryHost();
    QAction* command = host ? host->findCommand(action) : nullptr;
    if (!command)
        return nullptr;
    command->trigger();
    // The screen a command opens is owned by the command.
    TFFBusinessForm* screen = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* f = qobject_cast<TFFBusinessForm*>(w); f && f->Owner() == command && !f->DestructionStarted())
            screen = f;
    if (!screen || key.isNull() || !screen->BO)
        return screen;
    ds::DataSet* list = nullptr;
    if (auto* md = qobject_cast<TFBOMasterDetail*>(screen->BO)) {
        list = md->Master();
        if (!list->isActive())
            list->open();
        // The list may be moved although the screen shows a document.
        const bool allowed = md->ScrollAllowed;
        md->ScrollAllowed = true;
        try {
            list->locate(keyField, key);
        } catch (...) {
            md->ScrollAllowed = allowed;
            throw;
        }
        md->ScrollAllowed = allowed;
        md->SyncMasterDetail();
    } else if (auto* m = qobject_cast<TFBOMaster*>(screen->BO)) {
        list = m->Master();
        if (!list->isActive())
            list->open();
        list->locate(keyField, key);
    }
    return screen;
}

} // namespace pv::ledger
