/*
 * Finds a business object's datasets and fields by name and turns missing, zero or misordered
 * values into raised errors; the checks read their fields through F.
 */
#include "payroll/hr/HrCommon.h"

#include "framework/data/QivError.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv::hr {

// Looks only at direct children and ignores case; a child that has the name but is not a dataset
// is passed over, and the search goes on.
ds::DataSet* DS(const QObject* bo, const char* name)
{
    for (QObject* c : bo->children())
        if (c->objectName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            if (auto* d = qobject_cast<ds::DataSet*>(c))
                return d;
    RaiseError(QStringLiteral("Eroare programare: lipseste setul %1").arg(QLatin1String(name)));
}

ds::Field* F(const ds::DataSet* dataSet, const char* name) { return dataSet->fieldByName(QString::fromLatin1(name)); }

bool IsBlank(const ds::Field* field) { return field->isNull() || field->asString().trimmed().isEmpty(); }

void Require(const ds::DataSet* dataSet, const char* name, const char* message)
{
    if (IsBlank(F(dataSet, name)))
        RaiseError(QString::fromUtf8(message));
}

void RequireNonZero(const ds::DataSet* dataSet, const char* name, const char* message)
{
    const ds::Field* f = F(dataSet, name);
    if (f->isNull() || f->asFloat() == 0)
        RaiseError(QString::fromUtf8(message));
}

void RequireOrdered(const ds::DataSet* dataSet, const char* from, const char* to, const char* message)
{
    const ds::Field* a = F(dataSet, from);
    const ds::Field* b = F(dataSet, to);
    // Equal dates pass, and a missing start or end is left to Require.
    if (!a->isNull() && !b->isNull() && b->asDateTime() < a->asDateTime())
        RaiseError(QString::fromUtf8(message));
}

} // namespace pv::hr
