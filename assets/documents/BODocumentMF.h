#pragma once
// A document over one card (fixed asset or inventory object): one row of
// _MF_Document naming the card, the card's history row current when the
// card was chosen and, once applied, the row the document made current.
// Saved unconfirmed it changes nothing; confirming it (the box and a save)
// numbers it from the kind's counter, runs the kind's procedure, which
// changes the card through its history, and posts it ("MF"), all in the
// save's transaction. The procedure applies a document once: saving a
// confirmed document again changes nothing more.
//
// The document lives on the documents' shared life (TFBODocLife): it is
// locked on the server while a user has it open, so a second user is
// refused with the holder's name; definitive delete and unconfirm run their
// procedures in a transaction of their own, and the form offers them only
// to the users the rights of its "Deconfirmare" action allow.
//
// The kinds are data (assets/documents/kinds): each names its transaction
// type and counter (BODocument), its procedure (spAfterUpdate), the card
// kind and states its picker offers (root properties IsObiectInventar and
// CardStates) and its texts. Those that write the new history row
// themselves are TFBODocumentMFIstoric (BODocumentMFIstoric.h).

#include <QPointer>

#include "framework/documents/BODocLife.h"

namespace pv {

class TFFLookupForm;

class TFBODocumentMF : public TFBODocLife {
    Q_OBJECT
    // The card kind the picker offers: 0 fixed assets, 1 inventory objects.
    Q_PROPERTY(int IsObiectInventar READ IsObiectInventar WRITE SetIsObiectInventar)
    // The state codes of the cards offered, separated by commas; empty: any.
    Q_PROPERTY(QString CardStates READ CardStates WRITE SetCardStates)

public:
    explicit TFBODocumentMF(QObject* owner = nullptr);
    ~TFBODocumentMF() override;

    ds::DataSet* MijlocFix() const;
    ds::DataSet* qExplicatie() const;

    int GetIdTipTran() const;
    QString GetDocumentNumberName() const;
    // The document prints by its own key in _MF_Document.
    QStringList PrintKeys() const override;
    // The data module's own report, else the family's general one.
    QString ReportFileName(const QString& reportFolder) const override;

    int IsObiectInventar() const { return m_isObiectInventar; }
    void SetIsObiectInventar(int flag);
    QString CardStates() const { return m_cardStates; }
    void SetCardStates(const QString& codes);

    // The card picker over MijlocFix, made on first use and kept.
    TFFLookupForm* AssetPicker();
    // "Adauga MF": the picker, then the chosen card on the document.
    virtual void ChooseAsset();
    // Run once the chosen card is on the header.
    virtual void AfterAssetChosen();

    // One document: the kind's list text on the document's key.
    QString GetMasterSQL() override;

    Q_INVOKABLE void Unconfirm() override;
    Q_INVOKABLE void DeleteDocument() override;
    bool IsEditable() override;
    void ShowAccountingNote() override {}

    // --- handlers bound by the resource
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    // Entering a document notes whether it was confirmed then (a confirmed
    // document saves only its side rows and posts again).
    Q_INVOKABLE void BOManager_MD_OnGoToDetail();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void MasterDataDocumentChange(pv::ds::Field* Sender);

protected:
    explicit TFBODocumentMF(QObject* owner, const QString& letter);
    void DataModuleCreate() override;
    // Numbers a confirmed document from the kind's counter into
    // NumarDocument (once); the number is given back when the save fails.
    void AssignNumberOnConfirm() override;
    void UpdatesRolledBack() noexcept override;
    // The kind's procedure, then the posting.
    void RunPostingChain() override;

private:
    int m_isObiectInventar = 0;
    QString m_cardStates;
    QPointer<TFFLookupForm> m_picker;
    bool m_numbered = false;
    QString m_listSql;
};

} // namespace pv
