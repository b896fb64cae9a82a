/*
 * Turns a goods return into a credit invoice: on top of the return base it selects an invoice
 * series, numbers the document from it, stores the invoice rows and prints on the invoice report.
 * UseInvoiceSeries, read at creation, switches the preselection, the head check and the numbering.
 * On a confirming save AssignNumberOnConfirm takes a number and keeps the head's old values in
 * m_seriesNumber, from which UpdatesRolledBack restores them if the transaction fails. Inside the
 * transaction WriteOwnRowsInTran copies the head's values into the invoice rows, and
 * BOManager__AfterUpdatesTran runs the financial document procedure after the base's work.
 */
#include "stock/cancellations/BODocReturFacturaClient.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/documents/DocumentHelpers.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/report/ReportDefinition.h"
#include "stock/cancellations/SourceDocument.h"

namespace pv {

namespace {

// A field that the dataset lacks and a null one both give zero, so the invoice rows get 0 rather
// than null for an amount not filled in.
QVariant ReturnMoney(const ds::DataSet* d, const char* name)
{
    const ds::Field* f = d->findField(QLatin1String(name));
    return f && !f->isNull() ? QVariant::fromValue(f->asMoney()) : QVariant::fromValue(Money());
}

} // namespace

TFBODocReturFacturaClient::TFBODocReturFacturaClient(QObject* owner) : TFBODocReturIesire(owner) {}

ds::DataSet* TFBODocReturFacturaClient::qSerieDocument() const
{
    return Component<ds::DataSet>(QStringLiteral("qSerieDocument"));
}

void TFBODocReturFacturaClient::DataModuleCreate()
{
    TFBODocReturIesire::DataModuleCreate();
    // Only the text "1", spaces trimmed, turns the series on; a missing setting counts as "0". The
    // setting is read here and kept, so changing it has no effect on a module that already exists.
    UseInvoiceSeries = DictionaryGetInitDef(QStringLiteral("Serii factura client"), QStringLiteral("0")).trimmed()
                       == QLatin1String("1");
}

void TFBODocReturFacturaClient::RefreshInvoiceSeries()
{
    ds::DataSet* m = Master();
    ds::DataSet* series = qSerieDocument();
    // A new head not yet posted can leave the dataset empty while its state is Insert, so
    // emptiness alone is no reason to stop.
    if (!m->isActive() || (m->isEmpty() && m->state() != ds::DataSetState::Insert))
        return;
    // A return takes the day of its confirmation when it has none: the
    // series of today meanwhile.
    const ds::Field* date = m->fieldByName(QStringLiteral("DataDocument"));
    // The list is closed and opened again so that it is read with the new date.
    series->close();
    series->params().set(QStringLiteral("Data"),
                         date->isNull() ? QVariant(QDateTime(GetServerDate(), QTime(0, 0))) : date->value());
    series->open();
    // The list is reloaded for stored returns too, but a series is preselected only while the head
    // is being inserted: a stored return keeps the one it has.
    if (!UseInvoiceSeries || m->state() != ds::DataSetState::Insert || !series->isActive())
        return;
    // Without a dictionary the location counts as 1. The first series of that location wins; if
    // there is none, IdSerieFactura stays as it was and BOManager_M_OnCheckMaster refuses the head
    // while it is null.
    const int location = FBODictionary() ? FBODictionary()->GetCurrentLocation() : 1;
    for (series->first(); !series->eof(); series->next())
        if (series->fieldByName(QStringLiteral("IdLocatie"))->asInteger() == location) {
            m->fieldByName(QStringLiteral("IdSerieFactura"))->setValue(
                series->fieldByName(QStringLiteral("IdSerieDocument"))->value());
            return;
        }
}

void TFBODocReturFacturaClient::BOManager_MD_OnSyncMasterDetail()
{
    TFBODoc::BOManager_MD_OnSyncMasterDetail();
    // The series depend on the head's date, so they are read again once the base has synchronised
    // the current head.
    RefreshInvoiceSeries();
}

void TFBODocReturFacturaClient::MasterDataDocumentChangeRetur(ds::Field* Sender)
{
    MasterDataDocumentChange(Sender);
    // The new date may have other series, and on a new return the preselection runs again as well.
    RefreshInvoiceSeries();
}

void TFBODocReturFacturaClient::AfterInitialDocumentChosen()
{
    TFBODocReturIesire::AfterInitialDocumentChosen();
    // ChooseInitialDocument calls this with the head in edit. WriteTotals takes the percentage off
    // the base and the VAT when InvoiceTotals is set, and WriteOwnRowsInTran stores it in
    // _Factura.
    stock::CopyFields(*DocumentInitial(), *Master(), QStringLiteral("ProcDiscFact"));
}

void TFBODocReturFacturaClient::BOManager_M_OnCheckMaster()
{
    TFBODoc::BOManager_M_OnCheckMaster();
    if (UseInvoiceSeries && Master()->fieldByName(QStringLiteral("IdSerieFactura"))->isNull())
        RaiseError(QStringLiteral("Alegeti o serie de factura!"));
}

QString TFBODocReturFacturaClient::FormatSeriesNumber(const QString& seria, const QString& format, qint64 number)
{
    // The groups are the text before the number, the zero flag, the width, the precision and the
    // text after it. Another percent sign or another conversion letter fails the match, and the
    // plain digits follow the series.
    static const QRegularExpression integerFormat(QStringLiteral("^([^%]*)%(0?)(\\d{0,2})(?:\\.(\\d{1,2}))?d([^%]*)$"));
    const auto match = integerFormat.match(format);
    QString digits = QString::number(number);
    if (!match.hasMatch())
        return seria + digits;
    // The larger of width and precision is the minimum length, and a precision pads with zeros
    // just as the zero flag does. With seria "FC" and number 42, "%05d" and "%.5d" both give
    // "FC00042", "%5d" gives "FC" with three spaces before 42, and "%d" gives "FC42". A longer
    // number is not cut.
    const int width = qMax(match.captured(3).toInt(), match.captured(4).toInt());
    const bool zeros = !match.captured(2).isEmpty() || !match.captured(4).isEmpty();
    digits = digits.rightJustified(width, zeros ? QLatin1Char('0') : QLatin1Char(' '));
    return seria + match.captured(1) + digits + match.captured(5);
}

void TFBODocReturFacturaClient::AssignNumberOnConfirm()
{
    ds::DataSet* m = Master();
    if (!UseInvoiceSeries) {
        TFBODocReturIesire::AssignNumberOnConfirm();
        return;
    }
    // Forget the number of an earlier save first, before the early returns below; otherwise a
    // rollback of this save would put back values that belong to the earlier one.
    m_seriesNumber = SeriesNumber();
    if (!documents::FlagSet(m, "IsConfirmat"))
        return;
    // A number typed by the user stands: no series number is taken.
    if (!m->fieldByName(QStringLiteral("NumarDocument"))->asString().trimmed().isEmpty())
        return;
    db::Connection& con = RequireProgramConnection();
    const QVariant type = m->fieldByName(QStringLiteral("IdTipTran"))->value();
    const QVariant date = m->fieldByName(QStringLiteral("DataDocument"))->value();
    const QVariant series = m->fieldByName(QStringLiteral("IdSerieFactura"))->value();
    db::Params p;
    p.set(QStringLiteral("@Tip"), QStringLiteral("D"));
    p.set(QStringLiteral("@IdTipDocument"), type);
    p.set(QStringLiteral("@DataDoc"), date);
    p.set(QStringLiteral("@IdSerieDocument"), series);
    const db::ResultSet number = con.callProcedure(QStringLiteral("_GetNextNrDocMax"), p);
    db::Params s;
    s.set(QStringLiteral("@DataDoc"), date);
    s.set(QStringLiteral("@IdTipDoc"), type);
    s.set(QStringLiteral("@IdSerieDocument"), series);
    const db::ResultSet seria = con.callProcedure(QStringLiteral("_GetSerieDocument"), s);
    // No row from the number procedure means the series starts at 1. A missing series row gives an
    // empty prefix, and a missing or null format falls back to "%d", the bare number.
    const qint64 numar = number.isEmpty() ? 1 : number.rows[0][0].toLongLong();
    const QString format = seria.isEmpty() || seria.rows[0][1].isNull() ? QStringLiteral("%d") : seria.rows[0][1].toString();
    const QString prefix = seria.isEmpty() ? QString() : seria.rows[0][0].toString();
    // The old values are kept before the head is touched, and taken is set before the edit, so a
    // failure in the post below can be undone by UpdatesRolledBack as well.
    m_seriesNumber.taken = true;
    m_seriesNumber.numar = m->fieldByName(QStringLiteral("Numar"))->value();
    m_seriesNumber.numarDocument = m->fieldByName(QStringLiteral("NumarDocument"))->value();
    EditIfBrowse(*m);
    m->fieldByName(QStringLiteral("Numar"))->setAsString(QString::number(numar));
    m->fieldByName(QStringLiteral("NumarDocument"))->setAsString(FormatSeriesNumber(prefix, format, numar));
    if (m->fieldByName(QStringLiteral("DataDocument"))->isNull())
        m->fieldByName(QStringLiteral("DataDocument"))->setValue(QDateTime(GetServerDate(), QTime(0, 0)));
    m->post();
}

void TFBODocReturFacturaClient::FillLineFromStock(double Quantity)
{
    TFBODocReturIesire::FillLineFromStock(Quantity);
    const ds::DataSet* e = spElemente();
    ds::DataSet* d = Detail();
    // The two keys together name the returned invoice line. They are set between the base's append
    // and post, so they are stored with the line, and an error here drops the line in
    // AddLineFromStock.
    d->fieldByName(QStringLiteral("IdSpatiuChild"))->setValue(e->fieldByName(QStringLiteral("IdSpatiu"))->value());
    d->fieldByName(QStringLiteral("IdElemDocumentChild"))->setValue(e->fieldByName(QStringLiteral("IdElemDocument"))->value());
}

QString TFBODocReturFacturaClient::ReportFile() const
{
    ds::DataSet* m = Master();
    QString client;
    if (db::Connection* con = ProgramConnection())
        client = con->scalar(QStringLiteral("select SufixRpt from _Client where IdFirma = :f"),
                             db::params({{QStringLiteral("f"), m->fieldByName(QStringLiteral("IdPartener"))->value()}}))
                     .toString()
                     .trimmed();
    // The names go from the most specific to the plainest. With a general suffix "_A" and a client
    // suffix "_7" the order is TFBOFacturaIesireAlte_A_7.rpt, TFBOFacturaIesireAlte_A.rpt,
    // TFBOFacturaIesireAlte.rpt. Without a connection the client suffix is empty.
    const QString base = QStringLiteral("TFBOFacturaIesireAlte");
    const QString general = DictionaryGetInitDef(QStringLiteral("Sufix rpt"), QString()).trimmed();
    // The suffixes are typed by users: a name that climbs out of the
    // reports folder is refused, not looked for. A company without a
    // report of its suffixes prints on the plain invoice report, as its
    // invoices do.
    try {
        const QStringList names{base + general + client, base + general, base};
        for (const QString& name : names)
            if (QFileInfo::exists(report::reportFileInFolder(DataModuleReportFolder(), name + QStringLiteral(".rpt"))))
                return name + QStringLiteral(".rpt");
    } catch (const report::ReportError& e) {
        RaiseError(e.message());
    }
    // When none of the files exists the most specific name is returned, so the caller still gets a
    // file name.
    return base + general + client + QStringLiteral(".rpt");
}

void TFBODocReturFacturaClient::Print()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    DataModulePrintReport(ReportFile(), {QStringLiteral("@IdSpatiu"), QStringLiteral("@IdDocument")},
                          {m->fieldByName(QStringLiteral("IdSpatiu"))->asString(), m->fieldByName(QStringLiteral("IdDocument"))->asString()});
}

void TFBODocReturFacturaClient::UpdatesRolledBack() noexcept
{
    TFBODocReturIesire::UpdatesRolledBack();
    // The kept number is copied and cleared at once, so a second rollback without a new number in
    // between changes nothing.
    const SeriesNumber taken = m_seriesNumber;
    m_seriesNumber = SeriesNumber();
    if (!taken.taken)
        return;
    // The series' step went with the transaction: the number goes too.
    try {
        // The function is noexcept, so an exception leaving it would end the program: a failed
        // restore is swallowed. A pending edit is cancelled first, so that only the two number
        // fields are written back.
        ds::DataSet* m = Master();
        if (m->state() != ds::DataSetState::Browse)
            m->cancel();
        m->edit();
        m->fieldByName(QStringLiteral("Numar"))->setValue(taken.numar);
        m->fieldByName(QStringLiteral("NumarDocument"))->setValue(taken.numarDocument);
        m->post();
    } catch (...) {
    }
}

void TFBODocReturFacturaClient::WriteOwnRowsInTran()
{
    TFBODocReturIesire::WriteOwnRowsInTran();
    const ds::DataSet* m = Master();
    // One parameter set serves both statements. The whole value of the return goes into ValDePlata
    // and RestDePlata alike.
    db::Params p;
    p.set(QStringLiteral("s"), m->fieldByName(QStringLiteral("IdSpatiu"))->value());
    p.set(QStringLiteral("d"), m->fieldByName(QStringLiteral("IdDocument"))->value());
    p.set(QStringLiteral("disc"), ReturnMoney(m, "ProcDiscFact"));
    p.set(QStringLiteral("tva"), ReturnMoney(m, "ValTVA"));
    p.set(QStringLiteral("baza"), ReturnMoney(m, "BazaImpozitare"));
    p.set(QStringLiteral("plata"), ReturnMoney(m, "ValDocument"));
    p.set(QStringLiteral("serie"), m->fieldByName(QStringLiteral("IdSerieFactura"))->value());
    db::Connection& con = RequireProgramConnection();
    // This runs on every save, so from the second one on the row already exists: the conflict
    // clause then refreshes the values on the same key instead of failing. ValDiscTot and the two
    // discount flags are written by the insert alone.
    con.execute(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ProcDiscFact, ValDiscTot, ValTVA, BazaImpozitare, "
                               "ValDePlata, IsDiscInPret, IsDiscFactInPret, RestDePlata) values (:s, :d, :disc, 0, :tva, "
                               ":baza, :plata, 0, 0, :plata) on conflict (IdSpatiu, IdDocument) do update set "
                               "ProcDiscFact = excluded.ProcDiscFact, ValTVA = excluded.ValTVA, "
                               "BazaImpozitare = excluded.BazaImpozitare, ValDePlata = excluded.ValDePlata, "
                               "RestDePlata = excluded.RestDePlata"),
                p);
    con.execute(QStringLiteral("insert into _FacturaOut (IdSpatiu, IdDocument, IdSerieFactura) values (:s, :d, :serie) "
                               "on conflict (IdSpatiu, IdDocument) do update set IdSerieFactura = excluded.IdSerieFactura"),
                p);
}

void TFBODocReturFacturaClient::BOManager__AfterUpdatesTran()
{
    TFBODocReturIesire::BOManager__AfterUpdatesTran();
    // The procedure runs inside the save's transaction, after the base's steps, and is skipped for
    // an unconfirmed or cancelled return: saving a draft creates no financial document.
    if (documents::FlagSet(Master(), "IsConfirmat") && !documents::FlagSet(Master(), "IsAnulat"))
        RunDocumentProcedure(QStringLiteral("spDocFinanciar"));
}

} // namespace pv

#include "moc_BODocReturFacturaClient.cpp"
