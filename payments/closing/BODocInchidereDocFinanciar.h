#pragma once
// The closing documents of what is left unallocated of collections and
// payments. A closing document is a document of its own (_Document, posted
// with the letter "D") of one partner; each line takes the rest
// (ValDisponibila) of one of the partner's confirmed financial documents of
// the kind's side, and the document's value is the sum of its lines.
//
// Lines come only from the dialog "Alegere documente financiare"
// (TFFAdaugareDocFinInchidere): the partner's documents with a rest, ticked
// by the user. Confirming runs the kind's closing procedure, which takes
// the rests from the documents (refused when another closing took them
// meanwhile), and then the partner's credit; a cancelled document runs
// neither. Unconfirming gives the rests back. One class carries both kinds
// (collections and payments); a kind is a row of ClosingKinds()
// (payments/database/ClosingKinds.h).

#include "framework/documents/BODocLife.h"
#include "platform/db/Money.h"

namespace pv {

class TFFAdaugareDocFinInchidere;
class TQivClientDataSet;

namespace payments {
struct ClosingKind;
}

class TFBODocInchidereDocFinanciar : public TFBODocLife {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFBODocInchidereDocFinanciar(QObject* owner = nullptr);
    ~TFBODocInchidereDocFinanciar() override;

    const payments::ClosingKind& Kind() const;
    TQivClientDataSet* Documente() const;
    TQivClientDataSet* PunctLucru() const;
    TFFAdaugareDocFinInchidere* ChooserDialog() const { return m_dialog; }

    // A line for the financial document of this id, from the list of
    // documents to close: a document already among the lines is passed
    // over; one that is no longer in the list is refused with its id.
    void AddFinancialDocument(int IdDocumentFinanciar);

    void CalculValori() override;
    virtual void ResetTotals();
    virtual void AddRowToTotals();
    virtual void WriteTotals();

    Q_INVOKABLE void Unconfirm() override;
    Q_INVOKABLE void DeleteDocument() override;

    QString GetMasterSQL() override;

    // --- handlers bound by the resource
    Q_INVOKABLE void BOManager__OnInitializeDictionaryInchidere();
    // The explanations offered (qCauzaPV) read again.
    void RereadExplanations();
    Q_INVOKABLE void BOManager_M_OnPutMasterIdInchidere();
    Q_INVOKABLE void BOManager_M_OnCheckMasterInchidere();
    Q_INVOKABLE void BOManager_MD_OnAddDetailInchidere();
    Q_INVOKABLE void BOManager_MD_OnDeleteDetailInchidere();
    Q_INVOKABLE void BOManager_MD_OnSyncMasterDetailInchidere();
    // Entering a document: whether it was confirmed then, and its
    // partner's work points.
    Q_INVOKABLE void BOManager_MD_OnGoToDetailInchidere();
    Q_INVOKABLE void MasterDataDocumentValidateInchidere(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdPartenerChangeInchidere(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdPunctLucruChangeInchidere(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailValoareValidateInchidere(pv::ds::Field* Sender);

protected:
    void DataModuleCreate() override;
    void PrepareSave() override;
    void RunPostingChain() override;

private:
    void ReloadWorkPoints();
    void ReloadDocuments();

    const payments::ClosingKind* m_kind = nullptr;
    TFFAdaugareDocFinInchidere* m_dialog = nullptr;
    Money m_total;
};

} // namespace pv
