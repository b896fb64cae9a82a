#include "purchasing/leasing/FContracteLeasing.h"

#include <QAction>
#include <QToolBar>

#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/forms/FormHostServices.h"
#include "purchasing/leasing/BOContracteLeasing.h"

namespace pv {

TFFContracteLeasing::TFFContracteLeasing(QObject* owner) : TFFMasterDetail(owner)
{
    setObjectName(QStringLiteral("FFContracteLeasing"));
    m_acImport = makeAction(findChild<QObject*>(QStringLiteral("ActionList1")), QLatin1String("acImportScadentar"),
                            QLatin1String("Importa scadentar din CSV"));
    connect(m_acImport, &QAction::triggered, this, [this] {
        try {
            ImportSchedule();
        } catch (const EAbort&) {
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    });
    LoadClassResource(this, &staticMetaObject);
}

TFBOContracteLeasing* TFFContracteLeasing::Contracts() const { return qobject_cast<TFBOContracteLeasing*>(BO); }

void TFFContracteLeasing::ImportSchedule()
{
    TFBOContracteLeasing* bo = Contracts();
    if (!bo || !bo->Master()->isActive() || bo->Master()->isEmpty())
        return;
    bo->PrepareScheduleImport();
    const QString file = AskOpenFileName(QString());
    if (file.isEmpty())
        return;
    bo->ImportScheduleFile(file);
}

void TFFContracteLeasing::ActionList1Update()
{
    TFFMasterDetail::ActionList1Update();
    TFBOContracteLeasing* bo = Contracts();
    m_acImport->setEnabled(bo && bo->Master()->isActive() && !bo->Master()->isEmpty());
}

} // namespace pv
