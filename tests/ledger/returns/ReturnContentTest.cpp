// What the returns hold, for a small company whose invoices are written as
// raw rows here: sales and purchases at 19, 9 and 5 % (March 2024) and at
// 21 and 11 % (from August 2025), reverse charge both ways, persons without
// a fiscal code, partners of other member states and outside the Union,
// and invoices that must not count (cancelled, unconfirmed, of April). The
// amounts are worked out by hand below; every file written is validated
// against the authority's schema of its period, and its control sum,
// summaries and cells are checked against the hand figures.
#include <gtest/gtest.h>

#include <QMap>

#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "tests/ledger/returns/AuthoritySchema.h"
#include "tests/support/TestDatabase.h"

using namespace pv;
using pv::db::params;

namespace {

class ReturnContentTest : public pv::test::DbTest {
protected:
    int m_line = 0;

    // A partner; with a country, a foreign one (its address in that country).
    void firm(int id, const QString& name, const QVariant& code, bool foreign = false, const QString& country = {})
    {
        QVariant address;
        if (!country.isEmpty()) {
            const int place = 9000 + id;
            connection().execute(QStringLiteral("insert into _Tara (IdTara, Nume, Cod) values (:i, :n, :c)"),
                                 params({{QStringLiteral("i"), place}, {QStringLiteral("n"), QString(QStringLiteral("Tara ") + country)},
                                         {QStringLiteral("c"), country}}));
            connection().execute(QStringLiteral("insert into _Adresa (IdAdresa, IdTara, Adresa) values (:i, :i, 'Strada 1')"),
                                 params({{QStringLiteral("i"), place}}));
            address = place;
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
        bool service = false;       // a line of a service (the product's kind)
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
            QVariant product;
            if (l.service) {
                connection().execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IsServici) select 9901, 'Consultanta', 1 "
                                                    "where not exists (select 1 from _Produs where IdProdus = 9901)"));
                product = 9901;
            }
            connection().execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, "
                                                "Cant, ProcTVA) values (1, :l, :d, :pr, 1, 1, :r)"),
                                 params({{QStringLiteral("l"), line}, {QStringLiteral("d"), id}, {QStringLiteral("r"), l.rate},
                                         {QStringLiteral("pr"), product}}));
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

    int rebuild(int ret)
    {
        int result = 0;
        run(QStringLiteral("_C_DoDeclariatie394"),
            {{QStringLiteral("@IdDeclaratie"), ret}, {QStringLiteral("@GetFacturi"), 1}, {QStringLiteral("@Tip"), 0}}, &result);
        return result;
    }

    QByteArray d394(int ret, int tip = 0)
    {
        return text(run(QStringLiteral("_C_DoDeclariatie394"),
                        {{QStringLiteral("@IdDeclaratie"), ret}, {QStringLiteral("@GetFacturi"), 0}, {QStringLiteral("@Tip"), tip}}));
    }

    // "Refresh date" (false) or the XDP file (true) of a D300, D390 or D100.
    QByteArray xdp(const char* procedure, int ret, bool file)
    {
        return text(run(QLatin1String(procedure), {{QStringLiteral("@IdDeclaratie"), ret}, {QStringLiteral("@ExportXML"), file}}));
    }

    QMap<QString, qint64> d300Cells(int ret)
    {
        const auto rs = connection().select(QStringLiteral("select * from _C_Declaratia300_Detail where IdDeclaratie = :i"),
                                            params({{QStringLiteral("i"), ret}}));
        QMap<QString, qint64> c;
        if (rs.rowCount() == 1)
            for (int i = 0; i < rs.columnCount(); ++i)
                c.insert(rs.columns[i].name.toLower(), rs.rows[0][i].toLongLong());
        return c;
    }

    static QByteArray text(const db::ResultSet& rs)
    {
        QStringList lines;
        for (const auto& r : rs.rows)
            lines << r[0].toString();
        return lines.join(QLatin1Char('\n')).toUtf8();
    }

    // A collection (client invoice) or a payment (supplier invoice) entered
    // on the invoice, on its day.
    void settle(bool sale, int document, int settlement, const char* value, const QDate& day)
    {
        connection().execute(QStringLiteral("insert into %1 (IdSpatiu, IdDocument, IdDocumentFinanciar, Valoare, DataDocument) "
                                            "values (1, :d, :f, cast(:v as numeric(19,4)), :dt)")
                                 .arg(sale ? QStringLiteral("_FacturaXIncasare") : QStringLiteral("_FacturaXPlata")),
                             params({{QStringLiteral("d"), document},
                                     {QStringLiteral("f"), settlement},
                                     {QStringLiteral("v"), QString::fromLatin1(value)},
                                     {QStringLiteral("dt"), day.startOfDay()}}));
    }

    // A firm's VAT at collection ("La plata") from a day on.
    void onCollection(int firm, const QDate& from)
    {
        connection().execute(QStringLiteral("insert into _FirmaXPerioada (IdFirma, Tip, DeLa, PanaLa, Valoare) values (:f, 'TVA', :d, null, 1)"),
                             params({{QStringLiteral("f"), firm}, {QStringLiteral("d"), from.startOfDay()}}));
    }

    // A foreign supplier's invoice kept in its currency at `rate` lei, one
    // line of `price` (its VAT `vat`, in the currency).
    void foreignInvoice(int id, int partner, const QDate& day, const char* price, int vatRate, const char* vat, const char* rate,
                        const char* code = nullptr)
    {
        invoice(id, -354, partner, day, {{price, vatRate, vat, code}});
        connection().execute(QStringLiteral("update _Document set Curs = cast(:r as numeric(18,4)) where IdDocument = :d"),
                             params({{QStringLiteral("r"), QString::fromLatin1(rate)}, {QStringLiteral("d"), id}}));
        connection().execute(QStringLiteral("update _ElemDocument set PretCuDisc = cast(:p as numeric(19,4)) where IdDocument = :d"),
                             params({{QStringLiteral("p"), QString::fromLatin1(price)}, {QStringLiteral("d"), id}}));
    }

    // A customs declaration of `day` clearing the foreign invoice
    // `cleared`, at the exchange rate `rate`.
    void customsDeclaration(int id, int cleared, const QDate& day, const char* rate, bool postponed = false)
    {
        invoice(id, -353, 0, day, {});
        connection().execute(QStringLiteral("update _Document set Curs = cast(:r as numeric(18,4)), IdPartener = null where IdDocument = :d"),
                             params({{QStringLiteral("r"), QString::fromLatin1(rate)}, {QStringLiteral("d"), id}}));
        connection().execute(QStringLiteral("insert into _DocumentXDocument (IdSpatiu, IdDocument, IdSpatiuChild, IdDocumentChild) "
                                            "values (1, :d, 1, :c)"),
                             params({{QStringLiteral("d"), id}, {QStringLiteral("c"), cleared}}));
        connection().execute(QStringLiteral("insert into _DocumentVamal (IdSpatiu, IdDocument, IsTVAAmanat) values (1, :d, :p)"),
                             params({{QStringLiteral("d"), id}, {QStringLiteral("p"), postponed ? 1 : 0}}));
    }

    // The message of the error a call raises, empty when it raises none.
    template <typename Call>
    static QString refusal(Call call)
    {
        try {
            call();
        } catch (const db::DbError& e) {
            return e.message();
        }
        return {};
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
    // The person without a fiscal code and the reverse charge are fine;
    // nothing is warned of.
    EXPECT_EQ(rebuild(id), 0);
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
                                "6/9 A1 150.00 13.50", "6/19 A1 400.00 76.00",
                                "7/19 C1 1000.00 190.00"}));
    for (const char* p : {"_D394_GetAlteValori", "_D394_GetValoriCoteTVA"})
        run(QLatin1String(p), {{QStringLiteral("@IdDeclaratie"), id}});

    // The file's grouping raises PostgreSQL's memory for sorting for the
    // call only: the session's own setting is back after it.
    const bool postgres = connection().engine() == db::Engine::PostgreSQL;
    if (postgres)
        connection().execute(QStringLiteral("set work_mem = '5MB'"));
    const QByteArray xml = d394(id);
    if (postgres)
        EXPECT_EQ(connection().scalar(QStringLiteral("select current_setting('work_mem')")).toString(), QStringLiteral("5MB"));
    // A return of March 2024 is written in the form of September 2020.
    EXPECT_EQ(pv::test::SchemaErrors(QStringLiteral("d394-2020"), xml), QStringList()) << xml.toStdString();
    const auto all = pv::test::ReturnElements(xml);

    // Every operation by hand: kind, partner kind, rate, partner (its code
    // as the form wants it, the country of a foreign one), invoices, base
    // and VAT in whole lei by the fiscal rule (9.50 and 13.50 go up).
    QStringList ops;
    for (const auto& o : pv::test::Named(all, "op1"))
        ops << QStringLiteral("%1 %2 %3 %4 %5 %6: %7 %8 %9")
                   .arg(o.text("tip"), o.text("tip_partener"), o.text("cota"), o.text("denP"), o.text("cuiP"), o.text("taraP"),
                        o.text("nrFact"), o.text("baza"), o.has("tva") ? o.text("tva") : QStringLiteral("-"));
    ops.sort();
    EXPECT_EQ(ops, (QStringList{"A 1 19 Gama SA 23456789 : 1 400 76", "A 1 9 Gama SA 23456789 : 1 150 14",
                                "C 1 19 Alfa SRL 12345678 : 1 1000 190", "L 1 19 Alfa SRL 12345678 : 2 1301 247",
                                "L 1 5 Alfa SRL 12345678 : 1 100 5", "L 1 9 Alfa SRL 12345678 : 1 200 18",
                                "L 2 19 Ion Popescu  : 1 50 10",
                                "V 1 19 Gama SA 23456789 : 1 2000 -"}));

    // The summaries are the sums of their operations, as written.
    QMap<QString, qint64> fromOps;
    for (const auto& o : pv::test::Named(all, "op1")) {
        const QString k = o.text("tip_partener") + QLatin1Char('/') + o.text("cota") + QLatin1Char('/');
        fromOps[k + QStringLiteral("facturi") + o.text("tip")] += o.number("nrFact");
        fromOps[k + QStringLiteral("baza") + o.text("tip")] += o.number("baza");
        if (o.has("tva"))
            fromOps[k + QStringLiteral("tva") + o.text("tip")] += o.number("tva");
    }
    QMap<QString, qint64> summaries;
    for (const auto& s : pv::test::Named(all, "rezumat1"))
        for (const auto& a : s.attributes)
            if (a.name() != QLatin1String("tip_partener") && a.name() != QLatin1String("cota"))
                summaries[s.text("tip_partener") + QLatin1Char('/') + s.text("cota") + QLatin1Char('/') + a.name().toString()] =
                    a.value().toLongLong();
    EXPECT_EQ(summaries, fromOps);
    // By rate: Alfa's and Ion's sales at 19 % (1301 + 50, 247 + 10), the
    // purchases from Gama; the supplies to persons up to 10,000 lei (Ion's).
    QMap<QString, QString> byRate;
    for (const auto& s : pv::test::Named(all, "rezumat2"))
        byRate.insert(s.text("cota"), QStringLiteral("L %1 %2 %3 A %4 %5 %6 PF %7 %8")
                                          .arg(s.text("nrFacturiL"), s.text("bazaL"), s.text("tvaL"), s.text("nrFacturiA"),
                                               s.text("bazaA"), s.text("tvaA"), s.text("bazaL_PF"), s.text("tvaL_PF")));
    EXPECT_EQ(byRate, (QMap<QString, QString>{{"5", "L 1 100 5 A 0 0 0 PF 0 0"},
                                              {"9", "L 1 200 18 A 1 150 14 PF 0 0"},
                                              {"19", "L 3 1351 257 A 1 400 76 PF 50 10"}}));

    const auto root = pv::test::Named(all, "declaratie394").value(0);
    const auto info = pv::test::Named(all, "informatii").value(0);
    EXPECT_EQ(root.text("luna"), QLatin1String("3"));
    EXPECT_EQ(root.text("an"), QLatin1String("2024"));
    EXPECT_EQ(root.text("cui"), QLatin1String("14399840"));
    EXPECT_EQ(root.text("sistemTVA"), QLatin1String("0"));
    // Partners: Alfa and Gama with a code, Ion without; Delta's supply to
    // Germany is no operation on the national territory (the D390's). Four
    // sales invoices, Ion's the one to a person up to 10,000 lei.
    EXPECT_EQ(info.text("nrCui1"), QLatin1String("2"));
    EXPECT_EQ(info.text("nrCui2"), QLatin1String("1"));
    EXPECT_EQ(info.text("nrCui3"), QLatin1String("0"));
    EXPECT_EQ(info.text("nrFacturi"), QLatin1String("4"));
    EXPECT_EQ(info.text("nrFacturiL_PF"), QLatin1String("1"));
    // The control sum: the bases of the operations (100 + 200 + 1301 + 50 +
    // 2000 + 150 + 400 + 1000 = 5201) and the three partners.
    EXPECT_EQ(root.text("totalPlata_A"), QLatin1String("5204"));

    // The PDF variant: the same return in an XDP package.
    const QByteArray package = d394(id, 1);
    EXPECT_TRUE(package.contains("<xdp:xdp"));
    EXPECT_EQ(pv::test::SchemaErrors(QStringLiteral("d394-2020"), package), QStringList());
    const auto dump = [](const QByteArray& file) {
        QStringList out;
        for (const auto& e : pv::test::ReturnElements(file)) {
            QStringList parts{e.name};
            for (const auto& a : e.attributes)
                parts << a.name().toString() + QLatin1Char('=') + a.value().toString();
            out << parts.join(QLatin1Char(' '));
        }
        return out;
    };
    EXPECT_EQ(dump(package), dump(xml));
}

// The form of August 2025 on: rates of 21 and 11 %. Two partners whose
// bases each round down (1300.40, 2000.40): the summary is 1300 + 2000, not
// the 3301 of their raw sum. Invoices to persons: one of 605 lei counted
// apart (number and values per rate), one of 12,100 lei not. Sales exempt
// from cash registers at 11 %, a rate no invoice has. A company on VAT at
// collection says so and declares the VAT cashed and paid; one that is not
// declares neither.
TEST_P(ReturnContentTest, D394OfTodaySumsItsOperationsAsWrittenAndFollowsTheCompanysVatSystem)
{
    auto& con = connection();
    firm(1, QStringLiteral("Porvento Demo SRL"), QStringLiteral("RO14399840"));
    firm(101, QStringLiteral("Alfa SRL"), QStringLiteral("RO12345678"));
    firm(105, QStringLiteral("Beta SRL"), QStringLiteral("RO34567890"));
    firm(106, QStringLiteral("Ion Popescu"), QVariant());
    firm(107, QStringLiteral("Maria Ionescu"), QVariant());
    const QDate day(2026, 2, 10);
    invoice(1, -1005, 101, day, {{"1300.40", 21, "273.08"}});
    invoice(2, -1005, 105, day, {{"2000.40", 21, "420.08"}});
    invoice(3, -1005, 106, day, {{"500.00", 21, "105.00"}});
    invoice(4, -1005, 107, day, {{"10000.00", 21, "2100.00"}});
    invoice(5, 819, 105, day, {{"100.50", 21, "21.11"}});
    con.execute(QStringLiteral("insert into _FirmaXPerioada (IdFirma, Tip, DeLa, PanaLa, Valoare) values (1, 'TVA', :d, null, 1)"),
                params({{QStringLiteral("d"), QDate(2025, 1, 1).startOfDay()}}));
    const int id = newReturn(QStringLiteral("394"), QDate(2026, 2, 1), QDate(2026, 2, 28));
    EXPECT_EQ(rebuild(id), 0);
    for (const char* p : {"_D394_GetAlteValori", "_D394_GetValoriCoteTVA", "_D394_GetAMEF"})
        run(QLatin1String(p), {{QStringLiteral("@IdDeclaratie"), id}});
    const auto i = params({{QStringLiteral("i"), id}});
    // Typed on the return: the sales exempt from registers, the VAT cashed
    // and paid.
    con.execute(QStringLiteral("insert into _C_Declaratia394VanzariAMEF (IdDeclaratie, SeriaAMEF, NrAmefuri, NrBonuri) "
                               "values (:i, 'fara', 0, 3)"), i);
    con.execute(QStringLiteral("insert into _C_Declaratia394VanzariAMEFDetail (IdDeclaratie, SeriaAMEF, CotaTVA, Baza, ValTVA) "
                               "values (:i, 'fara', 11, 200.00, 22.00)"), i);
    con.execute(QStringLiteral("insert into _C_Declaratia394TVAColectata (IdDeclaratie, CotaTVA, ValTVA) values (:i, 21, 100.50)"), i);
    con.execute(QStringLiteral("insert into _C_Declaratia394TVADeductibila (IdDeclaratie, CotaTVA, ValTVA) values (:i, 21, 20.49)"), i);

    const QByteArray xml = d394(id);
    EXPECT_EQ(pv::test::SchemaErrors(QStringLiteral("d394-2025"), xml), QStringList()) << xml.toStdString();
    const auto all = pv::test::ReturnElements(xml);
    QStringList ops;
    for (const auto& o : pv::test::Named(all, "op1"))
        ops << QStringLiteral("%1 %2 %3 %4: %5 %6 %7")
                   .arg(o.text("tip"), o.text("tip_partener"), o.text("cota"), o.text("denP"), o.text("nrFact"), o.text("baza"),
                        o.text("tva"));
    ops.sort();
    EXPECT_EQ(ops, (QStringList{"A 1 21 Beta SRL: 1 101 21", "L 1 21 Alfa SRL: 1 1300 273", "L 1 21 Beta SRL: 1 2000 420",
                                "L 2 21 Ion Popescu: 1 500 105", "L 2 21 Maria Ionescu: 1 10000 2100"}));
    QMap<QString, QString> summaries;
    for (const auto& s : pv::test::Named(all, "rezumat1"))
        summaries.insert(s.text("tip_partener") + QLatin1Char('/') + s.text("cota"),
                         QStringLiteral("L %1 %2 %3 A %4 %5 %6")
                             .arg(s.text("facturiL"), s.text("bazaL"), s.text("tvaL"), s.text("facturiA"), s.text("bazaA"),
                                  s.text("tvaA")));
    EXPECT_EQ(summaries, (QMap<QString, QString>{{"1/21", "L 2 3300 693 A 1 101 21"}, {"2/21", "L 2 10500 2205 A   "}}));
    QMap<QString, QString> byRate;
    for (const auto& s : pv::test::Named(all, "rezumat2"))
        byRate.insert(s.text("cota"), QStringLiteral("L %1 %2 %3 A %4 %5 %6 PF %7 %8 I2 %9 %10")
                                          .arg(s.text("nrFacturiL"), s.text("bazaL"), s.text("tvaL"), s.text("nrFacturiA"),
                                               s.text("bazaA"), s.text("tvaA"), s.text("bazaL_PF"), s.text("tvaL_PF"))
                                          .arg(s.text("baza_incasari_i2"), s.text("tva_incasari_i2")));
    EXPECT_EQ(byRate, (QMap<QString, QString>{{"11", "L 0 0 0 A 0 0 0 PF 0 0 I2 200 22"},
                                              {"21", "L 4 13800 2898 A 1 101 21 PF 500 105 I2  "}}));
    const auto root = pv::test::Named(all, "declaratie394").value(0);
    const auto info = pv::test::Named(all, "informatii").value(0);
    // 1300 + 2000 + 500 + 10000 + 101 and four partners.
    EXPECT_EQ(root.text("totalPlata_A"), QLatin1String("13905"));
    EXPECT_EQ(info.text("nrFacturiL_PF"), QLatin1String("1"));
    EXPECT_EQ(info.text("incasari_i2"), QLatin1String("222"));
    const auto op2 = pv::test::Named(all, "op2");
    ASSERT_EQ(op2.size(), 1);
    EXPECT_EQ(op2[0].text("baza11") + QLatin1Char('/') + op2[0].text("TVA11") + QLatin1Char('/') + op2[0].text("total"),
              QLatin1String("200/22/222"));
    EXPECT_EQ(root.text("sistemTVA"), QLatin1String("1"));
    EXPECT_EQ(info.text("tvaCol21"), QLatin1String("101"));
    EXPECT_EQ(info.text("tvaDed21"), QLatin1String("20"));

    // Without VAT at collection: neither the system nor its values.
    con.execute(QStringLiteral("update _FirmaXPerioada set Valoare = 0 where IdFirma = 1"));
    const QByteArray plain = d394(id);
    EXPECT_EQ(pv::test::SchemaErrors(QStringLiteral("d394-2025"), plain), QStringList());
    const auto plainAll = pv::test::ReturnElements(plain);
    EXPECT_EQ(pv::test::Named(plainAll, "declaratie394").value(0).text("sistemTVA"), QLatin1String("0"));
    EXPECT_FALSE(pv::test::Named(plainAll, "informatii").value(0).has("tvaCol21"));
    EXPECT_FALSE(pv::test::Named(plainAll, "informatii").value(0).has("tvaDed21"));
}

// A text XML cannot carry (a partner named with a control character) is
// refused with the record named, not written into an ill-formed file.
TEST_P(ReturnContentTest, ATextXmlCannotCarryIsRefusedNamingItsRecord)
{
    marchBooks();
    connection().execute(QStringLiteral("update _Firma set Nume = :n where IdFirma = 103"),
                         params({{QStringLiteral("n"), QStringLiteral("Gama\x01 SA")}}));
    const int id = newReturn(QStringLiteral("394"), QDate(2024, 3, 1), QDate(2024, 3, 31));
    rebuild(id);
    try {
        d394(id);
        ADD_FAILURE() << "the file was written";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Partenerul Gama<U+0001> SA (23456789)"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("denP"))) << e.message().toStdString();
    }
    // The header of a VAT return: its firm's name.
    const int d300 = newReturn(QStringLiteral("300"), QDate(2024, 3, 1), QDate(2024, 3, 31));
    connection().execute(QStringLiteral("update _C_Declaratie set Societate = :n where IdDeclaratie = :i"),
                         params({{QStringLiteral("n"), QString(QStringLiteral("Porvento") + QChar(0xFFFE))}, {QStringLiteral("i"), d300}}));
    xdp("_C_DoDeclaratie300", d300, false);
    try {
        xdp("_C_DoDeclaratie300", d300, true);
        ADD_FAILURE() << "the file was written";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Declaratia %1 (antetul)").arg(d300))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("U+FFFE"))) << e.message().toStdString();
    }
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
    EXPECT_EQ(pv::test::SchemaErrors(QStringLiteral("d394-2020"), xml), QStringList()) << xml.toStdString();
    EXPECT_EQ(pv::test::Named(pv::test::ReturnElements(xml), "op2").size(), 2);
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
    EXPECT_EQ(i1.value(QLatin1String("TVA9")), QLatin1String("14"));     // 13.50, 50 bani up
    EXPECT_EQ(i1.value(QLatin1String("baza19")), QLatin1String("208"));  // 208.41
    EXPECT_EQ(i1.value(QLatin1String("TVA19")), QLatin1String("40"));    // 39.60
    EXPECT_EQ(i1.value(QLatin1String("total")), QLatin1String("412"));   // 150 + 14 + 208 + 40, as written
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
    EXPECT_EQ(rates.rows[0][2].toLongLong(), 10); // 9.50, 50 bani up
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
                                "4/19 2000.00 Gama SA !", "6/5 150.00 Gama SA !",
                                "6/19 400.00 Gama SA !", "7/19 1000.00 Alfa SRL", "11/9 80.00 Alfa SRL"}));
}

// The VAT return of March 2024 from every kind of document: the domestic
// invoices of the month, supplies to another member state (goods, and
// services) and outside the Union, acquisitions of goods from another
// member state (VAT self-assessed at 19 %) and of services, and the
// cash-register sales of a pharmacy.
TEST_P(ReturnContentTest, D300CellsFromEveryKindOfDocument)
{
    marchBooks();
    firm(108, QStringLiteral("Wien Beratung GmbH"), QStringLiteral("ATU12345678"), true, QStringLiteral("AT"));
    firm(109, QStringLiteral("Ohio Corp"), QStringLiteral("US-4455"), true, QStringLiteral("US"));
    const QDate day(2024, 3, 20);
    invoice(21, -1005, 108, day, {{"300.00", 0, "0.00", nullptr, true}});   // services to Austria
    invoice(22, -1005, 109, day, {{"700.00", 0, "0.00"}});                  // an export
    invoice(23, 819, 104, day, {{"1000.00", 0, "0.00"}});                   // goods from Germany, no VAT on the invoice
    invoice(24, -120001, 108, day, {{"200.00", 19, "38.00", "TI19"}});      // services from Austria
    invoice(25, -1005, 101, day, {});                                       // a sale and a purchase whose lines were
    invoice(26, 819, 101, day, {});                                         // never typed: no invoices to count
    // A pharmacy's act: 119.00 at 19 % is 100.00 and 19.00.
    auto& con = connection();
    con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume) values (9301, 1, 'Farmacia Centrala')"));
    con.execute(QStringLiteral("insert into _C_DocIncasareFarmacii (IdDocFarm, DataStart, DataSfarsit, IsFinalizat) values "
                               "(9301, '2024-03-01 00:00:00.000', '2024-03-31 00:00:00.000', 1)"));
    con.execute(QStringLiteral("insert into _C_ElemDocIncasareFarmacii (IdDocFarm, IdElemDocFarm, IdPunctLucru, NrAct, DataStart, "
                               "Valoare19) values (9301, 1, 9301, 'A1', '2024-03-04 00:00:00.000', 119.00)"));
    const int id = newReturn(QStringLiteral("300"), QDate(2024, 3, 1), QDate(2024, 3, 31));
    xdp("_C_DoDeclaratie300", id, false);
    const QMap<QString, qint64> c = d300Cells(id);
    const QMap<QString, qint64> expected = {
        // Abroad: Delta's goods (row 1); the services to Austria (row 3 and
        // 3.1); the export of goods, exempt with the right to deduct (14).
        {"r1_1", 500}, {"r3_1", 300}, {"r3_1_1", 300}, {"r14_1", 700},
        // Goods from Germany: 19 % of 1000 owed and deducted (rows 5, 18);
        // services from Austria at their invoice's VAT (rows 7, 20).
        {"r5_1", 1000}, {"r5_2", 190}, {"r5_1_1", 1000}, {"r5_1_2", 190},
        {"r7_1", 200}, {"r7_2", 38}, {"r7_1_1", 200}, {"r7_1_2", 38},
        {"r18_1", 1000}, {"r18_2", 190}, {"r20_1", 200}, {"r20_2", 38},
        // Sales at 19 %: 1000 + 300.60 + 50 + the pharmacy's 100 = 1450.60;
        // their VAT as invoiced, 190 + 57.11 + 9.50 + 19 = 275.61. At 9 %:
        // 200 / 18; at 5 %: 100 / 5. The domestic reverse-charge sale 2000.
        {"r9_1", 1451}, {"r9_2", 276}, {"r10_1", 200}, {"r10_2", 18}, {"r11_1", 100}, {"r11_2", 5}, {"r13_1", 2000},
        // The domestic reverse-charge purchase, on both sides.
        {"r12_1", 1000}, {"r12_2", 190}, {"r12_1_1", 1000}, {"r12_1_2", 190}, {"r25_1", 1000}, {"r25_2", 190},
        {"r21_1", 0},
        // Purchases: 400 at 19 % (76) and 150 at 9 % (13.50, 14 lei).
        {"r22_1", 400}, {"r22_2", 76}, {"r23_1", 150}, {"r23_2", 14},
        // Collected: 500 + 1000 + 1000 + 200 + 1451 + 200 + 100 + 1000 + 2000;
        // 190 + 38 + 276 + 18 + 5 + 190.
        {"r17_1", 7451}, {"r17_2", 717},
        // Deductible: 1000 + 200 + 400 + 150 + 1000; 190 + 38 + 76 + 14 + 190,
        // all of it deducted (pro-rata 100 %).
        {"r27_1", 2750}, {"r27_2", 508}, {"r28_2", 508}, {"r32_2", 508},
        // To pay: 717 - 508.
        {"r34_2", 209}, {"r33_2", 0}, {"r37_2", 209}, {"r41_2", 209}, {"r42_2", 0},
        // The four domestic sales invoices: 3650.60 of base, 659.61 of VAT;
        // the two domestic purchases: 1550 and 279.50.
        {"nr_facturi", 4}, {"baza", 3651}, {"tva", 660}, {"nr_facturi_primite", 2}, {"baza_primite", 1550},
        {"tva_primite", 280}};
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(c.value(it.key()), it.value()) << it.key().toStdString();

    const QByteArray file = xdp("_C_DoDeclaratie300", id, true);
    // The root holds only attributes: written empty, it validates.
    EXPECT_EQ(pv::test::SchemaErrors(QStringLiteral("d300-2019"), file), QStringList()) << file.toStdString();
    const auto root = pv::test::Named(pv::test::ReturnElements(file), "declaratie300").value(0);
    EXPECT_EQ(root.text("R9_2"), QLatin1String("276"));
    EXPECT_EQ(root.text("R5_2"), QLatin1String("190"));
    // The registration number: 10, the VAT's 301, 01, March 2024 (0324),
    // due on 25 April 2024 (250424), 0000, and the last two digits of the
    // sum of those 21 digits (1+3+1+1+3+2+4+2+5+4+2+4 = 32).
    EXPECT_EQ(root.text("nr_evid"), QLatin1String("10301010324250424000032"));
    // The control sum: the cells written.
    qint64 cells = 0;
    for (const auto& a : root.attributes)
        if (a.name().startsWith(QLatin1Char('R')) || a.name().startsWith(QLatin1String("nr_facturi")) ||
            a.name() == QLatin1String("baza") || a.name() == QLatin1String("tva") || a.name().endsWith(QLatin1String("_primite")))
            cells += a.value().toLongLong();
    EXPECT_EQ(root.number("totalPlata_A"), cells);

    // A cell typed by hand (the VAT still due from before) moves the totals.
    connection().execute(QStringLiteral("update _C_Declaratia300_Detail set R35_2 = 10, R38_2 = 500 where IdDeclaratie = :i"),
                         params({{QStringLiteral("i"), id}}));
    run(QStringLiteral("_C_DoDeclaratie300_Calcul"), {{QStringLiteral("@IdDeclaratie"), id}});
    EXPECT_EQ(d300Cells(id).value(QStringLiteral("r41_2")), 0);
    EXPECT_EQ(d300Cells(id).value(QStringLiteral("r42_2")), 281); // 500 negative against 219 due
    EXPECT_EQ(d300Cells(id).value(QStringLiteral("r9_2")), 276);
}

// The VAT of a rate row is the invoices' own: in September 2025 a supply
// invoiced at the former 19 % (a correction) beside one at 21 % gives 190 +
// 420, not 21 % of both. A base typed over moves its VAT by the difference
// at the row's rate; typing elsewhere leaves it.
TEST_P(ReturnContentTest, D300VatCellsCarryTheInvoicesOwnRates)
{
    firm(1, QStringLiteral("Porvento Demo SRL"), QStringLiteral("RO14399840"));
    firm(101, QStringLiteral("Alfa SRL"), QStringLiteral("RO12345678"));
    const QDate day(2025, 9, 12);
    invoice(1, -1005, 101, day, {{"1000.00", 19, "190.00"}});
    invoice(2, -1005, 101, day, {{"2000.00", 21, "420.00"}, {"100.00", 11, "11.00"}});
    const int id = newReturn(QStringLiteral("300"), QDate(2025, 9, 1), QDate(2025, 9, 30));
    xdp("_C_DoDeclaratie300", id, false);
    EXPECT_EQ(d300Cells(id).value(QStringLiteral("r9_1")), 3000);
    EXPECT_EQ(d300Cells(id).value(QStringLiteral("r9_2")), 610);
    EXPECT_EQ(d300Cells(id).value(QStringLiteral("r10_2")), 11);
    const auto i = params({{QStringLiteral("i"), id}});
    connection().execute(QStringLiteral("update _C_Declaratia300_Detail set R35_2 = 7 where IdDeclaratie = :i"), i);
    run(QStringLiteral("_C_DoDeclaratie300_Calcul"), {{QStringLiteral("@IdDeclaratie"), id}});
    EXPECT_EQ(d300Cells(id).value(QStringLiteral("r9_2")), 610);
    connection().execute(QStringLiteral("update _C_Declaratia300_Detail set R9_1 = 3100 where IdDeclaratie = :i"), i);
    run(QStringLiteral("_C_DoDeclaratie300_Calcul"), {{QStringLiteral("@IdDeclaratie"), id}});
    EXPECT_EQ(d300Cells(id).value(QStringLiteral("r9_2")), 631); // 610 + 21 % of 100
    const QByteArray file = xdp("_C_DoDeclaratie300", id, true);
    EXPECT_EQ(pv::test::SchemaErrors(QStringLiteral("d300-2019"), file), QStringList()) << file.toStdString();
    EXPECT_EQ(pv::test::Named(pv::test::ReturnElements(file), "declaratie300").value(0).text("R9_2"), QLatin1String("631"));
}

// The D390 of March 2024: goods and services supplied to and acquired from
// partners of other member states, their codes without the country prefix
// and whole; the call-off stock typed on the return; the control sum.
TEST_P(ReturnContentTest, D390OfThePartnersOfOtherMemberStates)
{
    marchBooks();
    firm(108, QStringLiteral("Wien Beratung GmbH"), QStringLiteral("ATU12345678"), true, QStringLiteral("AT"));
    firm(110, QStringLiteral("Rotterdam Trade BV"), QStringLiteral("NL123456789B01"), true, QStringLiteral("NL"));
    firm(109, QStringLiteral("Ohio Corp"), QStringLiteral("US-4455"), true, QStringLiteral("US"));
    const QDate day(2024, 3, 20);
    invoice(21, -1005, 108, day, {{"300.00", 0, "0.00", nullptr, true}});
    invoice(22, -1005, 109, day, {{"700.00", 0, "0.00"}}); // outside the Union: not in the D390
    invoice(23, 819, 110, day, {{"800.40", 0, "0.00"}});
    invoice(24, -120001, 108, day, {{"200.00", 19, "38.00", "TI19"}});
    const int id = newReturn(QStringLiteral("390"), QDate(2024, 3, 1), QDate(2024, 3, 31));
    xdp("_C_DoDeclaratie390", id, false);
    const auto rs = connection().select(
        QStringLiteral("select TipOperatiune, DenumireOperator, BazaImpozitare from _C_Declaratia390_Detail where IdDeclaratie = :i "
                       "order by TipOperatiune"),
        params({{QStringLiteral("i"), id}}));
    QStringList lines;
    for (const auto& r : rs.rows)
        lines << QStringLiteral("%1 %2 %3").arg(r[0].toString(), r[1].toString(), r[2].toString());
    EXPECT_EQ(lines, (QStringList{"A Rotterdam Trade BV 800", "L Delta GmbH 500", "P Wien Beratung GmbH 300",
                                  "S Wien Beratung GmbH 200"}));

    // Without call-off operations the return has none to write: the schema
    // of 2021 asks for at least one "cos", and that is all it finds wrong.
    const QByteArray plain = xdp("_C_DoDeclaratie390", id, true);
    const QStringList plainErrors = pv::test::SchemaErrors(QStringLiteral("d390-2021"), plain);
    ASSERT_EQ(plainErrors.size(), 1) << plainErrors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(plainErrors[0].contains(QLatin1String("cos"))) << plainErrors[0].toStdString();
    EXPECT_TRUE(pv::test::Named(pv::test::ReturnElements(plain), "cos").isEmpty());

    // A transfer to the Dutch acquirer (A) and its replacement by the
    // Austrian one (B, reason 1), typed as their codes come.
    connection().execute(QStringLiteral("insert into _C_Declaratia390_Cos (IdDeclaratie, IdCos, Tip, IdTaraM1, CodM1, Motiv, IdTaraM2, "
                                        "CodM2) values (:i, 1, 'A', 9110, '123456789B01', null, null, null), "
                                        "(:i, 2, 'B', 9110, '123456789B01', 1, 9108, 'ATU12345678')"),
                         params({{QStringLiteral("i"), id}}));
    const QByteArray file = xdp("_C_DoDeclaratie390", id, true);
    EXPECT_EQ(pv::test::SchemaErrors(QStringLiteral("d390-2021"), file), QStringList()) << file.toStdString();
    const auto all = pv::test::ReturnElements(file);
    QStringList got;
    for (const auto& e : all) {
        if (e.name != QLatin1String("cos") && e.name != QLatin1String("operatie"))
            continue;
        QStringList parts;
        for (const auto& a : e.attributes)
            parts << a.name().toString() + QLatin1Char('=') + a.value().toString();
        got << e.name + QLatin1Char(' ') + parts.join(QLatin1Char(' '));
    }
    EXPECT_EQ(got, (QStringList{"cos tip=A tara_m1=NL cod_m1=123456789B01",
                                "cos tip=B tara_m1=NL cod_m1=123456789B01 motiv=1 tara_m2=AT cod_m2=U12345678",
                                "operatie tip=A tara=NL codO=123456789B01 denO=Rotterdam Trade BV baza=800",
                                "operatie tip=L tara=DE codO=811234567 denO=Delta GmbH baza=500",
                                "operatie tip=P tara=AT codO=U12345678 denO=Wien Beratung GmbH baza=300",
                                "operatie tip=S tara=AT codO=U12345678 denO=Wien Beratung GmbH baza=200"}));
    const auto sum = pv::test::Named(all, "rezumat").value(0);
    EXPECT_EQ(QStringLiteral("%1 %2 %3 %4 %5 %6").arg(sum.text("nrOPI"), sum.text("bazaL"), sum.text("bazaA"), sum.text("bazaP"),
                                                      sum.text("bazaS"), sum.text("total_baza")),
              QLatin1String("4 500 800 300 200 1800"));
    // Four operations and their 1800 lei.
    EXPECT_EQ(pv::test::Named(all, "declaratie390").value(0).text("totalPlata_A"), QLatin1String("1804"));

    // A code longer than the form's twelve characters is refused, named,
    // not cut into another partner's.
    connection().execute(QStringLiteral("update _C_Declaratia390_Detail set CodOperator = 'NL1234567890B012' "
                                        "where IdDeclaratie = :i and TipOperatiune = 'A'"),
                         params({{QStringLiteral("i"), id}}));
    try {
        xdp("_C_DoDeclaratie390", id, true);
        ADD_FAILURE() << "the file was written";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Rotterdam Trade BV"))) << e.message().toStdString();
    }
}

// Section A of the call-off stock from the client delivery notes of the
// month: goods sent without an invoice to a consignment client of another
// member state. One row per acquirer; notes not confirmed, cancelled, of
// April, to a client not on consignment or to a Romanian one add nothing.
// A recomputation rewrites its own rows and keeps the typed ones.
TEST_P(ReturnContentTest, D390CallOffStockFromTheDeliveryNotes)
{
    marchBooks();
    firm(108, QStringLiteral("Wien Beratung GmbH"), QStringLiteral("ATU12345678"), true, QStringLiteral("AT"));
    firm(110, QStringLiteral("Rotterdam Trade BV"), QStringLiteral("NL123456789B01"), true, QStringLiteral("NL"));
    firm(111, QStringLiteral("Lyon Stock SARL"), QStringLiteral("FR 12.345.678.901"), true, QStringLiteral("FR"));
    auto& con = connection();
    con.execute(QStringLiteral("update _Firma set IsConsignatie = 1 where IdFirma in (101, 110, 111)"));
    const int note = -12002;
    invoice(31, note, 110, QDate(2024, 3, 5), {});
    invoice(32, note, 110, QDate(2024, 3, 25), {});        // the same acquirer again
    invoice(33, note, 111, QDate(2024, 3, 10), {}, 0);     // not confirmed
    invoice(34, note, 111, QDate(2024, 3, 12), {}, 1, 1);  // cancelled
    invoice(35, note, 111, QDate(2024, 4, 2), {});         // April
    invoice(36, note, 108, QDate(2024, 3, 6), {});         // not on consignment
    invoice(37, note, 101, QDate(2024, 3, 7), {});         // a Romanian client
    const int id = newReturn(QStringLiteral("390"), QDate(2024, 3, 1), QDate(2024, 3, 31));
    // Typed before: the goods of an earlier transfer to Lyon brought back.
    con.execute(QStringLiteral("insert into _C_Declaratia390_Cos (IdDeclaratie, IdCos, Tip, IdTaraM1, CodM1, Motiv) "
                               "values (:i, 1, 'B', 9111, '12345678901', 2)"),
                params({{QStringLiteral("i"), id}}));
    const auto callOff = [&] {
        xdp("_C_DoDeclaratie390", id, false);
        const QByteArray file = xdp("_C_DoDeclaratie390", id, true);
        EXPECT_EQ(pv::test::SchemaErrors(QStringLiteral("d390-2021"), file), QStringList()) << file.toStdString();
        QStringList got;
        for (const auto& e : pv::test::Named(pv::test::ReturnElements(file), "cos")) {
            QStringList parts;
            for (const auto& a : e.attributes)
                parts << a.name().toString() + QLatin1Char('=') + a.value().toString();
            got << parts.join(QLatin1Char(' '));
        }
        return got;
    };
    EXPECT_EQ(callOff(), (QStringList{"tip=A tara_m1=NL cod_m1=123456789B01", "tip=B tara_m1=FR cod_m1=12345678901 motiv=2"}));
    EXPECT_EQ(callOff(), (QStringList{"tip=A tara_m1=NL cod_m1=123456789B01", "tip=B tara_m1=FR cod_m1=12345678901 motiv=2"}));

    // The Dutch notes cancelled and one to Lyon confirmed: the Dutch row goes,
    // the French acquirer comes; typed in section A as well, it is declared
    // once, as typed.
    con.execute(QStringLiteral("update _Document set IsAnulat = 1 where IdDocument in (31, 32)"));
    con.execute(QStringLiteral("update _Document set IsConfirmat = 1 where IdDocument = 33"));
    EXPECT_EQ(callOff(), (QStringList{"tip=A tara_m1=FR cod_m1=12345678901", "tip=B tara_m1=FR cod_m1=12345678901 motiv=2"}));
    con.execute(QStringLiteral("insert into _C_Declaratia390_Cos (IdDeclaratie, IdCos, Tip, IdTaraM1, CodM1) "
                               "values (:i, 50, 'A', 9111, '12345678901')"),
                params({{QStringLiteral("i"), id}}));
    EXPECT_EQ(callOff(), (QStringList{"tip=A tara_m1=FR cod_m1=12345678901", "tip=B tara_m1=FR cod_m1=12345678901 motiv=2"}));
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _C_Declaratia390_Cos where IdDeclaratie = :i and IsDinDocumente = 1"),
                         params({{QStringLiteral("i"), id}}))
                  .toInt(),
              0);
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
    rebuild(d394);
    const QByteArray f394 = this->d394(d394);
    EXPECT_EQ(pv::test::SchemaErrors(QStringLiteral("d394-2025"), f394), QStringList()) << f394.toStdString();
    EXPECT_EQ(pv::test::Named(pv::test::ReturnElements(f394), "op1").size(), 3);
    const int d300 = newReturn(QStringLiteral("300"), QDate(2026, 2, 1), QDate(2026, 2, 28));
    xdp("_C_DoDeclaratie300", d300, false);
    const QByteArray f300 = xdp("_C_DoDeclaratie300", d300, true);
    EXPECT_EQ(pv::test::SchemaErrors(QStringLiteral("d300-2026"), f300), QStringList()) << f300.toStdString();
    const auto root = pv::test::Named(pv::test::ReturnElements(f300), "declaratie300").value(0);
    EXPECT_EQ(root.text("R9_2"), QLatin1String("210"));
    EXPECT_EQ(root.text("R10_2"), QLatin1String("11"));
    // The older form's 5 % rows are not in this one.
    EXPECT_FALSE(root.has("R24_1"));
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

// VAT at collection, October 2025: the company is on it, and so is its
// supplier Beta. A sale of 10,000 + 2,100 of which 6,050 collected, one of
// 100 + 21 of which 50 collected (the rest in November), a purchase from
// Beta of 2,000 + 420 of which 1,210 paid. The D300 declares the VAT of what
// was collected and paid, the D394 the same, and the shares of the small
// sale add up to its 21 lei to the ban.
TEST_P(ReturnContentTest, VatAtCollectionIsDeclaredWhenCollectedAndPaidAndBothReturnsAgree)
{
    firm(1, QStringLiteral("Porvento Demo SRL"), QStringLiteral("RO14399840"));
    firm(101, QStringLiteral("Alfa SRL"), QStringLiteral("RO12345678"));
    firm(105, QStringLiteral("Beta SRL"), QStringLiteral("RO34567890"));
    onCollection(1, QDate(2025, 1, 1));
    onCollection(105, QDate(2025, 1, 1));
    const QDate oct(2025, 10, 8), nov(2025, 11, 5);
    invoice(1, -1005, 101, oct, {{"10000.00", 21, "2100.00"}});
    invoice(2, -1005, 101, oct, {{"100.00", 21, "21.00"}});
    invoice(3, 819, 105, oct, {{"2000.00", 21, "420.00"}});
    settle(true, 1, 1, "6050.00", QDate(2025, 10, 20));
    settle(true, 2, 2, "50.00", QDate(2025, 10, 21));
    settle(false, 3, 3, "1210.00", QDate(2025, 10, 22));
    settle(true, 2, 4, "71.00", nov);

    const int d300 = newReturn(QStringLiteral("300"), QDate(2025, 10, 1), QDate(2025, 10, 31));
    xdp("_C_DoDeclaratie300", d300, false);
    const QMap<QString, qint64> c = d300Cells(d300);
    const QMap<QString, qint64> expected = {
        // Collected: half of the large sale (5,000 / 1,050) and 50 / 121 of
        // the small one (41.32 / 8.68): 5,041.32 and 1,058.68.
        {"r9_1", 5041}, {"r9_2", 1059},
        // Deducted: half of Beta's invoice.
        {"r22_1", 1000}, {"r22_2", 210},
        // 1,059 - 210 to pay (the 840 plus the small sale's 9 lei).
        {"r34_2", 849}, {"r33_2", 0},
        // The invoices issued on VAT at collection and their parts settled.
        {"valoare_a", 10100}, {"tva_a", 2121}, {"valoare_a1", 5041}, {"tva_a1", 1059},
        {"valoare_b", 2000}, {"tva_b", 420}, {"valoare_b1", 1000}, {"tva_b1", 210},
        // The invoices of the month as issued.
        {"nr_facturi", 2}, {"baza", 10100}, {"tva", 2121}, {"baza_primite", 2000}, {"tva_primite", 420}};
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(c.value(it.key()), it.value()) << it.key().toStdString();
    const QByteArray f300 = xdp("_C_DoDeclaratie300", d300, true);
    EXPECT_EQ(pv::test::SchemaErrors(QStringLiteral("d300-2019"), f300), QStringList()) << f300.toStdString();

    const int d394 = newReturn(QStringLiteral("394"), QDate(2025, 10, 1), QDate(2025, 10, 31));
    EXPECT_EQ(rebuild(d394), 0);
    run(QStringLiteral("_D394_GetTVA"), {{QStringLiteral("@IdDeclaratie"), d394}});
    const auto cents = [this](const char* table, int ret) {
        const QVariant v = connection().scalar(
            QStringLiteral("select sum(ValTVA) from %1 where IdDeclaratie = :i").arg(QLatin1String(table)), params({{QStringLiteral("i"), ret}}));
        return (v.userType() == qMetaTypeId<Money>() ? v.value<Money>() : Money::fromDouble(v.toDouble())).toString(2);
    };
    EXPECT_EQ(cents("_C_Declaratia394TVAColectata", d394), QStringLiteral("1058.68"));
    EXPECT_EQ(cents("_C_Declaratia394TVADeductibila", d394), QStringLiteral("210.00"));
    const QByteArray f394 = this->d394(d394);
    EXPECT_EQ(pv::test::SchemaErrors(QStringLiteral("d394-2025"), f394), QStringList()) << f394.toStdString();
    const auto all = pv::test::ReturnElements(f394);
    const auto info = pv::test::Named(all, "informatii").value(0);
    EXPECT_EQ(pv::test::Named(all, "declaratie394").value(0).text("sistemTVA"), QLatin1String("1"));
    EXPECT_EQ(info.text("tvaCol21"), QLatin1String("1059"));
    EXPECT_EQ(info.text("tvaDed21"), QLatin1String("210"));
    // Beta is on VAT at collection: its invoice is an "AI" purchase, and
    // the VAT paid on it is deducted as such.
    EXPECT_EQ(info.text("tvaDedAI21"), QLatin1String("210"));
    QStringList ops;
    for (const auto& o : pv::test::Named(all, "op1"))
        ops << QStringLiteral("%1 %2 %3 %4 %5").arg(o.text("tip"), o.text("denP"), o.text("nrFact"), o.text("baza"), o.text("tva"));
    ops.sort();
    EXPECT_EQ(ops, (QStringList{"AI Beta SRL 1 2000 420", "L Alfa SRL 2 10100 2121"}));
    const auto byRate = pv::test::Named(all, "rezumat2").value(0);
    EXPECT_EQ(QStringLiteral("%1 %2 %3").arg(byRate.text("nrFacturiAI"), byRate.text("bazaAI"), byRate.text("tvaAI")),
              QLatin1String("1 2000 420"));

    // November: the rest of the small sale, 71 of 121: its VAT is the
    // remainder, 21.00 - 8.68 = 12.32, not a share of its own (12.33).
    const int nov394 = newReturn(QStringLiteral("394"), QDate(2025, 11, 1), QDate(2025, 11, 30));
    run(QStringLiteral("_D394_GetTVA"), {{QStringLiteral("@IdDeclaratie"), nov394}});
    EXPECT_EQ(cents("_C_Declaratia394TVAColectata", nov394), QStringLiteral("12.32"));
    const int nov300 = newReturn(QStringLiteral("300"), QDate(2025, 11, 1), QDate(2025, 11, 30));
    xdp("_C_DoDeclaratie300", nov300, false);
    EXPECT_EQ(d300Cells(nov300).value(QStringLiteral("r9_1")), 59); // 100 - 41.32
    EXPECT_EQ(d300Cells(nov300).value(QStringLiteral("r9_2")), 12);
    EXPECT_EQ(d300Cells(nov300).value(QStringLiteral("valoare_a")), 0);
}

// Imports: a customs declaration of 10,000 lei (2,000 EUR at 5 lei) with
// 2,100 of import VAT paid at customs, beside a sale of 5,000 + 1,050 and a
// purchase of 450 + 94.50. Without the import the month pays 955; with it
// the VAT deducted is 2,194.50 and the balance is 1,145 to recover. VAT
// postponed at customs is collected and deducted at once: 955 to pay again.
TEST_P(ReturnContentTest, ImportVatOfACustomsDeclarationIsDeclaredPaidOrPostponed)
{
    firm(1, QStringLiteral("Porvento Demo SRL"), QStringLiteral("RO14399840"));
    firm(101, QStringLiteral("Alfa SRL"), QStringLiteral("RO12345678"));
    firm(109, QStringLiteral("Ohio Corp"), QStringLiteral("US-4455"), true, QStringLiteral("US"));
    const QDate day(2025, 11, 14);
    invoice(1, -1005, 101, day, {{"5000.00", 21, "1050.00"}});
    invoice(2, 819, 101, day, {{"450.00", 21, "94.50"}});
    foreignInvoice(3, 109, day, "2000.00", 21, "0.00", "5.0000");
    customsDeclaration(4, 3, day, "5.0000");
    const int id = newReturn(QStringLiteral("300"), QDate(2025, 11, 1), QDate(2025, 11, 30));
    xdp("_C_DoDeclaratie300", id, false);
    QMap<QString, qint64> c = d300Cells(id);
    // The invoice the declaration clears is its import, not an acquisition
    // of its own.
    EXPECT_EQ(c.value(QStringLiteral("r7_1")), 0);
    EXPECT_EQ(c.value(QStringLiteral("r22_1")), 10450);
    EXPECT_EQ(c.value(QStringLiteral("r22_2")), 2195); // 94.50 + 2,100.00
    EXPECT_EQ(c.value(QStringLiteral("r17_2")), 1050);
    EXPECT_EQ(c.value(QStringLiteral("r33_2")), 1145);
    EXPECT_EQ(c.value(QStringLiteral("r34_2")), 0);
    const QByteArray file = xdp("_C_DoDeclaratie300", id, true);
    EXPECT_EQ(pv::test::SchemaErrors(QStringLiteral("d300-2019"), file), QStringList()) << file.toStdString();

    connection().execute(QStringLiteral("update _DocumentVamal set IsTVAAmanat = 1 where IdDocument = 4"));
    xdp("_C_DoDeclaratie300", id, false);
    c = d300Cells(id);
    const QMap<QString, qint64> postponed = {{"r7_1", 10000}, {"r7_2", 2100}, {"r20_1", 10000}, {"r20_2", 2100},
                                             {"r22_1", 450},  {"r22_2", 95},   {"r17_2", 3150},  {"r27_2", 2195},
                                             {"r34_2", 955},  {"r33_2", 0}};
    for (auto it = postponed.cbegin(); it != postponed.cend(); ++it)
        EXPECT_EQ(c.value(it.key()), it.value()) << it.key().toStdString();
}

// The D390 of October 2025 takes every intra-community operation whatever
// screen entered it: goods bought from Germany on a foreign invoice of
// 1,000 EUR at 5 lei (5,000), goods from the Netherlands on a supplier
// invoice in lei (800), services from Austria on a services invoice (200),
// goods sold to Germany on a client invoice (300). Its bases are the
// D300's rows 1, 5 and 7.1 of the month.
TEST_P(ReturnContentTest, D390TakesEveryIntraCommunityOperationAndMatchesTheD300)
{
    firm(1, QStringLiteral("Porvento Demo SRL"), QStringLiteral("RO14399840"));
    firm(104, QStringLiteral("Delta GmbH"), QStringLiteral("DE811234567"), true, QStringLiteral("DE"));
    firm(108, QStringLiteral("Wien Beratung GmbH"), QStringLiteral("ATU12345678"), true, QStringLiteral("AT"));
    firm(110, QStringLiteral("Rotterdam Trade BV"), QStringLiteral("NL123456789B01"), true, QStringLiteral("NL"));
    const QDate day(2025, 10, 15);
    foreignInvoice(1, 104, day, "1000.00", 0, "0.00", "5.0000");
    invoice(2, 819, 110, day, {{"800.00", 0, "0.00"}});
    invoice(3, -120001, 108, day, {{"200.00", 21, "42.00", "TI21"}});
    invoice(4, -1005, 104, day, {{"300.00", 0, "0.00"}});
    const int d390 = newReturn(QStringLiteral("390"), QDate(2025, 10, 1), QDate(2025, 10, 31));
    xdp("_C_DoDeclaratie390", d390, false);
    const QByteArray file = xdp("_C_DoDeclaratie390", d390, true);
    const auto all = pv::test::ReturnElements(file);
    QStringList ops;
    for (const auto& o : pv::test::Named(all, "operatie"))
        ops << QStringLiteral("%1 %2 %3").arg(o.text("tip"), o.text("tara"), o.text("baza"));
    EXPECT_EQ(ops, (QStringList{"A DE 5000", "A NL 800", "L DE 300", "S AT 200"}));
    const auto sum = pv::test::Named(all, "rezumat").value(0);
    EXPECT_EQ(sum.text("total_baza"), QLatin1String("6300"));
    EXPECT_EQ(sum.text("bazaA"), QLatin1String("5800"));
    // Only the call-off stock the month has not is missing for the schema.
    const QStringList errors = pv::test::SchemaErrors(QStringLiteral("d390-2021"), file);
    ASSERT_EQ(errors.size(), 1) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors[0].contains(QLatin1String("cos"))) << errors[0].toStdString();

    const int d300 = newReturn(QStringLiteral("300"), QDate(2025, 10, 1), QDate(2025, 10, 31));
    xdp("_C_DoDeclaratie300", d300, false);
    const QMap<QString, qint64> c = d300Cells(d300);
    EXPECT_EQ(c.value(QStringLiteral("r1_1")), 300);
    EXPECT_EQ(c.value(QStringLiteral("r5_1")), 5800);
    EXPECT_EQ(c.value(QStringLiteral("r5_2")), 1218); // 21 % self-assessed on 5,800
    EXPECT_EQ(c.value(QStringLiteral("r7_1_1")), 200);

    // A month without any: nothing to declare, said, and no file written.
    const int empty = newReturn(QStringLiteral("390"), QDate(2025, 12, 1), QDate(2025, 12, 31));
    xdp("_C_DoDeclaratie390", empty, false);
    const QString said = refusal([&] { xdp("_C_DoDeclaratie390", empty, true); });
    EXPECT_TRUE(said.contains(QLatin1String("nu are operatiuni intracomunitare"))) << said.toStdString();
}

// The D394 declares only operations on the national territory, its partners
// by the form's kinds; the D300 puts exports and exempt sales in their rows
// by the VAT code. September 2025: a supply of goods to Germany and an
// export to the US (the D390's and the D300's), a service bought from the
// US under reverse charge (the D300's row 7 only), and sales with Romanian
// VAT to a German firm (kind 3) and to an American one (kind 4); a domestic
// sale exempt with the right to deduct and one without.
TEST_P(ReturnContentTest, D394KeepsToTheNationalTerritoryAndD300RowsFollowTheVatCode)
{
    firm(1, QStringLiteral("Porvento Demo SRL"), QStringLiteral("RO14399840"));
    firm(101, QStringLiteral("Alfa SRL"), QStringLiteral("RO12345678"));
    firm(104, QStringLiteral("Delta GmbH"), QStringLiteral("DE811234567"), true, QStringLiteral("DE"));
    firm(109, QStringLiteral("Ohio Corp"), QStringLiteral("US-4455"), true, QStringLiteral("US"));
    const QDate day(2025, 9, 10);
    invoice(1, -1005, 104, day, {{"500.00", 0, "0.00"}});
    invoice(2, -1005, 109, day, {{"700.00", 0, "0.00"}});
    invoice(3, -120001, 109, day, {{"1000.00", 21, "210.00", "TI21"}});
    invoice(4, -1005, 104, day, {{"100.00", 21, "21.00"}});
    invoice(5, -1005, 109, day, {{"200.00", 21, "42.00"}});
    invoice(6, -1005, 101, day, {{"400.00", 0, "0.00", "SDD"}});
    invoice(7, -1005, 101, day, {{"300.00", 0, "0.00", "SCUTIT"}});
    const int d394 = newReturn(QStringLiteral("394"), QDate(2025, 9, 1), QDate(2025, 9, 30));
    EXPECT_EQ(rebuild(d394), 0);
    const QByteArray f394 = this->d394(d394);
    EXPECT_EQ(pv::test::SchemaErrors(QStringLiteral("d394-2025"), f394), QStringList()) << f394.toStdString();
    const auto all = pv::test::ReturnElements(f394);
    QStringList ops;
    for (const auto& o : pv::test::Named(all, "op1"))
        ops << QStringLiteral("%1 %2 %3 %4 %5 %6 %7").arg(o.text("tip"), o.text("tip_partener"), o.text("cota"), o.text("denP"),
                                                           o.text("taraP"), o.text("baza"), o.text("tva"));
    ops.sort();
    EXPECT_EQ(ops, (QStringList{"L 1 0 Alfa SRL  700 0", "L 3 21 Delta GmbH DE 100 21", "L 4 21 Ohio Corp US 200 42"}));
    const auto info = pv::test::Named(all, "informatii").value(0);
    EXPECT_EQ(info.text("nrCui3") + info.text("nrCui4"), QLatin1String("11"));

    const int d300 = newReturn(QStringLiteral("300"), QDate(2025, 9, 1), QDate(2025, 9, 30));
    xdp("_C_DoDeclaratie300", d300, false);
    const QMap<QString, qint64> c = d300Cells(d300);
    const QMap<QString, qint64> expected = {{"r1_1", 500}, {"r3_1", 0}, {"r14_1", 1100}, {"r15_1", 300},
                                            {"r7_1", 1000}, {"r7_2", 210}, {"r7_1_1", 0}, {"r9_1", 300}, {"r9_2", 63}};
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(c.value(it.key()), it.value()) << it.key().toStdString();
}

// A return is written in the form that can state every rate of its period:
// the third quarter of 2025 (19 % in July, 21 and 11 % from August) in the
// form of September 2025; a July return with a rate of 21 % has no form and
// is refused before any file, naming the rate; so is a D300 of 2026 with a
// 5 % purchase, which the form of 2026 has no row for.
TEST_P(ReturnContentTest, AReturnIsWrittenInAFormThatStatesEveryRateOrRefused)
{
    firm(1, QStringLiteral("Porvento Demo SRL"), QStringLiteral("RO14399840"));
    firm(101, QStringLiteral("Alfa SRL"), QStringLiteral("RO12345678"));
    invoice(1, -1005, 101, QDate(2025, 7, 10), {{"1000.00", 19, "190.00"}});
    invoice(2, -1005, 101, QDate(2025, 8, 10), {{"1000.00", 21, "210.00"}});
    invoice(3, -1005, 101, QDate(2025, 9, 10), {{"100.00", 11, "11.00"}});
    const int quarter = newReturn(QStringLiteral("394"), QDate(2025, 7, 1), QDate(2025, 9, 30));
    connection().execute(QStringLiteral("update _C_Declaratie set Perioada = 'T' where IdDeclaratie = :i"),
                         params({{QStringLiteral("i"), quarter}}));
    rebuild(quarter);
    const QByteArray file = d394(quarter);
    EXPECT_EQ(pv::test::SchemaErrors(QStringLiteral("d394-2025"), file), QStringList()) << file.toStdString();
    QStringList rates;
    for (const auto& s : pv::test::Named(pv::test::ReturnElements(file), "rezumat2"))
        rates << s.text("cota");
    EXPECT_EQ(rates, (QStringList{"11", "19", "21"}));

    invoice(4, -1005, 101, QDate(2025, 7, 20), {{"500.00", 21, "105.00"}});
    const int july = newReturn(QStringLiteral("394"), QDate(2025, 7, 1), QDate(2025, 7, 31));
    rebuild(july);
    const QString said = refusal([&] { d394(july); });
    EXPECT_TRUE(said.contains(QLatin1String("21 %"))) << said.toStdString();

    invoice(5, 819, 101, QDate(2026, 2, 10), {{"100.00", 5, "5.00"}});
    const int d300 = newReturn(QStringLiteral("300"), QDate(2026, 2, 1), QDate(2026, 2, 28));
    xdp("_C_DoDeclaratie300", d300, false);
    const QString refused = refusal([&] { xdp("_C_DoDeclaratie300", d300, true); });
    EXPECT_TRUE(refused.contains(QLatin1String("R24_1"))) << refused.toStdString();
}

// What the user sets for the D394 in November 2025: a supplier invoice
// marked as a simplified invoice (a receipt with the company's code) is an
// "AS" purchase; products carrying a domestic reverse-charge category
// (wheat by its tariff code 1001, scrap by goods code 23) give the V and C
// operations their op11 lines and their summaries a detaliu per goods code.
TEST_P(ReturnContentTest, D394DeclaresSimplifiedInvoicesAndReverseChargeCategoriesFromTheProduct)
{
    auto& con = connection();
    firm(1, QStringLiteral("Porvento Demo SRL"), QStringLiteral("RO14399840"));
    firm(101, QStringLiteral("Alfa SRL"), QStringLiteral("RO12345678"));
    firm(103, QStringLiteral("Gama SA"), QStringLiteral("23456789"));
    con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, CodTaxareInversa) values (9801, 'Grau', '1001'), "
                               "(9802, 'Deseuri fier', '23'), (9803, 'Birotica', null)"));
    const QDate day(2025, 11, 12);
    invoice(1, 819, 101, day, {{"50.00", 21, "10.50"}});
    con.execute(QStringLiteral("insert into _FacturaIn (IdSpatiu, IdDocument, IsFacturaSimplificata) values (1, 1, 1)"));
    invoice(2, -1005, 103, day, {{"4000.00", 21, "840.00", "TI21"}, {"1000.00", 21, "210.00", "TI21"}});
    invoice(3, 819, 103, day, {{"600.00", 21, "126.00", "TI21"}});
    con.execute(QStringLiteral("update _ElemDocument set IdProdus = case IdElemDocument when :a then 9801 when :b then 9802 "
                               "else 9803 end where IdDocument in (2, 3)"),
                params({{QStringLiteral("a"), m_line - 2}, {QStringLiteral("b"), m_line - 1}}));
    // The lines: wheat 4,000 and scrap 1,000 sold, a purchase of 600 of an
    // article of no category.
    const int id = newReturn(QStringLiteral("394"), QDate(2025, 11, 1), QDate(2025, 11, 30));
    EXPECT_EQ(rebuild(id), 0);
    const QByteArray xml = d394(id);
    EXPECT_EQ(pv::test::SchemaErrors(QStringLiteral("d394-2025"), xml), QStringList()) << xml.toStdString();
    const auto all = pv::test::ReturnElements(xml);
    QStringList got;
    for (const auto& e : all) {
        if (e.name != QLatin1String("op1") && e.name != QLatin1String("op11") && e.name != QLatin1String("detaliu"))
            continue;
        QStringList parts{e.name};
        for (const char* a : {"tip", "denP", "baza", "tva", "codPR", "nrFactPR", "bazaPR", "tvaPR", "bun", "nrLivV", "bazaLivV"})
            if (e.has(a))
                parts << QLatin1String(a) + QLatin1Char('=') + e.text(a);
        got << parts.join(QLatin1Char(' '));
    }
    EXPECT_EQ(got, (QStringList{"detaliu bun=21 nrLivV=1 bazaLivV=4000", "detaliu bun=23 nrLivV=1 bazaLivV=1000",
                                "op1 tip=AS denP=Alfa SRL baza=50 tva=11",
                                "op1 tip=C denP=Gama SA baza=600 tva=126",
                                "op1 tip=V denP=Gama SA baza=5000",
                                "op11 codPR=1001 nrFactPR=1 bazaPR=4000", "op11 codPR=23 nrFactPR=1 bazaPR=1000"}));
}

PV_INSTANTIATE_DB_TEST(ReturnContentTest);

} // namespace
