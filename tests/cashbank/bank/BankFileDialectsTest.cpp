// Statement files as each bank writes them, read through the statement
// screen's "Fisier banca" (and "Reimporta fisier" in its rows dialog): the
// rows read whole, the partner of each row found by the other party's
// account or name in the bank's own layout of the information, and the
// kind each row is proposed as. The files are written here by hand, line
// by line, in the banks' shapes.
#include <QDateEdit>
#include <QLabel>
#include <iterator>
#include <QTest>

#include "tests/cashbank/bank/BankFileFixture.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::test;

namespace {

// Pairs one bank's raw file with the rows that reading it must give. The tests build these by
// hand, offer the bytes to the screen, then compare the rows stored for the statement with `rows`
// as text. The dated markers in the bytes (%D, %P, %E) are left for `file` to fill, so no file
// carries a fixed date.
struct Dialect {
    // Used as the SCOPED_TRACE label, so a failed check inside a loop names the layout that was
    // being read.
    const char* bank;
    QByteArray bytes;
    // A debit or credit mark and a comma amount in the file become D= or C= with a point:
    // ":61:%D%EC1500,00NTRF..." is expected as "NTRF kind=-250 partner=7004 C=1500.00". A row for
    // which no partner is found has partner=-. The order matters, because the whole list is
    // compared as one text.
    QStringList rows; // "code kind=.. partner=.. D=|C=amount" in file order
};

// Puts several files through one statement and one rows dialog, so the tests check re-reading as
// well as reading. Rows left over from the file before would show up as extra lines in the next
// comparison.
class BankFileDialectsTest : public BankFileFixture {
protected:
    // A new statement of the demo's account reads the first file through
    // "Fisier banca", then each of the others through "Reimporta fisier" in
    // the rows dialog; after each, its rows are the dialect's (and `more`
    // checks the dialog). Nothing else is said.
    void readInTurn(const QList<const Dialect*>& dialects,
                    const std::function<void(const Dialect&, TFFExtrasConfirmareFisier*)>& more = {})
    {
        // The fatal assertions here return from this function only, not from the test that called
        // it, and they need a void function. That is why the screen is handed back through
        // m_screen and not as a return value.
        auto* f = openWithNewStatement(marchDay(18));
        ASSERT_NE(f, nullptr);
        const int statement = f->Statement()->Master()->fieldByName(QStringLiteral("IdAccountingNoteMaster"))->asInteger();
        // Counts how often the dialog's callback ran. The row checks all sit inside that callback,
        // so if the dialog never opened they would be skipped in silence; the check for exactly 1
        // after it turns that into a failure.
        int shown = 0;
        // Nothing is said but the question of each re-reading.
        const auto nothingElseSaid = [&] {
            // The re-reading question is taken out first, so whatever is left is an unexpected
            // message and fails the check. The clear afterwards keeps one file's message from
            // being blamed on the next.
            said.removeAll(QStringLiteral("Doriti sa reimportati fisierul?"));
            EXPECT_TRUE(said.isEmpty()) << text(said);
            said.clear();
        };
        // The first file must be on offer before the dialog opens, since opening it is what reads
        // that file. The list may not be empty, because first() needs an element.
        offerFile(QStringLiteral("extras.sta"), dialects.first()->bytes);
        throughRowsDialog(f, [&](TFFExtrasConfirmareFisier* rows) {
            ++shown;
            for (const Dialect* c : dialects) {
                SCOPED_TRACE(c->bank);
                // Compares addresses, not contents: the first entry was already read on the way
                // into the dialog, and only the later ones go through the button.
                if (c != dialects.first()) {
                    offerFile(QStringLiteral("extras.sta"), c->bytes);
                    Click(rows, "btnReimporta");
                }
                nothingElseSaid();
                // Stored rows and shown rows are checked apart, so a grid that was not refreshed
                // after a re-read fails even when the database is right. After the second file two
                // rows are expected in each place, not the four of both files together.
                EXPECT_EQ(text(rowsOf(statement)), text(c->rows));
                EXPECT_EQ(rows->Grid()->model()->rowCount(), c->rows.size());
                // An empty std::function tests as false, so callers with nothing further to check
                // can leave the argument out.
                if (more)
                    more(*c, rows);
            }
        });
        EXPECT_EQ(shown, 1);
        // Set only when the whole run was reached. If the opening assertion failed it stays null,
        // and a caller that goes on using the screen has to test it first.
        m_screen = f;
    }
    // The screen left open by readInTurn, for tests that carry on with it. It is borrowed, and
    // nothing here deletes it.
    TFFExtrasBanca* m_screen = nullptr;
};

} // namespace

TEST_P(BankFileDialectsTest, EveryBanksFileIsReadWholeWithItsPartnersAndKinds)
{
    // The accounts are stored in mixed shapes on purpose. Partner 7002 has blanks in its IBAN
    // while its file writes it unbroken, and partner 7004 is the reverse, so a match has to ignore
    // blanks on either side. Partner 7008 has no account at all and can be found only by name,
    // which the file writes in capitals.
    insertPartner(7001, "Alfa Comert SRL", 1, 1, QStringLiteral("RO87INGB0000999900000703"));
    insertPartner(7002, "Beta Impex SRL", 1, 1, QStringLiteral("RO58 RZBR 0000 0600 0000 0804"));
    insertPartner(7003, "Gama Distributie SRL", 1, 1, QStringLiteral("RO04BRDE450SV00000000602"));
    insertPartner(7004, "Delta Trans SRL", 1, 1, QStringLiteral("RO32BACX0000000000000905"));
    insertPartner(7005, "Omega Farm SRL", 1, 1, QStringLiteral("RO07BTRLRONCRT0000000501"));
    insertPartner(7006, "Sigma Med SRL", 1, 1, QStringLiteral("RO93BUCU1000000000001107"));
    insertPartner(7007, "Mueller GmbH", 1, 1, QStringLiteral("DE89370400440532013000"));
    insertPartner(7008, "Zeta Logistic S.R.L.", 1, 1);
    insertPartner(7009, "Van Dijk BV", 1, 1, QStringLiteral("NL91ABNA0417164300"));
    // The foreign files further down are read on statements of these accounts, so they must exist
    // before statementOn is called with their numbers.
    ownAccount(7101, "NL34RABO0142623393", "EUR");
    ownAccount(7102, "NL20ABNA0517852257", "EUR");
    ownAccount(7103, "PL61109010140000071219812874", "EUR");
    // Each Romanian bank's file of the demo's own account, in turn.
    const Dialect romanian[] = {
        {"BCR: free text, the other party's IBAN in groups of four",
         file({"{1:F01RNCBROBUAXXX0000000000}{2:I940RNCBROBUXXXXN}{4:", ":20:BCR%D", ":25:RO49RNCB0082000000000101",
               ":28C:00053/1", ":60F:C%PRON1000,00", ":61:%D%EC1500,00NTRFNONREF//RNC1",
               ":86:Incasare OP 12 DELTA TRANS SRL cont RO32 BACX 0000 0000 0000 0905 fact 3",
               ":61:%D%ED12,50NCHGNONREF//RNC2", ":86:Comision administrare cont", ":62F:C%DRON2487,50", "-}"}),
         {QStringLiteral("NTRF kind=-250 partner=7004 C=1500.00"), QStringLiteral("NCHG kind=4401 partner=- D=12.50")}},
        {"BRD: +31/+32 after the purpose",
         file({"{1:F01BRDEROBUAXXX0000000000}{2:I940BRDEROBUXXXXN}{4:", ":20:BRD%D", ":25:RO49RNCB0082000000000101",
               ":28C:53", ":60F:C%PRON2487,50", ":61:%D%EC700,00NTRFNOTPROVIDED//BRD1",
               ":86:+00INCASARE+20FACTURA 77+31RO04BRDE450SV00000000602+32GAMA DISTRIBUTIE SRL",
               ":61:%D%EC0,85NINTNONREF//BRD2", ":86:+00DOBANDA LUNARA", ":62F:C%DRON3188,35", "-}"}),
         {QStringLiteral("NTRF kind=-250 partner=7003 C=700.00"), QStringLiteral("NINT kind=4400 partner=- C=0.85")}},
        {"BT: the message ends at the end of its last information line",
         file({"{1:F01BTRLRO22AXXX0000000000}{2:I940BTRLRO22XXXXN}{4:", ":20:BT%D", ":25:RO49RNCB0082000000000101",
               ":28C:00053/001", ":60F:C%PRON3188,35", ":61:%D%ED450,00NTRFOP 44//BT1",
               ":86:PLATA FACT 901 OMEGA FARM SRL RO07BTRLRONCRT0000000501", ":61:%D%ED200,00NCSHNONREF//BT2",
               ":86:RETRAGERE NUMERAR GHISEU", ":62F:C%DRON2538,35", ":64:C%DRON2538,35", ":86:SOLD FINAL 2538,35 RON  -}"}),
         {QStringLiteral("NTRF kind=2032 partner=7005 D=450.00"), QStringLiteral("NCSH kind=-10006 partner=- D=200.00")}},
        {"ING, older layout: BIC/account number, the IBAN in the statement's own information",
         file({"{1:F01INGBROBUAXXX0000000000}{2:I940INGBROBUXXXXN}{4:", ":20:ING%D", ":25:INGBROBU/1012345678",
               ":28C:00053/00001", ":60F:C%PRON2538,35", ":61:%D%EC320,00NTRFNONREF//ING1",
               ":86:~20PLATA FACTURA 15~31RO87INGB0000999900000703~32ALFA COMERT~33 SRL", ":61:%D%ED3,00FCHGNONREF//ING2",
               ":86:~20COMISION TRANZACTIE", ":62F:C%DRON2855,35", ":86:~00EXTRAS CONT~31RO49RNCB0082000000000101 RON",
               "-}"}),
         {QStringLiteral("NTRF kind=-250 partner=7001 C=320.00"), QStringLiteral("FCHG kind=4401 partner=- D=3.00")}},
        {"Raiffeisen: ^31/^32, no message blocks",
         file({":20:RZB%D", ":25:RO49RNCB0082000000000101", ":28C:53", ":60F:C%PRON2855,35", ":61:%D%EC1000,00NTRFNONREF",
               ":86:^00INCASARE^20FACT 9^31RO58RZBR0000060000000804^32BETA IMPEX SRL", ":61:%D%ED15,00NCOMNONREF",
               ":86:^00COMISION", ":62F:C%DRON3840,35"}),
         {QStringLiteral("NTRF kind=-250 partner=7002 C=1000.00"), QStringLiteral("NCOM kind=4401 partner=- D=15.00")}},
        {"Alpha: free text with the IBAN after its name",
         file({":20:ALPHA%D", ":25:RO49RNCB0082000000000101", ":28C:1", ":60F:C%PRON3840,35", ":61:%DD100,00NTRFOP7",
               ":86:PLATA CATRE SIGMA MED SRL IBAN RO93BUCU1000000000001107 CV FACT 22", ":62F:C%DRON3740,35"}),
         {QStringLiteral("NTRF kind=2032 partner=7006 D=100.00")}},
        {"German layout: ?31 account, or ?32 name alone",
         file({":20:STARTUMS", ":25:RO49RNCB0082000000000101", ":28C:00001/001", ":60F:C%PRON3740,35",
               ":61:%D%EC250,00NTRFNONREF", ":86:166?00GUTSCHRIFT?20RE 4711?30COBADEFFXXX?31DE89370400440532013000",
               "?32MUELLER GMBH", ":61:%D%EC80,00NTRFNONREF", ":86:166?00GUTSCHRIFT?20RECHNUNG 12?32ZETA LOGISTIC S.R.L.",
               ":62F:C%DRON4070,35", "-"}),
         {QStringLiteral("NTRF kind=-250 partner=7007 C=250.00"), QStringLiteral("NTRF kind=-250 partner=7008 C=80.00")}},
    };
    // The balances run on from file to file: the first opens at 1000,00, adds 1500,00, takes off
    // 12,50 and closes at 2487,50, which is where the second opens. Changing an amount means
    // carrying the change through every later opening and closing balance.
    QList<const Dialect*> inTurn;
    // The loop variable has to be a reference. A copy would leave the list holding pointers to a
    // variable that is gone, and the address comparisons in the callback would no longer find the
    // array's elements.
    for (const Dialect& c : romanian)
        inTurn << &c;
    // The callback gets the same array elements that were put in the list, so it can tell by
    // address which file the dialog is showing.
    readInTurn(inTurn, [&](const Dialect& c, TFFExtrasConfirmareFisier* rows) {
        // The header as the file read says it.
        const auto label = [&](const char* name) { return Control<QLabel>(rows, name)->text().toStdString(); };
        // The header is checked on the first and the last file only. Their opening balances differ
        // (1000,00 and 3740,35), so a header that was not renewed by the re-reads would be caught
        // at the end.
        if (&c == &romanian[0] || &c == &romanian[std::size(romanian) - 1]) {
            EXPECT_EQ(label("lblCont"), "RO49RNCB0082000000000101");
            EXPECT_EQ(label("lblValuta"), "RON");
            EXPECT_EQ(label("lblSoldInitial"), &c == &romanian[0] ? "Creditor 1000,00" : "Creditor 3740,35");
            // The opening balance is dated the day before the statement: the screen was opened for
            // marchDay(18), and the %P date in the file is shown as marchDay(17).
            EXPECT_EQ(label("lblBalanta"),
                      QStringLiteral("Balanta Deschidere din data %1").arg(marchDay(17).toString(QStringLiteral("dd/MM/yyyy"))).toStdString());
        }
    });
    TFFExtrasBanca* f = m_screen;
    // Stops here when readInTurn gave up early, since everything below clicks on this screen.
    ASSERT_NE(f, nullptr);
    QStringList errors;
    // Answers Yes to every message but keeps only the errors, so questions and notices raised
    // while the foreign files are read do not count as failures.
    ScopedMessageHook answers([&](const MessageRequest& r) {
        if (r.kind == MessageKind::Error)
            errors << r.text;
        return MessageButton::Yes;
    });

    // Foreign banks' files of the company's euro accounts there.
    const struct {
        // The account the statement is opened on, in full. The :25: line of the file may write it
        // otherwise: followed by a blank and the currency, after a slash, or as bare digits, where
        // 517852257 is the tail of NL20ABNA0517852257.
        const char* account;
        // The partner is 7009 in all three files though its name is spelled or broken differently
        // in each, and the kind expected is 0. In the last file the type and the reference run
        // together: "S0340123456789" must give the code S034.
        Dialect dialect;
    } foreign[] = {
        {"NL34RABO0142623393",
         {"Rabobank: the IBAN, a blank and the currency",
          file({":940:", ":20:940S%D", ":25:NL34RABO0142623393 EUR", ":28C:00000", ":60F:C%PEUR500,00",
                ":61:%D%EC150,00N541NONREF", ":86:/EREF/INV-77//NAME/VAN DIJK BV/IBAN/NL91ABNA0417164300/REMI/FACT 77/",
                ":62F:C%DEUR650,00"}),
          {QStringLiteral("N541 kind=0 partner=7009 C=150.00")}}},
        {"NL20ABNA0517852257",
         {"ABN AMRO: the plain account number",
          file({"ABNANL2A", "940", "ABNANL2A", ":20:ABN AMRO BANK NV", ":25:517852257", ":28:19101/1", ":60F:C%PEUR0,00",
                ":61:%D%EC42,00N654NONREF", ":86:/TRTP/SEPA OVERBOEKING/IBAN/NL91ABNA0417164300/BIC/ABNANL2A/NAME/VAN DIJK",
                " BV/REMI/FACTUUR 5/", ":62F:C%DEUR42,00"}),
          {QStringLiteral("N654 kind=0 partner=7009 C=42.00")}}},
        {"PL61109010140000071219812874",
         {"Polish layout: a code, ~NN sub-fields, the other party's IBAN in ~38",
          file({":20:MT940", ":25:/PL61109010140000071219812874", ":28C:1", ":60F:C%PEUR100,00",
                ":61:%D%EC25,00S0340123456789", ":86:020~00VE02~20FAKTURA 2024/7~21~22~3010901014~310000071219812874",
                "~32VAN DIJK B.V. AMSTERDAM~38NL91ABNA0417164300~60~63", ":62F:C%DEUR125,00"}),
          {QStringLiteral("S034 kind=0 partner=7009 C=25.00")}}},
    };
    // Raised before each use, so the three statements are numbered 61, 62 and 63 and none shares a
    // number.
    int number = 60;
    for (const auto& c : foreign) {
        SCOPED_TRACE(c.dialect.bank);
        const int id = statementOn(f, QLatin1String(c.account), ++number);
        // Must be in place before the click, because a modal dialog would otherwise wait for a
        // user. Rejecting it closes the rows dialog without processing anything; the rows are
        // still expected in the database afterwards, so they are written before the dialog is
        // answered.
        ScopedModalHook shownRows([](QDialog&) { return int(QDialog::Rejected); });
        offerFile(QStringLiteral("extras-nl.sta"), c.dialect.bytes);
        Click(f, "btnFisierBanca");
        // Checked ahead of the rows, so a refused file shows its reason next to the missing rows.
        // The list is then emptied for the next account.
        EXPECT_TRUE(errors.isEmpty()) << text(errors);
        errors.clear();
        EXPECT_EQ(text(rowsOf(id)), text(c.dialect.rows));
    }
}

// The looser shapes banks write, each read through the screen: a blank
// (and a byte-order mark) before the first block, header lines before the
// statement's reference, an entry date of four blanks, a type code padded
// with blanks.
TEST_P(BankFileDialectsTest, TheLooserShapesOfTheBanksAreReadThroughTheScreen)
{
    // One partner serves the first two files. The first gives its name and IBAN, the second only
    // the IBAN after "Incasare", so there the account alone has to find it.
    insertPartner(7011, "Kappa Print SRL", 1, 1, QStringLiteral("RO66BACX0000001234567890"));
    // The balances are chained here too: 100,00 less 40,00 gives 60,00, plus 15,00 gives 75,00,
    // less 5,00 plus 2,00 gives 72,00. In the last file the padded type "S   " is expected as the
    // bare code S.
    const Dialect looser[] = {
        {"Alpha: a blank before the first block, a byte-order mark before that",
         QByteArray("\xEF\xBB\xBF")
             + file({" {1:F01BUCUROBUAXXX0000000000}{2:I940BUCUROBUXXXXN}{4:", ":20:AL%D", ":25:RO49RNCB0082000000000101",
                     ":28C:54/1", ":60F:C%PRON100,00", ":61:%D%ED40,00NTRFOP 3//AL1",
                     ":86:PLATA FACT 9 KAPPA PRINT SRL RO66BACX0000001234567890", ":62F:C%DRON60,00", "-}"}),
         {QStringLiteral("NTRF kind=2032 partner=7011 D=40.00")}},
        {"header lines before the reference",
         file({"EXTRAS DE CONT - MT940", "Data generarii: 19.03 08:15", ":20:HD%D", ":25:RO49RNCB0082000000000101",
               ":60F:C%PRON60,00", ":61:%D%EC15,00NTRFNONREF", ":86:Incasare RO66BACX0000001234567890",
               ":62F:C%DRON75,00"}),
         {QStringLiteral("NTRF kind=-250 partner=7011 C=15.00")}},
        {"an entry date of four blanks, a type padded with blanks",
         file({":20:PD%D", ":25:RO49RNCB0082000000000101", ":60F:C%PRON75,00", ":61:%D    D5,00S   XPOS77",
               ":86:Comision plata card", ":61:%D    C2,00NINTNONREF", ":86:Dobanda", ":62F:C%DRON72,00"}),
         {QStringLiteral("S kind=4401 partner=- D=5.00"), QStringLiteral("NINT kind=4400 partner=- C=2.00")}},
    };
    readInTurn({&looser[0], &looser[1], &looser[2]});
}

// A file that does not start as a statement, or whose bytes are of two
// encodings, is refused through the screen with its line, and no row is
// written.
TEST_P(BankFileDialectsTest, AFileRefusedByTheReaderWritesNoRow)
{
    // All the refused files are offered to this one statement. That works because each must leave
    // it without rows, so the count of zero stays valid from case to case.
    auto* f = openWithNewStatement(marchDay(18));
    ASSERT_NE(f, nullptr);
    const int statement = f->Statement()->Master()->fieldByName(QStringLiteral("IdAccountingNoteMaster"))->asInteger();
    const struct {
        const char* name;
        QByteArray bytes;
        const char* refusal;
    } cases[] = {
        {"a tag before the statement's reference",
         file({"EXTRAS DE CONT", ":25:RO49RNCB0082000000000101", ":20:X", ":25:RO49RNCB0082000000000101", ":60F:C%PRON0,00", ":61:%DC1,00NTRFA",
               ":62F:C%DRON1,00"}),
         "Fisierul extras.sta, linia 2: fisierul nu incepe ca un extras MT940"},
        {"UTF-8 with one stray byte",
         file({":20:X", ":25:RO49RNCB0082000000000101", ":60F:C%PRON0,00", ":61:%DC1,00NTRFA",
               ":86:\xC3\x8E" "ncasare \xC8\x99i pl\xE3t\xE3", ":62F:C%DRON1,00"}),
         "Fisierul extras.sta, linia 5: octetul 0xE3 nu este UTF-8"},
        {"an amount beyond what the program keeps",
         file({":20:X", ":25:RO49RNCB0082000000000101", ":60F:C%PRON0,00", ":61:%DC9223372036854775,80NTRFA",
               ":62F:C%DRON1,00"}),
         "Fisierul extras.sta, linia 4: suma \"9223372036854775,80\" depaseste suma maxima"},
        {"a NUL byte",
         file({":20:X", ":25:RO49RNCB0082000000000101", ":60F:C%PRON0,00", ":61:%DC1,00NTRFA"}) + QByteArray(1, '\0')
             + file({":62F:C%DRON1,00"}),
         "Fisierul extras.sta, linia 5: caracterul de control 0x00"},
    };
    // The amount case is about size, not shape. At the four decimals of a raw Money value (505000
    // for 50.50), 9223372036854775,80 would be 92233720368547758000, beyond the
    // 9223372036854775807 a signed 64-bit integer can hold.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each case, and filled by both hooks below, so the refusal is caught whether it
        // comes as a message or in the error dialog.
        QStringList said;
        ScopedMessageHook told([&](const MessageRequest& r) {
            said << r.text;
            return MessageButton::Ok;
        });
        // A dialog other than the error one is rejected without a note. If a bad file were
        // accepted and its rows dialog opened, `said` would stay empty and the size check would
        // fail.
        ScopedModalHook shown([&](QDialog& d) {
            if (auto* e = qobject_cast<TFFEroare*>(&d))
                said << e->errorText();
            return int(QDialog::Rejected);
        });
        offerFile(QStringLiteral("extras.sta"), c.bytes);
        Click(f, "btnFisierBanca");
        // Fatal, because the next line reads the first element. It also demands a single message,
        // so a refusal told twice fails.
        ASSERT_EQ(said.size(), 1) << text(said);
        EXPECT_TRUE(said.at(0).startsWith(QLatin1String(c.refusal))) << said.at(0).toStdString();
        // Looks in the table itself, so rows written before the reader reached the bad line, and
        // not taken back, would be found.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ExtrasOnline where IdAccountingNoteMaster = %1").arg(statement))
                      .toInt(),
                  0);
    }
}

// The bank's fee and the interest it pays in and takes become, through the
// rows dialog's "Prelucreaza", their own posted documents: the fee to 627,
// interest paid in to 766, interest taken from 666, all on the account's
// 5121.01; placeholder references make no number; their notes join the
// statement.
TEST_P(BankFileDialectsTest, FeeAndInterestRowsBecomeTheirPostedDocuments)
{
    auto* f = openWithNewStatement(marchDay(18));
    ASSERT_NE(f, nullptr);
    TFBOExtrasBancaNota* bo = f->Statement();
    const int statement = bo->Master()->fieldByName(QStringLiteral("IdAccountingNoteMaster"))->asInteger();
    // The three amounts go through two type codes: NCHG for the fee and NINT for both interests.
    // Only the debit or credit mark tells interest taken from interest paid in, so the D and C in
    // these lines decide the accounts expected below.
    offerFile(QStringLiteral("extras-bcr.sta"),
              file({"{1:F01RNCBROBUAXXX0000000000}{2:I940RNCBROBUXXXXN}{4:", ":20:BCR%D", ":25:RO49RNCB0082000000000101",
                    ":28C:00054/1", ":60F:C%PRON100,00", ":61:%D%ED12,50NCHGNONREF//RNC7", ":86:Comision administrare cont",
                    ":61:%D%EC0,85NINTNONREF//RNC8", ":86:Dobanda lunara", ":61:%D%ED2,00NINTNOTPROVIDED//RNC9",
                    ":86:Dobanda descoperit de cont", ":62F:C%DRON86,35", "-}"}));
    QStringList errors;
    ScopedMessageHook answers([&](const MessageRequest& r) {
        if (r.kind == MessageKind::Error)
            errors << r.text;
        return MessageButton::Yes;
    });
    // One hook serves every dialog the click brings up, in whatever order: the error dialog leaves
    // its text and is closed, the rows dialog is worked through, and anything else is rejected.
    ScopedModalHook dialogs([&](QDialog& d) {
        if (auto* e = qobject_cast<TFFEroare*>(&d)) {
            errors << e->errorText();
            return int(QDialog::Rejected);
        }
        auto* rows = qobject_cast<TFFExtrasConfirmareFisier*>(&d);
        if (!rows)
            return int(QDialog::Rejected);
        // Every row ticked as proposed: nothing else to complete.
        for (int r = 0; r < rows->Grid()->model()->rowCount(); ++r) {
            // The click on the first column makes the row current before the box is clicked, as
            // chkSelectat is a single control of the dialog and not one per row.
            pv::test::ClickCell(rows->Grid(), r, 0);
            Click(rows, "chkSelectat");
        }
        Click(rows, "btnPrelucreaza");
        // Passes on the result the dialog reached through its own button, instead of forcing an
        // accept that could hide a failed processing.
        return d.result();
    });
    Click(f, "btnFisierBanca");
    EXPECT_TRUE(errors.isEmpty()) << text(errors);
    // Follows each processed row to its document, from there to the accounting note and to the
    // note's debit and credit accounts. The joins are all inner, so a row whose document was not
    // posted drops out and the comparison below comes up a line short. Ordering by the line in the
    // file keeps the result in the order the rows were written.
    const db::ResultSet made = programConnection().select(
        QStringLiteral("select E.Referinta, F.IdTipDocument, F.Sens, F.Numar, DA.Symbol, CA.Symbol, D.DebitValue "
                       "from _ExtrasOnline E "
                       "inner join _DocumentFinanciar F on F.IdDocumentFinanciar = E.IdDocumentFinanciar "
                       "inner join _C_DocXDocument L on L.IdSpatiu = F.IdSpatiu and L.IdDocumentFinanciar = F.IdDocumentFinanciar "
                       "inner join _C_AccountingNote N on N.IdDoc = L.IdDoc "
                       "inner join _C_AccountingNoteDetail D on D.IdSpatiu = N.IdSpatiu and D.IdAccountingNote = N.IdAccountingNote "
                       "inner join _C_Account DA on DA.IdAccount = D.IdDebitAccount "
                       "inner join _C_Account CA on CA.IdAccount = D.IdCreditAccount "
                       "where E.IdAccountingNoteMaster = %1 and E.Prelucrat = 1 order by E.LiniaFisier")
            .arg(statement));
    QStringList posted;
    // A number starting with EXT is cut to that prefix, so the comparison does not depend on the
    // rest of it. Any other number is kept whole and would show, for instance if NONREF had been
    // taken as the document's number.
    for (const auto& r : made.rows)
        posted << QStringLiteral("%1 %2 %3 %4 %5=%6 %7")
                      .arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString().startsWith(QLatin1String("EXT"))
                                                                                 ? QStringLiteral("EXT")
                                                                                 : r[3].toString(),
                           r[4].toString(), r[5].toString(), storedMoney(r[6]).toString(2));
    EXPECT_EQ(text(posted), text({QStringLiteral("NONREF//RNC7 4401 O EXT 627=5121.01 12.50"),
                                  QStringLiteral("NONREF//RNC8 4400 I EXT 5121.01=766 0.85"),
                                  QStringLiteral("NOTPROVIDED//RNC9 4400 O EXT 666=5121.01 2.00")}));
    // The three notes are lines of the statement.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_AccountingNoteMasterDetail where IdAccountingNoteMaster = %1")
                         .arg(statement))
                  .toInt(),
              3);
}

// A TEST_P suite runs only once it is instantiated, and this one line does it for all four tests
// above.
PV_INSTANTIATE_DB_TEST(BankFileDialectsTest);
