/*
 * Offers a small frameless list to pick one record from, with the keyboard focus kept in a text
 * box above the grid. Text typed there goes through TextChanged, which moves the dataset's current
 * record; the grid follows through the shared DataSource1. The choice is simply the record the
 * dataset stands on when the dialog is accepted, so no value is returned. The caller attaches a
 * dataset and names the field with SetListField before showing it.
 */
#include "framework/forms/FLookupDinamic.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include "framework/forms/DataSetViewers.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/SearchBox.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFLookupDinamic::TFFLookupDinamic(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FFLookupDinamic"));
    resize(574, 317);
    DataSource1 = new wdg::DataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    cxTextEdit1 = new QLineEdit(this);
    wdg::keepTypedText(cxTextEdit1);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxTextEdit1->setFixedHeight(20);
    layout->addWidget(cxTextEdit1);
    DBGridEh1 = new wdg::DBGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSource(DataSource1);
    DBGridEh1->setReadOnly(true);
    // Adds a single column with no field yet; SetListField fills it in, and both it and
    // TextChanged rely on this column being at index 0.
    DBGridEh1->columns().add(QString(), QString(), 398);
    layout->addWidget(DBGridEh1, 1);

    connect(cxTextEdit1, &QLineEdit::textChanged, this, &TFFLookupDinamic::TextChanged);
    connect(cxTextEdit1, &QLineEdit::returnPressed, this, &QDialog::accept);
    connect(DBGridEh1, &wdg::DBGrid::cellActivated, this, &QDialog::accept);
    cxTextEdit1->installEventFilter(this);
}

void TFFLookupDinamic::SetListField(const QString& FieldName, const QString& Title, int Width)
{
    wdg::GridColumn* c = DBGridEh1->columns().at(0);
    c->setFieldName(FieldName);
    // An empty title or a width of 0 leaves the column's present setting alone.
    if (!Title.isEmpty())
        c->setTitle(Title);
    if (Width > 0)
        c->setWidth(Width);
}

void TFFLookupDinamic::TextChanged(const QString& Text)
{
    ds::DataSet* data = DataSource1->dataSet();
    // Text can change before a dataset is attached, and then there is nothing to search.
    if (!data || DBGridEh1->columns().count() == 0)
        return;
    LocateTextPrefix(data, DBGridEh1->columns().at(0)->field(), Text);
}

void TFFLookupDinamic::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus goes to the box on each showing, so the user can type at once.
    cxTextEdit1->setFocus();
}

void TFFLookupDinamic::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFFLookupDinamic::eventFilter(QObject* watched, QEvent* event)
{
    // Up and Down in the text box move through the list.
    if (watched == cxTextEdit1 && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        ds::DataSet* data = DataSource1->dataSet();
        // The keys are swallowed only when an active dataset can move; otherwise they take their
        // normal course.
        if ((ke->key() == Qt::Key_Up || ke->key() == Qt::Key_Down) && data && data->isActive()) {
            ke->key() == Qt::Key_Up ? data->prior() : data->next();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace pv

#include "moc_FLookupDinamic.cpp"
