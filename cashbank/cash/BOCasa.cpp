/*
 * Keeps the register of one cash desk for a day: an opening balance, lines copied from the
 * documents waiting at the desk, and a closing balance worked out from both. Choosing the desk
 * clears the date, and typing the date loads the opening balance, so the desk comes first. Adding
 * or deleting a line recomputes the closing balance, saves at once and reads the waiting documents
 * again. Each save checks the right to reopen a finalised register before writing, and has the
 * database validate the balances afterwards.
 */
#include "cashbank/cash/BOCasa.h"

#include "cashbank/CashBankRows.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "platform/db/Connection.h"

namespace pv {

using namespace pv::cashbank;

namespace cashregister {

// The right that reopens a finalised register: the full right on the cash
// desks' command.
constexpr int CashDesksTag = -9886;
constexpr int FullRight = 2;

} // namespace cashregister

TQivClientDataSet* TFBOCasa::DocAsociat() const { return Component<TQivClientDataSet>(QStringLiteral("DocAsociat")); }

TQivClientDataSet* TFBOCasa::qCasa() const { return Component<TQivClientDataSet>(QStringLiteral("qCasa")); }

void TFBOCasa::BOManager__OnInitializeDictionary()
{
    // Set before opening, as the query reads it then. Location 1 stands in when there is no
    // dictionary.
    setParam(qCasa(), "IdLocatie", FBODictionary() ? FBODictionary()->GetHostLocation() : 1);
    qCasa()->close();
    qCasa()->open();
}

QString TFBOCasa::GetMasterSQL()
{
    // The left joins keep a register readable when its desk or location is not found; the inner
    // join requires its cash part.
    return QStringLiteral(
        "select M.IdSpatiu, M.IdDocumentFinanciarMaster, M.IdOperator, M.Numar, M.Data, M.ValoareTotala, M.IsFinalizat, "
        "M.DataIntroducere, M.IsAnulat, M.Descriere, R.IdCasa, R.SoldInitial, R.SoldFinal, C.Denumire as Casa, "
        "P.Nume as Locatie from _DocumentFinanciarMaster M "
        "inner join _C_RegistruCasa R on R.IdSpatiu = M.IdSpatiu and R.IdDocumentFinanciarMaster = M.IdDocumentFinanciarMaster "
        "left join _Casa C on C.IdCasa = R.IdCasa left join _PunctLucruPropriu P on P.IdSpatiu = C.IdLocatie "
        "where M.IdSpatiu = %d and M.IdDocumentFinanciarMaster = %d");
}

void TFBOCasa::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    // The key is taken before the first save, because AddDocument copies it into the lines.
    F(m, "IdDocumentFinanciarMaster")->setValue(GetNextId(QStringLiteral("DocumentFinanciarMaster")));
    F(m, "IdSpatiu")->setValue(FBODictionary() ? FBODictionary()->GetHostLocation() : 1);
    F(m, "IsFinalizat")->setValue(0);
    F(m, "IsAnulat")->setValue(0);
    F(m, "IdOperator")->setValue(DictionaryUserId());
    F(m, "DataIntroducere")->setValue(QDateTime(GetServerDate(), QTime()));
    F(m, "SoldInitial")->setAsMoney(Money());
    F(m, "SoldFinal")->setAsMoney(Money());
}

void TFBOCasa::BOManager_M_OnCheckMaster()
{
    ds::DataSet* m = Master();
    if (F(m, "IdCasa")->isNull())
        RaiseError(QStringLiteral("Alegeti o casa!"));
    if (F(m, "Data")->isNull())
        RaiseError(QStringLiteral("Introduceti data registrului!"));
}

// Looks at the value as last stored, not at the tick on screen, so a register being reopened still
// counts as finalised. A new one never does.
bool TFBOCasa::finalisedStored() const
{
    ds::DataSet* m = Master();
    return m->state() != ds::DataSetState::Insert && m->updateStatus() != ds::UpdateStatus::Inserted
           && F(m, "IsFinalizat")->oldValue().toInt() == 1;
}

bool TFBOCasa::CanInsertDetail()
{
    ds::DataSet* m = Master();
    // Uses the current value, so ticking the register as finalised locks its lines even before
    // saving.
    return hasRow(m) && F(m, "IsFinalizat")->asInteger() != 1;
}

bool TFBOCasa::CanDeleteDetail() { return CanInsertDetail() && hasRow(Detail()); }

void TFBOCasa::MasterIdCasaValidate(ds::Field* Sender)
{
    // Tested before the null check: with lines present the desk cannot even be cleared.
    if (hasRow(Detail()))
        RaiseError(QStringLiteral("Nu puteti modifica casa deoarece aveti elemente in registrul de casa!"));
    if (Sender->isNull())
        return;
    TQivClientDataSet* desks = qCasa();
    if (!desks->isActive())
        BOManager__OnInitializeDictionary();
    // A successful locate moves qCasa to the desk, and only then is IsActiv read from the right
    // row; the two tests cannot be swapped.
    if (!desks->locate(QStringLiteral("IdCasa"), Sender->value()) || F(desks, "IsActiv")->asInteger() != 1)
        RaiseError(QStringLiteral("Casa nu este activa!"));
}

void TFBOCasa::MasterIdCasaChange(ds::Field*)
{
    // The opening balance is the desk's: a date already typed is asked again.
    if (!F(Master(), "Data")->isNull())
        F(Master(), "Data")->clear();
}

void TFBOCasa::MasterDataValidate(ds::Field* Sender)
{
    if (Sender->isNull())
        return;
    // The opening balance is looked up by desk and date, so a date without a desk is refused.
    // Clearing the date is always allowed.
    if (F(Master(), "IdCasa")->isNull())
        RaiseError(QStringLiteral("Alegeti intai o casa!"));
    if (FBODictionary())
        FBODictionary()->CheckPeriodOpen(Sender->asDateTime());
}

void TFBOCasa::MasterDataChange(ds::Field* Sender)
{
    if (!Sender->isNull())
        LoadOpeningBalance();
}

void TFBOCasa::LoadOpeningBalance()
{
    ds::DataSet* m = Master();
    db::Params p;
    p.set(QStringLiteral("@Data"), QDateTime(F(m, "Data")->asDateTime().date(), QTime()));
    p.set(QStringLiteral("@IdCasa"), F(m, "IdCasa")->value());
    const db::ResultSet rs = RequireProgramConnection().callProcedure(QStringLiteral("_C_GetSoldInitialCasa"), p);
    // Without an answer both balances stay as they are.
    if (rs.isEmpty())
        return;
    // The closing balance the procedure returns becomes the opening balance here.
    F(m, "SoldInitial")->setAsMoney(moneyOf(rs.value(0, QStringLiteral("SoldFinal"))));
    if (rs.value(0, QStringLiteral("IsOlder")).toInt() == 1)
        ShowMessage(QStringLiteral("Exista un registru de casa mai vechi nefinalizat. \rSoldul initial al registrului de "
                                   "casa curent se va modifica la finalizarea registrului de casa anterior! "));
    if (rs.value(0, QStringLiteral("IsNewer")).toInt() == 1)
        ShowMessage(QStringLiteral("Exista un registru de casa mai nou finalizat. \rLa finalizarea acestui registru de "
                                   "casa cel ulterior se va definaliza!"));
    CalculateBalance();
}

void TFBOCasa::CalculateBalance()
{
    ds::DataSet* m = Master();
    if (!hasRow(m))
        return;
    Money sum = moneyOf(F(m, "SoldInitial")->value());
    ds::DataSet* d = Detail();
    if (d->isActive())
        for (int row = 0; row < d->recordCount(); ++row) {
            // Values carry no direction: Sens "I" adds and anything else subtracts. With an
            // opening balance of 100, an "I" line of 50 and another line of 30, the closing
            // balance is 120.
            const Money v = moneyOf(d->value(row, F(d, "ValDocument")));
            sum += d->value(row, F(d, "Sens")).toString() == QLatin1String("I") ? v : -v;
        }
    // Written only when it differs, so recomputing an unchanged register does not put it into
    // edit.
    if (F(m, "SoldFinal")->isNull() || moneyOf(F(m, "SoldFinal")->value()) != sum) {
        if (m->state() == ds::DataSetState::Browse)
            m->edit();
        F(m, "SoldFinal")->setAsMoney(sum);
    }
}

void TFBOCasa::RefreshCandidates()
{
    ds::DataSet* m = Master();
    TQivClientDataSet* desks = qCasa();
    if (!hasRow(m) || F(m, "IdCasa")->isNull())
        return;
    if (!desks->isActive())
        BOManager__OnInitializeDictionary();
    if (!desks->locate(QStringLiteral("IdCasa"), F(m, "IdCasa")->value()))
        return;
    // The desk decides which documents are offered: those of its location and currency. The rows
    // are read again but the current one is kept.
    setParam(DocAsociat(), "IdSpatiu", F(desks, "IdLocatie")->value());
    setParam(DocAsociat(), "IdValuta", F(desks, "IdValuta")->value());
    reopenKeepingRow(DocAsociat());
}

void TFBOCasa::AddDocument()
{
    TQivClientDataSet* c = DocAsociat();
    if (!hasRow(c) || !CanInsertDetail())
        return;
    ds::DataSet* d = Detail();
    ds::DataSet* m = Master();
    // The register's own pending edit is posted before lines are touched.
    if (m->state() != ds::DataSetState::Browse)
        m->post();
    if (!d->isActive())
        SyncMasterDetail();
    const QVariant doc = F(c, "IdDocumentFinanciar")->value();
    const QVariant spatiu = F(c, "IdSpatiu")->value();
    // A document is known by its id and space together, so the same id from another space is not a
    // duplicate. The search ends before the append, so the new line is not compared with itself.
    for (int row = 0; row < d->recordCount(); ++row)
        if (d->value(row, F(d, "IdDocumentFinanciar")) == doc && d->value(row, F(d, "IdSpatiu")) == spatiu)
            RaiseError(QStringLiteral("Aceast document a mai fost introdus!"));
    d->append();
    for (const char* name : {"IdDocumentFinanciar", "IdSpatiu", "Data", "Numar", "TipDocument", "Sens", "ValDocument",
                             "Curs"})
        F(d, name)->setValue(F(c, name)->value());
    F(d, "IdDocumentFinanciarMaster")->setValue(F(m, "IdDocumentFinanciarMaster")->value());
    d->post();
    // Before Save, so the line and the new closing balance are stored together.
    CalculateBalance();
    try {
        Save();
    } catch (...) {
        // The database kept no line: the client keeps none either.
        d->cancelUpdates();
        // The balance already included the cancelled line, so it is worked out again before the
        // error goes on to the caller.
        CalculateBalance();
        RefreshCandidates();
        throw;
    }
    RefreshCandidates();
}

void TFBOCasa::BOManager_MD_OnCheckDetail()
{
    ds::DataSet* d = Detail();
    // The direction is in Sens, so a negative value would turn it round; zero passes.
    if (moneyOf(F(d, "ValDocument")->value()) < Money())
        RaiseError(QStringLiteral("Introduceti valoarea documentului"));
    if (F(d, "Data")->isNull())
        RaiseError(QStringLiteral("Introduceti data documentului!"));
}

void TFBOCasa::BOManager_MD_OnDeleteDetail()
{
    TFBOMasterDetail::BOManager_MD_OnDeleteDetail();
    // The line is gone by now, so the balance leaves it out. The waiting documents are read only
    // after the save, when the database knows of the removal.
    CalculateBalance();
    Save();
    RefreshCandidates();
}

void TFBOCasa::BOManager__BeforeUpdatesRegister()
{
    TFBOMasterDetail::BOManager__BeforeUpdates();
    ds::DataSet* m = Master();
    if (!hasRow(m))
        return;
    // Opening a finalised register again is a right, not a tick.
    if (finalisedStored() && F(m, "IsFinalizat")->asInteger() != 1
        && DictionaryUserActionRight(cashregister::CashDesksTag) < cashregister::FullRight)
        RaiseError(QStringLiteral("Nu aveti dreptul sa definalizati registrul de casa!"));
    // Worked out once more so that the stored balance matches the lines. This may put the register
    // into edit, hence the post that follows.
    CalculateBalance();
    if (m->state() != ds::DataSetState::Browse)
        m->post();
}

void TFBOCasa::BOManager__AfterUpdatesTran()
{
    ds::DataSet* m = Master();
    if (!hasRow(m))
        return;
    // Only the key is passed: the procedure works from the rows just written.
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), F(m, "IdSpatiu")->value());
    p.set(QStringLiteral("@IdDocumentFinanciarMaster"), F(m, "IdDocumentFinanciarMaster")->value());
    RequireProgramConnection().callProcedure(QStringLiteral("_C_ValideazaSolduriCasa"), p);
}

} // namespace pv

#include "moc_BOCasa.cpp"
