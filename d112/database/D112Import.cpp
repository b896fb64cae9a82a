// The import of the ten payroll files into declarations:
//   sv_ImpCSV(@Tabel)              files the staged lines of one file;
//   sv_ImpDecExistente             the declarations the filed files would
//                                  replace (the dialog asks before);
//   sv_ImpDec(@LogLevel, @Inlocuieste)
//                                  builds the declarations, all or nothing;
//   sv_ImpAnuleaza                 forgets the session's staged and filed
//                                  lines.
// Lines belong to the session that staged them (@Sesiune names it for a
// worker on a connection of its own), so two users' imports never mix.
// The files' layout is D112Csv.h. Values are always bound, never written
// into SQL text; the names that are (tables, columns) come from the
// catalogue and are checked to be plain names.
#include <QDate>
#include <algorithm>
#include <QHash>
#include <QSet>
#include <QVarLengthArray>
#include <QRegularExpression>

#include "d112/database/D112Csv.h"
#include "d112/database/D112Procedures.h"
#include "database/Catalogue.h"
#include "database/procedures/Procedures.h"
#include "platform/db/DbTypes.h"
#include "platform/db/TransactionScope.h"
#include "platform/format/TextLength.h"

namespace pv::database::d112 {

using namespace pv::database::procedures;
using pv::d112::CsvLayout;
using pv::d112::CsvRecord;
using pv::d112::CsvSection;
using pv::d112::XmlAttributeSource;
using pv::d112::XmlLevel;
using pv::d112::XmlValueKind;
using pv::db::Connection;
using pv::db::DbError;

// Named (not anonymous): the library builds in unity batches, where
// anonymous namespaces of several files meet.
namespace payroll_import {

// A line of a file that a fault names.
struct Where {
    QString file;
    int line = 0;
};

[[noreturn]] void fault(const Where& w, const QString& column, const QString& text)
{
    QString at = QStringLiteral("Fisierul %1, linia %2").arg(w.file).arg(w.line);
    if (!column.isEmpty())
        at += QStringLiteral(", coloana %1").arg(column);
    throw DbError(at + QStringLiteral(": ") + text);
}

void requirePlain(const QString& name)
{
    if (!pv::d112::isPlainSqlName(name))
        throw DbError(QStringLiteral("Nume invalid in structura fisierelor D112: %1").arg(name));
}

// The column of an attribute without its table alias.
QString bareColumn(const QString& column)
{
    const int dot = int(column.indexOf(QLatin1Char('.')));
    return dot < 0 ? column : column.mid(dot + 1);
}
bool fromCompanion(const XmlAttributeSource& a) { return a.column.startsWith(QLatin1String("j."), Qt::CaseInsensitive); }

QVariant convert(QStringView text, XmlValueKind kind, const Where& w, const QString& column)
{
    if (text.isEmpty())
        return {};
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    switch (kind) {
    case XmlValueKind::Whole: {
        // Digits with an optional minus sign, nothing else.
        bool ok = !text.front().isSpace() && text.front() != QLatin1Char('+') && !text.back().isSpace();
        const qint64 v = ok ? text.toLongLong(&ok) : 0;
        if (!ok)
            fault(w, column, QStringLiteral("\"%1\" nu este un numar intreg.").arg(text));
        return v;
    }
    case XmlValueKind::Decimal:
        if (!decimal.match(text.toString()).hasMatch())
            fault(w, column, QStringLiteral("\"%1\" nu este un numar.").arg(text));
        return text.toDouble();
    case XmlValueKind::Date: {
        QDate d;
        const auto digit = [&](int i) { return text[i].isDigit() && text[i].unicode() < 128; };
        if (text.size() == 10 && text[2] == QLatin1Char('.') && text[5] == QLatin1Char('.') && digit(0) && digit(1) &&
            digit(3) && digit(4) && digit(6) && digit(7) && digit(8) && digit(9)) {
            // The common form read without the general date parser.
            const auto number = [&](int from, int n) { return text.mid(from, n).toInt(); };
            d = QDate(number(6, 4), number(3, 2), number(0, 2));
        } else {
            d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
        }
        if (!d.isValid())
            fault(w, column, QStringLiteral("\"%1\" nu este o data (zz.ll.aaaa).").arg(text));
        return d;
    }
    case XmlValueKind::Text:
        break;
    }
    return text.toString();
}

qint64 wholeKey(QStringView text, const Where& w, const QString& column)
{
    if (text.isEmpty())
        fault(w, column, QStringLiteral("valoarea lipseste."));
    return convert(text, XmlValueKind::Whole, w, column).toLongLong();
}

// One row to write: the section and the values it has. A payroll line
// fills few of its section's many attributes, so only those are kept: the
// attribute's place in the section (ascending) and its value.
struct Row {
    const CsvSection* section = nullptr;
    QVector<int> at;
    QVector<QVariant> values;
    // The attributes of its elements the version has no field for, kept
    // as read and written back with them.
    QList<pv::d112::OtherAttribute> others;

    QVariant value(int attribute) const
    {
        const auto it = std::lower_bound(at.cbegin(), at.cend(), attribute);
        return it != at.cend() && *it == attribute ? values[int(it - at.cbegin())] : QVariant();
    }
    void set(int attribute, const QVariant& v)
    {
        const auto it = std::lower_bound(at.begin(), at.end(), attribute);
        const int k = int(it - at.begin());
        if (it != at.end() && *it == attribute) {
            values[k] = v;
            return;
        }
        at.insert(k, attribute);
        values.insert(k, v);
    }
};

struct Person {
    qint64 idAsig = 0;
    qint64 idAsigurat = 0;
    Row row;
    QList<Row> sections;
};

struct Declaration {
    int period = 0;
    qint64 cif = 0;
    QString fco;
    CsvLayout layout;
    Where where;
    Row header;
    int idFG = 0;
    int idDeclaratie = 0;
    bool exists = false;
    QList<Row> employer;
    QList<Person> persons;
    QHash<qint64, int> personIndex;  // idAsig -> index in persons
};

struct ImportPlan {
    QList<Declaration> declarations;
    QHash<QPair<int, qint64>, int> index;  // (period, cif) -> declaration
    QList<int> lineCounts;                 // per slot, the records read
};

QString digitsOf(const QString& text)
{
    QString d;
    for (const QChar c : text)
        if (c.isDigit())
            d += c;
    return d;
}

// The payroll firm of a fiscal code (the firm 1 only when no other has
// that code).
QHash<qint64, int> firmsByFiscalCode(Connection& con)
{
    QHash<qint64, int> out;
    const auto rows = con.select(QStringLiteral("select H.idFG, F.CodFiscal from _HR_Firme H "
                                                "inner join _Firma F on F.IdFirma = H.IdFirma order by H.idFG"));
    for (const auto& r : rows.rows) {
        const QString d = digitsOf(r[1].toString());
        if (d.isEmpty())
            continue;
        const qint64 code = d.toLongLong();
        const int fg = r[0].toInt();
        if (!out.contains(code) || out.value(code) == 1)
            out.insert(code, fg);
    }
    return out;
}

// The records of one file, as filed; the file's name for the messages.
pv::d112::CsvTable fileRecords(Connection& con, const QString& session, int slot, QString& fileName)
{
    const auto rows = con.select(QStringLiteral("select Fisier, Continut from sv_ImpCSVLinii "
                                                "where Sesiune = :ses and Slot = :s"),
                                 params({{QStringLiteral("ses"), session}, {QStringLiteral("s"), slot}}));
    fileName = pv::d112::csvSlotCode(slot) + QStringLiteral(".csv");
    if (rows.isEmpty())
        return {};
    fileName = rows.rows[0][0].toString();
    const QByteArray packed = rows.rows[0][1].toByteArray();
    const QByteArray text = packed.isEmpty() ? QByteArray() : qUncompress(packed);
    if (!packed.isEmpty() && text.isEmpty())
        throw DbError(QStringLiteral("Fisierul %1 nu poate fi citit din liniile depuse.").arg(fileName));
    return pv::d112::CsvTable(QString::fromUtf8(text), fileName);
}

// The attributes a line keeps beside the form's: each on an element of the
// line's section, none the version has a field for (it would be written
// twice), none given twice, names that fit their column.
// Where a section's attributes are in one file.
struct SectionColumns {
    QVector<int> attribute;    // the file's column of each attribute, -1 when none
    QVector<int> size;         // the longest text each attribute's column takes, 0 when no bound
    QVector<int> present;      // the attributes that have a column, ascending
    QVector<bool> allowed;     // per column of the file
    QSet<QString> elements;    // the elements its rows are written in
    QSet<QString> attributes;  // "element/attribute" of the version's fields
};

QList<pv::d112::OtherAttribute> otherAttributes(const QString& text, const SectionColumns& section, const Where& at,
                                                const QString& column)
{
    QList<pv::d112::OtherAttribute> out;
    try {
        out = pv::d112::parseOtherAttributes(text);
    } catch (const DbError& e) {
        fault(at, column, e.message());
    }
    QSet<QString> seen;
    for (const pv::d112::OtherAttribute& a : out) {
        const QString key = a.element + QLatin1Char('/') + a.name;
        if (!section.elements.contains(a.element))
            fault(at, column, QStringLiteral("elementul %1 nu este unul al sectiunii liniei.").arg(a.element));
        if (section.attributes.contains(key))
            fault(at, column, QStringLiteral("atributul %1 al elementului %2 are coloana lui.").arg(a.name, a.element));
        if (seen.contains(key))
            fault(at, column, QStringLiteral("atributul %1 al elementului %2 apare de doua ori.").arg(a.name, a.element));
        if (a.name.size() > 100)
            fault(at, column, QStringLiteral("numele atributului %1 are peste 100 de caractere.").arg(a.name.left(20)));
        seen.insert(key);
    }
    return out;
}

// The declared lengths of the text columns of the tables an import
// writes, read from the database's catalogue once a table: a value longer
// than its column is refused naming its file, line and field, on both
// engines alike (SQLite would store it whole, PostgreSQL refuse it in its
// own words).
class ColumnSizes {
public:
    explicit ColumnSizes(Connection& con) : m_con(con) {}
    int of(const QString& table, const QString& column)
    {
        auto it = m_tables.find(table.toLower());
        if (it == m_tables.end())
            it = m_tables.insert(table.toLower(), pv::CatalogueTextSizes(m_con, table));
        return it->value(column.toLower(), 0);
    }

private:
    Connection& m_con;
    QHash<QString, QHash<QString, int>> m_tables;
};

void refuseTooLong(QStringView value, int size, const Where& at, const QString& column)
{
    // Counted as the engines count: characters, not UTF-16 units.
    if (size > 0 && value.size() > size && pv::fmt::CharacterCount(value) > size)
        fault(at, column, QStringLiteral("valoarea este mai lunga decat campul ei (cel mult %1 caractere).").arg(size));
}

// Reads the ten filed files into declarations, checking every line; the
// database is only read.
ImportPlan readImport(Connection& con, const QString& session)
{
    ImportPlan plan;
    ColumnSizes sizes(con);
    const QList<CsvLayout> layouts = pv::d112::csvLayouts();
    if (layouts.isEmpty())
        throw DbError(QStringLiteral("Nu exista nicio versiune a declaratiei D112."));
    const QHash<qint64, int> firms = firmsByFiscalCode(con);
    plan.lineCounts.fill(0, 11);

    for (int slot = 1; slot <= 10; ++slot) {
        QString fileName;
        const pv::d112::CsvTable records = fileRecords(con, session, slot, fileName);
        if (records.isEmpty())
            continue;  // an empty file carries nothing
        const QStringList header = records.values(0);
        const Where headerAt{fileName, records.line(0)};
        QHash<QString, int> columnOf;
        for (int i = 0; i < header.size(); ++i) {
            if (header[i].isEmpty())
                fault(headerAt, QString::number(i + 1), QStringLiteral("coloana nu are nume."));
            if (columnOf.contains(header[i]))
                fault(headerAt, header[i], QStringLiteral("coloana apare de doua ori."));
            columnOf.insert(header[i], i);
        }
        // Every column is one some version gives the file.
        QSet<QString> known;
        for (const CsvLayout& l : layouts)
            for (const QString& c : l.header(slot))
                known.insert(c);
        if (slot > 1)
            known.insert(QString::fromLatin1(pv::d112::kCsvFiscalCode));
        const QString othersColumn = QString::fromLatin1(pv::d112::kCsvOtherAttributes);
        known.insert(othersColumn);
        for (const QString& c : header)
            if (!known.contains(c))
                fault(headerAt, c, QStringLiteral("coloana nu face parte din fisierul %1.").arg(pv::d112::csvSlotCode(slot)));
        const QString periodColumn = QString::fromLatin1(pv::d112::kCsvPeriod);
        const QString cifColumn = QString::fromLatin1(pv::d112::kCsvFiscalCode);
        const QString personColumn = QString::fromLatin1(pv::d112::kCsvPerson);
        QHash<const CsvSection*, SectionColumns> sectionColumns;
        for (const QString& required : {periodColumn, cifColumn})
            if (!columnOf.contains(required))
                fault(headerAt, required, QStringLiteral("coloana lipseste din antet."));
        // The places of the key columns, found once for the file.
        const int periodAt = columnOf.value(periodColumn, -1), cifAt = columnOf.value(cifColumn, -1),
                  personAt = columnOf.value(personColumn, -1),
                  sectionAt = columnOf.value(QString::fromLatin1(pv::d112::kCsvSection), -1),
                  firmCodeAt = columnOf.value(QString::fromLatin1(pv::d112::kCsvFirmCode), -1),
                  othersAt = columnOf.value(othersColumn, -1);

        QHash<const CsvLayout*, QList<const CsvSection*>> partsOf;  // the sections of the file in a version
        for (int r = 1; r < records.size(); ++r) {
            const Where at{fileName, records.line(r)};
            if (records.columnCount(r) != header.size())
                fault(at, QString(),
                      QStringLiteral("linia are %1 coloane, antetul are %2.").arg(records.columnCount(r)).arg(header.size()));
            auto text = [&](int c) { return c < 0 ? QStringView() : records.value(r, c); };
            ++plan.lineCounts[slot];

            const QStringView periodText = text(periodAt);
            const int period = int(wholeKey(periodText, at, periodColumn));
            if (periodText.size() != 6 || period % 100 < 1 || period % 100 > 12)
                fault(at, periodColumn, QStringLiteral("\"%1\" nu este o luna (aaaall).").arg(periodText));
            const CsvLayout* layout = nullptr;
            for (const CsvLayout& l : layouts)
                if (l.covers(period))
                    layout = &l;
            if (!layout)
                fault(at, periodColumn,
                      QStringLiteral("luna %1/%2 nu corespunde niciunei versiuni a declaratiei D112.")
                          .arg(period % 100, 2, 10, QLatin1Char('0'))
                          .arg(period / 100));

            // The section of the line.
            auto partsAt = partsOf.find(layout);
            if (partsAt == partsOf.end())
                partsAt = partsOf.insert(layout, layout->sectionsOf(slot));
            const QList<const CsvSection*>& parts = *partsAt;
            if (parts.isEmpty())
                fault(at, QString(), QStringLiteral("versiunea %1 a declaratiei nu are sectiunile fisierului %2.")
                                         .arg(layout->version, pv::d112::csvSlotCode(slot)));
            const CsvSection* section = parts.first();
            if (parts.size() > 1) {
                const QString sectionColumn = QString::fromLatin1(pv::d112::kCsvSection);
                const QStringView name = text(sectionAt);
                section = nullptr;
                for (const CsvSection* s : parts)
                    if (s->name == name)
                        section = s;
                if (!section)
                    fault(at, sectionColumn, QStringLiteral("sectiunea \"%1\" nu este una a fisierului.").arg(name));
            }
            Row row;
            row.section = section;
            auto cols = sectionColumns.find(section);
            if (cols == sectionColumns.end()) {
                // Where each attribute of the section is in the file, and
                // which of the file's columns the section has.
                SectionColumns sc;
                sc.allowed.fill(false, header.size());
                for (const QString& k : {periodColumn, cifColumn, personColumn, QString::fromLatin1(pv::d112::kCsvSection),
                                         QString::fromLatin1(pv::d112::kCsvFirmCode), othersColumn})
                    if (columnOf.contains(k))
                        sc.allowed[columnOf.value(k)] = true;
                for (const XmlAttributeSource& a : section->attributes) {
                    const int c = columnOf.value(a.attribute, -1);
                    if (c >= 0) {
                        sc.present << int(sc.attribute.size());
                        sc.allowed[c] = true;
                    }
                    sc.attribute << c;
                    sc.size << (c >= 0 && a.kind == XmlValueKind::Text
                                    ? sizes.of(fromCompanion(a) ? section->joined : section->table, bareColumn(a.column))
                                    : 0);
                    const QString element = pv::d112::elementOfAttribute(*layout, *section, a);
                    sc.elements.insert(element);
                    sc.attributes.insert(element + QLatin1Char('/') + a.attribute);
                }
                sc.elements.insert(section->level == XmlLevel::Root ? layout->rootElement : section->name);
                if (section->level == XmlLevel::Root)
                    sc.elements.insert(layout->employerElement);
                cols = sectionColumns.insert(section, sc);
            }
            // Gathered on the stack first: the row's vectors are made at
            // their size.
            QVarLengthArray<int, 32> given;
            QVarLengthArray<QVariant, 32> values;
            for (const int i : cols->present) {
                const XmlAttributeSource& a = section->attributes[i];
                const QStringView value = records.value(r, cols->attribute[i]);
                if (value.isEmpty())
                    continue;
                given.append(i);
                refuseTooLong(value, cols->size[i], at, a.attribute);
                values.append(convert(value, a.kind, at, a.attribute));
            }
            row.at = QVector<int>(given.cbegin(), given.cend());
            row.values.reserve(values.size());
            for (QVariant& v : values)
                row.values.append(std::move(v));
            if (const QStringView others = text(othersAt); !others.isEmpty())
                row.others = otherAttributes(others.toString(), *cols, at, othersColumn);
            // A value under a column the section has not is refused, not
            // lost.
            for (int c = 0; c < header.size(); ++c)
                if (!cols->allowed[c] && !records.value(r, c).isEmpty())
                    fault(at, header[c], QStringLiteral("sectiunea %1 nu are aceasta coloana in versiunea %2.")
                                             .arg(section->name, layout->version));

            const qint64 cif = wholeKey(text(cifAt), at, cifColumn);
            const QPair<int, qint64> declKey{period, cif};
            if (slot == 1) {
                if (plan.index.contains(declKey))
                    fault(at, cifColumn, QStringLiteral("declaratia acestei firme si luni apare de doua ori."));
                Declaration d;
                d.period = period;
                d.cif = cif;
                d.fco = text(firmCodeAt).toString();
                refuseTooLong(d.fco, sizes.of(section->table, QStringLiteral("FCO")), at,
                              QString::fromLatin1(pv::d112::kCsvFirmCode));
                d.layout = *layout;
                d.where = at;
                // The month of the form's own attributes agrees with the
                // line's period.
                for (int i = 0; i < section->attributes.size(); ++i) {
                    const QString col = bareColumn(section->attributes[i].column);
                    const int want = col.compare(QLatin1String("An"), Qt::CaseInsensitive) == 0     ? period / 100
                                     : col.compare(QLatin1String("Luna"), Qt::CaseInsensitive) == 0 ? period % 100
                                                                                                     : -1;
                    if (want < 0)
                        continue;
                    const QVariant given = row.value(i);
                    if (given.isNull())
                        row.set(i, want);
                    else if (given.toInt() != want)
                        fault(at, section->attributes[i].attribute,
                              QStringLiteral("%1 nu este luna din coloana %2.").arg(given.toString(), periodColumn));
                }
                d.header = row;
                if (!firms.contains(cif))
                    fault(at, cifColumn, QStringLiteral("nu exista o firma de salarizare cu codul fiscal %1.").arg(cif));
                d.idFG = firms.value(cif);
                plan.index.insert(declKey, int(plan.declarations.size()));
                plan.declarations << d;
                continue;
            }
            if (!plan.index.contains(declKey))
                fault(at, cifColumn, QStringLiteral("declaratia firmei %1 pentru luna %2 lipseste din fisierul %3.")
                                         .arg(cif)
                                         .arg(period)
                                         .arg(pv::d112::csvSlotCode(1)));
            Declaration& d = plan.declarations[plan.index.value(declKey)];
            if (section->level == XmlLevel::EmployerSection) {
                d.employer << row;
                continue;
            }
            const qint64 idAsig = wholeKey(text(personAt), at, personColumn);
            if (section->level == XmlLevel::Person) {
                if (d.personIndex.contains(idAsig))
                    fault(at, personColumn, QStringLiteral("asiguratul %1 apare de doua ori.").arg(idAsig));
                Person p;
                p.idAsig = idAsig;
                p.row = row;
                d.personIndex.insert(idAsig, int(d.persons.size()));
                d.persons << p;
                continue;
            }
            if (!d.personIndex.contains(idAsig))
                fault(at, personColumn, QStringLiteral("asiguratul %1 lipseste din fisierul %2.")
                                            .arg(idAsig)
                                            .arg(pv::d112::csvSlotCode(4)));
            d.persons[d.personIndex.value(idAsig)].sections << row;
        }
    }
    // The declarations already in the database for the same firm and month.
    for (Declaration& d : plan.declarations) {
        const QVariant id = con.scalar(QStringLiteral("select max(IdDeclaratie) from sv_soc where IdFG = :fg "
                                                      "and An = :an and Luna = :l"),
                                       params({{QStringLiteral("fg"), d.idFG},
                                               {QStringLiteral("an"), d.period / 100},
                                               {QStringLiteral("l"), d.period % 100}}));
        d.exists = !id.isNull();
        d.idDeclaratie = id.toInt();
    }
    return plan;
}

// A block of n keys of a counter: the first of them.
qint64 reserveKeys(Connection& con, const QString& counter, int n)
{
    pv::db::Params p;
    p.set(QStringLiteral("@Nume"), counter);
    p.set(QStringLiteral("@NextId"), 0);
    con.callProcedure(QStringLiteral("_GetNextId"), p);
    const qint64 first = p.value(QStringLiteral("@NextId")).toLongLong();
    if (n > 1)
        con.execute(QStringLiteral("update _Counter set Valoare = Valoare + :k where lower(Nume) = lower(:n)"),
                    params({{QStringLiteral("k"), n - 1}, {QStringLiteral("n"), counter}}));
    return first;
}

// Inserts of one table. A row names only its columns that have a value
// (the tables have no defaults, so a column left out is null): a payroll
// line fills few of a section's many columns. Rows of the same columns are
// gathered and written together (Connection::insertRows: bound, no
// statement text to parse); Flush writes what is gathered, and runs before
// anything reads the rows.
class TableWriter {
public:
    TableWriter(Connection& con, const QString& table, const QStringList& columns)
        : m_con(con), m_table(table), m_columns(columns)
    {
        requirePlain(table);
        for (const QString& c : columns)
            requirePlain(c);
    }
    int columnCount() const { return int(m_columns.size()); }
    // A row: `mask` marks the columns it has a value for ('1'), `values`
    // holds those values in the columns' order.
    void write(const QByteArray& mask, const QVarLengthArray<const QVariant*, 64>& values)
    {
        // Rows of a section mostly fill the same columns as the one before.
        if (!m_last || m_lastMask != mask) {
            m_last = &m_batches[mask];
            m_lastMask = mask;
        }
        QVariantList row;
        row.reserve(values.size());
        for (const QVariant* v : values)
            row << *v;
        m_last->append(std::move(row));
        if (m_last->size() == kRowsPerBatch)
            flush(mask, *m_last);
    }
    void Flush()
    {
        for (auto it = m_batches.begin(); it != m_batches.end(); ++it)
            flush(it.key(), it.value());
    }

private:
    // Bounds only the memory the gathered rows hold.
    static constexpr int kRowsPerBatch = 5000;
    void flush(const QByteArray& mask, QList<QVariantList>& rows)
    {
        if (rows.isEmpty())
            return;
        QStringList cols;
        for (int i = 0; i < mask.size(); ++i)
            if (mask[i] == '1')
                cols << m_columns[i];
        m_con.insertRows(m_table, cols, rows);
        rows.clear();
    }
    Connection& m_con;
    QString m_table;
    QStringList m_columns;
    QHash<QByteArray, QList<QVariantList>> m_batches;
    QList<QVariantList>* m_last = nullptr;  // the rows of m_lastMask (a hash's values keep their places while none is added)
    QByteArray m_lastMask;
};

// The rows of one section: its keys, then its columns from the main table
// and from the companion.
class SectionWriter {
public:
    SectionWriter(Connection& con, const CsvSection& s, const QStringList& keys, const QStringList& extra = {})
        : m_section(s)
    {
        QStringList mainCols = keys, joinedCols = keys;
        mainCols << extra;
        m_mainPos.fill(-1, s.attributes.size());
        m_joinedPos.fill(-1, s.attributes.size());
        for (int i = 0; i < s.attributes.size(); ++i) {
            const QString col = bareColumn(s.attributes[i].column);
            const bool joined = fromCompanion(s.attributes[i]);
            QStringList& cols = joined ? joinedCols : mainCols;
            if (cols.contains(col, Qt::CaseInsensitive))
                continue;
            (joined ? m_joinedPos : m_mainPos)[i] = int(cols.size());
            cols << col;
        }
        m_main = std::make_unique<TableWriter>(con, s.table, mainCols);
        if (!s.joined.isEmpty())
            m_joined = std::make_unique<TableWriter>(con, s.joined, joinedCols);
    }
    void write(const QVector<QVariant>& keys, const Row& row, const QVector<QVariant>& extra = {})
    {
        write(*m_main, m_mainPos, m_mainMask, keys, row, extra);
        if (m_joined)
            write(*m_joined, m_joinedPos, m_joinedMask, keys, row, {});
    }
    void Flush()
    {
        m_main->Flush();
        if (m_joined)
            m_joined->Flush();
    }

private:
    // A row of one of the two tables: the keys, the extra columns, then the
    // row's values at their columns' places (which follow the attributes'
    // order), only those that are not null.
    static void write(TableWriter& table, const QVector<int>& pos, QByteArray& mask, const QVector<QVariant>& keys,
                      const Row& row, const QVector<QVariant>& extra)
    {
        mask.fill('0', table.columnCount());
        QVarLengthArray<const QVariant*, 64> values;
        int k = 0;
        auto add = [&](int at, const QVariant& v) {
            if (v.isNull())
                return;
            mask[at] = '1';
            values.append(&v);
        };
        for (const QVariant& v : keys)
            add(k++, v);
        for (const QVariant& v : extra)
            add(k++, v);
        for (int j = 0; j < row.at.size(); ++j) {
            const int p = pos[row.at[j]];
            if (p >= 0)
                add(p, row.values[j]);
        }
        table.write(mask, values);
    }
    const CsvSection& m_section;
    QVector<int> m_mainPos, m_joinedPos;  // per attribute: its place in the table's row, -1 when none
    QByteArray m_mainMask, m_joinedMask;  // reused from row to row
    std::unique_ptr<TableWriter> m_main, m_joined;
};

void writeLog(Connection& con, const QString& text)
{
    con.execute(QStringLiteral("insert into LOG_Salvenorika (Id, Mesaj) "
                               "select coalesce(max(Id), 0) + 1, :m from LOG_Salvenorika"),
                params({{QStringLiteral("m"), text.left(800)}}));
}

void clearStaged(Connection& con, const QString& session)
{
    const pv::db::Params p = params({{QStringLiteral("ses"), session}});
    con.execute(QStringLiteral("delete from sv_ImpCSVLinii where Sesiune = :ses"), p);
    con.execute(QStringLiteral("delete from CSVVelmora_impD112 where Sesiune = :ses"), p);
}

// The session whose files a call reads: @Sesiune, or the caller's own (the
// import's worker names the session of the window that filed them).
QString sessionOf(ProcCall& call)
{
    const QString named = call.inString(QStringLiteral("@Sesiune"));
    return named.trimmed().isEmpty() ? call.connection().sessionId() : named.trimmed();
}

// The sections a person's rows show (the screen's page choice): A, B, C or
// A and C; medical leave; income lines.
QVector<QVariant> personSections(const Person& p)
{
    bool a = false, b = false, c = false, d = false, e = false;
    for (const Row& r : p.sections) {
        const QString& n = r.section->name;
        a = a || n.startsWith(QLatin1String("asiguratA"));
        b = b || n.startsWith(QLatin1String("asiguratB"));
        c = c || n.startsWith(QLatin1String("asiguratC"));
        d = d || n.startsWith(QLatin1String("asiguratD"));
        e = e || n.startsWith(QLatin1String("asiguratE"));
    }
    const QVariant ab = b ? QVariant(1) : (a && c) ? QVariant(3) : c ? QVariant(2) : QVariant(0);
    return {ab, d ? 1 : 0, e ? 1 : 0};
}

void writeDeclarations(Connection& con, ImportPlan& plan, bool replace, int logLevel)
{
    // Each month is claimed and its declaration read again inside the
    // transaction: a session that imported the same new month meanwhile
    // made the declaration this import would otherwise make a second time,
    // and a declaration another user has open is not replaced under him.
    for (Declaration& d : plan.declarations) {
        pv::db::Params p;
        p.set(QStringLiteral("@IdFG"), d.idFG);
        p.set(QStringLiteral("@An"), d.period / 100);
        p.set(QStringLiteral("@Luna"), d.period % 100);
        // An import replaces a declaration whether or not it was corrected
        // since a fill: its rows are not read for that.
        p.set(QStringLiteral("@VerificaModificari"), 0);
        const pv::db::ResultSet now = con.callProcedure(QStringLiteral("sv_DeclaratiaLunii"), p);
        d.exists = !now.rows[0][0].isNull();
        d.idDeclaratie = now.rows[0][0].toInt();
        if (!now.rows[0][1].isNull())
            throw DbError(now.rows[0][1].toString());
    }
    for (const Declaration& d : plan.declarations)
        if (d.exists && !replace)
            throw DbError(QStringLiteral("Declaratia firmei cu codul fiscal %1 pentru luna %2/%3 exista deja; "
                                         "importul o inlocuieste doar cu confirmare.")
                              .arg(d.cif)
                              .arg(d.period % 100, 2, 10, QLatin1Char('0'))
                              .arg(d.period / 100));
    for (int slot = 1; slot <= 10; ++slot)
        if (logLevel >= 2)
            writeLog(con, QStringLiteral("%1: %2 linii").arg(pv::d112::csvSlotCode(slot)).arg(plan.lineCounts[slot]));

    // Keys: one block of each counter for all rows.
    QHash<QString, int> needed;
    for (const Declaration& d : plan.declarations) {
        if (!d.exists)
            ++needed[d.header.section->counter];
        for (const Row& r : d.employer)
            ++needed[r.section->counter];
        for (const Person& p : d.persons) {
            ++needed[p.row.section->counter];
            for (const Row& r : p.sections)
                ++needed[r.section->counter];
        }
    }
    QHash<QString, qint64> next;
    for (auto it = needed.cbegin(); it != needed.cend(); ++it)
        next.insert(it.key(), reserveKeys(con, it.key(), it.value()));
    auto take = [&](const CsvSection* s) { return next[s->counter]++; };

    std::map<const CsvSection*, std::unique_ptr<SectionWriter>> writers;
    std::vector<SectionWriter*> writersInOrder;  // flushed parents first
    auto writerOf = [&](const CsvSection* s, const QStringList& keys, const QStringList& extra) -> SectionWriter& {
        auto& w = writers[s];
        if (!w) {
            w = std::make_unique<SectionWriter>(con, *s, keys, extra);
            writersInOrder.push_back(w.get());
        }
        return *w;
    };
    const QStringList employerKeys{QStringLiteral("IdFG"), QStringLiteral("IdDeclaratie")};
    // The attributes kept beside the form's, keyed by the row they were
    // read on: (IdAsigurat, the row's own key), 0 where the element has none.
    TableWriter others(con, QStringLiteral("sv_AtributeAlte"),
                       {QStringLiteral("IdFG"), QStringLiteral("IdDeclaratie"), QStringLiteral("IdAsigurat"),
                        QStringLiteral("Element"), QStringLiteral("IdRand"), QStringLiteral("Ordine"),
                        QStringLiteral("Atribut"), QStringLiteral("Valoare")});
    const QByteArray othersMask(8, '1');
    auto keep = [&](const Declaration& d, qint64 idAsigurat, qint64 idRand, const Row& r) {
        for (int i = 0; i < r.others.size(); ++i) {
            const pv::d112::OtherAttribute& a = r.others[i];
            const QVariant values[] = {d.idFG, d.idDeclaratie, idAsigurat, a.element, idRand, i + 1, a.name, a.value};
            QVarLengthArray<const QVariant*, 64> bound;
            for (const QVariant& v : values)
                bound.append(&v);
            others.write(othersMask, bound);
        }
    };
    int total = 0;
    for (Declaration& d : plan.declarations) {
        if (d.exists) {
            pv::db::Params flush;
            flush.set(QStringLiteral("@IdFG"), d.idFG);
            flush.set(QStringLiteral("@IdDeclaratie"), d.idDeclaratie);
            con.callProcedure(QStringLiteral("sv_FlushAll"), flush);
        } else {
            d.idDeclaratie = int(take(d.header.section));
        }
        const QVector<QVariant> key{d.idFG, d.idDeclaratie};
        writerOf(d.header.section, employerKeys, {QStringLiteral("FCO")})
            .write(key, d.header, {d.fco.isEmpty() ? QVariant() : QVariant(d.fco)});
        keep(d, 0, 0, d.header);
        for (const Row& r : d.employer) {
            const qint64 id = take(r.section);
            writerOf(r.section, employerKeys + QStringList{r.section->rowKey}, {}).write(key + QVector<QVariant>{id}, r);
            keep(d, 0, id, r);
        }
        for (Person& p : d.persons) {
            p.idAsigurat = take(p.row.section);
            const QVector<QVariant> personKey = key + QVector<QVariant>{p.idAsigurat};
            // The number of the person is the key of his lines even where
            // the form has no attribute for it: then it is written beside
            // the sections the person's rows show.
            const bool numbered = std::any_of(p.row.section->attributes.cbegin(), p.row.section->attributes.cend(),
                                              [](const XmlAttributeSource& a) {
                                                  return bareColumn(a.column).compare(QLatin1String("IdAsig"),
                                                                                      Qt::CaseInsensitive) == 0;
                                              });
            QStringList extra{QStringLiteral("eSecAB"), QStringLiteral("eSecD"), QStringLiteral("eSecE")};
            QVector<QVariant> extraValues = personSections(p);
            if (!numbered) {
                extra << QStringLiteral("IdAsig");
                extraValues << p.idAsig;
            }
            writerOf(p.row.section, employerKeys + QStringList{p.row.section->rowKey}, extra)
                .write(personKey, p.row, extraValues);
            keep(d, p.idAsigurat, 0, p.row);
            for (const Row& r : p.sections) {
                const qint64 id = take(r.section);
                writerOf(r.section,
                         employerKeys + QStringList{QStringLiteral("IdAsigurat"), r.section->rowKey}, {})
                    .write(personKey + QVector<QVariant>{id}, r);
                keep(d, p.idAsigurat, id, r);
            }
        }
        for (SectionWriter* w : writersInOrder)
            w->Flush();
        others.Flush();
        pv::db::Params stamp;
        stamp.set(QStringLiteral("@IdFG"), d.idFG);
        stamp.set(QStringLiteral("@IdDeclaratie"), d.idDeclaratie);
        stamp.set(QStringLiteral("@Modifica"), 1);
        con.callProcedure(QStringLiteral("_sv_Modificat"), stamp);
        total += int(d.persons.size());
        writeLog(con, QStringLiteral("Declaratia %1 pentru luna %2/%3 (versiunea %4)%5: %6 asigurati.")
                          .arg(d.cif)
                          .arg(d.period % 100, 2, 10, QLatin1Char('0'))
                          .arg(d.period / 100)
                          .arg(d.layout.version, d.exists ? QStringLiteral(" inlocuita") : QString())
                          .arg(d.persons.size()));
    }
    writeLog(con, QStringLiteral("Import terminat: %1 declaratii, %2 asigurati.").arg(plan.declarations.size()).arg(total));
}

// sv_ImpCSV(@Tabel): the staged lines become the file of the slot (the
// one filed before for the slot is replaced), kept as one compressed text:
// a file is read back whole, so a row a line would only be written, read
// and removed thirty thousand times over for a month of a large employer. A line left
// out of the staged numbering stays an empty line, so the faults name the
// file's own line numbers. The staged lines are removed once filed.
// The text of a file filed under its slot for the session's import (the
// one filed before for the slot is replaced).
void fileText(Connection& con, const pv::db::Params& p, const QString& text)
{
    con.execute(QStringLiteral("delete from sv_ImpCSVLinii where Sesiune = :ses and Slot = :s"), p);
    pv::db::Params row = p;
    // Compressed fast: the lines of a payroll file are mostly commas.
    row.set(QStringLiteral("t"), text.isEmpty() ? QByteArray() : qCompress(text.toUtf8(), 1));
    con.execute(QStringLiteral("insert into sv_ImpCSVLinii (Sesiune, Slot, NrLinie, Fisier, Continut) "
                               "values (:ses, :s, 1, :f, :t)"),
                row);
}

// The staged and filed lines of imports and splits whose session has
// ended (a program killed in the middle of an import): nobody will process
// or remove them but the next import, which does so before it files its own.
void sweepEndedSessions(Connection& con)
{
    for (const char* table : {"sv_ImpCSVLinii", "CSVVelmora_impD112", "impD112_Linii", "xx_XML"}) {
        const QString name = QString::fromLatin1(table);
        if (!con.tableExists(name))
            continue;
        const auto sessions = con.select(QStringLiteral("select distinct Sesiune from %1").arg(name));
        for (const auto& row : sessions.rows) {
            const QString session = row[0].toString();
            if (session == con.sessionId() || con.isSessionAlive(session))
                continue;
            con.execute(QStringLiteral("delete from %1 where Sesiune = :ses").arg(name),
                        params({{QStringLiteral("ses"), session}}));
        }
    }
}

// A NUL in a line is refused here, on either engine (one stores it, the
// other refuses it with a message of its own), naming the file and line.
void refuseNul(const QString& fileName, const QString& line, qsizetype lineNumber)
{
    if (line.contains(QChar(0)))
        throw DbError(QStringLiteral("Fisierul %1, linia %2: linia contine caracterul NUL.")
                          .arg(fileName.trimmed())
                          .arg(lineNumber));
}

// The keys of a file's filing: the session, the slot of the file's name
// (a name of no slot is refused) and the name.
pv::db::Params filingOf(Connection& con, const QString& fileName)
{
    const QString name = fileName.trimmed();
    const int slot = pv::d112::csvSlotOfFileName(name);
    if (slot == 0)
        throw DbError(QStringLiteral("Fisierul %1 nu este unul din fisierele PVP11201 .. PVP11210 (.csv).").arg(name));
    return params({{QStringLiteral("ses"), con.sessionId()}, {QStringLiteral("s"), slot},
                   {QStringLiteral("f"), name.left(260)}});
}

void impCsv(ProcCall& call)
{
    auto& con = call.connection();
    const QString name = call.inString(QStringLiteral("@Tabel")).trimmed();
    const pv::db::Params p = filingOf(con, name);
    sweepEndedSessions(con);
    QString text;
    int expected = 1;
    const auto cursor = con.openCursor(QStringLiteral("select Id, Continut from CSVVelmora_impD112 "
                                                      "where Sesiune = :ses order by Id"),
                                       p);
    while (cursor->next()) {
        const int id = cursor->value(0).toInt();
        if (id < expected)
            continue;  // numbered from 1
        for (; expected < id; ++expected)
            text += QLatin1Char('\n');
        if (id > 1)
            text += QLatin1Char('\n');
        const QString line = cursor->value(1).toString();
        refuseNul(name, line, id);
        if (line.contains(QLatin1Char('\n')))
            throw DbError(QStringLiteral("Fisierul %1, linia %2: linia contine un sfarsit de linie.").arg(name).arg(id));
        text += line;
        expected = id + 1;
    }
    fileText(con, p, text);
    con.execute(QStringLiteral("delete from CSVVelmora_impD112 where Sesiune = :ses"), p);
}

// sv_ImpDecExistente: the declarations the filed files would replace
// (IdFG, IdDeclaratie, cif, An, Luna). A fault of the files is raised.
void impDecExistente(ProcCall& call)
{
    const ImportPlan plan = readImport(call.connection(), sessionOf(call));
    pv::db::ResultSet rs;
    rs.columns = {{QStringLiteral("IdFG"), FieldType::Integer, 0},
                  {QStringLiteral("IdDeclaratie"), FieldType::Integer, 0},
                  {QStringLiteral("cif"), FieldType::LargeInt, 0},
                  {QStringLiteral("An"), FieldType::Integer, 0},
                  {QStringLiteral("Luna"), FieldType::Integer, 0}};
    for (const Declaration& d : plan.declarations)
        if (d.exists)
            rs.rows.append({d.idFG, d.idDeclaratie, d.cif, d.period / 100, d.period % 100});
    call.setResult(std::move(rs));
}

// sv_ImpDec(@LogLevel, @Inlocuieste): builds the declarations of the filed
// files, all of them or none. A fault takes back everything the call
// wrote, forgets the filed lines and is reported, not raised: the return
// value is 1, the log's newest row and the result's Mesaj hold the text.
void impDec(ProcCall& call)
{
    auto& con = call.connection();
    const int logLevel = int(call.inInt(QStringLiteral("@LogLevel"), 1));
    const bool replace = call.inInt(QStringLiteral("@Inlocuieste"), 0) == 1;
    const QString session = sessionOf(call);
    QString error;
    try {
        pv::db::TransactionScope tran(con);
        ImportPlan plan = readImport(con, session);
        if (plan.declarations.isEmpty())
            throw DbError(QStringLiteral("Fisierul %1 nu contine nicio declaratie.").arg(pv::d112::csvSlotCode(1)));
        writeDeclarations(con, plan, replace, logLevel);
        tran.commit();
    } catch (const DbError& e) {
        error = e.message();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    clearStaged(con, session);
    if (!error.isEmpty())
        writeLog(con, QStringLiteral("Eroare: ") + error);
    call.setReturnValue(error.isEmpty() ? 0 : 1);
    pv::db::ResultSet rs;
    rs.columns = {{QStringLiteral("Mesaj"), FieldType::String, 800}};
    rs.rows.append({error});
    call.setResult(std::move(rs));
}

void impAnuleaza(ProcCall& call) { clearStaged(call.connection(), sessionOf(call)); }

} // namespace payroll_import

void FilePayrollLines(Connection& con, const QString& fileName, const QStringList& lines)
{
    const pv::db::Params p = payroll_import::filingOf(con, fileName);
    pv::db::TransactionScope tran(con);
    payroll_import::sweepEndedSessions(con);
    // What sv_ImpCSV leaves: no staged line of the session.
    con.execute(QStringLiteral("delete from CSVVelmora_impD112 where Sesiune = :ses"), p);
    qsizetype size = lines.size();
    for (const QString& line : lines) {
        payroll_import::refuseNul(fileName, line, &line - lines.constData() + 1);
        if (line.contains(QLatin1Char('\n')))
            throw DbError(QStringLiteral("Fisierul %1, linia %2: linia contine un sfarsit de linie.")
                              .arg(fileName.trimmed())
                              .arg(&line - lines.constData() + 1));
        size += line.size();
    }
    QString text;
    text.reserve(size);
    for (qsizetype k = 0; k < lines.size(); ++k) {
        if (k > 0)
            text += QLatin1Char('\n');
        text += lines[k];
    }
    payroll_import::fileText(con, p, text);
    tran.commit();
}

void SweepEndedImports(Connection& con) { payroll_import::sweepEndedSessions(con); }

void registerImportProcedures()
{
    auto& reg = ProcedureRegistry::instance();
    reg.add(def("sv_ImpCSV", {in("@Tabel", FieldType::String, 260)}, payroll_import::impCsv));
    reg.add(def("sv_ImpDecExistente", {in("@Sesiune", FieldType::String, 200)}, payroll_import::impDecExistente));
    reg.add(def("sv_ImpDec",
                {in("@LogLevel", FieldType::Integer), in("@Inlocuieste", FieldType::Integer),
                 in("@Sesiune", FieldType::String, 200)},
                payroll_import::impDec));
    reg.add(def("sv_ImpAnuleaza", {in("@Sesiune", FieldType::String, 200)}, payroll_import::impAnuleaza));
}

} // namespace pv::database::d112
