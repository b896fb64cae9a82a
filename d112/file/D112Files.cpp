/*
 * Turns declaration rows into files on disk and the validator's error file back into messages. An
 * employer's code and month become a file stem; the rows, alone or inside the XDP envelope, go
 * through one writer that replaces the target as a whole. The validator's input and error file
 * share one folder, and the error file's name is derived from the input's, so both sides find it
 * without passing it around. No state is kept between calls: each function works from its
 * arguments and the disk, and failures are raised as errors, except a template that is missing or
 * cannot be copied.
 */
#include "d112/file/D112Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include "framework/data/QivError.h"
#include "platform/db/Money.h"

namespace pv::d112 {

QString declarationFileStem(const QVariant& cif, int an, int luna)
{
    // A fiscal code held as a number (a decimal column) is written whole.
    QString text;
    // Money is asked for no decimals, and a double goes through qint64 because its default text
    // has six significant digits: 12345678 would read 1.23457e+07, and the digit filter below
    // would make 12345707 of it.
    if (cif.metaType() == QMetaType::fromType<Money>())
        text = cif.value<Money>().toString(0);
    else if (cif.metaType().id() == QMetaType::Double)
        text = QString::number(qint64(cif.toDouble()));
    else
        text = cif.toString();
    // Only ASCII 0 to 9 are kept; QChar::isDigit would also let digits of other scripts into the
    // file name.
    QString digits;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    if (digits.isEmpty())
        RaiseError(QStringLiteral("Codul fiscal al angajatorului lipseste sau nu contine cifre: ") +
                   cif.toString());
    // A zero is put in front and the last two characters kept: 3 gives "03", 12 gives "012" and
    // then "12".
    const QString month = QString(QLatin1Char('0') + QString::number(luna)).right(2);
    return QStringLiteral("D112_") + digits + QLatin1Char('_') + QString::number(an) + QLatin1Char('_') + month;
}

QString declarationsFolder(const QString& programDir)
{
    return QDir(programDir).filePath(QStringLiteral("DUK/Declaratii"));
}

QString templateFolder(const QString& programDir)
{
    return QDir(programDir).filePath(QStringLiteral("DUK/Declaratii/Template"));
}

QString validatorFolder(const QString& programDir)
{
    return QDir(programDir).filePath(QStringLiteral("DUK/DUK"));
}

QString findPdfTemplate(const QString& programDir)
{
    const QDir dir(templateFolder(programDir));
    // Sorted by name, so of D112XML_2024.pdf and D112XML_2025.pdf the second is taken. A missing
    // folder gives an empty list, the same as no template.
    const QStringList names =
        dir.entryList(QStringList{QStringLiteral("D112XML*")}, QDir::Files | QDir::Hidden, QDir::Name);
    return names.isEmpty() ? QString() : dir.filePath(names.last());
}

namespace {

QString xmlAttributeText(const QString& text)
{
    // The apostrophe is replaced after the other characters; done before, the & of &apos; would
    // itself be escaped.
    QString out = text.toHtmlEscaped();  // & < > "
    out.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    return out;
}

} // namespace

// The rows must not bring an XML declaration of their own: the envelope writes it as its first
// line, and XML allows it only at the very start.
QStringList xdpEnvelope(const QStringList& rows, const QString& pdfFileName)
{
    QStringList lines;
    lines.reserve(rows.size() + 9);
    lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
          << QStringLiteral("<?xfa generator=\"XFA2_4\" APIVersion=\"3.3.10270.0\"?>")
          << QStringLiteral("<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\">")
          << QStringLiteral("<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\">")
          << QStringLiteral("<xfa:data>");
    lines += rows;
    lines << QStringLiteral("</xfa:data>")
          << QStringLiteral("</xfa:datasets><pdf href=\"") + xmlAttributeText(pdfFileName) +
                 QStringLiteral("\" xmlns=\"http://ns.adobe.com/xdp/pdf/\"/>")
          << QStringLiteral("</xdp:xdp>");
    return lines;
}

void writeDeclarationLines(const QString& fileName, const QStringList& lines)
{
    // QSaveFile writes to a temporary file and renames it in commit(). When an error leaves this
    // function before that, the temporary file is dropped and an older file of this name stays as
    // it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        RaiseError(QStringLiteral("Nu se poate scrie fisierul %1: %2")
                       .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    // One text converted once: no line is converted or copied on its own.
    QString all = lines.join(QLatin1String("\r\n"));
    // join puts line ends only between the lines, so the last one gets its own here; an empty list
    // gives an empty file, not a blank line.
    if (!lines.isEmpty())
        all += QLatin1String("\r\n");
    const QByteArray text = all.toUtf8();
    if (file.write(text) != text.size() || !file.commit())
        RaiseError(QStringLiteral("Nu se poate scrie fisierul %1: %2")
                       .arg(QDir::toNativeSeparators(fileName), file.errorString()));
}

QString writePdfFormFiles(const QString& programDir, const QString& chosenName, const QString& Tip,
                          const QStringList& rows)
{
    const bool pdf = Tip == QLatin1String("PDF");
    // For a chosen name D112_987_2025_03 and Tip "PDF" the output is D112_987_2025_03.xdp and the
    // copy D112_987_2025_03.PDF. The envelope refers to the copy by its bare name, so the two
    // belong in the same folder.
    const QString pdfCopy = chosenName + QLatin1Char('.') + Tip;
    const QString output = chosenName + (pdf ? QStringLiteral(".xdp") : QStringLiteral(".xml"));
    writeDeclarationLines(output, pdf ? xdpEnvelope(rows, QFileInfo(pdfCopy).fileName()) : rows);
    const QString form = findPdfTemplate(programDir);
    // A failed copy is not an error: the envelope is written, and the user
    // can still open it once a template is in place.
    if (!form.isEmpty() && !QFileInfo::exists(pdfCopy))
        QFile::copy(form, pdfCopy);
    return output;
}

QString writeValidatorInput(const QString& programDir, const QString& stem, const QStringList& rows)
{
    const QString folder = declarationsFolder(programDir);
    // mkpath also succeeds when the folder is already there. It has to come first, since the
    // writer creates no folders.
    if (!QDir().mkpath(folder))
        RaiseError(QStringLiteral("Nu se poate crea folderul %1").arg(QDir::toNativeSeparators(folder)));
    const QString file = QDir(folder).filePath(stem + QStringLiteral(".xml"));
    writeDeclarationLines(file, rows);
    return file;
}

QString validatorErrorFile(const QString& inputFile)
{
    return inputFile + QStringLiteral(".err.txt");
}

ValidatorErrors readValidatorErrorFile(const QString& fileName, int maxRows)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        RaiseError(QStringLiteral("Nu se poate citi fisierul de erori %1: %2")
                       .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    // A byte order mark left in the text would become part of the first message, and an "ok"
    // answer would no longer be recognised.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    ValidatorErrors result;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Past this test the line has at least one character, which at(0) below relies on.
        if (line.trimmed().isEmpty())
            continue;
        // Tested before the row limit, so the last message allowed still gets its continuation
        // lines. The lines "A", " b", " c", "D" give the message A with "b # c" and the message D
        // with no second text.
        const bool continuation = line.at(0).isSpace() && !result.messages.isEmpty();
        if (continuation) {
            QString& m2 = result.messages.last().Mesaj2;
            const QString part = line.trimmed();
            m2 = m2.isEmpty() ? part : m2 + QStringLiteral(" # ") + part;
            continue;
        }
        if (result.messages.size() >= maxRows) {
            result.truncated = true;
            break;
        }
        result.messages.append(ValidatorMessage{line.trimmed(), QString()});
    }
    return result;
}

} // namespace pv::d112
