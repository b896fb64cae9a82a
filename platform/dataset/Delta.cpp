/*
 * Answers what a resolver asks while it applies a delta: where a field is and which value the
 * record chosen by setCurrent has for it. The state names are independent of that.
 */
#include "platform/dataset/Delta.h"

namespace pv::ds {

int Delta::findField(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Delta::newValue(int field) const
{
    const DeltaRecord& r = currentRecord();
    return r.assigned[std::size_t(field)] ? r.newValues[std::size_t(field)] : QVariant();
}

QVariant Delta::effectiveValue(int field) const
{
    const DeltaRecord& r = currentRecord();
    if (r.kind == UpdateKind::Delete)
        return r.oldValues[std::size_t(field)];
    // When 5 was set to Null the field is assigned and the result is Null; when 5 was left alone,
    // the result is 5.
    return r.assigned[std::size_t(field)] ? r.newValues[std::size_t(field)] : r.oldValues[std::size_t(field)];
}

QString dataSetStateName(DataSetState s)
{
    switch (s) {
    case DataSetState::Inactive: return QStringLiteral("inactive");
    case DataSetState::Browse: return QStringLiteral("browse");
    case DataSetState::Edit: return QStringLiteral("edit");
    case DataSetState::Insert: return QStringLiteral("insert");
    case DataSetState::CalcFields: return QStringLiteral("calc");
    }
    return QString();
}

} // namespace pv::ds
