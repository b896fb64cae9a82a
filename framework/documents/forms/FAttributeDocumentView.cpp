/*
 * Shows a document's attribute rows in a grid, with one button laid over the value cell of the
 * current row. ShowFor finds or makes the window of a document and hands its rows to
 * ShowAttributes, which sets data and editability, runs the window modally and then posts what is
 * pending. Each change of the current row moves the button and records the screen rectangle of the
 * cell. EditAttributeValue opens the picker from that rectangle.
 */
#include "framework/documents/forms/FAttributeDocumentView.h"

#include <QItemSelectionModel>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "framework/data/BO.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/documents/BODoc.h"
#include "framework/forms/AttributeValuePicker.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupDinamic.h"
#include "framework/forms/FTreeDinamic.h"
#include "framework/forms/FormHostServices.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Query.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

namespace {
constexpr int NameColumn = 0;
// Follows the order in which the constructor adds the columns; the button and the picker are
// positioned by it, so a reordering must change it too.
constexpr int ValueColumn = 1;

} // namespace

TFFAttributeDocumentView::TFFAttributeDocumentView(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFAttributeDocumentView"));
    setWindowTitle(QStringLiteral("Atribute document"));
    resize(520, 360);
    m_ownerBO = qobject_cast<TFBO*>(owner);

    m_source = new wdg::DataSource(this);
    m_source->setObjectName(QStringLiteral("dsAtributeDocument"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_grid = new wdg::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSource(m_source);
    // Ctrl+Del on a row clears its attribute's value (the object keeps the
    // row); a read-only grid deletes nothing.
    m_grid->setCtrlDelDeletes(true);
    m_grid->columns().add(QStringLiteral("Nume"), QStringLiteral("Atribut"), 200)->setReadOnly(true);
    m_grid->columns().add(QStringLiteral("Valoare"), QStringLiteral("Valoare"), 260);
    layout->addWidget(m_grid, 1);

    // The ellipsis button of the Valoare cell, kept on the current row.
    m_btnValoare = new QToolButton(m_grid->viewport());
    m_btnValoare->setObjectName(QStringLiteral("btnValoare"));
    m_btnValoare->setText(QStringLiteral("..."));
    // Without a cursor of its own the button would take that of the viewport, its parent.
    m_btnValoare->setCursor(Qt::ArrowCursor);
    m_btnValoare->hide();
    connect(m_btnValoare, &QToolButton::clicked, this, [this] {
        // An exception must not leave a Qt slot, so errors of the picker go to the form host.
        try {
            EditAttributeValue();
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    });
    followCurrentRow();
}

// Run again whenever the data is set. Qt::UniqueConnection can recognise the repeat only because
// placeButton is a member function; it does not work with a lambda.
void TFFAttributeDocumentView::followCurrentRow()
{
    // The grid's selection model may change with its data: follow the one
    // it has now, once.
    if (QItemSelectionModel* sm = m_grid->selectionModel())
        connect(sm, &QItemSelectionModel::currentChanged, this, &TFFAttributeDocumentView::placeButton,
                Qt::UniqueConnection);
}

void TFFAttributeDocumentView::SetAttributes(ds::DataSet* Attributes)
{
    // The data goes in first, so that the selection model followed next is the one the grid has
    // for it.
    m_source->setDataSet(Attributes);
    followCurrentRow();
    placeButton();
}

void TFFAttributeDocumentView::SetAttributesEditable(bool Editable)
{
    m_editable = Editable;
    m_grid->setReadOnly(!Editable);
    placeButton();
}

int TFFAttributeDocumentView::ShowAttributes(ds::DataSet* Attributes, bool Editable)
{
    // This call still places the button by the previous editability; the next one places it again
    // by the new value.
    SetAttributes(Attributes);
    SetAttributesEditable(Editable);
    const int result = RunModal(*this);
    // A value typed in the last cell is kept when the window closes: the
    // document's save writes posted rows only, so it was lost before.
    m_grid->commitEditor();
    if (Attributes && Attributes->isActive())
        Attributes->checkBrowseMode();
    return result;
}

int TFFAttributeDocumentView::ShowFor(TFBODoc& Document)
{
    static const char* const key = "pvAttributeDocumentView";
    // An unset property yields a null pointer here, which leads to a new window.
    auto* view = qobject_cast<TFFAttributeDocumentView*>(Document.property(key).value<QObject*>());
    if (!view) {
        view = new TFFAttributeDocumentView(&Document);
        view->Construct();
        Document.setProperty(key, QVariant::fromValue<QObject*>(view));
        // The window goes with the object; the property must not outlive it.
        QObject::connect(view, &QObject::destroyed, &Document,
                         [doc = &Document] { doc->setProperty(key, QVariant()); });
    }
    // Rows and editability are read from the document at every showing, so a kept window follows
    // its present state.
    return view->ShowAttributes(Document.AtributeDocument(), Document.IsEditable());
}

void TFFAttributeDocumentView::FormClose(TCloseAction& Action)
{
    TFFBaseForm::FormClose(Action);
    // The document object keeps the window for the next time.
    Action = TCloseAction::caHide;
}

void TFFAttributeDocumentView::rememberCell()
{
    ds::DataSet* rows = m_source->dataSet();
    if (!rows || !rows->isActive() || rows->isEmpty() || !m_grid->model()) {
        m_cellRect = QRect();
        return;
    }
    // A negative current row is taken as row 0.
    const QModelIndex cell = m_grid->model()->index(std::max(0, rows->currentRow()), ValueColumn);
    const QRect local = m_grid->visualRect(cell);
    // visualRect is relative to the viewport, while the picker needs a screen position.
    m_cellRect = QRect(m_grid->viewport()->mapToGlobal(local.topLeft()), local.size());
}

void TFFAttributeDocumentView::placeButton()
{
    // Done before the button is considered, so the rectangle is kept up to date for a read-only
    // document too.
    rememberCell();
    ds::DataSet* rows = m_source->dataSet();
    const bool show = m_editable && rows && rows->isActive() && !rows->isEmpty();
    if (!show || !m_grid->model()) {
        m_btnValoare->hide();
        return;
    }
    const QRect local = m_grid->visualRect(m_grid->model()->index(std::max(0, rows->currentRow()), ValueColumn));
    const int side = std::max(16, local.height());
    // The right edges coincide: QRect::right() is the last pixel inside, so a cell ending at 459
    // with a side of 24 puts the button on 436 to 459.
    m_btnValoare->setGeometry(local.right() - side + 1, local.top(), side, side);
    m_btnValoare->show();
    // Cell editors are children of the viewport as well and could otherwise cover the button.
    m_btnValoare->raise();
}

void TFFAttributeDocumentView::EditAttributeValue()
{
    ds::DataSet* rows = m_source->dataSet();
    if (!rows || !rows->isActive() || rows->isEmpty() || !m_editable)
        return;
    // Measured again, since scrolling moves the cell without changing the current row.
    rememberCell();
    ds::Field* param = rows->findField(QStringLiteral("IdAttributeParam"));
    // Without a parameter there is nothing to choose by, and the value can only be typed.
    if (!param || param->isNull())
        return;
    // bottomLeft() is still inside the cell: one at top 100 with height 20 ends at 119, so the
    // picker opens at 120. With no valid rectangle it opens at the window's top left corner.
    const QPoint at = m_cellRect.isValid() ? m_cellRect.bottomLeft() + QPoint(0, 1) : mapToGlobal(QPoint(0, 0));
    ChooseAttributeValue(this, rows, param->asString(), at);
}

} // namespace pv

#include "moc_FAttributeDocumentView.cpp"
