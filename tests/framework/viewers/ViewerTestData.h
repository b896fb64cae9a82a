/*
 * Builds datasets in memory from a list of field definitions and rows, and hands them to the
 * caller, who owns them.
 */
#pragma once
// Small in-memory datasets for the viewer tests.

#include <QList>
#include <QPair>
#include <QVariantList>
#include <memory>

#include "platform/dataset/DataSet.h"

namespace pv::test {

using FieldDefs = QList<QPair<QString, pv::ds::FieldType>>;

inline std::unique_ptr<pv::ds::DataSet> MakeData(const FieldDefs& defs, const QList<QVariantList>& rows)
{
    auto data = std::make_unique<pv::ds::DataSet>();
    for (const auto& d : defs)
        data->addFieldDef(d.first, d.second, d.second == pv::ds::FieldType::String ? 40 : 0);
    data->createDataSet();
    for (const QVariantList& r : rows)
        data->appendRecord(r);
    // Puts the position back on the first row, where the tests expect to start.
    data->first();
    return data;
}

} // namespace pv::test
