#include "sales/invoices/BOFacturaIesireAlte.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <stdexcept>

#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/MessageHook.h"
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
#include "sales/database/SalesInvoiceKinds.h"

namespace pv {

using sales::InvoiceNumbering;
using sales::InvoicePrint;
using sales::InvoiceTotals;

namespace invoicebo {

Money moneyOf(const ds::Field* f)
{
    return f && !f->isNull() ? f->asMoney() : Money();
}
bool isBlank(const ds::Field* f) { return !f || f->isNull() || f->asString().trimmed().isEmpty(); }
QString xmlEscaped(const QString& text)
{
    QString out = text.toHtmlEscaped();
    out.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
    return out;
}
QString attributes(ds::DataSet* d)
{
    QString out;
    for (ds::Field* f : d->fields())
        out += QLatin1Char(' ') + f->fieldName() + QStringLiteral("=\"") + xmlEscaped(f->asString()) + QLatin1Char('"');
    return out;
}

// The number in a series' format: its first "%d" (with an optional width
// and zero fill, "%05d"); a format without one is followed by the number.
QString formatNumber(const QString& format, qint64 number)
{
    static const QRegularExpression numberFormat(QStringLiteral("%(0?)(\\d*)d"));
    const QRegularExpressionMatch m = numberFormat.match(format);
    if (!m.hasMatch())
        return format + QString::number(number);
    const int width = m.captured(2).isEmpty() ? 0 : qMin(m.captured(2).toInt(), 30);
    const QString digits = QStringLiteral("%1").arg(number, width, 10, m.captured(1).isEmpty() ? QLatin1Char(' ') : QLatin1Char('0'));
    return format.left(m.capturedStart()) + digits + format.mid(m.capturedEnd());
}

} // namespace invoicebo

using invoicebo::isBlank;
using invoicebo::moneyOf;

TFBOFacturaIesireAlte::TFBOFacturaIesireAlte(QObject* owner) : TFBODocOut(owner) {}

const sales::SalesInvoiceKind& TFBOFacturaIesireAlte::Kind() const
{
    if (!m_kind)
        throw std::logic_error(
            QStringLiteral("%1 is not a kind of the client invoice family").arg(ClassOrKindName(this)).toStdString());
    return *m_kind;
}

TQivClientDataSet* TFBOFacturaIesireAlte::Incasari() const { return Component<TQivClientDataSet>(QStringLiteral("Incasari")); }
ds::DataSet* TFBOFacturaIesireAlte::Client() const { return Component<ds::DataSet>(QStringLiteral("Client")); }
ds::DataSet* TFBOFacturaIesireAlte::qSerieDocument() const { return Component<ds::DataSet>(QStringLiteral("qSerieDocument")); }

void TFBOFacturaIesireAlte::DataModuleCreate()
{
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
    Procedure(QStringLiteral("spStoc"))->setProcedureName(QString());
    Procedure(QStringLiteral("spAfterUpdatesTran"))->setProcedureName(k.posted ? QStringLiteral("_C_ContareDocInTran") : QString());
    Procedure(QStringLiteral("spRezervaDocument"))
        ->setProcedureName(k.keepsReservations ? QStringLiteral("_StocRezervareDocument") : QString());
    TFBODocOut::DataModuleCreate();
}

QString TFBOFacturaIesireAlte::Setting(const QString& Name, const QString& Default) const
{
    db::Connection* con = ProgramConnection();
    if (!con)
        return Default;
    const QVariant v = con->scalar(QStringLiteral("select Valoare from _Initializari where upper(Nume) = upper(:n)"),
                                   db::params({{QStringLiteral("n"), Name}}));
    return v.isNull() ? Default : v.toString();
}

QString TFBOFacturaIesireAlte::AppParam(const QString& Code, const QString& Column) const
{
    db::Connection* con = ProgramConnection();
    if (!con)
        return {};
    const QString column = Column == QLatin1String("VALMIN")   ? QStringLiteral("ValoareMin")
                           : Column == QLatin1String("VALMAX") ? QStringLiteral("ValoareMax")
                                                               : QStringLiteral("Valoare");
    return con->scalar(QStringLiteral("select %1 from _AppParam where upper(Cod) = upper(:c)").arg(column),
                       db::params({{QStringLiteral("c"), Code}}))
        .toString()
        .trimmed();
}

int TFBOFacturaIesireAlte::OptionValue(const QString& Code) const { return AppParam(Code, QStringLiteral("VAL")).toInt(); }

// ------------------------------------------------------------------ new head, new line

void TFBOFacturaIesireAlte::BOManager_M_OnPutMasterIdFactura()
{
    TFBODocOut::BOManager_M_OnPutMasterId();
    ds::DataSet* m = Master();
    m->fieldByName(QStringLiteral("ProcDiscFact"))->setAsMoney(Money());
    m->fieldByName(QStringLiteral("Curs"))->setAsMoney(Money::fromInt(1));
    m->fieldByName(QStringLiteral("TermenPlata"))->setAsInteger(0);
}

void TFBOFacturaIesireAlte::BOManager_MD_OnPutDetailIdFactura()
{
    TFBODoc::BOManager_MD_OnPutDetailId();
    ds::DataSet* d = Detail();
    d->fieldByName(QStringLiteral("ProcDisc"))->setAsMoney(Money());
    d->fieldByName(QStringLiteral("BBD"))->setValue(QDateTime(GetServerDate().addDays(36500), QTime(0, 0)));
    d->fieldByName(QStringLiteral("Lot"))->setAsString(QStringLiteral(" - "));
}

void TFBOFacturaIesireAlte::BOManager_M_OnCheckMasterFactura()
{
    TFBODoc::BOManager_M_OnCheckMaster();
    ds::DataSet* m = Master();
    if (moneyOf(m->fieldByName(QStringLiteral("Curs"))) <= Money())
        RaiseError(QStringLiteral("Introduceti cursul!"));
    const ds::Field* valuta = m->fieldByName(QStringLiteral("IdValuta"));
    if (Kind().totals == InvoiceTotals::Invoice && (valuta->isNull() || valuta->asInteger() == 0)
        && moneyOf(m->fieldByName(QStringLiteral("Curs"))) != Money::fromInt(1))
        RaiseError(QStringLiteral("Introduceti cursul = 1 pentru RON!"));
    if (SeriesMode && Kind().series && m->fieldByName(QStringLiteral("IdSerieFactura"))->isNull())
        RaiseError(QStringLiteral("Alegeti o serie de factura!"));
}

// ------------------------------------------------------------------ head fields

void TFBOFacturaIesireAlte::MasterIdPartenerChange(ds::Field*)
{
    ds::DataSet* m = Master();
    const QVariant partner = m->fieldByName(QStringLiteral("IdPartener"))->value();
    m->fieldByName(QStringLiteral("IdPunctLucru"))->clear();
    db::Connection* con = ProgramConnection();
    if (!con || partner.isNull())
        return;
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
    if (!point.isEmpty()) {
        m->fieldByName(QStringLiteral("IdPunctLucru"))->setValue(point.rows[0][0]);
        m->fieldByName(QStringLiteral("PunctLucru"))->setValue(point.rows[0][1]);
    } else {
        m->fieldByName(QStringLiteral("PunctLucru"))->clear();
    }
    // The partner's open sources are offered once the head is posted.
    m_offerSource = true;
}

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
    m->fieldByName(QStringLiteral("DataLivrare"))->setValue(date);
    m->fieldByName(QStringLiteral("DataContabila"))->setValue(date);
    MasterTermenPlataChange(nullptr);
    LoadSeriesForDate();
}

void TFBOFacturaIesireAlte::MasterTermenPlataChange(ds::Field*)
{
    if (m_termGuard)
        return;
    documents::GuardScope guard(m_termGuard);
    ds::DataSet* m = Master();
    const ds::Field* date = m->fieldByName(QStringLiteral("DataDocument"));
    if (date->isNull())
        return;
    const int term = m->fieldByName(QStringLiteral("TermenPlata"))->asInteger();
    m->fieldByName(QStringLiteral("DataPlataLim"))->setValue(QDateTime(date->asDateTime().date().addDays(term), QTime(0, 0)));
}

void TFBOFacturaIesireAlte::MasterDataScadentaChange(ds::Field*)
{
    // The due date typed gives the term in whole days; one guard covers
    // both, so neither sets the other off again.
    if (m_termGuard)
        return;
    documents::GuardScope guard(m_termGuard);
    ds::DataSet* m = Master();
    const ds::Field* date = m->fieldByName(QStringLiteral("DataDocument"));
    const ds::Field* due = m->fieldByName(QStringLiteral("DataPlataLim"));
    if (date->isNull() || due->isNull())
        return;
    m->fieldByName(QStringLiteral("TermenPlata"))->setAsInteger(int(date->asDateTime().date().daysTo(due->asDateTime().date())));
}

void TFBOFacturaIesireAlte::MasterCursValidate(ds::Field* Sender)
{
    if (!Sender->isNull() && Sender->asMoney() <= Money())
        RaiseError(QStringLiteral("Introduceti un curs strict pozitiv!"));
}

void TFBOFacturaIesireAlte::ProcDiscValidate(ds::Field* Sender)
{
    if (Sender->isNull())
        return;
    const Money v = Sender->asMoney();
    if (v < Money() || v > Money::fromInt(100))
        RaiseError(QStringLiteral("Procentul de discount trebuie sa fie intre 0 si 100!"));
}

void TFBOFacturaIesireAlte::DetailCantDocValidate(ds::Field* Sender)
{
    if (Sender->isNull() || Sender->asMoney() <= Money())
        RaiseError(QStringLiteral("Cantitatea trebuie sa fie mai mare de 0!"));
}

// ------------------------------------------------------------------ series

void TFBOFacturaIesireAlte::LoadSeriesForDate()
{
    ds::DataSet* m = Master();
    const ds::Field* date = m->fieldByName(QStringLiteral("DataDocument"));
    ds::DataSet* s = qSerieDocument();
    if (date->isNull() || !ProgramConnection())
        return;
    s->close();
    s->paramByName(QStringLiteral("IdTipTran")).value = sales::TipFacturaClient;
    s->paramByName(QStringLiteral("Data")).value = date->value();
    s->open();
    if (!SeriesMode || m->state() != ds::DataSetState::Insert)
        return;
    const QVariant location = m->fieldByName(QStringLiteral("IdLocatie"))->value();
    for (s->first(); !s->eof(); s->next())
        if (SameValue(s->fieldByName(QStringLiteral("IdLocatie"))->value(),
                      location.isNull() ? QVariant(documents::InstallationLocation()) : location)) {
            m->fieldByName(QStringLiteral("IdSerieFactura"))->setValue(s->fieldByName(QStringLiteral("IdSerieDocument"))->value());
            break;
        }
}

// ------------------------------------------------------------------ lines

void TFBOFacturaIesireAlte::RecalcDiscountedPrice()
{
    if (m_priceGuard)
        return;
    documents::GuardScope guard(m_priceGuard);
    ds::DataSet* d = Detail();
    const Money price = moneyOf(d->fieldByName(QStringLiteral("PretDoc")));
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
    const int position = d->recNo();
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

void TFBOFacturaIesireAlte::DetailCodTVAChange(ds::Field* Sender)
{
    if (m_vatGuard || Sender->isNull() || !ProgramConnection())
        return;
    documents::GuardScope guard(m_vatGuard);
    const QVariant rate = ProgramConnection()->scalar(
        QStringLiteral("select T.Valoare from _TVAEx X inner join _TVA T on T.IdTVA = X.IdTVA where X.Cod = :c"),
        db::params({{QStringLiteral("c"), Sender->asString()}}));
    if (!rate.isNull())
        Detail()->fieldByName(QStringLiteral("ProcTVA"))->setValue(rate);
}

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
    const Money value = Kind().totals == InvoiceTotals::Invoice ? sales::RoundCents(net) : net;
    DataSet->fieldByName(QStringLiteral("Valoare"))->setAsMoney(value);
    DataSet->fieldByName(QStringLiteral("ValTVA"))
        ->setAsMoney(sales::RoundCents(sales::PercentOf(value, moneyOf(DataSet->fieldByName(QStringLiteral("ProcTVA"))))));
}

void TFBOFacturaIesireAlte::FillLineFromStock(double Quantity)
{
    if (Quantity == 0)
        Quantity = 1;
    TFBODocOut::FillLineFromStock(Quantity);
    ds::DataSet* d = Detail();
    ds::DataSet* stock = spStock();
    // The base put the entry's cost into the prices; the price of a sale
    // is the product's unless the setting says the cost.
    const ds::Field* cost = stock->findField(QStringLiteral("Cost"));
    const QVariant product = d->fieldByName(QStringLiteral("IdProdus"))->value();
    db::Connection& con = RequireProgramConnection();
    const auto info = con.select(QStringLiteral("select P.PretVanzare, T.Valoare, P.IsServici from _Produs P left join _TVA T "
                                                "on T.IdTVA = P.IdTVA where P.IdProdus = :p"),
                                 db::params({{QStringLiteral("p"), product}}));
    QVariant price = info.isEmpty() ? QVariant() : info.rows[0][0];
    if (OptionValue(QStringLiteral("FACTOUT-PretVanzare-Stocate")) == 1 && Kind().totals == InvoiceTotals::Invoice && cost
        && !cost->isNull())
        price = cost->value();
    if (price.isNull())
        price = QVariant::fromValue(Money());
    d->fieldByName(QStringLiteral("PretDoc"))->setValue(price);
    RecalcDiscountedPrice();
    QVariant rate = info.isEmpty() ? QVariant() : info.rows[0][1];
    if (const ds::Field* r = stock->findField(QStringLiteral("ProcTVA")); r && !r->isNull())
        rate = r->value();
    // A company that is not a VAT payer at the document's date charges none
    // (its VAT period of that date says so; none means a payer).
    const QDate day = Master()->fieldByName(QStringLiteral("DataDocument"))->asDateTime().date();
    const QVariant notPayer = con.scalar(
        QStringLiteral("select x.IsNeplatitorTVA from _FirmaXPerioada x where x.Tip = 'TVA' and x.IdFirma = "
                       "(select cast(Valoare as integer) from _Initializari where Nume = 'HostIdFirma') "
                       "and x.DeLa < :next and (x.PanaLa is null or x.PanaLa >= :day) order by x.DeLa desc limit 1"),
        db::params({{QStringLiteral("day"), QDateTime(day, QTime(0, 0))}, {QStringLiteral("next"), QDateTime(day.addDays(1), QTime(0, 0))}}));
    if (!notPayer.isNull() && notPayer.toInt() != 0)
        rate = 0;
    d->fieldByName(QStringLiteral("ProcTVA"))->setValue(rate.isNull() ? QVariant(0) : rate);
    if (!info.isEmpty())
        d->fieldByName(QStringLiteral("IsServici"))->setValue(info.rows[0][2]);
}

// ------------------------------------------------------------------ totals

void TFBOFacturaIesireAlte::ResetTotals()
{
    TFBODoc::ResetTotals();
    m_base = m_vat = m_vatPayable = m_discount = Money();
}

void TFBOFacturaIesireAlte::AddRowToTotals()
{
    TFBODoc::AddRowToTotals();
    ds::DataSet* d = Detail();
    const bool invoice = Kind().totals == InvoiceTotals::Invoice;
    // The invoice counts what was invoiced (CantDoc); the other kinds what
    // the line holds (Cant).
    const Money quantity = moneyOf(d->fieldByName(invoice ? QStringLiteral("CantDoc") : QStringLiteral("Cant")));
    const Money price = moneyOf(d->fieldByName(QStringLiteral("PretDoc")));
    const Money discFact = moneyOf(Master()->fieldByName(QStringLiteral("ProcDiscFact")));
    const Money net = sales::LineNet(quantity, price, moneyOf(d->fieldByName(QStringLiteral("ProcDisc"))), discFact);
    m_base += net;
    m_discount += sales::LineNet(quantity, price, Money(), Money()) - net;
    const Money lineVat = sales::PercentOf(net, moneyOf(d->fieldByName(QStringLiteral("ProcTVA"))));
    m_vat += lineVat;
    const bool reverseCharge = invoice && d->fieldByName(QStringLiteral("CodTVA"))->asString().left(2).toUpper()
                                              == QLatin1String("TI");
    if (!reverseCharge)
        m_vatPayable += lineVat;
}

void TFBOFacturaIesireAlte::WriteTotals()
{
    TFBODoc::WriteTotals();
    ds::DataSet* m = Master();
    EditIfBrowse(*m);
    const Money toPay = m_base + m_vatPayable;
    m->fieldByName(QStringLiteral("BazaImpozitare"))->setAsMoney(m_base);
    m->fieldByName(QStringLiteral("ValTVA"))->setAsMoney(sales::RoundCents(m_vat));
    m->fieldByName(QStringLiteral("ValDePlata"))->setAsMoney(toPay);
    m->fieldByName(QStringLiteral("RestDePlata"))->setAsMoney(toPay);
    m->fieldByName(QStringLiteral("ValDiscTot"))->setAsMoney(m_discount);
    m->fieldByName(QStringLiteral("ValDocument"))->setAsMoney(toPay);
}

TFBODoc::LineAmounts TFBOFacturaIesireAlte::LineValues() const
{
    ds::DataSet* d = Detail();
    LineAmounts a;
    const Money net = sales::LineNet(moneyOf(d->fieldByName(QStringLiteral("CantDoc"))),
                                     moneyOf(d->fieldByName(QStringLiteral("PretDoc"))),
                                     moneyOf(d->fieldByName(QStringLiteral("ProcDisc"))),
                                     moneyOf(Master()->fieldByName(QStringLiteral("ProcDiscFact"))));
    a.Valoare = sales::RoundCents(net);
    a.ValTVA = sales::RoundCents(sales::PercentOf(net, moneyOf(d->fieldByName(QStringLiteral("ProcTVA")))));
    // The goods at cost are known once they went out (RunPosting).
    a.ValCost = Money();
    return a;
}

// ------------------------------------------------------------------ save

void TFBOFacturaIesireAlte::BeforeRecalculateDetails()
{
    TFBODocOut::BeforeRecalculateDetails();
    if (isBlank(Master()->fieldByName(QStringLiteral("IdPunctLucru"))))
        RaiseError(QStringLiteral("Trebuie sa se specifice punctul de lucru al clientului!"));
}

void TFBOFacturaIesireAlte::BOManager__BeforeUpdatesFactura()
{
    TFBODocLife::BOManager__BeforeUpdates();
    if (TQivClientDataSet* c = Incasari(); c && c->isActive())
        PostIfEditing(*c);
    if (!documents::FlagSet(Master(), "IsConfirmat") || ConfirmedOnEntry)
        return;
    if (Kind().costCentreCheck)
        CheckCostCentres();
    if (Kind().collections)
        CheckCollectionsTotal();
    if (Kind().idTipTran == sales::TipFacturaClient)
        CheckPeriodAllocation(true);
}

void TFBOFacturaIesireAlte::CheckCostCentres()
{
    if (!Kind().costCentreCheck)
        return;
    const QString setting = AppParam(QStringLiteral("FACTOUT-CCMANDATORY"), QStringLiteral("VAL"));
    const int v = setting.isEmpty() ? 0 : setting.toInt();
    if (v == -1)
        return;
    db::Connection* con = ProgramConnection();
    if (!con)
        return;
    ds::DataSet* d = Detail();
    TQivClientDataSet* cc = DetailXCentruCost();
    for (d->first(); !d->eof(); d->next()) {
        const int line = d->fieldByName(QStringLiteral("IdElemDocument"))->asInteger();
        bool has = false;
        if (cc && cc->isActive())
            for (cc->first(); !cc->eof() && !has; cc->next())
                has = cc->fieldByName(QStringLiteral("IdElemDocument"))->asInteger() == line;
        if (has)
            continue;
        const QString text = QStringLiteral("Nu ati introdus un centru de cost pentru: ") + d->fieldByName(QStringLiteral("Produs"))->asString()
                             + QStringLiteral("  ") + d->fieldByName(QStringLiteral("Descriere"))->asString();
        if (v == 1) {
            TranslatedMessageDlg(text, MessageKind::Error);
            Abort();
        }
        if (TranslatedMessageDlg(text + QStringLiteral("\n\r! Doriti sa salvati?"), MessageKind::Confirmation,
                                 MessageButtons::YesNo)
            != MessageButton::Yes)
            Abort();
    }
}

Money TFBOFacturaIesireAlte::SumCollections() const
{
    TQivClientDataSet* c = Incasari();
    if (!c || !c->isActive())
        return Money();
    Money sum;
    // A second cursor over the same rows: the user's row stays current.
    const int position = c->recNo();
    c->disableControls();
    for (c->first(); !c->eof(); c->next())
        sum += moneyOf(c->fieldByName(QStringLiteral("Valoare")));
    if (position >= 1 && position <= c->recordCount())
        c->setRecNo(position);
    c->enableControls();
    return sum;
}

void TFBOFacturaIesireAlte::CheckCollectionsTotal()
{
    // Every collection counts, whether or not one is current: the total of
    // what was collected cannot exceed what the client owes.
    if (moneyOf(Master()->fieldByName(QStringLiteral("ValDePlata"))) < SumCollections())
        RaiseError(QStringLiteral("Valoarea incasarilor este mai mare decat valoarea facturii!"));
}

void TFBOFacturaIesireAlte::IncasariBeforeInsert(ds::DataSet*)
{
    // Summed before the new row exists: walking the rows would leave it.
    PostIfEditing(*Incasari());
    m_collectedBeforeInsert = SumCollections();
}

void TFBOFacturaIesireAlte::IncasariAfterInsert(ds::DataSet* DataSet)
{
    ds::DataSet* m = Master();
    DataSet->fieldByName(QStringLiteral("IdSpatiu"))->setValue(m->fieldByName(QStringLiteral("IdSpatiu"))->value());
    DataSet->fieldByName(QStringLiteral("IdDocument"))->setValue(m->fieldByName(QStringLiteral("IdDocument"))->value());
    DataSet->fieldByName(QStringLiteral("IdDocumentFinanciar"))->setAsInteger(GetNextId(QStringLiteral("DocumentFinanciar")));
    DataSet->fieldByName(QStringLiteral("Valoare"))
        ->setAsMoney(moneyOf(m->fieldByName(QStringLiteral("ValDePlata"))) - m_collectedBeforeInsert);
}

void TFBOFacturaIesireAlte::IncasariValoareValidate(ds::Field* Sender)
{
    if (!Sender->isNull() && Sender->asMoney() < Money())
        RaiseError(QStringLiteral("Introduceti o valoare pozitiva!"));
}

QList<ds::DataSet*> TFBOFacturaIesireAlte::SideDataSets() const
{
    QList<ds::DataSet*> sets = TFBODocOut::SideDataSets();
    if (Kind().collections && Incasari())
        sets << Incasari();
    return sets;
}

QList<ds::DataSet*> TFBOFacturaIesireAlte::SideDataSetsOfConfirmed() const
{
    QList<ds::DataSet*> sets = TFBODocOut::SideDataSetsOfConfirmed();
    if (Kind().collections && Incasari())
        sets << Incasari();
    return sets;
}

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
    if (k.numbering == InvoiceNumbering::Administrative && !isBlank(m->fieldByName(QStringLiteral("Numar")))
        && documents::FlagSet(m, "IsConfirmat") && ConfirmedOnEntry)
        return;
    m_taken = {true, m->fieldByName(QStringLiteral("Numar"))->value(), m->fieldByName(QStringLiteral("NumarDocument"))->value()};
    EditIfBrowse(*m);
    if (m->fieldByName(QStringLiteral("DataDocument"))->isNull())
        m->fieldByName(QStringLiteral("DataDocument"))->setValue(QDateTime(GetServerDate(), QTime(0, 0)));
    db::Connection& con = RequireProgramConnection();
    if (administrative) {
        const QString number = QString::number(GetNextDocNumber(QStringLiteral("NrFacturaAdministrativ")));
        m->fieldByName(QStringLiteral("Numar"))->setAsString(number);
        m->fieldByName(QStringLiteral("NumarDocument"))->setAsString(number);
    } else {
        const QVariant series = m->fieldByName(QStringLiteral("IdSerieFactura"))->value();
        db::Params p;
        p.set(QStringLiteral("@Tip"), QStringLiteral("D"));
        p.set(QStringLiteral("@IdTipDocument"), k.idTipTran);
        p.set(QStringLiteral("@DataDoc"), m->fieldByName(QStringLiteral("DataDocument"))->value());
        p.set(QStringLiteral("@IdSerieDocument"), series.isNull() ? QVariant(0) : series);
        const db::ResultSet n = con.callProcedure(QStringLiteral("_GetNextNrDocMax"), p);
        const QString numar = n.value(0, QStringLiteral("Numar")).toString();
        db::Params s;
        s.set(QStringLiteral("@DataDoc"), m->fieldByName(QStringLiteral("DataDocument"))->value());
        s.set(QStringLiteral("@IdTipDoc"), k.idTipTran);
        s.set(QStringLiteral("@IdSerieDocument"), series.isNull() ? QVariant(0) : series);
        const db::ResultSet serie = con.callProcedure(QStringLiteral("_GetSerieDocument"), s);
        const QString prefix = serie.isEmpty() ? QString() : serie.value(0, QStringLiteral("Seria")).toString();
        QString format = serie.isEmpty() ? QString() : serie.value(0, QStringLiteral("FormatNr")).toString();
        if (format.trimmed().isEmpty())
            format = QStringLiteral("%d");
        m->fieldByName(QStringLiteral("Numar"))->setAsString(numar);
        m->fieldByName(QStringLiteral("NumarDocument"))->setAsString(prefix + invoicebo::formatNumber(format, numar.toLongLong()));
    }
    m->post();
}

void TFBOFacturaIesireAlte::UpdatesRolledBack() noexcept
{
    TFBODocOut::UpdatesRolledBack();
    const TakenNumber taken = m_taken;
    m_taken = TakenNumber();
    if (!taken.taken)
        return;
    // The series' step went with the transaction: the document gets its
    // number again at the next save.
    try {
        ds::DataSet* m = Master();
        EditIfBrowse(*m);
        m->fieldByName(QStringLiteral("Numar"))->setValue(taken.numar);
        m->fieldByName(QStringLiteral("NumarDocument"))->setValue(taken.numarDocument);
        m->post();
    } catch (...) {
    }
}

void TFBOFacturaIesireAlte::WriteOwnRowsInTran()
{
    TFBODocOut::WriteOwnRowsInTran();
    db::Connection& con = RequireProgramConnection();
    ds::DataSet* m = Master();
    const auto key = db::params({{QStringLiteral("s"), CurrentIdSpatiu()}, {QStringLiteral("d"), CurrentIdDocument()}});
    // The source document's link follows the head.
    const QVariant source = m->fieldByName(QStringLiteral("IdDocumentNesosit"))->value();
    con.execute(QStringLiteral("delete from _DocumentXDocument where IdSpatiuChild = :s and IdDocumentChild = :d"), key);
    if (!source.isNull()) {
        db::Params p = key;
        p.set(QStringLiteral("ps"), m->fieldByName(QStringLiteral("IdSpatiuNesosit"))->value());
        p.set(QStringLiteral("pd"), source);
        // The source is locked and asked inside the save: of two documents
        // taking the same proforma or delivery note, the second is refused.
        con.execute(QStringLiteral("update _Document set IdTipTran = IdTipTran where IdSpatiu = :ps and IdDocument = :pd"), p);
        if (con.scalar(QStringLiteral("select count(*) from _DocumentXDocument where IdSpatiu = :ps and IdDocument = :pd "
                                      "and not (IdSpatiuChild = :s and IdDocumentChild = :d)"),
                       p)
                .toInt()
                > 0
            || con.scalar(QStringLiteral("select count(*) from _FacturaOut where IdDocProforma = :pd and not (IdSpatiu = :s "
                                         "and IdDocument = :d)"),
                          p)
                       .toInt()
                   > 0)
            RaiseError(QStringLiteral("Documentul %1 a fost deja preluat pe alt document!")
                           .arg(m->fieldByName(QStringLiteral("NumarNesosit"))->asString()));
        con.execute(QStringLiteral("insert into _DocumentXDocument (IdSpatiu, IdDocument, IdSpatiuChild, IdDocumentChild) "
                                   "values (:ps, :pd, :s, :d)"),
                    p);
    }
    // A saved offer holds no stock.
    if (!Kind().keepsReservations && Kind().stockOut[0] == 0)
        con.execute(QStringLiteral("delete from _ELEMSTOCREZERVAT where IDSPATIU = :s and IdDocument = :d"), key);
}

void TFBOFacturaIesireAlte::RunPosting()
{
    // The goods went out in the chain's stock step: the posting reads them
    // at what they cost.
    RequireProgramConnection().execute(
        QStringLiteral("update _ElemDocumentValoare set ValCost = coalesce((select sum(ET.CantUV * ET.Cost) "
                       "from _ElemTranzactie ET where ET.IdSpatiu = _ElemDocumentValoare.IdSpatiu "
                       "and ET.IdElemDocument = _ElemDocumentValoare.IdElemDocument), 0) "
                       "where IdSpatiu = :s and IdElemDocument in (select IdElemDocument from _ElemDocument "
                       "where IdSpatiu = :s and IdDocument = :d)"),
        db::params({{QStringLiteral("s"), CurrentIdSpatiu()}, {QStringLiteral("d"), CurrentIdDocument()}}));
    TFBODocOut::RunPosting();
}

void TFBOFacturaIesireAlte::BOManager__AfterUpdatesTranFactura()
{
    TFBODocLife::BOManager__AfterUpdatesTran();
    if (!documents::FlagSet(Master(), "IsConfirmat"))
        return;
    const sales::SalesInvoiceKind& k = Kind();
    if (k.creditSign != 0)
        RunDocumentProcedure(QStringLiteral("spDoCredit"),
                             {{QStringLiteral("@Sens"), k.creditSign}, {QStringLiteral("@Tip"), QStringLiteral("C")}});
    if (k.consecutive)
        RunDocumentProcedure(QStringLiteral("spCheckNumarDocument"));
}

void TFBOFacturaIesireAlte::BOManager__AfterUpdatesFactura()
{
    TFBODocLife::BOManager__AfterUpdates();
    OfferAdvanceAllocation(true);
}

void TFBOFacturaIesireAlte::Unconfirm() { UnconfirmDocument(); }

void TFBOFacturaIesireAlte::BOManager_MD_OnSyncMasterDetailFactura()
{
    TFBODoc::BOManager_MD_OnSyncMasterDetail();
    LoadSeriesForDate();
    TQivClientDataSet* c = Incasari();
    if (!c || !ProgramConnection())
        return;
    c->close();
    c->paramByName(QStringLiteral("IdSpatiu")).value = Master()->fieldByName(QStringLiteral("IdSpatiu"))->value();
    c->paramByName(QStringLiteral("IdDocument")).value = Master()->fieldByName(QStringLiteral("IdDocument"))->value();
    c->open();
}

// ------------------------------------------------------------------ source documents

void TFBOFacturaIesireAlte::TakeSourceDocument(int IdSpatiu, int IdDocument)
{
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
    if (m->fieldByName(QStringLiteral("IdSpatiuNesosit"))->asInteger() == IdSpatiu
        && m->fieldByName(QStringLiteral("IdDocumentNesosit"))->asInteger() == IdDocument)
        RaiseError(QStringLiteral("Documentul sursa este deja preluat!"));
    EditIfBrowse(*m);
    m->fieldByName(QStringLiteral("IdSpatiuNesosit"))->setAsInteger(IdSpatiu);
    m->fieldByName(QStringLiteral("IdDocumentNesosit"))->setAsInteger(IdDocument);
    m->fieldByName(QStringLiteral("NumarNesosit"))->setValue(head.rows[0][1]);
    m->fieldByName(QStringLiteral("DataNesosit"))->setValue(head.rows[0][2]);
    m->post();
    const auto lines = con.select(
        QStringLiteral("select ED.IdProdus, ED.CantDoc, ED.PretDoc, ED.ProcDisc, ED.ProcTVA, ED.Descriere, EDF.CodTVA, "
                       "ED.PretRidicata, EDF.IdTipArticol, P.Nume, ED.IdGestiune from _ElemDocument ED "
                       "left join _ElemDocumentFactura EDF on EDF.IdSpatiu = ED.IdSpatiu and EDF.IdElemDocument = ED.IdElemDocument "
                       "left join _Produs P on P.IdProdus = ED.IdProdus where ED.IdSpatiu = :s and ED.IdDocument = :d "
                       "order by ED.IdElemDocument"),
        db::params({{QStringLiteral("s"), IdSpatiu}, {QStringLiteral("d"), IdDocument}}));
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
        if (!r[6].isNull())
            d->fieldByName(QStringLiteral("CodTVA"))->setValue(r[6]);
        d->fieldByName(QStringLiteral("PretRidicata"))->setValue(r[7]);
        d->fieldByName(QStringLiteral("IdTipArticol"))->setValue(r[8]);
        d->fieldByName(QStringLiteral("Produs"))->setValue(r[9]);
        d->fieldByName(QStringLiteral("IdGestiune"))->setValue(r[10]);
        // The goods of a delivery note went out with it.
        d->fieldByName(QStringLiteral("IsNotStock"))->setAsInteger(type == sales::TipAvizClient ? 1 : 0);
        RecalcDiscountedPrice();
        d->post();
    }
}

bool TFBOFacturaIesireAlte::ChooseSourceDocument() { return PickSource(false); }

bool TFBOFacturaIesireAlte::ChooseProforma() { return PickSource(true); }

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
    const bool notes = !ProformasOnly && k.idTipTran == sales::TipFacturaClient;
    list->close();
    list->paramByName(QStringLiteral("IdPartener")).value = m->fieldByName(QStringLiteral("IdPartener"))->value();
    list->paramByName(QStringLiteral("TipAviz")).value = notes ? sales::TipAvizClient : 0;
    list->open();
    if (list->isEmpty())
        return false;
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

bool TFBOFacturaIesireAlte::ChooseDelegate()
{
    auto* persons = Component<ds::DataSet>(QStringLiteral("Delegati"));
    if (!persons || !ProgramConnection())
        return false;
    if (!persons->isActive())
        persons->open();
    if (!m_delegatePicker)
        m_delegatePicker = TFFLookupForm::Create1(this, true, QStringLiteral("Nume"), QStringLiteral("Alegeti delegatul"), persons);
    if (RunModal(*m_delegatePicker) != QDialog::Accepted || persons->isEmpty())
        return false;
    ds::DataSet* m = Master();
    EditIfBrowse(*m);
    m->fieldByName(QStringLiteral("IdAgentLivrari"))->setValue(persons->fieldByName(QStringLiteral("IdPersoana"))->value());
    m->fieldByName(QStringLiteral("Delegat"))->setValue(persons->fieldByName(QStringLiteral("Nume"))->value());
    return true;
}

// ------------------------------------------------------------------ cost centres and periods of lines

void TFBOFacturaIesireAlte::DetailAfterPostFactura(ds::DataSet*)
{
    if (!m_fillingCostCentres)
        FillDefaultCostCentres();
}

void TFBOFacturaIesireAlte::FillDefaultCostCentres()
{
    // The proforma is an offer: it keeps no cost centres.
    if (Kind().idTipTran == sales::TipProforma)
        return;
    ds::DataSet* d = Detail();
    TQivClientDataSet* rows = DetailXCentruCost();
    if (!rows || !rows->isActive() || d->isEmpty() || !ProgramConnection())
        return;
    const int productType = OptionValue(QStringLiteral("CENTRU_PRODUS"));
    documents::GuardScope filling(m_fillingCostCentres);
    FollowCurrentLine();
    const Money quantity = moneyOf(d->fieldByName(QStringLiteral("CantDoc")));
    if (rows->isEmpty()) {
        if (productType == 0)
            return;
        db::Connection& con = RequireProgramConnection();
        auto orderOf = [&](int type) {
            return type == 0 ? 0
                             : con.scalar(QStringLiteral("select Ordine from _C_TipCentruCost where IdTipCentruCost = :t"),
                                          db::params({{QStringLiteral("t"), type}}))
                                   .toInt();
        };
        const int productOrder = orderOf(productType);
        const int locationOrder = orderOf(OptionValue(QStringLiteral("CENTRU_LOCATIE")));
        const int locationCentre = OptionValue(QStringLiteral("CC_LOCATIE"));
        const auto product = con.select(QStringLiteral("select IdCentruCost2, IdCentruCost3 from _ProdusCentruCost where IdProdus = :p"),
                                        db::params({{QStringLiteral("p"), d->fieldByName(QStringLiteral("IdProdus"))->value()}}));
        documents::GuardScope guard(CostCentreEditGuard);
        rows->append();
        auto column = [&](int order) { return rows->findField(QStringLiteral("IdCentruCost%1").arg(order)); };
        if (locationOrder >= 1 && locationOrder <= 10 && locationCentre != 0)
            if (ds::Field* f = column(locationOrder))
                f->setAsInteger(locationCentre);
        if (productOrder >= 1 && productOrder <= 10) {
            if (ApplyingTemplate && CurrentTemplateLine && !CurrentTemplateLine->IdCentruCost.isNull()) {
                if (ds::Field* f = column(productOrder))
                    f->setValue(CurrentTemplateLine->IdCentruCost);
            } else if (!product.isEmpty()) {
                if (!product.rows[0][0].isNull())
                    rows->fieldByName(QStringLiteral("IdCentruCost2"))->setValue(product.rows[0][0]);
                if (!product.rows[0][1].isNull())
                    rows->fieldByName(QStringLiteral("IdCentruCost3"))->setValue(product.rows[0][1]);
            }
        }
        rows->fieldByName(QStringLiteral("Cant"))->setAsMoney(quantity);
        rows->post();
        return;
    }
    // A row left behind by a change of quantity or price follows the line.
    const Money value = quantity * moneyOf(d->fieldByName(QStringLiteral("PretCuDisc")));
    if (moneyOf(rows->fieldByName(QStringLiteral("Valoare"))) != value) {
        documents::GuardScope guard(CostCentreEditGuard);
        rows->edit();
        rows->fieldByName(QStringLiteral("Cant"))->setAsMoney(quantity);
        rows->post();
    }
}

int TFBOFacturaIesireAlte::AllocateOverPeriod(int Months, const QDate& StartDate)
{
    CalculValori();
    AllocateLineOverPeriod(moneyOf(Detail()->fieldByName(QStringLiteral("Valoare"))), Months, StartDate, -2);
    return Months;
}

void TFBOFacturaIesireAlte::CheckPeriodAllocation(bool Strict)
{
    CheckLinePeriodAllocation(moneyOf(Detail()->fieldByName(QStringLiteral("Valoare"))), Strict);
}

// ------------------------------------------------------------------ advances

ds::DataSet* TFBOFacturaIesireAlte::qAlocari() const { return Component<ds::DataSet>(QStringLiteral("qAlocari")); }

bool TFBOFacturaIesireAlte::OfferAdvanceAllocation(bool Ask)
{
    ds::DataSet* m = Master();
    // Nothing to offer where the program has no collection allocation.
    if (!Kind().collections || !m->isActive() || m->isEmpty() || !documents::FlagSet(m, "IsConfirmat")
        || documents::FlagSet(m, "IsAnulat") || !ProgramConnection() || !IsClassRegistered(sales::AdvanceAllocationForm))
        return false;
    const QVariant partner = m->fieldByName(QStringLiteral("IdPartener"))->value();
    ds::DataSet* open = qAlocari();
    open->close();
    open->paramByName(QStringLiteral("IdPartener")).value = partner;
    open->open();
    if (open->isEmpty())
        return false;
    if (Ask
        && TranslatedMessageDlg(QStringLiteral("Aveti incasari in avans pentru acest client!\r\nDoriti sa faceti alocari la aceste incasari?"),
                                MessageKind::Confirmation, MessageButtons::YesNo)
               != MessageButton::Yes)
        return false;
    // The allocation screen opens as a new allocation of this client; the
    // request is withdrawn again whatever happens there.
    struct Request {
        Request() { NewDocumentRequest = true; }
        ~Request() { NewDocumentRequest = false; }
    } request;
    if (DictionaryHost* host = dictionaryHost())
        host->openModalByClass(QString::fromLatin1(sales::AdvanceAllocationForm), this, partner.toInt(), 0);
    return true;
}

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
    const QDir dir(Folder);
    const QString s = GeneralSuffix.trimmed(), c = ClientSuffix.trimmed();
    for (const QString& name : QStringList{ClassName + s + c, ComponentName + s + c, ClassName + s, ComponentName + s, ClassName})
        if (QFileInfo::exists(dir.filePath(name + QStringLiteral(".rpt"))))
            return name + QStringLiteral(".rpt");
    return ComponentName + QStringLiteral(".rpt");
}

QString TFBOFacturaIesireAlte::ClientSuffix() const
{
    db::Connection* con = ProgramConnection();
    if (!con)
        return {};
    return con->scalar(QStringLiteral("select SufixRpt from _Client where IdFirma = :f"),
                       db::params({{QStringLiteral("f"), Master()->fieldByName(QStringLiteral("IdPartener"))->value()}}))
        .toString()
        .trimmed();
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
    case InvoicePrint::ComponentOnly:
        return component + general.trimmed() + ClientSuffix() + QStringLiteral(".rpt");
    case InvoicePrint::Base:
        break;
    }
    return ReportFileFor(DataModuleReportFolder(), kind, component, QString(), QString());
}

void TFBOFacturaIesireAlte::Print()
{
    ds::DataSet* m = Master();
    DataModulePrintReport(ReportFile(), {QStringLiteral("@IdSpatiu"), QStringLiteral("@IdDocument")},
                          {m->fieldByName(QStringLiteral("IdSpatiu"))->asString(), m->fieldByName(QStringLiteral("IdDocument"))->asString()});
}

void TFBOFacturaIesireAlte::PrintToPrinter(const QString& PrinterName)
{
    ds::DataSet* m = Master();
    DataModulePrintReport(ReportFile(), {QStringLiteral("@IdSpatiu"), QStringLiteral("@IdDocument")},
                          {m->fieldByName(QStringLiteral("IdSpatiu"))->asString(), m->fieldByName(QStringLiteral("IdDocument"))->asString()},
                          true, PrinterName);
}

QString TFBOFacturaIesireAlte::ExportInvoicePdf(const QString& Folder, const QString& FileName)
{
    QDir().mkpath(Folder);
    const QString reportPath = QDir(DataModuleReportFolder()).filePath(ReportFile());
    if (!QFileInfo::exists(reportPath))
        RaiseError(Translate(QStringLiteral("Nu exista fisierul raport: ")) + QDir::toNativeSeparators(reportPath));
    // A file name never leaves its folder.
    const QString name = QFileInfo(FileName).fileName();
    if (name.isEmpty() || name != FileName)
        RaiseError(QStringLiteral("Numele fisierului \"%1\" nu este valid!").arg(FileName));
    ds::DataSet* m = Master();
    const QString path = QDir(Folder).filePath(name);
    try {
        const report::ReportDefinition def = report::loadReport(reportPath);
        QHash<QString, QVariant> params{{QStringLiteral("@IdSpatiu"), m->fieldByName(QStringLiteral("IdSpatiu"))->asString()},
                                        {QStringLiteral("@IdDocument"), m->fieldByName(QStringLiteral("IdDocument"))->asString()}};
        report::writePdf(report::runReport(def, params, RequireProgramConnection()), path);
    } catch (const report::ReportError& e) {
        RaiseError(QString::fromUtf8(e.what()));
    }
    return path;
}

bool TFBOFacturaIesireAlte::SendInvoiceByEmail(const QString& Folder, const QString& FileName)
{
    ds::DataSet* m = Master();
    const QString name = QString(FileName).remove(QLatin1Char(' '));
    db::Connection& con = RequireProgramConnection();
    const auto partner = con.select(QStringLiteral("select A.Email, F.Nume from _Firma F left join _Adresa A on A.IdAdresa = F.IdAdresa where F.IdFirma = :f"),
                                    db::params({{QStringLiteral("f"), m->fieldByName(QStringLiteral("IdPartener"))->value()}}));
    const QString email = partner.isEmpty() ? QString() : partner.rows[0][0].toString().trimmed();
    auto stop = [](const QString& text) {
        TranslatedMessageDlg(text, MessageKind::Information);
        return false;
    };
    // Every setting is checked before a file is written: a stop leaves no
    // PDF that claims a mail.
    if (email.isEmpty())
        return stop(QStringLiteral("Partenerul %1 nu are email!").arg(partner.isEmpty() ? QString() : partner.rows[0][1].toString()));
    const QString copyFolder = AppParam(QStringLiteral("EMAIL_ATTACH_PATH"), QStringLiteral("VALMIN"));
    if (copyFolder.isEmpty())
        return stop(QStringLiteral("Nu exista configurata locatia de copiere a atasamentului!"));
    const QString serverFolder = AppParam(QStringLiteral("EMAIL_ATTACH_PATH"), QStringLiteral("VALMAX"));
    if (serverFolder.isEmpty())
        return stop(QStringLiteral("Nu exista configurata locatia locala a atasamentului!"));
    const QString profile = AppParam(QStringLiteral("EMAIL_PROFILE_CLIENT"), QStringLiteral("VAL"));
    if (profile.isEmpty())
        return stop(QStringLiteral("Nu exista configurata profilul de email pentru trimiterea facturilor!"));
    const QString pdf = ExportInvoicePdf(Folder, name);
    const QString copy = QDir(copyFolder).filePath(name);
    // A PDF stays only with its mail queued: a failure past this point
    // takes the files away again.
    try {
        QDir().mkpath(copyFolder);
        QFile::remove(copy);
        if (!QFile::copy(pdf, copy))
            RaiseError(QStringLiteral("Fisierul %1 nu a putut fi copiat in %2!").arg(pdf, copyFolder));
        const QString logo = AppParam(QStringLiteral("EMAIL_ATTACH_LOGO"), QStringLiteral("VAL"));
        const QString attachment = serverFolder + QLatin1Char('/') + name;
        QString items = m->fieldByName(QStringLiteral("Comentariu"))->asString().trimmed();
        if (items.isEmpty()) {
            const auto lines = con.select(QStringLiteral("select P.Nume, ED.Descriere from _ElemDocument ED left join _Produs P "
                                                         "on P.IdProdus = ED.IdProdus where ED.IdSpatiu = :s and ED.IdDocument = :d "
                                                         "order by ED.IdElemDocument"),
                                          db::params({{QStringLiteral("s"), CurrentIdSpatiu()}, {QStringLiteral("d"), CurrentIdDocument()}}));
            for (const auto& r : lines.rows)
                items += r[0].toString() + QStringLiteral(" - ") + r[1].toString() + QStringLiteral("<BR>");
        }
        QString body = AppParam(QStringLiteral("EMAIL_BODY_CLIENT"), QStringLiteral("VAL"));
        body = body.contains(QLatin1String("%s")) ? QString(body).replace(QLatin1String("%s"), items) : body + items;
        con.execute(QStringLiteral("insert into _Alert_Mail (email, Text, Subject, DataPostare, Attachment, profilename, "
                                   "copy_recipients, blind_copy_recipients) values (:e, :t, :s, :dp, :a, :p, :cc, :bcc)"),
                    db::params({{QStringLiteral("e"), email},
                                {QStringLiteral("t"), body},
                                {QStringLiteral("s"), QString(QStringLiteral("Factura ") + m->fieldByName(QStringLiteral("NumarDocument"))->asString())},
                                {QStringLiteral("dp"), QDateTime::currentDateTime()},
                                {QStringLiteral("a"), logo.isEmpty() ? attachment : QString(logo + QLatin1Char(';') + attachment)},
                                {QStringLiteral("p"), profile},
                                {QStringLiteral("cc"), AppParam(QStringLiteral("EMAIL_CC_CLIENT"), QStringLiteral("VAL"))},
                                {QStringLiteral("bcc"), AppParam(QStringLiteral("EMAIL_BCC_CLIENT"), QStringLiteral("VAL"))}}));
    } catch (...) {
        QFile::remove(pdf);
        QFile::remove(copy);
        throw;
    }
    return true;
}

namespace invoicebo {

// Runs `each` on every document of the list, the master standing on it;
// a failure of one is kept ("number: reason") and the next goes on.
QStringList forEachDocument(TFBOFacturaIesireAlte& bo, const QList<int>& ids, const std::function<void()>& each)
{
    QStringList failures;
    ds::DataSet* m = bo.Master();
    for (int id : ids) {
        if (!m->locate(QStringLiteral("IdDocument"), id)) {
            failures << QStringLiteral("%1: documentul nu este in lista").arg(id);
            continue;
        }
        try {
            each();
        } catch (const std::exception& e) {
            failures << m->fieldByName(QStringLiteral("NumarDocument"))->asString() + QStringLiteral(": ") + QString::fromUtf8(e.what());
        }
    }
    return failures;
}

} // namespace invoicebo

QStringList TFBOFacturaIesireAlte::ExportInvoicesPdf(const QList<int>& IdDocuments, const QString& Folder)
{
    return invoicebo::forEachDocument(*this, IdDocuments, [&] {
        ExportInvoicePdf(Folder, Master()->fieldByName(QStringLiteral("NumarDocument"))->asString() + QStringLiteral(".pdf"));
    });
}

QStringList TFBOFacturaIesireAlte::SendInvoicesByEmail(const QList<int>& IdDocuments, const QString& Folder)
{
    QStringList failures = invoicebo::forEachDocument(*this, IdDocuments, [&] {
        if (!SendInvoiceByEmail(Folder, Master()->fieldByName(QStringLiteral("NumarDocument"))->asString() + QStringLiteral(".pdf")))
            throw std::runtime_error("e-mailul nu a fost trimis");
    });
    return failures;
}

QStringList TFBOFacturaIesireAlte::PrintInvoicesToPrinter(const QList<int>& IdDocuments, const QString& PrinterName)
{
    return invoicebo::forEachDocument(*this, IdDocuments, [&] { PrintToPrinter(PrinterName); });
}

// ------------------------------------------------------------------ import

TImportFields TFBOFacturaIesireAlte::GetImportFields()
{
    const auto h = QStringLiteral("header"), d = QStringLiteral("detail"), s = QStringLiteral("detailofdetail");
    return {{QStringLiteral("Data"), QStringLiteral("datetime"), h},
            {QStringLiteral("Numar"), QStringLiteral("varchar(100)"), h},
            {QStringLiteral("Partener"), QStringLiteral("varchar(1000)"), h},
            {QStringLiteral("CodFiscal"), QStringLiteral("varchar(100)"), h},
            {QStringLiteral("TermenPlata"), QStringLiteral("int"), h},
            {QStringLiteral("DataScadenta"), QStringLiteral("datetime"), h},
            {QStringLiteral("Explicatie"), QStringLiteral("varchar(1000)"), h},
            {QStringLiteral("Locatie"), QStringLiteral("varchar(100)"), h},
            {QStringLiteral("Produs"), QStringLiteral("varchar(1000)"), d},
            {QStringLiteral("Descriere"), QStringLiteral("varchar(1000)"), d},
            {QStringLiteral("Cantitate"), QStringLiteral("int"), d},
            {QStringLiteral("PretUnitar"), QStringLiteral("money"), d},
            {QStringLiteral("CodTVA"), QStringLiteral("varchar(100)"), d},
            {QStringLiteral("ProcDiscDetail"), QStringLiteral("money"), d},
            {QStringLiteral("CentruCost1"), QStringLiteral("varchar(100)"), s},
            {QStringLiteral("CentruCostCode1"), QStringLiteral("varchar(100)"), s},
            {QStringLiteral("CentruCost2"), QStringLiteral("varchar(100)"), s},
            {QStringLiteral("CentruCostCode2"), QStringLiteral("varchar(100)"), s}};
}

QString TFBOFacturaIesireAlte::ImportXml(ds::DataSet* Documents, ds::DataSet* Lines, ds::DataSet* CostCentreRows)
{
    QString text = QStringLiteral("<Documents>");
    for (Documents->first(); !Documents->eof(); Documents->next()) {
        text += QStringLiteral("<Document") + invoicebo::attributes(Documents) + QLatin1Char('>');
        for (Lines->first(); !Lines->eof(); Lines->next()) {
            text += QStringLiteral("<DocumentDetail") + invoicebo::attributes(Lines) + QLatin1Char('>');
            if (CostCentreRows)
                for (CostCentreRows->first(); !CostCentreRows->eof(); CostCentreRows->next())
                    text += QStringLiteral("<DocumentDetailDetail") + invoicebo::attributes(CostCentreRows)
                            + QStringLiteral("></DocumentDetailDetail>");
            text += QStringLiteral("</DocumentDetail>");
        }
        text += QStringLiteral("</Document>");
    }
    return text + QStringLiteral("</Documents>");
}

void TFBOFacturaIesireAlte::ImportRecords(ds::DataSet* Documents, ds::DataSet* Lines, ds::DataSet* CostCentreRows)
{
    TFBODocOut::ImportRecords(Documents, Lines, CostCentreRows);
    const QString text = ImportXml(Documents, Lines, CostCentreRows);
    DataModuleTransactionScope tran;
    db::Params p;
    p.set(QStringLiteral("@DataSet"), text);
    p.set(QStringLiteral("@IdSpatiu"), documents::InstallationLocation());
    RequireProgramConnection().callProcedure(QStringLiteral("_IMP_FacturaClient"), p);
    tran.commit();
}

// ------------------------------------------------------------------ templates, copies, generated documents

void TFBOFacturaIesireAlte::ApplyTemplate(int IdMachetaDoc)
{
    AppendTemplateLines(IdMachetaDoc, sales::TipMachetaFactura);
}

void TFBOFacturaIesireAlte::FillLineFromTemplate(const TemplateLine& Line)
{
    Detail()->fieldByName(QStringLiteral("Cant"))->setValue(Line.CantDoc);
    RecalcDiscountedPrice();
}

void TFBOFacturaIesireAlte::MachetaDocAfterScroll(ds::DataSet* DataSet)
{
    auto* lines = Component<ds::DataSet>(QStringLiteral("ElemMachetaDoc"));
    lines->close();
    lines->paramByName(QStringLiteral("IdMachetaDoc")).value =
        DataSet->isEmpty() ? QVariant(0) : DataSet->fieldByName(QStringLiteral("IdMachetaDoc"))->value();
    lines->open();
}

bool TFBOFacturaIesireAlte::ChooseTemplate()
{
    ds::DataSet* m = Master();
    if (documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat") || !ProgramConnection())
        return false;
    auto* templates = Component<ds::DataSet>(QStringLiteral("MachetaDoc"));
    templates->close();
    templates->paramByName(QStringLiteral("IdTipDocument")).value = sales::TipMachetaFactura;
    templates->open();
    MachetaDocAfterScroll(templates);
    if (!m_templatePicker) {
        m_templatePicker = CreateForm<TFFLookUpFormMasterDetail>(this);
        m_templatePicker->setWindowTitle(QStringLiteral("Machete document"));
        m_templatePicker->dsFactura->setDataSet(templates);
        m_templatePicker->dsElementFactura->setDataSet(Component<ds::DataSet>(QStringLiteral("ElemMachetaDoc")));
        m_templatePicker->btnOK->setText(QStringLiteral("Adauga"));
        m_templatePicker->btnVeziDetaliu->setVisible(false);
    }
    if (RunModal(*m_templatePicker) != QDialog::Accepted || templates->isEmpty())
        return false;
    return AppendTemplateLines(templates->fieldByName(QStringLiteral("IdMachetaDoc"))->asInteger(), sales::TipMachetaFactura) > 0;
}

int TFBOFacturaIesireAlte::CreateTemplate(const QString& Name)
{
    const int id = SaveLinesAsTemplate(Name, sales::TipMachetaFactura);
    if (!id)
        RaiseError(QStringLiteral("Documentul nu are linii din care sa se faca macheta!"));
    return id;
}

QString TFBOFacturaIesireAlte::MasterSelect() const
{
    QStringList lines = Component<TQivQuery>(QStringLiteral("qMaster"))->SQL();
    QString sql = lines.join(QLatin1Char('\n'));
    const int where = sql.indexOf(QLatin1String("where D.IdTipTran = :IdTipTran"));
    return sql.left(where).trimmed();
}

QString TFBOFacturaIesireAlte::GetMasterSQL()
{
    return MasterSelect() + QStringLiteral("\nwhere D.IdSpatiu = %d and D.IdDocument = %d");
}

void TFBOFacturaIesireAlte::OpenListWhere(const QString& Condition)
{
    TQivQuery* q = Component<TQivQuery>(QStringLiteral("qMaster"));
    const QStringList saved = q->SQL();
    ds::DataSet* m = Master();
    try {
        q->SetSQL(QString(MasterSelect() + QStringLiteral("\nwhere ") + Condition + QStringLiteral("\norder by D.DataDocument, D.NumarDocument"))
                      .split(QLatin1Char('\n')));
        m->setCommandText(QString());
        m->close();
        masterlist::SetFilterProperty(this, "Active", false);
        m->open();
        SyncMasterDetail();
    } catch (...) {
        q->SetSQL(saved);
        masterlist::SetFilterProperty(this, "Active", true);
        throw;
    }
    q->SetSQL(saved);
    masterlist::SetFilterProperty(this, "Active", true);
}

int TFBOFacturaIesireAlte::CloneInvoice()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return 0;
    if (TranslatedMessageDlg(QStringLiteral("Doriti sa creati o factura similara?"), MessageKind::Confirmation, MessageButtons::YesNo)
        != MessageButton::Yes)
        return 0;
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), CurrentIdSpatiu());
    p.set(QStringLiteral("@IdDocument"), CurrentIdDocument());
    p.set(QStringLiteral("@DataDocument"), QVariant());
    p.set(QStringLiteral("@IdDocumentNew"), 0);
    {
        DataModuleTransactionScope tran;
        RequireProgramConnection().callProcedure(QStringLiteral("_C_CloneazaFactura"), p);
        tran.commit();
    }
    const int id = p.value(QStringLiteral("@IdDocumentNew")).toInt();
    OpenListWhere(QStringLiteral("D.IdSpatiu = %1 and D.IdDocument = %2").arg(CurrentIdSpatiu()).arg(id));
    return id;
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
    if (!*k.generator)
        return;
    if (k.idTipTran == sales::TipProforma && !documents::FlagSet(Master(), "IsConfirmat"))
        RaiseError(QStringLiteral("Proforma trebuie sa fie mai intai confirmata!"));
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), CurrentIdSpatiu());
    p.set(k.idTipTran == sales::TipProforma ? QStringLiteral("@IdDocument") : QStringLiteral("@IdComanda"), CurrentIdDocument());
    p.set(QStringLiteral("@DataFactura"), QDateTime(Date, QTime(0, 0)));
    DataModuleTransactionScope tran;
    RequireProgramConnection().callProcedure(QString::fromLatin1(k.generator), p);
    tran.commit();
}

void TFBOFacturaIesireAlte::OpenByProforma(int IdDocProforma)
{
    SetRightsLevel(2);
    OpenListWhere(QStringLiteral("FO.IdDocProforma = %1").arg(IdDocProforma));
}

void TFBOFacturaIesireAlte::ShowInvoicesOfDate(const QDate& Date)
{
    OpenListWhere(QStringLiteral("D.IsAnulat = 0 and D.IdTipTran = %1 and D.DataDocument = '%2'")
                      .arg(Kind().idTipTran)
                      .arg(Date.toString(QStringLiteral("yyyy-MM-dd 00:00:00.000"))));
}

void TFBOFacturaIesireAlte::ShowContractInvoicesOfDate(const QDate& Date)
{
    OpenListWhere(QStringLiteral("D.IsAnulat = 0 and D.IdTipTran = %1 and D.DataDocument = '%2' and FO.IdContractClient is not null")
                      .arg(Kind().idTipTran)
                      .arg(Date.toString(QStringLiteral("yyyy-MM-dd 00:00:00.000"))));
}

} // namespace pv
