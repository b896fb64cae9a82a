#pragma once
// Business-object and form classes by name.
//
// Every class a form or the database may name ("TFBOPartener", "TFFPartener")
// is registered at start-up by an explicit registration function of its
// library (RegisterFrameworkDataClasses() in FrameworkDataClasses.cpp, one
// <Subsystem>Classes.cpp for each subsystem), called by the program
// (app/Program.cpp): nothing depends on static initialisers that a linker
// may drop from a static library.
//
//   RegisterClass<TFBOPartener>();
//   auto* bo = CreateByClassName("TFBOPartener", form,
//                                "Nu exista Business Objectul TFBOPartener!");
//
// The name is the class name without its namespace. Creation gives the new
// object its owner (the QObject parent) and, for classes that have one, runs
// their two-phase construction: T::Construct() after the constructor, which
// is where business objects load their resources (the most derived class is
// only known once the constructor is over).

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>

namespace pv {

using ClassFactory = std::function<QObject*(QObject* owner)>;

struct ClassEntry {
    QString name;
    const QMetaObject* metaObject = nullptr;
    // The object fully made (resources loaded, creation handlers run).
    ClassFactory create;
    // Only the constructor: for code that wants to look at the resources
    // without running the object (the resource checks).
    ClassFactory allocate;
};

// The class name without namespace ("pv::TFBO" -> "TFBO").
QString ShortClassName(const QMetaObject* mo);
// Whether the object's class or one of its ancestors has this name (without
// namespace, compared without case).
bool InheritsClassNamed(const QObject* object, const QString& name);

// Registers (or replaces) a class under its name.
void RegisterClass(const ClassEntry& entry);

template <class T>
void RegisterClass()
{
    ClassEntry e;
    e.metaObject = &T::staticMetaObject;
    e.name = ShortClassName(e.metaObject);
    e.allocate = [](QObject* owner) -> QObject* { return new T(owner); };
    e.create = [](QObject* owner) -> QObject* {
        auto* obj = new T(owner);
        if constexpr (requires(T* t) { t->Construct(); }) {
            try {
                obj->Construct();
            } catch (...) {
                delete obj;
                throw;
            }
        }
        return obj;
    };
    RegisterClass(e);
}

// The entry of a registered class (names compared without regard to case),
// nothing when none.
std::optional<ClassEntry> FindClass(const QString& name);
bool IsClassRegistered(const QString& name);
QStringList RegisteredClassNames();

// Creates the class named `name` with `owner`; an unknown name raises the
// caller's message (through RaiseError, so translated).
QObject* CreateByClassName(const QString& name, QObject* owner, const QString& unknownMessage);

template <class T>
T* CreateByClassName(const QString& name, QObject* owner, const QString& unknownMessage)
{
    QObject* obj = CreateByClassName(name, owner, unknownMessage);
    T* t = qobject_cast<T*>(obj);
    if (!t) {
        delete obj;
        throw std::runtime_error(QStringLiteral("%1 is not a %2").arg(name, QString::fromLatin1(T::staticMetaObject.className())).toStdString());
    }
    return t;
}

} // namespace pv
