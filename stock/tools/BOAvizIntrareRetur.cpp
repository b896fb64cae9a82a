/*
 * Runs the incoming note that takes back goods sent to the own firm's work points, and its printed
 * variant. The partner chosen in the head decides the list of work points, and the work point
 * decides which outgoing notes the picker offers. Each line taken from the picker copies an
 * outgoing transaction line and keeps its id, so the same goods cannot be claimed twice. Lines may
 * be added once m_linesOutOfDate is cleared, that is, after the picker's lines were read for its
 * current note. On confirmation the head's value is compared with the lines, and the printed
 * variant also queues a print request.
 */
#include "stock/tools/BOAvizIntrareRetur.h"

#include <QPushButton>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookUpFormMasterDetail.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "stock/tools/ToolFields.h"
#include "platform/db/Connection.h"
#include "platform/widgets/DataSource.h"

namespace pv {

using namespace stocktools;

namespace {


// The dictionary's shared list of that name, opened when it is closed.
ds::DataSet* OpenSharedList(const char* name, bool reopen)
{
    // Answers null when there is no dictionary or it holds no such list, so a caller that uses the
    // result must test it.
    TFBODictionary* dict = FBODictionary();
    ds::DataSet* d = dict ? dict->findChild<ds::DataSet*>(QLatin1String(name)) : nullptr;
    // With reopen, an open list is read again and shows fresh rows; without it, an open list keeps
    // its rows and its current position.
    if (d && (reopen || !d->isActive())) {
        d->close();
        d->open();
    }
    return d;
}

} // namespace

ds::DataSet* TFBOAvizIntrareRetur::PunctLucru() const { return Component<ds::DataSet>(QStringLiteral("PunctLucru")); }
ds::DataSet* TFBOAvizIntrareRetur::DocumentInitial() const
{
    return Component<ds::DataSet>(QStringLiteral("DocumentInitial"));
}
ds::DataSet* TFBOAvizIntrareRetur::Elemente() const { return Component<ds::DataSet>(QStringLiteral("qElemente")); }

void TFBOAvizIntrareRetur::DataModuleCreate()
{
    TFBODocIn::DataModuleCreate();
    // No outgoing note's lines have been read yet, so adding is refused until SyncNoteLines() has
    // run.
    m_linesOutOfDate = true;
    if (!PrintKind()) {
        // The head's required fields, asked by the document base's check.
        for (const auto& [field, text] :
             {std::pair{"DataDocument", "Introduceti data documentului!"},
              std::pair{"IdPartener", "Introduceti furnizorul"}, std::pair{"IdPunctLucru", "Introduceti punctul de lucru"},
              std::pair{"NumarDocument", "Introduceti numarul documentului!"},
              std::pair{"Serie", "Introduceti seria avizului"}})
            F(Master(), field)->setProperty("ConstraintErrorMessage", QLatin1String(text));
    }
    BOManagerInitializeDictionaryAviz();
}

void TFBOAvizIntrareReturTiparire::DataModuleCreate()
{
    TFBOAvizIntrareRetur::DataModuleCreate();
    // A missing or non-numeric setting stops the object with its error.
    const QString text = DictionaryGetInitDef(QStringLiteral("NrMaxPozAviz"), QString());
    // The default passed above is a null string, which tells a missing setting from one that is
    // present.
    if (text.isNull())
        RaiseError(QStringLiteral("Nu s-a putut lua valoarea pentru NrMaxPozAviz !"));
    // AddLineFromNote() compares the line count with this limit.
    m_maxLines = SettingAsInteger(QStringLiteral("NrMaxPozAviz"), text);
}

void TFBOAvizIntrareRetur::BOManagerInitializeDictionaryAviz()
{
    BOManager__OnInitializeDictionary();
    OpenSharedList("PartenerAviz", true);
    OpenSharedList("PunctLucruText", true);
    if (PrintKind())
        OpenSharedList("Gestiune", true);
}

void TFBOAvizIntrareRetur::reopenWorkPoints(const QVariant& idFirma)
{
    // The list is closed before its parameter changes, so that open() runs the query for the new
    // firm.
    ds::DataSet* w = PunctLucru();
    w->close();
    w->params().set(QStringLiteral("IdFirma"), idFirma);
    w->open();
}

void TFBOAvizIntrareRetur::BOManager_M_OnPutMasterId()
{
    TFBODocIn::BOManager_M_OnPutMasterId();
    ds::DataSet* m = Master();
    if (PrintKind()) {
        F(m, "IsTiparire")->setValue(0);
        F(m, "DataDocument")->setValue(QDateTime(GetServerDate(), QTime()));
    }
    // The list is not reread here if it is already open; the row it stands on gives the new note
    // its partner. With no list or no rows the partner is left as the base set it.
    ds::DataSet* own = OpenSharedList("PartenerAviz", false);
    if (own && !own->isEmpty())
        F(m, "IdPartener")->setValue(F(own, "IdFirma")->value());
}

void TFBOAvizIntrareRetur::MasterIdPartenerChange(ds::Field* Sender)
{
    // The list must be reopened for the new partner before its current row is read, or the head
    // would get a work point of the previous partner. When the partner has none, the head gets 0,
    // which BOManager_MD_OnAddDetail() refuses.
    reopenWorkPoints(Sender->value());
    ds::DataSet* w = PunctLucru();
    F(Master(), "IdPunctLucru")->setValue(w->isEmpty() ? QVariant(0) : F(w, "IdPunctLucru")->value());
}

void TFBOAvizIntrareRetur::BOManager_MD_OnGoToDetail()
{
    TFBODoc::BOManager_MD_OnGoToDetail();
    // Only the list is refreshed; the work point stored in the head stays, unlike after a change
    // of partner.
    reopenWorkPoints(F(Master(), "IdPartener")->value());
}

void TFBOAvizIntrareRetur::MasterDataDocumentValidateAviz(ds::Field* Sender)
{
    MasterDataDocumentValidate(Sender);
    // Today's date passes, and an empty date is not judged here.
    if (!Sender->isNull() && Sender->asDate() > GetServerDate())
        RaiseError(QStringLiteral("Introduceti o data mai mica decat ziua curenta!"));
}

void TFBOAvizIntrareRetur::checkTolerance()
{
    // The lines' value as the totals compute it: the head is checked before
    // the save totals it.
    ds::DataSet* d = Detail();
    Money lines;
    if (d->isActive() && !d->isEmpty()) {
        // The loop below moves the detail's own cursor, so the current row is remembered and
        // restored afterwards.
        const int at = d->recNo();
        for (d->first(); !d->eof(); d->next())
            lines += (MoneyOf(F(d, "CantDoc")) * MoneyOf(F(d, "PretDoc"))).rounded(4);
        d->setRecNo(at);
    }
    ds::DataSet* m = Master();
    // The printed kind gets its ValDocument from the totals in WriteTotals(), later than this
    // check, so its lines are compared with themselves and the difference is 0.
    const Money value = PrintKind() ? lines : MoneyOf(F(m, "ValDocument"));
    const Money diff = value - lines;
    // Without a dictionary the tolerance is 0 and any difference stops the note.
    const QVariant allowed = FBODictionary() ? FBODictionary()->GetConfigurationParam(QStringLiteral("InvoicePermitedError"))
                                             : QVariant(0);
    // The sign does not matter and a difference equal to the limit passes. For a head value of 100
    // and lines of 99.60 the difference is 0.40: a limit of 0.50 accepts it, a limit of 0.30
    // raises the error.
    if (std::abs(diff.toDouble()) > allowed.toDouble())
        RaiseError(TranslatedFormat(
            QStringLiteral("Diferenta dintre valoare calculata si cea de pe aviz nu poate sa depaseasca %s"),
            {allowed.toString()}));
}

void TFBOAvizIntrareRetur::BOManager_M_OnCheckMaster()
{
    ds::DataSet* m = Master();
    const bool confirmed = F(m, "IsConfirmat")->asInteger() == 1;
    // The printed kind skips the base's check of the head; it needs a number at confirmation, and
    // blanks do not count as one.
    if (PrintKind()) {
        if (confirmed && F(m, "NumarDocument")->asString().trimmed().isEmpty())
            RaiseError(QStringLiteral("Introduceti numarul avizului de intrare!"));
    } else {
        TFBODoc::BOManager_M_OnCheckMaster();
    }
    // An unconfirmed note can be saved while its value and its lines still differ.
    if (confirmed)
        checkTolerance();
}

// m_valCost is a running sum: it must be cleared here before AddRowToTotals() adds the lines one
// by one and WriteTotals() stores the result. Without the reset a second pass would add to the
// earlier sum.
void TFBOAvizIntrareRetur::ResetTotals() { m_valCost = Money(); }

void TFBOAvizIntrareRetur::AddRowToTotals()
{
    ds::DataSet* d = Detail();
    // Each line is rounded before it is added, exactly as in checkTolerance(); change both
    // together, or the check and the stored total could disagree.
    m_valCost += (MoneyOf(F(d, "CantDoc")) * MoneyOf(F(d, "PretDoc"))).rounded(4);
}

void TFBOAvizIntrareRetur::WriteTotals() { F(Master(), "ValCost")->setAsMoney(m_valCost); }

void TFBOAvizIntrareReturTiparire::WriteTotals()
{
    TFBOAvizIntrareRetur::WriteTotals();
    // The inherited step must come first, since it writes the ValCost that is copied here.
    F(Master(), "ValDocument")->setValue(F(Master(), "ValCost")->value());
}

void TFBOAvizIntrareRetur::BeforeSaveInTran()
{
    ds::DataSet* m = Master();
    // The reception number is drawn once, when a confirmed note has none. Later saves keep it and
    // use up no further counter value.
    if (F(m, "IsConfirmat")->asInteger() != 1 || !F(m, "NrPVReceptie")->isNull())
        return;
    EditIfBrowse(*m);
    F(m, "NrPVReceptie")->setValue(GetNextDocNumber(QStringLiteral("NrPVReceptieAviz")));
    m->post();
}

void TFBOAvizIntrareRetur::BOManager_MD_OnAddDetail()
{
    ds::DataSet* m = Master();
    // Both null and 0 mean that no work point is chosen; the picker's query needs a real one.
    if (F(m, "IdPunctLucru")->isNull() || F(m, "IdPunctLucru")->asInteger() == 0)
        RaiseError(QStringLiteral("Alegeti un punct de lucru!"));
    ds::DataSet* notes = DocumentInitial();
    ds::DataSet* lines = Elemente();
    // Both sets are closed before the parameters change, so no lines of an earlier note remain on
    // show.
    lines->close();
    notes->close();
    notes->params().set(QStringLiteral("IdTipTran"), 813);
    notes->params().set(QStringLiteral("IdPunctLucru"), F(m, "IdPunctLucru")->value());
    notes->open();
    m_linesOutOfDate = true;
    // The form is built on first use and kept; later calls show it again with the same two data
    // sets, which have just been reopened.
    if (!m_picker) {
        m_picker = CreateForm<TFFLookUpFormMasterDetail>(this);
        m_picker->setWindowTitle(QStringLiteral("Avize de iesire"));
        m_picker->dsFactura->setDataSet(notes);
        m_picker->dsElementFactura->setDataSet(lines);
        m_picker->btnVeziDetaliu->setText(QStringLiteral("Adauga"));
        m_picker->OnViewDetail = [this](QObject*) {
            // Abort() inside AddLineFromNote() ends that one addition and leaves the picker open;
            // other exceptions pass through.
            try {
                AddLineFromNote();
            } catch (const EAbort&) {
            }
        };
    }
    // The picker is not visible yet, so DocumentInitialAfterScroll() has only marked the lines as
    // out of date. They are read here for the first note shown.
    SyncNoteLines();
    RunModal(*m_picker);
}

void TFBOAvizIntrareRetur::DocumentInitialAfterScroll(ds::DataSet*)
{
    // The mark is set before the reading, so if SyncNoteLines() fails or is not called,
    // AddLineFromNote() refuses lines that belong to another note.
    m_linesOutOfDate = true;
    if (m_picker && m_picker->isVisible())
        SyncNoteLines();
}

void TFBOAvizIntrareRetur::SyncNoteLines()
{
    ds::DataSet* notes = DocumentInitial();
    if (!notes->isActive())
        return;
    ds::DataSet* lines = Elemente();
    lines->close();
    // With no notes the parameters become null instead of keeping the ids of the note shown
    // before.
    lines->params().set(QStringLiteral("IdSpatiu"), notes->isEmpty() ? QVariant() : F(notes, "IdSpatiu")->value());
    lines->params().set(QStringLiteral("IdDocument"), notes->isEmpty() ? QVariant() : F(notes, "IdDocument")->value());
    lines->open();
    // Cleared last: an error from open() leaves the mark set.
    m_linesOutOfDate = false;
}

void TFBOAvizIntrareRetur::AddLineFromNote()
{
    ds::DataSet* d = Detail();
    // The limit holds for the printed kind and is tested before adding: with a limit of 20, the
    // twentieth line is accepted and the next one is refused.
    if (PrintKind() && d->recordCount() >= m_maxLines)
        RaiseError(QStringLiteral("Nu puteti depasi numarul maxim de linii de pe aviz : %1").arg(m_maxLines));
    if (m_linesOutOfDate) {
        TranslatedMessageDlg(QStringLiteral("Trebuie sa sincronizati detaliul!"), MessageKind::Error);
        Abort();
    }
    ds::DataSet* c = Elemente();
    if (!c->isActive() || c->isEmpty())
        return;
    // Taken before append() so that it covers the new row, the copied fields and the post.
    documents::GuardScope guard(LineEditGuard);
    d->append();
    for (const char* name : {"IdProdus", "BBD", "Lot", "Produs", "CantDoc", "PretDoc"})
        F(d, name)->setValue(F(c, name)->value());
    // The received quantity starts equal to the document's, so BOManager_MD_OnCheckDetail() asks
    // for no reason until one of them is changed.
    F(d, "Cant")->setValue(F(c, "CantDoc")->value());
    const QVariant pmp = F(c, "PMP")->value();
    // The printed kind falls back on the line's cost when PMP is null or 0: PMP 0 with Cost 4.5
    // gives 4.5. The other kind keeps the PMP as it is, even when empty.
    F(d, "PMP")->setValue(PrintKind() && (pmp.isNull() || pmp.toDouble() == 0) ? F(c, "Cost")->value() : pmp);
    // This ties the new line to the outgoing transaction line whose goods it takes back.
    F(d, "IdElemTranReturnat")->setValue(F(c, "IdElemTran")->value());
    d->post();
}

void TFBOAvizIntrareRetur::BOManager_MD_OnModifyDetail() {}

void TFBOAvizIntrareRetur::pDetailBeforeUpdateRecord(ds::Provider* Sender, ds::Delta* DeltaDS, int UpdateKind,
                                                     bool& Applied)
{
    try {
        TFBOMasterDetail::pDetailBeforeUpdateRecord(Sender, DeltaDS, UpdateKind, Applied);
    } catch (const EQivException&) {
        // Caught ahead of std::exception so that an error already worded for the user keeps its
        // own text.
        throw;
    } catch (const std::exception& e) {
        // The claim's key: another line, here or in a note saved meanwhile,
        // already takes this transaction line back.
        const QString m = QString::fromUtf8(e.what()).toLower();
        // The clash is recognised by the claim table's name in the lowercased error text; if the
        // table is renamed, this string must follow. Other errors go on unchanged.
        if (m.contains(QLatin1String("_elemtranreturaviz")))
            RaiseError(QStringLiteral("Marfa acestei linii a avizului de iesire a fost deja primita inapoi!"));
        throw;
    }
}

void TFBOAvizIntrareRetur::BOManager_MD_OnDeleteDetail()
{
    documents::GuardScope guard(LineEditGuard);
    TFBODoc::BOManager_MD_OnDeleteDetail();
}

void TFBOAvizIntrareRetur::BOManager_MD_OnCheckDetail()
{
    ds::DataSet* d = Detail();
    // A document quantity of 8 with 7 received needs a reason, and one made of blanks is refused.
    if (MoneyOf(F(d, "Cant")) != MoneyOf(F(d, "CantDoc")) && F(d, "MotivDif")->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti motivul diferentei"));
    if (MoneyOf(F(d, "PretDoc")) < Money())
        RaiseError(QStringLiteral("Introduceti un pret pozitiv sau 0!"));
}

void TFBOAvizIntrareRetur::DetailPretDocChangeAviz(ds::Field* Sender)
{
    DetailPretDocChange(Sender);
    // Writing the two prices below may bring the control back here; the flag stops that inner call
    // before it writes them again.
    if (m_settingPrices)
        return;
    documents::GuardScope guard(m_settingPrices);
    // Both prices take the document's price, so the line carries no discount.
    F(Detail(), "PretFaraDisc")->setValue(Sender->value());
    F(Detail(), "PretCuDisc")->setValue(Sender->value());
}

void TFBOAvizIntrareRetur::DetailCantDocValidate(ds::Field* Sender)
{
    // An empty quantity is refused along with 0 and negative ones; the received quantity below may
    // be empty or 0.
    if (Sender->isNull() || MoneyOf(Sender) <= Money())
        RaiseError(QStringLiteral("Introduceti o cantitate pozitiva"));
}

void TFBOAvizIntrareRetur::DetailCantValidate(ds::Field* Sender)
{
    // 0 is allowed for goods that did not arrive; the difference from the document then needs a
    // reason when the line is checked.
    if (!Sender->isNull() && MoneyOf(Sender) < Money())
        RaiseError(QStringLiteral("Introduceti o cantitate >= 0"));
}

void TFBOAvizIntrareRetur::DetailPretDocValidate(ds::Field* Sender)
{
    if (!Sender->isNull() && MoneyOf(Sender) < Money())
        RaiseError(QStringLiteral("Introduceti un pret pozitiv"));
}

void TFBOAvizIntrareReturTiparire::BOManager__AfterUpdatesTran()
{
    TFBODocLife::BOManager__AfterUpdatesTran();
    RequestPrint();
}

void TFBOAvizIntrareReturTiparire::RequestPrint()
{
    ds::DataSet* m = Master();
    // A new printed note starts with 0 here, so nothing is queued until the field is set to 1.
    if (F(m, "IsTiparire")->asInteger() != 1)
        return;
    db::Connection& con = RequireProgramConnection();
    db::Params p;
    p.set(QStringLiteral("IdSpatiu"), F(m, "IdSpatiu")->value());
    p.set(QStringLiteral("IdDocument"), F(m, "IdDocument")->value());
    // A row in either table means the note was already queued, so saving it again adds no second
    // request.
    const bool queued = !con.scalar(QStringLiteral("select 1 from _CererePrintareLog where IdSpatiu = :IdSpatiu and "
                                                   "IdDocument = :IdDocument union all select 1 from "
                                                   "_CererePrintareLuate where IdSpatiu = :IdSpatiu and IdDocument = "
                                                   ":IdDocument"),
                                    p)
                             .isNull();
    if (queued)
        return;
    // The id is drawn after the check, so a note already queued uses up no counter value. The same
    // parameter set serves the check and both inserts.
    p.set(QStringLiteral("Id"), GetNextId(QStringLiteral("CererePrintare")));
    p.set(QStringLiteral("IdTipTran"), F(m, "IdTipTran")->value());
    p.set(QStringLiteral("Utilizator"), FBODictionary() ? FBODictionary()->UserDisplayName : QString());
    p.set(QStringLiteral("Data"), QDateTime(GetServerDate(), QTime()));
    con.execute(QStringLiteral("insert into _CererePrintare (IdCererePrintare, IdSpatiu, IdDocument, IdTipTran, "
                               "Utilizator, Data) values (:Id, :IdSpatiu, :IdDocument, :IdTipTran, :Utilizator, :Data)"),
                p);
    // The log row's key keeps a note from being queued twice, also by two
    // sessions saving at once.
    con.execute(QStringLiteral("insert into _CererePrintareLog (IdSpatiu, IdDocument) values (:IdSpatiu, :IdDocument)"),
                p);
}

} // namespace pv

#include "moc_BOAvizIntrareRetur.cpp"
