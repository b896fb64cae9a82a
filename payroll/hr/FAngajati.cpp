#include "payroll/hr/FAngajati.h"

#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "payroll/hr/BOAngajati.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/Containers.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

namespace {

struct PageDef {
    const char* name;
    const char* caption;
    QList<const char*> sets;
};

// Page order is the index other screens open the file on.
const QList<PageDef>& pageDefs()
{
    static const QList<PageDef> pages = {
        {"tbDatePersonale", "Date personale", {"Detail", "StareCivila", "Acte"}},
        {"tbAngajare", "Angajare/Contracte", {"Contract", "ParamPlati"}},
        {"tbIntretinere", "Persoane intretinere", {"PersoaneIntretinere"}},
        {"tbConcediu", "Concedii", {"ConcediiMedicale", "ConcediiAn"}},
        {"tbConcediiMedicale", "Concedii medicale", {"ConcediiMedicale"}},
        {"tbAsigurare", "Asigurari sanatate", {"Asigurare"}},
        {"tbCard", "Carduri bancare", {"Card"}},
        {"tbTichete", "Tichete", {"TicheteMasa"}},
        {"tbRetineri", "Alte retineri", {"RetineriPlanificate"}},
        {"tbGarantii", "Garantii", {"RetineriPlanificate"}},
        {"tbPopriri", "Popriri", {"RetineriPlanificate"}},
        {"tbPenalizari", "Penalizari", {"RetineriPlanificate"}},
        {"tbAlte", "Alte", {"Alte"}},
        {"tbPremieri", "Premieri", {"BonusuriPlanificate"}},
        {"tbDrepturi", "Alte drepturi", {"BonusuriPlanificate"}},
        {"tbIstoricVenituri", "Istoric Venituri", {"IstoricVenituri"}},
        {"tbStudiu", "Studii", {"Studii"}},
        {"tbEvaluare", "Evaluari", {"Evaluari"}},
    };
    return pages;
}

} // namespace

void TFFMasterDetailMultiple::BeforeShowRecord()
{
    TFFMasterEx::BeforeShowRecord();
    if (auto* md = qobject_cast<TFBOMasterDetail*>(BO))
        md->GoToDetail();
}

void TFFMasterDetailMultiple::LeaveRecord()
{
    TFFMasterEx::LeaveRecord();
    if (auto* md = qobject_cast<TFBOMasterDetail*>(BO))
        md->GoToMaster();
}

TFFAngajati::TFFAngajati(QObject* owner) : TFFMasterDetailMultiple(owner)
{
    setObjectName(QStringLiteral("FFAngajati"));
    m_pages = new wdg::PageControl(pnlDetail());
    m_pages->setObjectName(QStringLiteral("cxPageControl1"));
    for (const PageDef& def : pageDefs()) {
        auto* page = new QWidget(m_pages);
        page->setObjectName(QString::fromLatin1(def.name));
        auto* layout = new QVBoxLayout(page);
        for (const char* set : def.sets) {
            auto* source = new wdg::DataSource(page);
            source->setObjectName(QStringLiteral("ds") + QString::fromLatin1(set));
            auto* grid = new wdg::DBGrid(page);
            grid->setObjectName(QString::fromLatin1(def.name) + QStringLiteral("_") + QString::fromLatin1(set));
            grid->setDataSource(source);
            layout->addWidget(grid);
        }
        m_pages->addTab(page, QString::fromLatin1(def.caption));
    }
    // The buttons that carry behaviour on their pages.
    const auto button = [this](const char* page, const char* name, const char* caption, void (TFBOAngajati::*run)()) {
        QWidget* p = m_pages->findChild<QWidget*>(QString::fromLatin1(page));
        auto* b = new QPushButton(QString::fromLatin1(caption), p);
        b->setObjectName(QString::fromLatin1(name));
        p->layout()->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, run] {
            if (TFBOAngajati* bo = BOAngajati())
                (bo->*run)();
        });
    };
    button("tbIntretinere", "btnAlege", "Adauga", &TFBOAngajati::PickDependant);
    button("tbIntretinere", "btnModifica", "Modifica", &TFBOAngajati::EditDependant);
    button("tbAngajare", "btnCentruCost", "Centru cost", &TFBOAngajati::PickCostCentre);
    button("tbAngajare", "btnFunctie", "Functie", &TFBOAngajati::PickFunction);
    button("tbAngajare", "btnFunctieInterna", "Functie interna", &TFBOAngajati::PickInternalFunction);
    if (pnlDetail()->layout())
        pnlDetail()->layout()->addWidget(m_pages);
    else
        (new QVBoxLayout(pnlDetail()))->addWidget(m_pages);
    connect(m_pages, &QTabWidget::currentChanged, this, &TFFAngajati::PageChanging);
    LoadClassResource(this, &staticMetaObject);
}

TFBOAngajati* TFFAngajati::BOAngajati() const { return qobject_cast<TFBOAngajati*>(BO); }

wdg::DBGrid* TFFAngajati::GridOf(const QString& setName) const
{
    QWidget* page = m_pages->currentWidget();
    for (auto* grid : page->findChildren<wdg::DBGrid*>())
        if (grid->objectName().endsWith(QLatin1Char('_') + setName, Qt::CaseInsensitive))
            return grid;
    return nullptr;
}

void TFFAngajati::FormCreate()
{
    TFFMasterDetailMultiple::FormCreate();
    if (TFBOAngajati* bo = BOAngajati()) {
        for (auto* source : m_pages->findChildren<wdg::DataSource*>()) {
            const QString set = source->objectName().mid(2);
            source->setDataSet(set == QLatin1String("Detail") ? bo->Detail() : bo->Set(set.toLatin1().constData()));
        }
    }
    m_switching = true;
    m_pages->setCurrentIndex(0);
    m_switching = false;
    m_page = 0;
    ShowListPage();
}

void TFFAngajati::ShowRecordPage()
{
    TFFMasterDetailMultiple::ShowRecordPage();
    m_pages->setCurrentIndex(0);
}

void TFFAngajati::OpenDocument(int PageIndex, int IdAngajat)
{
    resize(1100, 770);
    TFBOAngajati* bo = BOAngajati();
    bo->OpenDocument(PageIndex, IdAngajat);
    // Opened from a salary stage, the employee is locked as on entering his
    // record from the list.
    bo->LockDocument();
    InRecordView = true;
    TFFMasterDetailMultiple::ShowRecordPage();
    if (ToolBar2())
        ToolBar2()->setVisible(false);
    bo->PartialSave = PageIndex > 0;
    m_pages->setCurrentIndex(qBound(0, PageIndex, m_pages->count() - 1));
    PageChanging(m_pages->currentIndex());
}

void TFFAngajati::PageChanging(int index)
{
    TFBOAngajati* bo = BOAngajati();
    if (m_switching || !bo || !bo->Master()->isActive())
        return;
    if (bo->HasChanges()) {
        try {
            bo->Save();
        } catch (...) {
            // The page stays where the unsaved change is.
            m_switching = true;
            m_pages->setCurrentIndex(m_page);
            m_switching = false;
            throw;
        }
    }
    m_page = index;
    const QString name = m_pages->widget(index)->objectName();
    if (name == QLatin1String("tbConcediu"))
        bo->ShowLeavesPage(false);
    else if (name == QLatin1String("tbConcediiMedicale"))
        bo->ShowLeavesPage(true);
    else if (name == QLatin1String("tbRetineri"))
        bo->ShowDeductions(QStringLiteral("Retineri"));
    else if (name == QLatin1String("tbGarantii"))
        bo->ShowDeductions(QStringLiteral("Garantii"));
    else if (name == QLatin1String("tbPopriri"))
        bo->ShowDeductions(QStringLiteral("Popriri"));
    else if (name == QLatin1String("tbPenalizari"))
        bo->ShowDeductions(QStringLiteral("Penalizari"));
    else if (name == QLatin1String("tbPremieri"))
        bo->ShowBonuses(QStringLiteral("Premii"));
    else if (name == QLatin1String("tbDrepturi"))
        bo->ShowBonuses(QStringLiteral("AlteDrepturi"));
    else {
        for (const PageDef& def : pageDefs())
            if (name == QLatin1String(def.name))
                for (const char* set : def.sets)
                    if (QLatin1String(set) != QLatin1String("Detail"))
                        bo->SyncSet(set);
    }
}

} // namespace pv
