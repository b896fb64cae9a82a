/*
 * Adds up quantity times price line by line in m_total, then writes that one sum to both value
 * fields of the header.
 */
#include "assets/documents/BODocInMF.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

void TFBODocInMF::ResetTotals() { m_total = Money(); }

void TFBODocInMF::AddRowToTotals()
{
    ds::DataSet* d = Detail();
    // An empty quantity or price counts as zero, so a half-filled line adds nothing.
    auto money = [](const ds::Field* f) { return f->isNull() ? Money() : f->asMoney(); };
    m_total += money(d->fieldByName(QStringLiteral("CantDoc"))) * money(d->fieldByName(QStringLiteral("PretDoc")));
}

void TFBODocInMF::WriteTotals()
{
    ds::DataSet* m = Master();
    m->fieldByName(QStringLiteral("ValCost"))->setAsMoney(m_total);
    m->fieldByName(QStringLiteral("ValDocument"))->setAsMoney(m_total);
}

} // namespace pv

#include "moc_BODocInMF.cpp"
