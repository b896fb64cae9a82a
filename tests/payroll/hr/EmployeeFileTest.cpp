// The employee file on the demo company, both engines: adding employees
// from persons or as new persons, the record's checks and its three-table
// statements, contract annexes and cards, and the extra-data statements.
#include "tests/payroll/hr/EmployeeFileFixture.h"

#include "framework/data/DataSetUtils.h"

using namespace pv;
using namespace pv::test;

// Checks the employee file's rules by working its datasets as the screen would and reading the
// outcome from the database. A test usually moves to a demo employee with at(), loads the child
// sets it needs with SyncSet, writes fields and posts; postError turns a refused post into its
// message, empty when the row was taken. Posted rows stay in the object until Save writes them, so
// SQL checks on the results come after it. A refused post leaves its row open, and several tests
// go on to correct that same row. The statement builder at the end is tested without a database.
TEST_P(EmployeeFileTest, AddingAnEmployeeFromAPersonKeepsThePersonAndANewOneIsSalaried)
{
    // An id well above the highest one keeps the inserted person clear of the demo rows.
    const int person = scalar("select max(IdPersoana) from _Persoana").toInt() + 100;
    programConnection().execute(QStringLiteral(
        "insert into _Persoana (IdPersoana, Nume, NumeFamilie, Prenume, CNP, Cod, IsActiv, IsSalariat) values "
        "(%1, 'Vasile Dan', 'Vasile', 'Dan', '1810101400073', '77', 1, 1)")
                                    .arg(person));

    EmployeeFileUnderTest& b = bo();
    // A nonzero chosenPerson makes the replaced picker locate that row and report a choice.
    b.chosenPerson = person;
    b.AddMaster();
    // The chosen person has to reach both datasets, since the list and the record describe the
    // same employee.
    EXPECT_EQ(f("Detail", "IdPersoana")->asInteger(), person);
    EXPECT_EQ(f("Master", "IdPersoana")->asInteger(), person);
    EXPECT_EQ(f("Detail", "Cod")->asString(), QStringLiteral("77"));
    // The inserted person row supplies neither of these values; AddMaster has to see that they are
    // filled.
    EXPECT_EQ(f("Detail", "IdFG")->asInteger(), 2);
    EXPECT_EQ(f("Detail", "IdTipAsigConformCM")->asInteger(), -7001);
    set("Detail", "Prenume", QStringLiteral("Dan Mihai"));
    ASSERT_EQ(postError("Detail"), QString());
    b.Save();
    // The person was updated, not inserted a second time.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Persoana where CNP = '1810101400073'")).toInt(), 1);
    // Nume is never set by the test. It is put together from the family name and the changed first
    // name: "Vasile" and "Dan Mihai" give "Vasile Dan Mihai".
    EXPECT_EQ(scalar(QStringLiteral("select Nume from _Persoana where IdPersoana = %1").arg(person)).toString(),
        QStringLiteral("Vasile Dan Mihai"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _HR_Angajat where IdPersoana = %1").arg(person)).toInt(), 1);

    // Closed without a choice: a new person, salaried, with its own code.
    b.chosenPerson = 0;
    b.AddMaster();
    const int newPerson = f("Detail", "IdPersoana")->asInteger();
    EXPECT_NE(newPerson, person);
    // The new person's id is handed out at once, but no row exists under it until Save.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Persoana where IdPersoana = %1").arg(newPerson)).toInt(), 0);
    EXPECT_FALSE(f("Detail", "Cod")->asString().isEmpty());
    set("Detail", "NumeFamilie", QStringLiteral("Nou"));
    set("Detail", "Prenume", QStringLiteral("Angajat"));
    set("Detail", "CNP", QStringLiteral("2970505400041"));
    // Sex and birth date are derived as soon as the CNP is set: in 2970505400041 the leading 2
    // means a woman born in the 1900s, and 970505 gives 5 May 1997.
    EXPECT_EQ(f("Detail", "Sex")->asString(), QStringLiteral("F"));
    EXPECT_EQ(f("Detail", "DataNasterii")->asDate(), QDate(1997, 5, 5));
    ASSERT_EQ(postError("Detail"), QString());
    b.Save();
    EXPECT_EQ(
        scalar(QStringLiteral("select IsSalariat from _Persoana where IdPersoana = %1").arg(newPerson)).toInt(), 1);
    // No address was typed in, yet the employee must point to an existing address row, and the
    // join counts exactly one.
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from _Adresa A inner join _HR_Angajat E on E.IdAdresa = A.IdAdresa "
                              "where E.IdPersoana = %1")
                   .arg(newPerson))
            .toInt(),
        1);
}

TEST_P(EmployeeFileTest, TheRecordIsCheckedBeforeItIsPosted)
{
    EmployeeFileUnderTest& b = at("Popescu");
    // Demo employees are insured for unemployment.
    const struct {
        const char* field;
        QVariant value;
        const char* error;
    } cases[] = {
        {"IsPensionar", 1, "Un angajat nu poate avea calitatea de asigurat si pensionar in acelasi timp !"},
        {"CNP", QString(), "Va rugam completati CNP-ul"},
        {"CNP", QStringLiteral("180031540001"), "introduceti un CNP de 13 caractere"},
    };
    // Questions raised while posting are answered with Yes, so that a case ends at its error and
    // not at a declined question.
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    for (const auto& c : cases) {
        // Each case starts from the stored record. Without this, the pensioner flag of the first
        // case would still be set and could hide the CNP messages of the next ones.
        b.CancelChangesWithoutQuestion();
        ds("Detail")->edit();
        set("Detail", c.field, c.value);
        EXPECT_EQ(postError("Detail"), QString::fromLatin1(c.error)) << c.field;
    }
    // The last refused record is still in edit and has to be dropped.
    b.CancelChangesWithoutQuestion();
}

TEST_P(EmployeeFileTest, DeletingAnEmployeeDeletesHisPerson)
{
    EmployeeFileUnderTest& b = at("Stan");
    // Read before the deletion, since the row is no longer there to ask afterwards.
    const int person = f("Detail", "IdPersoana")->asInteger();
    // Only the record is deleted here; Save has to remove both the employee row and the person
    // behind it.
    ds("Detail")->deleteRecord();
    b.Save();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Persoana where IdPersoana = %1").arg(person)).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _HR_Angajat where IdPersoana = %1").arg(person)).toInt(), 0);
}

TEST_P(EmployeeFileTest, AnnexesNeedTheirDataAndANormGivesTheHours)
{
    at("Popescu");
    bo().SyncSet("Contract");
    bo().SyncSet("ParamPlati");
    // The annexes are appended under a contract, so a demo employee without one would make the
    // rest meaningless.
    ASSERT_FALSE(ds("Contract")->isEmpty());
    ds::DataSet* a = ds("ParamPlati");

    // A decision needs only its type, number and date.
    a->append();
    // Eight hours is the starting value of a new annex, before any norm is chosen.
    EXPECT_EQ(f("ParamPlati", "OreLucruZi")->asInteger(), 8);
    // The refused row stays open, so the three values set next complete it rather than start
    // another annex.
    EXPECT_EQ(postError("ParamPlati"), QStringLiteral("Introduceti tipul anexei!"));
    set("ParamPlati", "IdTipAct", -540002);
    set("ParamPlati", "Numar", QStringLiteral("7"));
    set("ParamPlati", "Data", dt(2024, 1, 5));
    EXPECT_EQ(postError("ParamPlati"), QString());

    // A salary annex also needs its cost centre; a part-time norm of 6
    // hours gives 6 a day and 30 a week.
    a->append();
    set("ParamPlati", "IdTipAct", -216690);
    set("ParamPlati", "Numar", QStringLiteral("8"));
    set("ParamPlati", "Data", dt(2024, 2, 1));
    set("ParamPlati", "IdFunctie", scalar("select min(IdFunctie) from _HR_Functie"));
    set("ParamPlati", "SalIncadrare", 3000);
    set("ParamPlati", "TipNorma", -527003);
    // The hours follow the norm when the field is set, without waiting for the post: 6 a day over
    // five days gives 30 a week.
    EXPECT_EQ(f("ParamPlati", "OreLucruZi")->asInteger(), 6);
    EXPECT_EQ(f("ParamPlati", "OreSaptamanale")->asInteger(), 30);
    // Everything else a salary annex needs is filled by now, which leaves the cost centre as the
    // one thing to complain about.
    EXPECT_EQ(postError("ParamPlati"), QStringLiteral("Introduceti centrul de cost!"));
    set("ParamPlati", "IdCentruCost", scalar("select min(IdCentruCost) from _C_CentruCost"));
    EXPECT_EQ(postError("ParamPlati"), QString());
    // A norm without a number of hours cannot give them.
    a->edit();
    // The value is the one used above as an annex type, so it is a known id but not a norm. The
    // exception comes from setting the field, not from posting.
    EXPECT_THROW(set("ParamPlati", "TipNorma", -540002), EQivException);
    // Drops the failed edit, so that Save writes the annex with its 6 and 30 hours.
    a->cancel();
    bo().Save();
    EXPECT_FALSE(bo().HasChanges());
    // The cast gives a whole number on both engines, whatever type the column comes back as.
    EXPECT_EQ(
        scalar("select cast(OreSaptamanale as integer) from _HR_AngajatContractAditional where Numar = '8'").toInt(),
        30);
}

TEST_P(EmployeeFileTest, DependantsAndAnnexCodesAreChosenFromTheirLists)
{
    EmployeeFileUnderTest& b = at("Popescu");
    b.SyncSet("PersoaneIntretinere");
    ds::DataSet* d = ds("PersoaneIntretinere");
    // Not typed in: only chosen.
    EXPECT_THROW(d->append(), EAbort);
    // The refusal must not leave a half-started row behind, or the pick that follows would begin
    // in insert state.
    EXPECT_EQ(d->state(), ds::DataSetState::Browse);
    b.PickDependant(); // closed without a choice
    EXPECT_TRUE(d->isEmpty());
    // The replaced dialog moves the list to a row and returns true; the object then copies from
    // the row the list stands on.
    b.choose = [](ds::DataSet* list) { return list->locate(QStringLiteral("CNP"), QStringLiteral("2970505400041")); };
    b.PickDependant();
    ASSERT_EQ(d->recordCount(), 1);
    EXPECT_EQ(f("PersoaneIntretinere", "Nume")->asString(), QStringLiteral("Stan Elena"));
    // The start date is the dependant's birth date, the same 970505 that her CNP carries.
    EXPECT_EQ(f("PersoaneIntretinere", "DeLa")->asDate(), QDate(1997, 5, 5));
    set("PersoaneIntretinere", "IdTipRuda", -519002);
    EXPECT_EQ(postError("PersoaneIntretinere"), QString());

    b.SyncSet("Contract");
    b.SyncSet("ParamPlati");
    b.choose = [](ds::DataSet* list) { return list->locate(QStringLiteral("Denumire"), QStringLiteral("Contabil")); };
    // The test doesn't put the annex into edit itself; PickFunction has to, and it must set the id
    // together with the shown name.
    b.PickFunction();
    EXPECT_EQ(f("ParamPlati", "FunctieN")->asString(), QStringLiteral("Contabil"));
    EXPECT_EQ(
        f("ParamPlati", "IdFunctie")->value(), scalar("select IdFunctie from _HR_Functie where Denumire = 'Contabil'"));
    b.Save();
    // The count covers the whole table. Popescu had no dependants before, so one row is the one
    // picked here and the other belongs to another demo employee.
    EXPECT_EQ(scalar("select count(*) from _HR_AngajatPersoanaIntretinere").toInt(), 2);
}

TEST_P(EmployeeFileTest, CardsWarnWithoutExpiryAndRefuseShortAccounts)
{
    at("Ionescu");
    bo().SyncSet("Card");
    QStringList seen;
    // The hook records each message and answers Yes, so posting passes the expiry warning and goes
    // on to the account check.
    ScopedMessageHook hook([&](const MessageRequest& m) {
        seen << m.text;
        return MessageButton::Yes;
    });
    ds("Card")->append();
    set("Card", "IdBanca", 1);
    set("Card", "NrCont", QStringLiteral("RO49AAAA1B31007593840000").left(23));
    // left(23) cuts the last digit, leaving the account one character short of 24.
    EXPECT_EQ(postError("Card"), QStringLiteral("Numaril de card trebuie sa aiba 24 caractere!"));
    EXPECT_TRUE(seen.contains(QStringLiteral("Cardul introdus nu are completata data de expirare!")));
    // The printed form (blanks, hyphens, lower case) is kept as the account.
    set("Card", "NrCont", QStringLiteral("ro49 aaaa-1b31 0075 9384 0000"));
    // The same row is posted again with the account corrected. The expiry date is still missing,
    // which shows that it only warns.
    EXPECT_EQ(postError("Card"), QString());
    EXPECT_EQ(ds("Card")->fieldByName(QStringLiteral("NrCont"))->asString(), QStringLiteral("RO49AAAA1B31007593840000"));
}

TEST_P(EmployeeFileTest, TaxRedirectionsNeedTheirPartyAndStayUnderTheCeilingTogether)
{
    at("Ionescu");
    bo().SyncSet("Redirectionare");
    // The cases build on each other: only a row without an error stays in the set and counts
    // towards the ceiling of later ones. The accepted 2% is open-ended from January 2025, so a
    // second 2% from March makes 4.00% and is refused, while 1.5% makes exactly 3.50% and is
    // taken.
    struct Case {
        int tip;
        const char* name;
        const char* cnp;
        double share;
        QDateTime from, to;
        QString error;
    } cases[] = {
        {1, "", "", 2, dt(2025, 1, 1), {}, QStringLiteral("Introduceti denumirea entitatii!")},
        {2, "", "123", 2, dt(2025, 1, 1), {}, QStringLiteral("CNP-ul beneficiarului trebuie sa aiba 13 cifre!")},
        {1, "Asociatia Prietenii Padurii", "", 0, dt(2025, 1, 1), {},
            QStringLiteral("Cota redirectionata trebuie sa fie mai mare decat 0!")},
        {1, "Asociatia Prietenii Padurii", "", 2, dt(2022, 6, 1), dt(2022, 12, 31),
            QStringLiteral("Redirectionarea impozitului prin angajator nu se aplica la data de 01.06.2022!")},
        {1, "Asociatia Prietenii Padurii", "", 2, dt(2025, 1, 1), {}, QString()},
        // A second share in force with the first passes the ceiling ...
        {2, "", "2950101123457", 2, dt(2025, 3, 1), dt(2025, 12, 31),
            QStringLiteral("Cotele redirectionate in aceeasi perioada insumeaza 4.00%, peste cota maxima de 3.50%!")},
        // ... within it, or in another period, it is taken.
        {2, "", "2950101123457", 1.5, dt(2025, 3, 1), dt(2025, 12, 31), QString()},
    };
    for (const Case& c : cases) {
        // A refused row is still open and is reused by the next case; a new one is appended only
        // after a successful post has brought the set back to Browse. Every field is therefore
        // written in each round, with null where the other kind uses it, so that nothing carries
        // over.
        ds::DataSet* r = ds("Redirectionare");
        if (r->state() == ds::DataSetState::Browse)
            r->append();
        set("Redirectionare", "Tip", c.tip);
        set("Redirectionare", "Denumire", QString::fromLatin1(c.name));
        set("Redirectionare", "CodFiscal", c.tip == 1 ? QVariant(QStringLiteral("RO14837428")) : QVariant());
        set("Redirectionare", "CNPBeneficiar", QString::fromLatin1(c.cnp));
        set("Redirectionare", "NrContract", c.tip == 2 ? QVariant(QStringLiteral("B-12")) : QVariant());
        set("Redirectionare", "DataContract", c.tip == 2 ? QVariant(dt(2025, 2, 20)) : QVariant());
        set("Redirectionare", "Cota", c.share);
        set("Redirectionare", "DeLa", c.from);
        set("Redirectionare", "PanaLa", c.to.isValid() ? QVariant(c.to) : QVariant());
        EXPECT_EQ(postError("Redirectionare"), c.error) << c.tip << " " << c.share;
    }
    bo().Save();
    // Multiplying by ten keeps the half percent in a whole number: 2 becomes 20 and 1.5 becomes
    // 15. Two rows also show that none of the refused attempts was stored.
    EXPECT_EQ(rows(QStringLiteral("select Tip, cast(Cota * 10 as integer) from _HR_AngajatRedirectionare order by Tip")),
              (QStringList{QStringLiteral("1|20"), QStringLiteral("2|15")}));
}

TEST_P(EmployeeFileTest, PlannedDeductionsShowPerDictionaryAndTakeTheirTypesDictionary)
{
    at("Dumitrescu");
    // ShowDeductions limits the set to one dictionary, so an empty set here doesn't mean the
    // employee has no deductions.
    bo().ShowDeductions(QStringLiteral("Garantii"));
    EXPECT_TRUE(ds("RetineriPlanificate")->isEmpty()); // his loan is a "Retineri" one
    ds("RetineriPlanificate")->append();
    set("RetineriPlanificate", "IdTipRetinere", 133101);
    // The dictionary is filled in when the type is set; the test never writes it.
    EXPECT_EQ(f("RetineriPlanificate", "DictionarRetinere")->asString(), QStringLiteral("Garantii"));
    set("RetineriPlanificate", "SumaTotala", 500);
    set("RetineriPlanificate", "DataInceput", dt(2025, 1, 1));
    set("RetineriPlanificate", "DataSfarsit", dt(2024, 12, 1));
    // The end, 1 December 2024, lies a month before the start. The row stays open, and only its
    // end date is corrected below.
    EXPECT_EQ(postError("RetineriPlanificate"),
        QStringLiteral("Data de sfarsit trebuie sa fie mai mare sau egala decat data de inceput!"));
    set("RetineriPlanificate", "DataSfarsit", dt(2025, 12, 1));
    EXPECT_EQ(postError("RetineriPlanificate"), QString());
    bo().ShowDeductions(QStringLiteral("Retineri"));
    // Only the loan is left in view: the guarantee just posted must not show under the other
    // dictionary.
    EXPECT_EQ(ds("RetineriPlanificate")->recordCount(), 1);
}

TEST_P(EmployeeFileTest, IncomeHistoryWrittenByTheSettlementStaysAsWritten)
{
    EmployeeFileUnderTest& b = at("Popescu");
    const int id = f("Master", "IdAngajat")->asInteger();
    // CanEdit 0 marks the row as written by the settlement. It is inserted before SyncSet, which
    // loads the set.
    programConnection().execute(QStringLiteral("insert into _HR_AngajatIstoricVenituri (IdAngajat, An, Luna, "
                                               "TotalSalariu, CanEdit) values (%1, 2024, 12, 6000, 0)")
                                    .arg(id));
    b.SyncSet("IstoricVenituri");
    ds::DataSet* h = ds("IstoricVenituri");
    ASSERT_EQ(h->recordCount(), 1);
    // Changing and deleting are both refused with EAbort, which ends the action and leaves the row
    // as it was.
    EXPECT_THROW(h->edit(), EAbort);
    EXPECT_THROW(h->deleteRecord(), EAbort);
    // A month typed in by hand stays editable.
    h->append();
    // New rows start with CanEdit 1, which is what allows the edit after the post further down.
    EXPECT_EQ(f("IstoricVenituri", "CanEdit")->asInteger(), 1);
    set("IstoricVenituri", "An", 2024);
    set("IstoricVenituri", "Luna", 11);
    set("IstoricVenituri", "TotalSalariu", 5800);
    h->post();
    h->edit();
    set("IstoricVenituri", "TotalSalariu", 5900);
    h->post();
    b.Save();
    // The settlement's month and the typed one: the refused deletion removed nothing.
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from _HR_AngajatIstoricVenituri where IdAngajat = %1").arg(id)).toInt(),
        2);
}

// A plain TEST, since the builder is static and only fills the three string lists from a table
// name, its key and its columns.
TEST(EmployeeFileStatements, ExtraDataStatementsFollowTheTablesKey)
{
    QStringList ins, mod, del;
    TFBOAngajati::BuildExtraDataStatements(QStringLiteral("_HR_AngajatEx"),
        {QStringLiteral("IdAngajat"), QStringLiteral("An")},
        {QStringLiteral("IdAngajat"), QStringLiteral("An"), QStringLiteral("Observatii")}, ins, mod, del);
    // Each key column is matched against its OLD_ parameter, so the row is found by the key it had
    // when it was read. All conditions but the last end in "and".
    EXPECT_EQ(del,
        (QStringList{QStringLiteral("delete from _HR_AngajatEx"), QStringLiteral("where"),
            QStringLiteral("  IdAngajat = :OLD_IdAngajat and"), QStringLiteral("  An = :OLD_An")}));
    // The update closes with the same key condition as the delete.
    EXPECT_EQ(mod.last(), QStringLiteral("  An = :OLD_An"));
    // Observatii is the last column to be set, so its line carries no trailing comma.
    EXPECT_TRUE(mod.contains(QStringLiteral("  Observatii = :Observatii")));
    EXPECT_EQ(ins.first(), QStringLiteral("insert into _HR_AngajatEx"));
}

PV_INSTANTIATE_DB_TEST(EmployeeFileTest);
