#pragma once
// Connection strings and data-link files.
//
//   Provider=SQLite;Data Source=<file>
//   Provider=PostgreSQL;Data Source=<host>[,<port>];Initial Catalog=<db>;User ID=<user>;Password=<pw>
//
// Keys are matched without regard to case. A value runs up to the next ';',
// unless it is enclosed in double or single quotes: then it runs to the
// closing quote and may hold ';' and '=' (the quote itself is written twice
// inside), as in Password="a;b=""c""".
// "FILE NAME=<path>" names a data-link file whose last meaningful line is the
// real connection string.

#include <QString>
#include <QStringList>
#include <QList>
#include <QPair>

#include "platform/db/DbTypes.h"

namespace pv::db {

class ConnectionString {
public:
    ConnectionString() = default;
    explicit ConnectionString(const QString& text);

    QString text() const { return m_text; }
    // The value of a key (case-insensitive); empty when absent.
    QString value(const QString& key) const;
    bool contains(const QString& key) const;
    // The text rebuilt from its parsed pairs with the password's value
    // replaced by "***", for logs and messages.
    QString redacted() const;
    // A copy with `key` set to `value` (replaced in place, or appended),
    // its text rebuilt with every value quoted where it needs to be.
    ConnectionString withValue(const QString& key, const QString& value) const;
    // A value as a connection string writes it: in double quotes (the quote
    // doubled inside) when it holds ';', '=', a quote or edge spaces.
    static QString quoteValue(const QString& value);

    QString providerName() const { return value(QStringLiteral("Provider")); }
    // Throws DbError for an unknown or missing provider.
    Engine engine() const;
    QString dataSource() const { return value(QStringLiteral("Data Source")); }
    QString initialCatalog() const { return value(QStringLiteral("Initial Catalog")); }
    QString userId() const { return value(QStringLiteral("User ID")); }
    QString password() const { return value(QStringLiteral("Password")); }
    // Whether any part of the text gives a password (Password or its alias
    // Pwd, in any case, each occurrence): a text that must not carry one is
    // refused whole, whichever occurrence a reader would take.
    bool holdsPassword() const;
    // "Data Source" split into host and port ("host,port" or "host:port").
    QString host() const;
    int port(int defaultPort = 5432) const;
    // The data-link file named by "FILE NAME=", empty when none.
    QString fileName() const { return value(QStringLiteral("File Name")); }

private:
    QString m_text;
    QList<QPair<QString, QString>> m_pairs;
};

// Reads a data-link file: UTF-8 (with or without BOM) or UTF-16 with BOM.
// The connection string is the last line that is not empty, not a comment
// (';') and not a section header ("[oledb]"). Throws DbError naming the file
// when it cannot be read or holds no such line.
QString readDataLinkFile(const QString& path);

// Resolves "FILE NAME=..." (relative to baseDir) to the string inside the
// file; any other text is returned as it is.
QString resolveConnectionString(const QString& text, const QString& baseDir);

} // namespace pv::db
