/*
 * Builds the screen for both the plain and the detailed register and passes the user's commands to
 * the data module in BO. The constructor creates actions, grids and labels without data;
 * FormCreate then attaches the line and payment datasets and fits the columns to the register in
 * use. Documents() and Detailed() tell which data module is present by casting BO, and since the
 * detailed class derives from the plain one, both succeed for a detailed register.
 * ActionList1Update keeps the buttons and totals in step with the current records.
 */
#include "payments/maintenance/FDocumenteFB.h"

#include <QAction>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/Resource.h"
#include "framework/forms/FormHostServices.h"
#include "payments/maintenance/BODocumenteFB.h"
#include "payments/maintenance/BODocumenteFBDetalii.h"
#include "platform/db/Connection.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFDocumenteFB::TFFDocumenteFB(QObject* owner) : TFFMaster(owner)
{
    setObjectName(QStringLiteral("FFDocumenteFB"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    // Creates an action whose operation runs inside a catch-all, because an exception must not
    // escape from a Qt slot into the event loop. The operation is captured by value, as it has to
    // outlive the constructor. With the form as context, the connection ends when the form is
    // destroyed.
    const auto action = [this, list](const char* name, const char* caption, std::function<void()> operation) {
        QAction* a = makeAction(list, QLatin1String(name), QLatin1String(caption));
        connect(a, &QAction::triggered, this, [operation] {
            try {
                operation();
            } catch (...) {
                FormHostHandleError(std::current_exception());
            }
        });
        return a;
    };
    m_acAdaugaDocument = action("acAdaugaDocument", "Adauga document", [this] { AddDocument(); });
    m_acStergeDocument = action("acStergeDocument", "Sterge document", [this] {
        // The checks are repeated here although ActionList1Update disables the button, so a
        // trigger that arrives with no current document does nothing.
        if (Documents() && Documents()->Master()->isActive() && !Documents()->Master()->isEmpty())
            Documents()->Master()->deleteRecord();
    });
    m_acCalculeazaFactura = action("acCalculeazaFactura", "Calculeaza factura", [this] {
        if (!Documents())
            return;
        // Saving comes first, so the totals are computed after pending edits have been written. If
        // Save throws, the recalculation is skipped and the error is shown.
        Documents()->Save();
        Documents()->RecalcDocumentTotals();
    });
    m_acTiparesteDocument = action("acTiparesteDocument", "Tipareste document", [this] { PrintDocument(); });
    m_acModificaPartener = action("acModificaPartener", "Modifica partener", [this] { EditPartner(); });
    m_acAdaugaAlocare = action("acAdaugaAlocare", "Adauga alocare noua", [this] {
        if (Documents())
            Documents()->AddLine();
    });
    m_acStergeAlocare = action("acStergeAlocare", "Sterge element din factura", [this] {
        if (Documents())
            Documents()->DeleteLine();
    });
    m_acAdaugaPlata = action("acAdaugaPlata", "Adauga plata", [this] {
        if (Documents())
            Documents()->AddPayment();
    });
    m_acStergePlata = action("acStergePlata", "Sterge plata", [this] {
        if (Documents())
            Documents()->DeletePayment();
    });
    m_acCalculeazaRest = action("acCalculeazaRest", "Calculeaza rest plata", [this] {
        if (!Documents())
            return;
        // The same order as for the invoice: pending payments and line values are saved before the
        // rest is worked out.
        Documents()->Save();
        Documents()->RecalcLineRest();
    });
    m_acStergeCategorii = action("acStergeCategorii", "Sterge toate categoriile de pe linia curenta", [this] {
        // In the plain register the cast gives null and the command does nothing.
        if (auto* bo = qobject_cast<TFBODocumenteFBDetalii*>(BO))
            bo->ClearCategories();
    });

    // The client area is expected to have a vertical box layout, since everything below is placed
    // through it.
    auto* layout = qobject_cast<QVBoxLayout*>(ClientArea()->layout());
    // Inserted at position 0 to stand above what the base form has already placed; the other parts
    // are appended underneath in the order they are created.
    layout->insertWidget(0, MakeToolBar(ClientArea(), QStringLiteral("tbDocumente"),
                                        {m_acAdaugaDocument, m_acStergeDocument, m_acCalculeazaFactura,
                                         m_acTiparesteDocument, m_acModificaPartener}));
    layout->addWidget(MakeToolBar(ClientArea(), QStringLiteral("tbAlocari"),
                                  {m_acAdaugaAlocare, m_acStergeAlocare, m_acAdaugaPlata, m_acStergePlata,
                                   m_acCalculeazaRest}));
    // This source and the one for payments stay without a dataset until FormCreate supplies them.
    m_dsLines = new wdg::DataSource(this);
    m_dsLines->setObjectName(QStringLiteral("dsDocumentCC"));
    m_grid2 = new wdg::DBGrid(ClientArea());
    m_grid2->setObjectName(QStringLiteral("DBGrid2"));
    m_grid2->setDataSource(m_dsLines);
    layout->addWidget(m_grid2);
    m_lblLineTotals = new QLabel(ClientArea());
    m_lblLineTotals->setObjectName(QStringLiteral("lblTotaluriAlocari"));
    layout->addWidget(m_lblLineTotals);
    m_dsPayments = new wdg::DataSource(this);
    m_dsPayments->setObjectName(QStringLiteral("dsPlati"));
    m_grid3 = new wdg::DBGrid(ClientArea());
    m_grid3->setObjectName(QStringLiteral("DBGrid3"));
    m_grid3->setDataSource(m_dsPayments);
    layout->addWidget(m_grid3);
    m_lblPaymentTotal = new QLabel(ClientArea());
    m_lblPaymentTotal->setObjectName(QStringLiteral("lblTotalPlati"));
    layout->addWidget(m_lblPaymentTotal);
    auto* bottom = new QWidget(ClientArea());
    auto* row = new QHBoxLayout(bottom);
    m_lblTotal = new QLabel(bottom);
    m_lblTotal->setObjectName(QStringLiteral("lblTotal"));
    m_lblRest = new QLabel(bottom);
    m_lblRest->setObjectName(QStringLiteral("lblRestPlata"));
    row->addWidget(m_lblTotal);
    row->addWidget(m_lblRest);
    row->addStretch();
    layout->addWidget(bottom);
    // Left to the end, when all the controls exist and carry their object names.
    LoadClassResource(this, &staticMetaObject);
}

// Gives null when BO is missing or of another class, which is why callers test the result before
// using it.
TFBODocumenteFB* TFFDocumenteFB::Documents() const { return qobject_cast<TFBODocumenteFB*>(BO); }

// The base step runs before BO is used. The cost-centre columns are set up for both registers, and
// the detailed layout then makes its own changes on top.
void TFFDocumenteFB::FormCreate()
{
    TFFMaster::FormCreate();
    if (TFBODocumenteFB* bo = Documents()) {
        m_dsLines->setDataSet(bo->DocumentCC());
        m_dsPayments->setDataSet(bo->Plati());
    }
    ShowCostCentreColumns();
    if (Detailed())
        ShowDetailedLayout();
}

bool TFFDocumenteFB::Detailed() const { return qobject_cast<TFBODocumenteFBDetalii*>(BO) != nullptr; }

// Called only when Detailed() is true, so the cast to the detailed data module further down yields
// a valid pointer. ActionList1Update changes only the enabled state of the actions hidden here, so
// they stay hidden.
void TFFDocumenteFB::ShowDetailedLayout()
{
    m_acAdaugaAlocare->setText(QStringLiteral("Adauga pozitie noua in  document"));
    m_acStergeAlocare->setText(QStringLiteral("Sterge pozitie din document"));
    // No payments, no partner card, no print; a line has no rest to pay.
    for (QAction* a : {m_acAdaugaPlata, m_acStergePlata, m_acCalculeazaRest, m_acModificaPartener, m_acTiparesteDocument})
        a->setVisible(false);
    // The casts give the list a single element type, since a grid and a label are different
    // classes.
    for (QWidget* w : {static_cast<QWidget*>(m_grid3), static_cast<QWidget*>(m_lblPaymentTotal), static_cast<QWidget*>(m_lblRest)})
        w->setVisible(false);
    if (wdg::GridColumn* rest = m_grid2->columns().find(QStringLiteral("RestPlata")))
        rest->setVisible(false);
    // This policy makes the grid build its context menu from its own actions. The command that
    // clears the categories is on no toolbar, so this menu is where the user finds it.
    m_grid2->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_grid2->addAction(m_acStergeCategorii);
    // Each work category is chosen in its level's tree.
    auto* bo = qobject_cast<TFBODocumenteFBDetalii*>(BO);
    // Level 1 belongs to column Categorie1, and so on up to 3; a column that the grid lacks is
    // skipped.
    for (int level = 1; level <= 3; ++level)
        if (wdg::GridColumn* column = m_grid2->columns().find(QStringLiteral("Categorie%1").arg(level)))
            column->setOnEllipsis([bo, level] {
                try {
                    bo->ChooseCategory(level);
                } catch (...) {
                    FormHostHandleError(std::current_exception());
                }
            });
}

void TFFDocumenteFB::ShowCostCentreColumns()
{
    // A level's column shows only when an active cost-centre type has that
    // order, and takes the type's name.
    const char* columns[] = {"Name", "Name_1", "Name_2", "Name_3"};
    // Levels count from 1 and the array from 0, so level 2 is the column Name_1.
    for (int level = 1; level <= 4; ++level) {
        wdg::GridColumn* column = m_grid2->columns().find(QLatin1String(columns[level - 1]));
        if (!column)
            continue;
        db::Params p;
        p.set(QStringLiteral("Ordine"), level);
        // An aggregate returns one row even when nothing matches, so a null name means that no
        // active type has this order. If several types share an order, min picks the first name in
        // sort order.
        const QVariant name = RequireProgramConnection().scalar(
            QStringLiteral("select min(Name) from _C_TipCentruCost where IsActiv = 1 and Ordine = :Ordine"), p);
        // The column of the fourth level stays hidden whatever the query finds.
        column->setVisible(level <= 3 && !name.isNull());
        if (!name.isNull())
            column->setTitle(name.toString());
        // The centre is chosen in the cost-centre tree from the cell's
        // button, not typed or dropped down.
        column->setReadOnly(true);
        TFBODocumenteFB* bo = Documents();
        // The pointer may be null when the form has no document register, so it is tested at the
        // click.
        column->setOnEllipsis([bo, level] {
            try {
                if (bo)
                    bo->ChooseCostCentre(level);
            } catch (...) {
                FormHostHandleError(std::current_exception());
            }
        });
    }
}

// Opens the register if it is still closed, then starts a new document. If one is already being
// edited or inserted, nothing happens and the pending entry stays as it is.
void TFFDocumenteFB::AddDocument()
{
    TFBODocumenteFB* bo = Documents();
    if (!bo)
        return;
    ds::DataSet* m = bo->Master();
    if (!m->isActive())
        m->open();
    if ((m->state() == ds::DataSetState::Edit || m->state() == ds::DataSetState::Insert))
        return;
    bo->AddMaster();
}

// Opens the partner card as a modal window on the current document's IdPartener; without a
// document or a dictionary host there is nothing to open.
void TFFDocumenteFB::EditPartner()
{
    TFBODocumenteFB* bo = Documents();
    if (!bo || !bo->Master()->isActive() || bo->Master()->isEmpty())
        return;
    if (DictionaryHost* host = dictionaryHost())
        host->openModalByClass(QStringLiteral("TFFPartener"), this, 2,
                               bo->Master()->fieldByName(QStringLiteral("IdPartener"))->asInteger());
}

void TFFDocumenteFB::PrintDocument()
{
    TFBODocumenteFB* bo = Documents();
    if (!bo || !bo->Master()->isActive() || bo->Master()->isEmpty())
        return;
    // Names and values are matched by position, so the two lists must keep the same order.
    DataModulePrintReport(QStringLiteral("FBODocumenteFB.rpt"), {QStringLiteral("@IdSpatiu"), QStringLiteral("@IdDocument")},
                          {bo->Master()->fieldByName(QStringLiteral("IdSpatiu"))->asString(),
                           bo->Master()->fieldByName(QStringLiteral("IdDocument"))->asString()});
}

// Commands that change data need the user's rights as well as a record to act on; printing and the
// partner card need only a document. Each dataset is tested for being active before it is asked
// whether it is empty.
void TFFDocumenteFB::ActionList1Update()
{
    TFFMaster::ActionList1Update();
    TFBODocumenteFB* bo = Documents();
    if (!bo)
        return;
    ds::DataSet* m = bo->Master();
    ds::DataSet* lines = bo->DocumentCC();
    ds::DataSet* pays = bo->Plati();
    const bool editable = RightsMatch();
    const bool document = m->isActive() && !m->isEmpty();
    const bool line = lines->isActive() && !lines->isEmpty();
    // The payments are filtered to the current line, so deleting is offered only when that line
    // has a payment.
    const bool payment = pays->isActive() && !pays->isEmpty();
    m_acAdaugaDocument->setEnabled(editable);
    m_acStergeDocument->setEnabled(editable && document);
    m_acCalculeazaFactura->setEnabled(editable && document);
    m_acTiparesteDocument->setEnabled(document);
    m_acModificaPartener->setEnabled(document);
    m_acAdaugaAlocare->setEnabled(editable && document);
    m_acStergeAlocare->setEnabled(editable && line);
    m_acAdaugaPlata->setEnabled(editable && line);
    m_acStergePlata->setEnabled(editable && payment);
    m_acCalculeazaRest->setEnabled(editable && line);
    // Visibility is set here too, which keeps the command out of sight in the plain register,
    // where no layout step hides it.
    m_acStergeCategorii->setVisible(Detailed());
    m_acStergeCategorii->setEnabled(editable && line && Detailed());
    // Two decimals with a point and no thousands separator: 1234.5 is shown as 1234.50.
    const auto money = [](double v) { return QString::number(v, 'f', 2); };
    m_lblLineTotals->setText(QStringLiteral("Total pe factura cu TVA  =  %1  RON      Total valuta pe factura cu TVA  =  %2")
                                 .arg(money(bo->TotalCuTva()), money(bo->TotalValuta())));
    m_lblPaymentTotal->setText(QStringLiteral("Total plati  =  %1  RON").arg(money(bo->TotalPlati())));
    // The same sum as in the line totals above, repeated at the foot of the form beside the rest
    // to pay.
    m_lblTotal->setText(QStringLiteral("TOTAL: %1").arg(money(bo->TotalCuTva())));
    m_lblRest->setText(QStringLiteral("REST  PLATA: %1").arg(money(bo->TotalRestPlata())));
}

} // namespace pv

#include "moc_FDocumenteFB.cpp"
