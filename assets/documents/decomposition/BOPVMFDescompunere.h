#pragma once
// The decomposition PVs (fixed assets and inventory objects): part of one
// card's quantity split into new cards. The document is a small group: a
// head in _MF_DocumentMaster (posting kind MFM, key IdDocumentMFMaster),
// the source card's row of _MF_Document and, per line, a destination row
// with its _MF_CompunereMF row (the id reserved for the new card, its
// name, inventory number and quantity), each linked to the head. The
// header joins the head and the source row; a line joins a destination row
// and its composition row.
//
// Lines are added only by "Adauga" once the source card is chosen; the
// destinations' quantities must stay below the source's (the source keeps
// at least one unit). Confirming (the box and a save) runs the kind's
// procedure, which makes the cards and moves their share of the values,
// and posts the group, all inside the save's transaction; the inventory-
// object kind numbers it there too, from its counter, once.

#include "assets/documents/BODocumentMF.h"

namespace pv {

class TFBOPVMFDescompunere : public TFBODocumentMF {
    Q_OBJECT

public:
    explicit TFBOPVMFDescompunere(QObject* owner = nullptr);

    // The type of the source row and of the destination rows of the kind.
    int SourceIdTipTran() const;
    int DestinationIdTipTran() const;

    // Another source card is refused while lines stand on the chosen one.
    void ChooseAsset() override;
    void AfterAssetChosen() override;
    QString GetMasterSQL() override;
    // The decomposition prints by its head's key, so without a form of its
    // own it prints the form of the documents over several cards (the
    // source and each part a line), not the single card's.
    QStringList PrintKeys() const override;
    QString ReportFileName(const QString& reportFolder) const override;

    // "Adauga": a destination line named after the source card.
    void AddLine();

    Q_INVOKABLE void BOManager_M_OnPutMasterIdGroup();
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnCheckDetail();

protected:
    void DataModuleCreate() override;
    void PrepareSave() override;
    void RunPostingChain() override;

private:
    QString m_groupListSql;
};

} // namespace pv
