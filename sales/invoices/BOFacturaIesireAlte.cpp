/*
 * Drives a family of client sales documents with one class: the kind found by class name in
 * DataModuleCreate decides the numbering, stock, posting, totals, collections and printing, and
 * most methods branch on it. Choosing a client marks a source offer as pending, and posting the
 * head opens the picker that copies a proforma's or delivery note's lines. Line prices, discounts
 * and VAT are computed by the same rounding steps for display, totals and line amounts. A save
 * checks the document before the updates, and RunPosting writes costs and collections ahead of the
 * ledger posting. Guard flags keep field handlers from re-entering each other.
 */
#include "sales/invoices/BOFacturaIesireAlte.h"

#include <QHash>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <stdexcept>

#include "framework/data/Resource.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/MessageHook.h"
#include "framework/data/ModalRun.h"
#include "framework/forms/FMasterDetail.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include <QPushButton>

#include "framework/forms/FLookUpFormMasterDetail.h"
#include "platform/widgets/DataSource.h"
#include "framework/data/BOMaster.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportOutput.h"
#include "sales/database/AdvanceInvoices.h"
#include "sales/database/SalesInvoiceKinds.h"
#include "sales/invoices/ClientInvoiceSteps.h"
#include "platform/format/XmlText.h"

namespace pv {

using sales::InvoiceNumbering;
using sales::InvoicePrint;
using sales::InvoiceTotals;

namespace invoicebo {

// Treats a missing field and a null one as zero, so the calculations below need no checks of their
// own. A comparison with zero therefore also catches an empty field.
Money moneyOf(const ds::Field* f)
{
    return f && !f->isNull() ? f->asMoney() : Money();
}
// Text made of spaces alone counts as blank too.
bool isBlank(const ds::Field* f) { return !f || f->isNull() || f->asString().trimmed().isEmpty(); }
} // namespace invoicebo

using invoicebo::isBlank;
using invoicebo::moneyOf;

TFBOFacturaIesireAlte::TFBOFacturaIesireAlte(QObject* owner) : TFBOClientInvoice<TFBODocOut>(owner) {}

// Usable once DataModuleCreate has looked the kind up. It throws a logic error when there is none,
// because every caller reads the kind's settings straight from the reference.
const sales::SalesInvoiceKind& TFBOFacturaIesireAlte::Kind() const
{
    if (!m_kind)
        throw std::logic_error(
            QStringLiteral("%1 is not a kind of the client invoice family").arg(ClassOrKindName(this)).toStdString());
    return *m_kind;
}

bool TFBOFacturaIesireAlte::KeepsCollections() const { return Kind().collections; }

// All kinds except the proforma keep cost centres.
bool TFBOFacturaIesireAlte::KeepsCostCentres() const { return Kind().idTipTran != sales::TipProforma; }

void TFBOFacturaIesireAlte::DataModuleCreate()
{
    // The lookup comes first because everything after it reads the kind. A class name that matches
    // no kind fails right here, at creation, and not later in the middle of a save.
    m_kind = sales::SalesInvoiceKindByName(ClassOrKindName(this));
    const sales::SalesInvoiceKind& k = Kind();
    TBODocument* doc = BODocument();
    doc->SetIdTipTran(k.idTipTran);
    doc->SetIdCategTran(k.idCategTran);
    doc->SetDocumentNumber(QString::fromLatin1(k.counter));
    doc->SetDescriere(QString::fromUtf8(k.description));
    // The goods go out with the kind's stock step; what it takes is what
    // the lines hold or what the rules choose.
    Procedure(QStringLiteral("spTran"))->setProcedureName(QString::fromLatin1(k.stockOut));
    // A kind whose goods go out may sell a fixed asset's goods: the asset's
    // card goes out of use with them.
    Procedure(QStringLiteral("spStoc"))
        ->setProcedureName(*k.stockOut ? QStringLiteral("_MF_DoScoatereUzDinVanzare") : QString());
    // Advance reversals are linked to the advance invoices they regularise
    // (the procedure acts on client invoices only).
    Procedure(QStringLiteral("spAfterUpdatesTranFirst"))->setProcedureName(QStringLiteral("_DoDocumenteAvansFacturaClient"));
    // A kind that is not posted gets an empty procedure name for this step, and so does the
    // reservation step of a kind that keeps no reservations.
    Procedure(QStringLiteral("spAfterUpdatesTran"))->setProcedureName(k.posted ? QStringLiteral("_C_ContareDocInTran") : QString());
    Procedure(QStringLiteral("spRezervaDocument"))
        ->setProcedureName(k.keepsReservations ? QStringLiteral("_StocRezervareDocument") : QString());
    // The base's creation runs after the type, counter and procedure names are in place, so it
    // finds them already set for the kind.
    TFBODocOut::DataModuleCreate();
}

QString TFBOFacturaIesireAlte::Setting(const QString& Name, const QString& Default) const
{
    return sales::steps::Setting(Name, Default);
}

QString TFBOFacturaIesireAlte::AppParam(const QString& Code, const QString& Column) const
{
    return sales::steps::AppParam(Code, Column);
}

// An option that is missing or is not a whole number reads as 0, because toInt gives 0 for such
// text. The callers compare with 1, so such an option counts as switched off.
int TFBOFacturaIesireAlte::OptionValue(const QString& Code) const { return AppParam(Code, QStringLiteral("VAL")).toInt(); }

// ------------------------------------------------------------------ new head, new line

void TFBOFacturaIesireAlte::BOManager_M_OnPutMasterIdFactura()
{
    // The base fills the new head first, so where both set the same field the invoice's default is
    // the one that stays.
    TFBODocOut::BOManager_M_OnPutMasterId();
    PutInvoiceHeadDefaults();
}

void TFBOFacturaIesireAlte::BOManager_MD_OnPutDetailIdFactura()
{
    TFBODoc::BOManager_MD_OnPutDetailId();
    ds::DataSet* d = Detail();
    d->fieldByName(QStringLiteral("ProcDisc"))->setAsMoney(Money());
    // The server's date is read once per document, not for every line.
    const QVariant document = Master()->fieldByName(QStringLiteral("IdDocument"))->value();
    // The null test matters for heads that have no id yet: two of them would compare equal and
    // share a day, so without an id the date is read each time.
    if (m_lineServerDay.document.isNull() || m_lineServerDay.document != document) {
        m_lineServerDay.day = GetServerDate();
        m_lineServerDay.document = document;
    }
    // 36500 days is about a hundred years, which gives a new line a far-off date instead of an
    // empty one.
    d->fieldByName(QStringLiteral("BBD"))->setValue(QDateTime(m_lineServerDay.day.addDays(36500), QTime(0, 0)));
    d->fieldByName(QStringLiteral("Lot"))->setAsString(QStringLiteral(" - "));
}

void TFBOFacturaIesireAlte::BOManager_M_OnCheckMasterFactura()
{
    TFBODoc::BOManager_M_OnCheckMaster();
    ds::DataSet* m = Master();
    // An empty rate is refused as well, since moneyOf turns it into zero.
    if (moneyOf(m->fieldByName(QStringLiteral("Curs"))) <= Money())
        RaiseError(QStringLiteral("Introduceti cursul!"));
    const ds::Field* valuta = m->fieldByName(QStringLiteral("IdValuta"));
    // For a kind with invoice totals, no currency means lei, and both null and 0 stand for no
    // currency. The rate must then be exactly 1: an empty IdValuta with a rate of 4.97 is refused.
    if (Kind().totals == InvoiceTotals::Invoice && (valuta->isNull() || valuta->asInteger() == 0)
        && moneyOf(m->fieldByName(QStringLiteral("Curs"))) != Money::fromInt(1))
        RaiseError(QStringLiteral("Introduceti cursul = 1 pentru RON!"));
    // The series is demanded when both the series mode is on and the kind uses series; either one
    // alone asks for nothing.
    if (SeriesMode && Kind().series && m->fieldByName(QStringLiteral("IdSerieFactura"))->isNull())
        RaiseError(QStringLiteral("Alegeti o serie de factura!"));
}

// ------------------------------------------------------------------ head fields

void TFBOFacturaIesireAlte::MasterIdPartenerChange(ds::Field*)
{
    ds::DataSet* m = Master();
    const QVariant partner = m->fieldByName(QStringLiteral("IdPartener"))->value();
    // Cleared before the early return, so the previous client's work point cannot stay on the head
    // when the partner is emptied or there is no connection.
    m->fieldByName(QStringLiteral("IdPunctLucru"))->clear();
    db::Connection* con = ProgramConnection();
    if (!con || partner.isNull())
        return;
    // The left join keeps a firm that has no _Client row. Its payment term then comes back null
    // and is written as 0 days.
    const auto firm = con->select(QStringLiteral("select F.Nume, C.TermenPlataImplicit from _Firma F left join _Client C "
                                                 "on C.IdFirma = F.IdFirma where F.IdFirma = :f"),
                                  db::params({{QStringLiteral("f"), partner}}));
    if (!firm.isEmpty()) {
        m->fieldByName(QStringLiteral("Client"))->setValue(firm.rows[0][0]);
        m->fieldByName(QStringLiteral("Partener"))->setValue(firm.rows[0][0].toString().left(100));
        m->fieldByName(QStringLiteral("TermenPlata"))->setAsInteger(firm.rows[0][1].toInt());
    }
    const auto point = con->select(QStringLiteral("select IdPunctLucru, Nume from _PunctLucru where IdFirma = :f and IsActiv = 1 "
                                                  "order by Nume"),
                                   db::params({{QStringLiteral("f"), partner}}));
    // The first active work point by name is proposed. With none, the id stays cleared from above,
    // and BeforeRecalculateDetails refuses the document until a point is chosen.
    if (!point.isEmpty()) {
        m->fieldByName(QStringLiteral("IdPunctLucru"))->setValue(point.rows[0][0]);
        m->fieldByName(QStringLiteral("PunctLucru"))->setValue(point.rows[0][1]);
    } else {
        m->fieldByName(QStringLiteral("PunctLucru"))->clear();
    }
    // The partner's open sources are offered once the head is posted.
    m_offerSource = true;
}

// A save posts the head by itself. Dropping the pending offer first keeps that post from opening
// the source picker in the middle of the save.
void TFBOFacturaIesireAlte::BeforeUpdates()
{
    m_offerSource = false;
    TFBODocOut::BeforeUpdates();
}

// Offers the client's open documents once after a change of client. The flag is lowered before the
// picker opens, so a post of the head made while a source is being taken cannot open it a second
// time.
void TFBOFacturaIesireAlte::MasterAfterPostFactura(ds::DataSet*)
{
    if (!m_offerSource)
        return;
    m_offerSource = false;
    ChooseSourceDocument();
}

void TFBOFacturaIesireAlte::MasterDataDocumentChangeFactura(ds::Field* Sender)
{
    TFBODoc::MasterDataDocumentChange(Sender);
    ds::DataSet* m = Master();
    const QVariant date = m->fieldByName(QStringLiteral("DataDocument"))->value();
    // Delivery and accounting dates follow every change of the document date, which replaces dates
    // typed in them earlier. The payment term step and the series list run again afterwards, when
    // the head already holds the new date.
    m->fieldByName(QStringLiteral("DataLivrare"))->setValue(date);
    m->fieldByName(QStringLiteral("DataContabila"))->setValue(date);
    MasterTermenPlataChange(nullptr);
    LoadSeriesForDate();
}

void TFBOFacturaIesireAlte::MasterCursValidate(ds::Field* Sender)
{
    // An empty rate passes here so that the field can be cleared while editing;
    // BOManager_M_OnCheckMasterFactura refuses it later.
    if (!Sender->isNull() && Sender->asMoney() <= Money())
        RaiseError(QStringLiteral("Introduceti un curs strict pozitiv!"));
}

void TFBOFacturaIesireAlte::ProcDiscValidate(ds::Field* Sender)
{
    if (Sender->isNull())
        return;
    const Money v = Sender->asMoney();
    // Both ends are allowed: 0 is no discount and 100 gives the line away. An empty percentage
    // passed above and counts as 0 in the calculations.
    if (v < Money() || v > Money::fromInt(100))
        RaiseError(QStringLiteral("Procentul de discount trebuie sa fie intre 0 si 100!"));
}

void TFBOFacturaIesireAlte::DetailCantDocValidate(ds::Field* Sender)
{
    // The database is asked about the product just for a negative quantity, so ordinary typing
    // costs no query. Zero and empty fall through to the error even for an advance: -1 passes on
    // an advance product, 0 does not.
    if (!Sender->isNull() && Sender->asMoney() < Money() && IsAdvanceProduct(Detail()->fieldByName(QStringLiteral("IdProdus"))->value()))
        return; // a negative quantity of an advance reverses it (linked at confirmation)
    if (Sender->isNull() || Sender->asMoney() <= Money())
        RaiseError(QStringLiteral("Cantitatea trebuie sa fie mai mare de 0!"));
}

// Shared by AddAdvanceLine, which passes a quantity of 1, and ReverseOpenAdvances, which passes -1
// with a positive price. The head must exist and be neither confirmed nor cancelled, and it is
// posted before the line is added.
void TFBOFacturaIesireAlte::AppendAdvanceLine(const QVariant& IdProdus, const QString& Produs, const QVariant& ProcTVA,
                                             Money Quantity, Money Price)
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty() || documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat"))
        RaiseError(QStringLiteral("Documentul este confirmat sau anulat!"));
    PostIfEditing(*m);
    ds::DataSet* d = Detail();
    {
        // The guard covers the post of the line in hand and the append, and ends with this block.
        // The fields below are filled and the new line is posted with it released.
        documents::GuardScope guard(LineEditGuard);
        PostIfEditing(*d);
        d->append();
    }
    // The product has to go in before the quantity: DetailCantDocValidate looks at IdProdus to
    // allow a negative CantDoc, and without it a reversal of -1 would be refused.
    d->fieldByName(QStringLiteral("IdProdus"))->setValue(IdProdus);
    d->fieldByName(QStringLiteral("Produs"))->setValue(Produs);
    d->fieldByName(QStringLiteral("CantDoc"))->setAsMoney(Quantity);
    d->fieldByName(QStringLiteral("Cant"))->setAsMoney(Quantity);
    d->fieldByName(QStringLiteral("PretDoc"))->setAsMoney(Price);
    d->fieldByName(QStringLiteral("ProcTVA"))->setValue(ProcTVA.isNull() ? QVariant(0) : ProcTVA);
    // An advance is money, not goods.
    d->fieldByName(QStringLiteral("IsNotStock"))->setAsInteger(1);
    // Brings the prices before and after discount in line with the new PretDoc before the post
    // stores them.
    RecalcDiscountedPrice();
    d->post();
}

bool TFBOFacturaIesireAlte::AddAdvanceLine()
{
    ds::DataSet* products = Component<ds::DataSet>(QStringLiteral("ProduseAvans"));
    if (!products || !ProgramConnection())
        return false;
    // Closed and reopened on each call, so the list shows the advance products as they are now.
    products->close();
    products->open();
    if (products->isEmpty())
        RaiseError(QStringLiteral("Nu exista produse de avans!"));
    // The picker is created on first use and kept for later calls. It shows the same dataset, so
    // after an accepted choice the picked product is the dataset's current row.
    if (!m_advancePicker)
        m_advancePicker =
            TFFLookupForm::Create1(this, true, QStringLiteral("Nume"), QStringLiteral("Alegeti produsul de avans"), products);
    if (RunModal(*m_advancePicker) != QDialog::Accepted || products->isEmpty())
        return false;
    AppendAdvanceLine(products->fieldByName(QStringLiteral("IdProdus"))->value(),
                      products->fieldByName(QStringLiteral("Nume"))->asString(),
                      products->fieldByName(QStringLiteral("ProcTVA"))->value(), Money::fromInt(1),
                      moneyOf(products->fieldByName(QStringLiteral("PretVanzare"))));
    return true;
}

// Adds one line of quantity -1 per advance product, priced at what is still open, and returns how
// many lines it added. For example, open advances of 300 and 200 on one product make 500; if the
// invoice already holds a line of -1 at 150, the new line is -1 at 350. When nothing is left it
// raises an error, so a returned count is at least 1.
int TFBOFacturaIesireAlte::ReverseOpenAdvances()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty() || m->fieldByName(QStringLiteral("IdPartener"))->isNull())
        RaiseError(QStringLiteral("Alegeti clientul!"));
    // What this invoice already reverses is not offered again.
    QHash<QString, Money> reversed;
    {
        // A cloned cursor walks the lines, so the user's current line does not move. The net of a
        // negative quantity is negative, and subtracting it builds up a positive amount per
        // product.
        ds::DataSet lines;
        lines.cloneCursor(*Detail(), true, false);
        for (lines.first(); !lines.eof(); lines.next())
            if (moneyOf(lines.fieldByName(QStringLiteral("CantDoc"))) < Money())
                reversed[lines.fieldByName(QStringLiteral("IdProdus"))->value().toString()] -=
                    sales::LineNet(moneyOf(lines.fieldByName(QStringLiteral("CantDoc"))),
                                   moneyOf(lines.fieldByName(QStringLiteral("PretDoc"))),
                                   moneyOf(lines.fieldByName(QStringLiteral("ProcDisc"))), Money());
    }
    QList<sales::OpenAdvance> byProduct;
    for (const sales::OpenAdvance& a :
         sales::OpenAdvances(RequireProgramConnection(), m->fieldByName(QStringLiteral("IdPartener"))->value(),
                             m->fieldByName(QStringLiteral("IdValuta"))->value(), QVariant(), CurrentIdSpatiu(), CurrentIdDocument(),
                             false)) {
        // Several open advances of one product are added together, because the lines already on
        // the invoice are known by product and can be set off against the sum alone.
        auto same = std::find_if(byProduct.begin(), byProduct.end(), [&](const sales::OpenAdvance& b) { return b.idProdus == a.idProdus; });
        if (same == byProduct.end())
            byProduct.append(a);
        else
            same->open += a.open;
    }
    int appended = 0;
    for (const sales::OpenAdvance& a : byProduct) {
        // A product without a reversal on this invoice is absent from the hash and reads as zero,
        // so its whole open amount is taken.
        const Money left = a.open - reversed.value(a.idProdus.toString());
        if (left <= Money())
            continue;
        AppendAdvanceLine(a.idProdus, a.produs, a.procTVA, Money::fromInt(-1), left);
        ++appended;
    }
    if (appended == 0)
        RaiseError(QStringLiteral("Clientul nu are avansuri nestornate!"));
    return appended;
}

bool TFBOFacturaIesireAlte::IsAdvanceProduct(const QVariant& IdProdus) const
{
    // Without a product or a connection the answer is no, which makes DetailCantDocValidate refuse
    // a negative quantity.
    if (IdProdus.isNull() || !ProgramConnection())
        return false;
    return RequireProgramConnection()
               .scalar(QStringLiteral("select IsAvans from _Produs where IdProdus = :p"), db::params({{QStringLiteral("p"), IdProdus}}))
               .toInt()
           == 1;
}

// ------------------------------------------------------------------ series

void TFBOFacturaIesireAlte::LoadSeriesForDate()
{
    // The series are those of the client invoice type, whatever kind this document is.
    sales::steps::LoadSeries(*this, qSerieDocument(), sales::TipFacturaClient, SeriesMode);
}

// ------------------------------------------------------------------ lines

void TFBOFacturaIesireAlte::RecalcDiscountedPrice()
{
    // The guard stops the method from calling itself through the handlers of the price fields it
    // writes. MasterProcDiscFactChange looks at the same flag.
    if (m_priceGuard)
        return;
    documents::GuardScope guard(m_priceGuard);
    ds::DataSet* d = Detail();
    const Money price = moneyOf(d->fieldByName(QStringLiteral("PretDoc")));
    // PretFaraDisc must stay equal to PretDoc: DetailCalcFieldsFactura values the line from the
    // former, while AddRowToTotals and LineValues use the latter. If they drift apart, the line
    // shown and the document's totals no longer agree. PretCuDisc is the net of one unit: a price
    // of 200 with 10 percent on the line and none on the invoice gives 180.
    d->fieldByName(QStringLiteral("PretFaraDisc"))->setAsMoney(price);
    d->fieldByName(QStringLiteral("PretCuDisc"))
        ->setAsMoney(sales::LineNet(Money::fromInt(1), price, moneyOf(d->fieldByName(QStringLiteral("ProcDisc"))),
                                    moneyOf(Master()->fieldByName(QStringLiteral("ProcDiscFact")))));
}

void TFBOFacturaIesireAlte::MasterProcDiscFactChange(ds::Field*)
{
    // Every line's discounted price follows the invoice discount: a return
    // of the invoice prices its lines by it.
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty() || m_priceGuard)
        return;
    documents::GuardScope lines(LineEditGuard);
    // The pass over the lines moves the cursor, so the position is kept here and restored at the
    // end, after a check that it still lies within the record count.
    const int position = d->recNo();
    // Display updates are off during the loop. Each disableControls needs its enableControls,
    // which is why the catch block switches them back on before it passes the error along.
    d->disableControls();
    try {
        for (d->first(); !d->eof(); d->next()) {
            EditIfBrowse(*d);
            RecalcDiscountedPrice();
            d->post();
        }
    } catch (...) {
        d->enableControls();
        throw;
    }
    if (position >= 1 && position <= d->recordCount())
        d->setRecNo(position);
    d->enableControls();
}

void TFBOFacturaIesireAlte::DetailPretDocChangeFactura(ds::Field* Sender)
{
    TFBODoc::DetailPretDocChange(Sender);
    RecalcDiscountedPrice();
}

void TFBOFacturaIesireAlte::DetailProcDiscChange(ds::Field*) { RecalcDiscountedPrice(); }

// The VAT code is rebuilt as TVA followed by the rate. This replaces a code that began with TI, so
// after a change of rate the line no longer counts as reverse charge in AddRowToTotals. The guard
// keeps the handler from re-entering itself.
void TFBOFacturaIesireAlte::DetailProcTVAChange(ds::Field* Sender)
{
    if (m_vatGuard || Sender->isNull())
        return;
    documents::GuardScope guard(m_vatGuard);
    Detail()->fieldByName(QStringLiteral("CodTVA"))->setAsString(QStringLiteral("TVA") + Sender->asMoney().toPlainString());
}

void TFBOFacturaIesireAlte::DetailCalcFieldsFactura(ds::DataSet* DataSet)
{
    TFBODoc::DetailCalcFields(DataSet);
    const Money net = sales::LineNet(moneyOf(DataSet->fieldByName(QStringLiteral("CantDoc"))),
                                     moneyOf(DataSet->fieldByName(QStringLiteral("PretFaraDisc"))),
                                     moneyOf(DataSet->fieldByName(QStringLiteral("ProcDisc"))),
                                     moneyOf(Master()->fieldByName(QStringLiteral("ProcDiscFact"))));
    // The value is rounded first and the VAT is taken from the rounded value. For example, 3 at
    // 3.337 makes 10.011, kept as 10.01, and at 19 percent the VAT is 1.9019, kept as 1.90.
    // AddRowToTotals and LineValues round in the same order, so line and totals match to the ban.
    const Money value = sales::RoundCents(net);
    DataSet->fieldByName(QStringLiteral("Valoare"))->setAsMoney(value);
    DataSet->fieldByName(QStringLiteral("ValTVA"))
        ->setAsMoney(sales::RoundCents(sales::PercentOf(value, moneyOf(DataSet->fieldByName(QStringLiteral("ProcTVA"))))));
}

void TFBOFacturaIesireAlte::FillLineFromStock(double Quantity)
{
    // A quantity of zero stands for one piece.
    if (Quantity == 0)
        Quantity = 1;
    TFBODocOut::FillLineFromStock(Quantity);
    ds::DataSet* d = Detail();
    ds::DataSet* stock = spStock();
    // The base put the entry's cost into the prices; the price of a sale
    // is the product's unless the setting says the cost.
    const ds::Field* cost = stock->findField(QStringLiteral("Cost"));
    const QVariant product = d->fieldByName(QStringLiteral("IdProdus"))->value();
    // Setting the line's product read the product already (its category,
    // prices and VAT rate): that read answers here too; a product it found
    // no row of (one without a VAT rate) is read on its own.
    db::ResultSet info;
    // The row already read is used if it belongs to this very product and the dataset has
    // IsServici; otherwise it could carry another product's price. Either way the result is one
    // row of price, VAT rate and service flag, in that order, which the code below reads by
    // position.
    ds::DataSet* known = Component<ds::DataSet>(QStringLiteral("InfoProdus"));
    if (known && known->isActive() && !known->isEmpty() && known->findField(QStringLiteral("IsServici"))
        && known->fieldByName(QStringLiteral("IdProdus"))->value() == product)
        info.rows.append(QVector<QVariant>{known->fieldByName(QStringLiteral("PretVanzare"))->value(),
                          known->fieldByName(QStringLiteral("ProcTVA"))->value(),
                          known->fieldByName(QStringLiteral("IsServici"))->value()});
    else
        info = RequireProgramConnection().select(
            QStringLiteral("select P.PretVanzare, T.Valoare, P.IsServici from _Produs P left join _TVA T "
                           "on T.IdTVA = P.IdTVA where P.IdProdus = :p"),
            db::params({{QStringLiteral("p"), product}}));
    QVariant price = info.isEmpty() ? QVariant() : info.rows[0][0];
    const QDate day = Master()->fieldByName(QStringLiteral("DataDocument"))->asDateTime().date();
    const PickSettings& settings = PickSettingsFor(day);
    // The entry's cost becomes the price when three things hold: the option is on, the kind has
    // invoice totals, and the stock row has a cost. In all other cases the product's sale price
    // stays, or zero when it has none.
    if (settings.costPrice && Kind().totals == InvoiceTotals::Invoice && cost && !cost->isNull())
        price = cost->value();
    if (price.isNull())
        price = QVariant::fromValue(Money());
    d->fieldByName(QStringLiteral("PretDoc"))->setValue(price);
    RecalcDiscountedPrice();
    // Each source of the rate overrides the one before it: the product's rate, then the stock
    // entry's, then 0 for a company that pays no VAT. With 19 on the product and 9 on the entry, a
    // payer's line gets 9 and a non-payer's gets 0.
    QVariant rate = info.isEmpty() ? QVariant() : info.rows[0][1];
    if (const ds::Field* r = stock->findField(QStringLiteral("ProcTVA")); r && !r->isNull())
        rate = r->value();
    // A company that is not a VAT payer at the document's date charges none
    // (its VAT period of that date says so; none means a payer).
    if (!settings.paysVat)
        rate = 0;
    d->fieldByName(QStringLiteral("ProcTVA"))->setValue(rate.isNull() ? QVariant(0) : rate);
    // A product that was not found leaves the line's service flag as it is.
    if (!info.isEmpty())
        d->fieldByName(QStringLiteral("IsServici"))->setValue(info.rows[0][2]);
}

// Returns a reference to the one cached set, which the next call may overwrite, so it should be
// read at once and not kept.
const TFBOFacturaIesireAlte::PickSettings& TFBOFacturaIesireAlte::PickSettingsFor(const QDate& Day)
{
    const QVariant document = Master()->fieldByName(QStringLiteral("IdDocument"))->value();
    // The settings are read again for another document, another day, or a document without an id.
    // A change of the option is thus not noticed while the same document keeps its date.
    if (m_pickSettings.document.isNull() || m_pickSettings.document != document || m_pickSettings.day != Day) {
        m_pickSettings.costPrice = OptionValue(QStringLiteral("FACTOUT-PretVanzare-Stocate")) == 1;
        m_pickSettings.paysVat = sales::steps::HostPaysVat(Day);
        m_pickSettings.day = Day;
        m_pickSettings.document = document;
    }
    return m_pickSettings;
}

// ------------------------------------------------------------------ totals

void TFBOFacturaIesireAlte::AddRowToTotals()
{
    TFBODoc::AddRowToTotals();
    ds::DataSet* d = Detail();
    // This choice changes the amounts: a line with CantDoc 10, Cant 8 and price 5 adds 50 to an
    // invoice and 40 to the other kinds.
    const bool invoice = Kind().totals == InvoiceTotals::Invoice;
    // The invoice counts what was invoiced (CantDoc); the other kinds what
    // the line holds (Cant).
    const Money quantity = moneyOf(d->fieldByName(invoice ? QStringLiteral("CantDoc") : QStringLiteral("Cant")));
    const Money price = moneyOf(d->fieldByName(QStringLiteral("PretDoc")));
    const Money discFact = moneyOf(Master()->fieldByName(QStringLiteral("ProcDiscFact")));
    // Each line's value and VAT to the ban, as the invoice prints them and
    // the ledger posts them: the totals are their sums.
    const Money net = sales::RoundCents(sales::LineNet(quantity, price, moneyOf(d->fieldByName(QStringLiteral("ProcDisc"))), discFact));
    const Money lineVat = sales::RoundCents(sales::PercentOf(net, moneyOf(d->fieldByName(QStringLiteral("ProcTVA")))));
    // Reverse charge is recognised by a VAT code starting with TI, in either letter case, and on
    // kinds with invoice totals alone. The line's VAT is still computed and passed on together
    // with the flag.
    const bool reverseCharge = invoice && d->fieldByName(QStringLiteral("CodTVA"))->asString().left(2).toUpper()
                                              == QLatin1String("TI");
    AddLineToTotals(quantity, price, net, lineVat, reverseCharge);
}

void TFBOFacturaIesireAlte::WriteTotals()
{
    TFBODoc::WriteTotals();
    // Runs after the base has written its totals, so the amount to pay is what stays in
    // ValDocument.
    const Money toPay = WriteInvoiceTotals();
    Master()->fieldByName(QStringLiteral("ValDocument"))->setAsMoney(toPay);
}

// Repeats the steps of DetailCalcFieldsFactura on the current line, starting from PretDoc. A
// change to the rounding or the discounts has to be made in both places and in AddRowToTotals.
TFBODoc::LineAmounts TFBOFacturaIesireAlte::LineValues() const
{
    ds::DataSet* d = Detail();
    LineAmounts a;
    const Money net = sales::LineNet(moneyOf(d->fieldByName(QStringLiteral("CantDoc"))),
                                     moneyOf(d->fieldByName(QStringLiteral("PretDoc"))),
                                     moneyOf(d->fieldByName(QStringLiteral("ProcDisc"))),
                                     moneyOf(Master()->fieldByName(QStringLiteral("ProcDiscFact"))));
    a.Valoare = sales::RoundCents(net);
    a.ValTVA = sales::RoundCents(sales::PercentOf(a.Valoare, moneyOf(d->fieldByName(QStringLiteral("ProcTVA")))));
    // The goods at cost are known once they went out (RunPosting).
    a.ValCost = Money();
    return a;
}

// ------------------------------------------------------------------ save

void TFBOFacturaIesireAlte::BeforeRecalculateDetails()
{
    TFBODocOut::BeforeRecalculateDetails();
    // The client's work point is required on every path through here, whether or not the document
    // is being confirmed.
    if (isBlank(Master()->fieldByName(QStringLiteral("IdPunctLucru"))))
        RaiseError(QStringLiteral("Trebuie sa se specifice punctul de lucru al clientului!"));
}

void TFBOFacturaIesireAlte::BOManager__BeforeUpdatesFactura()
{
    TFBODocLife::BOManager__BeforeUpdates();
    // A collection row still being edited is posted first, so that the check of the collections'
    // total below counts it.
    PostCollections();
    // The checks below belong to the save that confirms the document. A draft may be incomplete,
    // and a document that was already confirmed when it was opened is not checked again.
    if (!documents::FlagSet(Master(), "IsConfirmat") || ConfirmedOnEntry)
        return;
    if (Kind().costCentreCheck)
        CheckCostCentres();
    if (Kind().collections)
        CheckCollectionsTotal();
    if (Kind().idTipTran == sales::TipFacturaClient)
        CheckPeriodAllocation(true);
}

// Tests the kind itself as well, so that a call from elsewhere does nothing on a kind without this
// check.
void TFBOFacturaIesireAlte::CheckCostCentres()
{
    if (Kind().costCentreCheck)
        sales::steps::CheckLineCostCentres(*this);
}

Money TFBOFacturaIesireAlte::SumCollections() const
{
    return sales::steps::SumColumn(Incasari(), QStringLiteral("Valoare"));
}

void TFBOFacturaIesireAlte::CheckCollectionsTotal()
{
    sales::steps::CheckCollections(*this, Incasari());
}

void TFBOFacturaIesireAlte::IncasariValoareValidate(ds::Field* Sender)
{
    // Zero and empty are accepted; a negative collection is refused.
    if (!Sender->isNull() && Sender->asMoney() < Money())
        RaiseError(QStringLiteral("Introduceti o valoare pozitiva!"));
}

// A draft gets no number. On confirmation, a kind with its own numbering keeps a number already in
// NumarDocument and takes one otherwise, and the option FACTOUT-SameNo makes it take that number
// from the administrative numbering.
void TFBOFacturaIesireAlte::AssignNumberOnConfirm()
{
    ds::DataSet* m = Master();
    if (!documents::FlagSet(m, "IsConfirmat"))
        return;
    const sales::SalesInvoiceKind& k = Kind();
    const bool administrative = k.numbering == InvoiceNumbering::Administrative
                                || OptionValue(QStringLiteral("FACTOUT-SameNo")) == 1;
    // A proforma always takes the administrative number; the others keep a
    // number they have.
    if (k.numbering != InvoiceNumbering::Administrative && !isBlank(m->fieldByName(QStringLiteral("NumarDocument"))))
        return;
    // Applies to a kind with administrative numbering that is saved again after it was confirmed:
    // it keeps its number. At the first confirmation a new one is taken even if Numar is already
    // filled in.
    if (k.numbering == InvoiceNumbering::Administrative && !isBlank(m->fieldByName(QStringLiteral("Numar")))
        && documents::FlagSet(m, "IsConfirmat") && ConfirmedOnEntry)
        return;
    TakeInvoiceNumber(k.idTipTran, administrative);
}

void TFBOFacturaIesireAlte::WriteOwnRowsInTran()
{
    // The base writes the source document's link.
    TFBOClientInvoice<TFBODocOut>::WriteOwnRowsInTran();
    db::Connection& con = RequireProgramConnection();
    // The rows are deleted when the kind neither keeps reservations nor has a stock step; the
    // second test looks for an empty name in stockOut. A kind with either of them keeps its
    // reserved stock.
    const auto key = db::params({{QStringLiteral("s"), CurrentIdSpatiu()}, {QStringLiteral("d"), CurrentIdDocument()}});
    // A saved offer holds no stock.
    if (!Kind().keepsReservations && Kind().stockOut[0] == 0)
        con.execute(QStringLiteral("delete from _ELEMSTOCREZERVAT where IDSPATIU = :s and IdDocument = :d"), key);
}

// The order matters. The cost of the goods is written first because LineValues leaves it at zero,
// then the collection documents are made, and the base posts the document last, with the costs in
// place.
void TFBOFacturaIesireAlte::RunPosting()
{
    // The goods went out in the chain's stock step: the posting reads them
    // at what they cost.
    sales::WriteCostOfGoodsSold(RequireProgramConnection(), CurrentIdSpatiu(), CurrentIdDocument());
    // The collections typed on an invoice the client owes by become its
    // client's collection documents, posted (at the confirming save and at
    // a later save of the collections alone); a delivery note's or an
    // order's typed rows owe nothing yet.
    const sales::SalesInvoiceKind& k = Kind();
    // All conditions are needed: the kind takes collections, it raises the client's debt (a
    // positive creditSign), and the document is confirmed and not cancelled.
    if (k.collections && k.creditSign > 0 && documents::FlagSet(Master(), "IsConfirmat")
        && !documents::FlagSet(Master(), "IsAnulat")) {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), CurrentIdSpatiu());
        p.set(QStringLiteral("@IdDocument"), CurrentIdDocument());
        RequireProgramConnection().callProcedure(QStringLiteral("_DoDocFinanciarIncasare"), p);
    }
    TFBODocOut::RunPosting();
}

void TFBOFacturaIesireAlte::BOManager__AfterUpdatesTranFactura()
{
    TFBODocLife::BOManager__AfterUpdatesTran();
    if (!documents::FlagSet(Master(), "IsConfirmat"))
        return;
    const sales::SalesInvoiceKind& k = Kind();
    // The sign is passed on as @Sens, so the kind decides which way the client's credit moves. A
    // kind with 0 leaves the credit alone.
    if (k.creditSign != 0)
        RunDocumentProcedure(QStringLiteral("spDoCredit"),
                             {{QStringLiteral("@Sens"), k.creditSign}, {QStringLiteral("@Tip"), QStringLiteral("C")}});
    // Checked after the credit step, and just for kinds whose numbers must follow one another.
    if (k.consecutive)
        RunDocumentProcedure(QStringLiteral("spCheckNumarDocument"));
}

void TFBOFacturaIesireAlte::Unconfirm() { UnconfirmDocument(); }

void TFBOFacturaIesireAlte::BOManager_MD_OnSyncMasterDetailFactura()
{
    SyncInvoiceHead(sales::TipFacturaClient);
}

// ------------------------------------------------------------------ source documents

void TFBOFacturaIesireAlte::TakeSourceDocument(int IdSpatiu, int IdDocument)
{
    // Reads the source from the database and not from an open form, so it has to be saved,
    // confirmed and not cancelled. The link is written on the head before the lines are copied.
    db::Connection& con = RequireProgramConnection();
    const auto head = con.select(QStringLiteral("select IdTipTran, NumarDocument, DataDocument from _Document where IdSpatiu = :s "
                                                "and IdDocument = :d and IsConfirmat = 1 and IsAnulat = 0"),
                                 db::params({{QStringLiteral("s"), IdSpatiu}, {QStringLiteral("d"), IdDocument}}));
    if (head.isEmpty())
        RaiseError(QStringLiteral("Documentul sursa nu este confirmat!"));
    const int type = head.rows[0][0].toInt();
    if (type != sales::TipProforma && type != sales::TipAvizClient)
        RaiseError(QStringLiteral("Documentul sursa trebuie sa fie o proforma sau un aviz de iesire client!"));
    ds::DataSet* m = Master();
    // A source taken now answers the offer the client's choice left
    // pending: posting the head must not offer (and copy) it again.
    m_offerSource = false;
    // Compares with the source linked on the head now, so that taking it twice in a row does not
    // double its lines. After ClearSourceDocument the same source can be taken again.
    if (m->fieldByName(QStringLiteral("IdSpatiuNesosit"))->asInteger() == IdSpatiu
        && m->fieldByName(QStringLiteral("IdDocumentNesosit"))->asInteger() == IdDocument)
        RaiseError(QStringLiteral("Documentul sursa este deja preluat!"));
    LinkSourceOnHead(IdSpatiu, IdDocument, head.rows[0][1], head.rows[0][2]);
    // The left joins keep source lines that have no invoice details or no product row; those
    // columns come back null. Ordering by line id keeps the lines in the source's order.
    const auto lines = con.select(
        QStringLiteral("select ED.IdProdus, ED.CantDoc, ED.PretDoc, ED.ProcDisc, ED.ProcTVA, ED.Descriere, EDF.CodTVA, "
                       "ED.PretRidicata, EDF.IdTipArticol, P.Nume, ED.IdGestiune from _ElemDocument ED "
                       "left join _ElemDocumentFactura EDF on EDF.IdSpatiu = ED.IdSpatiu and EDF.IdElemDocument = ED.IdElemDocument "
                       "left join _Produs P on P.IdProdus = ED.IdProdus where ED.IdSpatiu = :s and ED.IdDocument = :d "
                       "order by ED.IdElemDocument"),
        db::params({{QStringLiteral("s"), IdSpatiu}, {QStringLiteral("d"), IdDocument}}));
    // Held until all lines are copied, including their posts.
    documents::GuardScope guard(LineEditGuard);
    ds::DataSet* d = Detail();
    for (const auto& r : lines.rows) {
        d->append();
        d->fieldByName(QStringLiteral("IdProdus"))->setValue(r[0]);
        d->fieldByName(QStringLiteral("CantDoc"))->setValue(r[1]);
        d->fieldByName(QStringLiteral("Cant"))->setValue(r[1]);
        d->fieldByName(QStringLiteral("PretDoc"))->setValue(r[2]);
        d->fieldByName(QStringLiteral("ProcDisc"))->setValue(r[3].isNull() ? QVariant(0) : r[3]);
        d->fieldByName(QStringLiteral("ProcTVA"))->setValue(r[4]);
        d->fieldByName(QStringLiteral("Descriere"))->setValue(r[5]);
        // The code goes in after the rate because DetailProcTVAChange rewrites CodTVA when the
        // rate changes; in the opposite order a code of the source, such as one starting with TI,
        // would be lost. When the source has no code, the one built from the rate stays.
        if (!r[6].isNull())
            d->fieldByName(QStringLiteral("CodTVA"))->setValue(r[6]);
        d->fieldByName(QStringLiteral("PretRidicata"))->setValue(r[7]);
        d->fieldByName(QStringLiteral("IdTipArticol"))->setValue(r[8]);
        d->fieldByName(QStringLiteral("Produs"))->setValue(r[9]);
        d->fieldByName(QStringLiteral("IdGestiune"))->setValue(r[10]);
        // The goods of a delivery note went out with it.
        d->fieldByName(QStringLiteral("IsNotStock"))->setAsInteger(type == sales::TipAvizClient ? 1 : 0);
        // Needed for each line, so that the price fields include this invoice's own discount and
        // not the source's.
        RecalcDiscountedPrice();
        d->post();
    }
}

bool TFBOFacturaIesireAlte::ChooseSourceDocument() { return PickSource(false); }

bool TFBOFacturaIesireAlte::ChooseProforma() { return PickSource(true); }

// Lets a caller use up the pending offer without waiting for the head to be posted. Returns false
// when nothing was pending or no source was taken.
bool TFBOFacturaIesireAlte::OfferPendingSource()
{
    if (!m_offerSource)
        return false;
    m_offerSource = false;
    return ChooseSourceDocument();
}

// Returns true once a source has been copied. A wrong kind, a closed document, no client, an empty
// list and a cancelled picker all end in a quiet false, while a problem with the chosen source
// raises an error in TakeSourceDocument.
bool TFBOFacturaIesireAlte::PickSource(bool ProformasOnly)
{
    const sales::SalesInvoiceKind& k = Kind();
    ds::DataSet* m = Master();
    // Only the invoice kinds with lines of their own take a source, while
    // neither confirmed nor cancelled.
    if ((k.idTipTran != sales::TipFacturaClient && k.idTipTran != sales::TipAvizClient && k.idTipTran != sales::TipComandaFactura)
        || documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat"))
        return false;
    auto* list = Component<ds::DataSet>(QStringLiteral("qSurse"));
    if (!list || !ProgramConnection() || m->fieldByName(QStringLiteral("IdPartener"))->isNull())
        return false;
    // Delivery notes are asked for on a client invoice when the caller did not limit the choice to
    // proformas. Otherwise the TipAviz parameter is 0.
    const bool notes = !ProformasOnly && k.idTipTran == sales::TipFacturaClient;
    // The list is closed before its parameters change and opened again after, so that it is read
    // for the client now on the head.
    list->close();
    list->paramByName(QStringLiteral("IdPartener")).value = m->fieldByName(QStringLiteral("IdPartener"))->value();
    list->paramByName(QStringLiteral("TipAviz")).value = notes ? sales::TipAvizClient : 0;
    list->open();
    if (list->isEmpty())
        return false;
    // A reference to the member pointer, so the picker created below is kept in the right one.
    // There are two because the title is fixed at creation and differs between notes and
    // proformas.
    TFFLookupForm*& picker = notes ? m_sourcePicker : m_proformaPicker;
    if (!picker)
        picker = TFFLookupForm::Create1(this, true, QStringLiteral("NumarFactura"),
                                        notes ? QStringLiteral("Alegeti avizul dorit") : QStringLiteral("Alegeti factura proforma"),
                                        list);
    if (RunModal(*picker) != QDialog::Accepted || list->isEmpty())
        return false;
    TakeSourceDocument(list->fieldByName(QStringLiteral("IdSpatiu"))->asInteger(),
                       list->fieldByName(QStringLiteral("IdDocument"))->asInteger());
    return true;
}

// ------------------------------------------------------------------ cost centres and periods of lines

int TFBOFacturaIesireAlte::AllocateOverPeriod(int Months, const QDate& StartDate)
{
    // The values are recalculated first because the current line's Valoare is the amount to be
    // spread over the months.
    CalculValori();
    AllocateLineOverPeriod(moneyOf(Detail()->fieldByName(QStringLiteral("Valoare"))), Months, StartDate, -2);
    return Months;
}

void TFBOFacturaIesireAlte::CheckPeriodAllocation(bool Strict)
{
    CheckLinePeriodAllocation(moneyOf(Detail()->fieldByName(QStringLiteral("Valoare"))), Strict);
}

// ------------------------------------------------------------------ advances

void TFBOFacturaIesireAlte::OpenContract() { sales::steps::OpenContract(*this); }

// Clears the link on the head and posts it; lines copied from the source stay on the invoice.
void TFBOFacturaIesireAlte::ClearSourceDocument()
{
    ds::DataSet* m = Master();
    EditIfBrowse(*m);
    for (const char* f : {"IdSpatiuNesosit", "IdDocumentNesosit", "NumarNesosit", "DataNesosit"})
        m->fieldByName(QLatin1String(f))->clear();
    m->post();
}

// ------------------------------------------------------------------ printing

QString TFBOFacturaIesireAlte::ReportFileFor(const QString& Folder, const QString& ClassName, const QString& ComponentName,
                                            const QString& GeneralSuffix, const QString& ClientSuffix)
{
    const QString s = GeneralSuffix.trimmed(), c = ClientSuffix.trimmed();
    // The suffixes are settings and a client's column: a name they build
    // that leaves the reports folder is refused, not looked for.
    try {
        // Goes from the most specific name to the plainest, and the first file that exists wins.
        // With class TAbc, component Abc and suffixes X and Y the order is TAbcXY, AbcXY, TAbcX,
        // AbcX, TAbc.
        for (const QString& name : QStringList{ClassName + s + c, ComponentName + s + c, ClassName + s, ComponentName + s, ClassName})
            if (QFileInfo::exists(report::reportFileInFolder(Folder, name + QStringLiteral(".rpt"))))
                return name + QStringLiteral(".rpt");
    } catch (const report::ReportError& e) {
        RaiseError(e.message());
    }
    // The last resort is returned without a look at the disk, so the caller may get the name of a
    // file that does not exist.
    return ComponentName + QStringLiteral(".rpt");
}

QString TFBOFacturaIesireAlte::ClientSuffix() const
{
    // The shared step takes a non-const object, hence the cast in a const method.
    return sales::steps::ClientSuffix(*const_cast<TFBOFacturaIesireAlte*>(this));
}

QString TFBOFacturaIesireAlte::ReportFile() const
{
    const QString kind = QString::fromLatin1(Kind().kind);
    // The component name is the kind's without its "T".
    const QString component = kind.mid(1);
    const QString general = Setting(QStringLiteral("Sufix rpt"));
    switch (Kind().print) {
    case InvoicePrint::Search:
        return ReportFileFor(DataModuleReportFolder(), kind, component, general, ClientSuffix());
    // This kind of printing has a single name and no search for a plainer one, so both suffixes
    // end up in the name whether or not the file exists.
    case InvoicePrint::ComponentOnly: {
        const QString name = component + general.trimmed() + ClientSuffix() + QStringLiteral(".rpt");
        try {
            // Called for its check alone: it throws when the name would leave the reports folder,
            // and the path it returns is not needed.
            report::reportFileInFolder(DataModuleReportFolder(), name);
        } catch (const report::ReportError& e) {
            RaiseError(e.message());
        }
        return name;
    }
    case InvoicePrint::Base:
        break;
    }
    // Without suffixes the search comes down to the class name's file, then the component's.
    return ReportFileFor(DataModuleReportFolder(), kind, component, QString(), QString());
}

// ------------------------------------------------------------------ import

TImportFields TFBOFacturaIesireAlte::GetImportFields() { return sales::steps::InvoiceImportLayout(false); }

void TFBOFacturaIesireAlte::ImportRecords(ds::DataSet* Documents, ds::DataSet* Lines, ds::DataSet* CostCentreRows)
{
    ImportInvoices(Documents, Lines, CostCentreRows, QStringLiteral("_IMP_FacturaClient"));
}

// ------------------------------------------------------------------ templates, copies, generated documents

void TFBOFacturaIesireAlte::ApplyTemplate(int IdMachetaDoc)
{
    AppendTemplateLines(IdMachetaDoc, sales::TipMachetaFactura);
}

void TFBOFacturaIesireAlte::FillLineFromTemplate(const TemplateLine& Line)
{
    // The line's stock quantity follows the template's document quantity, and the discounted price
    // is worked out again for this invoice's discounts.
    Detail()->fieldByName(QStringLiteral("Cant"))->setValue(Line.CantDoc);
    RecalcDiscountedPrice();
}

int TFBOFacturaIesireAlte::GenerateOrderFromInvoice()
{
    if (!documents::FlagSet(Master(), "IsConfirmat"))
        RaiseError(QStringLiteral("Documentul pentru care incercati sa generati comanda nu este confirmat !"));
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), CurrentIdSpatiu());
    p.set(QStringLiteral("@IdDocument"), CurrentIdDocument());
    db::ResultSet r;
    {
        // The scope ends before the report is printed, so the order is committed by the time the
        // report reads it. An error in the procedure leaves the block before the commit.
        DataModuleTransactionScope tran;
        r = RequireProgramConnection().callProcedure(QStringLiteral("_sp_GenerareComandaFactura"), p);
        tran.commit();
    }
    const int id = r.value(0, QStringLiteral("IdDocument")).toInt();
    DataModulePrintReport(QStringLiteral("FBOComandaClienti.rpt"), {QStringLiteral("@IdSpatiu"), QStringLiteral("@IdDocument")},
                          {r.value(0, QStringLiteral("IdSpatiu")).toString(), QString::number(id)});
    return id;
}

void TFBOFacturaIesireAlte::GenerateInvoices(const QDate& Date)
{
    const sales::SalesInvoiceKind& k = Kind();
    // A kind with an empty generator name has nothing to generate, and the call ends quietly.
    if (!*k.generator)
        return;
    if (k.idTipTran == sales::TipProforma && !documents::FlagSet(Master(), "IsConfirmat"))
        RaiseError(QStringLiteral("Proforma trebuie sa fie mai intai confirmata!"));
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), CurrentIdSpatiu());
    // The generator takes the document's id under a different parameter name for a proforma than
    // for the other kinds. The confirmation required above applies to proformas alone.
    p.set(k.idTipTran == sales::TipProforma ? QStringLiteral("@IdDocument") : QStringLiteral("@IdComanda"), CurrentIdDocument());
    p.set(QStringLiteral("@DataFactura"), QDateTime(Date, QTime(0, 0)));
    DataModuleTransactionScope tran;
    RequireProgramConnection().callProcedure(QString::fromLatin1(k.generator), p);
    tran.commit();
}

void TFBOFacturaIesireAlte::OpenByProforma(int IdDocProforma)
{
    // The rights level is set before the list is opened.
    SetRightsLevel(2);
    OpenListWhere(QStringLiteral("FO.IdDocProforma = %1").arg(IdDocProforma));
}

void TFBOFacturaIesireAlte::ShowInvoicesOfDate(const QDate& Date)
{
    // Compares with midnight of the day, for example '2024-03-05 00:00:00.000', so a document
    // whose date carries a time of day would not be listed. Cancelled documents and other types
    // are left out.
    OpenListWhere(QStringLiteral("D.IsAnulat = 0 and D.IdTipTran = %1 and D.DataDocument = '%2'")
                      .arg(Kind().idTipTran)
                      .arg(Date.toString(QStringLiteral("yyyy-MM-dd 00:00:00.000"))));
}

void TFBOFacturaIesireAlte::ShowContractInvoicesOfDate(const QDate& Date)
{
    // The same list as ShowInvoicesOfDate, narrowed to invoices linked to a client contract; the
    // two filters should change together.
    OpenListWhere(QStringLiteral("D.IsAnulat = 0 and D.IdTipTran = %1 and D.DataDocument = '%2' and FO.IdContractClient is not null")
                      .arg(Kind().idTipTran)
                      .arg(Date.toString(QStringLiteral("yyyy-MM-dd 00:00:00.000"))));
}

} // namespace pv

#include "moc_BOFacturaIesireAlte.cpp"
