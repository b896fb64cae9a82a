#pragma once
// The card's windows, each made once per card object and hidden, not
// freed, when closed:
//   TFFAmortizare         "Amortizare mijloc fix": a schedule, its type and
//                         "Generare amortizare"; editable only while the
//                         card is in use;
//   TFFInputAmortizare    "Date amortizare": the start month and the months
//                         left of a straight-line schedule;
//   TFFNotaCentruCostFisa "Centre de cost": the card's split, checked before
//                         it closes;
//   TFFAlegereClasa       "Alegere Clasa": the class tree of the card's
//                         group, searched by code and by name.

#include <functional>

#include "framework/forms/FBaseForm.h"
#include "ledger/accounts/TreePicker.h"

class QAction;
class QPushButton;
class QLabel;

namespace pv::wdg {
class DataSource;
class DBGrid;
class DBEdit;
class DBLookupCombo;
} // namespace pv::wdg

namespace pv {

class TFBOFisaMF;

namespace carddialogs {
// Writes what the user typed in a dialog's editors and has not written yet.
void writeTyped(QWidget* dialog);
}

// A window of the card: closing hides it (the card keeps it for the next
// time) and gives back the result it was closed with.
class TFFCardDialog : public TFFBaseForm {
    Q_OBJECT
public:
    using TFFBaseForm::TFFBaseForm;
    void FormClose(TCloseAction& Action) override;
    void done(int r) override;
};

class TFFAmortizare : public TFFCardDialog {
    Q_OBJECT
public:
    explicit TFFAmortizare(TFBOFisaMF* bo);

    // Binds the window to a schedule (Amortizare or AmortizareReala), the
    // generation to run, and whether the schedule may be changed; the
    // corrections grid shows only for the programmed schedule.
    void Bind(ds::DataSet* schedule, std::function<void()> generate, bool editable, bool withCorrections);

    wdg::DBGrid* Grid() const { return m_grid; }
    wdg::DBGrid* CorrectionGrid() const { return m_details; }
    wdg::DBLookupCombo* TypeBox() const { return m_type; }
    QAction* acGenerareAmortizare() const { return m_generate; }
    bool Editable() const { return m_editable; }

    Q_INVOKABLE void acGenerareAmortizareExecute();

private:
    void followRow();
    TFBOFisaMF* m_bo;
    wdg::DataSource* m_rows;
    wdg::DataSource* m_detailRows;
    wdg::DataSource* m_card;
    wdg::DataSource* m_types;
    wdg::DBGrid* m_grid;
    wdg::DBGrid* m_details;
    wdg::DBLookupCombo* m_type;
    QAction* m_generate;
    QPushButton* m_btnGenerate;
    std::function<void()> m_onGenerate;
    bool m_editable = false;
    bool m_withCorrections = false;
};

class TFFInputAmortizare : public TFFCardDialog {
    Q_OBJECT
public:
    explicit TFFInputAmortizare(TFBOFisaMF* bo);
    wdg::DBEdit* StartMonth() const { return m_start; }
    wdg::DBEdit* MonthsLeft() const { return m_months; }

private:
    wdg::DataSource* m_fake;
    wdg::DBEdit* m_start;
    wdg::DBEdit* m_months;
};

class TFFNotaCentruCostFisa : public TFFCardDialog {
    Q_OBJECT
public:
    explicit TFFNotaCentruCostFisa(TFBOFisaMF* bo);

    // Read-only: the grid in the information colour and the row commands
    // hidden; else the grid editable and the commands shown.
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return m_readOnly; }
    wdg::DBGrid* Grid() const { return m_grid; }

    void FormClose(TCloseAction& Action) override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs a command of the dialog, its error shown.
    void run(const std::function<void()>& step, bool evenReadOnly = false);
    TFBOFisaMF* m_bo;
    wdg::DataSource* m_rows;
    wdg::DBGrid* m_grid;
    QList<QPushButton*> m_rowCommands;
    bool m_readOnly = false;
};

class TFFAlegereClasa : public TFFTreePicker {
    Q_OBJECT
public:
    explicit TFFAlegereClasa(QObject* owner = nullptr);

    // The owner's searches (the whole text of a box).
    std::function<void(const QString&)> OnLocateCode;
    std::function<void(const QString&)> OnLocateName;
    // A first character of the code search (none: the box starts empty).
    QChar StartKey;

    void FormShow() override;

protected:
    void Edit1Changed(const QString& Text) override;
    void Edit2Changed(const QString& Text) override;
};

} // namespace pv
