/*
 * Builds the record page of a bank and connects its boxes to data. The constructor lays out the
 * editors with data sources that are still empty; FormCreate attaches the datasets once the base
 * class has done its part. When the county or town box drops down, the bank object narrows the
 * list first.
 */
#include "masterdata/persons/FBanca.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "framework/data/DictionaryLookups.h"
#include "framework/data/Resource.h"
#include "framework/forms/RecordPage.h"
#include "masterdata/persons/BOBanca.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFBanca::TFFBanca(QObject* owner) : TFFMasterEx(owner)
{
    m_dsTara = new wdg::DataSource(this);
    m_dsJudet = new wdg::DataSource(this);
    m_dsOras = new wdg::DataSource(this);
    // The editors need a layout to be added to, and a widget can hold one layout at a time, so one
    // is made just where none exists.
    if (!pnlDetaliuMaster()->layout())
        new QVBoxLayout(pnlDetaliuMaster());
    const TwoColumnPanel p = AddTwoColumnPanel(pnlDetaliuMaster(), "pnlBanca");
    AddEdit(p.left, dsMaster(), "edtNume", "Nume", QStringLiteral("Nume"));
    AddEdit(p.left, dsMaster(), "edtAdresa", "Adresa", QStringLiteral("Adresa"));
    AddNumber(p.left, dsMaster(), "edtSector", "Sector", QStringLiteral("Sector"));
    AddEdit(p.left, dsMaster(), "edtTelefon", "Telefon", QStringLiteral("Telefon"));
    AddEdit(p.left, dsMaster(), "edtFax", "Fax", QStringLiteral("Fax"));
    AddEdit(p.left, dsMaster(), "edtEmail", "Email", QStringLiteral("Email"));
    AddEdit(p.left, dsMaster(), "edtWebPage", "WebPage", QStringLiteral("WebPage"));
    AddEdit(p.right, dsMaster(), "edtPersoana", "Persoana", QStringLiteral("Persoana"));
    cbTara = AddLookup(p.right, dsMaster(), "cbTara", "IdTara", QStringLiteral("Tara"), m_dsTara, QStringLiteral("IdTara"));
    cbJudet = AddLookup(p.right, dsMaster(), "cbJudet", "IdJudet", QStringLiteral("Judet"), m_dsJudet, QStringLiteral("IdJudet"));
    cbOras = AddLookup(p.right, dsMaster(), "cbOras", "IdOras", QStringLiteral("Oras"), m_dsOras, QStringLiteral("IdOras"));
    AddEdit(p.right, dsMaster(), "edtCodExport", "CodExport", QStringLiteral("Cod export"));
    AddCheck(p.right, dsMaster(), "chkActiv", "IsActiv", QStringLiteral("Activ"));
    // The list is narrowed at the moment of dropping down, so it follows a country changed since
    // the last time. Without a bank object the list is left as it is.
    connect(cbJudet, &wdg::DBLookupCombo::dropDown, this, [this] {
        if (Banca())
            Banca()->FilterCounties();
    });
    connect(cbOras, &wdg::DBLookupCombo::dropDown, this, [this] {
        if (Banca())
            Banca()->FilterTowns();
    });
    LoadClassResource(this, &staticMetaObject);
}

// The cast gives null for a null pointer or another type, which is why the callers test the
// result.
TFBOBanca* TFFBanca::Banca() const { return qobject_cast<TFBOBanca*>(BO); }

void TFFBanca::FormCreate()
{
    TFFMasterEx::FormCreate();
    if (TFBOBanca* bo = Banca()) {
        // The master is opened here if nothing has opened it yet, so the page has a row to show.
        if (!bo->Master()->isActive())
            bo->Master()->open();
        // Countries come from the shared list, since nothing narrows them; counties and towns come
        // from the bank object's own components, which may be filtered without touching other
        // screens.
        m_dsTara->setDataSet(qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("Tara"))));
        m_dsJudet->setDataSet(bo->Component<ds::DataSet>(QStringLiteral("qJudet")));
        m_dsOras->setDataSet(bo->Component<ds::DataSet>(QStringLiteral("qOras")));
    }
}

} // namespace pv

#include "moc_FBanca.cpp"
