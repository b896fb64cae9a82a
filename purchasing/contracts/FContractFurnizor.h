#pragma once
// The supplier contracts' screen ("Contract  furnizor"): the contracts
// (ticked ones for invoicing), a contract's data and its service lines, and
// "Genereaza Facturi"; the contract's delegate ("...") and attached files
// ("Adauga"; "Vezi" and "Reincarca" in the attachments grid's cells).

#include "framework/forms/FMasterDetail.h"

class QAction;

namespace pv {

class TFBOContractFurnizor;

class TFFContractFurnizor : public TFFMasterDetail {
    Q_OBJECT
public:
    explicit TFFContractFurnizor(QObject* owner = nullptr);

    TFBOContractFurnizor* Contracts() const;
    QAction* acGenereazaFacturi() const { return m_acGenerate; }
    // The invoice date asked by "Genereaza Facturi" (tests answer it).
    using DateQuestion = std::function<QDate()>;
    static void SetInvoiceDateQuestion(DateQuestion question);

protected:
    void HeadBuilt() override;

private:
    void GenerateInvoices();
    QAction* m_acGenerate = nullptr;
};

} // namespace pv
