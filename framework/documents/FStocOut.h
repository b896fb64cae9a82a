#pragma once
// The stock picker of outgoing documents ("Stoc"): the stock list by batch
// and best-before date above, the document's lines below. The user filters
// the list by product name and code, types a quantity and adds the current
// stock row to the document through the owner's callback; the window is
// hidden, not destroyed, when closed, and reused.

#include <functional>

#include "framework/forms/FBaseForm.h"

class QLineEdit;
class QPushButton;
class QWidget;

namespace pv::wdg {
class DBGrid;
class DataSource;
}

namespace pv {

class TFFStocOut : public TFFBaseForm {
    Q_OBJECT

public:
    explicit TFFStocOut(QObject* owner = nullptr);

    // Set by the owner: add the current stock row with a quantity, and
    // re-read the stock list for a text.
    std::function<void(double Quantity)> AddStockLine;
    std::function<void(const QString& Text)> FilterStock;

    // The grids' data: the stock list and the document's lines.
    void SetStockDataSet(ds::DataSet* Stock);
    void SetLinesDataSet(ds::DataSet* Lines);

    QLineEdit* edProdus() const { return m_edProdus; }
    QLineEdit* edCod() const { return m_edCod; }
    QLineEdit* edCant() const { return m_edCant; }
    QPushButton* btnAdauga() const { return m_btnAdauga; }
    QWidget* FilterPanel() const { return m_filterPanel; }
    wdg::DBGrid* StockGrid() const { return m_stockGrid; }
    wdg::DBGrid* LinesGrid() const { return m_linesGrid; }
    bool Translated() const { return m_translated; }

    // "Adauga in document": checks the quantity and adds the line; false
    // when the quantity was refused (its message shown).
    bool AddToDocument();
    // The server-side filter for a text (Enter in the product box).
    void ApplyStockFilter(const QString& Text);
    // The local filter of the stock list from the product and code boxes.
    void RebuildLocalFilter();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void recreateStockColumns();

    QWidget* m_filterPanel = nullptr;
    QLineEdit* m_edProdus = nullptr;
    QLineEdit* m_edCod = nullptr;
    QLineEdit* m_edCant = nullptr;
    QPushButton* m_btnAdauga = nullptr;
    QPushButton* m_btnInchide = nullptr;
    wdg::DBGrid* m_stockGrid = nullptr;
    wdg::DBGrid* m_linesGrid = nullptr;
    wdg::DataSource* m_stockSource = nullptr;
    wdg::DataSource* m_linesSource = nullptr;
    bool m_translated = false;
};

} // namespace pv
