/*
 * Keeps posting models together with their elements, document fields and cost-centre rows, and can
 * prefill a new model from an accounting note. Going to a model's detail or adding a model reopens
 * the two side sets under its id, and the insert handlers stamp new rows with the keys of the
 * current model, element and version. The field handlers and the save hooks share the pending
 * version id, the list of removed fields and the changed flag. BeforeUpdatesTran sets that flag,
 * AfterUpdatesTran acts on it, and AfterUpdates or AfterCancelUpdates clears all three.
 */
#include "ledger/models/BOModelContare.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "ledger/accounts/AccountPicker.h"
#include "ledger/database/ModelApplication.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"

namespace pv {

namespace {
// Null, empty and spaces-only text all count as blank, so a name of "  " fails the checks below.
bool ModelBlank(const ds::Field* f) { return f->isNull() || f->asString().trimmed().isEmpty(); }
QVariant ModelValue(ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name))->value(); }
void ModelSet(ds::DataSet* d, const char* name, const QVariant& v) { d->fieldByName(QLatin1String(name))->setValue(v); }
} // namespace

ds::DataSet* TFBOModelContare::DocFields() const { return Component<ds::DataSet>(QStringLiteral("DocFields")); }
ds::DataSet* TFBOModelContare::CentreCost() const { return Component<ds::DataSet>(QStringLiteral("CentreCost")); }

int TFBOModelContare::GetVersionId()
{
    // 0 means that no id has been taken yet. If the counter gives 12, later calls return 12 too,
    // so the fields of one edit share a version until a save, a cancel or a new model sets the
    // member back to 0.
    if (m_pendingVersion == 0)
        m_pendingVersion = GetNextId(QStringLiteral("DocumentDefVersion"));
    return m_pendingVersion;
}

void TFBOModelContare::ReopenSideData()
{
    // With no current model, or one without an id, the side sets are opened for id 0 and not for a
    // null parameter.
    const QVariant id = Master()->isEmpty() ? QVariant(0) : ModelValue(Master(), "IdModelContare");
    for (ds::DataSet* d : {DocFields(), CentreCost()}) {
        if (!d)
            continue;
        // The set is closed first because the new parameter value takes effect when the query is
        // opened again.
        d->close();
        d->params().set(QStringLiteral("IdModelContare"), id.isNull() ? QVariant(0) : id);
        d->open();
    }
}

void TFBOModelContare::GoToDetail()
{
    TFBOMasterDetail::GoToDetail();
    ReopenSideData();
}

void TFBOModelContare::AddMaster()
{
    TFBOMasterDetail::AddMaster();
    ReopenSideData();
}

// Reads the note's currency and lines first and only then starts the model, so a query that fails
// leaves no half-filled model behind. Each element is posted before its cost-centre rows are
// added.
void TFBOModelContare::AddFromNote(int IdSpatiu, int IdAccountingNote)
{
    db::Connection& con = RequireProgramConnection();
    const auto key = db::params({{QStringLiteral("s"), IdSpatiu}, {QStringLiteral("n"), IdAccountingNote}});
    const QVariant valuta = con.scalar(QStringLiteral("select IdValuta from _C_AccountingNote_All "
                                                      "where IdSpatiu = :s and IdAccountingNote = :n"),
                                       key);
    // Row layout used below: 0 line id, 1 debit symbol, 2 credit symbol, 3 explanation, 4 VAT
    // option, 5 debit account id, 6 credit account id. The inner joins drop a line whose debit or
    // credit account is not in _C_Account.
    const auto lines = con.select(
        QStringLiteral("select L.IdAccountingNoteDetail, D.Symbol, C.Symbol, L.Explicatie, L.CodTVA, L.IdDebitAccount, "
                       "L.IdCreditAccount from _C_AccountingNoteDetail L "
                       "inner join _C_Account D on D.IdAccount = L.IdDebitAccount "
                       "inner join _C_Account C on C.IdAccount = L.IdCreditAccount "
                       "where L.IdSpatiu = :s and L.IdAccountingNote = :n order by L.IdAccountingNoteDetail"),
        key);
    AddMaster();
    // Appends only when AddMaster left the set in browse state; if a new row is already being
    // edited, a second append would start another model.
    if (Master()->state() == ds::DataSetState::Browse)
        Master()->append();
    ModelSet(Master(), "IdValuta", valuta);
    ModelSet(Master(), "IsActiv", 1);
    ModelSet(Master(), "Denumire", QStringLiteral("Automat"));
    for (const auto& l : lines.rows) {
        Detail()->append();
        ModelSet(Detail(), "CreditAccountSymbol", l[2]);
        ModelSet(Detail(), "DebitAccountSymbol", l[1]);
        ModelSet(Detail(), "ContC", l[2]);
        ModelSet(Detail(), "ContD", l[1]);
        ModelSet(Detail(), "Explicatie", l[3]);
        // An empty VAT option is not written, so the element's field stays as the insert left it.
        if (!l[4].toString().isEmpty())
            ModelSet(Detail(), "CodTVA", l[4]);
        // The element has to be the posted current row here, because CentreCostAfterInsert takes
        // the link to it from Detail's IdElemModelContare.
        Detail()->post();
        // Runs once per side, pairing the side letter with that side's account id. A line whose
        // debit account is split over three rows and whose credit account is not split gives one
        // "D" row, filled from the first of the three, and no "C" row.
        for (const auto& side : {std::pair{QStringLiteral("D"), l[5]}, std::pair{QStringLiteral("C"), l[6]}}) {
            const auto split = con.select(
                QStringLiteral("select IdCentruCost1, IdCentruCost2, IdCentruCost3, IdCentruCost4 from "
                               "_C_AccountingNoteDetailXCentruCost where IdSpatiu = :s and IdAccountingNoteDetail = :l "
                               "and IdAccount = :a order by IdAccountingXCentruCost"),
                db::params({{QStringLiteral("s"), IdSpatiu}, {QStringLiteral("l"), l[0]}, {QStringLiteral("a"), side.second}}));
            if (split.isEmpty() || !CentreCost())
                continue;
            CentreCost()->append();
            ModelSet(CentreCost(), "Tip", side.first);
            // i runs from 0 to 3 over the selected columns, while the field names count from 1:
            // column 0 goes to IdCentruCost1 and column 3 to IdCentruCost4. Null centres are
            // skipped.
            for (int i = 0; i < 4; ++i)
                if (!split.rows[0][i].isNull())
                    CentreCost()->fieldByName(QStringLiteral("IdCentruCost%1").arg(i + 1))->setValue(split.rows[0][i]);
            CentreCost()->post();
        }
    }
}

QStringList TFBOModelContare::AttributeChoices()
{
    const QVariant tip = ModelValue(Master(), "IdTipDocumentContabil");
    if (tip.isNull())
        return {};
    return ledger::DocumentAttributeChoices(RequireProgramConnection(), tip.toInt());
}

void TFBOModelContare::PutAttribute(const QString& formulaColumn, const QString& token)
{
    // Ignores the request unless the column name starts with "Formula" and the token is among the
    // current choices. The choices are read again on each call, so a token from a document type
    // chosen earlier is refused if the present type does not offer it.
    if (!formulaColumn.startsWith(QStringLiteral("Formula")) || !AttributeChoices().contains(token))
        return;
    // An element already being edited or inserted stays in that state; the token is set but not
    // posted here.
    if (Detail()->state() == ds::DataSetState::Browse)
        Detail()->edit();
    Detail()->fieldByName(formulaColumn)->setValue(token);
}

void TFBOModelContare::BOManager_M_OnPutMasterId()
{
    ModelSet(Master(), "IdModelContare", GetNextId(QStringLiteral("ModelContare")));
    ModelSet(Master(), "IsActiv", 1);
    ModelSet(Master(), "HasFields", 0);
    // A new model starts without a version, so its first field takes a fresh id and not one taken
    // for the model edited before.
    m_pendingVersion = 0;
}

void TFBOModelContare::BOManager_MD_OnPutDetailId()
{
    ModelSet(Detail(), "IdModelContare", ModelValue(Master(), "IdModelContare"));
    ModelSet(Detail(), "IdElemModelContare", GetNextId(QStringLiteral("ElemModelContare")));
}

// Stops at the first fault found: name, document type, at least one element, then both account
// symbols of each element.
void TFBOModelContare::BOManager_M_OnCheckMaster()
{
    // Rows still being edited in the side sets are settled before anything is checked.
    for (ds::DataSet* d : {DocFields(), CentreCost()})
        if (d && d->isActive())
            d->checkBrowseMode();
    if (ModelBlank(Master()->fieldByName(QStringLiteral("Denumire"))))
        RaiseError(QStringLiteral("Introduceti o denumire!"));
    if (Master()->fieldByName(QStringLiteral("IdTipDocumentContabil"))->isNull())
        RaiseError(QStringLiteral("Introduceti tipul documentului!"));
    if (!Detail()->isActive() || Detail()->isEmpty())
        RaiseError(QStringLiteral("Introduceti cel putin un element din model!"));
    // Walks the real cursor, so an element that fails stays the current row, where the user can
    // correct it. When all pass, the cursor is left at the end.
    Detail()->first();
    while (!Detail()->eof()) {
        if (ModelBlank(Detail()->fieldByName(QStringLiteral("CreditAccountSymbol"))))
            RaiseError(QStringLiteral("Introduceti contul de credit!"));
        if (ModelBlank(Detail()->fieldByName(QStringLiteral("DebitAccountSymbol"))))
            RaiseError(QStringLiteral("Introduceti contul de debit!"));
        Detail()->next();
    }
}

void TFBOModelContare::BOManager__BeforeUpdatesTran()
{
    ds::DataSet* f = DocFields();
    // Either a pending change in the field set or a removed stored field calls for a new version.
    // The result is kept in a member because AfterUpdatesTran and AfterUpdates must follow the
    // same decision.
    m_fieldsChanged = (f && f->isActive() && f->changeCount() > 0) || !m_removedFields.isEmpty();
    if (!m_fieldsChanged)
        return;
    db::Connection& con = RequireProgramConnection();
    // A model without an active version gives a null maximum, which becomes 0, and 0 is then
    // passed as the old version.
    const int old = con.scalar(QStringLiteral("select max(IdDocumentDefVersion) from _C_DocumentDefVersion "
                                              "where IdModelContare = :m and IsActiv = 1"),
                               db::params({{QStringLiteral("m"), ModelValue(Master(), "IdModelContare")}}))
                        .toInt();
    db::Params p;
    p.set(QStringLiteral("@IdDocumentDefVersion"), GetVersionId());
    p.set(QStringLiteral("@OldIdDocumentVersion"), old);
    con.callProcedure(QStringLiteral("_C_DoNewVersion"), p);
}

// Relies on BeforeUpdatesTran having set both the flag and the version id. Removals are applied
// before _C_CreateDocTables is called, so the version no longer holds those fields when the
// procedure runs.
void TFBOModelContare::BOManager__AfterUpdatesTran()
{
    if (!m_fieldsChanged)
        return;
    db::Connection& con = RequireProgramConnection();
    // A removed field leaves the new version only.
    for (int idField : m_removedFields)
        con.execute(QStringLiteral("delete from _C_DocumentDefField where IdField = :f and IdDocumentDefVersion = :v"),
                    db::params({{QStringLiteral("f"), idField}, {QStringLiteral("v"), m_pendingVersion}}));
    db::Params p;
    p.set(QStringLiteral("@IdDocumentDefVersion"), m_pendingVersion);
    p.set(QStringLiteral("@IdModelContare"), ModelValue(Master(), "IdModelContare"));
    con.callProcedure(QStringLiteral("_C_CreateDocTables"), p);
}

void TFBOModelContare::BOManager__AfterUpdates()
{
    // Copied before the reset below, which would otherwise lose the reason to reread the side
    // sets.
    const bool reread = m_fieldsChanged;
    m_pendingVersion = 0;
    m_fieldsChanged = false;
    m_removedFields.clear();
    if (reread)
        ReopenSideData();
}

void TFBOModelContare::BOManager__AfterCancelUpdates()
{
    m_pendingVersion = 0;
    m_fieldsChanged = false;
    m_removedFields.clear();
}

void TFBOModelContare::BOManagerInitializeDictionary()
{
    if (auto* q = Component<ds::DataSet>(QStringLiteral("qTipDocumentContabil"))) {
        q->close();
        q->open();
    }
}

void TFBOModelContare::DocFieldsAfterInsert(ds::DataSet* DataSet)
{
    ModelSet(DataSet, "IdModelContare", ModelValue(Master(), "IdModelContare"));
    // The first field inserted in an edit takes the version id here; later ones get the same
    // number.
    ModelSet(DataSet, "IdDocumentDefVersion", GetVersionId());
    ModelSet(DataSet, "IdField", GetNextId(QStringLiteral("FieldCont")));
    ModelSet(DataSet, "IsMultiplu", 0);
    ModelSet(DataSet, "IsMandatory", 1);
}

// Refuses a field without a name, type or code, then sets its version and the model's flag as part
// of the same post.
void TFBOModelContare::DocFieldsBeforePost(ds::DataSet* DataSet)
{
    if (ModelBlank(DataSet->fieldByName(QStringLiteral("Nume"))))
        RaiseError(QStringLiteral("Introduceti denumirea campului!"));
    if (ModelBlank(DataSet->fieldByName(QStringLiteral("Tip"))))
        RaiseError(QStringLiteral("Introduceti tipul campului!"));
    if (ModelBlank(DataSet->fieldByName(QStringLiteral("Cod"))))
        RaiseError(QStringLiteral("Introduceti codul campului!"));
    // An edited field moves to the version being written.
    ModelSet(DataSet, "IdDocumentDefVersion", GetVersionId());
    // A model with fields says so (the save writes the flag with the model).
    if (ModelValue(Master(), "HasFields").toInt() != 1) {
        if (Master()->state() == ds::DataSetState::Browse)
            Master()->edit();
        ModelSet(Master(), "HasFields", 1);
    }
}

// Notes the id of a deleted field for AfterUpdatesTran. With no version pending, deleting a field
// of version 7 takes a new id, say 12, and lists the field; a field added afterwards carries 12,
// equals the pending version and is not listed when deleted.
void TFBOModelContare::DocFieldsBeforeDelete(ds::DataSet* DataSet)
{
    const QVariant id = ModelValue(DataSet, "IdField");
    const QVariant version = ModelValue(DataSet, "IdDocumentDefVersion");
    // A field added in this edit and removed again was never stored.
    if (!id.isNull() && version.toInt() != m_pendingVersion) {
        // Called for its side effect: the removal itself needs a version, even if no field is
        // added or edited.
        GetVersionId();
        m_removedFields << id.toInt();
    }
}

void TFBOModelContare::CentreCostAfterInsert(ds::DataSet* DataSet)
{
    ModelSet(DataSet, "IdModelContare", ModelValue(Master(), "IdModelContare"));
    ModelSet(DataSet, "IdElemModelContareNoteDetail", ModelValue(Detail(), "IdElemModelContare"));
}

// Works out the side from the column name, ignoring case, and does nothing for other columns,
// without a current model or without the shared "Cont" lookup. A cancelled picker leaves the
// element as it was.
void TFBOModelContare::ChooseAccount(const QString& ColumnName, int Key)
{
    const bool debit = ColumnName.compare(QLatin1String("ContD"), Qt::CaseInsensitive) == 0
        || ColumnName.compare(QLatin1String("DebitAccountSymbol"), Qt::CaseInsensitive) == 0;
    const bool credit = ColumnName.compare(QLatin1String("ContC"), Qt::CaseInsensitive) == 0
        || ColumnName.compare(QLatin1String("CreditAccountSymbol"), Qt::CaseInsensitive) == 0;
    ds::DataSet* d = Detail();
    if ((!debit && !credit) || !d || !d->isActive() || !Master()->isActive() || Master()->isEmpty())
        return;
    auto* accounts = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("Cont")));
    if (!accounts)
        return;
    // The date is set only when this call opens the chart. A chart that is already open keeps the
    // date it was opened with.
    if (!accounts->isActive()) {
        accounts->paramByName(QStringLiteral("Data")).value = QDateTime(QDate::currentDate(), QTime(0, 0));
        accounts->open();
    }
    if (!m_accountPicker)
        m_accountPicker = MakeDictionaryAccountPicker(this);
    // The lookup is shared, so a filter set by another user of it could hide accounts from the
    // picker.
    accounts->setFiltered(false);
    const char* symbolField = debit ? "DebitAccountSymbol" : "CreditAccountSymbol";
    const QString current = d->isEmpty() ? QString() : d->fieldByName(QLatin1String(symbolField))->asString();
    if (!pv::PickAccount(*m_accountPicker, *accounts, current, Key, 10))
        return;
    // After the picker returns true, the lookup's current row is the chosen account.
    const QString symbol = accounts->fieldByName(QStringLiteral("Symbol"))->asString();
    // With no elements yet, the choice starts the first one; otherwise the current element is
    // edited, unless it already is.
    if (d->isEmpty())
        d->append();
    else if (d->state() == ds::DataSetState::Browse)
        d->edit();
    // The symbol goes into both columns of the side. Choosing 401 for the debit side writes 401 to
    // DebitAccountSymbol and to ContD.
    d->fieldByName(QLatin1String(symbolField))->setValue(symbol);
    d->fieldByName(QLatin1String(debit ? "ContD" : "ContC"))->setValue(symbol);
    d->post();
}

} // namespace pv

#include "moc_BOModelContare.cpp"
