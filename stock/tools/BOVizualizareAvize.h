#pragma once
// The outgoing delivery notes to own work points: a read-only list with
// their series, client and work point, each note's transaction lines, and
// the export of the current note as an own-units packet
// (OwnUnitsPacket.h) into the folder "Avize" beside the program.

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFBOVizualizareAvize : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    // Writes the current note's packet and tells its file name; answers it.
    QString ExportDeliveryNoteXml();

    Q_INVOKABLE void BOManager_MD_OnAddMaster();
    Q_INVOKABLE void MasterBeforeInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void FlagGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void FlagSetText(pv::ds::Field* Sender, const QString& Text);
};

} // namespace pv
