/*
 * Provides the procedure that deletes a fixed-asset card and fills the demo company with group
 * types, groups, classes and cards. RegisterCardsProcedures puts the deletion in the procedure
 * registry; LoadCardsDemo runs before the subsystem's other demo loaders. The demo goes from the
 * general to the particular: each step draws ids from the counters and hands them on, so groups
 * need their type, classes their group and cards their class. The composition demo later finds its
 * classes by the codes written here, so a code changed here has to change there too.
 */
#include "assets/database/AssetsProcedureGroups.h"

#include "assets/cards/CardConstants.h"
#include "database/procedures/Procedures.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/Params.h"

#include <QDate>
#include <QHash>

namespace pv::assets {

namespace {

// _GetNextId leaves the new id in the same parameter set under @NextId; it is returned as a
// QVariant, ready to be bound to an insert.
QVariant nextCardsId(pv::db::Connection& con, const QString& counter)
{
    pv::db::Params p;
    p.set(QStringLiteral("@Nume"), counter);
    con.callProcedure(QStringLiteral("_GetNextId"), p);
    return p.value(QStringLiteral("@NextId"));
}

// _MF_DeleteFisa: a card with everything it holds (schedules, corrections,
// split, accounts, history). A card another session has open, or one that
// documents already act on, stays: its documents would point at nothing.
void deleteCard(pv::db::ProcCall& call)
{
    auto& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 card = call.inInt(QStringLiteral("@IdFisaMF"));
    // An empty text means no refusal; otherwise the text becomes the error's message. This check
    // and the next one come before the first delete, so a refused card keeps its rows.
    const QString held = pv::database::procedures::documentLockRefusal(con, spatiu, card, CardLockType);
    if (!held.isEmpty())
        throw pv::db::DbError(held);
    const pv::db::Params key = pv::db::params({{QStringLiteral("s"), spatiu}, {QStringLiteral("f"), card}});
    // The count does not look at IsConfirmat or IsAnulat: a single unconfirmed or cancelled
    // document is enough to keep the card.
    if (con.scalar(QStringLiteral("select count(*) from _MF_Document where IdSpatiu = :s and IdFisaMF = :f"), key).toInt() > 0)
        throw pv::db::DbError(QStringLiteral("Fisa are documente si nu se poate sterge!"));
    // Rows that hang on the card go first, correction details before their corrections. The
    // history goes last because the card points at one of its rows through IdFisaIstoric. One
    // statement serves the whole list, so a table added to it must have both IdSpatiu and
    // IdFisaMF.
    for (const char* table : {"_MF_AmortizareProgramata", "_MF_Amortizare_Corectie_Detail", "_MF_Amortizare_Corectie",
                              "_MF_AmortizareReala", "_MF_FisaXCentruCost", "_MF_FisaEx", "_MF_Fisa", "_MF_FisaIstoric"})
        con.execute(QStringLiteral("delete from %1 where IdSpatiu = :s and IdFisaMF = :f").arg(QString::fromLatin1(table)),
                    key);
}

// A card in use of 12,000.00 with its accounts, and (when `rows` is given)
// its programmed schedule: the amounts from `first`, month by month.
struct DemoCard {
    const char* name;
    // Key into the class ids collected by LoadCardsDemo; a code missing from its class list would
    // give the card a null class and no accounts from it.
    const char* classCode;
    // Counts from one, in the order of the groups in LoadCardsDemo: 2 reads groupIds.at(1).
    int group;
    int depreciationType; // _MF_TipAmortizare: 1 AMLIN, 2 AMACC, 3 AMDEGRED, 4 AMDEG2RED
    int months;
    // Serves both as the card's start of depreciation and as the date of its first schedule row.
    QDate begin;
    bool monthEnds;       // straight-line rows fall on month ends
    // Each pair holds a number of months and the amount of one month; an empty list leaves the
    // card without schedule and end date.
    QList<QPair<int, pv::Money>> rows; // runs of equal months
};

void loadDemoCards(pv::db::Connection& con, const QHash<QString, QVariant>& classIds, const QList<QVariant>& groupIds)
{
    using pv::Money;
    const Money value = Money::fromInt(12000);
    // 12,000.00 over 36 months is 333.33 a month after rounding. Thirty-five such rows make
    // 11,666.55, so the last one takes the remaining 333.45 and the schedule adds up to the card's
    // value. The car's runs do the same: 12 x 500.00 and 24 x 250.00 are 6,000.00 each.
    const Money straight = Money::fromRaw(3333300);
    const DemoCard cards[] = {
        {"Laptop Dell Latitude", "2.2.9", 2, 1, 36, QDate(2026, 1, 31), true,
         {{35, straight}, {1, value - straight * qint64(35)}}},
        {"Autoturism Dacia Logan", "2.3.2.1.1", 2, 2, 36, QDate(2026, 2, 1), false,
         {{12, Money::fromInt(500)}, {24, Money::fromInt(250)}}},
        {"Mobilier birou director", "3.1", 3, 3, 84, QDate(2026, 3, 1), false, {}},
        {"Server rack", "2.2.9", 2, 4, 36, QDate(2026, 3, 1), false, {}},
    };
    int inventory = 1001;
    for (const DemoCard& c : cards) {
        // Both ids are drawn before any insert, since the schedule, the history, the card and the
        // accounts all refer to them.
        const QVariant card = nextCardsId(con, QStringLiteral("_FisaMF"));
        const QVariant history = nextCardsId(con, QStringLiteral("_MF_FisaIstoric"));
        QDate end = c.begin;
        if (!c.rows.isEmpty()) {
            QDate d = c.begin;
            for (const auto& run : c.rows)
                for (int i = 0; i < run.first; ++i) {
                    con.execute(QStringLiteral("insert into _MF_AmortizareProgramata (IdSpatiu, IdFisaMF, Data, Amortizare) "
                                               "values (1, :f, :d, :a)"),
                                pv::db::params({{QStringLiteral("f"), card}, {QStringLiteral("d"), d},
                                                {QStringLiteral("a"), QVariant::fromValue(run.second)}}));
                    // Taken before d moves on, so it ends as the date of the last row written: 31
                    // December 2028 for the laptop, 1 January 2029 for the car.
                    end = d;
                    // Counting from the first of the month keeps the day from drifting. From 31
                    // January, two months on from 1 January is 1 March, and a day less is 28
                    // February; the next step gives 31 March, where adding a month to 28 February
                    // would give 28 March.
                    d = c.monthEnds ? QDate(d.year(), d.month(), 1).addMonths(2).addDays(-1)
                                    : QDate(d.year(), d.month(), 1).addMonths(1);
                }
        }
        // The history row and the card get the same values and the same IdFisaIstoric, so the card
        // starts out pointing at a history row equal to itself. Later changes copy that row, and
        // would have nothing to copy without it.
        for (const char* table : {"_MF_FisaIstoric", "_MF_Fisa"}) {
            const bool isCard = QLatin1String(table) == QLatin1String("_MF_Fisa");
            // The placeholders %2 and %3 add IsInvestitie for the card alone. The three values are
            // equal because nothing is depreciated yet, and both durations take the planned
            // months.
            con.execute(QStringLiteral("insert into %1 (IdSpatiu, IdFisaMF, IdFisaIstoric, NrInventar, Denumire, IdStare, "
                                       "ProcentUzura, IsObiectInventar, IdGrupaMF, IdClasaMF, DurataFunc, DurataReala, "
                                       "DateBeginAmort, DateEndAmort, EnterValue, InitialValue, CurrentValue, Cant, "
                                       "IdTipAmortizare%2) values (1, :f, :h, :nr, :n, :st, 0, 0, :g, :c, :m, :m, :b, :e, :v, "
                                       ":v, :v, 1, :t%3)")
                            .arg(QString::fromLatin1(table), isCard ? QStringLiteral(", IsInvestitie") : QString(),
                                 isCard ? QStringLiteral(", 0") : QString()),
                        pv::db::params({{QStringLiteral("f"), card}, {QStringLiteral("h"), history},
                                        {QStringLiteral("nr"), inventory}, {QStringLiteral("n"), QString::fromLatin1(c.name)},
                                        {QStringLiteral("st"), CardStateActive}, {QStringLiteral("g"), groupIds.at(c.group - 1)},
                                        {QStringLiteral("c"), classIds.value(QString::fromLatin1(c.classCode))},
                                        {QStringLiteral("m"), c.months}, {QStringLiteral("b"), c.begin},
                                        {QStringLiteral("e"), c.rows.isEmpty() ? QVariant() : QVariant(end)},
                                        {QStringLiteral("v"), QVariant::fromValue(value)},
                                        {QStringLiteral("t"), c.depreciationType}}));
        }
        // The asset and depreciation accounts come from the card's class; the expense account is
        // the one LoadCardsDemo writes on its classes.
        con.execute(QStringLiteral("insert into _MF_FisaEx (IdSpatiu, IdFisaMF, IdFisaIstoric, IdContMF, IdContAmort, IdContChelt) "
                                   "values (1, :f, :h, (select ContMF from _MF_Clasa where IdClasaMF = :c), "
                                   "(select ContAmort from _MF_Clasa where IdClasaMF = :c), '6811')"),
                    pv::db::params({{QStringLiteral("f"), card}, {QStringLiteral("h"), history},
                                    {QStringLiteral("c"), classIds.value(QString::fromLatin1(c.classCode))}}));
        ++inventory;
    }
}

} // namespace

void RegisterCardsProcedures()
{
    using namespace pv::database::procedures;
    // deleteCard reads its arguments by these names, so the two must stay the same.
    ProcedureRegistry::instance().add(
        def("_MF_DeleteFisa", {in("@IdSpatiu", FieldType::Integer), in("@IdFisaMF", FieldType::Integer)}, deleteCard));
}

// The group types, the three groups of the legal catalogue of fixed assets
// and a few of its classes, with their bounds of the service life in months.
void LoadCardsDemo(pv::db::Connection& con)
{
    const QVariant dictionary =
        con.scalar(QStringLiteral("select IdDic from _Dictionar where Nume = 'TIPGRUPAMIJFIX'"));
    QVariant tangible;
    for (const char* name : {"Corporale", "Necorporale"}) {
        const QVariant id = nextCardsId(con, QStringLiteral("ElemDic"));
        // Keeps only the first id, that of "Corporale", which becomes the type of all three
        // groups; the order of the names therefore matters.
        if (!tangible.isValid())
            tangible = id;
        con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv) values (:Id, :Nume, :Dic, 1)"),
                    pv::db::params({{QStringLiteral("Id"), id}, {QStringLiteral("Nume"), QString::fromLatin1(name)},
                                    {QStringLiteral("Dic"), dictionary}}));
    }
    struct Group { const char* code; const char* name; };
    const Group groups[] = {
        {"1", "Constructii"},
        {"2", "Instalatii tehnice, mijloace de transport, animale si plantatii"},
        {"3", "Mobilier, aparatura birotica, echipamente de protectie a valorilor umane si materiale si alte active corporale"},
    };
    QList<QVariant> groupIds;
    for (const Group& g : groups) {
        groupIds << nextCardsId(con, QStringLiteral("GrupaMF"));
        con.execute(QStringLiteral("insert into _MF_Grupa (IdGrupaMF, IdTipGrupa, Nume, Cod, IsActiv) values (:Id, :Tip, :Nume, :Cod, 1)"),
                    pv::db::params({{QStringLiteral("Id"), groupIds.last()}, {QStringLiteral("Tip"), tangible},
                                    {QStringLiteral("Nume"), QString::fromLatin1(g.name)},
                                    {QStringLiteral("Cod"), QString::fromLatin1(g.code)}}));
    }
    // A parent must stand above its children in the list, because its id is looked up among the
    // classes already inserted. A class without parent stores 0, not null.
    struct Class { int group; const char* parent; const char* code; const char* name; int min; int max;
                   const char* account; const char* depreciation; };
    const Class classes[] = {
        {1, nullptr, "1.6", "Constructii administrative si sociale", 480, 720, "212", "2812"},
        {1, "1.6", "1.6.4", "Cladiri si constructii administrative", 480, 720, "212", "2812"},
        {2, nullptr, "2.2", "Masini, utilaje si instalatii de lucru", 24, 240, "2131", "2813"},
        {2, "2.2", "2.2.9", "Calculatoare electronice si echipamente periferice", 24, 48, "2131", "2813"},
        {2, nullptr, "2.3", "Mijloace de transport", 48, 144, "2133", "2813"},
        {2, "2.3", "2.3.2.1.1", "Autoturisme", 48, 72, "2133", "2813"},
        {3, nullptr, "3.1", "Mobilier, aparatura birotica", 36, 180, "214", "2814"},
        {3, "3.1", "3.1.1", "Mobilier", 108, 180, "214", "2814"},
    };
    QHash<QString, QVariant> classIds;
    for (const Class& c : classes) {
        const QVariant id = nextCardsId(con, QStringLiteral("ClasaMF"));
        classIds.insert(QString::fromLatin1(c.code), id);
        con.execute(QStringLiteral("insert into _MF_Clasa (IdClasaMF, IdParinte, Nume, IdGrupaMF, Cod, DurMinFunc, "
                                   "DurMaxFunc, IsActiv, ContMF, ContAmort, ContChelt) "
                                   "values (:Id, :Parinte, :Nume, :Grupa, :Cod, :Min, :Max, 1, :Cont, :Amort, '6811')"),
                    pv::db::params({{QStringLiteral("Id"), id},
                                    {QStringLiteral("Parinte"), c.parent ? classIds.value(QString::fromLatin1(c.parent)) : QVariant(0)},
                                    {QStringLiteral("Nume"), QString::fromLatin1(c.name)},
                                    {QStringLiteral("Grupa"), groupIds.at(c.group - 1)},
                                    {QStringLiteral("Cod"), QString::fromLatin1(c.code)},
                                    {QStringLiteral("Min"), c.min}, {QStringLiteral("Max"), c.max},
                                    {QStringLiteral("Cont"), QString::fromLatin1(c.account)},
                                    {QStringLiteral("Amort"), QString::fromLatin1(c.depreciation)}}));
    }
    // Comes last, as the cards need the class ids by code and the group ids by position.
    loadDemoCards(con, classIds, groupIds);
}

} // namespace pv::assets
