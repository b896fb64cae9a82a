/*
 * Works on whatever invoice object it is handed: the functions read its current head and line
 * rows, ask the database over the program's connection, and write the outcome back to the datasets
 * or straight to tables. Nothing is remembered here between calls; pickers, used file names and
 * datasets belong to the caller and come in as arguments. Steps that can do without a connection
 * test ProgramConnection and return a default, the others go through RequireProgramConnection. A
 * step refuses by RaiseError or Abort, so it has to run before whatever it is meant to prevent.
 * Several steps lean on another one here: the copy on the list reopening, the numbering on the
 * number format, the checks on the parameters.
 */
#include "sales/invoices/ClientInvoiceSteps.h"

#include <QHash>
#include <algorithm>
#include "platform/format/XmlText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <QRegularExpression>
#include <stdexcept>

#include "framework/data/Resource.h"
#include "framework/data/BOMaster.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/BODoc.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/documents/PartnerPicker.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "framework/forms/FLookUpFormMasterDetail.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include <QPushButton>
#include "framework/forms/FMasterDetail.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportOutput.h"
#include "sales/database/SalesInvoiceKinds.h"

namespace pv::sales::steps {

namespace {
// A missing field and a null one both count as zero, so the sums and comparisons below need no
// test of their own.
Money stepMoney(const ds::Field* f) { return f && !f->isNull() ? f->asMoney() : Money(); }
} // namespace

// The name is matched whatever its case. Default answers both for a missing connection and for a
// null result, so a caller cannot tell the two apart.
QString Setting(const QString& Name, const QString& Default)
{
    db::Connection* con = ProgramConnection();
    if (!con)
        return Default;
    const QVariant v = con->scalar(QStringLiteral("select Valoare from _Initializari where upper(Nume) = upper(:n)"),
                                   db::params({{QStringLiteral("n"), Name}}));
    return v.isNull() ? Default : v.toString();
}

// Column chooses which of a parameter's three values is read: VALMIN, VALMAX, and the plain value
// for anything else. The result is trimmed and is empty when there is no connection or no value;
// callers take empty as "not configured", and toInt turns it into 0.
QString AppParam(const QString& Code, const QString& Column)
{
    db::Connection* con = ProgramConnection();
    if (!con)
        return {};
    // A column name cannot be bound as a parameter, so it is put into the SQL text; mapping it to
    // one of three fixed names keeps the caller's own text out of the statement.
    const QString column = Column == QLatin1String("VALMIN")   ? QStringLiteral("ValoareMin")
                           : Column == QLatin1String("VALMAX") ? QStringLiteral("ValoareMax")
                                                               : QStringLiteral("Valoare");
    return con->scalar(QStringLiteral("select %1 from _AppParam where upper(Cod) = upper(:c)").arg(column),
                       db::params({{QStringLiteral("c"), Code}}))
        .toString()
        .trimmed();
}

// Looks up the host company's VAT period covering the given day. Paying VAT is the default: it is
// the answer without a connection, without a matching period and with a null flag.
bool HostPaysVat(const QDate& Date)
{
    db::Connection* con = ProgramConnection();
    if (!con)
        return true;
    // Both ends of a period count, whatever time of day they carry. For 15 March a period must
    // start before 16 March 00:00 and end at 15 March 00:00 or later, or have no end. Where
    // periods overlap, the one that started last is taken.
    const QVariant notPayer = con->scalar(
        QStringLiteral("select x.IsNeplatitorTVA from _FirmaXPerioada x where x.Tip = 'TVA' and x.IdFirma = "
                       "(select cast(Valoare as integer) from _Initializari where Nume = 'HostIdFirma') "
                       "and x.DeLa < :next and (x.PanaLa is null or x.PanaLa >= :day) order by x.DeLa desc limit 1"),
        db::params({{QStringLiteral("day"), QDateTime(Date, QTime(0, 0))},
                    {QStringLiteral("next"), QDateTime(Date.addDays(1), QTime(0, 0))}}));
    // The stored flag says "not a payer", hence the reversal: 0 or null means that VAT is paid,
    // anything else that it is not.
    return notPayer.isNull() || notPayer.toInt() == 0;
}

// Puts the number in place of the first printf-like mark of the format. With 42, "%05d" gives
// 00042, "%5d" pads with spaces to five places and "%d" gives plain 42. A format without a mark
// gets the number at its end: "FV" becomes "FV42". A number longer than the width is written
// whole.
QString FormatNumber(const QString& Format, qint64 Number)
{
    static const QRegularExpression numberFormat(QStringLiteral("%(0?)(\\d*)d"));
    const QRegularExpressionMatch m = numberFormat.match(Format);
    if (!m.hasMatch())
        return Format + QString::number(Number);
    // The width is capped at 30, so a mistyped format cannot produce an endless number. One with
    // too many digits for an int reads as 0, which means no padding.
    const int width = m.captured(2).isEmpty() ? 0 : qMin(m.captured(2).toInt(), 30);
    const QString digits =
        QStringLiteral("%1").arg(Number, width, 10, m.captured(1).isEmpty() ? QLatin1Char(' ') : QLatin1Char('0'));
    return Format.left(m.capturedStart()) + digits + Format.mid(m.capturedEnd());
}

// Fills the number and the printed number on the head, then posts it. An administrative invoice
// takes both from one counter; any other gets its number from the series procedures and its
// printed form from the series' prefix and format. The caller keeps the old number if it may have
// to be put back.
void GiveInvoiceNumber(TFBODoc& Bo, int IdTipTran, bool Administrative)
{
    ds::DataSet* m = Bo.Master();
    EditIfBrowse(*m);
    // The date has to be settled first, because both series procedures below receive it as
    // @DataDoc. The server's date is used, so the workstation's clock does not matter.
    if (m->fieldByName(QStringLiteral("DataDocument"))->isNull())
        m->fieldByName(QStringLiteral("DataDocument"))->setValue(QDateTime(Bo.GetServerDate(), QTime(0, 0)));
    db::Connection& con = RequireProgramConnection();
    if (Administrative) {
        // One number serves both fields here, with no prefix or format applied.
        const QString number = QString::number(GetNextDocNumber(QStringLiteral("NrFacturaAdministrativ")));
        m->fieldByName(QStringLiteral("Numar"))->setAsString(number);
        m->fieldByName(QStringLiteral("NumarDocument"))->setAsString(number);
    } else {
        const QVariant series = m->fieldByName(QStringLiteral("IdSerieFactura"))->value();
        // An invoice without a series passes 0, here and to the second procedure, so that both are
        // asked about the same series.
        db::Params p;
        p.set(QStringLiteral("@Tip"), QStringLiteral("D"));
        p.set(QStringLiteral("@IdTipDocument"), IdTipTran);
        p.set(QStringLiteral("@DataDoc"), m->fieldByName(QStringLiteral("DataDocument"))->value());
        p.set(QStringLiteral("@IdSerieDocument"), series.isNull() ? QVariant(0) : series);
        const db::ResultSet n = con.callProcedure(QStringLiteral("_GetNextNrDocMax"), p);
        const QString numar = n.value(0, QStringLiteral("Numar")).toString();
        db::Params s;
        s.set(QStringLiteral("@DataDoc"), m->fieldByName(QStringLiteral("DataDocument"))->value());
        s.set(QStringLiteral("@IdTipDoc"), IdTipTran);
        s.set(QStringLiteral("@IdSerieDocument"), series.isNull() ? QVariant(0) : series);
        const db::ResultSet serie = con.callProcedure(QStringLiteral("_GetSerieDocument"), s);
        const QString prefix = serie.isEmpty() ? QString() : serie.value(0, QStringLiteral("Seria")).toString();
        QString format = serie.isEmpty() ? QString() : serie.value(0, QStringLiteral("FormatNr")).toString();
        // Covers a series that was not found as well as one whose format is blank. With prefix
        // "AB", format "%04d" and number 37 the printed number is "AB0037", while Numar keeps 37;
        // with a blank format it would be "AB37".
        if (format.trimmed().isEmpty())
            format = QStringLiteral("%d");
        m->fieldByName(QStringLiteral("Numar"))->setAsString(numar);
        m->fieldByName(QStringLiteral("NumarDocument"))->setAsString(prefix + FormatNumber(format, numar.toLongLong()));
    }
    m->post();
}

// Reopens the list of series for a document type and the head's date, and with Select proposes one
// for a new invoice. Without a date on the head the list stays as it was, since the query depends
// on it.
void LoadSeries(TFBODoc& Bo, ds::DataSet* Series, int IdTipTran, bool Select)
{
    ds::DataSet* m = Bo.Master();
    const ds::Field* date = m->fieldByName(QStringLiteral("DataDocument"));
    if (!Series || date->isNull() || !ProgramConnection())
        return;
    // The parameters are read when the query opens, so it is closed first; setting them on an open
    // list would leave the old rows in place.
    Series->close();
    Series->paramByName(QStringLiteral("IdTipTran")).value = IdTipTran;
    Series->paramByName(QStringLiteral("Data")).value = date->value();
    Series->open();
    // Only a head still being inserted is given a series. An invoice that already exists keeps the
    // one stored with it, even when its list is reloaded.
    if (!Select || m->state() != ds::DataSetState::Insert)
        return;
    // Not every head has a location field, hence findField. Without one, or with it empty, the
    // installation's own location decides.
    const ds::Field* locationField = m->findField(QStringLiteral("IdLocatie"));
    const QVariant location = locationField && !locationField->isNull() ? locationField->value()
                                                                        : QVariant(documents::InstallationLocation());
    // The first series of that location wins. If none matches, IdSerieFactura is left untouched
    // and the user has to pick.
    for (Series->first(); !Series->eof(); Series->next())
        if (SameValue(Series->fieldByName(QStringLiteral("IdLocatie"))->value(), location)) {
            m->fieldByName(QStringLiteral("IdSerieFactura"))->setValue(Series->fieldByName(QStringLiteral("IdSerieDocument"))->value());
            break;
        }
}

// Adds up a column over all the rows the dataset currently shows and returns to the row it started
// from. An inactive or missing dataset sums to zero. Call it while no row is being typed in,
// because walking through the rows leaves that row.
Money SumColumn(ds::DataSet* Rows, const QString& Field)
{
    if (!Rows || !Rows->isActive())
        return Money();
    Money sum;
    const int position = Rows->recNo();
    // Grids bound to the rows would otherwise follow the walk row by row.
    Rows->disableControls();
    for (Rows->first(); !Rows->eof(); Rows->next())
        sum += stepMoney(Rows->fieldByName(Field));
    // Record numbers count from 1, so an empty dataset or one without a current record has no
    // position to go back to.
    if (position >= 1 && position <= Rows->recordCount())
        Rows->setRecNo(position);
    Rows->enableControls();
    return sum;
}

// Refuses collections that add up to more than the client has to pay. It compares with ValDePlata
// on the head, so the totals must have been written before it is called.
void CheckCollections(TFBODoc& Bo, ds::DataSet* Collections)
{
    if (!Collections || !Collections->isActive() || Collections->isEmpty())
        return;
    const Money due = stepMoney(Bo.Master()->fieldByName(QStringLiteral("ValDePlata")));
    // A credit note (nothing or less than nothing to pay) takes no
    // collections to compare with.
    if (due <= Money())
        return;
    // An equal sum passes: with 100.00 to pay, 60.00 and 40.00 are accepted, 60.00 and 40.01 are
    // refused.
    if (SumColumn(Collections, QStringLiteral("Valoare")) > due)
        RaiseError(QStringLiteral("Valoarea incasarilor este mai mare decat valoarea facturii!"));
}

// Looks for lines without a cost-centre row. The setting decides what follows: -1 skips the check,
// 1 refuses the save at the first such line, any other value asks the user, line by line, whether
// to save anyway.
void CheckLineCostCentres(TFBODoc& Bo)
{
    const QString setting = AppParam(QStringLiteral("FACTOUT-CCMANDATORY"), QStringLiteral("VAL"));
    // An empty or non-numeric setting reads as 0, which means asking rather than refusing.
    const int v = setting.isEmpty() ? 0 : setting.toInt();
    if (v == -1 || !ProgramConnection())
        return;
    ds::DataSet* d = Bo.Detail();
    TQivClientDataSet* cc = Bo.DetailXCentruCost();
    // The line ids that have cost centres are gathered once, so that each line below needs a
    // lookup and not another walk through the rows.
    QSet<int> withCentres;
    if (cc && cc->isActive()) {
        // The rows may be filtered to the current line: read them all.
        const bool filtered = cc->filtered();
        cc->setFiltered(false);
        for (cc->first(); !cc->eof(); cc->next())
            withCentres.insert(cc->fieldByName(QStringLiteral("IdElemDocument"))->asInteger());
        // The filter goes back to what it was, so the cost-centre grid shows the current line's
        // rows again.
        cc->setFiltered(filtered);
    }
    // When the user or the setting stops the save, the walk ends there and the line named in the
    // message stays the current one.
    for (d->first(); !d->eof(); d->next()) {
        if (withCentres.contains(d->fieldByName(QStringLiteral("IdElemDocument"))->asInteger()))
            continue;
        const ds::Field* product = d->findField(QStringLiteral("Produs"));
        // The line as the user reads it: its product, then its own
        // description where it has one.
        QStringList line{product ? product->asString().trimmed() : QString(),
                         d->fieldByName(QStringLiteral("Descriere"))->asString().trimmed()};
        // Drops an empty part and a description that only repeats the product, so "Transport" with
        // the description "Transport" is named once.
        line.removeAll(QString());
        line.removeDuplicates();
        const QString text = QStringLiteral("Nu ati introdus un centru de cost pentru: ") + line.join(u' ')
                             + QLatin1Char('.');
        if (v == 1) {
            TranslatedMessageDlg(text, MessageKind::Error);
            Abort();
        }
        if (TranslatedMessageDlg(text + QStringLiteral("\nDoriti sa salvati?"), MessageKind::Confirmation, MessageButtons::YesNo)
            != MessageButton::Yes)
            Abort();
    }
}

// Lets the user pick a person and writes the id and the name to the head. The picker is made on
// the first call and kept in the caller's pointer for the next ones. True means the head was
// changed; it is left in edit and not posted here.
bool ChooseDelegate(TFBODoc& Bo, ds::DataSet* Persons, TFFLookupForm*& Picker)
{
    if (!Persons || !ProgramConnection())
        return false;
    if (!Persons->isActive())
        Persons->open();
    if (!Picker)
        Picker = TFFLookupForm::Create1(&Bo, true, QStringLiteral("Nume"), QStringLiteral("Alegeti delegatul"), Persons);
    // Accepting an empty list leaves no current person to copy, so it counts as no choice.
    if (RunModal(*Picker) != QDialog::Accepted || Persons->isEmpty())
        return false;
    ds::DataSet* m = Bo.Master();
    EditIfBrowse(*m);
    m->fieldByName(QStringLiteral("IdAgentLivrari"))->setValue(Persons->fieldByName(QStringLiteral("IdPersoana"))->value());
    m->fieldByName(QStringLiteral("Delegat"))->setValue(Persons->fieldByName(QStringLiteral("Nume"))->value());
    return true;
}

// Hands the work to the shared partner picker, naming IDFIRMA as the key of the client list.
bool ChooseClient(TFBOMasterDetail& Bo, ds::DataSet* Clients, TFFLookupForm*& Picker, const QString& Caption,
                  const QString& Typed)
{
    return documents::ChoosePartner(Bo, Clients, Picker, Caption, Typed, QStringLiteral("IDFIRMA"));
}

void OpenOnTypedKey(QWidget* Box, std::function<bool()> Enabled, std::function<void(const QString&)> Open)
{
    documents::OpenOnTypedKey(Box, std::move(Enabled), std::move(Open));
}

// Offers an allocation only for a confirmed invoice that is not cancelled and whose client has
// open collections. False means there was nothing to offer or the user declined. With Ask off the
// question is skipped and the screen opens directly.
bool OfferAdvanceAllocation(TFBODoc& Bo, ds::DataSet* OpenCollections, bool Ask)
{
    ds::DataSet* m = Bo.Master();
    // Nothing to offer where the program has no collection allocation.
    if (!OpenCollections || !m->isActive() || m->isEmpty() || !documents::FlagSet(m, "IsConfirmat")
        || documents::FlagSet(m, "IsAnulat") || !ProgramConnection() || !IsClassRegistered(sales::AdvanceAllocationForm))
        return false;
    const QVariant partner = m->fieldByName(QStringLiteral("IdPartener"))->value();
    // The rows are read again for this client each time, as the ones left from an earlier call may
    // belong to another client or be allocated by now.
    OpenCollections->close();
    OpenCollections->paramByName(QStringLiteral("IdPartener")).value = partner;
    OpenCollections->open();
    if (OpenCollections->isEmpty())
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
    // The client's id goes in the place where the other calls here pass a location, and 0 where
    // they pass a document. That reading holds only while the request above is set.
    if (DictionaryHost* host = dictionaryHost())
        host->openModalByClass(QString::fromLatin1(sales::AdvanceAllocationForm), &Bo, partner.toInt(), 0);
    return true;
}

// Lists the financial documents allocated to the current invoice; the callback given to the list
// opens the document of the row that is current at that moment.
void ShowCollections(TFBODoc& Bo, ds::DataSet* Allocations)
{
    if (!Allocations || !ProgramConnection() || !Bo.Master()->isActive() || Bo.Master()->isEmpty())
        return;
    Allocations->close();
    Allocations->paramByName(QStringLiteral("IdSpatiu")).value = Bo.CurrentIdSpatiu();
    Allocations->paramByName(QStringLiteral("IdDocument")).value = Bo.CurrentIdDocument();
    Allocations->open();
    // The callback runs after this function has set up the list and uses both the invoice and the
    // dataset, so both have to live as long as the list does.
    ShowDataSet(Allocations, nullptr, QStringLiteral("Documente de incasari"), [&Bo, Allocations](QObject*) {
        const ds::Field* id = Allocations->findField(QStringLiteral("IdDocumentFinanciar"));
        if (!id || id->isNull())
            return;
        // The screen to open depends on the financial document's type, so the class is looked up
        // through that type. A type with no class mapped to it opens nothing.
        const auto classes = RequireProgramConnection().select(
            QStringLiteral("select C.DenumireClasa, DF.IdSpatiu, DF.IdDocumentFinanciar from _DocumentFinanciar DF "
                           "inner join _TipTranDelphiClass C on C.IdTipTran = DF.IdTipDocument where DF.IdSpatiu = :s "
                           "and DF.IdDocumentFinanciar = :d"),
            db::params({{QStringLiteral("s"), Allocations->fieldByName(QStringLiteral("IdSpatiu"))->value()}, {QStringLiteral("d"), id->value()}}));
        if (classes.isEmpty())
            return;
        const QString name = classes.rows[0][0].toString();
        // A class may be mapped in the database and yet not be registered in this program; the
        // user is then told so instead of the host being asked for it.
        if (!IsClassRegistered(name))
            RaiseError(QStringLiteral("Nu exista initializata forma!"));
        if (DictionaryHost* host = dictionaryHost())
            host->openModalByClass(name, &Bo, classes.rows[0][1].toInt(), classes.rows[0][2].toInt());
    });
}

// Does nothing for a head that has no contract field or no contract filled in, so it can be called
// for any kind of invoice.
void OpenContract(TFBODoc& Bo)
{
    ds::DataSet* m = Bo.Master();
    const ds::Field* contract = m->isActive() && !m->isEmpty() ? m->findField(QStringLiteral("IdContractClient")) : nullptr;
    if (!contract || contract->isNull())
        return;
    // Here a missing main window is an error with a message, whereas the allocation and collection
    // screens are simply not opened.
    DictionaryHost* host = dictionaryHost();
    if (!host)
        RaiseError(QStringLiteral("Fereastra principala nu este deschisa."));
    // The contract wherever it is kept (-1: any location).
    host->openModalByClass(QStringLiteral("TFFContractClient"), &Bo, -1, contract->asInteger());
}

// Rewrites the link between this document and the one it was made from. It belongs inside the
// save's transaction: the refusal comes after the old link has been deleted, and only a rollback
// brings that link back.
void WriteSourceLink(TFBODoc& Bo)
{
    db::Connection& con = RequireProgramConnection();
    ds::DataSet* m = Bo.Master();
    const auto key = db::params({{QStringLiteral("s"), Bo.CurrentIdSpatiu()}, {QStringLiteral("d"), Bo.CurrentIdDocument()}});
    const QVariant source = m->fieldByName(QStringLiteral("IdDocumentNesosit"))->value();
    // The old link goes first in every case. A source that was changed or cleared on the head is
    // thereby released, and with a null source this is all there is to do.
    con.execute(QStringLiteral("delete from _DocumentXDocument where IdSpatiuChild = :s and IdDocumentChild = :d"), key);
    if (source.isNull())
        return;
    db::Params p = key;
    p.set(QStringLiteral("ps"), m->fieldByName(QStringLiteral("IdSpatiuNesosit"))->value());
    p.set(QStringLiteral("pd"), source);
    // The source is locked and asked inside the save: of two documents
    // taking the same proforma or delivery note, the second is refused.
    con.execute(QStringLiteral("update _Document set IdTipTran = IdTipTran where IdSpatiu = :ps and IdDocument = :pd"), p);
    // A source counts as taken in either of two ways: by a link row, or by being named as the
    // proforma of an outgoing invoice. This document's own rows are left out of both counts, so
    // saving it again with the same source is not refused.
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
    // The source is stored as the parent and this document as the child, matching the columns used
    // by the delete above.
    con.execute(QStringLiteral("insert into _DocumentXDocument (IdSpatiu, IdDocument, IdSpatiuChild, IdDocumentChild) "
                               "values (:ps, :pd, :s, :d)"),
                p);
}

// Read through the head's current partner at each call, so it follows a change of client. Empty
// when there is no connection or the client has no suffix.
QString ClientSuffix(TFBODoc& Bo)
{
    db::Connection* con = ProgramConnection();
    if (!con)
        return {};
    return con->scalar(QStringLiteral("select SufixRpt from _Client where IdFirma = :f"),
                       db::params({{QStringLiteral("f"), Bo.Master()->fieldByName(QStringLiteral("IdPartener"))->value()}}))
        .toString()
        .trimmed();
}

// Runs a report file for the current head and writes it as a PDF, returning the full path. Report
// errors are caught and raised again through RaiseError, so callers meet them in the same form as
// the other refusals here.
QString ExportReportPdf(TFBODoc& Bo, const QString& ReportFile, const QString& Folder, const QString& FileName)
{
    QString reportPath;
    try {
        reportPath = report::reportFileInFolder(DataModuleReportFolder(), ReportFile);
    } catch (const report::ReportError& e) {
        RaiseError(e.message());
    }
    QDir().mkpath(Folder);
    if (!QFileInfo::exists(reportPath))
        RaiseError(Translate(QStringLiteral("Nu exista fisierul raport: ")) + QDir::toNativeSeparators(reportPath));
    // A file name never leaves its folder.
    const QString name = QFileInfo(FileName).fileName();
    // A name with a folder part is refused, not shortened: "a/b.pdf" yields "b.pdf", which differs
    // from what was passed, so the export stops.
    if (name.isEmpty() || name != FileName)
        RaiseError(QStringLiteral("Numele fisierului \"%1\" nu este valid!").arg(FileName));
    ds::DataSet* m = Bo.Master();
    const QString path = QDir(Folder).filePath(name);
    try {
        const report::ReportDefinition def = report::loadReport(reportPath);
        // The report gets only the document's keys and the connection and reads the rest itself,
        // so the invoice has to be saved for its figures to appear.
        QHash<QString, QVariant> params{{QStringLiteral("@IdSpatiu"), m->fieldByName(QStringLiteral("IdSpatiu"))->asString()},
                                        {QStringLiteral("@IdDocument"), m->fieldByName(QStringLiteral("IdDocument"))->asString()}};
        report::writePdf(report::runReport(def, params, RequireProgramConnection()), path);
    } catch (const report::ReportError& e) {
        RaiseError(QString::fromUtf8(e.what()));
    }
    return path;
}

// Exports the invoice, copies the PDF to the mail folder and inserts a row in _Alert_Mail; no mail
// is sent from here. A missing address or setting shows a message and returns false, while a
// failure later on is thrown to the caller.
bool QueueInvoiceMail(TFBODoc& Bo, const QString& Folder, const QString& FileName,
                      const std::function<QString(const QString&, const QString&)>& ExportPdf)
{
    ds::DataSet* m = Bo.Master();
    // The name without spaces is used for the PDF, its copy and the attachment path alike, so the
    // three always agree: "FV 12.pdf" becomes "FV12.pdf".
    const QString name = QString(FileName).remove(QLatin1Char(' '));
    db::Connection& con = RequireProgramConnection();
    // The left join keeps a partner who has no address row, so that the message below can still
    // give the name.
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
    // The attachment's place is configured twice: this program writes the copy through the first
    // folder, while the queued row carries the path built from this one.
    const QString serverFolder = AppParam(QStringLiteral("EMAIL_ATTACH_PATH"), QStringLiteral("VALMAX"));
    if (serverFolder.isEmpty())
        return stop(QStringLiteral("Nu exista configurata locatia locala a atasamentului!"));
    const QString profile = AppParam(QStringLiteral("EMAIL_PROFILE_CLIENT"), QStringLiteral("VAL"));
    if (profile.isEmpty())
        return stop(QStringLiteral("Nu exista configurata profilul de email pentru trimiterea facturilor!"));
    // The export comes from the caller, so each kind of invoice supplies its own report. If it
    // throws, nothing has been copied or queued yet.
    const QString pdf = ExportPdf(Folder, name);
    const QString copy = QDir(copyFolder).filePath(name);
    // A PDF stays only with its mail queued: a failure past this point
    // takes the files away again.
    try {
        QDir().mkpath(copyFolder);
        // QFile::copy does not overwrite, so without this removal an invoice mailed a second time
        // would fail on its earlier copy.
        QFile::remove(copy);
        if (!QFile::copy(pdf, copy))
            RaiseError(QStringLiteral("Fisierul %1 nu a putut fi copiat in %2!").arg(pdf, copyFolder));
        const QString logo = AppParam(QStringLiteral("EMAIL_ATTACH_LOGO"), QStringLiteral("VAL"));
        const QString attachment = serverFolder + QLatin1Char('/') + name;
        // The head's comment, when there is one, stands in the mail in place of the list of lines.
        QString items = m->fieldByName(QStringLiteral("Comentariu"))->asString().trimmed();
        if (items.isEmpty()) {
            // The lines are read from the database and not from the open dataset, which keeps its
            // position. Each one becomes "product - description" followed by an HTML line break.
            const auto lines = con.select(QStringLiteral("select P.Nume, ED.Descriere from _ElemDocument ED left join _Produs P "
                                                         "on P.IdProdus = ED.IdProdus where ED.IdSpatiu = :s and ED.IdDocument = :d "
                                                         "order by ED.IdElemDocument"),
                                          db::params({{QStringLiteral("s"), Bo.CurrentIdSpatiu()}, {QStringLiteral("d"), Bo.CurrentIdDocument()}}));
            for (const auto& r : lines.rows)
                items += r[0].toString() + QStringLiteral(" - ") + r[1].toString() + QStringLiteral("<BR>");
        }
        QString body = AppParam(QStringLiteral("EMAIL_BODY_CLIENT"), QStringLiteral("VAL"));
        // The items replace every "%s" in the configured text. Text without the mark gets them at
        // its end, and with no text configured the items alone are the body.
        body = body.contains(QLatin1String("%s")) ? QString(body).replace(QLatin1String("%s"), items) : body + items;
        // Attachments are listed in one field separated by semicolons, the logo first when one is
        // configured.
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
        // The exception goes on after the cleanup, so a run over several invoices can report this
        // one and continue.
        QFile::remove(pdf);
        QFile::remove(copy);
        throw;
    }
    return true;
}

// Shows the list under another condition by swapping the master query's SQL for one opening.
// Select must end where a where clause can follow and must know the alias D, which the ordering
// uses. Condition enters the SQL as it stands, so build it from numbers, as the invoice copy does.
void OpenListWhere(TFBODoc& Bo, const QString& Select, const QString& Condition)
{
    TQivQuery* q = Bo.Component<TQivQuery>(QStringLiteral("qMaster"));
    // Kept so that both ways out, success and exception, can put the usual query back.
    const QStringList saved = q->SQL();
    ds::DataSet* m = Bo.Master();
    try {
        q->SetSQL(QString(Select + QStringLiteral("\nwhere ") + Condition + QStringLiteral("\norder by D.DataDocument, D.NumarDocument"))
                      .split(QLatin1Char('\n')));
        m->setCommandText(QString());
        m->close();
        // The list's own filter is off while the rows open, so that Condition alone decides what
        // is shown; otherwise a wanted invoice could fall outside the filter.
        masterlist::SetFilterProperty(&Bo, "Active", false);
        m->open();
        Bo.SyncMasterDetail();
    } catch (...) {
        q->SetSQL(saved);
        masterlist::SetFilterProperty(&Bo, "Active", true);
        throw;
    }
    // The rows already fetched stay on screen; the restored SQL and filter count from the next
    // time the list is opened.
    q->SetSQL(saved);
    masterlist::SetFilterProperty(&Bo, "Active", true);
}

// Makes each listed invoice the current one and runs the step on it, collecting the failures
// instead of stopping at the first. An empty result means that no step threw. The list is left
// where the last step put it.
QStringList ForEachDocument(TFBODoc& Bo, const QList<int>& Ids, const std::function<void()>& Each)
{
    QStringList failures;
    ds::DataSet* m = Bo.Master();
    for (int id : Ids) {
        // An id that is not among the loaded rows is reported under the id itself, as its document
        // number cannot be read.
        if (!m->locate(QStringLiteral("IdDocument"), id)) {
            failures << QStringLiteral("%1: documentul nu este in lista").arg(id);
            continue;
        }
        try {
            Each();
        } catch (const std::exception& e) {
            failures << m->fieldByName(QStringLiteral("NumarDocument"))->asString() + QStringLiteral(": ") + QString::fromUtf8(e.what());
        }
    }
    return failures;
}

// Gives each invoice of a batch its own file name. Number "12" becomes "12.pdf"; a second "12"
// with id 905 becomes "12_905.pdf"; an invoice without a number and with that id becomes
// "Factura_905.pdf". Pass the same Used set through the whole batch, since it is what reveals the
// repeats.
QString PdfNameFor(QSet<QString>& Used, const QString& Number, int IdDocument)
{
    // An invoice not yet numbered goes under its id.
    const QString number = Number.trimmed().isEmpty() ? QStringLiteral("Factura") : Number.trimmed();
    QString name = (Number.trimmed().isEmpty() ? number + QStringLiteral("_") + QString::number(IdDocument) : number)
                   + QStringLiteral(".pdf");
    // Names are compared in lower case because on Windows "A1.pdf" and "a1.pdf" are the same file,
    // and the second would replace the first.
    if (Used.contains(name.toLower()))
        name = number + QStringLiteral("_") + QString::number(IdDocument) + QStringLiteral(".pdf");
    Used.insert(name.toLower());
    return name;
}

} // namespace pv::sales::steps

namespace pv::sales::steps {

// Gives the current line its first cost-centre row, or brings an existing one in step with the
// line. Rows has to be showing the current line's rows already, since its being empty is what
// decides between the two.
void FillLineCostCentres(TFBODoc& Bo, TQivClientDataSet* Rows)
{
    ds::DataSet* d = Bo.Detail();
    const int productType = AppParam(QStringLiteral("CENTRU_PRODUS"), QStringLiteral("VAL")).toInt();
    const Money quantity = stepMoney(d->fieldByName(QStringLiteral("CantDoc")));
    if (Rows->isEmpty()) {
        // Without a configured product type a new line gets no row at all; rows that already exist
        // are still kept in step below.
        if (productType == 0)
            return;
        db::Connection& con = RequireProgramConnection();
        // The column a type fills is the one configured for it, apart from
        // the types' own order; a type not configured fills none.
        auto orderOf = [&](int type) {
            // If type 7 is configured with order 4, it fills IdCentruCost4. Order 0 stands for "no
            // column", which the range tests from 1 to 10 below turn away.
            return type == 0 ? 0
                             : con.scalar(QStringLiteral("select Ordine from _C_ConfigurareCentruCost where IdTipCentruCost = :t"),
                                          db::params({{QStringLiteral("t"), type}}))
                                   .toInt();
        };
        const int productOrder = orderOf(productType);
        const int locationOrder = orderOf(AppParam(QStringLiteral("CENTRU_LOCATIE"), QStringLiteral("VAL")).toInt());
        const int locationCentre = AppParam(QStringLiteral("CC_LOCATIE"), QStringLiteral("VAL")).toInt();
        const auto product = con.select(QStringLiteral("select IdCentruCost2, IdCentruCost3 from _ProdusCentruCost where IdProdus = :p"),
                                        db::params({{QStringLiteral("p"), d->fieldByName(QStringLiteral("IdProdus"))->value()}}));
        // Held from the append to the return, so handlers that look at this guard can tell the row
        // being filled here from one the user is typing.
        documents::GuardScope guard(Bo.CostCentreEditGuard);
        Rows->append();
        auto column = [&](int order) { return Rows->findField(QStringLiteral("IdCentruCost%1").arg(order)); };
        // The column is looked up with findField, as the rows need not have all ten. This comes
        // before the product's part, so where both types share a column the template's centre
        // written later is the one that stays.
        if (locationOrder >= 1 && locationOrder <= 10 && locationCentre != 0)
            if (ds::Field* f = column(locationOrder))
                f->setAsInteger(locationCentre);
        if (productOrder >= 1 && productOrder <= 10) {
            // While a template is being applied, a cost centre named on its line takes precedence
            // over those kept for the product.
            if (Bo.ApplyingTemplate && Bo.CurrentTemplateLine && !Bo.CurrentTemplateLine->IdCentruCost.isNull()) {
                if (ds::Field* f = column(productOrder))
                    f->setValue(Bo.CurrentTemplateLine->IdCentruCost);
            } else if (!product.isEmpty()) {
                if (!product.rows[0][0].isNull())
                    Rows->fieldByName(QStringLiteral("IdCentruCost2"))->setValue(product.rows[0][0]);
                if (!product.rows[0][1].isNull())
                    Rows->fieldByName(QStringLiteral("IdCentruCost3"))->setValue(product.rows[0][1]);
            }
        }
        Rows->fieldByName(QStringLiteral("Cant"))->setAsMoney(quantity);
        Rows->post();
        return;
    }
    // A row left behind by a change of quantity or price follows the line.
    const Money value = quantity * stepMoney(d->fieldByName(QStringLiteral("PretCuDisc")));
    // The value shows whether the line has moved away from its row: 3 pieces at 20.00 make 60.00,
    // so a row still holding 50.00 is rewritten. A row that agrees is not touched, which spares an
    // edit and a post.
    if (stepMoney(Rows->fieldByName(QStringLiteral("Valoare"))) != value) {
        documents::GuardScope guard(Bo.CostCentreEditGuard);
        Rows->edit();
        Rows->fieldByName(QStringLiteral("Cant"))->setAsMoney(quantity);
        Rows->post();
    }
}

// Has the database copy the current invoice, then narrows the list to the copy. The keys are taken
// from the current row, so an empty or closed list returns 0 before anything is called.
int CloneInvoice(TFBODoc& Bo, const QString& Select, const QVariant& Date)
{
    ds::DataSet* m = Bo.Master();
    if (!m->isActive() || m->isEmpty())
        return 0;
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), Bo.CurrentIdSpatiu());
    p.set(QStringLiteral("@IdDocument"), Bo.CurrentIdDocument());
    p.set(QStringLiteral("@DataDocument"), Date);
    p.set(QStringLiteral("@IdDocumentNew"), 0);
    {
        // The transaction ends with this block, before the list is reopened, so the copy is
        // already committed when the query looks for it.
        DataModuleTransactionScope tran;
        RequireProgramConnection().callProcedure(QStringLiteral("_C_CloneazaFactura"), p);
        tran.commit();
    }
    const int id = p.value(QStringLiteral("@IdDocumentNew")).toInt();
    // The new id came back through the parameter set, where @IdDocumentNew went in as 0. The
    // location is that of the source invoice, read before the list closes.
    OpenListWhere(Bo, Select, QStringLiteral("D.IdSpatiu = %1 and D.IdDocument = %2").arg(Bo.CurrentIdSpatiu()).arg(id));
    return id;
}

} // namespace pv::sales::steps

namespace pv::sales::steps {

// Each entry gives a field's name, its SQL type and the level it belongs to: document, line or
// cost-centre row. The comment field is inserted by position, and 7 is the place right after
// Explicatie; adding or moving a header field before it means changing that number too.
TImportFields InvoiceImportLayout(bool WithComment)
{
    const auto h = QStringLiteral("header"), d = QStringLiteral("detail"), s = QStringLiteral("detailofdetail");
    TImportFields fields{{QStringLiteral("Data"), QStringLiteral("datetime"), h},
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
    // The service invoice's header has a comment beside the explanation.
    if (WithComment)
        fields.insert(7, {QStringLiteral("Comentariu"), QStringLiteral("varchar(1000)"), h});
    return fields;
}

namespace {

// The current row's fields as XML attributes, appended to `out`; a null
// field is left out (the import reads a missing attribute as empty), and so
// are the hidden keys that only group the rows. A value XML cannot carry
// (a control character) refuses the import, naming the record (`record`)
// and the field.
void appendAttributes(QString& out, ds::DataSet* d, const QString& record)
{
    for (ds::Field* f : d->fields()) {
        if (!f->visible() || f->isNull())
            continue;
        const QString value = f->asString();
        // Checked before anything of this field is written. The record's description and the
        // field's name go into the message, so the user can find the cell in the imported file.
        const QString refused = fmt::XmlForbiddenCharMessage(value, record + QStringLiteral(", campul ") + f->fieldName());
        if (!refused.isEmpty())
            RaiseError(refused);
        out += QLatin1Char(' ');
        out += f->fieldName();
        out += QLatin1String("=\"");
        // Most text needs no escaping and is appended as it is. Tabs and line breaks count as
        // special too, because an XML parser reads a raw one inside an attribute as a space.
        const bool plain = std::none_of(value.cbegin(), value.cend(), [](QChar c) {
            return c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('&') || c == QLatin1Char('"')
                || c == QLatin1Char('\'') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
        });
        out += plain ? value : fmt::XmlEscaped(value);
        out += QLatin1Char('"');
    }
}


} // namespace

// The documents of the import, each with its lines and each line with its
// cost-centre rows, as the import procedures read them. The rows of each
// level are grouped by their keys (IdNota, IdElemNota) in one pass with the
// datasets' links switched off: following the link filtered all the lines
// again for every document (a file of 100 invoices of 100 lines: a million
// rows filtered to write 10,000).
QString InvoiceImportXml(ds::DataSet* Documents, ds::DataSet* Lines, ds::DataSet* CostCentreRows)
{
    // Switches a dataset's filter and scroll handler off for as long as it lives and puts both
    // back in its destructor, so they return even when a refused value ends the import by an
    // exception. A null dataset is accepted, as the cost-centre rows may be missing.
    struct Unlinked {
        ds::DataSet* d;
        ds::DataSet::Event scroll;
        bool filtered;
        explicit Unlinked(ds::DataSet* set) : d(set), scroll(set ? set->afterScroll : nullptr), filtered(set && set->filtered())
        {
            if (!d)
                return;
            // The handler goes before the filter changes, so that the change itself cannot set it
            // off.
            d->afterScroll = nullptr;
            d->setFiltered(false);
        }
        ~Unlinked()
        {
            if (!d)
                return;
            // The reverse order of the constructor: the filter is restored while the handler is
            // still off.
            d->setFiltered(filtered);
            d->afterScroll = scroll;
        }
    };
    const Unlinked documents(Documents), lines(Lines), costCentres(CostCentreRows);
    // Finds the field once and returns a reader for it; each call of the reader gives the key of
    // whatever row is current then, without looking the field up by name again.
    const auto key = [](ds::DataSet* d, const char* name) {
        const ds::Field* f = d->fieldByName(QLatin1String(name));
        return [f] { return f->asLargeInt(); };
    };
    // The text is built from the bottom up: cost-centre rows by line, then lines by document, then
    // the documents. The rows are grouped by IdElemNota alone, so that key has to be unique across
    // the whole import and not just within a document.
    QHash<qint64, QString> rowsOfLine;
    if (CostCentreRows) {
        const auto line = key(CostCentreRows, "IdElemNota");
        for (CostCentreRows->first(); !CostCentreRows->eof(); CostCentreRows->next()) {
            QString& text = rowsOfLine[line()];
            text += QLatin1String("<DocumentDetailDetail");
            appendAttributes(text, CostCentreRows,
                                        QStringLiteral("Documentul %1, linia %2, centrul de cost")
                                            .arg(key(CostCentreRows, "IdNota")())
                                            .arg(line()));
            text += QLatin1String("></DocumentDetailDetail>");
        }
    }
    QHash<qint64, QString> linesOfDocument;
    const auto lineDocument = key(Lines, "IdNota"), line = key(Lines, "IdElemNota");
    for (Lines->first(); !Lines->eof(); Lines->next()) {
        QString& text = linesOfDocument[lineDocument()];
        text += QLatin1String("<DocumentDetail");
        appendAttributes(text, Lines, QStringLiteral("Documentul %1, linia %2").arg(lineDocument()).arg(line()));
        text += QLatin1Char('>');
        // A line without cost-centre rows gets empty text here and is still written. Its rows must
        // all have been gathered by now, which is why they are walked first.
        text += rowsOfLine.value(line());
        text += QLatin1String("</DocumentDetail>");
    }
    QString text = QStringLiteral("<Documents>");
    const auto document = key(Documents, "IdNota");
    for (Documents->first(); !Documents->eof(); Documents->next()) {
        text += QLatin1String("<Document");
        appendAttributes(text, Documents, QStringLiteral("Documentul %1").arg(document()));
        text += QLatin1Char('>');
        // Documents come out in their dataset's order, each with its lines in theirs. One without
        // lines is written as an empty element, and lines whose IdNota matches no document are
        // left out.
        text += linesOfDocument.value(document());
        text += QLatin1String("</Document>");
    }
    return text + QStringLiteral("</Documents>");
}

} // namespace pv::sales::steps
