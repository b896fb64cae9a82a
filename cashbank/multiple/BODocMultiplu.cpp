/*
 * Keeps a grid of financial documents, one per master row, together with their cost-centre shares,
 * which all stand in one detail dataset and are tied to a row by IdDocumentFinanciar. A new row
 * takes the common defaults first and then those of its kind through InitNewRow; CheckRow guards
 * it when it is posted. At the save the missing splits are questioned first, then each document is
 * posted through the ledger inside the transaction, and last the saved ids are handed on. The
 * split is read by record position where the grid's cursor must stay put, and through cloned
 * cursors where rows are shown or summed. The field that holds a row's value depends on the kind,
 * so the arithmetic asks ValueField for it.
 */
#include "cashbank/multiple/BODocMultiplu.h"

#include "cashbank/CashBankRows.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/forms/FCentreCost.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include "payments/documents/NewDocumentContext.h"
#include "platform/db/Connection.h"

namespace pv {

using namespace pv::cashbank;

namespace multiple {

// The bank document kind of the firm's own bank operations.
constexpr int OwnBankDocument = -10003;
// The operation type of a salary-type document made here.
constexpr int DefaultOperationType = -120035;
// The expense type of a new split row.
constexpr int DefaultExpenseType = -120026;
// A statement's date this far back is no date: the row keeps none.
constexpr int OldestHandedDay = 3650;
// The posting flag of a confirmed document that allocates nothing.
constexpr int PostingFlag = 100;

} // namespace multiple

TFBODocMultiplu::TFBODocMultiplu(QObject* owner) : TFBOMaster(owner) {}

ds::DataSet* TFBODocMultiplu::DetailXCentruCost() const { return Component<ds::DataSet>(QStringLiteral("DetailXCentruCost")); }

TQivClientDataSet* TFBODocMultiplu::qContPropriu() const
{
    return Component<TQivClientDataSet>(QStringLiteral("qContPropriu"));
}

TQivClientDataSet* TFBODocMultiplu::qExplicatie() const
{
    return Component<TQivClientDataSet>(QStringLiteral("qExplicatie"));
}

void TFBODocMultiplu::DataModuleCreate()
{
    TFBOMaster::DataModuleCreate();
    DetailXCentruCost()->open();
}

// Opens only what is still closed, so calling it again keeps the rows already typed.
void TFBODocMultiplu::OpenEmpty()
{
    if (!Master()->isActive())
        Master()->open();
    if (!DetailXCentruCost()->isActive())
        DetailXCentruCost()->open();
}

// Builds the cursor on first use; later calls return it as it stands, so a change of the current
// document must go through ShowCurrentSplit.
ds::DataSet* TFBODocMultiplu::CurrentSplit()
{
    if (!m_currentSplit.isActive() && DetailXCentruCost()->isActive())
        ShowCurrentSplit();
    return &m_currentSplit;
}

// Points the second cursor at the shares of the current document. It is safe to call repeatedly:
// the fields are built once, the centres are reloaded only for another day, and the clone and its
// filter are renewed each time.
void TFBODocMultiplu::ShowCurrentSplit()
{
    ds::DataSet* m = Master();
    ds::DataSet* d = DetailXCentruCost();
    if (!d->isActive())
        return;
    // The centres valid on the document's date name its split.
    auto* centres = Component<TQivClientDataSet>(QStringLiteral("CentruCostLocate"));
    const QVariant date = hasRow(m) ? F(m, "Data")->value() : QVariant();
    // A row without a date, or no row at all, uses the server's day. The time is cut off so that
    // two moments of one day compare equal below and don't reload the list.
    const QVariant day = QDateTime(date.isNull() ? GetServerDate() : date.toDateTime().date(), QTime());
    if (!centres->isActive() || !SameValue(centres->paramByName(QStringLiteral("Data")).value, day)) {
        centres->close();
        setParam(centres, "Data", day);
        centres->open();
    }
    // Without a current row the filter asks for document 0.
    const int doc = hasRow(m) ? F(m, "IdDocumentFinanciar")->asInteger() : 0;
    if (m_currentSplit.fieldCount() == 0) {
        // The second cursor has the split's own columns and names their
        // centres.
        if (m_currentSplit.isActive())
            m_currentSplit.close();
        // Only the stored columns are copied; the lookup columns are added separately below and
        // bound to the centres list. As they refer to that dataset, reopening it for another day
        // needs no new fields.
        for (int i = 0; i < d->fieldCount(); ++i)
            if (d->field(i)->kind() == ds::FieldKind::Data)
                m_currentSplit.addField(d->field(i)->fieldName(), d->field(i)->dataType(), d->field(i)->size());
        for (int level = 1; level <= 10; ++level)
            m_currentSplit.addLookupField(QStringLiteral("CentruCost%1").arg(level), ds::FieldType::String, 200, centres,
                                          QStringLiteral("IdCentruCost%1").arg(level), QStringLiteral("IdCentruCost"),
                                          QStringLiteral("CentruCost"));
    }
    m_currentSplit.cloneCursor(*d, true, true);
    // The filter is put on the clone alone, so the split itself keeps showing the rows it showed
    // before.
    m_currentSplit.setFilter(QStringLiteral("IdDocumentFinanciar = %1").arg(doc));
    m_currentSplit.setFiltered(true);
    m_currentSplit.first();
}

// Closing and reopening makes the lists read their data again; a list the module doesn't have is
// skipped. The explanations depend on the document kind, so their parameter is set before opening.
void TFBODocMultiplu::BOManager__OnInitializeDictionary()
{
    for (const char* name : {"qContPropriu", "qCasa", "qValuta", "qSens"})
        if (auto* list = Component<TQivClientDataSet>(QLatin1String(name))) {
            list->close();
            list->open();
        }
    TQivClientDataSet* expl = qExplicatie();
    expl->close();
    setParam(expl, "IdTipTran", IdTipTran);
    expl->open();
}

// Gives a new row its keys and defaults. The order matters: the common values come first and
// InitNewRow last, so a kind can replace what was set here, as the bank kinds do with the
// currency.
void TFBODocMultiplu::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    F(m, "IdDocumentFinanciar")->setValue(GetNextId(QStringLiteral("DocumentFinanciar")));
    F(m, "IdTipDocument")->setValue(IdTipTran);
    TQivClientDataSet* expl = qExplicatie();
    if (!expl->isActive()) {
        setParam(expl, "IdTipTran", IdTipTran);
        expl->open();
    }
    F(m, "IdSpatiu")->setValue(FBODictionary() ? FBODictionary()->GetHostLocation() : 1);
    F(m, "IsAnulat")->setValue(0);
    F(m, "IsConfirmat")->setValue(1);
    F(m, "IsAlocat")->setValue(1);
    F(m, "IsStornat")->setValue(0);
    F(m, "SeContabilizeaza")->setValue(1);
    // Confirmed and allocated: nothing of it is left to allocate.
    F(m, "ValDisponibila")->setAsMoney(Money());
    F(m, "MomentOperare")->setValue(GetServerDateTime());
    F(m, "IdOperator")->setValue(DictionaryUserId());
    // While the flag is on SetRate returns at once, so changing the currency here can't replace
    // the rate of 1 set below.
    m_settingRate = true;
    if (FBODictionary())
        F(m, "IdValuta")->setValue(FBODictionary()->GetRonCurrencyId());
    F(m, "Sens")->setValue(NewSens);
    F(m, "Curs")->setAsMoney(Money::fromInt(1));
    m_settingRate = false;
    F(m, "IdTipDeductibilitate")->setValue(RequireProgramConnection().scalar(
        QStringLiteral("select min(IdElemDic) from _ElemDictionar where IdDic = -542 and Cod = '100'")));
    // The grid row carries both the document and its line, so it draws a second id from the line's
    // own counter.
    F(m, "IdElemDocumentFinanciar")->setValue(GetNextId(QStringLiteral("ElemDocumentFinanciar")));
    const payments::NewDocumentContext* ctx = payments::NewDocumentContext::Current();
    // Person 0 in the context means none was handed over, and the field stays empty.
    if (ctx && ctx->values.person != 0)
        F(m, "IdPersoana")->setValue(ctx->values.person);
    F(m, "IdTipOperatie")->setValue(multiple::DefaultOperationType);
    InitNewRow();
}

// The check refuses a row by raising an error; the base kind's CheckRow is empty and accepts every
// row.
void TFBODocMultiplu::BOManager_M_OnCheckMaster() { CheckRow(); }

// Looks the rate up by currency and date, and needs both. If either is missing, or defaults are
// being set, Curs keeps its value. The result is rounded to 4 decimals.
void TFBODocMultiplu::SetRate()
{
    ds::DataSet* m = Master();
    if (m_settingRate || F(m, "IdValuta")->isNull() || F(m, "Data")->isNull() || !FBODictionary())
        return;
    const double rate = FBODictionary()->GetExchangeRate(F(m, "IdValuta")->asInteger(), F(m, "Data")->asDateTime(), true);
    F(m, "Curs")->setAsMoney(Money::fromDouble(rate).rounded(4));
}

// The posting date follows the document's date on each change, replacing one typed before. The
// split is refreshed because the list of valid centres depends on this date.
void TFBODocMultiplu::MasterDataChange(ds::Field* Sender)
{
    F(Master(), "DataContabila")->setValue(Sender->value());
    SetRate();
    ShowCurrentSplit();
}

void TFBODocMultiplu::MasterIdValutaChange(ds::Field*) { SetRate(); }

// Takes the currency from the chosen account. An account not found in the list, or an emptied
// field, leaves the currency alone.
void TFBODocMultiplu::MasterIdContBancaProprieChange(ds::Field* Sender)
{
    TQivClientDataSet* accounts = qContPropriu();
    if (!accounts->isActive())
        accounts->open();
    if (!Sender->isNull() && accounts->locate(QStringLiteral("IdContBanca"), Sender->value()))
        F(Master(), "IdValuta")->setValue(F(accounts, "IdValuta")->value());
}

// Copies the percent of an active VAT code into the row. An empty code, or one with no active
// entry, leaves the percent already there.
void TFBODocMultiplu::MasterCodTVAChange(ds::Field* Sender)
{
    if (Sender->isNull())
        return;
    const QVariant percent = RequireProgramConnection().scalar(
        QStringLiteral("select min(T.Valoare) from _TVAEx E inner join _TVA T on T.IdTVA = E.IdTVA "
                       "where E.Cod = :c and E.IsActiv = 1"),
        db::params({{QStringLiteral("c"), Sender->asString()}}));
    if (!percent.isNull())
        F(Master(), "ProcTVA")->setAsMoney(moneyOf(percent));
}

// Returns record numbers counted from 1, as setRecNo wants them, while value() counts from 0.
// Matches at positions 0 and 2 give 1 and 3. Reading by position leaves the split's cursor where
// it is.
QList<int> TFBODocMultiplu::SplitRowsOf(int IdDocumentFinanciar) const
{
    QList<int> rows;
    ds::DataSet* d = DetailXCentruCost();
    if (!d->isActive())
        return rows;
    ds::Field* doc = F(d, "IdDocumentFinanciar");
    for (int row = 0; row < d->recordCount(); ++row)
        if (d->value(row, doc).toInt() == IdDocumentFinanciar)
            rows << row + 1;
    return rows;
}

Money TFBODocMultiplu::SplitTotal(int IdDocumentFinanciar) const
{
    Money total;
    ds::DataSet* d = DetailXCentruCost();
    // The list counts from 1 and value() from 0, hence the minus one.
    for (int recNo : SplitRowsOf(IdDocumentFinanciar))
        total += moneyOf(d->value(recNo - 1, F(d, "Valoare")));
    return total;
}

// A row of 100 with shares of 60 and 30 leaves 10; shares above the value give a negative rest.
// Without a current row the rest is zero.
Money TFBODocMultiplu::SplitRest() const
{
    ds::DataSet* m = Master();
    if (!hasRow(m))
        return Money();
    const QString valueField = ValueField();
    return F(m, valueField.toLatin1().constData())->asMoney() - SplitTotal(F(m, "IdDocumentFinanciar")->asInteger());
}

// Posts the row first, so its checks run and its value is settled before shares are measured
// against it. The window is created once and reused, and its ties to the split are undone after
// each showing.
void TFBODocMultiplu::ShowCostCentres()
{
    ds::DataSet* m = Master();
    ds::DataSet* d = DetailXCentruCost();
    if (!hasRow(m))
        return;
    PostIfEditing(*m);
    if (!d->isActive())
        d->open();
    ShowCurrentSplit();
    if (!m_costCentreWindow)
        m_costCentreWindow = CreateForm<TFFCentreCost>(this);
    // The window shows the current row's shares: the split is narrowed to
    // them while it is open.
    const QString filter = d->filter();
    const bool filtered = d->filtered();
    d->setFilter(QStringLiteral("IdDocumentFinanciar = %1").arg(F(m, "IdDocumentFinanciar")->asInteger()));
    d->setFiltered(true);
    // Restores the split when the function is left, by a normal return or by an error. Without it
    // the split would stay narrowed to one document, and the copy and the save would see only that
    // one's shares.
    struct Back {
        ds::DataSet* split;
        TFFCentreCost* window;
        QString filter;
        bool filtered;
        ~Back()
        {
            // A destructor must not let an error out, so a share that can't be posted is cancelled
            // instead.
            try {
                PostIfEditing(*split);
            } catch (...) {
                split->cancel();
            }
            // The closed window no longer follows the split (the copy to
            // the other rows and the save change it).
            window->DBGrid1()->dataSource()->setDataSet(nullptr);
            QObject::disconnect(split, nullptr, window, nullptr);
            // Filtering is turned off before the old text goes back, and then returns to its
            // earlier state.
            split->setFiltered(false);
            split->setFilter(filter);
            split->setFiltered(filtered);
        }
    } back{d, m_costCentreWindow, filter, filtered};
    m_costCentreWindow->ShowSplit(*this, true);
}

// Returns the level names by position, up to 4. Gaps in the middle stay as empty names, so a
// name's index still gives its level: types with Ordine 1 and 3 give a name, an empty one and a
// name. Only the empty ones at the end are cut.
QStringList TFBODocMultiplu::CostCentreLevels()
{
    // Level N is the active cost-centre type whose Ordine is N.
    QStringList names(4);
    const db::ResultSet types = RequireProgramConnection().select(
        QStringLiteral("select Ordine, Name from _C_TipCentruCost where IsActiv = 1 and Ordine between 1 and 4"));
    for (const auto& row : types.rows)
        names[row[0].toInt() - 1] = row[1].toString();
    while (!names.isEmpty() && names.last().isEmpty())
        names.removeLast();
    return names;
}

// Recomputes what is split and what is left, counting the share being typed at its present value.
// With a row of 100, stored shares of 40 and 30, and the second being retyped to 50, the clone
// gives 40, the live row adds 50, and the rest is 10.
void TFBODocMultiplu::RecalcCostCentreRest()
{
    ds::DataSet* m = Master();
    ds::DataSet* d = DetailXCentruCost();
    m_costCentreSplit = Money();
    if (!hasRow(m))
        return;
    const int doc = F(m, "IdDocumentFinanciar")->asInteger();
    // The stored shares of the row, the one being typed as it stands now.
    const bool typing = d->state() == ds::DataSetState::Edit || d->state() == ds::DataSetState::Insert;
    const QVariant current = F(d, "IdDocumentFinanciarXCentruCost")->value();
    ds::DataSet clone;
    clone.cloneCursor(*d, false, false);
    for (clone.first(); !clone.eof(); clone.next())
        if (F(&clone, "IdDocumentFinanciar")->asInteger() == doc
            && (!typing || F(&clone, "IdDocumentFinanciarXCentruCost")->value() != current))
            m_costCentreSplit += moneyOf(F(&clone, "Valoare")->value());
    if (typing)
        m_costCentreSplit += moneyOf(F(d, "Valoare")->value());
    const QString valueField = ValueField();
    m_costCentreRest = F(m, valueField.toLatin1().constData())->asMoney() - m_costCentreSplit;
}

// Adds a share that takes the whole rest: with 100 split as 60, the new one gets 40. An open edit
// is posted first so that it counts in the rest.
void TFBODocMultiplu::AddCostCentreRow()
{
    ds::DataSet* d = DetailXCentruCost();
    if (!hasRow(Master()))
        return;
    PostIfEditing(*d);
    RecalcCostCentreRest();
    // Kept aside before the append, since a recalculation while the new row is being typed would
    // overwrite the member.
    const Money left = m_costCentreRest;
    d->append();
    // With nothing left the new share is still added, but its value isn't filled in.
    if (left != Money())
        F(d, "Valoare")->setAsMoney(left);
    d->post();
}

void TFBODocMultiplu::MasterBeforeDelete(ds::DataSet*)
{
    ds::DataSet* d = DetailXCentruCost();
    const QList<int> rows = SplitRowsOf(F(Master(), "IdDocumentFinanciar")->asInteger());
    // Goes from the last record to the first, because deleting one moves up the numbers of those
    // after it. With records 2 and 5, deleting 2 first would turn 5 into 4.
    for (int i = rows.size() - 1; i >= 0; --i) {
        d->setRecNo(rows[i]);
        d->deleteRecord();
    }
}

// Ties a new share to the master's current row. Code that appends shares must therefore stand on
// the right document first.
void TFBODocMultiplu::DetailXCentruCostAfterInsert(ds::DataSet* DataSet)
{
    F(DataSet, "IdSpatiu")->setValue(F(Master(), "IdSpatiu")->value());
    F(DataSet, "IdDocumentFinanciarXCentruCost")->setValue(GetNextId(QStringLiteral("IdDocumentFinanciarXCentruCost")));
    F(DataSet, "IdDocumentFinanciar")->setValue(F(Master(), "IdDocumentFinanciar")->value());
    F(DataSet, "IdTipCheltuiala")->setValue(multiple::DefaultExpenseType);
}

void TFBODocMultiplu::CopyCostCentresToAll()
{
    ds::DataSet* m = Master();
    ds::DataSet* d = DetailXCentruCost();
    if (!hasRow(m))
        return;
    // A row still being typed is posted first, so its checks run and the walk below starts from a
    // settled grid.
    if (m->state() != ds::DataSetState::Browse)
        m->post();
    const int current = F(m, "IdDocumentFinanciar")->asInteger();
    const QList<int> own = SplitRowsOf(current);
    if (own.isEmpty())
        return;
    // Only the first share's centres are taken. A row split 60 and 40 over two centres gives the
    // other rows one share each, with the first centre and their full value. An empty level reads
    // as 0 and isn't copied.
    QList<int> centres;
    for (const char* level : {"IdCentruCost1", "IdCentruCost2", "IdCentruCost3", "IdCentruCost4"})
        centres << d->value(own.first() - 1, F(d, level)).toInt();
    const int back = m->recNo();
    const QString valueField = ValueField();
    for (int recNo = 1; recNo <= m->recordCount(); ++recNo) {
        // The master really has to move here: the insert handler takes the new share's document
        // and location from its current row.
        m->setRecNo(recNo);
        const int doc = F(m, "IdDocumentFinanciar")->asInteger();
        // Rows that already have shares are left alone, so a second run adds nothing to the rows
        // filled by the first.
        if (doc == current || !SplitRowsOf(doc).isEmpty())
            continue;
        d->append();
        F(d, "Valoare")->setAsMoney(F(m, valueField.toLatin1().constData())->asMoney());
        static const char* const Levels[] = {"IdCentruCost1", "IdCentruCost2", "IdCentruCost3", "IdCentruCost4"};
        for (int i = 0; i < 4; ++i)
            if (centres[i] != 0)
                F(d, Levels[i])->setValue(centres[i]);
        d->post();
    }
    // Brings the user back to the row the copy started from.
    m->setRecNo(back);
}

// Asks once per document without a split, so three such rows can bring three questions; the first
// answer other than Yes ends the walk. The ids are read by position, which keeps the grid's
// current row.
void AskForMissingCostCentres(ds::DataSet* documents, const std::function<bool(int)>& hasSplit)
{
    ds::Field* doc = F(documents, "IdDocumentFinanciar");
    for (int row = 0; row < documents->recordCount(); ++row) {
        if (hasSplit(documents->value(row, doc).toInt()))
            continue;
        if (ShowMessage(QStringLiteral("Pe acest document nu ati introdus centre de cost! Doriti sa continuati?"),
                        MessageKind::Confirmation, MessageButtons::YesNo)
            != MessageButton::Yes)
            Abort();
    }
}

void TFBODocMultiplu::CheckCostCentres()
{
    AskForMissingCostCentres(Master(), [this](int id) { return !SplitRowsOf(id).isEmpty(); });
}

// The base's work comes first, then the question. It is asked before the updates are sent, so a
// refusal stops the save with nothing written.
void TFBODocMultiplu::BOManager__BeforeUpdatesMultiplu()
{
    TFBO::BOManager__BeforeUpdates();
    if (AskCostCentres)
        CheckCostCentres();
}

void TFBODocMultiplu::BOManager__AfterUpdatesTran()
{
    // Each document in grid order; any error rolls the whole save back.
    ds::DataSet* m = Master();
    db::Connection& con = RequireProgramConnection();
    for (int row = 0; row < m->recordCount(); ++row) {
        // Each document gets its own fresh parameters, read by position. An error from the
        // procedure isn't caught here, as it has to reach the transaction for the rollback.
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), m->value(row, F(m, "IdSpatiu")));
        p.set(QStringLiteral("@IdDocument"), m->value(row, F(m, "IdDocumentFinanciar")));
        p.set(QStringLiteral("@Tip"), QStringLiteral("DF"));
        p.set(QStringLiteral("@External"), 0);
        p.set(QStringLiteral("@Flag"), multiple::PostingFlag);
        con.callProcedure(QStringLiteral("_C_ContareDocInTran"), p);
    }
}

void TFBODocMultiplu::BOManager__AfterUpdates()
{
    // Emptied first, so the list holds the ids of the latest save alone. The ids are those of the
    // grid at this moment, in its order.
    SavedFinancialDocuments.clear();
    ds::DataSet* m = Master();
    for (int row = 0; row < m->recordCount(); ++row) {
        const int id = m->value(row, F(m, "IdDocumentFinanciar")).toInt();
        SavedFinancialDocuments << id;
        payments::NewDocumentContext::DocumentSaved(id);
    }
}

// ------------------------------------------------------------------ bank kinds

TFBODocMultipluBanca::TFBODocMultipluBanca(QObject* owner) : TFBODocMultiplu(owner) {}

// Adds the bank defaults over the base's. The currency comes from the account of the opening
// context; with no context, account 0 or an unknown account, the currency set by the base stays.
void TFBODocMultipluBanca::InitNewRow()
{
    ds::DataSet* m = Master();
    const payments::NewDocumentContext* ctx = payments::NewDocumentContext::Current();
    const int account = ctx ? ctx->values.bankAccount : 0;
    TQivClientDataSet* accounts = qContPropriu();
    if (!accounts->isActive())
        accounts->open();
    // The base has turned the flag off again by now, so it is raised once more: setting the
    // currency and the account must not start a rate lookup.
    m_settingRate = true;
    if (account != 0 && accounts->locate(QStringLiteral("IdContBanca"), account))
        F(m, "IdValuta")->setValue(F(accounts, "IdValuta")->value());
    F(m, "IdTipDocBanca")->setValue(multiple::OwnBankDocument);
    F(m, "Sens")->setValue(NewSens);
    F(m, "Curs")->setAsMoney(Money::fromInt(1));
    if (account != 0)
        F(m, "IdContBancaProprie")->setValue(account);
    // Lowered before the date is written, so that the change of Data may look up the rate for the
    // account's currency on that day.
    m_settingRate = false;
    const QDate today = GetServerDate();
    // Over a period the statement hands a day long past: the row then waits
    // for the user's date.
    if (ctx && ctx->values.date.isValid() && ctx->values.date > today.addDays(-multiple::OldestHandedDay))
        F(m, "Data")->setValue(QDateTime(ctx->values.date, QTime()));
    F(m, "DataConfirmare")->setValue(QDateTime(today, QTime()));
}

// The checks run in the order value, date, number, and the first failure is the one reported. Only
// zero is refused as a value, so a negative one passes. A number made of blanks counts as missing,
// and is asked for only where the kind needs it.
void TFBODocMultipluBanca::CheckRow()
{
    ds::DataSet* m = Master();
    if (F(m, "ValDocument")->asMoney() == Money())
        RaiseError(QStringLiteral("Introduceti o valoare diferita de 0!"));
    if (F(m, "Data")->isNull())
        RaiseError(QStringLiteral("Introduceti data documentului!"));
    if (NeedsNumber && F(m, "Numar")->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti numarul documentului!"));
}

} // namespace pv

#include "moc_BODocMultiplu.cpp"
