#pragma once
// The declarative resources of business objects: one XML file beside each
// class (BO.xml beside BO.h), compiled in under the Qt resource prefix
// ":/bo", that declares the object's components in order and binds their
// events by name to invokable methods of the object. The format is written
// down in docs/resources.md.
//
// Inheritance follows the C++ classes: LoadResources walks the object's
// class chain from the base down and applies the resource of every class
// that has one; a derived resource adds components, or names an inherited
// component to change its properties, fields and event bindings.
//
// A kind (ClassRegistry.h) has a resource of its own, whose root names the
// class and the kind (<BusinessObject class="TFBODoc" kind="TFBODocPlata">);
// it is applied after the resources of the class chain.
//
// Forms have resources too (<Form class="TFFLocatie">): the form's name,
// caption and flags, its TBOControl, its grids' columns. A form class's
// constructor applies its own resource (LoadClassResource), so that a
// derived constructor may still change what it set; Construct applies the
// rest (the kind's resource), before the creation handler.
//
// Lookup fields, data sources, grid columns and lookup combos may name the
// dictionary's shared lookups ("FBODictionary.Valuta", DictionaryLookups.h)
// where they name a component of the object.
//
// The loader stops at the first fault, naming the file, the line and the
// name at fault: an unknown component kind, property, field type or
// handler, a handler whose parameters do not fit the event, a reference to
// a component that is not there or to a shared lookup the dictionary has
// not.

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <stdexcept>

#include "platform/dataset/DataSet.h"

namespace pv::db {
class Query;
}

namespace pv {

class ResourceError : public std::runtime_error {
public:
    ResourceError(const QString& file, qint64 line, const QString& name, const QString& reason);
    QString file() const { return m_file; }
    qint64 line() const { return m_line; }
    QString name() const { return m_name; }
    QString reason() const { return m_reason; }
    QString message() const;
private:
    QString m_file;
    qint64 m_line;
    QString m_name;
    QString m_reason;
};

// A read-only query as a dataset (lookups, option rows, location lists): it
// reads through its own query and provider and takes no edits. It can also
// stand as the query of a separate provider (its Query()).
class TQivQuery : public ds::DataSet {
    Q_OBJECT
public:
    explicit TQivQuery(QObject* owner = nullptr);
    ~TQivQuery() override;
    db::Query* Query() const { return m_query; }
    ds::Provider* Provider() const { return m_provider; }
    QStringList SQL() const;
    void SetSQL(const QStringList& lines);
protected:
    void openCursor() override;
private:
    db::Query* m_query = nullptr;
    ds::Provider* m_provider = nullptr;
};

// Where the resources live in the program.
inline constexpr const char* ResourceRoot = ":/bo";

// Class or kind name -> resource path, for every resource under
// ResourceRoot (read once; Rescan after new resources were registered).
QHash<QString, QString> ResourceIndex();
// The resource of a class or kind (names compared without case); empty when
// it has none.
QString ResourcePathOf(const QString& classOrKind);
void RescanResources();
// Every resource file under ResourceRoot, in path order.
QStringList ResourceFiles();
// The class a resource file declares (its root's "class" attribute).
QString ResourceClassName(const QString& path);
// The kind it declares (its root's "kind" attribute), empty for a class's.
QString ResourceKindName(const QString& path);

// Applies the resources of the object's class chain, base first, then the
// resource of its kind (an object with a kind that has no resource is a
// ResourceError); a resource applied before is not applied again. Returns
// the object's resources in order.
QStringList LoadResources(QObject* object);
// Applies the resource of the class `cls` (unless already applied) and
// answers its path, empty when the class has none: a form class's
// constructor calls it with its own staticMetaObject.
QString LoadClassResource(QObject* object, const QMetaObject* cls);
// The resources applied to the object so far, in order.
QStringList AppliedResources(const QObject* object);
// Applies one resource file to the object.
void LoadResource(QObject* object, const QString& path);
// The same from a text (tests); `fileName` names it in errors.
void LoadResourceText(QObject* object, const QByteArray& text, const QString& fileName);

// Whether applying a resource opens the datasets it marks Active="true"
// (on by default). The check of every resource turns it off: it loads them
// without a database.
bool OpenActiveDataSets();
void SetOpenActiveDataSets(bool open);

// The declared kind of a field ("Float", "BCD", "Currency", ...) as its
// resource gave it; empty for fields made from the data.
QString DeclaredFieldType(const ds::Field* field);

} // namespace pv
