/*
 * Keeps one profit-tax computation and moves it through its steps, where step N works on the lines
 * whose NrGrup is N - 1. The form calls InitStep, ComputeStep and EnterStep in that order; the
 * first two do nothing when the saved Step has already reached the page. The Step field is the
 * record of progress, m_shownStep selects the group shown and given to new lines, and m_failed
 * carries the outcome of the last evaluation. Database procedures work on stored rows, so the
 * master is saved before each call.
 */
#include "ledger/profittax/BOCalculImpozitProfit.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"

namespace pv {

namespace profittaxbo {

ds::Field* taxField(ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

bool editing(ds::DataSet* d)
{
    return d->state() == ds::DataSetState::Edit || d->state() == ds::DataSetState::Insert;
}

} // namespace profittaxbo

using profittaxbo::taxField;


TQivClientDataSet* TFBOCalculImpozitProfit::Balanta() const { return Component<TQivClientDataSet>(QStringLiteral("Balanta")); }

// Gives 0 when no computation is open, which compares as "nothing evaluated yet" in the step
// checks.
int TFBOCalculImpozitProfit::SavedStep()
{
    ds::DataSet* m = Master();
    return m->isActive() && !m->isEmpty() ? taxField(m, "Step")->asInteger() : 0;
}

bool TFBOCalculImpozitProfit::CanInsertDetail() { return InDetail && RightsLevel() >= 1 && Master()->isActive(); }
bool TFBOCalculImpozitProfit::CanModifyDetail() { return CanInsertDetail(); }
// Template lines are never deleted here: other computations read them.
bool TFBOCalculImpozitProfit::CanDeleteDetail() { return false; }

void TFBOCalculImpozitProfit::BOManager_M_OnPutMasterId()
{
    taxField(Master(), "IdCalculImpozit")->setValue(GetNextId(QStringLiteral("CalculImpozit")));
    taxField(Master(), "State")->setValue(0);
    // Step is zeroed before IdTemplate is written, since MasterIdTemplateValidate refuses a
    // template once Step is above 0.
    taxField(Master(), "Step")->setValue(0);
    // The first active template is the one a new computation follows.
    if (auto* t = Component<ds::DataSet>(QStringLiteral("qMacheta"))) {
        if (!t->isActive())
            t->open();
        if (!t->isEmpty()) {
            // The template dataset may already be open and standing on another row, so it is moved
            // to the first one explicitly.
            t->first();
            taxField(Master(), "IdTemplate")->setValue(taxField(t, "IdTemplate")->value());
        }
    }
}

void TFBOCalculImpozitProfit::BOManagerInitializeDictionary()
{
    if (auto* t = Component<ds::DataSet>(QStringLiteral("qMacheta"))) {
        t->close();
        t->open();
    }
}

void TFBOCalculImpozitProfit::MasterIdTemplateValidate(ds::Field* Sender)
{
    if (Sender->isNull())
        RaiseError(QStringLiteral("Alegeti macheta de calcul!"));
    if (taxField(Master(), "Step")->asInteger() > 0)
        RaiseError(QStringLiteral("Macheta nu se mai poate schimba dupa calculul primului pas!"));
}

void TFBOCalculImpozitProfit::MasterIdTemplateChange(ds::Field*)
{
    // The pages show the lines of the chosen template at once.
    if (Detail()->isActive())
        SyncMasterDetail();
}

void TFBOCalculImpozitProfit::BOManager_M_OnCheckMaster()
{
    ds::DataSet* m = Master();
    if (taxField(m, "DataStart")->isNull() || taxField(m, "DataEnd")->isNull())
        RaiseError(QStringLiteral("Introduceti perioada!"));
    // Equal dates pass, so a period of a single day is accepted.
    if (taxField(m, "DataStart")->asDateTime() > taxField(m, "DataEnd")->asDateTime())
        RaiseError(QStringLiteral("Data de inceput este dupa data de sfarsit!"));
    if (taxField(m, "IdTemplate")->isNull())
        RaiseError(QStringLiteral("Alegeti macheta de calcul!"));
}

void TFBOCalculImpozitProfit::BOManager_MD_OnPutDetailId()
{
    // A line added on a page belongs to the page's group.
    ds::DataSet* d = Detail();
    taxField(d, "IdTemplateDetail")->setValue(GetNextId(QStringLiteral("CalculImpozitTemplateDetail")));
    taxField(d, "IdTemplate")->setValue(taxField(Master(), "IdTemplate")->value());
    // The group must match the filter set by filterLines, or the new line would vanish from its
    // page: on page 3 both use NrGrup 2.
    taxField(d, "NrGrup")->setValue(m_shownStep - 1);
    taxField(d, "NrIteratieGrup")->setValue(1);
    taxField(d, "IdCalculImpozit")->setValue(taxField(Master(), "IdCalculImpozit")->value());
    taxField(d, "IsManual")->setValue(0);
}

void TFBOCalculImpozitProfit::BOManager_MD_OnSyncMasterDetail()
{
    // The base fills the lines first, then the filter of the shown page is put back. The trial
    // balance is read again only if the computation has changed.
    TFBOMasterDetail::BOManager_MD_OnSyncMasterDetail();
    filterLines(m_shownStep);
    LoadBalanta(false);
}

void TFBOCalculImpozitProfit::LinesBeforePost(ds::DataSet* DataSet)
{
    DetailBeforePost(DataSet);
    // The value row belongs to this computation; a value typed by the user
    // stays through later evaluations.
    taxField(DataSet, "IdCalculImpozit")->setValue(taxField(Master(), "IdCalculImpozit")->value());
    ds::Field* v = taxField(DataSet, "Value");
    // On an insert, a value that is present counts as typed; on an edit, only a value that differs
    // from the old one does. Changing just the name of a line therefore leaves IsManual as it was,
    // and nothing here sets it back to 0.
    if (DataSet->state() == ds::DataSetState::Insert ? !v->isNull() : v->value() != v->oldValue())
        taxField(DataSet, "IsManual")->setValue(1);
}

void TFBOCalculImpozitProfit::LoadBalanta(bool force)
{
    TQivClientDataSet* b = Balanta();
    // Without a current computation the key becomes -1, and the dataset is reopened with it
    // instead of keeping the previous computation's rows.
    const QVariant id = Master()->isActive() && !Master()->isEmpty() ? taxField(Master(), "IdCalculImpozit")->value() : QVariant(-1);
    // The parameter list has to be fetched before paramByName can be used on it.
    if (b->params().isEmpty())
        b->fetchParams();
    if (!force && b->isActive() && b->paramByName(QStringLiteral("IdCalculImpozit")).value == id)
        return;
    b->close();
    b->paramByName(QStringLiteral("IdCalculImpozit")).value = id;
    b->open();
}

// Besides filtering, remembers the step, because BOManager_MD_OnPutDetailId and the master-detail
// sync read m_shownStep later.
void TFBOCalculImpozitProfit::filterLines(int Step)
{
    m_shownStep = Step;
    ds::DataSet* d = Detail();
    d->setFilter(QStringLiteral("NrGrup = ") + QString::number(Step - 1));
    d->setFiltered(true);
}

void TFBOCalculImpozitProfit::saveMaster()
{
    ds::DataSet* m = Master();
    if (profittaxbo::editing(m))
        m->post();
    if (HasChanges())
        Save();
}

// Writes the step and saves at once, so progress survives closing the computation. The master may
// already be in edit, in which case that edit is posted along with it.
void TFBOCalculImpozitProfit::setStep(int Step)
{
    ds::DataSet* m = Master();
    if (!profittaxbo::editing(m))
        m->edit();
    taxField(m, "Step")->setValue(Step);
    m->post();
    Save();
}

void TFBOCalculImpozitProfit::InitStep(int Step)
{
    // Only the first page has data to prepare, and a computation already past it keeps its stored
    // balance until RecalculStep lowers Step.
    if (Step != 1 || SavedStep() >= 1)
        return;
    saveMaster();
    {
        db::Connection& con = RequireProgramConnection();
        DataModuleTransactionScope tran;
        db::Params p;
        p.set(QStringLiteral("@IdCalculImpozit"), taxField(Master(), "IdCalculImpozit")->value());
        p.set(QStringLiteral("@DataSfarsit"), taxField(Master(), "DataEnd")->value());
        con.callProcedure(QStringLiteral("_C_CalculImpozit_BalantaVerificare5Eg"), p);
        tran.commit();
    }
    // Forced, because the key is unchanged and the unforced call would keep the rows read before
    // the procedure ran.
    LoadBalanta(true);
}

void TFBOCalculImpozitProfit::ComputeStep(int Step)
{
    // Cleared before the early return, so a page evaluated earlier does not report the failure of
    // another one.
    m_failed = false;
    if (SavedStep() >= Step)
        return;
    try {
        // A computation not saved yet is written first: the evaluation
        // reads its value rows by its key.
        saveMaster();
        {
            db::Connection& con = RequireProgramConnection();
            DataModuleTransactionScope tran;
            db::Params p;
            p.set(QStringLiteral("@IdCalculImpozit"), taxField(Master(), "IdCalculImpozit")->value());
            p.set(QStringLiteral("@NrGrup"), Step - 1);
            con.callProcedure(QStringLiteral("_C_CalculImpozit_Parse"), p);
            tran.commit();
        }
        // Step is raised only after the commit: a failed evaluation leaves it lower and the page
        // can be tried again. For step 3 the procedure gets group 2 and then Step 3 is saved.
        setStep(Step);
        SyncMasterDetail();
    } catch (const EAbort&) {
        // An abort is passed on without a message, while the two error types below are shown and
        // end here; callers learn of those through Failed().
        m_failed = true;
        throw;
    } catch (const EQivException& e) {
        m_failed = true;
        TranslatedMessageDlg(e.message(), MessageKind::Error, MessageButtons::Ok);
    } catch (const db::DbError& e) {
        m_failed = true;
        TranslatedMessageDlg(e.message(), MessageKind::Error, MessageButtons::Ok);
    }
}

void TFBOCalculImpozitProfit::EnterStep(int Step)
{
    // After a successful ComputeStep the saved Step already equals this one; the check also keeps
    // a failed page from being marked as evaluated. The filter is set in both cases, so a failed
    // page still shows its own lines.
    if (!m_failed && SavedStep() < Step)
        setStep(Step);
    filterLines(Step);
}

void TFBOCalculImpozitProfit::ShowStep(int Step) { filterLines(Step); }

void TFBOCalculImpozitProfit::RecalculStep(int Step)
{
    saveMaster();
    // With Step saved as 4, recalculating page 2 stores 1, evaluates group 1 and stores 2, which
    // leaves pages 3 and 4 to be evaluated on entry. For page 1 it stores 0, and that lets
    // InitStep take the trial balance again.
    if (SavedStep() >= Step)
        setStep(Step - 1);
    InitStep(Step);
    ComputeStep(Step);
    EnterStep(Step);
}

} // namespace pv

#include "moc_BOCalculImpozitProfit.cpp"
