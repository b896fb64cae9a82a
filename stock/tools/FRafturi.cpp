/*
 * Builds the shelf editor page in code and adapts it to the picking-list type. The constructor
 * creates the controls and two data sources that have no data yet; FormCreate binds those to the
 * business object's datasets. Editors whose values come from the big shelf are gathered in one
 * list while they are built, and FormCreate unlocks that list when the type is "C". The button's
 * click goes straight to the business object, which does the copying.
 */
#include "stock/tools/FRafturi.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

#include "framework/data/FBODictionary.h"
#include "framework/data/Resource.h"
#include "framework/forms/FormHostServices.h"
#include "framework/forms/RecordPage.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBNavigator.h"
#include "platform/widgets/DataSource.h"
#include "stock/tools/BORafturi.h"

namespace pv {

TFFRafturi::TFFRafturi(QObject* owner) : TFFMaster(owner)
{
    auto* layout = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    auto* panel = new QWidget(ClientArea());
    panel->setObjectName(QStringLiteral("pnlRaft"));
    auto* column = new QVBoxLayout(panel);
    layout->addWidget(panel);

    auto* nav = new wdg::DBNavigator(panel);
    nav->setObjectName(QStringLiteral("DBNavigator1"));
    nav->setDataSource(dsMaster());
    column->addWidget(nav);

    // Created empty so that the zone lookup can be wired to it now; FormCreate supplies the
    // dataset.
    m_dsZone = new wdg::DataSource(this);
    auto* holder = new QWidget(panel);
    column->addWidget(holder);
    auto* form = new QFormLayout(holder);
    AddLookup(form, dsMaster(), "cbZonaRaft", "IdZonaRaft", QStringLiteral("Zona rafturi"), m_dsZone,
              QStringLiteral("IdZonaRaft"), QStringLiteral("Nume"));
    // An editor put into m_fromBigShelf is one that type "C" makes typable. Compartment, width and
    // the filling levels stay out of the list, since they are edited the same way under every
    // type. A new field that the big shelf supplies belongs in the list.
    m_fromBigShelf << AddEdit(form, dsMaster(), "edRand", "Rand", QStringLiteral("Rand"), true);
    m_fromBigShelf << AddEdit(form, dsMaster(), "edPicior", "Picior", QStringLiteral("Picior"), true);
    m_fromBigShelf << AddEdit(form, dsMaster(), "edNivel", "Nivel", QStringLiteral("Nivel"), true);
    AddEdit(form, dsMaster(), "edCompartiment", "Compartiment", QStringLiteral("Compartiment"));
    AddNumber(form, dsMaster(), "edLatime", "Latime", QStringLiteral("Latime"));
    m_fromBigShelf << AddNumber(form, dsMaster(), "edInaltime", "Inaltime", QStringLiteral("Inaltime"), true);
    m_fromBigShelf << AddNumber(form, dsMaster(), "edAdancime", "Adancime", QStringLiteral("Adancime"), true);
    m_fromBigShelf << AddNumber(form, dsMaster(), "edVolum", "Volum", QStringLiteral("Volum"), true);
    AddNumber(form, dsMaster(), "edNivMinUmplere", "NivMinUmplere", QStringLiteral("Nivel umplere Min"));
    AddNumber(form, dsMaster(), "edNivMaxUmplere", "NivMaxUmplere", QStringLiteral("Max"));
    AddNumber(form, dsMaster(), "edNivMinimRezerva", "NivMinimRezerva", QStringLiteral("Min rezerva"));
    for (auto [name, field, caption] : {std::tuple{"chkRezerva", "IsRezerva", "Rezerva"},
                                        std::tuple{"chkRestrictSell", "IsRestrictSell", "Restrictie vanzare"},
                                        std::tuple{"chkAllProd", "IsAllProd", "Toate produsele"}}) {
        auto* c = AddCheck(form, dsMaster(), name, field, QLatin1String(caption));
        // Read-only and tag 1 go together; FormCreate takes both back in the same pair when the
        // flags are to be typed.
        c->setReadOnly(true);
        c->setTag(1);
        m_fromBigShelf << c;
    }
    m_chooseBigShelf = new QPushButton(QStringLiteral("Alege raft mare"), panel);
    m_chooseBigShelf->setObjectName(QStringLiteral("btnAlegeRaftMare"));
    column->addWidget(m_chooseBigShelf);
    connect(m_chooseBigShelf, &QPushButton::clicked, this, [this] {
        // The business object is looked up on the click, and its errors end here in the form
        // host's handler instead of leaving the slot.
        if (TFBORafturi* bo = Rafturi())
            try {
                bo->ChooseBigShelf();
            } catch (...) {
                FormHostHandleError(std::current_exception());
            }
    });

    column->addWidget(new QLabel(QStringLiteral("Impartire pe centre de cost"), panel));
    m_dsCentreCost = new wdg::DataSource(this);
    m_costGrid = new wdg::DBGrid(panel);
    m_costGrid->setObjectName(QStringLiteral("DBGridCentreCost"));
    m_costGrid->setDataSource(m_dsCentreCost);
    m_costGrid->columns().add(QStringLiteral("CentuCost"), QStringLiteral("Centu cost"), 200);
    m_costGrid->columns().add(QStringLiteral("ProcAlocat"), QStringLiteral("Proc alocat"), 80);
    column->addWidget(m_costGrid);

    LoadClassResource(this, &staticMetaObject);
}

TFBORafturi* TFFRafturi::Rafturi() const { return qobject_cast<TFBORafturi*>(BO); }

void TFFRafturi::FormCreate()
{
    // The base runs first, and only then is the business object asked for its datasets.
    TFFMaster::FormCreate();
    TFBORafturi* bo = Rafturi();
    if (bo) {
        m_dsCentreCost->setDataSet(bo->CentreCost());
        m_dsZone->setDataSet(bo->ZonaRaft());
        // The centre column is the lookup field's own: a pick there writes
        // the row's IdCentruCost (a list set on the column would make the
        // lookup field itself the target, which takes no typing).
    }
    TFBODictionary* dict = FBODictionary();
    // Without a dictionary, or with another type, the page stays as the constructor built it:
    // big-shelf fields locked and the button shown.
    if (dict && dict->GetPickingListType() == QLatin1String("C")) {
        // The coordinates and flags are typed; the volume stays the database's.
        m_chooseBigShelf->hide();
        for (QWidget* w : std::as_const(m_fromBigShelf)) {
            // The volume is in the list with the other big-shelf fields, so it has to be skipped
            // by its object name; renaming the editor would unlock it.
            if (w->objectName() == QLatin1String("edVolum"))
                continue;
            // The list holds plain widgets, so this casts across to the data-aware side; a widget
            // without one is left as it is.
            if (auto* c = dynamic_cast<wdg::DataAwareControl*>(w)) {
                c->setTag(0);
                c->setReadOnly(false);
            }
        }
        // Rights are applied again after the tags and read-only states have changed, so that they
        // take account of the unlocked editors.
        ApplyRights();
    }
}

} // namespace pv

#include "moc_FRafturi.cpp"
