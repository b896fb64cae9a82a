#pragma once
// The report file of an asset document is named after its data module: the
// kind's name (or, failing a file of that name, its class's) without the
// leading "T", e.g. FBOBonMiscareConsumMF.rpt for the consumption voucher;
// the inventory-object movement voucher, a kind of the movement voucher,
// prints the voucher's FBOBonMiscareMF.rpt. A company without such a file
// prints the family's general layout that `fallback` names.

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QString>

#include "framework/data/ClassRegistry.h"

namespace pv::assets {

inline QString DataModuleReportFile(const QObject* bo, const QString& reportFolder, const QString& fallback)
{
    const QDir folder(reportFolder);
    for (const QString& name : {ClassOrKindName(bo), ShortClassName(bo->metaObject())}) {
        if (!name.startsWith(QLatin1Char('T')))
            continue;
        const QString file = folder.filePath(name.mid(1) + QStringLiteral(".rpt"));
        if (QFileInfo::exists(file))
            return file;
    }
    return fallback;
}

} // namespace pv::assets
