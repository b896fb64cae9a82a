// The Medex list import on both engines: a good file replaces the
// version's medicines and says how many; a bad line or a missing file
// keeps what the version had and says why.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "masterdata/products/MedexImport.h"
#include "platform/db/Connection.h"
#include "tests/support/ProgramTest.h"

using namespace pv;

namespace {

class MedexImportTest : public pv::test::ProgramDbTest {};

TEST_P(MedexImportTest, TheListIsImportedWholeOrNotAtAll)
{
    db::Connection& con = programConnection();
    con.execute(QStringLiteral("insert into _MedexVersion (IdMedex, DataValabilitateStart) values "
                               "(1, '2025-01-01 00:00:00'), (2, '2025-06-01 00:00:00')"));
    con.execute(QStringLiteral("insert into _Medex (IdMedex, Cod_Comerc, Denumire) values (2, 'W00001', 'Vechi')"));
    EXPECT_EQ(CurrentMedexVersion(con).toInt(), 2);
    QTemporaryDir dir;
    auto write = [&](const char* name, const QByteArray& text) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    };
    const QString good = write("good.csv", "Cod_Comerc;Denumire;DCI;Concentratie;Forma;Producator\n"
                                           "W12345;Paracetamol Biofarm;Paracetamolum;500 mg;compr.;Biofarm\n"
                                           "\n"
                                           "W12346;Nurofen;Ibuprofenum;200 mg;drajeuri;Reckitt\n");
    struct Case {
        QString file;
        bool ok;
        int imported;
        const char* message;
        QStringList after;
    };
    const Case cases[] = {
        {write("dup.csv", "W1;A\nW1;B\n"), false, 0, "Linia 2", {QStringLiteral("W00001|Vechi")}},
        {write("nocode.csv", "W1;A\n;B\n"), false, 0, "Linia 2", {QStringLiteral("W00001|Vechi")}},
        {dir.filePath(QStringLiteral("lipsa.csv")), false, 0, "nu poate fi citit", {QStringLiteral("W00001|Vechi")}},
        {good, true, 2, "S-au importat 2 medicamente",
         {QStringLiteral("W12345|Paracetamol Biofarm"), QStringLiteral("W12346|Nurofen")}},
    };
    for (const Case& c : cases) {
        const TMedexImportResult r = ImportMedexList(con, 2, c.file);
        EXPECT_EQ(r.Ok, c.ok) << c.file.toStdString();
        EXPECT_EQ(r.Imported, c.imported) << c.file.toStdString();
        EXPECT_TRUE(r.Message.contains(QString::fromLatin1(c.message))) << r.Message.toStdString();
        EXPECT_EQ(rows(QStringLiteral("select Cod_Comerc, Denumire from _Medex where IdMedex = 2 order by 1")), c.after);
    }
    EXPECT_FALSE(ImportMedexList(con, 99, good).Ok); // no such version
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Medex where IdMedex = 1")).toInt(), 0);
}

} // namespace

PV_INSTANTIATE_DB_TEST(MedexImportTest);
