/*
 * Reads the XML catalogue of the declaration's datasets and fields and turns one version of it
 * into SQL and a business-object resource. fromXml goes through the elements once, settling
 * defaults and keys on the way, and keeps the fields of all versions side by side. dataSets cuts
 * that down to copies with one version's fields; the SQL builders expect such a copy, since an
 * uncut dataset can hold a field name several times. resourceText brings the parts together,
 * dataset by dataset.
 */
#include "d112/D112Catalogue.h"

#include <QHash>
#include <QSet>
#include <mutex>

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <stdexcept>

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope.
static void initD112CatalogueResource() { Q_INIT_RESOURCE(d112_catalogue); }

namespace pv::d112 {

namespace {

// Attributes a <Fields> group passes to its fields (a field's own win).
struct FieldDefaults {
    QXmlStreamAttributes attrs;
    QString get(const QXmlStreamAttributes& own, const char* name) const
    {
        // The test is for presence, not for text: an attribute the field gives as empty still
        // overrides its group's. With table="X" on the group and table="" on the field, the field
        // goes to the dataset's main table.
        if (own.hasAttribute(QLatin1String(name)))
            return own.value(QLatin1String(name)).toString();
        return attrs.value(QLatin1String(name)).toString();
    }
};

// Builds a field from its own attributes laid over its group's. Missing numbers become 0, and
// visible holds unless the text is exactly "false", while the other flags need exactly "true". The
// dataset must already have its table, which is the field's default.
CatalogueField readField(const QXmlStreamAttributes& own, const FieldDefaults& d, const QString& name,
                         const CatalogueDataSet& ds)
{
    CatalogueField f;
    f.name = name;
    f.column = d.get(own, "column");
    if (f.column.isEmpty())
        f.column = name;
    const QString table = d.get(own, "table");
    // An empty table in the field means it is not written, so three cases are kept apart: nothing
    // given takes the dataset's main table, "-" gives none, and another name stays as it is.
    f.table = table.isEmpty() ? ds.table : (table == QLatin1String("-") ? QString() : table);
    const QString write = d.get(own, "write");
    if (write == QLatin1String("false"))
        f.table.clear();
    f.type = d.get(own, "type");
    f.size = d.get(own, "size").toInt();
    f.digits = d.get(own, "digits").toInt();
    f.decimals = d.get(own, "decimals").toInt();
    f.caption = d.get(own, "caption");
    if (f.caption.isEmpty())
        f.caption = name;
    f.displayFormat = d.get(own, "format");
    f.editFormat = d.get(own, "edit");
    f.editMask = d.get(own, "mask");
    f.readOnly = d.get(own, "readOnly") == QLatin1String("true");
    f.info = d.get(own, "info") == QLatin1String("true");
    f.visible = d.get(own, "visible") != QLatin1String("false");
    f.nullAs = d.get(own, "nullAs");
    f.select = d.get(own, "select").simplified();
    f.xml = d.get(own, "xml");
    f.element = d.get(own, "element");
    f.from = d.get(own, "from");
    f.to = d.get(own, "to");
    f.required = d.get(own, "required") == QLatin1String("true");
    f.min = d.get(own, "min").toInt();
    f.lead = d.get(own, "lead") == QLatin1String("true");
    // Amounts and counts show grouped by thousands unless told otherwise.
    if (f.displayFormat.isEmpty() && (f.type == QLatin1String("Money") || f.type == QLatin1String("Count"))) {
        f.displayFormat = QStringLiteral("### ### ### ##0.");
        if (f.editFormat.isEmpty())
            f.editFormat = QStringLiteral("#0.");
    }
    return f;
}

[[noreturn]] void fail(const QXmlStreamReader& r, const QString& file, const QString& what)
{
    throw std::runtime_error(QStringLiteral("%1:%2: %3").arg(file).arg(r.lineNumber()).arg(what).toStdString());
}

// A hand-written Select must give its main table this alias, because the generated columns and the
// period condition are put into it with DS or T in front.
QString alias(const CatalogueDataSet& ds)
{
    return ds.name == QLatin1String("Master") ? QStringLiteral("DS") : QStringLiteral("T");
}

QString xmlEscape(const QString& s)
{
    QString out = s;
    // The ampersand goes first; replaced later, it would escape again the ampersands the other
    // three replacements put in.
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return out;
}

QList<QString> tablesOf(const CatalogueDataSet& ds)
{
    QList<QString> t{ds.table};
    if (!ds.joined.isEmpty())
        t << ds.joined;
    return t;
}

// The columns written to `table`: the keys first, then the fields that
// belong there, each once.
QList<QPair<QString, QString>> writtenColumns(const CatalogueDataSet& ds, const QString& table)
{
    QList<QPair<QString, QString>> cols; // column, parameter (field) name
    QStringList seen;
    auto add = [&](const QString& column, const QString& param) {
        if (seen.contains(column, Qt::CaseInsensitive))
            return;
        seen << column;
        cols.append({column, param});
    };
    // The keys go in whatever table their field belongs to, which is how a joined row gets the
    // values its join needs. With keys A, own key B and a field C of the joined table, that table
    // gets A, B and C. A key that is also declared as a field is not added a second time.
    for (const QString& k : ds.writeKeys()) {
        const CatalogueField* f = ds.field(k);
        add(f ? f->column : k, f ? f->name : k);
    }
    for (const CatalogueField& f : ds.fields)
        if (f.table.compare(table, Qt::CaseInsensitive) == 0)
            add(f.column, f.name);
    return cols;
}

// Finds the row by the key values it had before the change. modifySql also sets the key columns,
// from the plain parameters, so a condition on those would miss a row whose key is changing. Keys
// A and B give "A = :OLD_A and B = :OLD_B".
QString whereOld(const CatalogueDataSet& ds)
{
    QStringList parts;
    for (const QString& k : ds.writeKeys()) {
        const CatalogueField* f = ds.field(k);
        parts << QStringLiteral("%1 = :OLD_%2").arg(f ? f->column : k, f ? f->name : k);
    }
    return parts.join(QLatin1String(" and "));
}

} // namespace

bool LacksInVersion(const QString& version, const QString& dataSet, const QString& field)
{
    // The names of each version ("asigc", "asiga.a_8r"), made once.
    static std::mutex mutex;
    static QHash<QString, QSet<QString>> names;
    auto namesOf = [](const QString& v) {
        auto it = names.find(v);
        if (it == names.end()) {
            QSet<QString> set;
            for (const CatalogueDataSet& ds : D112Catalogue::instance().dataSets(v)) {
                set.insert(ds.name.toLower());
                for (const CatalogueField& f : ds.fields)
                    set.insert(ds.name.toLower() + QLatin1Char('.') + f.name.toLower());
            }
            it = names.insert(v, set);
        }
        // Handed out as a copy, which is cheap because Qt shares the data, since a later insert
        // may move the map's entries.
        return *it;
    };
    const QString key = field.isEmpty() ? dataSet.toLower() : dataSet.toLower() + QLatin1Char('.') + field.toLower();
    std::lock_guard lock(mutex);
    if (namesOf(version).contains(key))
        return false;
    // Reached only when the version has not the name. A field that exists only from 2507 on gives
    // true for 2501; a misspelt one is found nowhere and gives false.
    for (const CatalogueVersion& v : D112Catalogue::instance().versions())
        if (namesOf(v.id).contains(key))
            return true;
    return false;
}

bool InVersion(const QString& version, const QString& from, const QString& to)
{
    // A plain text comparison, which follows time as long as the ids have the same length. Both
    // ends count: for 2307 to 2412, the version 2412 is in and 2501 is out.
    return (from.isEmpty() || version >= from) && (to.isEmpty() || version <= to);
}

QString CatalogueField::resourceType() const
{
    if (type == QLatin1String("Money") || type == QLatin1String("Decimal"))
        return QStringLiteral("BCD");
    if (type == QLatin1String("Count"))
        return QStringLiteral("Integer");
    return type;
}

QString CatalogueField::sqlType() const
{
    // Money is kept without decimals, while a Decimal with digits 7 and decimals 2 becomes
    // numeric(7,2). Integer and Count, like a type not named here, fall through to the last line.
    if (type == QLatin1String("Money"))
        return QStringLiteral("numeric(15,0)");
    if (type == QLatin1String("Decimal"))
        return QStringLiteral("numeric(%1,%2)").arg(digits).arg(decimals);
    if (type == QLatin1String("String"))
        return QStringLiteral("varchar(%1)").arg(size);
    if (type == QLatin1String("Date") || type == QLatin1String("DateTime"))
        return QStringLiteral("timestamp(3)");
    if (type == QLatin1String("SmallInt"))
        return QStringLiteral("smallint");
    return QStringLiteral("integer");
}

// Gives the first match, ignoring case, or nullptr. In an uncut dataset that match may belong to
// another version than the one wanted. The pointer leads into this dataset's list and holds only
// while the list is unchanged.
const CatalogueField* CatalogueDataSet::field(const QString& n) const
{
    for (const CatalogueField& f : fields)
        if (f.name.compare(n, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// The own key comes last unless the keys already name it: keys A B with own key C give A B C, with
// own key b they stay A B. The join and the write statements follow this order.
QStringList CatalogueDataSet::writeKeys() const
{
    QStringList k = keys;
    if (!k.contains(key, Qt::CaseInsensitive))
        k << key;
    return k;
}

D112Catalogue D112Catalogue::fromXml(const QByteArray& xml, const QString& fileName)
{
    D112Catalogue c;
    QXmlStreamReader r(xml);
    // The dataset being filled, which is the last of the list, or null outside one. Appending may
    // move the list's entries, so the pointer is set anew right after each append.
    CatalogueDataSet* cur = nullptr;
    QList<FieldDefaults> groups;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const QString tag = r.name().toString();
            const QXmlStreamAttributes a = r.attributes();
            if (tag == QLatin1String("D112Catalogue"))
                continue;
            if (tag == QLatin1String("Version")) {
                CatalogueVersion v;
                v.id = a.value(QLatin1String("id")).toString();
                v.periodFrom = a.value(QLatin1String("periodFrom")).toString();
                v.xmlNamespace = a.value(QLatin1String("namespace")).toString();
                v.caption = a.value(QLatin1String("caption")).toString();
                v.schema = a.value(QLatin1String("schema")).toString();
                // A version followed by months of no version of this
                // catalogue says where its own end.
                v.periodTo = a.value(QLatin1String("periodTo")).toString();
                if (v.id.isEmpty() || v.periodFrom.size() != 8 || (!v.periodTo.isEmpty() && v.periodTo.size() != 8))
                    fail(r, fileName, QStringLiteral("a version needs an id and a period yyyymmdd"));
                // The order matters twice: InVersion compares the ids as text in the same way, and
                // the next step closes the previous version with this one's start.
                if (!c.m_versions.isEmpty() && c.m_versions.last().id >= v.id)
                    fail(r, fileName, QStringLiteral("versions must be listed in the order of time"));
                // Ends the previous version where this one starts, unless it ends earlier by
                // itself. A version from 20250101 with no end gets periodTo 20250701 when the next
                // starts then; a stated end of 20250401 stays, and the months between belong to
                // neither.
                if (!c.m_versions.isEmpty()
                    && (c.m_versions.last().periodTo.isEmpty() || c.m_versions.last().periodTo > v.periodFrom))
                    c.m_versions.last().periodTo = v.periodFrom;
                c.m_versions << v;
            } else if (tag == QLatin1String("DataSet")) {
                CatalogueDataSet ds;
                ds.name = a.value(QLatin1String("name")).toString();
                ds.table = a.value(QLatin1String("table")).toString();
                ds.joined = a.value(QLatin1String("joined")).toString();
                ds.parent = a.value(QLatin1String("parent")).toString();
                ds.keys = a.value(QLatin1String("keys")).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
                ds.params = a.value(QLatin1String("params")).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
                if (ds.params.isEmpty() && !a.value(QLatin1String("parent")).isEmpty())
                    ds.params = ds.keys;
                ds.key = a.value(QLatin1String("key")).toString();
                ds.counter = a.value(QLatin1String("counter")).toString();
                ds.manyRows = a.value(QLatin1String("rows")) != QLatin1String("one");
                ds.element = a.value(QLatin1String("element")).toString();
                if (a.value(QLatin1String("xml")) == QLatin1String("-"))
                    ds.element.clear();
                ds.elementTo = a.value(QLatin1String("elementTo")).toString();
                ds.from = a.value(QLatin1String("from")).toString();
                ds.to = a.value(QLatin1String("to")).toString();
                if (ds.name.isEmpty() || ds.table.isEmpty() || ds.key.isEmpty())
                    fail(r, fileName, QStringLiteral("a dataset needs a name, a table and a key"));
                c.m_dataSets << ds;
                cur = &c.m_dataSets.last();
                groups.clear();
            } else if (tag == QLatin1String("Select")) {
                if (!cur)
                    fail(r, fileName, QStringLiteral("Select outside a dataset"));
                cur->select = r.readElementText().trimmed();
            } else if (tag == QLatin1String("Fields")) {
                if (!cur)
                    fail(r, fileName, QStringLiteral("Fields outside a dataset"));
                FieldDefaults d;
                // Nested groups pass on what the outer ones gave.
                if (!groups.isEmpty())
                    d.attrs = groups.last().attrs;
                for (const auto& x : a)
                    if (x.name() != QLatin1String("names")) {
                        // The outer value is taken out before the inner one is added, so the name
                        // stands once and the innermost group wins.
                        d.attrs.removeIf([&](const QXmlStreamAttribute& y) { return y.name() == x.name(); });
                        d.attrs.append(x);
                    }
                groups << d;
                // Fields listed by name have no attributes of their own: they take the group's,
                // and their name serves as column and caption where the group gives none. names="A
                // B" with type="Money" makes two Money fields, A and B.
                for (const QString& n :
                     a.value(QLatin1String("names")).toString().split(QRegularExpression(QStringLiteral("\\s+")),
                                                                       Qt::SkipEmptyParts))
                    cur->fields << readField({}, d, n, *cur);
            } else if (tag == QLatin1String("Field")) {
                if (!cur)
                    fail(r, fileName, QStringLiteral("Field outside a dataset"));
                const QString n = a.value(QLatin1String("name")).toString();
                if (n.isEmpty())
                    fail(r, fileName, QStringLiteral("a field needs a name"));
                CatalogueField f = readField(a, groups.isEmpty() ? FieldDefaults{} : groups.last(), n, *cur);
                if (f.type.isEmpty())
                    fail(r, fileName, QStringLiteral("field %1 has no type").arg(n));
                // Two declarations of a field must cover versions apart.
                auto overlap = [](const CatalogueField& x, const CatalogueField& y) {
                    // Both ends are inclusive and an empty one is open. A field up to 2412 and its
                    // namesake from 2501 lie apart; up to 2501 and from 2501 share that version
                    // and are refused.
                    return (x.from.isEmpty() || y.to.isEmpty() || x.from <= y.to)
                           && (y.from.isEmpty() || x.to.isEmpty() || y.from <= x.to);
                };
                for (const CatalogueField& g : cur->fields)
                    if (g.name.compare(n, Qt::CaseInsensitive) == 0 && overlap(f, g))
                        fail(r, fileName, QStringLiteral("field %1 is declared twice for one version").arg(n));
                cur->fields << f;
            } else {
                fail(r, fileName, QStringLiteral("unknown element %1").arg(tag));
            }
        } else if (r.isEndElement()) {
            if (r.name() == QLatin1String("Fields") && !groups.isEmpty())
                groups.removeLast();
            else if (r.name() == QLatin1String("DataSet")) {
                // Keys the dataset does not declare are its first fields:
                // read, written, hidden and not part of the file.
                QList<CatalogueField> keys;
                // Done at the end tag because only then is it known which keys were declared. The
                // new fields are gathered apart and put in front after the loop, so they keep the
                // order of writeKeys.
                for (const QString& k : cur->writeKeys())
                    if (!cur->field(k)) {
                        CatalogueField f;
                        f.name = f.column = k;
                        f.table = cur->table;
                        f.type = QStringLiteral("Integer");
                        f.caption = k;
                        f.visible = false;
                        f.xml = QStringLiteral("-");
                        keys << f;
                    }
                cur->fields = keys + cur->fields;
                cur = nullptr;
            }
        }
    }
    // Malformed XML also ends the loop, so without this test a half-read catalogue would be
    // returned.
    if (r.hasError())
        fail(r, fileName, r.errorString());
    return c;
}

const D112Catalogue& D112Catalogue::instance()
{
    // Built at the first call, and only once even if several threads arrive together. When the
    // lambda throws, nothing is kept and the next call tries again.
    static const D112Catalogue c = [] {
        initD112CatalogueResource();
        QFile f(QStringLiteral(":/d112/D112Catalogue.xml"));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("the D112 catalogue is not compiled in");
        return fromXml(f.readAll(), QStringLiteral("D112Catalogue.xml"));
    }();
    return c;
}

const CatalogueVersion* D112Catalogue::version(const QString& id) const
{
    for (const CatalogueVersion& v : m_versions)
        if (v.id == id)
            return &v;
    return nullptr;
}

// The version is only compared, not looked up, so an unknown id raises no error and gets whatever
// its place in the order selects. Where the version must exist, ask version() first, as
// resourceText does.
QList<CatalogueDataSet> D112Catalogue::dataSets(const QString& version) const
{
    QList<CatalogueDataSet> out;
    for (const CatalogueDataSet& ds : m_dataSets) {
        if (!InVersion(version, ds.from, ds.to))
            continue;
        CatalogueDataSet v = ds;
        // Past elementTo only the file element is dropped. The dataset and its fields stay, so SQL
        // is still made for its rows. With elementTo 2412, version 2501 keeps the table but has an
        // empty element.
        if (!InVersion(version, QString(), ds.elementTo))
            v.element.clear();
        v.fields.clear();
        for (const CatalogueField& f : ds.fields)
            if (InVersion(version, f.from, f.to))
                v.fields << f;
        out << v;
    }
    return out;
}

CatalogueDataSet D112Catalogue::dataSet(const QString& version, const QString& name) const
{
    for (const CatalogueDataSet& ds : dataSets(version))
        if (ds.name.compare(name, Qt::CaseInsensitive) == 0)
            return ds;
    throw std::out_of_range(QStringLiteral("the D112 version %1 has no dataset %2").arg(version, name).toStdString());
}

bool D112Catalogue::hasDataSet(const QString& version, const QString& name) const
{
    for (const CatalogueDataSet& ds : dataSets(version))
        if (ds.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString D112Catalogue::selectSql(const CatalogueDataSet& ds, const CatalogueVersion& v)
{
    const QString a = alias(ds);
    QStringList cols;
    for (const CatalogueField& f : ds.fields) {
        QString expr;
        if (!f.select.isEmpty())
            expr = f.select;
        else {
            // The table a field is written to also decides where it is read from. A field that is
            // not written has no table and is read from the main one, so a read-only column of the
            // joined table needs its own select expression.
            const QString owner = (!ds.joined.isEmpty() && f.table.compare(ds.joined, Qt::CaseInsensitive) == 0)
                                      ? QStringLiteral("J")
                                      : a;
            expr = owner + QLatin1Char('.') + f.column;
        }
        if (!f.nullAs.isEmpty())
            expr = QStringLiteral("coalesce(%1, %2)").arg(expr, f.nullAs);
        cols << QStringLiteral("%1 as %2").arg(expr, f.name);
    }
    QString period;
    // Year and month make one number: June 2025 is 2025 * 100 + 6 = 202506. A list range includes
    // its last month, hence <=, but periodTo is the first period after the version, hence <. A
    // periodTo of 20250701 is cut to 202507, so 202506 is the last month listed.
    if (v.listFrom > 0) {
        period = QStringLiteral("%1.An * 100 + %1.Luna >= %2").arg(a).arg(v.listFrom);
        if (v.listTo > 0)
            period += QStringLiteral(" and %1.An * 100 + %1.Luna <= %2").arg(a).arg(v.listTo);
    } else {
        period = QStringLiteral("%1.An * 100 + %1.Luna >= %2").arg(a, v.periodFrom.left(6));
        if (!v.periodTo.isEmpty())
            period += QStringLiteral(" and %1.An * 100 + %1.Luna < %2").arg(a, v.periodTo.left(6));
    }

    QString sql = ds.select;
    if (sql.isEmpty()) {
        QStringList where;
        for (const QString& k : ds.params)
            where << QStringLiteral("%1.%2 = :%2").arg(a, k);
        sql = QStringLiteral("select {columns}\nfrom %1 %2\n").arg(ds.table, a);
        if (!ds.joined.isEmpty()) {
            QStringList on;
            // All the keys take part, and the join is inner, so a row without its companion in the
            // joined table does not appear. Keys A and own key B give "J.A = T.A and J.B = T.B".
            for (const QString& k : ds.writeKeys())
                on << QStringLiteral("J.%1 = %2.%1").arg(k, a);
            sql += QStringLiteral("inner join %1 J on %2\n").arg(ds.joined, on.join(QLatin1String(" and ")));
        }
        // The header list keeps to the version's periods.
        if (ds.parent.isEmpty())
            where << QStringLiteral("{period}");
        if (!where.isEmpty())
            sql += QStringLiteral("where ") + where.join(QLatin1String(" and ")) + QLatin1Char('\n');
        sql += QStringLiteral("order by %1.%2").arg(a, ds.key);
    }
    // Filled in last so that hand-written and generated texts are treated alike. A hand-written
    // Select is kept to the period only where it contains the {period} mark.
    sql.replace(QLatin1String("{columns}"), cols.join(QLatin1String(",\n       ")));
    sql.replace(QLatin1String("{period}"), period);
    return sql;
}

// Columns and parameters are named apart: a field F stored in column C gives C in the column list
// and :F among the values. The key parameters appear again in the joined table's statement.
QString D112Catalogue::insertSql(const CatalogueDataSet& ds)
{
    QStringList stmts;
    for (const QString& t : tablesOf(ds)) {
        QStringList c, p;
        for (const auto& [column, param] : writtenColumns(ds, t)) {
            c << column;
            p << QLatin1Char(':') + param;
        }
        stmts << QStringLiteral("insert into %1 (%2)\nvalues (%3)")
                     .arg(t, c.join(QLatin1String(", ")), p.join(QLatin1String(", ")));
    }
    return stmts.join(QLatin1String("\n!\n"));
}

// Sets all the written columns of a table, changed or not, the keys included. Both tables are
// searched by the same old keys, so the joined one must carry every key column.
QString D112Catalogue::modifySql(const CatalogueDataSet& ds)
{
    QStringList stmts;
    for (const QString& t : tablesOf(ds)) {
        QStringList set;
        for (const auto& [column, param] : writtenColumns(ds, t))
            set << QStringLiteral("%1 = :%2").arg(column, param);
        stmts << QStringLiteral("update %1 set %2\nwhere %3").arg(t, set.join(QLatin1String(", ")), whereOld(ds));
    }
    return stmts.join(QLatin1String("\n!\n"));
}

QString D112Catalogue::deleteSql(const CatalogueDataSet& ds)
{
    QStringList stmts;
    QList<QString> tables = tablesOf(ds);
    // The companion rows go first.
    std::reverse(tables.begin(), tables.end());
    for (const QString& t : tables)
        stmts << QStringLiteral("delete from %1 where %2").arg(t, whereOld(ds));
    return stmts.join(QLatin1String("\n!\n"));
}

QByteArray D112Catalogue::resourceText(const QString& versionId, const QString& className) const
{
    return resourceText(versionId, className, 0, 0);
}

QByteArray D112Catalogue::resourceText(const QString& versionId, const QString& className, int listFrom,
                                       int listTo) const
{
    const CatalogueVersion* found = version(versionId);
    if (!found)
        throw std::out_of_range(QStringLiteral("no D112 version %1").arg(versionId).toStdString());
    // The range is set on a copy, because the catalogue is shared and must stay as read. listTo
    // counts only together with listFrom: 0 and 202512 still list the version's own periods.
    CatalogueVersion listed = *found;
    if (listFrom > 0) {
        listed.listFrom = listFrom;
        listed.listTo = listTo;
    }
    const CatalogueVersion* v = &listed;
    QString out;
    out += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BusinessObject class=\"%1\">\n")
               .arg(xmlEscape(className));
    // CDATA lets the SQL keep its comparison signs and ampersands unescaped. Both texts go into
    // one arg call, which replaces in a single pass, so a %1 inside the SQL is left alone.
    auto cdata = [](const QString& tag, const QString& text) {
        return QStringLiteral("    <%1><![CDATA[\n%2\n    ]]></%1>\n").arg(tag, text);
    };
    auto fieldsXml = [](const CatalogueDataSet& ds) {
        QString s;
        for (const CatalogueField& f : ds.fields) {
            s += QStringLiteral("    <Field name=\"%1\" type=\"%2\"").arg(f.name, f.resourceType());
            if (f.type == QLatin1String("String"))
                s += QStringLiteral(" size=\"%1\"").arg(f.size);
            s += QStringLiteral(" DisplayLabel=\"%1\"").arg(xmlEscape(f.caption));
            if (!f.displayFormat.isEmpty())
                s += QStringLiteral(" DisplayFormat=\"%1\"").arg(xmlEscape(f.displayFormat));
            if (!f.editFormat.isEmpty())
                s += QStringLiteral(" EditFormat=\"%1\"").arg(xmlEscape(f.editFormat));
            if (!f.editMask.isEmpty())
                s += QStringLiteral(" EditMask=\"%1\"").arg(xmlEscape(f.editMask));
            if (!f.visible)
                s += QStringLiteral(" Visible=\"false\"");
            s += QStringLiteral("/>\n");
        }
        return s;
    };
    for (const CatalogueDataSet& ds : dataSets(versionId)) {
        const QString select = selectSql(ds, *v);
        if (ds.name == QLatin1String("Master")) {
            // The header rides on the master-detail base's query, provider
            // and update component.
            out += QStringLiteral("  <TQuery name=\"qMaster\">\n") + cdata(QStringLiteral("SQL"), select)
                   + QStringLiteral("  </TQuery>\n");
            out += QStringLiteral("  <TClientDataSet name=\"Master\">\n") + fieldsXml(ds)
                   + QStringLiteral("  </TClientDataSet>\n");
            out += QStringLiteral("  <TProviderUpdateSQL name=\"uMaster\">\n") + cdata(QStringLiteral("InsertSQL"), insertSql(ds))
                   + cdata(QStringLiteral("ModifySQL"), modifySql(ds)) + cdata(QStringLiteral("DeleteSQL"), deleteSql(ds))
                   + QStringLiteral("  </TProviderUpdateSQL>\n");
            continue;
        }
        out += QStringLiteral("  <TQivClientDataSet name=\"%1\">\n").arg(ds.name) + cdata(QStringLiteral("SQL"), select);
        // These are the names the generated where clause binds, such as :A for a key A, so a
        // hand-written Select must bind the same ones. Master gets no such lines.
        for (const QString& k : ds.params)
            out += QStringLiteral("    <Param name=\"%1\" type=\"Integer\"/>\n").arg(k);
        out += fieldsXml(ds) + cdata(QStringLiteral("InsertSQL"), insertSql(ds))
               + cdata(QStringLiteral("ModifySQL"), modifySql(ds)) + cdata(QStringLiteral("DeleteSQL"), deleteSql(ds))
               + QStringLiteral("  </TQivClientDataSet>\n");
    }
    out += QStringLiteral("</BusinessObject>\n");
    return out.toUtf8();
}

} // namespace pv::d112
