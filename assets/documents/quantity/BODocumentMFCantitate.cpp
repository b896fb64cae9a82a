/*
 * Takes units of a card out of stock as an outgoing document that carries a second key,
 * IdDocumentMF, for its row in _MF_Document. ChooseCard puts the card and its history row on the
 * head, and FilterStock then opens the stock of that card for the lines. On saving, the head's
 * check demands a card and WriteOwnRowsInTran inserts or updates the card's row. RunPostingChain
 * then runs the database procedures in a fixed order for a confirmed document. The head's value is
 * gathered in m_total by the three totals methods.
 */
#include "assets/documents/quantity/BODocumentMFCantitate.h"

#include <QDialog>

#include "assets/documents/CardPicker.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace pv {

namespace {

ds::Field* qtyf(ds::DataSet* d, const char* name) { return d->fieldByName(QString::fromLatin1(name)); }

// Writes a field the user may not edit: the read-only mark is lifted for the assignment and then
// put back as it was, so a writable field stays writable.
void qtyShow(ds::Field* f, const QVariant& value)
{
    const bool ro = f->readOnly();
    f->setReadOnly(false);
    f->setValue(value);
    f->setReadOnly(ro);
}

} // namespace

TFBODocumentMFCantitate::TFBODocumentMFCantitate(QObject* owner) : TFBODocOut(owner) {}

ds::DataSet* TFBODocumentMFCantitate::MijlocFix() const { return Component<ds::DataSet>(QStringLiteral("MijlocFix")); }

// Keeps the value even when MijlocFix is not there yet; DataModuleCreate calls this again so that
// the card list's parameter gets it.
void TFBODocumentMFCantitate::SetIsObiectInventar(int Value)
{
    m_isObiectInventar = Value;
    if (ds::DataSet* cards = MijlocFix())
        cards->params().set(QStringLiteral("IsObiectInv"), Value);
}

void TFBODocumentMFCantitate::DataModuleCreate()
{
    TFBODocOut::DataModuleCreate();
    SetIsObiectInventar(m_isObiectInventar);
    // The list's own text is kept here, so GetMasterSQL starts from it whatever qMaster holds
    // later.
    m_listSql = qMaster()->SQL().join(QLatin1Char('\n'));
}

// One document: the list's text on the _Document key.
QString TFBODocumentMFCantitate::GetMasterSQL()
{
    // Everything from "where D.IdTipTran" up to the "--filtru--" mark is replaced by the two keys,
    // and the mark with what follows it stays. Both marks must be in the resource's text, in that
    // order, or no text is built. The two %d are left for the caller to fill, the location first
    // and then the document.
    QString text = m_listSql;
    const int where = text.indexOf(QStringLiteral("where D.IdTipTran"));
    const int end = text.indexOf(QStringLiteral("--filtru--"));
    if (where < 0 || end < where)
        return QString();
    return text.left(where) + QStringLiteral("where D.IdSpatiu = %d and D.IdDocument = %d\n") + text.mid(end);
}

TFFLookupForm* TFBODocumentMFCantitate::CardPicker()
{
    // Built at the first use and kept; the QPointer turns null if the form is destroyed, and the
    // next call builds a new one.
    if (!m_picker)
        m_picker = assets::MakeCardPicker(this, MijlocFix(), QStringLiteral("Obiecte de inventar"),
                                          {{QStringLiteral("MijFix"), QStringLiteral("Mijloc fix"), 400},
                                           {QStringLiteral("Cant"), QStringLiteral("Cantitate"), 80}});
    return m_picker;
}

// The base gives the document its usual keys first. IdDocumentMF comes from a counter of its own
// and identifies the _MF_Document row at each save. The partner is the company itself, when its id
// is known.
void TFBODocumentMFCantitate::BOManager_M_OnPutMasterIdQty()
{
    BOManager_M_OnPutMasterId();
    ds::DataSet* m = Master();
    qtyf(m, "IdDocumentMF")->setValue(GetNextId(QStringLiteral("DocumentMF")));
    if (TFBODictionary* dictionary = FBODictionary(); dictionary && dictionary->HostIdFirma != 0)
        qtyf(m, "IdPartener")->setValue(dictionary->HostIdFirma);
}

void TFBODocumentMFCantitate::BOManager_M_OnCheckMasterQty()
{
    BOManager_M_OnCheckMaster();
    if (qtyf(Master(), "IdFisaMF")->isNull())
        RaiseError(m_isObiectInventar ? QStringLiteral("Alegeti fisa obiectului de inventar!") : QStringLiteral("Alegeti fisa mijlocului fix!"));
}

// Does nothing without a document, or when the document takes no more lines. An empty head is
// accepted only while it is being inserted.
void TFBODocumentMFCantitate::ChooseCard()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || (m->isEmpty() && m->state() != ds::DataSetState::Insert) || !BOManager_MD_OnCanInsertDetail())
        return;
    ds::DataSet* cards = MijlocFix();
    // Reopened each time so that the picker shows the cards as they are now.
    cards->close();
    cards->open();
    if (RunModal(*CardPicker()) == QDialog::Accepted && !cards->isEmpty()) {
        // The head must be in edit or insert state before its fields are set. The card, its name
        // and its current history row are set together: IdFisaIstoricOld is what RunPostingChain
        // later hands to _MF_DoCantitateMF, so it must belong to the same card as IdFisaMF.
        EditIfBrowse(*m);
        qtyShow(qtyf(m, "IdFisaMF"), qtyf(cards, "IdFisaMF")->value());
        qtyShow(qtyf(m, "MijFix"), qtyf(cards, "MijFix")->value());
        qtyShow(qtyf(m, "IdFisaIstoricOld"), qtyf(cards, "IdFisaIstoric")->value());
    }
    // Whatever the answer, the stock of the card on the document.
    FilterStock(QString());
    BOManager_MD_OnAddDetail();
}

// The search text is not used: the stock is narrowed by location and card only. The parameters are
// set while the dataset is closed and take effect at the open. With no card chosen yet, 0 is
// passed instead of null.
void TFBODocumentMFCantitate::FilterStock(const QString&)
{
    ds::DataSet* stock = spStock();
    ds::DataSet* m = Master();
    stock->setFiltered(false);
    stock->close();
    stock->params().set(QStringLiteral("IdSpatiu"), qtyf(m, "IdSpatiu")->value());
    stock->params().set(QStringLiteral("IdFisaMF"), qtyf(m, "IdFisaMF")->isNull() ? QVariant(0) : qtyf(m, "IdFisaMF")->value());
    stock->open();
}

// The picked entry at its cost; the goods carry no expiry of their own.
void TFBODocumentMFCantitate::FillLineFromStock(double Quantity)
{
    TFBODocOut::FillLineFromStock(Quantity);
    ds::DataSet* d = Detail();
    qtyf(d, "ProcDisc")->setValue(0);
    // A million days is over 2700 years, a date far enough off to stand for no expiry.
    qtyf(d, "BBD")->setValue(QDateTime(GetServerDate().addDays(1000000), QTime(0, 0)));
}

// The totals are used in this order: reset, one AddRowToTotals per line, then WriteTotals. Without
// the reset, a second pass would add to the first.
void TFBODocumentMFCantitate::ResetTotals() { m_total = Money(); }

void TFBODocumentMFCantitate::AddRowToTotals()
{
    ds::DataSet* d = Detail();
    // A null quantity or price counts as zero. Lines of 2 x 10.50 and 3 x 4.00 give 21 + 12 = 33
    // for ValDocument.
    auto money = [](const ds::Field* f) { return f->isNull() ? Money() : f->asMoney(); };
    m_total += money(qtyf(d, "CantDoc")) * money(qtyf(d, "PretDoc"));
}

void TFBODocumentMFCantitate::WriteTotals() { qtyf(Master(), "ValDocument")->setAsMoney(m_total); }

// The card's row of the document, with it.
void TFBODocumentMFCantitate::WriteOwnRowsInTran()
{
    TFBODocOut::WriteOwnRowsInTran();
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    db::Connection& con = RequireProgramConnection();
    db::Params p;
    // One set of parameters serves both statements below. The update leaves IdOperator, IdTipTran
    // and IdDocument as the insert wrote them.
    for (const char* name : {"IdSpatiu", "IdDocumentMF", "IdFisaMF", "NumarDocument", "DataDocument", "IdOperator", "Descriere",
                             "IdTipTran", "IsConfirmat", "IsAnulat", "IdFisaIstoricOld", "IdExplicatie", "IdDocument"})
        p.set(QString::fromLatin1(name), qtyf(m, name)->value());
    // The row is looked for by its key, so the first save inserts it and later saves update it,
    // with no second row for the same document. Null flags are stored as 0.
    if (con.scalar(QStringLiteral("select count(*) from _MF_Document where IdSpatiu = :IdSpatiu and IdDocumentMF = :IdDocumentMF"), p).toInt()
        == 0)
        con.execute(QStringLiteral("insert into _MF_Document (IdSpatiu, IdDocumentMF, IdFisaMF, NumarDocument, DataDocument, IdOperator, "
                                   "Descriere, IdTipTran, IsConfirmat, IsAnulat, IdFisaIstoricOld, IdExplicatie, IdDocument) values "
                                   "(:IdSpatiu, :IdDocumentMF, :IdFisaMF, :NumarDocument, :DataDocument, :IdOperator, :Descriere, "
                                   ":IdTipTran, coalesce(:IsConfirmat, 0), coalesce(:IsAnulat, 0), :IdFisaIstoricOld, :IdExplicatie, "
                                   ":IdDocument)"),
                    p);
    else
        con.execute(QStringLiteral("update _MF_Document set IdFisaMF = :IdFisaMF, NumarDocument = :NumarDocument, "
                                   "DataDocument = :DataDocument, Descriere = :Descriere, IsConfirmat = coalesce(:IsConfirmat, 0), "
                                   "IsAnulat = coalesce(:IsAnulat, 0), IdFisaIstoricOld = :IdFisaIstoricOld, "
                                   "IdExplicatie = :IdExplicatie where IdSpatiu = :IdSpatiu and IdDocumentMF = :IdDocumentMF"),
                    p);
}

void TFBODocumentMFCantitate::Unconfirm() { UnconfirmDocument(); }

// Confirmed and not cancelled: the document's procedure, the card's stock
// out (the card lowered), the kind's step and the posting.
void TFBODocumentMFCantitate::RunPostingChain()
{
    ds::DataSet* m = Master();
    if (!documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat"))
        return;
    // The order matters: the goods leave the stock, the card is lowered, the kind's own step sees
    // the lowered card, and the posting comes last because it reads what the lowering produced.
    RunDocumentProcedure(QStringLiteral("spTran"));
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), qtyf(m, "IdSpatiu")->value());
    p.set(QStringLiteral("@IdDocumentMF"), qtyf(m, "IdDocumentMF")->value());
    p.set(QStringLiteral("@IdFisaIstoricOld"), qtyf(m, "IdFisaIstoricOld")->value());
    RequireProgramConnection().callProcedure(QStringLiteral("_MF_DoCantitateMF"), p);
    // Only a kind whose resource names spAfterQuantity has this step; the others go straight to
    // the posting.
    if (HasProcedure(QStringLiteral("spAfterQuantity"))) {
        db::Params q;
        q.set(QStringLiteral("@IdSpatiu"), qtyf(m, "IdSpatiu")->value());
        q.set(QStringLiteral("@IdDocumentMF"), qtyf(m, "IdDocumentMF")->value());
        RequireProgramConnection().callProcedure(Procedure(QStringLiteral("spAfterQuantity"))->procedureName(), q);
    }
    // Posted by its transaction type's template (what the units took from
    // the card, once the card is lowered).
    db::Params post;
    // The posting goes by the stock document's key, IdDocument, while the card's procedures above
    // go by IdDocumentMF.
    post.set(QStringLiteral("@IdSpatiu"), qtyf(m, "IdSpatiu")->value());
    post.set(QStringLiteral("@IdDocument"), qtyf(m, "IdDocument")->value());
    post.set(QStringLiteral("@Tip"), QStringLiteral("D"));
    RequireProgramConnection().callProcedure(QStringLiteral("_C_ContareDocInTran"), post);
}

} // namespace pv

#include "moc_BODocumentMFCantitate.cpp"
