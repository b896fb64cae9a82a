#pragma once
// The movement vouchers of fixed assets and inventory objects (a kind each:
// TFBOBonMiscareMF, TFBOBonMiscareObInv): cards moved from one cost centre
// (the head's source), store, location, department or responsible person
// to another. The head names the source and the receiver ("Primitor") and
// splits the destination over cost centres in percentages (a row per
// combination of the types of order 1..4, 100 in all, checked at every
// save); each line is a card whose old values come from its history row and
// whose new values become the card's next row. The cards offered are those
// of the source cost centre (none chosen: the cards without one). Confirming
// makes each card's new row current, gives each card the destination split
// and posts the voucher ("MFM"), in the save's transaction; "Anulare doc"
// undoes a confirmed voucher.

#include <QPointer>

#include "assets/documents/BODocumentMasterMF.h"

namespace pv {

class TFFAlegereCentruCost;

class TFBOBonMiscareMF : public TFBODocumentMasterMF {
    Q_OBJECT
    // The kinds' differences, set by their resources: whether the head
    // splits the destination (the scrapping PV names only a source),
    // whether the source is chosen among the cost centres of the first
    // level only, and the refusal of a source change once cards are on.
    Q_PROPERTY(bool HasSplit MEMBER HasSplit)
    Q_PROPERTY(bool SourceOfFirstLevel MEMBER SourceOfFirstLevel)
    Q_PROPERTY(QString SourceLocked MEMBER SourceLocked)
    // The consumption voucher: the refusal of a receiver change once cards
    // are on, and whether a new line's destination cost centres start as
    // the card's (the voucher's split gives them at confirmation).
    Q_PROPERTY(QString ReceiverLocked MEMBER ReceiverLocked)
    Q_PROPERTY(bool KeepCardCostCentres MEMBER KeepCardCostCentres)

public:
    explicit TFBOBonMiscareMF(QObject* owner = nullptr);

    bool HasSplit = true;
    bool SourceOfFirstLevel = true;
    QString SourceLocked = QStringLiteral("Nu puteti modifica sursa daca aveti introduse articole!");
    QString ReceiverLocked = QStringLiteral("Nu puteti modifica primitorul daca aveti deja alese mijloace fixe!");
    bool KeepCardCostCentres = true;

    ds::DataSet* Split() const;
    ds::DataSet* CentruCost() const;
    ds::DataSet* qTipCentruCost() const;

    // "..." beside "Sursa": the source cost centre (refused once cards are
    // on the voucher).
    void ChooseSourceCostCentre();
    // A split column's cost centre (order 1..4), from the picker; `key` a
    // typed character that starts the picker's search.
    void ChooseSplitCostCentre(QChar key, int order);
    // "Adauga" of the split: a new row (100 %) and its first column's picker.
    void AddSplitRow();
    void DeleteSplitRow();

    // The cards of the source cost centre.
    void AddAsset() override;
    void AfterAssetAdded() override;
    void RefreshData() override;

    Q_INVOKABLE void SyncLinesAndSplit();
    Q_INVOKABLE void SplitBeforeInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void SplitAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MasterIdPersoanaDestValidate(pv::ds::Field* Sender);

protected:
    void DataModuleCreate() override;
    void PrepareSave() override;
    // Each line's deductibility type (_MF_DocumentEx), after the lines.
    void WriteOwnRowsInTran() override;

private:
    TFFAlegereCentruCost* CostCentrePicker();
    bool m_splitGuard = false;
    QPointer<TFFAlegereCentruCost> m_picker;
};

} // namespace pv
