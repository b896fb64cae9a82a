/*
 * Gathers an agent's receipts on a border, keeps their total and confirms the border. Adding
 * receipts needs the date, agent and type first, because they select the candidates; the picker's
 * handler then copies the chosen rows, saves and recalculates. On a finalised border the save
 * steps check the lines and the total, take a number if there is none and, for a cash type, call
 * the transfer procedure. The picker, AddReceipt and AfterReceiptsAdded share the "Chitante"
 * dataset and its current row.
 */
#include "payments/receipts/BOBorderouChitante.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "platform/db/Connection.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

namespace receiptborder {

// Written into IdTipDocument of each new border by BOManager_M_OnPutMasterId.
constexpr int BorderType = -2026711;
// The Cod in qTip that makes a border a cash deposit; see IsCashDeposit.
const char* const CashDepositCode = "TAC";

ds::Field* BorderF(const ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

// A null or closed dataset counts as empty, so callers need no test of their own before reading
// fields.
bool HasRows(const ds::DataSet* d) { return d && d->isActive() && !d->isEmpty(); }

} // namespace receiptborder

using receiptborder::BorderF;
using receiptborder::HasRows;

// The left joins keep the border's row when it has no _BorderouChitante row or no bank document;
// those columns are then null. The two %d stand for IdSpatiu and IdDocumentFinanciarMaster, in
// that order.
QString TFBOBorderouChitante::GetMasterSQL()
{
    return QStringLiteral(
        "select M.IdSpatiu, M.IdDocumentFinanciarMaster, M.IdOperator, M.Numar, M.Data, M.ValoareTotala, M.IsFinalizat, "
        "M.DataIntroducere, M.IsAnulat, M.Descriere, M.IdTipDocument, M.IdPersoana, M.IdValuta, B.IdExplicatie, "
        "B.IdCasaVarsamant, X.IdDocumentFinanciar as IdDocumentFinanciarBanca, F.Data as DataBanca "
        "from _DocumentFinanciarMaster M "
        "left join _BorderouChitante B on B.IdSpatiu = M.IdSpatiu and B.IdDocumentFinanciarMaster = M.IdDocumentFinanciarMaster "
        "left join _DocumentFinanciarMasterXDoc X on X.IdDocumentFinanciarMaster = M.IdDocumentFinanciarMaster and X.Tip = 'BI' "
        "left join _DocumentFinanciar F on F.IdSpatiu = X.IdSpatiu and F.IdDocumentFinanciar = X.IdDocumentFinanciar "
        "where M.IdSpatiu = %d and M.IdDocumentFinanciarMaster = %d");
}

// Closing before opening makes the lists read again when they were already open. A list that the
// module lacks is skipped.
void TFBOBorderouChitante::BOManager__OnInitializeDictionary()
{
    for (const char* name : {"qAgent", "qTip", "qCasa"})
        if (auto* list = Component<ds::DataSet>(QLatin1String(name))) {
            list->close();
            list->open();
        }
}

void TFBOBorderouChitante::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    BorderF(m, "IdSpatiu")->setValue(-1);
    // The key is taken from the counter at once, so the receipt lines can copy it before the
    // border is saved. Numar stays empty here, since a number is taken only on confirmation.
    BorderF(m, "IdDocumentFinanciarMaster")->setValue(GetNextId(QStringLiteral("DocumentFinanciarMaster")));
    BorderF(m, "IdOperator")->setValue(DictionaryUserId());
    BorderF(m, "IdTipDocument")->setValue(receiptborder::BorderType);
    BorderF(m, "IsAnulat")->setValue(0);
    BorderF(m, "IsFinalizat")->setValue(0);
    BorderF(m, "ValoareTotala")->setAsMoney(Money());
    BorderF(m, "DataIntroducere")->setValue(GetServerDateTime());
}

void TFBOBorderouChitante::BOManager_MD_OnPutDetailId()
{
    BorderF(Detail(), "IdDocumentFinanciarMaster")->setValue(BorderF(Master(), "IdDocumentFinanciarMaster")->value());
    BorderF(Detail(), "Tip")->setValue(QStringLiteral("C"));
}

// Lines may be added or removed only while IsFinalizat is 0; without a master row the border
// counts as not open.
bool TFBOBorderouChitante::isOpen() const
{
    ds::DataSet* m = Master();
    return HasRows(m) && BorderF(m, "IsFinalizat")->asInteger() == 0;
}

bool TFBOBorderouChitante::CanInsertDetail() { return isOpen(); }

bool TFBOBorderouChitante::CanDeleteDetail() { return isOpen() && HasRows(Detail()); }

void TFBOBorderouChitante::BOManager_MD_OnAddDetail()
{
    // These three fields become the parameters of the candidates' query below, so none of them may
    // be empty.
    ds::DataSet* m = Master();
    if (BorderF(m, "Data")->isNull())
        RaiseError(QStringLiteral("Alegeti data borderoului!"));
    if (BorderF(m, "IdPersoana")->isNull())
        RaiseError(QStringLiteral("Alegeti agentul!"));
    if (BorderF(m, "IdExplicatie")->isNull())
        RaiseError(QStringLiteral("Alegeti tipul borderoului!"));
    auto* candidates = Component<ds::DataSet>(QStringLiteral("Chitante"));
    // The picker and its handler are made once and used again; only the candidates are read anew
    // on each call.
    if (!m_picker) {
        m_picker = TFFLookupForm::Create1(this, false, QString(), QStringLiteral("Chitante agent"), candidates);
        m_picker->setObjectName(QStringLiteral("FLookupFormMultiSelect"));
        m_picker->cxGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
        m_picker->cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_picker->OnAdd = [this](QObject*) {
            ds::DataSet* list = m_picker->dsLookup->dataSet();
            // The row numbers are copied from the selection before the loops below move the list's
            // cursor.
            QList<int> rows;
            for (const QModelIndex& i : m_picker->cxGrid1->selectionModel()->selectedRows())
                rows << i.row();
            if (ShowMessage(QStringLiteral("Doriti adaugarea inregistrarilor selectate?"), MessageKind::Confirmation,
                            MessageButtons::YesNo)
                    != MessageButton::Yes
                || rows.isEmpty() || !HasRows(list))
                return;
            std::sort(rows.begin(), rows.end());
            // The keys first: adding a receipt rereads nothing, but the
            // rows are taken as they were when chosen.
            QList<QPair<QVariant, QVariant>> keys;
            for (int r : rows) {
                // Grid rows count from 0 and records from 1: selected rows 4 and 2, once sorted,
                // are read as records 3 and 5.
                list->setRecNo(r + 1);
                keys.append({BorderF(list, "IdSpatiu")->value(), BorderF(list, "IdDocumentFinanciar")->value()});
            }
            // AddReceipt copies the candidates' current row, so the cursor is first brought to
            // each key. A key no longer in the list runs the search to the end and is skipped.
            for (const auto& key : keys) {
                for (list->first(); !list->eof(); list->next())
                    if (BorderF(list, "IdSpatiu")->value() == key.first
                        && BorderF(list, "IdDocumentFinanciar")->value() == key.second)
                        break;
                if (!list->eof())
                    AddReceipt();
            }
            AfterReceiptsAdded();
        };
    }
    // Parameters are set while the query is closed, so that open() reads with the new values. The
    // last one is midnight after the border's day, so a receipt from 23:59 of that day still lies
    // before it.
    candidates->close();
    candidates->params().set(QStringLiteral("IdAgent"), BorderF(m, "IdPersoana")->value());
    candidates->params().set(QStringLiteral("IdExplicatie"), BorderF(m, "IdExplicatie")->value());
    // On or before the border's day.
    candidates->params().set(QStringLiteral("DataUrmatoare"),
                             QDateTime(BorderF(m, "Data")->asDateTime().date().addDays(1), QTime()));
    candidates->open();
    RunModal(*m_picker);
}

// Adds the candidate under the cursor as one line; the caller must position the list first.
// Nothing is added when the list is empty or the row has no document key. The link to the border
// and Tip are set in BOManager_MD_OnPutDetailId, not here.
void TFBOBorderouChitante::AddReceipt()
{
    auto* candidates = Component<ds::DataSet>(QStringLiteral("Chitante"));
    if (!HasRows(candidates) || BorderF(candidates, "IdDocumentFinanciar")->isNull())
        return;
    ds::DataSet* d = Detail();
    // Settles a line still being edited before a new one is appended.
    d->checkBrowseMode();
    d->append();
    BorderF(d, "IdSpatiu")->setValue(BorderF(candidates, "IdSpatiu")->value());
    BorderF(d, "IdDocumentFinanciar")->setValue(BorderF(candidates, "IdDocumentFinanciar")->value());
    BorderF(d, "Numar")->setValue(BorderF(candidates, "Numar")->value());
    BorderF(d, "Data")->setValue(BorderF(candidates, "Data")->value());
    BorderF(d, "ValDocument")->setValue(BorderF(candidates, "ValDocument")->value());
    BorderF(d, "part_chit")->setValue(BorderF(candidates, "part_chit")->value());
    d->post();
}

// Called once after a batch of receipts, not after each. The save comes before the candidates are
// read again, so the query runs against a database that already holds the new lines.
void TFBOBorderouChitante::AfterReceiptsAdded()
{
    Save();
    CalculValori();
    if (auto* candidates = Component<ds::DataSet>(QStringLiteral("Chitante"))) {
        candidates->close();
        candidates->open();
    }
}

// The total is always rebuilt from the lines, not adjusted: receipts of 100.00 and 50.50 give
// 150.50, and removing the second gives 100.00. A closed or empty detail gives zero.
void TFBOBorderouChitante::CalculValori()
{
    ds::DataSet* m = Master();
    if (!HasRows(m))
        return;
    Money sum;
    if (Detail()->isActive()) {
        ds::DataSet rows;
        // A clone has its own cursor, so summing does not move the line the user stands on.
        rows.cloneCursor(*Detail(), true);
        for (rows.first(); !rows.eof(); rows.next())
            sum += BorderF(&rows, "ValDocument")->asMoney();
    }
    // A master already being edited or inserted stays in that state; edit() is called only from
    // Browse. The post below ends either case.
    if (m->state() == ds::DataSetState::Browse)
        m->edit();
    BorderF(m, "ValoareTotala")->setAsMoney(sum);
    m->post();
}

void TFBOBorderouChitante::BOManager_MD_OnDeleteDetailBorder()
{
    if (!CanDeleteDetail())
        return;
    // The removal is saved straight away, as additions are, and the total is then rebuilt from the
    // remaining lines.
    Detail()->deleteRecord();
    Save();
    CalculValori();
}

// The lines were picked from this agent's receipts, so another agent can be chosen only once the
// border is empty.
void TFBOBorderouChitante::MasterIdPersoanaValidate(ds::Field*)
{
    if (HasRows(Detail()))
        RaiseError(QStringLiteral("Nu puteti modifica agentul daca aveti chitante in borderou!"));
}

void TFBOBorderouChitante::MasterIdExplicatieChange(ds::Field*)
{
    // The callback is optional; without a form attached the change passes silently.
    if (TypeChanged)
        TypeChanged();
}

// Finds the border's type in qTip through a clone, leaving the list's own cursor alone. Spaces
// around Cod are ignored. No type chosen, a closed list or an unknown type all give false, so no
// cash desk is then asked for.
bool TFBOBorderouChitante::IsCashDeposit()
{
    auto* types = Component<ds::DataSet>(QStringLiteral("qTip"));
    ds::DataSet* m = Master();
    if (!HasRows(types) || !HasRows(m) || BorderF(m, "IdExplicatie")->isNull())
        return false;
    const QVariant id = BorderF(m, "IdExplicatie")->value();
    ds::DataSet rows;
    rows.cloneCursor(*types, true);
    for (rows.first(); !rows.eof(); rows.next())
        if (BorderF(&rows, "IdExplicatie")->value() == id)
            return BorderF(&rows, "Cod")->asString().trimmed() == QLatin1String(receiptborder::CashDepositCode);
    return false;
}

void TFBOBorderouChitante::BOManager__BeforeUpdatesBorder()
{
    TFBOMasterDetail::BOManager__BeforeUpdates();
    ds::DataSet* m = Master();
    // An unfinished border is saved without the checks below, so it may still lack receipts or a
    // cash desk.
    if (!HasRows(m) || BorderF(m, "IsFinalizat")->asInteger() != 1)
        return;
    if (!HasRows(Detail()))
        RaiseError(QStringLiteral("Alegeti cel putin o chitanta"));
    Money sum;
    ds::DataSet rows;
    rows.cloneCursor(*Detail(), true);
    for (rows.first(); !rows.eof(); rows.next())
        sum += BorderF(&rows, "ValDocument")->asMoney();
    // With lines of 150.50 and a stored total of 150.00 the user is asked; any answer other than
    // Yes aborts the save. Equal sums pass without a question.
    if (sum != BorderF(m, "ValoareTotala")->asMoney()
        && ShowMessage(QStringLiteral("Valoare chitantelor difera de valoarea borderoului!\nDoriti sa continuati?"),
                       MessageKind::Confirmation, MessageButtons::YesNo)
               != MessageButton::Yes)
        Abort();
    // BOManager__AfterUpdatesTran transfers the money for this type, so the receiving desk must be
    // known by now.
    if (IsCashDeposit() && BorderF(m, "IdCasaVarsamant")->isNull())
        RaiseError(QStringLiteral("Alegeti casa unde se depun banii!"));
}

// The procedure gets the agent, since each agent has a series of his own; the number is read from
// the first row of its result.
QString TFBOBorderouChitante::NextBorderNumber()
{
    db::Params p;
    p.set(QStringLiteral("@IdAgent"), BorderF(Master(), "IdPersoana")->value());
    const db::ResultSet rs = RequireProgramConnection().callProcedure(QStringLiteral("_GetNextNrBorderou"), p);
    return rs.value(0, QStringLiteral("Numar")).toString();
}

void TFBOBorderouChitante::BOManager__BeforeUpdatesTran()
{
    ds::DataSet* m = Master();
    // A number is taken only by a finalised border that has none, so drafts use none up and saving
    // a numbered border again keeps its number.
    if (!HasRows(m) || BorderF(m, "IsFinalizat")->asInteger() != 1 || !BorderF(m, "Numar")->asString().isEmpty())
        return;
    const QString number = NextBorderNumber();
    if (m->state() == ds::DataSetState::Browse)
        m->edit();
    BorderF(m, "Numar")->setValue(number);
    m->post();
}

void TFBOBorderouChitante::BOManager__AfterUpdatesTran()
{
    ds::DataSet* m = Master();
    // Other border types and unfinished borders move no money.
    if (!HasRows(m) || BorderF(m, "IsFinalizat")->asInteger() != 1 || !IsCashDeposit())
        return;
    db::Params p;
    // Only the border's keys are passed; the procedure finds the amount and the desk by itself.
    p.set(QStringLiteral("@IdSpatiu"), BorderF(m, "IdSpatiu")->value());
    p.set(QStringLiteral("@IdDocumentFinanciarMaster"), BorderF(m, "IdDocumentFinanciarMaster")->value());
    RequireProgramConnection().callProcedure(QStringLiteral("_DocDocumentTransferCaseBorderou"), p);
}

// The database opens the border again; the screen then shows what the
// database holds, so that the border is not finalised anywhere.
void TFBOBorderouChitante::Unconfirm()
{
    ds::DataSet* m = Master();
    if (!HasRows(m) || BorderF(m, "IsFinalizat")->asInteger() != 1)
        return;
    if (ShowMessage(QStringLiteral("Doriti sa deconfirmati borderoul?"), MessageKind::Confirmation, MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    // The keys are copied out first, because the document is reopened by them once the change is
    // done.
    const int spatiu = BorderF(m, "IdSpatiu")->asInteger();
    const int id = BorderF(m, "IdDocumentFinanciarMaster")->asInteger();
    {
        // The commit is reached only if the procedure did not throw. The block ends the
        // transaction scope before OpenDocument reads the border again.
        DataModuleTransactionScope tran;
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), spatiu);
        p.set(QStringLiteral("@IdDocumentFinanciarMaster"), id);
        RequireProgramConnection().callProcedure(QStringLiteral("_DeconfirmareBorderouCasa"), p);
        tran.commit();
    }
    OpenDocument(spatiu, id);
}

} // namespace pv

#include "moc_BOBorderouChitante.cpp"
