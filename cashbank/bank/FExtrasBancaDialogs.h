#pragma once
// The statement's two dialogs: "Adaugare documente extras", the notes of
// the period ("Adauga document" adds the current one and stays open,
// "Adauga toate" adds all and closes, "Inchide"), and "Confirmare fisier
// extras", the rows read from the bank's file ("Reimporta fisier",
// "Prelucreaza" = OK, "Inchide"). Closing only hides them.

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pv {

namespace wdg {
class DateLineEdit;
class DBGrid;
class DataSource;
} // namespace wdg
class TFBOExtrasBancaNota;
class TFFIntroducere;
class TFFExtrasConfirmare;

class TFFExtrasContNote : public QDialog {
    Q_OBJECT
public:
    explicit TFFExtrasContNote(QWidget* parent = nullptr);

    std::function<void()> OnAddNote;
    std::function<void()> OnAddAll;

    void Bind(wdg::DataSource* notes);
    wdg::DBGrid* Grid() const { return m_grid; }

private:
    wdg::DBGrid* m_grid = nullptr;
};

class TFFExtrasConfirmareFisier : public QDialog {
    Q_OBJECT
public:
    explicit TFFExtrasConfirmareFisier(QWidget* parent = nullptr);

    std::function<void()> OnReimport;

    void Bind(wdg::DataSource* rows);
    // The current row's panel works on the statement: its tick, kind,
    // partner and invoice allocations ("Adauga" opens "Facturi").
    void BindStatement(TFBOExtrasBancaNota* statement);
    void ShowFile(const QString& fileName);
    // The statement's header as the file read gives it: "Cont", "Valuta",
    // "Sold initial" and the balance's explanation. Hidden when the rows are
    // shown again without a file read.
    // `difference` (shown when not empty) tells a file that opens otherwise
    // than the statement.
    void ShowHeader(const QString& account, const QString& currency, const QString& opening, const QString& explanation,
                    const QString& difference = QString());
    void HideHeader();
    wdg::DBGrid* Grid() const { return m_grid; }
    QLabel* lblFisier() const { return m_file; }
    TFFIntroducere* Allocation() const { return m_allocation; }
    // "Alege carduri" of a card settlements row: the card picker for the row.
    TFFExtrasConfirmare* CardPicker() const { return m_cardPicker; }
    void chooseCards();
    // "Alege" of "Plata confirmata": the payment picker for a payment row.
    TFFExtrasConfirmare* PaymentPicker() const { return m_paymentPicker; }
    void choosePayment();
    // Follows the current row: its values and the panels of its kind.
    void SyncRowPanel();

private:
    void fillPartners(const QString& filter);
    void allocate();

    wdg::DBGrid* m_grid = nullptr;
    QLabel* m_file = nullptr;
    QWidget* m_header = nullptr;
    QLabel *m_account = nullptr, *m_currency = nullptr, *m_opening = nullptr, *m_explanation = nullptr;
    QLabel* m_difference = nullptr;
    // The kinds a row may take (id, name); the box offers those of the
    // current row's direction that the processing can make.
    QList<QPair<QVariant, QString>> m_kinds;
    void fillKinds(bool moneyIn, const QVariant& current);
    TFBOExtrasBancaNota* m_statement = nullptr;
    QCheckBox* m_selected = nullptr;
    QComboBox* m_kind = nullptr;
    QLineEdit* m_partnerFilter = nullptr;
    QComboBox* m_partner = nullptr;
    QWidget* m_invoicePanel = nullptr;
    QWidget* m_cardPanel = nullptr;
    TFFExtrasConfirmare* m_cardPicker = nullptr;
    TFFExtrasConfirmare* m_paymentPicker = nullptr;
    QWidget* m_paymentPanel = nullptr;
    QLabel* m_payment = nullptr;
    QWidget *m_cashPanel = nullptr, *m_bankPanel = nullptr, *m_settlementPanel = nullptr;
    QComboBox *m_desk = nullptr, *m_transferAccount = nullptr, *m_settlement = nullptr;
    wdg::DateLineEdit *m_cashDay = nullptr, *m_bankDay = nullptr;
    QLineEdit* m_rate = nullptr;
    wdg::DBGrid* m_allocations = nullptr;
    wdg::DataSource* m_allocationSource = nullptr;
    wdg::DataSource* m_cardSource = nullptr;
    TFFIntroducere* m_allocation = nullptr;
    QList<QPair<int, QString>> m_partners;
    bool m_syncing = false;
};

} // namespace pv
