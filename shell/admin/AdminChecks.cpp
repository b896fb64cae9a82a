/*
 * Checks what the administration editors are about to store and refreshes the lookup lists they
 * read. RequireField and CheckSettingValue report a bad value through RaiseError, so when they
 * return normally the value has passed. SettingValueError only answers a text, empty for an
 * accepted value, and CheckSettingValue turns any other text into the error. The connection is
 * used for the table kind alone.
 */
#include "shell/admin/AdminChecks.h"

#include <QDate>
#include <QRegularExpression>

#include "framework/data/DictionaryLookups.h"
#include "framework/data/QivError.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"

namespace pv::admin {

bool IsBlankField(const ds::Field* field) { return !field || field->isNull() || field->asString().trimmed().isEmpty(); }

void RequireField(const ds::DataSet* dataSet, const QString& fieldName, const QString& message)
{
    if (IsBlankField(dataSet->fieldByName(fieldName)))
        RaiseError(message);
}

void ReopenSharedLookups(std::initializer_list<const char*> names)
{
    // A name without a shared lookup, or whose object is not a DataSet, gives null from the cast
    // and is skipped without an error.
    for (const char* name : names)
        if (auto* list = qobject_cast<ds::DataSet*>(FindSharedLookup(QLatin1String(name)))) {
            list->close();
            list->open();
        }
}

bool IsPlainIdentifier(const QString& text)
{
    // Nume_2 matches; 2Nume and dbo.Nume do not, since a leading digit and a dot are both refused.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(text).hasMatch();
}

QString SettingValueError(db::Connection& con, const QString& kind, const QString& value)
{
    const QString v = value.trimmed();
    if (v.isEmpty())
        return {};
    // Lower-cased here, so the literals compared below must stay in lower case: ptInteger arrives
    // as ptinteger.
    const QString k = kind.trimmed().toLower();
    if (k == QLatin1String("tabel")) {
        if (!IsPlainIdentifier(v))
            return QStringLiteral("Numele tabelei nu este un identificator: ") + v;
        // Asked only after the identifier test, so the catalogue lookup receives nothing but a
        // plain name.
        if (!con.tableExists(v))
            return QStringLiteral("Nu exista tabela sau view-ul ") + v;
        return {};
    }
    if (k == QLatin1String("coloana"))
        return IsPlainIdentifier(v) ? QString() : QStringLiteral("Numele coloanei nu este un identificator: ") + v;
    if (k == QLatin1String("conditie") || k == QLatin1String("sql")) {
        // The text is put inside another statement: it may neither end that
        // statement nor hide the rest of it.
        if (v.contains(QLatin1Char(';')))
            return QStringLiteral("Textul SQL nu poate contine ';'");
        // A plain text search: the marks are refused inside quoted literals too, as in 'a--b'.
        if (v.contains(QLatin1String("--")) || v.contains(QLatin1String("/*")) || v.contains(QLatin1String("*/")))
            return QStringLiteral("Textul SQL nu poate contine comentarii");
        return {};
    }
    if (k == QLatin1String("ptinteger")) {
        bool ok = false;
        // The number must also fit in 64 bits; 12.5 fails.
        v.toLongLong(&ok);
        return ok ? QString() : QStringLiteral("Valoarea trebuie sa fie un numar intreg");
    }
    if (k == QLatin1String("ptreal")) {
        bool ok = false;
        v.toDouble(&ok);
        return ok ? QString() : QStringLiteral("Valoarea trebuie sa fie un numar (cu '.' zecimal)");
    }
    if (k == QLatin1String("ptboolean"))
        return v == QLatin1String("0") || v == QLatin1String("1") ? QString()
                                                                  : QStringLiteral("Valoarea trebuie sa fie 0 sau 1");
    // The date must exist in the calendar: 31/02/2024 is refused.
    if (k == QLatin1String("ptdate"))
        return QDate::fromString(v, QStringLiteral("dd/MM/yyyy")).isValid()
            ? QString()
            : QStringLiteral("Valoarea trebuie sa fie o data zz/ll/aaaa");
    return {};
}

void CheckSettingValue(db::Connection& con, const QString& name, const QString& kind, const QString& value)
{
    const QString error = SettingValueError(con, kind, value);
    if (!error.isEmpty())
        RaiseError(name + QStringLiteral(": ") + error);
}

} // namespace pv::admin
