/*
 * Keeps one ticket document per salary month with its employee lines, and holds a stage lock on
 * that month while the document is open. m_lockedMonth records the held lock, 0 for none:
 * GoToDetail takes it, BeforeUpdates asks for it again, and GoToMaster or the destructor gives it
 * back. Field handlers split a line's total into tickets deducted now and those carried to next
 * month. Generate and DeleteDocument save first, ask, then run a server procedure and re-read the
 * lines.
 */
#include "payroll/setup/BOTicheteMaster.h"

#include <QDate>

#include "framework/data/DataModuleServices.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "payroll/database/SetupProcedures.h"
#include "payroll/month/MonthStage.h"
#include "payroll/setup/SetupChecks.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"

namespace pv {

namespace {
int HostLocation()
{
    TFBODictionary* dict = FBODictionary();
    // Without a dictionary the location falls back to 0.
    return dict ? dict->GetHostLocation() : 0;
}
} // namespace

TFBOTicheteMaster::~TFBOTicheteMaster()
{
    // An object destroyed with its document open still holds the lock; UnlockMonthStage is
    // noexcept, so no exception leaves the destructor.
    if (m_lockedMonth)
        UnlockMonthStage(m_lockedMonth);
}

void TFBOTicheteMaster::LockMonthStage(int IdLunaSalariu) { payroll::LockStage(IdLunaSalariu, StageComment()); }

void TFBOTicheteMaster::UnlockMonthStage(int IdLunaSalariu) noexcept
{
    payroll::UnlockStage(IdLunaSalariu, StageComment());
}

void TFBOTicheteMaster::LockDocument()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    const int month = m->fieldByName(QStringLiteral("IdLunaSalariu"))->asInteger();
    if (!month)
        return;
    // When the document has moved to another month, say from 5 to 6, the lock on 5 is released
    // before 6 is asked for, so one object holds a single month at a time.
    if (m_lockedMonth && m_lockedMonth != month)
        UnlockDocument();
    LockMonthStage(month);
    // Recorded after the lock succeeds: if LockMonthStage throws, m_lockedMonth does not claim a
    // month that is not held.
    m_lockedMonth = month;
}

void TFBOTicheteMaster::UnlockDocument()
{
    if (!m_lockedMonth)
        return;
    UnlockMonthStage(m_lockedMonth);
    // Zero makes a second call do nothing, so GoToMaster and the destructor do not release the
    // same lock twice.
    m_lockedMonth = 0;
}

void TFBOTicheteMaster::GoToDetail()
{
    TFBOMasterDetail::GoToDetail();
    try {
        LockDocument();
    } catch (...) {
        // A refused lock leaves the document closed, never half open.
        TFBOMasterDetail::GoToMaster();
        throw;
    }
}

void TFBOTicheteMaster::GoToMaster()
{
    TFBOMasterDetail::GoToMaster();
    UnlockDocument();
}

void TFBOTicheteMaster::BeforeUpdates()
{
    TFBOMasterDetail::BeforeUpdates();
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    const QVariant month = m->fieldByName(QStringLiteral("IdLunaSalariu"))->value();
    const QVariant id = m->fieldByName(QStringLiteral("IdTichetMaster"))->value();
    // The document's own key is left out of the count, so saving it again does not collide with
    // itself.
    const QVariant other = RequireProgramConnection().scalar(
        QStringLiteral("select count(*) from _HR_TichetMaster where IdLunaSalariu = :l and IdTichetMaster <> :t"),
        db::params({{QStringLiteral("l"), month}, {QStringLiteral("t"), id}}));
    if (other.toInt() > 0) {
        ShowMessage(QStringLiteral("Luna este deja operata in cadrul altui document!"));
        Abort();
    }
    // The stage lock is asked again: another user may hold it by now.
    if (m_lockedMonth || !month.isNull())
        LockDocument();
}

void TFBOTicheteMaster::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    m->fieldByName(QStringLiteral("IdSpatiu"))->setValue(HostLocation());
    m->fieldByName(QStringLiteral("IdTichetMaster"))->setValue(GetNextId(QStringLiteral("TichetMaster")));
    m->fieldByName(QStringLiteral("IsFinalizat"))->setValue(0);
    m->fieldByName(QStringLiteral("NrZileLucratoare"))->setValue(0);
    m->fieldByName(QStringLiteral("StareTichete"))->setValue(0);
    m->fieldByName(QStringLiteral("IdTipTichet"))->setValue(11136);
}

void TFBOTicheteMaster::MasterBeforePostHost(ds::DataSet* DataSet)
{
    MasterBeforePost(DataSet);
    DataSet->fieldByName(QStringLiteral("IdSpatiu"))->setValue(HostLocation());
}

QVariant TFBOTicheteMaster::ValoareTichet(int IdLunaSalariu)
{
    auto& con = RequireProgramConnection();
    const auto rs = con.select(QStringLiteral("select An, Luna, idFG from _HR_LunaSalariu where IdLunaSalariu = :l"),
        db::params({{QStringLiteral("l"), IdLunaSalariu}}));
    if (rs.isEmpty())
        return {};
    // The last day of the month: 2024 and 2 give 1 February, then 1 March, then 29 February.
    const QDate last = QDate(rs.rows[0][0].toInt(), rs.rows[0][1].toInt(), 1).addMonths(1).addDays(-1);
    const QVariant v = payroll::ParamValue(con, QStringLiteral("VAL_TM"), last, rs.rows[0][2].toInt());
    const auto amount = payroll::ParamAmount(v);
    // No usable amount, or the not-set marker, gives an invalid variant, so the nominal value is
    // left empty rather than showing the marker.
    if (!amount || *amount == Money::fromInt(payroll::ParamNotSet))
        return {};
    return QVariant::fromValue(*amount);
}

void TFBOTicheteMaster::MasterIdLunaSalariuChange(ds::Field* Sender)
{
    Master()->fieldByName(QStringLiteral("ValoareNominala"))->setValue(ValoareTichet(Sender->asInteger()));
}

void TFBOTicheteMaster::BOManager_MD_OnPutDetailId()
{
    ds::DataSet* d = Detail();
    ds::DataSet* m = Master();
    d->fieldByName(QStringLiteral("IdSpatiu"))->setValue(m->fieldByName(QStringLiteral("IdSpatiu"))->value());
    d->fieldByName(QStringLiteral("IdTichetMaster"))
        ->setValue(m->fieldByName(QStringLiteral("IdTichetMaster"))->value());
    d->fieldByName(QStringLiteral("IdTichetePeLuna"))->setValue(GetNextId(QStringLiteral("TichetPeLuna")));
    d->fieldByName(QStringLiteral("Diurne"))->setValue(0);
    ds::Field* value = m->fieldByName(QStringLiteral("ValoareNominala"));
    // A warning only: the new line stays, and its key and links are already set.
    if (value->isNull() || value->asMoney() == Money())
        ShowMessage(QStringLiteral("Valoarea nominala a tichetelor e 0!"));
}

void TFBOTicheteMaster::DetailDiurneChange(ds::Field* Sender)
{
    ds::DataSet* d = Sender->dataSet();
    auto f = [d](const char* n) { return d->fieldByName(QLatin1String(n)); };
    // A carry-over of 2, 3 leave days and 1 in Diurne give 6. With 20 days worked the whole 6 is
    // deducted and nothing is carried; with 4 worked and 4 tickets for them, 4 are deducted and 2
    // carried.
    const int toDeduct =
        f("ReportLunaAnterioara")->asInteger() + f("ZileConcediu")->asInteger() + f("Diurne")->asInteger();
    // Written before TicheteScazute, because DetailTicheteScazuteChange subtracts from this total
    // to get the carry-over.
    f("TicheteDeScazut")->setValue(toDeduct);
    const int entitled = f("TichetePtZileLucrate")->asInteger();
    if (f("ZileLucrate")->asInteger() < toDeduct) {
        f("TicheteScazute")->setValue(entitled);
        f("ReportLunaCurenta")->setValue(toDeduct - entitled);
    } else {
        f("TicheteScazute")->setValue(toDeduct);
        f("ReportLunaCurenta")->setValue(0);
    }
}

void TFBOTicheteMaster::DetailTicheteScazuteValidate(ds::Field* Sender)
{
    // Equal values pass: 20 deducted against 20 worked days is accepted, 21 is not.
    if (Sender->asInteger() > Sender->dataSet()->fieldByName(QStringLiteral("ZileLucrate"))->asInteger())
        RaiseError(QStringLiteral("Nu puteti scade mai mult decat numarul de zile lucratoare! \r\n Numarul de zile "
                                  "lucratoare reiese din actele aditionale valide pentru luna aleasa."));
}

void TFBOTicheteMaster::DetailTicheteScazuteChange(ds::Field* Sender)
{
    ds::DataSet* d = Sender->dataSet();
    const int deducted = Sender->asInteger();
    // With 20 tickets for days worked, 8 to deduct and 6 typed, 14 are granted and 2 go on to next
    // month.
    d->fieldByName(QStringLiteral("Acordate"))
        ->setValue(d->fieldByName(QStringLiteral("TichetePtZileLucrate"))->asInteger() - deducted);
    d->fieldByName(QStringLiteral("ReportLunaCurenta"))
        ->setValue(d->fieldByName(QStringLiteral("TicheteDeScazut"))->asInteger() - deducted);
}

void TFBOTicheteMaster::BOManagerInitializeDictionary() { payroll::Reopen(this, "qLuni"); }

void TFBOTicheteMaster::ReReadLines()
{
    ds::DataSet* d = Detail();
    d->close();
    d->open();
}

void TFBOTicheteMaster::Generate(bool onlyMissing)
{
    ds::DataSet* m = Master();
    if (m->fieldByName(QStringLiteral("IdLunaSalariu"))->isNull())
        RaiseError(QStringLiteral("Alegeti luna pentru care creeati situatia tichetelor"));
    // Saved before the procedure runs, so it works on the document as it is on screen; answering
    // No leaves that save in place.
    Save();
    const QString question = onlyMissing
        ? QStringLiteral("Doriti introducerea persoanelor care lipsesc din document?\r\nInregistrarile "
                         "actuale vor ramane neschimbare! ")
        : QStringLiteral("Doriti readucerea tuturor persoanlelor pentru pentru tichete? \r\nAtentie, "
                         "inregistrarile actuale se vor sterge si vor fi regenerate, modificarile se vor "
                         "pierde! ");
    if (ShowMessage(question, MessageKind::Confirmation, MessageButtons::YesNo) != MessageButton::Yes)
        return;
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), m->fieldByName(QStringLiteral("IdSpatiu"))->value());
    p.set(QStringLiteral("@IdTichetMaster"), m->fieldByName(QStringLiteral("IdTichetMaster"))->value());
    p.set(QStringLiteral("@IdAngajat"), QVariant());
    // Null, not 0, asks for the full regeneration; 1 keeps the existing lines and adds the missing
    // people.
    p.set(QStringLiteral("@Diference"), onlyMissing ? QVariant(1) : QVariant());
    {
        DataModuleTransactionScope tran;
        RequireProgramConnection().callProcedure(QStringLiteral("_HR_GetPersTichete"), p);
        tran.commit();
    }
    ReReadLines();
}

void TFBOTicheteMaster::AddMissingEmployees() { Generate(true); }
void TFBOTicheteMaster::RegenerateAll() { Generate(false); }

void TFBOTicheteMaster::DeleteDocument()
{
    Save();
    if (ShowMessage(
            QStringLiteral("Doriti stergerea acestui document?"), MessageKind::Confirmation, MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    db::Params p;
    p.set(QStringLiteral("@IdTichetMaster"), Master()->fieldByName(QStringLiteral("IdTichetMaster"))->value());
    {
        DataModuleTransactionScope tran;
        RequireProgramConnection().callProcedure(QStringLiteral("_HR_DeleteDocTichete"), p);
        tran.commit();
    }
    // The lines are re-read while the document is still open; GoToMaster then releases the month's
    // lock, and the data is refreshed last.
    ReReadLines();
    GoToMaster();
    RefreshData();
}

} // namespace pv

#include "moc_BOTicheteMaster.cpp"
