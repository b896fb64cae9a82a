/*
 * Edits a document type through three linked datasets: the type row, its version rows and the
 * fields of the version row the cursor stands on. The dataset handlers fill in keys and refuse
 * changes, and two members steer them: m_editableVersion names the version whose fields may change
 * (0 for none), and m_internal lets the object's own edits pass. Moving to another version row
 * filters the fields again. Adding and duplicating both go through appendVersion, which makes the
 * new row current and editable. On saving, BeforeUpdates checks and asks, AfterUpdatesTran has the
 * tables made, and AfterUpdates freezes the version again.
 */
#include "ledger/userdocs/BOTipDocumentCustom.h"

#include <iterator>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "ledger/database/CustomDocuments.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"

namespace pv {

namespace customtypebo {

ds::Field* typeField(ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

// Sets the flag for the object's own changes while it lives.
struct Internal {
    bool& flag;
    // The earlier value is put back, not simply false, so a scope opened inside another one does
    // not switch the flag off too soon. The destructor also restores it when an exception leaves
    // the scope.
    bool was;
    explicit Internal(bool& f) : flag(f), was(f) { flag = true; }
    ~Internal() { flag = was; }
};

} // namespace customtypebo

using customtypebo::typeField;


void TFBOTipDocumentCustom::DeleteType()
{
    ds::DataSet* m = Master();
    // Deleting works from the list only; with the type open, or with no row to stand on, the call
    // does nothing.
    if (InDetail || !m->isActive() || m->isEmpty())
        return;
    if (HasChanges())
        RaiseError(QStringLiteral("Salvati sau anulati modificarile inainte de a sterge tipul de document!"));
    // The key is copied now because it is still needed for the menu command after the row has been
    // deleted.
    const QVariant type = typeField(m, "IdTipDocumentCustom")->value();
    db::Connection& con = RequireProgramConnection();
    // Said before the question: the user learns at once why it cannot go.
    if (con.scalar(QStringLiteral("select count(*) from _C_DocumentCustom where IdTipDocumentCustom = :t"),
                   db::params({{QStringLiteral("t"), type}}))
            .toInt() > 0)
        RaiseError(QStringLiteral("Tipul de document nu se poate sterge: exista documente de acest tip!"));
    if (TranslatedMessageDlg(QStringLiteral("Doriti sa stergeti tipul de document %1?").arg(typeField(m, "Denumire")->asString()),
                             MessageKind::Confirmation, MessageButtons::YesNo) != MessageButton::Yes)
        return;
    {
        // The inner block ends the transaction before the menu and the list are touched. An
        // exception from the procedure skips the commit, and the command then stays in the main
        // window.
        DataModuleTransactionScope tran;
        db::Params p;
        p.set(QStringLiteral("@IdTipDocumentCustom"), type);
        con.callProcedure(QStringLiteral("_C_StergeTipDocumentCustom"), p);
        tran.commit();
    }
    // Its command in the main window goes with it.
    if (DictionaryHost* host = dictionaryHost())
        host->removeCustomDocumentCommand(type.toInt());
    // Closing and reopening reads the list again, so the deleted type disappears from it.
    m->close();
    m->open();
}

TQivClientDataSet* TFBOTipDocumentCustom::Campuri() const { return Component<TQivClientDataSet>(QStringLiteral("Campuri")); }
TQivClientDataSet* TFBOTipDocumentCustom::ProceduriContare() const
{
    return Component<TQivClientDataSet>(QStringLiteral("ProceduriContare"));
}

int TFBOTipDocumentCustom::currentVersion() const
{
    // The version meant here is the row under the cursor, which need not be the one flagged
    // IsCurrent. The result is 0 when the versions are closed or empty.
    ds::DataSet* d = Detail();
    return d->isActive() && !d->isEmpty() ? typeField(d, "Version")->asInteger() : 0;
}

void TFBOTipDocumentCustom::BOManagerInitializeDictionary()
{
    TQivClientDataSet* p = ProceduriContare();
    p->close();
    p->open();
}

void TFBOTipDocumentCustom::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    typeField(m, "IdTipDocumentContabil")->setValue(GetNextId(QStringLiteral("TipDocumentContabil")));
    // The dictionary's own counter: every element of _ElemDictionar takes
    // its key from it.
    typeField(m, "IdTipDocument")->setValue(GetNextId(QStringLiteral("ElemDic")));
    // Three separate keys are drawn, one each for the accounting type, the dictionary element and
    // the custom type; they come from different counters and must not be used for one another.
    typeField(m, "IdTipDocumentCustom")->setValue(GetNextId(QStringLiteral("TipDocumentCustom")));
    typeField(m, "IsActiv")->setValue(1);
}

void TFBOTipDocumentCustom::BOManager_MD_OnPutDetailId()
{
    ds::DataSet* d = Detail();
    // The number comes from a counter and not from counting the type's versions, so a type's first
    // version need not be 1.
    const int version = GetNextId(QStringLiteral("TipDocumentCustomVersion"));
    typeField(d, "IdTipDocumentCustom")->setValue(typeField(Master(), "IdTipDocumentCustom")->value());
    typeField(d, "Version")->setValue(version);
    typeField(d, "DataVersion")->setValue(GetServerDateTime());
    typeField(d, "IsCurrent")->setValue(1);
    // From here on the field handlers accept changes for this version, and for no other, until a
    // save or another synchronisation sets the member back to 0.
    m_editableVersion = version;
}

void TFBOTipDocumentCustom::BOManager_MD_OnSyncMasterDetail()
{
    TFBOMasterDetail::BOManager_MD_OnSyncMasterDetail();
    // A type opened: its versions and all their fields; none is editable.
    m_editableVersion = 0;
    TQivClientDataSet* c = Campuri();
    c->close();
    if (c->params().isEmpty())
        c->fetchParams();
    // The query takes all versions of the type at once; the filter then narrows them. Without a
    // type row the parameter becomes -1 rather than staying unset.
    c->paramByName(QStringLiteral("IdTipDocumentCustom")).value =
        Master()->isActive() && !Master()->isEmpty() ? typeField(Master(), "IdTipDocumentCustom")->value() : QVariant(-1);
    c->open();
    FilterFieldsByVersion();
}

void TFBOTipDocumentCustom::FilterFieldsByVersion()
{
    TQivClientDataSet* c = Campuri();
    if (!c->isActive())
        return;
    const int v = currentVersion();
    // With the cursor on version 12 the filter reads "Version = 12". With no version row it reads
    // "Version = -999", a number meant to match nothing, so the list shows empty instead of
    // showing the fields of all versions.
    c->setFilter(QStringLiteral("Version = ") + QString::number(v ? v : -999));
    c->setFiltered(true);
}

void TFBOTipDocumentCustom::VersionsAfterScroll(ds::DataSet*) { FilterFieldsByVersion(); }

void TFBOTipDocumentCustom::VersionsBeforeChange(ds::DataSet* DataSet)
{
    // The exception for m_internal is needed by appendVersion, which must clear IsCurrent on
    // versions that are already frozen.
    if (!m_internal && typeField(DataSet, "Version")->asInteger() != m_editableVersion)
        Abort();
}

void TFBOTipDocumentCustom::VersionsBeforeDelete(ds::DataSet*) { Abort(); }

void TFBOTipDocumentCustom::CampuriBeforeChange(ds::DataSet* DataSet)
{
    if (m_internal)
        return;
    // A field of a frozen version, or a field added to one, is refused
    // without a word.
    const int owner = DataSet->isEmpty() ? currentVersion() : typeField(DataSet, "Version")->asInteger();
    // Both the version shown and the version owning the field must be the editable one. If 12 is
    // editable and the cursor stands on 9, an insert or edit is refused; once the cursor is back
    // on 12 it passes.
    if (m_editableVersion == 0 || currentVersion() != m_editableVersion || owner != m_editableVersion)
        Abort();
}

void TFBOTipDocumentCustom::CampuriAfterInsert(ds::DataSet* DataSet)
{
    typeField(DataSet, "IdTipDocumentCustom")->setValue(typeField(Master(), "IdTipDocumentCustom")->value());
    // The new field joins the version under the cursor, so the cursor must already stand on the
    // right version row when a field is appended. DuplicateVersion relies on this.
    typeField(DataSet, "Version")->setValue(currentVersion());
    typeField(DataSet, "IdField")->setValue(GetNextId(QStringLiteral("FieldCont")));
    typeField(DataSet, "IsMultiplu")->setValue(0);
    typeField(DataSet, "IsMandatory")->setValue(1);
}

void TFBOTipDocumentCustom::CampuriBeforePost(ds::DataSet* DataSet)
{
    if (typeField(DataSet, "Nume")->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti denumirea campului!"));
    if (typeField(DataSet, "Tip")->isNull())
        RaiseError(QStringLiteral("Introduceti tipul campului!"));
    if (typeField(DataSet, "Cod")->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti codul campului!"));
    // The code becomes a column name and the type a column type: both are
    // checked here already, as the database checks them again.
    try {
        // The returned column text is not used; the call is made for the exception it throws on a
        // code, type or length it does not accept, which is turned into a message for the user.
        ledger::CustomFieldColumn(typeField(DataSet, "Cod")->asString().trimmed(), typeField(DataSet, "Tip")->asString(),
                                  typeField(DataSet, "Lungime")->asInteger());
    } catch (const db::DbError& e) {
        RaiseError(e.message());
    }
}

bool TFBOTipDocumentCustom::CanInsertDetail()
{
    return RightsLevel() >= 1 && m_editableVersion != 0 && currentVersion() == m_editableVersion;
}

bool TFBOTipDocumentCustom::CanModifyDetail() { return CanInsertDetail(); }

// Besides the right to change, there must be a field to delete, and the filter limits the choice
// to the version shown.
bool TFBOTipDocumentCustom::CanDeleteDetail() { return CanInsertDetail() && Campuri()->isActive() && !Campuri()->isEmpty(); }

void TFBOTipDocumentCustom::AddDetail()
{
    if (!CanInsertDetail())
        return;
    Campuri()->append();
}

void TFBOTipDocumentCustom::DeleteDetail()
{
    if (CanDeleteDetail())
        Campuri()->deleteRecord();
}

void TFBOTipDocumentCustom::appendVersion()
{
    // Set for the whole method, because the loop below edits rows that VersionsBeforeChange would
    // otherwise refuse.
    customtypebo::Internal own(m_internal);
    ds::DataSet* m = Master();
    if (m->state() == ds::DataSetState::Insert || m->state() == ds::DataSetState::Edit)
        m->post();
    // Synchronising has to come before the append: its handler resets m_editableVersion to 0,
    // which would freeze the new version at once.
    if (!Detail()->isActive())
        SyncMasterDetail();
    ds::DataSet* d = Detail();
    if (d->state() != ds::DataSetState::Browse)
        d->post();
    // Clearing the flag first leaves the new row as the single current version. If 7 and 9 exist
    // and 9 is current, 9 gets 0 and the new row gets 1.
    for (d->first(); !d->eof(); d->next())
        if (typeField(d, "IsCurrent")->asInteger() != 0) {
            d->edit();
            typeField(d, "IsCurrent")->setValue(0);
            d->post();
        }
    // BOManager_MD_OnPutDetailId supplies the row's type, number, date and IsCurrent = 1, and
    // makes it the editable version.
    d->append();
    d->post();
    FilterFieldsByVersion();
}

void TFBOTipDocumentCustom::AddVersion()
{
    if (TranslatedMessageDlg(QStringLiteral("Doriti sa creati o noua versiune?"), MessageKind::Confirmation,
                             MessageButtons::YesNo) != MessageButton::Yes)
        return;
    appendVersion();
}

void TFBOTipDocumentCustom::DuplicateVersion()
{
    if (!Detail()->isActive() || Detail()->isEmpty())
        RaiseError(QStringLiteral("Nu aveti versiuni de duplicat!"));
    if (TranslatedMessageDlg(QStringLiteral("Doriti sa duplicati versiunea curenta intr-o noua versiune?"),
                             MessageKind::Confirmation, MessageButtons::YesNo) != MessageButton::Yes)
        return;
    // The source is the version the cursor stands on, since the filter shows just its fields; it
    // may be an older one than the version flagged IsCurrent. A field still being typed is posted
    // first so that it is copied too.
    TQivClientDataSet* c = Campuri();
    if (c->state() != ds::DataSetState::Browse)
        c->post();
    // IdField, Version and IdTipDocumentCustom are left out on purpose: CampuriAfterInsert gives
    // the copies their own.
    static const char* const copied[] = {"Nume", "Cod", "Tip", "Lungime", "LookupId", "IsMultiplu", "IsMandatory"};
    // The values are held in memory because appendVersion moves the filter to the new, still empty
    // version, after which the source rows can no longer be read through this dataset.
    QList<QList<QVariant>> fields;
    for (c->first(); !c->eof(); c->next()) {
        QList<QVariant> row;
        for (const char* name : copied)
            row << typeField(c, name)->value();
        fields << row;
    }
    appendVersion();
    customtypebo::Internal own(m_internal);
    // The copied IsMultiplu and IsMandatory overwrite the defaults set on insert.
    // CampuriBeforePost does not look at m_internal, so copied fields pass the same checks as
    // typed ones.
    for (const auto& row : fields) {
        c->append();
        for (int i = 0; i < int(std::size(copied)); ++i)
            typeField(c, copied[i])->setValue(row[i]);
        c->post();
    }
}

void TFBOTipDocumentCustom::BeforeUpdates()
{
    TFBOMasterDetail::BeforeUpdates();
    ds::DataSet* m = Master();
    if (m->isActive() && !m->isEmpty()) {
        if (typeField(m, "Denumire")->asString().trimmed().isEmpty())
            RaiseError(QStringLiteral("Introduceti o denumire!"));
        if (!Detail()->isActive() || Detail()->isEmpty())
            RaiseError(QStringLiteral("Introduceti cel putin o versiune!"));
        if (!Campuri()->isActive() || Campuri()->isEmpty())
            RaiseError(QStringLiteral("Introduceti cel putin un camp!"));
    }
    ds::DataSet* d = Detail();
    bool found = false;
    QString procedure;
    // Stopping at the flagged row leaves the cursor, and with it the field filter, on the version
    // about to be saved. Its procedure is the one checked; older versions are not looked at.
    for (d->first(); !d->eof(); d->next())
        if (typeField(d, "IsCurrent")->asInteger() == 1) {
            found = true;
            procedure = typeField(d, "ProceduraContare")->asString().trimmed();
            break;
        }
    if (!found || procedure.isEmpty())
        RaiseError(QStringLiteral("Introduceti o procedura de contare!"));
    // The question comes last, after the checks have passed, because saying yes cannot be undone.
    // Any other answer aborts the save and leaves m_editableVersion as it was, so editing can go
    // on.
    if (TranslatedMessageDlg(QStringLiteral("Odata salvata versiunea nu se mai poate modifica !!\r\n\r\n"
                                            "Versiunea este varianta finala si se poate salva?"),
                             MessageKind::Confirmation, MessageButtons::YesNo) != MessageButton::Yes)
        Abort();
}

void TFBOTipDocumentCustom::AfterUpdatesTran()
{
    TFBOMasterDetail::AfterUpdatesTran();
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    db::Params p;
    p.set(QStringLiteral("@IdTipDocumentCustom"), typeField(m, "IdTipDocumentCustom")->value());
    // Only the type's key is passed, not a version number, so the procedure has to find the
    // versions from the rows just written.
    RequireProgramConnection().callProcedure(QStringLiteral("_C_CreateCustomDocTables"), p);
}

void TFBOTipDocumentCustom::AfterUpdates()
{
    TFBOMasterDetail::AfterUpdates();
    // A type saved has its command in the main window at once (a new one
    // added, a renamed one under its new name), as those read at login.
    ds::DataSet* m = Master();
    if (m->isActive() && !m->isEmpty())
        if (DictionaryHost* host = dictionaryHost())
            host->addCustomDocumentCommand(typeField(m, "IdTipDocumentCustom")->asInteger(),
                                           typeField(m, "Denumire")->asString().left(45));
    // What is saved is frozen.
    m_editableVersion = 0;
    // The filter is renewed from the version row now under the cursor.
    FilterFieldsByVersion();
}

void TFBOTipDocumentCustom::AfterCancelUpdates()
{
    TFBOMasterDetail::AfterCancelUpdates();
    // Cancelling can take away the version row that was added, so the filter must follow whichever
    // row the cursor is left on.
    FilterFieldsByVersion();
}

} // namespace pv

#include "moc_BOTipDocumentCustom.cpp"
