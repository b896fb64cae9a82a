#pragma once
// The cash and bank's demo posting templates: one per transaction type,
// written only while the type has none (a company that has its own keeps
// it).

#include <QList>
#include <QString>

#include "ledger/database/DocumentPosting.h"

namespace pv::cashbank {

void WriteDemoTemplateOnce(pv::db::Connection& con, int idTipTran, const QString& name, int noteType,
                           const QList<ledger::DemoTemplateLine>& lines, const QString& view);

} // namespace pv::cashbank
