/*
 * Connects the receipts grid to its business object: pickers open from the cell button or from a
 * typed character, and two actions spread expenses over months. Spreading one receipt goes through
 * a kept dialog, while spreading the others like it calls the business object directly. Errors
 * raised in the pickers are shown by the RunShowingErrors wrapper around each call.
 */
#include "cashbank/fiscal/FDocMultipluBonFiscal.h"

#include <QAction>
#include <QKeySequence>
#include <QToolBar>

#include "cashbank/CashBankRows.h"
#include "cashbank/fiscal/BODocMultipluBonFiscal.h"
#include "cashbank/fiscal/ReceiptLines.h"
#include "framework/data/Resource.h"
#include "framework/documents/forms/FFacturaAlocarePerioada.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

using namespace pv::cashbank;

TFFDocMultipluBonFiscal::TFFDocMultipluBonFiscal(QObject* owner) : TFFMaster(owner)
{
    setObjectName(QStringLiteral("FFDocMultipluBonFiscal"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    m_acAlocaPerioada = makeAction(list, QStringLiteral("acAlocaPerioada"), QStringLiteral("Aloca pe perioada"));
    m_acAlocaPerioadaSimilar =
        makeAction(list, QStringLiteral("acAlocaPerioadaSimilar"), QStringLiteral("Aloca pe perioada similar"));
    if (QToolBar* bar = findChild<QToolBar*>())
        bar->addAction(m_acAlocaPerioada);
    // With this policy Qt builds the grid's context menu from the grid's own actions, so the
    // action added next is reached by right click and not from the tool bar.
    DBGrid1()->setContextMenuPolicy(Qt::ActionsContextMenu);
    DBGrid1()->addAction(m_acAlocaPerioadaSimilar);
    LoadClassResource(this, &staticMetaObject);
}

TFBODocMultipluBonFiscal* TFFDocMultipluBonFiscal::Receipts() const { return qobject_cast<TFBODocMultipluBonFiscal*>(BO); }

void TFFDocMultipluBonFiscal::FormCreate()
{
    TFFMaster::FormCreate();
    TFBODocMultipluBonFiscal* bo = Receipts();
    if (!bo)
        return;
    bo->InitializeDictionary();
    // The supplier and the article are picked with their pickers.
    if (wdg::GridColumn* supplier = DBGrid1()->columns().find(QStringLiteral("Furnizor")))
        supplier->setOnEllipsis([this] { RunShowingErrors([this] { Receipts()->PickSupplier(); }); });
    if (wdg::GridColumn* article = DBGrid1()->columns().find(QStringLiteral("Articol")))
        article->setOnEllipsis([this] { RunShowingErrors([this] { Receipts()->PickArticle(); }); });
}

bool TFFDocMultipluBonFiscal::GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift)
{
    TFBODocMultipluBonFiscal* bo = Receipts();
    // Covers the printable ASCII keys, from space to tilde; arrows, Enter and function keys go on
    // to the base class.
    const bool typed = Key >= Qt::Key_Space && Key <= Qt::Key_AsciiTilde;
    if (Grid == DBGrid1() && bo && typed && DBGrid1()->currentIndex().isValid()) {
        const wdg::GridColumn* column = DBGrid1()->columns().at(DBGrid1()->currentIndex().column());
        if (column->fieldName() == QLatin1String("Furnizor")) {
            // Key_A gives "A", passed on as "a" to start the search. The space key gives the word
            // "Space", longer than one character, so the picker opens with no typed text.
            const QString text = QKeySequence(Key).toString();
            RunShowingErrors([bo, text] { bo->PickSupplier((text.size() == 1 ? text.toLower() : QString())); });
            // Reports the key as handled, so the base class does not process it as well.
            return true;
        }
        if (column->fieldName() == QLatin1String("Articol")) {
            RunShowingErrors([bo] { bo->PickArticle(); });
            return true;
        }
    }
    return TFFMaster::GridKeyDown(Grid, Key, Shift);
}

TFFFacturaAlocarePerioada* TFFDocMultipluBonFiscal::PeriodDialog()
{
    TFBODocMultipluBonFiscal* bo = Receipts();
    if (!m_period && bo)
        m_period = MakeSpreadDialog(
            this, [bo](int Months, const QDate& Start) { bo->SpreadOverMonths(Months, Start); },
            [bo] { bo->CheckSpreadTotal(); }, bo->DocumentXActiune(), bo->Master(), bo->Master());
    return m_period;
}

void TFFDocMultipluBonFiscal::acAlocaPerioadaExecute()
{
    TFBODocMultipluBonFiscal* bo = Receipts();
    if (!bo || !hasRow(bo->Master()))
        return;
    // The months must be the current receipt's before the dialog shows them, since it works on the
    // same filtered dataset.
    bo->ShowReceiptSpreading();
    TFFFacturaAlocarePerioada* dialog = PeriodDialog();
    dialog->SetEditable(true);
    RunModal(*dialog);
}

void TFFDocMultipluBonFiscal::acAlocaPerioadaSimilarExecute()
{
    // The current receipt is the model here: its number of month rows is applied to the other rows
    // of the grid.
    if (TFBODocMultipluBonFiscal* bo = Receipts())
        bo->SpreadLikeCurrent();
}

} // namespace pv

#include "moc_FDocMultipluBonFiscal.cpp"
