/*
 * Splits the value of a note line over cost centres, per account. Showing a line sets
 * RememberedAccount and filters the split rows to that line and account, and the row operations
 * then work on what this filter lets through. New rows enter through appendSplitRow, which lifts
 * the insert guard, while the insert handler copies the keys from the current detail line and
 * RememberedAccount. Picking, templates, pasting and copying fill those rows, and
 * RefreshSplitRemainder recomputes the allocated and remaining totals. DebitValue is the amount to
 * split for the debit and the credit account alike.
 */
#include "ledger/notes/NoteCostCentres.h"

#include <QRegularExpression>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "ledger/accounts/CostCentrePicker.h"
#include "ledger/notes/BONotaContabila.h"
#include "platform/db/Connection.h"

namespace pv {

bool NoteCostCentres::AccountHasCostCentres(const QString& ColumnName)
{
    const int account = m_note.lineAccount(ColumnName);
    if (account == 0)
        return false;
    ds::DataSet* accounts = Accounts();
    return accounts && accounts->isActive() && accounts->locate(QStringLiteral("IdAccount"), account)
           && F(accounts, "HasCostCenter")->asInteger() == 1;
}

void NoteCostCentres::FilterSplitRows(int IdAccountingNoteDetail, int IdAccount)
{
    ds::DataSet* split = NotaXCentruCost();
    if (!split->isActive())
        m_note.syncSideRows(false);
    split->setFilter(QStringLiteral("IdAccount = %1 and IdAccountingNoteDetail = %2").arg(IdAccount).arg(IdAccountingNoteDetail));
    split->setFiltered(true);
}

void NoteCostCentres::ShowLineCostCentres(const QString& ColumnName)
{
    const int account = m_note.lineAccount(ColumnName);
    if (account == 0)
        return;
    ds::DataSet* d = Detail();
    PostIfEditing(*d);
    m_note.RememberedAccount = account;
    FilterSplitRows(F(d, "IdAccountingNoteDetail")->asInteger(), account);
    // A line worth zero has nothing to split: the filter and the remembered account are already
    // set, but the dialog is not shown.
    if (moneyOf(F(d, "DebitValue")).raw() == 0)
        return;
    RefreshSplitRemainder();
    if (m_note.OnShowCostCentres)
        m_note.OnShowCostCentres();
}

// Sums Valoare over the rows the current filter lets through and writes the sum and what is left
// of DebitValue. With a line of 1000 and rows of 300 and 250, the sum is 550 and the remainder
// 450; an over-allocated line gives a negative remainder, and a closed split counts as 0.
void NoteCostCentres::RefreshSplitRemainder()
{
    ds::DataSet* split = NotaXCentruCost();
    ds::DataSet* fake = FakeCentru();
    Money sum;
    if (split->isActive()) {
        const ds::Bookmark mark = split->bookmark();
        for (split->first(); !split->eof(); split->next())
            sum += moneyOf(F(split, "Valoare"));
        if (split->bookmarkValid(mark))
            split->gotoBookmark(mark);
    }
    WriteSplitTotals(*fake, sum, moneyOf(F(Detail(), "DebitValue")) - sum);
}

// Raises an error for a missing mandatory centre or amount, and returns false only when the user
// declines to go on with a differing total. The filter in force decides which rows are checked.
bool NoteCostCentres::CheckCostCentreSplit()
{
    ds::DataSet* split = NotaXCentruCost();
    PostIfEditing(*split);
    auto* levels = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("qTipCentruCostInit")));
    if (levels && !levels->isActive())
        levels->open();
    Money sum;
    for (split->first(); !split->eof(); split->next()) {
        for (int level = 1; levels && level <= 4; ++level) {
            // A level with no record in the lookup is skipped, and without the lookup no centre is
            // mandatory at all.
            if (!levels->locate(QStringLiteral("Ordine"), level))
                continue;
            if (F(levels, "IsMandatory")->asInteger() == 1
                && split->fieldByName(QStringLiteral("IdCentruCost%1").arg(level))->isNull())
                RaiseError(QStringLiteral("Introduceti ") + F(levels, "Name")->asString() + QStringLiteral("!"));
        }
        if (F(split, "Valoare")->isNull())
            RaiseError(QStringLiteral("Introduceti valoarea pe centrul de cost!"));
        sum += F(split, "Valoare")->asMoney();
    }
    // The question comes up only when the difference exceeds 100 raw units, so exactly 100 passes
    // in silence. A split that sums to zero is not questioned either.
    const Money diff = absMoney(sum - moneyOf(F(Detail(), "DebitValue")));
    if (sum.raw() != 0 && diff > Money::fromRaw(100)
        && TranslatedMessageDlg(QStringLiteral("Valoarea alocata pe centrele de cost difera de valoarea de alocat! "
                                               "Doriti sa continuati?"),
                                MessageKind::Confirmation, MessageButtons::YesNo) != MessageButton::Yes)
        return false;
    split->first();
    // Deleting a row brings the next one under the cursor, so next() is called only for a row that
    // is kept; calling it after a delete too would skip a row.
    while (!split->eof()) {
        if (F(split, "Valoare")->asMoney().raw() == 0)
            split->deleteRecord();
        else
            split->next();
    }
    return true;
}

void NoteCostCentres::BeforeInsert()
{
    if (!m_splitInsertAllowed)
        Abort();
}

// The keys come from the current detail line and the remembered account, so both must be right
// before a row is appended. The row's own key is drawn from the counter here, and
// AddRemainderSplitRow relies on it to find the row again.
void NoteCostCentres::AfterInsert(ds::DataSet* DataSet)
{
    ds::DataSet* d = Detail();
    F(DataSet, "IdSpatiu")->setValue(F(d, "IdSpatiu")->value());
    F(DataSet, "IdAccountingXCentruCost")->setValue(GetNextId(QStringLiteral("NotaXCentruCost")));
    F(DataSet, "IdAccountingNoteDetail")->setValue(F(d, "IdAccountingNoteDetail")->value());
    F(DataSet, "IdAccountingNote")->setValue(F(d, "IdAccountingNote")->value());
    F(DataSet, "IdAccount")->setValue(m_note.RememberedAccount);
    F(DataSet, "IdTipCheltuiala")->setValue(-120026);
}

void NoteCostCentres::appendSplitRow()
{
    // The guard is lifted only for this append; BeforeInsert would abort it otherwise.
    FlagScope allow(m_splitInsertAllowed, true);
    NotaXCentruCost()->append();
}

// Turns a percentage into an amount of the line: 25 on a line of 800 gives 800 * 25 / 100 = 200. A
// zero or negative percentage leaves Valoare as it was.
void NoteCostCentres::ProcentChange(ds::Field* Sender)
{
    const Money pct = moneyOf(Sender);
    if (pct.raw() <= 0)
        return;
    F(NotaXCentruCost(), "Valoare")->setAsMoney(moneyOf(F(Detail(), "DebitValue")) * pct / Money::fromInt(100));
}

void NoteCostCentres::DeleteSplitRow()
{
    ds::DataSet* split = NotaXCentruCost();
    if (split->isActive() && !split->isEmpty())
        split->deleteRecord();
    RefreshSplitRemainder();
}

// Narrows the centre list to the type whose Ordine equals the level. False means the level is not
// defined or the lookup is absent, and the callers then stop before opening the picker.
bool NoteCostCentres::FilterCostCentresByLevel(int Level)
{
    auto* levels = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("qTipCentruCostInit")));
    if (!levels)
        return false;
    if (!levels->isActive())
        levels->open();
    if (!levels->locate(QStringLiteral("Ordine"), Level))
        return false;
    ds::DataSet* centres = CentruCost();
    // The note date is handed over only when the list is opened here; for a list already open,
    // NoteHeaderRules::MasterDataChange passes on a new date.
    if (!centres->isActive()) {
        centres->paramByName(QStringLiteral("Data")).value = m_note.noteDate();
        centres->open();
    }
    centres->setFilter(QStringLiteral("IdTipCentruCost = %1").arg(F(levels, "IdTipCentruCost")->asInteger()));
    centres->setFiltered(true);
    return true;
}

TFFAlegereCentruCost& NoteCostCentres::centrePicker()
{
    if (!m_centrePicker) {
        m_centrePicker = new TFFAlegereCentruCost(&m_note);
        m_centrePicker->OnLocateName = LocateOnField(CentruCost(), QStringLiteral("CentruCost"));
        m_centrePicker->OnLocateCode = LocateOnField(CentruCost(), QStringLiteral("Cod"));
    }
    return *m_centrePicker;
}

// The lookup runs under the filter now on the centre list, so the level has to be filtered first;
// a centre the filter hides gives an empty name. It also moves that list's cursor to the centre
// found.
QString NoteCostCentres::centreName(const QVariant& IdCentruCost)
{
    ds::DataSet* centres = CentruCost();
    if (IdCentruCost.isNull() || !centres->locate(QStringLiteral("IdCentruCost"), IdCentruCost))
        return QString();
    return F(centres, "CentruCost")->asString();
}

// The row is appended only after a centre has been picked, so cancelling leaves no empty row
// behind. It is left unposted, with its first-level centre set.
void NoteCostCentres::AddSplitRow()
{
    ds::DataSet* d = Detail();
    ds::DataSet* split = NotaXCentruCost();
    if (!d->isActive() || d->isEmpty() || m_note.RememberedAccount == 0 || !FilterCostCentresByLevel(1))
        return;
    PostIfEditing(*split);
    const QString current = split->isActive() && !split->isEmpty() ? centreName(F(split, "IdCentruCost1")->value())
                                                                     : QString();
    RefreshSplitRemainder();
    TFFAlegereCentruCost& picker = centrePicker();
    picker.InitialKey = QChar();
    if (!pv::PickCostCentre(picker, *CentruCost(), current, QStringLiteral("0")))
        return;
    const QVariant chosen = F(CentruCost(), "IdCentruCost")->value();
    appendSplitRow();
    F(split, "IdCentruCost1")->setValue(chosen);
}

void NoteCostCentres::PickCostCentre(int Key, int Level)
{
    ds::DataSet* split = NotaXCentruCost();
    if (!split->isActive() || split->isEmpty() || !FilterCostCentresByLevel(Level))
        return;
    const QString field = QStringLiteral("IdCentruCost%1").arg(Level);
    TFFAlegereCentruCost& picker = centrePicker();
    QString current;
    // Codes 48 to 122 run from '0' to 'z', so a typed character such as 65, 'A', seeds the search
    // and no current centre is passed. With another key the picker receives the name of the centre
    // the row already has.
    if (Key >= 48 && Key <= 122)
        picker.InitialKey = QChar(Key);
    else {
        picker.InitialKey = QChar();
        current = centreName(split->fieldByName(field)->value());
    }
    // With the second level under the first, the tree starts at the first
    // level's parent; otherwise at the root.
    if (FBODictionary() && FBODictionary()->IsCentruCost2In1()) {
        ds::DataSet* all = CentruCostLocate();
        if (!F(split, "IdCentruCost1")->isNull() && all->isActive()
            && all->locate(QStringLiteral("IdCentruCost"), F(split, "IdCentruCost1")->value()))
            m_centreRoot = F(all, "IdP")->asString();
    } else {
        m_centreRoot = QStringLiteral("0");
    }
    if (!pv::PickCostCentre(picker, *CentruCost(), current, m_centreRoot))
        return;
    // The row enters edit mode only once a centre is chosen, so a cancelled pick leaves it
    // untouched.
    EditIfBrowse(*split);
    split->fieldByName(field)->setValue(F(CentruCost(), "IdCentruCost")->value());
}

void NoteCostCentres::ChooseCostCentreTemplate()
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty() || m_note.RememberedAccount == 0)
        return;
    const db::ResultSet rs = RequireProgramConnection().select(
        QStringLiteral("select M.IdMachetaCentruCost, M.IdTipDocument, M.Denumire, M.IsActiv "
                       "from _C_MachetaCentruCost M "
                       "inner join _C_TipDocumentContabilXTipDocument X on X.IdElemDic = M.IdTipDocument "
                       "where M.IsActiv = 1 and X.IdTipDocumentContabil = :IdTip order by M.Denumire"),
        db::params({{QStringLiteral("IdTip"), F(Master(), "IdTipDocumentContabil")->value()}}));
    if (rs.isEmpty())
        return;
    // An in-memory copy gives the picker a dataset to show. Records are appended by position, so
    // these field definitions must stay in the order of the select's columns.
    ds::DataSet choices;
    choices.addFieldDef(QStringLiteral("IdMachetaCentruCost"), db::FieldType::Integer);
    choices.addFieldDef(QStringLiteral("IdTipDocument"), db::FieldType::Integer);
    choices.addFieldDef(QStringLiteral("Denumire"), db::FieldType::String, 100);
    choices.addFieldDef(QStringLiteral("IsActiv"), db::FieldType::Integer);
    choices.createDataSet();
    for (const auto& r : rs.rows)
        choices.appendRecord(QVariantList(r.begin(), r.end()));
    choices.first();
    DictionaryHost* host = dictionaryHost();
    if (!host || !host->pickRow(&choices, &m_note, Translate(QStringLiteral("Alege macheta"))))
        return;
    ApplyCostCentreTemplate(F(&choices, "IdMachetaCentruCost")->asInteger());
}

// Adds one row per template element to the rows already there; existing rows are neither cleared
// nor deducted from the line's value.
void NoteCostCentres::ApplyCostCentreTemplate(int IdMachetaCentruCost)
{
    ds::DataSet* d = Detail();
    ds::DataSet* split = NotaXCentruCost();
    if (!d->isActive() || d->isEmpty() || m_note.RememberedAccount == 0)
        return;
    const db::ResultSet elements = RequireProgramConnection().select(
        QStringLiteral("select IdCentruCost1, IdCentruCost2, IdCentruCost3, IdCentruCost4, IdTipCheltuiala, Procent "
                       "from _C_ElemMachetaCentruCost where IdMachetaCentruCost = :Id "
                       "order by IdElemMachetaCentruCost"),
        db::params({{QStringLiteral("Id"), IdMachetaCentruCost}}));
    if (elements.isEmpty())
        return;
    PostIfEditing(*split);
    const Money lineValue = moneyOf(F(d, "DebitValue"));
    Money percentTotal, given;
    const auto money = [](const QVariant& v) {
        if (v.metaType() == QMetaType::fromType<Money>())
            return v.value<Money>();
        return v.isNull() ? Money() : Money::parse(v.toString()).value_or(Money::fromDouble(v.toDouble()));
    };
    for (int i = 0; i < elements.rowCount(); ++i) {
        const auto& e = elements.rows[i];
        appendSplitRow();
        for (int level = 0; level < 4; ++level)
            if (!e[level].isNull())
                split->fieldByName(QStringLiteral("IdCentruCost%1").arg(level + 1))->setValue(e[level]);
        if (!e[4].isNull())
            F(split, "IdTipCheltuiala")->setValue(e[4]);
        const Money pct = money(e[5]);
        percentTotal += pct;
        // Valoare follows from Procent through ProcentChange, which is why it can be read back and
        // added to the running sum below.
        F(split, "Procent")->setAsMoney(pct);
        // The last row takes what the others left, which absorbs rounding, but only if the
        // percentages total exactly 100. If earlier rows took 66.66 of a line of 100, the last
        // gets 33.34; with a total of 80 it keeps its own percentage and part of the line stays
        // unsplit.
        if (i == elements.rowCount() - 1 && percentTotal == Money::fromInt(100))
            F(split, "Valoare")->setAsMoney(lineValue - given);
        given += moneyOf(F(split, "Valoare"));
        split->post();
    }
    RefreshSplitRemainder();
}

// Adds no row: the current row's Valoare is replaced by what the other rows leave of the line.
// With a line of 1000 and other rows of 300 and 450 it becomes 250, whatever it held before.
void NoteCostCentres::AddRemainderSplitRow()
{
    ds::DataSet* split = NotaXCentruCost();
    if (!split->isActive() || split->isEmpty())
        return;
    PostIfEditing(*split);
    // The walk below moves the cursor, so the key is kept to leave this row out of the sum and to
    // return to it.
    const int current = F(split, "IdAccountingXCentruCost")->asInteger();
    Money others;
    for (split->first(); !split->eof(); split->next())
        if (F(split, "IdAccountingXCentruCost")->asInteger() != current)
            others += moneyOf(F(split, "Valoare"));
    split->locate(QStringLiteral("IdAccountingXCentruCost"), current);
    EditIfBrowse(*split);
    F(split, "Valoare")->setAsMoney(moneyOf(F(Detail(), "DebitValue")) - others);
    split->post();
    RefreshSplitRemainder();
}

void NoteCostCentres::AddSimilarSplitRow()
{
    ds::DataSet* split = NotaXCentruCost();
    if (!split->isActive() || split->isEmpty())
        return;
    PostIfEditing(*split);
    // The values are read before the append, because afterwards the new row is the current one.
    // Valoare is not among them and the new row stays unposted, so its amount is still to be
    // entered.
    QVariantList copy;
    const QStringList names{QStringLiteral("IdCentruCost1"), QStringLiteral("IdCentruCost2"),
                            QStringLiteral("IdCentruCost3"), QStringLiteral("IdCentruCost4"),
                            QStringLiteral("IdTipCheltuiala")};
    for (const QString& n : names)
        copy << split->fieldByName(n)->value();
    appendSplitRow();
    for (int i = 0; i < names.size(); ++i)
        if (!copy[i].isNull())
            split->fieldByName(names[i])->setValue(copy[i]);
}

// Reads tab-separated text whose first line names the columns; without at least one line after it
// there is nothing to paste. Columns with unknown names are ignored, and a line with fewer cells
// leaves the remaining columns unset.
void NoteCostCentres::PasteSplitRows(const QString& Text)
{
    ds::DataSet* split = NotaXCentruCost();
    QStringList lines = Text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() < 2)
        return;
    const QStringList header = lines.takeFirst().split(QLatin1Char('\t'));
    const QStringList known{QStringLiteral("CentruCost1"), QStringLiteral("CentruCost2"), QStringLiteral("CentruCost3"),
                            QStringLiteral("CentruCost4"), QStringLiteral("Valoare"), QStringLiteral("NumarComanda"),
                            QStringLiteral("Explicatie")};
    auto* levels = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("qTipCentruCostInit")));
    if (levels && !levels->isActive())
        levels->open();
    ds::DataSet* centres = CentruCost();

    // Every line is read first: a value that is not a number refuses the
    // whole paste, so no row of it is left behind.
    struct Row {
        QVariant centre[4];
        QVariant value, order, text;
    };
    QList<Row> rows;
    {
        FilterScope keepCentres(centres);
        for (int n = 0; n < lines.size(); ++n) {
            const QStringList cells = lines[n].split(QLatin1Char('\t'));
            Row row;
            for (int c = 0; c < header.size() && c < cells.size(); ++c) {
                const QString name = header[c].trimmed();
                if (!known.contains(name))
                    continue;
                const QString cell = cells[c].trimmed();
                if (name.startsWith(QStringLiteral("CentruCost"))) {
                    // The column's last digit is the level: CentruCost3 gives 3 and fills
                    // centre[2]. The list of known names admits only 1 to 4, which keeps the index
                    // inside the array.
                    const int level = name.right(1).toInt();
                    if (levels && levels->locate(QStringLiteral("Ordine"), level)) {
                        centres->setFilter(QStringLiteral("IdTipCentruCost = %1").arg(F(levels, "IdTipCentruCost")->asInteger()));
                        centres->setFiltered(true);
                    }
                    // The cell is matched by name first and then by code, ignoring case. A centre
                    // that is not found leaves the field unset and does not refuse the paste.
                    if (centres->isActive()
                        && (centres->locate(QStringLiteral("CentruCost"), cell, ds::LocateOption::CaseInsensitive)
                            || centres->locate(QStringLiteral("Cod"), cell, ds::LocateOption::CaseInsensitive)))
                        row.centre[level - 1] = F(centres, "IdCentruCost")->value();
                } else if (name == QStringLiteral("Valoare")) {
                    bool ok = false;
                    // QString's conversion follows the C locale, so 12.5 is accepted while 12,5
                    // and an empty cell are refused.
                    const double v = cell.toDouble(&ok);
                    const auto m = ok ? Money::tryFromDouble(v) : std::nullopt;
                    if (!m)
                        RaiseError(TranslatedFormat(QStringLiteral("Valoarea '%s' de pe linia %d nu este un numar!"),
                                                    {cell, n + 2}));
                    row.value = QVariant::fromValue(*m);
                } else if (name == QStringLiteral("NumarComanda")) {
                    row.order = cell;
                } else {
                    row.text = cell;
                }
            }
            rows << row;
        }
    }
    for (const Row& row : rows) {
        appendSplitRow();
        for (int level = 0; level < 4; ++level)
            if (!row.centre[level].isNull())
                split->fieldByName(QStringLiteral("IdCentruCost%1").arg(level + 1))->setValue(row.centre[level]);
        if (!row.value.isNull())
            F(split, "Valoare")->setValue(row.value);
        if (!row.order.isNull())
            F(split, "NrComanda")->setValue(row.order);
        if (!row.text.isNull())
            F(split, "Explicatie")->setValue(row.text);
        split->post();
    }
    RefreshSplitRemainder();
}

// Copies the centres of the current line's first split row to the note's lines, for those accounts
// on either side that take cost centres and have no split yet. Existing splits are left alone.
void NoteCostCentres::FillSimilarCostCentres()
{
    ds::DataSet* d = Detail();
    ds::DataSet* split = NotaXCentruCost();
    if (!d->isActive() || d->isEmpty())
        return;
    if (!split->isActive())
        m_note.syncSideRows(false);
    PostIfEditing(*d);
    QVariant source[4];
    {
        FilterScope keep(split);
        // The source row may belong to either account of the line, so this filter names the line
        // only.
        split->setFilter(QStringLiteral("IdAccountingNoteDetail = %1").arg(F(d, "IdAccountingNoteDetail")->asInteger()));
        split->setFiltered(true);
        if (split->isEmpty())
            return;
        split->first();
        for (int i = 0; i < 4; ++i)
            source[i] = split->fieldByName(QStringLiteral("IdCentruCost%1").arg(i + 1))->value();
    }
    ds::DataSet* accounts = Accounts();
    const ds::Bookmark mark = d->bookmark();
    // AfterInsert takes the account from RememberedAccount, so the loop sets it for the side being
    // filled and the account shown before is put back at the end.
    const int remembered = m_note.RememberedAccount;
    FilterScope keep(split);
    for (d->first(); !d->eof(); d->next())
        for (const char* side : {"IdDebitAccount", "IdCreditAccount"}) {
            const int account = F(d, side)->asInteger();
            if (!accounts || !accounts->locate(QStringLiteral("IdAccount"), account)
                || F(accounts, "HasCostCenter")->asInteger() != 1)
                continue;
            // The filter serves the test for existing rows: a side that already has one is
            // skipped, so a second run does not duplicate rows.
            split->setFilter(QStringLiteral("IdAccountingNoteDetail = %1 and IdAccount = %2")
                                 .arg(F(d, "IdAccountingNoteDetail")->asInteger())
                                 .arg(account));
            split->setFiltered(true);
            if (!split->isEmpty())
                continue;
            m_note.RememberedAccount = account;
            appendSplitRow();
            F(split, "Valoare")->setValue(F(d, "DebitValue")->value());
            // A source centre that is null or 0 counts as not chosen and is not copied.
            for (int i = 0; i < 4; ++i)
                if (!source[i].isNull() && source[i].toInt() != 0)
                    split->fieldByName(QStringLiteral("IdCentruCost%1").arg(i + 1))->setValue(source[i]);
            split->post();
        }
    m_note.RememberedAccount = remembered;
    d->gotoBookmark(mark);
}

} // namespace pv
