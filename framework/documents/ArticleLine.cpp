/*
 * Keeps the price, quantity, value, VAT and amount paid of an article line consistent whichever of
 * them was typed, and fills the line's VAT percent from a shared list. Amounts are read as Money
 * with null counting as zero, then written back to the same dataset under the caller's re-entry
 * flag.
 */
#include "framework/documents/ArticleLine.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/documents/DocumentHelpers.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Money.h"

namespace pv::documents {

namespace {

Money valueOf(const ds::DataSet* d, const char* name)
{
    const ds::Field* f = d->fieldByName(QLatin1String(name));
    return f->isNull() ? Money() : f->asMoney();
}

void set(ds::DataSet* d, const char* name, Money value) { d->fieldByName(QLatin1String(name))->setAsMoney(value); }

} // namespace

void RecalculateArticleLine(ds::DataSet* line, const QString& changed, bool& guard)
{
    // Writing a field below can bring its change handler back here. Without this exit, the derived
    // amounts would be taken for typed ones and recalculated in turn.
    if (guard)
        return;
    GuardScope scope(guard);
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
    // A price of 119, quantity 1 and 19 percent give 119 paid, 119 / 1.19 = 100 net and 19 VAT.
    // Any other field name also ends up in the price times quantity case.
    const Money net = paid / (one + p);
    set(line, "Valoare", net);
    set(line, "ValTVA", p * net);
}

ds::DataSet* SharedList(const char* name) { return qobject_cast<ds::DataSet*>(FindSharedLookup(QLatin1String(name))); }

void TakeVatPercent(ds::DataSet* line, const ds::Field* code)
{
    // The line keeps its percent when no option is chosen, the list is missing or closed, or the
    // option has no value.
    ds::DataSet* options = SharedList("TVAEx");
    if (code->isNull() || !options || !options->isActive())
        return;
    const QVariant percent = options->lookup(QStringLiteral("Cod"), code->value(), QStringLiteral("Valoare"));
    if (!percent.isNull())
        line->fieldByName(QStringLiteral("ProcTVA"))->setValue(percent);
}

} // namespace pv::documents
