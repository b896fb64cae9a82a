#include "cashbank/multiple/FDocMultiplu.h"

#include <QAction>
#include <QToolBar>

#include "cashbank/multiple/BODocMultiplu.h"
#include "framework/data/Resource.h"
#include "framework/forms/FormHostServices.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

TFFDocMultiplu::TFFDocMultiplu(QObject* owner) : TFFMaster(owner)
{
    setObjectName(QStringLiteral("FFDocMultiplu"));
    m_acCentruCost = makeAction(this, QStringLiteral("acCentruCost"), QStringLiteral("Centru cost"));
    if (ToolBar1())
        ToolBar1()->addAction(m_acCentruCost);
    connect(m_acCentruCost, &QAction::triggered, this, [this] {
        try {
            acCentruCostExecute();
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    });
    m_acCentruCostSimilar = new QAction(QStringLiteral("Centru cost similar"), this);
    m_acCentruCostSimilar->setObjectName(QStringLiteral("acCentruCostSimilar"));
    DBGrid1()->setContextMenuPolicy(Qt::ActionsContextMenu);
    DBGrid1()->addAction(m_acCentruCostSimilar);
    connect(m_acCentruCostSimilar, &QAction::triggered, this, [this] {
        try {
            if (TFBODocMultiplu* bo = Documents())
                bo->CopyCostCentresToAll();
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    });
    LoadClassResource(this, &staticMetaObject);
}

TFBODocMultiplu* TFFDocMultiplu::Documents() const { return qobject_cast<TFBODocMultiplu*>(BO); }

void TFFDocMultiplu::FormCreate()
{
    TFFMaster::FormCreate();
    if (TFBODocMultiplu* bo = Documents()) {
        bo->OpenEmpty();
        bo->AddMaster();
    }
}

void TFFDocMultiplu::OpenDocument(int, int) {}

void TFFDocMultiplu::acSalveazaExecute()
{
    RequireVisible(acSalveaza());
    if (BO)
        BO->Save();
    close();
}

void TFFDocMultiplu::acAnuleazaExecute()
{
    RequireVisible(acAnuleaza());
    if (BO)
        BO->CancelChanges();
    close();
}

} // namespace pv
