/*
 * Helpers that work on a business object through its named components and its head. The work point
 * functions do nothing when the list or the head is absent, so kinds without work points can call
 * them too. Choosing a work point first brings the list up to date, then writes the head.
 */
#include "stock/cancellations/SourceDocument.h"

#include "framework/data/BOMasterDetail.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/QivError.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv::stock {

void OpenLists(TFBO& bo, const QString& names)
{
    // Spaces and empty parts are tolerated, so "A; B;" opens A and B. An unknown name raises an
    // error, with the lists before it already open.
    for (const QString& name : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (auto* list = bo.Component<ds::DataSet>(name.trimmed()))
            list->open();
        else
            RaiseError(QStringLiteral("Lista %1 nu exista!").arg(name.trimmed()));
}

static ds::DataSet* headOf(TFBO& bo)
{
    auto* md = qobject_cast<TFBOMasterDetail*>(&bo);
    return md ? md->Master() : nullptr;
}

void SyncWorkPoints(TFBO& bo)
{
    auto* points = bo.Component<ds::DataSet>(QStringLiteral("PunctLucruList"));
    const ds::DataSet* m = headOf(bo);
    if (!points || !m)
        return;
    const QVariant firm = m->isActive() && !m->isEmpty() ? m->fieldByName(QStringLiteral("IdPartener"))->value() : QVariant();
    // No head row or no partner becomes firm 0, so the parameter has a value to compare and to
    // open with.
    const QVariant param = firm.isNull() ? QVariant(0) : firm;
    // For an unchanged firm the list stays open on its current row instead of being read again.
    if (points->isActive() && SameValue(points->paramByName(QStringLiteral("IdFirma")).value, param))
        return;
    points->close();
    points->paramByName(QStringLiteral("IdFirma")).value = param;
    points->open();
}

void ChooseFirstWorkPoint(TFBO& bo)
{
    auto* points = bo.Component<ds::DataSet>(QStringLiteral("PunctLucruList"));
    ds::DataSet* m = headOf(bo);
    if (!points || !m)
        return;
    SyncWorkPoints(bo);
    points->first();
    m->fieldByName(QStringLiteral("IdPunctLucru"))
        ->setAsInteger(points->isEmpty() ? 0 : points->fieldByName(QStringLiteral("IdPunctLucru"))->asInteger());
}

// The object must have a head, since its fields are read here without a check.
void SetCandidateParams(TFBO& bo, ds::DataSet& candidates, int sourceType, bool requireWorkPoint, const QDate& from)
{
    const ds::DataSet* m = headOf(bo);
    int workPoint = 0;
    if (requireWorkPoint) {
        workPoint = m->fieldByName(QStringLiteral("IdPunctLucru"))->asInteger();
        if (workPoint == 0)
            RaiseError(QStringLiteral("Alegeti un punct de lucru!"));
    }
    candidates.paramByName(QStringLiteral("IdSpatiu")).value = m->fieldByName(QStringLiteral("IdSpatiu"))->value();
    candidates.paramByName(QStringLiteral("IdTipTran")).value = sourceType;
    candidates.paramByName(QStringLiteral("IdPunctLucru")).value = workPoint;
    candidates.paramByName(QStringLiteral("DataMin")).value = QDateTime(from, QTime(0, 0));
}

void CopyFields(const ds::DataSet& candidate, ds::DataSet& head, const QString& names)
{
    for (const QString& name : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        head.fieldByName(name.trimmed())->setValue(candidate.fieldByName(name.trimmed())->value());
}

} // namespace pv::stock
