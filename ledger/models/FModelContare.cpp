/*
 * Ties the posting models screen to its business object: the elements grid gets an account picker
 * and an attribute pop-up, and a further grid shows the document's fields. FormCreate does the
 * wiring once the base form is built. From then on a right click, an ellipsis click or a typed
 * digit ends in ChooseAccount or PutAttribute on the business object, which does the actual
 * change. Exceptions from these user actions go to FormHostHandleError, because they must not
 * escape through Qt's event handling.
 */
#include "ledger/models/FModelContare.h"

#include <QMenu>

#include "framework/data/Resource.h"
#include "framework/forms/FormHostServices.h"
#include "ledger/models/BOModelContare.h"
#include "ledger/models/SideGrid.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

TFFModelContare::TFFModelContare(QObject* owner) : TFFMasterDetail(owner)
{
    // The static meta-object names this very class, so the resource loaded is the one of
    // TFFModelContare even while a derived form is being built.
    LoadClassResource(this, &staticMetaObject);
}

void TFFModelContare::FormCreate()
{
    TFFMasterDetail::FormCreate();
    // With another kind of business object, or without its fields dataset, the form stays as the
    // base made it: no pop-up, pickers or fields grid.
    auto* bo = qobject_cast<TFBOModelContare*>(BOMD());
    if (!bo || !bo->DocFields())
        return;
    // A short list: shown at once, without a filter first.
    if (!bo->Master()->isActive())
        bo->Master()->open();
    // A right click on a formula column offers the document's attributes.
    DBGrid2()->setContextMenuPolicy(Qt::CustomContextMenu);
    // A click below the last row or right of the last column gives no valid index and opens
    // nothing. The column count is checked too, since the index is used to address the column
    // list.
    connect(DBGrid2(), &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex index = DBGrid2()->indexAt(pos);
        const auto& cols = DBGrid2()->columns();
        if (!index.isValid() || index.column() >= cols.count())
            return;
        try {
            if (QMenu* menu = AttributeMenu(cols.at(index.column())->fieldName())) {
                // exec returns after the menu has closed and the chosen action has run, so the
                // menu can be released afterwards; a new one is built at the next click.
                menu->exec(DBGrid2()->viewport()->mapToGlobal(pos));
                menu->deleteLater();
            }
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    });
    // The account columns open the account picker from the ellipsis of
    // their current cell, starting on the element's symbol.
    for (const QString& field : {QStringLiteral("DebitAccountSymbol"), QStringLiteral("CreditAccountSymbol")})
        if (wdg::GridColumn* col = DBGrid2()->columns().find(field))
            col->setOnEllipsis([this, bo, field] {
                // The 0 stands for "no digit typed"; GridKeyDown passes the key itself through the
                // same call.
                try {
                    bo->ChooseAccount(field, 0);
                } catch (...) {
                    FormHostHandleError(std::current_exception());
                }
            });
    wdg::DBGrid* g = AddSideGrid(this, QStringLiteral("DBGridFields"), bo->DocFields());
    // A field is removed as a grid's row is: Ctrl+Del.
    g->setCtrlDelDeletes(true);
    auto& cols = g->columns();
    // The columns present so far are dropped, so that the grid shows just the seven below, in this
    // order.
    cols.clear();
    cols.add(QStringLiteral("Nume"), QStringLiteral("Nume camp"), 150);
    cols.add(QStringLiteral("LookupId"), QStringLiteral("Lookup"), 80);
    cols.add(QStringLiteral("Tip"), QStringLiteral("Tip"), 90);
    cols.add(QStringLiteral("Cod"), QStringLiteral("Cod"), 100);
    cols.add(QStringLiteral("IsMultiplu"), QStringLiteral("Multiplu"), 60);
    cols.add(QStringLiteral("IsMandatory"), QStringLiteral("Obligatoriu"), 70);
    cols.add(QStringLiteral("Lungime"), QStringLiteral("Lungime"), 60);
}

bool TFFModelContare::GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift)
{
    auto* bo = qobject_cast<TFBOModelContare*>(BOMD());
    // Qt numbers the digit keys consecutively, so the range test covers 0 to 9. Only Ctrl and Alt
    // rule a digit out; one typed with Shift or on the keypad still counts.
    if (bo && Grid == DBGrid2() && Key >= Qt::Key_0 && Key <= Qt::Key_9
        && !(Shift & (Qt::ControlModifier | Qt::AltModifier))) {
        const QModelIndex current = DBGrid2()->currentIndex();
        const auto& cols = DBGrid2()->columns();
        const QString field =
            current.isValid() && current.column() < cols.count() ? cols.at(current.column())->fieldName() : QString();
        // The grid shows the symbols; the picker takes either name.
        static const QStringList accountColumns = {QStringLiteral("ContD"), QStringLiteral("ContC"),
                                                   QStringLiteral("DebitAccountSymbol"),
                                                   QStringLiteral("CreditAccountSymbol")};
        if (accountColumns.contains(field, Qt::CaseInsensitive)) {
            try {
                bo->ChooseAccount(field, Key);
            } catch (...) {
                FormHostHandleError(std::current_exception());
            }
            // The digit counts as handled even when the picker failed; otherwise the base form
            // would process the same key again.
            return true;
        }
    }
    return TFFMasterDetail::GridKeyDown(Grid, Key, Shift);
}

QMenu* TFFModelContare::AttributeMenu(const QString& column)
{
    auto* bo = qobject_cast<TFBOModelContare*>(BOMD());
    if (!bo || !column.startsWith(QLatin1String("Formula"), Qt::CaseInsensitive))
        return nullptr;
    const QStringList tokens = bo->AttributeChoices();
    if (tokens.isEmpty())
        return nullptr;
    auto* menu = new QMenu(QStringLiteral("Atribute document"), DBGrid2());
    // Column and token are copied into the handler, so each item keeps its own pair after the loop
    // and the token list are gone.
    for (const QString& token : tokens)
        connect(menu->addAction(token), &QAction::triggered, this, [bo, column, token] {
            try {
                bo->PutAttribute(column, token);
            } catch (...) {
                FormHostHandleError(std::current_exception());
            }
        });
    return menu;
}

} // namespace pv

#include "moc_FModelContare.cpp"
