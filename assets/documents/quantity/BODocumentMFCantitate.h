#pragma once
// The quantity documents ("Scoatere din gestiune"): part of the stock a
// card holds (what is left of the entries its reception brought in) taken
// out of management. An outgoing stock document whose head also names the
// card and its history row at the time (_MF_Document, written with the
// document); its lines come from the card's stock, each reserving the entry
// picked. Confirming takes the goods out and lowers the card's quantity and
// values through a new history row (_MF_DoCantitateMF, once); the
// inventory objects' kind then scraps an object left with nothing. The
// value is the lines' quantity x cost. Kinds: fixed assets (-110010) and
// inventory objects (-120037).

#include <QPointer>

#include "framework/documents/BODocOut.h"

namespace pv {

class TFFLookupForm;

class TFBODocumentMFCantitate : public TFBODocOut {
    Q_OBJECT
    Q_PROPERTY(int IsObiectInventar READ IsObiectInventar WRITE SetIsObiectInventar)

public:
    explicit TFBODocumentMFCantitate(QObject* owner = nullptr);

    ds::DataSet* MijlocFix() const;
    int IsObiectInventar() const { return m_isObiectInventar; }
    void SetIsObiectInventar(int Value);

    TFFLookupForm* CardPicker();
    // "Adauga Ob Inv": the card (the picker), then its stock to take from.
    void ChooseCard();

    void FilterStock(const QString& Text) override;
    void FillLineFromStock(double Quantity) override;
    void ResetTotals() override;
    void AddRowToTotals() override;
    void WriteTotals() override;
    QString GetMasterSQL() override;
    void ShowAccountingNote() override {}
    // "Deconfirmare": the card back on the history row it had, the months
    // still to come given back what the units took, the stock and the
    // note taken back (the database's unconfirm road).
    void Unconfirm() override;

    Q_INVOKABLE void BOManager_M_OnPutMasterIdQty();
    Q_INVOKABLE void BOManager_M_OnCheckMasterQty();
    Q_INVOKABLE bool NoLineChange() { return false; }

protected:
    void DataModuleCreate() override;
    void WriteOwnRowsInTran() override;
    void RunPostingChain() override;

private:
    int m_isObiectInventar = 0;
    Money m_total;
    QString m_listSql;
    QPointer<TFFLookupForm> m_picker;
};

} // namespace pv
