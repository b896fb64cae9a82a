/*
 * Chooses a report's file name, without the folder: the kind's own when it exists on disk, else
 * one of two fixed names.
 */
#include "framework/documents/FinancialDocumentForm.h"

#include <QDir>
#include <QFileInfo>

namespace pv {

QString FinancialDocumentForm(const QString& kindName, bool bankPayment, const QString& reportFolder)
{
    QString name = kindName;
    // Only one leading T is dropped: "TFBOTest" looks for "FBOTest.rpt".
    if (name.startsWith(QLatin1Char('T')))
        name = name.mid(1);
    const QString own = name + QStringLiteral(".rpt");
    if (QFileInfo::exists(QDir(reportFolder).filePath(own)))
        return own;
    return bankPayment ? QStringLiteral("FBODocFinPlataBanca.rpt") : QStringLiteral("TFBODocFinanciar.rpt");
}

} // namespace pv
