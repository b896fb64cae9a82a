/*
 * Seeds one small, fixed set of sales rows by raw SQL before each test, then starts the program on
 * them. Tests work the screens and afterwards check the tables through the read helpers, which
 * bypass the screens' own datasets. Amounts pass through one conversion to Money, so expected
 * values don't depend on the type a column comes back in.
 */
#pragma once
// The fixture of the service invoice and contract tests: the sales
// documents registered, two services with VAT codes (a normal and a
// reverse-charge code), a client with a work point, its own discount and
// payment term, and the helpers that read amounts and note lines back
// from the raw rows.

#include <gtest/gtest.h>

#include <QDialog>

#include "framework/data/ClassRegistry.h"
#include "framework/data/MessageHook.h"
#include "framework/data/Resource.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "sales/SalesClasses.h"
#include "tests/support/ScreenTest.h"

namespace pv::test {

// The same number can serve service, client and work point because each keys a different table.
// SetUp also writes 9401 literally for the VAT rate and the address, so changing a constant
// doesn't move those rows.
constexpr int SrvService = 9401, SrvService2 = 9402, SrvClient = 9401, SrvPoint = 9401;

class ServiceFixture : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // A fatal assertion or skip in the base only leaves the base's SetUp; without this check
        // the inserts below would still run.
        if (HasFatalFailure() || IsSkipped())
            return;
        RegisterSalesClasses();
        RescanResources();
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _TVA (IdTVA, Valoare) values (9401, 19)"));
        // Both codes point to the same 19 rate, so only the code tells the lines apart: with base
        // 100 on each, VAT is 38 but the client pays 219.
        con.execute(QStringLiteral("insert into _TVAEx (Cod, IdTVA, IsActiv, Denumire) values ('TVA19S', 9401, 1, 'TVA 19'), "
                                   "('TI19S', 9401, 1, 'Taxare inversa 19')"));
        con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IdTVA, IsActiv, IsServici, PretVanzare, CodProdus) values "
                                   "(%1, 'Consultanta IT', 9401, 1, 1, 50, 'SRV1'), (%2, 'Mentenanta retea', 9401, 1, 1, 80, 'SRV2')")
                        .arg(SrvService)
                        .arg(SrvService2));
        con.execute(QStringLiteral("insert into _ProdXCategXIer (IdProdus, IdIerarhieProduse, IdCategorieProduse) values "
                                   "(%1, 1, 1), (%2, 1, 1)")
                        .arg(SrvService)
                        .arg(SrvService2));
        con.execute(QStringLiteral("insert into _Adresa (IdAdresa, Adresa, Email) values (9401, 'Str. Morii 4', 'factura@servicii.test')"));
        // The invoice tests find this client by typing the start of its name in the picker.
        con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsClient, IsActiv, CodFiscal, RegCom, IdAdresa) "
                                   "values (%1, 'Beneficiar Servicii SRL', 1, 1, 'RO9401', 'J40/1/2020', 9401)")
                        .arg(SrvClient));
        // The 30 here differs on purpose from the 20 below: a test that reads 20 knows which row
        // the term came from.
        con.execute(QStringLiteral("insert into _Client (IdFirma, TermenPlataImplicit) values (%1, 30)").arg(SrvClient));
        // The client's own discount and term (the invoice takes them).
        con.execute(QStringLiteral("insert into _Furnizor (IdFirma, ProcDisc, TermenPlata) values (%1, 5, 20)").arg(SrvClient));
        con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv) values (%1, %2, 'Sediu', 1)")
                        .arg(SrvPoint)
                        .arg(SrvClient));
        con.execute(QStringLiteral("insert into _AppParam (Cod, Valoare) values ('FACTOUT-CCMANDATORY', '-1')"));
        // Last, so that the program starts with the rows already in place.
        startProgram();
    }

    // The database's date at midnight, to agree with rows inserted with current_date.
    QDateTime today() { return QDateTime(scalar(QStringLiteral("select current_date")).toDate(), QTime(0, 0)); }

    static Money money(const QVariant& v)
    {
        // A Money value is taken as it is; anything else goes through double, so a null reads as
        // zero.
        if (v.metaType() == QMetaType::fromType<Money>())
            return v.value<Money>();
        return Money::fromDouble(v.toDouble());
    }
    Money moneyOf(const QString& sql) { return money(scalar(sql)); }

    // Every row of a statement, its values joined by '|', amounts in their
    // shortest exact text whatever type the engine gives them in.
    QStringList text(const QString& sql)
    {
        QStringList out;
        // Rows keep the statement's order, so a caller expecting several needs an order by.
        for (const auto& r : programConnection().select(sql).rows) {
            QStringList cells;
            // A null becomes an empty cell but keeps its separator: null, 9477, 9478, null gives
            // "|9477|9478|".
            for (const QVariant& v : r)
                cells << (v.isNull() ? QString()
                          : v.metaType() == QMetaType::fromType<Money>() || v.metaType().id() == QMetaType::Double
                              ? money(v).toPlainString()
                              : v.toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // "debit=credit value" of the document's notes, sorted.
    QStringList noteLines(int idSpatiu, int idDocument)
    {
        const auto rs = programConnection().select(
            QStringLiteral("select D.Symbol, C.Symbol, L.DebitValue from _C_AccountingNoteDetail L "
                           "inner join _C_AccountingNote_All N on N.IdSpatiu = L.IdSpatiu and N.IdAccountingNote = L.IdAccountingNote "
                           "inner join _C_DocXDocument X on X.IdDoc = N.IdDoc "
                           "inner join _C_Account D on D.IdAccount = L.IdDebitAccount "
                           "inner join _C_Account C on C.IdAccount = L.IdCreditAccount "
                           "where X.IdSpatiu = :s and X.IdDocument = :d"),
            db::params({{QStringLiteral("s"), idSpatiu}, {QStringLiteral("d"), idDocument}}));
        QStringList out;
        // Only the part of the symbol before the first dot is kept, so sub-accounts compare as
        // their main account.
        for (const auto& r : rs.rows)
            out << QStringLiteral("%1=%2 %3").arg(r[0].toString().section(QLatin1Char('.'), 0, 0), r[1].toString().section(QLatin1Char('.'), 0, 0), money(r[2]).toPlainString());
        // The query has no order, so the texts are sorted: "411=4427 38" comes before "411=704
        // 200". Duplicates stay, so a line posted twice shows twice.
        std::sort(out.begin(), out.end());
        return out;
    }
};

} // namespace pv::test
