#include "shell/admin/FInitializari.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>

#include "framework/data/DictionaryHost.h"
#include "framework/data/Resource.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include "shell/admin/BOInitializari.h"

namespace pv {

namespace {
wdg::DataSource* settingsSource(QObject* owner, const char* name)
{
    auto* s = new wdg::DataSource(owner);
    s->setObjectName(QLatin1String(name));
    return s;
}

wdg::DBGrid* settingsGrid(QWidget* parent, wdg::DataSource* source, const char* name)
{
    auto* g = new wdg::DBGrid(parent);
    g->setObjectName(QLatin1String(name));
    g->setDataSource(source);
    return g;
}
} // namespace

TFFInitializari::TFFInitializari(QObject* owner) : TFFMaster(owner)
{
    m_dsFirmaGazda = settingsSource(this, "dsFirmaGazda");
    m_dsFirma = settingsSource(this, "dsFirma");
    m_dsPunctLucru = settingsSource(this, "dsPunctLucru");
    m_dsDetail = settingsSource(this, "dsDetail");
    m_dsParametrii = settingsSource(this, "dsParametrii");
    m_dsParametriiDetail = settingsSource(this, "dsParametriiDetail");

    QWidget* client = ClientArea();
    QLayout* layout = client->layout();
    layout->removeWidget(DBGrid1());

    auto* top = new QWidget(client);
    top->setObjectName(QStringLiteral("pnlTop"));
    auto* topLayout = new QHBoxLayout(top);
    topLayout->addWidget(new QLabel(QStringLiteral("Firma proprie"), top));
    m_cbFirma = new wdg::DBLookupCombo(top);
    m_cbFirma->setObjectName(QStringLiteral("cbFirmaGazda"));
    m_cbFirma->setDataSource(m_dsFirmaGazda);
    m_cbFirma->setDataField(QStringLiteral("Valoare"));
    m_cbFirma->setListSource(m_dsFirma);
    m_cbFirma->setKeyField(QStringLiteral("IdFirma"));
    m_cbFirma->setListField(QStringLiteral("Nume"));
    topLayout->addWidget(m_cbFirma, 1);
    m_acEditeaza = new QAction(QStringLiteral("Editeaza"), this);
    m_acEditeaza->setObjectName(QStringLiteral("acEditeaza"));
    auto* btnEditeaza = new QToolButton(top);
    btnEditeaza->setDefaultAction(m_acEditeaza);
    topLayout->addWidget(btnEditeaza);
    layout->addWidget(top);
    connect(m_acEditeaza, &QAction::triggered, this, [this] { RunShowingErrors([this] { acEditeazaExecute(); }); });
    // The choice is written into the host-firm row first; the save and the
    // re-read follow once the combo has finished.
    connect(m_cbFirma, &wdg::DBLookupCombo::keyChanged, this,
            [this] { QTimer::singleShot(0, this, [this] { RunShowingErrors([this] { hostFirmChosen(); }); }); });

    auto* split = new QSplitter(Qt::Vertical, client);
    split->setObjectName(QStringLiteral("splMain"));
    auto* locations = new QWidget(split);
    auto* locationsLayout = new QVBoxLayout(locations);
    locationsLayout->addWidget(new QLabel(QStringLiteral("Locatii"), locations));
    m_grdPunctLucru = settingsGrid(locations, m_dsPunctLucru, "grdPunctLucru");
    locationsLayout->addWidget(m_grdPunctLucru);

    auto* settings = new QWidget(split);
    auto* settingsLayout = new QVBoxLayout(settings);
    settingsLayout->addWidget(new QLabel(QStringLiteral("Parametrii initializare"), settings));
    auto* settingsSplit = new QSplitter(Qt::Horizontal, settings);
    DBGrid1()->setParent(settingsSplit);
    settingsSplit->addWidget(DBGrid1());
    m_grdDetail = settingsGrid(settingsSplit, m_dsDetail, "grdDetail");
    settingsSplit->addWidget(m_grdDetail);
    settingsLayout->addWidget(settingsSplit);

    auto* params = new QSplitter(Qt::Horizontal, split);
    m_grdParametrii = settingsGrid(params, m_dsParametrii, "grdParametrii");
    m_grdParametriiDetail = settingsGrid(params, m_dsParametriiDetail, "grdParametriiDetail");
    split->addWidget(locations);
    split->addWidget(settings);
    split->addWidget(params);
    layout->addWidget(split);

    LoadClassResource(this, &staticMetaObject);
}

TFBOInitializari* TFFInitializari::BOInitializari() const { return qobject_cast<TFBOInitializari*>(BO); }

void TFFInitializari::FormCreate()
{
    OpenMasterOnCreate = false;
    TFFMaster::FormCreate();
    TFBOInitializari* bo = BOInitializari();
    if (!bo)
        return;
    dsMaster()->setDataSet(bo->Master());
    m_dsFirmaGazda->setDataSet(bo->FirmaGazda());
    m_dsFirma->setDataSet(bo->findChild<ds::DataSet*>(QStringLiteral("qFirma")));
    m_dsPunctLucru->setDataSet(bo->PunctLucru());
    m_dsDetail->setDataSet(bo->Detail());
    m_dsParametrii->setDataSet(bo->Parametrii());
    m_dsParametriiDetail->setDataSet(bo->ParametriiDetail());
    ApplyRights();
}

void TFFInitializari::hostFirmChosen()
{
    TFBOInitializari* bo = BOInitializari();
    if (!bo || bo->FirmaGazda()->state() != ds::DataSetState::Edit)
        return;
    const QVariant chosen = bo->FirmaGazda()->fieldByName(QStringLiteral("Valoare"))->value();
    bo->ChangeHostFirm(chosen.toInt());
}

void TFFInitializari::acEditeazaExecute()
{
    TFBOInitializari* bo = BOInitializari();
    if (!bo || bo->FirmaGazda()->isEmpty())
        return;
    const int firm = bo->FirmaGazda()->fieldByName(QStringLiteral("Valoare"))->asInteger();
    if (DictionaryHost* host = dictionaryHost())
        host->openModalByClass(QStringLiteral("TFFPartener"), bo, 2, firm);
}

} // namespace pv
