#pragma once
// "Deconturi": the employees' advance settlements. The page of one shows
// the employee, the currency, the difference and the lines: advances added
// with "Adauga avans", settled documents with the lines' "Adauga", each
// from the employee's candidates in the document association dialog and
// saved at once, or made here through "Creaza document nou" (the employee's
// fiscal receipts among them). "Recalculeaza" works the difference out again;
// a finalised settlement is read-only until "Definalizeaza".

#include "framework/forms/FMasterDetail.h"

class QMenu;

namespace pv {
namespace payments {
struct NewDocumentValues;
}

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
    Q_INVOKABLE void acTiparesteExecute();
    // "Nota contabila": the one note of the settlement and its documents,
    // or the one chosen among them ("Alegeti nota contabila generata!").
    void ShowAccountingNote() override;
    // "Creaza document nou" above each list: the menu of the documents made
    // for the employee (FDocFinanciarAvansDecontareMenu.cpp).
    Q_INVOKABLE void acCreazaAvansExecute();
    Q_INVOKABLE void acCreazaDecontExecute();
    QMenu* NewDocumentMenu(bool advances);
    // The employee's fiscal receipts typed in their grid; the ids saved.
    QList<int> EnterFiscalReceipts(const payments::NewDocumentValues& values);

private:
    QAction* m_acAdaugaAvans = nullptr;
    QAction* m_acRecalculeaza = nullptr;
    QAction* m_acDefinalizeaza = nullptr;
    QAction* m_acTipareste = nullptr;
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
