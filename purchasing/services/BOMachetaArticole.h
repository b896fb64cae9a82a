#pragma once
// The article templates ("Machete articole"): named sets of invoice lines
// (product, description, whole quantity, price, whole VAT rate) kept per
// primary document type; active ones are offered to the invoices of that
// type. Template and line ids come from the counter the invoices use when
// they save their lines as a template, so the two never collide.

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFFLookupForm;

class TFBOMachetaArticole : public TFBOMasterDetail {
    Q_OBJECT

public:
    explicit TFBOMachetaArticole(QObject* owner = nullptr);

    ds::DataSet* Servici() const;
    TFFLookupForm* ServicePicker() const { return m_picker; }
    // Picks a service for the current line; false when the picker is left.
    bool ChooseService();

    bool CanInsertDetail() override;
    bool CanDeleteDetail() override;

    Q_INVOKABLE void BOManager__OnInitializeDictionaryTemplates();
    Q_INVOKABLE void BOManager_M_OnPutMasterIdTemplates();
    Q_INVOKABLE void BOManager_M_OnCheckMasterTemplates();
    Q_INVOKABLE void BOManager_MD_OnAddDetailTemplates();
    Q_INVOKABLE void BOManager_MD_OnPutDetailIdTemplates();
    Q_INVOKABLE void BOManager_MD_OnCheckDetailTemplates();
    Q_INVOKABLE void DetailBeforeInsertTemplates(pv::ds::DataSet* DataSet);

private:
    TFFLookupForm* m_picker = nullptr;
    bool m_adding = false;
};

} // namespace pv
