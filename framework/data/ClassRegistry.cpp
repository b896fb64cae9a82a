#include "framework/data/ClassRegistry.h"

#include <QHash>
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
    static Registry r;
    return r;
}

} // namespace

QString ShortClassName(const QMetaObject* mo)
{
    const QString full = QString::fromLatin1(mo->className());
    const int colon = full.lastIndexOf(QLatin1String("::"));
    return colon < 0 ? full : full.mid(colon + 2);
}

bool InheritsClassNamed(const QObject* object, const QString& name)
{
    for (const QMetaObject* mo = object->metaObject(); mo; mo = mo->superClass())
        if (ShortClassName(mo).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void RegisterClass(const ClassEntry& entry)
{
    std::lock_guard lock(registry().mutex);
    registry().classes.insert(entry.name.toLower(), entry);
}

std::optional<ClassEntry> FindClass(const QString& name)
{
    std::lock_guard lock(registry().mutex);
    auto it = registry().classes.constFind(name.toLower());
    if (it == registry().classes.constEnd())
        return std::nullopt;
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
    names.sort(Qt::CaseInsensitive);
    return names;
}

QObject* CreateByClassName(const QString& name, QObject* owner, const QString& unknownMessage)
{
    ClassFactory create;
    {
        std::lock_guard lock(registry().mutex);
        auto it = registry().classes.constFind(name.toLower());
        if (it != registry().classes.constEnd())
            create = it->create;
    }
    if (!create)
        RaiseError(unknownMessage);
    return create(owner);
}

} // namespace pv
