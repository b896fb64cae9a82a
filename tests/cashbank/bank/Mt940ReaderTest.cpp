// The MT940 reader on files written the way Romanian banks write them:
// each case a file and what it gives (its statements and transactions as
// the test reads them back) or the refusal it ends in.
#include <gtest/gtest.h>

#include <QStringList>

#include "cashbank/database/Mt940Reader.h"

using namespace pv;
using namespace pv::cashbank;

namespace {

// Puts a transaction on one line so that a case can list it as a single string. The parts a file
// may leave out are added only when they are there, so an expected line without them also checks
// that the reader did not invent them.
QString describe(const Mt940Transaction& t)
{
    // The mark and the direction are printed side by side because the direction does not follow
    // from the letter C or D alone: RC comes out as "RC out", RD as "RD in". The arg call with
    // several strings fills its places in one pass, so a percent sign with a digit inside a
    // reference would stay as it is.
    QString s = QStringLiteral("%1 %2 %3 %4 %5 ref=%6")
                    .arg(t.valueDate.toString(Qt::ISODate), t.mark, t.credit ? QStringLiteral("in") : QStringLiteral("out"),
                         t.amount.toString(2), t.typeCode, t.referenceText());
    // The entry date is optional in a :61: line. Four blanks in its place must leave the date
    // invalid as well, which is why the lines expected for the PF1 file carry no "entry=".
    if (t.entryDate.isValid())
        s += QStringLiteral(" entry=") + t.entryDate.toString(Qt::ISODate);
    // The funds code is a letter of its own after the mark: "CR500,00" must give mark C and
    // funds=R. Printed apart, it shows at once if the two were taken together.
    if (!t.fundsCode.isEmpty())
        s += QStringLiteral(" funds=") + t.fundsCode;
    // Printed even when empty, so a transaction without an :86: line ends in "info=[]". The
    // brackets make blanks at either end of the text visible in a failed comparison.
    s += QStringLiteral(" info=[") + t.information + QLatin1Char(']');
    return s;
}

// Each statement gives one line, followed by the lines of its own transactions in file order. A
// transaction put under the wrong statement, or a changed order, therefore changes the list.
QStringList describe(const Mt940File& f)
{
    QStringList out;
    for (const Mt940Statement& s : f.statements) {
        // The currency printed is the one written with the account in :25:, not the balance's: the
        // first case has RON in :60F: and still prints "-". Amounts carry their sign, so an
        // opening balance of "D240228RON100,00" prints as -100.00. The statement number stays
        // text, with its leading zeros ("00007/001"), and is empty when the file has no :28C:.
        out << QStringLiteral("statement %1 %2/%3 no=%4 %5 %6 -> %7 %8")
                   .arg(s.reference, s.account, s.accountCurrency.isEmpty() ? QStringLiteral("-") : s.accountCurrency,
                        s.number, s.opening.date.toString(Qt::ISODate), s.opening.amount.toString(2),
                        s.closing.date.toString(Qt::ISODate), s.closing.amount.toString(2));
        for (const Mt940Transaction& t : s.transactions)
            out << describe(t);
    }
    return out;
}

// A case sets either the lines the file gives or the refusal, never both. The null refusal is what
// marks a file that must be read; an empty list alone would only mean that no statement is
// expected. The members are filled by position, so their order must stay that of the table.
struct Case {
    const char* name;
    // Held as bytes with a length, not as a C string, because one case has a NUL byte in the
    // middle and the reader must get what follows it too.
    QByteArray file;
    QStringList gives;    // empty when refused
    // Null when the file must be read. Otherwise it is looked for anywhere in the message, so the
    // rest of the wording may change without touching the case.
    const char* refusal;  // a part of the refusal's text
};

// Joins the lines as a file with CR LF after each one, the last included. The place in the list is
// the line number a refusal names: the fourth string is "linia 4". Files with other line ends,
// with a NUL byte or with framing bytes around the lines are written out as bytes in their case
// instead.
QByteArray lines(std::initializer_list<const char*> ls)
{
    QByteArray b;
    for (const char* l : ls)
        b += QByteArray(l) + "\r\n";
    return b;
}

} // namespace

TEST(Mt940ReaderTest, BankFilesGiveTheirStatementsOrAreRefusedWithLineAndReason)
{
    // When changing a file here, keep its sums right, or it is refused for its closing balance
    // before it reaches what the case is about. The X case does this on purpose: 100.00 + 10.00 is
    // not 120.00. An :86: after the closing balance belongs to the statement and must not reach
    // the last transaction. The end mark "-}" is required only of a file that opened a message
    // block. Some literals are split after a hex escape because the escape would otherwise swallow
    // a following letter such as the e of "elegere".
    const Case cases[] = {
        {"plain statement, no message blocks, free-text information",
         lines({":20:EXT0315", ":25:RO49RNCB0082000000000101", ":28C:52/1", ":60F:C240314RON1000,00",
                ":61:240315C250,50NTRFFC 42//B1", ":86:Incasare factura FC 42", ":61:240315D40,NMSCNONREF",
                ":86:Plata chirie", ":62F:C240315RON1210,50"}),
         {QStringLiteral("statement EXT0315 RO49RNCB0082000000000101/- no=52/1 2024-03-14 1000.00 -> 2024-03-15 1210.50"),
          QStringLiteral("2024-03-15 C in 250.50 NTRF ref=FC 42//B1 info=[Incasare factura FC 42]"),
          QStringLiteral("2024-03-15 D out 40.00 NMSC ref=NONREF info=[Plata chirie]")},
         nullptr},
        {"message blocks, bank code before the IBAN, entry date and funds code",
         lines({"{1:F01BTRLRO22AXXX0000000000}{2:I940BTRLRO22XXXXN}{4:", ":20:BT1", ":25:BTRLRO22/RO49RNCB0082000000000101",
                ":28C:00007/001", ":60F:D240228RON100,00", ":61:2402290301CR500,00NTRFNONREF//BT77",
                ":86:Incasare", ":62F:C240229RON400,00", ":64:C240229RON400,00", "-}"}),
         {QStringLiteral("statement BT1 RO49RNCB0082000000000101/- no=00007/001 2024-02-28 -100.00 -> 2024-02-29 400.00"),
          QStringLiteral("2024-02-29 C in 500.00 NTRF ref=NONREF//BT77 entry=2024-03-01 funds=R info=[Incasare]")},
         nullptr},
        {"reversals: RC takes money out, RD brings it back",
         lines({":20:R1", ":25:RO49RNCB0082000000000101", ":60F:C240301RON1000,00",
                ":61:2403011231RC100,00NTRFSTORNO1", ":86:Storno incasare", ":61:240301RD50,00NCHGSTORNO2",
                ":86:Storno comision", ":62F:C240301RON950,00"}),
         {QStringLiteral("statement R1 RO49RNCB0082000000000101/- no= 2024-03-01 1000.00 -> 2024-03-01 950.00"),
          QStringLiteral("2024-03-01 RC out 100.00 NTRF ref=STORNO1 entry=2023-12-31 info=[Storno incasare]"),
          QStringLiteral("2024-03-01 RD in 50.00 NCHG ref=STORNO2 info=[Storno comision]")},
         nullptr},
        {"structured information over several lines, supplementary details",
         lines({":20:S1", ":25:RO49RNCB0082000000000101/RON", ":60M:C240305RON0,00",
                ":61:240305C1500,00NTRFEREF123", "CLIENT ORDER 77",
                ":86:166?00TRANSFER?20EREF+123?21PLATA FACT 77", "?22 DIN 01.03?31RO55BTRL0000005000012345?32FARMEXIM DISTR",
                "?33IBUTIE SRL", ":62M:C240305RON1500,00", ":86:Informatii ale extrasului, nu ale tranzactiei"}),
         {QStringLiteral("statement S1 RO49RNCB0082000000000101/RON no= 2024-03-05 0.00 -> 2024-03-05 1500.00"),
          QStringLiteral("2024-03-05 C in 1500.00 NTRF ref=EREF123 CLIENT ORDER 77 info=[166?00TRANSFER?20EREF+123?21PLATA FACT "
                         "77?22 DIN 01.03?31RO55BTRL0000005000012345?32FARMEXIM DISTR?33IBUTIE SRL]")},
         nullptr},
        {"two statements in one file, the second for a euro account written with its currency",
         lines({"{1:F01RNCBROBUAXXX0000000000}{2:I940RNCBROBUXXXXN}{4:", ":20:A", ":25:RO49RNCB0082000000000101",
                ":60F:C240315RON10,00", ":61:240315C5,00NTRFX", ":62F:C240315RON15,00", "-}",
                "{1:F01RNCBROBUAXXX0000000000}{2:I940RNCBROBUXXXXN}{4:", ":20:B", ":25:RO12RNCB0082000000000202EUR",
                ":60F:C240315EUR7,00", ":61:240315D2,00NCHGY", ":62F:C240315EUR5,00", "-}"}),
         {QStringLiteral("statement A RO49RNCB0082000000000101/- no= 2024-03-15 10.00 -> 2024-03-15 15.00"),
          QStringLiteral("2024-03-15 C in 5.00 NTRF ref=X info=[]"),
          QStringLiteral("statement B RO12RNCB0082000000000202/EUR no= 2024-03-15 7.00 -> 2024-03-15 5.00"),
          QStringLiteral("2024-03-15 D out 2.00 NCHG ref=Y info=[]")},
         nullptr},
        {"a line before the first transaction belongs to no row",
         lines({":20:P", ":25:RO49RNCB0082000000000101", ":60F:C240315RON0,00", "Text liber al bancii",
                ":86:Informatii generale", ":61:240315C1,00NTRFZ", ":86:Singura", ":62F:C240315RON1,00"}),
         {QStringLiteral("statement P RO49RNCB0082000000000101/- no= 2024-03-15 0.00 -> 2024-03-15 1.00"),
          QStringLiteral("2024-03-15 C in 1.00 NTRF ref=Z info=[Singura]")},
         nullptr},
        {"closing balance that is not opening plus movements",
         lines({":20:X", ":25:RO49RNCB0082000000000101", ":60F:C240315RON100,00", ":61:240315C10,00NTRFA",
                ":62F:C240315RON120,00"}),
         {},
         "linia 5: soldul final 120.00 al extrasului X"},
        {"file cut inside a statement",
         lines({"{1:F01RNCBROBUAXXX0000000000}{2:I940RNCBROBUXXXXN}{4:", ":20:T", ":25:RO49RNCB0082000000000101",
                ":60F:C240315RON100,00", ":61:240315C10,00NTRFA", ":86:Plata"}),
         {},
         "trunchiat: extrasul inceput la linia 2 nu are sold final"},
        {"file cut after the closing balance, before the end of the message",
         lines({"{1:F01RNCBROBUAXXX0000000000}{2:I940RNCBROBUXXXXN}{4:", ":20:T", ":25:RO49RNCB0082000000000101",
                ":60F:C240315RON100,00", ":62F:C240315RON100,00"}),
         {},
         "nu se termina cu \"-}\""},
        {"amount written with a point", lines({":20:Q", ":25:RO49RNCB0082000000000101", ":60F:C240315RON0,00",
                                                 ":61:240315C10.00NTRFA", ":62F:C240315RON10,00"}),
         {},
         "linia 4: tranzactia nu are forma :61:"},
        {"date that does not exist", lines({":20:Q", ":25:RO49RNCB0082000000000101", ":60F:C240315RON0,00",
                                             ":61:240231C10,00NTRFA", ":62F:C240315RON10,00"}),
         {},
         "linia 4: data 240231 nu exista"},
        {"transaction after the closing balance",
         lines({":20:Q", ":25:RO49RNCB0082000000000101", ":60F:C240315RON0,00", ":62F:C240315RON0,00",
                ":61:240315C10,00NTRFA"}),
         {},
         "linia 5: tranzactie in afara unui extras"},
        {"no statement at all", lines({"Extras indisponibil"}), {}, "nu contine niciun extras MT940"},
        {"header lines before the first statement",
         lines({":9401:", "EXTRAS DE CONT IANUARIE 2025", "Generat 01.02.2025 08:14", ":20:H", ":25:RO49RNCB0082000000000101",
                ":60F:C240315RON0,00", ":62F:C240315RON0,00"}),
         {QStringLiteral("statement H RO49RNCB0082000000000101/- no= 2024-03-15 0.00 -> 2024-03-15 0.00")},
         nullptr},
        {"a tag before the statement's reference",
         lines({"EXTRAS", ":25:RO49RNCB0082000000000101", ":20:H", ":60F:C240315RON0,00", ":62F:C240315RON0,00"}),
         {},
         "linia 2: fisierul nu incepe ca un extras MT940"},
        {"a blank before the first block, a byte-order mark before that",
         QByteArray("\xEF\xBB\xBF") + lines({" {1:F01BACXROBUAXXX0000000000}{2:I940BACXROBUXXXXN}{4:", ":20:AB1",
                                              ":25:RO49RNCB0082000000000101", ":60F:C240314RON10,00",
                                              ":61:240315C2,50NTRFOP1", ":62F:C240315RON12,50", "-}"}),
         {QStringLiteral("statement AB1 RO49RNCB0082000000000101/- no= 2024-03-14 10.00 -> 2024-03-15 12.50"),
          QStringLiteral("2024-03-15 C in 2.50 NTRF ref=OP1 info=[]")},
         nullptr},
        {"an entry date of four blanks, a type padded with blanks",
         lines({":20:PF1", ":25:RO49RNCB0082000000000101", ":60F:C240314RON10,00", ":61:240315    D4,00S   XREF7",
                ":86:Plata card", ":61:240315    C1,00NTRFREF8", ":62F:C240315RON7,00"}),
         {QStringLiteral("statement PF1 RO49RNCB0082000000000101/- no= 2024-03-14 10.00 -> 2024-03-15 7.00"),
          QStringLiteral("2024-03-15 D out 4.00 S ref=XREF7 info=[Plata card]"),
          QStringLiteral("2024-03-15 C in 1.00 NTRF ref=REF8 info=[]")},
         nullptr},
        {"the same file with a wrong closing balance",
         lines({":20:PF1", ":25:RO49RNCB0082000000000101", ":60F:C240314RON10,00", ":61:240315    D4,00S   XREF7",
                ":62F:C240315RON10,00"}),
         {},
         "linia 5: soldul final 10.00 al extrasului PF1"},
        {"BT: the end of the message at the end of the last information line",
         lines({"{1:F01BTRLRO22AXXX0000000000}{2:I940BTRLRO22XXXXN}{4:", ":20:BT2", ":25:RO49RNCB0082000000000101",
                ":28C:00012/001", ":60F:C240314RON100,00", ":61:2403150315D20,00NTRFNOTPROVIDED//BT9",
                ":86:PLATA FACTURA 12 CATRE MEDIMPACT", ":62F:C240315RON80,00", ":64:C240315RON80,00",
                ":86:SOLD DISPONIBIL 80,00 RON  -}"}),
         {QStringLiteral("statement BT2 RO49RNCB0082000000000101/- no=00012/001 2024-03-14 100.00 -> 2024-03-15 80.00"),
          QStringLiteral("2024-03-15 D out 20.00 NTRF ref=NOTPROVIDED//BT9 entry=2024-03-15 info=[PLATA FACTURA 12 CATRE "
                         "MEDIMPACT]")},
         nullptr},
        {"the end of the message on the closing balance line",
         lines({"{1:F01BTRLRO22AXXX0000000000}{2:I940BTRLRO22XXXXN}{4:", ":20:BT3", ":25:RO49RNCB0082000000000101",
                ":60F:C240315RON5,00", ":62F:C240315RON5,00-}"}),
         {QStringLiteral("statement BT3 RO49RNCB0082000000000101/- no= 2024-03-15 5.00 -> 2024-03-15 5.00")},
         nullptr},
        {"lines ended by a carriage return alone",
         QByteArray(":20:M\r:25:NL34RABO0142623393 EUR\r:60F:C240315EUR0,00\r:61:240315C7,00NTRFX\r:86:Rabobank\r"
                    ":62F:C240315EUR7,00\r"),
         {QStringLiteral("statement M NL34RABO0142623393/EUR no= 2024-03-15 0.00 -> 2024-03-15 7.00"),
          QStringLiteral("2024-03-15 C in 7.00 NTRF ref=X info=[Rabobank]")},
         nullptr},
        {"messages framed by the SWIFT network's SOH and ETX",
         QByteArray("\x01{1:F01RZBRROBUAXXX0000000000}{2:I940RZBRROBUXXXXN}{4:\r\n:20:F\r\n:25:RO49RNCB0082000000000101\r\n"
                    ":60F:C240315RON3,00\r\n:62F:C240315RON3,00\r\n-}\x03"),
         {QStringLiteral("statement F RO49RNCB0082000000000101/- no= 2024-03-15 3.00 -> 2024-03-15 3.00")},
         nullptr},
        {"an amount beyond what a money column keeps",
         lines({":20:Q", ":25:RO49RNCB0082000000000101", ":60F:C240315RON0,00", ":61:240315C123456789012345,00NTRFA",
                ":62F:C240315RON0,00"}),
         {},
         "linia 4: suma \"123456789012345,00\" depaseste suma maxima"},
        {"a balance beyond what a money column keeps",
         lines({":20:Q", ":25:RO49RNCB0082000000000101", ":60F:C240315RON999999999999999999,00", ":62F:C240315RON0,00"}),
         {},
         "linia 3: suma \"999999999999999999,00\" depaseste suma maxima"},
        {"opening and closing balances in two currencies",
         lines({":20:Q", ":25:RO49RNCB0082000000000101", ":60F:C240315RON10,00", ":62F:C240315EUR10,00"}),
         {},
         "linia 4: soldul final este in EUR, iar soldul initial in RON"},
        {"a NUL byte",
         QByteArray(":20:Q\r\n:25:RO49RNCB0082000000000101\r\n:60F:C240315RON0,00\r\n:86:A") + QByteArray(1, '\0')
             + "B\r\n",
         {},
         "linia 4: caracterul de control 0x00"},
        {"UTF-8 letters and one byte that is not UTF-8",
         lines({":20:Q", ":25:RO49RNCB0082000000000101", ":60F:C240315RON0,00", ":61:240315C1,00NTRFA",
                ":86:\xC3\x8En\xC8\x9B" "elegere", ":61:240315C1,00NTRFB", ":86:Pl\xE3t\xE3", ":62F:C240315RON2,00"}),
         {},
         "linia 7: octetul 0xE3 nu este UTF-8"},
        {"a byte that is no character of Windows-1250",
         lines({":20:Q", ":25:RO49RNCB0082000000000101", ":60F:C240315RON0,00", ":61:240315C1,00NTRFA",
                ":86:Pl\xE3t\xE3 \x98", ":62F:C240315RON1,00"}),
         {},
         "linia 5: octetul 0x98 nu este nici UTF-8"},
    };
    for (const Case& c : cases) {
        // Adds the case's name to each failure below, since all cases share the same lines of
        // code.
        SCOPED_TRACE(c.name);
        // Only the reader's own refusal is caught. Another exception leaves the loop and fails the
        // test, so it cannot pass for a refusal.
        try {
            // The file's content comes from the first argument. The path is given with a directory
            // on purpose, as the refusal is later expected to name "extras.sta" without it.
            const Mt940File f = ReadMt940(c.file, QStringLiteral("/tmp/extras.sta"));
            // Reached only when the reader did not refuse, so a case that expects a refusal fails
            // here. This compares the pointer with null, not a text.
            EXPECT_EQ(c.refusal, nullptr) << "read without refusal";
            // Joined into one text, so that a missing, extra or moved line shows in the printed
            // difference together with its neighbours.
            EXPECT_EQ(describe(f).join(QLatin1Char('\n')).toStdString(), c.gives.join(QLatin1Char('\n')).toStdString());
        } catch (const BankFileError& e) {
            // Must come before the search for the refusal's text: a null refusal would turn into
            // an empty string, which every message contains, and the unexpected refusal would go
            // unnoticed. Being an ASSERT, it also ends the whole test, so the cases after it do
            // not run.
            ASSERT_NE(c.refusal, nullptr) << e.message().toStdString();
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Fisierul extras.sta")));
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.refusal))) << e.message().toStdString();
        }
    }
}

// The sub-fields of a structured text, its purpose and the other party.
TEST(Mt940ReaderTest, StructuredInformationGivesItsSubfields)
{
    // The :86: text goes on over a second line that starts with "?33" only because the first one
    // ended inside a name. Lines are joined with nothing between them, which is what the expected
    // name below depends on.
    const Mt940File f = ReadMt940(lines({":20:S1", ":25:RO49RNCB0082000000000101", ":60F:C240305RON0,00",
                                         ":61:240305C1500,00NTRFEREF123",
                                         ":86:166?00TRANSFER?20EREF+123?21PLATA FACT 77",
                                         "?22 DIN 01.03?31RO55 BTRL 0000 0050 0001 2345?32FARMEXIM DISTR", "?33IBUTIE SRL",
                                         ":62F:C240305RON1500,00"}),
                                  QStringLiteral("s.sta"));
    // Needs one statement with one transaction to have been read. The reference points into the
    // file object, which therefore has to live as long as it is used.
    const Mt940Transaction& t = f.statements.at(0).transactions.at(0);
    // The three digits standing before the first "?00" are kept apart from the sub-fields.
    EXPECT_EQ(t.informationCode, QStringLiteral("166"));
    EXPECT_EQ(t.subfields.value(0), QStringLiteral("TRANSFER"));
    // The purpose is sub-fields 20, 21 and 22 put together without a separator. The blank before
    // DIN is the first character of ?22 itself, while between 123 and PLATA there is none.
    EXPECT_EQ(t.purpose(), QStringLiteral("EREF+123PLATA FACT 77 DIN 01.03"));
    // A name cut at the end of ?32 goes on in ?33, so DISTR and IBUTIE must meet without a blank.
    EXPECT_EQ(t.counterpartName(), QStringLiteral("FARMEXIM DISTRIBUTIE SRL"));
    // The account is written in groups of four in the file. It is compared after normalising, so
    // the test does not fix whether the reader keeps those blanks.
    EXPECT_EQ(NormalisedAccount(t.counterpartAccount()), QStringLiteral("RO55BTRL0000005000012345"));
}

// Windows-1250 (the banks' older exports) and UTF-8 give the same text.
TEST(Mt940ReaderTest, DiacriticsReadFromWindows1250AndUtf8)
{
    // The frame around the text is plain ASCII, the same bytes in both encodings, so only the text
    // after :86: can decide between them. Its sums hold as well: 0.00 + 1.00 = 1.00.
    const QByteArray head = ":20:D\r\n:25:RO49RNCB0082000000000101\r\n:60F:C240315RON0,00\r\n:61:240315C1,00NTRFA\r\n:86:";
    const QByteArray tail = "\r\n:62F:C240315RON1,00\r\n";
    // "Încasare ştampilă Ţară" with the cedilla letters of the code page.
    const QByteArray cp1250 = head + "\xCE" "ncasare \xBA" "tampil\xE3 \xDE" "ar\xE3" + tail;
    // Written with code points, so the expected letters are the cedilla ones (015F and 0162) and
    // not the similar letters with a comma below. The reader must keep them as the code page has
    // them.
    const QString expected = QString::fromUtf16(u"\u00CEncasare \u015Ftampil\u0103 \u0162ar\u0103");
    // These bytes cannot be UTF-8: 0xCE would open a two-byte letter, but a plain n follows it.
    // That leaves the code page as the reading.
    const Mt940File a = ReadMt940(cp1250, QStringLiteral("a.sta"));
    EXPECT_EQ(a.encoding, QStringLiteral("Windows-1250"));
    EXPECT_EQ(a.statements.at(0).transactions.at(0).information, expected);
    // The byte-order mark stands right before ":20:" and must not keep that first tag from being
    // recognised, nor show up in any text.
    const Mt940File b = ReadMt940("\xEF\xBB\xBF" + head + expected.toUtf8() + tail, QStringLiteral("b.sta"));
    EXPECT_EQ(b.encoding, QStringLiteral("UTF-8"));
    EXPECT_EQ(b.statements.at(0).transactions.at(0).information, expected);
}

// The other party of a transaction as each bank writes it in the
// information to the account owner.
TEST(Mt940ReaderTest, TheOtherPartyIsReadInEveryBanksLayout)
{
    // One information text and the other party expected from it. An empty account and name mean
    // that the text must give none.
    struct Layout {
        // Used only to name the failing row. The reader is not told the bank, and the :25: account
        // is the same for all rows, so the layout has to be recognised from the text itself.
        const char* bank;
        // Without its :86: tag, which the loop adds. The separator before the two-digit codes
        // varies: question mark, tilde, caret or plus. A plus may also be plain content, as in
        // "EREF+555", and must not disturb the account and name that follow in +31 and +32.
        const char* information;
        // In normalised form, without blanks. It is empty for the free text although an IBAN
        // stands in it: only a marked sub-field counts as the other party's account, and finding
        // IBANs in loose text is left to IbansIn, checked at the end of this test.
        const char* account;
        const char* name;
    } layouts[] = {
        {"German layout", "166?00GUTSCHRIFT?20RE 4711?31DE89370400440532013000?32MUELLER GMBH", "DE89370400440532013000",
         "MUELLER GMBH"},
        {"ING", "~20PLATA FACTURA 15~31RO87INGB0000999900000703~32ALFA COMERT~33 SRL", "RO87INGB0000999900000703",
         "ALFA COMERT SRL"},
        {"Raiffeisen", "^00TRANSFER^20FACT 9^31RO58RZBR0000060000000804^32BETA IMPEX SRL", "RO58RZBR0000060000000804",
         "BETA IMPEX SRL"},
        {"BRD", "+00INCASARE+20FACTURA 77 EREF+555+31RO04BRDE450SV00000000602+32GAMA DISTRIBUTIE SRL",
         "RO04BRDE450SV00000000602", "GAMA DISTRIBUTIE SRL"},
        {"BRD, other party inside a free text", "INCASARE FACT 8+31RO04BRDE450SV00000000602+32GAMA DISTRIBUTIE SRL",
         "RO04BRDE450SV00000000602", "GAMA DISTRIBUTIE SRL"},
        {"BCR free text", "Incasare OP 12 de la DELTA SRL cont RO32BACX0000000000000905 fact 3", "", ""},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.bank);
        // Kept in a variable because the list of lines takes only a pointer to its characters,
        // which must stay valid until they are copied.
        const QByteArray information = QByteArray(":86:") + l.information;
        const Mt940File f = ReadMt940(lines({":20:S", ":25:RO49RNCB0082000000000101", ":60F:C240305RON0,00",
                                             ":61:240305C1,00NTRFX", information.constData(), ":62F:C240305RON1,00"}),
                                      QStringLiteral("s.sta"));
        const Mt940Transaction& t = f.statements.at(0).transactions.at(0);
        // Turned into a std::string so that the characters are compared with the expected C
        // string, not two pointers. For the free-text row, normalising an account that was not
        // found must give an empty text too.
        EXPECT_EQ(NormalisedAccount(t.counterpartAccount()).toStdString(), l.account);
        // The ING row joins "ALFA COMERT" with " SRL", whose leading blank comes from the ~33
        // sub-field; trimming each part before joining would give "ALFA COMERTSRL".
        EXPECT_EQ(t.counterpartName().toStdString(), l.name);
    }
    // IBANs anywhere in a text, with or without blanks between groups; a
    // fiscal code or a number with wrong check digits is none.
    EXPECT_EQ(IbansIn(QStringLiteral("cont RO32 BACX 0000 0000 0000 0905, CUI RO12345678, RO32BACX0000000000000906; "
                                     "NL34RABO0142623393 EUR")),
              (QStringList{QStringLiteral("RO32BACX0000000000000905"), QStringLiteral("NL34RABO0142623393")}));
}
