/*
 * Takes a document of one head and a line per card from creation to posting or cancellation. New
 * heads and lines get their keys and flags from handlers, a picked card becomes a line holding its
 * old and new history row ids, and a confirmed save runs card histories, kind procedure and
 * posting in that order. The monthly sheet overrides the virtual steps to work on many lines at
 * once. GatherAmounts reserves a block of ids and appends the lines, NextLineId hands the ids out,
 * and WriteNewLines later inserts the lines in bulk, flagging each written delta record so that
 * the provider hook passes over it.
 */
#include "assets/documents/BODocumentMasterMF.h"

#include <QHash>

#include "assets/documents/AssetReports.h"
#include "assets/documents/CardPicker.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FormControl.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Delta.h"
#include "platform/dataset/Provider.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"

namespace pv {

namespace docmfm {

ds::Field* masterField(ds::DataSet* d, const char* name) { return d->fieldByName(QString::fromLatin1(name)); }

// A null, closed or empty set all answer false, so callers can test a component that was not found
// without a check of their own.
bool hasRow(const ds::DataSet* d) { return d && d->isActive() && !d->isEmpty(); }

// The head's values of `names` given to every line; a line that has them
// already is not edited (a sheet holds a line per card in use, and ticking
// "Confirmat" then saving would otherwise edit each line twice).
void copyToLines(ds::DataSet* m, ds::DataSet* d, std::initializer_list<const char*> names)
{
    // The head's values are read once, before the lines are walked. The field pointers stay good
    // for the whole loop, since a field gives the value of whichever line is current.
    std::vector<std::pair<ds::Field*, QVariant>> values;
    for (const char* name : names)
        values.emplace_back(masterField(d, name), masterField(m, name)->value());
    // The loop moves the cursor, so the line that was current is restored at the end.
    const auto here = d->bookmark();
    for (d->first(); !d->eof(); d->next()) {
        bool same = true;
        for (const auto& [field, value] : values) {
            // Strictly equal only: a number kept as text, a text with other
            // blanks, are given again.
            const QVariant now = field->value();
            // Two nulls count as equal, while null against a value does not: a line with a null
            // IsAnulat under a head with 0 is edited. With a head of IsConfirmat 1 and IsAnulat 0,
            // a line holding 0 and 0 fails on the first pair and then gets both values written.
            same = same && now.isNull() == value.isNull() && (value.isNull() || now == value);
        }
        if (same)
            continue;
        d->edit();
        for (const auto& [field, value] : values)
            field->setValue(value);
        d->post();
    }
    d->gotoBookmark(here);
}

} // namespace docmfm

using docmfm::masterField;

TFBODocumentMasterMF::TFBODocumentMasterMF(QObject* owner) : TFBODocLife(owner, QStringLiteral("MFM")) {}
TFBODocumentMasterMF::~TFBODocumentMasterMF() = default;

int TFBODocumentMasterMF::GetIdTipTran() const { return BODocument()->IdTipTran(); }
int TFBODocumentMasterMF::GetDetailIdTipTran() const { return DetailIdTipTran != 0 ? DetailIdTipTran : GetIdTipTran(); }
QString TFBODocumentMasterMF::GetDocumentNumberName() const { return BODocument()->DocumentNumber(); }

void TFBODocumentMasterMF::DataModuleCreate()
{
    TFBODocLife::DataModuleCreate();
    // The list text selects by this parameter, so it has to hold the document kind before the list
    // is opened.
    Master()->params().set(QStringLiteral("IdTipTran"), GetIdTipTran());
    // The property can be set while the card list cannot be found yet, and then only the member is
    // kept. Setting the same value again passes it on to the list.
    SetIsObiectInventar(m_isObiectInventar);
    // GetMasterSQL cuts its text from this copy, so it does not depend on what qMaster's text is
    // changed to later.
    m_listSql = qMaster()->SQL().join(QLatin1Char('\n'));
}

QString TFBODocumentMasterMF::ReportFileName(const QString& reportFolder) const
{
    return assets::DataModuleReportFile(this, reportFolder, TFBODocLife::ReportFileName(reportFolder));
}

QStringList TFBODocumentMasterMF::PrintKeys() const
{
    return {QStringLiteral("IdSpatiu"), QStringLiteral("IdDocumentMFMaster")};
}

QString TFBODocumentMasterMF::GetMasterSQL()
{
    // The list's condition (and the sheet's administrator clause) become
    // the document's key.
    QString text = m_listSql;
    // The text between the two markers is replaced and the rest kept: "select ... where
    // M.IdTipTran = :IdTipTran --filtru-- order by X" becomes "select ... where M.IdSpatiu = %d
    // and M.IdDocumentMFMaster = %d", then "--filtru-- order by X". The search is case sensitive,
    // so the list text in the resource must keep both markers spelled exactly so. The two %d must
    // be filled in the order of PrintKeys: location, then document.
    const int where = text.indexOf(QStringLiteral("where M.IdTipTran"));
    const int end = text.indexOf(QStringLiteral("--filtru--"));
    // A missing "--filtru--" gives end = -1, which is below any position found for the where, so
    // the second test covers that case as well as markers in the wrong order. The caller then gets
    // a null string.
    if (where < 0 || end < where)
        return QString();
    return text.left(where) + QStringLiteral("where M.IdSpatiu = %d and M.IdDocumentMFMaster = %d\n") + text.mid(end);
}

bool TFBODocumentMasterMF::IsEditable()
{
    // A new head may not count as a row until it is posted, so an empty set in Insert state is
    // still editable. A closed set, or an empty one in another state, is not.
    ds::DataSet* m = Master();
    if (!m->isActive() || (m->isEmpty() && m->state() != ds::DataSetState::Insert))
        return false;
    return !documents::FlagSet(m, "IsConfirmat") && !documents::FlagSet(m, "IsAnulat");
}

void TFBODocumentMasterMF::BOManager_MD_OnGoToDetail()
{
    TFBOMasterDetail::BOManager_MD_OnGoToDetail();
    // Read after the inherited call, so the flag comes from the head that entering the document
    // leaves current.
    ConfirmedOnEntry = documents::FlagSet(Master(), "IsConfirmat");
}

void TFBODocumentMasterMF::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    // The head's key comes from its own counter, separate from the DocumentMF counter that numbers
    // the lines.
    masterField(m, "IdDocumentMFMaster")->setValue(GetNextId(QStringLiteral("DocumentMFMaster")));
    masterField(m, "IdTipTran")->setValue(GetIdTipTran());
    masterField(m, "IdSpatiu")->setValue(documents::InstallationLocation());
    masterField(m, "IsAnulat")->setValue(0);
    masterField(m, "IsConfirmat")->setValue(0);
    masterField(m, "IdOperator")->setValue(DictionaryUserId());
    // The server's day with the time set to 00:00, so the workstation's clock plays no part.
    masterField(m, "DataDocument")->setValue(QDateTime(GetServerDate(), QTime(0, 0)));
    // The flag may still hold the answer for the document opened before; a new head was never
    // confirmed.
    ConfirmedOnEntry = false;
}

void TFBODocumentMasterMF::BOManager_MD_OnPutDetailId()
{
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    // Run for every new line (a sheet makes one per card in use): the
    // fields are found by name once and kept while they live.
    auto field = [](QPointer<ds::Field>& kept, ds::DataSet* of, const char* name) {
        // The kept pointer turns null when its field is destroyed, and the dataSet test catches a
        // field of another set; in both cases it is looked up again. The name is not compared, so
        // each slot of line and head must stay with one name: a slot used for a second name would
        // return the first field.
        if (kept.isNull() || kept->dataSet() != of)
            kept = masterField(of, name);
        return kept.data();
    };
    LineFields& f = m_lineFields;
    field(f.line[0], d, "IdSpatiu")->setValue(field(f.head[0], m, "IdSpatiu")->value());
    // NextLineId is virtual: the base takes one id from the counter, while the sheet uses up its
    // reserved block first.
    field(f.line[1], d, "IdDocumentMF")->setValue(NextLineId());
    // The line starts unconfirmed whatever the head says; MasterFlagChange copies the head's flags
    // to the lines when they change.
    field(f.line[2], d, "IsConfirmat")->setValue(0);
    field(f.line[3], d, "IsAnulat")->setValue(0);
    field(f.line[4], d, "IdOperator")->setValue(field(f.head[1], m, "IdOperator")->value());
    field(f.line[5], d, "IdTipTran")->setValue(GetDetailIdTipTran());
    field(f.line[6], d, "DataDocument")->setValue(field(f.head[2], m, "DataDocument")->value());
    field(f.line[7], d, "IdDocumentMFMaster")->setValue(field(f.head[3], m, "IdDocumentMFMaster")->value());
}

// The lines follow the head's flags.
void TFBODocumentMasterMF::MasterFlagChange(ds::Field*)
{
    ds::DataSet* d = Detail();
    if (!docmfm::hasRow(d))
        return;
    docmfm::copyToLines(Master(), d, {"IsConfirmat", "IsAnulat"});
}

void TFBODocumentMasterMF::AssignNumberOnConfirm()
{
    ds::DataSet* m = Master();
    const QString counter = GetDocumentNumberName();
    // The counter is used only for a confirmed document whose kind has a counter name and whose
    // number is blank. A number of spaces counts as blank, while a typed "17" is kept, so saving a
    // numbered document again does not use up another number.
    if (!documents::FlagSet(m, "IsConfirmat") || counter.trimmed().isEmpty())
        return;
    ds::Field* number = masterField(m, "NumarDocument");
    if (!number->isNull() && !number->asString().trimmed().isEmpty())
        return;
    // The head may be in browse or already being edited when this runs; both ways it ends posted
    // with its number in it.
    EditIfBrowse(*m);
    number->setAsString(QString::number(GetNextDocNumber(counter)));
    m->post();
}

void TFBODocumentMasterMF::SaveCardHistories()
{
    ds::DataSet* d = Detail();
    if (!docmfm::hasRow(d))
        return;
    for (d->first(); !d->eof(); d->next()) {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), masterField(d, "IdSpatiu")->value());
        p.set(QStringLiteral("@IdFisaMF"), masterField(d, "IdFisaMF")->value());
        // Both ids were put on the line by AddAsset: the row the card was on when it was chosen,
        // and the id reserved for the row that replaces it.
        p.set(QStringLiteral("@IdFisaIstoricOld"), masterField(d, "IdFisaIstoricOld")->value());
        p.set(QStringLiteral("@IdFisaIstoricNew"), masterField(d, "IdFisaIstoricNew")->value());
        RequireProgramConnection().callProcedure(QStringLiteral("_MF_SaveFisaIstoric"), p);
    }
}

void TFBODocumentMasterMF::RunPostingChain()
{
    ds::DataSet* m = Master();
    // An unconfirmed or cancelled document stops here, with no history written, nothing posted and
    // Posted left as it was.
    if (!documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat"))
        return;
    // The order matters: when the kind's procedure and the posting run, the calls that make the
    // cards' new rows current have already been made.
    SaveCardHistories();
    RunDocumentProcedure(QStringLiteral("spAfterUpdate"));
    RunPosting();
    // Reached only when every call above has returned; an exception from one of them leaves the
    // flag unset.
    Posted = true;
}

void TFBODocumentMasterMF::RunPosting()
{
    // The MFM code is the one the constructor gives to TFBODocLife. It is written out in both
    // places, so the two must change together.
    RunDocumentProcedure(QStringLiteral("spAfterUpdatesTran"),
                         {{QStringLiteral("@Tip"), QStringLiteral("MFM")}, {QStringLiteral("@External"), 0},
                          {QStringLiteral("@Flag"), 0}});
}

// A call to delete leaves the document as it is. Undoing goes through CancelDocument, or
// CancelSheet for the monthly sheet.
void TFBODocumentMasterMF::DeleteDocument() {}

// GatherAmounts reserves its block under the same counter name; with two different counters,
// single and block ids could collide.
qint64 TFBODocumentMasterMF::NextLineId() { return GetNextId(QStringLiteral("DocumentMF")); }

// ------------------------------------------------------------------ the cards

ds::DataSet* TFBODocumentMasterMF::MijlocFix() const { return Component<ds::DataSet>(QStringLiteral("MijlocFix")); }

void TFBODocumentMasterMF::SetIsObiectInventar(int Value)
{
    // The value is kept even when the card list is not found. The parameter takes effect when the
    // list is next opened, which AddAsset does before every pick.
    m_isObiectInventar = Value;
    if (ds::DataSet* cards = MijlocFix())
        cards->params().set(QStringLiteral("IsObiectInv"), Value);
}

TFFLookupForm* TFBODocumentMasterMF::AssetPicker()
{
    // The pointer is a QPointer, so if the form has been destroyed it reads null and the next call
    // builds a new picker.
    if (!m_picker)
        m_picker = assets::MakeCardPicker(this, MijlocFix(), QStringLiteral("Mijloace fixe"),
                                          {{QStringLiteral("MijFix"), QStringLiteral("Mijloc fix"), 300},
                                           {QStringLiteral("Gestiune"), QStringLiteral("Gestiune"), 120},
                                           {QStringLiteral("CentruCost1"), QStringLiteral("Centru cost"), 120},
                                           {QStringLiteral("Cant"), QStringLiteral("Cantitate"), 70}});
    return m_picker;
}

void TFBODocumentMasterMF::BOManager_MD_OnAddDetail() { AddAsset(); }

void TFBODocumentMasterMF::AddAsset()
{
    ds::DataSet* cards = MijlocFix();
    ds::DataSet* m = Master();
    // A new head is posted first (its lines follow it).
    if (m->isActive() && m->state() != ds::DataSetState::Browse)
        m->post();
    if (!cards || !BOManager_MD_OnCanInsertDetail())
        return;
    // Reopening the list brings each card's present IdFisaIstoric. That value is stored below as
    // the old row, so a stale list would put an outdated row on the line.
    cards->close();
    cards->open();
    // Closing the picker without a choice, or an empty card list, ends here with the document
    // unchanged apart from the posted head.
    if (RunModal(*AssetPicker()) != QDialog::Accepted || !docmfm::hasRow(cards))
        return;
    ds::DataSet* d = Detail();
    const QVariant card = masterField(cards, "IdFisaMF")->value();
    if (docmfm::hasRow(d)) {
        // The search stops at the first match. The cursor is put back before the error is raised,
        // so a refused card leaves the user on the same line as before.
        const auto here = d->bookmark();
        bool twice = false;
        for (d->first(); !d->eof() && !twice; d->next())
            twice = SameValue(masterField(d, "IdFisaMF")->value(), card);
        d->gotoBookmark(here);
        if (twice)
            RaiseError(QStringLiteral("S-a introdus deja obiectul ales!"));
    }
    // The scope lasts to the end of the method, so the append, the copied values, AfterAssetAdded
    // and the post all run under the guard.
    documents::GuardScope guard(LineEditGuard);
    d->append();
    masterField(d, "IdFisaMF")->setValue(card);
    for (const char* name : {"MijFix", "IdDepartament", "IdPersoanaResponsabil"})
        if (ds::Field* f = d->findField(QString::fromLatin1(name))) {
            // Shown, not typed: the card's own text.
            const bool ro = f->readOnly();
            // The flag is put back to what it was, not simply to true, so a column that was open
            // to typing stays open.
            f->setReadOnly(false);
            f->setValue(masterField(cards, name)->value());
            f->setReadOnly(ro);
        }
    // For a card on row 340 with 901 next in the counter, the line holds old 340 and new 901, and
    // SaveCardHistories later sends that pair. The id is reserved now, before the row itself is
    // written.
    masterField(d, "IdFisaIstoricOld")->setValue(masterField(cards, "IdFisaIstoric")->value());
    masterField(d, "IdFisaIstoricNew")->setValue(GetNextId(QStringLiteral("_MF_FisaIstoric")));
    // Called before the post, so that a kind can still write into the open line.
    AfterAssetAdded();
    d->post();
}

void TFBODocumentMasterMF::AfterAssetAdded() {}

bool TFBODocumentMasterMF::CancelDocument()
{
    ds::DataSet* m = Master();
    // False is returned when there is no document too, not only when the user declines.
    if (!docmfm::hasRow(m))
        return false;
    if (TranslatedMessageDlg(QStringLiteral("Doriti sa anulati documentul?"), MessageKind::Confirmation, MessageButtons::YesNo)
        != MessageButton::Yes)
        return false;
    {
        // Leaving the block through an exception skips the commit. The scope closes before the
        // message below, so no transaction stays open while the user reads it.
        DataModuleTransactionScope tran;
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), masterField(m, "IdSpatiu")->value());
        p.set(QStringLiteral("@IdDocumentMFMaster"), masterField(m, "IdDocumentMFMaster")->value());
        RequireProgramConnection().callProcedure(QStringLiteral("_MF_AnuleazaDocMaster"), p);
        tran.commit();
    }
    TranslatedMessageDlg(QStringLiteral("Documentul s-a anulat."));
    UnlockDocument();
    m->close();
    return true;
}

// ------------------------------------------------------------------ the monthly depreciation sheet

TFBOFisaAmortizareLunara::TFBOFisaAmortizareLunara(QObject* owner) : TFBODocumentMasterMF(owner) {}

ds::DataSet* TFBOFisaAmortizareLunara::Filtru() const { return Component<ds::DataSet>(QStringLiteral("Filtru")); }

void TFBOFisaAmortizareLunara::DataModuleCreate()
{
    TFBODocumentMasterMF::DataModuleCreate();
    // A sheet holds a line per card in use: its new lines go to the server
    // by the bulk writer in one go, the other changes record by record.
    if (ds::Provider* p = pDetail()) {
        p->beforeApplyUpdates = [this](ds::Provider&, ds::Delta& delta) { WriteNewLines(delta); };
        // The handler already on the provider is kept and still gets each record that the bulk
        // writer did not take. It is captured by value, because the next line replaces it.
        auto each = p->beforeUpdateRecord;
        p->beforeUpdateRecord = [this, each](ds::Provider& sender, db::Query* source, ds::Delta& delta, ds::UpdateKind kind,
                                             bool& applied) {
            const auto i = std::size_t(delta.current());
            // The flags are matched to records by position in the delta. With inserts at 0 and 1
            // and a change at 2, m_written is true, true, false: the first two are reported as
            // applied and only the third goes to the earlier handler. The size test covers a
            // position for which no flag exists.
            if (i < m_written.size() && m_written[i]) {
                applied = true;
                return;
            }
            if (each)
                each(sender, source, delta, kind, applied);
        };
    }
    // Cancelled sheets show to the administrator only: the session's user.
    Master()->params().set(QStringLiteral("IdUser"), DictionaryUserId());
    // The filter set is created in memory, not read from the server, so it is ready even without a
    // connection. The groups are server data and open only when there is one.
    Filtru()->createDataSet();
    if (RequireProgramConnection().isOpen())
        if (ds::DataSet* groups = Component<ds::DataSet>(QStringLiteral("GrupaMF")))
            groups->open();
}

void TFBOFisaAmortizareLunara::RefreshData()
{
    // Set before the inherited refresh, so the list is read for the user who is logged in now.
    Master()->params().set(QStringLiteral("IdUser"), DictionaryUserId());
    TFBODocumentMasterMF::RefreshData();
    if (ds::DataSet* groups = Component<ds::DataSet>(QStringLiteral("GrupaMF"))) {
        groups->close();
        groups->open();
    }
}

void TFBOFisaAmortizareLunara::MasterAfterInsertFisa(ds::DataSet* DataSet)
{
    MasterAfterInsert(DataSet);
    // The user gives the sheet its date.
    masterField(DataSet, "DataDocument")->setValue(QVariant());
}

void TFBOFisaAmortizareLunara::MasterDataDocumentValidate(ds::Field*)
{
    // The amounts were fetched for the head's date, so changing it would leave lines that belong
    // to another date. While the lines are being gathered the check is off.
    if (!m_gathering && docmfm::hasRow(Detail()))
        RaiseError(QStringLiteral("Nu puteti modifica data documentului daca ati preluat amortizarile!"));
}

void TFBOFisaAmortizareLunara::BOManager_M_OnCheckMaster()
{
    ds::DataSet* m = Master();
    // A cancelled sheet is saved without the checks below; any other needs at least one line and a
    // number that is not just spaces.
    if (documents::FlagSet(m, "IsAnulat"))
        return;
    if (!docmfm::hasRow(Detail()))
        RaiseError(QStringLiteral("Nu puteti salva fara sa introduceti amortizari!"));
    if (masterField(m, "NumarDocument")->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti un numar al fisei de amortizare!"));
}

void TFBOFisaAmortizareLunara::GatherAmounts()
{
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    ds::DataSet* filter = Filtru();
    // A group just picked in the filter may still be in edit; posting it first makes sure it is
    // the one read below.
    PostIfEditing(*filter);
    if (docmfm::hasRow(d) || !BOManager_MD_OnCanInsertDetail())
        return; // a sheet is gathered once
    if (masterField(m, "DataDocument")->isNull())
        RaiseError(QStringLiteral("Alegeti data documentului!"));
    db::Params p;
    p.set(QStringLiteral("@Data"), masterField(m, "DataDocument")->value());
    const QVariant group = filter->isEmpty() ? QVariant() : masterField(filter, "IdGrupaMF")->value();
    p.set(QStringLiteral("@IdGrupa"), group);
    const db::ResultSet rows = RequireProgramConnection().callProcedure(QStringLiteral("_MF_GetAmortizariLuna"), p);
    // No lines are added when the server returns none, so the user can change the date or group
    // and gather again.
    if (rows.rows.isEmpty())
        return;
    // The lines' ids in one block, not one call per line.
    db::Params ids;
    ids.set(QStringLiteral("@Nume"), QStringLiteral("DocumentMF"));
    ids.set(QStringLiteral("@Numar"), rows.rows.size());
    // An output parameter: it goes in null and is read back after the call. For 40 rows and a
    // returned 1001, the block runs from 1001 to 1040.
    ids.set(QStringLiteral("@NextId"), QVariant());
    RequireProgramConnection().callProcedure(QStringLiteral("_MF_GetNextIds"), ids);
    m_nextLineId = ids.value(QStringLiteral("@NextId")).toLongLong();
    m_lastLineId = m_nextLineId + rows.rows.size() - 1;
    documents::GuardScope guard(LineEditGuard);
    documents::GuardScope gathering(m_gathering);
    // A line per card in use: the columns and fields are found once, not
    // by name for every line.
    auto column = [&](const char* name) {
        const int at = rows.columnIndex(QString::fromLatin1(name));
        // A missing column is reported while the sheet still has no lines, since all columns are
        // looked up before the first append.
        if (at < 0)
            RaiseError(QStringLiteral("_MF_GetAmortizariLuna nu intoarce coloana %1").arg(QString::fromLatin1(name)));
        return at;
    };
    // These names must exist both in the procedure's result and among the line's fields, because
    // one name is used for both sides.
    const char* const copied[] = {"IdFisaMF", "Grupa", "MijFix", "Inventar", "IdFisaIstoric", "CentruCost", "CentruCost2"};
    std::vector<std::pair<int, ds::Field*>> copies;
    for (const char* name : copied)
        copies.emplace_back(column(name), masterField(d, name));
    const int amountAt = column("Amortizare"), dateAt = column("Data"), kindAt = column("Tip");
    ds::Field* amount = masterField(d, "Valoare");
    ds::Field* day = masterField(d, "DataAmortizare");
    ds::Field* kind = masterField(d, "IdTipTran");
    // The sheet's number goes with its lines now, so that the save finds
    // them numbered already.
    ds::Field* number = masterField(d, "NumarDocument");
    const QVariant sheetNumber = masterField(m, "NumarDocument")->value();
    const QVariant closingKind(-200024);
    for (const QVector<QVariant>& r : rows.rows) {
        // The append comes first because the new-line handler fills in the key, taken from the
        // block, and the default type that a row may replace below.
        d->append();
        for (const auto& [at, field] : copies)
            field->setValue(r[at]);
        // The amount is stored with its sign turned: 125.50 from the server becomes -125.50 on the
        // line.
        amount->setValue(QVariant::fromValue(Money() - r[amountAt].value<Money>()));
        day->setValue(r[dateAt]);
        // Only rows with Tip 1 get this other type; the rest keep the one from GetDetailIdTipTran.
        if (r[kindAt].toInt() == 1)
            kind->setValue(closingKind);
        if (!sheetNumber.isNull())
            number->setValue(sheetNumber);
        d->post();
    }
}

void TFBOFisaAmortizareLunara::BOManager_MD_OnAddDetail() { GatherAmounts(); }

void TFBOFisaAmortizareLunara::PrepareSave()
{
    TFBODocumentMasterMF::PrepareSave();
    ds::DataSet* d = Detail();
    if (!docmfm::hasRow(d))
        return;
    // Runs after the inherited PrepareSave, so the lines get the head as that step leaves it. The
    // number is included because it may have been typed or changed after gathering; lines that
    // already agree are not touched.
    docmfm::copyToLines(Master(), d, {"IsAnulat", "IsConfirmat", "NumarDocument"});
}

// Every amount into its card's history at once, on the server
// (_MF_SaveFisaAmortizareLunara): the lines of one card chain their rows,
// the second amount of a card starting from the row the first made.
void TFBOFisaAmortizareLunara::SaveCardHistories()
{
    ds::DataSet* m = Master();
    if (!docmfm::hasRow(Detail()))
        return;
    db::Params p;
    // Only the sheet's key is sent, so the lines must already be written on the server when this
    // runs.
    p.set(QStringLiteral("@IdSpatiu"), masterField(m, "IdSpatiu")->value());
    p.set(QStringLiteral("@IdDocumentMFMaster"), masterField(m, "IdDocumentMFMaster")->value());
    RequireProgramConnection().callProcedure(QStringLiteral("_MF_SaveFisaAmortizareLunara"), p);
}

qint64 TFBOFisaAmortizareLunara::NextLineId()
{
    // Before any gathering the bounds are 0 and -1, and after the last reserved id the next one
    // passes the upper bound; in both cases the id comes from the counter.
    if (m_nextLineId > 0 && m_nextLineId <= m_lastLineId)
        return m_nextLineId++;
    return TFBODocumentMasterMF::NextLineId();
}

// The new lines of the delta (a sheet's gathered lines) written with the
// bulk writer: the line, its link to the sheet and its amount, as the
// detail's insert statements write them; the row the card was on when the
// line was gathered is kept on the line. The provider's transaction level
// holds them, so a failed save leaves nothing and the lines stay to save.
void TFBOFisaAmortizareLunara::WriteNewLines(ds::Delta& delta)
{
    // The flags are rebuilt for each save, so positions from an earlier delta, or from a save that
    // failed, cannot hide a record of this one.
    m_written.assign(std::size_t(delta.recordCount()), false);
    const QStringList lineColumns{QStringLiteral("IdSpatiu"),  QStringLiteral("IdDocumentMF"),   QStringLiteral("IdFisaMF"),
                                  QStringLiteral("NumarDocument"), QStringLiteral("DataDocument"), QStringLiteral("IdOperator"),
                                  QStringLiteral("Descriere"), QStringLiteral("IdTipTran"),      QStringLiteral("IsConfirmat"),
                                  QStringLiteral("IsAnulat"),  QStringLiteral("IdFisaIstoric")};
    QList<int> at;
    // The position in this list is the index used by v below: 0 to 10 are the line's own columns,
    // 11 is the sheet's key, 12 the amount and 13 its date. Inserting a column in the middle
    // shifts the fixed numbers used further down.
    for (const QString& c : lineColumns + QStringList{QStringLiteral("IdDocumentMFMaster"), QStringLiteral("Valoare"),
                                                      QStringLiteral("DataAmortizare")}) {
        at << delta.findField(c);
        if (at.last() < 0)
            return; // not the sheet's lines: record by record
    }
    QList<QVariantList> lines, links, values;
    lines.reserve(delta.recordCount());
    links.reserve(delta.recordCount());
    values.reserve(delta.recordCount());
    for (int i = 0; i < delta.recordCount(); ++i) {
        const ds::DeltaRecord& r = delta.record(i);
        // Changed and deleted lines keep their false flag and go through the provider one by one.
        if (r.kind != ds::UpdateKind::Insert)
            continue;
        const auto v = [&](int k) { return r.newValues[std::size_t(at[k])]; };
        QVariantList line;
        line.reserve(lineColumns.size());
        // Positions 8 and 9 are IsConfirmat and IsAnulat; a null there is written as 0.
        for (int k = 0; k < lineColumns.size(); ++k)
            line << ((k == 8 || k == 9) && v(k).isNull() ? QVariant(0) : v(k));
        lines << line;
        links << QVariantList{v(0), v(11), v(1)};
        values << QVariantList{v(0), v(1), v(12), v(13)};
        m_written[std::size_t(i)] = true;
    }
    if (lines.isEmpty())
        return;
    db::Connection& con = RequireProgramConnection();
    QStringList written = lineColumns;
    // The set's IdFisaIstoric is stored in the column IdFisaIstoricOld. The renaming goes by
    // position, so that column must stay last in lineColumns.
    written.last() = QStringLiteral("IdFisaIstoricOld");
    // The line rows go in first, because the link and amount rows carry their IdDocumentMF. The
    // values in each list must follow the order of the column names given with it.
    con.insertRows(QStringLiteral("_MF_Document"), written, lines);
    con.insertRows(QStringLiteral("_MF_DocumentMasterXDocument"),
                   {QStringLiteral("IdSpatiu"), QStringLiteral("IdDocumentMFMaster"), QStringLiteral("IdDocumentMF")}, links);
    con.insertRows(QStringLiteral("_MF_Fisa_ModificareValoare"),
                   {QStringLiteral("IdSpatiu"), QStringLiteral("IdDocumentMF"), QStringLiteral("Valoare"), QStringLiteral("DataAmortizare")},
                   values);
}

void TFBOFisaAmortizareLunara::CancelSheet()
{
    ds::DataSet* m = Master();
    if (!docmfm::hasRow(m))
        return;
    if (TranslatedMessageDlg(QStringLiteral("Doriti sa anulati fisa de amortizare?"), MessageKind::Confirmation,
                             MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    {
        DataModuleTransactionScope tran;
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), masterField(m, "IdSpatiu")->value());
        p.set(QStringLiteral("@IdDocumentMFMaster"), masterField(m, "IdDocumentMFMaster")->value());
        // The sheet has a cancelling procedure of its own, different from the one CancelDocument
        // calls for the other kinds.
        RequireProgramConnection().callProcedure(QStringLiteral("_MF_AnulareFisaAmortizare"), p);
        tran.commit();
    }
    // The lock is released and the head closed before the message, so the sheet is not held while
    // the box waits for an answer.
    UnlockDocument();
    m->close();
    TranslatedMessageDlg(QStringLiteral("Fisa s-a anulat cu succes."));
}

} // namespace pv

#include "moc_BODocumentMasterMF.cpp"
