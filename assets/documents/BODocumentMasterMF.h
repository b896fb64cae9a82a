#pragma once
// A document over several cards: a head in _MF_DocumentMaster (posting kind
// MFM) and, for every card it touches, a row of _MF_Document linked to the
// head, naming the card's history row before the document and the row the
// document makes current. Confirming it (the box and a save) numbers it
// from the kind's counter when it has one, makes each card's new row
// current, runs the kind's procedure and posts it, all in the save's
// transaction; each step applies once, so saving again changes nothing.
// The document is locked on the server while a user has it open.
//
// TFBOFisaAmortizareLunara is the monthly depreciation sheet: its lines are
// the month's amounts of the programmed schedules, gathered once by the
// server; confirming writes each amount into its card's history; a
// confirmed sheet is undone only by its own cancellation.

#include <QPointer>
#include <vector>

#include "framework/documents/BODocLife.h"

namespace pv {

class TFFLookupForm;
namespace ds {
class Delta;
class Field;
}

class TFBODocumentMasterMF : public TFBODocLife {
    Q_OBJECT
    // The cards the picker offers: 0 fixed assets, 1 inventory objects.
    Q_PROPERTY(int IsObiectInventar READ IsObiectInventar WRITE SetIsObiectInventar)
    // The type of the rows, when a kind's differs from its head's.
    Q_PROPERTY(int DetailIdTipTran MEMBER DetailIdTipTran)

public:
    explicit TFBODocumentMasterMF(QObject* owner = nullptr);
    ~TFBODocumentMasterMF() override;

    int DetailIdTipTran = 0;

    int GetIdTipTran() const;
    // The type of the rows the document writes (the head's when 0).
    virtual int GetDetailIdTipTran() const;
    QString GetDocumentNumberName() const;

    // One document: the kind's list text on the document's key.
    QString GetMasterSQL() override;
    // The document prints by its head's key.
    QStringList PrintKeys() const override;
    // The data module's own report, else the family's general one.
    QString ReportFileName(const QString& reportFolder) const override;

    // The cards offered (the kind's MijlocFix list; parameter IsObiectInv).
    ds::DataSet* MijlocFix() const;
    int IsObiectInventar() const { return m_isObiectInventar; }
    virtual void SetIsObiectInventar(int Value);
    // The card picker, made on first use and kept.
    TFFLookupForm* AssetPicker();
    // "Adauga": the picker (the list read again), then a line for the
    // chosen card with its current history row and the id of the row the
    // document will write; a card already on the document is refused.
    virtual void AddAsset();
    // The kinds copy more of the chosen card into the new line.
    virtual void AfterAssetAdded();
    // "Anulare doc": a confirmed document undone on the server; false when
    // the user said No.
    bool CancelDocument();

    Q_INVOKABLE void Unconfirm() override {}
    Q_INVOKABLE void DeleteDocument() override;
    bool IsEditable() override;
    void ShowAccountingNote() override {}

    // --- handlers bound by the resource
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    // Entering a document notes whether it was confirmed then (a confirmed
    // document saves only its side rows and posts again).
    Q_INVOKABLE void BOManager_MD_OnGoToDetail();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE virtual void BOManager_MD_OnAddDetail();
    Q_INVOKABLE void MasterFlagChange(pv::ds::Field* Sender);

protected:
    void DataModuleCreate() override;
    void AssignNumberOnConfirm() override;
    void RunPostingChain() override;
    // Each card's new row made current (the base: _MF_SaveFisaIstoric per
    // line, in line order).
    virtual void SaveCardHistories();
    void RunPosting() override;
    // The id of a new line (the base: one from the counter).
    virtual qint64 NextLineId();

private:
    // The fields a new line is given from the head, kept between lines.
    struct LineFields {
        QPointer<ds::Field> line[8], head[4];
    };
    LineFields m_lineFields;
    QString m_listSql;
    int m_isObiectInventar = 0;
    QPointer<TFFLookupForm> m_picker;
};

class TFBOFisaAmortizareLunara : public TFBODocumentMasterMF {
    Q_OBJECT

public:
    explicit TFBOFisaAmortizareLunara(QObject* owner = nullptr);

    ds::DataSet* Filtru() const;

    // "Preluare amortizari": the month's amounts as lines (once per sheet).
    void GatherAmounts();
    // "Anulare fisa": the confirmed sheet undone on the server.
    void CancelSheet();

    void RefreshData() override;

    Q_INVOKABLE void BOManager_MD_OnAddDetail() override;
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void MasterAfterInsertFisa(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MasterDataDocumentValidate(pv::ds::Field* Sender);

protected:
    void DataModuleCreate() override;
    void PrepareSave() override;
    void SaveCardHistories() override;
    qint64 NextLineId() override;

private:
    // The gathered lines written by the bulk writer, the provider's records
    // of the delta (before its records are applied one by one).
    void WriteNewLines(ds::Delta& delta);

    bool m_gathering = false;
    // Ids taken for the lines being gathered, in one block.
    qint64 m_nextLineId = 0, m_lastLineId = -1;
    // The delta records WriteNewLines wrote.
    std::vector<bool> m_written;
};

} // namespace pv
