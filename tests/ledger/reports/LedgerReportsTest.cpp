// The four ledger reports on the demo company, both engines: a small year
// of notes (an opening note of the year before, January, a draft and a
// cancelled note in February, March), each report run from its form,
// written as PDF and read back with pdftotext; the totals are those of the
// notes, the trial balance's debit and credit totals equal, no "NULL"
// anywhere, and the checks of the parameters.
#include <gtest/gtest.h>

#include <QRadioButton>
#include <QAbstractButton>
#include <QTest>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <array>

#include "framework/data/QivError.h"
#include "framework/forms/DataSetViewers.h"
#include "ledger/accounts/AccountPicker.h"
#include "ledger/database/NoteWriter.h"
#include "ledger/reports/FRapoarteContabile.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/report/ReportOutput.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"
#include "platform/widgets/DBEditors.h"
#include "tests/support/FinancialYearFixture.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/Said.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

class LedgerReportsTest : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        QDir(programDir()).mkpath(QStringLiteral("Rapoarte"));
        for (const char* f : {"Cont_BalantaVerificare.rpt", "Cont_CarteaMare.rpt", "Cont_FisaContului.rpt",
                              "Cont_RegistruJurnal.rpt"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(PV_LEDGER_REPORTS "/") + QString::fromLatin1(f),
                                    QDir(programDir()).filePath(QStringLiteral("Rapoarte/")
                                                                + QString::fromLatin1(f))));
        db::Connection& con = programConnection();
        // The years of the notes below (2023 and 2024, 9023 and 9024, months
        // 902301 .. 902412), added after the demo's: the books' first month
        // stays the demo's, so every note here counts from the start.
        pv::test::addOpenFinancialYear(con, 2023);
        pv::test::addOpenFinancialYear(con, 2024);
        con.execute(QStringLiteral("insert into _C_Period (IdPeriod, Name, Year, FirstDay) "
                                   "values (9025, 'Exercitiu 2025', 2025, '2025-01-01 00:00:00.000')"));
        con.execute(QStringLiteral("insert into _C_Jurnal (IdJurnal, Denumire, Cod, IsActiv) "
                                   "values (77, 'Jurnal cumparari', 'JC', 1)"));
        const int goods = account("371"), vat = account("4426"), supplier = account("401.00001"),
                  bank = account("5121");
        note(QDate(2023, 12, 20), 1, {}, {{goods, supplier, 500}});
        note(QDate(2024, 1, 10), 1, 77, {{goods, supplier, 1000}, {vat, supplier, 190}});
        note(QDate(2024, 2, 5), 0, {}, {{supplier, bank, 1190}});
        note(QDate(2024, 2, 20), -1, {}, {{goods, supplier, 300}});
        note(QDate(2024, 3, 1), 1, {}, {{bank, goods, 50}});
    }

    int account(const char* symbol)
    {
        return scalar(QStringLiteral("select IdAccount from _C_Account where Symbol = '%1'")
                          .arg(QString::fromLatin1(symbol)))
            .toInt();
    }

    struct Line {
        int debit, credit, value;
    };
    void note(const QDate& date, int state, const QVariant& journal, const QList<Line>& lines)
    {
        ledger::NoteHeader h;
        h.Data = date;
        h.State = state;
        h.IdJurnal = journal;
        h.DocumentNumber = QStringLiteral("D-%1").arg(date.toString(QStringLiteral("MMdd")));
        h.Comment = QStringLiteral("Nota din %1").arg(date.toString(QStringLiteral("dd.MM")));
        QList<ledger::NoteLine> out;
        for (const Line& l : lines) {
            ledger::NoteLine n;
            n.IdDebitAccount = l.debit;
            n.IdCreditAccount = l.credit;
            n.Value = Money::fromInt(l.value);
            out << n;
        }
        ledger::NoteWriter(programConnection()).Write(h, out);
    }

    TFFRapoarteContabile* open(const char* action)
    {
        return openScreen<TFFRapoarteContabile>(QString::fromLatin1(action));
    }
    static void set(TFFRapoarteContabile* f, const char* field, const QVariant& v)
    {
        f->BO()->Fake()->fieldByName(QString::fromLatin1(field))->setValue(v);
    }
    // "Interval" chosen, the two days typed in their boxes (a blank one
    // cleared).
    static void interval(TFFRapoarteContabile* f, const QDate& start, const QDate& end)
    {
        f->show();
        if (auto* mode = f->findChild<QRadioButton*>(QStringLiteral("rbInterval")); mode && !mode->isChecked())
            QTest::mouseClick(mode, Qt::LeftButton, {}, QPoint(6, mode->height() / 2));
        EXPECT_TRUE(pv::test::PickDate(f, "edStartDate", start));
        EXPECT_TRUE(pv::test::PickDate(f, "edEndDate", end));
    }
    // The account chosen through the "..." beside "Cont": its symbol typed
    // in the picker, "Adauga".
    static void chooseAccount(TFFRapoarteContabile* f, const char* symbol)
    {
        f->show();
        bool shown = false;
        ScopedModalHook picker([&](QDialog& d) {
            auto* p = qobject_cast<TFFAlegereCont*>(&d);
            if (!p)
                return int(QDialog::Rejected);
            shown = true;
            pv::test::TypeInto(p->Edit1, QString::fromLatin1(symbol));
            p->btnAdauga->click();
            return p->result();
        });
        pv::test::Said said;
        EXPECT_TRUE(pv::test::Click(f, "edContButton"));
        EXPECT_TRUE(shown) << said.text();
    }
    // "Executa" clicked: what the error box says, empty when nothing.
    QString refusal(TFFRapoarteContabile* f)
    {
        pv::test::Said said;
        EXPECT_TRUE(pv::test::Click(f, "btnExecuta"));
        return said.lines.join(QLatin1Char('\n'));
    }

    // The report of the form as PDF, read back.
    QString pdfText(TFFRapoarteContabile* f)
    {
        EXPECT_TRUE(refusal(f).isEmpty());
        EXPECT_NE(f->pnlRaport()->findChild<QWidget*>(QStringLiteral("pnlReportWindow")), nullptr);
        const QString pdf = m_out.filePath(f->objectName() + QStringLiteral(".pdf"));
        f->ExportPdf(pdf);
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(text.waitForFinished(30000)) << "pdftotext (poppler-utils) is needed";
        // The PDF's fonts join "fi" into one glyph.
        const QString out = QString::fromUtf8(text.readAllStandardOutput()).replace(QChar(0xFB01), QStringLiteral("fi"));
        EXPECT_FALSE(out.contains(QStringLiteral("NULL"), Qt::CaseInsensitive)) << out.toStdString();
        return out;
    }
    // The amounts on the line that holds `label` (columns are at least two
    // blanks apart; an amount's thousands are one blank apart).
    static QStringList amountsOn(const QString& text, const QString& label)
    {
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (line.contains(label)) {
                QStringList out;
                for (const QString& cell : line.split(QRegularExpression(QStringLiteral("\\s{2,}")), Qt::SkipEmptyParts))
                    if (QRegularExpression(QStringLiteral("^-?\\d{1,3}( \\d{3})*\\.\\d{2}$")).match(cell.trimmed()).hasMatch())
                        out << cell.trimmed();
                return out;
            }
        return {QStringLiteral("<no line with ") + label + QLatin1Char('>')};
    }

    QTemporaryDir m_out;
};

} // namespace

TEST_P(LedgerReportsTest, TheTrialBalanceHasEqualDebitAndCreditTotalsFromTheNotes)
{
    TFFRapoarteContabile* f = open("acBalantaVerificare");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Balanta verificare"));

    // The month chosen from its year sets the interval.
    f->BO()->ChooseYear(9024);
    f->BO()->ChooseMonth(902402);
    const QString text = pdfText(f);
    EXPECT_TRUE(text.contains(QStringLiteral("01/02/2024"))) << text.toStdString();
    // Opening (notes before February), turnover (the draft counts, the
    // cancelled note does not), total sums, closing: each pair equal.
    EXPECT_EQ(amountsOn(text, QStringLiteral("Total balanta")),
              (QStringList{"1 690.00", "1 690.00", "1 190.00", "1 190.00", "2 880.00", "2 880.00", "1 690.00",
                           "1 690.00"}))
        << text.toStdString();
    EXPECT_EQ(amountsOn(text, QStringLiteral("5121")),
              (QStringList{"0.00", "0.00", "0.00", "1 190.00", "0.00", "1 190.00", "0.00", "1 190.00"}));

    // Validated notes only, at the level of three digits: the draft goes,
    // and 401.00001 is shown as 401 with the chart's name.
    ASSERT_TRUE(pv::test::Tick(f->findChild<QAbstractButton*>(QStringLiteral("chkValide"))));
    ASSERT_TRUE(pv::test::PickIn(f->findChild<QComboBox*>(QStringLiteral("cbNivel")), QStringLiteral("3"),
                                 Qt::MatchExactly));
    const QString valid = pdfText(f);
    EXPECT_EQ(amountsOn(valid, QStringLiteral("Total balanta")),
              (QStringList{"1 690.00", "1 690.00", "0.00", "0.00", "1 690.00", "1 690.00", "1 690.00", "1 690.00"}));
    EXPECT_EQ(amountsOn(valid, QStringLiteral("Furnizori")),
              (QStringList{"0.00", "1 690.00", "0.00", "0.00", "0.00", "1 690.00", "0.00", "1 690.00"}))
        << valid.toStdString();

    // A total after each class and group; the balance's totals stay those
    // of the accounts.
    ASSERT_TRUE(pv::test::Tick(f->findChild<QAbstractButton*>(QStringLiteral("chkGrupat1"))));
    ASSERT_TRUE(pv::test::Tick(f->findChild<QAbstractButton*>(QStringLiteral("chkGrupat2"))));
    const QString grouped = pdfText(f);
    EXPECT_EQ(amountsOn(grouped, QStringLiteral("Total clasa 4")),
              (QStringList{"190.00", "1 690.00", "0.00", "0.00", "190.00", "1 690.00", "190.00", "1 690.00"}))
        << grouped.toStdString();
    EXPECT_EQ(amountsOn(grouped, QStringLiteral("Total grupa 44")),
              (QStringList{"190.00", "0.00", "0.00", "0.00", "190.00", "0.00", "190.00", "0.00"}));
    EXPECT_EQ(amountsOn(grouped, QStringLiteral("Total balanta")), amountsOn(valid, QStringLiteral("Total balanta")));
    const int account401 = grouped.indexOf(QStringLiteral("Furnizori"));
    EXPECT_LT(account401, grouped.indexOf(QStringLiteral("Total grupa 40")));
    EXPECT_LT(grouped.indexOf(QStringLiteral("Total grupa 40")), grouped.indexOf(QStringLiteral("Total grupa 44")));
    EXPECT_LT(grouped.indexOf(QStringLiteral("Total grupa 44")), grouped.indexOf(QStringLiteral("Total clasa 4")));
}

TEST_P(LedgerReportsTest, TheBooksOpenWithTheAmountsEnteredForTheirFirstMonth)
{
    // The books start in February 2024 with amounts entered by partner and
    // currency (no notes behind them); the notes of December and January
    // lie before the books and are no part of them.
    db::Connection& con = programConnection();
    con.execute(QStringLiteral("insert into _C_Account_Balance_All (IdAccountSystem, IdAccountPeriod, IdAccount, "
                               "IdValuta, IdPartener, InitialDebitBalance, InitialCreditBalance) values "
                               "(0, 902402, %1, 0, 0, 1000, 0), (0, 902402, %1, 2, 0, 500, 0), "
                               "(0, 902402, %2, 0, 0, 500, 0), (0, 902402, %3, 0, 1, 0, 2000)")
                    .arg(account("5121"))
                    .arg(account("371"))
                    .arg(account("401.00001")));
    db::Params first;
    first.set(QStringLiteral("@IdAccountPeriod"), 902402);
    con.callProcedure(QStringLiteral("_C_DoFirstAccountPeriod"), first);

    TFFRapoarteContabile* f = open("acBalantaVerificare");
    ASSERT_NE(f, nullptr);
    const struct {
        QDate start, end;
        QStringList totals, bank;
    } cases[] = {
        // The first month: the entered amounts, then February's draft.
        {QDate(2024, 2, 1), QDate(2024, 2, 29),
         {"2 000.00", "2 000.00", "1 190.00", "1 190.00", "3 190.00", "3 190.00", "810.00", "810.00"},
         {"1 500.00", "0.00", "0.00", "1 190.00", "1 500.00", "1 190.00", "310.00", "0.00"}},
        // A later month opens from the entered amounts and February's notes
        // (the total sums are those of the books up to the end).
        {QDate(2024, 3, 1), QDate(2024, 3, 31),
         {"810.00", "810.00", "50.00", "50.00", "3 240.00", "3 240.00", "810.00", "810.00"},
         {"310.00", "0.00", "50.00", "0.00", "1 550.00", "1 190.00", "360.00", "0.00"}},
        // The whole year: the books start inside it.
        {QDate(2024, 1, 1), QDate(2024, 12, 31),
         {"2 000.00", "2 000.00", "1 240.00", "1 240.00", "3 240.00", "3 240.00", "810.00", "810.00"},
         {"1 500.00", "0.00", "50.00", "1 190.00", "1 550.00", "1 190.00", "360.00", "0.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString());
        interval(f, c.start, c.end);
        const QString text = pdfText(f);
        EXPECT_EQ(amountsOn(text, QStringLiteral("Total balanta")), c.totals) << text.toStdString();
        EXPECT_EQ(amountsOn(text, QStringLiteral("5121")), c.bank);
    }

    // The account sheet and the general ledger open the same way.
    TFFRapoarteContabile* sheet = open("acFisaContului");
    ASSERT_NE(sheet, nullptr);
    interval(sheet, QDate(2024, 3, 1), QDate(2024, 3, 31));
    chooseAccount(sheet, "401");
    const QString text = pdfText(sheet);
    EXPECT_EQ(amountsOn(text, QStringLiteral("Sold initial")), (QStringList{"0.00", "810.00"})) << text.toStdString();
    EXPECT_EQ(amountsOn(text, QStringLiteral("Sold final")), (QStringList{"0.00", "810.00"}));
    TFFRapoarteContabile* book = open("acCarteaMare");
    ASSERT_NE(book, nullptr);
    book->BO()->ChooseYear(9024);
    chooseAccount(book, "371");
    const QString ledger = pdfText(book);
    EXPECT_EQ(amountsOn(ledger, QStringLiteral("Sold initial")), (QStringList{"500.00", "0.00"})) << ledger.toStdString();
    EXPECT_EQ(amountsOn(ledger, QStringLiteral("Rulaj perioada")), (QStringList{"0.00", "50.00"}));
    EXPECT_EQ(amountsOn(ledger, QStringLiteral("Sold final")), (QStringList{"450.00", "0.00"}));
}

TEST_P(LedgerReportsTest, TheYearAndTheMonthAreChosenByNameAndEveryLevelShowsAsToate)
{
    TFFRapoarteContabile* f = open("acBalantaVerificare");
    ASSERT_NE(f, nullptr);
    const auto choose = [](QComboBox* combo, const QString& text) {
        const int row = combo->findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        pv::test::PickIn(combo, combo->itemText(row), Qt::MatchExactly);
    };
    const auto date = [f](const char* field) {
        return f->BO()->Fake()->fieldByName(QString::fromLatin1(field))->value().toDateTime().date();
    };
    choose(f->cbExercitiu, QStringLiteral("Exercitiu 2024"));
    EXPECT_EQ(f->BO()->Fake()->fieldByName(QStringLiteral("AnFiscal"))->asInteger(), 2024);
    EXPECT_EQ(date("StartDate"), QDate(2024, 1, 1));
    EXPECT_EQ(date("EndDate"), QDate(2024, 12, 31));
    // The months are those of the chosen year, by name.
    QStringList months;
    for (int i = 0; i < f->cbPerioada->count(); ++i)
        months << f->cbPerioada->itemText(i);
    EXPECT_EQ(months, (QStringList{"Ianuarie 2024", "Februarie 2024", "Martie 2024", "Aprilie 2024", "Mai 2024",
                                   "Iunie 2024", "Iulie 2024", "August 2024", "Septembrie 2024", "Octombrie 2024",
                                   "Noiembrie 2024", "Decembrie 2024"}));
    choose(f->cbPerioada, QStringLiteral("Februarie 2024"));
    EXPECT_EQ(date("StartDate"), QDate(2024, 2, 1));
    EXPECT_EQ(date("EndDate"), QDate(2024, 2, 29));

    // Another report form shows the same choices by name.
    TFFRapoarteContabile* sheet = open("acFisaContului");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->cbExercitiu->currentText(), QStringLiteral("Exercitiu 2024"));
    EXPECT_EQ(sheet->cbPerioada->currentText(), QStringLiteral("Februarie 2024"));

    // The account level: every level is "Toate" (-1), a level its digits.
    auto* level = f->findChild<wdg::DBComboBox*>(QStringLiteral("cbNivel"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->currentText(), QStringLiteral("Toate"));
    choose(level, QStringLiteral("3"));
    EXPECT_EQ(f->BO()->RunTrialBalance().values.last(), QVariant(3));
    choose(level, QStringLiteral("Toate"));
    EXPECT_EQ(f->BO()->RunTrialBalance().values.last(), QVariant(-1));
}

TEST_P(LedgerReportsTest, TheChecksOfTheParametersComeBeforeAnyRun)
{
    TFFRapoarteContabile* f = open("acBalantaVerificare");
    ASSERT_NE(f, nullptr);
    const struct {
        QDate start, end;
        const char* message;
    } cases[] = {
        {{}, QDate(2024, 2, 29), "Introduceti data de inceput!"},
        {QDate(2024, 2, 1), {}, "Introduceti data de sfarsit!"},
        {QDate(2024, 12, 1), QDate(2025, 1, 31), "Intervalul se afla in mai multe perioada contabile!"},
        {QDate(2030, 1, 1), QDate(2031, 1, 31), ""}, // neither year has a financial year: both give 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        interval(f, c.start, c.end);
        EXPECT_EQ(refusal(f), QString::fromLatin1(c.message));
    }
    // The account is chosen within a period only.
    interval(f, {}, {});
    try {
        f->BO()->ChooseAccount(0);
        FAIL() << "an account chosen without a period";
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Alegeti perioada de raportare"));
    }
    // The journal register refuses empty dates too; the account sheet
    // wants its account.
    TFFRapoarteContabile* journal = open("acRegistruJurnal");
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(refusal(journal), QStringLiteral("Introduceti data de inceput!"));
    TFFRapoarteContabile* sheet = open("acFisaContului");
    ASSERT_NE(sheet, nullptr);
    interval(sheet, QDate(2024, 2, 1), QDate(2024, 2, 29));
    set(sheet, "IdCont", QVariant());
    EXPECT_EQ(refusal(sheet), QStringLiteral("Introduceti contul pentru care se face raportul!"));
}

// "Tipareste" shows the report in the program's preview, as a document's
// print does (the printer chosen there, or a PDF), never straight to the
// default printer; pressed before a run it says why nothing prints.
TEST_P(LedgerReportsTest, TiparesteShowsTheRunReportInThePreview)
{
    TFFRapoarteContabile* f = open("acBalantaVerificare");
    ASSERT_NE(f, nullptr);
    QList<report::ReportLayout> previewed;
    const report::PreviewHandler previous =
        report::setPreviewHandler([&](const report::ReportLayout& layout, const QString&) { previewed << layout; });
    const auto restore = qScopeGuard([&] { report::setPreviewHandler(previous); });
    {
        pv::test::Said said;
        EXPECT_TRUE(pv::test::Click(f, "btnTipareste"));
        EXPECT_EQ(said.lines, QStringList{QStringLiteral("Executati raportul inainte de tiparire!")});
    }
    EXPECT_TRUE(previewed.isEmpty());
    f->BO()->ChooseYear(9024);
    f->BO()->ChooseMonth(902402);
    EXPECT_EQ(refusal(f), QString());
    pv::test::Said said;
    EXPECT_TRUE(pv::test::Click(f, "btnTipareste"));
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    ASSERT_EQ(previewed.size(), 1);
    QStringList texts;
    for (const report::LayoutPage& page : previewed[0].pages)
        texts << page.texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Total balanta"))) << texts.join(u'|').toStdString();
}

TEST_P(LedgerReportsTest, TheJournalRegisterListsTheLinesOfItsJournal)
{
    TFFRapoarteContabile* f = open("acRegistruJurnal");
    ASSERT_NE(f, nullptr);
    // The dates carry over from another report form (one shared module).
    TFFRapoarteContabile* balance = open("acBalantaVerificare");
    ASSERT_NE(balance, nullptr);
    interval(balance, QDate(2024, 1, 1), QDate(2024, 3, 31));
    EXPECT_EQ(f->BO(), balance->BO());

    const QString all = pdfText(f);
    EXPECT_TRUE(all.contains(QStringLiteral("Toate jurnalele")));
    EXPECT_EQ(amountsOn(all, QStringLiteral("Total registru jurnal")), (QStringList{"2 430.00", "2 430.00"}))
        << all.toStdString();

    f->show();
    auto* journal = f->findChild<QComboBox*>(QStringLiteral("cbJurnal"));
    ASSERT_NE(journal, nullptr);
    ASSERT_TRUE(pv::test::PickIn(journal, QStringLiteral("JC")));
    ASSERT_EQ(f->BO()->Fake()->fieldByName(QStringLiteral("IdJurnal"))->asInteger(), 77);
    const QString one = pdfText(f);
    EXPECT_TRUE(one.contains(QStringLiteral("JC - Jurnal cumparari")));
    EXPECT_EQ(amountsOn(one, QStringLiteral("Total registru jurnal")), (QStringList{"1 190.00", "1 190.00"}));
    EXPECT_FALSE(one.contains(QStringLiteral("5121")));
}

TEST_P(LedgerReportsTest, TheAccountSheetAndTheGeneralLedgerCarryTheOpeningBalance)
{
    TFFRapoarteContabile* sheet = open("acFisaContului");
    ASSERT_NE(sheet, nullptr);
    interval(sheet, QDate(2024, 2, 1), QDate(2024, 2, 29));
    chooseAccount(sheet, "401"); // with its analytic accounts
    const QString text = pdfText(sheet);
    EXPECT_EQ(amountsOn(text, QStringLiteral("Sold initial")), (QStringList{"0.00", "1 690.00"})) << text.toStdString();
    // The payment line: its running balance is the credit left.
    EXPECT_EQ(amountsOn(text, QStringLiteral("D-0205")), (QStringList{"1 190.00", "0.00", "-500.00"}));
    EXPECT_TRUE(text.contains(QStringLiteral("Nota din 05.02"))); // the note's comment when the line has none
    EXPECT_EQ(amountsOn(text, QStringLiteral("Rulaj perioada")), (QStringList{"1 190.00", "0.00"}));
    EXPECT_EQ(amountsOn(text, QStringLiteral("Sold final")), (QStringList{"0.00", "500.00"})) << text.toStdString();

    TFFRapoarteContabile* ledger = open("acCarteaMare");
    ASSERT_NE(ledger, nullptr);
    ledger->BO()->ChooseYear(9024);
    chooseAccount(ledger, "371");
    const QString book = pdfText(ledger);
    EXPECT_EQ(amountsOn(book, QStringLiteral("Sold initial")), (QStringList{"500.00", "0.00"})) << book.toStdString();
    EXPECT_EQ(amountsOn(book, QStringLiteral("5121")), (QStringList{"0.00", "50.00"}));
    EXPECT_EQ(amountsOn(book, QStringLiteral("Rulaj perioada")), (QStringList{"1 000.00", "50.00"}));
    EXPECT_EQ(amountsOn(book, QStringLiteral("Sold final")), (QStringList{"1 450.00", "0.00"}));
}

namespace {

// An amount as the reports print it: two decimals, thousands a blank apart.
QString printed(Money m)
{
    QString digits = m.toString(2);
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative)
        digits.remove(0, 1);
    QString whole = digits.left(digits.indexOf(QLatin1Char('.')));
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(' '));
    return (negative ? QStringLiteral("-") : QString()) + whole + digits.mid(digits.indexOf(QLatin1Char('.')));
}

// A debit side and a credit side.
struct Sides {
    Money d, c;
    Sides& operator+=(const Sides& o)
    {
        d += o.d;
        c += o.c;
        return *this;
    }
    Sides net() const { return d > c ? Sides{d - c, Money()} : Sides{Money(), c - d}; }
};

} // namespace

// A year of generated notes whose amounts have decimals (the first row of
// each report whole, or on the other side): every row of the trial balance
// and of the account sheet is the test's own sum of the raw note lines,
// and the heading names the host firm.
TEST_P(LedgerReportsTest, AGeneratedYearPrintsTheSumsOfItsNoteLines)
{
    db::Connection& con = programConnection();
    // A partner whose name sorts before the host firm's.
    con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume) values (987001, 'AAA Primul partener SRL')"));
    const QString host = scalar(QStringLiteral("select Nume from _Firma where IdFirma = 1")).toString();
    ASSERT_FALSE(host.isEmpty());

    const QStringList pool = {"1012", "371", "4426", "5311", "607", "704"};
    const auto fixed = [&](const QDate& d, const char* debit, const char* credit, const char* value, int n) {
        ledger::NoteHeader h;
        h.Data = d;
        h.State = 1;
        h.DocumentNumber = QStringLiteral("G-%1").arg(n, 3, 10, QLatin1Char('0'));
        ledger::NoteLine l;
        l.IdDebitAccount = account(debit);
        l.IdCreditAccount = account(credit);
        l.Value = *Money::parse(QLatin1String(value));
        ledger::NoteWriter(con).Write(h, {l});
    };
    // The capital first, whole and on the credit side; the cash account's
    // first line of March a whole credit.
    fixed(QDate(2025, 1, 2), "5311", "1012", "10000", 0);
    fixed(QDate(2025, 3, 1), "607", "5311", "300", 1);
    quint32 seed = 20250101;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFFFF; };
    for (int n = 2; n < 50; ++n) {
        const int debit = int(next() % pool.size());
        const int credit = (debit + 1 + int(next() % (pool.size() - 1))) % int(pool.size());
        const qint64 cents = 1 + qint64(next() % 900000);
        const QString value = QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
        fixed(QDate(2025, 1, 3).addDays(n * 7), pool[debit].toLatin1().constData(),
              pool[credit].toLatin1().constData(), value.toLatin1().constData(), n);
    }

    // The test's own sums, from the raw lines: before the year, in the year
    // before the interval (March to September), in the interval.
    const QDate yearStart(2025, 1, 1), from(2025, 3, 1), to(2025, 9, 30);
    QMap<QString, Sides> before, early, during;
    QList<QPair<QString, Sides>> cashLines; // 5311's lines in the interval, by document
    const db::ResultSet lines = con.select(QStringLiteral(
        "select N.Data, N.DocumentNumber, DA.Symbol, CA.Symbol, D.DebitValue, D.CreditValue "
        "from _C_AccountingNoteDetail D inner join _C_AccountingNote_All N on N.IdSpatiu = D.IdSpatiu "
        "and N.IdAccountingNote = D.IdAccountingNote left join _C_Account DA on DA.IdAccount = D.IdDebitAccount "
        "left join _C_Account CA on CA.IdAccount = D.IdCreditAccount "
        "where N.IdAccountSystem = 0 and N.State >= 0 order by N.Data, N.IdAccountingNote, D.IdAccountingNoteDetail"));
    // The books start with their first working month when it begins before
    // the end: the notes before it are no part of them, the amounts entered
    // for it open them.
    const QVariant books = scalar(QStringLiteral("select max(StartDate) from _C_AccountPeriod where IsFirst = 1 "
                                                 "and StartDate <= '2025-09-30 00:00:00.000'"));
    const QDate booksStart = books.isNull() ? QDate() : books.toDateTime().date();
    if (booksStart.isValid())
        for (const auto& r : con.select(QStringLiteral("select A.Symbol, B.InitialDebitBalance, B.InitialCreditBalance "
                                                       "from _C_Account_Balance_All B inner join _C_AccountPeriod P on "
                                                       "P.IdAccountPeriod = B.IdAccountPeriod inner join _C_Account A on "
                                                       "A.IdAccount = B.IdAccount where B.IdAccountSystem = 0 and "
                                                       "P.IsFirst = 1 and P.StartDate = :S"),
                                        db::params({{QStringLiteral("S"), QDateTime(booksStart, QTime(0, 0))}}))
                                 .rows)
            before[r[0].toString()] += Sides{db::convertValue(r[1], db::FieldType::Money).value<Money>(),
                                             db::convertValue(r[2], db::FieldType::Money).value<Money>()};
    for (const auto& r : lines.rows) {
        const QDate day = r[0].toDateTime().date();
        if (day > to || (booksStart.isValid() && day < booksStart))
            continue;
        QMap<QString, Sides>& bucket = day < yearStart ? before : day < from ? early : during;
        const Money debit = db::convertValue(r[4], db::FieldType::Money).value<Money>();
        const Money credit = db::convertValue(r[5], db::FieldType::Money).value<Money>();
        if (!r[2].isNull())
            bucket[r[2].toString()] += Sides{debit, Money()};
        if (!r[3].isNull())
            bucket[r[3].toString()] += Sides{Money(), credit};
        if (day >= from && (r[2].toString() == QLatin1String("5311") || r[3].toString() == QLatin1String("5311")))
            cashLines.append({r[1].toString(), r[2].toString() == QLatin1String("5311") ? Sides{debit, Money()}
                                                                                         : Sides{Money(), credit}});
    }

    TFFRapoarteContabile* f = open("acBalantaVerificare");
    ASSERT_NE(f, nullptr);
    interval(f, from, to);
    const QString text = pdfText(f);
    EXPECT_TRUE(text.contains(host)) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("AAA Primul partener")));
    QStringList accounts = before.keys() + early.keys() + during.keys();
    accounts.removeDuplicates();
    accounts.sort();
    std::array<Money, 8> totals{};
    for (const QString& a : accounts) {
        SCOPED_TRACE(a.toStdString());
        Sides opening = before.value(a);
        opening += early.value(a);
        const Sides si = opening.net(), r = during.value(a);
        Sides total = before.value(a).net();
        total += early.value(a);
        total += r;
        Sides closing = opening;
        closing += r;
        const Sides sf = closing.net();
        // Each row cross-foots: its total sums net to its closing balance.
        EXPECT_EQ(total.net().d - total.net().c, sf.d - sf.c);
        const std::array<Money, 8> row{si.d, si.c, r.d, r.c, total.d, total.c, sf.d, sf.c};
        QStringList expected;
        for (int i = 0; i < 8; ++i) {
            expected << printed(row[i]);
            totals[i] += row[i];
        }
        QStringList shown;
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            const QStringList cells = line.split(QRegularExpression(QStringLiteral("\\s{2,}")), Qt::SkipEmptyParts);
            if (!cells.isEmpty() && cells[0].trimmed() == a) {
                shown = amountsOn(line, a);
                break;
            }
        }
        EXPECT_EQ(shown.join(QLatin1Char('|')).toStdString(), expected.join(QLatin1Char('|')).toStdString());
    }
    QStringList expectedTotals;
    for (const Money& m : totals)
        expectedTotals << printed(m);
    EXPECT_EQ(amountsOn(text, QStringLiteral("Total balanta")).join(QLatin1Char('|')).toStdString(),
              expectedTotals.join(QLatin1Char('|')).toStdString());

    // The account sheet of the cash account: its opening, each line's
    // debit and credit, the turnover and the closing.
    TFFRapoarteContabile* sheet = open("acFisaContului");
    ASSERT_NE(sheet, nullptr);
    interval(sheet, from, to);
    chooseAccount(sheet, "5311");
    const QString cash = pdfText(sheet);
    EXPECT_TRUE(cash.contains(host));
    Sides opening = before.value(QStringLiteral("5311"));
    opening += early.value(QStringLiteral("5311"));
    const Sides si = opening.net(), r = during.value(QStringLiteral("5311"));
    Sides closing = opening;
    closing += r;
    EXPECT_EQ(amountsOn(cash, QStringLiteral("Sold initial")), (QStringList{printed(si.d), printed(si.c)}))
        << cash.toStdString();
    ASSERT_GT(cashLines.size(), 3);
    for (const auto& [document, sides] : cashLines)
        EXPECT_EQ(amountsOn(cash, document).mid(0, 2), (QStringList{printed(sides.d), printed(sides.c)})) << document.toStdString();
    EXPECT_EQ(amountsOn(cash, QStringLiteral("Rulaj perioada")), (QStringList{printed(r.d), printed(r.c)}));
    EXPECT_EQ(amountsOn(cash, QStringLiteral("Sold final")),
              (QStringList{printed(closing.net().d), printed(closing.net().c)}));

    // The general ledger and the journal register name the host firm too.
    for (const char* action : {"acCarteaMare", "acRegistruJurnal"}) {
        SCOPED_TRACE(action);
        TFFRapoarteContabile* other = open(action);
        ASSERT_NE(other, nullptr);
        interval(other, from, to);
        if (QLatin1String(action) == QLatin1String("acCarteaMare")) // the register asks no account
            chooseAccount(other, "5311");
        const QString heading = pdfText(other);
        EXPECT_TRUE(heading.contains(host)) << heading.toStdString();
        EXPECT_FALSE(heading.contains(QStringLiteral("AAA Primul partener")));
    }
}

TEST_P(LedgerReportsTest, EachReportGetsItsNamedParametersAndNothingElse)
{
    TFFRapoarteContabile* f = open("acBalantaVerificare");
    ASSERT_NE(f, nullptr);
    TFBORapoarteContabile* bo = f->BO();
    interval(f, QDate(2024, 2, 1), QDate(2024, 2, 29));
    set(f, "IdCont", QVariant());
    set(f, "IdJurnal", QVariant());
    // Without an account or a journal: 0, never a text; no connection
    // setting (server, user, password) among them.
    const auto balance = bo->RunTrialBalance();
    EXPECT_EQ(balance.file, QStringLiteral("Cont_BalantaVerificare.rpt"));
    EXPECT_EQ(balance.names.join(QLatin1Char(' ')),
              QStringLiteral("@IdAccount @IdPeriod @StartDate @EndDate @EndNext @DoarRulaj @AllCont @Valide @DoarSume "
                             "@Grupat1 @Grupat2 @NrCifre"));
    EXPECT_EQ(balance.values.value(0), QVariant(0));
    EXPECT_EQ(balance.values.value(1).toInt(), 9024);
    EXPECT_EQ(balance.values.value(4).toDate(), QDate(2024, 3, 1));
    EXPECT_EQ(balance.values.last(), QVariant(-1));
    const auto journal = bo->RunJournalRegister();
    EXPECT_EQ(journal.names.join(QLatin1Char(' ')), QStringLiteral("@IdPeriod @StartDate @EndDate @EndNext @IdJurnal"));
    EXPECT_EQ(journal.values.last(), QVariant(0));
    chooseAccount(f, "371");
    EXPECT_EQ(bo->RunGeneralLedger().names.join(QLatin1Char(' ')),
              QStringLiteral("@IdAccount @IdPeriod @StartDate @EndDate @EndNext"));
    EXPECT_EQ(bo->RunAccountSheet().names.join(QLatin1Char(' ')),
              QStringLiteral("@IdAccount @IdPeriod @StartDate @EndDate @EndNext @DoarValide"));
}

TEST_P(LedgerReportsTest, ADigitInTheAccountEditOpensThePickerSearchingForIt)
{
    TFFRapoarteContabile* f = open("acFisaContului");
    ASSERT_NE(f, nullptr);
    interval(f, QDate(2024, 2, 1), QDate(2024, 2, 29));
    QStringList searches;
    ScopedModalHook hook([&](QDialog& d) {
        auto* picker = qobject_cast<TFFAlegereCont*>(&d);
        if (!picker)
            return int(QDialog::Rejected);
        searches << picker->Edit1->text();
        if (searches.size() == 1)
            return int(QDialog::Rejected); // a cancel copies nothing
        EXPECT_TRUE(f->BO()->Conturi()->locate(QStringLiteral("Symbol"), QStringLiteral("5121")));
        return int(QDialog::Accepted);
    });
    QKeyEvent keypad7(QEvent::KeyPress, Qt::Key_7, Qt::KeypadModifier, QStringLiteral("7"));
    QApplication::sendEvent(f->edCont, &keypad7);
    EXPECT_TRUE(f->BO()->Fake()->fieldByName(QStringLiteral("IdCont"))->isNull());
    f->btnCont->click();
    EXPECT_EQ(searches, (QStringList{QStringLiteral("7"), QString()}));
    EXPECT_EQ(f->BO()->Fake()->fieldByName(QStringLiteral("IdCont"))->asInteger(), account("5121"));
    EXPECT_EQ(f->BO()->Fake()->fieldByName(QStringLiteral("Cont"))->asString(),
              QStringLiteral("5121 - Conturi la banci in lei"));
}

PV_INSTANTIATE_DB_TEST(LedgerReportsTest);
