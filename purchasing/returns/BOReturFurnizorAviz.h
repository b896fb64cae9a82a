#pragma once
// The return invoice to the supplier made from a return delivery note: the
// user picks one confirmed return note that no invoice has taken yet; its
// supplier, work point, currency and every line (quantity and price, each
// linked to the note's line) are copied; the user types the supplier's
// series, number and value. The goods left with the note: confirming moves
// no stock, posts the invoice and lowers the supplier's credit. The
// database checks the note under its lock, so two invoices never take the
// same note.

#include <memory>

#include "framework/documents/BODoc.h"

namespace pv {

class TFFReturFactAvizAvize;

class TFBOReturFurnizorAviz : public TFBODoc {
    Q_OBJECT
public:
    explicit TFBOReturFurnizorAviz(QObject* owner = nullptr);
    ~TFBOReturFurnizorAviz() override;

    ds::DataSet* MasterAviz() const;
    ds::DataSet* DetailAviz() const;

    // "Alege aviz initial": the note picked in the window "Aviz initial"
    // (the notes with the current one's lines), its head and lines copied.
    void ChooseReturnNote();
    bool CanChooseReturnNote();

    void ResetTotals() override;
    void AddRowToTotals() override;
    void WriteTotals() override;
    LineAmounts LineValues() const override;

    // --- handlers bound by the resource
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager__AfterUpdatesTran();
    Q_INVOKABLE void MasterCalcFields(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MasterIdPartenerValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterDataDocumentValidateAviz(pv::ds::Field* Sender);

protected:
    void DataModuleCreate() override;
    // The list's text on one document, so that it opens by its key.
    QString GetMasterSQL() override;
    // Confirming: the typed value within InvoicePermitedError of the lines'.
    void PrepareSave() override;

private:
    // The lines of the note MasterAviz stands on into DetailAviz.
    void ReadNoteLines();
    std::unique_ptr<TFFReturFactAvizAvize> m_noteWindow;
    bool m_copying = false;
    QString m_listSQL;
    Money m_base, m_vat;
};

} // namespace pv
