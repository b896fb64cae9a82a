#include "cashbank/fiscal/ReceiptLines.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/documents/BODoc.h"
#include "framework/documents/DocumentHelpers.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv::cashbank {

namespace {

Money valueOf(const ds::DataSet* d, const char* name)
{
    const ds::Field* f = d->fieldByName(QLatin1String(name));
    return f->isNull() ? Money() : f->asMoney();
}

void set(ds::DataSet* d, const char* name, Money value) { d->fieldByName(QLatin1String(name))->setAsMoney(value); }

constexpr int MonthOfSpread = -2;

} // namespace

void RecalculateReceiptLine(ds::DataSet* line, const QString& changed, bool& guard)
{
    if (guard)
        return;
    documents::GuardScope scope(guard);
    const Money one = Money::fromInt(1);
    const Money p = valueOf(line, "ProcTVA") / Money::fromInt(100);
    if (changed.compare(QLatin1String("Valoare"), Qt::CaseInsensitive) == 0) {
        const Money net = valueOf(line, "Valoare");
        const Money paid = (one + p) * net;
        set(line, "ValPlata", paid);
        set(line, "ValTVA", p * net);
        set(line, "Cant", one);
        set(line, "Pret", paid);
        return;
    }
    Money paid;
    if (changed.compare(QLatin1String("ValPlata"), Qt::CaseInsensitive) == 0) {
        paid = valueOf(line, "ValPlata");
        set(line, "Cant", one);
        set(line, "Pret", paid);
    } else {
        paid = valueOf(line, "Pret") * valueOf(line, "Cant");
        set(line, "ValPlata", paid);
    }
    const Money net = paid / (one + p);
    set(line, "Valoare", net);
    set(line, "ValTVA", p * net);
}

void SpreadOverMonths(ds::DataSet* actions, Money value, int months, const QDate& start,
                      const std::function<void(ds::DataSet*)>& keys)
{
    if (value.isZero())
        RaiseError(QStringLiteral("Nu aveti valoare de alocat!"));
    if (months <= 0)
        RaiseError(QStringLiteral("Numarul de luni de alocat trebuie sa fie mai mare de 0!"));
    if (!start.isValid())
        RaiseError(QStringLiteral("Introduceti data documentului!"));
    actions->disableControls();
    try {
        actions->first();
        while (!actions->isEmpty())
            actions->deleteRecord();
        QDate running = start;
        for (const Money& part : TFBODoc::SplitEvenly(value, months)) {
            const QDate last(running.year(), running.month(), running.daysInMonth());
            actions->append();
            keys(actions);
            actions->fieldByName(QStringLiteral("IdActiuneDocument"))->setAsInteger(MonthOfSpread);
            actions->fieldByName(QStringLiteral("Val1"))->setAsMoney(part);
            actions->fieldByName(QStringLiteral("DataActiune"))->setValue(QDateTime(last, QTime(0, 0)));
            actions->post();
            running = last.addDays(1);
        }
    } catch (...) {
        actions->enableControls();
        throw;
    }
    actions->enableControls();
}

void CheckSpreadTotal(ds::DataSet* actions, Money value, const QString& moreText, const QString& lessText)
{
    if (!actions || !actions->isActive() || actions->isEmpty())
        return;
    Money sum;
    ds::DataSet rows;
    rows.cloneCursor(*actions, false);
    for (rows.first(); !rows.eof(); rows.next())
        sum += valueOf(&rows, "Val1");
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
