#pragma once
// The two dialogs of a note line: the cost-centre split of one of its
// accounts ("Centre de cost") and the attribute values of one of its
// accounts ("Atribut cont nota contabila"). Both are made once by the note
// screen over its business object's datasets and only hide when closed.

#include <QDialog>

class QLabel;

namespace pv {

class TFBONotaContabila;
namespace wdg {
class DBGrid;
class DataSource;
} // namespace wdg

class TFFNotaCentruCost : public QDialog {
    Q_OBJECT
public:
    TFFNotaCentruCost(TFBONotaContabila* bo, QWidget* parent = nullptr);

    wdg::DBGrid* Grid() const { return m_grid; }
    // "OK": the split's check; the dialog closes only when it passes.
    void OnCheckSplit();
    void OnPasteRows();
    void RefreshLabels();

private:
    void run(const std::function<void()>& step);

    TFBONotaContabila* m_bo;
    wdg::DataSource* m_rows;
    wdg::DBGrid* m_grid;
    QLabel* m_alocat;
    QLabel* m_ramas;
};

class TFFNotaAtribut : public QDialog {
    Q_OBJECT
public:
    TFFNotaAtribut(TFBONotaContabila* bo, QWidget* parent = nullptr);
    wdg::DBGrid* Grid() const { return m_grid; }

private:
    wdg::DataSource* m_rows;
    wdg::DataSource* m_attributes;
    wdg::DBGrid* m_grid;
};

} // namespace pv
