// What the returns hold, for a small company whose March 2024 invoices are
// written as raw rows here: sales and purchases at 19, 9 and 5 %, reverse
// charge both ways, a person without a fiscal code, a partner of another
// member state, and invoices that must not count (cancelled, unconfirmed,
// of April). The totals are worked out by hand below; the files written are
// checked element by element against the authority's structure sheet, for
// the form of the period and for the forms now in force.
#include <gtest/gtest.h>

#include <QMap>

#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "tests/ledger/returns/FileStructure.h"
#include "tests/support/TestDatabase.h"

using namespace pv;
using pv::db::params;

namespace {

class ReturnContentTest : public pv::test::DbTest {
protected:
    int m_line = 0;

    void firm(int id, const QString& name, const QVariant& code, bool foreign = false, const QString& country = {})
    {
        QVariant address;
        if (!country.isEmpty()) {
            connection().execute(QStringLiteral("insert into _Tara (IdTara, Nume, Cod) values (9001, 'Germania', :c)"),
                                 params({{QStringLiteral("c"), country}}));
            connection().execute(QStringLiteral("insert into _Adresa (IdAdresa, IdTara, Adresa) values (9001, 9001, 'Berlin')"));
            address = 9001;
        }
        connection().execute(QStringLiteral("insert into _Firma (IdFirma, Nume, CodFiscal, IsExtern, IdAdresa) "
                                            "values (:i, :n, :c, :e, :a)"),
                             params({{QStringLiteral("i"), id},
                                     {QStringLiteral("n"), name},
                                     {QStringLiteral("c"), code},
                                     {QStringLiteral("e"), foreign ? 1 : 0},
                                     {QStringLiteral("a"), address}}));
    }

    struct Line {
        const char* base;
        int rate;
        const char* vat;
        const char* code = nullptr; // "TI19" for reverse charge
    };

    void invoice(int id, int type, int partner, const QDate& day, const QList<Line>& lines, int confirmed = 1,
                 int cancelled = 0)
    {
        connection().execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, "
                                            "IdTipTran, IdPartener, Numar, NumarDocument) values (1, :d, :dt, :a, :c, :t, :p, :n, :n)"),
                             params({{QStringLiteral("d"), id},
                                     {QStringLiteral("dt"), day.startOfDay()},
                                     {QStringLiteral("a"), cancelled},
                                     {QStringLiteral("c"), confirmed},
                                     {QStringLiteral("t"), type},
                                     {QStringLiteral("p"), partner},
                                     {QStringLiteral("n"), QString::number(id)}}));
        for (const Line& l : lines) {
            const int line = ++m_line;
            const auto p = params({{QStringLiteral("l"), line},
                                   {QStringLiteral("d"), id},
                                   {QStringLiteral("r"), l.rate},
                                   {QStringLiteral("b"), QString::fromLatin1(l.base)},
                                   {QStringLiteral("v"), QString::fromLatin1(l.vat)},
                                   {QStringLiteral("c"), l.code ? QString::fromLatin1(l.code) : QStringLiteral("TVA%1").arg(l.rate)}});
            connection().execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, CantDoc, Cant, "
                                                "ProcTVA) values (1, :l, :d, 1, 1, :r)"),
                                 p);
            connection().execute(QStringLiteral("insert into _ElemDocumentValoare (IdSpatiu, IdElemDocument, Valoare, ValTVA) "
                                                "values (1, :l, cast(:b as numeric(19,4)), cast(:v as numeric(19,4)))"),
                                 p);
            connection().execute(QStringLiteral("insert into _ElemDocumentFactura (IdSpatiu, IdElemDocument, CodTVA) values (1, :l, :c)"),
                                 p);
        }
    }

    int newReturn(const QString& type, const QDate& start, const QDate& end)
    {
        static int next = 500;
        const int id = ++next;
        connection().execute(QStringLiteral("insert into _C_Declaratie (IdDeclaratie, Tip, Perioada, StartDate, EndDate, CodFiscal, "
                                            "Societate, DomiciliuFiscal, Telefon, Nume, Prenume, Functie, Banca, ContBanca, "
                                            "ProRataDeducere, CodCAEN, TipIntocmit) values (:i, :t, 'L', :s, :e, 'RO14399840', "
                                            "'Porvento Demo SRL', 'Str. Lunga 3, Brasov', '0268111222', 'Pop', 'Ana', "
                                            "'Administrator', 'Banca X', 'RO49AAAA1B31007593840000', 100, '4690', '0')"),
                             params({{QStringLiteral("i"), id},
                                     {QStringLiteral("t"), type},
                                     {QStringLiteral("s"), start.startOfDay()},
                                     {QStringLiteral("e"), end.startOfDay()}}));
        return id;
    }

    db::ResultSet run(const QString& procedure, const QList<QPair<QString, QVariant>>& args, int* returnValue = nullptr)
    {
        db::Params p;
        for (const auto& a : args)
            p.set(a.first, a.second);
        db::ResultSet rs = connection().callProcedure(procedure, p);
        if (returnValue)
            *returnValue = p.value(QStringLiteral("@RETURN_VALUE")).toInt();
        return rs;
    }

    static QByteArray text(const db::ResultSet& rs)
    {
        QStringList lines;
        for (const auto& r : rs.rows)
            lines << r[0].toString();
        return lines.join(QLatin1Char('\n')).toUtf8();
    }

    // The March 2024 books.
    void marchBooks()
    {
        firm(1, QStringLiteral("Porvento Demo SRL"), QStringLiteral("RO14399840"));
        firm(101, QStringLiteral("Alfa SRL"), QStringLiteral("RO12345678"));
        firm(102, QStringLiteral("Ion Popescu"), QVariant());
        firm(103, QStringLiteral("Gama SA"), QStringLiteral("23456789"));
        firm(104, QStringLiteral("Delta GmbH"), QStringLiteral("DE811234567"), true, QStringLiteral("DE"));
        const QDate day(2024, 3, 15);
        invoice(1, -1005, 101, day, {{"1000.00", 19, "190.00"}, {"200.00", 9, "18.00"}});
        invoice(2, -1005, 101, day, {{"300.60", 19, "57.11"}, {"100.00", 5, "5.00"}});
        invoice(3, -1005, 102, day, {{"50.00", 19, "9.50"}});
        invoice(4, -1005, 103, day, {{"2000.00", 19, "380.00", "TI19"}});
        invoice(5, -1005, 104, day, {{"500.00", 0, "0.00"}});
        invoice(6, 819, 103, day, {{"400.00", 19, "76.00"}, {"150.00", 9, "13.50"}});
        invoice(7, -120001, 101, day, {{"1000.00", 19, "190.00", "TI19"}});
        // Not in the return: cancelled, unconfirmed, of another month.
        invoice(8, -1005, 101, day, {{"700.00", 19, "133.00"}}, 1, 1);
        invoice(9, -1005, 101, day, {{"800.00", 19, "152.00"}}, 0);
        invoice(10, -1005, 101, QDate(2024, 4, 1), {{"900.00", 19, "171.00"}});
    }
};

TEST_P(ReturnContentTest, D394LinesPerDocumentAndRateAndTheFileInTheFormOfThePeriod)
{
    marchBooks();
    const int id = newReturn(QStringLiteral("394"), QDate(2024, 3, 1), QDate(2024, 3, 31));
    int result = 0;
    run(QStringLiteral("_C_DoDeclariatie394"), {{QStringLiteral("@IdDeclaratie"), id}, {QStringLiteral("@GetFacturi"), 1},
                                                {QStringLiteral("@Tip"), 0}},
        &result);
    // The person without a fiscal code and the reverse charge are fine;
    // nothing is warned of.
    EXPECT_EQ(result, 0);
    const auto lines = connection().select(
        QStringLiteral("select IdDocument, ProcTVA, TipTranzactie, TipPartener, BazaImp, ValTVA from _C_Declaratia394_Facturi "
                       "where IdDeclaratie = :i order by IdDocument, ProcTVA"),
        params({{QStringLiteral("i"), id}}));
    const auto cents = [](const QVariant& v) {
        return (v.userType() == qMetaTypeId<Money>() ? v.value<Money>() : Money::fromDouble(v.toDouble())).toString(2);
    };
    QStringList got;
    for (const auto& r : lines.rows)
        got << QStringLiteral("%1/%2 %3%4 %5 %6")
                   .arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(), cents(r[4]), cents(r[5]));
    EXPECT_EQ(got, (QStringList{"1/9 L1 200.00 18.00", "1/19 L1 1000.00 190.00", "2/5 L1 100.00 5.00",
                                "2/19 L1 300.60 57.11", "3/19 L2 50.00 9.50", "4/19 V1 2000.00 380.00",
                                "5/0 L3 500.00 0.00", "6/9 A1 150.00 13.50", "6/19 A1 400.00 76.00",
                                "7/19 C1 1000.00 190.00"}));

    // The file's grouping raises PostgreSQL's memory for sorting for the
    // call only: the session's own setting is back after it.
    const bool postgres = connection().engine() == db::Engine::PostgreSQL;
    if (postgres)
        connection().execute(QStringLiteral("set work_mem = '5MB'"));
    const QByteArray xml = text(run(QStringLiteral("_C_DoDeclariatie394"), {{QStringLiteral("@IdDeclaratie"), id},
                                                                           {QStringLiteral("@GetFacturi"), 0},
                                                                           {QStringLiteral("@Tip"), 0}}));
    if (postgres)
        EXPECT_EQ(connection().scalar(QStringLiteral("select current_setting('work_mem')")).toString(), QStringLiteral("5MB"));
    const pv::test::SheetForm form = pv::test::ReadSheetForm(QStringLiteral("D394, in force from September 2020"));
    const QStringList elements = pv::test::CheckAgainstSheet(form, xml);
    EXPECT_EQ(elements.count(QStringLiteral("informatii")), 1);
    EXPECT_EQ(elements.count(QStringLiteral("op1")), 9);
    EXPECT_LE(elements.count(QStringLiteral("rezumat2")), 5);

    // The operations with partner Alfa at 19 %: two invoices, 1300.60 of
    // base (1301 lei) and 247.11 of VAT (247 lei).
    QXmlStreamReader r(xml);
    QMap<QString, QXmlStreamAttributes> ops;
    QXmlStreamAttributes root, info;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const auto a = r.attributes();
        if (r.name() == QLatin1String("declaratie394"))
            root = a;
        if (r.name() == QLatin1String("informatii"))
            info = a;
        if (r.name() == QLatin1String("op1"))
            ops.insert(QStringLiteral("%1 %2 %3 %4").arg(a.value(QLatin1String("tip")), a.value(QLatin1String("tip_partener")),
                                                         a.value(QLatin1String("cota")), a.value(QLatin1String("denP"))),
                       a);
    }
    const auto alfa = ops.value(QStringLiteral("L 1 19 Alfa SRL"));
    EXPECT_EQ(alfa.value(QLatin1String("nrFact")), QLatin1String("2"));
    EXPECT_EQ(alfa.value(QLatin1String("baza")), QLatin1String("1301"));
    EXPECT_EQ(alfa.value(QLatin1String("tva")), QLatin1String("247"));
    EXPECT_EQ(alfa.value(QLatin1String("cuiP")), QLatin1String("12345678"));
    // Reverse charge: the seller's side has no VAT, the buyer's has.
    const auto sold = ops.value(QStringLiteral("V 1 19 Gama SA"));
    EXPECT_EQ(sold.value(QLatin1String("baza")), QLatin1String("2000"));
    EXPECT_FALSE(sold.hasAttribute(QLatin1String("tva")));
    const auto bought = ops.value(QStringLiteral("C 1 19 Alfa SRL"));
    EXPECT_EQ(bought.value(QLatin1String("tva")), QLatin1String("190"));
    // The person: no fiscal code written.
    EXPECT_FALSE(ops.value(QStringLiteral("L 2 19 Ion Popescu")).hasAttribute(QLatin1String("cuiP")));
    EXPECT_EQ(root.value(QLatin1String("luna")), QLatin1String("3"));
    EXPECT_EQ(root.value(QLatin1String("an")), QLatin1String("2024"));
    EXPECT_EQ(root.value(QLatin1String("cui")), QLatin1String("14399840"));
    // Partners: Alfa and Gama with a code, Ion without, Delta abroad; five
    // sales invoices.
    EXPECT_EQ(info.value(QLatin1String("nrCui1")), QLatin1String("2"));
    EXPECT_EQ(info.value(QLatin1String("nrCui2")), QLatin1String("1"));
    EXPECT_EQ(info.value(QLatin1String("nrCui3")), QLatin1String("1"));
    EXPECT_EQ(info.value(QLatin1String("nrFacturi")), QLatin1String("5"));

    // The PDF variant: the same data in an XDP package.
    const QByteArray xdp = text(run(QStringLiteral("_C_DoDeclariatie394"), {{QStringLiteral("@IdDeclaratie"), id},
                                                                           {QStringLiteral("@GetFacturi"), 0},
                                                                           {QStringLiteral("@Tip"), 1}}));
    EXPECT_TRUE(xdp.contains("<xdp:xdp"));
    EXPECT_EQ(pv::test::CheckAgainstSheet(form, xdp), elements);
}

// The cash-register sales: the pharmacies' sales acts of March (gross
// amounts per rate; a pharmacy is a register, an act a receipt) and the
// sales exempt from registers typed as the serial "fara". One op2 per kind;
// the totals worked out by hand.
TEST_P(ReturnContentTest, D394CashRegisterSalesByKindInTheFile)
{
    marchBooks();
    auto& con = connection();
    con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume) values (9301, 1, 'Farmacia Centrala'), "
                               "(9302, 1, 'Farmacia Garii')"));
    con.execute(QStringLiteral("insert into _C_DocIncasareFarmacii (IdDocFarm, DataStart, DataSfarsit, IsFinalizat) values "
                               "(9301, '2024-03-01 00:00:00.000', '2024-03-31 00:00:00.000', 1), "
                               "(9302, '2024-03-01 00:00:00.000', '2024-03-31 00:00:00.000', -1)"));
    con.execute(QStringLiteral(
        "insert into _C_ElemDocIncasareFarmacii (IdDocFarm, IdElemDocFarm, IdPunctLucru, NrAct, DataStart, Valoare9, Valoare19) values "
        "(9301, 1, 9301, 'A1', '2024-03-04 00:00:00.000', 109.00, 238.00), "
        "(9301, 2, 9301, 'A2', '2024-03-05 00:00:00.000', 0, 10.01), "
        "(9301, 3, 9302, 'B1', '2024-03-06 00:00:00.000', 54.50, 0), "
        "(9301, 4, 9302, 'B2', '2024-04-01 00:00:00.000', 999.00, 999.00), "   // April: not in March
        "(9302, 1, 9301, 'X1', '2024-03-07 00:00:00.000', 999.00, 999.00)"));  // a cancelled document
    const int id = newReturn(QStringLiteral("394"), QDate(2024, 3, 1), QDate(2024, 3, 31));
    run(QStringLiteral("_C_DoDeclariatie394"), {{QStringLiteral("@IdDeclaratie"), id}, {QStringLiteral("@GetFacturi"), 1},
                                                {QStringLiteral("@Tip"), 0}});
    run(QStringLiteral("_D394_GetAMEF"), {{QStringLiteral("@IdDeclaratie"), id}});
    // Sales exempt from registers typed on the return: 300.00 + 57.00 at 19 %.
    con.execute(QStringLiteral("insert into _C_Declaratia394VanzariAMEF (IdDeclaratie, SeriaAMEF, NrAmefuri, NrBonuri) "
                               "values (:i, 'fara', 0, 1)"), params({{QStringLiteral("i"), id}}));
    con.execute(QStringLiteral("insert into _C_Declaratia394VanzariAMEFDetail (IdDeclaratie, SeriaAMEF, CotaTVA, Baza, ValTVA) "
                               "values (:i, 'fara', 19, 300.00, 57.00)"), params({{QStringLiteral("i"), id}}));
    const auto registers = con.select(QStringLiteral("select SeriaAMEF, NrAmefuri, NrBonuri from _C_Declaratia394VanzariAMEF "
                                                     "where IdDeclaratie = :i order by SeriaAMEF"),
                                      params({{QStringLiteral("i"), id}}));
    QStringList got;
    for (const auto& r : registers.rows)
        got << QStringLiteral("%1 %2 %3").arg(r[0].toString().trimmed(), r[1].toString(), r[2].toString());
    EXPECT_EQ(got, (QStringList{"Farmacia Centrala 1 2", "Farmacia Garii 1 1", "fara 0 1"}));
    // By hand: 109.00 at 9 % is 100.00 + 9.00; 238.00 and 10.01 at 19 % are
    // 200.00 + 38.00 and 8.41 + 1.60; 54.50 at 9 % is 50.00 + 4.50.
    const auto rates = con.select(QStringLiteral("select SeriaAMEF, CotaTVA, Baza, ValTVA from _C_Declaratia394VanzariAMEFDetail "
                                                 "where IdDeclaratie = :i and SeriaAMEF <> 'fara' order by SeriaAMEF, CotaTVA"),
                                  params({{QStringLiteral("i"), id}}));
    const auto cents = [](const QVariant& v) {
        return (v.userType() == qMetaTypeId<Money>() ? v.value<Money>() : Money::fromDouble(v.toDouble())).toString(2);
    };
    got.clear();
    for (const auto& r : rates.rows)
        got << QStringLiteral("%1 %2 %3 %4").arg(r[0].toString().trimmed(), cents(r[1]), cents(r[2]), cents(r[3]));
    EXPECT_EQ(got, (QStringList{"Farmacia Centrala 9.00 100.00 9.00", "Farmacia Centrala 19.00 208.41 39.60",
                                "Farmacia Garii 9.00 50.00 4.50"}));

    const QByteArray xml = text(run(QStringLiteral("_C_DoDeclariatie394"), {{QStringLiteral("@IdDeclaratie"), id},
                                                                           {QStringLiteral("@GetFacturi"), 0},
                                                                           {QStringLiteral("@Tip"), 0}}));
    const QStringList elements = pv::test::CheckAgainstSheet(pv::test::ReadSheetForm(QStringLiteral("D394, in force from September 2020")), xml);
    EXPECT_EQ(elements.count(QStringLiteral("op2")), 2);
    QXmlStreamReader r(xml);
    QMap<QString, QXmlStreamAttributes> op2;
    QXmlStreamAttributes info;
    QMap<QString, QXmlStreamAttributes> summary;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (r.name() == QLatin1String("op2"))
            op2.insert(r.attributes().value(QLatin1String("tip_op2")).toString(), r.attributes());
        if (r.name() == QLatin1String("informatii"))
            info = r.attributes();
        if (r.name() == QLatin1String("rezumat2"))
            summary.insert(r.attributes().value(QLatin1String("cota")).toString(), r.attributes());
    }
    const auto i1 = op2.value(QStringLiteral("I1"));
    EXPECT_EQ(i1.value(QLatin1String("luna")), QLatin1String("3"));
    EXPECT_EQ(i1.value(QLatin1String("nrAMEF")), QLatin1String("2"));
    EXPECT_EQ(i1.value(QLatin1String("nrBF")), QLatin1String("3"));
    EXPECT_EQ(i1.value(QLatin1String("baza9")), QLatin1String("150"));   // 150.00
    EXPECT_EQ(i1.value(QLatin1String("TVA9")), QLatin1String("14"));     // 13.50 to the even 14
    EXPECT_EQ(i1.value(QLatin1String("baza19")), QLatin1String("208"));  // 208.41
    EXPECT_EQ(i1.value(QLatin1String("TVA19")), QLatin1String("40"));    // 39.60
    EXPECT_EQ(i1.value(QLatin1String("total")), QLatin1String("412"));   // 411.51
    const auto i2 = op2.value(QStringLiteral("I2"));
    EXPECT_FALSE(i2.hasAttribute(QLatin1String("nrAMEF")));
    EXPECT_EQ(i2.value(QLatin1String("baza19")), QLatin1String("300"));
    EXPECT_EQ(i2.value(QLatin1String("TVA19")), QLatin1String("57"));
    EXPECT_EQ(i2.value(QLatin1String("total")), QLatin1String("357"));
    EXPECT_EQ(info.value(QLatin1String("nr_BF_i1")), QLatin1String("3"));
    EXPECT_EQ(info.value(QLatin1String("incasari_i1")), QLatin1String("412"));
    EXPECT_EQ(info.value(QLatin1String("incasari_i2")), QLatin1String("357"));
    EXPECT_EQ(summary.value(QStringLiteral("19")).value(QLatin1String("baza_incasari_i1")), QLatin1String("208"));
    EXPECT_EQ(summary.value(QStringLiteral("19")).value(QLatin1String("baza_incasari_i2")), QLatin1String("300"));
    EXPECT_EQ(summary.value(QStringLiteral("9")).value(QLatin1String("tva_incasari_i1")), QLatin1String("14"));
}

TEST_P(ReturnContentTest, D394WarnsOfLinesItCannotDeclareAndSideTablesFollowTheInvoices)
{
    marchBooks();
    // A partner whose code is no fiscal code.
    connection().execute(QStringLiteral("update _Firma set CodFiscal = 'RO0123' where IdFirma = 103"));
    const int id = newReturn(QStringLiteral("394"), QDate(2024, 3, 1), QDate(2024, 3, 31));
    int result = 0;
    run(QStringLiteral("_C_DoDeclariatie394"), {{QStringLiteral("@IdDeclaratie"), id}, {QStringLiteral("@GetFacturi"), 1},
                                                {QStringLiteral("@Tip"), 0}},
        &result);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(connection().scalar(QStringLiteral("select count(*) from _C_Declaratia394_Facturi where IdDeclaratie = :i "
                                                 "and Comment is not null"),
                                  params({{QStringLiteral("i"), id}})).toInt(),
              3); // the reverse-charge sale and the two lines of the purchase from Gama

    // Supplies to persons up to 10 000 lei, and their values per rate.
    for (const char* p : {"_D394_GetAlteValori", "_D394_GetValoriCoteTVA"})
        run(QLatin1String(p), {{QStringLiteral("@IdDeclaratie"), id}});
    EXPECT_EQ(connection().scalar(QStringLiteral("select NrFacturiL_PF from _C_Declaratia394AlteValori where IdDeclaratie = :i"),
                                  params({{QStringLiteral("i"), id}})).toInt(),
              1);
    const auto rates = connection().select(
        QStringLiteral("select Tip, BazaImpozitare, ValTVA from _C_Declaratia394ValoriCoteTVA where IdDeclaratie = :i"),
        params({{QStringLiteral("i"), id}}));
    ASSERT_EQ(rates.rowCount(), 1);
    EXPECT_EQ(rates.rows[0][0].toString(), QStringLiteral("L_PF"));
    EXPECT_EQ(rates.rows[0][1].toLongLong(), 50);
    EXPECT_EQ(rates.rows[0][2].toLongLong(), 10); // 9.50 to the even leu
}

// "Readuce facturi" on a return that has its lines, after the invoices
// changed and the user edited the lines: the return ends as a new return
// made from the same invoices, and as worked out by hand.
TEST_P(ReturnContentTest, D394ReloadFollowsTheInvoicesAndUndoesEdits)
{
    marchBooks();
    auto& con = connection();
    const int id = newReturn(QStringLiteral("394"), QDate(2024, 3, 1), QDate(2024, 3, 31));
    const auto rebuild = [&](int ret) {
        int result = 0;
        run(QStringLiteral("_C_DoDeclariatie394"),
            {{QStringLiteral("@IdDeclaratie"), ret}, {QStringLiteral("@GetFacturi"), 1}, {QStringLiteral("@Tip"), 0}}, &result);
        return result;
    };
    EXPECT_EQ(rebuild(id), 0);
    const auto i = params({{QStringLiteral("i"), id}});
    // The user's edits: a value typed over and a line added by hand.
    con.execute(QStringLiteral("update _C_Declaratia394_Facturi set BazaImp = 1, Partener = 'typed' "
                               "where IdDeclaratie = :i and IdDocument = 1 and ProcTVA = 19"), i);
    con.execute(QStringLiteral("insert into _C_Declaratia394_Facturi (IdDeclaratie, TipTranzactie, IdSpatiu, IdDocument, "
                               "ProcTVA, BazaImp, ValTVA) values (:i, 'L', 1, 99, 19, 10, 1.90)"), i);
    // The invoices change: invoice 3 cancelled, invoice 2's line at 19 %
    // raised, invoice 6's line at 9 % moved to 5 %, a new invoice 11, and
    // Gama's fiscal code found wrong (its lines now warned of).
    con.execute(QStringLiteral("update _Document set IsAnulat = 1 where IdDocument = 3"));
    con.execute(QStringLiteral("update _ElemDocumentValoare set Valoare = 400, ValTVA = 76 where IdElemDocument = 3"));
    con.execute(QStringLiteral("update _ElemDocument set ProcTVA = 5 where IdElemDocument = 9"));
    con.execute(QStringLiteral("update _ElemDocumentValoare set ValTVA = 7.50 where IdElemDocument = 9"));
    con.execute(QStringLiteral("update _Firma set CodFiscal = 'RO0123' where IdFirma = 103"));
    invoice(11, 819, 101, QDate(2024, 3, 20), {{"80.00", 9, "7.20"}});
    EXPECT_EQ(rebuild(id), -1);

    const auto rows = [&](int ret) {
        const auto rs = con.select(
            QStringLiteral("select IdDocument, ProcTVA, TipTranzactie, IdTipTran, TipDoc, Partener, RO, ValTot, BazaImp, ValTVA, "
                           "IdAccountingNote, TipPartener, IdFirma, CodTVA, Comment, Nr from _C_Declaratia394_Facturi "
                           "where IdDeclaratie = :i order by IdSpatiu, IdDocument, ProcTVA"),
            params({{QStringLiteral("i"), ret}}));
        QStringList out;
        for (const auto& r : rs.rows) {
            QStringList cells;
            for (int c = 0; c < r.size(); ++c)
                cells << (c >= 7 && c <= 9 ? (r[c].userType() == qMetaTypeId<Money>() ? r[c].value<Money>()
                                                                                       : Money::fromDouble(r[c].toDouble()))
                                                 .toString(2)
                                           : r[c].toString().trimmed());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    };
    const QStringList reloaded = rows(id);
    const int fresh = newReturn(QStringLiteral("394"), QDate(2024, 3, 1), QDate(2024, 3, 31));
    rebuild(fresh);
    EXPECT_EQ(reloaded, rows(fresh));
    // By hand: documents, rates and base of each line; 3 and the hand-added
    // 99 gone; 1/19 back from the edit; 2/19 at 400; 6 at 9 % now at 5 %.
    QStringList got;
    for (const QString& r : reloaded) {
        const QStringList c = r.split(QLatin1Char('|'));
        got << QStringLiteral("%1/%2 %3 %4%5").arg(c[0], c[1], c[8], c[5], c[14].isEmpty() ? QString() : QStringLiteral(" !"));
    }
    EXPECT_EQ(got, (QStringList{"1/9 200.00 Alfa SRL", "1/19 1000.00 Alfa SRL", "2/5 100.00 Alfa SRL", "2/19 400.00 Alfa SRL",
                                "4/19 2000.00 Gama SA !", "5/0 500.00 Delta GmbH", "6/5 150.00 Gama SA !",
                                "6/19 400.00 Gama SA !", "7/19 1000.00 Alfa SRL", "11/9 80.00 Alfa SRL"}));
}

TEST_P(ReturnContentTest, D300CellsFromTheInvoicesAndTheDerivedOnes)
{
    marchBooks();
    const int id = newReturn(QStringLiteral("300"), QDate(2024, 3, 1), QDate(2024, 3, 31));
    run(QStringLiteral("_C_DoDeclaratie300"), {{QStringLiteral("@IdDeclaratie"), id}, {QStringLiteral("@ExportXML"), false}});
    const auto rs = connection().select(QStringLiteral("select * from _C_Declaratia300_Detail where IdDeclaratie = :i"),
                                        params({{QStringLiteral("i"), id}}));
    ASSERT_EQ(rs.rowCount(), 1);
    QMap<QString, qint64> c;
    for (int i = 0; i < rs.columnCount(); ++i)
        c.insert(rs.columns[i].name.toLower(), rs.rows[0][i].toLongLong());
    // Sales at 19 %: 1000 + 300.60 + 50 = 1350.60, 1351 lei; its VAT 19 %
    // of 1351 = 256.69, 257 lei. At 9 %: 200 / 18; at 5 %: 100 / 5. The
    // reverse-charge sale 2000 (base only). Delta abroad is the D390's.
    const QMap<QString, qint64> expected = {
        {"r9_1", 1351},  {"r9_2", 257},  {"r10_1", 200},  {"r10_2", 18},  {"r11_1", 100}, {"r11_2", 5},
        {"r15_1", 2000},
        // The reverse-charge purchase, on both sides.
        {"r12_1", 1000}, {"r12_2", 190}, {"r12_1_1", 1000}, {"r12_1_2", 190}, {"r21_1", 1000}, {"r21_2", 190},
        // Purchases: 400 at 19 % (76) and 150 at 9 % (13.50, 14 lei).
        {"r22_1", 400}, {"r22_2", 76}, {"r23_1", 150}, {"r23_2", 14},
        // Collected: 1351 + 200 + 100 + 1000 + 2000; 257 + 18 + 5 + 190.
        {"r17_1", 4651}, {"r17_2", 470},
        // Deductible: 1000 + 400 + 150; 190 + 76 + 14.
        {"r25_1", 1550}, {"r25_2", 280}, {"r27_2", 280}, {"r32_2", 280},
        // To pay: 470 - 280.
        {"r34_2", 190}, {"r33_2", 0}, {"r37_2", 190}, {"r41_2", 190}, {"r42_2", 0},
        // Four domestic sales invoices: 3650.60 of base, 659.61 of VAT;
        // two purchases: 1550 and 279.50 (280 lei).
        {"nr_facturi", 4}, {"baza", 3651}, {"tva", 660}, {"nr_facturi_primite", 2}, {"baza_primite", 1550},
        {"tva_primite", 280}};
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(c.value(it.key()), it.value()) << it.key().toStdString();

    // A cell typed by hand (the VAT still due from before) moves the totals.
    connection().execute(QStringLiteral("update _C_Declaratia300_Detail set R35_2 = 10, R38_2 = 500 where IdDeclaratie = :i"),
                         params({{QStringLiteral("i"), id}}));
    run(QStringLiteral("_C_DoDeclaratie300_Calcul"), {{QStringLiteral("@IdDeclaratie"), id}});
    EXPECT_EQ(connection().scalar(QStringLiteral("select R41_2 from _C_Declaratia300_Detail where IdDeclaratie = :i"),
                                  params({{QStringLiteral("i"), id}})).toLongLong(),
              0);
    EXPECT_EQ(connection().scalar(QStringLiteral("select R42_2 from _C_Declaratia300_Detail where IdDeclaratie = :i"),
                                  params({{QStringLiteral("i"), id}})).toLongLong(),
              300); // 500 negative against 200 due

    const QByteArray xdp = text(run(QStringLiteral("_C_DoDeclaratie300"), {{QStringLiteral("@IdDeclaratie"), id},
                                                                          {QStringLiteral("@ExportXML"), true}}));
    const QStringList elements =
        pv::test::CheckAgainstSheet(pv::test::ReadSheetForm(QStringLiteral("D300, in force from August 2019")), xdp);
    EXPECT_EQ(elements, QStringList{QStringLiteral("declaratie300")});
    EXPECT_TRUE(xdp.contains("R9_1=\"1351\"")) << xdp.toStdString();
}

TEST_P(ReturnContentTest, D390OfThePartnersOfOtherMemberStates)
{
    marchBooks();
    const int id = newReturn(QStringLiteral("390"), QDate(2024, 3, 1), QDate(2024, 3, 31));
    run(QStringLiteral("_C_DoDeclaratie390"), {{QStringLiteral("@IdDeclaratie"), id}, {QStringLiteral("@ExportXML"), false}});
    const auto rs = connection().select(
        QStringLiteral("select TipOperatiune, CodOperator, BazaImpozitare, IdTara from _C_Declaratia390_Detail where IdDeclaratie = :i"),
        params({{QStringLiteral("i"), id}}));
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.rows[0][0].toString(), QStringLiteral("L"));
    EXPECT_EQ(rs.rows[0][2].toLongLong(), 500);
    EXPECT_EQ(rs.rows[0][3].toInt(), 9001);
    const QByteArray xdp = text(run(QStringLiteral("_C_DoDeclaratie390"), {{QStringLiteral("@IdDeclaratie"), id},
                                                                          {QStringLiteral("@ExportXML"), true}}));
    const QStringList elements =
        pv::test::CheckAgainstSheet(pv::test::ReadSheetForm(QStringLiteral("D390, in force from 2021")), xdp);
    EXPECT_EQ(elements, (QStringList{QStringLiteral("declaratie390"), QStringLiteral("rezumat"), QStringLiteral("operatie")}));
}

TEST_P(ReturnContentTest, ReturnsOfTodayAreWrittenInTheFormsNowInForce)
{
    // The same kinds of invoices in a month of 2026 (rates 21 and 11).
    firm(1, QStringLiteral("Porvento Demo SRL"), QStringLiteral("RO14399840"));
    firm(101, QStringLiteral("Alfa SRL"), QStringLiteral("RO12345678"));
    const QDate day(2026, 2, 10);
    invoice(1, -1005, 101, day, {{"1000.00", 21, "210.00"}, {"100.00", 11, "11.00"}});
    invoice(2, 819, 101, day, {{"300.00", 21, "63.00", "TI21"}});
    const int d394 = newReturn(QStringLiteral("394"), QDate(2026, 2, 1), QDate(2026, 2, 28));
    run(QStringLiteral("_C_DoDeclariatie394"), {{QStringLiteral("@IdDeclaratie"), d394}, {QStringLiteral("@GetFacturi"), 1},
                                                {QStringLiteral("@Tip"), 0}});
    const QStringList e394 = pv::test::CheckAgainstSheet(
        pv::test::ReadSheetForm(QStringLiteral("D394, in force from September 2025")),
        text(run(QStringLiteral("_C_DoDeclariatie394"),
                 {{QStringLiteral("@IdDeclaratie"), d394}, {QStringLiteral("@GetFacturi"), 0}, {QStringLiteral("@Tip"), 0}})));
    EXPECT_EQ(e394.count(QStringLiteral("op1")), 3);
    const int d300 = newReturn(QStringLiteral("300"), QDate(2026, 2, 1), QDate(2026, 2, 28));
    run(QStringLiteral("_C_DoDeclaratie300"), {{QStringLiteral("@IdDeclaratie"), d300}, {QStringLiteral("@ExportXML"), false}});
    const QByteArray xdp = text(run(QStringLiteral("_C_DoDeclaratie300"), {{QStringLiteral("@IdDeclaratie"), d300},
                                                                          {QStringLiteral("@ExportXML"), true}}));
    pv::test::CheckAgainstSheet(pv::test::ReadSheetForm(QStringLiteral("D300, in force from 2026")), xdp);
    // The standard rate of 2026 gives the derived VAT: 21 % of 1000.
    EXPECT_TRUE(xdp.contains("R9_2=\"210\"")) << xdp.toStdString();
    EXPECT_TRUE(xdp.contains("R10_2=\"11\"")) << xdp.toStdString();
    // The older form's 5 % rows are not in this one.
    EXPECT_FALSE(xdp.contains("R24_1="));
}

TEST_P(ReturnContentTest, D392OfTheYear)
{
    marchBooks();
    const auto rs = run(QStringLiteral("_C_DoDeclaratie392"), {{QStringLiteral("@AnRaportare"), 2024}, {QStringLiteral("@IsTipA"), true}});
    ASSERT_EQ(rs.rowCount(), 1);
    // The year's sales (the April invoice too): 5050.60; to partners with a
    // fiscal code 4500.60 (VAT 821.11), to the person and abroad 550 (VAT
    // 9.50, 10 lei); bought from partners with a code 1550 (VAT 279.50).
    const QMap<QString, qint64> expected = {{"CifraAfaceri", 5051}, {"Livrari1Val", 4501}, {"Livrari1TVA", 821},
                                            {"Livrari2Val", 550},   {"Livrari2TVA", 10},   {"Achizitii1Val", 1550},
                                            {"Achizitii1TVA", 280}, {"Achizitii2Val", 0}};
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(rs.value(0, it.key()).toLongLong(), it.value()) << it.key().toStdString();
}

PV_INSTANTIATE_DB_TEST(ReturnContentTest);

} // namespace
