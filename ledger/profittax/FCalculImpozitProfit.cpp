/*
 * Shows a profit-tax computation as a wizard of tabbed pages and decides when the business object
 * evaluates a step. Tabs and the "Inainte" and "Inapoi" actions all lead to MoveToStep, which uses
 * enter to prepare, evaluate and open one page at a time. m_step is the page the form stands on,
 * and showPage brings the tab widget back in line with it after each move, finished or refused.
 * The pages share a single line source, so the filter set by the business object decides what
 * their grids show.
 */
#include "ledger/profittax/FCalculImpozitProfit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "framework/data/ClassRegistry.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/Resource.h"
#include "framework/data/Translation.h"
#include "ledger/profittax/BOCalculImpozitProfit.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

namespace profittaxform {

QPushButton* actionButton(QAction* a, QWidget* parent)
{
    auto* b = new QPushButton(a->text(), parent);
    // Swaps the two-letter prefix of the action's name: acInainte gives btnInainte.
    b->setObjectName(QStringLiteral("btn") + a->objectName().mid(2));
    QObject::connect(b, &QPushButton::clicked, a, &QAction::trigger);
    return b;
}

// Indexed by step - 1 while the pages are built, so it needs an entry for each of the StepCount
// steps.
const char* const PageCaptions[] = {"Balanta finala perioada", "6458 - Deducere protectie sociala", "623 - Protocol",
                                    "6582 - Deductibilitate sponsorizare"};

} // namespace profittaxform

TFFCalculImpozitProfit::TFFCalculImpozitProfit(QObject* owner) : TFFMasterDetail(owner)
{
    auto add = [this](const char* name, const char* caption, std::function<void()> run) {
        auto* a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(QLatin1String(name));
        SetActionHandler(a, std::move(run));
    };
    // The actions must exist before HeadPlaceholder runs, since it looks up acInapoi and acInainte
    // and actionButton dereferences them at once.
    add("acRecalculPas", "Recalcul pas", [this] { RecalculPas(); });
    add("acInainte", "Inainte", [this] { Inainte(); });
    add("acInapoi", "Inapoi", [this] { Inapoi(); });
    LoadClassResource(this, &staticMetaObject);
}

TFBOCalculImpozitProfit* TFFCalculImpozitProfit::Calcul() const { return qobject_cast<TFBOCalculImpozitProfit*>(BO); }

QWidget* TFFCalculImpozitProfit::HeadPlaceholder(const QString& name, QWidget* parent)
{
    // Only this placeholder is built here; other names are left to the base.
    if (name != QLatin1String("pnlPasi"))
        return TFFMasterDetail::HeadPlaceholder(name, parent);
    auto* box = new QWidget(parent);
    auto* l = new QVBoxLayout(box);
    pcPasi = new QTabWidget(box);
    pcPasi->setObjectName(QStringLiteral("pcPasi"));
    // Both sources are created without a dataset; FormCreate attaches them once the business
    // object is at hand.
    m_dsBalanta = new wdg::DataSource(this);
    m_dsLinii = new wdg::DataSource(this);
    for (int i = 0; i < TFBOCalculImpozitProfit::StepCount; ++i) {
        auto* page = new QWidget(pcPasi);
        page->setObjectName(QStringLiteral("tsPas%1").arg(i + 1));
        auto* pl = new QVBoxLayout(page);
        if (i == 0) {
            grdBalanta = new wdg::DBGrid(page);
            grdBalanta->setObjectName(QStringLiteral("grdBalanta"));
            grdBalanta->setDataSource(m_dsBalanta);
            // The stretch factors 2 and 1 give the trial balance about two thirds of the first
            // page's height and the lines the rest.
            pl->addWidget(grdBalanta, 2);
        }
        auto* lines = new wdg::DBGrid(page);
        lines->setObjectName(QStringLiteral("grdLinii%1").arg(i + 1));
        lines->setDataSource(m_dsLinii);
        pl->addWidget(lines, 1);
        grdLinii << lines;
        pcPasi->addTab(page, QString::fromUtf8(profittaxform::PageCaptions[i]));
    }
    l->addWidget(pcPasi);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(profittaxform::actionButton(FindAction(QStringLiteral("acInapoi")), box));
    buttons->addWidget(profittaxform::actionButton(FindAction(QStringLiteral("acInainte")), box));
    l->addLayout(buttons);
    // Connected after the tabs are added, because adding the first tab already emits
    // currentChanged. The comparison ignores a change to the page the form already stands on.
    connect(pcPasi, &QTabWidget::currentChanged, this, [this](int index) {
        if (index + 1 != m_step)
            RunShowingErrors([this, index] { MoveToStep(index + 1); });
    });
    return box;
}

void TFFCalculImpozitProfit::FormCreate()
{
    TFFMasterDetail::FormCreate();
    TFBOCalculImpozitProfit* bo = Calcul();
    if (!bo)
        return;
    // The lines stand on the pages; the base's own lines grid is not used.
    pnlDetailGrid()->setVisible(false);
    m_dsBalanta->setDataSet(bo->Balanta());
    m_dsLinii->setDataSet(bo->Detail());
    grdBalanta->columns().add(QStringLiteral("Symbol"), QStringLiteral("Cont|Symbol"), 70);
    grdBalanta->columns().add(QStringLiteral("Name"), QStringLiteral("Cont|Name"), 200);
    for (const char* pair : {"SoldInitialAn|Sold Initial An", "RulajLunar|Rulaj Lunar", "TotalSumeAnterioare|Total Sume Anterioare",
                             "TotalSume|Total Sume", "SoldFinal|Sold Final"}) {
        // Each entry yields a debit and a credit column: "SoldFinal\|Sold Final" becomes the
        // fields SoldFinalDebit and SoldFinalCredit, titled "Sold Final\|Debit" and "Sold
        // Final\|Credit".
        const QStringList p = QString::fromLatin1(pair).split(QLatin1Char('|'));
        grdBalanta->columns().add(p[0] + QStringLiteral("Debit"), p[1] + QStringLiteral("|Debit"), 90)->setReadOnly(true);
        grdBalanta->columns().add(p[0] + QStringLiteral("Credit"), p[1] + QStringLiteral("|Credit"), 90)->setReadOnly(true);
    }
    for (wdg::DBGrid* g : grdLinii) {
        g->columns().add(QStringLiteral("Cod"), QStringLiteral("Cod"), 60);
        g->columns().add(QStringLiteral("Nume"), QStringLiteral("Nume"), 300);
        g->columns().add(QStringLiteral("Value"), QStringLiteral("Valoare"), 100);
        g->columns().add(QStringLiteral("IsManual"), QStringLiteral("Manual"), 50);
        g->columns().add(QStringLiteral("Formula"), QStringLiteral("Formula"), 250);
        g->columns().add(QStringLiteral("Grup"), QStringLiteral("Grup|Nume"), 150);
        g->columns().add(QStringLiteral("NrGrup"), QStringLiteral("Grup|Nr"), 40);
        g->columns().add(QStringLiteral("NrIteratieGrup"), QStringLiteral("Grup|Nr iteratie"), 60);
    }
    if (!bo->Master()->isActive())
        bo->Master()->open();
}

void TFFCalculImpozitProfit::GoToDetail()
{
    TFFMasterDetail::GoToDetail();
    // Opening a computation starts on page 1 whatever its saved Step is, and evaluates nothing.
    m_step = 1;
    if (TFBOCalculImpozitProfit* bo = Calcul()) {
        bo->ShowStep(1);
        bo->LoadBalanta(false);
    }
    showPage();
}

void TFFCalculImpozitProfit::showPage()
{
    if (!pcPasi)
        return;
    // With signals blocked, setting the tab does not start another MoveToStep through
    // currentChanged.
    const QSignalBlocker block(pcPasi);
    pcPasi->setCurrentIndex(m_step - 1);
}

// Opens one page and tells whether its evaluation succeeded. The calls keep this order because the
// evaluation of page 1 needs the balance taken by InitStep, and EnterStep looks at the outcome of
// ComputeStep. m_step moves even when the evaluation fails, so the failed page is the one shown;
// an exception that escapes leaves the old page current.
bool TFFCalculImpozitProfit::enter(int Step)
{
    TFBOCalculImpozitProfit* bo = Calcul();
    if (m_step != Step)
        bo->FinishStep(m_step);
    bo->PrepareStep(Step);
    bo->InitStep(Step);
    bo->ComputeStep(Step);
    bo->EnterStep(Step);
    m_step = Step;
    return !bo->Failed();
}

void TFFCalculImpozitProfit::MoveToStep(int Step)
{
    TFBOCalculImpozitProfit* bo = Calcul();
    if (!bo || Step < 1 || Step > TFBOCalculImpozitProfit::StepCount)
        return;
    // The destructor runs on every way out, exceptions included. A clicked tab has already
    // switched by itself, so a refused move needs this to return it to m_step.
    struct ShowPage {
        TFFCalculImpozitProfit* f;
        ~ShowPage() { f->showPage(); }
    } shown{this};
    // Going back jumps straight to the page asked for, with one permission check and no
    // evaluation.
    if (Step < m_step) {
        if (!bo->CanGoBack(m_step))
            return;
        bo->FinishStep(m_step);
        m_step = Step;
        bo->ShowStep(Step);
        return;
    }
    // Forward page by page; a page that fails stays the one shown, the
    // pages after it are not computed.
    if (bo->SavedStep() < m_step && !enter(m_step))
        return;
    // From page 1 with Step 1 saved, a click on the fourth tab enters 2, 3 and 4 in turn. If 3
    // fails, m_step stays 3 and 4 is not touched.
    while (m_step < Step) {
        if (!bo->CanGoNext(m_step) || !enter(m_step + 1))
            return;
    }
}

void TFFCalculImpozitProfit::Inainte()
{
    TFBOCalculImpozitProfit* bo = Calcul();
    if (!bo)
        return;
    // With nothing saved, the first press on page 1 evaluates it and stays there, so the result
    // can be seen; the second press goes to page 2 and evaluates that.
    if (bo->SavedStep() < m_step) {
        enter(m_step);
        showPage();
        return;
    }
    MoveToStep(m_step + 1);
}

// On page 1 this asks for step 0, which MoveToStep rejects by its range check.
void TFFCalculImpozitProfit::Inapoi() { MoveToStep(m_step - 1); }

void TFFCalculImpozitProfit::RecalculPas()
{
    if (TFBOCalculImpozitProfit* bo = Calcul())
        bo->RecalculStep(m_step);
    showPage();
}

void RegisterProfitTaxClasses()
{
    RegisterClass<TFBOCalculImpozitProfit>();
    RegisterClass<TFFCalculImpozitProfit>();
}

} // namespace pv

#include "moc_FCalculImpozitProfit.cpp"
