#pragma once
// "Documente de alocat": the invoices of the allocation's partner (upper
// grid), the allocation's lines (lower grid) and what is still available.
// Its owner gives it the hooks its buttons run and the three data sources;
// closing only hides it, so one instance serves every later use.

#include <QDialog>
#include <functional>

#include "platform/db/Money.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace pv {

namespace wdg {
class DBGrid;
class DataSource;
} // namespace wdg

class TFFAlegereDocumentAlocare : public QDialog {
    Q_OBJECT
public:
    explicit TFFAlegereDocumentAlocare(QWidget* parent = nullptr);

    std::function<void(Money)> OnAddValue;
    std::function<void()> OnRefresh;
    std::function<void()> OnAddAll;
    std::function<void()> OnAddFifo;
    std::function<void()> OnDelete;
    std::function<void()> OnShowDetail;

    // The invoices, the allocation's lines and its header.
    void Bind(wdg::DataSource* invoices, wdg::DataSource* lines, wdg::DataSource* header);

    // The typed value: refused empty ("Completati valoarea alocata!"), not a
    // number ("Introduceti doar cifre in rubricile cu cantitati si valori!")
    // or not above 0 ("Introduceti o valoare mai mare decat 0!").
    static Money CheckValue(const QString& text);

    // "Adauga val.", "Adauga tot", "Adauga FIFO", "Sterge" as the buttons run
    // them (errors go to the application's error handling).
    void btnAdaugaComandaClick();
    void btnAdaugaTotClick();
    void btnAdaugaFifoClick();
    void btnStergeClick();
    // Positions the invoices on the first whose number begins with the text
    // (case ignored); no match leaves them where they were.
    void SearchNumber(const QString& text);
    void RefreshAvailable();

    QLineEdit* edCautare() const { return m_search; }
    QLineEdit* edValoare() const { return m_value; }
    wdg::DBGrid* gridInvoices() const { return m_invoices; }
    wdg::DBGrid* gridLines() const { return m_lines; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void run(const std::function<void()>& step);
    void clearEdits();

    wdg::DataSource* m_invoiceSource = nullptr;
    wdg::DataSource* m_headerSource = nullptr;
    wdg::DBGrid* m_invoices = nullptr;
    wdg::DBGrid* m_lines = nullptr;
    QLineEdit* m_search = nullptr;
    QLineEdit* m_value = nullptr;
    QLabel* m_available = nullptr;
    QList<QPushButton*> m_moveKeysButtons;
};

} // namespace pv
