// The global data module's report printing and PDF export, shortcut keys,
// custom menu and shared business objects, on both engines.

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>

#include "framework/data/BO.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/forms/FBusinessForm.h"
#include "platform/report/ReportEngine.h"
#include "tests/support/ProgramTest.h"
#include "framework/data/QivError.h"

namespace {

// Stands in for the text-printer report form: records what it was asked.
class TFPGeneral : public QObject {
    Q_OBJECT
public:
    // The count rises here and falls in the destructor, so a test can tell that every form made
    // for a print was also freed.
    explicit TFPGeneral(QObject* owner = nullptr) : QObject(owner) { ++alive; }
    ~TFPGeneral() override { --alive; }
    // Q_INVOKABLE puts the method in the meta-object, so a caller that knows the form only by its
    // registered class name can still call it. The signature, with two whole numbers after the
    // file, is part of what the tests check.
    Q_INVOKABLE void PrintXmlReport(const QString& file, int idSpatiu, int idDocument)
    {
        // Just the file's name is kept, since the report folder's path differs between runs:
        // "Factura.xml" with ids 3 and 17 is recorded as "Factura.xml|3|17".
        calls << QStringLiteral("%1|%2|%3").arg(QFileInfo(file).fileName()).arg(idSpatiu).arg(idDocument);
        // A negative document id plays a printer failure. The call is already recorded by then, so
        // a failing print leaves its line in the list too.
        if (idDocument < 0)
            throw pv::EQivException(QStringLiteral("imprimanta text oprita"));
    }
    // Static, because the forms are gone by the time a test looks; it outlives each test as well,
    // so SetUp empties it.
    static inline QStringList calls;
    static inline int alive = 0;
};

// A report with one dataset and two parameters. @IdFirma reaches the query as :IdFirma, while
// @Data is not in the query and is printed straight by a field. The sum is a literal in the
// select, so the expected text does not depend on stored data.
const char* const kSmallReport = R"(<report name="Mic">
  <parameter name="@IdFirma" type="integer"/>
  <parameter name="@Data" type="date"/>
  <dataset name="Firma"><![CDATA[select Nume, 1234567.5 as Suma from _Firma where IdFirma = :IdFirma]]></dataset>
  <detail dataset="Firma" height="6">
    <field width="80" height="5" source="Nume"/>
    <field x="80" width="40" height="5" source="Suma" format="money2" grouped="true"/>
    <field x="120" width="30" height="5" source="@Data" format="date"/>
  </detail>
</report>)";

// Puts a recording previewer in place of the real one, so a printed report ends as a title and a
// layout the test can read instead of a window.
class ReportServicesTest : public pv::test::ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        // A fatal failure or skip in the base's SetUp only returns from that function; without
        // this check the lines below would go on without a prepared program.
        if (HasFatalFailure() || IsSkipped())
            return;
        pv::RegisterClass<TFPGeneral>();
        TFPGeneral::calls.clear();
        // QFile does not create missing folders, so the report folder has to exist before
        // writeReport opens a file in it.
        QDir().mkpath(common().ReportFolder());
        // The doubled quote is SQL's way to write one apostrophe; the name must come out of the
        // report as "Firma O'Brien SRL".
        programConnection().execute(QStringLiteral(
            "insert into _Firma (IdFirma, Nume, CodFiscal, RegCom) values (1, 'Firma O''Brien SRL', 'RO123', 'J40/1/2020')"));
        // The setter hands back the previewer it replaces, which TearDown needs. The lambda holds
        // this fixture's address, so it must not stay installed after the test.
        m_oldPreviewer = pv::TFBCommon::setReportPreviewer([this](const pv::report::ReportLayout& layout, const QString& title) {
            previews << title;
            lastLayout = layout;
        });
    }
    void TearDown() override
    {
        // Put back while the fixture still exists, before the base takes the program down.
        pv::TFBCommon::setReportPreviewer(m_oldPreviewer);
        ProgramDbTest::TearDown();
    }
    // Replaces a file of the same name. The text is flushed and the file closed when f goes out of
    // scope, so the report can be read as soon as this returns.
    void writeReport(const QString& name, const QByteArray& text)
    {
        QFile f(QDir(common().ReportFolder()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Titles in the order the reports were shown; an empty list means that no report reached the
    // previewer.
    QStringList previews;
    // A copy of the latest layout alone: each preview overwrites the one before.
    pv::report::ReportLayout lastLayout;

private:
    pv::TFBCommon::ReportPreviewer m_oldPreviewer;
};

// When "Factura.xml" lies beside "Factura.rpt", both printing and export go to the text-printer
// form, which gets the .xml file and the two ids.
TEST_P(ReportServicesTest, TextPrinterTwinTakesPrecedenceForPrintAndPdf)
{
    writeReport(QStringLiteral("Factura.rpt"), kSmallReport);
    writeReport(QStringLiteral("Factura.xml"), "<raport/>");
    // Names and values are paired by position, so the first value becomes idSpatiu and the second
    // idDocument.
    const QStringList names{QStringLiteral("@IdSpatiu"), QStringLiteral("@IdDocument")};
    common().PrintReport(QStringLiteral("Factura.rpt"), names, {QStringLiteral("3"), QStringLiteral("17")});
    QTemporaryDir out;
    common().ExportReportToPdf(QStringLiteral("Factura.rpt"), names, {QStringLiteral("4"), QStringLiteral("18")},
                               QStringLiteral("f.pdf"), out.path() + QLatin1Char('/'));
    EXPECT_EQ(TFPGeneral::calls, (QStringList{QStringLiteral("Factura.xml|3|17"), QStringLiteral("Factura.xml|4|18")}));
    // The .rpt itself is a valid report, so these two checks show that it was passed over: nothing
    // was previewed and the export wrote no PDF.
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());
    // The form is freed also when its print fails; ids that are not numbers
    // fail before any form is made.
    EXPECT_THROW(common().PrintReport(QStringLiteral("Factura.rpt"), names, {QStringLiteral("3"), QStringLiteral("-1")}),
                 pv::EQivException);
    // "x" cannot be turned into a whole number, so the call is refused.
    EXPECT_THROW(common().PrintReport(QStringLiteral("Factura.rpt"), names, {QStringLiteral("x"), QStringLiteral("1")}),
                 pv::EQivException);
    // Covers all four calls above: two good prints, one that threw inside the form and one refused
    // before it.
    EXPECT_EQ(TFPGeneral::alive, 0);
}

TEST_P(ReportServicesTest, MissingFileAndNamesWithoutRpt)
{
    // The message shows the path with the platform's own separators, so the expected text is
    // converted the same way.
    const QString path = QDir::toNativeSeparators(QDir(common().ReportFolder()).filePath(QStringLiteral("Lipsa.rpt")));
    try {
        common().PrintReport(QStringLiteral("Lipsa.rpt"), {}, {});
        // Without this line the test would pass when PrintReport returns normally, as the catch
        // block would never run.
        ADD_FAILURE() << "no error for a missing report";
    } catch (const pv::EQivException& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Nu exista fisierul raport: ") + path);
    }
    // A name without ".rpt" keeps its name as the title and has no twin.
    writeReport(QStringLiteral("Lista"), kSmallReport);
    // Present on purpose: this .xml must be ignored, because the twin is looked for only when the
    // report's name ends in ".rpt".
    writeReport(QStringLiteral("Lista.xml"), "<raport/>");
    common().PrintReport(QStringLiteral("Lista"), {QStringLiteral("@IdFirma"), QStringLiteral("@Data")},
                         {QStringLiteral("1"), QStringLiteral("01/02/2026")});
    writeReport(QStringLiteral("Stat.rpt"), kSmallReport);
    // Here the ending is dropped from the title, so "Stat.rpt" is shown as "Stat". With no .xml
    // beside it, it goes to the previewer.
    common().PrintReport(QStringLiteral("Stat.rpt"), {QStringLiteral("@IdFirma"), QStringLiteral("@Data")},
                         {QStringLiteral("1"), QStringLiteral("01/02/2026")});
    EXPECT_EQ(previews, (QStringList{QStringLiteral("Lista"), QStringLiteral("Stat")}));
    EXPECT_TRUE(TFPGeneral::calls.isEmpty());
}

TEST_P(ReportServicesTest, ParametersReachTheDatasetsAndThePdfHoldsFormattedValues)
{
    writeReport(QStringLiteral("Mic.rpt"), kSmallReport);
    // More values than names: the extra value is not used.
    common().PrintReport(QStringLiteral("Mic.rpt"), {QStringLiteral("@IdFirma"), QStringLiteral("@Data")},
                         {QStringLiteral("1"), QStringLiteral("05/03/2026"), QStringLiteral("nefolosit")});
    // Has to stop the test on failure, since first() on an empty list of pages is not allowed.
    ASSERT_EQ(lastLayout.pages.size(), 1);
    const QStringList texts = lastLayout.pages.first().texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Firma O'Brien SRL")));
    // The money2 format with grouping turns 1234567.5 into two decimals and groups of three digits
    // parted by spaces.
    EXPECT_TRUE(texts.contains(QStringLiteral("1 234 567.50")));
    EXPECT_TRUE(texts.contains(QStringLiteral("05/03/2026")));

    // The folder is joined to the name as it stands: with its slash the
    // file lands inside it, without it beside it with the folder's name.
    QTemporaryDir out;
    // The path is plain text joining: the folder with its slash, then "mic.pdf".
    common().ExportReportToPdf(QStringLiteral("Mic.rpt"), {QStringLiteral("@IdFirma"), QStringLiteral("@Data")},
                               {QStringLiteral("1"), QStringLiteral("05/03/2026")}, QStringLiteral("mic.pdf"),
                               out.path() + QLatin1Char('/'));
    const QString pdf = QDir(out.path()).filePath(QStringLiteral("mic.pdf"));
    ASSERT_TRUE(QFile::exists(pdf));
    // Without the slash, "/sub" and "lipit.pdf" join into "/sublipit.pdf", so no folder named
    // "sub" is needed.
    common().ExportReportToPdf(QStringLiteral("Mic.rpt"), {QStringLiteral("@IdFirma"), QStringLiteral("@Data")},
                               {QStringLiteral("1"), QStringLiteral("05/03/2026")}, QStringLiteral("lipit.pdf"),
                               out.path() + QStringLiteral("/sub"));
    EXPECT_TRUE(QFile::exists(out.path() + QStringLiteral("/sublipit.pdf")));

    // Reads the text back out of the finished PDF, so the values must be there as characters and
    // not just as drawn shapes. The last "-" sends the text to standard output.
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Also false when the tool cannot be started, which is why the message names the package it
    // comes from.
    ASSERT_TRUE(text.waitForFinished(30000)) << "pdftotext (poppler-utils) is needed";
    const QString pdfText = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(pdfText.contains(QStringLiteral("1 234 567.50"))) << pdfText.toStdString();
    EXPECT_TRUE(pdfText.contains(QStringLiteral("05/03/2026"))) << pdfText.toStdString();
    EXPECT_TRUE(pdfText.contains(QStringLiteral("Firma O'Brien SRL"))) << pdfText.toStdString();
}

TEST_P(ReportServicesTest, SampleReportListsTheOwnLocations)
{
    // Sixty rows are enough to make the list run onto a second page; arg fills both %1 places with
    // the same number.
    for (int i = 1; i <= 60; ++i)
        programConnection().execute(QStringLiteral("insert into _PunctLucruPropriu (IdSpatiu, Nume) values (%1, 'Punct %1')").arg(i));
    // Tests the report as it lies in the source tree. QFile::copy does not overwrite, so it counts
    // on the folder not holding this file yet.
    QFile::copy(QStringLiteral(PV_SOURCE_DIR "/app/Rapoarte/PunctLucruPropriu.rpt"),
                QDir(common().ReportFolder()).filePath(QStringLiteral("PunctLucruPropriu.rpt")));
    QTemporaryDir out;
    common().ExportReportToPdf(QStringLiteral("PunctLucruPropriu.rpt"), {QStringLiteral("@IdFirma"), QStringLiteral("@Data")},
                               {QStringLiteral("1"), QStringLiteral("14/12/2026")}, QStringLiteral("p.pdf"),
                               out.path() + QLatin1Char('/'));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {out.filePath(QStringLiteral("p.pdf"))});
    ASSERT_TRUE(info.waitForFinished(30000));
    // The \b keeps a count such as 20 from matching.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {out.filePath(QStringLiteral("p.pdf")), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString pdfText = QString::fromUtf8(text.readAllStandardOutput());
    // The first and last locations show that rows are printed on both sides of the page break, and
    // "Pagina 2 din 2" that the total number of pages is known when the footer text is made.
    for (const char* expected : {"Firma O'Brien SRL", "14/12/2026", "Punct 1", "Punct 60", "Pagina 2 din 2", "60"})
        EXPECT_TRUE(pdfText.contains(QString::fromUtf8(expected))) << expected;
}

TEST_P(ReportServicesTest, ConnectionThatDoesNotAnswerShowsTheMessageAndPrintsNothing)
{
    writeReport(QStringLiteral("Mic.rpt"), kSmallReport);
    QStringList shown;
    // Answers the message at once, where a real box would wait for a user; it is in force until
    // the end of the test.
    pv::ScopedMessageHook hook([&](const pv::MessageRequest& m) {
        shown << m.text;
        return pv::MessageButton::Ok;
    });
    // A closed connection plays the server that does not answer.
    programConnection().close();
    // The caller learns of the trouble from the message alone; no exception may leave PrintReport.
    EXPECT_NO_THROW(common().PrintReport(QStringLiteral("Mic.rpt"), {QStringLiteral("@IdFirma")}, {QStringLiteral("1")}));
    EXPECT_EQ(shown, QStringList{QStringLiteral("Probleme de conectare la server!")});
    EXPECT_TRUE(previews.isEmpty());
}

TEST_P(ReportServicesTest, ShortcutKeysComeFromTheTableAndMissingRowsStayZero)
{
    programConnection().execute(QStringLiteral("insert into ShortCut (ShortCutName, ShortCutKey) values ('VK_btnSalveaza', 113)"));
    // Written in small letters on purpose: it must not fill VK_btnInchide, which stays 0 below.
    programConnection().execute(QStringLiteral("insert into ShortCut (ShortCutName, ShortCutKey) values ('vk_btninchide', 27)"));
    // The keys are read here, so the rows have to be in the table before this call.
    common().LoadShortcuts();
    EXPECT_EQ(common().VK_btnSalveaza, 113);
    // The lookup by name and the member of that name must agree.
    EXPECT_EQ(common().ShortcutKey(QStringLiteral("VK_btnSalveaza")), 113);
    // Names are matched exactly.
    EXPECT_EQ(common().VK_btnInchide, 0);
    EXPECT_EQ(common().VK_btnInsert, 0);
    // A name that is in neither the table nor the members gives 0 and no error.
    EXPECT_EQ(common().ShortcutKey(QStringLiteral("VK_altceva")), 0);
}

TEST_P(ReportServicesTest, CustomMenuBelongsToTheUserItIsOpenedFor)
{
    // Another user's row, which must neither show up in user 5's menu nor be touched by its saves.
    programConnection().execute(QStringLiteral("insert into _CustomMenu (IdPersoana, Menu, Caption) values (9, 'acAltul', 'Altul')"));
    common().OpenCustomMenu(5);
    // The same dataset object is used through the whole test, so opening the menu again must
    // refill it and not replace it.
    pv::ds::DataSet* m = common().ToolBar();
    EXPECT_EQ(m->recordCount(), 0);
    // The rows are given no user. The counts for IdPersoana 5 below hold only if the module fills
    // the user in.
    for (const char* action : {"acFacturaAchizitie", "acPartener"}) {
        m->append();
        m->fieldByName(QStringLiteral("Menu"))->setValue(QString::fromLatin1(action));
        m->fieldByName(QStringLiteral("Caption"))->setValue(QString(QStringLiteral("Meniu ") + QString::fromLatin1(action)));
        m->post();
    }
    common().SaveCustomMenu();
    // Opened again so that the rows come from the database and not from what was just typed.
    common().OpenCustomMenu(5);
    ASSERT_EQ(m->recordCount(), 2);
    m->first();
    EXPECT_EQ(m->fieldByName(QStringLiteral("Menu"))->asString(), QStringLiteral("acFacturaAchizitie"));
    m->edit();
    m->fieldByName(QStringLiteral("Caption"))->setValue(QStringLiteral("Facturi"));
    m->post();
    m->last();
    m->deleteRecord();
    // One save has to write a changed row and a deleted one together.
    common().SaveCustomMenu();
    EXPECT_EQ(programConnection().scalar(QStringLiteral("select count(*) from _CustomMenu where IdPersoana = 5")).toInt(), 1);
    EXPECT_EQ(programConnection().scalar(QStringLiteral("select Caption from _CustomMenu where IdPersoana = 5")).toString(),
              QStringLiteral("Facturi"));
    EXPECT_EQ(programConnection().scalar(QStringLiteral("select count(*) from _CustomMenu where IdPersoana = 9")).toInt(), 1);
}

TEST_P(ReportServicesTest, SharedBusinessObjectsAreOwnedByTheModule)
{
    // Made without an owner, so that the parent checked below can come only from
    // AddSharedBusinessObject.
    auto* bo = new pv::TFBO(nullptr);
    common().AddSharedBusinessObject(bo);
    EXPECT_EQ(bo->parent(), &common());
    // Letter case does not matter in the class name, but the whole name must match: "TFBOAltul"
    // finds nothing although it starts with "TFBO".
    EXPECT_EQ(common().FindSharedBusinessObject(QStringLiteral("tfbo")), bo);
    EXPECT_EQ(common().FindSharedBusinessObject(QStringLiteral("TFBOAltul")), nullptr);
    // The forms find the same objects: this module is their shared owner.
    EXPECT_EQ(pv::SharedBusinessObjects(), QList<pv::TFBO*>{bo});
    // Deleting the object directly must also take it off the module's list, or the list would keep
    // a dangling pointer.
    delete bo;
    EXPECT_TRUE(common().SharedBusinessObjects().isEmpty());
}

PV_INSTANTIATE_DB_TEST(ReportServicesTest);

} // namespace

#include "ReportServicesTest.moc"
