#pragma once
// Named parameters of queries, commands and stored procedures.

#include <QList>
#include <QString>
#include <QVariant>

#include "platform/db/DbTypes.h"

namespace pv::db {

struct Param {
    QString name;                       // as written: "IdSpatiu", "@NextId"
    QVariant value;                     // null QVariant = SQL NULL
    FieldType type = FieldType::Unknown; // Unknown: taken from the value
    ParamDirection direction = ParamDirection::Input;
    int size = 0;

    bool isNull() const { return value.isNull() || !value.isValid(); }
    void clear() { value = QVariant(); }
    void setValue(const QVariant& v) { value = v; }
};

// An ordered list of parameters. Names are matched without regard to case
// and to a leading '@', so "@Nume", "nume" and "NUME" are one parameter.
class Params {
public:
    int size() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    Param& operator[](int i) { return m_items[i]; }
    const Param& operator[](int i) const { return m_items[i]; }
    Param& at(int i) { return m_items[i]; }
    const Param& at(int i) const { return m_items[i]; }

    int indexOf(const QString& name) const;
    Param* find(const QString& name);
    const Param* find(const QString& name) const;
    // Throws DbError when there is no such parameter.
    Param& byName(const QString& name);
    const Param& byName(const QString& name) const;
    QVariant value(const QString& name) const;
    // Sets the value of an existing parameter, or appends a new input one.
    Param& set(const QString& name, const QVariant& value);
    Param& add(const Param& p);
    void reserve(int n) { m_items.reserve(n); }
    void clear() { m_items.clear(); }
    // Keeps the parameters named in `names` in that order; values of
    // parameters that were there before are kept.
    void assignNames(const QStringList& names);

    QList<Param>::iterator begin() { return m_items.begin(); }
    QList<Param>::iterator end() { return m_items.end(); }
    QList<Param>::const_iterator begin() const { return m_items.begin(); }
    QList<Param>::const_iterator end() const { return m_items.end(); }

    static bool sameName(const QString& a, const QString& b);

private:
    QList<Param> m_items;
};

} // namespace pv::db
