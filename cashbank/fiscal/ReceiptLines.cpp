/*
 * Splits a money value into monthly document actions and checks the months against that value
 * afterwards. SpreadLineOverMonths supplies the financial document's keys through a callback and
 * leaves the dates, the parts and the replacing of old rows to SpreadOverMonths. MakeSpreadDialog
 * wires a months dialog to the caller's own allocate and close callbacks, and CheckSpreadTotal
 * suits the closing one. These functions work on whatever rows the passed dataset shows, so the
 * caller must narrow it to one line before calling them.
 */
#include "cashbank/fiscal/ReceiptLines.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/forms/FFacturaAlocarePerioada.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/documents/BODoc.h"
#include "framework/documents/DocumentHelpers.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv::cashbank {

namespace {

// A null amount counts as zero, so a month without a value doesn't stop the sum.
Money valueOf(const ds::DataSet* d, const char* name)
{
    const ds::Field* f = d->fieldByName(QLatin1String(name));
    return f->isNull() ? Money() : f->asMoney();
}


constexpr int MonthOfSpread = -2;

} // namespace

void SpreadOverMonths(ds::DataSet* actions, Money value, int months, const QDate& start,
                      const std::function<void(ds::DataSet*)>& keys)
{
    // All three checks stand before the delete below, so a refused spread leaves the earlier
    // months as they were.
    if (value.isZero())
        RaiseError(QStringLiteral("Nu aveti valoare de alocat!"));
    if (months <= 0)
        RaiseError(QStringLiteral("Numarul de luni de alocat trebuie sa fie mai mare de 0!"));
    if (!start.isValid())
        RaiseError(QStringLiteral("Introduceti data documentului!"));
    actions->disableControls();
    try {
        actions->first();
        // Runs until no visible row is left. With a dataset not narrowed to one line, the months
        // of the other lines would go too.
        while (!actions->isEmpty())
            actions->deleteRecord();
        // A start on 15 January with 3 months dates the rows 31 January, the last day of February
        // and 31 March. A value of 100.00 gives them 33.33, 33.33 and 33.34.
        QDate running = start;
        for (const Money& part : TFBODoc::SplitEvenly(value, months)) {
            const QDate last(running.year(), running.month(), running.daysInMonth());
            actions->append();
            keys(actions);
            actions->fieldByName(QStringLiteral("IdActiuneDocument"))->setAsInteger(MonthOfSpread);
            actions->fieldByName(QStringLiteral("Val1"))->setAsMoney(part);
            actions->fieldByName(QStringLiteral("DataActiune"))->setValue(QDateTime(last, QTime(0, 0)));
            actions->post();
            // The day after a month's end is the first of the next month, so month lengths, leap
            // years and the turn of the year need no special case.
            running = last.addDays(1);
        }
    } catch (...) {
        // Controls must be enabled again on the failing path too, or the grid would stay frozen
        // after the error.
        actions->enableControls();
        throw;
    }
    actions->enableControls();
}

void SpreadLineOverMonths(ds::DataSet* actions, ds::DataSet* head, const QVariant& line, Money value, int months,
                          const QDate& start)
{
    // The document's keys are read once, before any row is written, and are the same for each
    // month; only IdDocumentActiune is drawn anew per row.
    const QVariant spatiu = head->fieldByName(QStringLiteral("IdSpatiu"))->value();
    const QVariant document = head->fieldByName(QStringLiteral("IdDocumentFinanciar"))->value();
    SpreadOverMonths(actions, value, months, start, [&](ds::DataSet* row) {
        row->fieldByName(QStringLiteral("IdSpatiu"))->setValue(spatiu);
        row->fieldByName(QStringLiteral("IdDocPrimar"))->setValue(document);
        row->fieldByName(QStringLiteral("TipDoc"))->setAsString(QStringLiteral("DF"));
        row->fieldByName(QStringLiteral("IdDocumentActiune"))->setAsInteger(GetNextId(QStringLiteral("DocumentActiune")));
        row->fieldByName(QStringLiteral("IdElemDocument"))->setValue(line);
    });
}

TFFFacturaAlocarePerioada* MakeSpreadDialog(QObject* owner, std::function<void(int, const QDate&)> spread,
                                            std::function<void()> check, ds::DataSet* rows, ds::DataSet* lines,
                                            ds::DataSet* head)
{
    auto* dialog = CreateForm<TFFFacturaAlocarePerioada>(owner);
    dialog->OnAllocate = std::move(spread);
    // The dialog's flag is dropped: the check runs the same way whatever the dialog passes.
    dialog->OnCheckClose = [check = std::move(check)](bool) { check(); };
    dialog->SetDataSets(rows, lines);
    // The document's date, once, when the dialog is made.
    const ds::Field* date = head && head->isActive() && !head->isEmpty() ? head->fieldByName(QStringLiteral("Data")) : nullptr;
    if (date && !date->isNull())
        dialog->SetStartDate(date->asDateTime().date());
    return dialog;
}

void CheckSpreadTotal(ds::DataSet* actions, Money value, const QString& moreText, const QString& lessText)
{
    if (!actions || !actions->isActive() || actions->isEmpty())
        return;
    Money sum;
    ds::DataSet rows;
    // The sum walks a second cursor, so the user's current row in the months grid doesn't move.
    rows.cloneCursor(*actions, false);
    for (rows.first(); !rows.eof(); rows.next())
        sum += valueOf(&rows, "Val1");
    // The two sides differ on purpose. An excess of up to 0.0050 (raw 50) passes as rounding,
    // while 100.01 against 100.00 gives raw 100 and is refused. Any shortfall, however small, asks
    // the user.
    const qint64 difference = (sum - value).raw();
    // Half a cent, in the ten-thousandths Money keeps.
    if (difference > 50)
        RaiseError(moreText);
    if (difference < 0
        && TranslatedMessageDlg(Translate(lessText) + QStringLiteral("\r\n") + Translate(QStringLiteral("Doriti sa continuati?")),
                                MessageKind::Confirmation, MessageButtons::YesNo)
               != MessageButton::Yes)
        Abort();
}

} // namespace pv::cashbank
