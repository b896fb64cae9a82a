// The internal check of a declaration (sv_VerificareDate), both engines:
// the demo declaration is in order; each fault of the table, put into it,
// gives its message, tied to the person it concerns.
#include "tests/d112/D112Fixture.h"

#include "platform/db/TransactionScope.h"

using namespace pv;

namespace {

class D112ChecksTest : public pv::test::D112Test {
protected:
    struct Found {
        QString text;
        QVariant person;
    };
    QList<Found> check()
    {
        auto& b = entered();
        b.RunInternalChecks();
        QList<Found> out;
        ds::DataSet* e = b.Erori();
        for (e->first(); !e->eof(); e->next())
            out.append({f("Erori", "Mesaj1")->asString() + QLatin1Char('|') + f("Erori", "Mesaj2")->asString(),
                        f("Erori", "IdAngajat")->value()});
        return out;
    }
    static QString join(const QList<Found>& all)
    {
        QStringList t;
        for (const Found& x : all)
            t << x.text;
        return t.join(QLatin1Char('\n'));
    }
};

TEST_P(D112ChecksTest, TheDemoDeclarationIsInOrder)
{
    const auto found = check();
    EXPECT_TRUE(found.isEmpty()) << join(found).toStdString();
}

TEST_P(D112ChecksTest, EachFaultGivesItsMessage)
{
    struct Case {
        const char* fault;   // SQL that puts the fault into the demo declaration
        const char* message; // a part of the message expected (Mesaj1|Mesaj2)
        int person;          // IdAsigurat it names, 0 for the employer
    };
    const Case cases[] = {
        {"update sv_soc set cif = 12345675", "(cif) nu este valid.|cif = 12345675", 0},
        {"update sv_soc set nume_declar = null", "Reprezentant:", 0},
        {"update sv_socAsigurat set cnpAsig = 1800515123452 where IdAsigurat = 3",
         "Asigurat [IdAsig = 3] Georgescu Vasile (CNP 1800515123452): CNP/CIF asigurat (cnpAsig) nu este valid.|cnpAsig = "
         "1800515123452", 3},
        {"update sv_socAsigurat set dataSf = '2025-02-03' where IdAsigurat = 1", "(dataSf) nu este in luna", 1},
        {"update sv_socAsigurat set dataAng = '2025-02-01' where IdAsigurat = 1", "(dataAng) este dupa luna", 1},
        {"update sv_socAsigurat set prenAsig = '' where IdAsigurat = 4", "(prenAsig) sunt obligatorii", 4},
        {"update sv_socAsigurat set IdAsig = 1 where IdAsigurat = 2", "(IdAsig) se repeta", 2},
        {"delete from sv_AsigC where IdAsigurat = 4", "nu are date in sectiunea C", 4},
        {"update sv_AsigA set A_1 = null where IdAsigurat = 2", "tipul asiguratului (A_1)", 2},
        {"update sv_AsigB1 set B1_3 = null", "norma zilnica (B1_3)", 3},
        {"update sv_soc set bifa_CAM = 0", "tipul de asigurat 25", 5},
        {"update sv_AsigA set A_1 = 48 where IdAsigurat = 1", "(bifa_AgCon = 2)", 1},
        {"update sv_socAsigurat set cnpAsig = 1800515123451 where IdAsigurat = 4",
         "apare la mai multi asigurati.|Asigurat [IdAsig = 1] Popescu Ion", 4},
        {"update sv_AsigD set D_6 = '2024-12-01', D_7 = '2024-12-05'", "nu acopera nicio zi din luna", 3},
        {"update sv_socAsigurat set eSecD = 1 where IdAsigurat = 2", "niciun certificat in sectiunea D", 2},
        {"update sv_AsigCoasigurati set cnp = 2850308123469", "CNP-ul coasiguratului Popescu Elena", 1},
        {"update sv_AsigE3 set E3_15 = 400 where IdAsigE3 = 1", "(obligatia 602) difera de impozitul retinut asiguratilor.|declarat 1365, calculat 1440 (E3_15)", 0},
        {"update sv_AsigA set A_14 = 1000 where IdAsigurat = 1", "(obligatia 412) difera de CAS din sectiunile asiguratilor.|declarat 5250, calculat 5000", 0},
        {"update sv_AsigB234 set B4_6 = 0", "(obligatia 432) difera de CASS din sectiunile asiguratilor.|declarat 2100, calculat 1800", 0},
        {"update sv_AsigB1 set B1_5 = 0", "(C4_baza) difera de bazele asiguratilor.|declarat 14000, calculat 11000", 0},
        {"update sv_socSecB set B_brutSalarii = 15000", "veniturile brute ale asiguratilor.|declarat 15000, calculat 14000", 0},
        {"update sv_socSecB set B_sal = 5", "din sectiunile A si B.|declarat 5, calculat 4", 0},
        {"update sv_socCreante set A_plata = 0 where A_codOblig = 480", "(A_plata) a obligatiei 480", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        auto& con = programConnection();
        db::TransactionScope tran(con);
        con.execute(QString::fromLatin1(c.fault));
        m_bo.reset();
        const auto found = check();
        bool seen = false;
        for (const Found& x : found)
            if (x.text.contains(QString::fromLatin1(c.message))) {
                seen = true;
                EXPECT_EQ(x.person.isNull() ? 0 : x.person.toInt(), c.person) << x.text.toStdString();
            }
        EXPECT_TRUE(seen) << join(found).toStdString();
        bo().UnlockDocument();
        // Undone for the next case (the transaction is never committed).
    }
}

// What the authority's schema refuses the check refuses too: one fault of
// each kind, each message naming the person, the element and the field.
TEST_P(D112ChecksTest, WhatTheSchemaRefusesIsReportedWhereItIs)
{
    struct Case {
        const char* fault;
        const char* message;
        int person;
    };
    const Case cases[] = {
        // a code outside the schema's list: the budget code, the house
        {"update sv_socCreante set A_codBugetar = '5503XXXXXX' where A_codOblig = 602",
         "Angajator: fisierul nu respecta schema ANAF (valoare neacceptata): element angajatorA, camp A_codBugetar (Cod "
         "Bugetar).", 0},
        {"update sv_socAsigurat set casaSn = 'B_' where IdAsigurat = 4",
         "Asigurat [IdAsig = 4] Dumitrescu Ana (CNP 1680902243497): fisierul nu respecta schema ANAF (valoare "
         "neacceptata): element asigurat, camp casaSn (Casa de sanatate).", 4},
        // a number outside its type's range: the daily norm of a part time
        // contract written as its hours
        {"update sv_AsigA set A_4 = 4 where IdAsigurat = 1",
         "Asigurat [IdAsig = 1] Popescu Ion (CNP 1800515123451): fisierul nu respecta schema ANAF (valoare neacceptata): "
         "element asiguratA, camp A_4 (Ore norma zilnica).", 1},
        // a count of days holding an amount
        {"update sv_AsigB1 set B1_16 = 1500 where IdAsigurat = 3",
         "fisierul nu respecta schema ANAF (valoare neacceptata): element asiguratB1, camp B1_16.", 3},
        // a required text left empty
        {"update sv_AsigA set A_3 = null where IdAsigurat = 2",
         "Asigurat [IdAsig = 2] Ionescu Maria (CNP 2900714143483): fisierul nu respecta schema ANAF (valoare neacceptata): "
         "element asiguratA, camp A_3 (Tip contract).", 2},
        // a section where the form has no place for it: a medical
        // certificate beside section A
        {"update sv_AsigD set IdAsigurat = 1",
         "Asigurat [IdAsig = 1] Popescu Ion (CNP 1800515123451): fisierul nu respecta schema ANAF (element in afara "
         "locului sau nepermis): element asiguratD.", 1},
        // a text too long for its type
        {"update sv_soc set caen = '9999'", "Angajator: fisierul nu respecta schema ANAF (valoare neacceptata): element angajator, camp "
         "caen (CAEN (activ. principala)).", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        auto& con = programConnection();
        db::TransactionScope tran(con);
        con.execute(QString::fromLatin1(c.fault));
        m_bo.reset();
        const auto found = check();
        int seen = 0;
        for (const Found& x : found)
            if (x.text.contains(QString::fromLatin1(c.message))) {
                ++seen;
                EXPECT_EQ(x.person.isNull() ? 0 : x.person.toInt(), c.person) << x.text.toStdString();
                EXPECT_TRUE(x.text.contains(QLatin1String("|linia "))) << x.text.toStdString();
                // The detail in plain words, not the validator's English.
                for (const char* raw : {"Element '", "atomic type", "is not", "facet"})
                    EXPECT_FALSE(x.text.contains(QLatin1String(raw))) << x.text.toStdString();
            }
        // One fault gives one message.
        EXPECT_EQ(seen, 1) << join(found).toStdString();
        bo().UnlockDocument();
    }
}

// A month of the forms without a schema in the program is not validated
// against the one of 2024: the check stays with its own rules.
TEST_P(D112ChecksTest, OnlyTheFormsWithASchemaAreValidatedAgainstIt)
{
    auto& con = programConnection();
    db::TransactionScope tran(con);
    con.execute(QStringLiteral("update sv_socCreante set A_codBugetar = '5503XXXXXX' where A_codOblig = 602"));
    for (const auto& [an, luna, validated] : {std::tuple{2023, 12, false}, std::tuple{2024, 1, true}}) {
        con.execute(QStringLiteral("update sv_soc set An = %1, Luna = %2 where IdFG = 2 and IdDeclaratie = 1")
                        .arg(an)
                        .arg(luna));
        con.execute(QStringLiteral("update sv_AsigD set D_5 = '%1-%2-13', D_6 = '%1-%2-13', D_7 = '%1-%2-17'")
                        .arg(an)
                        .arg(luna, 2, 10, QLatin1Char('0')));
        db::Params p;
        p.set(QStringLiteral("@IdFG"), 2);
        p.set(QStringLiteral("@IdDeclaratie"), 1);
        con.callProcedure(QStringLiteral("sv_VerificareDate"), p);
        QStringList messages;
        for (const auto& r : con.select(QStringLiteral("select Mesaj1 from sv_Verificari where IdDeclaratie = 1")).rows)
            messages << r[0].toString();
        EXPECT_EQ(messages.join(QLatin1Char('\n')).contains(QLatin1String("camp A_codBugetar")), validated)
            << an << " " << messages.join(QLatin1Char('\n')).toStdString();
    }
}

// The work insurance contribution is the base times the rate, rounded
// once: a CAM of 316 lei on 14000 lei at 2.25 % (315) is refused even when
// section A and the total agree with it.
TEST_P(D112ChecksTest, TheWorkInsuranceIsItsBaseTimesTheRate)
{
    auto& con = programConnection();
    db::TransactionScope tran(con);
    for (const char* sql : {"update sv_soc set bifa_CAM = 0, totalPlata_A = totalPlata_A + 1",
                            "update sv_AsigA set A_1 = 1 where IdAsigurat = 5",
                            "update sv_AsigE3 set E3_2 = 1 where IdAsigurat = 5 and E3_1 = 'A'",
                            "update sv_socSecC set C4_ct = 316",
                            "update sv_socCreante set A_datorat = 316, A_plata = 316 where A_codOblig = 480"})
        con.execute(QString::fromLatin1(sql));
    const auto found = check();
    ASSERT_EQ(found.size(), 1) << join(found).toStdString();
    EXPECT_EQ(found[0].text, QStringLiteral("Sectiunea C: contributia asiguratorie pentru munca (C4_ct) nu este baza "
                                            "(C4_baza) inmultita cu cota, rotunjita o data.|declarat 316, calculat 315 "
                                            "(C4_baza x 2.25 %)"));
    con.execute(QStringLiteral("update sv_socSecC set C4_ct = 315"));
    con.execute(QStringLiteral("update sv_socCreante set A_datorat = 315, A_plata = 315 where A_codOblig = 480"));
    con.execute(QStringLiteral("update sv_soc set totalPlata_A = totalPlata_A - 1"));
    m_bo.reset();
    EXPECT_TRUE(check().isEmpty()) << join(check()).toStdString();
}

TEST_P(D112ChecksTest, AFourthCoInsuredPersonAndAnotherRunReplaceTheMessages)
{
    auto& con = programConnection();
    for (int i = 2; i <= 4; ++i)
        con.execute(QStringLiteral("insert into sv_AsigCoasigurati (IdFG, IdDeclaratie, IdAsigurat, IdAsigCoasigurati, "
                                   "tip, cnp, nume, prenume) values (2, 1, 1, %1, 'P', 1680902243497, 'Popescu', 'X')")
                        .arg(i));
    // The rule's own message, and the schema's (the form holds three).
    auto found = check();
    ASSERT_EQ(found.size(), 2) << join(found).toStdString();
    EXPECT_TRUE(found[0].text.contains(QStringLiteral("maxim 3 coasigurati")));
    EXPECT_TRUE(found[1].text.contains(QStringLiteral("element coAsigurati.|linia ")));
    EXPECT_EQ(found[0].person.toInt(), 1);
    EXPECT_EQ(found[1].person.toInt(), 1);
    // Checking again does not pile the messages up.
    EXPECT_EQ(check().size(), 2);
    con.execute(QStringLiteral("delete from sv_AsigCoasigurati where IdAsigCoasigurati > 1"));
    EXPECT_TRUE(check().isEmpty());
}

TEST_P(D112ChecksTest, EachMonthIsCheckedByTheRulesOfItsOwnLaw)
{
    // A fault of the demo declaration, moved to a month, is one only where
    // the law of that month knows the rule.
    struct Case {
        const char* fault;
        const char* message;
        int an, luna;
        bool found;
    };
    const Case cases[] = {
        // The work insurance contribution (CAM) came in 2018.
        {"update sv_socSecC set C4_ct = 1", "(obligatia 480) difera de contributia din sectiunea C", 2017, 6, false},
        {"update sv_socSecC set C4_ct = 1", "(obligatia 480) difera de contributia din sectiunea C", 2018, 6, true},
        // The persons' CAS in A_14 from 2018.
        {"update sv_AsigA set A_14 = 1000 where IdAsigurat = 1", "(obligatia 412) difera", 2017, 12, false},
        {"update sv_AsigA set A_14 = 1000 where IdAsigurat = 1", "(obligatia 412) difera", 2018, 1, true},
        // Type 25 needs the construction facilities, from 2019.
        {"update sv_soc set bifa_CAM = 0", "tipul de asigurat 25", 2018, 12, false},
        {"update sv_soc set bifa_CAM = 0", "tipul de asigurat 25", 2019, 2, true},
        // Type 48 needs the agriculture mark, which the forms carry from June
        // 2022.
        {"update sv_AsigA set A_1 = 48 where IdAsigurat = 1", "(bifa_AgCon = 2)", 2022, 5, false},
        {"update sv_AsigA set A_1 = 48 where IdAsigurat = 1", "(bifa_AgCon = 2)", 2022, 6, true},
        // Section C of a person from July 2019: before, only A and B.
        {"update sv_AsigE3 set E3_1 = 'C' where IdAsigE3 = 1", "trebuie sa fie A sau B", 2019, 6, true},
        {"update sv_AsigE3 set E3_1 = 'C' where IdAsigE3 = 1", "trebuie sa fie A", 2019, 7, false},
        // The income tax is checked in every month.
        {"update sv_AsigE3 set E3_15 = 400 where IdAsigE3 = 1", "(obligatia 602) difera", 2017, 3, true},
    };
    auto& con = programConnection();
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2/%3").arg(QString::fromLatin1(c.fault)).arg(c.luna).arg(c.an).toStdString());
        db::TransactionScope tran(con);
        con.execute(QString::fromLatin1(c.fault));
        con.execute(QStringLiteral("update sv_soc set An = %1, Luna = %2 where IdFG = 2 and IdDeclaratie = 1")
                        .arg(c.an)
                        .arg(c.luna));
        db::Params p;
        p.set(QStringLiteral("@IdFG"), 2);
        p.set(QStringLiteral("@IdDeclaratie"), 1);
        con.callProcedure(QStringLiteral("sv_VerificareDate"), p);
        QStringList messages;
        for (const auto& r : con.select(QStringLiteral("select Mesaj1 from sv_Verificari where IdDeclaratie = 1")).rows)
            messages << r[0].toString();
        const bool found = messages.join(QLatin1Char('\n')).contains(QString::fromLatin1(c.message));
        EXPECT_EQ(found, c.found) << messages.join(QLatin1Char('\n')).toStdString();
        // Undone for the next case (the transaction is never committed).
    }
}

PV_INSTANTIATE_DB_TEST(D112ChecksTest);

} // namespace
