// The own-units delivery notes: the packet written and read back, a packet
// written by hand in the documented shape, malformed ones refused with
// their line and reason, note numbers that would lead a file out of its
// folder, the viewer exporting a note through its button (both engines),
// and the stock-by-warehouse dialog.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include "stock/tools/FStocDepozit.h"
#include "stock/tools/FVizualizareAvize.h"
#include "stock/tools/OwnUnitsPacket.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;
using pv::stock::OwnUnitsPacketLine;

namespace {

// Answers the message of the refusal, or a null string when the packet is read without one. A text
// wrongly accepted therefore fails the caller's prefix check instead of passing unnoticed. The
// name aviz.xml is fixed here because the expected messages begin with it.
QString refusal(const QByteArray& text)
{
    try {
        pv::stock::ReadOwnUnitsPacket(text, QStringLiteral("aviz.xml"));
    } catch (const EQivException& e) {
        return e.message();
    }
    return QString();
}

} // namespace

TEST(OwnUnitsPacket, LinesWrittenAreReadBackAsTheyWere)
{
    // The first line carries the characters XML must escape (quote, angle brackets, ampersand) and
    // a non-ASCII letter in the batch. The second has the empty cases: no date, no batch, a
    // negative quantity and a zero price. Quantity and price are strings, so "12.5" has to come
    // back as the same text and not merely as an equal number.
    QList<OwnUnitsPacketLine> lines(2);
    lines[0] = {1, 501, QStringLiteral("AV-1\"<&>"), 7, 31, QDate(2026, 3, 1), QStringLiteral("L-ă"),
                QStringLiteral("Paracetamol 500 mg"), QStringLiteral("12.5"), QStringLiteral("3.1415")};
    lines[1] = {1, 501, QStringLiteral("AV-1\"<&>"), 7, 32, QDate(), QString(), QStringLiteral("Apa"),
                QStringLiteral("-2"), QStringLiteral("0")};
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.xml"));
    pv::stock::SaveOwnUnitsPacket(file, lines);
    EXPECT_EQ(pv::stock::LoadOwnUnitsPacket(file), lines);
    // No lines: a packet all the same.
    EXPECT_TRUE(pv::stock::ReadOwnUnitsPacket(pv::stock::WriteOwnUnitsPacket({}), file).isEmpty());
}

TEST(OwnUnitsPacket, AHandWrittenPacketInTheDocumentedShapeIsRead)
{
    // Typed out instead of produced by the writer, so a mistake that writer and reader share,
    // which the round trip cannot show, fails here. The quantity 3.000001 uses all six decimals
    // allowed for CantDoc.
    const QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<OwnUnitsDeliveryNote version=\"1\">\n"
                            "  <Line IdSpatiu=\"2\" IdAviz=\"900\" Numar=\"B 7\" IdPunctLucru=\"4\" IdProdus=\"15\"\n"
                            "        BBD=\"2027-01-31\" Lot=\"X1\" Produs=\"Vitamina C\" CantDoc=\"3.000001\"\n"
                            "        PretDoc=\"10.25\"/>\n"
                            "</OwnUnitsDeliveryNote>\n";
    const auto lines = pv::stock::ReadOwnUnitsPacket(text, QStringLiteral("x.xml"));
    ASSERT_EQ(lines.size(), 1);
    const OwnUnitsPacketLine expected{2, 900, QStringLiteral("B 7"), 4, 15, QDate(2027, 1, 31), QStringLiteral("X1"),
                                      QStringLiteral("Vitamina C"), QStringLiteral("3.000001"), QStringLiteral("10.25")};
    EXPECT_EQ(lines[0], expected);
}

TEST(OwnUnitsPacket, AMalformedPacketIsRefusedNamingFileLineAndReason)
{
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OwnUnitsDeliveryNote version=\"1\">\n";
    // Has no BBD, which is the one attribute a line may go without. The cases below spoil a copy
    // of it, because replace changes the array it is called on.
    const QByteArray good = "<Line IdSpatiu=\"1\" IdAviz=\"2\" Numar=\"3\" IdPunctLucru=\"4\" IdProdus=\"5\" Lot=\"\" "
                            "Produs=\"P\" CantDoc=\"1\" PretDoc=\"1\"/>\n";
    // The expected text is only the beginning of the message. For the packet cut off inside a tag
    // it stops after file and line, leaving the wording of the reason open. The line with IdSpatiu
    // "x" also lacks further attributes, so that case fixes too that the bad integer is the error
    // reported.
    const struct {
        QByteArray text;
        const char* expected;
    } cases[] = {
        {"<?xml version=\"1.0\"?>\n<OwnUnitsDeliveryNote version=\"1\"/>",
         "aviz.xml:1: the XML declaration must name the encoding UTF-8"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Aviz version=\"1\"/>",
         "aviz.xml:2: the root element must be OwnUnitsDeliveryNote"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OwnUnitsDeliveryNote version=\"2\"/>",
         "aviz.xml:2: version 1 expected"},
        {head + good + "<Line IdSpatiu=\"1\" IdAviz=\"2\" Numar=\"3\" IdPunctLucru=\"4\" Lot=\"\" Produs=\"P\" "
                       "CantDoc=\"1\" PretDoc=\"1\"/>\n</OwnUnitsDeliveryNote>",
         "aviz.xml:4: attribute IdProdus missing"},
        {head + "<Line IdSpatiu=\"x\" IdAviz=\"2\"/>\n</OwnUnitsDeliveryNote>",
         "aviz.xml:3: attribute IdSpatiu is not an integer"},
        {head + good + good + QByteArray(good).replace("CantDoc=\"1\"", "CantDoc=\"1,5\"") + "</OwnUnitsDeliveryNote>",
         "aviz.xml:5: attribute CantDoc is not a decimal with at most 6 decimals"},
        {head + QByteArray(good).replace("PretDoc=\"1\"", "PretDoc=\"1.12345\"") + "</OwnUnitsDeliveryNote>",
         "aviz.xml:3: attribute PretDoc is not a decimal with at most 4 decimals"},
        {head + QByteArray(good).replace("Lot=\"\"", "Lot=\"\" BBD=\"31.01.2027\"") + "</OwnUnitsDeliveryNote>",
         "aviz.xml:3: attribute BBD is not a date YYYY-MM-DD"},
        {head + QByteArray(good).replace("Numar=\"3\"", "Numar=\"123456789012345678901\"") + "</OwnUnitsDeliveryNote>",
         "aviz.xml:3: attribute Numar longer than 20 characters"},
        {head + "<Rand/>\n</OwnUnitsDeliveryNote>", "aviz.xml:3: unknown element Rand"},
        {head + good + "<Line", "aviz.xml:4: "},
    };
    for (const auto& c : cases) {
        const QString said = refusal(c.text);
        EXPECT_TRUE(said.startsWith(QLatin1String(c.expected))) << said.toStdString() << " / " << c.expected;
    }
}

TEST(OwnUnitsPacket, ANoteNumberNeverLeadsTheFileOutOfItsFolder)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Avize"));
    // The name is "Aviz", the note number, an underscore and the location: "AV 12-b" at 3 gives
    // AvizAV 12-b_3.xml. Spaces and hyphens stay as they are.
    EXPECT_EQ(pv::stock::OwnUnitsPacketFile(folder, QStringLiteral("AV 12-b"), 3),
              QDir(folder).filePath(QStringLiteral("AvizAV 12-b_3.xml")));
    // Covers both kinds of slash, a bare "..", a drive colon, a line break and a path that only
    // climbs out after entering a subfolder. Such a number has to raise an exception; a silently
    // altered name would not satisfy the test.
    for (const char* number : {"../../x", "..", "a/b", "a\\b", "C:x", "x\ny", "sub/../../y"})
        EXPECT_THROW(pv::stock::OwnUnitsPacketFile(folder, QString::fromLatin1(number), 3), EQivException) << number;
}

namespace {

class OwnUnitsViewerTest : public pv::test::ScreenTest {
protected:
    // Note 70001 (number "AV-1", no series) at location 1 with two lines:
    // product A in two batches, product B without a best-before date;
    // note 70002 at location 2 with the same number and no lines; note
    // 70003 (number "../../evil") with series 5 of location 1.
    void SetUp() override
    {
        ScreenTest::SetUp();
        // A skip or fatal failure in the base set-up only returns from that function, so it has to
        // be checked here before the connection is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume) values (97001, 'Firma proprie')"));
        con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume) values "
                                   "(97011, 97001, 'Farmacia Nord')"));
        con.execute(QStringLiteral("insert into _SerieAviz (IdSpatiu, IdSerieAviz, Prefix, Numar, Sufix) values "
                                   "(1, 5, 'PX', 40, 'SF')"));
        // Takes two products the database already holds instead of inserting its own. They are
        // different products only if _Produs has at least two rows.
        m_a = scalar(QStringLiteral("select min(IdProdus) from _Produs")).toInt();
        m_b = scalar(QStringLiteral("select max(IdProdus) from _Produs")).toInt();
        // The series is SQL text placed without quotes, so "null" becomes a real null and "5" a
        // number, while the note number goes inside quotes. The day comes from the id: 70003 -
        // 70000 gives 2026-04-03, which works for ids up to 70009.
        for (const auto& [sp, id, nr, serie] : {std::tuple{1, 70001, "AV-1", "null"}, std::tuple{2, 70002, "AV-1", "null"},
                                                std::tuple{1, 70003, "../../evil", "5"}}) {
            con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, "
                                       "IsConfirmat, IdTipTran, IdPartener, IdPunctLucru, NumarDocument, Numar, "
                                       "ValDocument, Descriere) values (%1, %2, '2026-04-0%3', 0, 1, 813, 97001, "
                                       "97011, '%4', 'I%2', 10, 'Aviz')")
                            .arg(sp).arg(id).arg(id - 70000).arg(QLatin1String(nr)));
            // The transaction takes the document's own id, since %2 fills both columns. The
            // transaction lines inserted below rely on this when they give 70001 for both.
            con.execute(QStringLiteral("insert into _Tranzactie (IdSpatiu, IdTran, IdDocument, IdTipTran) values "
                                       "(%1, %2, %2, 813)").arg(sp).arg(id));
            con.execute(QStringLiteral("insert into _AvizOut (IdSpatiu, IdDocument, IdSerieAviz) values (%1, %2, %3)")
                            .arg(sp).arg(id).arg(QLatin1String(serie)));
        }
        // The prices exist only on these document lines; the batches, dates and quantities per
        // batch come from the transaction lines below.
        con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, "
                                   "CantDoc, PretDoc, ProcDisc, ProcTVA) values (1, 81, 70001, %1, 5, 2.5, 0, 9), "
                                   "(1, 82, 70001, %2, 1, 7.125, 0, 19)").arg(m_a).arg(m_b));
        con.execute(QStringLiteral("insert into _ElemTranzactie (IdSpatiu, IdElemTran, IdTran, IdDocument, "
                                   "IdElemDocument, Sens, IdProdus, IdGestiune, Lot, BBD, CantUV, IdElemTranOrig, "
                                   "IdElemTranPrim) values "
                                   "(1, 91, 70001, 70001, 81, -1, %1, 1, 'L1', '2027-02-01', 3, 1, 1), "
                                   "(1, 92, 70001, 70001, 81, -1, %1, 1, 'L2', '2027-05-01', 2, 1, 1), "
                                   "(1, 93, 70001, 70001, 82, -1, %2, 1, '', null, 1, 1, 1)").arg(m_a).arg(m_b));
    }

    // Opens the viewer, selects the note's row in the master grid and switches to its lines.
    // Answers null when the screen does not open or the row is not found, so callers must assert
    // on the result before using it.
    TFFVizualizareAvize* openNote(int id)
    {
        auto* f = openScreen<TFFVizualizareAvize>(QStringLiteral("acVizualizariAvize"));
        if (!f)
            return nullptr;
        ds::DataSet* m = f->dsMaster()->dataSet();
        if (!m->isActive())
            m->open();
        if (!pv::test::ClickRow(f->DBGrid1(), "IdDocument", id))
            return nullptr;
        pv::test::ClickAction(f, "acMasterDetail");
        return f;
    }

    // Read from the database because the products are whichever ones the set-up found there.
    QString productName(int id)
    {
        return scalar(QStringLiteral("select Nume from _Produs where IdProdus = %1").arg(id)).toString();
    }

    int m_a = 0, m_b = 0;
};

} // namespace

TEST_P(OwnUnitsViewerTest, TheButtonWritesTheNotesTransactionLinesIntoItsOwnFile)
{
    QStringList said;
    // Set before the screen opens, so that messages raised while opening are caught as well and
    // can be printed if openNote fails. It is declared after the list it writes to, and so is
    // destroyed before it.
    ScopedMessageHook hook([&](const MessageRequest& m) {
        said << m.text;
        return MessageButton::Ok;
    });
    TFFVizualizareAvize* f = openNote(70001);
    ASSERT_NE(f, nullptr) << said.join(QLatin1Char('\n')).toStdString();
    ds::DataSet* m = f->dsMaster()->dataSet();
    // The series text is suffix, number and prefix with two spaces between them. With no series
    // all three are empty and only the two separators remain, hence four spaces.
    EXPECT_EQ(m->fieldByName(QStringLiteral("Serie"))->asString(), QStringLiteral("    "));
    EXPECT_EQ(m->fieldByName(QStringLiteral("Client"))->asString(), QStringLiteral("Firma proprie"));
    EXPECT_FALSE(f->acNewMaster()->isVisible());
    // Three transaction lines, not the two document lines.
    EXPECT_EQ(f->dsDetail()->dataSet()->recordCount(), 3);

    const QString file = QDir(programDir()).filePath(QStringLiteral("Avize/AvizAV-1_1.xml"));
    // The folder is made here only so that the old file can be placed in it before the export.
    QDir().mkpath(QFileInfo(file).path());
    {
        // The inner block closes the file before the button is clicked, so the old bytes are
        // already written when the export replaces them.
        QFile old(file); // an earlier export is replaced
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    ASSERT_TRUE(pv::test::Click(f, "BitBtn1"));
    EXPECT_EQ(said, QStringList{QStringLiteral("S-a creat fisierul %1").arg(file)});
    const QList<OwnUnitsPacketLine> expected{
        {1, 70001, QStringLiteral("AV-1"), 97011, m_a, QDate(2027, 2, 1), QStringLiteral("L1"), productName(m_a),
         QStringLiteral("3"), QStringLiteral("2.5")},
        {1, 70001, QStringLiteral("AV-1"), 97011, m_a, QDate(2027, 5, 1), QStringLiteral("L2"), productName(m_a),
         QStringLiteral("2"), QStringLiteral("2.5")},
        {1, 70001, QStringLiteral("AV-1"), 97011, m_b, QDate(), QString(), productName(m_b), QStringLiteral("1"),
         QStringLiteral("7.125")}};
    EXPECT_EQ(pv::stock::LoadOwnUnitsPacket(file), expected);

    // The same number at another location is another file, without lines.
    pv::test::ClickAction(f, "acMasterDetail");
    // The action clicked just before has switched the screen back from the lines to the list,
    // where another note's row can be selected.
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "IdDocument", 70002));
    pv::test::ClickAction(f, "acMasterDetail");
    said.clear();
    pv::test::Click(f, "BitBtn1");
    EXPECT_TRUE(pv::stock::LoadOwnUnitsPacket(QDir(programDir()).filePath(QStringLiteral("Avize/AvizAV-1_2.xml")))
                    .isEmpty());
    // Both notes are numbered AV-1, so only the location in the file name keeps the second export
    // from overwriting these three lines.
    EXPECT_EQ(pv::stock::LoadOwnUnitsPacket(file).size(), 3);
}

TEST_P(OwnUnitsViewerTest, ANumberThatWouldLeaveTheFolderIsRefused)
{
    QStringList said;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        said << m.text;
        return MessageButton::Ok;
    });
    TFFVizualizareAvize* f = openNote(70003);
    ASSERT_NE(f, nullptr);
    // Series 5 has prefix PX, number 40 and suffix SF, and the screen shows the suffix first.
    EXPECT_EQ(f->dsMaster()->dataSet()->fieldByName(QStringLiteral("Serie"))->asString(),
              QStringLiteral("SF  40  PX"));
    pv::test::Click(f, "BitBtn1");
    EXPECT_EQ(said, QStringList{QStringLiteral("Numarul avizului \"../../evil\" nu poate fi folosit in numele unui "
                                               "fisier!")});
    EXPECT_FALSE(QFile::exists(QDir(programDir()).filePath(QStringLiteral("../evil_1.xml"))));
    // Holds whether the folder was never created or exists without files; only a file left inside
    // it fails.
    EXPECT_FALSE(QDir(programDir()).exists(QStringLiteral("Avize")) &&
                 !QDir(QDir(programDir()).filePath(QStringLiteral("Avize"))).entryList(QDir::Files).isEmpty());
}

TEST_P(OwnUnitsViewerTest, TheStockDialogShowsTheWarehousesStockWithItsTotalAndIsKept)
{
    auto& con = programConnection();
    // The two quantities, 1200.5 and 4, add up to the 1204.5 checked in the footer. The first
    // passes a thousand so that grouping comes into play.
    con.execute(QStringLiteral("insert into _ElemStocImagine (IdElemStocImagine, IdSpatiu, IdProdus, CantUV, Cost, "
                               "CMP, Lot) values (1, 1, %1, 1200.5, 2, 2, 'L1'), (2, 1, %2, 4, 3, 3, 'L2')")
                    .arg(m_a).arg(m_b));
    // The order form's list: every stock image row with its product and warehouse.
    auto q = std::make_unique<TQivQuery>();
    // The order of the selected columns matters: the dialog's grid is expected to show the same
    // eight fields in this order.
    q->SetSQL({QStringLiteral("select P.Nume as Produs, W.Nume as Depozit, I.CantUV, I.Cost, I.CMP, I.BBD, I.Lot, "
                             "I.Data from _ElemStocImagine I join _Produs P on P.IdProdus = I.IdProdus "
                             "join _PunctLucruPropriu W on W.IdSpatiu = I.IdSpatiu order by P.Nume, W.Nume")});
    q->Query()->setConnection(&con);
    q->open();
    ds::DataSet* stock = q.get();
    QStringList titles;
    QString total;
    QList<QDialog*> shown;
    // Answers the modal dialog in place of a user and runs once per ShowFor call. The titles are
    // cleared each time, so they describe the last showing, while the dialog pointers accumulate
    // to compare both calls. Everything is read before OK is clicked, and the result returned is
    // the one that click left in the dialog.
    ScopedModalHook hook([&](QDialog& d) {
        shown << &d;
        auto* grid = d.findChild<wdg::DBGrid*>();
        titles.clear();
        for (int c = 0; c < grid->columns().count(); ++c)
            titles << grid->columns().at(c)->fieldName();
        total = grid->footerText(grid->columns().indexOf(QStringLiteral("CantUV")));
        d.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        return d.result();
    });
    QObject owner;
    EXPECT_EQ(TFFStocDepozit::ShowFor(&owner, stock), int(QDialog::Accepted));
    EXPECT_EQ(TFFStocDepozit::ShowFor(&owner, stock), int(QDialog::Accepted));
    // Asserted, not just expected, because both entries are indexed next.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], shown[1]) << "one dialog, kept for the next call";
    EXPECT_EQ(shown[0]->windowTitle(), QStringLiteral("Stoc depozit"));
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Produs"), QStringLiteral("Depozit"), QStringLiteral("CantUV"),
                                   QStringLiteral("Cost"), QStringLiteral("CMP"), QStringLiteral("BBD"),
                                   QStringLiteral("Lot"), QStringLiteral("Data")}));
    // Two decimals, grouped by the program's thousands separator.
    EXPECT_EQ(total.remove(QRegularExpression(QStringLiteral("[ ,\\x{00a0}]"))), QStringLiteral("1204.50")) << total.toStdString();
}

// Supplies the parameters for the TEST_P cases of this fixture. A further TEST_P on the same
// fixture is covered by this line as well.
PV_INSTANTIATE_DB_TEST(OwnUnitsViewerTest);
