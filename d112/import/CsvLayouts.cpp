/*
 * Turns each catalogue version into a CSV layout by walking the elements of its declaration
 * layout. csvLayoutsOf does the conversion and puts the root section in front of the others;
 * installCsvLayouts registers a source that runs it on the first request and answers later
 * requests from the kept result.
 */
#include "d112/import/CsvLayouts.h"

#include <memory>
#include <mutex>

#include "d112/file/DeclarationLayouts.h"

namespace pv::d112 {

QList<CsvLayout> csvLayoutsOf(const D112Catalogue& catalogue)
{
    QList<CsvLayout> out;
    for (const CatalogueVersion& v : catalogue.versions()) {
        const DeclarationLayout file = declarationLayout(catalogue, v.id);
        CsvLayout l;
        l.version = v.id;
        // Only the first six characters count: a text beginning 202501 gives 202501. An empty end
        // gives 0.
        l.periodFrom = v.periodFrom.left(6).toInt();
        l.periodTo = v.periodTo.isEmpty() ? 0 : v.periodTo.left(6).toInt();
        l.rootNamespace = file.rootNamespace;
        const QList<CatalogueDataSet> sets = catalogue.dataSets(v.id);
        auto dataSetOf = [&](const QString& table) -> const CatalogueDataSet* {
            for (const CatalogueDataSet& ds : sets)
                if (ds.table == table && !ds.element.isEmpty())
                    return &ds;
            return nullptr;
        };
        for (const XmlElementLayout& e : file.elements) {
            if (e.level == XmlLevel::Employer) {
                // The employer's attributes are the header's, in their own
                // element.
                l.employerElement = e.element;
                for (XmlAttributeSource a : e.attributes) {
                    a.element = e.element;
                    // first() needs an existing section, so the root element has to come before
                    // the employer element in the file layout.
                    l.sections.first().attributes << a;
                }
                continue;
            }
            const CatalogueDataSet* ds = dataSetOf(e.table);
            CsvSection s;
            s.name = e.element;
            s.level = e.level;
            s.slot = csvSlotOf(e.element, e.level);
            s.table = e.table;
            s.joined = e.joined;
            // Without a matching data set the key comes from the file layout and the counter stays
            // empty.
            s.rowKey = ds ? ds->key : e.rowKey;
            s.counter = ds ? ds->counter : QString();
            s.attributes = e.attributes;
            if (e.level == XmlLevel::Root) {
                l.rootElement = e.element;
                l.sections.prepend(s);
            } else {
                l.sections << s;
            }
        }
        out << l;
    }
    return out;
}

void installCsvLayouts()
{
    struct Cache {
        std::once_flag once;
        QList<CsvLayout> layouts;
    };
    // The lambda shares ownership of the cache, which so outlives this function; a build that
    // throws leaves the flag unset, and the next request tries again.
    auto cache = std::make_shared<Cache>();
    setCsvLayoutSource([cache] {
        std::call_once(cache->once, [&] { cache->layouts = csvLayoutsOf(D112Catalogue::instance()); });
        return cache->layouts;
    });
}

} // namespace pv::d112
