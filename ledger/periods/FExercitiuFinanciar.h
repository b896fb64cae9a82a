#pragma once
// The financial-year screen: the years, the twelve months of a year with
// the buttons that change a month's state, close it, run its close actions,
// keep its IFRS state and show its documents, closing notes and balances.
// The buttons follow the current month (TFBOExercitiuFinanciar::
// ComputeButtons).

#include <QPointer>
#include <functional>

#include "framework/forms/FMasterDetail.h"

class QDialog;
class QPushButton;

namespace pv {

class TFBOExercitiuFinanciar;
class TFFExercitiuFinClose;
class TFFExercitiuModificare;
class TFFSoldCont;

class TFFExercitiuFinanciar : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFExercitiuFinanciar(QObject* owner = nullptr);

    TFBOExercitiuFinanciar* BOEF() const;

    // Answers the close-action dialog ("Actiuni inchidere luna") in its
    // place when set: true for OK. Tests answer it without a window.
    static std::function<bool(TFBOExercitiuFinanciar*)> CloseActionsDialog;
    // Shows a screen of the month built and ready ("Solduri si rulaje",
    // "Solduri si rulaje partener", "Stare perioada"); modal by default.
    // Tests look into it.
    static std::function<void(QDialog*)> ShowDialogs;

    // The close-action dialog, made once.
    TFFExercitiuFinClose* CloseDialog();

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
    bool askCloseActions(TFBOExercitiuFinanciar* bo);
    void showBalances(bool ifrs);
    void showPartnerRows();
    bool m_updatingButtons = false;
    QPointer<TFFSoldCont> m_balances;
    QPointer<TFFExercitiuModificare> m_stateDialog;
    QPointer<TFFExercitiuFinClose> m_closeDialog;
};

} // namespace pv
