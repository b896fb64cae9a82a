#pragma once
// "Plati buget": a debt of the firm to the state budget, kept as an
// incoming invoice without lines whose supplier is the state budget (firm
// -100001) and whose explanation names the obligation. Its value is typed;
// the amount to pay always equals it. The due date is not stored: it is
// the document date plus the payment term (whole days), and typing either
// sets the other. Confirming numbers it ("NumarPlataBuget"), posts it (kind
// "D") and records the supplier's credit, so that supplier payments
// allocate to it as to any invoice.

#include "framework/documents/BODocIn.h"

namespace pv {

class TFBODocumentPlataBuget : public TFBODocIn {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFBODocumentPlataBuget(QObject* owner = nullptr);

    // The value is typed, not summed from lines; lines carry no batch or
    // best-before date.
    void RecalculateDetailRow() override {}
    // Confirmed documents may be opened again (the screen's "Deconfirmare").
    void Unconfirm() override { UnconfirmDocument(); }
    void ResetTotals() override {}
    void AddRowToTotals() override {}
    void WriteTotals() override {}
    // One debt by its key, with the list's joins (its due date among them).
    QString GetMasterSQL() override;

    Q_INVOKABLE void BOManager__OnInitializeDictionaryBuget();
    Q_INVOKABLE void BOManager__AfterUpdatesTranBuget();
    Q_INVOKABLE void BOManager_M_OnPutMasterIdBuget();
    Q_INVOKABLE void BOManager_M_OnCheckMasterBuget();
    Q_INVOKABLE void BOManager_MD_OnGoToDetailBuget();
    Q_INVOKABLE void MasterDataDocumentChangeBuget(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterDataDocumentValidateBuget(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterDataScadentaChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterDataScadentaValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdPartenerChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdPunctLucruChangeBuget(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterNumarDocumentChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterPunctLucruGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void MasterValDocumentChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterValDocumentValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailCantDocValidate(pv::ds::Field* Sender);

private:
    // The work points of the document's firm, read again when closed or
    // read for another firm.
    void ReadWorkPoints(bool force);
    void RunDuplicateCheck();
    void FollowTerm();
    bool m_termGuard = false;
};

} // namespace pv
