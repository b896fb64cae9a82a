/*
 * Keeps the payroll's D112 declarations and turns one of them into files on disk.
 * GenerateDeclaration saves the pending edit, asks ConfirmMonthDeclarationRefill, runs the server
 * procedure, re-reads both datasets and, for an export, asks for a name and writes the data file
 * beside a copy of the blank form. The other handlers give a new declaration its id and type, and
 * translate its flag and month fields between stored number and shown text.
 */
#include "payroll/declaration/BOD112.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "d112/file/D112Files.h"
#include "d112/file/D112Programs.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "payroll/declaration/MonthDeclarationQuestion.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "platform/widgets/FileDialogs.h"

namespace pv {

// Hands out a reference to one static function, so assigning to it replaces the dialog for the
// whole process.
std::function<QString()>& TFBOD112::ChooseDataFile()
{
    static std::function<QString()> chooser = [] {
        return pv::wdg::saveFileName(nullptr, QString(), QString(), QStringLiteral("xdp file (*.xdp)"));
    };
    return chooser;
}

// A chosen "mai.xdp" gives the form "mai.pdf" beside it; a bare "mai" gives "mai.xdp" and the
// fixed name "D112.pdf" in the same folder.
D112ExportFiles D112ExportFileNames(const QString& chosen)
{
    D112ExportFiles out;
    const int at = int(chosen.indexOf(QLatin1String(".xdp")));
    if (at < 0) {
        out.dataFile = chosen + QStringLiteral(".xdp");
        out.formCopy = QFileInfo(chosen).dir().filePath(QStringLiteral("D112.pdf"));
    } else {
        out.dataFile = chosen;
        out.formCopy = QString(chosen).replace(at, 4, QStringLiteral(".pdf"));
    }
    return out;
}

void TFBOD112::BOManager_M_OnPutMasterId()
{
    Master()->fieldByName(QStringLiteral("idDeclaratie"))->setValue(GetNextId(QStringLiteral("IdDeclaratie_D122")));
    Master()->fieldByName(QStringLiteral("IdTipDeclaratie"))->setValue(0);
}

void TFBOD112::GenerateDeclaration(bool ExportXml)
{
    if (HasChanges())
        Save();
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    // Both values are read before the close below; the id then finds the same row in the reopened
    // list.
    const QVariant id = m->fieldByName(QStringLiteral("idDeclaratie"))->value();
    const QVariant month = m->fieldByName(QStringLiteral("idLunaSalariala"))->value();
    db::Params p;
    p.set(QStringLiteral("@IdDeclaratie"), id);
    p.set(QStringLiteral("@ExportXML"), ExportXml);
    // The question is put while the parameters are built, so a refusal or a No leaves this method
    // before the server computes anything. Without a month nothing is asked and 0 is sent.
    p.set(QStringLiteral("@Inlocuieste"), month.isNull() ? 0 : payroll::ConfirmMonthDeclarationRefill(month.toInt()));
    const db::ResultSet rs = RequireProgramConnection().callProcedure(QStringLiteral("_C_DoDeclaratie112"), p);
    // The computed block is read again: the list's row and the detail.
    m->close();
    m->open();
    m->locate(QStringLiteral("idDeclaratie"), id);
    Detail()->close();
    BOManager_MD_OnSyncMasterDetail();
    if (!ExportXml)
        return;
    QStringList lines;
    const int col = rs.columnIndex(QStringLiteral("XML"));
    for (const auto& row : rs.rows)
        lines << row.value(col).toString();
    const QString chosen = ChooseDataFile() ? ChooseDataFile()() : QString();
    if (chosen.isEmpty())
        return;
    const D112ExportFiles files = D112ExportFileNames(chosen);
    const QString blank = QDir(DataModuleProgramFolder()).filePath(QStringLiteral("Declaratii/D112.pdf"));
    // A form the user filled in stays as it is.
    if (!QFileInfo::exists(files.formCopy) && QFileInfo::exists(blank))
        QFile::copy(blank, files.formCopy);
    // The data file of the PDF form is an XDP package: the declaration
    // (without its own XML declaration) inside the package's data, beside
    // the name of the form it fills.
    if (!lines.isEmpty() && lines.first().startsWith(QLatin1String("<?xml")))
        lines.removeFirst();
    d112::writeDeclarationLines(files.dataFile, d112::xdpEnvelope(lines, QFileInfo(files.formCopy).fileName()));
    d112::openDeclarationFile(files.dataFile);
}

void TFBOD112::FlagGetText(ds::Field* Sender, QString& Text, bool)
{
    Text = Sender->isNull() ? QString() : Sender->asInteger() == 1 ? QStringLiteral("DA") : QStringLiteral("nu");
}

void TFBOD112::FlagSetText(ds::Field* Sender, const QString& Text)
{
    Sender->setValue(Text == QLatin1String("DA") ? 1 : 0);
}

void TFBOD112::LunaGetText(ds::Field* Sender, QString& Text, bool)
{
    Text = Sender->isNull() ? QString() : QStringLiteral("%1").arg(Sender->asInteger(), 2, 10, QLatin1Char('0'));
}

// Text that is not a number from 1 to 12 leaves the field as it was: " 5" stores 5, "13" stores
// nothing.
void TFBOD112::LunaSetText(ds::Field* Sender, const QString& Text)
{
    bool ok = false;
    const int n = Text.trimmed().toInt(&ok);
    if (ok && n >= 1 && n <= 12)
        Sender->setValue(n);
}

} // namespace pv

#include "moc_BOD112.cpp"
