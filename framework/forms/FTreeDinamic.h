#pragma once
// The borderless tree that an attribute grid drops under a cell: a text box
// with cancel and accept buttons over a data-aware tree. Typing moves the
// dataset (and the tree with it) to the first record whose list field
// begins with the text, case ignored; the arrow keys typed in the box move
// in the tree. Enter or accept chooses (Accepted); Escape or cancel leaves
// (Rejected).

#include <QDialog>

class QLineEdit;
class QToolButton;

namespace pv::wdg {
class DataSource;
class TDTClientTree;
} // namespace pv::wdg

namespace pv {

class TFFTreeDinamic : public QDialog {
    Q_OBJECT
public:
    explicit TFFTreeDinamic(QWidget* parent = nullptr);

    QLineEdit* cxTextEdit1 = nullptr;
    QToolButton* btnCancel = nullptr;
    QToolButton* btnAccept = nullptr;
    wdg::TDTClientTree* DTClientTree1 = nullptr;
    wdg::DataSource* DataSource1 = nullptr;

    // Sets the tree's fields (parent, key, list) and the parent-of-root value.
    void SetTreeFields(const QString& ParentFieldName, const QString& KeyFieldName,
                       const QString& ListFieldName, const QString& ParentOfRootValue = QStringLiteral("0"));
    void TextChanged(const QString& Text);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace pv
