/*
 * Builds an object's components from XML resources and binds their references and events to it. An
 * index maps each class or kind to its file; LoadResources follows the object's class chain from
 * base to derived, adds its kind, and runs a Loader for each resource not yet applied. The Loader
 * creates components or changes those already there, so a later resource refines an earlier one.
 * References wait until the whole resource is read, and datasets marked active open after that.
 * Errors carry the file, the line and the name concerned.
 */
#include "framework/data/Resource.h"

#include <QDirIterator>
#include <QFile>
#include <QMetaMethod>
#include <QPointer>
#include <QXmlStreamReader>
#include <functional>
#include <mutex>

#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/FormElements.h"
#include "framework/data/FormControl.h"
#include "framework/data/ProviderUpdateSQL.h"
#include "framework/data/QivClientDataSet.h"
#include "platform/dataset/Provider.h"
#include "platform/db/Query.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

// ------------------------------------------------------------------ errors

ResourceError::ResourceError(const QString& file, qint64 line, const QString& name, const QString& reason)
    : std::runtime_error(QStringLiteral("%1, line %2: %3 \"%4\"").arg(file).arg(line).arg(reason, name).toStdString()),
      m_file(file), m_line(line), m_name(name), m_reason(reason)
{
}

// The constructor stored the text with toStdString, which is UTF-8, and this turns it back the
// same way.
QString ResourceError::message() const
{
    return QString::fromStdString(what());
}

// ------------------------------------------------------------------ TQivQuery

TQivQuery::TQivQuery(QObject* owner) : ds::DataSet(owner)
{
    // Both helpers are children of the dataset and go with it. Provider and dataset are both set
    // read-only, so rows can be read but not sent back.
    m_query = new db::Query(nullptr, this);
    m_query->setObjectName(QStringLiteral("Query"));
    m_provider = new ds::Provider(this);
    m_provider->setObjectName(QStringLiteral("Provider"));
    m_provider->setQuery(m_query);
    m_provider->setReadOnly(true);
    setReadOnly(true);
}

TQivQuery::~TQivQuery()
{
    // Closing has to happen here: once this destructor has ended, virtual calls no longer reach
    // the overrides of this class.
    if (isActive())
        close();
}

QStringList TQivQuery::SQL() const
{
    // Splitting an empty text would give a list with one empty line, so the empty case is answered
    // apart.
    return m_query->sql().isEmpty() ? QStringList() : m_query->sql().split(u'\n');
}

void TQivQuery::SetSQL(const QStringList& lines)
{
    m_query->setSql(lines.join(u'\n'));
}

void TQivQuery::openCursor()
{
    // The own provider is linked again on every open, so the rows come from the SQL held here
    // whatever provider was set in between.
    setProvider(m_provider);
    ds::DataSet::openCursor();
}

// ------------------------------------------------------------------ index

namespace {

// The process-wide record of which file belongs to which class or kind. Both maps use the same
// lower-cased keys and change together, under the mutex. While scanned is false their content is
// not to be relied on; scanIndex fills them anew.
struct Index {
    std::mutex mutex;
    bool scanned = false;
    QHash<QString, QString> byClass; // lower-cased class or kind -> path
    QHash<QString, QString> names;   // lower-cased class or kind -> as written
};

Index& index()
{
    // A local static is built on first use, so the index is ready even for callers that run during
    // static initialisation.
    static Index i;
    return i;
}

// The attributes of a resource's root element.
struct RootInfo {
    QString element;
    QString cls;
    QString kind;
};

// Reads no further than the start of the root element. A file that cannot be opened or has no
// readable root gives empty strings, which scanIndex skips; the error shows when that file is
// loaded.
RootInfo rootOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&f);
    if (!xml.readNextStartElement())
        return {};
    return {xml.name().toString(), xml.attributes().value(QLatin1String("class")).toString(),
            xml.attributes().value(QLatin1String("kind")).toString()};
}

// The objects' record of the resources applied to them, in order.
constexpr const char* AppliedProperty = "pvResources";

} // namespace

QStringList ResourceFiles()
{
    QStringList files;
    QDirIterator it(QString::fromLatin1(ResourceRoot), {QStringLiteral("*.xml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // The directory iterator promises no order. Sorted, the scan meets the files in the same order
    // each time, so of two resources for one class the same one is named in the error.
    files.sort();
    return files;
}

QString ResourceClassName(const QString& path)
{
    return rootOf(path).cls;
}

QString ResourceKindName(const QString& path)
{
    return rootOf(path).kind;
}

// Only marks the index as out of date. The old maps stay until the next lookup, when scanIndex
// clears and refills them.
void RescanResources()
{
    std::lock_guard lock(index().mutex);
    index().scanned = false;
}

namespace {

// Reads the index once (the caller holds the index's lock).
void scanIndex(Index& ix)
{
    // The flag is set at the very end. A scan that throws on a duplicate leaves it false, so the
    // next lookup scans and reports again instead of working with half an index.
    if (ix.scanned)
        return;
    ix.byClass.clear();
    ix.names.clear();
    for (const QString& path : ResourceFiles()) {
        const RootInfo root = rootOf(path);
        // A kind's resource is found by the kind's name.
        const QString cls = root.kind.isEmpty() ? root.cls : root.kind;
        if (cls.isEmpty())
            continue; // the loader reports it when the file is loaded
        // Keys are lower-cased, so a root with kind="Invoice" is found as "INVOICE" too. With a
        // kind given the class is not recorded, which lets several kinds share one class without
        // counting as duplicates.
        const QString key = cls.toLower();
        if (ix.byClass.contains(key) && ix.byClass.value(key) != path)
            throw ResourceError(path, 1, cls,
                                QStringLiteral("class already has a resource in %1").arg(ix.byClass.value(key)));
        ix.byClass.insert(key, path);
        ix.names.insert(key, cls);
    }
    ix.scanned = true;
}

} // namespace

// Returns a copy, keyed by the names as the files write them rather than by the lower-cased keys.
// The lock is held until the copy is complete.
QHash<QString, QString> ResourceIndex()
{
    std::lock_guard lock(index().mutex);
    Index& ix = index();
    scanIndex(ix);
    QHash<QString, QString> out;
    for (auto it = ix.byClass.cbegin(); it != ix.byClass.cend(); ++it)
        out.insert(ix.names.value(it.key()), it.value());
    return out;
}

// Gives an empty string when nothing is recorded for the name. The first lookup may scan the whole
// resource tree and can therefore throw for a duplicate.
QString ResourcePathOf(const QString& classOrKind)
{
    std::lock_guard lock(index().mutex);
    scanIndex(index());
    return index().byClass.value(classOrKind.toLower());
}

// The list lives on the object as a dynamic property and LoadResource extends it.
// LoadClassResource and LoadResources consult it so that they do not apply a path twice.
QStringList AppliedResources(const QObject* object)
{
    return object ? object->property(AppliedProperty).toStringList() : QStringList();
}

namespace {

// One flag for the whole process. The Loader asks for it at the moment it would open a dataset, so
// it has to be set before the load. Switched off, datasets marked Active="true" stay unopened,
// while Active="false" still closes them.
bool& openActiveFlag()
{
    static bool open = true;
    return open;
}

} // namespace

bool OpenActiveDataSets() { return openActiveFlag(); }
void SetOpenActiveDataSets(bool open) { openActiveFlag() = open; }

// The type name as the resource spells it, noted by the Loader when it creates the field. It tells
// apart names that share one data type: "currency" and "bcd" both become Money. Null when asked of
// a null field gives an empty string, as does a field not created by a resource.
QString DeclaredFieldType(const ds::Field* field)
{
    return field ? field->property("DeclaredType").toString() : QString();
}

// ------------------------------------------------------------------ loader

namespace {

using FieldType = pv::db::FieldType;

// Reduces a type to the bare name that signatures use: "const ds::DataSet*" becomes "DataSet*".
// The last "::" counts, so nested namespaces go too, while "*" and "&" stay and take part in the
// comparison.
QString stripType(QByteArray t)
{
    t = t.trimmed();
    if (t.startsWith("const "))
        t = t.mid(6);
    const int colon = t.lastIndexOf("::");
    return QString::fromLatin1(colon < 0 ? t : t.mid(colon + 2));
}

// The shape of a handler an event calls.
struct Signature {
    const char* returns;               // "void", "bool", "QVariant"
    std::initializer_list<const char*> params; // stripped type names
};

// Gives the shape for an error message, for example "void (Provider*, Delta*, int, bool&)".
QString describe(const Signature& s)
{
    QStringList p;
    for (const char* x : s.params)
        p << QString::fromLatin1(x);
    return QStringLiteral("%1 (%2)").arg(QString::fromLatin1(s.returns), p.join(QStringLiteral(", ")));
}

// Applies one resource to one object and is used for a single run. While reading, it sets plain
// values at once, collects references in m_deferred and datasets to open in m_active, and run
// works both lists off at the end. The collected steps capture this Loader, so they must not
// outlive run. Nothing is rolled back: after an error the components made so far remain on the
// object.
class Loader {
public:
    Loader(QObject* owner, const QString& file) : m_owner(owner), m_file(file) {}

    void run(QXmlStreamReader& xml)
    {
        // Comes first because fail takes the line number from this reader.
        m_xml = &xml;
        if (!xml.readNextStartElement())
            fail(QStringLiteral("not a resource"), xml.hasError() ? xml.errorString() : m_file);
        m_form = xml.name() == QLatin1String("Form");
        if (xml.name() != QLatin1String("BusinessObject") && !m_form)
            fail(QStringLiteral("unknown root element"), xml.name().toString());
        const QString cls = xml.attributes().value(QLatin1String("class")).toString();
        const QString kind = xml.attributes().value(QLatin1String("kind")).toString();
        if (cls.isEmpty())
            fail(QStringLiteral("the root names no class"), QStringLiteral("class"));
        // The object may be of a derived class. LoadResources depends on this when it applies the
        // resources of base classes to the same object.
        if (!inheritsClass(cls))
            fail(QStringLiteral("the object is not of the resource's class"), cls);
        // Kind names are compared without regard to case, as in the index. A resource without a
        // kind fits every kind of its class.
        if (!kind.isEmpty() && KindName(m_owner).compare(kind, Qt::CaseInsensitive) != 0)
            fail(QStringLiteral("the object is not of the resource's kind"), kind);
        // The object's own properties are attributes of the root: a form's
        // name, caption, style and flags of its base; a business object's
        // published settings (the rules a family of kinds reads as data).
        for (const auto& a : xml.attributes()) {
            const QString n = a.name().toString();
            if (n == QLatin1String("class") || n == QLatin1String("kind"))
                continue;
            // A form's name needs its own branch, since writeProperty refuses objectName along
            // with the rest of QObject's own properties.
            if (m_form && n == QLatin1String("name"))
                m_owner->setObjectName(a.value().toString());
            else if (!writeProperty(m_owner, n, a.value().toString()))
                fail(QStringLiteral("unknown property"), n);
        }
        // The loop ends both at the root's end tag and at an XML error, so the error test must
        // follow it, before any reference is bound.
        while (xml.readNextStartElement())
            component();
        if (xml.hasError())
            fail(xml.errorString(), xml.name().toString());
        // All components exist by now, so a reference may name one that stands further down in the
        // file. The steps run in file order, and a step that needs the result of another must come
        // after it.
        for (auto& d : m_deferred)
            d();
        // Datasets marked Active open once every reference is bound (their
        // providers and lookup lists), in file order.
        for (const ActiveMark& a : m_active) {
            if (!a.dataSet)
                continue;
            // Active="false" closes a dataset that an earlier resource of the chain has opened.
            // Leaving the attribute out changes nothing.
            if (!a.active) {
                a.dataSet->close();
                continue;
            }
            if (!OpenActiveDataSets())
                continue;
            // An error from the open is turned into a ResourceError with the line of the dataset's
            // element, so it names the place in the resource and not just the database's text.
            try {
                a.dataSet->open();
            } catch (const std::exception& e) {
                fail(QStringLiteral("the dataset does not open: %1").arg(QString::fromUtf8(e.what())),
                     a.dataSet->objectName(), a.line);
            }
        }
    }

private:
    // Without a line the reader's present position is taken, which is right only while the element
    // is being read. Deferred steps must pass the line they noted, because the reader has then
    // reached the end.
    [[noreturn]] void fail(const QString& reason, const QString& name, qint64 line = -1)
    {
        throw ResourceError(m_file, line >= 0 ? line : m_xml->lineNumber(), name, reason);
    }

    bool inheritsClass(const QString& cls) const { return InheritsClassNamed(m_owner, cls); }

    QObject* findComponent(const QString& name) const
    {
        // Direct children win over deeper ones, so a control inside a panel cannot hide a
        // component of the same name that the form itself owns. Names are compared without regard
        // to case. Null means that there is none.
        for (QObject* c : m_owner->children())
            if (c->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return c;
        // A form's controls sit inside its panels.
        if (m_form)
            for (QObject* c : m_owner->findChildren<QObject*>())
                if (c->objectName().compare(name, Qt::CaseInsensitive) == 0)
                    return c;
        return nullptr;
    }

    // A component of the object, or a shared lookup of the dictionary named
    // with its prefix ("FBODictionary.Valuta").
    QObject* referenced(const QString& name, qint64 line)
    {
        const QLatin1String prefix(SharedLookupPrefix);
        // A name without the prefix is looked for on the object alone. With it,
        // "FBODictionary.Valuta" is cut to "Valuta" and sought among the shared lookups, which
        // must have been created before this runs.
        if (!name.startsWith(prefix, Qt::CaseInsensitive))
            return findComponent(name);
        if (!SharedLookupOwner())
            fail(QStringLiteral("the dictionary's shared lookups are not created"), name, line);
        QObject* c = FindSharedLookup(name.mid(prefix.size()));
        if (!c)
            fail(QStringLiteral("names no shared lookup of the dictionary"), name, line);
        return c;
    }

    template <class T>
    T* reference(const QString& name, const QString& what, qint64 line)
    {
        // Never returns null: a missing component and one of another type both end in fail, with
        // different messages. Callers therefore use the result without testing it.
        QObject* c = referenced(name, line);
        T* t = qobject_cast<T*>(c);
        if (!t)
            fail(c ? QStringLiteral("%1 is not of the right kind").arg(what)
                   : QStringLiteral("%1 names no component").arg(what),
                 name, line);
        return t;
    }

    // ------------------------------------------------------------ handlers

    int findHandler(const QString& handler, const Signature& sig, const QString& event)
    {
        // Handlers are found through the meta-object, so they must be slots or invokable methods.
        // Unlike component names, handler names are matched with exact case. The return type, the
        // number of parameters and each stripped type must agree; an overload that does not fit is
        // passed over and the search goes on towards the base classes.
        const QMetaObject* mo = m_owner->metaObject();
        bool sameName = false;
        // The most derived class first: a handler a derived class declares
        // again replaces the base's one of the same name.
        for (int i = mo->methodCount() - 1; i >= 0; --i) {
            const QMetaMethod m = mo->method(i);
            if (m.methodType() != QMetaMethod::Method && m.methodType() != QMetaMethod::Slot)
                continue;
            if (QString::fromLatin1(m.name()) != handler)
                continue;
            sameName = true;
            if (stripType(m.typeName()) != QLatin1String(sig.returns))
                continue;
            if (m.parameterCount() != int(sig.params.size()))
                continue;
            bool fits = true;
            int p = 0;
            for (const char* want : sig.params)
                if (stripType(m.parameterTypeName(p++)) != QLatin1String(want))
                    fits = false;
            if (fits)
                return m.methodIndex();
        }
        // A method of the right name but the wrong shape gets its own message, which shows the
        // shape wanted.
        if (sameName)
            fail(QStringLiteral("handler of %1 must be %2").arg(event, describe(sig)), handler);
        fail(QStringLiteral("unknown handler of %1").arg(event), handler);
    }

    // Calls method `index` of the owner with the argument pointers given.
    static void invoke(const QPointer<QObject>& obj, int index, void** argv)
    {
        // The call is made directly, so results are ready on return. argv[0] is the address for
        // the return value, null for void, and the parameters' addresses follow in order. If the
        // object has been destroyed nothing is called and the caller's variables keep the values
        // they had.
        if (obj)
            QMetaObject::metacall(obj.data(), QMetaObject::InvokeMetaMethod, index, argv);
    }

    // The method is looked up now and only its index is kept, so a misspelt handler fails the load
    // and not the first event.
    std::function<void()> voidHandler(const QString& h, const QString& event)
    {
        const int idx = findHandler(h, {"void", {}}, event);
        QPointer<QObject> obj(m_owner);
        return [obj, idx] {
            void* argv[] = {nullptr};
            invoke(obj, idx, argv);
        };
    }

    std::function<bool()> boolHandler(const QString& h, const QString& event)
    {
        const int idx = findHandler(h, {"bool", {}}, event);
        QPointer<QObject> obj(m_owner);
        return [obj, idx] {
            // The answer stays false when the owner no longer exists.
            bool r = false;
            void* argv[] = {&r};
            invoke(obj, idx, argv);
            return r;
        };
    }

    // ------------------------------------------------------------ text values

    static bool parseBool(const QString& v, bool* ok)
    {
        *ok = true;
        // "true" and "false" are taken in any case, besides "1" and "0". Other texts, the empty
        // one included, set ok to false, which boolValue reports as an error.
        if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1"))
            return true;
        if (v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || v == QLatin1String("0"))
            return false;
        *ok = false;
        return false;
    }

    bool boolValue(const QString& name, const QString& v)
    {
        bool ok = false;
        const bool b = parseBool(v, &ok);
        if (!ok)
            fail(QStringLiteral("not a Boolean value (true or false) for %1").arg(name), v);
        return b;
    }

    int intValue(const QString& name, const QString& v)
    {
        bool ok = false;
        const int i = v.toInt(&ok);
        if (!ok)
            fail(QStringLiteral("not an integer value for %1").arg(name), v);
        return i;
    }

    // The text of an element (CDATA or plain), cut into lines: the blank
    // lines around it and the indentation common to its lines removed.
    QStringList readLines()
    {
        // A child element inside the text is an error. On success the reader stands on the
        // element's end tag, so callers must not call noChildren afterwards.
        const QString text = m_xml->readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml->hasError())
            fail(m_xml->errorString(), m_xml->name().toString());
        QStringList lines = text.split(u'\n');
        for (QString& l : lines)
            if (l.endsWith(u'\r'))
                l.chop(1);
        while (!lines.isEmpty() && lines.first().trimmed().isEmpty())
            lines.removeFirst();
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
            lines.removeLast();
        int common = -1;
        // Lines indented by 4, 6 and 4 characters give 4, so they start at 0, 2 and 0 and keep
        // their relative indentation. Blank lines do not count, or one empty line would bring the
        // figure down to 0. A tab counts as one character, like a blank.
        for (const QString& l : lines) {
            if (l.trimmed().isEmpty())
                continue;
            int n = 0;
            while (n < l.size() && (l[n] == u' ' || l[n] == u'\t'))
                ++n;
            common = common < 0 ? n : qMin(common, n);
        }
        // A blank line may be shorter than the common indentation, so the cut is limited to its
        // length.
        if (common > 0)
            for (QString& l : lines)
                l = l.mid(qMin(common, int(l.size())));
        return lines;
    }

    static bool fieldTypeFromName(const QString& name, FieldType* type)
    {
        static const QHash<QString, FieldType> types = {
            {QStringLiteral("boolean"), FieldType::Boolean},   {QStringLiteral("smallint"), FieldType::SmallInt},
            {QStringLiteral("integer"), FieldType::Integer},   {QStringLiteral("largeint"), FieldType::LargeInt},
            {QStringLiteral("float"), FieldType::Float},       {QStringLiteral("currency"), FieldType::Money},
            {QStringLiteral("bcd"), FieldType::Money},         {QStringLiteral("string"), FieldType::String},
            {QStringLiteral("memo"), FieldType::Memo},         {QStringLiteral("date"), FieldType::Date},
            {QStringLiteral("datetime"), FieldType::DateTime}, {QStringLiteral("blob"), FieldType::Blob},
        };
        // Type names are matched without regard to case. For an unknown name *type is left as it
        // was, and the caller reports the error.
        auto it = types.constFind(name.toLower());
        if (it == types.constEnd())
            return false;
        *type = it.value();
        return true;
    }

    // ------------------------------------------------------------ components

    void component()
    {
        const QString kind = m_xml->name().toString();
        // A form part of its own format, read by the layer that builds it.
        if (m_form) {
            // A registered reader takes over the whole element, before the tests for a name and a
            // known kind. It must leave the XML at the element's end, since run goes on reading
            // from there.
            if (const FormElementReader reader = FindFormElement(kind)) {
                reader(m_owner, *m_xml, m_file);
                return;
            }
        }
        const QString name = m_xml->attributes().value(QLatin1String("name")).toString();
        // Noted now because the reader moves on while the element's content is read, and later
        // errors should still name this line.
        const qint64 line = m_xml->lineNumber();
        if (name.isEmpty())
            fail(QStringLiteral("component without a name"), kind);

        using Make = std::function<QObject*()>;
        // Describes one element name: the exact class expected under it and how to make it. An
        // empty make marks controls that the form's own class has to create beforehand, so that
        // the resource can only change them.
        struct Kind {
            const char* name;
            const QMetaObject* meta;
            Make make;
        };
        // The makers hand over m_owner as the parent, and findComponent finds the new components
        // through it, both for references in this resource and for later resources.
        const Kind kinds[] = {
            {"TQivClientDataSet", &TQivClientDataSet::staticMetaObject, [&] { return new TQivClientDataSet(m_owner); }},
            {"TClientDataSet", &ds::DataSet::staticMetaObject, [&] { return new ds::DataSet(m_owner); }},
            {"TQuery", &TQivQuery::staticMetaObject, [&] { return new TQivQuery(m_owner); }},
            {"TDataSetProvider", &ds::Provider::staticMetaObject, [&] { return new ds::Provider(m_owner); }},
            {"TProviderUpdateSQL", &TProviderUpdateSQL::staticMetaObject, [&] { return new TProviderUpdateSQL(m_owner); }},
            {"TStoredProc", &db::StoredProc::staticMetaObject, [&] { return new db::StoredProc(nullptr, m_owner); }},
            {"TBOManager", &TBOManager::staticMetaObject, [&] { return new TBOManager(m_owner); }},
            {"TBODocument", &TBODocument::staticMetaObject, [&] { return new TBODocument(m_owner); }},
            {"TBOControl", &TBOControl::staticMetaObject, [&] { return new TBOControl(m_owner); }},
            {"TFilterClientDataset", &TFilterClientDataset::staticMetaObject,
             [&] { return new TFilterClientDataset(m_owner); }},
            {"TDataSource", &wdg::DataSource::staticMetaObject, [&] { return new wdg::DataSource(m_owner); }},
            // A form's grid is built by its class; the resource gives its columns.
            {"TDBGrid", &wdg::DBGrid::staticMetaObject, nullptr},
            // So is a lookup combo; the resource binds it.
            {"TDBLookupComboBox", &wdg::DBLookupCombo::staticMetaObject, nullptr},
        };
        const Kind* k = nullptr;
        for (const Kind& c : kinds)
            if (kind == QLatin1String(c.name))
                k = &c;
        if (!k)
            fail(QStringLiteral("unknown component kind"), kind);

        // The name alone decides between changing and creating. Naming a component twice in one
        // resource therefore changes the first one instead of adding a second. The class must
        // match exactly: a TQivClientDataSet cannot be addressed as TClientDataSet, although it
        // derives from that element's class.
        QObject* obj = findComponent(name);
        if (obj) {
            // An inherited component: the same kind, changed in place.
            if (obj->metaObject() != k->meta)
                fail(QStringLiteral("inherited component is not a %1").arg(kind), name, line);
        } else {
            if (!k->make)
                fail(QStringLiteral("the object has no %1 of this name").arg(kind), name, line);
            obj = k->make();
            obj->setObjectName(name);
            // Only a new component is given the program's connection, so an inherited one keeps
            // the connection it has. A plain TClientDataSet gets none here; it is linked by its
            // ProviderName.
            if (auto* q = qobject_cast<TQivClientDataSet*>(obj))
                q->Set_Connection(ProgramConnection());
            else if (auto* q = qobject_cast<TQivQuery*>(obj))
                q->Query()->setConnection(ProgramConnection());
            else if (auto* sp = qobject_cast<db::StoredProc*>(obj))
                sp->setConnection(ProgramConnection());
        }

        // Runs for new and inherited components alike. Attributes missing from the element are not
        // touched, which is how a derived resource changes single settings.
        if (auto* q = qobject_cast<TQivClientDataSet*>(obj))
            dataSet(q, kind);
        else if (auto* q = qobject_cast<TQivQuery*>(obj))
            dataSet(q, kind);
        else if (auto* d = qobject_cast<ds::DataSet*>(obj))
            dataSet(d, kind);
        else if (auto* p = qobject_cast<ds::Provider*>(obj))
            provider(p);
        else if (auto* u = qobject_cast<TProviderUpdateSQL*>(obj))
            updateSql(u);
        else if (auto* sp = qobject_cast<db::StoredProc*>(obj))
            storedProc(sp);
        else if (auto* m = qobject_cast<TBOManager*>(obj))
            manager(m);
        else if (auto* f = qobject_cast<TFilterClientDataset*>(obj))
            filter(f);
        else if (auto* g = qobject_cast<wdg::DBGrid*>(obj))
            grid(g);
        else if (auto* s = qobject_cast<wdg::DataSource*>(obj))
            dataSource(s);
        else if (auto* cb = qobject_cast<wdg::DBLookupCombo*>(obj))
            lookupCombo(cb);
        else
            plainProperties(obj);
    }

    // Attributes other than "name" go to `set`, which answers false for an
    // unknown one.
    void attributes(const std::function<bool(const QString&, const QString&)>& set)
    {
        const auto attrs = m_xml->attributes();
        for (const auto& a : attrs) {
            const QString n = a.name().toString();
            if (n == QLatin1String("name"))
                continue;
            // The value is a temporary string, so a setter that defers its work must capture it by
            // copy.
            if (!set(n, a.value().toString()))
                fail(QStringLiteral("unknown property"), n);
        }
    }

    void noChildren()
    {
        // Besides refusing child elements, this moves the reader to the element's end tag. Without
        // that step the caller's loop would take this end tag for the end of the enclosing element
        // and drop everything after it.
        if (m_xml->readNextStartElement())
            fail(QStringLiteral("unknown property"), m_xml->name().toString());
    }

    // Writes the Qt property `n` of `obj` (declared by its class, not
    // QObject's own); false for an unknown one.
    bool writeProperty(QObject* obj, const QString& n, const QString& v)
    {
        const QMetaObject* mo = obj->metaObject();
        // An unknown name gives -1 and objectName a low index, as properties of base classes are
        // numbered first. The one comparison below turns down both.
        const int i = mo->indexOfProperty(n.toLatin1().constData());
        if (i < QObject::staticMetaObject.propertyCount())
            return false;
        const QMetaProperty p = mo->property(i);
        QVariant value;
        // Booleans and integers are parsed here so that a bad text gets an error of its own. Other
        // types are written as text and left to Qt's conversion; when that fails, write answers
        // false and the attribute is reported as unknown.
        if (p.metaType().id() == QMetaType::Bool)
            value = boolValue(n, v);
        else if (p.metaType().id() == QMetaType::Int)
            value = intValue(n, v);
        else
            value = v;
        return p.write(obj, value);
    }

    // TBODocument, TBOControl: their Qt properties by name.
    void plainProperties(QObject* obj)
    {
        attributes([&](const QString& n, const QString& v) { return writeProperty(obj, n, v); });
        noChildren();
    }

    // A check box's value as the data holds it: an integer, a Boolean, or
    // else a text.
    static QVariant checkValue(const QString& v)
    {
        bool ok = false;
        // Integers are tried first, so "1" becomes the number 1 and not true. "true" becomes a
        // Boolean, and a text such as "Y" stays a text.
        const int i = v.toInt(&ok);
        if (ok)
            return i;
        const bool b = parseBool(v, &ok);
        return ok ? QVariant(b) : QVariant(v);
    }

    // A form's grid: its columns in order; a column named again (by its
    // FieldName) is changed in place.
    void grid(wdg::DBGrid* g)
    {
        // A grid element takes no attribute besides its name; everything else is set on its
        // columns.
        attributes([](const QString&, const QString&) { return false; });
        while (m_xml->readNextStartElement()) {
            const QString el = m_xml->name().toString();
            if (el != QLatin1String("Column"))
                fail(QStringLiteral("unknown property"), el);
            const QString fieldName = m_xml->attributes().value(QLatin1String("FieldName")).toString();
            if (fieldName.isEmpty())
                fail(QStringLiteral("column without a FieldName"), el);
            wdg::GridColumn* c = g->columns().find(fieldName);
            if (!c)
                c = g->columns().add(fieldName);
            // These start from the column's present state, so a derived resource can change one
            // part, such as ValueChecked, and keep the others.
            bool checkBox = c->checkBox();
            QVariant checked = c->checkedValue(), unchecked = c->uncheckedValue();
            const qint64 columnLine = m_xml->lineNumber();
            QString listSource, keyField = c->lookupKeyField(), listField = c->lookupResultField();
            QString footer, footerFormat;
            // Values that belong together are only collected here, because attributes may come in
            // any order. The check box, the footer and the lookup are set after the loop, when all
            // their parts are known.
            attributes([&](const QString& n, const QString& v) {
                if (n == QLatin1String("FieldName"))
                    return true;
                if (n == QLatin1String("ListSource"))
                    listSource = v;
                else if (n == QLatin1String("KeyField"))
                    keyField = v;
                else if (n == QLatin1String("ListField"))
                    listField = v;
                else if (n == QLatin1String("Title"))
                    c->setTitle(v);
                else if (n == QLatin1String("Width"))
                    c->setWidth(intValue(n, v));
                else if (n == QLatin1String("ReadOnly"))
                    c->setReadOnly(boolValue(n, v));
                else if (n == QLatin1String("Visible"))
                    c->setVisible(boolValue(n, v));
                else if (n == QLatin1String("DisplayFormat"))
                    c->setDisplayFormat(v);
                else if (n == QLatin1String("PickList"))
                    c->setPickList(v.split(QLatin1Char(';')));
                else if (n == QLatin1String("CheckBox"))
                    checkBox = boolValue(n, v);
                else if (n == QLatin1String("ValueChecked"))
                    checked = checkValue(v);
                else if (n == QLatin1String("ValueUnchecked"))
                    unchecked = checkValue(v);
                else if (n == QLatin1String("Footer"))
                    footer = v;
                else if (n == QLatin1String("FooterFormat"))
                    footerFormat = v;
                else if (n == QLatin1String("FooterField"))
                    c->setFooterField(v);
                else
                    return false;
                return true;
            });
            if (!footer.isEmpty() || !footerFormat.isEmpty())
                columnFooter(g, c, footer, footerFormat, columnLine);
            // The three values are set in one call, and only when one of them differs. A column
            // whose element names none of them is left alone.
            if (checkBox != c->checkBox() || checked != c->checkedValue() || unchecked != c->uncheckedValue())
                c->setCheckBox(checkBox, checked, unchecked);
            lookupColumn(c, listSource, keyField, listField, columnLine);
            noChildren();
        }
    }

    // A column's footer: the kind of its figure (Sum, Count, Avg, Min, Max,
    // or Text with FooterFormat as the text) and the format of the figure; a
    // grid with a footer shows its footer row.
    void columnFooter(wdg::DBGrid* g, wdg::GridColumn* c, const QString& kind, const QString& format, qint64 line)
    {
        static const QHash<QString, wdg::FooterKind> kinds{
            {QStringLiteral("none"), wdg::FooterKind::None}, {QStringLiteral("sum"), wdg::FooterKind::Sum},
            {QStringLiteral("count"), wdg::FooterKind::Count}, {QStringLiteral("avg"), wdg::FooterKind::Avg},
            {QStringLiteral("min"), wdg::FooterKind::Min},   {QStringLiteral("max"), wdg::FooterKind::Max},
            {QStringLiteral("text"), wdg::FooterKind::Text}};
        // Begins with the column's own footer, so FooterFormat alone changes the format and keeps
        // the figure. An empty format in turn keeps the present text. With kind "none" the grid's
        // footer row is left as it is, shown or not, as other columns may use it.
        wdg::FooterKind k = c->footer();
        if (!kind.isEmpty()) {
            const auto it = kinds.find(kind.toLower());
            if (it == kinds.end())
                fail(QStringLiteral("unknown footer kind"), kind, line);
            k = it.value();
        }
        c->setFooter(k, format.isEmpty() ? c->footerText() : format);
        if (k != wdg::FooterKind::None)
            g->setFooterVisible(true);
    }

    // A lookup column: the rows of its list source's dataset, matched on
    // KeyField, show ListField. A column that had a list keeps it when a
    // derived resource changes only the fields.
    void lookupColumn(wdg::GridColumn* c, const QString& listSource, const QString& keyField,
                      const QString& listField, qint64 line)
    {
        // The key and list fields arrive filled with the column's present values, so a difference
        // means that the resource names new ones.
        const bool changed = !listSource.isEmpty() || keyField != c->lookupKeyField()
                             || listField != c->lookupResultField();
        if (!changed)
            return;
        // Checked while reading, when references of this resource are not bound yet. A list counts
        // here only if an earlier load or the form's code has set it.
        if (listSource.isEmpty() && !c->lookupDataSet())
            fail(QStringLiteral("lookup column names no ListSource"), c->fieldName(), line);
        if (keyField.isEmpty() || listField.isEmpty())
            fail(QStringLiteral("lookup column needs KeyField and ListField"), c->fieldName(), line);
        QPointer<wdg::GridColumn> column(c);
        // This step needs the data source's dataset, which is linked by a deferred step as well.
        // If the same resource links it, the TDataSource element must stand before the grid, or
        // the dataset is still missing when this runs.
        m_deferred << [this, column, listSource, keyField, listField, line] {
            ds::DataSet* list = column->lookupDataSet();
            if (!listSource.isEmpty()) {
                list = reference<wdg::DataSource>(listSource, QStringLiteral("ListSource"), line)->dataSet();
                if (!list)
                    fail(QStringLiteral("ListSource has no dataset"), listSource, line);
            }
            column->setLookup(list, keyField, listField);
        };
    }

    // A data source: the dataset it links (one of the object's, or a shared
    // lookup of the dictionary) and its flags.
    void dataSource(wdg::DataSource* s)
    {
        const qint64 line = m_xml->lineNumber();
        attributes([&](const QString& n, const QString& v) {
            // The link waits for the end of the resource, while Enabled and AutoEdit take effect
            // at once, so a data source can already be disabled when its dataset arrives.
            if (n == QLatin1String("DataSet"))
                m_deferred << [this, s, v, line] {
                    s->setDataSet(reference<ds::DataSet>(v, QStringLiteral("DataSet"), line));
                };
            else if (n == QLatin1String("Enabled"))
                s->setEnabled(boolValue(n, v));
            else if (n == QLatin1String("AutoEdit"))
                s->setAutoEdit(boolValue(n, v));
            else
                return false;
            return true;
        });
        noChildren();
    }

    // A form's lookup combo: the field it edits (DataSource, DataField) and
    // the list it offers (ListSource, KeyField, ListField).
    void lookupCombo(wdg::DBLookupCombo* cb)
    {
        const qint64 line = m_xml->lineNumber();
        attributes([&](const QString& n, const QString& v) {
            if (n == QLatin1String("DataSource") || n == QLatin1String("ListSource")) {
                const bool list = n == QLatin1String("ListSource");
                // One step serves both attributes. It keeps the attribute's name to choose the
                // setter and to name the right attribute in an error. The field names below are
                // set at once, before either source is linked.
                m_deferred << [this, cb, v, n, list, line] {
                    wdg::DataSource* s = reference<wdg::DataSource>(v, n, line);
                    list ? cb->setListSource(s) : cb->setDataSource(s);
                };
            } else if (n == QLatin1String("DataField")) {
                cb->setDataField(v);
            } else if (n == QLatin1String("KeyField")) {
                cb->setKeyField(v);
            } else if (n == QLatin1String("ListField")) {
                cb->setListField(v);
            } else if (n == QLatin1String("ReadOnly")) {
                cb->setReadOnly(boolValue(n, v));
            } else if (n == QLatin1String("Tag")) {
                cb->setTag(intValue(n, v));
            } else {
                return false;
            }
            return true;
        });
        noChildren();
    }

    void manager(TBOManager* m)
    {
        // FindEvent and FindBooleanEvent give the place of the event in the manager, or null for
        // an unknown name. An empty value clears a handler that an earlier resource has bound. The
        // other components have no such case: there an empty name fails as an unknown handler.
        attributes([&](const QString& n, const QString& v) {
            if (n == QLatin1String("IsHeadOffice")) {
                m->SetIsHeadOffice(boolValue(n, v));
                return true;
            }
            if (auto* e = m->FindEvent(n)) {
                *e = v.isEmpty() ? TBOManager::TEvent() : voidHandler(v, n);
                return true;
            }
            if (auto* e = m->FindBooleanEvent(n)) {
                *e = v.isEmpty() ? TBOManager::TBooleanFunction() : boolHandler(v, n);
                return true;
            }
            return false;
        });
        noChildren();
    }

    // The list filter: its flags, the dataset it filters and the fields it
    // offers. A derived resource adds fields to an inherited filter, or
    // replaces the inherited field of the same name.
    void filter(TFilterClientDataset* f)
    {
        const qint64 line = m_xml->lineNumber();
        attributes([&](const QString& n, const QString& v) {
            if (n == QLatin1String("ClientDataSet")) {
                m_deferred << [this, f, v, line] {
                    f->SetClientDataSet(reference<ds::DataSet>(v, QStringLiteral("ClientDataSet"), line));
                };
                return true;
            }
            // The flags are stored; NoRecords applies once a dataset is there.
            for (const char* flag : {"Active", "NoRecords", "WarnIfNotFiltered", "UseParam", "NoOrderBy"})
                if (n == QLatin1String(flag)) {
                    f->setProperty(flag, boolValue(n, v));
                    return true;
                }
            return false;
        });
        while (m_xml->readNextStartElement()) {
            const QString el = m_xml->name().toString();
            const qint64 itemLine = m_xml->lineNumber();
            if (el == QLatin1String("FilterField")) {
                // Read first, then placed: a field a derived resource names
                // again replaces the inherited one of that name.
                TFilterField parsed;
                TFilterField* item = &parsed;
                QString lookup;
                // The attribute names double as property names of TFilterField. Renaming one of
                // those properties would break resources that use it, and setProperty would not
                // report it.
                attributes([&](const QString& n, const QString& v) {
                    if (n == QLatin1String("FilterType")) {
                        FieldType t = FieldType::Unknown;
                        if (!fieldTypeFromName(v, &t))
                            fail(QStringLiteral("unknown field type"), v);
                        item->SetFilterType(t);
                    } else if (n == QLatin1String("LookupDataSource")) {
                        lookup = v;
                    } else if (n == QLatin1String("NoOperand") || n == QLatin1String("NotVisible")) {
                        item->setProperty(n.toLatin1().constData(), boolValue(n, v));
                    } else if (n == QLatin1String("DisplayName") || n == QLatin1String("FilterExpression")
                               || n == QLatin1String("LookupName") || n == QLatin1String("LookupKey")) {
                        item->setProperty(n.toLatin1().constData(), v);
                    } else {
                        return false;
                    }
                    return true;
                });
                if (item->DisplayName().isEmpty())
                    fail(QStringLiteral("filter field without a DisplayName"), el, itemLine);
                // Looked up by the name just read, so a repeated name fills the existing field and
                // keeps its place in the list. A new name is added at this point, after the
                // checks, so a faulty element leaves no empty field behind.
                TFilterField* placed = f->FilterFields()->Find(parsed.DisplayName());
                if (!placed)
                    placed = f->FilterFields()->Add();
                placed->Assign(parsed);
                // Written once more after Assign, so the placed field ends up with the value read
                // here whatever Assign does with it. A field that is named again without NoOperand
                // falls back to the default.
                placed->SetNoOperand(parsed.NoOperand());
                // The step must hold placed and not item, which points to a local that is gone
                // when the step runs.
                if (!lookup.isEmpty())
                    m_deferred << [this, placed, lookup, itemLine] {
                        placed->SetLookupDataSource(
                            reference<ds::DataSet>(lookup, QStringLiteral("LookupDataSource"), itemLine));
                    };
                noChildren();
            } else if (el == QLatin1String("OrderField")) {
                // Order fields are always added. Unlike filter fields, one named again in a
                // derived resource becomes a further entry and does not replace the inherited one.
                TOrderField* item = f->OrderFields()->Add();
                attributes([&](const QString& n, const QString& v) {
                    if (n != QLatin1String("DisplayName") && n != QLatin1String("OrderExpression"))
                        return false;
                    item->setProperty(n.toLatin1().constData(), v);
                    return true;
                });
                if (item->DisplayName().isEmpty())
                    fail(QStringLiteral("order field without a DisplayName"), el, itemLine);
                noChildren();
            } else {
                fail(QStringLiteral("unknown property"), el);
            }
        }
    }

    void provider(ds::Provider* p)
    {
        const qint64 line = m_xml->lineNumber();
        attributes([&](const QString& n, const QString& v) {
            if (n == QLatin1String("DataSet")) {
                m_deferred << [this, p, v, line] {
                    // Searched on the object alone, so a shared lookup cannot be named here. The
                    // component must be a TQivQuery, and the provider is given the db::Query
                    // inside it, not the dataset around it.
                    QObject* c = findComponent(v);
                    if (auto* q = qobject_cast<TQivQuery*>(c))
                        p->setQuery(q->Query());
                    else
                        fail(QStringLiteral("DataSet names no query"), v, line);
                };
                return true;
            }
            if (n == QLatin1String("AllowCommandText")) {
                p->setAllowCommandText(boolValue(n, v));
                return true;
            }
            if (n == QLatin1String("BeforeUpdateRecord")) {
                // Object arguments reach the handler as pointers and the update kind as an int, so
                // the method in the owner's class has to be declared in just that way.
                const int idx = findHandler(v, {"void", {"Provider*", "Delta*", "int", "bool&"}}, n);
                QPointer<QObject> obj(m_owner);
                p->beforeUpdateRecord = [obj, idx](ds::Provider& sender, db::Query*, ds::Delta& delta,
                                                   ds::UpdateKind kind, bool& applied) {
                    ds::Provider* s = &sender;
                    ds::Delta* d = &delta;
                    int k = int(kind);
                    // The last entry is the address of the provider's own flag, so what the
                    // handler writes there is what the provider sees. The other entries point to
                    // locals that live for the length of the call.
                    void* argv[] = {nullptr, &s, &d, &k, &applied};
                    invoke(obj, idx, argv);
                };
                return true;
            }
            if (n == QLatin1String("OnUpdateError")) {
                const int idx = findHandler(v, {"void", {"Provider*", "Delta*", "int", "int&"}}, n);
                QPointer<QObject> obj(m_owner);
                p->onUpdateError = [obj, idx](ds::Provider& sender, ds::Delta& delta, const std::exception&,
                                              ds::UpdateKind kind, ds::UpdateErrorResponse& response) {
                    ds::Provider* s = &sender;
                    ds::Delta* d = &delta;
                    int k = int(kind);
                    // The handler works on an int, so the response is copied out and back. Without
                    // a change by the handler, or with the owner gone, the provider gets its own
                    // response back. The exception itself is not handed to the handler.
                    int r = int(response);
                    void* argv[] = {nullptr, &s, &d, &k, &r};
                    invoke(obj, idx, argv);
                    response = ds::UpdateErrorResponse(r);
                };
                return true;
            }
            if (n == QLatin1String("OnDataRequest")) {
                const int idx = findHandler(v, {"QVariant", {"Provider*", "QVariant"}}, n);
                QPointer<QObject> obj(m_owner);
                p->onDataRequest = [obj, idx](ds::Provider& sender, const QVariant& input) {
                    ds::Provider* s = &sender;
                    // Copied because the argument array takes no const pointers; the caller's
                    // input stays unchanged. If the owner no longer exists, the result is an
                    // invalid QVariant.
                    QVariant in = input;
                    QVariant out;
                    void* argv[] = {&out, &s, &in};
                    invoke(obj, idx, argv);
                    return out;
                };
                return true;
            }
            return false;
        });
        noChildren();
    }

    void statementLists(TProviderUpdateSQL* u, const QString& element)
    {
        // Used for a TProviderUpdateSQL element and for the update object inside a
        // TQivClientDataSet. A list is set as a whole: a derived resource has to give the full
        // text, not just the added lines.
        if (element == QLatin1String("ModifySQL"))
            u->SetModifySQL(readLines());
        else if (element == QLatin1String("InsertSQL"))
            u->SetInsertSQL(readLines());
        else if (element == QLatin1String("DeleteSQL"))
            u->SetDeleteSQL(readLines());
        else
            fail(QStringLiteral("unknown property"), element);
    }

    void updateSql(TProviderUpdateSQL* u)
    {
        const qint64 line = m_xml->lineNumber();
        attributes([&](const QString& n, const QString& v) {
            if (n == QLatin1String("Separator")) {
                // Refused here, so an empty separator stops the load instead of reaching the
                // component.
                if (v.isEmpty())
                    fail(QStringLiteral("The separator must be not null"), n);
                u->SetSeparator(v);
                return true;
            }
            if (n == QLatin1String("MissingRowError")) {
                u->SetMissingRowError(v);
                return true;
            }
            if (n == QLatin1String("Provider")) {
                m_deferred << [this, u, v, line] {
                    u->SetProvider(reference<ds::Provider>(v, QStringLiteral("Provider"), line));
                };
                return true;
            }
            if (n == QLatin1String("OnModify") || n == QLatin1String("OnInsert") || n == QLatin1String("OnDelete")) {
                // The three events share one signature, so one handler lookup and one adapter
                // serve them; the attribute's name then picks the event that receives it.
                const int idx = findHandler(v, {"void", {"TProviderUpdateSQL*"}}, n);
                QPointer<QObject> obj(m_owner);
                TProviderUpdateSQL::NotifyEvent e = [obj, idx](TProviderUpdateSQL& sender) {
                    TProviderUpdateSQL* s = &sender;
                    void* argv[] = {nullptr, &s};
                    invoke(obj, idx, argv);
                };
                (n == QLatin1String("OnModify") ? u->OnModify : n == QLatin1String("OnInsert") ? u->OnInsert : u->OnDelete) = e;
                return true;
            }
            if (n == QLatin1String("OnExecuteCondition")) {
                const int idx = findHandler(v, {"void", {"TProviderUpdateSQL*", "int", "int", "bool&"}}, n);
                QPointer<QObject> obj(m_owner);
                // i and accept are passed by their own addresses. The handler can therefore refuse
                // through accept, which refers to the caller's variable.
                u->OnExecuteCondition = [obj, idx](TProviderUpdateSQL& sender, TUpdateKind kind, int i, bool& accept) {
                    TProviderUpdateSQL* s = &sender;
                    int k = int(kind);
                    void* argv[] = {nullptr, &s, &k, &i, &accept};
                    invoke(obj, idx, argv);
                };
                return true;
            }
            return false;
        });
        // There is no noChildren here: readLines consumes each child, and the loop itself ends on
        // this element's end tag.
        while (m_xml->readNextStartElement())
            statementLists(u, m_xml->name().toString());
    }

    void param(pv::db::Params& params)
    {
        pv::db::Param p;
        bool hasValue = false;
        attributes([&](const QString& n, const QString& v) {
            if (n == QLatin1String("type")) {
                if (!fieldTypeFromName(v, &p.type))
                    fail(QStringLiteral("unknown field type"), v);
            } else if (n == QLatin1String("direction")) {
                static const QHash<QString, pv::db::ParamDirection> dirs = {
                    {QStringLiteral("Input"), pv::db::ParamDirection::Input},
                    {QStringLiteral("Output"), pv::db::ParamDirection::Output},
                    {QStringLiteral("InputOutput"), pv::db::ParamDirection::InputOutput},
                    {QStringLiteral("ReturnValue"), pv::db::ParamDirection::ReturnValue}};
                // Directions must be spelt exactly as in the table, whereas the type names above
                // may be in any case.
                if (!dirs.contains(v))
                    fail(QStringLiteral("unknown parameter direction"), v);
                p.direction = dirs.value(v);
            } else if (n == QLatin1String("size")) {
                p.size = intValue(n, v);
            } else if (n == QLatin1String("value")) {
                p.value = v;
                hasValue = true;
            } else {
                return false;
            }
            return true;
        });
        p.name = m_xml->attributes().value(QLatin1String("name")).toString();
        if (p.name.isEmpty())
            fail(QStringLiteral("parameter without a name"), QStringLiteral("Param"));
        // Converted after all attributes are read, since value may stand before type. Without a
        // type the value stays the text of the attribute, even when the parameter already in the
        // list has a type.
        if (hasValue && p.type != FieldType::Unknown)
            p.value = pv::db::convertValue(p.value, p.type);
        if (pv::db::Param* existing = params.find(p.name)) {
            if (p.type != FieldType::Unknown)
                existing->type = p.type;
            // Type, size and value of a known parameter change only when given, but the direction
            // is written each time. An element that names an output parameter again has to repeat
            // its direction. Size 0 counts as not given.
            existing->direction = p.direction;
            if (p.size)
                existing->size = p.size;
            if (hasValue)
                existing->value = p.value;
        } else {
            params.add(p);
        }
        noChildren();
    }

    void storedProc(db::StoredProc* sp)
    {
        attributes([&](const QString& n, const QString& v) {
            if (n == QLatin1String("ProcedureName"))
                sp->setProcedureName(v);
            else if (n == QLatin1String("CommandTimeout"))
                sp->setCommandTimeout(intValue(n, v));
            else
                return false;
            return true;
        });
        // Param elements change a parameter of the same name or add a new one, so a derived
        // resource can alter a single parameter of an inherited procedure.
        while (m_xml->readNextStartElement()) {
            if (m_xml->name() != QLatin1String("Param"))
                fail(QStringLiteral("unknown property"), m_xml->name().toString());
            param(sp->params());
        }
    }

    // ------------------------------------------------------------ datasets

    using DsEvent = ds::DataSet::Event ds::DataSet::*;

    // Gives the event as a pointer to a member, so that dataSet can bind any event in the table
    // with one piece of code. Null for other names lets dataSet fall through to the unknown
    // property error. OnFilterRecord is not in the table because its handler takes a second
    // argument.
    static DsEvent dataSetEvent(const QString& n)
    {
        static const QHash<QString, DsEvent> events = {
            {QStringLiteral("BeforeOpen"), &ds::DataSet::beforeOpen},
            {QStringLiteral("AfterOpen"), &ds::DataSet::afterOpen},
            {QStringLiteral("BeforeClose"), &ds::DataSet::beforeClose},
            {QStringLiteral("AfterClose"), &ds::DataSet::afterClose},
            {QStringLiteral("BeforeInsert"), &ds::DataSet::beforeInsert},
            {QStringLiteral("AfterInsert"), &ds::DataSet::afterInsert},
            {QStringLiteral("OnNewRecord"), &ds::DataSet::onNewRecord},
            {QStringLiteral("BeforeEdit"), &ds::DataSet::beforeEdit},
            {QStringLiteral("AfterEdit"), &ds::DataSet::afterEdit},
            {QStringLiteral("BeforePost"), &ds::DataSet::beforePost},
            {QStringLiteral("AfterPost"), &ds::DataSet::afterPost},
            {QStringLiteral("BeforeCancel"), &ds::DataSet::beforeCancel},
            {QStringLiteral("AfterCancel"), &ds::DataSet::afterCancel},
            {QStringLiteral("BeforeDelete"), &ds::DataSet::beforeDelete},
            {QStringLiteral("AfterDelete"), &ds::DataSet::afterDelete},
            {QStringLiteral("BeforeScroll"), &ds::DataSet::beforeScroll},
            {QStringLiteral("AfterScroll"), &ds::DataSet::afterScroll},
            {QStringLiteral("BeforeRefresh"), &ds::DataSet::beforeRefresh},
            {QStringLiteral("AfterRefresh"), &ds::DataSet::afterRefresh},
            {QStringLiteral("OnCalcFields"), &ds::DataSet::onCalcFields},
        };
        return events.value(n, nullptr);
    }

    void dataSet(ds::DataSet* d, const QString& kind)
    {
        auto* qiv = qobject_cast<TQivClientDataSet*>(d);
        auto* query = qobject_cast<TQivQuery*>(d);
        const qint64 line = m_xml->lineNumber();
        // What is allowed depends on the kind. ReadOnly on a TQuery ends as an unknown property,
        // which keeps the setting made by its constructor, and ProviderName is taken on a plain
        // TClientDataSet alone.
        attributes([&](const QString& n, const QString& v) {
            if (n == QLatin1String("Tag")) {
                d->setTag(intValue(n, v));
            } else if (n == QLatin1String("ReadOnly") && !query) {
                d->setReadOnly(boolValue(n, v));
            } else if (n == QLatin1String("IndexFieldNames")) {
                d->setIndexFieldNames(v);
            } else if (n == QLatin1String("Filter")) {
                d->setFilter(v);
            } else if (n == QLatin1String("Filtered")) {
                d->setFiltered(boolValue(n, v));
            } else if (n == QLatin1String("Active")) {
                // Only noted: opening now would run the dataset before its provider, its lookup
                // lists and the rest of its own element are in place.
                m_active << ActiveMark{d, boolValue(n, v), line};
            } else if (n == QLatin1String("ProviderName") && kind == QLatin1String("TClientDataSet")) {
                // The name is stored on the dataset at once; the provider itself is linked later,
                // as it may be declared further down or be a shared one.
                SetProviderName(d, v);
                m_deferred << [this, d, v, line] {
                    d->setProvider(reference<ds::Provider>(v, QStringLiteral("ProviderName"), line));
                };
            } else if (n == QLatin1String("OnFilterRecord")) {
                const int idx = findHandler(v, {"void", {"DataSet*", "bool&"}}, n);
                QPointer<QObject> obj(m_owner);
                d->onFilterRecord = [obj, idx](ds::DataSet& ds, bool& accept) {
                    ds::DataSet* s = &ds;
                    // The handler decides by writing through the address of accept, which is the
                    // dataset's own variable.
                    void* argv[] = {nullptr, &s, &accept};
                    invoke(obj, idx, argv);
                };
            } else if (DsEvent e = dataSetEvent(n)) {
                const int idx = findHandler(v, {"void", {"DataSet*"}}, n);
                QPointer<QObject> obj(m_owner);
                // The assignment takes the place of a handler that an earlier resource bound to
                // this event. The derived handler must call the base's one itself if both are to
                // run.
                d->*e = [obj, idx](ds::DataSet& ds) {
                    ds::DataSet* s = &ds;
                    void* argv[] = {nullptr, &s};
                    invoke(obj, idx, argv);
                };
            } else {
                return false;
            }
            return true;
        });
        while (m_xml->readNextStartElement()) {
            const QString el = m_xml->name().toString();
            if (el == QLatin1String("SQL") && qiv) {
                // The order matters: the text has to be there before the provider is asked for the
                // parameters in it. Param elements belong after SQL, so that they can complete the
                // parameters fetched here.
                qiv->Set_SQL(readLines());
                qiv->UseInternalProvider();
                qiv->fetchParams();
            } else if (el == QLatin1String("SQL") && query) {
                query->SetSQL(readLines());
                // openCursor links this provider too, but fetchParams runs now, before any open,
                // and needs it already.
                query->setProvider(query->Provider());
                query->fetchParams();
            } else if (el == QLatin1String("CommandText") && !query) {
                d->setCommandText(readLines().join(u'\n'));
            } else if (el == QLatin1String("Param")) {
                param(d->params());
            } else if (el == QLatin1String("Field") || el == QLatin1String("CalcField") || el == QLatin1String("LookupField")) {
                field(d, el);
            } else if (qiv && (el == QLatin1String("ModifySQL") || el == QLatin1String("InsertSQL") || el == QLatin1String("DeleteSQL"))) {
                statementLists(qiv->Update(), el);
            } else {
                fail(QStringLiteral("unknown property"), el);
            }
        }
    }

    void field(ds::DataSet* d, const QString& element)
    {
        const auto attrs = m_xml->attributes();
        const qint64 line = m_xml->lineNumber();
        const QString name = attrs.value(QLatin1String("name")).toString();
        if (name.isEmpty())
            fail(QStringLiteral("field without a name"), element);
        // An existing field is changed in place. For it the element's name and the size attribute
        // are not looked at, and the type may be left out.
        ds::Field* f = d->findField(name);
        const QString typeName = attrs.value(QLatin1String("type")).toString();
        FieldType type = FieldType::Unknown;
        if (!typeName.isEmpty() && !fieldTypeFromName(typeName, &type))
            fail(QStringLiteral("unknown field type"), typeName);
        if (!f) {
            // A new field cannot do without a type, so the same element without one is right in a
            // derived resource and an error in the first.
            if (typeName.isEmpty())
                fail(QStringLiteral("field without a type"), name);
            const int size = attrs.hasAttribute(QLatin1String("size"))
                                 ? intValue(QStringLiteral("size"), attrs.value(QLatin1String("size")).toString())
                                 : 0;
            if (element == QLatin1String("Field"))
                f = d->addField(name, type, size);
            else if (element == QLatin1String("CalcField"))
                f = d->addCalculatedField(name, type, size);
            else
                f = d->addLookupField(name, type, size, nullptr, QString(), QString(), QString());
            // Written at creation only, so the spelling of the first resource stays. A derived
            // resource may say "bcd" for a "currency" field, as both are Money, and
            // DeclaredFieldType still answers "currency".
            f->setProperty("DeclaredType", typeName);
        } else if (type != FieldType::Unknown && type != f->dataType()) {
            fail(QStringLiteral("inherited field has another type"), name);
        }

        QString lookupDataSet, keyFields, lookupKeyFields, resultField;
        // Taken from the field and not from the element, so an inherited lookup field keeps its
        // lookup attributes whatever element changes it. On other fields those attributes are
        // unknown properties.
        const bool isLookup = f->kind() == ds::FieldKind::Lookup;
        for (const auto& a : attrs) {
            const QString n = a.name().toString();
            const QString v = a.value().toString();
            if (n == QLatin1String("name") || n == QLatin1String("type") || n == QLatin1String("size"))
                continue;
            if (n == QLatin1String("ReadOnly"))
                f->setReadOnly(boolValue(n, v));
            else if (n == QLatin1String("Required"))
                f->setRequired(boolValue(n, v));
            else if (n == QLatin1String("Visible"))
                f->setVisible(boolValue(n, v));
            else if (n == QLatin1String("DisplayLabel"))
                f->setDisplayLabel(v);
            else if (n == QLatin1String("DisplayFormat"))
                f->setDisplayFormat(v);
            else if (n == QLatin1String("EditFormat"))
                f->setEditFormat(v);
            else if (n == QLatin1String("EditMask"))
                f->setProperty("EditMask", v);
            else if (n == QLatin1String("DisplayValues"))
                f->setDisplayValues(v);
            else if (n == QLatin1String("DisplayWidth"))
                f->setDisplayWidth(intValue(n, v));
            else if (n == QLatin1String("Tag"))
                f->setTag(intValue(n, v));
            else if (n == QLatin1String("Alignment")) {
                if (v == QLatin1String("Left"))
                    f->setAlignment(ds::FieldAlignment::Left);
                else if (v == QLatin1String("Right"))
                    f->setAlignment(ds::FieldAlignment::Right);
                else if (v == QLatin1String("Center"))
                    f->setAlignment(ds::FieldAlignment::Center);
                else
                    fail(QStringLiteral("unknown alignment"), v);
            } else if (isLookup && n == QLatin1String("LookupDataSet"))
                lookupDataSet = v;
            else if (isLookup && n == QLatin1String("KeyFields"))
                keyFields = v;
            else if (isLookup && n == QLatin1String("LookupKeyFields"))
                lookupKeyFields = v;
            else if (isLookup && n == QLatin1String("LookupResultField"))
                resultField = v;
            else if (n == QLatin1String("OnChange") || n == QLatin1String("OnValidate")) {
                const int idx = findHandler(v, {"void", {"Field*"}}, n);
                QPointer<QObject> obj(m_owner);
                // OnChange and OnValidate have the same shape, so one adapter serves both and the
                // attribute's name chooses where it goes.
                auto h = [obj, idx](ds::Field& field) {
                    ds::Field* p = &field;
                    void* argv[] = {nullptr, &p};
                    invoke(obj, idx, argv);
                };
                (n == QLatin1String("OnChange") ? f->onChange : f->onValidate) = h;
            } else if (n == QLatin1String("OnGetText")) {
                const int idx = findHandler(v, {"void", {"Field*", "QString&", "bool"}}, n);
                QPointer<QObject> obj(m_owner);
                f->onGetText = [obj, idx](ds::Field& field, QString& text, bool display) {
                    ds::Field* p = &field;
                    // The address of the caller's text is passed on, so the handler replaces the
                    // text in place. Its bool argument lets one handler serve both uses of the
                    // text.
                    void* argv[] = {nullptr, &p, &text, &display};
                    invoke(obj, idx, argv);
                };
            } else if (n == QLatin1String("OnSetText")) {
                const int idx = findHandler(v, {"void", {"Field*", "QString"}}, n);
                QPointer<QObject> obj(m_owner);
                f->onSetText = [obj, idx](ds::Field& field, const QString& text) {
                    ds::Field* p = &field;
                    // The handler gets a copy, as the argument array takes no const pointers.
                    QString t = text;
                    void* argv[] = {nullptr, &p, &t};
                    invoke(obj, idx, argv);
                };
            } else
                fail(QStringLiteral("unknown property"), n);
        }
        if (isLookup) {
            // As with grid columns, a list bound by an earlier load is enough; one named in the
            // resource being read is not linked yet.
            if (lookupDataSet.isEmpty() && !f->lookupDataSet())
                fail(QStringLiteral("lookup field names no LookupDataSet"), name, line);
            if (!lookupDataSet.isEmpty() || !keyFields.isEmpty() || !lookupKeyFields.isEmpty() || !resultField.isEmpty()) {
                // Parts left empty are filled from the field when this step runs. A derived
                // resource that gives LookupResultField alone keeps the inherited dataset and key
                // fields and shows another column.
                m_deferred << [this, f, lookupDataSet, keyFields, lookupKeyFields, resultField, line] {
                    ds::DataSet* src = lookupDataSet.isEmpty()
                                           ? f->lookupDataSet()
                                           : reference<ds::DataSet>(lookupDataSet, QStringLiteral("LookupDataSet"), line);
                    f->setLookup(src, keyFields.isEmpty() ? f->keyFields() : keyFields,
                                 lookupKeyFields.isEmpty() ? f->lookupKeyFields() : lookupKeyFields,
                                 resultField.isEmpty() ? f->lookupResultField() : resultField);
                };
            }
        }
        // The loop above worked on a copy of the attributes, so the reader still stands on the
        // start tag and has to be moved to its end.
        noChildren();
    }

    // The object being filled; the Loader does not own it. Event adapters hold it through a
    // QPointer, because they live on in the components after the load.
    QObject* m_owner;
    QString m_file;
    bool m_form = false;
    QXmlStreamReader* m_xml = nullptr;
    // Filled while reading and run once by run, in the order added. The steps throw through fail,
    // and the first one that does leaves the rest undone.
    QList<std::function<void()>> m_deferred;
    // A dataset to open or close at the end. The pointer turns null if the dataset is destroyed by
    // then, for example by a handler of one opened before it. The line is kept for the error
    // message.
    struct ActiveMark {
        QPointer<ds::DataSet> dataSet;
        bool active;
        qint64 line;
    };
    QList<ActiveMark> m_active;
};

} // namespace

// Applies a text without recording it on the object, so the same text can be applied again.
// fileName is used for error messages only.
void LoadResourceText(QObject* object, const QByteArray& text, const QString& fileName)
{
    QXmlStreamReader xml(text);
    Loader(object, fileName).run(xml);
}

void LoadResource(QObject* object, const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ResourceError(path, 0, path, QStringLiteral("resource cannot be read"));
    LoadResourceText(object, f.readAll(), path);
    // Recorded after the load has succeeded, so a resource that failed does not count as applied.
    // There is no test for an earlier load here; the functions below make it.
    object->setProperty(AppliedProperty, AppliedResources(object) << path);
}

// Applies the resource of this one class, without its bases, and at most once per object. The path
// is returned even if it was applied before; an empty result means that the class has no resource.
QString LoadClassResource(QObject* object, const QMetaObject* cls)
{
    const QString path = ResourcePathOf(ShortClassName(cls));
    if (!path.isEmpty() && !AppliedResources(object).contains(path))
        LoadResource(object, path);
    return path;
}

QStringList LoadResources(QObject* object)
{
    QStringList chain;
    // The walk goes from the most derived class to the base and puts each path in front, so bases
    // load first. For a class B derived from A the chain is A's resource, then B's, and B's can
    // change what A's created.
    for (const QMetaObject* mo = object->metaObject(); mo; mo = mo->superClass()) {
        const QString path = ResourcePathOf(ShortClassName(mo));
        if (!path.isEmpty())
            chain.prepend(path);
    }
    const QString kind = KindName(object);
    // Here a missing resource is an error, while a class without one is simply skipped. The kind's
    // resource comes last so that it can change the components of all the classes.
    if (!kind.isEmpty()) {
        const QString path = ResourcePathOf(kind);
        if (path.isEmpty())
            throw ResourceError(kind, 0, kind, QStringLiteral("the kind has no resource"));
        chain << path;
    }
    // A form's constructors may have applied their class's resource already.
    const QStringList applied = AppliedResources(object);
    for (const QString& path : chain)
        if (!applied.contains(path))
            LoadResource(object, path);
    return chain;
}

} // namespace pv

#include "moc_Resource.cpp"
