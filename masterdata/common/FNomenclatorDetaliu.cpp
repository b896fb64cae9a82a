/*
 * Adds two things to the master-detail screen: deleting a row straight from the list, and record
 * editors built from a text. ActionList1Update() decides when the delete action is shown and
 * enabled, and Ctrl+Del goes through that same action. The editors are built once, after the
 * inherited FormCreate() and before this class opens the list.
 */
#include "masterdata/common/FNomenclatorDetaliu.h"

#include <QAction>
#include <QFormLayout>
#include <QToolBar>

#include "framework/data/BOMasterDetail.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/forms/RecordPage.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

TFFNomenclatorDetaliu::TFFNomenclatorDetaliu(QObject* owner) : TFFMasterDetail(owner)
{
    m_acStergeMaster = new QAction(QStringLiteral("Sterge"), findChild<QObject*>(QStringLiteral("ActionList1")));
    m_acStergeMaster->setObjectName(QStringLiteral("acStergeMaster"));
    // Stays hidden until ActionList1Update() finds that the list allows deletion.
    m_acStergeMaster->setVisible(false);
    if (QToolBar* bar = findChild<QToolBar*>(QStringLiteral("ToolBar2"))) {
        const QList<QAction*> shown = bar->actions();
        // Inserting before the present second action makes this one the second. With fewer than
        // two actions the anchor is null, and Qt then appends.
        bar->insertAction(shown.size() > 1 ? shown.at(1) : nullptr, m_acStergeMaster);
    }
}

void TFFNomenclatorDetaliu::FormCreate()
{
    TFFMasterDetail::FormCreate();
    // Runs before the list is opened below, so the fields named by the editors must be there
    // without relying on that opening.
    BuildRecordEditors();
    const QString key = ShortcutKeyText("VK_btnStergeDetaliu");
    if (!key.isEmpty())
        m_acStergeMaster->setText(QStringLiteral("Sterge ") + key);
    if (TFBOMasterDetail* bo = BOMD(); bo && OpenMasterOnCreate && !bo->Master()->isActive())
        bo->Master()->open();
}

void TFFNomenclatorDetaliu::ActionList1Update()
{
    TFFMasterDetail::ActionList1Update();
    TFBOMasterDetail* bo = BOMD();
    ds::DataSet* m = bo ? bo->Master() : nullptr;
    // Visibility follows the kind of list, the view and the rights; the next line follows the
    // data.
    m_acStergeMaster->setVisible(ListDeletes && !InDetailView && RightsMatch());
    // Pending changes block the deletion, because it ends in Save() or, on failure, in cancelling
    // the object's changes, and either would take unrelated edits along.
    m_acStergeMaster->setEnabled(m && m->isActive() && !m->isEmpty() && !bo->HasChanges());
}

void TFFNomenclatorDetaliu::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // Ctrl+Del on the list deletes its row as the button does.
    if (Key == Qt::Key_Delete && Shift == Qt::ControlModifier && !InDetailView && DBGrid1()->hasFocus()) {
        // Refreshes the action first, so that the key is judged by the present state and not by
        // that of the last update.
        ActionList1Update();
        if (m_acStergeMaster->isVisible() && m_acStergeMaster->isEnabled()) {
            // Zero marks the key as used, and the inherited handler is not called. If the action
            // is hidden or disabled, the key goes on to that handler instead.
            Key = 0;
            ExecuteAction(m_acStergeMaster);
            return;
        }
    }
    TFFMasterDetail::FormKeyDown(Key, Shift);
}

void TFFNomenclatorDetaliu::acStergeMasterExecute()
{
    TFBOMasterDetail* bo = BOMD();
    // The conditions for showing the action are tested again, so the method does not depend on an
    // earlier update having hidden it.
    if (!bo || !ListDeletes || InDetailView || !RightsMatch())
        return;
    ds::DataSet* m = bo->Master();
    if (!m->isActive() || m->isEmpty())
        return;
    if (TranslatedMessageDlg(QStringLiteral("Doriti sa stergeti inregistrarea curenta?"), MessageKind::Confirmation,
                             MessageButtons::YesNo) != MessageButton::Yes)
        return;
    try {
        // The deletion is saved at once; it does not wait for a later save by the user.
        bo->DeleteMaster();
        bo->Save();
    } catch (...) {
        // The row stays as it was; the reason is shown.
        bo->CancelChangesWithoutQuestion();
        // Rethrows the original exception after the changes are undone, so the caller still learns
        // the cause.
        throw;
    }
}

void TFFNomenclatorDetaliu::BuildRecordEditors()
{
    TFBOMasterDetail* bo = BOMD();
    // Without a business object or a text nothing is marked as built, so a later call can still do
    // the work.
    if (m_built || !bo || m_recordEditors.trimmed().isEmpty())
        return;
    // Set before the loop: if an entry raises an error halfway, a second call does not add the
    // first editors again.
    m_built = true;
    QFormLayout* form = RecordForm(pnlDetaliuMaster());
    // Entries are separated by "|" and their parts by "=". "Nume=Denumire" has two parts and gets
    // an editor chosen by the field's type; "IsActiv=Activ=1/0" has three and becomes a check box.
    for (const QString& entry : m_recordEditors.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(QLatin1Char('='));
        const QString fieldName = parts.value(0).trimmed();
        const QString caption = parts.value(1).trimmed();
        ds::Field* field = bo->Master()->findField(fieldName);
        // An unknown field, a missing caption or a fourth part is refused, so a caption cannot
        // contain "=".
        if (!field || parts.size() < 2 || parts.size() > 3)
            RaiseError(QStringLiteral("%1: editor \"%2\" names no field of the list").arg(objectName(), entry));
        // Named after the field, so that a screen's editor is found as its
        // field is.
        const QByteArray name = (QStringLiteral("ed") + fieldName).toLatin1();
        // Kept in variables because the constData() pointers passed below are valid only while
        // these arrays live.
        const QByteArray f = fieldName.toLatin1();
        if (parts.size() == 3) {
            const QString values = parts.at(2);
            wdg::DBCheckBox* c = AddCheck(form, dsMaster(), name.constData(), f.constData(), caption);
            // The text before the first slash is the ticked value and all that follows it the
            // unticked one: "1/0" gives 1 and 0.
            c->setValueChecked(values.section(QLatin1Char('/'), 0, 0));
            c->setValueUnchecked(values.section(QLatin1Char('/'), 1));
        } else if (field->kind() == ds::FieldKind::Lookup) {
            // A lookup field has a data type as well, so its kind is tested before the types;
            // otherwise it would get a plain editor in place of the combo.
            auto* c = new wdg::DBLookupCombo(form->parentWidget());
            c->setObjectName(QString::fromLatin1(name));
            c->setDataSource(dsMaster());
            c->setDataField(fieldName);
            form->addRow(caption, c);
        } else if (field->dataType() == ds::FieldType::Date || field->dataType() == ds::FieldType::DateTime) {
            AddDate(form, dsMaster(), name.constData(), f.constData(), caption);
        } else if (field->dataType() == ds::FieldType::String || field->dataType() == ds::FieldType::Memo) {
            AddEdit(form, dsMaster(), name.constData(), f.constData(), caption);
        } else {
            // Every remaining type lands here, so a flag that should appear as a check box needs
            // the third part in its entry.
            AddNumber(form, dsMaster(), name.constData(), f.constData(), caption);
        }
    }
}

} // namespace pv

#include "moc_FNomenclatorDetaliu.cpp"
