#pragma once
// The status-change document (type -120024): a list of confirmed client
// invoices, each with the status it has and the one it gets ("IN" when it
// has none or has "OK", "OK" otherwise). Saving a confirmed document
// numbers it, lets the database apply the statuses (checked against what
// each invoice has at that moment) and posts it. A confirmed or cancelled
// document takes no line added or removed; lines are never modified.

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFFLookupForm;
class TQivClientDataSet;

class TFBODocModificareStare : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    static constexpr int TipModificareStare = -120024;

    TQivClientDataSet* FacturiDePlata() const;
    TFFLookupForm* InvoicePicker() const { return m_picker; }
    // The picker's add step: the current invoice of the list becomes a line.
    void AddStatusLine();
    // Invoices already on the document are not offered again.
    void ExcludeChosenInvoices();
    bool IsEditable() override;

    Q_INVOKABLE void BOManagerInitializeDictionary();
    Q_INVOKABLE void BOManager__BeforeUpdatesStatus();
    Q_INVOKABLE void BOManager__BeforeUpdatesTran();
    Q_INVOKABLE void BOManager__AfterUpdatesTran();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_MD_OnCheckDetail();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    Q_INVOKABLE bool BOManager_MD_OnCanDeleteDetail();
    Q_INVOKABLE bool BOManager_MD_OnCanInsertDetail();
    Q_INVOKABLE bool BOManager_MD_OnCanModifyDetail() { return false; }

    // One status change read by its key (the main window's opening by
    // class, the document map).
    QString GetMasterSQL() override;

protected:
    // The list's type parameter, kept on the list itself so that every
    // reading of the list (not only the first) is of status changes.
    void DataModuleCreate() override;

private:
    bool LinesOpen() const;
    TFFLookupForm* m_picker = nullptr;
    bool m_posted = false;
};

} // namespace pv
