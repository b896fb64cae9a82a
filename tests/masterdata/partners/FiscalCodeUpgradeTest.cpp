// The upgrade that brings the fiscal codes stored before the partner card
// kept them in one form to that form, on both engines: every changed code
// is listed with the code it had, a code that becomes another partner's is
// reported and both partners stay.
#include <gtest/gtest.h>

#include "database/ChangeLog.h"
#include "database/Schema.h"
#include "masterdata/partners/FiscalCode.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

using namespace pv;

namespace {

class FiscalCodeUpgradeTest : public pv::test::DbTest {};

// Undoes what the master data's scripts after 080 added, so that the
// upgrade can run them again over a database "from before 080".
void undoLaterScripts(db::Connection& con)
{
    const bool pg = con.engine() == db::Engine::PostgreSQL;
    const struct {
        const char* table;
        const char* trigger;
    } triggers[] = {{"_ProdusContare", "TR_ProdusContare_Lista"},   {"_ProdusContare", "TR_ProdusContare_ListaIns"},
                    {"_ProdusContare", "TR_ProdusContare_ListaDel"}, {"_ProdusContare", "TR_ProdusContare_ListaUpd"},
                    {"_Produs", "TR_Produs_ContareIns"},             {"_Produs", "TR_Produs_ContareKey"},
                    {"_ContBanca", "TR_ContBanca_Lista"},           {"_ContBanca", "TR_ContBanca_ListaIns"},
                    {"_ContBanca", "TR_ContBanca_ListaDel"},        {"_ContBanca", "TR_ContBanca_ListaUpd"},
                    {"_Firma", "TR_Firma_ContBancaIns"},            {"_Firma", "TR_Firma_ContBancaKey"}};
    // The change log's triggers name every column; the upgrade makes them
    // again from the columns it leaves.
    pv::database::dropChangeLogTriggers(con);
    for (const auto& t : triggers)
        con.execute(pg ? QStringLiteral("drop trigger if exists %1 on %2").arg(QString::fromLatin1(t.trigger), QString::fromLatin1(t.table))
                       : QStringLiteral("drop trigger if exists %1").arg(QString::fromLatin1(t.trigger)));
    for (const char* c : {"ContareCheltuiala", "ContareStoc", "ContareVenit", "ContareAmortizare", "ContareLeasing",
                          "ContareCheltAvans", "ContareFurnizor", "ContareClient"})
        con.execute(QStringLiteral("alter table _Produs drop column %1").arg(QString::fromLatin1(c)));
    for (const char* c : {"NrContPrincipal", "IdBancaContPrincipal"})
        con.execute(QStringLiteral("alter table _Firma drop column %1").arg(QString::fromLatin1(c)));
    con.execute(QStringLiteral("drop table _PunctVamal"));
}

TEST_P(FiscalCodeUpgradeTest, StoredCodesTakeTheCardsFormAndCollisionsAreReportedNotMerged)
{
    auto& con = connection();
    const struct {
        int id;
        const char* stored;
        bool foreign;
    } partners[] = {
        {1, " RO 0012345 ", false},            // becomes partner 6's code
        {2, "ro\t18547290", false},
        {3, "00018547290", false},             // becomes partner 5's code
        {4, "DE 0123456789", true},            // a foreign code keeps its zero
        {5, "18547290", false},
        {6, "RO12345", false},
        {7, nullptr, false},
        {8, "000", false},
        {9, "1800101\xC2\xA0" "020012", false}, // a CNP with a no-break space
        {10, "  ", false},
        {11, "r o 14399840\r\n", false},
        {12, "fr 12 345", true},                // a foreign code keeps its case
    };
    for (const auto& p : partners)
        con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, CodFiscal, IsExtern) values (:Id, :Nume, :Cod, "
                                   ":Extern)"),
                    db::params({{QStringLiteral("Id"), p.id},
                                {QStringLiteral("Nume"), QStringLiteral("Partener %1").arg(p.id)},
                                {QStringLiteral("Cod"), p.stored ? QVariant(QString::fromUtf8(p.stored)) : QVariant()},
                                {QStringLiteral("Extern"), p.foreign ? 1 : 0}}));

    // The database as it was before the upgrade, with these codes in it.
    con.execute(QStringLiteral("drop table _FirmaCodFiscalNormalizat"));
    con.execute(QStringLiteral("delete from _SubsystemVersion where Subsystem = 'masterdata' and Version >= 80"));
    undoLaterScripts(con);
    EXPECT_GE(pv::database::upgradeSchema(con), 1);

    // Every partner is still there with the code the card would keep; a
    // changed one is listed with its old code and, when its new code is
    // another partner's, that partner.
    // (The schema's own firms, of negative ids, aside.)
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _Firma where IdFirma > 0")).toInt(), int(std::size(partners)));
    QMap<int, int> sameAs{{1, 6}, {3, 5}};
    int listed = 0;
    for (const auto& p : partners) {
        SCOPED_TRACE(p.id);
        const QVariant now = con.scalar(QStringLiteral("select CodFiscal from _Firma where IdFirma = %1").arg(p.id));
        if (!p.stored) {
            EXPECT_TRUE(now.isNull());
            continue;
        }
        const QString old = QString::fromUtf8(p.stored);
        const QString expected = StoredFiscalCode(old, p.foreign);
        EXPECT_EQ(now.toString(), expected);
        const db::ResultSet row = con.select(
            QStringLiteral("select CodFiscalVechi, CodFiscalNou, IdFirmaAcelasiCod from _FirmaCodFiscalNormalizat "
                           "where IdFirma = %1")
                .arg(p.id));
        if (expected == old) {
            EXPECT_EQ(row.rowCount(), 0);
            continue;
        }
        ++listed;
        ASSERT_EQ(row.rowCount(), 1);
        EXPECT_EQ(row.rows[0][0].toString(), old);
        EXPECT_EQ(row.rows[0][1].toString(), expected);
        EXPECT_EQ(row.rows[0][2].isNull() ? 0 : row.rows[0][2].toInt(), sameAs.value(p.id));
    }
    EXPECT_EQ(listed, 9); // all but 5, 6 and 7
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _FirmaCodFiscalNormalizat")).toInt(), listed);
}

} // namespace

PV_INSTANTIATE_DB_TEST(FiscalCodeUpgradeTest);
