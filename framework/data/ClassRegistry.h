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
//
// Kinds. A kind is a name for a registered class plus a resource of its own
// (a document type, a list screen): the siblings of a family that differ
// only in data are kinds of one class, not copied classes.
//
//   RegisterKind("TFBODocFinPlataBanca", "TFBODocFinanciar");
//
// The kind is made like its class (constructor, then Construct); the object
// carries its kind name (KindName) from before Construct, so the resource
// loader applies the kind's resource after those of the C++ class chain. A
// kind name works wherever a class name does: CreateByClassName, FindClass,
// InheritsClassNamed, the forms' BOClass and the actions' target forms.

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
    // The object fully made (resources loaded, creation handlers run). Left
    // empty, RegisterClass makes it from `allocate` and `construct` (an
    // object whose construction fails is deleted).
    ClassFactory create;
    // Only the constructor: for code that wants to look at the resources
    // without running the object (the resource checks). A kind's object
    // already carries its kind name.
    ClassFactory allocate;
    // The second phase on an allocated object (nothing for classes without
    // one).
    std::function<void(QObject*)> construct;
    // For a kind: the registered class that implements it; empty for a class.
    QString kindOf;
    bool isKind() const { return !kindOf.isEmpty(); }
};

// The class name without namespace ("pv::TFBO" -> "TFBO").
QString ShortClassName(const QMetaObject* mo);
// Whether the object's kind, its class or one of its ancestors has this
// name (without namespace, compared without case).
bool InheritsClassNamed(const QObject* object, const QString& name);

// The kind an object was made as (empty for an object made from its class).
QString KindName(const QObject* object);
void SetKindName(QObject* object, const QString& kind);
// The name the object was created by: its kind, else its class name.
QString ClassOrKindName(const QObject* object);
// Whether the object is what `entry` makes: for a kind, an object of that
// kind; for a class, an object of that class (or a derived one) made
// without a kind.
bool IsInstanceOf(const QObject* object, const ClassEntry& entry);

// Registers (or replaces) a class under its name.
void RegisterClass(const ClassEntry& entry);
// Withdraws a class or kind (tests that stand in for one); false when none.
bool UnregisterClass(const QString& name);

template <class T>
void RegisterClass()
{
    ClassEntry e;
    e.metaObject = &T::staticMetaObject;
    e.name = ShortClassName(e.metaObject);
    e.allocate = [](QObject* owner) -> QObject* { return new T(owner); };
    if constexpr (requires(T* t) { t->Construct(); })
        e.construct = [](QObject* obj) { static_cast<T*>(obj)->Construct(); };
    RegisterClass(e);
}

// Registers (or registers again) the kind `kindName` of the registered
// class `className` (itself a class, not a kind). Raises a
// std::invalid_argument naming the kind when the class is not registered or
// when the name is already a class's.
void RegisterKind(const QString& kindName, const QString& className);
// A family: the kinds of one class, each with its own resource.
void RegisterKinds(const QString& className, const QStringList& kindNames);

// The entry of a registered class (names compared without regard to case),
// nothing when none.
std::optional<ClassEntry> FindClass(const QString& name);
bool IsClassRegistered(const QString& name);
// Classes and kinds, sorted.
QStringList RegisteredClassNames();
QStringList RegisteredKindNames();

// Creates the class or kind named `name` with `owner`; an unknown name
// raises the caller's message (through RaiseError, so translated), or, when
// the caller gives none, a message naming the class.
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
