/*
 * Fills, confirms, unconfirms and deletes a bonus list through its master dataset (the head) and
 * its detail dataset (the lines). CalculateBonuses() takes the period from the head, has the
 * server compute the rows and copies them into the lines, which stay in memory until a save. After
 * that DetailProcentChange() recomputes a line's bonus when its percent is changed by hand. The
 * two share m_filling, which silences the handler while the rows are copied. Unconfirm() stores
 * its change through Save(), while DeleteList() runs SQL directly and then has to read the data
 * again.
 */
#include "sales/bonuses/BOAcordareBonus.h"
#include "platform/db/RowAmount.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"

namespace pv {

namespace bonuslist {

ds::Field* BonusListF(const ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

// True for a head being changed and for a new one not yet posted. Unconfirm() and DeleteList()
// refuse in both states, so neither acts on a half-typed head.
bool Editing(const ds::DataSet* d)
{
    return d->state() == ds::DataSetState::Edit || d->state() == ds::DataSetState::Insert;
}

Money AmountOf(const QVariant& v) { return pv::db::AmountOf(v); }

} // namespace bonuslist

using bonuslist::BonusListF;

// Adds a rights condition to the base rule: at level 0 a list can be read but not changed. The
// calculation, the typing of percents and the form's check boxes depend on this answer.
bool TFBOAcordareBonus::IsEditable()
{
    return TFBOMasterDetail::IsEditable() && RightsLevel() >= 1;
}

// A new list gets its id first, since BOManager_MD_OnPutDetailId() copies that id into the lines.
// It starts neither cancelled nor confirmed.
void TFBOAcordareBonus::BOManager_M_OnPutMasterId()
{
    BonusListF(Master(), "IdAcordareBonus")->setValue(GetNextId(QStringLiteral("AcordareBonus")));
    BonusListF(Master(), "IsAnulat")->setValue(0);
    BonusListF(Master(), "IsConfirmat")->setValue(0);
}

void TFBOAcordareBonus::BOManager_M_OnCheckMaster()
{
    // CalculateBonuses() passes both dates to the server as the period, so a head lacking either
    // one is refused.
    if (BonusListF(Master(), "DataInceput")->isNull())
        RaiseError(QStringLiteral("Introduceti data de inceput !"));
    if (BonusListF(Master(), "DataSfarsit")->isNull())
        RaiseError(QStringLiteral("Introduceti data de sfarsit !"));
    // Confirming is the confirming right's, also when typed in the list.
    ds::Field* confirmed = BonusListF(Master(), "IsConfirmat");
    // Only the step to confirmed needs the right. At level 1, going from 0 to 1 is refused, while
    // a list that was already 1 passes, and so does the change from 1 to 0 made by Unconfirm().
    if (confirmed->asInteger() == 1 && confirmed->oldValue().toInt() != 1 && RightsLevel() < ConfirmingRight)
        RaiseError(QStringLiteral("Nu aveti dreptul sa confirmati lista de bonusare!"));
}

void TFBOAcordareBonus::BOManager_MD_OnPutDetailId()
{
    BonusListF(Detail(), "IdAcordareBonus")->setValue(BonusListF(Master(), "IdAcordareBonus")->value());
    BonusListF(Detail(), "IdAcordareBonusDetail")->setValue(GetNextId(QStringLiteral("AcordareBonusDetail")));
}

bool TFBOAcordareBonus::BOManager_MD_OnCanModifyDetail()
{
    return Detail()->isActive() && !Detail()->isEmpty() && IsEditable();
}

// Lines come only from the calculation.
void TFBOAcordareBonus::BOManager_MD_OnAddDetail() {}

// The bonus is the percent of the margin, not of the amount collected: 1000 collected at a cost of
// 600 with 5 percent gives 400 * 5 / 100 = 20.
void TFBOAcordareBonus::DetailProcentChange(ds::Field* Sender)
{
    // During a calculation the server's bonus must stand. CalculateBonuses() sets the percent
    // before the cost, so computing here would replace that bonus with one based on an incomplete
    // line.
    if (m_filling)
        return;
    ds::DataSet* d = Sender->dataSet();
    const Money margin = BonusListF(d, "ValoareIncasata")->asMoney() - BonusListF(d, "ValoareCost")->asMoney();
    BonusListF(d, "ValoareBonus")->setValue(QVariant::fromValue(margin * Sender->asMoney() / Money::fromInt(100)));
}

// Replaces the lines with the rows the server computes for the head's period. Every refusal, and
// the user's No, comes before the first line is deleted.
void TFBOAcordareBonus::CalculateBonuses()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        RaiseError(QStringLiteral("Lista de bonusare este goala !"));
    if (!IsEditable())
        RaiseError(QStringLiteral("Lista de bonusare este confirmata sau anulata si nu poate fi recalculata!"));
    // Settles a pending edit of the head, so that the dates read next are the ones the user typed.
    m->checkBrowseMode();
    // The calculation first: its errors leave the lines as they are.
    db::Params p;
    p.set(QStringLiteral("@DataStart"), BonusListF(m, "DataInceput")->value());
    p.set(QStringLiteral("@DataEnd"), BonusListF(m, "DataSfarsit")->value());
    const db::ResultSet rows = RequireProgramConnection().callProcedure(QStringLiteral("_spCalculeazaBonus"), p);
    ds::DataSet* d = Detail();
    // The question is asked only when there are lines to lose. On any answer but Yes the computed
    // rows are dropped and the old lines stay.
    if (!d->isEmpty()
        && TranslatedMessageDlg(QStringLiteral("Bonusurile calculate deja vor fi inlocuite. Continuati?"),
                                MessageKind::Confirmation, MessageButtons::YesNo)
               != MessageButton::Yes)
        return;
    const auto col = [&rows](const char* name) { return rows.columnIndex(QLatin1String(name)); };
    d->disableControls();
    m_filling = true;
    try {
        // A line still being edited is settled before the deletion starts. Each deletion leaves
        // the cursor on a remaining line, so the loop needs no step forward and ends when the
        // dataset is empty.
        d->checkBrowseMode();
        d->first();
        while (!d->isEmpty())
            d->deleteRecord();
        for (const auto& r : rows.rows) {
            d->append();
            BonusListF(d, "IdPersoana")->setValue(r[col("IdPersoana")]);
            // The person's name arrives in the column "Agent"; the other values are copied between
            // columns and fields of the same name.
            BonusListF(d, "Persoana")->setValue(r[col("Agent")]);
            BonusListF(d, "IdDocument")->setValue(r[col("IdDocument")]);
            BonusListF(d, "DataDocument")->setValue(r[col("DataDocument")]);
            BonusListF(d, "NumarDocument")->setValue(r[col("NumarDocument")]);
            BonusListF(d, "IdProdus")->setValue(r[col("IdProdus")]);
            BonusListF(d, "Produs")->setValue(r[col("Produs")]);
            BonusListF(d, "DataIncasare")->setValue(r[col("DataIncasare")]);
            BonusListF(d, "ValoareIncasata")->setValue(QVariant::fromValue(bonuslist::AmountOf(r[col("ValoareIncasata")])));
            BonusListF(d, "ValoareBonus")->setValue(QVariant::fromValue(bonuslist::AmountOf(r[col("ValoareBonus")])));
            BonusListF(d, "Partener")->setValue(r[col("Partener")]);
            BonusListF(d, "TipBonus")->setValue(r[col("TipBonus")]);
            BonusListF(d, "Acordare")->setValue(r[col("Acordare")]);
            BonusListF(d, "Procent")->setValue(QVariant::fromValue(bonuslist::AmountOf(r[col("Procent")])));
            BonusListF(d, "ValoareCost")->setValue(QVariant::fromValue(bonuslist::AmountOf(r[col("ValoareCost")])));
            d->post();
        }
    } catch (...) {
        // Both settings must be undone before the error goes on. Otherwise typed percents would no
        // longer change the bonus and the grids would stay frozen.
        m_filling = false;
        d->enableControls();
        throw;
    }
    m_filling = false;
    d->first();
    d->enableControls();
}

// Takes a confirmed list back to unconfirmed. It checks the confirming right itself instead of
// asking IsEditable(), because a confirmed list does not count as editable.
void TFBOAcordareBonus::Unconfirm()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        RaiseError(QStringLiteral("Lista de bonusare este goala !"));
    if (bonuslist::Editing(m))
        RaiseError(QStringLiteral("Salvati/anulati datele inainte de deconfirmare !"));
    if (BonusListF(m, "IsConfirmat")->asInteger() != 1)
        RaiseError(QStringLiteral("Documentul nu este confirmat !"));
    if (RightsLevel() < ConfirmingRight)
        RaiseError(QStringLiteral("Nu aveti dreptul sa deconfirmati lista de bonusare!"));
    if (TranslatedMessageDlg(QStringLiteral("Doriti deconfirmarea documentului ?"), MessageKind::Confirmation,
                             MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    // The change takes the usual road of edit and save, so the head is checked again on the way.
    m->edit();
    BonusListF(m, "IsConfirmat")->setValue(0);
    Save();
}

void TFBOAcordareBonus::DeleteList()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        RaiseError(QStringLiteral("Lista de bonusare este goala !"));
    if (bonuslist::Editing(m))
        RaiseError(QStringLiteral("Salvati/anulati datele inainte de stergere !"));
    if (BonusListF(m, "IsConfirmat")->asInteger() == 1 && RightsLevel() < ConfirmingRight)
        RaiseError(QStringLiteral("Nu aveti dreptul sa stergeti o lista de bonusare confirmata!"));
    if (TranslatedMessageDlg(QStringLiteral("Doriti stergerea definitiva a documentului?"), MessageKind::Confirmation,
                             MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    // The id is taken while the cursor is still on the list; both deletes use this one value.
    const QVariant id = BonusListF(m, "IdAcordareBonus")->value();
    db::Connection& con = RequireProgramConnection();
    {
        // The block ends the transaction before the message below waits for the user, so no locks
        // are held while the box is open. The commit comes only after both deletes have succeeded.
        db::TransactionScope tran(con);
        const auto key = db::params({{QStringLiteral("id"), id}});
        con.execute(QStringLiteral("delete from _AcordareBonusDetail where IdAcordareBonus = :id"), key);
        con.execute(QStringLiteral("delete from _AcordareBonus where IdAcordareBonus = :id"), key);
        tran.commit();
    }
    TranslatedMessageDlg(QStringLiteral("Documentul s-a sters cu succes!"));
    // The deletes went past the datasets, which still hold the list until RefreshData() reads them
    // again. Controls are off meanwhile and come back on after an error too.
    m->disableControls();
    try {
        RefreshData();
    } catch (...) {
        m->enableControls();
        throw;
    }
    m->enableControls();
    // After the reading the head's cursor may be on another list, so the lines are brought in step
    // with it.
    SyncMasterDetail();
}

} // namespace pv

#include "moc_BOAcordareBonus.cpp"
