#pragma once
// The column mapping of the comma-separated import ("Mapare"): the import
// fields on the left (field, type, level, file column title, file column
// number), the file's columns on the right. "<<<" (or a double click on a
// file column) maps the chosen file column to the current field and moves
// to the next field; ">>>" clears the current field's mapping; Insert adds
// an empty row. "Incarca mapare" and "Salveaza mapare" call back into the
// import window, which reads or writes the left grid as a saved table
// (LoadGridFromFile / SaveGridToFile). Closing only hides the window.

#include <QStringList>
#include <functional>

#include "framework/data/BO.h"
#include "framework/forms/FBaseForm.h"

class QPushButton;
class QTableWidget;

namespace pv {

class TFFMapareImport : public TFFBaseForm {
    Q_OBJECT
public:
    explicit TFFMapareImport(QObject* owner = nullptr);

    // Columns of StringGrid2.
    enum { colCamp, colTipData, colTip, colCampFisier, colNrCampFisier };

    // One row per import field; the mapping cells of rows already there stay.
    void SetFields(const TImportFields& fields);
    // One row per column of the file's first line: its number and title.
    void SetFileColumns(const QStringList& titles);
    // The 0-based file column mapped to the field (the last row naming it
    // that has a number), -1 when none.
    int MappedFileColumn(const QString& name) const;

    Q_INVOKABLE void SpeedButton1Click();
    Q_INVOKABLE void SpeedButton2Click();

    std::function<void()> OnLoadMapping;
    std::function<void()> OnSaveMapping;

    QTableWidget* StringGrid1 = nullptr; // the file's columns
    QTableWidget* StringGrid2 = nullptr; // the import fields and their mapping
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* btnIncarca = nullptr;
    QPushButton* btnSalveaza = nullptr;

protected:
    TFormStyle GetFormStyle() override { return TFormStyle::fsNormal; }
    void FormClose(TCloseAction& Action) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace pv
