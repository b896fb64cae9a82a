/*
 * Builds a reusable dialog for choosing one record from a tree and leaves the searching to derived
 * classes. The button, Enter and a double click meet in Choose, which tests CanChoose again before
 * it accepts. The result is stored with SetCloseResult, close is called, and done takes the stored
 * result back. Signals of the data source keep the add button in step with the current record.
 */
#include "ledger/accounts/TreePicker.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/forms/DataSetViewers.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/SearchBox.h"
#include "platform/widgets/DTClientTree.h"
#include "platform/widgets/DataSource.h"

namespace pv {

// The tree's key, parent and text fields are not named here, since they depend on the dataset that
// a derived class or caller supplies.
TFFTreePicker::TFFTreePicker(QObject* owner) : TFFBaseForm(owner)
{
    setWindowFlag(Qt::FramelessWindowHint, true);
    resize(633, 473);
    DataSource1 = new wdg::DataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));

    auto* outer = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    lbLocalizare = new QLabel(QStringLiteral("Localizare"), this);
    lbLocalizare->setObjectName(QStringLiteral("lbLocalizare"));
    top->addWidget(lbLocalizare, 1, 0);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    top->addWidget(Label1, 0, 1);
    top->addWidget(Label2, 0, 2);
    top->addWidget(Edit1, 1, 1);
    top->addWidget(Edit2, 1, 2);
    outer->addLayout(top);

    DTClientTree1 = new wdg::TDTClientTree(this);
    DTClientTree1->setObjectName(QStringLiteral("DTClientTree1"));
    DTClientTree1->setParentOfRootValue(QStringLiteral("0"));
    DTClientTree1->SetDataSource(DataSource1);
    outer->addWidget(DTClientTree1, 1);

    auto* bottom = new QHBoxLayout;
    btnRenunta = new QPushButton(QStringLiteral("Renunta"), this);
    btnRenunta->setObjectName(QStringLiteral("btnRenunta"));
    // A QDialog button is auto-default unless told otherwise, and would become the default when
    // focused. Switching that off leaves the role to btnAdauga.
    btnRenunta->setAutoDefault(false);
    btnAdauga = new QPushButton(QStringLiteral("Adauga"), this);
    btnAdauga->setObjectName(QStringLiteral("btnAdauga"));
    btnAdauga->setDefault(true);
    bottom->addWidget(btnRenunta);
    bottom->addStretch(1);
    bottom->addWidget(btnAdauga);
    outer->addLayout(bottom);

    connect(btnRenunta, &QPushButton::clicked, this, [this] {
        // The result must be stored before close, because done reads it while the dialog closes.
        SetCloseResult(*this, QDialog::Rejected);
        close();
    });
    connect(btnAdauga, &QPushButton::clicked, this, &TFFTreePicker::Choose);
    // Both handlers are pure virtual in this class, so neither box may have its text changed
    // before the derived object is constructed.
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString& t) { Edit1Changed(t); });
    connect(Edit2, &QLineEdit::textChanged, this, [this](const QString& t) { Edit2Changed(t); });
    connect(DTClientTree1, &QTreeWidget::itemDoubleClicked, this, [this] { TreeDoubleClicked(); });
    // "Adauga" follows the current record.
    for (auto signal : {&wdg::DataSource::scrolled, &wdg::DataSource::dataChanged,
                        &wdg::DataSource::dataSetChanged, &wdg::DataSource::recordChanged})
        connect(DataSource1, signal, this, &TFFTreePicker::UpdateAddEnabled);
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
    // The key that opened the picker stays when the next ones are typed.
    wdg::keepTypedText(Edit1);
    wdg::keepTypedText(Edit2);
    wdg::takeKeysWhileOpening(this, Edit1);
}

ds::DataSet* TFFTreePicker::DataSet() const { return DataSource1->dataSet(); }

// False without a dataset, or with a closed or empty one. An override that reads fields should
// keep these tests first.
bool TFFTreePicker::CanChoose() const
{
    ds::DataSet* d = DataSet();
    return d && d->isActive() && !d->isEmpty();
}

void TFFTreePicker::UpdateAddEnabled() { btnAdauga->setEnabled(CanChoose()); }

// Enter and a double click do not pass through the button, so its state is refreshed and tested
// here; otherwise they could accept a record that CanChoose refuses.
void TFFTreePicker::Choose()
{
    UpdateAddEnabled();
    if (!btnAdauga->isEnabled())
        return;
    SetCloseResult(*this, QDialog::Accepted);
    close();
}

void TFFTreePicker::TreeDoubleClicked() { Choose(); }

// The dialog is reused, so the focus and the button's state are set at each showing rather than
// once in the constructor.
void TFFTreePicker::FormShow()
{
    TFFBaseForm::FormShow();
    Edit1->setFocus();
    UpdateAddEnabled();
}

void TFFTreePicker::FormClose(TCloseAction& Action)
{
    TFFBaseForm::FormClose(Action);
    // Assigned after the base call, so hiding wins over whatever the base chose.
    Action = TCloseAction::caHide;
}

// Replaces the code that closing brings with the stored one: after Choose a plain close may arrive
// as Rejected, and Accepted is passed on.
void TFFTreePicker::done(int r) { TFFBaseForm::done(TakeCloseResult(*this, r)); }

bool TFFTreePicker::SearchBoxKey(QLineEdit*, int, Qt::KeyboardModifiers) { return false; }

bool TFFTreePicker::eventFilter(QObject* watched, QEvent* event)
{
    // The cast gives null for other objects, and null matches neither box. Left and Right also go
    // to the tree, so they do not move the caret.
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (event->type() == QEvent::KeyPress && (box == Edit1 || box == Edit2)) {
        auto* ke = static_cast<QKeyEvent*>(event);
        switch (ke->key()) {
        case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Left: case Qt::Key_Right: {
            QKeyEvent copy(QEvent::KeyPress, ke->key(), ke->modifiers());
            QApplication::sendEvent(DTClientTree1, &copy);
            return true;
        }
        default:
            if (SearchBoxKey(box, ke->key(), ke->modifiers()))
                return true;
            break;
        }
    }
    return TFFBaseForm::eventFilter(watched, event);
}

void TFFTreePicker::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // The base sees the key first; if it sets Key to 0, neither branch below runs. The branches
    // clear Key themselves to mark it as used.
    TFFBaseForm::FormKeyDown(Key, Shift);
    if (Key == Qt::Key_Escape) {
        Key = 0;
        btnRenunta->click();
    } else if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        Key = 0;
        Choose();
    }
}

} // namespace pv

#include "moc_TreePicker.cpp"
