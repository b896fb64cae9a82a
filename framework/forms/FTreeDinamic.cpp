/*
 * Runs a frameless dialog in which a text box steers a tree bound to a dataset. The caller names
 * the fields with SetTreeFields and gives DataSource1 its dataset; showEvent then enables the
 * source. Typed text moves the dataset's current record through TextChanged, while eventFilter
 * hands the arrow keys to the tree. The choice is the dataset's current record together with the
 * dialog's result.
 */
#include "framework/forms/FTreeDinamic.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/forms/DataSetViewers.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/SearchBox.h"
#include "platform/widgets/DTClientTree.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFTreeDinamic::TFFTreeDinamic(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FFTreeDinamic"));
    resize(574, 317);
    DataSource1 = new wdg::DataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    // Stays off until showEvent, so the dataset and the field names can be set before the tree
    // works with them.
    DataSource1->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* top = new QHBoxLayout;
    cxTextEdit1 = new QLineEdit(this);
    wdg::keepTypedText(cxTextEdit1);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxTextEdit1->setFixedHeight(20);
    top->addWidget(cxTextEdit1, 1);
    btnCancel = new QToolButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setText(QStringLiteral("X"));
    btnAccept = new QToolButton(this);
    btnAccept->setObjectName(QStringLiteral("btnAccept"));
    btnAccept->setText(QStringLiteral("OK"));
    top->addWidget(btnCancel);
    top->addWidget(btnAccept);
    layout->addLayout(top);

    DTClientTree1 = new wdg::TDTClientTree(this);
    DTClientTree1->setObjectName(QStringLiteral("DTClientTree1"));
    // The same value as the default argument of SetTreeFields, which replaces it when called.
    DTClientTree1->setParentOfRootValue(QStringLiteral("0"));
    DTClientTree1->SetDataSource(DataSource1);
    layout->addWidget(DTClientTree1, 1);

    connect(cxTextEdit1, &QLineEdit::textChanged, this, &TFFTreeDinamic::TextChanged);
    connect(cxTextEdit1, &QLineEdit::returnPressed, this, &QDialog::accept);
    connect(btnAccept, &QToolButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QToolButton::clicked, this, &QDialog::reject);
    // An event filter sees the key presses before the box does, which eventFilter needs to take
    // the arrow keys away from it.
    cxTextEdit1->installEventFilter(this);
}

void TFFTreeDinamic::SetTreeFields(const QString& ParentFieldName, const QString& KeyFieldName,
                                   const QString& ListFieldName, const QString& ParentOfRootValue)
{
    DTClientTree1->setParentFieldName(ParentFieldName);
    DTClientTree1->setKeyFieldName(KeyFieldName);
    DTClientTree1->setListFieldName(ListFieldName);
    DTClientTree1->setParentOfRootValue(ParentOfRootValue);
}

void TFFTreeDinamic::TextChanged(const QString& Text)
{
    ds::DataSet* data = DataSource1->dataSet();
    if (!data)
        return;
    // The search uses the field the tree lists, so the typed text is compared with what the user
    // sees. Without a dataset typing has no effect.
    LocateTextPrefix(data, data->findField(DTClientTree1->listFieldName()), Text);
}

void TFFTreeDinamic::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The source is enabled on show and the tree repainted; the box then gets the focus, so the
    // user can type at once.
    DataSource1->setEnabled(true);
    DTClientTree1->viewport()->update();
    cxTextEdit1->setFocus();
}

void TFFTreeDinamic::keyPressEvent(QKeyEvent* event)
{
    // QDialog answers Enter by clicking a default push button, and this dialog has just tool
    // buttons, so Enter is accepted here. Other keys go to the base, where Escape rejects.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFFTreeDinamic::eventFilter(QObject* watched, QEvent* event)
{
    // The arrow keys typed in the box go to the tree.
    if (watched == cxTextEdit1 && event->type() == QEvent::KeyPress) {
        // The cast is valid because the event type was checked above.
        auto* ke = static_cast<QKeyEvent*>(event);
        switch (ke->key()) {
        case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Left: case Qt::Key_Right: {
            // The tree gets a new event with the same key and modifiers. Returning true stops the
            // original, so Left and Right move in the tree and not the caret in the box.
            QKeyEvent copy(QEvent::KeyPress, ke->key(), ke->modifiers());
            QApplication::sendEvent(DTClientTree1, &copy);
            return true;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace pv

#include "moc_FTreeDinamic.cpp"
