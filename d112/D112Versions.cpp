/*
 * Holds the table of declaration form versions and the lookups into it by token, class name, month
 * or stored declaration. makeVersions() builds the rows once, D112Versions() keeps them for the
 * life of the program, and the lookups hand out pointers or references into that one list.
 * RegisterD112Versions() registers two class names per row, built from the same two C++ classes
 * and told apart by the row given to their constructor. VersionPartsResource() and
 * IsVersionPartField() read one compiled-in XML file about the fields and datasets that not all
 * versions have.
 */
#include "d112/D112Versions.h"

#include <QFile>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <stdexcept>

#include "d112/BOD1122501Velmora.h"
#include "d112/D112Catalogue.h"
#include "d112/forms/FD1122501Velmora.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/QivError.h"
#include "platform/db/Query.h"

namespace pv::d112 {

namespace {

QList<D112Version> makeVersions()
{
    // One row per version, oldest first. The months of a version do not
    // overlap another's; a month no row lists has no version here.
    auto row = [](const char* token, const char* action, int first, int last, const char* catalogue,
                  const char* annex) {
        // A token "2501" gives TFBOD1122501Velmora, TFFD1122501Velmora and D1122501Pages; the
        // switches keep the defaults of D112Version until the caller changes them.
        D112Version v;
        v.token = QString::fromLatin1(token);
        v.boClass = QStringLiteral("TFBOD112") + v.token + QStringLiteral("Velmora");
        v.formClass = QStringLiteral("TFFD112") + v.token + QStringLiteral("Velmora");
        v.action = QString::fromLatin1(action);
        v.firstMonth = first;
        v.lastMonth = last;
        v.catalogue = QString::fromLatin1(catalogue);
        v.pages = QStringLiteral("D112") + v.token + QStringLiteral("Pages");
        v.annexReport = QString::fromLatin1(annex);
        return v;
    };
    const char* annex2019 = "D112_Anexa1201911.rpt";
    const char* annex2020 = "D112_Anexa1202011.rpt";
    const char* annex2022 = "D112_Anexa1_2022_09.rpt";
    // The forms of 2019-01..06: no insured section C, the simpler rules of
    // a new insured person; the first of them has no declaration copy, the
    // second offers it in both views.
    D112Version v201901 = row("201901", "acD112201901Velmora", 201901, 201903, "1901", annex2019);
    v201901.sectionC = false;
    v201901.olderInsuredRules = true;
    v201901.copyDeclaration = false;
    D112Version v201902 = row("201902", "acD112201902Velmora", 201904, 201906, "1904", annex2019);
    v201902.sectionC = false;
    v201902.olderInsuredRules = true;
    v201902.duplicateInDocumentView = true;
    v201902.copyActionName = QStringLiteral("acFaDuplicat");
    // The forms of 2017 and 2018: the rules of 2019-01..06, no insured
    // section C; only April and May 2018 copy a declaration, and offer the
    // duplicate in both views. One screen serves January to March and June
    // to December 2018.
    D112Version v2017 = row("2017", "acD1122017Velmora", 201701, 201712, "1701", annex2019);
    v2017.sectionC = false;
    v2017.olderInsuredRules = true;
    v2017.copyDeclaration = false;
    D112Version v2018 = row("2018", "acD1122018Velmora", 201801, 201803, "1801", annex2019);
    v2018.sectionC = false;
    v2018.olderInsuredRules = true;
    v2018.copyDeclaration = false;
    D112Version v201804 = row("201804", "acD112201804Velmora", 201804, 201805, "1804", annex2019);
    v201804.sectionC = false;
    v201804.olderInsuredRules = true;
    v201804.duplicateInDocumentView = true;
    D112Version v201806 = v2018;
    // The copy brings over the switches, the report and also the page description D1122018Pages,
    // which is left as it is; token, class names, action, months and catalogue must each be
    // replaced, or this row would collide with v2018.
    v201806.token = QStringLiteral("201806");
    v201806.boClass = QStringLiteral("TFBOD112201806Velmora");
    v201806.formClass = QStringLiteral("TFFD112201806Velmora");
    v201806.action = QStringLiteral("acD112201806Velmora");
    v201806.firstMonth = 201806;
    v201806.lastMonth = 201812;
    v201806.catalogue = QStringLiteral("1806");
    // July to December 2019: the classes carry no period in their names.
    D112Version velmora = row("Velmora", "acD112Velmora", 201907, 201912, "1907", annex2019);
    // row() would make TFBOD112VelmoraVelmora from this token, so both class names are set by
    // hand; the page description stays D112VelmoraPages.
    velmora.boClass = QStringLiteral("TFBOD112Velmora");
    velmora.formClass = QStringLiteral("TFFD112Velmora");
    // The forms of 2017, 2018 and July 2019 start a medical certificate only
    // when its page is not shown yet.
    for (D112Version* v : {&v2017, &v2018, &v201804, &v201806, &velmora})
        v->newCertificateWhenPageHidden = true;
    // The rows are copied into the list here, so switches have to be set before this point. The
    // month lookup takes the first row that fits: when a version is added after the last one, the
    // 0 in the 2501 row must become its real last month, or the new row is not reached.
    return {
        v2017,
        v2018,
        v201804,
        v201806,
        v201901,
        v201902,
        velmora,
        row("202001", "acD112202001", 202001, 202009, "2001", annex2019),
        row("202002", "acD112202002", 202010, 202205, "2010", annex2020),
        row("iunie22", "acD1122022iunie", 202206, 202207, "2206", annex2022),
        row("august22", "acD1122022august", 202208, 202212, "2208", annex2022),
        row("2301", "acD1122301", 202301, 202310, "2301", annex2022),
        row("2310", "acD1122310", 202311, 202412, "2311", annex2022),
        row("2501", "acD1122501", 202501, 0, "2501", annex2022),
    };
}

int monthOf(int An, int Luna) { return An * 100 + Luna; }

// Registers one name as a class made by T with the row v. Where the name is T's own, as in the
// 2501 row, it is the base entry; another name is entered as a kind of T, and the object is given
// that name after it is built.
template <class T>
void registerVersionClass(const QString& name, const D112Version& v)
{
    const QString base = ShortClassName(&T::staticMetaObject);
    const bool isBase = name.compare(base, Qt::CaseInsensitive) == 0;
    ClassEntry e;
    e.name = name;
    e.metaObject = &T::staticMetaObject;
    if (!isBase)
        e.kindOf = base;
    // name and v are captured by value, so the factory does not depend on the caller's references.
    e.allocate = [name, v, isBase](QObject* owner) -> QObject* {
        T* obj = new T(owner, v);
        if (!isBase)
            SetKindName(obj, name);
        return obj;
    };
    e.construct = [](QObject* obj) { static_cast<T*>(obj)->Construct(); };
    RegisterClass(e);
}

} // namespace

bool D112Version::Lists(int An, int Luna) const
{
    // March 2025 gives 202503, which the 2501 row lists: it is past 202501, and a lastMonth of 0
    // sets no upper limit.
    const int m = monthOf(An, Luna);
    return m >= firstMonth && (lastMonth == 0 || m <= lastMonth);
}

const QList<D112Version>& D112Versions()
{
    // Built on the first call and not changed afterwards, so pointers to its rows stay valid.
    static const QList<D112Version> versions = makeVersions();
    return versions;
}

const D112Version* D112VersionByToken(const QString& token)
{
    for (const D112Version& v : D112Versions())
        if (v.token.compare(token, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

const D112Version* D112VersionOfClass(const QString& className)
{
    for (const D112Version& v : D112Versions())
        if (v.boClass.compare(className, Qt::CaseInsensitive) == 0
            || v.formClass.compare(className, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

const D112Version* D112VersionForMonth(int An, int Luna)
{
    // Without this test month 13 of 2025 would become 202513 and fall into the open-ended last
    // row.
    if (Luna < 1 || Luna > 12)
        return nullptr;
    for (const D112Version& v : D112Versions())
        if (v.Lists(An, Luna))
            return &v;
    return nullptr;
}

const D112Version& D112VersionOfDeclaration(int IdFG, int IdDeclaratie)
{
    const db::ResultSet rows = RequireProgramConnection().select(
        QStringLiteral("select An, Luna from sv_soc where IdFG = :fg and IdDeclaratie = :d"),
        db::params({{QStringLiteral("fg"), IdFG}, {QStringLiteral("d"), IdDeclaratie}}));
    if (rows.isEmpty())
        RaiseError(QStringLiteral("Declaratia %1 nu exista.").arg(IdDeclaratie));
    const int an = rows.rows[0][0].toInt();
    const int luna = rows.rows[0][1].toInt();
    const D112Version* v = D112VersionForMonth(an, luna);
    if (!v)
        RaiseError(QStringLiteral("Nu exista o versiune a declaratiei D112 pentru luna %1/%2.").arg(luna).arg(an));
    return *v;
}

const D112Version& D112CurrentVersion()
{
    // A fixed token, not a choice by today's date; removing or renaming the 2501 row makes this
    // throw.
    const D112Version* v = D112VersionByToken(QStringLiteral("2501"));
    if (!v)
        throw std::logic_error("the D112 version table has no 2501 row");
    return *v;
}

namespace {

// Whether the catalogue version has "DataSet" or "DataSet.Field".
bool versionHas(const QString& catalogue, const QString& what)
{
    // "Master.x" splits into the dataset Master and the field x; a name without a dot asks for the
    // dataset alone. The dataset is tested first, before it is fetched to look up the field.
    const D112Catalogue& c = D112Catalogue::instance();
    const QString set = what.section(QLatin1Char('.'), 0, 0);
    const QString field = what.section(QLatin1Char('.'), 1);
    if (!c.hasDataSet(catalogue, set))
        return false;
    return field.isEmpty() || c.dataSet(catalogue, set).field(field) != nullptr;
}

} // namespace

QByteArray VersionPartsResource(const QString& catalogue, const QString& className)
{
    const QString path = QStringLiteral(":/d112/D112VersionParts.xml");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("D112VersionParts.xml is not compiled in");
    QXmlStreamReader r(&f);
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("BusinessObject"));
    w.writeAttribute(QStringLiteral("class"), className);
    auto fail = [&](const QString& why) {
        throw std::runtime_error(
            QStringLiteral("D112VersionParts.xml line %1: %2").arg(r.lineNumber()).arg(why).toStdString());
    };
    if (!r.readNextStartElement() || r.name() != QLatin1String("D112VersionParts"))
        fail(QStringLiteral("the root is not D112VersionParts"));
    while (r.readNextStartElement()) {
        if (r.name() != QLatin1String("Part"))
            fail(QStringLiteral("unknown element %1").arg(r.name().toString()));
        const QString requires_ = r.attributes().value(QLatin1String("requires")).toString();
        const QString lacks = r.attributes().value(QLatin1String("lacks")).toString();
        // Equal means both are given or both are missing; either way the condition of the part is
        // undefined.
        if (requires_.isEmpty() == lacks.isEmpty())
            fail(QStringLiteral("a part names either what it requires or what it lacks"));
        const bool applies = requires_.isEmpty() ? !versionHas(catalogue, lacks) : versionHas(catalogue, requires_);
        if (!applies) {
            // The skipped part has to be read to its end, or its children would come up next as
            // elements of the root.
            r.skipCurrentElement();
            continue;
        }
        // The part's children go over as they stand.
        int depth = 0;
        // depth counts the elements open inside the part. For a part holding A with a child B it
        // goes 1, 2, 1, 0, and the next end tag, met at 0, is the part's own: the loop stops
        // before writing it.
        while (!r.atEnd()) {
            r.readNext();
            if (r.isEndElement() && depth == 0)
                break;
            if (r.isStartElement())
                ++depth;
            else if (r.isEndElement())
                --depth;
            // Comments and processing instructions are dropped.
            if (r.isStartElement() || r.isEndElement() || r.isCDATA() || r.isCharacters())
                w.writeCurrentToken(r);
        }
    }
    // readNextStartElement() returns false both at the end of the root and on malformed XML, so
    // the two are told apart here.
    if (r.hasError())
        fail(r.errorString());
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

bool IsVersionPartField(const QString& dataSet, const QString& field)
{
    // Collected once, from each part whatever it requires or lacks, as lower-case "dataset.field"
    // keys; "Master" and "bifa_AgConLK" become master.bifa_agconlk.
    static const QSet<QString> fields = [] {
        QSet<QString> out;
        QFile f(QStringLiteral(":/d112/D112VersionParts.xml"));
        if (!f.open(QIODevice::ReadOnly))
            return out;
        QXmlStreamReader r(&f);
        QString component;
        while (!r.atEnd()) {
            r.readNext();
            if (!r.isStartElement())
                continue;
            const QString name = r.attributes().value(QLatin1String("name")).toString();
            // The suffix of the element name tells a dataset from a field. A field is counted to
            // the dataset element read last before it, so the file must list fields after their
            // own dataset and before the next one.
            if (r.name().endsWith(QLatin1String("DataSet")))
                component = name.toLower();
            else if (r.name().endsWith(QLatin1String("Field")))
                out.insert(component + QLatin1Char('.') + name.toLower());
        }
        return out;
    }();
    return fields.contains(dataSet.toLower() + QLatin1Char('.') + field.toLower());
}

void RegisterD112Versions()
{
    for (const D112Version& v : D112Versions()) {
        registerVersionClass<TFBOD1122501Velmora>(v.boClass, v);
        registerVersionClass<TFFD1122501Velmora>(v.formClass, v);
    }
}

} // namespace pv::d112
