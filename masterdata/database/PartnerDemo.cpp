// The demo company's partners: Romanian companies with fiscal codes and
// IBANs that pass their checks (the check digits are computed here, not
// typed), a few foreign partners and private persons, each with an address,
// a work point and, for companies, a bank account.
#include "masterdata/database/MasterDataDatabase.h"

#include <QStringList>

#include "database/Demo.h"
#include "platform/db/Connection.h"

namespace pv {

using pv::database::insertDemoRow;

namespace {

// A fiscal code from its first digits: the check digit appended.
QString fiscalCode(qint64 body)
{
    // Weights for the nine digits of the padded body, left to right. For 1402000 the padded form
    // is 001402000 and the sum is 1*3 + 4*2 + 2*7 = 25; 250 % 11 is 8, so the code is 14020008.
    static const int key[] = {7, 5, 3, 2, 1, 7, 5, 3, 2};
    const QString b = QString::number(body).rightJustified(9, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (b[i].unicode() - '0') * key[i];
    // A remainder of 10 does not fit in one digit and becomes 0.
    const int check = sum * 10 % 11 == 10 ? 0 : sum * 10 % 11;
    // The padding served the sum alone; the code is returned without leading zeros.
    return QString::number(body) + QString::number(check);
}

// A Romanian IBAN of the bank code and account number, with its check pair.
QString iban(const QString& bank, const QString& account)
{
    // A four-letter bank code and sixteen digits make the 20 characters that follow the country
    // code and check pair.
    const QString bban = bank + account.rightJustified(16, QLatin1Char('0'));
    QString digits;
    // The check is taken with the country code and a 00 placeholder moved to the end. Letters then
    // count as two digits from A = 10, so BTRL reads 11292721 and RO00 reads 272400.
    const QString moved = bban + QStringLiteral("RO00");
    for (const QChar c : moved)
        digits += c.isLetter() ? QString::number(c.toUpper().unicode() - 'A' + 10) : QString(c);
    // The number has some 30 digits, too many for an integer type, so the remainder is carried
    // digit by digit and never exceeds 96 * 10 + 9 before the modulo.
    int rest = 0;
    for (const QChar c : digits)
        rest = (rest * 10 + (c.unicode() - '0')) % 97;
    // The remainder lies in 0 to 96, so the pair lies in 98 down to 2 and needs the padding: 96
    // gives 02.
    return QStringLiteral("RO") + QString::number(98 - rest).rightJustified(2, QLatin1Char('0')) + bban;
}

} // namespace

// Inserts each partner's address first, then the partner, then the rows that name it, so an id is
// used after its row exists. Values derive from the position in the lists, so each run produces
// the same data.
void loadPartnerDemo(pv::db::Connection& con)
{
    struct Bank {
        int id;
        const char* name;
        const char* code;
    };
    // The banks of the demo's bank list (its ids), added only where that
    // list is missing.
    const Bank banks[] = {{1, "Banca Transilvania", "BTRL"}, {2, "BCR", "RNCB"}, {3, "BRD - Groupe Societe Generale", "BRDE"},
                          {4, "ING Bank", "INGB"}, {5, "Raiffeisen Bank", "RZBR"}};
    // The test is by id alone: a bank already stored under the id keeps its own name.
    for (const Bank& b : banks)
        if (con.scalar(QStringLiteral("select count(*) from _Banca where IdBanca = :id"),
                       pv::db::params({{QStringLiteral("id"), b.id}}))
                .toInt()
            == 0)
            insertDemoRow(con, "_Banca", {{"IdBanca", b.id}, {"Nume", QString::fromUtf8(b.name)}, {"IsActiv", 1}});

    // The position in this list decides a partner's roles, codes and terms below, so a name
    // inserted in the middle shifts those of the names after it.
    const char* names[] = {"Farmexim Distributie SRL", "Medimpact Logistic SRL", "Biofarm Trading SA",
                           "Sanovita Import SRL", "Dacia Pharma SRL", "Carpatica Medical SRL", "Zentiva Romania SRL",
                           "Vitalia Depozit SRL", "Euromedica Supply SRL", "Arad Med Distributie SRL",
                           "Timis Farm SRL", "Crisul Sanatate SRL", "Mureseana Pharma SRL", "Oltenia Med SA",
                           "Dunarea Farm SRL", "Transilvania Health SRL", "Moldova Pharma Distrib SRL",
                           "Banat Logistic SRL", "Curierat Rapid Vest SRL", "Energie Electrica Furnizare SA",
                           "Telecom Services Romania SA", "Office Consumabile SRL", "Casa Judeteana de Asigurari Arad",
                           "Farmacia Sfanta Maria SRL", "Farmacia Centrala Timisoara SRL", "Farmacia Dr. Popescu SRL",
                           "Policlinica Arad SRL", "Spitalul Municipal Lipova", "Clinica Medicover Vest SRL",
                           "Laborator Analize Bioclinic SRL"};
    const int counties[] = {2, 38, 14, 10, 9, 25, 5};
    // The four ids advance together in the first loop, so partner n has 1001 + n in each table.
    // After the thirty names they stand at 1031, where the later loops go on.
    int id = 1001, adresa = 1001, punct = 1001, cont = 1001;
    int n = 0;
    for (const char* name : names) {
        const int judet = counties[n % 7];
        // False for n = 4, 9, 14, 19, 24 and 29. Those six get a code without RO and no TVA
        // period.
        const bool payer = n % 5 != 4;
        const QString code = fiscalCode(1402000 + n * 7919);
        insertDemoRow(con, "_Adresa",
                      {{"IdAdresa", adresa}, {"IdTara", 2}, {"IdJudet", judet}, {"IdOras", judet},
                       {"Adresa", QStringLiteral("Str. Principala nr. %1").arg(n + 3)},
                       {"Telefon", QStringLiteral("0257 2%1").arg(10000 + n * 37)},
                       {"Email", QStringLiteral("office%1@example.ro").arg(n + 1)}});
        // Set from the name's first letters, so renaming that entry would clear its
        // IsCasaAsigurare flag.
        const bool casa = QString::fromUtf8(name).startsWith(QLatin1String("Casa"));
        // Positions 0 to 7 are suppliers, 8 to 21 both supplier and client, 22 to 29 clients;
        // IdTipPartener follows the same bounds with 2, 3 and 1. The last partner is inactive. For
        // n = 0 the texts come out as P001 and J02/100/2010.
        insertDemoRow(con, "_Firma",
                      {{"IdFirma", id}, {"Nume", QString::fromUtf8(name)}, {"Cod", QStringLiteral("P%1").arg(n + 1, 3, 10, QLatin1Char('0'))},
                       {"IdAdresa", adresa}, {"CodFiscal", payer ? QStringLiteral("RO") + code : code},
                       {"NrRegComert", QStringLiteral("J%1/%2/20%3").arg(judet, 2, 10, QLatin1Char('0')).arg(100 + n * 13).arg(10 + n % 14)},
                       {"IsActiv", n == 29 ? 0 : 1}, {"IsFurnizor", n < 22 ? 1 : 0}, {"IsClient", n >= 8 ? 1 : 0},
                       {"IsProducator", n == 6 || n == 2 ? 1 : 0}, {"IsCasaAsigurare", casa ? 1 : 0},
                       {"ProcDiscMax", 100}, {"IdTipPartener", n < 8 ? 2 : n < 22 ? 3 : 1}});
        // The work point shares the partner's address row, so a partner merge keeps that address
        // while the work point still names it.
        insertDemoRow(con, "_PunctLucru",
                      {{"IdPunctLucru", punct}, {"IdFirma", id}, {"Nume", QString::fromUtf8(name)}, {"IdAdresa", adresa},
                       {"IsActiv", 1}, {"IdSpatiu", 1}});
        insertDemoRow(con, "_PunctLucruClient", {{"IdPunctLucru", punct}, {"IdTipPunctLucru", 1}});
        // The same bound as IsFurnizor above; the two must change together. The payment term
        // cycles through 30, 45 and 60.
        if (n < 22)
            insertDemoRow(con, "_Furnizor",
                          {{"IdFirma", id}, {"ProcDisc", 0}, {"TermenPlata", 30 + (n % 3) * 15}, {"IdValuta", 1}});
        // The modulus is the length of banks and must follow it if a bank is added or removed.
        const Bank& bank = banks[n % 5];
        insertDemoRow(con, "_ContBanca",
                      {{"IdContBanca", cont}, {"IdFirma", id}, {"IdBanca", bank.id}, {"IdValuta", 1},
                       {"NrCont", iban(QString::fromLatin1(bank.code), QStringLiteral("%1").arg(5000012345LL + n * 104729LL))},
                       {"IsImplicit", 1}});
        // Valoare is 1 for n = 1, 7, 13 and 25; n = 19 would match too but is not a payer.
        if (payer)
            insertDemoRow(con, "_FirmaXPerioada",
                          {{"IdFirma", id}, {"Tip", QStringLiteral("TVA")}, {"DeLa", QStringLiteral("2015-01-01 00:00:00")},
                           {"Valoare", n % 6 == 1 ? 1 : 0}});
        ++id, ++adresa, ++punct, ++cont, ++n;
    }
    // Two foreign suppliers and a few private persons (their CNP in the
    // place of the fiscal code).
    const QList<std::tuple<const char*, int, const char*>> foreign = {
        {"Pharma Handels GmbH", 4, "DE811234567"}, {"Medigen Kft", 5, "HU12345678"}};
    // These codes are stored as typed, without fiscalCode. The partners take ids 1031 and 1032 and
    // get no county, bank account or TVA period.
    for (const auto& [name, tara, code] : foreign) {
        insertDemoRow(con, "_Adresa", {{"IdAdresa", adresa}, {"IdTara", tara}, {"Adresa", QStringLiteral("Hauptstrasse 1")}});
        insertDemoRow(con, "_Firma",
                      {{"IdFirma", id}, {"Nume", QString::fromUtf8(name)}, {"IdAdresa", adresa},
                       {"CodFiscal", QString::fromUtf8(code)}, {"IsActiv", 1}, {"IsFurnizor", 1}, {"IsExtern", 1},
                       {"ProcDiscMax", 100}, {"IdTipPartener", 2}});
        insertDemoRow(con, "_PunctLucru",
                      {{"IdPunctLucru", punct}, {"IdFirma", id}, {"Nume", QString::fromUtf8(name)}, {"IdAdresa", adresa},
                       {"IsActiv", 1}, {"IdSpatiu", 1}});
        insertDemoRow(con, "_Furnizor", {{"IdFirma", id}, {"ProcDisc", 0}, {"TermenPlata", 60}});
        ++id, ++adresa, ++punct;
    }
    const QList<QPair<const char*, const char*>> persons = {
        {"Popescu Ion", "1800101020012"}, {"Ionescu Maria", "2850315020027"}, {"Georgescu Andrei", "1900720350014"}};
    // Clients without a supplier row or bank account. The address text is the same for each, but
    // each has a row of its own, so deleting one person's address leaves the others in place.
    for (const auto& [name, cnp] : persons) {
        insertDemoRow(con, "_Adresa", {{"IdAdresa", adresa}, {"IdTara", 2}, {"IdJudet", 2}, {"IdOras", 2},
                                       {"Adresa", QStringLiteral("Bd. Revolutiei nr. 5")}});
        insertDemoRow(con, "_Firma",
                      {{"IdFirma", id}, {"Nume", QString::fromUtf8(name)}, {"IdAdresa", adresa},
                       {"CodFiscal", QString::fromUtf8(cnp)}, {"IsActiv", 1}, {"IsClient", 1}, {"ProcDiscMax", 100},
                       {"IdTipPartener", 4}});
        insertDemoRow(con, "_PunctLucru",
                      {{"IdPunctLucru", punct}, {"IdFirma", id}, {"Nume", QString::fromUtf8(name)}, {"IdAdresa", adresa},
                       {"IsActiv", 1}, {"IdSpatiu", 1}});
        ++id, ++adresa, ++punct;
    }
}

} // namespace pv
