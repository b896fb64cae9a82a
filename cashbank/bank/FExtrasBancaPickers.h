#pragma once
// The pickers of the statement's confirmations: a list of entries to tick
// ("Selectat"), "Reciteste date", "Alege (F12)" (runs the bound action),
// "Inchide (esc)"; the payments' picker ("Confirmare plati banca") has
// "Selecteaza tot" and closes after its action, the invoices' picker
// ("Alegere facturi") a "Filtrare client" box and an editable "Valoare
// incasare", and stays open. Created on first use and kept; closing hides.

#include <QDate>
#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;

class QDateEdit;

namespace pv {

namespace wdg {
class DBGrid;
class DataSource;
} // namespace wdg
namespace ds {
class DataSet;
}

class TFFExtrasConfirmare : public QDialog {
    Q_OBJECT
public:
    struct Setup {
        QString name, caption;
        bool selectAll = false;    // "Selecteaza tot"
        bool clientFilter = false; // "Filtrare client"
        bool closeAfterChoose = false;
        bool amount = false;       // "Suma alocare" and the ticked total
        bool dates = false;        // "Filtrare": " De la", " pana la"
    };
    TFFExtrasConfirmare(const Setup& setup, QWidget* parent = nullptr);

    std::function<void()> OnChoose;
    std::function<void()> OnReread;
    std::function<void(bool)> OnSelectAll;
    std::function<void(const QString&)> OnFilter;
    // "Suma alocare" typed; the total shown after every change of the list.
    std::function<void(const QString&)> OnAmount;
    std::function<QString()> Total;
    // The date range changed (ticks and dates); "Reciteste date" reads the
    // list with it.
    std::function<void(bool fromOn, const QDate& from, bool toOn, const QDate& to)> OnDates;
    void ShowTotal();

    // The list and its columns: (field, title, width, editable); the field
    // "Selected" is a check box.
    void Bind(wdg::DataSource* list, const QList<std::tuple<const char*, const char*, int, bool>>& columns);
    wdg::DBGrid* Grid() const { return m_grid; }
    QLineEdit* edFiltru() const { return m_filter; }
    // The amount panel, shown in amount mode only.
    QWidget* pnlSumaAlocare() const { return m_amountPanel; }

    void btnAlegeClick();

private slots:
    void datesChanged();

protected:
    void showEvent(QShowEvent* e) override;

private:
    wdg::DBGrid* m_grid = nullptr;
    QLineEdit* m_filter = nullptr;
    QCheckBox* m_all = nullptr;
    QWidget* m_amountPanel = nullptr;
    QLineEdit* m_amount = nullptr;
    class QLabel* m_total = nullptr;
    QCheckBox *m_fromOn = nullptr, *m_toOn = nullptr;
    QDateEdit *m_from = nullptr, *m_to = nullptr;
    bool m_closeAfterChoose = false;
};

class TFBOExtrasBancaNota;

// A payment picker ("Confirmare plati banca") over `list`, owned by
// `parent`: "Selecteaza tot", and "Alege (F12)" (the caller's) closes it.
// With `statement`, its "Filtrare" dates go to the statement's range.
TFFExtrasConfirmare* MakePaymentPicker(QWidget* parent, pv::ds::DataSet* list, TFBOExtrasBancaNota* statement = nullptr);

// The card picker ("Alegere incasari card") over the statement's card
// list, owned by `parent`; its "Alege (F12)" is the caller's. Prepared for
// each opening: outside amount mode "Suma alocare" and the value columns
// are hidden.
TFFExtrasConfirmare* MakeCardPicker(QWidget* parent, TFBOExtrasBancaNota* statement);
void PrepareCardPicker(TFFExtrasConfirmare* picker, TFBOExtrasBancaNota* statement);

// "Plati taxe salarii": "Alegeti documentul initial:" (the salary notes,
// the latest first), the accounts the chosen note credits with what is
// left to pay ("Plata curenta" editable), "Selecteaza toate", "Creeaza
// plati" (makes the payments and closes) and "Renunta".
class TFFPlatiTaxeSalarii : public QDialog {
    Q_OBJECT
public:
    TFFPlatiTaxeSalarii(TFBOExtrasBancaNota* statement, QWidget* parent = nullptr);

    // The notes of the list, read again, the first one chosen.
    void Prepare();
    wdg::DBGrid* Grid() const { return m_grid; }
    class QComboBox* cbNota() const { return m_notes; }
    void btnCreeazaClick();

private:
    TFBOExtrasBancaNota* m_statement = nullptr;
    wdg::DataSource* m_accounts = nullptr;
    wdg::DBGrid* m_grid = nullptr;
    class QComboBox* m_notes = nullptr;
    QCheckBox* m_all = nullptr;
    QList<QPair<QVariant, QVariant>> m_keys;
};

} // namespace pv
