#pragma once
// Helpers shared by the files of DataSet (DataSet.cpp, DataSetView.cpp,
// DataSetEditing.cpp, DataSetChanges.cpp); not for use elsewhere.

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/db/Money.h"

namespace pv::ds::detail {

inline QStringList splitNames(const QString& names)
{
    QStringList out;
    for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = n.trimmed();
        if (!t.isEmpty())
            out.append(t);
    }
    return out;
}

inline bool sameValue(const QVariant& a, const QVariant& b)
{
    const bool na = a.isNull() || !a.isValid(), nb = b.isNull() || !b.isValid();
    if (na || nb)
        return na == nb;
    if (a.typeId() == qMetaTypeId<pv::Money>() || b.typeId() == qMetaTypeId<pv::Money>())
        return a.typeId() == b.typeId() && a.value<pv::Money>() == b.value<pv::Money>();
    return a == b;
}

// Runs a function with a member set to a value and puts the old value back
// afterwards, exceptions included.
template <typename T>
class Scoped {
public:
    Scoped(T& ref, T value) : m_ref(ref), m_old(ref) { m_ref = value; }
    ~Scoped() { m_ref = m_old; }
private:
    T& m_ref;
    T m_old;
};

} // namespace pv::ds::detail
