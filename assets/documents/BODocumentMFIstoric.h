#pragma once
// The documents that write the card's next history row themselves: the
// commissioning PV and the two modification PVs. Choosing the card copies
// its current row twice into the header: as it is ("Valori initiale", the
// row IdFisaIstoricOld) and as the document will make it ("Valori
// modificate", a new row IdFisaIstoricNew that the document saves and
// rewrites at every save). The fixed-asset kinds carry the new row's split
// over cost centres as their lines, starting from the card's split.
//
// Nothing of the card changes before confirmation: the document writes only
// its own history row and that row's split; the kind's procedure makes the
// row (and its split) the card's when the document is confirmed, once, and
// refuses a card that another document changed since it was chosen.

#include "assets/documents/BODocumentMF.h"

namespace pv {

class TFFAlegereCentruCost;
class TFFAlegereClasa;

class TFBODocumentMFIstoric : public TFBODocumentMF {
    Q_OBJECT
    // The new row's split is the document's lines, checked at every save.
    Q_PROPERTY(bool HasSplit MEMBER HasSplit)
    // A new document is dated today (the server's date).
    Q_PROPERTY(bool DefaultServerDate MEMBER DefaultServerDate)
    // A new class sets the new service life only when the document has
    // none (otherwise always).
    Q_PROPERTY(bool ClassLifeOnlyWhenEmpty MEMBER ClassLifeOnlyWhenEmpty)

public:
    explicit TFBODocumentMFIstoric(QObject* owner = nullptr);
    ~TFBODocumentMFIstoric() override;

    bool HasSplit = true;
    bool DefaultServerDate = false;
    bool ClassLifeOnlyWhenEmpty = false;

    ds::DataSet* qOldFisa() const;
    ds::DataSet* ClasaMF() const;
    ds::DataSet* GrupaMF() const;
    ds::DataSet* CentruCost() const;
    ds::DataSet* qTipCentruCost() const;

    void AfterAssetChosen() override;
    void SyncMasterDetail() override;

    // The lines: a new line on a cost centre of the first level; the
    // current line's cost centre of a level; the current line removed.
    void AddSplitLine();
    void ChooseSplitCostCentre(int level, QChar key = QChar());
    void DeleteSplitLine();
    // The new class from the classes of the new group.
    void ChooseClass();
    // The split must cover 100 % with every mandatory level filled.
    void CheckSplit();

    TFFAlegereCentruCost* CostCentrePicker();
    TFFAlegereClasa* ClassPicker();

    // --- handlers bound by the resource
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    Q_INVOKABLE void MasterAfterInsertIstoric(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MasterIdGrupaNewChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdClasaNewChange(pv::ds::Field* Sender);

protected:
    void DataModuleCreate() override;
    void PrepareSave() override;

private:
    bool filterToLevel(int level);
    bool m_loadingCard = false;
    QPointer<TFFAlegereCentruCost> m_costCentrePicker;
    QPointer<TFFAlegereClasa> m_classPicker;
};

} // namespace pv
