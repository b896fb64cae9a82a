/*
 * Turns the field catalogue into the layouts by which declaration rows become elements and
 * attributes of a file. A year and month first pick a catalogue version, then that version's
 * datasets are walked in catalogue order and each one with a file element yields one layout entry.
 * The root element has to be known before the walk, because an entry's level depends on it. The
 * installed source keeps finished layouts by version, behind a mutex, and returns copies of them.
 */
#include "d112/file/DeclarationLayouts.h"

#include <QHash>
#include <memory>
#include <mutex>

#include "platform/db/DbTypes.h"

namespace pv::d112 {

namespace {

// Type names outside the listed ones are written as text. A Decimal without decimal places counts
// as Whole, so decimals 2 gives Decimal and decimals 0 gives Whole.
XmlValueKind kindOf(const CatalogueField& f)
{
    const QString& t = f.type;
    if (t == QLatin1String("Money") || t == QLatin1String("Integer") || t == QLatin1String("SmallInt") ||
        t == QLatin1String("Count"))
        return XmlValueKind::Whole;
    if (t == QLatin1String("Decimal"))
        return f.decimals > 0 ? XmlValueKind::Decimal : XmlValueKind::Whole;
    if (t == QLatin1String("Date") || t == QLatin1String("DateTime"))
        return XmlValueKind::Date;
    return XmlValueKind::Text;
}

// The order of the tests decides the level. A dataset keyed by the person alone is the person
// itself, while one that merely has IdAsigurat among its keys is a section of that person. What is
// left belongs to the employer.
XmlLevel levelOf(const CatalogueDataSet& ds, const QString& rootElement)
{
    if (ds.element == rootElement)
        return XmlLevel::Root;
    if (ds.key.compare(QLatin1String("IdAsigurat"), Qt::CaseInsensitive) == 0)
        return XmlLevel::Person;
    if (ds.keys.contains(QStringLiteral("IdAsigurat"), Qt::CaseInsensitive))
        return XmlLevel::PersonSection;
    return XmlLevel::EmployerSection;
}

} // namespace

DeclarationLayout declarationLayout(const D112Catalogue& catalogue, const QString& version)
{
    const CatalogueVersion* v = catalogue.version(version);
    if (!v)
        throw pv::db::DbError(QStringLiteral("Versiunea %1 a declaratiei D112 nu exista.").arg(version));
    DeclarationLayout layout;
    layout.rootNamespace = v->xmlNamespace;
    layout.schema = v->schema;
    // Every published form puts the persons after the employer element, as
    // children of the root.
    layout.personsInsideEmployer = false;

    const QList<CatalogueDataSet> sets = catalogue.dataSets(version);
    // The header is the dataset without a parent; its element is the root.
    QString rootElement;
    for (const CatalogueDataSet& ds : sets)
        if (ds.parent.isEmpty() && !ds.element.isEmpty())
            rootElement = ds.element;

    for (const CatalogueDataSet& ds : sets) {
        if (ds.element.isEmpty())
            continue;
        XmlElementLayout e;
        e.element = ds.element;
        e.level = levelOf(ds, rootElement);
        e.table = ds.table;
        // A person dataset without an IdAsig field falls back to its own key, and the root has no
        // row key.
        e.joined = ds.joined;
        // Persons follow their number in the file.
        e.rowKey = e.level == XmlLevel::Person && ds.field(QStringLiteral("IdAsig")) ? QStringLiteral("IdAsig")
                   : e.level == XmlLevel::Root                                      ? QString()
                                                                                    : ds.key;
        // Filled only while the header dataset is read; it is added as an entry of its own right
        // after the root.
        XmlElementLayout employer;
        for (const CatalogueField& f : ds.fields) {
            // Fields computed by the dataset's own query are not the form's.
            if (f.xmlName().isEmpty() || !f.select.isEmpty())
                continue;
            XmlAttributeSource a;
            // The prefix is the alias of the table that holds the column: j for the joined table,
            // t for the dataset's own.
            a.column = (!ds.joined.isEmpty() && f.table == ds.joined ? QStringLiteral("j.") : QStringLiteral("t.")) +
                       f.column;
            a.attribute = f.xmlName();
            a.kind = kindOf(f);
            a.caption = f.caption;
            // The rules of the attribute hold for the forms the program can
            // check against their schema.
            if (!v->schema.isEmpty()) {
                a.required = f.required;
                a.min = f.min;
                a.lead = f.lead;
            }
            // An empty element name means that the attribute sits on the dataset's own element.
            const QString element = f.element.isEmpty() || f.element == ds.element ? QString() : f.element;
            if (e.level == XmlLevel::Root && !element.isEmpty()) {
                // The header's employer fields make the employer element.
                if (employer.element.isEmpty()) {
                    employer.element = element;
                    employer.level = XmlLevel::Employer;
                    employer.table = e.table;
                }
                // The first foreign element met in the header becomes the employer. Header fields
                // of a further element stay with the root entry and keep their element name.
                if (element == employer.element) {
                    employer.attributes << a;
                    continue;
                }
            }
            a.element = element;
            e.attributes << a;
        }
        layout.elements << e;
        if (!employer.element.isEmpty())
            layout.elements << employer;
    }
    return layout;
}

QString versionOfPeriod(const D112Catalogue& catalogue, int An, int Luna)
{
    const int period = An * 100 + Luna;
    // The first version that fits wins. The start month is included and the end month is not: with
    // periods 201904 to 201907, June 2019 gives 201906 and fits, while July gives 201907 and does
    // not. An empty end leaves the version open.
    for (const CatalogueVersion& v : catalogue.versions()) {
        const int from = v.periodFrom.left(6).toInt();
        const int to = v.periodTo.isEmpty() ? 0 : v.periodTo.left(6).toInt();
        if (period >= from && (to == 0 || period < to))
            return v.id;
    }
    throw pv::db::DbError(
        QStringLiteral("Nu exista o versiune a declaratiei D112 pentru luna %1/%2.").arg(Luna).arg(An));
}

void installDeclarationLayouts()
{
    struct Cache {
        std::mutex mutex;
        QHash<QString, DeclarationLayout> layouts;
    };
    // Shared ownership keeps the cache alive for as long as the installed function exists, after
    // this call has returned.
    auto cache = std::make_shared<Cache>();
    setDeclarationLayoutSource([cache](int An, int Luna) {
        const D112Catalogue& catalogue = D112Catalogue::instance();
        const QString version = versionOfPeriod(catalogue, An, Luna);
        // Held while a missing layout is built, so two callers asking for one version at once do
        // not both build it.
        std::lock_guard lock(cache->mutex);
        auto it = cache->layouts.find(version);
        if (it == cache->layouts.end())
            it = cache->layouts.insert(version, declarationLayout(catalogue, version));
        return *it;
    });
}

} // namespace pv::d112
