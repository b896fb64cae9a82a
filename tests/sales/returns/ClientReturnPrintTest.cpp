// The client invoice return prints on the client invoice's report, with the
// return's own number, client and figures, as a credit invoice: the demo
// company's return of two units at 6.00 from the list's "Tiparire". The report of the company's and
// the client's suffixes is taken when there is one; a suffix that leads out
// of the reports folder prints nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "framework/data/DataModuleServices.h"
#include "platform/db/Money.h"
#include "platform/db/RowAmount.h"
#include "platform/report/ReportEngine.h"
#include "shell/FBCommon.h"
#include "stock/cancellations/FDocReturFacturaClient.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

// Prints a client return from its screen and checks the texts that reach the report preview. The
// helpers put report files into the reports folder, and print swaps in a previewer that collects
// page texts in place of the usual one. The test then prints the same selected row three times,
// changing only the stored suffixes and the files between prints, so the order of its steps
// matters. TearDown deletes the files the helpers put there.
class ClientReturnPrintTest : public pv::test::ScreenTest {
protected:
    // Both describe the last print only, since print resets them before it clicks.
    QStringList texts;
    int previews = 0;

    void install(const QString& from, const QString& name)
    {
        const QString to = QDir(DataModuleReportFolder()).filePath(name);
        QDir().mkpath(QFileInfo(to).absolutePath());
        // QFile::copy does not overwrite, so a file left under this name would make the copy fail.
        QFile::remove(to);
        ASSERT_TRUE(QFile::copy(from, to)) << name.toStdString();
        m_installed << to;
    }
    // Unlike install, this does not create the folder, so it relies on an earlier install. The
    // file is closed when the function returns, so its text is on disk before the next print.
    void write(const QString& name, const char* text)
    {
        const QString to = QDir(DataModuleReportFolder()).filePath(name);
        QFile file(to);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        m_installed << to;
    }
    void TearDown() override
    {
        // Runs even when an ASSERT ends the test early. The list holds full paths, so the folder
        // need not be looked up again.
        for (const QString& f : m_installed)
            QFile::remove(f);
        ScreenTest::TearDown();
    }
    // Previews are counted only while the click runs, because the earlier previewer is put back
    // straight after it. A count of 0 therefore means that no layout was produced.
    void print(TFFBaseForm* f)
    {
        texts.clear();
        previews = 0;
        const auto previous = TFBCommon::setReportPreviewer([&](const report::ReportLayout& layout, const QString&) {
            ++previews;
            for (const auto& page : layout.pages)
                texts << page.texts();
        });
        pv::test::ClickAction(f, "acTiparire");
        TFBCommon::setReportPreviewer(previous);
    }

private:
    QStringList m_installed;
};

TEST_P(ClientReturnPrintTest, TheReturnPrintsOnTheInvoicesReportWithItsOwnFigures)
{
    // The join gives one row for each line of a return; the order and the limit keep a row of the
    // return with the lowest IdDocument.
    const db::ResultSet demo = programConnection().select(QStringLiteral(
        "select D.IdDocument, D.NumarDocument, F.Nume, E.ProcTVA from _Document D inner join _Firma F on F.IdFirma = D.IdPartener "
        "inner join _ElemDocument E on E.IdSpatiu = D.IdSpatiu and E.IdDocument = D.IdDocument "
        "where D.IdTipTran = 807 order by D.IdDocument limit 1"));
    ASSERT_FALSE(demo.isEmpty()) << "the demo company has a client return";
    const int ret = demo.rows[0][0].toInt();
    const QString number = demo.rows[0][1].toString(), client = demo.rows[0][2].toString();
    // A percentage, read from the line so that the expected figures follow the data: at 19, 12.0 *
    // 19 = 228 bani, a VAT of 2.28 and a total of 14.28.
    const Money rate = db::AmountOf(demo.rows[0][3]);
    ASSERT_FALSE(number.isEmpty());
    // 2 x 6.00 = 12.00 without VAT; the VAT at the line's rate in whole bani.
    const double vat = qRound64(12.0 * rate.toDouble()) / 100.0;
    install(QStringLiteral(PV_SOURCE_DIR "/app/Rapoarte/TFBOFacturaIesireAlte.rpt"), QStringLiteral("TFBOFacturaIesireAlte.rpt"));

    auto* f = openScreen<TFFDocReturFacturaClient>(QStringLiteral("acReturFacturaClient"));
    ASSERT_NE(f, nullptr);
    ds::DataSet* m = f->dsMaster()->dataSet();
    if (!m->isActive())
        m->open();
    mainForm().show();
    f->show();
    // No document id is passed to print, so the row selected here is the one used by all three
    // prints.
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "IdDocument", ret));
    pv::test::Said said(MessageButton::Ok);
    print(f);
    EXPECT_TRUE(said.lines.isEmpty()) << said.lines.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(previews, 1);
    const QString all = texts.join(QLatin1Char('|'));
    // The list's contains compares whole texts, not parts of them, so each expected value must be
    // printed as a text of its own.
    EXPECT_TRUE(texts.contains(QStringLiteral("Factură storno"))) << "the invoice's report: " << all.toStdString();
    // A credit invoice: its amounts with the minus sign.
    for (const QString& expected : {number, client, QLocale().toString(-12.0, 'f', 2), QLocale().toString(-vat, 'f', 2),
                                    QLocale().toString(-12.0 - vat, 'f', 2)})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << " not in " << all.toStdString();

    // The company's suffix and the client's: their report is the one
    // printed when it is there.
    auto& con = programConnection();
    const int firm = con.scalar(QStringLiteral("select IdPartener from _Document where IdDocument = %1").arg(ret)).toInt();
    // Removed first so that a single row of this name remains after the insert.
    con.execute(QStringLiteral("delete from _Initializari where Nume = 'Sufix rpt'"));
    con.execute(QStringLiteral("insert into _Initializari (Nume, Valoare) values ('Sufix rpt', 'R')"));
    // The update below changes nothing if the client has no row here, so one is added first.
    if (con.scalar(QStringLiteral("select count(*) from _Client where IdFirma = %1").arg(firm)).toInt() == 0)
        con.execute(QStringLiteral("insert into _Client (IdFirma) values (%1)").arg(firm));
    con.execute(QStringLiteral("update _Client set SufixRpt = 'C' where IdFirma = %1").arg(firm));
    // The base name followed by the company's R and the client's C. The fixed heading appears in
    // this report alone and shows which one was chosen; the number field shows that the document's
    // id reached its query.
    write(QStringLiteral("TFBOFacturaIesireAlteRC.rpt"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<report name=\"r\" page=\"A4\" orientation=\"portrait\" margin=\"10\" font-size=\"8\">\n"
          "  <parameter name=\"@IdSpatiu\" type=\"integer\"/>\n"
          "  <parameter name=\"@IdDocument\" type=\"integer\"/>\n"
          "  <dataset name=\"H\"><![CDATA[select NumarDocument from _Document where IdSpatiu = :IdSpatiu "
          "and IdDocument = :IdDocument]]></dataset>\n"
          "  <report-header height=\"20\">\n"
          "    <text width=\"100\" height=\"8\">Retur sablon RC</text>\n"
          "    <field y=\"10\" width=\"40\" height=\"5\" source=\"H.NumarDocument\"/>\n"
          "  </report-header>\n"
          "</report>\n");
    print(f);
    EXPECT_EQ(previews, 1) << said.lines.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Retur sablon RC"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(number));

    // A client suffix that climbs out of the folder: refused, nothing printed.
    con.execute(QStringLiteral("update _Client set SufixRpt = '/../../x' where IdFirma = %1").arg(firm));
    // With R in front, the name becomes TFBOFacturaIesireAlteR/../../x, which resolves to x in the
    // folder above the reports. The report without suffix is still installed, so a count of 0 also
    // shows that printing does not fall back to it.
    print(f);
    EXPECT_EQ(previews, 0);
    EXPECT_FALSE(said.lines.isEmpty());
}

// A TEST_P body runs only once its suite is instantiated.
PV_INSTANTIATE_DB_TEST(ClientReturnPrintTest);

} // namespace
