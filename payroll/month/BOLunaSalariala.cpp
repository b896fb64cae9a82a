/*
 * Guards the list of salary months and closes or reopens one month at a time. Edits of the list
 * pass through two handlers: MasterBeforeChange refuses a month whose Stare is not 0, and
 * BOManager_M_OnCheckMaster refuses changed stage flags and a missing year or month.
 * ToggleMonthState raises m_changingState while it posts and saves the new state, and the handlers
 * read that member to let its change through. New rows start with the five flags at 0, and Luna is
 * shown as a name but stored as a number.
 */
#include "payroll/month/BOLunaSalariala.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "payroll/month/PayrollText.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"

#include <QScopeGuard>

namespace pv {

namespace {
const char* const kFlags[] = {"Stare", "StareTichete", "StarePontaj", "StareAvans", "StareLichidare"};
} // namespace

void TFBOLunaSalariala::BOManager_M_OnPutMasterId()
{
    for (const char* f : kFlags)
        Master()->fieldByName(QString::fromLatin1(f))->setValue(0);
}

void TFBOLunaSalariala::MasterBeforeChange(ds::DataSet* DataSet)
{
    if (!m_changingState && DataSet->fieldByName(QStringLiteral("Stare"))->asInteger() != 0)
        RaiseError(QStringLiteral("Luna salariala este inchisa si nu poate fi modificata!"));
}

void TFBOLunaSalariala::BOManager_M_OnCheckMaster()
{
    ds::DataSet* m = Master();
    if (m->state() == ds::DataSetState::Edit && !m_changingState) {
        // The list shows the stages; finalising one is its stage screen's work.
        for (const char* f : kFlags) {
            ds::Field* flag = m->fieldByName(QString::fromLatin1(f));
            // A null old value counts as 0, because QVariant::toInt gives 0 for it, so going from
            // null to 0 is no change while 0 to 1 is refused.
            if (flag->asInteger() != flag->oldValue().toInt())
                RaiseError(QStringLiteral("Etapele lunii se finalizeaza din ecranele lor!"));
        }
    }
    if (Master()->fieldByName(QStringLiteral("An"))->isNull())
        RaiseError(QStringLiteral("Introduceti anul!"));
    if (Master()->fieldByName(QStringLiteral("Luna"))->isNull())
        RaiseError(QStringLiteral("Introduceti luna!"));
}

void TFBOLunaSalariala::LunaGetText(ds::Field* Sender, QString& Text, bool)
{
    Text = payroll::MonthNameText(Sender->value());
}

void TFBOLunaSalariala::LunaSetText(ds::Field* Sender, const QString& Text)
{
    // Text that MonthFromText turns into 0 or less leaves the field at its previous value, with no
    // error raised.
    if (const int n = payroll::MonthFromText(Text); n > 0)
        Sender->setValue(n);
}

void TFBOLunaSalariala::ToggleMonthState()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    if (DictionaryUserActionRight(MonthStateRightTag) < 2)
        RaiseError(QStringLiteral("Nu aveti dreptul sa finalizati sau sa redeschideti luna salariala!"));
    auto flag = [m](const char* name) { return m->fieldByName(QString::fromLatin1(name))->asInteger() != 0; };
    auto setState = [this, m](int value) {
        m_changingState = true;
        // The guard lowers the member on every way out, including an exception from post, Save or
        // the procedure; left raised, it would let later edits skip the closed-month and flag
        // checks.
        const auto done = qScopeGuard([this] { m_changingState = false; });
        if (m->state() == ds::DataSetState::Browse)
            m->edit();
        m->fieldByName(QStringLiteral("Stare"))->setValue(value);
        m->post();
        // The month's income history goes with its state: written when it
        // closes, removed when it reopens, in the same transaction.
        DataModuleTransactionScope tran;
        Save();
        db::Params p;
        p.set(QStringLiteral("@IdLunaSalariu"), m->fieldByName(QStringLiteral("IdLunaSalariu"))->value());
        // Closing passes 1 and reopening 0, the same number just stored in Stare; commit is
        // reached when both Save and the procedure return without an exception.
        p.set(QStringLiteral("@Inchide"), value);
        RequireProgramConnection().callProcedure(QStringLiteral("_HR_IstoricVenituri"), p);
        tran.commit();
    };
    if (flag("Stare")) {
        if (TranslatedMessageDlg(QStringLiteral("Doriti sa deschideti luna spre lucru?"), MessageKind::Confirmation,
                                 MessageButtons::YesNo) == MessageButton::Yes)
            setState(0);
        return;
    }
    if (flag("StarePontaj") && flag("StareAvans") && flag("StareLichidare")) {
        if (TranslatedMessageDlg(QStringLiteral("Doriti sa finalizati luna ?"), MessageKind::Confirmation,
                                 MessageButtons::YesNo) == MessageButton::Yes)
            setState(1);
        return;
    }
    TranslatedMessageDlg(QStringLiteral("Inainte de a finaliza luna trebuie finalizate toate operatiile lunare!"),
                         MessageKind::Error, MessageButtons::Ok);
}

} // namespace pv

#include "moc_BOLunaSalariala.cpp"
