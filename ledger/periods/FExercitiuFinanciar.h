#pragma once
// The financial-year screen: the years, the twelve months of a year with
// the buttons that change a month's state, close it, run its close actions,
// keep its IFRS state and show its documents, closing notes and balances.
// The buttons follow the current month (TFBOExercitiuFinanciar::
// ComputeButtons).

#include <functional>

#include "framework/forms/FMasterDetail.h"

class QDialog;
class QPushButton;

namespace pv {

class TFBOExercitiuFinanciar;

class TFFExercitiuFinanciar : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFExercitiuFinanciar(QObject* owner = nullptr);

    TFBOExercitiuFinanciar* BOEF() const;

    // The close-action dialog ("Actiuni inchidere luna"); true for OK.
    // Tests answer it without a window.
    static std::function<bool(TFBOExercitiuFinanciar*)> CloseActionsDialog;
    // Shows a balance screen ("Solduri si rulaje", "Solduri si rulaje
    // partener") built and ready; modal by default. Tests look into it.
    static std::function<void(QDialog*)> BalanceDialogs;

    // Recomputes the buttons for the current month.
    void UpdateButtons();
    QPushButton* Button(const char* name) const;

    void ModifyDetail() override;
    void BackToList() override;

    // --- handlers
    Q_INVOKABLE void btnInactivClick();
    Q_INVOKABLE void btnDeschideClick();
    Q_INVOKABLE void btnInchideClick();
    Q_INVOKABLE void btnInchideOpClick();
    Q_INVOKABLE void btnDeschideOpClick();
    Q_INVOKABLE void BitBtn1Click();
    Q_INVOKABLE void btnOperatiiClick();
    Q_INVOKABLE void btnNoteInchidereClick();
    Q_INVOKABLE void btnValideazaNoteClick();
    Q_INVOKABLE void cxButton1Click();
    Q_INVOKABLE void btnDeschideIFRSClick();
    Q_INVOKABLE void btnTransferaRASClick();
    Q_INVOKABLE void btnInchidePPIFRSClick();
    Q_INVOKABLE void btnInchideIFRSClick();
    Q_INVOKABLE void BitBtn2Click();
    Q_INVOKABLE void acSolduriExecute();
    Q_INVOKABLE void acDocumenteExecute();

protected:
    void FormCreate() override;

private:
    QPushButton* addButton(QWidget* panel, const char* name, const QString& caption, void (TFFExercitiuFinanciar::*slot)());
    void showBalances(bool ifrs);
    bool m_updatingButtons = false;
};

} // namespace pv
