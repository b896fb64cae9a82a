#pragma once
// "Facturi": the allocation dialog of payments and collections. The upper
// grid shows the partner's open invoices, the lower one the document's
// lines, "Disponibil alocare:" what is left to allocate. Its owner hands it
// the five operations its buttons run:
//   "Adauga val." (and Enter in the amount or equivalent box): a typed
//   amount on the current invoice; "Filtreaza": the invoices read again;
//   "Adauga tot": the current invoice whole (as much as is left);
//   "Adauga pe rand": in list order; "Vezi detaliu": the invoice's lines.
// Typing in "Cautare numar" finds the first invoice whose number begins
// with the text; the arrow keys in the boxes move the invoice list. A
// payment's owner also shows "Data alocare", the date its new lines count
// from. Closing hides the dialog; its owner shows it again.

#include <QDate>
#include <functional>

#include "framework/forms/FBaseForm.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pv::wdg {
class DBEdit;
class DBGrid;
class DataSource;
} // namespace pv::wdg

namespace pv {

class TFFIntroducere : public TFFBaseForm {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFFIntroducere(QObject* owner = nullptr);

    std::function<void(double Amount, double Equivalent)> OnAllocateAmount;
    std::function<void()> OnRefresh;
    std::function<void(double Equivalent)> OnAllocateInvoice;
    std::function<void()> OnAllocateFIFO;
    std::function<void()> OnShowLines;
    std::function<void(const QDate&)> OnAllocationDate;

    void SetDataSets(ds::DataSet* Invoices, ds::DataSet* Lines, ds::DataSet* Head);
    void ShowAllocationDate(bool show);
    // The open items' "Data Blocare" column (a collection's).
    void ShowBlockingDate(bool show);
    void SetAllocationDate(const QDate& date);

    wdg::DBGrid* gridFacturi() const { return m_invoices; }
    wdg::DBGrid* gridAlocari() const { return m_lines; }
    QLineEdit* edValoare() const { return m_amount; }
    QLineEdit* edEchivalent() const { return m_equivalent; }
    QLineEdit* edCautare() const { return m_search; }
    QDateEdit* dtpDataAlocare() const { return m_date; }
    wdg::DBEdit* edDisponibil() const { return m_available; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addValue();
    void run(const std::function<void()>& operation);
    void clearBoxes();
    void search(const QString& text);

    wdg::DBGrid* m_invoices = nullptr;
    wdg::DBGrid* m_lines = nullptr;
    wdg::DataSource* m_invoiceSource = nullptr;
    wdg::DataSource* m_lineSource = nullptr;
    wdg::DataSource* m_headSource = nullptr;
    wdg::DBEdit* m_available = nullptr;
    QLineEdit* m_amount = nullptr;
    QLineEdit* m_equivalent = nullptr;
    QLineEdit* m_search = nullptr;
    QDateEdit* m_date = nullptr;
    QLabel* m_dateLabel = nullptr;
    QList<QPushButton*> m_buttons;
};

} // namespace pv
