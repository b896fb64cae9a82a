#pragma once
// Shared vocabulary of the database layer: engines, field types, errors.

#include <QString>
#include <optional>
#include <QVariant>
#include <stdexcept>

#include "platform/db/Money.h"

namespace pv::db {

enum class Engine { SQLite, PostgreSQL };

QString engineName(Engine e);

// The value types that columns, fields and parameters carry.
enum class FieldType {
    Unknown,
    Boolean,
    SmallInt,
    Integer,
    LargeInt,
    Float,
    Money,     // pv::Money, four decimals
    String,
    Memo,
    Date,      // QDate
    DateTime,  // QDateTime (local time, no zone)
    Blob,      // QByteArray
};

QString fieldTypeName(FieldType t);
// Maps a declared column type ("integer", "numeric(18,4)", "varchar(40)",
// "timestamp(3)", "datetime", "text", "blob", "bit", ...) to a field type.
FieldType fieldTypeFromDeclaration(const QString& declared);
// Converts a value to the representation of the given type: money to
// pv::Money, dates from the text forms both engines give, Booleans from 0/1.
// A null or empty-for-nonstrings value converts to a null QVariant.
QVariant convertValue(const QVariant& v, FieldType t);
// A date-time text as SQLite stores it ("yyyy-MM-dd HH:mm:ss.zzz"), and the
// parser for it and its shorter forms ("yyyy-MM-dd", "yyyyMMdd",
// "yyyy-MM-ddTHH:mm:ss"). Returns an invalid QDateTime when it is not one.
QString formatStorageDateTime(const QDateTime& dt);
QDateTime parseStorageDateTime(const QString& s);
// The day and time of a date-time text as SQLite stores it
// ("yyyy-MM-dd[ HH:mm[:ss[.zzz]]]", UTF-8 bytes), as milliseconds counted
// from the start of Julian day 0: the form a dataset keeps a date or a
// date-time in. It is what parseStorageDateTime's local date-time carries,
// made without one: nothing for any other text and for a day on which the
// local zone changes its offset (a time there may not exist locally, and
// the local date-time moves it), which parseStorageDateTime reads.
std::optional<qint64> storageDayTime(const char* text, std::size_t size);
// An amount in the plain text PostgreSQL gives for numeric(18,4)
// ("-123.4500", at most four decimals); nothing for any other text, which
// Money::parse reads.
std::optional<pv::Money> plainDecimal(QStringView s);
std::optional<pv::Money> plainDecimal(QLatin1StringView s);

// The text with every lone surrogate (half of a pair without its other
// half) replaced by U+FFFD. Text reaches the engines only in this form:
// SQLite's UTF-16 decoder takes the code unit after a lone high surrogate as
// its pair, so a quote there would vanish and a doubled-quote escape break.
QString wellFormedText(const QString& s);

// Amounts, numbers and dates are written with the ASCII digits only:
// QChar::isDigit() also takes the digits of other scripts, whose code minus
// '0' is no digit value at all.
constexpr bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A number's SQL text written so that it stays one operand wherever it is
// put: a negative number goes in parentheses, since "V -" followed by "-5"
// would be "V --5", a comment to the end of the line.
QString sqlNumberText(const QString& number);

enum class ParamDirection { Input, Output, InputOutput, ReturnValue };

// A failure reported by the database (or by this layer on its behalf).
// what() is the server's text; sql() the statement, when there was one.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, const QString& sql = QString(),
                     const QString& nativeCode = QString())
        : std::runtime_error(message.toStdString()), m_message(message), m_sql(sql),
          m_nativeCode(nativeCode) {}
    QString message() const { return m_message; }
    QString sql() const { return m_sql; }
    QString nativeCode() const { return m_nativeCode; }
private:
    QString m_message, m_sql, m_nativeCode;
};

// The connection could not be opened or was lost.
class ConnectionError : public DbError {
public:
    using DbError::DbError;
};

// The connection broke while in use: the server ended the session or went
// away (PostgreSQL), the company file was removed or can no longer be read
// (SQLite). Its message is always the fixed text of connectionLostText(),
// which the program's error hook answers with a reconnect; reason() keeps
// what the driver said.
class ConnectionLostError : public ConnectionError {
public:
    explicit ConnectionLostError(const QString& reason, const QString& sql = QString(),
                                 const QString& nativeCode = QString())
        : ConnectionError(connectionLostText(), sql, nativeCode), m_reason(reason) {}
    QString reason() const { return m_reason; }
    static QString connectionLostText() { return QStringLiteral("Connection failure"); }
private:
    QString m_reason;
};

} // namespace pv::db
