/*
 * Drives the screens of the documents over one card. One form class serves several business
 * objects: FormCreate finds out by casts which one it has and sets up the line grid, the line
 * commands and the captions to suit. The commands pass straight on to the business object, which
 * does the choosing of card, class or cost centre. ShowDetailView and ActionList1Update then renew
 * what is enabled or visible from the page, the rights and the state of the document. The derived
 * forms change little more than captions, MayDelete and the class resource.
 */
#include "assets/documents/FDocumentMF.h"

#include <QAction>
#include <QToolBar>

#include "assets/documents/BODocumentMF.h"
#include "assets/documents/CostCentreSplit.h"
#include "assets/documents/BODocumentMFIstoric.h"
#include "assets/documents/BOMFModificareCentruCost.h"
#include "assets/documents/decomposition/BOPVMFDescompunere.h"
#include "framework/data/Resource.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/FormHostServices.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

TFFDocumentMF::TFFDocumentMF(QObject* owner) : TFFDoc(owner)
{
    setObjectName(QStringLiteral("FFDocumentMF"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    m_acAdaugaMF = makeAction(list, QStringLiteral("acAdaugaMF"), QStringLiteral("Adauga MF"));
    m_acAlegeClasa = makeAction(list, QStringLiteral("acAlegeClasa"), QStringLiteral("..."));
    m_acVeziMF = makeAction(list, QStringLiteral("acVeziMF"), QStringLiteral("Vezi Fisa MF"));
    // The document forms' line commands that these documents have not.
    for (QAction* a : {acCalcul(), acCentruCost(), acCentruBugetat()})
        a->setVisible(false);
    acTiparire()->setText(QStringLiteral("Tipareste"));
    // Each constructor in the chain passes its own staticMetaObject, so a derived class's resource
    // is loaded after its base's.
    LoadClassResource(this, &staticMetaObject);
}

// Both casts give null when the business object is of another type or not set, so callers must
// test the result.
TFBODocumentMF* TFFDocumentMF::BODocumentMF() const { return qobject_cast<TFBODocumentMF*>(BO); }
TFBODocumentMFIstoric* TFFDocumentMF::BOIstoric() const { return qobject_cast<TFBODocumentMFIstoric*>(BO); }

void TFFDocumentMF::FormCreate()
{
    TFFDoc::FormCreate();
    TFBODocumentMFIstoric* istoric = BOIstoric();
    auto* centres = qobject_cast<TFBOMFModificareCentruCost*>(BO);
    auto* group = qobject_cast<TFBOPVMFDescompunere*>(BO);
    // A history document has lines only when its HasSplit is set; the cost-centre change and the
    // decomposition have them regardless.
    const bool lines = (istoric && istoric->HasSplit) || centres || group;
    pnlDetailGrid()->setVisible(lines);
    // Modify is kept for the cost-centre change alone, where it gets another caption below; the
    // other documents with lines have just add and delete.
    for (QAction* a : {acAddDetail(), acDeleteDetail(), acModifyDetail()})
        a->setVisible(lines && (a != acModifyDetail() || centres));
    m_acAlegeClasa->setVisible(istoric != nullptr);
    acStergere()->setVisible(MayDelete);
    if (group && group->IsObiectInventar() == 1) {
        acAdaugaMF()->setText(QStringLiteral("Adauga Ob. Inv."));
        acVeziMF()->setText(QStringLiteral("Vezi Fisa Ob. Inv."));
    }
    if (centres) {
        // "Modifica" fills the line up to 100 %; "..." on the new cost
        // centre changes it.
        acModifyDetail()->setText(QStringLiteral("Adauga restul"));
        if (wdg::GridColumn* c = DBGrid2()->columns().find(QStringLiteral("Name"))) {
            c->setEllipsisButton(true);
            c->setOnEllipsis([this] {
                RunShowingErrors([this] {
                    // The business object is looked up at the click instead of being captured, so
                    // the handler holds no pointer that could go stale.
                    if (auto* bo = qobject_cast<TFBOMFModificareCentruCost*>(BO))
                        bo->ChooseLineCostCentre();
                });
            });
        }
    }
    // The rest concerns the history documents with a split, the ones with a column per level.
    if (!istoric || !lines)
        return;
    // A level's column shows when a cost-centre type of that order is shown
    // on the cards, under the type's name.
    ds::DataSet* types = istoric->qTipCentruCost();
    if (!types->isActive())
        types->open();
    for (int level = 1; level <= 4; ++level) {
        wdg::GridColumn* c = DBGrid2()->columns().find(QStringLiteral("CentruCost%1").arg(level));
        if (!c)
            continue;
        // A level without a type stays hidden. With types of order 1 and 2 whose VizibilMF is 1
        // and 0, both columns get their type's name but only CentruCost1 shows.
        bool shown = false;
        if (types->locate(QStringLiteral("Ordine"), level)) {
            shown = types->fieldByName(QStringLiteral("VizibilMF"))->asInteger() == 1;
            c->setTitle(types->fieldByName(QStringLiteral("Name"))->asString());
        }
        c->setVisible(shown);
        c->setEllipsisButton(true);
        c->setOnEllipsis([this, level] {
            RunShowingErrors([this, level] {
                // Tested at each click, because the handler is set once while the document on
                // screen can change or be confirmed later.
                if (TFBODocumentMFIstoric* bo = BOIstoric(); bo && bo->IsEditable())
                    bo->ChooseSplitCostCentre(level);
            });
        });
    }
    // Typing a character takes the same route as "...", with the character passed along. The key
    // watcher already runs this callback through RunShowingErrors, so it is not wrapped again
    // here.
    assets::split::ChooseOnTypedKey(DBGrid2(), [this](int level, QChar typed) {
        if (TFBODocumentMFIstoric* bo = BOIstoric(); bo && bo->IsEditable())
            bo->ChooseSplitCostCentre(level, typed);
    });
}

void TFFDocumentMF::HeadBuilt()
{
    TFFDoc::HeadBuilt();
}

void TFFDocumentMF::ShowDetailView()
{
    TFFDoc::ShowDetailView();
    TFBOMasterDetail* bo = BOMD();
    const bool editable = bo && bo->IsEditable() && RightsMatch();
    // The card of a confirmed or cancelled document cannot be changed.
    m_acAdaugaMF->setEnabled(editable);
    m_acAlegeClasa->setEnabled(editable);
}

void TFFDocumentMF::ActionList1Update()
{
    TFFDoc::ActionList1Update();
    TFBOMasterDetail* bo = BOMD();
    const bool list = !InDetailView;
    bool confirmed = false;
    // The flags are read only when the master is open and has a row. A document both confirmed and
    // cancelled counts as not confirmed, which hides "Deconfirmare".
    if (bo && bo->Master()->isActive() && !bo->Master()->isEmpty())
        confirmed = documents::FlagSet(bo->Master(), "IsConfirmat") && !documents::FlagSet(bo->Master(), "IsAnulat");
    acStergere()->setVisible(MayDelete && list);
    acDeconfirmare()->setVisible(MayUnconfirm() && list && confirmed);
    // Tests the page as well, so the command is off on the list. The class command is not renewed
    // here; its state is the one set by ShowDetailView.
    m_acAdaugaMF->setEnabled(InDetailView && bo && bo->IsEditable() && RightsMatch());
}

void TFFDocumentMF::acAdaugaMFExecute()
{
    if (TFBODocumentMF* bo = BODocumentMF())
        bo->ChooseAsset();
}

void TFFDocumentMF::acAlegeClasaExecute()
{
    // Only the history documents have a class to choose; FormCreate hides the command for the
    // others.
    if (TFBODocumentMFIstoric* bo = BOIstoric())
        bo->ChooseClass();
}

void TFFDocumentMF::acVeziMFExecute() {}

TFFDocumentMFIstoric::TFFDocumentMFIstoric(QObject* owner) : TFFDocumentMF(owner)
{
    setObjectName(QStringLiteral("FFDocumentMFIstoric"));
    LoadClassResource(this, &staticMetaObject);
}

TFFDocumentObInv::TFFDocumentObInv(QObject* owner) : TFFDocumentMF(owner)
{
    setObjectName(QStringLiteral("FFDocumentObInv"));
    // FormCreate and ActionList1Update both read this, so "Stergere" stays hidden on either page
    // while it is false.
    MayDelete = false;
    acAdaugaMF()->setText(QStringLiteral("Adauga ObInv"));
    acVeziMF()->setText(QStringLiteral("Vezi Fisa ObInv"));
    // Only the toolbar's action is hidden; acTipareste is a separate action that ends in the same
    // acTiparireExecute.
    acTiparire()->setVisible(false);
    m_acTipareste = makeAction(findChild<QObject*>(QStringLiteral("ActionList1")), QStringLiteral("acTipareste"),
                               QStringLiteral("Tipareste"));
    LoadClassResource(this, &staticMetaObject);
}

void TFFDocumentObInv::acTiparesteExecute()
{
    // A document not yet saved has nothing to print.
    TFBOMasterDetail* bo = BOMD();
    if (bo && bo->Master()->isActive() && !bo->Master()->isEmpty())
        acTiparireExecute();
}

} // namespace pv

#include "moc_FDocumentMF.cpp"
