/*
 * Keeps one table for the whole process, from lower-cased names to entries, and creates objects
 * from it by name. An entry is a real class or a kind, which is a further name for a registered
 * class whose objects carry the kind's name in a dynamic property. RegisterKind needs the class to
 * be registered before it. The mutex is held only while the table is read or changed, so factories
 * run without it.
 */
#include "framework/data/ClassRegistry.h"

#include <QHash>
#include <QVariant>
#include <mutex>

#include "framework/data/QivError.h"

namespace pv {

namespace {

struct Registry {
    std::mutex mutex;
    QHash<QString, ClassEntry> classes; // lower-cased name -> entry
};

Registry& registry()
{
    // A local static is built on first use, so classes can be registered from static initialisers
    // in any order.
    static Registry r;
    return r;
}

} // namespace

QString ShortClassName(const QMetaObject* mo)
{
    const QString full = QString::fromLatin1(mo->className());
    const int colon = full.lastIndexOf(QLatin1String("::"));
    // "pv::TFBOMaster" gives "TFBOMaster"; a name without a namespace is returned whole.
    return colon < 0 ? full : full.mid(colon + 2);
}

// The dynamic property that carries an object's kind.
static constexpr const char* KindProperty = "pvKind";

QString KindName(const QObject* object)
{
    return object ? object->property(KindProperty).toString() : QString();
}

void SetKindName(QObject* object, const QString& kind)
{
    // Setting an invalid QVariant removes a dynamic property, so an empty kind makes the object a
    // plain instance of its class again.
    object->setProperty(KindProperty, kind.isEmpty() ? QVariant() : QVariant(kind));
}

QString ClassOrKindName(const QObject* object)
{
    const QString kind = KindName(object);
    return kind.isEmpty() ? ShortClassName(object->metaObject()) : kind;
}

bool IsInstanceOf(const QObject* object, const ClassEntry& entry)
{
    if (!object)
        return false;
    if (entry.isKind())
        return KindName(object).compare(entry.name, Qt::CaseInsensitive) == 0;
    // An object with a kind matches only the entry of that kind, not the entry of its class. A
    // plain object matches its own class and the classes it inherits from.
    return KindName(object).isEmpty() && object->metaObject()->inherits(entry.metaObject);
}

bool InheritsClassNamed(const QObject* object, const QString& name)
{
    if (KindName(object).compare(name, Qt::CaseInsensitive) == 0)
        return true;
    // Unlike IsInstanceOf, this lets an object with a kind answer to its class and base classes as
    // well as to the kind's name.
    for (const QMetaObject* mo = object->metaObject(); mo; mo = mo->superClass())
        if (ShortClassName(mo).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void RegisterClass(const ClassEntry& entry)
{
    ClassEntry e = entry;
    // An entry that brings its own create keeps it. Otherwise allocate runs before construct, so
    // for a kind the kind's name is already set when construct runs.
    if (!e.create)
        e.create = [allocate = e.allocate, construct = e.construct](QObject* owner) {
            QObject* obj = allocate(owner);
            if (construct) {
                try {
                    construct(obj);
                } catch (...) {
                    // The caller has not received the pointer yet, so a half-built object must be
                    // deleted here.
                    delete obj;
                    throw;
                }
            }
            return obj;
        };
    std::lock_guard lock(registry().mutex);
    // Names that differ only in case share one slot, and a later registration replaces the earlier
    // one.
    registry().classes.insert(e.name.toLower(), e);
}

bool UnregisterClass(const QString& name)
{
    std::lock_guard lock(registry().mutex);
    return registry().classes.remove(name.toLower()) > 0;
}

void RegisterKind(const QString& kindName, const QString& className)
{
    // FindClass and RegisterClass each take the mutex themselves. It is not recursive, so this
    // function must not hold it while calling them.
    const std::optional<ClassEntry> base = FindClass(className);
    if (kindName.isEmpty())
        throw std::invalid_argument(QStringLiteral("a kind of %1 without a name").arg(className).toStdString());
    if (!base)
        throw std::invalid_argument(QStringLiteral("kind %1: its class %2 is not registered")
                                        .arg(kindName, className)
                                        .toStdString());
    if (base->isKind())
        throw std::invalid_argument(
            QStringLiteral("kind %1: %2 is a kind, not a class").arg(kindName, className).toStdString());
    // Only the name of a real class is refused; registering an existing kind again replaces its
    // entry.
    if (const auto existing = FindClass(kindName); existing && !existing->isKind())
        throw std::invalid_argument(
            QStringLiteral("kind %1: the name is already a registered class").arg(kindName).toStdString());
    // The create member is left unset so that RegisterClass builds one from the allocate below;
    // the base's create would make objects without the kind's name.
    ClassEntry e;
    e.name = kindName;
    e.metaObject = base->metaObject;
    e.kindOf = ShortClassName(base->metaObject);
    e.construct = base->construct;
    e.allocate = [kindName, allocate = base->allocate](QObject* owner) {
        QObject* obj = allocate(owner);
        SetKindName(obj, kindName);
        return obj;
    };
    RegisterClass(e);
}

void RegisterKinds(const QString& className, const QStringList& kindNames)
{
    // The kinds are registered one by one, so when one throws, those before it stay registered.
    for (const QString& kind : kindNames)
        RegisterKind(kind, className);
}

std::optional<ClassEntry> FindClass(const QString& name)
{
    std::lock_guard lock(registry().mutex);
    auto it = registry().classes.constFind(name.toLower());
    if (it == registry().classes.constEnd())
        return std::nullopt;
    // A copy is returned, so the caller can use it after the lock is released, even if the class
    // is unregistered meanwhile.
    return it.value();
}

bool IsClassRegistered(const QString& name)
{
    return FindClass(name).has_value();
}

QStringList RegisteredClassNames()
{
    std::lock_guard lock(registry().mutex);
    QStringList names;
    for (const ClassEntry& e : registry().classes)
        names << e.name;
    // The hash has no fixed order; sorting gives the callers a stable list.
    names.sort(Qt::CaseInsensitive);
    return names;
}

QStringList RegisteredKindNames()
{
    std::lock_guard lock(registry().mutex);
    QStringList names;
    for (const ClassEntry& e : registry().classes)
        if (e.isKind())
            names << e.name;
    names.sort(Qt::CaseInsensitive);
    return names;
}

QObject* CreateByClassName(const QString& name, QObject* owner, const QString& unknownMessage)
{
    ClassFactory create;
    {
        std::lock_guard lock(registry().mutex);
        auto it = registry().classes.constFind(name.toLower());
        // The factory is copied out and called after the lock ends. A constructor that itself
        // creates objects by name would otherwise block on the same mutex.
        if (it != registry().classes.constEnd())
            create = it->create;
    }
    if (!create)
        RaiseError(unknownMessage.isEmpty() ? QStringLiteral("Nu exista clasa %1!").arg(name) : unknownMessage);
    return create(owner);
}

} // namespace pv
