/*
 * Works on the timesheet of one salary month at a time, held in m_month, under a stage lock
 * recorded in m_locked. ChooseMonth gives back the old lock, takes the new one, loads the month
 * and generates its rows when there are none. An IdLunaSalariu of 0 means no month, and the fetch
 * and leave methods then do nothing. Regenerating runs _HR_GetPontaj in the database, after which
 * the affected data sets are read again. Saving passes through BeforeUpdates, which checks the
 * right to finalise and asks for the lock once more. The remaining handlers compute or format
 * single fields.
 */
#include "payroll/month/BOPontaj.h"

#include "framework/data/DictionaryHost.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/forms/DataSetViewers.h"

#include <QDialog>
#include "payroll/month/PayrollText.h"
#include "platform/db/Connection.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace {
const QString kStage = QStringLiteral("Pontaj");
}

TFBOPontaj::~TFBOPontaj()
{
    if (m_locked)
        payroll::UnlockStage(m_month.IdLunaSalariu, kStage);
}

bool TFBOPontaj::NewMonth()
{
    ds::DataSet* months = Component<ds::DataSet>(QStringLiteral("Luni"));
    months->close();
    months->open();
    if (ShowLookupForm(this, months, QStringLiteral("Alegeti luna salariala"), QStringLiteral("An")) !=
            QDialog::Accepted ||
        months->isEmpty())
        return false;
    ChooseMonth(months->fieldByName(QStringLiteral("IdLunaSalariu"))->asInteger());
    return true;
}

void TFBOPontaj::ChooseMonth(int IdLunaSalariu)
{
    if (m_locked) {
        payroll::UnlockStage(m_month.IdLunaSalariu, kStage);
        m_locked = false;
    }
    // Cleared before the steps that can fail: if the month is not found or its lock is refused,
    // the object stays on month 0 with m_locked false, and the destructor has no lock to give
    // back.
    m_month = {};
    Master()->close();
    Detail()->close();
    const auto rows = RequireProgramConnection().select(
        QStringLiteral("select IdLunaSalariu, idFG, An, Luna from _HR_LunaSalariu where IdLunaSalariu = :m"),
        db::params({{QStringLiteral("m"), IdLunaSalariu}}));
    if (rows.isEmpty())
        RaiseError(QStringLiteral("Luna salariala nu exista!"));
    payroll::LockStage(IdLunaSalariu, kStage);
    m_locked = true;
    // The four values follow the column order of the select: IdLunaSalariu, idFG, An, Luna.
    m_month = {rows.rows[0][0].toInt(), rows.rows[0][1].toInt(), rows.rows[0][2].toInt(), rows.rows[0][3].toInt()};
    ShowMonth();
    if (Master()->isEmpty()) {
        payroll::RunStageProcedure(QStringLiteral("_HR_GetPontaj"), m_month, payroll::FetchMode::All, {},
                                   {{QStringLiteral("@JustConcedii"), 0}});
        ShowMonth();
    }
}

void TFBOPontaj::ShowMonth()
{
    Master()->close();
    if (Master()->params().isEmpty())
        Master()->fetchParams();
    Master()->paramByName(QStringLiteral("IdLunaSalariu")).value = m_month.IdLunaSalariu;
    Master()->open();
    SyncMasterDetail();
}

bool TFBOPontaj::Fetch(payroll::FetchMode Mode, const QString& Question)
{
    if (m_month.IdLunaSalariu == 0)
        return false;
    // The flags are read from the database rather than from the open rows, so a stage finalised
    // elsewhere since the month was loaded stops the fetch too.
    const auto state = RequireProgramConnection().select(
        QStringLiteral("select Stare, StarePontaj from _HR_LunaSalariu where IdLunaSalariu = :m"),
        db::params({{QStringLiteral("m"), m_month.IdLunaSalariu}}));
    if (!state.isEmpty() && (state.rows[0][0].toInt() != 0 || state.rows[0][1].toInt() != 0))
        RaiseError(QStringLiteral("Etapa este finalizata sau luna este inchisa: datele nu pot fi readuse!"));
    QVariant who;
    // Current needs a row to take IdAngajat from; in the other modes who stays an empty QVariant.
    if (Mode == payroll::FetchMode::Current) {
        if (!Master()->isActive() || Master()->isEmpty())
            return false;
        who = Master()->fieldByName(QStringLiteral("IdAngajat"))->value();
    }
    if (TranslatedMessageDlg(Question, MessageKind::Confirmation, MessageButtons::YesNo) != MessageButton::Yes)
        return false;
    payroll::LockStage(m_month.IdLunaSalariu, kStage);
    payroll::RunStageProcedure(QStringLiteral("_HR_GetPontaj"), m_month, Mode, who,
                               {{QStringLiteral("@JustConcedii"), 0}});
    // For one employee Master stays open on its row and just the day lines are read again; the
    // other modes may change which employees are listed, so the whole month is reopened.
    if (Mode == payroll::FetchMode::Current) {
        Detail()->close();
        SyncMasterDetail();
    } else {
        ShowMonth();
    }
    return true;
}

void TFBOPontaj::FetchAll()
{
    Fetch(payroll::FetchMode::All, QStringLiteral("Doriti readucerea pontajului pentru toate persoanele?"));
}

void TFBOPontaj::FetchMissing()
{
    Fetch(payroll::FetchMode::Missing,
          QStringLiteral("Doriti readucerea pontajului pentru persoanele care un sunt in pontaj?"));
}

void TFBOPontaj::FetchCurrent()
{
    Fetch(payroll::FetchMode::Current, QStringLiteral("Doriti readucerea pontajului pentru angajatul curent?"));
}

void TFBOPontaj::RefreshLeaves()
{
    if (m_month.IdLunaSalariu == 0 || !Master()->isActive() || Master()->isEmpty())
        return;
    // @JustConcedii is 1 here but 0 in Fetch and ChooseMonth, and the procedure runs for the
    // current employee without asking first.
    payroll::RunStageProcedure(QStringLiteral("_HR_GetPontaj"), m_month, payroll::FetchMode::Current,
                               Master()->fieldByName(QStringLiteral("IdAngajat"))->value(),
                               {{QStringLiteral("@JustConcedii"), 1}});
    Detail()->close();
    SyncMasterDetail();
}

int TFBOPontaj::LeavePage(const QString& FieldName)
{
    for (const char* leave : {"OreSomajTehnic", "OreConcediuOdihna", "OreConcediuFaraPlata"})
        if (FieldName.compare(QLatin1String(leave), Qt::CaseInsensitive) == 0)
            return 3;
    return 4;
}

void TFBOPontaj::EditLeavesFromColumn(const QString& FieldName)
{
    if (m_month.IdLunaSalariu == 0 || !Master()->isActive() || Master()->isEmpty())
        return;
    payroll::LockStage(m_month.IdLunaSalariu, kStage);
    m_locked = true;
    // RefreshLeaves closes Detail and reads it again, so typed hours have to be saved before that.
    if (HasChanges())
        Save();
    DictionaryHost* host = dictionaryHost();
    if (!host)
        RaiseError(QStringLiteral("Fereastra principala nu este deschisa."));
    host->openModalByClass(QStringLiteral("TFFAngajati"), this, LeavePage(FieldName),
        Master()->fieldByName(QStringLiteral("IdAngajat"))->asInteger());
    RefreshLeaves();
}

void TFBOPontaj::BeforeUpdates()
{
    // Finalising or reopening the timesheet needs the full right of its
    // command, not only the right to change the hours.
    ds::DataSet* m = Master();
    if (m->isActive() && !m->isEmpty()) {
        ds::Field* flag = m->fieldByName(QStringLiteral("StarePontaj"));
        const QVariant old = flag->oldValue();
        // A null old value is not checked; a change from 0 to 1 or from 1 to 0 needs a right of at
        // least 2.
        if (!old.isNull() && old.toInt() != flag->asInteger() && DictionaryUserActionRight(-9840) < 2)
            RaiseError(QStringLiteral("Nu aveti dreptul sa finalizati sau sa redeschideti aceasta etapa!"));
    }
    if (m_locked)
        payroll::LockStage(m_month.IdLunaSalariu, kStage);
    TFBOMasterDetail::BeforeUpdates();
}

void TFBOPontaj::DetailHoursChange(ds::Field* Sender)
{
    // With OreNorma 8, OreSuplimentare100 2 and OreNemotivate 1, the line gets 8 + 2 - 1 = 9 in
    // OreLucrate.
    ds::DataSet* d = Sender->dataSet();
    d->fieldByName(QStringLiteral("OreLucrate"))
        ->setValue(d->fieldByName(QStringLiteral("OreNorma"))->asInteger() +
                   d->fieldByName(QStringLiteral("OreSuplimentare100"))->asInteger() -
                   d->fieldByName(QStringLiteral("OreNemotivate"))->asInteger());
}

void TFBOPontaj::DetailCalcFields(ds::DataSet* DataSet)
{
    const QVariant v = DataSet->fieldByName(QStringLiteral("Data"))->value();
    // The value may arrive as a date or as a date with time; one that yields no valid date leaves
    // Ziua empty, where dayOfWeek would have given 0.
    const QDate d = v.userType() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
    DataSet->fieldByName(QStringLiteral("Ziua"))->setValue(d.isValid() ? QVariant(d.dayOfWeek()) : QVariant());
}

void TFBOPontaj::LunaGetText(ds::Field* Sender, QString& Text, bool)
{
    Text = payroll::MonthNameText(Sender->value());
}

void TFBOPontaj::ProbaGetText(ds::Field* Sender, QString& Text, bool)
{
    Text = !Sender->isNull() && Sender->asInteger() == 1 ? QStringLiteral("Da") : QString();
}

void TFBOPontaj::ZiuaGetText(ds::Field* Sender, QString& Text, bool)
{
    Text = payroll::DayNameText(Sender->value());
}

} // namespace pv

#include "moc_BOPontaj.cpp"
