/*
 * Edits documents already in the list: head, lines and totals, plus unconfirming, cloning and
 * deleting the current document. Field handlers keep a line's quantity, price, VAT and value in
 * step through LineValues, and BOManager_MD_OnCalculValori adds the lines up into the head. The
 * save handlers recompute those totals before writing and call the posting procedure afterwards.
 * The commands of the list go through AskOnCurrent for the question and RunOnDocument for the
 * database work.
 */
#include "sales/status/BODocumentTransfer.h"

#include "framework/data/BOMaster.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/data/FBODictionary.h"
#include "framework//data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/forms/PickDate.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"

namespace pv {

namespace transferdoc {

// Callers use the result without testing it, so each name passed must be a field of the data set.
ds::Field* TF(const ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

// An empty amount counts as zero, so a line without a price or a rate still takes part in the
// sums.
Money TransferMoney(const ds::Field* f) { return f->isNull() ? Money() : f->asMoney(); }

// A guard flag set for the life of the object.
struct Guard {
    bool& flag;
    explicit Guard(bool& f) : flag(f) { flag = true; }
    // Puts the flag at false, not at its former value, so guards on the same flag must not be
    // nested. DetailCodTVAChange keeps to this by returning when the flag is already set.
    ~Guard() { flag = false; }
};

} // namespace transferdoc

using transferdoc::TF;
using transferdoc::TransferMoney;

// Reuses the list's query and swaps its neutral condition for the document's key. The list SQL
// must contain exactly "where 1 = 1", otherwise the replacement changes nothing and the query
// stays unrestricted. The space comes first, then the document.
QString TFBODocumentTransfer::GetMasterSQL()
{
    QString sql = pv::masterlist::ListSQL(qMaster()).join(QLatin1Char('\n'));
    sql.replace(QStringLiteral("where 1 = 1"), QStringLiteral("where D.IdSpatiu = %d and D.IdDocument = %d"));
    return sql;
}

// Being confirmed does not matter here, only being cancelled: a confirmed document can still be
// corrected. The three line permissions below rest on this answer.
bool TFBODocumentTransfer::IsEditable()
{
    return Master()->isActive() && !Master()->isEmpty() && TF(Master(), "IsAnulat")->asInteger() != 1 && RightsLevel() >= 1;
}

void TFBODocumentTransfer::BOManagerInitializeDictionary()
{
    for (const char* name : {"TipDocument", "qCodTVA", "Furnizor"})
        if (auto* list = Component<ds::DataSet>(QLatin1String(name))) {
            // Closed first, so that opening reads the list afresh even when it was already open.
            list->close();
            list->open();
        }
}

// The old work point belongs to the former partner, so it is cleared before anything else. A
// partner with exactly one active work point gets it at once; with none or several the field stays
// empty for the user to fill.
void TFBODocumentTransfer::MasterIdPartenerChange(ds::Field* Sender)
{
    ds::DataSet* m = Master();
    TF(m, "IdPunctLucru")->clear();
    if (Sender->isNull())
        return;
    db::Connection& con = RequireProgramConnection();
    const auto firm = db::params({{QStringLiteral("f"), Sender->value()}});
    const db::ResultSet points = con.select(
        QStringLiteral("select IdPunctLucru from _PunctLucru where IdFirma = :f and IsActiv = 1"), firm);
    if (points.rows.size() == 1)
        TF(m, "IdPunctLucru")->setValue(points.rows[0][0]);
    const QString name = con.scalar(QStringLiteral("select Nume from _Firma where IdFirma = :f"), firm).toString();
    TF(m, "Firma")->setValue(name);
    // A name of 120 characters goes whole into Firma, while Partener takes its first 100.
    TF(m, "Partener")->setValue(name.left(100));
}

void TFBODocumentTransfer::BOManager_MD_OnPutDetailId()
{
    TF(Detail(), "IdSpatiu")->setValue(TF(Master(), "IdSpatiu")->value());
    TF(Detail(), "IdDocument")->setValue(TF(Master(), "IdDocument")->value());
    // The line's own number comes from the ElemDocument counter; the two fields before it tie the
    // line to its head.
    TF(Detail(), "IdElemDocument")->setValue(GetNextId(QStringLiteral("ElemDocument")));
}

// Adds one line with the product picked by the user, after checking that the head has a date and a
// partner. The checks count on RaiseError not returning: a null product list would be used just
// below it.
void TFBODocumentTransfer::BOManager_MD_OnAddDetail()
{
    if (TF(Master(), "DataDocument")->isNull())
        RaiseError(QStringLiteral("Introduceti data documentului!"));
    if (TF(Master(), "IdPartener")->isNull())
        RaiseError(QStringLiteral("Alegeti partenerul!"));
    // The products that may be bought, from the dictionary's shared list.
    auto* products = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("ProdusIntrare")));
    if (!products)
        RaiseError(QStringLiteral("Lista de produse nu este deschisa."));
    if (!products->isActive())
        products->open();
    // Leaving the picker without a choice, or with an empty list, adds nothing.
    if (ShowLookupForm(this, products, QStringLiteral("Produs"), QStringLiteral("Produs")) != QDialog::Accepted
        || products->isEmpty())
        return;
    ds::DataSet* d = Detail();
    d->append();
    TF(d, "IdProdus")->setValue(TF(products, "IdProdus")->value());
    TF(d, "Produs")->setValue(TF(products, "Produs")->value());
    d->post();
}

// Does nothing when there is no line or the line has no product, but raises an error when no main
// window is there to open the card.
void TFBODocumentTransfer::ShowLineProduct()
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty() || TF(d, "IdProdus")->isNull())
        return;
    DictionaryHost* host = dictionaryHost();
    if (!host)
        RaiseError(QStringLiteral("Fereastra principala nu este deschisa."));
    host->openModalByClass(QStringLiteral("TFFProdus"), this, 0, TF(d, "IdProdus")->asInteger());
}

bool TFBODocumentTransfer::BOManager_MD_OnCanInsertDetail() { return IsEditable(); }
bool TFBODocumentTransfer::BOManager_MD_OnCanDeleteDetail() { return IsEditable() && !Detail()->isEmpty(); }
bool TFBODocumentTransfer::BOManager_MD_OnCanModifyDetail() { return IsEditable() && !Detail()->isEmpty(); }

// The quantity on the document is copied one for one into Cant, the quantity LineValues multiplies
// by. The copy is skipped while a VAT code is being applied.
void TFBODocumentTransfer::DetailCantDocChange(ds::Field* Sender)
{
    if (m_guard)
        return;
    TF(Sender->dataSet(), "Cant")->setValue(Sender->value());
}

// The discounted and the undiscounted price both take the document price, so a price typed here
// leaves no discount on the line.
void TFBODocumentTransfer::DetailPretDocChange(ds::Field* Sender)
{
    ds::DataSet* d = Sender->dataSet();
    TF(d, "PretCuDisc")->setValue(Sender->value());
    TF(d, "PretFaraDisc")->setValue(Sender->value());
    LineValues(d);
}

void TFBODocumentTransfer::DetailValuesChange(ds::Field* Sender) { LineValues(Sender->dataSet()); }

void TFBODocumentTransfer::DetailCodTVAChange(ds::Field* Sender)
{
    if (m_guard || Sender->isNull())
        return;
    // While the flag is up, the handlers that test it return at once if the writes below reach
    // them.
    transferdoc::Guard g(m_guard);
    const QVariant rate = RequireProgramConnection().scalar(
        QStringLiteral("select T.Valoare from _TVAEx X inner join _TVA T on T.IdTVA = X.IdTVA where X.Cod = :c"),
        db::params({{QStringLiteral("c"), Sender->value()}}));
    // A code without a rate leaves the line's percentage as it was; the values are worked out
    // again either way.
    if (!rate.isNull())
        TF(Sender->dataSet(), "ProcTVA")->setValue(rate);
    LineValues(Sender->dataSet());
}

// Value = quantity x price, VAT = value x rate / 100, at four decimals.
void TFBODocumentTransfer::LineValues(ds::DataSet* d)
{
    // A quantity of 3 at 12.50 gives a value of 37.50, and at a rate of 19 a VAT of 7.125.
    const Money value = TransferMoney(TF(d, "Cant")) * TransferMoney(TF(d, "PretDoc"));
    TF(d, "Valoare")->setValue(QVariant::fromValue(value));
    TF(d, "ValTVA")->setValue(QVariant::fromValue(value * TransferMoney(TF(d, "ProcTVA")) / Money::fromInt(100)));
}

// The head's totals from the lines: the VAT of reverse-charge lines ("TI"
// codes) is not the document's to pay.
void TFBODocumentTransfer::BOManager_MD_OnCalculValori()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty() || !Detail()->isActive())
        return;
    // A line still being edited is settled first, so that the totals take it in.
    Detail()->checkBrowseMode();
    Money cost, vat, value;
    ds::DataSet lines;
    // A separate cursor walks the lines, so the user's current line does not move.
    lines.cloneCursor(*Detail(), true);
    for (lines.first(); !lines.eof(); lines.next()) {
        cost += TransferMoney(TF(&lines, "ValCost"));
        // With a line of 100 and VAT 19 under an ordinary code, and one of 50 and VAT 9.50 under a
        // "TI" code, the value is 150, the VAT 19 and the amount to pay 169.
        if (!TF(&lines, "CodTVA")->asString().startsWith(QLatin1String("TI"), Qt::CaseInsensitive))
            vat += TransferMoney(TF(&lines, "ValTVA"));
        value += TransferMoney(TF(&lines, "Valoare"));
    }
    // An empty stored total never counts as equal, so it is filled even when the sum is zero.
    const auto same = [](const ds::Field* f, Money v) { return !f->isNull() && f->asMoney() == v; };
    // Totals that already agree leave the head untouched, so recalculating does not by itself turn
    // it into a changed record.
    if (same(TF(m, "ValCost"), cost) && same(TF(m, "ValTVA"), vat) && same(TF(m, "BazaImpozitare"), value)
        && same(TF(m, "ValDePlata"), value + vat) && same(TF(m, "ValDocument"), value + vat))
        return;
    if (m->state() == ds::DataSetState::Browse)
        m->edit();
    TF(m, "ValCost")->setValue(QVariant::fromValue(cost));
    TF(m, "ValTVA")->setValue(QVariant::fromValue(vat));
    TF(m, "BazaImpozitare")->setValue(QVariant::fromValue(value));
    TF(m, "ValDePlata")->setValue(QVariant::fromValue(value + vat));
    TF(m, "ValDocument")->setValue(QVariant::fromValue(value + vat));
}

// The order matters: writing the totals may put the head in edit state, so it is settled last,
// after they are in.
void TFBODocumentTransfer::BOManager__BeforeUpdatesTransfer()
{
    TFBOMasterDetail::BOManager__BeforeUpdates();
    if (TF(Master(), "DataDocument")->isNull())
        RaiseError(QStringLiteral("Introduceti data documentului!"));
    BOManager_MD_OnCalculValori();
    Master()->checkBrowseMode();
}

// The note follows the document as saved: posted again when confirmed,
// removed when no longer confirmed.
void TFBODocumentTransfer::BOManager__AfterUpdatesTran()
{
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), TF(Master(), "IdSpatiu")->value());
    p.set(QStringLiteral("@IdDocument"), TF(Master(), "IdDocument")->value());
    p.set(QStringLiteral("@Tip"), QStringLiteral("D"));
    p.set(QStringLiteral("@External"), 0);
    // No transaction is opened here, unlike in RunOnDocument, because the posting has to stand or
    // fall with the save.
    RequireProgramConnection().callProcedure(QStringLiteral("_C_ContareDocInTran"), p);
}

void TFBODocumentTransfer::RunOnDocument(const QString& procedure, db::Params p)
{
    db::Connection& con = RequireProgramConnection();
    db::TransactionScope tran(con);
    // The key is set after the caller's parameters, so the current document's key wins over one
    // already in p.
    p.set(QStringLiteral("@IdSpatiu"), TF(Master(), "IdSpatiu")->value());
    p.set(QStringLiteral("@IdDocument"), TF(Master(), "IdDocument")->value());
    con.callProcedure(procedure, p);
    // Reached only when the procedure has not thrown.
    tran.commit();
}

void TFBODocumentTransfer::ShowDocumentMap()
{
    TFBODictionary* dictionary = FBODictionary();
    if (!dictionary || !Master()->isActive() || Master()->isEmpty())
        return;
    dictionary->ShowDocumentMap(TF(Master(), "IdSpatiu")->asInteger(), TF(Master(), "IdDocument")->asInteger(), QStringLiteral("D"), 0,
                                0);
}

bool TFBODocumentTransfer::AskOnCurrent(const QString& question)
{
    // The tests come before the dialog, so nothing is asked when the list has no current document.
    return Master()->isActive() && !Master()->isEmpty()
           && TranslatedMessageDlg(question, MessageKind::Confirmation, MessageButtons::YesNo) == MessageButton::Yes;
}

void TFBODocumentTransfer::UnconfirmTransferDocument()
{
    if (!AskOnCurrent(QStringLiteral("Doriti sa deconfirmati documentul?")))
        return;
    // Kept before the list is read again, since the refresh can lose the current position; the
    // lines are synchronised only once the document is found again.
    const QVariant id = TF(Master(), "IdDocument")->value();
    RunOnDocument(QStringLiteral("_DeconfirmareDocument"));
    RefreshData();
    Master()->locate(QStringLiteral("IdDocument"), id);
    SyncMasterDetail();
    TranslatedMessageDlg(QStringLiteral("Documentul a fost deconfirmat cu succes!"));
}

void TFBODocumentTransfer::CloneTransferDocument()
{
    if (!AskOnCurrent(QStringLiteral("Doriti sa creati o factura similara?")))
        return;
    const QDate date = PickDate();
    // No valid date means no copy is made.
    if (!date.isValid())
        return;
    db::Params p;
    p.set(QStringLiteral("@DataDocument"), QDateTime(date, QTime()));
    // Passed as zero; the new document's number is not read back.
    p.set(QStringLiteral("@IdDocumentNew"), 0);
    RunOnDocument(QStringLiteral("_C_CloneazaDocumentTransfer"), p);
}

void TFBODocumentTransfer::DeleteTransferDocument()
{
    if (!AskOnCurrent(QStringLiteral("Doriti stergerea definitiva a documentului?")))
        return;
    RunOnDocument(QStringLiteral("_DeleteDocument"));
    TranslatedMessageDlg(QStringLiteral("Documentul s-a sters cu succes!"));
    // The deleted document cannot be located again, so the lines simply follow whatever record is
    // current after the refresh.
    RefreshData();
    SyncMasterDetail();
}

} // namespace pv

#include "moc_BODocumentTransfer.cpp"
