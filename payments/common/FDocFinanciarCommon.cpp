/*
 * Fits the payment screen to the document's way of payment and kind. The screen hooks two
 * callbacks into the business object; when the object reports a code, one callback picks the bands
 * of the head and the other swaps the invoice allocations' grid for the article lines' grid. The
 * hooks must be in place before ApplyDocumentType runs, since the codes reach the screen through
 * them. The kind's answer is kept in m_articleKind, which the toolbar update reads again later.
 * Changes to the data are left to the business object, to which the actions pass the work.
 */
#include "payments/common/FDocFinanciarCommon.h"

#include <algorithm>

#include <QAction>
#include <QLayout>
#include <QToolBar>
#include <QWidget>

#include "framework/data/Resource.h"
#include "framework/documents/forms/FFacturaAlocarePerioada.h"
#include "framework/forms/DataSetViewers.h"
#include "payments/common/BODocFinanciarCommon.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

// Both toolbar actions start hidden, because no kind is known until the business object reports
// one. The "..." action is made here too but is not put on this toolbar.
TFFDocFinanciarCommon::TFFDocFinanciarCommon(QObject* owner) : TFFDocFinanciar(owner)
{
    setObjectName(QStringLiteral("FFDocFinanciarCommon"));
    m_acVeziProdus = makeAction(findChild<QObject*>(QStringLiteral("ActionList1")), QStringLiteral("acVeziProdus"),
                                QStringLiteral("Vezi produs"));
    ToolBar2()->addAction(m_acVeziProdus);
    NameToolButton(ToolBar2(), m_acVeziProdus, "tbVeziProdus");
    m_acVeziProdus->setVisible(false);
    m_acAlocareChelt = makeAction(findChild<QObject*>(QStringLiteral("ActionList1")), QStringLiteral("acAlocareChelt"),
                                  QStringLiteral("Alocare cheltuiala pe perioada"));
    ToolBar2()->addAction(m_acAlocareChelt);
    NameToolButton(ToolBar2(), m_acAlocareChelt, "tbAlocareChelt");
    m_acAlocareChelt->setVisible(false);
    m_acContAvans = makeAction(findChild<QObject*>(QStringLiteral("ActionList1")), QStringLiteral("acContAvans"), QStringLiteral("..."));
    LoadClassResource(this, &staticMetaObject);
}

void TFFDocFinanciarCommon::acContAvansExecute()
{
    if (TFBODocFinanciarCommon* bo = BOCommon())
        bo->ChooseAdvanceAccount();
}

void TFFDocFinanciarCommon::acVeziProdusExecute()
{
    if (TFBODocFinanciarCommon* bo = BOCommon())
        bo->ShowArticleProduct();
}

// Opens the months dialog on the current article line. It is left at once when there is no
// business object or no line to spread.
void TFFDocFinanciarCommon::acAlocareCheltExecute()
{
    TFBODocFinanciarCommon* bo = BOCommon();
    if (!bo || !bo->Detail2()->isActive() || bo->Detail2()->isEmpty())
        return;
    // The dialog is built on first use and kept in m_period, so its callbacks and data sets are
    // bound once. What depends on the document, the start date and whether months may be edited,
    // is set again below at each opening.
    if (!m_period) {
        m_period = CreateForm<TFFFacturaAlocarePerioada>(this);
        m_period->OnAllocate = [bo](int Months, const QDate& Start) { bo->SplitLineOverPeriod(Months, Start); };
        m_period->OnCheckClose = [bo](bool) { bo->CheckLinePeriodAllocation(); };
        m_period->SetDataSets(bo->DocumentXActiune(), bo->Detail2());
    }
    const ds::DataSet* m = bo->Master();
    // A document without a date leaves the dialog's start date as it was.
    if (!m->fieldByName(QStringLiteral("Data"))->isNull())
        m_period->SetStartDate(m->fieldByName(QStringLiteral("Data"))->asDateTime().date());
    // A confirmed document's months are shown, not changed.
    m_period->SetEditable(m->fieldByName(QStringLiteral("IsConfirmat"))->asInteger() != 1);
    bo->RestrictPeriodRows();
    // The rows stay restricted to the line's months just while the dialog runs. They must be
    // released on both ways out, or the other lines' months would stay hidden; an error is passed
    // on after the release.
    try {
        RunModal(*m_period);
    } catch (...) {
        bo->ReleasePeriodRows();
        throw;
    }
    bo->ReleasePeriodRows();
}

// Moving between list and detail view can change InDetailView without a new kind being reported,
// so visibility is worked out again here from the stored m_articleKind.
void TFFDocFinanciarCommon::ActionList1Update()
{
    TFFDocFinanciar::ActionList1Update();
    m_acVeziProdus->setVisible(m_articleKind && InDetailView);
    m_acAlocareChelt->setVisible(m_articleKind && InDetailView);
    TFBODocFinanciarCommon* bo = BOCommon();
    m_acAlocareChelt->setEnabled(bo && bo->Detail2()->isActive() && !bo->Detail2()->isEmpty());
}

TFBODocFinanciarCommon* TFFDocFinanciarCommon::BOCommon() const { return qobject_cast<TFBODocFinanciarCommon*>(BO); }

// Called from both HeadBuilt and ShowDetailView, whichever finds the business object first. A
// filled OnModalityChanged marks the hooks as set, so the two callbacks must be assigned together.
void TFFDocFinanciarCommon::HookBusinessObject()
{
    TFBODocFinanciarCommon* bo = BOCommon();
    if (!bo || bo->OnModalityChanged)
        return;
    bo->OnModalityChanged = [this](const QString& code) { ShowModalityPage(code); };
    bo->OnDocumentTypeChanged = [this](const QString& code) { ShowDocumentTypePage(code); };
}

// Looks for the name with "Row" added first, so "lcbContAvans" tries "lcbContAvansRow" and then
// the control itself. A name found neither way is passed over silently.
void TFFDocFinanciarCommon::ShowBand(const char* name, bool shown)
{
    // A control with a button stands in a row with it: the row goes.
    QWidget* w = findChild<QWidget*>(QLatin1String(name) + QStringLiteral("Row"));
    if (!w)
        w = findChild<QWidget*>(QLatin1String(name));
    if (w)
        w->setVisible(shown);
}

// Shows the bands of one way of payment and hides the rest. A code outside the table, the empty
// one included, changes nothing: the bands stay as last set.
void TFFDocFinanciarCommon::ShowModalityPage(const QString& code)
{
    struct Pages {
        const char* code;
        bool bo, bank, cash, settlement, other;
    };
    // Whole codes are compared, without regard to case: "bo" matches the "BO" row and shows
    // bndBOCEC and bndBanca together, while "B" shows bndBanca alone.
    static const Pages table[] = {{"B", false, true, false, false, false},
                                  {"C", false, false, true, false, false},
                                  {"D", false, false, false, true, false},
                                  {"BO", true, true, false, false, false},
                                  {"A", false, false, false, false, true}};
    for (const Pages& p : table) {
        if (code.compare(QLatin1String(p.code), Qt::CaseInsensitive) != 0)
            continue;
        ShowBand("bndBOCEC", p.bo);
        ShowBand("bndBanca", p.bank);
        ShowBand("bndCasa", p.cash);
        ShowBand("bndDecont", p.settlement);
        ShowBand("bndAlte", p.other);
        return;
    }
}

// Any code other than "PF" and "IF" counts as an article kind, an empty one too. The comparison is
// case-sensitive, unlike that of the ways of payment.
void TFFDocFinanciarCommon::ShowDocumentTypePage(const QString& code)
{
    // The invoice kinds allocate invoices and their value is typed; the
    // others type article lines, whose sum is the value.
    m_articleKind = code != QLatin1String("PF") && code != QLatin1String("IF");
    if (QWidget* value = pnlHead()->findChild<QWidget*>(QStringLiteral("edValDocument")))
        value->setEnabled(!m_articleKind);
    if (DBGrid2())
        DBGrid2()->setVisible(!m_articleKind);
    // An advance account takes what an invoice payment leaves unallocated.
    ShowBand("lcbContAvans", !m_articleKind);
    m_acVeziProdus->setVisible(m_articleKind && InDetailView);
    m_acAlocareChelt->setVisible(m_articleKind && InDetailView);
    // The kind can be reported before the article grid exists, hence the test.
    if (m_grdArticole) {
        m_grdArticole->setVisible(m_articleKind);
        TFBODocFinanciarCommon* bo = BOCommon();
        const ds::DataSet* m = bo ? bo->Master() : nullptr;
        // The tests run left to right, so the fields are read once the master is known to be open
        // with a row. A confirmed or annulled document makes the grid read-only.
        const bool editable = m && m->isActive() && !m->isEmpty() && m->fieldByName(QStringLiteral("IsConfirmat"))->asInteger() != 1
                              && m->fieldByName(QStringLiteral("IsAnulat"))->asInteger() != 1;
        m_grdArticole->setReadOnly(!editable);
    }
}

// Builds the article grid once, beside the allocations' grid in the same panel. Without a business
// object or the panel it does nothing, and a later call may still build it.
void TFFDocFinanciarCommon::BuildArticleGrid()
{
    TFBODocFinanciarCommon* bo = BOCommon();
    if (m_grdArticole || !bo || !pnlDetailGrid())
        return;
    m_grdArticole = new wdg::DBGrid(pnlDetailGrid());
    m_grdArticole->setObjectName(QStringLiteral("grdArticole"));
    // Keys typed in it are the lines' (insert, delete) as in the allocations' grid.
    m_grdArticole->setProperty("pvLineGrid", true);
    auto* source = new wdg::DataSource(bo->Detail2(), this);
    source->setObjectName(QStringLiteral("dsArticole"));
    m_grdArticole->setDataSource(source);
    struct Column {
        const char* field;
        const char* title;
        int width;
    };
    static const Column columns[] = {{"TipDocument", "Articol", 160},        {"Denumire", "Denumire", 160},
                                     {"Cant", "Cantitate", 70},              {"Pret", "Pret unitar (cu TVA)", 90},
                                     {"Valoare", "Val fara TVA", 90},         {"TVA", "Optiune TVA", 110},
                                     {"ValTVA", "Val TVA", 80},              {"ValPlata", "Val plata", 90},
                                     {"Observatii", "Observatii", 140},       {"IsObInv", "Ob inv", 50},
                                     {"IsInFolosinta", "In folosinta", 60}};
    for (const Column& c : columns)
        m_grdArticole->columns().add(QLatin1String(c.field), QLatin1String(c.title), c.width);
    // The VAT value is shown but not typed.
    if (wdg::GridColumn* vat = m_grdArticole->columns().find(QStringLiteral("ValTVA")))
        vat->setReadOnly(true);
    if (QLayout* layout = pnlDetailGrid()->layout())
        layout->addWidget(m_grdArticole);
    // Hidden until ShowDocumentTypePage learns that the kind has article lines.
    m_grdArticole->setVisible(false);
}

// The base builds the head first, because the bands are then looked up by name.
void TFFDocFinanciarCommon::HeadBuilt()
{
    TFFDocFinanciar::HeadBuilt();
    HookBusinessObject();
    BuildArticleGrid();
    // Nothing chosen yet: no part of a way of payment.
    for (const char* name : {"bndBOCEC", "bndBanca", "bndCasa", "bndDecont", "bndAlte"})
        ShowBand(name, false);
}

// Hooking comes before ApplyDocumentType, which reports the two codes; unhooked, the bands and
// grids would not follow the document shown.
void TFFDocFinanciarCommon::ShowDetailView()
{
    HookBusinessObject();
    TFFDocFinanciar::ShowDetailView();
    if (TFBODocFinanciarCommon* bo = BOCommon())
        bo->ApplyDocumentType();
}

void TFFDocFinanciarCommon::OpenDocument(int IdSpatiu, int IdDocument)
{
    TFFDocFinanciar::OpenDocument(IdSpatiu, IdDocument);
    // The framework shows a document opened from elsewhere read-only; this
    // one is entered as from its list (locked), so the user may change it
    // where the document and the rights the screen took from its opener
    // allow.
    if (!NewDocumentRequest && BOMD() && BOMD()->Master()->isActive() && !BOMD()->Master()->isEmpty()) {
        // Opened from a screen, never more than that screen allows, nor
        // more than the user's right on the document's kind.
        if (const auto* opener = qobject_cast<const TFFBaseForm*>(Owner()); opener && KindRightsLevel) {
            // The lower of the two levels wins: with 3 on the kind and 1 on the opener, the screen
            // gets 1. Without such an opener or a level for the kind, the level stays as it was.
            RightsLevel = std::min(*KindRightsLevel, opener->RightsLevel);
            BOMD()->SetRightsLevel(RightsLevel);
        }
        // The level is settled before this point, so locking, showing and ApplyRights work with
        // the reduced one.
        LockDocument();
        ShowDetailView();
        ApplyRights();
    }
    resize(1000, 500);
}

} // namespace pv

#include "moc_FDocFinanciarCommon.cpp"
