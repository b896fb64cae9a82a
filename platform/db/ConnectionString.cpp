/*
 * Splits a connection string into ordered key/value pairs once, in the constructor, and answers
 * every lookup from those pairs. Changing a value does not edit the object: the pairs are written
 * back to text with quoting and that text is parsed again, so parser and quoteValue must agree on
 * the quoting rules. Two free functions deal with strings that point to a file;
 * resolveConnectionString parses the text, and when it names a file, returns the line that
 * readDataLinkFile finds there.
 */
#include "platform/db/ConnectionString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace pv::db {

// Takes one part per turn, with i at the start of the next one. Nothing here throws: parts without
// a key or '=' are left out of the pairs, and duplicates are kept in their order.
ConnectionString::ConnectionString(const QString& text) : m_text(text)
{
    const int n = text.size();
    int i = 0;
    while (i < n) {
        const int eq = text.indexOf(QLatin1Char('='), i);
        const int semi = text.indexOf(QLatin1Char(';'), i);
        // The '=' found may belong to a later part. In "foo;Provider=SQLite" the ';' at 3 comes
        // before the '=' at 12, so parsing resumes at 4.
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // A part without '=' says nothing; skip it.
            if (semi < 0)
                break;
            i = semi + 1;
            continue;
        }
        const QString key = text.mid(i, eq - i).trimmed();
        int j = eq + 1;
        // Skipping spaces first lets a quote be recognised in Key= "x" too.
        while (j < n && text[j].isSpace())
            ++j;
        QString value;
        if (j < n && (text[j] == QLatin1Char('"') || text[j] == QLatin1Char('\''))) {
            const QChar q = text[j++];
            // A quote that is never closed takes the rest of the text as the value, ';' included.
            while (j < n) {
                if (text[j] == q) {
                    // A doubled quote stands for one: "a""b" yields a"b. The other kind of quote
                    // is an ordinary character here.
                    if (j + 1 < n && text[j + 1] == q) {
                        value += q;
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += text[j++];
            }
            // Anything between the closing quote and the next ';' is dropped.
            const int next = text.indexOf(QLatin1Char(';'), j);
            i = next < 0 ? n : next + 1;
        } else {
            const int next = text.indexOf(QLatin1Char(';'), j);
            value = text.mid(j, (next < 0 ? n : next) - j).trimmed();
            i = next < 0 ? n : next + 1;
        }
        if (!key.isEmpty())
            m_pairs.append({key, value});
    }
}

// A quote inside forces quoting because the parser would take a leading one as an opening quote;
// edge spaces do because it trims bare values. An empty value stays bare.
QString ConnectionString::quoteValue(const QString& value)
{
    const bool plain = !value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('='))
        && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\''))
        && value.trimmed().size() == value.size();
    if (plain)
        return value;
    QString q = value;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Replaces every occurrence of the key, so no duplicate keeps the old value. Parsing the joined
// text again keeps m_text and m_pairs in step.
ConnectionString ConnectionString::withValue(const QString& key, const QString& value) const
{
    QList<QPair<QString, QString>> pairs = m_pairs;
    bool replaced = false;
    for (auto& p : pairs)
        if (p.first.compare(key, Qt::CaseInsensitive) == 0) {
            p.second = value;
            replaced = true;
        }
    if (!replaced)
        pairs.append({key, value});
    QStringList out;
    for (const auto& p : pairs)
        out << p.first + QLatin1Char('=') + quoteValue(p.second);
    return ConnectionString(out.join(QLatin1Char(';')));
}

// The first of several equal keys wins. An empty result can also mean a key given without a value;
// contains() tells the two apart.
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

// A password key with an empty value does not count, so "Password=;Pwd=x" is true because of the
// second pair alone.
bool ConnectionString::holdsPassword() const
{
    for (const auto& p : m_pairs)
        if ((p.first.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0
             || p.first.compare(QLatin1String("Pwd"), Qt::CaseInsensitive) == 0)
            && !p.second.isEmpty())
            return true;
    return false;
}

// An empty password is masked as well, and parts the parser skipped do not appear.
QString ConnectionString::redacted() const
{
    QStringList out;
    for (const auto& p : m_pairs) {
        const bool secret = p.first.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0
            || p.first.compare(QLatin1String("Pwd"), Qt::CaseInsensitive) == 0;
        out << p.first + QLatin1Char('=') + (secret ? QStringLiteral("***") : quoteValue(p.second));
    }
    return out.join(QLatin1Char(';'));
}

// Qt driver names are accepted beside the plain ones, in any case. The error quotes the provider
// as it was written.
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

// A comma takes precedence, and a colon counts only when it is the single one. So "db:5433" gives
// "db", while "::1" stays whole and "::1,5433" gives "::1".
QString ConnectionString::host() const
{
    QString ds = dataSource();
    int sep = ds.indexOf(QLatin1Char(','));
    if (sep < 0 && ds.count(QLatin1Char(':')) == 1)
        sep = ds.indexOf(QLatin1Char(':'));
    return (sep < 0 ? ds : ds.left(sep)).trimmed();
}

// Must find the separator by the same rule as host(), or the two would split one Data Source
// differently. Text after it that is not a number, as in "db,abc", gives the default.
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
    // A data-link file is a few lines: anything much longer is not one, and
    // is not read whole into memory.
    constexpr qint64 MaxDataLinkFileBytes = 64 * 1024;
    // The one extra byte tells a file of exactly 65536 bytes, which is accepted, from a longer
    // one.
    const QByteArray bytes = f.read(MaxDataLinkFileBytes + 1);
    if (bytes.size() > MaxDataLinkFileBytes)
        throw ConnectionError(QStringLiteral("The connection file \"%1\" is longer than %2 bytes")
                                  .arg(path)
                                  .arg(MaxDataLinkFileBytes));
    QString text;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        auto decode = QStringDecoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                                   : QStringDecoder::Utf16BE);
        // The two bytes of the byte order mark have already chosen the decoder and are left out of
        // the text.
        text = decode(bytes.mid(2));
    } else {
        QByteArray b = bytes;
        if (b.startsWith("\xEF\xBB\xBF"))
            b.remove(0, 3);
        text = QString::fromUtf8(b);
    }
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // Going backwards makes the first line that qualifies the last one in the file.
    for (int i = lines.size() - 1; i >= 0; --i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('[')))
            continue;
        return line;
    }
    throw ConnectionError(QStringLiteral("The connection file \"%1\" holds no connection string").arg(path));
}

// The file is followed one step only: its line is returned as it stands, even if it names another
// file. Other keys written beside the file name are ignored.
QString resolveConnectionString(const QString& text, const QString& baseDir)
{
    const ConnectionString cs(text);
    const QString file = cs.fileName();
    if (file.isEmpty())
        return text;
    QString p = file;
    // Backslashes become slashes so that such paths also resolve outside Windows. "..\conf\db.udl"
    // with the base "/srv/app" ends as "/srv/conf/db.udl".
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(p).isRelative())
        p = QDir(baseDir).filePath(p);
    return readDataLinkFile(QDir::cleanPath(p));
}

} // namespace pv::db
