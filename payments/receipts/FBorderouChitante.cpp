/*
 * Drives the screen of the receipt borders: it adds the unconfirm and print actions, picks the
 * cash or the bank panel and locks confirmed borders. The business object decides the type and
 * does the unconfirming, while the screen reads the flags of its master row and adapts. HeadBuilt
 * hooks the type change, so the panel is chosen again both when the page is shown and when that
 * hook is called.
 */
#include "payments/receipts/FBorderouChitante.h"

#include <QAction>
#include <QToolBar>

#include "framework/data/DataModuleServices.h"
#include "framework/data/Resource.h"
#include "framework/forms/FormHostServices.h"
#include "payments/receipts/BOBorderouChitante.h"
#include "platform/dataset/DataSet.h"

namespace pv {

TFFBorderouChitante::TFFBorderouChitante(QObject* owner) : TFFMasterDetail(owner)
{
    setObjectName(QStringLiteral("FFBorderouChitante"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    // Both actions share this wrapper. Qt does not support exceptions leaving a slot, so they are
    // caught here and handed to the form host.
    const auto action = [this, list](const char* name, const char* caption, void (TFFBorderouChitante::*operation)()) {
        QAction* a = makeAction(list, QLatin1String(name), QLatin1String(caption));
        connect(a, &QAction::triggered, this, [this, operation] {
            try {
                (this->*operation)();
            } catch (...) {
                FormHostHandleError(std::current_exception());
            }
        });
        return a;
    };
    m_acDeconfirmare = action("acDeconfirmare", "Deconfirmare", &TFFBorderouChitante::Unconfirm);
    m_acTiparire = action("acTiparire", "Tiparire", &TFFBorderouChitante::PrintBorder);
    ToolBar2()->addAction(m_acDeconfirmare);
    LoadClassResource(this, &staticMetaObject);
}

void TFFBorderouChitante::HeadBuilt()
{
    TFFMasterDetail::HeadBuilt();
    if (auto* bo = qobject_cast<TFBOBorderouChitante*>(BO))
        bo->TypeChanged = [this] { ShowDepositPanel(); };
}

void TFFBorderouChitante::ShowDepositPanel()
{
    auto* bo = qobject_cast<TFBOBorderouChitante*>(BO);
    // Without a business object of the expected class the border counts as not cash and the bank
    // panel is the one left visible.
    const bool cash = bo && bo->IsCashDeposit();
    if (QWidget* desk = findChild<QWidget*>(QStringLiteral("grpCasa")))
        desk->setVisible(cash);
    if (QWidget* bank = findChild<QWidget*>(QStringLiteral("grpBanca")))
        bank->setVisible(!cash);
}

// A confirmed border is read-only; its type decides the panel shown.
void TFFBorderouChitante::ShowDetailView()
{
    TFFMasterDetail::ShowDetailView();
    auto* bo = qobject_cast<TFBOBorderouChitante*>(BO);
    ds::DataSet* m = bo ? bo->Master() : nullptr;
    // IsFinalizat 1 with IsAnulat 0 locks the panel; 1 with 1, or 0 with either, leaves it
    // editable. With no row the earlier state stays.
    if (m && m->isActive() && !m->isEmpty())
        SetEditable(pnlDetaliuMaster(), !(m->fieldByName(QStringLiteral("IsFinalizat"))->asInteger() == 1
                                          && m->fieldByName(QStringLiteral("IsAnulat"))->asInteger() != 1));
    ShowDepositPanel();
}

void TFFBorderouChitante::ActionList1Update()
{
    TFFMasterDetail::ActionList1Update();
    auto* bo = qobject_cast<TFBOBorderouChitante*>(BO);
    ds::DataSet* m = bo ? bo->Master() : nullptr;
    const bool finalised = m && m->isActive() && !m->isEmpty()
                           && m->fieldByName(QStringLiteral("IsFinalizat"))->asInteger() == 1;
    // Offered on the list but not on the document page, and hidden as well as disabled for a
    // border that is not confirmed.
    m_acDeconfirmare->setVisible(finalised && !InDetailView);
    m_acDeconfirmare->setEnabled(finalised && !InDetailView);
    m_acTiparire->setEnabled(m && m->isActive() && !m->isEmpty());
}

void TFFBorderouChitante::Unconfirm()
{
    auto* bo = qobject_cast<TFBOBorderouChitante*>(BO);
    if (!bo)
        return;
    // The flag is read before and after because the call reports no result here. Only a real
    // change from 1 to 0 made from the list moves on through acMasterDetail; if the flag stays 1,
    // the list remains.
    const QVariant before = bo->Master()->fieldByName(QStringLiteral("IsFinalizat"))->value();
    bo->Unconfirm();
    if (bo->Master()->fieldByName(QStringLiteral("IsFinalizat"))->asInteger() == 0 && before.toInt() == 1
        && !InDetailView)
        acMasterDetail()->trigger();
}

void TFFBorderouChitante::PrintBorder()
{
    auto* bo = qobject_cast<TFBOBorderouChitante*>(BO);
    // The report is asked for by the key of the current row, so an inactive or empty set has
    // nothing to print.
    if (!bo || !bo->Master()->isActive() || bo->Master()->isEmpty())
        return;
    DataModulePrintReport(QStringLiteral("TFBOBorderouChitante.rpt"),
                          {QStringLiteral("@IdSpatiu"), QStringLiteral("@IdDocumentFinanciarMaster")},
                          {bo->Master()->fieldByName(QStringLiteral("IdSpatiu"))->asString(),
                           bo->Master()->fieldByName(QStringLiteral("IdDocumentFinanciarMaster"))->asString()});
}

} // namespace pv

#include "moc_FBorderouChitante.cpp"
