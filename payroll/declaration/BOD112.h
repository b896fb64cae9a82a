#pragma once
// The payroll's own D112 declarations ("Declaratia D112"): the salary month,
// the signer and the correction status of each declaration, and its
// employer block, which the server computes from the month
// (_C_DoDeclaratie112, over the month's declaration of the D112 side). The
// computed text is saved as the data file of the intelligent PDF form.

#include <functional>

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFBOD112 : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    // Saves pending changes, has the server compute the declaration (the
    // month's declaration another user has open is refused, one corrected
    // since its last fill replaced only if the user agrees) and
    // re-reads its employer block; with ExportXml the computed text is
    // saved as a ".xdp" data file beside a copy of the blank form
    // (Declaratii/D112.pdf of the program folder, never overwritten), and
    // the data file is opened.
    void GenerateDeclaration(bool ExportXml);

    // The save dialog of the data file (filter "xdp file", asks before
    // overwriting); the name as typed, empty when cancelled. Tests put
    // their own.
    static std::function<QString()>& ChooseDataFile();

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void FlagGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void FlagSetText(pv::ds::Field* Sender, const QString& Text);
    Q_INVOKABLE void LunaGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void LunaSetText(pv::ds::Field* Sender, const QString& Text);
};

// The files an export writes for a chosen name: the data file and the
// copy of the blank form beside it.
struct D112ExportFiles {
    QString dataFile;
    QString formCopy;
};
D112ExportFiles D112ExportFileNames(const QString& chosen);

} // namespace pv
