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

protected:
    // A character typed in a cost-centre column opens the picker of that
    // level with it.
    bool eventFilter(QObject* watched, QEvent* event) override;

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

// "Introducere TVA": the line's VAT option, the base, the line's value and
// the total; made once by the note screen.
class TFFCalculTVA : public QDialog {
    Q_OBJECT
public:
    TFFCalculTVA(TFBONotaContabila* bo, QWidget* parent = nullptr);

private:
    wdg::DataSource* m_line;
    wdg::DataSource* m_fake;
    wdg::DataSource* m_options;
};

} // namespace pv
