#include "d112/import/PayrollFiles.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <stdexcept>

#include "d112/database/D112Csv.h"
#include "platform/db/Connection.h"
#include "platform/db/Params.h"
#include "platform/db/ResultSet.h"
#include "platform/db/TransactionScope.h"

namespace pv::d112 {

QString decodePayrollFile(const QByteArray& bytes)
{
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(b);
    if (!utf8.hasError())
        return text;
    QStringDecoder cp1250("windows-1250");
    if (!cp1250.isValid())
        return QString::fromLatin1(b);
    return cp1250.decode(b);
}

QStringList readPayrollFileLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Fisierul %1 nu poate fi citit: %2")
                                     .arg(path, f.errorString())
                                     .toStdString());
    const QString text = decodePayrollFile(f.readAll());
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
        if (i + 1 < pieces.size() && line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.contains(QLatin1Char('\r'))) {
            lines << line.toString();
            continue;
        }
        for (const QStringView part : line.split(QLatin1Char('\r')))
            lines << part.toString();
    }
    if (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        lines.removeLast();
    return lines;
}

QStringList lookUpPayrollFiles(const QString& first, const QStringList& current)
{
    QStringList files = current;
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

void stagePayrollFile(pv::db::Connection& con, const QString& path)
{
    const QStringList lines = readPayrollFileLines(path);
    pv::db::TransactionScope tran(con);
    const QString session = con.sessionId();
    con.execute(QStringLiteral("delete from CSVVelmora_impD112 where Sesiune = :s"),
                pv::db::params({{QStringLiteral("s"), session}}));
    // Many lines to a statement: one statement to step (one round trip)
    // for every hundred lines.
    constexpr int perStatement = 100;
    static const QStringList marks = [] {
        QStringList m;
        for (int k = 0; k < perStatement; ++k)
            m << QStringLiteral("i%1").arg(k) << QStringLiteral("c%1").arg(k);
        return m;
    }();
    auto insertOf = [](int rows) -> QString {
        QStringList values;
        for (int k = 0; k < rows; ++k)
            values << QStringLiteral("(:s, :i%1, :c%1)").arg(k);
        return QStringLiteral("insert into CSVVelmora_impD112 (Sesiune, Id, Continut) values ")
               + values.join(QStringLiteral(", "));
    };
    const QString full = insertOf(perStatement);
    for (int first = 0; first < lines.size(); first += perStatement) {
        const int rows = std::min(perStatement, int(lines.size()) - first);
        pv::db::Params p;
        p.add(pv::db::Param{QStringLiteral("s"), session});
        for (int k = 0; k < rows; ++k) {
            p.add(pv::db::Param{marks[2 * k], first + k + 1});
            p.add(pv::db::Param{marks[2 * k + 1], lines[first + k]});
        }
        con.execute(rows == perStatement ? full : insertOf(rows), p);
    }
    pv::db::Params p;
    p.set(QStringLiteral("@Tabel"), QFileInfo(path).fileName());
    con.callProcedure(QStringLiteral("sv_ImpCSV"), p);
    tran.commit();
}

QString withoutXmlDeclarations(QString text)
{
    static const QRegularExpression declarations(
        QStringLiteral("<\\?xml version=\"1\\.0\" encoding=\"UTF-8\"( standalone=\"no\")?\\?>"),
        QRegularExpression::CaseInsensitiveOption);
    return text.remove(declarations);
}

void storeDeclarationXml(pv::db::Connection& con, const QString& text)
{
    pv::db::TransactionScope tran(con);
    con.execute(QStringLiteral("delete from xx_XML"));
    con.execute(QStringLiteral("insert into xx_XML (XMLBody) values (:x)"), pv::db::params({{QStringLiteral("x"), text}}));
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
    QByteArray out;
    for (const QString& l : lines)
        out += l.toUtf8() + "\r\n";
    if (f.write(out) != out.size())
        throw std::runtime_error(QStringLiteral("Fisierul %1 nu poate fi scris: %2")
                                     .arg(path, f.errorString())
                                     .toStdString());
}

} // namespace pv::d112
