// Leasing contracts: the cells of a schedule file as a spreadsheet writes
// them, the billing text of a rate, and the import of a schedule on the
// contracts' screen (a billed rate kept, a never billed one overwritten, a
// new one added; a bad line refused before anything changes).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>

#include "framework/data/MessageHook.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FBaseForm.h"
#include "ledger/accounts/CostCentrePicker.h"
#include "platform/db/Connection.h"
#include "purchasing/database/LeasingSchedule.h"
#include "purchasing/leasing/BOContracteLeasing.h"
#include "purchasing/leasing/FContracteLeasing.h"
#include "tests/support/OpenedDocuments.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

// SplitScheduleLine is compared as a whole list, so a lost empty cell or a surplus one fails just
// as a wrong text does. Blanks beside a comma add no cells: "  4 , x , 10 , 2 , 1 , 05/04/2026"
// still gives six, while the two commas after 5 keep an empty second cell.
TEST(LeasingScheduleFile, CellsAreSplitAtCommasAndBlanksOutsideQuotes)
{
    struct Case {
        const char* line;
        QStringList cells;
    };
    // The pair to compare is "Rata 3" in quotes, one cell, against Rata 6 without them, which
    // falls into two and makes that line seven cells long. In the last case a doubled quote inside
    // a quoted cell stands for one quote character.
    const Case cases[] = {
        // A spreadsheet quotes a cell with a comma in it: one cell.
        {"3,\"Rata 3\",\"4,500.00\",500.5,\"120\",01/03/2026",
         {"3", "Rata 3", "4,500.00", "500.5", "120", "01/03/2026"}},
        {"  4 , x , 10 , 2 , 1 , 05/04/2026", {"4", "x", "10", "2", "1", "05/04/2026"}},
        {"5,,10,2,1,01/05/2026", {"5", "", "10", "2", "1", "01/05/2026"}},
        // Unquoted blanks separate cells.
        {"6 Rata 6,10,2,1,01/06/2026", {"6", "Rata", "6", "10", "2", "1", "01/06/2026"}},
        {"\"Spune \"\"da\"\"\",a", {"Spune \"da\"", "a"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TFBOContracteLeasing::SplitScheduleLine(QString::fromLatin1(c.line)), c.cells) << c.line;
}

TEST(LeasingScheduleFile, ABadLineIsNamedWithItsNumberAndReason)
{
    struct Case {
        const char* text;
        const char* named; // nullptr: read
    };
    const Case cases[] = {
        {"Rata,Descriere,Capital,Dobanda,Casco,Data\n1,a,\"1,000.50\",20,5,01/02/2026\n2,b,900,20,5,01/03/2026\n", nullptr},
        {"Rata,Descriere,Capital,Dobanda,Casco,Data\n1,a,100,20,5,01/02/2026\nx2,b,900,20,5,01/03/2026\n", "linia 3"},
        {"Rata,Descriere,Capital,Dobanda,Casco,Data\n1,a,100,20,5,01/02/2026\n2.5,b,900,20,5,01/03/2026\n", "linia 3"},
        {"Rata,Descriere,Capital,Dobanda,Casco,Data\n1,a,1oo,20,5,01/02/2026\n", "linia 2"},
        {"Rata,Descriere,Capital,Dobanda,Casco,Data\n1,a,100,20,5\n", "linia 2"},
        {"Rata,Descriere,Capital,Dobanda,Casco,Data\n1,a,100,-20,5,01/02/2026\n", "linia 2"},
        {"Rata,Descriere,Capital,Dobanda,Casco,Data\n1,a,100,20,5,31/02/2026\n", "linia 2"},
        {"Rata,Descriere,Capital,Dobanda,Casco,Data\n1,a,100,20,5,01/02/2026\n1,a,100,20,5,01/03/2026\n", "linia 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (!c.named) {
            const auto rates = TFBOContracteLeasing::ParseSchedule(QString::fromLatin1(c.text), QStringLiteral("Leasing.csv"));
            // ASSERT stops the test here, since the lines below index the list and must not run on
            // a shorter one. The values then show that "1,000.50" loses its thousands comma and
            // becomes 1000.5, and that 01/03/2026 is read day first, as 1 March.
            ASSERT_EQ(rates.size(), 2);
            EXPECT_EQ(rates[0].number, 1);
            EXPECT_EQ(rates[0].capital, Money::fromDouble(1000.5));
            EXPECT_EQ(rates[1].invoiceDate, QDate(2026, 3, 1));
            continue;
        }
        try {
            TFBOContracteLeasing::ParseSchedule(QString::fromLatin1(c.text), QStringLiteral("Leasing.csv"));
            // Reached when ParseSchedule returns instead of throwing. ADD_FAILURE records the
            // failure without throwing, so the catch below does not take it for a refusal.
            ADD_FAILURE() << "read";
        } catch (const std::exception& e) {
            const QString said = QString::fromUtf8(e.what());
            EXPECT_TRUE(said.contains(QStringLiteral("Leasing.csv")) && said.contains(QString::fromLatin1(c.named))) << e.what();
        }
    }
    // A header alone is an empty schedule.
    EXPECT_TRUE(TFBOContracteLeasing::ParseSchedule(QStringLiteral("Rata,Descriere,Capital,Dobanda,Casco,Data\n"), QString()).isEmpty());
}

// The text lists an invoice for each kind present and ends with a count part. That part is
// expected to be 1 for one R and one C link, a dash for a lone T link, and "1-" for ten R links;
// an empty list gives just a dash.
TEST(LeasingScheduleFile, TheBillingTextNamesTheFirstInvoiceOfEachKindAndCountsTheRates)
{
    using L = purchasing::LeasingBillingLink;
    EXPECT_EQ(purchasing::LeasingBillingText({}), QStringLiteral("-"));
    // The C link is passed first, yet the R invoice must come first in the text, so the result
    // does not simply follow the order of the list.
    EXPECT_EQ(purchasing::LeasingBillingText({L{"C", "F-2", QDate(2026, 3, 6)}, L{"R", "F-1", QDate(2026, 3, 5)}}),
              QStringLiteral("R: F-1 / 05/03/2026 ; C: F-2 / 06/03/2026 ; 1"));
    EXPECT_EQ(purchasing::LeasingBillingText({L{"T", "F-9", QDate(2026, 12, 31)}}), QStringLiteral("T: F-9 / 31/12/2026 ; -"));
    QList<L> ten;
    // Ten links of one kind, dated 1 to 10 January. Just F-0, the earliest, may be named; the
    // other nine show up in the count alone.
    for (int k = 0; k < 10; ++k)
        ten << L{"R", QStringLiteral("F-%1").arg(k), QDate(2026, 1, 1 + k)};
    EXPECT_EQ(purchasing::LeasingBillingText(ten), QStringLiteral("R: F-0 / 01/01/2026 ; 1-"));
}

namespace {

class LeasingScreenTest : public pv::test::ScreenTest {
protected:
    // The question set by a test is a lambda holding references to that test's local variables.
    // TearDown runs after the body has ended and those locals are gone, so the function, held
    // outside the fixture, has to be dropped here before anything could call it again.
    void TearDown() override
    {
        TFFBaseForm::SetOpenFileQuestion({});
        ScreenTest::TearDown();
    }
};

} // namespace

TEST_P(LeasingScreenTest, AScheduleImportKeepsBilledRatesOverwritesOthersAndRefusesABadFileWhole)
{
    auto& con = programConnection();
    // With no such contract min() yields null, which toInt() turns into 0, and the assertion below
    // stops the test before the id is put into further statements.
    const int contract = scalar(QStringLiteral("select min(IdContractLeasing) from _C_ContractLeasing where Numar = 'LS-2026-01'")).toInt();
    ASSERT_GT(contract, 0) << "the demo's leasing contract";
    // Rate 3 billed by an invoice.
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdTipTran, NumarDocument) "
                               "values (1, 870500, '2026-03-05 00:00:00', 0, 1, -120001, 'FL-3')"));
    // The link ties document 870500 to rate 3 with kind R. It is inserted before the screen opens,
    // so the schedule read on entering the contract already counts rate 3 as billed.
    con.execute(QStringLiteral("insert into _C_ContractLeasingScadentarXFactura (IdSpatiu, IdContractLeasing, Numar, IdDocument, Tip, Valoare) "
                               "values (1, %1, 3, 870500, 'R', 4940)")
                    .arg(contract));
    auto* f = openScreen<TFFContracteLeasing>(QStringLiteral("acContracteLeasing"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    TFBOContracteLeasing* bo = f->Contracts();
    // The contract clicked in the list and entered.
    ASSERT_TRUE(pv::test::EnterListed(f, "IdContractLeasing", contract));
    ds::DataSet* d = bo->Detail();
    // The demo schedule's 12 rates are the base for the later counts: still 12 after the refused
    // file, 13 after the good one.
    ASSERT_EQ(d->recordCount(), 12);
    // Clicking a grid row moves the detail dataset to that record, so the fieldByName call that
    // follows reads rate 3. Reading a field without the click would give whichever rate was
    // current.
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid2(), "Numar", 3));
    EXPECT_EQ(d->fieldByName(QStringLiteral("FacturiRata"))->asString(), QStringLiteral("R: FL-3 / 05/03/2026 ; 1"));
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid2(), "Numar", 5));
    EXPECT_EQ(d->fieldByName(QStringLiteral("FacturiRata"))->asString(), QStringLiteral("-"));

    QTemporaryDir dir;
    // Returns the full path of the written file. The QFile is closed and flushed when the lambda
    // ends, so the import finds the complete text. EXPECT is used because gtest's ASSERT macros
    // cannot stand in a function that returns a value.
    auto write = [&](const char* name, const QByteArray& text) {
        QFile out(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        return out.fileName();
    };
    // As a spreadsheet exports it: CRLF, quoted amounts with thousands commas.
    const QString good = write("Leasing.csv", "Rata,Descriere,Capital,Dobanda,Casco,Data factura\r\n"
                                              "3,\"Rata 3\",\"9,999.00\",1,1,01/03/2026\r\n"
                                              "4,\"Rata 4\",\"4,600.25\",400,210,01/04/2026\r\n"
                                              "30,\"Rata 30\",\"1,000.00\",10,0,01/06/2028\r\n");
    const QString bad = write("Gresit.csv", "Rata,Descriere,Capital,Dobanda,Casco,Data factura\r\n"
                                            "5,\"Rata 5\",\"1,111.00\",1,1,01/05/2026\r\n"
                                            "6,\"Rata 6\",unu,1,1,01/06/2026\r\n");
    QString chosen;
    // The lambda captures chosen by reference, so assigning another path is enough to switch files
    // between the two imports.
    TFFBaseForm::SetOpenFileQuestion([&](QWidget*, const QString&) { return chosen; });
    // The import dialog answered with "Importa scadentar din CSV".
    ScopedModalHook importDialog([](QDialog& d) {
        // A modal dialog of another class is rejected, so an unexpected one cannot block the test
        // waiting for a user.
        auto* dialog = qobject_cast<TFFImportContracteLeasing*>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        d.show();
        QTest::mouseClick(dialog->btnImporta, Qt::LeftButton);
        // The code returned is the one the click left in the dialog, not a fixed Accepted, so the
        // button's own handling decides how the screen goes on.
        return dialog->result();
    });
    QStringList said;
    ScopedMessageHook answers([&](const MessageRequest& r) {
        said << r.text;
        return MessageButton::Cancel; // keep the schedule's rates
    });
    // Reads the stored capital in hundredths as a whole number, which compares exactly whatever
    // numeric type the database returns: 4600.25 becomes 460025. It reads the table and not the
    // screen's dataset, so it shows what was really saved.
    auto capitalOf = [&](int rate) {
        return scalar(QStringLiteral("select cast(round(Capital * 100) as integer) from _C_ContractLeasingScadentar "
                                     "where IdContractLeasing = %1 and Numar = %2")
                          .arg(contract)
                          .arg(rate))
            .toLongLong();
    };
    // The bad file changes nothing, not even its good first line.
    chosen = bad;
    press(f, "acImportScadentar");
    ASSERT_FALSE(said.isEmpty());
    EXPECT_TRUE(said.last().contains(QStringLiteral("linia 3"))) << said.last().toStdString();
    EXPECT_EQ(d->recordCount(), 12);
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid2(), "Numar", 5));
    // Rate 5 still has 4500 and not the 1,111.00 of the file's valid line. HasChanges being false
    // adds that nothing is left pending which a later save would write.
    EXPECT_EQ(d->fieldByName(QStringLiteral("Capital"))->asMoney(), Money::fromInt(4500));
    EXPECT_FALSE(bo->HasChanges());

    chosen = good;
    press(f, "acImportScadentar");
    // Three lines were read but the count grows by one: rates 3 and 4 match existing numbers, and
    // only rate 30 needs a new record.
    EXPECT_EQ(d->recordCount(), 13);
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid2(), "Numar", 4));
    // The overwritten rate shows this marker where an unbilled rate otherwise shows a dash, and it
    // is checked before the save, while the change is still pending.
    EXPECT_EQ(d->fieldByName(QStringLiteral("FacturiRata"))->asString(), QStringLiteral("<< Modificat >>"));
    press(f, "acSalveaza");
    EXPECT_FALSE(bo->HasChanges());
    // 450000 is the original 4500.00. Had the billed rate been overwritten, the file's 9,999.00
    // would give 999900.
    EXPECT_EQ(capitalOf(3), 450000) << "billed: unchanged";
    EXPECT_EQ(capitalOf(4), 460025);
    EXPECT_EQ(capitalOf(30), 100000);
    // The rate number is stored as a number.
    EXPECT_EQ(scalar(QStringLiteral("select Numar + 1 from _C_ContractLeasingScadentar where IdContractLeasing = %1 and Numar = 30")
                         .arg(contract))
                  .toInt(),
              31);
    // The interest column is checked as well, 400 becoming 40000 hundredths, so that an import
    // which carried over the capital alone would fail.
    EXPECT_EQ(scalar(QStringLiteral("select cast(round(Dobanda * 100) as integer) from _C_ContractLeasingScadentar "
                                    "where IdContractLeasing = %1 and Numar = 4")
                         .arg(contract))
                  .toLongLong(),
              40000);
}

// The contract is saved three times: in work with nothing filled in, then as active without
// values, then as active with values but no schedule. The first must pass silently and the other
// two must be refused with a message, leaving the stored state at 0.
TEST_P(LeasingScreenTest, AnActiveContractNeedsItsValuesAndASchedule)
{
    auto* f = openScreen<TFFContracteLeasing>(QStringLiteral("acContracteLeasing"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    TFBOContracteLeasing* bo = f->Contracts();
    // "Adauga", number typed, date picked, "Salveaza": what the screen said.
    press(f, "acNewMaster");
    ds::DataSet* m = bo->Master();
    EXPECT_EQ(m->fieldByName(QStringLiteral("Stare"))->displayText(), QStringLiteral("In lucru"));
    ASSERT_TRUE(pv::test::Type(f, "edNumar", QStringLiteral("LS-T1")));
    ASSERT_TRUE(pv::test::PickDate(f, "edData", QDate(2026, 2, 1)));
    // Each call makes a new Said, so the text returned holds the messages of that save alone. An
    // empty string means the screen had nothing to say.
    const auto save = [&] {
        pv::test::Said said(MessageButton::Ok);
        press(f, "acSalveaza");
        return said.lines.join(QLatin1Char('\n'));
    };
    EXPECT_EQ(save(), QString());
    EXPECT_EQ(scalar(QStringLiteral("select Stare from _C_ContractLeasing where Numar = 'LS-T1'")).toInt(), 0)
        << "in work: saved without values or schedule";
    // "Activ" picked as its state: refused without a value.
    ASSERT_TRUE(pv::test::Pick(f, "cbStare", QStringLiteral("Activ")));
    // The picked state is already 1 in the dataset. The 0 read from the table after the save
    // therefore comes from the refusal and not from a pick that failed to register.
    EXPECT_EQ(m->fieldByName(QStringLiteral("Stare"))->asInteger(), 1);
    EXPECT_FALSE(save().isEmpty()) << "no value";
    EXPECT_EQ(scalar(QStringLiteral("select Stare from _C_ContractLeasing where Numar = 'LS-T1'")).toInt(), 0);
    // Value, casco and payment term are filled in so that the missing schedule is what remains to
    // refuse the contract.
    ASSERT_TRUE(pv::test::Type(f, "edValoareContract", QStringLiteral("1000")));
    ASSERT_TRUE(pv::test::Type(f, "edValCasco", QStringLiteral("10")));
    ASSERT_TRUE(pv::test::Type(f, "edTermenPlata", QStringLiteral("15")));
    const QString noSchedule = save();
    EXPECT_FALSE(noSchedule.isEmpty()) << "no schedule";
    EXPECT_EQ(scalar(QStringLiteral("select Stare from _C_ContractLeasing where Numar = 'LS-T1'")).toInt(), 0)
        << noSchedule.toStdString();
}

// A contract's cost centre of a level is chosen among the centres of that
// level's type (shown, titled with the type's name, only when the type is
// active); the choice is saved with the contract and a cancel keeps it.
TEST_P(LeasingScreenTest, AContractsCostCentreIsChosenAmongItsLevelsCentres)
{
    auto& con = programConnection();
    // Levels 1 and 2 in use, 3 inactive, 4 absent: only the first two show.
    con.execute(QStringLiteral("insert into _C_TipCentruCost (IdTipCentruCost, Name, IsActiv, Ordine) values "
                               "(9291, 'Locatie', 1, 1), (9292, 'Produs', 1, 2), (9293, 'Proiect', 0, 3)"));
    // Centre 9283 belongs to the first level's type but is inactive, and 9284 is active but of the
    // second level's type. Neither may turn up in the list for level 1.
    con.execute(QStringLiteral("insert into _C_CentruCost (IdCentruCost, Name, IdTipCentruCost, IsActiv) values "
                               "(9281, 'Sediu', 9291, 1), (9282, 'Depozit', 9291, 1), (9283, 'Punct vechi', 9291, 0), "
                               "(9284, 'Autoturisme', 9292, 1)"));
    auto* f = openScreen<TFFContracteLeasing>(QStringLiteral("acContracteLeasing"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    for (int level = 1; level <= 4; ++level) {
        // The expected title is read from the table for each level. An inactive type and an absent
        // one both give an empty string, so levels 3 and 4 take the same path: label hidden and
        // action not visible.
        const QString type = scalar(QStringLiteral("select Name from _C_TipCentruCost where IsActiv = 1 and Ordine = %1").arg(level))
                                 .toString();
        auto* label = f->findChild<QLabel*>(QStringLiteral("lbedCentruCost%1").arg(level));
        ASSERT_NE(label, nullptr) << level;
        EXPECT_EQ(!label->isHidden(), !type.isEmpty()) << level;
        EXPECT_EQ(f->acCentruCost(level)->isVisible(), !type.isEmpty()) << level;
        if (!type.isEmpty())
            EXPECT_EQ(label->text(), type) << level;
    }

    press(f, "acNewMaster");
    ASSERT_TRUE(pv::test::Type(f, "edNumar", QStringLiteral("LS-CC")));
    ASSERT_TRUE(pv::test::PickDate(f, "edData", QDate(2026, 2, 1)));
    QStringList offered;
    QString choose;
    // A text no centre here is named, so that a picker which never opened could not pass for one
    // that started on the chosen centre.
    QString startedOn = QStringLiteral("(not shown)");
    // One hook serves both openings. It notes the starting text and the centres listed, then acts
    // on choose: a name is typed and confirmed, an empty string cancels.
    ScopedModalHook hook([&](QDialog& d) {
        auto* picker = qobject_cast<TFFAlegereCentruCost*>(&d);
        if (!picker)
            return int(QDialog::Rejected);
        startedOn = picker->Edit1->text();
        ds::DataSet* list = picker->DataSet();
        offered.clear();
        // The list is walked before anything is typed, so offered holds what the picker shows on
        // opening, whatever typing does to the list afterwards.
        for (list->first(); !list->eof(); list->next())
            offered << list->fieldByName(QStringLiteral("CentruCost"))->asString();
        if (choose.isEmpty())
            return int(QDialog::Rejected);
        d.show();
        QTest::keyClicks(picker->Edit1, choose);
        QTest::mouseClick(picker->btnAdauga, Qt::LeftButton);
        return picker->result();
    });
    auto* button = f->findChild<QPushButton*>(QStringLiteral("edCentruCost1Button"));
    ASSERT_NE(button, nullptr);
    // The last name in order is taken. With at least Depozit and Sediu active on this level it
    // differs from the first row, so a picker that ignored the typed text and took its first
    // centre would be noticed.
    choose = scalar(QStringLiteral("select max(C.Name) from _C_CentruCost C inner join _C_TipCentruCost T on T.IdTipCentruCost = "
                                   "C.IdTipCentruCost where C.IsActiv = 1 and T.Ordine = 1"))
                 .toString();
    f->ActionList1Update();
    QTest::mouseClick(button, Qt::LeftButton);
    // Joining both lists compares content and order at once: the picker has to offer the active
    // centres sorted by name.
    EXPECT_EQ(offered.join(u';'),
              rows(QStringLiteral("select C.Name from _C_CentruCost C inner join _C_TipCentruCost T on T.IdTipCentruCost = "
                                  "C.IdTipCentruCost where C.IsActiv = 1 and T.Ordine = 1 order by C.Name"))
                  .join(u';'))
        << "the level's active centres only";
    ds::DataSet* m = f->Contracts()->Master();
    EXPECT_EQ(m->fieldByName(QStringLiteral("CentruCost1"))->asString(), choose);
    // Opened again it starts on the centre chosen; a cancel keeps it.
    const QString chosen = choose;
    // Emptying choose turns the hook's next answer into a cancel. The earlier choice was copied
    // first, to have something to compare with.
    choose.clear();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(startedOn, chosen);
    EXPECT_EQ(m->fieldByName(QStringLiteral("CentruCost1"))->asString(), chosen);
    {
        pv::test::Said said(MessageButton::Ok);
        press(f, "acSalveaza");
        EXPECT_TRUE(said.lines.isEmpty()) << said.lines.join(u'\n').toStdString();
    }
    // The contract stores the centre's id, so the name is reached through a join on IdCentruCost1;
    // a wrong id or a null would give another name or no row.
    EXPECT_EQ(scalar(QStringLiteral("select C.Name from _C_ContractLeasing L inner join _C_CentruCost C on C.IdCentruCost = "
                                    "L.IdCentruCost1 where L.Numar = 'LS-CC'"))
                  .toString(),
              chosen);
}

// "Vezi exemplu" of the import dialog opens the example schedule beside
// the program, which the import itself reads; without it the user is told.
TEST_P(LeasingScreenTest, TheImportDialogShowsTheExampleScheduleBesideTheProgram)
{
    QFile shipped(QStringLiteral(PV_SOURCE_DIR "/app/Excel/Leasing.csv"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    // A line the import could not read would throw here, so the example is checked against the
    // real parser and not just for being present.
    const auto rates = TFBOContracteLeasing::ParseSchedule(QString::fromUtf8(shipped.readAll()), shipped.fileName());
    EXPECT_EQ(rates.size(), 3) << "the example is a schedule the import reads";

    auto* f = openScreen<TFFContracteLeasing>(QStringLiteral("acContracteLeasing"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    ds::DataSet* m = f->Contracts()->Master();
    // The dataset may still be closed once the screen is shown, and it has to be open before
    // isEmpty() can tell whether there are contracts.
    if (!m->isActive())
        m->open();
    ASSERT_FALSE(m->isEmpty());
    pv::test::OpenedDocuments documents;
    QStringList& opened = documents.files;
    bool fileAsked = false;
    // Returns an empty path, as a user who picks no file, and notes that it was asked at all.
    // Viewing the example must not lead to this question.
    TFFBaseForm::SetOpenFileQuestion([&](QWidget*, const QString&) {
        fileAsked = true;
        return QString();
    });
    ScopedModalHook exampleDialog([](QDialog& d) {
        auto* dialog = qobject_cast<TFFImportContracteLeasing*>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        d.show();
        QTest::mouseClick(dialog->btnExemplu, Qt::LeftButton);
        return dialog->result();
    });
    const QString example = QDir(programDir()).filePath(QStringLiteral("Excel/Leasing.csv"));
    {
        pv::test::Said said(MessageButton::Cancel);
        // The first press comes before the file is copied beside the program, so the message about
        // the missing file is expected and nothing may be opened.
        press(f, "acImportScadentar");
        EXPECT_TRUE(said.lines.join(u' ').contains(QStringLiteral("Leasing.csv nu exista"))) << said.lines.join(u'|').toStdString();
    }
    EXPECT_TRUE(opened.isEmpty());
    // QFile::copy neither creates folders nor replaces an existing file, so the Excel folder has
    // to exist first, and the copy would fail if the example were already there.
    ASSERT_TRUE(QDir(programDir()).mkpath(QStringLiteral("Excel")));
    ASSERT_TRUE(shipped.copy(example));
    {
        pv::test::Said said(MessageButton::Cancel);
        press(f, "acImportScadentar");
        EXPECT_TRUE(said.lines.isEmpty() || !said.lines.join(u' ').contains(QStringLiteral("nu exista")))
            << said.lines.join(u'|').toStdString();
    }
    // Comparing the whole list shows that one document was opened, by the second press, and that
    // it was the copy beside the program and not the one in the source tree.
    EXPECT_EQ(opened, QStringList{example});
    EXPECT_FALSE(fileAsked) << "the example does not import";
}

// The leased asset is picked among the fixed-asset cards (inventory
// objects are not offered), shown as its inventory number, name and the
// card's centre of the second level, and saved with the contract.
TEST_P(LeasingScreenTest, TheLeasedAssetIsPickedAmongTheFixedAssetCards)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _C_CentruCost (IdCentruCost, Name, IdTipCentruCost, IsActiv) values "
                               "(9481, 'Parc auto', null, 1), (9482, 'Sediu', null, 1)"));
    // The two cards differ in IsObiectInventar: 94901 is a fixed asset and has to be offered,
    // 94902 is an inventory object and must stay out of the list.
    con.execute(QStringLiteral("insert into _MF_Fisa (IdSpatiu, IdFisaMF, IdFisaIstoric, NrInventar, Denumire, IsObiectInventar) values "
                               "(1, 94901, 94901, 9401, 'Autoturism leasing', 0), (1, 94902, 94902, 9402, 'Scaun birou', 1)"));
    // The card has a different centre on each level, Sediu on the first and Parc auto on the
    // second. The text ending in "Parc auto" thus proves that the second level is the one shown.
    con.execute(QStringLiteral("insert into _MF_FisaXCentruCost (IdFisaXCentruCost, IdSpatiu, IdFisaMF, IdCentruCost1, IdCentruCost2, "
                               "Procent) values (94911, 1, 94901, 9482, 9481, 100)"));
    auto* f = openScreen<TFFContracteLeasing>(QStringLiteral("acContracteLeasing"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    press(f, "acNewMaster");
    ASSERT_TRUE(pv::test::Type(f, "edNumar", QStringLiteral("LS-MF")));
    ASSERT_TRUE(pv::test::PickDate(f, "edData", QDate(2026, 2, 1)));
    auto* assets = f->findChild<QComboBox*>(QStringLiteral("lcbMijlocFix"));
    ASSERT_NE(assets, nullptr);
    QStringList offered;
    for (int i = 0; i < assets->count(); ++i)
        offered << assets->itemText(i);
    EXPECT_TRUE(offered.contains(QStringLiteral("9401 - Autoturism leasing - Parc auto"))) << offered.join(u';').toStdString();
    for (const QString& item : offered)
        EXPECT_FALSE(item.contains(QStringLiteral("Scaun birou"))) << "an inventory object is no leased asset";
    // The beginning of the item's text is enough for the pick; the id checked after the save
    // confirms that the right card was matched.
    ASSERT_TRUE(pv::test::Pick(f, "lcbMijlocFix", QStringLiteral("9401 - Autoturism")));
    {
        pv::test::Said said(MessageButton::Ok);
        press(f, "acSalveaza");
        EXPECT_TRUE(said.lines.isEmpty()) << said.lines.join(u'\n').toStdString();
    }
    EXPECT_EQ(scalar(QStringLiteral("select IdFisaMF from _C_ContractLeasing where Numar = 'LS-MF'")).toInt(), 94901);
    EXPECT_EQ(f->Contracts()->Master()->fieldByName(QStringLiteral("MijlocFix"))->asString(),
              QStringLiteral("9401 - Autoturism leasing - Parc auto"));
}

// The contract's VAT rate is picked among the rates (a retired one is still
// shown on the contract made with it), saved by its id, and a rate added to
// the schedule takes it.
TEST_P(LeasingScreenTest, TheContractsVatRateIsPickedSavedAndGivenToNewRates)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _TVA (IdTVA, IsActiv, Valoare) values (9701, 1, 7.25), (9702, 0, 3.75)"));
    // The old contract is written straight into the table with the inactive rate 9702, so it
    // exists with that rate before the screen opens.
    con.execute(QStringLiteral("insert into _C_ContractLeasing (IdSpatiu, IdContractLeasing, Numar, Data, Stare, IdTVA) "
                               "values (1, 97001, 'LS-VECHI', '2020-01-01 00:00:00', 0, 9702)"));
    auto* f = openScreen<TFFContracteLeasing>(QStringLiteral("acContracteLeasing"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    TFBOContracteLeasing* bo = f->Contracts();
    ds::DataSet* m = bo->Master();
    auto* rates = f->findChild<QComboBox*>(QStringLiteral("lcbTVA"));
    ASSERT_NE(rates, nullptr);
    // The old contract, clicked in the list and entered, still shows its
    // retired rate.
    ASSERT_TRUE(pv::test::EnterListed(f, "IdContractLeasing", 97001));
    EXPECT_EQ(rates->currentText(), QStringLiteral("3.75")) << "a retired rate still shown";
    ASSERT_TRUE(pv::test::ClickAction(f, "acMasterDetail")) << "back to the list";

    press(f, "acNewMaster");
    ASSERT_TRUE(pv::test::Type(f, "edNumar", QStringLiteral("LS-TVA")));
    ASSERT_TRUE(pv::test::PickDate(f, "edData", QDate(2026, 2, 1)));
    // The count takes in inactive rates too, so the retired one must be among the items, and there
    // is no room for an extra blank entry.
    EXPECT_EQ(rates->count(), scalar(QStringLiteral("select count(*) from _TVA")).toInt()) << "every rate offered";
    ASSERT_TRUE(pv::test::Pick(f, "lcbTVA", QStringLiteral("7.25")));
    // The box shows the percentage, but the dataset holds the rate's id: 7.25 is picked and 9701
    // is stored.
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdTVA"))->asInteger(), 9701);
    {
        pv::test::Said said(MessageButton::Ok);
        press(f, "acSalveaza");
        EXPECT_TRUE(said.lines.isEmpty()) << said.lines.join(u'\n').toStdString();
    }
    EXPECT_EQ(scalar(QStringLiteral("select IdTVA from _C_ContractLeasing where Numar = 'LS-TVA'")).toInt(), 9701);
    // A rate added to the new contract's schedule is billed at its VAT rate.
    // Insert pressed in the schedule's grid.
    QTest::keyClick(f->DBGrid2(), Qt::Key_Insert);
    // Lets any events queued by the key press run before the schedule is read.
    QCoreApplication::processEvents();
    ds::DataSet* d = bo->Detail();
    // The new contract had no rates, so the single record is the one just inserted. Its ProcTVA
    // must be the percentage 7.25, looked up from the contract's rate, and not the id 9701.
    ASSERT_EQ(d->recordCount(), 1);
    EXPECT_EQ(d->fieldByName(QStringLiteral("ProcTVA"))->asMoney(), Money::fromDouble(7.25));
}

// The TEST_P bodies above run once for each parameter supplied here; without an instantiation
// gtest would not run them. The plain TEST cases on files and texts do not depend on it.
PV_INSTANTIATE_DB_TEST(LeasingScreenTest);
