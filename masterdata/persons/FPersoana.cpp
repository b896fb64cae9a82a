/*
 * Builds the record page of a person: two columns of editors above two side-by-side grids for
 * links and bank accounts. The constructor creates widgets and empty data sources, and FormCreate
 * gives the sources their datasets. Showing the page reuses the scroll handler of the person
 * object to bring both grids to the current row.
 */
#include "masterdata/persons/FPersoana.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/data/Resource.h"
#include "framework/forms/RecordPage.h"
#include "masterdata/persons/BOPersoana.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFPersoana::TFFPersoana(QObject* owner) : TFFMasterEx(owner)
{
    m_dsLink = new wdg::DataSource(this);
    m_dsIBAN = new wdg::DataSource(this);
    QWidget* page = pnlDetaliuMaster();
    if (!page->layout())
        new QVBoxLayout(page);
    const TwoColumnPanel p = AddTwoColumnPanel(page, "pnlPersoana");
    AddEdit(p.left, dsMaster(), "edtNume", "Nume", QStringLiteral("Nume"));
    AddEdit(p.left, dsMaster(), "edtCarteIdentitate", "CarteIdentitate", QStringLiteral("Carte identitate"));
    AddEdit(p.left, dsMaster(), "edtCNP", "CNP", QStringLiteral("CNP"));
    AddEdit(p.left, dsMaster(), "edtCod", "Cod", QStringLiteral("Cod"));
    // The tooltip states the range 0 to 9; whether the user may change the level is decided by the
    // person object, not by the editor.
    AddNumber(p.left, dsMaster(), "edtNivAccesConta", "NivAccesConta", QStringLiteral("Niv. contabilitate "))
        ->setToolTip(QStringLiteral("(0 ... 9)"));
    AddCheck(p.left, dsMaster(), "chkActiv", "IsActiv", QStringLiteral("Activ"));
    AddCheck(p.left, dsMaster(), "chkSalariat", "IsSalariat", QStringLiteral("Salariat"));
    AddCheck(p.left, dsMaster(), "chkAgentVanzari", "IsAgentVanzari", QStringLiteral("Agent vanzari"));
    AddEdit(p.right, dsMaster(), "edtNumeFamilie", "NumeFamilie", QStringLiteral("Nume familie"));
    AddEdit(p.right, dsMaster(), "edtPrenume", "Prenume", QStringLiteral("Prenume"));
    AddDate(p.right, dsMaster(), "edtDataNasterii", "DataNasterii", QStringLiteral("Data nasterii"));
    AddEdit(p.right, dsMaster(), "edtContAnalitic", "ContAnalitic", QStringLiteral("Cont analitic agent"));
    btnCentruCost = AddEllipsisEdit(p.right, dsMaster(), "edtCentruCost", "CentruCost",
                                    QStringLiteral("Centru cost echivalent"));
    AddEdit(p.right, dsMaster(), "edtEmail", "email", QStringLiteral("Adresa email"));
    // The choice runs inside RunShowingErrors because an error raised in it, such as a failed read
    // of the cost centres, would otherwise leave a Qt slot as an exception.
    connect(btnCentruCost, &QPushButton::clicked, this, [this] {
        RunShowingErrors([this] {
            if (Persoana())
                Persoana()->ChooseCostCentre();
        });
    });

    auto* grids = new QWidget(page);
    grids->setObjectName(QStringLiteral("pnlGrids"));
    auto* row = new QHBoxLayout(grids);
    // Makes a captioned box holding one grid and adds it to the row, so the order of the calls
    // below is the order from left to right. It captures locals by reference and must not be kept
    // beyond the constructor.
    auto grid = [&](const char* name, const QString& caption, wdg::DataSource* source) {
        auto* box = new QGroupBox(caption, grids);
        auto* g = new wdg::DBGrid(box);
        g->setObjectName(QString::fromLatin1(name));
        g->setDataSource(source);
        (new QVBoxLayout(box))->addWidget(g);
        row->addWidget(box);
        return g;
    };
    DBGridLink = grid("DBGridLink", QStringLiteral("Persoana echivalare (transfer)"), m_dsLink);
    DBGridIBAN = grid("DBGridIBAN", QStringLiteral("Nr cont IBAN"), m_dsIBAN);
    page->layout()->addWidget(grids);
    LoadClassResource(this, &staticMetaObject);
}

// Null when the cast fails; the callers test for it before use.
TFBOPersoana* TFFPersoana::Persoana() const { return qobject_cast<TFBOPersoana*>(BO); }

void TFFPersoana::FormCreate()
{
    TFFMasterEx::FormCreate();
    if (TFBOPersoana* bo = Persoana()) {
        // The master is opened before the detail sources are attached, so that there is a current
        // person for them to follow.
        if (!bo->Master()->isActive())
            bo->Master()->open();
        m_dsLink->setDataSet(bo->Component<ds::DataSet>(QStringLiteral("linkPerson")));
        m_dsIBAN->setDataSet(bo->Component<ds::DataSet>(QStringLiteral("IBAN")));
    }
}

void TFFPersoana::ShowRecordPage()
{
    TFFMasterEx::ShowRecordPage();
    // Called directly because showing the page need not move the cursor, and without a scroll the
    // grids could still hold another person's rows.
    if (TFBOPersoana* bo = Persoana())
        bo->MasterAfterScroll(bo->Master());
}

} // namespace pv

#include "moc_FPersoana.cpp"
