#pragma once
// The customs import declaration (DVI): the declaration, the foreign
// supplier invoices it clears (stored as ordinary incoming invoices of type
// -354) and their lines. Per line it computes the customs duty T, the
// customs commission C and the import VAT on (N + C + T); it sums them per
// invoice and per declaration, checks the declared values within the
// tolerance InvoicePermitedError and, on confirmation, numbers the
// declaration and its invoices and runs each invoice's stock, partner
// credit and posting (its goods against the supplier) inside the save,
// then posts the declaration (the duty, commission and import VAT of all
// its invoices).

#include "framework/data/BOMasterDetailDetail.h"
#include "platform/db/Money.h"
#include "platform/db/Params.h"

#include <functional>

namespace pv::db {
class Connection;
}

namespace pv {

class TFBODVI : public TFBOMasterDetailDetail {
    Q_OBJECT

public:
    explicit TFBODVI(QObject* owner = nullptr);

    ds::DataSet* ProdusIntrare() const;

    // One declaration by its key (the document map, the primary documents).
    QString GetMasterSQL() override;
    bool IsDetailDetailEditable() override;
    void CreateDetailForm() override;
    void InitDetailDetailRow() override;
    void CheckDetailDetail() override;
    void BeginDetailDetailTotals() override;
    void AddDetailDetailRowToTotals() override;
    void WriteDetailDetailTotals() override;
    QString GetDetailDetailFilter() override;
    void CheckBeforeUpdates() override;
    bool CanDeleteDetailDetail() override;
    bool CanModifyDetailDetail() override;
    bool CanAddDetailDetail() override;
    void AddDetailDetail() override;
    void DeleteDetailDetail() override;
    void CheckDetailDetailRows() override;
    void CheckDetailDetailRow() override;
    void RecalcDetailDetailTotals() override;
    void AfterDetailEdit() override;
    // Adds a line of the product (the picker's choice), asking first when
    // the product is already on a line of the declaration; false when the
    // user says No.
    bool AddProductLine(int IdProdus);
    // "Deconfirmare": the declaration and its invoices back to unconfirmed
    // in one transaction, each invoice's stock and notes as before its
    // confirmation; refused (nothing changed) when goods of an invoice went
    // out meanwhile. Asks first; false when the user says No.
    Q_INVOKABLE bool Unconfirm();
    // "Stergere": the unconfirmed declaration with its invoices, their
    // lines and links, in one transaction; a confirmed one is refused
    // (checked again inside, against a second session confirming it). Asks
    // first; false when the user says No.
    Q_INVOKABLE bool DeleteDocument();

    Q_INVOKABLE void BOManager__OnInitializeDictionary();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_MD_OnAddDetailDVI();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnCheckDetail();
    Q_INVOKABLE bool BOManager_MD_OnCanInsertDetail();
    Q_INVOKABLE bool BOManager_MD_OnCanDeleteDetail();
    Q_INVOKABLE bool BOManager_MD_OnCanModifyDetail();
    Q_INVOKABLE void BOManager_MD_OnGoToDetailDVI();
    Q_INVOKABLE void BOManager__BeforeUpdatesTran();
    Q_INVOKABLE void BOManager__AfterUpdatesTran();
    Q_INVOKABLE void FlagGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void FlagSetText(pv::ds::Field* Sender, QString Text);
    Q_INVOKABLE void MasterDataDocumentValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterPartnerValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdPartenerChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterCopyToInvoices(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterValTransportValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailDataDocumentValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailValDocumentValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailProcDiscFactValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailValTransportValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailCalcFields(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailDetailCalcFields(pv::ds::DataSet* DataSet);
    // Lines are edited in place in the editor's grid: no edit guard.
    Q_INVOKABLE void DetailDetailBeforeEditDVI(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailDetailIdProdusChange(pv::ds::Field* Sender);
    Q_INVOKABLE void LinePositiveValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void LinePriceValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void LinePercentValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void LineBBDValidate(pv::ds::Field* Sender);

protected:
    void DataModuleCreate() override;

private:
    bool Frozen() const;
    static void CallOnDocument(db::Connection& con, const QString& procedure, const QVariant& spatiu, const QVariant& document);
    // Runs `step` in one transaction on the declaration's head, written
    // first, once its state is read again there as `confirmed` (else
    // `refusal` is raised).
    void OnLockedDeclaration(int spatiu, int declaration, bool confirmed, const QString& refusal,
                             const std::function<void(db::Connection&, const db::Params&)>& step);
    bool m_copying = false;
    Money m_net, m_vat, m_discount;
};

} // namespace pv
