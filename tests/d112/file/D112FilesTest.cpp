/*
 * Checks that a declaration is named, written to disk, wrapped in an XFA envelope for a PDF form,
 * and passed to an external Java validator whose answer is read back. The file tests work in
 * temporary folders and mostly compare exact bytes, because encoding and line ends are part of the
 * result. The validator tests share a fixture holding a fake validator: a test sets the fake's
 * answer, makes the call, then inspects the result or the arguments the fake received. Three small
 * helpers read files, write files and turn a thrown error into text.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "d112/file/D112Files.h"
#include "d112/file/D112Programs.h"
#include "framework/data/QivError.h"
#include "platform/db/Money.h"
#include "tests/d112/file/StandInValidator.h"

using namespace pv;
using namespace pv::d112;

namespace {

// Returns a marker rather than failing, so a missing file shows up as a mismatch in the caller's
// comparison and stays distinct from an empty file.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The parent folder must already exist, because QFile does not create it; that is why tests call
// mkpath first. The file is closed when this returns, so the code under test sees all of the
// bytes. A failed ASSERT leaves only this helper, and the calling test runs on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// Catches only EQivException; another exception type escapes and fails the test. The marker
// contains none of the fragments the tests look for, so a contains check fails when nothing was
// thrown. A check that some text is absent would pass on the marker, so it needs a positive check
// beside it.
QString errorText(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EQivException& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

// The fiscal code may arrive as an integer, text, Money or a double, and each must reduce to plain
// digits: "RO 987" gives 987, and 12345674.0 gives 12345674 with no decimal part or exponent. The
// month is padded, so 3 becomes 03 while 12 stays as it is.
TEST(D112FileStem, IsCifDigitsYearAndTwoDigitMonth)
{
    struct Case {
        QVariant cif;
        int an, luna;
        const char* stem;
    };
    const Case cases[] = {
        {987, 2025, 3, "D112_987_2025_03"},
        {QStringLiteral("987"), 2025, 12, "D112_987_2025_12"},
        {QStringLiteral("RO 987"), 2025, 1, "D112_987_2025_01"},
        {QVariant::fromValue(Money::fromInt(12345674)), 2025, 10, "D112_12345674_2025_10"},
        {12345674.0, 2025, 3, "D112_12345674_2025_03"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(declarationFileStem(c.cif, c.an, c.luna), QString::fromLatin1(c.stem)) << c.stem;
    // A code that is null or has no digits must throw; otherwise the stem would have an empty
    // number part.
    EXPECT_THROW(declarationFileStem(QVariant(), 2025, 3), EQivException);
    EXPECT_THROW(declarationFileStem(QStringLiteral("RO"), 2025, 3), EQivException);
}

TEST(D112Files, EnvelopeWrapsTheRowsAndReadsBackAsOneDocument)
{
    // The first three lines are ready-made XML with "&" already escaped, and they must come
    // through unchanged, not escaped a second time. The file name is raw text, so escaping it is
    // left to xdpEnvelope.
    const QStringList rows{QStringLiteral("<declaratieUnica luna_r=\"3\">"),
                           QStringLiteral("<angajator den=\"A &amp; B\"/>"), QStringLiteral("</declaratieUnica>")};
    const QStringList lines = xdpEnvelope(rows, QStringLiteral("x&\"y.PDF"));
    // Five lines come before the rows and three after, so 5 + 3 + 3 = 11. The rows sit at indexes
    // 5 to 7.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_EQ(lines[1], QStringLiteral("<?xfa generator=\"XFA2_4\" APIVersion=\"3.3.10270.0\"?>"));
    EXPECT_EQ(lines[4], QStringLiteral("<xfa:data>"));
    EXPECT_EQ(lines.mid(5, 3), rows);
    EXPECT_EQ(lines[8], QStringLiteral("</xfa:data>"));
    EXPECT_EQ(lines[10], QStringLiteral("</xdp:xdp>"));

    // The namespaces are the published ones, and the PDF name, whatever it
    // holds, stays one attribute value.
    QXmlStreamReader xml(lines.join(QLatin1Char('\n')));
    // Holds "namespace name" for each start tag in document order. The rows' own elements must
    // show an empty namespace, hence the leading space in " declaratieUnica"; a default namespace
    // declared by the envelope would be inherited by them and break this.
    QStringList seen;
    QString href;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        seen << xml.namespaceUri().toString() + QLatin1Char(' ') + xml.name().toString();
        if (xml.name() == QLatin1String("pdf"))
            href = xml.attributes().value(QStringLiteral("href")).toString();
    }
    // The reader's atEnd is also true after a parse error, so the loop may have stopped early;
    // this has to be ruled out before the collected names mean anything.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("http://ns.adobe.com/xdp/ xdp"),
                                 QStringLiteral("http://www.xfa.org/schema/xfa-data/1.0/ datasets"),
                                 QStringLiteral("http://www.xfa.org/schema/xfa-data/1.0/ data"),
                                 QStringLiteral(" declaratieUnica"), QStringLiteral(" angajator"),
                                 QStringLiteral("http://ns.adobe.com/xdp/pdf/ pdf")}));
    EXPECT_EQ(href, QStringLiteral("x&\"y.PDF"));
}

TEST(D112Files, LinesAreWrittenAsUtf8WithCrLf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cu spatii/D112.xml"));
    QDir().mkpath(dir.filePath(QStringLiteral("cu spatii")));
    writeBytes(path, "an older and longer file");
    writeDeclarationLines(path, {QStringLiteral("Ștefănescu Îoana"), QStringLiteral("ăâț")});
    // Each line ends in CR LF, the last one included. The expected text is spelled as UTF-8 bytes,
    // for example c8 98 for "Ș", so the check is on the encoding itself.
    EXPECT_EQ(readBytes(path), QByteArray("\xc8\x98tef\xc4\x83nescu \xc3\x8eoana\r\n\xc4\x83\xc3\xa2\xc8\x9b\r\n"));

    // The writer does not create missing folders. It throws, and the message must give the path
    // with the platform's own separators.
    const QString missing = dir.filePath(QStringLiteral("nu/exista/D112.xml"));
    EXPECT_TRUE(errorText([&] { writeDeclarationLines(missing, {QStringLiteral("x")}); })
                    .contains(QDir::toNativeSeparators(missing)));
}

TEST(D112Files, TemplateIsTheLastD112XmlFileByName)
{
    QTemporaryDir dir;
    // The template folder does not exist yet; that gives an empty string, not an error.
    EXPECT_EQ(findPdfTemplate(dir.path()), QString());
    // Neither a folder carrying the prefix nor a PDF without it may count as a template.
    QDir().mkpath(templateFolder(dir.path()) + QStringLiteral("/D112XML_folder"));
    writeBytes(templateFolder(dir.path()) + QStringLiteral("/Alt.pdf"), "x");
    EXPECT_EQ(findPdfTemplate(dir.path()), QString());
    writeBytes(templateFolder(dir.path()) + QStringLiteral("/D112XML_2024.pdf"), "x");
    writeBytes(templateFolder(dir.path()) + QStringLiteral("/D112XML_2025.pdf"), "x");
    EXPECT_EQ(findPdfTemplate(dir.path()), templateFolder(dir.path()) + QStringLiteral("/D112XML_2025.pdf"));
}

TEST(D112Files, PdfFormFilesRewriteTheEnvelopeAndKeepTheFirstPdfCopy)
{
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("x.xml"));
    // Without a template the envelope is still written.
    EXPECT_EQ(writePdfFormFiles(dir.path(), chosen, QStringLiteral("PDF"), {QStringLiteral("<a/>")}),
              chosen + QStringLiteral(".xdp"));
    EXPECT_FALSE(QFile::exists(chosen + QStringLiteral(".PDF")));

    QDir().mkpath(templateFolder(dir.path()));
    writeBytes(templateFolder(dir.path()) + QStringLiteral("/D112XML_2025.pdf"), "template");
    writePdfFormFiles(dir.path(), chosen, QStringLiteral("PDF"), {QStringLiteral("<a/>")});
    EXPECT_EQ(readBytes(chosen + QStringLiteral(".PDF")), QByteArray("template"));
    // Changed content plays the part of a form the user has worked in. The next call must leave it
    // alone, although the envelope beside it goes from the first row to the second.
    writeBytes(chosen + QStringLiteral(".PDF"), "filled in");
    writePdfFormFiles(dir.path(), chosen, QStringLiteral("PDF"), {QStringLiteral("<b/>")});
    EXPECT_EQ(readBytes(chosen + QStringLiteral(".PDF")), QByteArray("filled in"));
    const QByteArray xdp = readBytes(chosen + QStringLiteral(".xdp"));
    EXPECT_TRUE(xdp.contains("<b/>\r\n</xfa:data>") && !xdp.contains("<a/>")) << xdp.constData();
    // The envelope refers to the PDF by file name alone, without its folder.
    EXPECT_TRUE(xdp.contains("href=\"x.xml.PDF\"")) << xdp.constData();

    // Another Tip writes the rows alone.
    EXPECT_EQ(writePdfFormFiles(dir.path(), chosen, QStringLiteral("DUK"), {QStringLiteral("<c/>")}),
              chosen + QStringLiteral(".xml"));
    EXPECT_EQ(readBytes(chosen + QStringLiteral(".xml")), QByteArray("<c/>\r\n"));
}

TEST(D112Files, ValidatorInputGoesUnderTheProgramFolder)
{
    QTemporaryDir dir;
    // The temporary folder starts empty, so the call itself has to create the folders below it. A
    // second call with the same stem replaces the content.
    const QString file = writeValidatorInput(dir.path(), QStringLiteral("D112_987_2025_03"), {QStringLiteral("<a/>")});
    EXPECT_EQ(file, dir.path() + QStringLiteral("/DUK/Declaratii/D112_987_2025_03.xml"));
    writeValidatorInput(dir.path(), QStringLiteral("D112_987_2025_03"), {QStringLiteral("<b/>")});
    EXPECT_EQ(readBytes(file), QByteArray("<b/>\r\n"));
}

TEST(D112ErrorFile, ContinuationLinesJoinAndRowsStopAt200)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("e.err.txt"));
    // A line starting with a space or tab belongs to the message above it. Its text is trimmed and
    // joined to earlier continuations with " # ", and the blank line adds no message. These five
    // lines therefore give two messages, the second with an empty Mesaj2.
    writeBytes(path, "E: cnpAsig invalid IdAsig = 4\r\n   detaliu unu\r\n\tdetaliu doi\r\n\r\n"
                     "E: suma gresita ă\r\n");
    ValidatorErrors e = readValidatorErrorFile(path);
    ASSERT_EQ(e.messages.size(), 2);
    EXPECT_EQ(e.messages[0].Mesaj1, QStringLiteral("E: cnpAsig invalid IdAsig = 4"));
    EXPECT_EQ(e.messages[0].Mesaj2, QStringLiteral("detaliu unu # detaliu doi"));
    EXPECT_EQ(e.messages[1].Mesaj1, QStringLiteral("E: suma gresita ă"));
    EXPECT_EQ(e.messages[1].Mesaj2, QString());
    EXPECT_FALSE(e.truncated);

    QByteArray many;
    // The limit counts messages, not lines: 250 messages take 500 lines, and the 200 kept come
    // from the first 400. Message 200 must still get its continuation, so reading may not stop at
    // the line that opens it.
    for (int i = 1; i <= 250; ++i)
        many += "eroare " + QByteArray::number(i) + "\n continuare " + QByteArray::number(i) + "\n";
    writeBytes(path, many);
    e = readValidatorErrorFile(path);
    ASSERT_EQ(e.messages.size(), 200);
    EXPECT_TRUE(e.truncated);
    EXPECT_EQ(e.messages.last().Mesaj1, QStringLiteral("eroare 200"));
    EXPECT_EQ(e.messages.last().Mesaj2, QStringLiteral("continuare 200"));

    // Exactly the limit is not a truncation; a file that is not UTF-8 keeps its bytes.
    writeBytes(path, "a\nb\n");
    EXPECT_FALSE(readValidatorErrorFile(path, 2).truncated);
    // The byte ba cannot stand alone in UTF-8, so the text falls back to one character per byte,
    // and ba becomes U+00BA.
    writeBytes(path, "gre\xba" "it\n");
    EXPECT_EQ(readValidatorErrorFile(path).messages.value(0).Mesaj1, QStringLiteral("gre\u00bait"));
}

// GoogleTest builds a new fixture object for each test, so answers set on the fake do not carry
// over to the next one.
class D112Validator : public ::testing::Test {
protected:
    pv::test::StandInValidator validator;
};

TEST_F(D112Validator, CheckRunPassesThePathAsOneArgumentAndLoadsTheErrorFile)
{
    // The folder name contains a space, so a command line split at spaces would deliver this path
    // in pieces.
    const QString input = validator.programDir() + QStringLiteral("/cu spatii/D112_987_2025_03.xml");
    QDir().mkpath(QFileInfo(input).path());
    writeBytes(input, "<x/>");
    validator.answerErrors("E1 IdAsig = 2\n  detaliu\nE2\n");

    const CheckResult r = checkWithValidator(validator.settings(), input);
    EXPECT_FALSE(r.clean);
    ASSERT_EQ(r.errors.messages.size(), 2);
    EXPECT_EQ(r.errors.messages[0].Mesaj2, QStringLiteral("detaliu"));
    EXPECT_EQ(validator.arguments(),
              (QStringList{QStringLiteral("-jar"), validator.settings().jarPath, QStringLiteral("-v"),
                           QStringLiteral("D112"), input}));
}

TEST_F(D112Validator, StaleErrorFileFailureCodeAndMissingValidatorAreNeverAClean)
{
    const QString input = validator.programDir() + QStringLiteral("/D112_987_2025_03.xml");
    writeBytes(input, "<x/>");
    writeBytes(validatorErrorFile(input), "E: from an earlier run\n");

    // The earlier run's answer is gone; this run wrote none and ended well.
    EXPECT_TRUE(checkWithValidator(validator.settings(), input).clean);
    EXPECT_FALSE(QFile::exists(validatorErrorFile(input)));

    // A failure code without an error file is an error showing its output.
    validator.answerExitCode(3, "Exception in thread main: bad things");
    const QString failed = errorText([&] { checkWithValidator(validator.settings(), input); });
    EXPECT_TRUE(failed.contains(QStringLiteral("cod 3"))) << failed.toStdString();
    EXPECT_TRUE(failed.contains(QStringLiteral("bad things"))) << failed.toStdString();

    // No jar where the settings say, or a Java program that does not start:
    // an error, and an earlier run's error file is not taken for the answer.
    writeBytes(validatorErrorFile(input), "E: from an earlier run\n");
    ValidatorSettings noJar = validator.settings();
    noJar.jarPath = validator.programDir() + QStringLiteral("/DUK/DUK/lipsa.jar");
    // The text must name the missing jar, which tells this error apart from the exit code failure
    // above.
    EXPECT_TRUE(errorText([&] { checkWithValidator(noJar, input); }).contains(QStringLiteral("lipsa.jar")));
    ValidatorSettings noJava = validator.settings();
    noJava.javaProgram = validator.programDir() + QStringLiteral("/no-java");
    EXPECT_TRUE(errorText([&] { checkWithValidator(noJava, input); }).contains(QStringLiteral("no-java")));
    // The file planted before these two runs is gone although both ended in an error, so its
    // removal does not depend on the validator giving an answer.
    EXPECT_FALSE(QFile::exists(validatorErrorFile(input)));
}

TEST_F(D112Validator, SignedPdfRunGivesThePinOnlyToTheValidator)
{
    const QString xml = validator.programDir() + QStringLiteral("/out dir/x.xml");
    QDir().mkpath(QFileInfo(xml).path());
    makePdfWithValidator(validator.settings(), xml, true, QStringLiteral("12 34"), QStringLiteral("gemalto"));
    // Skipping two entries drops "-jar" and the jar path. The PIN contains a space and must still
    // arrive as one argument.
    EXPECT_EQ(validator.arguments().mid(2), (QStringList{QStringLiteral("-p"), QStringLiteral("D112"), xml,
                                                         QStringLiteral("12 34"), QStringLiteral("gemalto")}));
    // The command line everybody may read holds neither the PIN nor the
    // other arguments, and the file that carried them is gone.
    const QString shown = validator.commandLine();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_FALSE(shown.contains(QStringLiteral("12 34"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("gemalto"))) << shown.toStdString();
    // The Java launcher reads arguments from a file given as @path, so what follows the first "@"
    // is that file's path.
    const QString argumentFile = shown.section(QLatin1Char('@'), 1).trimmed();
    // Without an "@" the path would be empty, and the check below would pass without having tested
    // anything.
    EXPECT_FALSE(argumentFile.isEmpty()) << shown.toStdString();
    EXPECT_FALSE(QFile::exists(argumentFile)) << argumentFile.toStdString();
    // With signing off, the PIN and the name after it are dropped even though the caller supplied
    // them.
    makePdfWithValidator(validator.settings(), xml, false, QStringLiteral("1234"), QStringLiteral("gemalto"));
    EXPECT_EQ(validator.arguments().mid(2), (QStringList{QStringLiteral("-p"), QStringLiteral("D112"), xml}));

    // Signing needs both; the PIN never shows in an error.
    EXPECT_THROW(makePdfWithValidator(validator.settings(), xml, true, QString(), QStringLiteral("gemalto")),
                 EQivException);
    EXPECT_THROW(makePdfWithValidator(validator.settings(), xml, true, QStringLiteral("1"), QString()),
                 EQivException);
    // The validator's own output repeats the PIN, and that output becomes part of the error text.
    // The five digits must turn into four asterisks, so the mask does not follow the PIN's length.
    validator.answerExitCode(1, "PIN 98765 respins");
    const QString failed = errorText([&] {
        makePdfWithValidator(validator.settings(), xml, true, QStringLiteral("98765"), QStringLiteral("gemalto"));
    });
    EXPECT_TRUE(failed.contains(QStringLiteral("PIN **** respins"))) << failed.toStdString();
    EXPECT_FALSE(failed.contains(QStringLiteral("98765")));
}

TEST_F(D112Validator, SettingsDefaultToTheJarBesideTheProgram)
{
    QTemporaryDir settingsDir;
    // Must come before the first settings call, so that on Unix the test reads and writes its own
    // temporary folder and not the settings of whoever runs it.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    const ValidatorSettings s = validatorSettings(QStringLiteral("/opt/pv"));
    EXPECT_EQ(s.javaProgram, QStringLiteral("java"));
    EXPECT_EQ(s.jarPath, QStringLiteral("/opt/pv/DUK/DUK/DUKIntegrator.jar"));
    // The Java program comes first and the jar second; both are strings, so swapping them would
    // still compile. Once saved, these values win over the default built from the program folder.
    saveValidatorSettings({QStringLiteral("/usr/lib/jvm/bin/java"), QStringLiteral("/srv/duk.jar")});
    EXPECT_EQ(validatorSettings(QStringLiteral("/opt/pv")).jarPath, QStringLiteral("/srv/duk.jar"));
    EXPECT_EQ(validatorSettings(QStringLiteral("/opt/pv")).javaProgram, QStringLiteral("/usr/lib/jvm/bin/java"));
}

} // namespace
