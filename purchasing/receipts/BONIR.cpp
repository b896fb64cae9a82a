/*
 * Fills a receipt note from the invoice lines its partner still has to deliver. The cursor of
 * ProdusIntrare is the hand-over: PickInvoiceLine reopens that set and lets the user choose a row,
 * TakeInvoiceLine copies the row under the cursor to the note's line, and CalculValori then
 * recalculates. In the save the rows are written before the database checks the received
 * quantities, and the partner's credit follows after the updates, so an error in either step
 * concerns the same transaction.
 */
#include "purchasing/receipts/BONIR.h"

#include <memory>
#include <optional>

#include "framework/data/DataModuleServices.h"
#include "framework/data/ModalRun.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FormControl.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "purchasing/database/PurchasingTypes.h"
#include "purchasing/receipts/FNIRAlteProdus.h"
#include "purchasing/receipts/ReceiptRules.h"
#include "stock/cancellations/SourceDocument.h"

namespace pv {

using purchasing::MoneyOf;

TFBONIR::TFBONIR(QObject* owner) : TFBODocIn(owner) {}

ds::DataSet* TFBONIR::ProdusIntrare() const { return Component<ds::DataSet>(QStringLiteral("ProdusIntrare")); }

// The partner is joined with an inner join, so a note whose partner does not exist is not
// returned. Location and work point are optional and only leave their names null.
QString TFBONIR::GetMasterSQL()
{
    return QStringLiteral(
        "select D.*, X.IdLocatie, L.Nume as Locatie, F.Nume as FurnizorS, PL.Nume as PunctLucruS\n"
        "from _Document D\n"
        "left join _C_DocXDocument X on X.IdSpatiu = D.IdSpatiu and X.IdDocument = D.IdDocument\n"
        "left join _PunctLucruPropriu L on L.IdSpatiu = X.IdLocatie\n"
        "inner join _Firma F on F.IdFirma = D.IdPartener\n"
        "left join _PunctLucru PL on PL.IdPunctLucru = D.IdPunctLucru\n"
        "where D.IdSpatiu = %d and D.IdDocument = %d");
}

// No batch or best-before requirement: both come from the invoice line.
void TFBONIR::RecalculateDetailRow() {}

void TFBONIR::ResetTotals() { m_total = Money(); }

// Quantity times price, without VAT: lines of 2 x 10.00 and 3 x 5.00 make 35.00, which WriteTotals
// puts in both ValDocument and ValCost.
void TFBONIR::AddRowToTotals()
{
    m_total += purchasing::Mul(MoneyOf(Detail(), "CantDoc"), MoneyOf(Detail(), "PretDoc"));
}

void TFBONIR::WriteTotals()
{
    // The NIR's value is always computed: a typed one cannot differ.
    Master()->fieldByName(QStringLiteral("ValDocument"))->setAsMoney(m_total);
    Master()->fieldByName(QStringLiteral("ValCost"))->setAsMoney(m_total);
}

void TFBONIR::Unconfirm() { UnconfirmDocument(); }

// A head without a store falls back to 1.
int TFBONIR::DefaultIdGestiune()
{
    const ds::Field* g = Master()->fieldByName(QStringLiteral("IdGestiune"));
    return g->isNull() ? 1 : g->asInteger();
}

void TFBONIR::PrintDifferences()
{
    DataModulePrintReport(QStringLiteral("DiferenteNIR.rpt"), {QStringLiteral("@IdSpatiu"), QStringLiteral("@IdDocument")},
                          {QString::number(CurrentIdSpatiu()), QString::number(CurrentIdDocument())});
}

void TFBONIR::BOManager__OnInitializeDictionary()
{
    TFBODoc::BOManager__OnInitializeDictionary();
    // The two lookup lists are read only when there is a connection; the work points are
    // synchronised either way.
    if (ProgramConnection())
        ReopenDataSets({Component<ds::DataSet>(QStringLiteral("qFurnizor")), Component<ds::DataSet>(QStringLiteral("qGestiune"))},
                       true);
    stock::SyncWorkPoints(*this);
}

void TFBONIR::BOManager_M_OnPutMasterIdNIR()
{
    BOManager_M_OnPutMasterId();
    Master()->fieldByName(QStringLiteral("DataIntroducere"))->setValue(QDateTime(GetServerDate(), QTime(0, 0)));
}

void TFBONIR::BOManager_M_OnCheckMasterNIR()
{
    const ds::Field* date = Master()->fieldByName(QStringLiteral("DataDocument"));
    // Today is accepted and tomorrow refused, by the server's date, so a wrong clock on the
    // workstation does not matter.
    if (!date->isNull() && date->asDateTime().date() > GetServerDate())
        RaiseError(QStringLiteral("Introduceti o data mai mica decat ziua curenta!"));
}

void TFBONIR::BOManager_MD_OnPutDetailIdNIR()
{
    BOManager_MD_OnPutDetailId();
    Detail()->fieldByName(QStringLiteral("ProcDisc"))->setAsInteger(0);
}

// The set is closed before its parameter changes, so that opening it runs the query for the
// partner now on the head. The cursor's earlier position is lost, so a choice must be made after
// this call.
void TFBONIR::ReopenReceivable()
{
    ds::DataSet* list = ProdusIntrare();
    list->close();
    list->paramByName(QStringLiteral("IdPartener")).value = Master()->fieldByName(QStringLiteral("IdPartener"))->value();
    list->open();
}

// Copies the row under the cursor of ProdusIntrare, so the set must be open and on a row. With
// link false only product, VAT rate, price and quantity change; the parent line, exchange rate,
// best-before date and batch stay as they were.
void TFBONIR::TakeInvoiceLine(bool link)
{
    ds::DataSet* list = ProdusIntrare();
    ds::DataSet* d = Detail();
    EditIfBrowse(*d);
    d->fieldByName(QStringLiteral("IdProdus"))->setValue(list->fieldByName(QStringLiteral("IdProdus"))->value());
    d->fieldByName(QStringLiteral("Produs"))->setValue(list->fieldByName(QStringLiteral("Produs"))->value());
    d->fieldByName(QStringLiteral("ProcTVA"))->setValue(list->fieldByName(QStringLiteral("ProcTVA"))->value());
    d->fieldByName(QStringLiteral("PretDoc"))->setValue(list->fieldByName(QStringLiteral("Pret"))->value());
    // What is proposed is the remainder, not the billed quantity: of 10 billed with 4 already
    // received, the line gets 6.
    d->fieldByName(QStringLiteral("CantDoc"))->setValue(list->fieldByName(QStringLiteral("CantitateRamasa"))->value());
    if (link) {
        d->fieldByName(QStringLiteral("PretCuDisc"))->setValue(list->fieldByName(QStringLiteral("Pret"))->value());
        d->fieldByName(QStringLiteral("IdElemDocumentParent"))->setValue(list->fieldByName(QStringLiteral("IdElemDocument"))->value());
        d->fieldByName(QStringLiteral("Curs"))->setValue(list->fieldByName(QStringLiteral("Curs"))->value());
        // An expired or missing best-before date becomes one a hundred years
        // ahead; a missing batch " - ".
        const QDate today = GetServerDate();
        const ds::Field* bbd = list->fieldByName(QStringLiteral("BBD"));
        // A date equal to today counts as expired, in step with DetailBBDValidateNIR, which
        // refuses today as well.
        const QDateTime date = !bbd->isNull() && bbd->asDateTime().date() > today ? bbd->asDateTime()
                                                                                 : QDateTime(today.addDays(36500), QTime(0, 0));
        d->fieldByName(QStringLiteral("BBD"))->setValue(date);
        const ds::Field* lot = list->fieldByName(QStringLiteral("Lot"));
        d->fieldByName(QStringLiteral("Lot"))->setAsString(lot->isNull() ? QStringLiteral(" - ") : lot->asString());
    }
    // An error raised by the post goes to the caller; for an added line that is where the line is
    // cancelled.
    d->post();
}

TFFNIRAlteProdus* TFBONIR::ProductPicker()
{
    // Made on first use and kept: hidden, not freed, when it closes.
    if (!m_picker) {
        m_picker = TFFNIRAlteProdus::CreateLookup(this, ProdusIntrare());
        // The picker outlives a single choice, so the callback looks at the flag each time it
        // runs. Changing an existing line leaves the flag off and asks nothing about duplicates.
        m_picker->OnAdd = [this](QObject*) {
            if (m_pickingNewLine)
                CheckDuplicateProduct();
        };
    }
    return m_picker;
}

void TFBONIR::CheckDuplicateProduct()
{
    ds::DataSet* list = ProdusIntrare();
    // Without a row to choose there is no product to compare.
    if (!list->isActive() || list->isEmpty())
        return;
    // A cursor of its own over the lines: the grid's stays where it is.
    ds::DataSet lines;
    lines.cloneCursor(*Detail(), true, false);
    const QVariant product = list->fieldByName(QStringLiteral("IdProdus"))->value();
    for (lines.first(); !lines.eof(); lines.next())
        if (lines.fieldByName(QStringLiteral("IdProdus"))->value() == product) {
            // No keeps the picker open for another choice.
            if (TranslatedMessageDlg(QStringLiteral("Acest produs a mai fost introdus.\r\nDoriti sa continuati?"),
                                     MessageKind::Confirmation, MessageButtons::YesNo)
                != MessageButton::Yes)
                Abort();
            // The user is asked once, at the first match, however many lines carry the product.
            return;
        }
}

bool TFBONIR::PickInvoiceLine(bool newLine)
{
    ReopenReceivable();
    // The guard is optional but declared outside the condition, so the flag stays set until the
    // method returns. Inside the if it would be reset before the picker is even shown, and
    // duplicates would pass without a question.
    std::optional<documents::GuardScope> adding;
    if (newLine)
        adding.emplace(m_pickingNewLine);
    // Accepting an empty list counts as no choice, since TakeInvoiceLine would have no row to
    // copy.
    return RunModal(*ProductPicker()) == QDialog::Accepted && !ProdusIntrare()->isEmpty();
}

void TFBONIR::BOManager_MD_OnAddDetailNIR()
{
    ds::DataSet* m = Master();
    // The partner selects which invoice lines are offered, so it must be known before the picker
    // opens.
    if (m->fieldByName(QStringLiteral("IdPartener"))->isNull() || m->fieldByName(QStringLiteral("IdPunctLucru"))->isNull())
        RaiseError(QStringLiteral("Introduceti furnizorul cu puntul de lucru!"));
    // Head and current line are posted before anything new starts, so pending typing is settled
    // and checked before the picker opens.
    PostIfEditing(*m);
    ds::DataSet* d = Detail();
    PostIfEditing(*d);
    if (!PickInvoiceLine(true))
        return;
    {
        // The line is appended only after a choice was made, so a cancelled picker leaves no empty
        // line behind. The guard covers just the append, and the cancel further down takes its
        // own.
        documents::GuardScope guard(LineEditGuard);
        d->append();
    }
    try {
        TakeInvoiceLine(true);
    } catch (...) {
        // When copying fails, the half-filled line is cancelled and the error passed on. A line
        // already posted is in Browse state and is left alone.
        documents::GuardScope guard(LineEditGuard);
        if (d->state() != ds::DataSetState::Browse)
            d->cancel();
        throw;
    }
    CalculValori();
}

// Replaces the product, price and quantity of the current line by those of another invoice row.
// Without a line, or when the picker is dismissed, nothing changes.
void TFBONIR::BOManager_MD_OnModifyDetailNIR()
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty())
        return;
    if (!PickInvoiceLine(false))
        return;
    // The line keeps the invoice line it was linked to.
    TakeInvoiceLine(false);
    CalculValori();
}

void TFBONIR::BOManager_MD_OnCheckDetailNIR()
{
    const ds::DataSet* d = Detail();
    // A reason is needed only when the two quantities differ, for example 10 on the document and 9
    // received; spaces alone do not count as one.
    if (MoneyOf(d, "Cant") != MoneyOf(d, "CantDoc") && d->fieldByName(QStringLiteral("MotivDif"))->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti motivul diferentei"));
}

void TFBONIR::BOManager_MD_OnGoToDetailNIR()
{
    TFBODoc::BOManager_MD_OnGoToDetail();
    stock::SyncWorkPoints(*this);
}

void TFBONIR::MasterIdPartenerChangeNIR(ds::Field*)
{
    stock::ChooseFirstWorkPoint(*this);
}

void TFBONIR::DetailCantDocValidateNIR(ds::Field* Sender)
{
    // Zero is refused too, while an empty field passes so that it can be cleared during typing.
    if (!Sender->isNull() && Sender->asMoney() <= Money())
        RaiseError(QStringLiteral("Introduceti o cantitate pozitiva!"));
}

void TFBONIR::DetailPretDocValidateNIR(ds::Field* Sender)
{
    // A negative price is stopped only on lines where IsServici is 0. A price of zero passes on
    // any line.
    if (!Sender->isNull() && Sender->asMoney() < Money() && purchasing::IntOf(Detail(), "IsServici") == 0)
        RaiseError(QStringLiteral("Introduceti un pret pozitiv!"));
}

void TFBONIR::DetailProcDiscValidateNIR(ds::Field* Sender)
{
    if (!Sender->isNull() && (Sender->asMoney() < Money() || Sender->asMoney() > Money::fromInt(100)))
        RaiseError(QStringLiteral("Introduceti un numar de la 0 la 100!"));
}

void TFBONIR::DetailBBDValidateNIR(ds::Field* Sender)
{
    // The date must be later than today by the server's clock: today itself is refused, tomorrow
    // passes.
    if (!Sender->isNull() && Sender->asDateTime().date() <= GetServerDate())
        RaiseError(QStringLiteral("Introduceti un BBD mai mare decat ziua curenta!"));
}

void TFBONIR::DetailPriceChangeNIR(ds::Field* Sender)
{
    // The inherited handlers may change the other field, which would lead back here; the flag ends
    // that nested call at once.
    if (m_pricing)
        return;
    documents::GuardScope guard(m_pricing);
    if (Sender->fieldName().compare(QStringLiteral("PretDoc"), Qt::CaseInsensitive) == 0)
        DetailPretDocChange(Sender);
    else
        DetailCantDocChange(Sender);
    // Copied last, so that it takes the price as the handler above left it.
    Detail()->fieldByName(QStringLiteral("PretFaraDisc"))->setValue(Detail()->fieldByName(QStringLiteral("PretDoc"))->value());
}

// The check follows the inherited write because the procedure judges the rows in the database: run
// earlier, it would miss the quantities of this save.
void TFBONIR::WriteOwnRowsInTran()
{
    TFBODocIn::WriteOwnRowsInTran();
    RunDocumentProcedure(QStringLiteral("spVerificaReceptie"));
}

void TFBONIR::BOManager__AfterUpdatesTranNIR()
{
    BOManager__AfterUpdatesTran();
    // A cancelled note keeps its confirmed flag from counting here, so no credit is recorded for
    // it.
    if (documents::FlagSet(Master(), "IsConfirmat") && !documents::FlagSet(Master(), "IsAnulat"))
        RunDocumentProcedure(QStringLiteral("spDoCredit"), {{QStringLiteral("@Sens"), 1}, {QStringLiteral("@Tip"), QStringLiteral("F")}});
}

} // namespace pv

#include "moc_BONIR.cpp"
