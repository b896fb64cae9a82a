#pragma once
// The borderless list that an attribute grid drops under a cell: a text box
// over a read-only grid. Typing moves the dataset to the first record whose
// field (the grid's first column) begins with the text, case ignored; Enter
// or a double click chooses it (Accepted), Escape leaves (Rejected).

#include <QDialog>

class QLineEdit;

namespace pv::wdg {
class DataSource;
class DBGrid;
} // namespace pv::wdg

namespace pv {

class TFFLookupDinamic : public QDialog {
    Q_OBJECT
public:
    explicit TFFLookupDinamic(QWidget* parent = nullptr);

    QLineEdit* cxTextEdit1 = nullptr;
    wdg::DBGrid* DBGridEh1 = nullptr;
    wdg::DataSource* DataSource1 = nullptr;

    // The first column's field, title and width (0: keep the width).
    void SetListField(const QString& FieldName, const QString& Title = QString(), int Width = 0);
    // Locates the first record whose first-column field begins with Text.
    void TextChanged(const QString& Text);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace pv
