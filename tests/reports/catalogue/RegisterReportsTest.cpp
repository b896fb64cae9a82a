// The registers of the demo catalogue (fixed assets, depreciation by month,
// stock on hand by store) against rows the test writes, shown through the
// result grid's model: the same captions and the same kinds of values on
// both engines.

#include <gtest/gtest.h>

#include <QDate>

#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "reports/catalogue/FRapoarteProc.h"
#include "tests/support/TestDatabase.h"

namespace {

class RegisterReportsTest : public pv::test::DbTest {
protected:
    // The report's columns as the result grid holds them ("name:kind", the
    // kind M for an amount, I for a whole number, S for a text, D for a
    // date), then one line per row, the cells joined by "|".
    QStringList shown(const char* procedure, pv::db::Params p = {})
    {
        pv::ReportResultModel model;
        model.setResult(connection().callProcedure(QString::fromLatin1(procedure), p));
        const auto& rs = model.result();
        QList<int> kept;
        QStringList captions;
        for (int c = 0; c < rs.columnCount(); ++c) {
            const QString& name = rs.columns[c].name;
            if (pv::ReportResultModel::isTechnicalColumn(name) || name.startsWith(QLatin1String("Id")))
                continue;
            kept << c;
            using T = pv::db::FieldType;
            const T t = rs.columns[c].type;
            const char* kind = t == T::Money ? "M"
                               : (t == T::Integer || t == T::SmallInt || t == T::LargeInt) ? "I"
                               : (t == T::Date || t == T::DateTime) ? "D"
                               : t == T::String ? "S" : "?";
            captions << name + QLatin1Char(':') + QLatin1String(kind);
        }
        QStringList out{captions.join(QLatin1Char('|'))};
        for (const auto& row : rs.rows) {
            QStringList cells;
            for (int c : kept) {
                const QVariant v = row.value(c);
                if (v.isNull())
                    cells << QString();
                else if (v.userType() == qMetaTypeId<pv::Money>())
                    cells << v.value<pv::Money>().toString(2);
                else if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
                    cells << v.toDate().toString(Qt::ISODate);
                else
                    cells << v.toString();
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

TEST_P(RegisterReportsTest, FixedAssetsAndTheirDepreciationByMonth)
{
    auto& con = connection();
    // A lathe of 12,000.00 over 36 months, two months depreciated by sheets
    // in 2026 and one in 2025; the March row is only planned. A copier of
    // 10,000.00 that lost 500.00 before any sheet (carried in with it). An
    // inventory object is not a fixed asset of the register.
    for (const char* table : {"_MF_Fisa", "_MF_FisaIstoric"}) {
        con.execute(QStringLiteral("insert into %1 (IdSpatiu, IdFisaMF, IdFisaIstoric, NrInventar, Denumire, IsObiectInventar, "
                                   "DurataFunc, DateBeginAmort, EnterValue, CurrentValue) values "
                                   "(1, 1, 1, 9001, 'Strung CNC', 0, 36, '2025-12-01', 12000, 11233.34), "
                                   "(1, 2, 2, 9002, 'Scaun', 1, 12, '2026-01-01', 300, 300), "
                                   "(1, 3, 3, 9003, 'Copiator', 0, 60, '2026-01-01', 10000, 9500)")
                        .arg(QString::fromLatin1(table)));
    }
    con.execute(QStringLiteral("insert into _MF_AmortizareProgramata (IdSpatiu, IdFisaMF, Data, Amortizare, IdDocumentMF) values "
                               "(1, 1, '2025-12-31', 100, 10), (1, 1, '2026-01-31', 333.33, 11), "
                               "(1, 1, '2026-02-28', 333.33, 12), (1, 1, '2026-03-31', 333.33, null)"));

    EXPECT_EQ(shown("_rpt__RegistruMF"),
              (QStringList{"Nr. inventar:I|Denumire:S|Cod clasificare:S|Inceput amortizare:D|Durata (luni):I|"
                           "Valoare|Intrare:M|Valoare|Amortizata:M|Valoare|Ramasa:M|Stare:S",
                           "9001|Strung CNC||2025-12-01|36|12000.00|766.66|11233.34|",
                           "9003|Copiator||2026-01-01|60|10000.00|500.00|9500.00|",
                           "|Total||||22000.00|1266.66|20733.34|"}))
        << "the register: entry = depreciated + remaining on every row (the copier's 500.00 written off without a "
           "sheet), and a totals row";

    pv::db::Params year;
    year.set(QStringLiteral("@An"), 2026).type = pv::db::FieldType::Integer;
    EXPECT_EQ(shown("_rpt__AmortizareLuna", year),
              (QStringList{"An:I|Luna:I|Nr. inventar:I|Denumire:S|Amortizare:M", "2026|1|9001|Strung CNC|333.33",
                           "2026|2|9001|Strung CNC|333.33"}));
}

TEST_P(RegisterReportsTest, StockOnHandByStoreAtTheCostOfItsEntries)
{
    auto& con = connection();
    con.execute(QStringLiteral("insert into _Gestiune (IdGestiune, Nume) values (1, 'Depozit'), (2, 'Magazin')"));
    con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume) values (1, 'Surub'), (2, 'Piulita')"));
    // Entries: 10 screws at 2.50 and 5 at 4.00 (4 of them gone) in the
    // warehouse; 3 nuts at 1.10 in the shop; 2 nuts at 7.00 all gone.
    con.execute(QStringLiteral("insert into _ElemTranzactie (IdSpatiu, IdElemTran, IdTran, IdDocument, Sens, IdProdus, IdGestiune, "
                               "CantUV, Cost, CostV, IdElemTranOrig, IdElemTranPrim) values "
                               "(1, 1, 1, 1, 1, 1, 1, 10, 2.5, 25, 1, 1), (1, 2, 1, 1, 1, 1, 1, 5, 4, 20, 2, 2), "
                               "(1, 3, 1, 1, 1, 2, 2, 3, 1.1, 3.3, 3, 3), (1, 4, 1, 1, 1, 2, 1, 2, 7, 14, 4, 4)"));
    con.execute(QStringLiteral("insert into _ElemStoc (IdSpatiu, IdElemTran, CantUV) values (1, 1, 10), (1, 2, 1), (1, 3, 3), (1, 4, 0)"));
    pv::db::Params all;
    all.set(QStringLiteral("@IdGestiune"), QVariant()).type = pv::db::FieldType::Integer;
    EXPECT_EQ(shown("_rpt__StocGestiune", all),
              (QStringList{"Gestiune:S|Produs:S|Cantitate:M|Valoare:M", "Depozit|Surub|11.00|29.00",
                           "Magazin|Piulita|3.00|3.30"}));
}

PV_INSTANTIATE_DB_TEST(RegisterReportsTest);

} // namespace
