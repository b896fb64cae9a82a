#include "ledger/models/FDocumentPrimarContare.h"

#include <QAction>
#include <QToolBar>

#include "framework/data/Resource.h"
#include "ledger/models/BODocumentPrimarContare.h"
#include "ledger/models/SideGrid.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

TFFDocumentPrimarContare::TFFDocumentPrimarContare(QObject* owner) : TFFMasterDetail(owner)
{
    m_acSimilara = makeAction(findChild<QObject*>(QStringLiteral("ActionList1")), QStringLiteral("acInregistrareSimilara"),
                              QStringLiteral("Inregistrare similara"));
    connect(m_acSimilara, &QAction::triggered, this, [this] {
        if (auto* bo = qobject_cast<TFBODocumentPrimarContare*>(BOMD()))
            bo->InregistrareSimilara();
    });
    if (ToolBar3())
        ToolBar3()->addAction(m_acSimilara);
    LoadClassResource(this, &staticMetaObject);
}

void TFFDocumentPrimarContare::FormCreate()
{
    TFFMasterDetail::FormCreate();
    auto* bo = qobject_cast<TFBODocumentPrimarContare*>(BOMD());
    if (!bo || !bo->Macheta() || !bo->ElemMacheta())
        return;
    if (!bo->Master()->isActive())
        bo->Master()->open();
    // Visible while the type has transactions.
    auto showSimilar = [this, bo] { m_acSimilara->setVisible(bo->Detail()->isActive() && !bo->Detail()->isEmpty()); };
    connect(bo->Detail(), &ds::DataSet::scrolled, this, showSimilar);
    connect(bo->Detail(), &ds::DataSet::dataChanged, this, showSimilar);
    showSimilar();

    wdg::DBGrid* head = AddSideGrid(this, QStringLiteral("DBGridMacheta"), bo->Macheta());
    auto& h = head->columns();
    h.clear();
    h.add(QStringLiteral("DocumentNumber"), QStringLiteral("Numar document"), 100);
    h.add(QStringLiteral("DocumentDate"), QStringLiteral("Data document"), 100);
    h.add(QStringLiteral("Comment"), QStringLiteral("Comment"), 120);
    h.add(QStringLiteral("IdLocatie"), QStringLiteral("Locatie"), 80);
    h.add(QStringLiteral("ObiectMacheta"), QStringLiteral("Obiect macheta"), 180);
    h.add(QStringLiteral("DataContabila"), QStringLiteral("Data contabila"), 100);
    h.add(QStringLiteral("ObiectCentruCost"), QStringLiteral("Obiect macheta centru cost"), 160);
    h.add(QStringLiteral("ProceduraValidare"), QStringLiteral("Procedura validare"), 140);
    h.add(QStringLiteral("IdTipDocumentContabil"), QStringLiteral("Tip document contabil"), 80);

    wdg::DBGrid* lines = AddSideGrid(this, QStringLiteral("DBGridElemMacheta"), bo->ElemMacheta());
    auto& l = lines->columns();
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
}

bool TFFDocumentPrimarContare::GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift)
{
    // The usual keys of the master-detail grids first; Ctrl+C / Ctrl+V in
    // the transactions then act on the current template line.
    const bool handled = TFFMasterDetail::GridKeyDown(Grid, Key, Shift);
    auto* bo = qobject_cast<TFBODocumentPrimarContare*>(BOMD());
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
