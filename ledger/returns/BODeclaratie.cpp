/*
 * Holds what the tax returns share: the file helpers, and a base class that numbers, prefills,
 * checks and dates the return's header. For a new return BOManager_M_OnPutMasterId copies
 * CopiedColumns() from the latest return of the same ReturnType and then calls
 * NewReturnDefaults(), both of which derived classes override. The field handlers keep the period
 * and the dates in step, with m_settingDates stopping one from setting off another. For a file,
 * RunReturnProcedure supplies the rows, ReturnFileLines turns them into text and WriteReturnFile
 * stores it.
 */
#include "ledger/returns/BODeclaratie.h"

#include <QFile>

#include "framework/data/DataModuleServices.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/widgets/FileDialogs.h"

namespace pv {

namespace returnheader {

ReturnFileQuestion& question()
{
    // A single function object for the whole program, created on first use. While it is empty,
    // AskReturnFileName shows the real dialog.
    static ReturnFileQuestion q;
    return q;
}

ds::Field* hf(ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

} // namespace returnheader

using returnheader::hf;

QString AskReturnFileName(const QString& filter, const QString& proposed)
{
    // An installed question answers instead of the dialog and gets the filter in its original
    // form, with the bar.
    if (returnheader::question())
        return returnheader::question()(filter, proposed);
    // "xml file|*.xml" as the dialog writes it: "xml file (*.xml)". The
    // dialog asks before overwriting and adds no extension by itself.
    QString f = filter;
    const int bar = f.indexOf(QLatin1Char('|'));
    if (bar >= 0)
        f = f.left(bar) + QStringLiteral(" (") + f.mid(bar + 1) + QLatin1Char(')');
    return pv::wdg::saveFileName(nullptr, QStringLiteral("Salveaza"), proposed, f);
}

ReturnFileQuestion SetReturnFileQuestion(ReturnFileQuestion q)
{
    // Returns the question that was set before, so that the caller can put it back. Setting an
    // empty one brings the dialog back.
    ReturnFileQuestion previous = std::move(returnheader::question());
    returnheader::question() = std::move(q);
    return previous;
}

// The month given is the last one of the period. Kind "T" with 2024 and 3 goes back two months and
// gives 1 January to 31 March 2024; "L" with 2024 and 2 ends on 29 February. A month such as 13
// gives two invalid dates, and an unknown kind gives an invalid start with a valid end.
QPair<QDate, QDate> ReturnPeriod(const QString& kind, int year, int month)
{
    const QDate first(year, month, 1);
    if (!first.isValid())
        return {};
    // The first of the next month less one day gives the last day for any month length and across
    // the end of a year.
    const QDate end = first.addMonths(1).addDays(-1);
    int back = -1;
    if (kind == QLatin1String("L"))
        back = 0;
    else if (kind == QLatin1String("T"))
        back = 2;
    else if (kind == QLatin1String("S"))
        back = 5;
    else if (kind == QLatin1String("A"))
        back = 11;
    return {back < 0 ? QDate() : first.addMonths(-back), end};
}

QString NameWithExtension(const QString& name, const QString& extension)
{
    return name.contains(extension, Qt::CaseSensitive) ? name : name + extension;
}

QStringList ReturnFileLines(const db::ResultSet& rows)
{
    QStringList lines;
    // Each row gives one line, in the order of the result. Without a COLUMN1 the lines are empty,
    // but their number stays the same.
    const int c = rows.columnIndex(QStringLiteral("COLUMN1"));
    for (const auto& r : rows.rows)
        lines << (c >= 0 ? r[c].toString() : QString());
    return lines;
}

void WriteReturnFile(const QString& fileName, const QStringList& lines)
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        RaiseError(QStringLiteral("Fisierul %1 nu poate fi scris: %2").arg(fileName, f.errorString()));
    for (const QString& l : lines)
        f.write(l.toUtf8() + "\r\n");
    // The writes may only have reached the buffer; flushing here lets a failure such as a full
    // disk be reported, which the closing of the file by the destructor could not do.
    if (!f.flush())
        RaiseError(QStringLiteral("Fisierul %1 nu poate fi scris: %2").arg(fileName, f.errorString()));
}

QStringList TFBODeclaratie::CopiedColumns() const
{
    return {QStringLiteral("CodFiscal"), QStringLiteral("Societate"), QStringLiteral("DomiciliuFiscal"),
            QStringLiteral("Telefon"),   QStringLiteral("Fax"),       QStringLiteral("Email"),
            QStringLiteral("Nume"),      QStringLiteral("Prenume"),   QStringLiteral("Functie"),
            QStringLiteral("Tip"),       QStringLiteral("BifaRectificativa")};
}

void TFBODeclaratie::NewReturnDefaults()
{
    ds::DataSet* m = Master();
    // Runs after the copy from the latest return, so this 0 overrules the BifaRectificativa
    // brought by CopiedColumns().
    hf(m, "Tip")->setValue(ReturnType);
    hf(m, "BifaRectificativa")->setValue(0);
}

void TFBODeclaratie::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    hf(m, "IdDeclaratie")->setValue(GetNextId(QStringLiteral("DeclaratieFiscala")));
    // The flags are set before the copy, so they have a value even when there is no earlier return
    // or the type does not copy them.
    for (const char* flag : {"BifaCereale", "BifaRambursTVA", "BifaOpInterne", "BifaRectificativa"})
        hf(m, flag)->setValue(0);
    // The identification of the latest return of the type, never its dates.
    const db::ResultSet latest = RequireProgramConnection().select(
        QStringLiteral("select * from _C_Declaratie where Tip = :TipDeclaratie order by StartDate desc, IdDeclaratie desc limit 1"),
        db::params({{QStringLiteral("TipDeclaratie"), ReturnType}}));
    // Columns missing from either the header or the result are skipped, so one list can serve
    // returns with different columns. When two returns start on the same day, the higher
    // IdDeclaratie is taken.
    if (!latest.rows.isEmpty())
        for (const QString& column : CopiedColumns()) {
            ds::Field* f = m->findField(column);
            const int c = latest.columnIndex(column);
            if (f && c >= 0)
                f->setValue(latest.rows[0][c]);
        }
    // While the flag is set, MasterPeriodChange and MasterEndDateChange do nothing, so the
    // defaults can set year, month and dates in any order without their being recalculated.
    m_settingDates = true;
    NewReturnDefaults();
    m_settingDates = false;
}

void TFBODeclaratie::requireText(const char* field, const QString& message)
{
    // A column the header does not have is treated like an empty one and raises the message too.
    ds::Field* f = Master()->findField(QLatin1String(field));
    if (!f || f->isNull() || f->asString().trimmed().isEmpty())
        RaiseError(message);
}

void TFBODeclaratie::BOManager_M_OnCheckMaster()
{
    ds::DataSet* m = Master();
    // What is required depends on the type: 100 needs year and month, 394 and 300 a period, and
    // 300 also the bank, the pro-rata and the CAEN code. The dates and the identification are
    // required of every type that uses this check.
    const bool d300 = ReturnType == QLatin1String("300"), d100 = ReturnType == QLatin1String("100");
    if (d100) {
        if (hf(m, "Anul")->isNull() || hf(m, "Luna")->isNull())
            RaiseError(QStringLiteral("Completati anul si luna pentru realizarea declaratiei!"));
    } else if ((ReturnType == QLatin1String("394") || d300) && hf(m, "Perioada")->asString().trimmed().isEmpty()) {
        RaiseError(QStringLiteral("Selectati perioada declaratiei!"));
    }
    if (hf(m, "StartDate")->isNull() || hf(m, "EndDate")->isNull())
        RaiseError(QStringLiteral("Completati data de inceput si sfarsit pentru realizarea declaratiei!"));
    requireText("CodFiscal", QStringLiteral("Completati codul fiscal al societatii!"));
    requireText("Societate", QStringLiteral("Completati denumirea societatii!"));
    requireText("DomiciliuFiscal", QStringLiteral("Completati domiciliul fiscal al societatii!"));
    if (d300) {
        requireText("Banca", QStringLiteral("Completati banca!"));
        requireText("ContBanca", QStringLiteral("Completati contul bancar!"));
        // Only null is refused, so a pro-rata of 0 is accepted.
        if (hf(m, "ProRataDeducere")->isNull())
            RaiseError(QStringLiteral("Completati pro-rata de deducere!"));
        requireText("CodCAEN", QStringLiteral("Completati codul CAEN!"));
    }
    requireText("Nume", QStringLiteral("Completati numele persoanei care face declaratia!"));
    requireText("Prenume", QStringLiteral("Completati prenumele persoanei care face declaratia!"));
    requireText("Functie", QStringLiteral("Completati functia persoanei care face declaratia!"));
}

void TFBODeclaratie::BOManager_MD_OnPutDetailId()
{
    // A line added by hand belongs to the return it is typed in.
    if (ds::Field* f = Detail()->findField(QStringLiteral("IdDeclaratie")))
        f->setValue(hf(Master(), "IdDeclaratie")->value());
}

bool TFBODeclaratie::CanInsertDetail()
{
    ds::DataSet* m = Master();
    // CanModifyDetail and CanDeleteDetail call this virtual method, so an override returning false
    // makes them return false too, and AddDetail then does nothing.
    return m->isActive() && m->recordCount() > 0 && RightsLevel() >= 1;
}

bool TFBODeclaratie::CanDeleteDetail()
{
    return CanInsertDetail() && Detail()->isActive() && Detail()->recordCount() > 0;
}

bool TFBODeclaratie::CanModifyDetail() { return CanInsertDetail(); }

void TFBODeclaratie::AddDetail()
{
    if (!CanInsertDetail())
        return;
    ds::DataSet* m = Master();
    // The header is posted before the line is appended, so the line refers to a header that is no
    // longer in the middle of an edit.
    if (m->state() != ds::DataSetState::Browse)
        m->post();
    if (!Detail()->isActive())
        SyncMasterDetail();
    Detail()->append();
    BOManager_MD_OnPutDetailId();
}

void TFBODeclaratie::ComputePeriodDates()
{
    ds::DataSet* m = Master();
    ds::Field* kind = m->findField(QStringLiteral("Perioada"));
    // Nothing is computed until kind, year and month are all there; the header may also have no
    // Perioada column at all.
    if (!kind || kind->isNull() || hf(m, "Anul")->isNull() || hf(m, "Luna")->isNull())
        return;
    const auto period = ReturnPeriod(kind->asString().trimmed(), hf(m, "Anul")->asInteger(), hf(m, "Luna")->asInteger());
    if (!period.second.isValid())
        return;
    if (m->state() == ds::DataSetState::Browse)
        m->edit();
    m_settingDates = true;
    hf(m, "EndDate")->setValue(period.second.startOfDay());
    // An unknown kind gives no start, so StartDate keeps its value and only EndDate changes. Kind
    // "T" with June 2024 sets 1 April and 30 June.
    if (period.first.isValid())
        hf(m, "StartDate")->setValue(period.first.startOfDay());
    m_settingDates = false;
}

void TFBODeclaratie::MasterPeriodChange(ds::Field*)
{
    // Setting the dates can lead back into the handlers, so a change made by this class itself is
    // ignored.
    if (m_settingDates)
        return;
    if (ReturnType == QLatin1String("100")) {
        // The month alone: both set give its first and last day.
        ds::DataSet* m = Master();
        if (hf(m, "Anul")->isNull() || hf(m, "Luna")->isNull())
            return;
        // Return 100 does not look at Perioada: the fixed kind "L" makes the period the single
        // month chosen.
        const auto period = ReturnPeriod(QStringLiteral("L"), hf(m, "Anul")->asInteger(), hf(m, "Luna")->asInteger());
        if (!period.second.isValid())
            return;
        m_settingDates = true;
        hf(m, "StartDate")->setValue(period.first.startOfDay());
        hf(m, "EndDate")->setValue(period.second.startOfDay());
        m_settingDates = false;
        return;
    }
    // For 390 the direction is reversed: MasterEndDateChange derives year and month from the typed
    // end, so nothing is computed from them here.
    if (ReturnType != QLatin1String("390"))
        ComputePeriodDates();
}

void TFBODeclaratie::MasterEndDateChange(ds::Field* Sender)
{
    // The D390's dates are typed; its year and month follow the end.
    if (m_settingDates || ReturnType != QLatin1String("390") || Sender->isNull())
        return;
    m_settingDates = true;
    // An end of 31 May 2024 gives the year 2024 and the month 5.
    hf(Master(), "Anul")->setValue(Sender->asDateTime().date().year());
    hf(Master(), "Luna")->setValue(Sender->asDateTime().date().month());
    m_settingDates = false;
}

void TFBODeclaratie::MasterMonthChange(ds::Field* Sender) { MasterPeriodChange(Sender); }

void TFBODeclaratie::BOManagerInitializeDictionary()
{
    // Closing and opening reads the lists again. A list this return does not have is skipped, and
    // only direct children are searched.
    for (const char* name : {"CAEN", "Tari", "CoteTVA"})
        if (auto* list = findChild<ds::DataSet*>(QLatin1String(name), Qt::FindDirectChildrenOnly)) {
            list->close();
            list->open();
        }
}

db::ResultSet TFBODeclaratie::RunReturnProcedure(const QString& procedure, const QList<QPair<QString, QVariant>>& extra,
                                                 int* returnValue)
{
    db::Params p;
    // Only the key identifies the return to the procedure, so callers save their edits first if it
    // has to see them.
    p.set(QStringLiteral("@IdDeclaratie"), hf(Master(), "IdDeclaratie")->value());
    for (const auto& e : extra)
        p.set(e.first, e.second);
    db::ResultSet rs;
    try {
        rs = RequireProgramConnection().callProcedure(procedure, p);
    } catch (const db::ConnectionError&) {
        // Passed on unchanged, so that a lost connection is not shown as a refusal by the
        // procedure in the handler below.
        throw;
    } catch (const db::DbError& e) {
        // A return procedure refuses a return it cannot write (nothing to
        // declare, a rate its form lacks, ...) by raising its reason: that is
        // the user's to read as a message, not a program fault to report.
        // What the server or the driver says about a statement keeps its way.
        if (!e.sql().isEmpty() || !e.nativeCode().isEmpty())
            throw;
        RaiseError(e.message());
    }
    // The call leaves the procedure's return value in the same parameter set; when it is absent,
    // the caller gets 0.
    if (returnValue)
        *returnValue = p.value(QStringLiteral("@RETURN_VALUE")).toInt();
    return rs;
}

} // namespace pv

#include "moc_BODeclaratie.cpp"
