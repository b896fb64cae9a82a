/*
 * Turns the current delivery note into a packet file and blocks adding notes. The export reads the
 * head from the master and one packet line from each detail row, then hands the list to the packet
 * code, which owns the file format and the naming rule. It needs an open, non-empty master and
 * leaves the detail on the row it was on.
 */
#include "stock/tools/BOVizualizareAvize.h"

#include <QDir>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "stock/tools/OwnUnitsPacket.h"

namespace pv {

namespace {

// A decimal field's value as the packet writes it.
QString DecimalText(const ds::Field* f, int decimals)
{
    // A null becomes "0" because the packet's reader refuses an empty decimal.
    if (f->isNull())
        return QStringLiteral("0");
    QString t = QString::number(f->asFloat(), 'f', decimals);
    // Only a text with a point is trimmed, otherwise 100 would shrink to 1. With 6 decimals 12.5
    // goes from "12.500000" to "12.5", and 3 goes from "3.000000" to "3" once the bare point is
    // dropped too.
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    // A tiny negative such as -0.0000001 rounds to "-0.000000" and is trimmed to "-0".
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

} // namespace

QString TFBOVizualizareAvize::ExportDeliveryNoteXml()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        RaiseError(QStringLiteral("Alegeti un aviz!"));
    const QString folder = QDir(DataModuleProgramFolder()).filePath(QStringLiteral("Avize"));
    const QString number = m->fieldByName(QStringLiteral("NumarDocument"))->asString();
    const int idSpatiu = m->fieldByName(QStringLiteral("IdSpatiu"))->asInteger();
    // The name is checked before the folder is made, so a refused number leaves nothing on disk.
    const QString file = stock::OwnUnitsPacketFile(folder, number, idSpatiu);
    if (!QDir().mkpath(folder))
        RaiseError(QStringLiteral("Nu s-a putut crea folderul %1").arg(folder));

    // The detail must belong to the current note before its rows are walked.
    SyncMasterDetail();
    ds::DataSet* d = Detail();
    QList<stock::OwnUnitsPacketLine> lines;
    // The loop moves the detail's cursor, so the row number is kept and set again afterwards; 0
    // stands for an empty detail, where there is nothing to return to.
    const int at = d->isEmpty() ? 0 : d->recNo();
    for (d->first(); !d->eof(); d->next()) {
        stock::OwnUnitsPacketLine l;
        l.idSpatiu = idSpatiu;
        l.idAviz = m->fieldByName(QStringLiteral("IdDocument"))->asInteger();
        l.numar = number.left(20);
        l.idPunctLucru = m->fieldByName(QStringLiteral("IdPunctLucru"))->asInteger();
        l.idProdus = d->fieldByName(QStringLiteral("IdProdus"))->asInteger();
        l.bbd = d->fieldByName(QStringLiteral("BBD"))->asDate();
        l.lot = d->fieldByName(QStringLiteral("Lot"))->asString();
        l.produs = d->fieldByName(QStringLiteral("Produs"))->asString();
        l.cantDoc = DecimalText(d->fieldByName(QStringLiteral("CantUV")), 6);
        l.pretDoc = DecimalText(d->fieldByName(QStringLiteral("PretDoc")), 4);
        lines << l;
    }
    if (at > 0)
        d->setRecNo(at);
    stock::SaveOwnUnitsPacket(file, lines);
    TranslatedMessageDlg(TranslatedFormat(QStringLiteral("S-a creat fisierul %s"), {file}));
    return file;
}

void TFBOVizualizareAvize::BOManager_MD_OnAddMaster() { Abort(); }
void TFBOVizualizareAvize::MasterBeforeInsert(ds::DataSet*) { Abort(); }

void TFBOVizualizareAvize::FlagGetText(ds::Field* Sender, QString& Text, bool) { Text = FlagToText(*Sender); }
void TFBOVizualizareAvize::FlagSetText(ds::Field* Sender, const QString& Text) { TextToFlag(*Sender, Text); }

} // namespace pv

#include "moc_BOVizualizareAvize.cpp"
