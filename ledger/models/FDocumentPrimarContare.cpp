/*
 * Connects the document type screen to its business object: toolbar actions, object lists, the
 * template line grid and the copy and paste keys. The constructor creates the actions and the line
 * toolbar, while FormCreate connects the data and builds the grid. Actions look up the business
 * object when triggered and run through RunAction, which hands exceptions to the form host. The
 * object lists are filled once in FormCreate and again at each objectListsChanged signal.
 */
#include "ledger/models/FDocumentPrimarContare.h"

#include <QAction>
#include <QLayout>
#include <QPushButton>
#include <QToolBar>

#include "framework/data/Resource.h"
#include "framework/forms/FormHostServices.h"
#include "ledger/models/BODocumentPrimarContare.h"
#include "ledger/models/SideGrid.h"
#include "ledger/models/TemplateFieldMenu.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

// Works without touching any data: the business object is looked up only when an action is
// triggered.
TFFDocumentPrimarContare::TFFDocumentPrimarContare(QObject* owner) : TFFMasterDetail(owner)
{
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    m_acSimilara = makeAction(list, QStringLiteral("acInregistrareSimilara"), QStringLiteral("Inregistrare similara"));
    m_acAdaugaMacheta = makeAction(list, QStringLiteral("acAdaugaMacheta"), QStringLiteral("Adauga macheta"));
    m_acAdaugaLinie = makeAction(list, QStringLiteral("acAdaugaLinie"), QStringLiteral("Adauga linie"));
    m_acStergeLinie = makeAction(list, QStringLiteral("acStergeLinie"), QStringLiteral("Sterge linie"));
    // Asks for the business object on each call, so the actions follow whatever BOMD() returns at
    // that moment. A null result makes an action do nothing.
    auto bo = [this] { return qobject_cast<TFBODocumentPrimarContare*>(BOMD()); };
    connect(m_acSimilara, &QAction::triggered, this, [this, bo] {
        RunAction([bo] { if (bo()) bo()->InregistrareSimilara(); });
    });
    connect(m_acAdaugaMacheta, &QAction::triggered, this, [this, bo] {
        RunAction([bo] { if (bo()) bo()->AddTemplate(); });
    });
    connect(m_acAdaugaLinie, &QAction::triggered, this, [this, bo] {
        RunAction([bo] { if (bo()) bo()->AddLine(); });
    });
    connect(m_acStergeLinie, &QAction::triggered, this, [this, bo] {
        RunAction([bo] { if (bo()) bo()->DeleteLine(); });
    });
    if (ToolBar3())
        ToolBar3()->addAction(m_acSimilara);

    // The document page's head (the type's fields beside the template's
    // header) is described in FDocumentPrimarContare.xml; the "sql" button
    // of each object field opens the chosen object in the SQL runner.
    for (const char* field : {"ObiectMacheta", "ObiectCentruCost", "ProceduraValidare"}) {
        // The name is copied into a QString and captured by value, because the handler runs long
        // after the loop has ended. "ObiectMacheta" gives the action acSqlObiectMacheta, which
        // passes "ObiectMacheta" to OpenObjectSql.
        const QString name = QLatin1String(field);
        QAction* sql = makeAction(list, QStringLiteral("acSql") + name, QStringLiteral("sql"));
        connect(sql, &QAction::triggered, this, [this, bo, name] {
            RunAction([bo, name] { if (bo()) bo()->OpenObjectSql(name); });
        });
    }

    // Below the transactions, the template's lines with their own buttons.
    auto* lineBar = new QToolBar(pnlDetailGrid());
    lineBar->setObjectName(QStringLiteral("ToolBarLinii"));
    lineBar->addAction(m_acAdaugaMacheta);
    lineBar->addAction(m_acAdaugaLinie);
    lineBar->addAction(m_acStergeLinie);
    if (pnlDetailGrid()->layout())
        pnlDetailGrid()->layout()->addWidget(lineBar);
    // Comes last, when the named actions and the toolbar above already exist.
    LoadClassResource(this, &staticMetaObject);
}

// Exceptions must not leave a slot into Qt's event loop, so whatever the action throws is caught
// here and passed to the host's error handling.
void TFFDocumentPrimarContare::RunAction(const std::function<void()>& action)
{
    try {
        action();
    } catch (...) {
        FormHostHandleError(std::current_exception());
    }
}

// Copies the business object's current lists into the combo boxes, which are found by object name.
// A combo that is not on the form is skipped, so a renamed one would silently stay without items.
void TFFDocumentPrimarContare::FillObjectLists()
{
    auto* bo = qobject_cast<TFBODocumentPrimarContare*>(BOMD());
    if (!bo)
        return;
    // Holds pointers to the business object's own lists; they are used only inside this call.
    const std::pair<const char*, const QStringList*> lists[] = {{"cbObiectMacheta", &bo->SourceObjects()},
                                                                {"cbObiectCentruCost", &bo->CostCentreObjects()},
                                                                {"cbProceduraValidare", &bo->ValidationObjects()}};
    for (const auto& [name, items] : lists)
        if (auto* combo = findChild<wdg::DBComboBox*>(QLatin1String(name)))
            combo->setItems(*items);
}

void TFFDocumentPrimarContare::FormCreate()
{
    TFFMasterDetail::FormCreate();
    auto* bo = qobject_cast<TFBODocumentPrimarContare*>(BOMD());
    // Without the template set or its lines there is nothing to connect, and the rest of the setup
    // is skipped.
    if (!bo || !bo->Macheta() || !bo->ElemMacheta())
        return;
    // An already open lookup is left as it is, with its rows and position.
    if (auto* q = bo->Component<ds::DataSet>(QStringLiteral("qTipDocumentContabil")); q && !q->isActive())
        q->open();
    // Connected before the master set is opened, so a change of lists caused by the opening
    // reaches the combos. The direct call after it covers lists that were read earlier, whose
    // signal has already passed.
    connect(bo, &TFBODocumentPrimarContare::objectListsChanged, this, [this] { FillObjectLists(); });
    FillObjectLists();
    if (!bo->Master()->isActive())
        bo->Master()->open();
    // Visible while the type has transactions.
    auto showSimilar = [this, bo] { m_acSimilara->setVisible(bo->Detail()->isActive() && !bo->Detail()->isEmpty()); };
    connect(bo->Detail(), &ds::DataSet::scrolled, this, showSimilar);
    connect(bo->Detail(), &ds::DataSet::dataChanged, this, showSimilar);
    // The signals report later changes only, so the first state has to be set by hand.
    showSimilar();

    m_lines = AddSideGrid(this, QStringLiteral("DBGridElemMacheta"), bo->ElemMacheta());
    m_dsElemMacheta = m_lines->dataSource();
    auto& l = m_lines->columns();
    // Drops the columns the grid came with, so that only those listed here are shown, in this
    // order.
    l.clear();
    l.add(QStringLiteral("NrLinie"), QStringLiteral("Nr line"), 50);
    l.add(QStringLiteral("NrParinte"), QStringLiteral("Nr parinte"), 50);
    l.add(QStringLiteral("Value"), QStringLiteral("Valoare"), 120);
    l.add(QStringLiteral("DebitAccount"), QStringLiteral("Debit|Cont"), 90);
    l.add(QStringLiteral("IdDebitValuta"), QStringLiteral("Debit|Valuta"), 60);
    l.add(QStringLiteral("DebitValoareValuta"), QStringLiteral("Debit|Valoare valuta"), 90);
    l.add(QStringLiteral("DebitExchangeRate"), QStringLiteral("Debit|Curs"), 60);
    l.add(QStringLiteral("IdDebitPartener"), QStringLiteral("Debit|Partener"), 80);
    l.add(QStringLiteral("CreditAccount"), QStringLiteral("Credit|Cont"), 90);
    l.add(QStringLiteral("IdCreditValuta"), QStringLiteral("Credit|Valuta"), 60);
    l.add(QStringLiteral("CreditValoareValuta"), QStringLiteral("Credit|Valoare valuta"), 90);
    l.add(QStringLiteral("CreditExchangeRate"), QStringLiteral("Credit|Curs"), 60);
    l.add(QStringLiteral("IdCreditPartener"), QStringLiteral("Credit|Partener"), 80);
    l.add(QStringLiteral("Conditie"), QStringLiteral("Conditie"), 120);
    l.add(QStringLiteral("Jurnal"), QStringLiteral("Jurnal"), 80);
    l.add(QStringLiteral("CodTVA"), QStringLiteral("Cod TVA"), 60);
    l.add(QStringLiteral("Baza"), QStringLiteral("Baza"), 80);
    l.add(QStringLiteral("Explicatie"), QStringLiteral("Explicatie"), 150);
    // The menu gets a function and not a finished list, so each call reads the fields of the
    // template that is current then.
    InstallTemplateFieldMenu(this, m_lines, [bo] { return bo->GetFieldList(); });
}

// The base class sees every key first. Ctrl+C and Ctrl+V in DBGrid2 then count as handled whatever
// it answered; for other keys and grids its answer is returned unchanged.
bool TFFDocumentPrimarContare::GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift)
{
    // The usual keys of the master-detail grids first; Ctrl+C / Ctrl+V in
    // the transactions then act on the current template line.
    const bool handled = TFFMasterDetail::GridKeyDown(Grid, Key, Shift);
    auto* bo = qobject_cast<TFBODocumentPrimarContare*>(BOMD());
    // Shift is tested as a bit mask, so Ctrl+Shift+C also copies.
    if (bo && Grid && Grid->objectName() == QLatin1String("DBGrid2") && (Shift & Qt::ControlModifier)
        && (Key == Qt::Key_C || Key == Qt::Key_V)) {
        if (Key == Qt::Key_C)
            bo->CopyLine();
        else
            bo->PasteLine();
        return true;
    }
    return handled;
}

} // namespace pv

#include "moc_FDocumentPrimarContare.cpp"
