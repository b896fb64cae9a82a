/*
 * Keeps an ordered parameter list that is searched by name. Name lookups go through indexOf(), a
 * linear scan that stops at the first match; find() turns the index into a pointer or null, and
 * byName() turns null into a DbError. References and pointers handed out point into the list, so
 * an append or assignNames() can invalidate them.
 */
#include "platform/db/Params.h"

namespace pv::db {

namespace {
QStringView bare(const QString& n)
{
    QStringView v(n);
    // One prefix sign is cut, so "@Id", ":Id" and "Id" compare equal. The view borrows n, which
    // must outlive it.
    if (v.startsWith(QLatin1Char('@')) || v.startsWith(QLatin1Char(':')))
        v = v.mid(1);
    return v;
}
} // namespace

bool Params::sameName(const QString& a, const QString& b)
{
    const QStringView x = bare(a), y = bare(b);
    // Names mostly match exactly; the comparison without regard to case
    // is the slower one.
    return x.size() == y.size() && (x == y || x.compare(y, Qt::CaseInsensitive) == 0);
}

int Params::indexOf(const QString& name) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (sameName(m_items[i].name, name))
            return i;
    return -1;
}

Param* Params::find(const QString& name)
{
    const int i = indexOf(name);
    return i < 0 ? nullptr : &m_items[i];
}

const Param* Params::find(const QString& name) const
{
    const int i = indexOf(name);
    return i < 0 ? nullptr : &m_items[i];
}

Param& Params::byName(const QString& name)
{
    if (Param* p = find(name))
        return *p;
    throw DbError(QStringLiteral("Parameter \"%1\" not found").arg(name));
}

const Param& Params::byName(const QString& name) const
{
    if (const Param* p = find(name))
        return *p;
    throw DbError(QStringLiteral("Parameter \"%1\" not found").arg(name));
}

QVariant Params::value(const QString& name) const
{
    return byName(name).value;
}

Param& Params::set(const QString& name, const QVariant& value)
{
    if (Param* p = find(name)) {
        p->value = value;
        return *p;
    }
    Param p;
    p.name = name;
    p.value = value;
    m_items.append(p);
    return m_items.last();
}

Param& Params::add(const Param& p)
{
    // A name already present is not checked for; lookups by name then reach only the earlier
    // entry.
    m_items.append(p);
    return m_items.last();
}

void Params::assignNames(const QStringList& names)
{
    QList<Param> next;
    next.reserve(names.size());
    for (const QString& n : names) {
        // Searches the old list, untouched until the end: [A=1, B=2] with names b, C gives [b=2,
        // C=null], and A is dropped.
        if (const Param* old = find(n)) {
            Param p = *old;
            p.name = n;
            next.append(p);
        } else {
            Param p;
            p.name = n;
            next.append(p);
        }
    }
    m_items = next;
}

} // namespace pv::db
