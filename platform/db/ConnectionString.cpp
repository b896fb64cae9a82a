#include "platform/db/ConnectionString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace pv::db {

ConnectionString::ConnectionString(const QString& text) : m_text(text)
{
    const QStringList parts = text.split(QLatin1Char(';'));
    for (const QString& part : parts) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = part.left(eq).trimmed();
        if (key.isEmpty())
            continue;
        m_pairs.append({key, part.mid(eq + 1).trimmed()});
    }
}

QString ConnectionString::value(const QString& key) const
{
    for (const auto& p : m_pairs)
        if (p.first.compare(key, Qt::CaseInsensitive) == 0)
            return p.second;
    return QString();
}

bool ConnectionString::contains(const QString& key) const
{
    for (const auto& p : m_pairs)
        if (p.first.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString ConnectionString::redacted() const
{
    QStringList out;
    for (const auto& p : m_pairs) {
        const bool secret = p.first.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0
            || p.first.compare(QLatin1String("Pwd"), Qt::CaseInsensitive) == 0;
        out << p.first + QLatin1Char('=') + (secret ? QStringLiteral("***") : p.second);
    }
    return out.join(QLatin1Char(';'));
}

Engine ConnectionString::engine() const
{
    const QString p = providerName().toLower();
    if (p == QLatin1String("sqlite") || p == QLatin1String("qsqlite"))
        return Engine::SQLite;
    if (p == QLatin1String("postgresql") || p == QLatin1String("postgres") || p == QLatin1String("qpsql"))
        return Engine::PostgreSQL;
    if (p.isEmpty())
        throw DbError(QStringLiteral("The connection string names no provider"));
    throw DbError(QStringLiteral("Unknown provider \"%1\" in the connection string").arg(providerName()));
}

QString ConnectionString::host() const
{
    QString ds = dataSource();
    int sep = ds.indexOf(QLatin1Char(','));
    if (sep < 0 && ds.count(QLatin1Char(':')) == 1)
        sep = ds.indexOf(QLatin1Char(':'));
    return (sep < 0 ? ds : ds.left(sep)).trimmed();
}

int ConnectionString::port(int defaultPort) const
{
    QString ds = dataSource();
    int sep = ds.indexOf(QLatin1Char(','));
    if (sep < 0 && ds.count(QLatin1Char(':')) == 1)
        sep = ds.indexOf(QLatin1Char(':'));
    if (sep < 0)
        return defaultPort;
    bool ok = false;
    const int p = ds.mid(sep + 1).trimmed().toInt(&ok);
    return ok ? p : defaultPort;
}

QString readDataLinkFile(const QString& path)
{
    QFile f(path);
    if (!f.exists())
        throw ConnectionError(QStringLiteral("The connection file \"%1\" does not exist").arg(path));
    if (!f.open(QIODevice::ReadOnly))
        throw ConnectionError(QStringLiteral("The connection file \"%1\" cannot be read: %2").arg(path, f.errorString()));
    const QByteArray bytes = f.readAll();
    QString text;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        auto decode = QStringDecoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                                   : QStringDecoder::Utf16BE);
        text = decode(bytes.mid(2));
    } else {
        QByteArray b = bytes;
        if (b.startsWith("\xEF\xBB\xBF"))
            b.remove(0, 3);
        text = QString::fromUtf8(b);
    }
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (int i = lines.size() - 1; i >= 0; --i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('[')))
            continue;
        return line;
    }
    throw ConnectionError(QStringLiteral("The connection file \"%1\" holds no connection string").arg(path));
}

QString resolveConnectionString(const QString& text, const QString& baseDir)
{
    const ConnectionString cs(text);
    const QString file = cs.fileName();
    if (file.isEmpty())
        return text;
    QString p = file;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(p).isRelative())
        p = QDir(baseDir).filePath(p);
    return readDataLinkFile(QDir::cleanPath(p));
}

} // namespace pv::db
