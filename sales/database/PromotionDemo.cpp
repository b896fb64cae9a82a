// The demo company's sales promotion, bonus definition and bonus list.
#include "platform/db/Connection.h"
#include "sales/database/SalesProcedureGroups.h"

namespace pv::sales {

using pv::db::Connection;
using pv::db::params;

// Seeds demo rows for a sales offer, a bonus definition and a bonus list, all tied to one active
// product and one active person looked up first. The offer and the bonus part have separate
// existence checks, so a repeated call skips whatever is already there and can still add the
// other. Rows are linked by the fixed id 990001, which each table uses for its own key.
void LoadPromotionDemo(Connection& con)
{
    // min over no matching rows still returns one row holding NULL, so the null test below catches
    // a database without an active product or person before anything is written.
    const QVariant product = con.scalar(QStringLiteral("select min(IdProdus) from _Produs where IsActiv = 1"));
    const QVariant person = con.scalar(QStringLiteral("select min(IdPersoana) from _Persoana where IsActiv = 1"));
    if (product.isNull() || person.isNull())
        return;
    // A discount of 5 % from 10 units bought, for every client, this year.
    if (con.scalar(QStringLiteral("select count(*) from _OfertaVanzare where Cod = 'DEMO-DCP'")).toInt() == 0) {
        // The year is taken when the row is first inserted; the check on Cod means a later call
        // does not move the dates.
        con.execute(QStringLiteral("insert into _OfertaVanzare (IdOfertaVanzare, Cod, Denumire, TipOferta, IdTipOfertaVanzare, "
                                   "DataInceput, DataSfarsit, IsActiv, IsObligatoriu, IsOfertaGenerala) values (990001, "
                                   "'DEMO-DCP', 'Discount 5% la 10 bucati', 'DCP', 1, :s, :e, 1, 0, 1)"),
                    params({{QStringLiteral("s"), QDateTime(QDate(QDate::currentDate().year(), 1, 1), QTime(0, 0))},
                            {QStringLiteral("e"), QDateTime(QDate(QDate::currentDate().year(), 12, 31), QTime(0, 0))}}));
        con.execute(QStringLiteral("insert into _ElemOfertaVanzare (IdElemOfertaVanzare, IdOfertaVanzare, IdProdus, CantCumparata, "
                                   "ProcDisc, CantRabat, IsActiv, ZileExpirareMin, ZileExpirareMax) values (990001, 990001, :p, "
                                   "10, 5, 0, 1, 0, 0)"),
                    params({{QStringLiteral("p"), product}}));
    }
    // This one row stands for the whole bonus part: if it exists, the person link and the list
    // below are skipped too.
    if (con.scalar(QStringLiteral("select count(*) from _DefinireBonus where IdDefinireBonus = 990001")).toInt() > 0)
        return;
    const QDate today = QDate::currentDate();
    const QDateTime first(QDate(today.year(), today.month(), 1), QTime(0, 0));
    // Adding a month and stepping back a day copes with any month length: 1 February 2024 becomes
    // 1 March, then 29 February.
    const QDateTime last(first.date().addMonths(1).addDays(-1), QTime(0, 0));
    // One set of bindings serves the four inserts below, each of which names only some of them.
    const auto key = params({{QStringLiteral("p"), product}, {QStringLiteral("o"), person},
                             {QStringLiteral("s"), first}, {QStringLiteral("e"), last}});
    // 3 % of the margin on the product, on invoicing, for the first person.
    con.execute(QStringLiteral("insert into _DefinireBonus (IdDefinireBonus, IdProdus, Procent, IdTipBonus, DataInceput, "
                               "DataSfarsit, Descriere, IsBonusLaIncasare) values (990001, :p, 3, -10000011, :s, :e, "
                               "'Bonus demo pe marja produsului', 0)"),
                key);
    con.execute(QStringLiteral("insert into _DefinireBonusXPersoana (IdDefinireBonus, IdPersoana) values (990001, :o)"), key);
    // This month's list, confirmed: one line of 1,000.00 sold at a cost of
    // 600.00 gives 12.00.
    con.execute(QStringLiteral("insert into _AcordareBonus (IdAcordareBonus, DataInceput, DataSfarsit, Descriere, IsConfirmat, "
                               "IsAnulat) values (990001, :s, :e, 'Bonus luna curenta', 1, 0)"),
                key);
    // Selecting from both tables copies the current names into the line. The amounts are literals,
    // not computed here: 1000 - 600 = 400, and 3 % of that is 12, so change them together with
    // Procent above.
    con.execute(QStringLiteral("insert into _AcordareBonusDetail (IdAcordareBonusDetail, IdAcordareBonus, DataDocument, "
                               "NumarDocument, Partener, IdProdus, Produs, IdPersoana, Persoana, ValoareIncasata, ValoareCost, "
                               "TipBonus, Procent, ValoareBonus, Acordare) select 990001, 990001, :s, 'DEMO-1', 'Client demo', "
                               ":p, P.Nume, :o, PE.Nume, 1000, 600, 'Bonus vanzari', 3, 12, 'La facturare' from _Produs P, "
                               "_Persoana PE where P.IdProdus = :p and PE.IdPersoana = :o"),
                key);
}

} // namespace pv::sales
