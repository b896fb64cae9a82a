/*
 * Runs a month's salary settlement on top of TFBOStageMonth: it builds the rows, keeps row totals
 * in step while the user types, recomputes state contributions, and fills and writes the D112
 * declaration. The heavy work is done by stored procedures in the database, so several operations
 * save pending edits first and re-read afterwards. The month comes from CurrentMonth, where an
 * IdLunaSalariu of 0 is treated as no month. The breakdown and the bonus and deduction lists are
 * child datasets that follow the current row through parameters and filters.
 */
#include "payroll/month/BOLichidare.h"
#include "d112/D112Questions.h"

#include <QApplication>
#include <QFile>

#include "framework/data/DataModuleServices.h"
#include "framework/data/UtilText.h"
#include "framework/forms/DataSetViewers.h"
#include "payroll/declaration/MonthDeclarationQuestion.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "platform/db/Connection.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/FileDialogs.h"

namespace pv {

QString TFBOLichidare::FetchConfirmation(payroll::FetchMode Mode) const
{
    switch (Mode) {
    case payroll::FetchMode::All:
        return QStringLiteral("Doriti readucerea lichidarii pentru toate persoanele?");
    case payroll::FetchMode::Missing:
        return QStringLiteral("Doriti readucerea lichidarii pentru persoanele care un sunt in lista de lichidare?");
    case payroll::FetchMode::Current:
        break;
    }
    return QStringLiteral("Doriti readucerea lichidarii pentru angajatul curent?");
}

bool TFBOLichidare::StageEditable() const
{
    return Master()->isActive() && !Master()->isEmpty() && !MonthClosed();
}

bool TFBOLichidare::Fetch(payroll::FetchMode Mode)
{
    // The settlement is made of the month's timesheet: without one it would
    // bring nobody, and the user would not know why.
    if (const int month = CurrentMonth().IdLunaSalariu; month != 0
        && RequireProgramConnection()
                   .scalar(QStringLiteral("select count(*) from _HR_Pontaj where IdLunaSalariu = :m"),
                           db::params({{QStringLiteral("m"), month}}))
                   .toInt()
               == 0)
        RaiseError(QStringLiteral("Luna nu are pontaj! Generati intai pontajul lunii (Pontaj), apoi lichidarea."));
    // The timesheet test comes first, so a month without one raises before anything is saved.
    // Answering No does not stop the fetch; the edits stay pending until it has succeeded.
    if (HasChanges() &&
        TranslatedMessageDlg(QStringLiteral("Lichidarea a fost modificata.\nDoriti sa salvati aceste modificari?"),
                             MessageKind::Confirmation, MessageButtons::YesNo) == MessageButton::Yes)
        Save();
    const bool done = TFBOStageMonth::Fetch(Mode);
    if (done) {
        // What the user left unsaved is gone with the re-read.
        if (HasChanges())
            CancelChangesWithoutQuestion();
    }
    return done;
}

void TFBOLichidare::SaveAndRefetchCurrent()
{
    Save();
    // Remembered before the fetch, because the re-read may leave the cursor on another employee.
    const QVariant who = CurrentEmployee();
    if (Fetch(payroll::FetchMode::Current) && !who.isNull())
        Detail()->locate(QStringLiteral("IdAngajat"), who);
}

void TFBOLichidare::CalcStateContributions()
{
    if (!StageEditable())
        RaiseError(QStringLiteral("Luna salariala este inchisa: darile nu mai pot fi recalculate!"));
    if (TranslatedMessageDlg(QStringLiteral("Doriti recalcularea darilor catre stat?"), MessageKind::Confirmation,
                             MessageButtons::YesNo) != MessageButton::Yes)
        return;
    const payroll::StageMonth m = CurrentMonth();
    {
        DataModuleTransactionScope tran;
        // Only a browsing dataset is put into edit; one already being edited keeps its pending
        // values, and they are posted together with the flag.
        if (Master()->state() == ds::DataSetState::Browse)
            Master()->edit();
        Master()->fieldByName(QStringLiteral("StareLichidare"))->setValue(0);
        m_systemReopen = true;
        Master()->post();
        db::Params p;
        p.set(QStringLiteral("@An"), m.An);
        p.set(QStringLiteral("@Luna"), m.Luna);
        p.set(QStringLiteral("@IdFG"), m.idFG);
        p.set(QStringLiteral("@IdLunaSalariu"), m.IdLunaSalariu);
        RequireProgramConnection().callProcedure(QStringLiteral("_HR_CalculDariLichidare"), p);
        tran.commit();
    }
    // Re-reads all rows after the commit, since the procedure works in the database and the open
    // datasets do not pick up its results by themselves.
    ReReadAfterFetch(payroll::FetchMode::All);
}

QPair<int, int> TFBOLichidare::FillDeclaration112()
{
    // The procedure works from the settlement in the database, so edits still in memory are saved
    // first.
    if (HasChanges())
        Save();
    db::Params p;
    p.set(QStringLiteral("@IdLunaSalariu"), CurrentMonth().IdLunaSalariu);
    // The refill question is settled before the transaction opens, so none is held open while the
    // user decides.
    p.set(QStringLiteral("@Inlocuieste"), payroll::ConfirmMonthDeclarationRefill(CurrentMonth().IdLunaSalariu));
    DataModuleTransactionScope tran;
    const db::ResultSet rs = RequireProgramConnection().callProcedure(QStringLiteral("_HR_CompleteazaD112"), p);
    tran.commit();
    if (rs.isEmpty())
        return {0, 0};
    return {rs.rows[0][0].toInt(), rs.rows[0][1].toInt()};
}

void TFBOLichidare::SaveDeclaratie112(const QString& FileName)
{
    // Destroyed on every way out, including the early returns and raised errors, so the wait
    // cursor is taken off again. Without an application object the cursor is left alone.
    struct Busy {
        Busy() { if (qApp) QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~Busy() { if (qApp) QApplication::restoreOverrideCursor(); }
    } busy;
    if (HasChanges())
        Save();
    const int month = CurrentMonth().IdLunaSalariu;
    db::Params p;
    p.set(QStringLiteral("@IdLunaSalariu"), month);
    p.set(QStringLiteral("@Inlocuieste"), payroll::ConfirmMonthDeclarationRefill(month));
    db::Connection& con = RequireProgramConnection();
    QVariant fg, decl;
    {
        // Filling and checking share one transaction; it is committed before the user is asked
        // about errors or a file name.
        DataModuleTransactionScope tran;
        const db::ResultSet keys = con.callProcedure(QStringLiteral("_HR_CompleteazaD112"), p);
        fg = keys.rows[0][0];
        decl = keys.rows[0][1];
        // The declaration's own check; its messages stay for the D112 screen.
        db::Params k;
        k.set(QStringLiteral("@IdFG"), fg);
        k.set(QStringLiteral("@IdDeclaratie"), decl);
        con.callProcedure(QStringLiteral("sv_VerificareDate"), k);
        tran.commit();
    }
    // The check's messages are read back after the commit: their count and the first text, in Id
    // order, go into the question. Declining ends here without a file, but the filled declaration
    // stays in the database.
    const db::ResultSet found = con.select(QStringLiteral("select Mesaj1 from sv_Verificari where IdFG = :fg and "
                                                          "IdDeclaratie = :d order by Id"),
                                           db::params({{QStringLiteral("fg"), fg}, {QStringLiteral("d"), decl}}));
    if (!d112::ConfirmFileDespiteErrors(int(found.rows.size()), found.isEmpty() ? QString() : found.rows[0][0].toString()))
        return;
    db::Params k;
    k.set(QStringLiteral("@IdFG"), fg);
    k.set(QStringLiteral("@IdDeclaratie"), decl);
    const db::ResultSet rs = con.callProcedure(QStringLiteral("_HR_FisierD112"), k);
    QString name = FileName;
    if (name.isEmpty())
        name = pv::wdg::saveFileName(nullptr);
    if (name.isEmpty())
        return;
    // The extension once: a name that already ends in it keeps it as is.
    if (!name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
        name += QStringLiteral(".xml");
    QFile f(name);
    // An existing file is replaced. Text mode is not set, so the CR LF below is written as is on
    // every platform.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        RaiseError(QStringLiteral("Fisierul %1 nu poate fi scris: %2").arg(name, f.errorString()));
    for (const auto& row : rs.rows) {
        // Each row is a whole line.
        f.write(row.value(0).toString().toUtf8());
        f.write("\r\n");
    }
    // Pushes out what is still buffered, so a failure there raises before the success message.
    if (!f.flush())
        RaiseError(QStringLiteral("Fisierul %1 nu poate fi scris: %2").arg(name, f.errorString()));
    f.close();
    SayFileWritten(name, QStringLiteral("Fisierul D112 a fost scris:"));
}

void TFBOLichidare::PayrollReport(int Kind, QString& File, QStringList& Names, QStringList& Values) const
{
    const payroll::StageMonth m = CurrentMonth();
    const QString an = QString::number(m.An), luna = QString::number(m.Luna);
    static const char* const files[] = {"HR_CentralizSalarii.rpt", "HR_CentConMed.rpt",
                                        "HR_CentralizatorLichidare.rpt", "HR_StatSalarii.rpt",
                                        "HR_Fluturasi.rpt", "HR_ListaFluturasi.rpt", "HR_Fluturas.rpt"};
    // Cleared first, so an unknown kind leaves the file name empty, which PrintPayrollReport takes
    // as nothing to print.
    File.clear();
    Names.clear();
    Values.clear();
    if (Kind < 1 || Kind > 7)
        return;
    File = QString::fromLatin1(files[Kind - 1]);
    // Names and values are matched by position. Kind 7 is for one employee and takes the month's
    // key, while kinds 1 to 6 take year and month; kind 5 adds a third, empty one.
    if (Kind == 7) {
        Names << QStringLiteral("@IdLunaSalariala") << QStringLiteral("@IdAngajat");
        Values << QString::number(m.IdLunaSalariu) << CurrentEmployee().toString();
        return;
    }
    Names << QStringLiteral("@An") << QStringLiteral("@Luna");
    Values << an << luna;
    if (Kind == 5) {
        Names << QStringLiteral("@IdContractAditional");
        Values << QString();
    }
}

void TFBOLichidare::PrintPayrollReport(int Kind)
{
    QString file;
    QStringList names, values;
    PayrollReport(Kind, file, names, values);
    if (file.isEmpty())
        return;
    DataModulePrintReport(file, names, values);
}

void TFBOLichidare::DetailAmountChange(ds::Field* Sender)
{
    if (m_inTotal)
        return;
    m_inTotal = true;
    struct Reset {
        bool& f;
        ~Reset() { f = false; }
    } reset{m_inTotal};
    ds::DataSet* d = Sender->dataSet();
    auto v = [d](const char* n) { return d->fieldByName(QString::fromLatin1(n))->asMoney(); };
    // A gross of 4000 at 110 percent gives 4400; with 300 of IndemnizatieCO, 100 of Penalizari and
    // the other amounts at 0 the total is 4600.
    d->fieldByName(QStringLiteral("TotalSalarii"))
        ->setAsMoney(v("SalariuBrutZL") * v("ProcRealizare") / Money::fromInt(100) + v("IndemnizatieCO") +
                     v("SalariuSupl") + v("PremiiCO") + v("SalariuOreNoapte") + v("OreWeekend") +
                     v("OreSarbatori") + v("OreNoapteSarbatori") + v("AlteDrepturi") + v("Premii") -
                     v("Penalizari"));
}

void TFBOLichidare::DetailProcChange(ds::Field* Sender)
{
    ds::DataSet* d = Sender->dataSet();
    const Money brut = d->fieldByName(QStringLiteral("SalariuBrutZL"))->asMoney();
    // Only the difference is stored: 4000 at 110 percent gives 400, and at 90 percent -400. Sender
    // must be the percent field, since its own value is used.
    d->fieldByName(QStringLiteral("DiferentaPlan"))
        ->setAsMoney(brut * Sender->asMoney() / Money::fromInt(100) - brut);
    DetailAmountChange(Sender);
}

void TFBOLichidare::DetailPaymentChange(ds::Field* Sender)
{
    if (m_inSplit)
        return;
    m_inSplit = true;
    struct Reset {
        bool& f;
        ~Reset() { f = false; }
    } reset{m_inSplit};
    payroll::SplitCardCash(Sender);
}

// ------------------------------------------------------------ screen lists

void TFBOLichidare::ReReadAfterFetch(payroll::FetchMode Mode)
{
    TFBOStageMonth::ReReadAfterFetch(Mode);
    if (ds::DataSet* b = Breakdown(); b && b->isActive()) {
        // FollowBreakdown reads again only when the dataset is closed or the month differs, so it
        // is closed here to force a read for the same month. A breakdown not yet opened is left
        // closed.
        b->close();
        FollowBreakdown();
    }
}

ds::DataSet* TFBOLichidare::Breakdown() const { return findChild<ds::DataSet*>(QStringLiteral("Lichidare")); }

void TFBOLichidare::FollowBreakdown()
{
    ds::DataSet* b = Breakdown();
    if (!b)
        return;
    const payroll::StageMonth month = CurrentMonth();
    if (month.IdLunaSalariu == 0) {
        if (b->isActive())
            b->close();
        return;
    }
    // Read again when the month changes.
    if (!b->isActive() || b->paramByName(QStringLiteral("IdLunaSalariu")).value.toInt() != month.IdLunaSalariu) {
        b->close();
        b->paramByName(QStringLiteral("IdLunaSalariu")).value = month.IdLunaSalariu;
        b->open();
    }
    const bool row = Detail()->isActive() && !Detail()->isEmpty() && !Detail()->fieldByName(QStringLiteral("IdContract"))->isNull();
    // Without a contract a fixed number takes the place of the key, so the filter of the previous
    // row's contract does not stay in force.
    const QString filter = QStringLiteral("IdContract = ")
        + (row ? QString::number(Detail()->fieldByName(QStringLiteral("IdContract"))->asInteger()) : QStringLiteral("-345345"));
    // Moving between rows of one contract leaves the filter as it is and avoids filtering again.
    if (b->filter() != filter || !b->filtered()) {
        b->setFilter(filter);
        b->setFiltered(true);
    }
}

ds::DataSet* TFBOLichidare::DeductionList(const QString& TypeName)
{
    const bool bonus = TypeName.compare(QLatin1String("Premii"), Qt::CaseInsensitive) == 0
        || TypeName.compare(QLatin1String("AlteDrepturi"), Qt::CaseInsensitive) == 0;
    auto* list = findChild<ds::DataSet*>(bonus ? QStringLiteral("qBonusuriLichidare") : QStringLiteral("qRetineriLichidare"));
    const payroll::StageMonth month = CurrentMonth();
    const QVariant employee = Detail()->isActive() && !Detail()->isEmpty()
        ? Detail()->fieldByName(QStringLiteral("IdAngajat"))->value() : QVariant();
    // Read again on each call, because the employee or month may have changed; with no current row
    // the employee parameter is null.
    list->close();
    list->paramByName(QStringLiteral("IdAngajat")).value = employee;
    list->paramByName(QStringLiteral("IdLunaSalariu")).value = month.IdLunaSalariu;
    list->open();
    // A name never becomes part of the filter's syntax: quotes are doubled.
    QString quoted = TypeName;
    // A type named A'B gives the filter Tip = 'A''B'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    list->setFilterOptions(ds::FilterOption::CaseInsensitive);
    list->setFilter(QStringLiteral("Tip = '") + quoted + QLatin1Char('\''));
    list->setFiltered(true);
    return list;
}

void TFBOLichidare::ShowDeductionList(const QString& TypeName)
{
    ds::DataSet* list = DeductionList(TypeName);
    // The object name tells which list was chosen, so the rule for bonus types stays in
    // DeductionList alone.
    const bool bonus = list->objectName() == QLatin1String("qBonusuriLichidare");
    ShowDataSet(list, nullptr, bonus ? SplitCamelCase(TypeName) : TypeName);
}

} // namespace pv

#include "moc_BOLichidare.cpp"
