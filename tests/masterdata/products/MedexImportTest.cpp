// The Medex list import on both engines: a good file replaces the
// version's medicines and says how many; a bad line or a missing file
// keeps what the version had and says why.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <QAction>
#include <QPushButton>
#include <QScopeGuard>

#include "framework/data/MessageHook.h"
#include "masterdata/medex/BOMedex.h"
#include "masterdata/medex/FMedex.h"
#include "masterdata/products/MedexImport.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/ScreenTest.h"

using namespace pv;

namespace {

// Needs only the database, not a window: the import is called directly with a connection and a
// version id.
class MedexImportTest : public pv::test::ProgramDbTest {};

TEST_P(MedexImportTest, TheListIsImportedWholeOrNotAtAll)
{
    db::Connection& con = programConnection();
    // Version 2 starts later than version 1 and is the one expected as current; version 1 has no
    // medicines and must still have none at the end.
    con.execute(QStringLiteral("insert into _MedexVersion (IdMedex, DataValabilitateStart) values "
                               "(1, '2025-01-01 00:00:00'), (2, '2025-06-01 00:00:00')"));
    // This old row is the witness: a refused import must leave it in place, a good one must remove
    // it.
    con.execute(QStringLiteral("insert into _Medex (IdMedex, Cod_Comerc, Denumire) values (2, 'W00001', 'Vechi')"));
    EXPECT_EQ(CurrentMedexVersion(con).toInt(), 2);
    QTemporaryDir dir;
    // Returns the full path of the file it wrote. The local QFile closes when the lambda returns,
    // so the text is on disk before an import reads it.
    auto write = [&](const char* name, const QByteArray& text) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    };
    // Four lines but two medicines: neither the heading nor the blank line may count towards the 2
    // expected below.
    const QString good = write("good.csv", "Cod_Comerc;Denumire;DCI;Concentratie;Forma;Producator\n"
                                           "W12345;Paracetamol Biofarm;Paracetamolum;500 mg;compr.;Biofarm\n"
                                           "\n"
                                           "W12346;Nurofen;Ibuprofenum;200 mg;drajeuri;Reckitt\n");
    struct Case {
        QString file;
        bool ok;
        int imported;
        // Only a fragment, looked for anywhere in the result's message.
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
    // The file is the one just accepted, so only the version number can cause this refusal.
    EXPECT_FALSE(ImportMedexList(con, 99, good).Ok); // no such version
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Medex where IdMedex = 1")).toInt(), 0);
}

// The Medex screen: "Start job import" works on a new version only, asks
// for the date before anything else, then saves the version with the
// chosen file's medicines and says how it went. A refused file saves no
// version: the new row stays unsaved, to be imported again.
class MedexScreenTest : public pv::test::ScreenTest {};

TEST_P(MedexScreenTest, StartImportSavesTheNewVersionThenImportsIntoIt)
{
    db::Connection& con = programConnection();
    con.execute(QStringLiteral("insert into _MedexVersion (IdMedex, DataValabilitateStart) values (900001, '2025-01-01 00:00:00')"));
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("medex.csv")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("W12345;Paracetamol Biofarm;Paracetamolum;500 mg;compr.;Biofarm\nW12346;Nurofen;Ibuprofenum;200 mg;drajeuri;Reckitt\n");
    // Both QFile objects live until the end of the test, so they are closed by hand; otherwise
    // buffered text might not be on disk when the import reads it.
    f.close();
    QFile bad(dir.filePath(QStringLiteral("dublura.csv")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("W12345;Paracetamol\nW12345;Paracetamol\n");
    bad.close();
    QString chosen = bad.fileName();
    int asked = 0;
    // ChooseFile() gives access to a chooser that outlives this test. The guard puts the previous
    // one back even when an ASSERT returns early, and it runs before the locals captured by
    // reference below are gone.
    const auto restore = qScopeGuard([previous = TFFMedex::ChooseFile()] { TFFMedex::ChooseFile() = previous; });
    // Stands in for the file dialog: it counts the calls and returns whatever path "chosen" holds
    // at that moment, so the test can switch files later.
    TFFMedex::ChooseFile() = [&](QWidget*) {
        ++asked;
        return chosen;
    };
    QStringList said;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        said << r.text;
        return MessageButton::Ok;
    });

    auto* form = openScreen<TFFMedex>(QStringLiteral("acMedex"));
    ASSERT_NE(form, nullptr);
    TFBOMedex* bo = form->Medex();
    ASSERT_NE(bo, nullptr);
    // Called by hand so that the enabled state is worked out now, before it is checked.
    form->ActionList1Update();
    EXPECT_FALSE(form->acStartJob->isEnabled()); // a saved version
    EXPECT_FALSE(form->btnStartJob->isEnabled());

    form->acNewMasterExecute();
    form->ActionList1Update();
    ASSERT_TRUE(form->acStartJob->isEnabled());
    EXPECT_TRUE(form->btnStartJob->isEnabled());
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdOperatorImport"))->asInteger(), userId());
    // No validity date: refused before a file is asked for or a row saved.
    try {
        // Called directly rather than through a button click, so the exception reaches this try
        // block.
        form->acStartJobExecute();
        ADD_FAILURE() << "a version without a date was imported";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Introduceti data de la care este valid nomenclatoarul!"));
    }
    EXPECT_EQ(asked, 0);
    // The one row is version 900001, inserted at the start.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MedexVersion")).toInt(), 1);

    // Later than version 900001's start date, which lets the new version become the current one at
    // the end.
    bo->Master()->fieldByName(QStringLiteral("DataValabilitateStart"))->setValue(QDateTime(QDate(2025, 7, 1), QTime(0, 0)));
    form->acStartJobExecute();
    EXPECT_EQ(asked, 1);
    // An ASSERT, because said[0] is read next. Unlike the missing date, a bad file is reported by
    // a message and not thrown.
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].startsWith(QStringLiteral("Importul Medex nu s-a facut: Linia 2"))) << said[0].toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MedexVersion")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Medex")).toInt(), 0);
    form->ActionList1Update();
    EXPECT_TRUE(form->acStartJob->isEnabled()); // still new and unsaved

    // Only the messages are reset; "asked" keeps counting, hence 2 after the second import.
    said.clear();
    chosen = f.fileName();
    form->acStartJobExecute();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(said, QStringList{QStringLiteral("S-au importat 2 medicamente in lista Medex.")});
    const QVariant id = bo->Master()->fieldByName(QStringLiteral("IdMedex"))->value();
    EXPECT_EQ(rows(QStringLiteral("select count(*) from _MedexVersion where DataImport is not null and IdMedex = %1")
                       .arg(id.toLongLong())),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(CurrentMedexVersion(con).toLongLong(), id.toLongLong());
    EXPECT_EQ(bo->Detail()->recordCount(), 2); // the card shows the new medicines
    // ActionList1Update is not called first here, so the action must already be disabled when the
    // import returns.
    EXPECT_FALSE(form->acStartJob->isEnabled()); // saved now
}

} // namespace

// The TEST_P bodies run only for an instantiated suite, so each fixture needs its own line.
PV_INSTANTIATE_DB_TEST(MedexImportTest);
PV_INSTANTIATE_DB_TEST(MedexScreenTest);
