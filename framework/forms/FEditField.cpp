#include "framework/forms/FEditField.h"

#include <QVBoxLayout>

#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FormHostServices.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFEditField::TFFEditField(QObject* Owner, ds::Field* Field)
    : QDialog(qobject_cast<QWidget*>(Owner))
{
    setObjectName(QStringLiteral("FFEditField"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(739, 289);
    if (Owner && !Owner->isWidgetType())
        connect(Owner, &QObject::destroyed, this, &QObject::deleteLater);
    DataSource1 = new wdg::DataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    DBMemo1 = new wdg::DBMemo(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(DataSource1);
    layout->addWidget(DBMemo1);
    if (Field) {
        DataSource1->setDataSet(Field->dataSet());
        DBMemo1->setDataField(Field->fieldName());
        setWindowTitle(Field->displayLabel());
    }
    if (QWidget* p = parentWidget())
        move(p->window()->frameGeometry().center() - rect().center());
}

void TFFEditField::Execute(QObject* Owner, ds::Field* Field)
{
    auto* form = new TFFEditField(Owner, Field);
    QPointer<TFFEditField> guard(form);
    RunModal(*form);
    // Closed by the hook or the user: the window frees itself.
    if (guard && guard->isVisible())
        guard->close();
    else if (guard)
        guard->deleteLater();
}

void TFFEditField::done(int r)
{
    // The memo writes on leaving it; closing the window must not lose what
    // was typed.
    try {
        DataSource1->updateRecord();
    } catch (...) {
        // The text could not be written: the error goes to the program's
        // exception hook and the editor stays open.
        FormHostHandleError(std::current_exception());
        return;
    }
    QDialog::done(r);
}

} // namespace pv

#include "moc_FEditField.cpp"
