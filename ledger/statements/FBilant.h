#pragma once
// "Bilant contabil" (TFFBilant): the form definitions with the value
// columns and the formula of the current row and column; "Generare
// formular" computes the statement of the chosen year and period kind into
// the preview window (TFFPreviewFormular), whose "Salveaza" writes the
// corrections; "Genereaza PDF" asks for the year and period kind
// (TFFParametriBilant) and writes the XDP file of every active form.

#include <functional>

#include <QDialog>

#include "framework/forms/FMasterDetail.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace pv {

class TFBOBilant;

namespace wdg {
class DBGrid;
class DataSource;
} // namespace wdg

class TFFPreviewFormular : public QDialog {
    Q_OBJECT

public:
    explicit TFFPreviewFormular(QWidget* parent = nullptr);
    QLabel* lblInfo = nullptr;
    wdg::DBGrid* grdPreview = nullptr;
    wdg::DataSource* dsPreview = nullptr;
    std::function<void()> OnSave;
    // Columns of the statement just opened: the key, the flags and the
    // technical columns hidden, the first two never editable.
    void ShowColumns();
};

class TFFParametriBilant : public QDialog {
    Q_OBJECT

public:
    explicit TFFParametriBilant(QWidget* parent, int proposedYear);
    QLineEdit* edAn = nullptr;
    QComboBox* cbTip = nullptr;
};

class TFFBilant : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFBilant(QObject* owner = nullptr);
    TFBOBilant* Bilant() const;

    QComboBox* cbTipPerioada = nullptr;
    QSpinBox* seAn = nullptr;
    QCheckBox* chkRecalcul = nullptr;
    QPlainTextEdit* mmFormula = nullptr;
    wdg::DBGrid* grdColoane = nullptr;

    // Shows a modal window of the screen (replaceable by tests, which work
    // its controls and close it).
    static std::function<int(QDialog*)> ShowDialog;

    QWidget* HeadPlaceholder(const QString& name, QWidget* parent) override;
    void FormCreate() override;
    void GenerareFormular();
    void GenereazaPDF();
    void LoadPreview();
    void SavePreview();

private:
    wdg::DataSource* m_dsColoane = nullptr;
    wdg::DataSource* m_dsFormule = nullptr;
    bool m_showingFormula = false;
    void showFormula();
};

void RegisterStatementClasses();

} // namespace pv
