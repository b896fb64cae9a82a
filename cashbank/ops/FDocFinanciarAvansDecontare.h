#pragma once
// "Deconturi": the employees' advance settlements. The page of one shows
// the employee, the currency, the difference and the lines: advances added
// with "Adauga avans", settled documents with the lines' "Adauga", each
// from the employee's candidates in the document association dialog and
// saved at once; "Plata cash alte documente fiscale" enters the employee's
// fiscal receipts and settles them. "Recalculeaza" works the difference out again; a
// finalised settlement is read-only until "Definalizeaza".

#include "framework/forms/FMasterDetail.h"

class QMenu;

namespace pv {

class TFBODocFinanciarAvansDecontare;
class TFFIntroducereDecont;

class TFFDocFinanciarAvansDecontare : public TFFMasterDetail {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFFDocFinanciarAvansDecontare(QObject* owner = nullptr);

    TFBODocFinanciarAvansDecontare* Settlement() const;
    QAction* acAdaugaAvans() const { return m_acAdaugaAvans; }
    QAction* acRecalculeaza() const { return m_acRecalculeaza; }
    QAction* acDefinalizeaza() const { return m_acDefinalizeaza; }
    QAction* acBonuriFiscaleCash() const { return m_acBonuriFiscaleCash; }
    QAction* acBonuriFiscaleCard() const { return m_acBonuriFiscaleCard; }
    TFFIntroducereDecont* AdvanceChooser();
    TFFIntroducereDecont* ExpenseChooser();

    void FormCreate() override;
    void AddDetail() override;
    void ShowDetailView() override;
    void SetDetailEditable() override {}
    void ActionList1Update() override;
    bool IsDocumentForm() override;
    Q_INVOKABLE void acAdaugaAvansExecute();
    Q_INVOKABLE void acRecalculeazaExecute();
    Q_INVOKABLE void acDefinalizeazaExecute();
    // "Plata cash alte documente fiscale": the employee's fiscal receipts
    // entered in their grid, then settled here.
    Q_INVOKABLE void acBonuriFiscaleCashExecute();
    // "Plati bonuri fiscale card firma": a bank payment of fiscal papers
    // (the firm's card) made on the settlement's day, then settled here.
    Q_INVOKABLE void acBonuriFiscaleCardExecute();
    // "Creaza document nou" above each list: the menu of the documents made
    // for the employee (FDocFinanciarAvansDecontareMenu.cpp).
    Q_INVOKABLE void acCreazaAvansExecute();
    Q_INVOKABLE void acCreazaDecontExecute();
    QMenu* NewDocumentMenu(bool advances);

private:
    QAction* m_acAdaugaAvans = nullptr;
    QAction* m_acRecalculeaza = nullptr;
    QAction* m_acDefinalizeaza = nullptr;
    QAction* m_acBonuriFiscaleCash = nullptr;
    QAction* m_acBonuriFiscaleCard = nullptr;
    QAction* m_acCreazaAvans = nullptr;
    QAction* m_acCreazaDecont = nullptr;
    QMenu* m_menus[2] = {nullptr, nullptr};
    void popUpNewDocumentMenu(bool advances);
    TFFIntroducereDecont* m_advances = nullptr;
    TFFIntroducereDecont* m_expenses = nullptr;
    wdg::DataSource* m_dsAvans = nullptr;
    wdg::DataSource* m_dsDecont = nullptr;
};

} // namespace pv
