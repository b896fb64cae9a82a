// The split and import windows on the demo company, both engines: each
// opened from its command, a declaration file split into the ten files
// through the split window and imported back through the import window,
// whose processing runs in its own thread.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "d112/forms/FD1122501Velmora.h"
#include "d112/import/FImportD112CSV.h"
#include "d112/import/FXMLtoCSV.h"
#include "database/Demo.h"
#include "framework/data/MessageHook.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/db/ResultSet.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

// Runs the split window and the import window against each other: demoText() gives the
// declaration's text, the split window turns it into ten CSV files, and the import window loads
// them back, after which the text must be the same. The file choosers are replaceable functions
// held by the window classes and shared by the whole program, so the tests put in their own and no
// real dialog waits for a user. The import works in another thread; a test therefore sets a spy on
// ImportEnded, clicks, and looks at the results only after the wait.
class D112ImportDialogsTest : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        m_xmlChooser = TFFXMLtoCSV::ChooseXmlFile();
        m_folderChooser = TFFXMLtoCSV::ChooseFolder();
        m_fileChooser = TFFImportD112CSV::ChooseFile();
    }
    void TearDown() override
    {
        // The functions a test puts in refer to its local variables, which are gone by now; left
        // in place, they would be called with dangling references by a later test.
        TFFXMLtoCSV::ChooseXmlFile() = m_xmlChooser;
        TFFXMLtoCSV::ChooseFolder() = m_folderChooser;
        TFFImportD112CSV::ChooseFile() = m_fileChooser;
        ScreenTest::TearDown();
    }

    // Joins the rows that the generating procedure returns for the demo declaration, one row to a
    // line, with CR LF between them. It serves both as the input file and, called again after an
    // import, as the measure of whether anything changed.
    QString demoText()
    {
        db::Params p;
        p.set(QStringLiteral("@IdFG"), 2);
        p.set(QStringLiteral("@IdDeclaratie"), 1);
        p.set(QStringLiteral("@Tip"), QStringLiteral("DUK"));
        const db::ResultSet rs = programConnection().callProcedure(QStringLiteral("sv_GenereazaXML"), p);
        QStringList lines;
        for (const auto& r : rs.rows)
            lines << r[0].toString();
        return lines.join(QStringLiteral("\r\n"));
    }

    std::function<QString(QWidget*)> m_xmlChooser, m_folderChooser, m_fileChooser;
};

TEST_P(D112ImportDialogsTest, EachWindowOpensFromItsCommand)
{
    startProgram();
    // Emptied after the start, so that only dialogs brought up by the command are searched.
    modals.clear();
    openScreenForm(QStringLiteral("acD112xml2csv"));
    EXPECT_TRUE(modals.join(QLatin1Char(' ')).contains(QStringLiteral("TFFXMLtoCSV"))) << modals.join(QLatin1Char(' ')).toStdString();

    auto* f = openScreen<TFFD1122501Velmora>(QStringLiteral("acD1122501"));
    ASSERT_NE(f, nullptr);
    // The screen shows its dialog itself, modally.
    QString shown;
    // Answers the modal dialog in place of a user; Rejected closes it without importing anything.
    // The class name is taken inside the hook, while the dialog certainly exists.
    ScopedModalHook hook([&](QDialog& d) {
        shown = QString::fromLatin1(d.metaObject()->className());
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(pv::test::ClickAction(f, "acImportFisiere"));
    EXPECT_EQ(shown, QStringLiteral("pv::TFFImportD112CSV"));
}

TEST_P(D112ImportDialogsTest, ADeclarationFileSplitByOneWindowImportsBackThroughTheOther)
{
    startProgram();
    QTemporaryDir dir;
    // Taken before any change, as the text that the import has to bring back.
    const QString original = demoText();
    const QString xmlPath = dir.filePath(QStringLiteral("D112.xml"));
    {
        QFile f(xmlPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(original.toUtf8());
    }
    const QString folder = dir.filePath(QStringLiteral("csv"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Counts the requests for a file, to show that the firm code is checked before the chooser is
    // called.
    int xmlAsked = 0;
    TFFXMLtoCSV::ChooseXmlFile() = [&](QWidget*) {
        ++xmlAsked;
        return xmlPath;
    };
    TFFXMLtoCSV::ChooseFolder() = [&](QWidget*) { return folder; };

    QStringList messages;
    MessageButton answer = MessageButton::Yes;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        messages << m.text;
        return answer;
    });

    // The split: refused before any file while the firm code is "...".
    FormPtr<TFFXMLtoCSV> split(new TFFXMLtoCSV);
    split->Construct();
    ASSERT_TRUE(pv::test::Click(split.get(), "btnImporta"));
    EXPECT_EQ(xmlAsked, 0);
    ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("3 cifre")));
    pv::test::TypeInto(split->edFirma, QStringLiteral("123"));
    ASSERT_TRUE(pv::test::Click(split.get(), "btnImporta"));
    ASSERT_EQ(split->WrittenFiles().size(), 10) << split->reLog->toPlainText().toStdString();
    // The tenth file sits at index 9. Its name joins the declaration's year and month, 202501 for
    // January 2025, with the code of slot 10.
    EXPECT_EQ(QFileInfo(split->WrittenFiles()[9]).fileName(), QStringLiteral("202501_PVP11210.csv"));
    EXPECT_EQ(split->lbFisier->text(), QStringLiteral("Fisier: ") + xmlPath);

    // The import: the first file finds the other nine.
    FormPtr<TFFImportD112CSV> imp(new TFFImportD112CSV);
    imp->Construct();
    TFFImportD112CSV::ChooseFile() = [&](QWidget*) { return split->WrittenFiles()[0]; };
    // Slots are numbered from 1 and the arrays from 0, hence the subtraction. The chooser is asked
    // for the first file only; the loop below checks that the other nine slots were filled from
    // it.
    ASSERT_TRUE(pv::test::Click(imp.get(), qPrintable(imp->btnSlot[1 - 1]->objectName())));
    for (int slot = 1; slot <= 10; ++slot)
        EXPECT_EQ(imp->SlotFile(slot), split->WrittenFiles()[slot - 1]);

    // A slot without its file stops the import before anything is loaded.
    {
        FormPtr<TFFImportD112CSV> partial(new TFFImportD112CSV);
        partial->Construct();
        ASSERT_TRUE(pv::test::Click(partial.get(), qPrintable(partial->btnSlot[1 - 1]->objectName())));
        // Index 2 is slot 3. The label's text is what the import takes as the path, which is why
        // the message below repeats it.
        partial->lbSlot[2]->setText(QStringLiteral(". . .")); // the fixture: a slot whose file is gone
        // A spy records only what is emitted after it was made, so it has to stand before the
        // click.
        QSignalSpy ended(partial.get(), &TFFImportD112CSV::ImportEnded);
        messages.clear();
        ASSERT_TRUE(pv::test::Click(partial.get(), "btnImportaDeclaratie"));
        ASSERT_TRUE(ended.wait(10000));
        // A single message means that the import stopped at the absent file and never came to the
        // question about replacing the declaration.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0], QStringLiteral("Fisier inexistent \n. . ."));
        EXPECT_FALSE(partial->acFullLog->isEnabled());
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_ImpCSVLinii")).toInt(), 0);
    }

    // The month's declaration exists: the user is asked, and agrees.
    programConnection().execute(QStringLiteral("update sv_soc set den = 'Schimbat' where IdFG = 2 and IdDeclaratie = 1"));
    messages.clear();
    QSignalSpy ended(imp.get(), &TFFImportD112CSV::ImportEnded);
    ASSERT_TRUE(pv::test::Click(imp.get(), "btnImportaDeclaratie"));
    ASSERT_TRUE(ended.wait(60000));
    EXPECT_FALSE(imp->Running());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("exista deja")));
    // A finished import makes the full log available and switches its own action off, so this
    // window does not offer a second run.
    EXPECT_TRUE(imp->acFullLog->isEnabled());
    EXPECT_FALSE(imp->acImportaDeclaratie->isEnabled());
    EXPECT_TRUE(imp->Memo1->toPlainText().endsWith(QStringLiteral("Import terminat: 1 declaratii, 5 asigurati.")))
        << imp->Memo1->toPlainText().toStdString();
    // The name was changed to "Schimbat" just before, so equal texts prove that the declaration
    // was really replaced and not merely left alone.
    EXPECT_EQ(demoText(), original);
    ASSERT_TRUE(pv::test::Click(imp.get(), "btnFullLog"));
    EXPECT_TRUE(imp->Memo1->toPlainText().contains(QStringLiteral("Declaratia 12345674 pentru luna 01/2025")));
}

TEST_P(D112ImportDialogsTest, TheSplitWindowReadsAFileByItsEncodingOrRefusesIt)
{
    startProgram();
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("csv"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QString chosen;
    TFFXMLtoCSV::ChooseXmlFile() = [&](QWidget*) { return chosen; };
    TFFXMLtoCSV::ChooseFolder() = [&](QWidget*) { return folder; };
    // Besides writing the bytes it makes the new file the one that the chooser returns, so each
    // write decides what the next click reads.
    auto write = [&](const char* name, const QByteArray& bytes) {
        chosen = dir.filePath(QString::fromLatin1(name));
        QFile f(chosen);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // An older program's file of March 2023 in Windows-1250: S with cedilla
    // and a with breve as single bytes.
    const QByteArray body =
        "<declaratieUnica xmlns=\"mfp:anaf:dgti:declaratie_unica:declaratie:v5\" luna_r=\"3\" an_r=\"2023\" "
        "d_rec=\"0\" nume_declar=\"Pop\" prenume_declar=\"Ion\" functie_declar=\"Director\">\r\n"
        "<angajator cif=\"12345674\" den=\"Porvento Demo SRL\" caen=\"6201\" casaAng=\"B_\" totalPlata_A=\"0\"/>\r\n"
        "<asigurat cnpAsig=\"1800515123451\" idAsig=\"1\" numeAsig=\"\xAA" "tef\xE3nescu\" prenAsig=\"Ion\" "
        "casaSn=\"B_\" asigCI=\"1\" asigSO=\"1\"/>\r\n"
        "</declaratieUnica>\r\n";
    // The encoding named in this first line is what turns the byte AA into S with cedilla (U+015E)
    // and E3 into a with breve (U+0103).
    write("D112_1250.xml", "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n" + body);

    FormPtr<TFFXMLtoCSV> split(new TFFXMLtoCSV);
    split->Construct();
    pv::test::TypeInto(split->edFirma, QStringLiteral("123"));
    ASSERT_TRUE(pv::test::Click(split.get(), "btnImporta"));
    ASSERT_EQ(split->WrittenFiles().size(), 10) << split->reLog->toPlainText().toStdString();
    QFile persons(split->WrittenFiles()[3]);
    ASSERT_TRUE(persons.open(QIODevice::ReadOnly));
    // The CSV files come out in UTF-8 even though the XML was in Windows-1250.
    EXPECT_TRUE(QString::fromUtf8(persons.readAll()).contains(QStringLiteral("\u015Etef\u0103nescu")));

    // The same bytes without their declaration are not UTF-8: refused,
    // naming the line, and nothing is written.
    write("D112_fara.xml", body);
    ASSERT_TRUE(pv::test::Click(split.get(), "btnImporta"));
    // The same window is used again, and its list must not keep the ten files of the run before.
    EXPECT_TRUE(split->WrittenFiles().isEmpty());
    const QString log = split->reLog->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("D112_fara.xml, linia 3"))) << log.toStdString();
    // U+FFFD is what a lenient decoder puts for bytes it cannot read; it must not reach the log.
    EXPECT_FALSE(log.contains(QChar(0xFFFD)));
}

TEST_P(D112ImportDialogsTest, APayrollFileWithAStrayByteIsRefusedNamingItsLine)
{
    startProgram();
    QTemporaryDir dir;
    const QString xmlPath = dir.filePath(QStringLiteral("D112.xml"));
    {
        QFile f(xmlPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(demoText().toUtf8());
    }
    TFFXMLtoCSV::ChooseXmlFile() = [&](QWidget*) { return xmlPath; };
    TFFXMLtoCSV::ChooseFolder() = [&](QWidget*) { return dir.path(); };
    FormPtr<TFFXMLtoCSV> split(new TFFXMLtoCSV);
    split->Construct();
    pv::test::TypeInto(split->edFirma, QStringLiteral("123"));
    ASSERT_TRUE(pv::test::Click(split.get(), "btnImporta"));
    ASSERT_EQ(split->WrittenFiles().size(), 10);

    // The persons' file (UTF-8, "St\u0103nescu" among them) gets one byte of
    // another code page after a name.
    const QString persons = split->WrittenFiles()[3];
    QByteArray bytes;
    {
        QFile f(persons);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        bytes = f.readAll();
    }
    // Makes sure that the file holds a two-byte UTF-8 letter. With such a letter present, a stray
    // byte makes the file a mixture of encodings.
    ASSERT_TRUE(bytes.contains("St\xC4\x83nescu"));
    const qsizetype at = bytes.indexOf("Popescu");
    ASSERT_GE(at, 0);
    const int line = int(bytes.left(at).count('\n')) + 1;
    // "Popescu" has 7 letters, so the byte lands right after the name. A0 alone is not valid
    // UTF-8, since it can only continue a letter that another byte began.
    bytes.insert(at + 7, "\xA0");
    {
        QFile f(persons);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // Marks the stored row. An import that went through would write the file's own name over it,
    // so finding the mark at the end shows that the row was not touched.
    programConnection().execute(QStringLiteral("update sv_soc set den = 'Schimbat' where IdFG = 2 and IdDeclaratie = 1"));

    // Agrees to any question, so the refusal cannot come from a missing consent to replace the
    // declaration.
    ScopedMessageHook hook([](const MessageRequest&) { return MessageButton::Yes; });
    FormPtr<TFFImportD112CSV> imp(new TFFImportD112CSV);
    imp->Construct();
    TFFImportD112CSV::ChooseFile() = [&](QWidget*) { return split->WrittenFiles()[0]; };
    ASSERT_TRUE(pv::test::Click(imp.get(), qPrintable(imp->btnSlot[1 - 1]->objectName())));
    QSignalSpy ended(imp.get(), &TFFImportD112CSV::ImportEnded);
    ASSERT_TRUE(pv::test::Click(imp.get(), "btnImportaDeclaratie"));
    ASSERT_TRUE(ended.wait(30000));
    const QString memo = imp->Memo1->toPlainText();
    EXPECT_TRUE(memo.contains(QStringLiteral("%1, linia %2").arg(QFileInfo(persons).fileName()).arg(line)))
        << memo.toStdString();
    // Nothing of the file was read: the declaration is as it was.
    EXPECT_EQ(scalar(QStringLiteral("select den from sv_soc where IdFG = 2 and IdDeclaratie = 1")).toString(),
              QStringLiteral("Schimbat"));
}

// Without an instantiation the TEST_P bodies above would have no database parameter to run with.
PV_INSTANTIATE_DB_TEST(D112ImportDialogsTest);

} // namespace
