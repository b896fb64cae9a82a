/*
 * Writes and reads the delivery-note packet, a small XML file with a versioned root and one
 * element per line. Saving builds the whole text in memory and then replaces the file; loading
 * reads the whole file and then parses it. The writer cuts texts to the same lengths the reader
 * enforces, so a limit must be changed on both sides. Reading ends either with the full list or
 * with an error that names file, line and reason.
 */
#include "stock/tools/OwnUnitsPacket.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "framework/data/QivError.h"

namespace pv::stock {

namespace {

const QString Root = QStringLiteral("OwnUnitsDeliveryNote");
const QString LineElement = QStringLiteral("Line");
const QString Version = QStringLiteral("1");

// A decimal as the packet writes it: optional minus, digits, optional
// "." and at most `decimals` digits.
bool IsDecimal(const QString& text, int decimals)
{
    // Digits are required on both sides of a point, so "5.", ".5", "+5" and "1e3" are refused.
    static const QRegularExpression re(QStringLiteral("^-?[0-9]{1,15}(\\.[0-9]+)?$"));
    if (!re.match(text).hasMatch())
        return false;
    const int dot = text.indexOf(QLatin1Char('.'));
    // Counts the digits after the point: "12.345" has size 6 and its point at 2, so 6 - 2 - 1 = 3,
    // which passes for 4 decimals and fails for 2.
    return dot < 0 || text.size() - dot - 1 <= decimals;
}

// Raises and doesn't return, which lets the reader go on after a check without an else branch.
[[noreturn]] void Refuse(const QString& file, qint64 line, const QString& reason)
{
    RaiseError(QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(reason));
}

} // namespace

// The decimals are written as they come, so the caller must supply them in the form IsDecimal
// accepts. An empty one would be written but refused on reading.
QByteArray WriteOwnUnitsPacket(const QList<OwnUnitsPacketLine>& lines)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument(QStringLiteral("1.0"));
    w.writeStartElement(Root);
    w.writeAttribute(QStringLiteral("version"), Version);
    for (const OwnUnitsPacketLine& l : lines) {
        // The attributes that follow attach to this empty element until the next one is begun.
        w.writeEmptyElement(LineElement);
        w.writeAttribute(QStringLiteral("IdSpatiu"), QString::number(l.idSpatiu));
        w.writeAttribute(QStringLiteral("IdAviz"), QString::number(l.idAviz));
        w.writeAttribute(QStringLiteral("Numar"), l.numar.left(20));
        w.writeAttribute(QStringLiteral("IdPunctLucru"), QString::number(l.idPunctLucru));
        w.writeAttribute(QStringLiteral("IdProdus"), QString::number(l.idProdus));
        // A missing date is told by leaving the attribute out, and the reader turns that back into
        // a null date.
        if (l.bbd.isValid())
            w.writeAttribute(QStringLiteral("BBD"), l.bbd.toString(Qt::ISODate));
        w.writeAttribute(QStringLiteral("Lot"), l.lot.left(100));
        w.writeAttribute(QStringLiteral("Produs"), l.produs.left(100));
        w.writeAttribute(QStringLiteral("CantDoc"), l.cantDoc);
        w.writeAttribute(QStringLiteral("PretDoc"), l.pretDoc);
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

void SaveOwnUnitsPacket(const QString& fileName, const QList<OwnUnitsPacketLine>& lines)
{
    // QSaveFile writes to a temporary file and puts it in place on commit. If opening, writing or
    // committing fails, the previous file keeps its content.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(WriteOwnUnitsPacket(lines)) < 0 || !f.commit())
        RaiseError(QStringLiteral("Nu s-a putut scrie fisierul %1: %2").arg(fileName, f.errorString()));
}

// Walks the XML tokens in one pass. The first start element must be the root with the expected
// version, and every later one must be a packet line. Each check raises at once, so lines already
// gathered never reach the caller. Tokens other than the document start and element starts are
// skipped.
QList<OwnUnitsPacketLine> ReadOwnUnitsPacket(const QByteArray& data, const QString& fileName)
{
    QXmlStreamReader r(data);
    QList<OwnUnitsPacketLine> lines;
    bool rootSeen = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartDocument()) {
            // A declaration that names no encoding gives an empty string here and is refused as
            // well.
            if (r.documentEncoding().compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
                Refuse(fileName, r.lineNumber(), QStringLiteral("the XML declaration must name the encoding UTF-8"));
            continue;
        }
        if (!r.isStartElement())
            continue;
        if (!rootSeen) {
            if (r.name() != Root)
                Refuse(fileName, r.lineNumber(), QStringLiteral("the root element must be %1").arg(Root));
            if (r.attributes().value(QLatin1String("version")) != Version)
                Refuse(fileName, r.lineNumber(), QStringLiteral("version %1 expected").arg(Version));
            rootSeen = true;
            continue;
        }
        if (r.name() != LineElement)
            Refuse(fileName, r.lineNumber(), QStringLiteral("unknown element %1").arg(r.name().toString()));
        const QXmlStreamAttributes a = r.attributes();
        const qint64 at = r.lineNumber();
        // Fetches one attribute of the current line element and checks its length. A missing
        // optional attribute gives a null string, which the best-before date below tests for.
        auto text = [&](const char* name, int maxLength, bool required) {
            const QString n = QLatin1String(name);
            if (!a.hasAttribute(n)) {
                if (required)
                    Refuse(fileName, at, QStringLiteral("attribute %1 missing").arg(n));
                return QString();
            }
            const QString v = a.value(n).toString();
            if (v.size() > maxLength)
                Refuse(fileName, at, QStringLiteral("attribute %1 longer than %2 characters").arg(n).arg(maxLength));
            return v;
        };
        auto integer = [&](const char* name) {
            bool ok = false;
            // Eleven characters are enough for the longest int, -2147483648. A longer text is
            // refused for its length, and 2147483648 fails in toInt because it overflows.
            const int v = text(name, 11, true).toInt(&ok);
            if (!ok)
                Refuse(fileName, at, QStringLiteral("attribute %1 is not an integer").arg(QLatin1String(name)));
            return v;
        };
        auto decimal = [&](const char* name, int decimals) {
            // The 40 is only an outer cap; IsDecimal sets the real limit, at most 23 characters
            // with 6 decimals.
            const QString v = text(name, 40, true);
            if (!IsDecimal(v, decimals))
                Refuse(fileName, at,
                       QStringLiteral("attribute %1 is not a decimal with at most %2 decimals")
                           .arg(QLatin1String(name))
                           .arg(decimals));
            return v;
        };
        OwnUnitsPacketLine l;
        l.idSpatiu = integer("IdSpatiu");
        l.idAviz = integer("IdAviz");
        l.numar = text("Numar", 20, true);
        l.idPunctLucru = integer("IdPunctLucru");
        l.idProdus = integer("IdProdus");
        const QString bbd = text("BBD", 10, false);
        if (!bbd.isNull()) {
            l.bbd = QDate::fromString(bbd, Qt::ISODate);
            if (!l.bbd.isValid())
                Refuse(fileName, at, QStringLiteral("attribute BBD is not a date YYYY-MM-DD"));
        }
        l.lot = text("Lot", 100, true);
        l.produs = text("Produs", 100, true);
        l.cantDoc = decimal("CantDoc", 6);
        l.pretDoc = decimal("PretDoc", 4);
        lines << l;
    }
    // A parse error also ends the loop, so it has to be looked for here; a file cut off after some
    // good lines is refused this way. It comes before the root check so that broken XML is
    // reported with the parser's own reason.
    if (r.hasError())
        Refuse(fileName, r.lineNumber(), r.errorString());
    if (!rootSeen)
        Refuse(fileName, r.lineNumber(), QStringLiteral("the root element %1 is missing").arg(Root));
    return lines;
}

QList<OwnUnitsPacketLine> LoadOwnUnitsPacket(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        RaiseError(QStringLiteral("Nu s-a putut citi fisierul %1: %2").arg(fileName, f.errorString()));
    // The name is passed on only for the error messages.
    return ReadOwnUnitsPacket(f.readAll(), fileName);
}

// Only composes and checks the path, without touching the disk. Number 125 and location 3 give
// "Aviz125_3.xml", while "12/5" is refused.
QString OwnUnitsPacketFile(const QString& folder, const QString& number, int idSpatiu)
{
    static const QRegularExpression forbidden(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]"));
    const QString name = QStringLiteral("Aviz%1_%2.xml").arg(number).arg(idSpatiu);
    const QString file = QDir(folder).filePath(name);
    // The number is checked by its characters first; then the finished path must still lie
    // directly in the folder, compared as absolute paths so that a relative folder works too.
    if (number.contains(forbidden) || number.contains(QLatin1String(".."))
        || QFileInfo(file).absoluteDir() != QDir(QDir(folder).absolutePath()))
        RaiseError(QStringLiteral("Numarul avizului \"%1\" nu poate fi folosit in numele unui fisier!").arg(number));
    return file;
}

} // namespace pv::stock
