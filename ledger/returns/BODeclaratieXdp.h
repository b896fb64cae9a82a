#pragma once
// The returns written as XDP files beside the authority's PDF form: D300
// (the VAT return, one row of form cells whose derived cells the database
// computes after every posted change, kept as unsaved edits the screen's
// cancel undoes), D390 (intra-community operations)
// and D100 (payment obligations). One class; each return is a kind whose
// resource sets ReturnType and its lines.

#include "ledger/returns/BODeclaratie.h"

namespace pv {

// What an export wrote: the XDP file and the form copy beside it, and
// whether the authority's form was there to copy ("" when not exported).
struct XdpExport {
    QString file;
    QString formCopy;
    bool formMissing = false;
};

class TFBODeclaratieXdp : public TFBODeclaratie {
    Q_OBJECT

public:
    using TFBODeclaratie::TFBODeclaratie;

    QStringList CopiedColumns() const override;
    void NewReturnDefaults() override;

    // Saves, recomputes the lines (_C_DoDeclaratie<type>) and reloads them;
    // with ExportXML writes the XDP file where the user chooses and copies
    // the authority's form from <program>/xml beside it (an existing copy
    // is kept).
    XdpExport Generate(bool ExportXML);
    // The VAT return keeps one row of cells: none is added by hand.
    bool CanInsertDetail() override;

    Q_INVOKABLE void DetailAfterPost(pv::ds::DataSet* DataSet);
    // The lines, then every other saved dataset of the return (one with an
    // IdDeclaratie parameter) follow the header.
    Q_INVOKABLE void SyncWithSides();
    // A row of such a dataset belongs to the return; its key is the next
    // of the return's rows (IdCos of D390's call-off stock).
    Q_INVOKABLE void SideAfterInsert(pv::ds::DataSet* DataSet);
    // D390's call-off stock: section A or B, the acquirer's member state
    // and code; a change (B) says why (1 to 3) and, replaced (1), the new
    // acquirer.
    Q_INVOKABLE void CosBeforePost(pv::ds::DataSet* DataSet);

private:
    bool m_deriving = false;
};

} // namespace pv
