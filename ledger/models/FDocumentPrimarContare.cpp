#include "ledger/models/FDocumentPrimarContare.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QToolBar>

#include "framework/data/Resource.h"
#include "framework/forms/FormHostServices.h"
#include "framework/forms/RecordPage.h"
#include "ledger/models/BODocumentPrimarContare.h"
#include "ledger/models/SideGrid.h"
#include "ledger/models/TemplateObjectField.h"
#include "ledger/models/TemplateFieldMenu.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFDocumentPrimarContare::TFFDocumentPrimarContare(QObject* owner) : TFFMasterDetail(owner)
{
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    m_acSimilara = makeAction(list, QStringLiteral("acInregistrareSimilara"), QStringLiteral("Inregistrare similara"));
    m_acAdaugaMacheta = makeAction(list, QStringLiteral("acAdaugaMacheta"), QStringLiteral("Adauga macheta"));
    m_acAdaugaLinie = makeAction(list, QStringLiteral("acAdaugaLinie"), QStringLiteral("Adauga linie"));
    m_acStergeLinie = makeAction(list, QStringLiteral("acStergeLinie"), QStringLiteral("Sterge linie"));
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

    m_dsMacheta = new wdg::DataSource(this);
    m_dsMacheta->setObjectName(QStringLiteral("dsMacheta"));
    m_dsTipDocumentContabil = new wdg::DataSource(this);
    m_dsTipDocumentContabil->setObjectName(QStringLiteral("dsTipDocumentContabil"));

    // The document page: the type's fields beside the template's header.
    TwoColumnPanel head = AddTwoColumnPanel(pnlDetaliuMaster(), "pnlAntet", 0);
    AddEdit(head.left, dsMaster(), "edNume", "Nume", QStringLiteral("Denumire document"));
    AddEdit(head.left, dsMaster(), "edTipDoc", "TipDoc", QStringLiteral("Tip document"), true);
    AddEdit(head.left, dsMaster(), "edCod", "Cod", QStringLiteral("Cod"));
    AddEdit(head.left, dsMaster(), "edFileRepositoryPath", "FileRepositoryPath", QStringLiteral("File repository path"));
    AddCheck(head.left, dsMaster(), "chkSeContabilizeaza", "SeContabilizeaza", QStringLiteral("Se contabilizeaza"));
    AddCheck(head.left, dsMaster(), "chkActiv", "IsActiv", QStringLiteral("Activ"));
    // What the cash and bank documents read of a financial document type.
    AddEdit(head.left, dsMaster(), "edDescriere", "Descriere", QStringLiteral("Descriere"));
    AddEdit(head.left, dsMaster(), "edSens", "Sens", QStringLiteral("Sens"));
    AddEdit(head.left, dsMaster(), "edModalitatePlata", "ModalitatePlata", QStringLiteral("Modalitate plata"));
    AddCheck(head.left, dsMaster(), "chkPartener", "Partener", QStringLiteral("Partener"));

    AddEdit(head.right, m_dsMacheta, "edDocumentNumber", "DocumentNumber", QStringLiteral("Numar document"));
    AddEdit(head.right, m_dsMacheta, "edDocumentDate", "DocumentDate", QStringLiteral("Data document"));
    AddEdit(head.right, m_dsMacheta, "edComment", "Comment", QStringLiteral("Comment"));
    AddEdit(head.right, m_dsMacheta, "edLocatie", "IdLocatie", QStringLiteral("Locatie"));
    AddObjectField(head.right, "cbObiectMacheta", "ObiectMacheta", QStringLiteral("Obiect macheta"));
    AddEdit(head.right, m_dsMacheta, "edDataContabila", "DataContabila", QStringLiteral("Data contabila"));
    AddObjectField(head.right, "cbObiectCentruCost", "ObiectCentruCost", QStringLiteral("Obiect macheta centru cost"));
    AddObjectField(head.right, "cbProceduraValidare", "ProceduraValidare", QStringLiteral("Procedura validare"));
    AddLookup(head.right, m_dsMacheta, "lcTipDocumentContabil", "IdTipDocumentContabil",
              QStringLiteral("Tip document contabil"), m_dsTipDocumentContabil, QStringLiteral("IdTipDocumentContabil"),
              QStringLiteral("Denumire"));

    // Below the transactions, the template's lines with their own buttons.
    auto* lineBar = new QToolBar(pnlDetailGrid());
    lineBar->setObjectName(QStringLiteral("ToolBarLinii"));
    lineBar->addAction(m_acAdaugaMacheta);
    lineBar->addAction(m_acAdaugaLinie);
    lineBar->addAction(m_acStergeLinie);
    if (pnlDetailGrid()->layout())
        pnlDetailGrid()->layout()->addWidget(lineBar);
    LoadClassResource(this, &staticMetaObject);
}

wdg::DBComboBox* TFFDocumentPrimarContare::AddObjectField(QFormLayout* form, const char* name, const char* field,
                                                          const QString& caption)
{
    return AddTemplateObjectField(form, m_dsMacheta, name, field, caption, [this](const QString& fieldName) {
        RunAction([this, fieldName] {
            if (auto* bo = qobject_cast<TFBODocumentPrimarContare*>(BOMD()))
                bo->OpenObjectSql(fieldName);
        });
    });
}

void TFFDocumentPrimarContare::RunAction(const std::function<void()>& action)
{
    try {
        action();
    } catch (...) {
        FormHostHandleError(std::current_exception());
    }
}

void TFFDocumentPrimarContare::FillObjectLists()
{
    auto* bo = qobject_cast<TFBODocumentPrimarContare*>(BOMD());
    if (!bo)
        return;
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
    if (!bo || !bo->Macheta() || !bo->ElemMacheta())
        return;
    m_dsMacheta->setDataSet(bo->Macheta());
    if (auto* q = bo->Component<ds::DataSet>(QStringLiteral("qTipDocumentContabil"))) {
        if (!q->isActive())
            q->open();
        m_dsTipDocumentContabil->setDataSet(q);
    }
    connect(bo, &TFBODocumentPrimarContare::objectListsChanged, this, [this] { FillObjectLists(); });
    FillObjectLists();
    if (!bo->Master()->isActive())
        bo->Master()->open();
    // Visible while the type has transactions.
    auto showSimilar = [this, bo] { m_acSimilara->setVisible(bo->Detail()->isActive() && !bo->Detail()->isEmpty()); };
    connect(bo->Detail(), &ds::DataSet::scrolled, this, showSimilar);
    connect(bo->Detail(), &ds::DataSet::dataChanged, this, showSimilar);
    showSimilar();

    m_lines = AddSideGrid(this, QStringLiteral("DBGridElemMacheta"), bo->ElemMacheta());
    m_dsElemMacheta = m_lines->dataSource();
    auto& l = m_lines->columns();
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
    InstallTemplateFieldMenu(this, m_lines, [bo] { return bo->GetFieldList(); });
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
