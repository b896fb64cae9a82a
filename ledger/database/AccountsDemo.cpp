// The demo company's chart of accounts: the Romanian statutory chart as a
// small trading company keeps it, and its IFRS twin.
#include "ledger/database/AccountProcedures.h"

#include <QHash>

#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"

namespace pv::ledger {

using namespace pv::db;

namespace {

// Type: 'A' active, 'P' passive, 'B' bifunctional.
struct DemoAccount {
    // Digits with an optional analytic part after a dot, unique in the chart. The symbol alone
    // decides the account's parent, its classification and its partner and cost-centre flags, so
    // renaming an account can change all of these. Given twice, it would keep just the later id,
    // and both rows would be inserted under that one key.
    const char* symbol;
    // Read as UTF-8, while the symbol is read as Latin-1, so letters outside ASCII are possible
    // here.
    const char* name;
    // Stored as "0" for 'A', "1" for 'P' and "2" for whatever else stands here, so 'B' is the
    // fallback and not a tested value.
    char type;
};

// An account's place in this array, counted from 1, is its IdAccount: "1" gets 1, "101" gets 2,
// "1011" gets 3. New accounts therefore go at the end, since a row put in between would shift the
// id of each account after it. Parents are found by symbol and not by position, so "327" can stand
// near the end, far from its parent "3".
const DemoAccount Chart[] = {
    {"1", "Conturi de capitaluri, provizioane, imprumuturi si datorii asimilate", 'P'},
    {"101", "Capital", 'P'},
    {"1011", "Capital subscris nevarsat", 'P'},
    {"1012", "Capital subscris varsat", 'P'},
    {"104", "Prime de capital", 'P'},
    {"105", "Rezerve din reevaluare", 'P'},
    {"106", "Rezerve", 'P'},
    {"1061", "Rezerve legale", 'P'},
    {"1068", "Alte rezerve", 'P'},
    {"117", "Rezultatul reportat", 'B'},
    {"1171", "Rezultatul reportat reprezentand profitul nerepartizat sau pierderea neacoperita", 'B'},
    {"121", "Profit sau pierdere", 'B'},
    {"129", "Repartizarea profitului", 'A'},
    {"151", "Provizioane", 'P'},
    {"162", "Credite bancare pe termen lung", 'P'},
    {"167", "Alte imprumuturi si datorii asimilate", 'P'},
    {"2", "Conturi de imobilizari", 'A'},
    {"201", "Cheltuieli de constituire", 'A'},
    {"203", "Cheltuieli de dezvoltare", 'A'},
    {"205", "Concesiuni, brevete, licente, marci comerciale, drepturi si active similare", 'A'},
    {"208", "Alte imobilizari necorporale", 'A'},
    {"211", "Terenuri si amenajari de terenuri", 'A'},
    {"212", "Constructii", 'A'},
    {"213", "Instalatii tehnice si mijloace de transport", 'A'},
    {"2131", "Echipamente tehnologice (masini, utilaje si instalatii de lucru)", 'A'},
    {"2133", "Mijloace de transport", 'A'},
    {"214", "Mobilier, aparatura birotica, echipamente de protectie a valorilor umane si materiale si alte "
            "active corporale", 'A'},
    {"231", "Imobilizari corporale in curs de executie", 'A'},
    {"267", "Creante imobilizate", 'A'},
    {"280", "Amortizari privind imobilizarile necorporale", 'P'},
    {"281", "Amortizari privind imobilizarile corporale", 'P'},
    {"2813", "Amortizarea instalatiilor si mijloacelor de transport", 'P'},
    {"2814", "Amortizarea altor imobilizari corporale", 'P'},
    {"3", "Conturi de stocuri si productie in curs de executie", 'A'},
    {"301", "Materii prime", 'A'},
    {"302", "Materiale consumabile", 'A'},
    {"303", "Materiale de natura obiectelor de inventar", 'A'},
    {"331", "Produse in curs de executie", 'A'},
    {"345", "Produse finite", 'A'},
    {"371", "Marfuri", 'A'},
    {"378", "Diferente de pret la marfuri", 'B'},
    {"381", "Ambalaje", 'A'},
    {"4", "Conturi de terti", 'B'},
    {"401", "Furnizori", 'P'},
    {"401.00001", "Furnizori - decontari curente", 'P'},
    {"401.00002", "Furnizori - alte decontari", 'P'},
    {"403", "Efecte de platit", 'P'},
    {"404", "Furnizori de imobilizari", 'P'},
    {"408", "Furnizori - facturi nesosite", 'P'},
    {"409", "Furnizori - debitori", 'A'},
    {"411", "Clienti", 'A'},
    {"411.00001", "Clienti - decontari curente", 'A'},
    {"411.00002", "Clienti - alte decontari", 'A'},
    {"418", "Clienti - facturi de intocmit", 'A'},
    {"419", "Clienti - creditori", 'P'},
    {"421", "Personal - salarii datorate", 'P'},
    {"423", "Personal - ajutoare materiale datorate", 'P'},
    {"425", "Avansuri acordate personalului", 'A'},
    {"427", "Retineri din salarii datorate tertilor", 'P'},
    {"428", "Alte datorii si creante in legatura cu personalul", 'B'},
    {"431", "Asigurari sociale", 'P'},
    {"4311", "Contributia unitatii la asigurarile sociale", 'P'},
    {"4312", "Contributia personalului la asigurarile sociale", 'P'},
    {"4313", "Contributia angajatorului pentru asigurarile sociale de sanatate", 'P'},
    {"4314", "Contributia angajatilor pentru asigurarile sociale de sanatate", 'P'},
    {"4315", "Contributia de asigurari sociale", 'P'},
    {"4316", "Contributia de asigurari sociale de sanatate", 'P'},
    {"436", "Contributia asiguratorie pentru munca", 'P'},
    {"437", "Ajutor de somaj", 'P'},
    {"4371", "Contributia unitatii la fondul de somaj", 'P'},
    {"4372", "Contributia personalului la fondul de somaj", 'P'},
    {"441", "Impozitul pe profit/venit", 'P'},
    {"4411", "Impozitul pe profit", 'P'},
    {"4418", "Impozitul pe venit", 'P'},
    {"442", "Taxa pe valoarea adaugata", 'B'},
    {"4423", "TVA de plata", 'P'},
    {"4424", "TVA de recuperat", 'A'},
    {"4426", "TVA deductibila", 'A'},
    {"4427", "TVA colectata", 'P'},
    {"4428", "TVA neexigibila", 'B'},
    {"444", "Impozitul pe venituri de natura salariilor", 'P'},
    {"446", "Alte impozite, taxe si varsaminte asimilate", 'P'},
    {"447", "Fonduri speciale - taxe si varsaminte asimilate", 'P'},
    {"455", "Sume datorate actionarilor/asociatilor", 'P'},
    {"4551", "Actionari/Asociati - conturi curente", 'P'},
    {"457", "Dividende de plata", 'P'},
    {"461", "Debitori diversi", 'A'},
    {"462", "Creditori diversi", 'P'},
    {"471", "Cheltuieli inregistrate in avans", 'A'},
    {"472", "Venituri inregistrate in avans", 'P'},
    {"473", "Decontari din operatiuni in curs de clarificare", 'B'},
    {"491", "Ajustari pentru deprecierea creantelor - clienti", 'P'},
    {"5", "Conturi de trezorerie", 'A'},
    {"512", "Conturi curente la banci", 'A'},
    {"5121", "Conturi la banci in lei", 'A'},
    {"5121.01", "Conturi la banci in lei - BCR", 'A'},
    {"5121.02", "Conturi la banci in lei - BRD", 'A'},
    {"5124", "Conturi la banci in valuta", 'A'},
    {"5124.01", "Conturi la banci in valuta - BCR EUR", 'A'},
    {"5125", "Sume in curs de decontare", 'A'},
    {"518", "Dobanzi", 'B'},
    {"519", "Credite bancare pe termen scurt", 'P'},
    {"531", "Casa", 'A'},
    {"5311", "Casa in lei", 'A'},
    {"5314", "Casa in valuta", 'A'},
    {"532", "Alte valori", 'A'},
    {"542", "Avansuri de trezorerie", 'A'},
    {"581", "Viramente interne", 'B'},
    {"6", "Conturi de cheltuieli", 'A'},
    {"601", "Cheltuieli cu materiile prime", 'A'},
    {"602", "Cheltuieli cu materialele consumabile", 'A'},
    {"603", "Cheltuieli privind materialele de natura obiectelor de inventar", 'A'},
    {"604", "Cheltuieli privind materialele nestocate", 'A'},
    {"605", "Cheltuieli privind energia si apa", 'A'},
    {"606", "Cheltuieli privind activele biologice de natura stocurilor", 'A'},
    {"607", "Cheltuieli privind marfurile", 'A'},
    {"608", "Cheltuieli privind ambalajele", 'A'},
    {"609", "Reduceri comerciale primite", 'P'},
    {"611", "Cheltuieli cu intretinerea si reparatiile", 'A'},
    {"612", "Cheltuieli cu redeventele, locatiile de gestiune si chiriile", 'A'},
    {"613", "Cheltuieli cu primele de asigurare", 'A'},
    {"614", "Cheltuieli cu studiile si cercetarile", 'A'},
    {"615", "Cheltuieli cu pregatirea personalului", 'A'},
    {"621", "Cheltuieli cu colaboratorii", 'A'},
    {"622", "Cheltuieli privind comisioanele si onorariile", 'A'},
    {"623", "Cheltuieli de protocol, reclama si publicitate", 'A'},
    {"624", "Cheltuieli cu transportul de bunuri si personal", 'A'},
    {"625", "Cheltuieli cu deplasari, detasari si transferari", 'A'},
    {"626", "Cheltuieli postale si taxe de telecomunicatii", 'A'},
    {"627", "Cheltuieli cu serviciile bancare si asimilate", 'A'},
    {"628", "Alte cheltuieli cu serviciile executate de terti", 'A'},
    {"635", "Cheltuieli cu alte impozite, taxe si varsaminte asimilate", 'A'},
    {"641", "Cheltuieli cu salariile personalului", 'A'},
    {"642", "Cheltuieli cu avantajele in natura si tichetele acordate salariatilor", 'A'},
    {"645", "Cheltuieli privind asigurarile si protectia sociala", 'A'},
    {"646", "Cheltuieli privind contributia asiguratorie pentru munca", 'A'},
    {"654", "Pierderi din creante si debitori diversi", 'A'},
    {"658", "Alte cheltuieli de exploatare", 'A'},
    {"6581", "Despagubiri, amenzi si penalitati", 'A'},
    {"6583", "Cheltuieli privind activele cedate si alte operatii de capital", 'A'},
    {"6588", "Alte cheltuieli de exploatare", 'A'},
    {"665", "Cheltuieli din diferente de curs valutar", 'A'},
    {"666", "Cheltuieli privind dobanzile", 'A'},
    {"667", "Cheltuieli privind sconturile acordate", 'A'},
    {"681", "Cheltuieli de exploatare privind amortizarile, provizioanele si ajustarile pentru depreciere", 'A'},
    {"691", "Cheltuieli cu impozitul pe profit", 'A'},
    {"7", "Conturi de venituri", 'P'},
    {"701", "Venituri din vanzarea produselor finite, produselor agricole si a activelor biologice de natura "
            "stocurilor", 'P'},
    {"702", "Venituri din vanzarea semifabricatelor", 'P'},
    {"703", "Venituri din vanzarea produselor reziduale", 'P'},
    {"704", "Venituri din servicii prestate", 'P'},
    {"705", "Venituri din studii si cercetari", 'P'},
    {"706", "Venituri din redevente, locatii de gestiune si chirii", 'P'},
    {"707", "Venituri din vanzarea marfurilor", 'P'},
    {"708", "Venituri din activitati diverse", 'P'},
    {"709", "Reduceri comerciale acordate", 'A'},
    {"758", "Alte venituri din exploatare", 'P'},
    {"765", "Venituri din diferente de curs valutar", 'P'},
    {"766", "Venituri din dobanzi", 'P'},
    {"767", "Venituri din sconturi obtinute", 'P'},
    {"781", "Venituri din provizioane si ajustari pentru depreciere privind activitatea de exploatare", 'P'},
    {"8", "Conturi speciale", 'A'},
    {"801", "Angajamente acordate", 'A'},
    {"802", "Angajamente primite", 'P'},
    {"803", "Alte conturi in afara bilantului", 'A'},
    {"8035", "Stocuri de natura obiectelor de inventar date in folosinta", 'A'},
    {"891", "Bilant de deschidere", 'B'},
    {"892", "Bilant de inchidere", 'B'},
    // Added after the rest (the accounts above keep their ids): the health
    // fund's medical indemnities the salary month posts (4382 = 423).
    {"438", "Alte datorii si creante sociale", 'B'},
    {"4382", "Alte creante sociale", 'A'},
    // Goods invoiced before they arrive wait on 327 until their NIR.
    {"327", "Marfuri in curs de aprovizionare", 'A'},
};

// The longest symbol of the chart that the account's symbol extends ("401"
// for "401.00001", "101" for "1012", "4" for "401").
QString parentSymbol(const QString& symbol, const QHash<QString, int>& ids)
{
    // Starts one character short of the symbol, so an account is not its own parent, and works
    // down from the longest prefix, so the first hit is the nearest ancestor. "4382" finds "438"
    // at once; "438" tries "43", which is not in the chart, and ends at "4".
    for (int n = symbol.size() - 1; n > 0; --n) {
        QString prefix = symbol.left(n);
        // A cut right after the separator turns "5121.01" into "5121."; without its dot that is
        // the symbol of the synthetic account, "5121".
        while (prefix.endsWith(QLatin1Char('.')))
            prefix.chop(1);
        if (ids.contains(prefix))
            return prefix;
    }
    // Reached by the class accounts: "4" has a single character, so the loop does not run at all.
    // The caller stores this empty result as a null IdParent.
    return {};
}

// Finds the id of an account classification by its code in the 'Tip cont' dictionary. The
// dictionary and its elements have to be filled before the accounts are loaded, because the id
// goes into the account rows just as it comes back.
QVariant classificationId(Connection& con, const char* code)
{
    return con.scalar(QStringLiteral("select E.IdElemDic from _ElemDictionar E inner join _Dictionar D on D.IdDic = "
                                     "E.IdDic where D.Nume = 'Tip cont' and E.Cod = :c"),
                      params({{QStringLiteral("c"), QString::fromLatin1(code)}}));
}

// A counter that continues above the keys already given by hand.
void raiseCounter(Connection& con, const QString& counter, const QString& maxSql)
{
    // An empty table gives a null maximum, which the next line turns into 0.
    const QVariant max = con.scalar(maxSql);
    const Params p = params({{QStringLiteral("n"), counter}, {QStringLiteral("v"), max.isNull() ? 0 : max}});
    // Names are compared in lower case, so a counter already kept under another spelling is raised
    // and not added a second time. The update touches the row only while its value is lower: with
    // keys up to 2, a counter at 1 goes to 2 and one at 10 stays, since moving it back could hand
    // out keys already in use.
    if (con.scalar(QStringLiteral("select 1 from _Counter where lower(Nume) = lower(:n)"), p).isNull())
        con.execute(QStringLiteral("insert into _Counter (Nume, Valoare) values (:n, :v)"), p);
    else
        con.execute(QStringLiteral("update _Counter set Valoare = :v where lower(Nume) = lower(:n) and Valoare < :v"),
                    p);
}

} // namespace

// The order of the steps matters: classification ids, then an id for each symbol, then the rows,
// and last the counters and procedures that build on the rows. Ids start at 1 and are written as
// given, so the account and attribute tables must not hold these keys yet.
void loadAccountsDemo(Connection& con)
{
    const QVariant bilant = classificationId(con, "B");
    const QVariant cheltuieli = classificationId(con, "CH");
    const QVariant venituri = classificationId(con, "V");
    const QVariant inAfara = classificationId(con, "AB");

    // Numbers the whole chart before the first insert, so that a row can name its parent's id even
    // if the parent comes later in the array.
    QHash<QString, int> ids;
    int next = 0;
    for (const DemoAccount& a : Chart)
        ids.insert(QString::fromLatin1(a.symbol), ++next);

    for (const DemoAccount& a : Chart) {
        const QString symbol = QString::fromLatin1(a.symbol);
        // For "401.00001" this gives "401", and the insert below takes the id that 401 got in the
        // first pass.
        const QString parent = parentSymbol(symbol, ids);
        // Classes 1 to 5 keep this default, as only the first character of the symbol is looked at
        // below: "401" stays with code "B", "607" takes "CH", "707" takes "V" and "8035" takes
        // "AB".
        QVariant classification = bilant;
        switch (a.symbol[0]) {
        case '6': classification = cheltuieli; break;
        case '7': classification = venituri; break;
        case '8': classification = inAfara; break;
        default: break;
        }
        const char* type = a.type == 'A' ? "0" : a.type == 'P' ? "1" : "2";
        // Partners' accounts keep their balances per partner.
        const bool perPartner = symbol.startsWith(QLatin1String("401")) || symbol.startsWith(QLatin1String("411"));
        // Level goes in as null and HasAnalitics as 0 for each row, as nothing is worked out about
        // children here. A class account's parent is written as null and not as 0. Row "401.00001"
        // gets Type "1", HasPartner 1 and HasCostCenter 0; "607" gets Type "0", HasPartner 0 and
        // HasCostCenter 1. The partner test goes by prefix, so 401, 411 and their analytic
        // accounts are flagged, while 404 and 419 are not.
        con.execute(QStringLiteral("insert into _C_Account (IdAccount, IdAccountSystem, IdParent, Name, Type, "
                                   "IdClassification, Symbol, Level, HasAnalitics, HasCostCenter, IdValuta, "
                                   "HasPartner, IsCant, IdJurnal, SymbolEx, IsReev) "
                                   "values (:Id, 0, :IdParent, :Name, :Type, :IdClassification, :Symbol, null, 0, "
                                   ":HasCostCenter, 0, :HasPartner, 0, null, null, 0)"),
                    params({{QStringLiteral("Id"), ids.value(symbol)},
                            {QStringLiteral("IdParent"), parent.isEmpty() ? QVariant() : QVariant(ids.value(parent))},
                            {QStringLiteral("Name"), QString::fromUtf8(a.name)},
                            {QStringLiteral("Type"), QString::fromLatin1(type)},
                            {QStringLiteral("IdClassification"), classification},
                            {QStringLiteral("Symbol"), symbol},
                            {QStringLiteral("HasCostCenter"), a.symbol[0] == '6' ? 1 : 0},
                            {QStringLiteral("HasPartner"), perPartner ? 1 : 0}}));
    }
    // The ids came from the array and not from the counter, so the counter has to catch up;
    // otherwise the next account numbered from it could get an id the chart already uses.
    raiseCounter(con, QStringLiteral("Account"),
                 QStringLiteral("select max(IdAccount) from _C_Account"));

    // Runs once after the last insert and not per row. It also advances the PlanConturi counter,
    // which tells readers that keep account ids by symbol to read them again.
    Params none;
    con.callProcedure(QStringLiteral("_C_DoHasAnalitics"), none);
    // The IFRS twin is not inserted by this function; it is left to this procedure, which
    // therefore has to come after the accounts are written.
    Params sync;
    con.callProcedure(QStringLiteral("_C_SincronizareIFRS"), sync);

    // Account attributes: one of the database's own, one of the users'.
    con.execute(QStringLiteral("insert into _C_AccountAttribute (IdAttribute, Name, IsActiv, Cod, IsSystem) values "
                               "(1, 'Tip creanta', 1, 'TIPCR', 1), (2, 'Destinatie cheltuiala', 1, 'DEST', 0)"));
    // The numbers 1 and 2 point to the attributes inserted just above, so the two statements
    // change together. The values are given no key here, which is why only the attribute counter
    // is raised afterwards.
    con.execute(QStringLiteral("insert into _C_AccountAttributeValue (IdAttribute, Value) values "
                               "(1, 'Curenta'), (1, 'Incerta'), (2, 'Productie'), (2, 'Administratie'), "
                               "(2, 'Desfacere')"));
    // Attribute keys 1 and 2 were written by hand, so this brings the counter to at least 2 and
    // leaves a higher one as it is.
    raiseCounter(con, QStringLiteral("AccountAttribute"),
                 QStringLiteral("select max(IdAttribute) from _C_AccountAttribute"));
}

} // namespace pv::ledger
