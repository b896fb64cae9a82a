// The change log is the database's own: a change of an audited table made
// by a plain statement is one LOG_LOG entry of the session and one row of
// the table's audit table, with the logged-in user, the operation, the key
// and the values before and after (for an update only those that changed),
// written alike on both engines; an update that changes nothing and a
// change rolled back leave nothing; the log's ids come from the engine, so
// the program's own entries and the triggers' never meet.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"
#include "tests/database/RowsText.h"
#include "tests/support/TestDatabase.h"

using namespace pv::db;

namespace {

class ChangeLogTest : public pv::test::DbTest {
protected:
    int lastEntry()
    {
        return connection().scalar(QStringLiteral("select coalesce(max(Id), 0) from LOG_LOG")).toInt();
    }
    // "table|operation|key|before|after|user" of each entry after `after`
    // (all of them name `table`, whose audit table holds their rows).
    QStringList changes(const QString& table, int after)
    {
        return pv::test::RowsText(
            connection(),
            QStringLiteral("select L.TableName, X.Operatie, X.Cheie, coalesce(X.ValoriVechi, '-'), "
                           "coalesce(X.ValoriNoi, '-'), coalesce(X.Utilizator, '-') "
                           "from LOG_LOG L left join LOG%1 X on X.idLog = L.Id where L.Id > %2 order by L.Id")
                .arg(table)
                .arg(after));
    }
};

// Each logged row against the one stated. PostgreSQL names the columns as
// it keeps them (lower case), so the names before "=" are compared without
// regard to case, the values exactly; a stated cell ending in "..." gives
// the beginning of a whole row's values.
void expectChanges(const QStringList& logged, const QStringList& expected)
{
    ASSERT_EQ(logged.size(), expected.size()) << logged.join(QLatin1Char('\n')).toStdString();
    static const QRegularExpression name(QStringLiteral("(^|; )([A-Za-z_]+)="));
    for (int i = 0; i < logged.size(); ++i) {
        const QStringList got = logged[i].split(QLatin1Char('|')), want = expected[i].split(QLatin1Char('|'));
        ASSERT_EQ(got.size(), want.size()) << logged[i].toStdString();
        for (int c = 0; c < got.size(); ++c) {
            QString g = got[c], w = want[c];
            const bool prefix = w.endsWith(QLatin1String("..."));
            if (prefix) {
                w.chop(3);
                g = g.left(w.size());
            }
            EXPECT_EQ(g.toLower(), w.toLower()) << logged[i].toStdString();
            EXPECT_EQ(QString(g).replace(name, QStringLiteral("\\1=")), QString(w).replace(name, QStringLiteral("\\1=")))
                << logged[i].toStdString();
        }
    }
}

TEST_P(ChangeLogTest, EveryChangeOfAnAuditedTableIsLoggedWithItsAuthorAndValues)
{
    auto& con = connection();
    // Before any login the author is unknown, and the entry has no login.
    int before = lastEntry();
    con.execute(QStringLiteral("insert into _Persoana (IdPersoana, Nume) values (5, 'Ana Pop')"));
    expectChanges(changes(QStringLiteral("_Persoana"), before),
                  {QStringLiteral("_Persoana|I|IdPersoana=5|-|IdPersoana=5; Nume=Ana Pop; IsActiv=1; NivAccesConta=0...|-")});
    EXPECT_TRUE(con.scalar(QStringLiteral("select Login_time from LOG_LOG where Id = %1").arg(lastEntry())).isNull());

    // Ana logs in on this session.
    con.execute(QStringLiteral("insert into _ConnectedUsers (IdConnection, SessionId, SPID, Login_time, IdUser) "
                               "values (1, pv_session_id(), 42, :t, 5)"),
                params({{QStringLiteral("t"), QDateTime(QDate(2026, 3, 2), QTime(8, 15))}}));
    const int start = lastEntry();
    const struct {
        const char* statement;
        const char* table;
        QStringList logged;
    } cases[] = {
        {"insert into _Firma (IdFirma, Nume, CodFiscal) values (10, 'Alfa SRL', 'RO1')", "_Firma",
         {"_Firma|I|IdFirma=10|-|IdFirma=10; Nume=Alfa SRL; CodFiscal=RO1; RegCom=; IdAdresa=; IsActiv=1...|Ana Pop"}},
        {"update _Firma set Nume = 'Alfa Trading SRL', CodFiscal = 'RO2', RegCom = 'J02/1/2020' where IdFirma = 10",
         "_Firma",
         {"_Firma|U|IdFirma=10|Nume=Alfa SRL; CodFiscal=RO1; RegCom=|"
          "Nume=Alfa Trading SRL; CodFiscal=RO2; RegCom=J02/1/2020|Ana Pop"}},
        // Nothing changes: nothing to log.
        {"update _Firma set Nume = Nume, CodFiscal = 'RO2' where IdFirma = 10", "_Firma", {}},
        // Amounts and moments read alike on both engines; a product's name
        // is logged once, not with the upper-cased copy the database keeps.
        {"insert into _Produs (IdProdus, Nume, PretVanzare) values (7, 'Ciment', 10)", "_Produs",
         {"_Produs|I|IdProdus=7|-|IdProdus=7; Nume=Ciment...|Ana Pop"}},
        {"update _Produs set PretVanzare = 12.5, Nume = 'Ciment gri' where IdProdus = 7", "_Produs",
         {"_Produs|U|IdProdus=7|Nume=Ciment; PretVanzare=10.0000|Nume=Ciment gri; PretVanzare=12.5000|Ana Pop"}},
        {"update _Persoana set DataNasterii = '1980-05-17', Nume = 'Ana Popa' where IdPersoana = 5", "_Persoana",
         {"_Persoana|U|IdPersoana=5|Nume=Ana Pop; DataNasterii=|Nume=Ana Popa; DataNasterii=1980-05-17 00:00:00.000|Ana Popa"}},
        {"delete from _Firma where IdFirma = 10", "_Firma",
         {"_Firma|D|IdFirma=10|IdFirma=10; Nume=Alfa Trading SRL; CodFiscal=RO2; RegCom=J02/1/2020...|-|Ana Popa"}},
        {"insert into _Initializari (Nume, Valoare) values ('ZiInchidere', '25')", "_Initializari",
         {"_Initializari|I|Nume=ZiInchidere|-|Nume=ZiInchidere; Valoare=25; Tip=; IdAttributeParam=|Ana Popa"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        before = lastEntry();
        con.execute(QString::fromLatin1(c.statement));
        expectChanges(changes(QString::fromLatin1(c.table), before), c.logged);
    }
    // Every entry names the session, its login and its moment.
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from LOG_LOG where Id > %1 and (SessionId <> pv_session_id() "
                                        "or SPID <> 42 or Login_time <> :t or data is null)")
                             .arg(start),
                         params({{QStringLiteral("t"), QDateTime(QDate(2026, 3, 2), QTime(8, 15))}}))
                  .toInt(),
              0);

    // A change rolled back leaves no entry.
    before = lastEntry();
    {
        TransactionScope tran(con);
        con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume) values (11, 'Temporar')"));
        con.execute(QStringLiteral("delete from _Produs"));
        EXPECT_EQ(changes(QStringLiteral("_Firma"), before).size(), 2);
    }
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from LOG_LOG where Id > %1").arg(before)).toInt(), 0);

    // The program's own entries (errors, actions) and the triggers' take
    // their ids from one source.
    Params p = params({{QStringLiteral("@Message"), QStringLiteral("Exec action Salveaza")}, {QStringLiteral("@id"), 0}});
    con.callProcedure(QStringLiteral("_LOG_Event"), p);
    const int event = p.value(QStringLiteral("@id")).toInt();
    EXPECT_GT(event, before);
    con.execute(QStringLiteral("update _Produs set Nume = 'Var' where IdProdus = 7"));
    EXPECT_GT(lastEntry(), event);
    EXPECT_EQ(con.scalar(QStringLiteral("select TableName from LOG_LOG where Id = %1").arg(event)).toString(),
              QStringLiteral("Exec action Salveaza"));
}

} // namespace

PV_INSTANTIATE_DB_TEST(ChangeLogTest);
