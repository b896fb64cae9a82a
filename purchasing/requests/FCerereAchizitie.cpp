/*
 * Builds the purchase request's screen and the dialog in which its supplier offers are edited.
 * Neither holds data: button clicks, row moves and cell changes are passed on to the business
 * object, inside RunShowingErrors so that an error is shown instead of leaving the event handler.
 * The screen keeps one offers dialog and shows it again on later calls, after OpenOffers has
 * prepared the datasets. Leaving the dialog goes through done(), which must get past CloseOffers
 * while the request still exists.
 */
#include "purchasing/requests/FCerereAchizitie.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/ButtonRow.h"
#include "framework/forms/FormHostServices.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include "purchasing/requests/BOCerereAchizitie.h"
#include "purchasing/shared/CostCentreLevels.h"

namespace pv {

// The request must not be null, as its offer datasets are bound to the two grids at once.
TFFCerereAchizitieOferte::TFFCerereAchizitieOferte(TFBOCerereAchizitie* request, QObject* owner)
    : TFFBaseForm(owner), m_request(request)
{
    setObjectName(QStringLiteral("FFCerereAchizitieOferte"));
    setWindowTitle(QStringLiteral("Oferte furnizori"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    m_offersSource = new wdg::DataSource(this);
    m_offersSource->setDataSet(request->Oferte());
    m_offers = new wdg::DBGrid(this);
    m_offers->setObjectName(QStringLiteral("grdOferte"));
    m_offers->setDataSource(m_offersSource);
    m_offers->columns().add(QStringLiteral("NumeFurnizor"), QStringLiteral("Furnizor"), 220);
    m_offers->columns().add(QStringLiteral("Numar"), QStringLiteral("Numar"), 70)->setReadOnly(true);
    m_offers->columns().add(QStringLiteral("Data"), QStringLiteral("Data"), 90)->setReadOnly(true);
    layout->addWidget(m_offers, 1);
    m_linesSource = new wdg::DataSource(this);
    m_linesSource->setDataSet(request->OferteElem());
    m_lines = new wdg::DBGrid(this);
    m_lines->setObjectName(QStringLiteral("grdOferteElem"));
    m_lines->setDataSource(m_linesSource);
    m_lines->columns().add(QStringLiteral("Produs"), QStringLiteral("Produs"), 220)->setReadOnly(true);
    m_lines->columns().add(QStringLiteral("Cant"), QStringLiteral("Cantitate"), 80);
    m_lines->columns().add(QStringLiteral("Pret"), QStringLiteral("Pret"), 80);
    m_lines->columns().add(QStringLiteral("Observatii"), QStringLiteral("Observatii"), 200);
    layout->addWidget(m_lines, 1);
    // The order of this list is what the indexes below rely on: 0 adds, 1 deletes, 2 closes.
    const QList<QPushButton*> buttons = AddButtonRow(this, layout, {{QStringLiteral("btnAdauga"), QStringLiteral("Adauga")},
                                                                   {QStringLiteral("btnSterge"), QStringLiteral("Sterge")},
                                                                   {QStringLiteral("btnInchide"), QStringLiteral("Inchide")}});
    m_add = buttons[0];
    m_delete = buttons[1];
    m_close = buttons[2];
    connect(m_add, &QPushButton::clicked, this, [this] { run([this] { m_request->AppendOffer(); }); });
    connect(m_delete, &QPushButton::clicked, this, [this] { run([this] { m_request->DeleteOffer(); }); });
    // Goes through done(), so the button cannot bypass the check made on closing.
    connect(m_close, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    // The request may go first (its screen closing): the grids let go of
    // its datasets before they are destroyed.
    connect(request, &QObject::destroyed, this, [this] {
        // Cleared first: letting go of the datasets may fire the sources' signals, and run() then
        // drops them instead of calling an object that is already being destroyed.
        m_request = nullptr;
        m_offersSource->setDataSet(nullptr);
        m_linesSource->setDataSet(nullptr);
    });
    // Connected after the datasets were attached above, so attaching them does not yet ask the
    // request to follow an offer.
    connect(m_offersSource, &wdg::DataSource::scrolled, this, [this] { run([this] { m_request->FollowCurrentOffer(); }); });
    connect(m_offersSource, &wdg::DataSource::dataChanged, this, [this] { run([this] { m_request->FollowCurrentOffer(); }); });
}

// The steps use m_request without testing it themselves, so they must be started from here; once
// the request is gone they do nothing.
void TFFCerereAchizitieOferte::run(const std::function<void()>& step)
{
    if (m_request)
        RunShowingErrors(step);
}

void TFFCerereAchizitieOferte::done(int result)
{
    // A value still being typed in a cell must reach the dataset before the offers are checked and
    // saved.
    m_offers->commitEditor();
    m_lines->commitEditor();
    // An error or a refusal keeps the dialog open.
    if (m_request && !RunShowingErrors([this] { m_request->CloseOffers(); }))
        return;
    // Also reached with no request left: the check is then skipped and the dialog simply closes.
    TFFBaseForm::done(result);
    hide();
}

TFFCerereAchizitie::TFFCerereAchizitie(QObject* owner) : TFFDocIn(owner)
{
    setObjectName(QStringLiteral("FFCerereAchizitie"));
    m_acOferte = makeAction(findChild<QObject*>(QStringLiteral("ActionList1")), QStringLiteral("acOferte"), QStringLiteral("Oferte"));
    connect(m_acOferte, &QAction::triggered, this, [this] { RunShowingErrors([this] { ShowOffers(); }); });
    for (int level = 1; level <= 2; ++level) {
        QAction* a = makeAction(findChild<QObject*>(QStringLiteral("ActionList1")), QStringLiteral("acCentruCost%1").arg(level),
                                QStringLiteral("..."));
        // The level is captured by value, so each action keeps its own number after the loop has
        // ended.
        connect(a, &QAction::triggered, this, [this, level] {
            RunShowingErrors([this, level] {
                if (auto* bo = qobject_cast<TFBOCerereAchizitie*>(BO))
                    bo->ChooseCostCentre(level);
            });
        });
        // Level 1 lands at index 0 and level 2 at index 1; acCentruCost and ActionList1Update
        // count on this order.
        m_acCentruCost << a;
    }
    LoadClassResource(this, &staticMetaObject);
}

void TFFCerereAchizitie::FormCreate()
{
    TFFDocIn::FormCreate();
    ToolBar3()->addSeparator();
    ToolBar3()->addAction(m_acOferte);
    // A level shows only when an active cost-centre type has its order,
    // titled with that type's name.
    auto* bo = qobject_cast<TFBOCerereAchizitie*>(BO);
    // Emptied first, so that a repeated call leaves two names and not four.
    m_costCentreTypes.clear();
    for (int level = 1; level <= 2; ++level) {
        const QString type = bo ? bo->CostCentreTypeName(level) : QString();
        m_costCentreTypes << type;
        ShowCostCentreLevel(this, level, type);
    }
}

void TFFCerereAchizitie::ActionList1Update()
{
    TFFDocIn::ActionList1Update();
    auto* bo = qobject_cast<TFBOCerereAchizitie*>(BO);
    const bool open = bo && bo->Master()->isActive() && !bo->Master()->isEmpty();
    // Offers need at least one request line, and a request saved as purchased no longer opens
    // them.
    m_acOferte->setEnabled(open && bo->Detail()->isActive() && !bo->Detail()->isEmpty() && bo->IsEditable());
    // The header is the initiator's while the request is in work.
    const bool editable = bo && bo->HeaderEditable();
    for (int level = 1; level <= 2; ++level) {
        QAction* a = m_acCentruCost[level - 1];
        // value() gives an empty name while FormCreate has not yet filled the list, so the action
        // stays hidden instead of failing on a missing index.
        a->setVisible(editable && !m_costCentreTypes.value(level - 1).isEmpty());
        a->setEnabled(editable);
    }
}

void TFFCerereAchizitie::ShowOffers()
{
    auto* bo = qobject_cast<TFBOCerereAchizitie*>(BO);
    if (!bo)
        return;
    // Comes before the dialog: if it raises an error, the caller shows it and no dialog appears.
    bo->OpenOffers();
    if (!m_offers)
        m_offers = new TFFCerereAchizitieOferte(bo, this);
    RunModal(*m_offers);
}

} // namespace pv

#include "moc_FCerereAchizitie.cpp"
