/*
 * Joins the leasing contracts' screen to its business object: it creates the actions, shows the
 * cost-centre levels that have a type, and leads the user through a schedule import. The
 * constructor makes the actions, FormCreate hides those of unused levels, and ActionList1Update
 * enables them by the state of the master dataset. ImportSchedule offers the deletion first, then
 * the small dialog, then the file choice, and leaves the reading and writing of rates to the
 * business object.
 */
#include "purchasing/leasing/FContracteLeasing.h"
#include "purchasing/shared/CostCentreLevels.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>

#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FormHostServices.h"
#include "purchasing/leasing/BOContracteLeasing.h"

namespace pv {

TFFContracteLeasing::TFFContracteLeasing(QObject* owner) : TFFMasterDetail(owner)
{
    setObjectName(QStringLiteral("FFContracteLeasing"));
    m_acImport = makeAction(findChild<QObject*>(QStringLiteral("ActionList1")), QLatin1String("acImportScadentar"),
                            QLatin1String("Importa scadentar din CSV"));
    // RaiseError reports a refused import by raising; the wrapper shows the error here, as an
    // exception must not leave a slot.
    connect(m_acImport, &QAction::triggered, this, [this] { RunShowingErrors([this] { ImportSchedule(); }); });
    for (int level = 1; level <= 4; ++level) {
        QAction* a = makeAction(findChild<QObject*>(QStringLiteral("ActionList1")),
                                QStringLiteral("acCentruCost%1").arg(level), QStringLiteral("..."));
        connect(a, &QAction::triggered, this, [this, level] {
            RunShowingErrors([this, level] {
                if (TFBOContracteLeasing* bo = Contracts())
                    bo->ChooseCostCentre(level);
            });
        });
        m_acCentruCost << a;
    }
    LoadClassResource(this, &staticMetaObject);
}

void TFFContracteLeasing::FormCreate()
{
    TFFMasterDetail::FormCreate();
    TFBOContracteLeasing* bo = Contracts();
    for (int level = 1; level <= 4; ++level) {
        const QString type = bo ? bo->CostCentreTypeName(level) : QString();
        // Levels run from 1 to 4 and the list from 0 to 3. Without a business object the name is
        // empty, and the level is hidden as well.
        m_acCentruCost[level - 1]->setVisible(!type.isEmpty());
        ShowCostCentreLevel(this, level, type);
    }
}

TFFImportContracteLeasing::TFFImportContracteLeasing(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("FFImportContracteLeasing"));
    auto* layout = new QHBoxLayout(this);
    btnImporta = new QPushButton(QStringLiteral("Importa scadentar din CSV"), this);
    btnImporta->setObjectName(QStringLiteral("btnImporta"));
    btnExemplu = new QPushButton(QStringLiteral("Vezi exemplu"), this);
    btnExemplu->setObjectName(QStringLiteral("btnExemplu"));
    layout->addWidget(btnImporta);
    layout->addWidget(btnExemplu);
    // The result codes start above QDialog::Accepted, so neither button can be confused with a
    // plain accept or a close.
    connect(btnImporta, &QPushButton::clicked, this, [this] { done(Import); });
    connect(btnExemplu, &QPushButton::clicked, this, [this] { done(Example); });
}

TFBOContracteLeasing* TFFContracteLeasing::Contracts() const { return qobject_cast<TFBOContracteLeasing*>(BO); }

void TFFContracteLeasing::ImportSchedule()
{
    TFBOContracteLeasing* bo = Contracts();
    if (!bo || !bo->Master()->isActive() || bo->Master()->isEmpty())
        return;
    // The answer is not used: if the user keeps the existing rates, the import still goes on and
    // updates them by number.
    bo->PrepareScheduleImport();
    int choice = 0;
    {
        // The block destroys the dialog before the example or the file chooser opens.
        TFFImportContracteLeasing dialog(this);
        choice = RunModal(dialog);
    }
    if (choice == TFFImportContracteLeasing::Example) {
        bo->OpenScheduleExample();
        return;
    }
    if (choice != TFFImportContracteLeasing::Import)
        return;
    const QString file = AskOpenFileName(QString());
    if (file.isEmpty())
        return;
    bo->ImportScheduleFile(file);
}

void TFFContracteLeasing::ActionList1Update()
{
    TFFMasterDetail::ActionList1Update();
    TFBOContracteLeasing* bo = Contracts();
    // A contract just being inserted may choose cost centres, but the import waits until the
    // dataset holds a contract.
    const bool onContract = bo && bo->Master()->isActive()
                            && (!bo->Master()->isEmpty() || bo->Master()->state() == ds::DataSetState::Insert);
    m_acImport->setEnabled(bo && bo->Master()->isActive() && !bo->Master()->isEmpty());
    for (QAction* a : m_acCentruCost)
        a->setEnabled(onContract);
}

} // namespace pv

#include "moc_FContracteLeasing.cpp"
