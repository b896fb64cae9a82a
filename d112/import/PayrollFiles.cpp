/*
 * Carries text between files on disk and the server in both directions. On the way in, bytes are
 * checked and decoded in one encoding, then either split into lines and filed as a payroll file or
 * stored whole as a declaration; on the way out, a table's lines come from a procedure and are
 * written as CSV. Both decoders rest on scanUtf8 and the Windows-1250 check, so bytes that do not
 * fit stop a file before it reaches the database. A declaration is decoded, stored, processed by
 * the caller and then split slot by slot, each slot handing its prefix to the next.
 */
#include "d112/import/PayrollFiles.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <stdexcept>

#include "d112/database/D112Csv.h"
#include "d112/database/D112Procedures.h"
#include "platform/db/Connection.h"
#include "platform/db/Params.h"
#include "platform/db/ResultSet.h"
#include "platform/db/TransactionScope.h"

namespace pv::d112 {

namespace {

// How a text's bytes read as UTF-8: the offset of the first byte that is
// not part of a valid sequence (-1: none), how many such bytes there are
// and how many valid sequences of more than one byte.
struct Utf8Scan {
    qsizetype firstInvalid = -1;
    int invalid = 0;
    int multiByte = 0;
};

// Gives the callers a position and two counts, which a plain decode would not. For the bytes 61 C4
// 83 E3 62 the pair C4 83 makes multiByte 1, and E3, which lacks its continuation bytes, makes
// invalid 1 and firstInvalid 3.
Utf8Scan scanUtf8(const QByteArray& b)
{
    Utf8Scan out;
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData());
    const qsizetype n = b.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // the bounds of the second byte
        // C0 and C1 could only begin overlong forms of ASCII, and 80 to BF are continuation bytes;
        // for these, and for F5 and above, len stays 0 and the byte counts as invalid.
        if (c >= 0xC2 && c <= 0xDF)
            len = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            // After E0 a second byte below A0 would be an overlong form; after ED one above 9F
            // would be a UTF-16 surrogate. Neither is valid UTF-8.
            lo = c == 0xE0 ? 0xA0 : 0x80;
            hi = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            // F0 needs at least 90 to exclude overlong forms, and F4 at most 8F to stay within
            // U+10FFFF.
            lo = c == 0xF0 ? 0x90 : 0x80;
            hi = c == 0xF4 ? 0x8F : 0xBF;
        }
        // The length is tested before p[i + 1] is read, so a sequence cut off by the end of the
        // data counts as invalid and nothing beyond the data is touched. The loop below starts at
        // the third byte because the second has its own bounds.
        bool ok = len > 0 && i + len <= n && p[i + 1] >= lo && p[i + 1] <= hi;
        for (int k = 2; ok && k < len; ++k)
            ok = p[i + k] >= 0x80 && p[i + k] <= 0xBF;
        if (ok) {
            ++out.multiByte;
            i += len;
        } else {
            if (out.firstInvalid < 0)
                out.firstInvalid = i;
            ++out.invalid;
            // Only one byte is skipped, so a valid sequence that starts right after a stray byte
            // is still recognised.
            ++i;
        }
    }
    return out;
}

int lineAt(const QByteArray& b, qsizetype offset)
{
    return int(QByteArrayView(b).first(offset).count('\n')) + 1;
}

// The offset refers to b as the caller holds it, after a byte-order mark was removed; the mark
// contains no line feed, so the line number is the same. Since this never returns, callers need no
// else branch.
[[noreturn]] void refuseBytes(const QString& fileName, const QByteArray& b, qsizetype offset, const QString& what)
{
    throw std::runtime_error(QStringLiteral("Fisierul %1, linia %2: %3")
                                 .arg(fileName)
                                 .arg(lineAt(b, offset))
                                 .arg(what)
                                 .toStdString());
}

// Windows-1250 leaves five bytes without a character.
qsizetype firstUndefinedIn1250(const QByteArray& b)
{
    for (qsizetype i = 0; i < b.size(); ++i) {
        const auto c = static_cast<unsigned char>(b[i]);
        if (c == 0x81 || c == 0x83 || c == 0x88 || c == 0x90 || c == 0x98)
            return i;
    }
    return -1;
}

// Whether Qt offers this code page depends on its build and the platform, so the converter is
// tested at run time before use.
QString decode1250(const QByteArray& b)
{
    QStringDecoder cp1250("windows-1250");
    if (!cp1250.isValid())
        throw std::runtime_error("the Windows-1250 code page is not available");
    return cp1250.decode(b);
}

} // namespace

// Valid UTF-8 is accepted first; plain ASCII takes that path too and reads the same in either
// encoding. Otherwise the counts decide for an unmarked file: two multi-byte sequences against one
// invalid byte is refused as damaged UTF-8, while one against one is not a majority and goes on to
// Windows-1250.
QString decodePayrollFile(const QByteArray& bytes, const QString& fileName)
{
    QByteArray b = bytes;
    const bool marked = b.startsWith("\xEF\xBB\xBF");
    if (marked)
        b.remove(0, 3);
    const Utf8Scan scan = scanUtf8(b);
    if (scan.firstInvalid < 0)
        return QString::fromUtf8(b);
    // A file is read in one code page as a whole: a UTF-8 file (marked, or
    // whose letters beyond ASCII are mostly UTF-8) with a stray byte is
    // refused rather than read as Windows-1250, which would turn every
    // letter of it into two.
    if (marked || scan.multiByte > scan.invalid)
        refuseBytes(fileName, b, scan.firstInvalid,
                    QStringLiteral("textul nu este nici UTF-8, nici Windows-1250 (un octet care nu este UTF-8 intr-un "
                                   "fisier UTF-8)."));
    if (const qsizetype at = firstUndefinedIn1250(b); at >= 0)
        refuseBytes(fileName, b, at, QStringLiteral("textul nu este nici UTF-8, nici Windows-1250."));
    return decode1250(b);
}

namespace {
QString decodeDeclarationBytes(const QByteArray& bytes, const QString& fileName);
}

QString decodeDeclarationFile(const QByteArray& bytes, const QString& fileName)
{
    // The NUL check below works on the decoded text, so it covers whichever encoding branch
    // produced it.
    QString text = decodeDeclarationBytes(bytes, fileName);
    // XML has no NUL, and the engines disagree on storing one: refused here,
    // with its line, on both.
    if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0)
        throw std::runtime_error(QStringLiteral("Fisierul %1, linia %2: fisierul contine caracterul NUL.")
                                     .arg(fileName)
                                     .arg(QStringView(text).left(nul).count(QLatin1Char('\n')) + 1)
                                     .toStdString());
    return text;
}

namespace {
// Unlike decodePayrollFile, this weighs no counts: the encoding the declaration names decides, and
// bytes that do not fit it are refused.
QString decodeDeclarationBytes(const QByteArray& bytes, const QString& fileName)
{
    QByteArray b = bytes;
    const bool marked = b.startsWith("\xEF\xBB\xBF");
    if (marked)
        b.remove(0, 3);
    // The encoding the XML declaration names, when the file starts with one.
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*<\\?xml\\s[^>]*?encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"'][^>]*\\?>"));
    // Latin-1 turns each byte into one character, so the head can be searched before the encoding
    // is known, and positions in it equal byte offsets in b. A declaration that does not end
    // within these 200 bytes is not found, and the file is then held to UTF-8.
    const QString head = QString::fromLatin1(b.left(200));
    const QRegularExpressionMatch m = declaration.match(head);
    const QString encoding = m.hasMatch() ? m.captured(1) : QString();
    const bool utf8 = encoding.isEmpty() || encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0 ||
                      encoding.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0;
    if (utf8) {
        const Utf8Scan scan = scanUtf8(b);
        if (scan.firstInvalid >= 0)
            refuseBytes(fileName, b, scan.firstInvalid,
                        encoding.isEmpty()
                            ? QStringLiteral("fisierul nu numeste o codificare si textul nu este UTF-8.")
                            : QStringLiteral("textul nu este in codificarea UTF-8 pe care o declara."));
        // A declaration stays in the text on this path; withoutXmlDeclarations is the step that
        // removes it.
        return QString::fromUtf8(b);
    }
    if (marked)
        refuseBytes(fileName, b, 0,
                    QStringLiteral("fisierul incepe cu marcajul UTF-8, dar declara codificarea %1.").arg(encoding));
    // Stateless makes the decoder report an incomplete sequence at the end of the data as an error
    // instead of keeping it for a next call that never comes.
    QStringDecoder decoder(encoding.toLatin1().constData(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        refuseBytes(fileName, b, 0, QStringLiteral("codificarea %1 nu este cunoscuta.").arg(encoding));
    const bool is1250 = encoding.compare(QLatin1String("windows-1250"), Qt::CaseInsensitive) == 0 ||
                        encoding.compare(QLatin1String("cp1250"), Qt::CaseInsensitive) == 0;
    if (is1250) {
        if (const qsizetype at = firstUndefinedIn1250(b); at >= 0)
            refuseBytes(fileName, b, at, QStringLiteral("textul nu este in codificarea %1.").arg(encoding));
    }
    QString text = decoder.decode(b);
    if (decoder.hasError())
        refuseBytes(fileName, b, 0, QStringLiteral("textul nu este in codificarea %1.").arg(encoding));
    // The declaration named the bytes' encoding; the text is decoded now.
    text.remove(0, m.capturedEnd(0));
    return text;
}
} // namespace

// Example: "a\r\nb\rc\n" splits at LF into "a\r", "b\rc" and an empty piece; the first loses its
// CR, the second splits in two, and the empty last one is dropped, leaving a, b, c.
QStringList readPayrollFileLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Fisierul %1 nu poate fi citit: %2")
                                     .arg(path, f.errorString())
                                     .toStdString());
    const QString text = decodePayrollFile(f.readAll(), QFileInfo(path).fileName());
    // Splitting an empty text would give one empty line, so a file that is empty or holds only the
    // byte-order mark returns here with none.
    if (text.isEmpty())
        return {};
    // Lines end with CR LF, LF or CR; a break at the very end opens no line.
    // Split at LF, take the CR of a CR LF off the line before, then split
    // at the CRs left (no pass that rewrites the whole file).
    QStringList lines;
    lines.reserve(text.count(QLatin1Char('\n')) + 1);
    const auto pieces = QStringView(text).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        QStringView line = pieces[i];
        // The last piece has no LF after it, so a CR at its end is a line break of its own and
        // must be left for the split below.
        if (i + 1 < pieces.size() && line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.contains(QLatin1Char('\r'))) {
            lines << line.toString();
            continue;
        }
        for (const QStringView part : line.split(QLatin1Char('\r')))
            lines << part.toString();
    }
    // A final break leaves exactly one empty entry behind it. Only that one goes, so blank lines
    // before it are kept: "a\n\n" gives "a" and "".
    if (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        lines.removeLast();
    return lines;
}

// With "123456_PVP11201.csv" as the first file the prefix is "123456_", and slot 2 looks for
// "123456_PVP11202.csv" in the same folder.
QStringList lookUpPayrollFiles(const QString& first, const QStringList& current)
{
    QStringList files = current;
    // Padded so that indexes 0 to 9 exist below even when `current` holds fewer names.
    while (files.size() < 10)
        files << QString();
    files[0] = first;
    const QFileInfo info(first);
    const QString name = info.fileName();
    const int cut = int(name.indexOf(QLatin1Char('_')));
    const QString prefix = cut < 0 ? QString() : name.left(cut + 1);
    for (int slot = 2; slot <= 10; ++slot) {
        const QString candidate = info.dir().filePath(prefix + csvSlotCode(slot) + QStringLiteral(".csv"));
        if (QFileInfo::exists(candidate))
            files[slot - 1] = candidate;
    }
    return files;
}

// The file is read and decoded in full before FilePayrollLines is called, so an unreadable file
// sends nothing to the server. The name passed on is without its folder.
void stagePayrollFile(pv::db::Connection& con, const QString& path)
{
    pv::database::d112::FilePayrollLines(con, QFileInfo(path).fileName(), readPayrollFileLines(path));
}

// Removes each match, not just one at the start, but only this exact spelling: double quotes,
// single spaces and version 1.0. Other declarations stay in the text.
QString withoutXmlDeclarations(QString text)
{
    static const QRegularExpression declarations(
        QStringLiteral("<\\?xml version=\"1\\.0\" encoding=\"UTF-8\"( standalone=\"no\")?\\?>"),
        QRegularExpression::CaseInsensitiveOption);
    return text.remove(declarations);
}

// Deleting first keeps one row per session when the same connection stores again. The commit is
// reached only when both statements succeeded, since an exception leaves before it.
void storeDeclarationXml(pv::db::Connection& con, const QString& text)
{
    pv::db::TransactionScope tran(con);
    const QString session = con.sessionId();
    con.execute(QStringLiteral("delete from xx_XML where Sesiune = :s"), pv::db::params({{QStringLiteral("s"), session}}));
    con.execute(QStringLiteral("insert into xx_XML (Sesiune, XMLBody) values (:s, :x)"),
                pv::db::params({{QStringLiteral("s"), session}, {QStringLiteral("x"), text}}));
    tran.commit();
}

SplitCsvFile splitCsvFile(pv::db::Connection& con, int slot, const QString& previousPrefix)
{
    pv::db::Params p;
    p.set(QStringLiteral("@schemaname"), QStringLiteral("dbo"));
    p.set(QStringLiteral("@tablename"), QString(QStringLiteral("impD112_") + csvSlotCode(slot)));
    p.set(QStringLiteral("@header"), QStringLiteral("Y"));
    const pv::db::ResultSet rs = con.callProcedure(QStringLiteral("get_csvFormat"), p);
    SplitCsvFile out;
    out.prefix = previousPrefix;
    const int col = rs.columnIndex(QStringLiteral("CSV"));
    for (const auto& row : rs.rows)
        out.lines << row.value(col).toString();
    // The header was asked for, so a single line means a table without data and the previous
    // prefix stands. With data, a last line starting "123456" gives that prefix.
    if (out.lines.size() > 1)
        out.prefix = out.lines.last().left(6);
    return out;
}

void writeCsvFile(const QString& path, const QStringList& lines)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(QStringLiteral("Fisierul %1 nu poate fi scris: %2")
                                     .arg(path, f.errorString())
                                     .toStdString());
    // The content is gathered first, so one comparison with its size catches a short write. The
    // file is opened without text translation, which keeps the CR LF as built; no lines give an
    // empty file.
    QByteArray out;
    for (const QString& l : lines)
        out += l.toUtf8() + "\r\n";
    if (f.write(out) != out.size())
        throw std::runtime_error(QStringLiteral("Fisierul %1 nu poate fi scris: %2")
                                     .arg(path, f.errorString())
                                     .toStdString());
}

} // namespace pv::d112
