#pragma once
// The incoming note between own locations: goods another location of the
// firm sent, taken in from its transfer note (the list of notes waiting for
// this location) or from the note's file (the own-units packet). Its
// partner is the firm itself; its lines come only from the import. The
// typed value keeps within InvoicePermitedError of the lines' value; a
// confirmed note gets the reception number NrPVReceptieAviz, and the
// transfer note becomes processed in the database only then (a note taken
// in twice is refused by the database).

#include "framework/documents/BODocIn.h"

namespace pv {

class TFFLookUpFormMasterDetail;

class TFBOAvizIntrare : public TFBODocIn {
    Q_OBJECT

public:
    explicit TFBOAvizIntrare(QObject* owner = nullptr);

    ds::DataSet* qAvizIntrare() const;
    ds::DataSet* qElemAvizIntrare() const;

    QString GetMasterSQL() override;
    void ResetTotals() override;
    void AddRowToTotals() override;
    void WriteTotals() override;
    void BeforeSaveInTran() override;
    void Unconfirm() override;

    // "Import aviz": the transfer notes waiting for the location above the
    // lines of the one the cursor stands on ("Import avize"); the chosen
    // one's number, series, date and sending work point fill the head and
    // its lines become the note's.
    void ImportTransferNote();
    TFFLookUpFormMasterDetail* NotePicker();
    // "Import aviz din fisier": the lines of the note's file (refused whole
    // when the file does not keep its format).
    void ImportTransferNoteFile(const QString& FileName);
    // The import actions are enabled only while the note has no lines.
    bool CanImport() const;

    Q_INVOKABLE void BOManager__OnInitializeDictionary();
    Q_INVOKABLE void BOManager_M_OnPutMasterIdAI();
    Q_INVOKABLE void BOManager_M_OnCheckMasterAI();
    Q_INVOKABLE void BOManager_MD_OnPutDetailIdAI();
    Q_INVOKABLE bool BOManager_MD_OnRefuseAI();
    Q_INVOKABLE void BOManager_MD_OnCheckDetailAI();
    Q_INVOKABLE void BOManager_MD_OnGoToDetailAI();
    Q_INVOKABLE void MasterImportedValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterValDocumentValidateAI(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdPartenerChangeAI(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailCantDocValidateAI(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailCantValidateAI(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailPretDocChangeAI(pv::ds::Field* Sender);

private:
    struct ImportedLine {
        QVariant IdProdus, BBD, Lot, Produs, CantDoc, PretDoc, ProcTVA;
        QVariant IdFurnizor, IdSpatiuPrim, IdElemTranzactiePrim, IdSpatiuOrig, IdElemTranzactieOrig, IdElemAviz;
    };
    void AppendImportedLine(const ImportedLine& line);
    // The lines of the transfer note the list stands on, read again.
    void FollowCurrentNote();
    TFFLookUpFormMasterDetail* m_notePicker = nullptr;
    Money m_total;
    bool m_importing = false;
    bool m_pricing = false;
};

} // namespace pv
