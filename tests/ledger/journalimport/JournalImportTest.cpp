// The journal-entry import as the user works it on the demo company: the
// window opens from its main-window command, a file written the way a
// spreadsheet saves comma-separated text (byte-order mark, CR LF, quoted
// cells) is processed into notes, lines and cost-centre rows and imported;
// a file with any bad line is refused whole, each problem named with its
// lines; an import that fails part way keeps nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "framework/data/MessageHook.h"
#include "framework/forms/FBaseForm.h"
#include "ledger/journalimport/FImportExcel.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Money.h"
#include "shell/ExceptionHook.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

// Writes comma-separated files, takes them through the import window's buttons and checks both the
// window and the stored rows. write() leaves the file's path in chosen, which the file question
// installed by SetUp returns when process() clicks the choose button, so a file must be written
// before it is processed. Message boxes and program errors are gathered in messages. The tests
// follow the window by State(): 2 after a file is processed without problems, 3 after one is
// refused, 4 after the import.
const char* Header = "Data,Numar,Data document,Observatii,Partener,Valuta,Locatie,Debit,Credit,Valoare,Cod TVA,"
                     "Suma valuta,Curs,Explicatie,Centru 1,Centru 2,Centru 3,Centru 4";

class JournalImportTest : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The base SetUp can skip or fail and still return here; the rest needs the program's
        // connection.
        if (HasFatalFailure() || IsSkipped())
            return;
        auto& con = programConnection();
        // Two cost centres of our own, one found by its name and one by its code, blanks aside.
        con.execute(QStringLiteral("insert into _C_CentruCost (IdCentruCost, Name, Cod, IsActiv) values "
                                   "(990001, 'Atelier Nord', 'AN-1', 1), (990002, 'Depozit', 'D 22', 1)"));
        // The first open month and another month that the test may close.
        const auto months = con.select(QStringLiteral("select StartDate, IdAccountPeriod from _C_AccountPeriod "
                                                      "where State = 1 order by StartDate"));
        // Stops before rows[1] is read; the second month is the one the last test closes and opens
        // again.
        ASSERT_GE(months.rows.size(), 2);
        open = months.rows[0][0].toDate();
        other = months.rows[1][0].toDate();
        // Kept as the QVariant the select gave, ready to be bound again when the month's State is
        // updated.
        otherId = months.rows[1][1];
        // The file names a partner by its CodFiscal, so one that is filled in is needed; an empty
        // cell would mean a note without partner.
        partner = con.scalar(QStringLiteral("select CodFiscal from _Firma where IsActiv = 1 and CodFiscal is not null "
                                            "and CodFiscal <> '' order by IdFirma")).toString();
        // The supplier and bank accounts the demo posts to: the ones without analytic sub-accounts.
        supplier = con.scalar(QStringLiteral("select min(Symbol) from _C_Account where Symbol like '401%' "
                                             "and HasAnalitics = 0")).toString();
        bank = con.scalar(QStringLiteral("select min(Symbol) from _C_Account where Symbol like '5121%' "
                                         "and HasAnalitics = 0")).toString();
        // min() over no rows gives null, which becomes an empty string, so a company without a
        // fitting account stops here and not later as a puzzling refusal of the file.
        ASSERT_FALSE(supplier.isEmpty());
        ASSERT_FALSE(bank.isEmpty());
        vat = con.scalar(QStringLiteral("select min(Cod) from _TVAEx")).toString();
        ASSERT_FALSE(partner.isEmpty());
        ASSERT_FALSE(vat.isEmpty());
        // The lambda reads chosen when the window asks, not when it is installed, so the file last
        // written is the one opened.
        TFFBaseForm::SetOpenFileQuestion([this](QWidget*, const QString&) { return chosen; });
    }
    void TearDown() override
    {
        // The installed lambda holds this fixture's pointer, so it is removed before the fixture
        // goes away.
        TFFBaseForm::SetOpenFileQuestion(nullptr);
        ScreenTest::TearDown();
    }

    // Gives a date some days after the given one, day first, with the wanted separator: 1 January
    // 2026 with plus 2 and "." gives 03.01.2026. Small offsets from a month's start stay inside
    // that month.
    QString day(const QDate& d, int plus, const char* sep = "/") const
    {
        return d.addDays(plus).toString(QStringLiteral("dd%1MM%1yyyy").arg(QLatin1String(sep)));
    }

    // Writes the rows under the header as a spreadsheet saves them; {401}
    // and {5121} stand for the demo's supplier and bank accounts.
    void write(QStringList rows)
    {
        // The rows are the function's own copy, so the caller's list keeps its placeholders. The
        // closing brace keeps {512} from matching inside {5121}.
        for (QString& r : rows)
            r.replace(QLatin1String("{401}"), supplier).replace(QLatin1String("{5121}"), bank)
                .replace(QLatin1String("{512}"), QLatin1String("512"));
        // A new name for each file lets process() tell from the label that the window took the new
        // file and not the one before.
        chosen = dir.filePath(QStringLiteral("note%1.csv").arg(++files));
        QFile f(chosen);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xEF\xBB\xBF");
        // The separator stands between rows and one more ends the last, so an empty string in rows
        // becomes an empty line, and no rows at all give a file with just its header. The local
        // QFile closes on return, which puts the text on disk before the window reads it.
        f.write((QStringList{QLatin1String(Header)} + rows).join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    }

    // Returns null when the window does not open, so callers check the pointer before using it.
    TFFImportExcel* screen()
    {
        mainForm().show();
        auto* f = openScreen<TFFImportExcel>(QStringLiteral("acImportExcel"));
        if (f)
            f->show();
        return f;
    }

    // Chooses the file last written and processes it through the window's buttons.
    void process(TFFImportExcel* f)
    {
        pv::test::Click(f, "btAlegeFisier");
        EXPECT_EQ(f->lbFile->text(), chosen);
        // Processing becomes possible once a file is chosen. A failed ASSERT leaves process()
        // alone, not the test that called it.
        ASSERT_TRUE(f->acPrelucrare->isEnabled());
        pv::test::Click(f, "btPrelucrare");
    }

    // Counts the demo company's own notes too, so tests compare with a count taken beforehand.
    int notes() { return scalar(QStringLiteral("select count(*) from _C_AccountingNote_All")).toInt(); }

    QTemporaryDir dir;
    QString chosen;
    int files = 0;
    QDate open, other;
    QVariant otherId;
    QString partner, vat, supplier, bank;
    // Declared before hook and errors and therefore destroyed after them, so neither handler can
    // write to a list that is gone.
    QStringList messages;
    ScopedMessageHook hook{[this](const MessageRequest& r) {
        messages << r.text;
        // A box with just OK is answered OK and any question Yes, so no dialog waits for a user.
        return r.buttons == MessageButtons::Ok ? MessageButton::Ok : MessageButton::Yes;
    }};
    // Holds the handler that was there before and puts it back when the fixture is destroyed; the
    // new one turns a command's error into an entry in messages.
    struct ErrorsToMessages {
        ApplicationExceptionHandler previous;
        ~ErrorsToMessages() { SetApplicationExceptionHandler(std::move(previous)); }
    } errors{SetApplicationExceptionHandler([this](const ApplicationError& e) { messages << e.message; })};
};

TEST_P(JournalImportTest, AFileAsASpreadsheetSavesItBecomesNotesLinesAndCostCentreRows)
{
    // Dots as separators here; the other tests use slashes and dashes, so the three forms are read
    // between them.
    const QString d1 = day(open, 2, ".");
    write({
        // Two rows of one note and one line: their values add up; each keeps its cost-centre row.
        QStringLiteral("%1,F 101,%1,\"Chirie, ianuarie\",%2,,,628,{401},100.50,,,,\"Chirie \"\"birou\"\"\",Atelier Nord,D22,,")
            .arg(d1, partner),
        QStringLiteral("%1,F 101,%1,\"Chirie, ianuarie\",%2,,,628,{401},20,,,,\"Chirie \"\"birou\"\"\",AN-1,,,")
            .arg(d1, partner),
        QStringLiteral("%1,F 101,%1,\"Chirie, ianuarie\",%2,,,4426,{401},24.2050,%3,,,TVA,,,,").arg(d1, partner, vat),
        // Remarks differing only in case start a new note; cost centres on 401 / 5121 are not a cost.
        QStringLiteral("%1,F 101,%1,\"chirie, ianuarie\",%2,EUR,,{401},{5121},49.75,,10,4.9750,Plata,Atelier Nord,,,")
            .arg(d1, partner),
        // An empty first column ends the file: what follows is not read.
        QStringLiteral(",,,,,,,,,,,,,,,,,"),
        QStringLiteral("%1,X,%1,nimic,,,,9999,9998,abc,,,,,,,,").arg(d1),
    });
    auto* f = screen();
    ASSERT_NE(f, nullptr);
    // With no file chosen, neither processing nor importing is offered.
    EXPECT_FALSE(f->acPrelucrare->isEnabled());
    EXPECT_FALSE(f->acImportaNote->isEnabled());
    process(f);
    EXPECT_TRUE(f->Memo2->toPlainText().isEmpty()) << f->Memo2->toPlainText().toStdString();
    ASSERT_EQ(f->State(), 2);
    ASSERT_TRUE(f->acImportaNote->isEnabled());
    // The first three rows share date, number, remarks and partner and make one note; the fourth,
    // with "chirie" in lower case, makes the second. The row after the empty one would add errors
    // to the log if it were read.
    EXPECT_EQ(f->Note()->recordCount(), 2);
    // The first note shows its own two lines, and its first line its two cost-centre rows.
    f->Note()->first();
    EXPECT_EQ(f->ElemNote()->recordCount(), 2);
    // 100.50 + 20 = 120.50, compared as Money so that no rounding of doubles takes part.
    EXPECT_EQ(f->ElemNote()->fieldByName(QStringLiteral("Valoare"))->asMoney(), *Money::parse(QStringLiteral("120.5")));
    EXPECT_EQ(f->ElemXCentru()->recordCount(), 2);

    // Importing needs the notes' document type.
    const int before = notes();
    // Clicked first without a type picked: the window must say so and leave the number of notes
    // unchanged.
    pv::test::Click(f, "btImportaNote");
    EXPECT_TRUE(messages.contains(QStringLiteral("Alegeti tipul documentului notelor contabile!")));
    EXPECT_EQ(notes(), before);
    // Picked by name, as a user does; the name is turned back into its id further down to check
    // the stored note.
    const QString type = scalar(QStringLiteral("select min(Denumire) from _C_TipDocumentContabil where IsActiv = 1")).toString();
    ASSERT_TRUE(pv::test::Pick(f, "cbTipDocument", type));
    pv::test::Click(f, "btImportaNote");
    EXPECT_TRUE(messages.contains(QStringLiteral("Notele s-au contat cu succes!"))) << messages.join('|').toStdString();
    EXPECT_EQ(f->State(), 4);
    EXPECT_FALSE(f->acImportaNote->isEnabled());
    // Fatal on failure, since the checks below index into the rows of these two notes.
    ASSERT_EQ(notes(), before + 2);

    auto& con = programConnection();
    // The order by note and line fixes the indexes used below: rows 0 and 1 are the first note's
    // lines, row 2 the second note's. The partner is joined with left join, so a note stored
    // without one would fail its check and not vanish from the result.
    const auto rs = con.select(QStringLiteral(
        "select N.Comment, N.DocumentNumber, N.Data, N.IdTipDocumentContabil, P.CodFiscal, D.Explicatie, D.DebitValue, "
        "DA.Symbol, CA.Symbol, D.CodTVA, D.RefDebitValue, D.DebitExchangeRate, D.IdAccountingNoteDetail "
        "from _C_AccountingNote_All N inner join _C_AccountingNoteDetail D on D.IdSpatiu = N.IdSpatiu "
        "and D.IdAccountingNote = N.IdAccountingNote left join _Firma P on P.IdFirma = N.IdPartener "
        "inner join _C_Account DA on DA.IdAccount = D.IdDebitAccount "
        "inner join _C_Account CA on CA.IdAccount = D.IdCreditAccount "
        "where N.DocumentNumber = 'F 101' order by N.IdAccountingNote, D.IdAccountingNoteDetail"));
    ASSERT_EQ(rs.rows.size(), 3);
    // A value column may arrive as Money or as a plain number depending on the engine; both are
    // brought to Money before comparing.
    const auto money = [](const QVariant& v) {
        return v.userType() == qMetaTypeId<Money>() ? v.value<Money>() : Money::fromDouble(v.toDouble());
    };
    EXPECT_EQ(rs.rows[0][0].toString(), QStringLiteral("Chirie, ianuarie"));
    EXPECT_EQ(rs.rows[0][2].toDate(), open.addDays(2));
    EXPECT_EQ(rs.rows[0][3].toInt(), scalar(QStringLiteral("select IdTipDocumentContabil from _C_TipDocumentContabil "
                                                           "where Denumire = '%1'").arg(type)).toInt());
    EXPECT_EQ(rs.rows[0][4].toString(), partner);
    // In the file the cell is quoted and its inner quotes doubled; one of each pair must be left.
    EXPECT_EQ(rs.rows[0][5].toString(), QStringLiteral("Chirie \"birou\""));
    EXPECT_EQ(money(rs.rows[0][6]), *Money::parse(QStringLiteral("120.50")));
    EXPECT_EQ(rs.rows[0][7].toString() + "/" + rs.rows[0][8].toString(), QStringLiteral("628/") + supplier);
    EXPECT_EQ(rs.rows[1][7].toString() + "/" + rs.rows[1][8].toString(), QStringLiteral("4426/") + supplier);
    EXPECT_EQ(rs.rows[1][9].toString(), vat);
    // The file has 24.2050, so a value cut to two decimals would fail here.
    EXPECT_EQ(money(rs.rows[1][6]), *Money::parse(QStringLiteral("24.205")));
    EXPECT_EQ(rs.rows[2][0].toString(), QStringLiteral("chirie, ianuarie"));
    EXPECT_EQ(rs.rows[2][2].toDate(), open.addDays(2));
    // The currency row gives 10 at a rate of 4.9750, which is its value of 49.75; amount and rate
    // must be stored as given beside that value.
    EXPECT_EQ(money(rs.rows[2][10]), Money::fromInt(10));
    EXPECT_EQ(money(rs.rows[2][11]), *Money::parse(QStringLiteral("4.975")));

    // The cost-centre rows: one per file row of the 628 line, with that row's own value.
    const auto splits = con.select(QStringLiteral("select IdAccountingNoteDetail, IdCentruCost1, IdCentruCost2, Valoare "
                                                  "from _C_AccountingNoteDetailXCentruCost where IdCentruCost1 = 990001 "
                                                  "order by Valoare desc"));
    // Both rows lead to centre 990001, one by the name "Atelier Nord" and one by the code "AN-1".
    // The descending order puts 100.50 first and 20 second.
    ASSERT_EQ(splits.rows.size(), 2);
    // Column 12 is the line's id, so the split must hang on the summed 628 line.
    EXPECT_EQ(splits.rows[0][0], rs.rows[0][12]);
    // The file says "D22" while the stored code is "D 22", so this match depends on ignoring
    // blanks.
    EXPECT_EQ(splits.rows[0][2].toInt(), 990002);
    EXPECT_EQ(money(splits.rows[0][3]), *Money::parse(QStringLiteral("100.5")));
    // The second file row names one centre, and the unused second place must stay null.
    EXPECT_TRUE(splits.rows[1][2].isNull());
    EXPECT_EQ(money(splits.rows[1][3]), Money::fromInt(20));
    // The currency amount of 10 picks out the 401 / 5121 line, whose file row did name a cost
    // centre; no split may be stored for it.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_AccountingNoteDetailXCentruCost X inner join "
                                    "_C_AccountingNoteDetail D on D.IdAccountingNoteDetail = X.IdAccountingNoteDetail "
                                    "and D.IdSpatiu = X.IdSpatiu where D.RefDebitValue = 10")).toInt(),
              0);
}

TEST_P(JournalImportTest, AnyBadLineRefusesTheWholeFileNamingEachLine)
{
    const QString d = day(open, 1);
    // Rows below that repeat "G 1", the date and "bun" fall in this row's note, while "G 2" and
    // later numbers start notes of their own, so faults are tried in both places.
    const QString good = QStringLiteral("%1,G 1,%1,bun,,,,628,{401},10,,,,,,,,").arg(d);
    struct Case {
        const char* what;
        QStringList rows;  // after the good first row (row 1)
        QString expected;  // a line of the error log
    };
    // The good row is row 1, so the faults start at row 2. Some details matter: " ZZ9 " must be
    // reported without its blanks; "Depozit" is a valid first centre, so the message must name
    // centre 2; the empty line is followed by a good row and counts as 1 column, unlike the row of
    // bare commas that ends a file; 26 letters are one over the limit of 25.
    const QList<Case> cases = {
        {"unknown debit account", {QStringLiteral("%1,G 2,%1,x,,,,6999,{401},5,,,,,,,,").arg(d)},
         QStringLiteral("Nu s-a gasit contul debit 6999 (randul 2)")},
        {"account with analytics", {QStringLiteral("%1,G 1,%1,bun,,,,{401},{512},5,,,,,,,,").arg(d)},
         QStringLiteral("Cont credit cu analitice pentru contul 512 (randul 2)")},
        {"unknown currency", {QStringLiteral("%1,G 1,%1,bun,,XYZ,,628,{401},5,,,,,,,,").arg(d)},
         QStringLiteral("Nu s-a gasit valuta XYZ (randul 2)")},
        {"unknown VAT code", {QStringLiteral("%1,G 1,%1,bun,,,,628,{401},5, ZZ9 ,,,,,,,").arg(d)},
         QStringLiteral("Nu exista codul TVA ZZ9 (randul 2)")},
        {"unknown cost centre", {QStringLiteral("%1,G 1,%1,bun,,,,628,{401},5,,,,,Depozit,Nimic,,").arg(d)},
         QStringLiteral("Nu s-a gasit centrul de cost 2 Nimic (randul 2)")},
        {"unknown partner", {QStringLiteral("%1,G 3,%1,x,RO000,,,628,{401},5,,,,,,,,").arg(d)},
         QStringLiteral("Nu s-a gasit partenerul RO000 (randul 2)")},
        {"unknown location", {QStringLiteral("%1,G 3,%1,x,,,Nicaieri,628,{401},5,,,,,,,,").arg(d)},
         QStringLiteral("Nu s-a gasit locatia Nicaieri (randul 2)")},
        {"date that is none", {QStringLiteral("31/02/2026,G 4,31/02/2026,x,,,,628,{401},5,,,,,,,,")},
         QStringLiteral("Data notei \"31/02/2026\" nu este o data de forma zz/ll/aaaa (randul 2)")},
        {"thousands separator", {QStringLiteral("%1,G 1,%1,bun,,,,628,{401},\"1,234.50\",,,,,,,,").arg(d)},
         QStringLiteral("Valoarea \"1,234.50\" nu este un numar (randul 2)")},
        {"rate with a comma", {QStringLiteral("%1,G 1,%1,bun,,EUR,,628,{401},5,,1,\"4,97\",,,,,").arg(d)},
         QStringLiteral("Cursul \"4,97\" nu este un numar (randul 2)")},
        {"no value", {QStringLiteral("%1,G 1,%1,bun,,,,628,{401},,,,,,,,,").arg(d)},
         QStringLiteral("lipseste valoarea (coloana 10) (randul 2)")},
        {"empty line inside", {QString(), good},
         QStringLiteral("randul are 1 coloane din cele 18 cerute (randul 2)")},
        {"columns missing", {QStringLiteral("%1,G 1,%1,bun,,,,628,{401},5").arg(d)},
         QStringLiteral("randul are 10 coloane din cele 18 cerute (randul 2)")},
        {"quote left open", {QStringLiteral("%1,G 1,%1,\"bun,,,,628,{401},5,,,,,,,,").arg(d)},
         QStringLiteral("ghilimele deschise si neinchise (randul 2)")},
        {"document number too long", {QStringLiteral("%1,%2,%1,x,,,,628,{401},5,,,,,,,,").arg(d, QString(26, 'N'))},
         QStringLiteral("numarul documentului are peste 25 de caractere (randul 2)")},
        // One missing account on lines of three notes: said once, with each line.
        {"one problem on three notes",
         {QStringLiteral("%1,G 5,%1,x,,,,628,4019,5,,,,,,,,").arg(d), QStringLiteral("%1,G 6,%1,x,,,,628,4019,5,,,,,,,,").arg(d),
          QStringLiteral("%1,G 7,%1,x,,,,628,4019,5,,,,,,,,").arg(d)},
         QStringLiteral("Nu s-a gasit contul credit 4019 (randurile 2, 3, 4)")},
    };
    auto* f = screen();
    ASSERT_NE(f, nullptr);
    // The type is picked before the first file, so a refused import cannot be put down to a
    // missing type.
    ASSERT_TRUE(pv::test::Pick(f, "cbTipDocument",
                               scalar(QStringLiteral("select min(Denumire) from _C_TipDocumentContabil where IsActiv = 1"))
                                   .toString()));
    const int before = notes();
    for (const Case& c : cases) {
        // Adds the case's name to a failure reported inside the loop.
        SCOPED_TRACE(c.what);
        write(QStringList{good} + c.rows);
        process(f);
        // Split into lines so that the expected text must equal a whole line; a problem may still
        // put other lines in the log.
        const QStringList log = f->Memo2->toPlainText().split(QLatin1Char('\n'));
        EXPECT_TRUE(log.contains(c.expected)) << f->Memo2->toPlainText().toStdString();
        EXPECT_EQ(f->State(), 3);
        EXPECT_FALSE(f->acImportaNote->isEnabled());
        // Clicked although disabled, to show that the refused file adds no note, not even for its
        // good first row.
        pv::test::Click(f, "btImportaNote");
        // before is taken once ahead of the loop, so a note slipping in from one case would fail
        // the later ones too.
        EXPECT_EQ(notes(), before);
    }
    // The lines marked with the problem show it in their own error column.
    f->Note()->last();
    // The window still holds the last case's file, and its last note is "G 7". The column gives
    // the problem without row numbers and ends it with a semicolon, unlike the log.
    EXPECT_EQ(f->ElemNote()->fieldByName(QStringLiteral("Erori"))->asString(),
              QStringLiteral("Nu s-a gasit contul credit 4019;"));

    // A file with only its header reads nothing and offers nothing to import.
    write({});
    process(f);
    EXPECT_TRUE(f->Memo2->toPlainText().isEmpty());
    // The notes of the file processed before must be gone from the window too.
    EXPECT_EQ(f->Note()->recordCount(), 0);
    EXPECT_FALSE(f->acImportaNote->isEnabled());
}

TEST_P(JournalImportTest, AnImportThatFailsPartWayKeepsNothingAndCanBeRepeated)
{
    // The second note falls in a month closed after the file was processed.
    write({QStringLiteral("%1,H 1,%1,a,,,,628,{401},10,,,,,,,,").arg(day(open, 1)),
           QStringLiteral("%1,H 2,%1,b,,,,628,{401},20,,,,,,,,").arg(day(other, 1, "-"))});
    auto* f = screen();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(pv::test::Pick(f, "cbTipDocument",
                               scalar(QStringLiteral("select min(Denumire) from _C_TipDocumentContabil where IsActiv = 1"))
                                   .toString()));
    process(f);
    // Both months are open at this point, so processing finds nothing wrong and the failure is
    // left to the import.
    ASSERT_EQ(f->State(), 2);
    auto& con = programConnection();
    // Closed directly in the database, behind the window's back, so the window goes on offering
    // the processed notes.
    con.execute(QStringLiteral("update _C_AccountPeriod set State = 0 where IdAccountPeriod = :id"),
                db::params({{QStringLiteral("id"), otherId}}));
    const int before = notes();
    pv::test::Click(f, "btImportaNote");
    EXPECT_TRUE(messages.contains(QStringLiteral("Perioada financiara a datei introduse nu este deschisa!")))
        << messages.join('|').toStdString();
    // "H 1" lies in a month still open and could be posted by itself; an unchanged count shows
    // that it was not kept either.
    EXPECT_EQ(notes(), before);
    // Still 2 with the import button enabled, so the same notes can be imported again without
    // choosing or processing the file anew.
    EXPECT_EQ(f->State(), 2);
    EXPECT_TRUE(f->acImportaNote->isEnabled());

    con.execute(QStringLiteral("update _C_AccountPeriod set State = 1 where IdAccountPeriod = :id"),
                db::params({{QStringLiteral("id"), otherId}}));
    pv::test::Click(f, "btImportaNote");
    // Exactly two more than at the start: the failed attempt left no copy of the first note
    // behind.
    EXPECT_EQ(notes(), before + 2);
}

PV_INSTANTIATE_DB_TEST(JournalImportTest);

} // namespace
