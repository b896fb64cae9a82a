// Opening, locking, saving, copying and deleting a declaration, both engines.
#include "tests/d112/D112Fixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "framework/data/QivError.h"
#include "platform/db/Money.h"
#include "platform/db/Procedures.h"
#include "platform/report/ReportEngine.h"
#include "shell/FBCommon.h"

using namespace pv;

namespace {

// Takes the demo declaration through its life on the test database: it is opened, locked, edited,
// saved, copied, deleted and printed as an annex. The tests act through the business object and
// then check the result with SQL on the program's connection, while a second connection plays the
// other user. The object is created and its list read at the first bo() or entered(), so rows that
// the list must show are written before that call. Entering locks the declaration first and loads
// its details after.
class D112LifecycleTest : public pv::test::D112Test {
protected:
    // _LockDocument on another connection, as another user: the refusal
    // text, empty when the lock was taken.
    static QString lockAs(db::Connection& con, const QString& user, int isLock = 1)
    {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), 2);
        p.set(QStringLiteral("@IdDocument"), 1);
        // 1 takes the lock and 0 gives it back.
        p.set(QStringLiteral("@IsLock"), isLock);
        p.set(QStringLiteral("@IdTipDocument"), -1);
        p.set(QStringLiteral("@Utilizator"), user);
        const db::ResultSet rows = con.callProcedure(QStringLiteral("_LockDocument"), p);
        // The procedure answers a refusal with a row whose first column is the text, and a lock
        // that was taken with no row at all.
        return rows.isEmpty() ? QString() : rows.rows[0][0].toString();
    }
    // Runs the stamping procedure directly on the given connection, so the stored stamp moves on
    // while the object under test still holds the one it read with its list.
    static void stamp(db::Connection& con)
    {
        db::Params p;
        p.set(QStringLiteral("@IdFG"), 2);
        p.set(QStringLiteral("@IdDeclaratie"), 1);
        p.set(QStringLiteral("@Modifica"), 1);
        con.callProcedure(QStringLiteral("_sv_Modificat"), p);
    }
    // The table name is put into the text because SQL cannot bind an identifier. The filter is the
    // declaration number alone, without IdFG.
    int count(const QString& table, int idDeclaratie)
    {
        return scalar(QStringLiteral("select count(*) from %1 where IdDeclaratie = %2").arg(table).arg(idDeclaratie)).toInt();
    }
};

TEST_P(D112LifecycleTest, TheDemoDeclarationOpensWithItsSections)
{
    auto& b = entered();
    EXPECT_EQ(b.Master()->recordCount(), 1);
    EXPECT_EQ(f("Master", "Firma")->asString(), QStringLiteral("Porvento Demo SRL"));
    EXPECT_EQ(f("Master", "CasLK")->asString(), QStringLiteral("_B - Bucuresti"));
    EXPECT_EQ(ds("SocSecACreante")->recordCount(), 4);
    EXPECT_EQ(ds("SocSecB")->recordCount(), 1);
    EXPECT_EQ(ds("Asig")->recordCount(), 5);
    toPerson(1);
    EXPECT_EQ(ds("AsigA")->recordCount(), 1);
    EXPECT_EQ(f("AsigA", "A_14")->asMoney().toString(0), QStringLiteral("1250"));
    EXPECT_EQ(f("AsigA", "SalBrut_A")->asMoney().toString(0), QStringLiteral("5000")); // the companion row's
    EXPECT_EQ(ds("AsigCoasigurat")->recordCount(), 1);
    EXPECT_EQ(ds("AsigE3")->recordCount(), 1);
    EXPECT_EQ(f("Asig", "Sectiuni")->asString(), QStringLiteral("A E Coasigurati"));
    EXPECT_EQ(f("Asig", "NumeComplet")->asString(), QStringLiteral("Popescu Ion"));
    // Mode 1 leaves every section of the person as it was.
    ASSERT_TRUE(ds("Asig")->locate(QStringLiteral("IdAsig"), 3));
    b.ReopenInsuredSections(1);
    // The list now stands on IdAsig 3, but the parameter still names person 1. The row count alone
    // would not tell whose rows are loaded.
    EXPECT_EQ(ds("AsigA")->paramByName(QStringLiteral("IdAsigurat")).value.toInt(), 1);
    EXPECT_EQ(ds("AsigA")->recordCount(), 1);
}

TEST_P(D112LifecycleTest, OnlyTheDeclarationsOfThe2025FormAreListed)
{
    auto& con = programConnection();
    // Written before the first bo(), which reads the list. The months are chosen around the form's
    // start: December 2024 just before it, February 2025 within it, January 2019 long before.
    for (auto [decl, an, luna] : {std::tuple{7, 2024, 12}, std::tuple{8, 2025, 2}, std::tuple{9, 2019, 1}})
        con.execute(QStringLiteral("insert into sv_soc (IdFG, IdDeclaratie, An, Luna) values (2, %1, %2, %3)")
                        .arg(decl)
                        .arg(an)
                        .arg(luna));
    QSet<int> listed;
    for (bo().Master()->first(); !bo().Master()->eof(); bo().Master()->next())
        listed.insert(f("Master", "idDeclaratie")->asInteger());
    // 1 is the demo's January 2025 and 8 is February 2025; 7 and 9 belong to older forms.
    EXPECT_EQ(listed, (QSet<int>{1, 8}));
}

TEST_P(D112LifecycleTest, PersonSectionsAndMessagesAsTheDatabaseHoldsThem)
{
    auto& con = programConnection();
    // A section A row without its companion row is not listed.
    con.execute(QStringLiteral("delete from sv_AsigA1 where IdAsigurat = 2"));
    con.execute(QStringLiteral("update sv_socAsigurat set eSecAB = 3, eSecD = 1, eSecE = 1 where IdAsigurat = 1"));
    // One message names an existing person, one a number nobody has, and one no person at all.
    // Since 12 begins with the digit of the existing IdAsig 1, a match on part of the number would
    // show up below.
    con.execute(QStringLiteral("insert into sv_Verificari (Id, IdFG, IdDeclaratie, Mesaj1) values "
                               "(1, 2, 1, 'E: [IdAsig = 3] camp invalid'), (2, 2, 1, 'E: [IdAsig = 12] camp invalid'), "
                               "(3, 2, 1, 'E: sectiunea A')"));
    // Nulls read as the declaration's defaults.
    con.execute(QStringLiteral("update sv_socCreante set A_datorat = null, A_scutit = null where IdSocCreanta = 1"));
    con.execute(QStringLiteral("update sv_socAsigurat set stat_detasat = null, acord_stat = null, motivExc = null "
                               "where IdAsigurat = 1"));
    auto& b = entered();
    ASSERT_TRUE(ds("SocSecACreante")->locate(QStringLiteral("IdSocCreanta"), 1));
    EXPECT_EQ(f("SocSecACreante", "A_datorat")->asMoney(), Money());
    EXPECT_FALSE(f("SocSecACreante", "A_scutit")->isNull());
    toPerson(1);
    EXPECT_EQ(f("Asig", "stat_detasat")->asString(), QStringLiteral("RO"));
    EXPECT_EQ(f("Asig", "acord_stat")->asInteger(), 2);
    EXPECT_EQ(f("Asig", "motivExc")->asInteger(), 0);
    // Asked apart from the value, because a 0 alone would not tell a default from a null read as a
    // number.
    EXPECT_FALSE(f("Asig", "motivExc")->isNull());
    // After the update above, the summary reads A&C where the demo's own value gives A, and CM is
    // added.
    EXPECT_EQ(f("Asig", "Sectiuni")->asString(), QStringLiteral("A&C E CM Coasigurati"));
    toPerson(2);
    EXPECT_EQ(ds("AsigA")->recordCount(), 0);

    ds::DataSet* e = b.Erori();
    ASSERT_EQ(e->recordCount(), 3);
    e->first();
    EXPECT_EQ(f("Erori", "IdAngajat")->asInteger(), 3);
    EXPECT_EQ(f("Erori", "Asigurat")->asString(), QStringLiteral("Georgescu Vasile"));
    e->next();
    EXPECT_TRUE(f("Erori", "IdAngajat")->isNull()); // no person has IdAsig 12
    e->next();
    EXPECT_TRUE(f("Erori", "IdAngajat")->isNull());
    toPerson(3);
    // Of the three messages only the one with IdAsig = 3 belongs to the person the list stands on.
    EXPECT_EQ(ds("EAsigurat")->recordCount(), 1);
    EXPECT_EQ(f("EAsigurat", "Asigurat")->asString(), QStringLiteral("Georgescu Vasile"));
}

TEST_P(D112LifecycleTest, ASecondUserIsToldWhoHoldsTheDeclaration)
{
    auto other = database().connect();
    EXPECT_EQ(lockAs(*other, QStringLiteral("Ana")), QString());
    try {
        bo().LockDocument();
        // FAIL records the failure and by default returns from the test without throwing, so the
        // catch below sees only what LockDocument threw.
        FAIL() << "the declaration was entered while another user held it";
    } catch (const EQivException& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Ana"))) << e.message().toStdString();
    }
    // The other way round: this user holds it, the other is refused.
    lockAs(*other, QStringLiteral("Ana"), 0);
    bo().LockDocument();
    EXPECT_FALSE(lockAs(*other, QStringLiteral("Ion")).isEmpty());
    bo().UnlockDocument();
    EXPECT_EQ(lockAs(*other, QStringLiteral("Ion")), QString());
}

TEST_P(D112LifecycleTest, AStaleStampIsRefusedAndTheLockGivenBack)
{
    bo(); // the list is read
    auto other = database().connect();
    stamp(*other); // another user saved the declaration since
    try {
        bo().LockDocument();
        FAIL() << "a changed declaration was entered";
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Document modificat, recititi datele"));
    }
    EXPECT_EQ(lockAs(*other, QStringLiteral("Ana")), QString()) << "the refused user kept the lock";
    // The check above really took the lock for Ana. Without this release the next LockDocument
    // would be refused because of her and not because of the stamp.
    lockAs(*other, QStringLiteral("Ana"), 0);
    // Re-reading the list brings the new stamp: entering works again.
    bo().RefreshData();
    EXPECT_NO_THROW(bo().LockDocument());
    // This user's own stamp does not lock him out.
    bo().GoToDetail();
    bo().MarkModified();
    EXPECT_FALSE(f("Master", "DataModificare")->isNull());
    bo().Save();
    bo().UnlockDocument();
    // MarkModified moved the stored stamp, so this passes only if the object knows the new value
    // too; with the old one it would be refused as a changed document.
    EXPECT_NO_THROW(bo().LockDocument());
}

TEST_P(D112LifecycleTest, ErrorsOfUnlockAndOfTheStampAreNotSwallowed)
{
    // Entered while the procedures still work, since entering takes the lock.
    auto& b = entered();
    // The two procedures fail for as long as the test runs.
    struct Failing {
        QList<db::ProcedureDef> saved;
        explicit Failing(const QStringList& names)
        {
            for (const QString& n : names) {
                // The name must be registered already, as the result of find is dereferenced
                // unchecked.
                saved << *db::ProcedureRegistry::instance().find(n);
                // A copy of the definition with only its body replaced, so the name and the rest
                // stay as registered. Adding it again under the same name puts it in the place of
                // the working one.
                db::ProcedureDef d = saved.last();
                d.body = [](db::ProcCall&) { throw db::DbError(QStringLiteral("conexiune pierduta")); };
                db::ProcedureRegistry::instance().add(d);
            }
        }
        // The registry is shared by the whole program, so the working definitions must return
        // however the test body ends. This runs at the end of the body, before TearDown destroys
        // the business object.
        ~Failing()
        {
            for (const auto& d : saved)
                db::ProcedureRegistry::instance().add(d);
        }
    } failing({QStringLiteral("_LockDocument"), QStringLiteral("_sv_Modificat")});
    EXPECT_THROW(b.UnlockDocument(), db::DbError);
    EXPECT_THROW(b.MarkModified(), db::DbError);
}

TEST_P(D112LifecycleTest, SavingOnePersonAsksOnlyWhenSomethingChanged)
{
    auto& b = entered();
    toPerson(1);
    QStringList asked;
    MessageButton answer = MessageButton::No;
    // The hook reads answer by reference, so changing the variable later changes the reply without
    // a new hook.
    ScopedMessageHook hook([&](const MessageRequest& r) {
        asked << r.text;
        return answer;
    });
    b.SaveInsuredPerson();
    EXPECT_TRUE(asked.isEmpty());

    ds("AsigA")->edit();
    f("AsigA", "A_6")->setValue(100);
    f("AsigA", "A_13S")->setValue(QVariant::fromValue(Money::fromInt(200))); // never written by the client
    // A No stops the save with EAbort, and the database keeps the old 168.
    EXPECT_THROW(b.SaveInsuredPerson(), EAbort);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Salvati datele pentru Popescu Ion ?")});
    EXPECT_EQ(scalar(QStringLiteral("select A_6 from sv_AsigA where IdAsigurat = 1")).toInt(), 168);

    answer = MessageButton::Yes;
    // No new edit is made here: the changes survived the No, and this second call writes the same
    // 100.
    b.SaveInsuredPerson();
    EXPECT_EQ(scalar(QStringLiteral("select A_6 from sv_AsigA where IdAsigurat = 1")).toInt(), 100);
    // The 200 set above is not stored, yet the save counts as complete and leaves no change
    // pending.
    EXPECT_TRUE(scalar(QStringLiteral("select A_13S from sv_AsigA where IdAsigurat = 1")).isNull());
    EXPECT_FALSE(b.HasChanges());
}

TEST_P(D112LifecycleTest, ACopyIsEditedWithoutTouchingTheOriginal)
{
    bo().CopyDeclaration();
    ASSERT_EQ(bo().Master()->recordCount(), 2);
    // Relies on a copy getting the highest declaration number.
    const int copy = scalar(QStringLiteral("select max(IdDeclaratie) from sv_soc")).toInt();
    EXPECT_GT(copy, 1);
    for (const char* t : {"sv_socAsigurat", "sv_AsigA", "sv_AsigA1", "sv_AsigE3", "sv_AsigCoasigurati", "sv_socCreante"})
        EXPECT_EQ(count(QString::fromLatin1(t), copy), count(QString::fromLatin1(t), 1)) << t;

    // Entering works on the row the list stands on, so the list must be moved to the copy first.
    ASSERT_TRUE(bo().Master()->locate(QStringLiteral("idDeclaratie"), copy));
    auto& b = entered();
    toPerson(1);
    // Every dataset of the person changes one row, one is deleted.
    b.Asig()->edit();
    // The copy keeps the original's person numbers, so both declarations have a person with
    // IdAsigurat 1. An update or delete whose key left out IdDeclaratie would change both, which
    // the checks after the save would show.
    f("Asig", "numeAsig")->setValue(QStringLiteral("Popovici"));
    ds("AsigA")->edit();
    f("AsigA", "A_14")->setValue(QVariant::fromValue(Money::fromInt(1)));
    // Edited through the same dataset as A_14 but stored in the companion table sv_AsigA1, so one
    // row's save must reach two tables.
    f("AsigA", "A_14i")->setValue(QVariant::fromValue(Money::fromInt(1)));
    ds("AsigCoasigurat")->deleteRecord();
    ds("AsigE3")->edit();
    f("AsigE3", "E3_15")->setValue(QVariant::fromValue(Money::fromInt(1)));
    ds("SocSecACreante")->edit();
    f("SocSecACreante", "A_datorat")->setValue(QVariant::fromValue(Money::fromInt(1)));
    b.Save();

    auto original = [&](const char* sql) { return scalar(QString::fromLatin1(sql)).toString(); };
    EXPECT_EQ(original("select numeAsig from sv_socAsigurat where IdDeclaratie = 1 and IdAsigurat = 1"),
              QStringLiteral("Popescu"));
    // The cast drops the decimals, so the text compared is the same on either engine.
    EXPECT_EQ(original("select cast(A_14 as integer) from sv_AsigA where IdDeclaratie = 1 and IdAsigurat = 1"),
              QStringLiteral("1250"));
    EXPECT_EQ(original("select cast(A_14i as integer) from sv_AsigA1 where IdDeclaratie = 1 and IdAsigurat = 1"),
              QStringLiteral("1250"));
    EXPECT_EQ(count(QStringLiteral("sv_AsigCoasigurati"), 1), 1);
    EXPECT_EQ(original("select cast(E3_15 as integer) from sv_AsigE3 where IdDeclaratie = 1 and IdAsigurat = 1"),
              QStringLiteral("325"));
    EXPECT_EQ(original("select cast(A_datorat as integer) from sv_socCreante where IdDeclaratie = 1 and IdSocCreanta = 1"),
              QStringLiteral("1365"));
    // ... and the copy has them.
    EXPECT_EQ(scalar(QStringLiteral("select numeAsig from sv_socAsigurat where IdDeclaratie = %1 and IdAsigurat = 1")
                         .arg(copy))
                  .toString(),
              QStringLiteral("Popovici"));
    // The co-insured row is gone from the copy only; the original still counts 1 above.
    EXPECT_EQ(count(QStringLiteral("sv_AsigCoasigurati"), copy), 0);
}

TEST_P(D112LifecycleTest, DeletingRemovesEveryRowOfTheDeclaration)
{
    bo().CopyDeclaration();
    const int copy = scalar(QStringLiteral("select max(IdDeclaratie) from sv_soc")).toInt();
    ASSERT_TRUE(bo().Master()->locate(QStringLiteral("idDeclaratie"), copy));
    QStringList asked;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        asked << r.text;
        return MessageButton::Yes;
    });
    // Deletes the row the list stands on, without entering it first.
    bo().DeleteDeclaration();
    // The hook would have answered Yes, so the empty list shows that the object itself asks
    // nothing before it deletes.
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(bo().Master()->recordCount(), 1);
    for (const char* t : {"sv_soc", "sv_socAsigurat", "sv_AsigA", "sv_AsigA1", "sv_AsigD", "sv_AsigE3",
                          "sv_AsigCoasigurati", "sv_socCreante", "sv_socSecB", "sv_soc_M"})
        EXPECT_EQ(count(QString::fromLatin1(t), copy), 0) << t;
    // The demo's five insured persons remain, so the delete was limited to the copy's number.
    EXPECT_EQ(count(QStringLiteral("sv_socAsigurat"), 1), 5);
}

TEST_P(D112LifecycleTest, TheAnnexListsThePersonsOfTheDeclaration)
{
    const QDir folder(common().ReportFolder());
    // Creates the report folder itself when it is missing.
    folder.mkpath(QStringLiteral("."));
    // QFile::copy does not overwrite: it returns false when the target exists, and the test stops
    // here.
    ASSERT_TRUE(QFile::copy(QStringLiteral(PV_D112_ANNEX_FILE), folder.filePath(QStringLiteral("D112_Anexa1_2022_09.rpt"))));
    QStringList titles, texts;
    // The previewer receives the finished pages, so their texts can be read without a window. The
    // former previewer is returned and kept for restoring.
    const auto old = TFBCommon::setReportPreviewer([&](const report::ReportLayout& layout, const QString& title) {
        titles << title;
        for (const auto& page : layout.pages)
            texts << page.texts();
    });
    entered().PrintAnnex11();
    // Put back before the next ASSERT, which may leave the test early, because the lambda refers
    // to local variables of this test.
    TFBCommon::setReportPreviewer(old);
    ASSERT_EQ(titles.size(), 1);
    // The separator keeps neighbouring texts from running together into a false match.
    const QString all = texts.join(u'|');
    for (const char* expected : {"Porvento Demo SRL", "12345674", "Popescu Ion", "1800515123451", "Georgescu Vasile",
                                 "A si C", "Marinescu Dan"})
        EXPECT_TRUE(all.contains(QString::fromLatin1(expected))) << expected << " in " << all.toStdString();
    // The totals, whatever the thousands separator: gross 21 000, tax 1 365.
    QStringList totals;
    // Taken by value because remove changes the string in place. A text such as 21.000 or 21,000
    // becomes 21000. The lists are then searched for a whole element, so a total printed with
    // decimals, 21.000,00, would give 2100000 and not match.
    for (QString t : texts)
        totals << t.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    EXPECT_TRUE(totals.contains(QStringLiteral("21000"))) << all.toStdString();
    EXPECT_TRUE(totals.contains(QStringLiteral("1365")));
}

// TEST_P only defines the cases; this line gives them the database engines to run on.
PV_INSTANTIATE_DB_TEST(D112LifecycleTest);

} // namespace
