#pragma once
// The report forms of the ledger: the common parameter panel (year and
// month, or an interval; the account; "Doar note contabile validate"; the
// journal on the journal register), "Executa" and "Inchide", and the report
// area that receives the preview of the last run, which "Tipareste" prints
// and "PDF" writes to a file. Each report is a subclass that says which
// controls it shows and which run of TFBORapoarteContabile it makes.

#include <QDate>
#include <functional>

#include "framework/forms/FBaseForm.h"
#include "ledger/reports/BORapoarteContabile.h"

class QRadioButton;
class QPushButton;
class QFormLayout;

namespace pv::wdg {
class DataSource;
class DBEdit;
class DBDateEdit;
class DBCheckBox;
class DBLookupCombo;
} // namespace pv::wdg

namespace pv {

class TFFRapoarteContabile : public TFFBaseForm {
    Q_OBJECT

public:
    explicit TFFRapoarteContabile(QObject* owner = nullptr);

    TFBORapoarteContabile* BO() const { return m_bo; }
    // The report of the last "Executa" (empty pages before any).
    const report::ReportLayout& Layout() const { return m_layout; }
    QWidget* pnlRaport() const { return m_area; }

    Q_INVOKABLE void acExecutaExecute();
    Q_INVOKABLE void acInchideExecute();
    // Prints the last report on the named printer (empty: the default).
    Q_INVOKABLE void acTiparesteExecute();
    // Writes the last report as PDF to the file the question gives.
    Q_INVOKABLE void acPDFExecute();
    void ExportPdf(const QString& Path);

    // The file the PDF goes to (tests answer it without a window).
    static std::function<QString(QWidget* parent)>& ChoosePdfFile();

    QRadioButton* rbGestiune = nullptr;
    QRadioButton* rbInterval = nullptr;
    wdg::DBLookupCombo* cbExercitiu = nullptr;
    wdg::DBLookupCombo* cbPerioada = nullptr;
    wdg::DBDateEdit* edStartDate = nullptr;
    wdg::DBDateEdit* edEndDate = nullptr;
    wdg::DBEdit* edCont = nullptr;
    QPushButton* btnCont = nullptr;
    wdg::DBCheckBox* chkValide = nullptr;
    wdg::DBLookupCombo* cbJurnal = nullptr;
    QFormLayout* pnlParametri = nullptr;

protected:
    // The run of the form's report (its checks raise user errors).
    virtual TFBORapoarteContabile::ReportRun PrepareRun() = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void SetRowVisible(QWidget* field, bool visible);
    wdg::DataSource* dsFake() const { return m_dsFake; }

private:
    void ModeChanged();

    TFBORapoarteContabile* m_bo = nullptr;
    wdg::DataSource* m_dsFake = nullptr;
    QWidget* m_area = nullptr;
    report::ReportLayout m_layout;
};

class TFFRC_BalantaVerificare : public TFFRapoarteContabile {
    Q_OBJECT
public:
    explicit TFFRC_BalantaVerificare(QObject* owner = nullptr);
protected:
    TFBORapoarteContabile::ReportRun PrepareRun() override { return BO()->RunTrialBalance(); }
};

class TFFRC_CarteaMare : public TFFRapoarteContabile {
    Q_OBJECT
public:
    explicit TFFRC_CarteaMare(QObject* owner = nullptr);
protected:
    TFBORapoarteContabile::ReportRun PrepareRun() override { return BO()->RunGeneralLedger(); }
};

class TFFRC_FisaContului : public TFFRapoarteContabile {
    Q_OBJECT
public:
    explicit TFFRC_FisaContului(QObject* owner = nullptr);
protected:
    TFBORapoarteContabile::ReportRun PrepareRun() override { return BO()->RunAccountSheet(); }
};

class TFFRC_RegistruJurnal : public TFFRapoarteContabile {
    Q_OBJECT
public:
    explicit TFFRC_RegistruJurnal(QObject* owner = nullptr);
protected:
    TFBORapoarteContabile::ReportRun PrepareRun() override { return BO()->RunJournalRegister(); }
};

} // namespace pv
