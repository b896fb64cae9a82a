// Text-printer reports: definitions rendered to text, and printing through
// CUPS's lp (a fake lp on PATH records its arguments and its input).

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QPlainTextEdit>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "framework/data/QivError.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/db/Procedures.h"
#include "platform/format/FormatSettings.h"
#include "reports/ReportsClasses.h"
#include "reports/tools/FPGeneral.h"
#include "reports/tools/TextReport.h"
#include "framework/data/FBODictionary.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using pv::reports::parseTextReport;
using pv::reports::renderTextReport;

namespace {

// Checks text reports in two stages: XML definitions rendered to plain text, then whole documents
// sent to a printer queue. Small helpers assemble items into bands and bands into a definition,
// which parseTextReport reads and renderTextReport lays out with a master and a detail row set.
// The printing tests write such a definition to a file, register procedures that supply the rows,
// and call PrintTextReport with a script standing in for lp; its recorded arguments and input are
// then compared. One fixture template serves both the plain printing tests and the preview tests,
// which need the whole program running.
QString text(int top, int left, int width, const QString& words, const QString& extra = QString())
{
    // Variabile is written even when empty, because a definition without the attribute is refused.
    // The words go in unescaped, so they must already be valid inside an XML attribute.
    return QStringLiteral(R"(<T Visible="TRUE" IsLine="FALSE" Top="%1" Left="%2" Width="%3" Variabile="" Text="%4" %5/>)")
        .arg(top).arg(left).arg(width).arg(words, extra);
}

// The Text is a marker: if "nu se vede" turns up in a result, the renderer printed the Text where
// it should have printed the column's value.
QString column(int top, int left, int width, const QString& name, const QString& extra = QString())
{
    return QStringLiteral(R"(<V Visible="TRUE" IsLine="FALSE" Top="%1" Left="%2" Width="%3" Variabile="%4" Text="nu se vede" %5/>)")
        .arg(top).arg(left).arg(width).arg(name, extra);
}

// Starts with all five bands present at height 0, which adds no lines to the output. A test
// replaces just the bands it is about; clearing a string removes that element from the definition
// altogether.
struct Bands {
    QString header = QStringLiteral(R"(<Header Height="0"/>)");
    QString pageHeader = QStringLiteral(R"(<PageHeader Height="0"/>)");
    QString detail = QStringLiteral(R"(<Detail Height="0"/>)");
    QString pageFooter = QStringLiteral(R"(<PageFooter Height="0"/>)");
    QString footer = QStringLiteral(R"(<Footer Height="0"/>)");
};

// The height is given apart from the items, so a test can declare a band shorter than its content,
// or with a height that is out of range.
QString band(const QString& name, int height, const QString& items)
{
    return QStringLiteral("<%1 Height=\"%2\">%3</%1>").arg(name).arg(height).arg(items);
}

// Zeros switch the page settings off: height 0 gives one unbroken text without page footers or
// form feeds, left 0 adds no margin and width 0 cuts nothing. The procedure names matter only to
// the printing tests, since rendering is handed its rows directly.
QByteArray definition(const Bands& b, int height = 0, int left = 0, int width = 0)
{
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<Report MasterProc="TxtAntet" DetailProc="TxtLinii" Height="%1" Left="%2" Width="%3">%4%5%6%7%8</Report>)")
        .arg(height).arg(left).arg(width)
        .arg(b.header, b.pageHeader, b.detail, b.pageFooter, b.footer)
        .toUtf8();
}

// Values are matched to names by position, so each row must list them in the order of the names.
pv::db::ResultSet rows(const QStringList& names, const QList<QVector<QVariant>>& values)
{
    pv::db::ResultSet rs;
    for (const QString& n : names)
        rs.columns.append(pv::db::ResultColumn{n});
    rs.rows = values;
    return rs;
}

// The rendered text ends its last line with a newline too, hence the one added after the join.
QString lines(const QStringList& l) { return l.join(QLatin1Char('\n')) + QLatin1Char('\n'); }

// The members are filled by position in the cases below. emptyDetail swaps the usual two detail
// rows for a set that has the column but no rows.
struct RenderCase {
    const char* name;
    Bands bands;
    int height, left, width;
    bool emptyDetail;
    QString expected;
};

TEST(TextReportRender, DefinitionsPrintAsTheirItemsSay)
{
    const auto master = rows({QStringLiteral("Client"), QStringLiteral("Total")},
                             {{QStringLiteral("SC Alfa SRL"), 1234.5}});
    // Two rows, so whatever stands in a detail band is expected twice.
    const auto detail = rows({QStringLiteral("Produs"), QStringLiteral("Cant")},
                             {{QStringLiteral("Paine"), 2}, {QStringLiteral("Lapte"), 13}});
    const QString sp10(10, QLatin1Char(' '));
    QList<RenderCase> cases;
    {
        Bands b;   // "false" hides as "FALSE" does; "0" does not hide
        b.header = band(QStringLiteral("Header"), 1,
                        text(0, 0, 10, QStringLiteral("ASCUNS")).replace(QLatin1String("Visible=\"TRUE\""), QLatin1String("Visible=\"false\"")) +
                        text(0, 10, 10, QStringLiteral("ARATAT")).replace(QLatin1String("Visible=\"TRUE\""), QLatin1String("Visible=\"0\"")));
        // The hidden item still leaves its ten columns blank: ARATAT stays at its own Left of 10
        // and does not move up. Expected lines have no trailing blanks, although the item is wider
        // than its word.
        cases.append({"visible", b, 0, 0, 0, false, lines({sp10 + QStringLiteral("ARATAT")})});
    }
    {
        Bands b;   // only "Right" aligns right; "right" keeps the default (left)
        b.header = band(QStringLiteral("Header"), 2,
                        text(0, 0, 10, QStringLiteral("abc"), QStringLiteral(R"(Align="right")")) +
                        text(1, 0, 10, QStringLiteral("abc"), QStringLiteral(R"(Align="Right")")));
        // Right alignment pads to the item's width: 7 blanks and 3 letters make 10.
        cases.append({"align", b, 0, 0, 0, false, lines({QStringLiteral("abc"), QStringLiteral("       abc")})});
    }
    {
        Bands b;   // a column prints its value and not the Text; an empty Variabile prints the Text
        b.header = band(QStringLiteral("Header"), 1,
                        column(0, 0, 20, QStringLiteral("Client")) + text(0, 20, 10, QStringLiteral("Factura")));
        // The client's 11 letters are padded to 20, where the next item begins.
        cases.append({"variable or text", b, 0, 0, 0, false,
                      lines({QStringLiteral("SC Alfa SRL").leftJustified(20) + QStringLiteral("Factura")})});
    }
    {
        Bands b;   // the detail reads its own rows; a master column there prints nothing
        // Client at 20 is listed before Cant at 10 on purpose: the place on the line comes from
        // Left, not from the order of the elements.
        b.detail = band(QStringLiteral("Detail"), 1,
                        column(0, 0, 10, QStringLiteral("Produs")) + column(0, 20, 20, QStringLiteral("Client")) +
                        column(0, 10, 6, QStringLiteral("Cant"), QStringLiteral(R"(Format="0.00" Align="Right")")));
        // The number goes through formatNumber because its decimal separator depends on the format
        // settings. Its four characters are right-aligned in 6, so two blanks come before them.
        // The unknown column leaves nothing behind, not even blanks.
        cases.append({"detail rows", b, 0, 0, 0, false,
                      lines({QStringLiteral("Paine").leftJustified(10) + pv::formatNumber(2, 2).rightJustified(6),
                             QStringLiteral("Lapte").leftJustified(10) + pv::formatNumber(13, 2).rightJustified(6)})});
    }
    {
        Bands b;   // a horizontal line of 40 on the first line, a vertical one of 3 lines
        b.header = band(QStringLiteral("Header"), 3,
                        QStringLiteral(R"(<L Visible="TRUE" IsLine="TRUE" Horizontal="TRUE" Width="40" Top="0" Left="0"/>)"
                                       R"(<L Visible="TRUE" IsLine="true" Horizontal="FALSE" Height="3" Top="0" Left="45"/>)"));
        // The dashes fill columns 0 to 39, then five blanks lead to the bar at column 45. The two
        // lines below hold the bar alone, which makes up its height of 3.
        cases.append({"lines", b, 0, 0, 0, false,
                      lines({QString(40, QLatin1Char('-')) + QStringLiteral("     |"),
                             QString(45, QLatin1Char(' ')) + QStringLiteral("|"),
                             QString(45, QLatin1Char(' ')) + QStringLiteral("|")})});
    }
    {
        Bands b;   // no detail rows: header and footer still print
        b.header = band(QStringLiteral("Header"), 1, text(0, 0, 10, QStringLiteral("ANTET")));
        b.detail = band(QStringLiteral("Detail"), 1, column(0, 0, 10, QStringLiteral("Produs")));
        b.footer = band(QStringLiteral("Footer"), 1, text(0, 0, 10, QStringLiteral("SUBSOL")));
        cases.append({"empty detail", b, 0, 0, 0, true, lines({QStringLiteral("ANTET"), QStringLiteral("SUBSOL")})});
    }
    {
        Bands b;   // words wrap; the detail grows to hold them, the header keeps its height
        b.header = band(QStringLiteral("Header"), 1, text(0, 0, 6, QStringLiteral("unu doi trei")));
        b.detail = band(QStringLiteral("Detail"), 1, text(0, 0, 7, QStringLiteral("unu doi trei")));
        // In the header "unu doi" needs 7 characters and has 6, so it breaks after "unu", and the
        // single line of the band drops the rest. In the detail 7 are enough, "trei" moves to a
        // second line, and the band grows from one line to two for each of the two rows.
        cases.append({"wrap", b, 0, 0, 0, false,
                      lines({QStringLiteral("unu"), QStringLiteral("unu doi"), QStringLiteral("trei"),
                             QStringLiteral("unu doi"), QStringLiteral("trei")})});
    }
    {
        Bands b;   // pages of 5 lines: page header from the second page, page footer at each bottom
        b.header = band(QStringLiteral("Header"), 1, text(0, 0, 5, QStringLiteral("H")));
        b.pageHeader = band(QStringLiteral("PageHeader"), 1, text(0, 0, 5, QStringLiteral("PH")));
        b.detail = band(QStringLiteral("Detail"), 1, text(0, 0, 4, QStringLiteral("unu doi trei")));
        b.pageFooter = band(QStringLiteral("PageFooter"), 1, text(0, 0, 5, QStringLiteral("PF")));
        // Width 4 puts each word on its own line, so a detail row takes three. Page one is H,
        // three lines and PF, five in all; page two is PH, three lines and PF. The form feed
        // stands between the pages, with none after the last.
        cases.append({"pages", b, 5, 0, 0, false,
                      QStringLiteral("H\nunu\ndoi\ntrei\nPF\n\fPH\nunu\ndoi\ntrei\nPF\n")});
    }
    {
        Bands b;   // the report's left moves everything, its width cuts the lines
        b.header = band(QStringLiteral("Header"), 1, text(0, 0, 10, QStringLiteral("abcdefgh")));
        // The width is counted from the margin: two blanks are followed by five letters, not
        // three.
        cases.append({"left and width", b, 0, 2, 5, false, lines({QStringLiteral("  abcde")})});
    }
    for (const RenderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto def = parseTextReport(definition(c.bands, c.height, c.left, c.width), QStringLiteral("t.xml"));
        EXPECT_EQ(renderTextReport(def, master, c.emptyDetail ? rows({QStringLiteral("Produs")}, {}) : detail),
                  c.expected);
    }
}

// Each definition has a single fault, and parsing must stop with an EQivException whose text names
// it. The cases compare only a part of the message.
TEST(TextReportRender, FaultyDefinitionsStopWithTheirFault)
{
    // Sound bands, for the cases whose fault lies in the Report element itself.
    Bands ok;
    Bands noVariable;
    // Written out by hand because text() always adds Variabile, the attribute that has to be
    // absent here.
    noVariable.header = band(QStringLiteral("Header"), 1,
                             QStringLiteral(R"(<T Visible="TRUE" IsLine="FALSE" Top="0" Left="0" Width="3" Text="x"/>)"));
    Bands badTop;
    badTop.header = band(QStringLiteral("Header"), 1, text(0, 0, 3, QStringLiteral("x")).replace(
                                                          QLatin1String("Top=\"0\""), QLatin1String("Top=\"sus\"")));
    Bands hugeLine;
    // Two billion still fits a 32-bit integer, whose maximum is 2,147,483,647, so the value is
    // read as a number and it is the range check that must refuse it.
    hugeLine.footer = band(QStringLiteral("Footer"), 1,
                           QStringLiteral(R"(<L Visible="TRUE" IsLine="TRUE" Horizontal="TRUE" Width="2000000000" Top="0" Left="0"/>)"));
    // Band heights: a negative one crashed the layout, one of 10,000 lines
    // (laid out again for every line) filled gigabytes.
    Bands negativeBand;
    negativeBand.header = band(QStringLiteral("Header"), -1, QString());
    Bands hugeBand;
    hugeBand.detail = band(QStringLiteral("Detail"), 10000, QString());
    Bands negativeTop;
    negativeTop.header = band(QStringLiteral("Header"), 1, text(0, 0, 3, QStringLiteral("x")).replace(
                                                               QLatin1String("Top=\"0\""), QLatin1String("Top=\"-5\"")));
    Bands negativeLine;
    negativeLine.detail = band(QStringLiteral("Detail"), 1,
                               QStringLiteral(R"(<L Visible="TRUE" IsLine="TRUE" Horizontal="FALSE" Height="-3" Top="0" Left="0"/>)"));
    Bands noVisible;
    noVisible.detail = band(QStringLiteral("Detail"), 1, QStringLiteral(R"(<T IsLine="FALSE"/>)"));
    Bands noFooter;
    // Removes the whole element, unlike the default band, which is present with height 0.
    noFooter.footer.clear();
    const struct {
        const char* name;
        QByteArray xml;
        QString message;
    } cases[] = {
        {"no Report root", QByteArray(R"(<Raport MasterProc="a" DetailProc="b" Height="0" Left="0" Width="0"/>)"),
         QStringLiteral("Nu s-a gasit elementul Report")},
        {"not XML", QByteArray("<Report MasterProc=\"a\""), QStringLiteral("linia 1")},
        {"no Variabile", definition(noVariable), QStringLiteral("Variabile")},
        {"non-integer", definition(badTop), QStringLiteral("\"sus\"")},
        {"line too long to lay out", definition(hugeLine), QStringLiteral("in afara limitelor")},
        {"negative band height", definition(negativeBand), QStringLiteral("atributul Height al elementului Header este in afara limitelor (0..255): -1")},
        {"band of 10,000 lines", definition(hugeBand), QStringLiteral("atributul Height al elementului Detail este in afara limitelor (0..255): 10000")},
        {"negative top", definition(negativeTop), QStringLiteral("atributul Top al elementului T este in afara limitelor")},
        {"negative line height", definition(negativeLine), QStringLiteral("atributul Height al elementului L este in afara limitelor")},
        {"negative page height", definition(ok, -66), QStringLiteral("atributul Height al elementului Report este in afara limitelor")},
        {"page of 100,000 lines", definition(ok, 100000), QStringLiteral("atributul Height al elementului Report este in afara limitelor")},
        {"no Visible", definition(noVisible), QStringLiteral("Visible")},
        {"no Footer band", definition(noFooter), QStringLiteral("Footer")},
        {"no MasterProc", definition(ok).replace("MasterProc=\"TxtAntet\"", ""), QStringLiteral("MasterProc")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            parseTextReport(c.xml, QStringLiteral("t.xml"));
            // Without this a definition that was accepted would pass unnoticed. It records the
            // failure and lets the remaining cases run.
            ADD_FAILURE() << "no error";
        } catch (const pv::EQivException& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.message)) << e.what();
        }
    }
}

// ------------------------------------------------------------------ printing

// The program with a fake lp, the document tables and procedures; over the
// plain data module or over the whole program with its main window.
template <class Base>
class TextReportFixture : public Base {
protected:
    void SetUp() override
    {
        // Comes first, because the tables below need the connection that the base opens.
        Base::SetUp();
        pv::reports::RegisterReportToolClasses();
        // Sends the user's settings to a temporary folder, so that storing a printer in a test
        // leaves the real settings alone. It must come before the first QSettings object, which
        // takes its path when it is created.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        QSettings().remove(QString::fromLatin1(pv::reports::TextPrinterSetting));
        m_oldPath = qgetenv("PATH");
        const QString lp = m_bin.filePath(QStringLiteral("lp"));
        QFile f(lp);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script writes one argument per line to "args" and its standard input to "input",
        // replacing what the previous run left. With LP_FAIL set it still records both, then
        // writes a message to standard error and exits with 1.
        f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$LP_RECORD/args\"\ncat > \"$LP_RECORD/input\"\n"
                "if [ -n \"$LP_FAIL\" ]; then echo \"lp: The printer or class does not exist.\" >&2; exit 1; fi\n");
        // Closed before use: the content has to reach the disk, and a script still open for
        // writing may be refused when it is run.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The script's folder goes in front, so it is found before an installed lp. The old path
        // stays behind it because the script itself needs cat.
        qputenv("PATH", m_bin.path().toUtf8() + ":" + m_oldPath);
        qputenv("LP_RECORD", m_record.path().toUtf8());
        // A value left in the environment would make the script fail in tests that expect it to
        // succeed.
        qunsetenv("LP_FAIL");

        auto& con = this->programConnection();
        con.execute(QStringLiteral("create table TxtLinii (IdDocument integer, Produs varchar(40), Cant integer)"));
        // The products of document 7 go in as Paine, Lapte; the detail procedure orders them by
        // name, so they print as Lapte, Paine.
        con.execute(QStringLiteral("insert into TxtLinii values (7, 'Paine', 2), (7, 'Lapte', 13), (8, 'Unt', 1)"));
        // Printing passes both parameters, so a procedure has to declare both, even though the two
        // bodies below read only @IdDocument.
        const auto idParams = QList<pv::db::ProcParamDef>{{QStringLiteral("@IdSpatiu"), pv::db::FieldType::Integer},
                                                          {QStringLiteral("@IdDocument"), pv::db::FieldType::Integer}};
        auto& registry = pv::db::ProcedureRegistry::instance();
        // Supplies the master row: the document's number and its count of lines, 2 for document 7
        // and 1 for document 8.
        registry.add({QStringLiteral("TxtAntet"), idParams, [](pv::db::ProcCall& call) {
                          pv::db::Params p;
                          p.set(QStringLiteral("IdDocument"), call.in(QStringLiteral("@IdDocument")));
                          call.resultFromQuery(QStringLiteral("select IdDocument, count(*) as NrLinii from TxtLinii "
                                                              "where IdDocument = :IdDocument group by IdDocument"),
                                               p);
                      }});
        registry.add({QStringLiteral("TxtLinii"), idParams, [](pv::db::ProcCall& call) {
                          pv::db::Params p;
                          p.set(QStringLiteral("IdDocument"), call.in(QStringLiteral("@IdDocument")));
                          call.resultFromQuery(QStringLiteral("select Produs, Cant from TxtLinii "
                                                              "where IdDocument = :IdDocument order by Produs"),
                                               p);
                      }});
        // Exists but lacks @IdSpatiu, for the test of a procedure that cannot take the document's
        // parameters.
        registry.add({QStringLiteral("TxtAltele"), {{QStringLiteral("@IdFirma"), pv::db::FieldType::Integer}},
                      [](pv::db::ProcCall& call) { call.resultFromQuery(QStringLiteral("select 1 as X")); }});
    }
    void TearDown() override
    {
        // The registry is shared by the whole process, so procedures left in it would outlast this
        // test.
        for (const char* p : {"TxtAntet", "TxtLinii", "TxtAltele"})
            pv::db::ProcedureRegistry::instance().remove(QString::fromLatin1(p));
        qputenv("PATH", m_oldPath);
        Base::TearDown();
    }

    // "Factura.xml": the document's number and line count, then its lines.
    QString writeDefinition(const QString& masterProc = QStringLiteral("TxtAntet"))
    {
        // For document 7 the first line is "Factura" in 8 columns followed by 7, and the second is
        // the count 2. A detail line pads the product to 10 and right-aligns the quantity in 4, so
        // Lapte is followed by 5 blanks of padding, 2 of alignment and 13.
        Bands b;
        b.header = band(QStringLiteral("Header"), 2,
                        text(0, 0, 8, QStringLiteral("Factura")) + column(0, 8, 5, QStringLiteral("IdDocument")) +
                            column(1, 0, 5, QStringLiteral("NrLinii")));
        b.detail = band(QStringLiteral("Detail"), 1,
                        column(0, 0, 10, QStringLiteral("Produs")) +
                            column(0, 10, 4, QStringLiteral("Cant"), QStringLiteral(R"(Align="Right")")));
        // The name matters: without its extension it becomes the title of the print job.
        const QString path = m_dir.filePath(QStringLiteral("Factura.xml"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        // Only the MasterProc attribute contains "TxtAntet", so the replacement touches nothing
        // else. The file is closed when the function returns, before a caller can read it.
        f.write(definition(b).replace("TxtAntet", masterProc.toUtf8()));
        return path;
    }
    // An empty list means that lp was never started, which is how the tests show that nothing was
    // printed. Splitting drops the empty part after the last newline, and would drop an empty
    // argument as well.
    QStringList lpArgs() const
    {
        QFile f(m_record.filePath(QStringLiteral("args")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Compared as bytes, without decoding, because they are exactly what the printer would
    // receive.
    QByteArray lpInput() const
    {
        QFile f(m_record.filePath(QStringLiteral("input")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Returns the message of an EQivException, or an empty string if the call succeeds. A caller
    // looking for a phrase therefore also fails when no error came. Other exceptions pass through.
    QString errorOf(const std::function<void()>& run)
    {
        try {
            run();
        } catch (const pv::EQivException& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }

    // Separate folders for the definition, the script, its records and the settings, each deleted
    // with the fixture.
    QTemporaryDir m_dir, m_bin, m_record, m_settings;
    QByteArray m_oldPath;
    // Document 7 as the printer gets it: computed from the rows inserted above.
    const QByteArray m_document7 = QByteArray("Factura 7\n2\n") + "Lapte       13\n" + "Paine        2\n";
};

class TextReportPrintTest : public TextReportFixture<pv::test::ProgramDbTest> {};

TEST_P(TextReportPrintTest, PrintsTheDocumentsRowsToTheStoredQueue)
{
    // With a printer stored, no question is asked; this test installs no hook to answer one.
    pv::reports::storeTextPrinter(QStringLiteral("Matrix-1"));
    common().PrintTextReport(writeDefinition(), 1, 7);
    // -d names the queue, "-o raw" asks for the text to be passed on without filtering, and -t
    // gives the title taken from Factura.xml.
    EXPECT_EQ(lpArgs(), (QStringList{"-d", "Matrix-1", "-o", "raw", "-t", "Factura"}));
    EXPECT_EQ(lpInput(), m_document7);
}

TEST_P(TextReportPrintTest, WithoutAStoredPrinterTheUserIsAskedOnce)
{
    int asked = 0;
    // Answers the dialog in place of a user. The click on btnOK sets the dialog's result, and that
    // is what the hook hands back as the outcome.
    pv::ScopedModalHook hook([&](QDialog& d) {
        ++asked;
        EXPECT_EQ(d.objectName(), QStringLiteral("FImprimantaText"));
        pv::test::Type(&d, "cbImprimanta", QStringLiteral("Matrix-2"));
        pv::test::Click(&d, "btnOK");
        return d.result();
    });
    const QString file = writeDefinition();
    common().PrintTextReport(file, 1, 7);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(lpArgs().mid(0, 2), (QStringList{"-d", "Matrix-2"}));
    EXPECT_EQ(lpInput(), m_document7);
    // The choice was stored by the printing itself; the test never calls storeTextPrinter.
    EXPECT_EQ(pv::reports::storedTextPrinter(), QStringLiteral("Matrix-2"));

    common().PrintTextReport(file, 1, 8);   // the choice is kept
    EXPECT_EQ(asked, 1);
    // Unt is padded to 10 and the 1 is right-aligned in 4, which leaves ten blanks between them.
    // Document 7 is gone from the record because each run overwrites it.
    EXPECT_EQ(lpInput(), QByteArray("Factura 8\n1\nUnt          1\n"));
}

TEST_P(TextReportPrintTest, RefusingThePrinterQuestionPrintsNothing)
{
    pv::ScopedModalHook hook([&](QDialog& d) {
        pv::test::Click(&d, "btnAnuleaza");
        return d.result();
    });
    common().PrintTextReport(writeDefinition(), 1, 7);
    EXPECT_TRUE(lpArgs().isEmpty());
    // A refusal stores nothing either, so it is not mistaken for a choice.
    EXPECT_TRUE(pv::reports::storedTextPrinter().isEmpty());
}

TEST_P(TextReportPrintTest, FailuresReachTheCallerAndPrintNothing)
{
    // Stored first, so that the errors below come from the procedures or from lp and not from an
    // unanswered printer question.
    pv::reports::storeTextPrinter(QStringLiteral("Matrix-1"));
    EXPECT_TRUE(errorOf([&] { common().PrintTextReport(writeDefinition(QStringLiteral("TxtAltele")), 1, 7); })
                    .contains(QStringLiteral("nu are parametrul @IdSpatiu")));
    // TxtLipsa is never registered, so the error must name the missing procedure.
    EXPECT_TRUE(errorOf([&] { common().PrintTextReport(writeDefinition(QStringLiteral("TxtLipsa")), 1, 7); })
                    .contains(QStringLiteral("TxtLipsa nu exista")));
    // Checked before the LP_FAIL run, because the script records its arguments even when it then
    // fails.
    EXPECT_TRUE(lpArgs().isEmpty());

    qputenv("LP_FAIL", "1");   // the queue does not exist: lp's own words reach the user
    EXPECT_TRUE(errorOf([&] { common().PrintTextReport(writeDefinition(), 1, 7); })
                    .contains(QStringLiteral("The printer or class does not exist")));
    qunsetenv("LP_FAIL");
}

PV_INSTANTIATE_DB_TEST(TextReportPrintTest);

// Built on ScreenTest, because the preview depends on a dictionary that is there once the program
// has started.
class TextReportPreviewTest : public TextReportFixture<pv::test::ScreenTest> {};

TEST_P(TextReportPreviewTest, InDeveloperModeThePreviewShowsTheTextAndPrintsOnlyOnRequest)
{
    startProgram();
    ASSERT_NE(pv::FBODictionary(), nullptr);
    // This switch sends PrintTextReport to the preview dialog instead of straight to the queue.
    pv::FBODictionary()->DebugMode = true;
    pv::reports::storeTextPrinter(QStringLiteral("Matrix-1"));
    QString previewed;
    // The hook captures this by reference, so assigning another button's name changes what the
    // next preview is answered with.
    const char* answer = "btnInchide";
    pv::ScopedModalHook hook([&](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("FPreviewText"));
        // If the text box is not found, previewed stays empty and the comparison below fails,
        // where using a null pointer would crash.
        if (auto* t = d.findChild<QPlainTextEdit*>(QStringLiteral("mText")))
            previewed = t->toPlainText();
        pv::test::Click(&d, answer);
        return d.result();
    });
    const QString file = writeDefinition();
    common().PrintTextReport(file, 1, 7);
    EXPECT_EQ(previewed.toUtf8(), m_document7);
    EXPECT_TRUE(lpArgs().isEmpty());   // closed without printing

    answer = "btnTipareste";
    common().PrintTextReport(file, 1, 7);
    // Index 1 is the queue name after "-d". value() gives an empty string when nothing was
    // recorded, so the check fails without reading past the end.
    EXPECT_EQ(lpArgs().value(1), QStringLiteral("Matrix-1"));
    EXPECT_EQ(lpInput(), m_document7);
}

PV_INSTANTIATE_DB_TEST(TextReportPreviewTest);

} // namespace
