// Currencies, banks, persons, explanations, attribute parameters and
// routes on the demo company, both engines.
#include <gtest/gtest.h>

#include "framework/data/BOMasterDetail.h"
#include "framework/data/BONomenclator.h"
#include "framework/data/AttributeLookupSQL.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "masterdata/attributes/BOParametriiAtribute.h"
#include "masterdata/attributes/FParametriiAtribute.h"

#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTest>
#include "masterdata/finance/BOTipProdus.h"
#include "masterdata/finance/BOValuta.h"
#include "masterdata/persons/BOBanca.h"
#include "masterdata/persons/BOPersoana.h"
#include "masterdata/persons/FBanca.h"
#include "masterdata/persons/FPersoana.h"
#include "platform/widgets/DBEditors.h"
#include "platform/format/FormatSettings.h"
#include "framework/forms/FMaster.h"
#include "ledger/accounts/AccountPicker.h"
#include "framework/forms/FMasterDetail.h"
#include "platform/widgets/DBGrid.h"
#include "masterdata/routes/BORutaLivrare.h"
#include "platform/db/Connection.h"
#include "tests/masterdata/rest/RestFixture.h"
#include "masterdata/common/FNomenclatorDetaliu.h"
#include "tests/support/Said.h"
#include "tests/support/AccountPicking.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

// Every test here takes the engine as its parameter. The helpers shorten three recurring steps:
// opening a screen and showing it, saving while collecting what the program says, and asking
// whether a new line may be added.
class FinancePersonsTest : public pv::test::RestFixture {
protected:
    // The screen of `action` opened and shown.
    template <class T>
    T* shownScreen(const char* action)
    {
        // A fatal gtest assertion may stand only in a function returning void, so this helper
        // records a plain failure and still returns the null pointer. Each caller has to check the
        // result itself before using it.
        auto* f = openScreen<T>(QString::fromLatin1(action));
        EXPECT_NE(f, nullptr) << action;
        if (f) {
            mainForm().show();
            f->show();
        }
        return f;
    }
    // "Salveaza" clicked: what the screen said.
    static QString pressSave(QWidget* f)
    {
        // The collector has to exist before the click, because it gathers what is said during the
        // save. Being local, it starts empty on each call. An empty result means that nothing was
        // reported; tests that care about the stored row query its table afterwards.
        pv::test::Said said;
        pv::test::ClickAction(f, "acSalveaza");
        return said.lines.join(QLatin1Char('\n'));
    }
    // Whether the screen offers "Adauga" for a line.
    static bool offersAddLine(TFFMasterDetail* f)
    {
        // The action's visible and enabled flags are set by this update, so it is run by hand
        // before they are read. Without it the answer could describe the state before the last
        // click.
        f->ActionList1Update();
        return f->acAddDetail()->isVisible() && f->acAddDetail()->isEnabled();
    }
};

TEST_P(FinancePersonsTest, RatesArePositiveDatedAndReadByTheDictionary)
{
    auto* f = openScreen<TFFMasterDetail>(QStringLiteral("acValuta"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    auto* bo = qobject_cast<TFBOValuta*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    ds::DataSet* d = bo->Detail();
    const auto save = [&] {
        pv::test::Said said;
        pv::test::ClickAction(f, "acSalveaza");
        return said.lines.join(QLatin1Char('\n'));
    };

    // A short name without a long name is refused as a missing name is.
    ASSERT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    pv::test::Type(f, "edNume", QStringLiteral("CHF"));
    EXPECT_EQ(save(), QStringLiteral("Introduceti numele si numele lung al valutei!"));
    // The refused save leaves the new record open with the short name in it, so the test fills the
    // gap in the same record instead of starting over. The rate line below belongs to this same
    // record.
    pv::test::Type(f, "edNumeLung", QStringLiteral("Franc elvetian"));

    ASSERT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
    // The line gets the currency's id as soon as it is added, while the currency itself has not
    // been saved yet. The later save depends on this link to store both together.
    EXPECT_EQ(F(d, "IdValuta")->value(), F(m, "IdValuta")->value());
    wdg::DBGrid* rates = f->DBGrid2();
    // The row number is taken once, while the new line is current. All the typing below goes to
    // that row, since no other line is added.
    const int row = rates->currentIndex().row();
    // Zero or less is refused as it is typed, for both rates.
    for (const char* field : {"Curs", "CursReevaluare"})
        for (const char* rate : {"0", "-1.5"}) {
            // A fresh collector for each of the four attempts (two fields, two values) proves that
            // each one brings exactly one message. A shared one would pile up the earlier lines.
            // The field must also still be null, so the refused number never reached the record.
            pv::test::Said said;
            pv::test::TypeInCell(rates, row, field, QString::fromLatin1(rate));
            EXPECT_EQ(said.lines, QStringList{QStringLiteral("Introduceti un curs pozitiv!")}) << field << " " << rate;
            EXPECT_TRUE(F(d, field)->isNull()) << field << " " << rate;
            // The refused text dropped with Escape.
            for (QLineEdit* e : rates->viewport()->findChildren<QLineEdit*>())
                if (e->isVisible())
                    QTest::keyClick(e, Qt::Key_Escape);
        }
    // These values can be typed because the loop closed the refused editor with Escape. Both rates
    // are now valid, which leaves the missing date as the sole reason for the next refusal.
    pv::test::TypeInCell(rates, row, "Curs", QStringLiteral("5.1234"));
    pv::test::TypeInCell(rates, row, "CursReevaluare", QStringLiteral("5.2"));
    EXPECT_EQ(save(), QStringLiteral("Introduceti data cursului!"));
    pv::test::TypeInCell(rates, row, "Data", pv::formatDate(QDate(2026, 3, 2)));
    EXPECT_EQ(save(), QString());
    // The rates are scaled and rounded to integers so that both engines give the same text
    // whatever their way of printing decimals: 5.1234 * 10000 gives 51234 and 5.2 * 10000 gives
    // 52000. The columns of a row come back joined by a bar.
    EXPECT_EQ(rows(QStringLiteral("select V.Nume, cast(round(C.Curs * 10000) as integer), "
                                  "cast(round(C.CursReevaluare * 10000) as integer) from _CursValutar C "
                                  "join _Valuta V on V.IdValuta = C.IdValuta where V.Nume = 'CHF'")),
        QStringList{QStringLiteral("CHF|51234|52000")});

    // The rate of the day is what the dictionary's lookup answers.
    db::Params p = db::params({{QStringLiteral("@IdValuta"), F(m, "IdValuta")->value()},
        {QStringLiteral("@Data"), QDateTime(QDate(2026, 3, 5), QTime())}});
    // The only rate stored is dated 2 March 2026 and the question is for 5 March. The procedure
    // must therefore answer with the latest earlier rate; one that looked for an exact date would
    // return nothing for this day.
    const db::ResultSet rs = programConnection().callProcedure(QStringLiteral("_getCursData"), p);
    ASSERT_EQ(rs.rowCount(), 1);
    // The column is converted to a float first, so the check does not depend on the type an engine
    // returns. The tolerance is there because 5.1234 has no exact binary form.
    EXPECT_NEAR(db::convertValue(rs.value(0, QStringLiteral("CursZi")), db::FieldType::Float).toDouble(), 5.1234, 1e-9);
}

TEST_P(FinancePersonsTest, TheDemoHasCurrenciesWithRatesBanksAndPersons)
{
    // The bound is on both currencies together, 2 * 28 = 56 rows at least. It is a minimum and not
    // an exact number, so the demo data may grow without breaking the test.
    EXPECT_GE(count(QStringLiteral("select count(*) from _CursValutar C join _Valuta V on V.IdValuta = C.IdValuta "
                                   "where V.Nume in ('EUR', 'USD')")),
        2 * 28);
    EXPECT_GE(count(QStringLiteral("select count(*) from _Banca")), 5);
    EXPECT_GE(count(QStringLiteral("select count(*) from _Persoana where IsAgentVanzari = 1")), 2);
}

// A Romanian personal numeric code: the weighted check digit (weights
// 279146358279, the remainder by 11, 10 counting as 1), a birth date that
// exists in the century of the first digit, and a county code of a county
// (01-46) or of the two made later (51, 52).
QString CnpFault(const QString& cnp)
{
    // This check comes first because the code below indexes positions 0 to 12 and subtracts '0'
    // without further tests. The pattern also limits the first digit to 1 to 8, so a 13-digit code
    // starting with 0 or 9 gets this answer too.
    static const QRegularExpression digits(QStringLiteral("^[1-8][0-9]{12}$"));
    if (!digits.match(cnp).hasMatch())
        return QStringLiteral("not 13 digits");
    // The weights are kept as characters, so both factors are turned into numbers by subtracting
    // '0'. A code starting with 1 and 8 contributes 1 * 2 + 8 * 7 = 58 from its first two places.
    // The thirteenth digit is the check itself and stays out of the sum.
    const char* weights = "279146358279";
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (cnp[i].unicode() - '0') * (weights[i] - '0');
    // A remainder of 10 would not fit in one digit, so it becomes 1. A sum of 94 leaves 94 - 88 =
    // 6, while a sum of 98 leaves 10 and so gives 1.
    const int check = sum % 11 == 10 ? 1 : sum % 11;
    if (check != cnp[12].unicode() - '0')
        return QStringLiteral("check digit %1").arg(check);
    const int first = cnp[0].unicode() - '0';
    // First digits 1 and 2 mean the 1900s, 3 and 4 the 1800s, 5 and 6 the 2000s, and 7 and 8 fall
    // through to 1900. A code starting 5020229 becomes 2000 + 2, month 2, day 29, and is refused
    // because 2002 had no 29 February.
    const int century = first <= 2 ? 1900 : first <= 4 ? 1800 : first <= 6 ? 2000 : 1900;
    if (!QDate(century + cnp.mid(1, 2).toInt(), cnp.mid(3, 2).toInt(), cnp.mid(5, 2).toInt()).isValid())
        return QStringLiteral("no such birth date");
    const int county = cnp.mid(7, 2).toInt();
    // The two ranges leave out 0 and 47 to 50, so a code with 00 or 48 in this place is reported
    // although its check digit and date may be right.
    if (!((county >= 1 && county <= 46) || county == 51 || county == 52))
        return QStringLiteral("county %1").arg(county);
    return QString();
}

TEST_P(FinancePersonsTest, TheDemoPersonsHaveValidPersonalCodes)
{
    // The persons of the company and the partners that are persons (a CNP
    // in the place of the fiscal code).
    const QStringList codes = rows(QStringLiteral("select CNP from _Persoana where CNP is not null union all "
                                                  "select CodFiscal from _Firma where length(CodFiscal) = 13 "
                                                  "and CodFiscal not like 'RO%'"));
    // Without a minimum the loop below would pass on an empty list and prove nothing. The query
    // takes 13-character fiscal codes but skips those starting with RO, which are company codes
    // and would fail the digits pattern.
    ASSERT_GE(codes.size(), 3);
    for (const QString& cnp : codes)
        EXPECT_EQ(CnpFault(cnp), QString()) << cnp.toStdString();
}

// The same user edits the same person in two runs of the program: first with the right to modify
// persons alone, then with the right on the access level added. The second right is inserted while
// the program is stopped, so the second run has it from its start.
TEST_P(FinancePersonsTest, TheAccessLevelNeedsItsOwnRight)
{
    addUser(50, QStringLiteral("Operator"));
    setRight(QStringLiteral("acPersoana"), pv::test::Right::Modify, 50);
    // The person 101 opened on its record page, as a user of `user` does.
    TFFPersoana* f = nullptr;
    // A fatal assertion in here returns from the lambda alone, not from the test. Callers
    // therefore wrap the call in ASSERT_NO_FATAL_FAILURE; otherwise the test would go on with a
    // null screen or without the record page open.
    const auto enter = [&](int user) {
        startProgram(user);
        f = openScreen<TFFPersoana>(QStringLiteral("acPersoana"));
        ASSERT_NE(f, nullptr);
        mainForm().show();
        f->show();
        ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "IdPersoana", 101));
        ASSERT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
        ASSERT_TRUE(f->InRecordView);
    };
    const auto save = [&] {
        pv::test::Said said;
        pv::test::ClickAction(f, "acSalveaza");
        return said.lines.join(QLatin1Char('\n'));
    };
    ASSERT_NO_FATAL_FAILURE(enter(50));
    ds::DataSet* m = f->Persoana()->Master();

    // Editing a person is allowed; raising the level is not.
    pv::test::Type(f, "edtNumeFamilie", QStringLiteral("Popa"));
    // Only the family name was typed, yet the full name in the record changes at once. The given
    // name already stored is kept and joined to the new family name.
    EXPECT_EQ(F(m, "Nume")->asString(), QStringLiteral("Popa Andrei"));
    {
        pv::test::Said said;
        // The level is refused while it is being typed, not at the save: a message appears and the
        // record still holds 0. Escape then clears the editor, so the save below has just the new
        // name to store.
        pv::test::Type(f, "edtNivAccesConta", QStringLiteral("9"));
        EXPECT_FALSE(said.lines.isEmpty());
        EXPECT_EQ(F(m, "NivAccesConta")->asInteger(), 0);
        // The refused number dropped with Escape.
        QTest::keyClick(pv::test::Control<QLineEdit>(f, "edtNivAccesConta"), Qt::Key_Escape);
    }
    EXPECT_EQ(save(), QString());
    // Both columns are read back, because the refusal must touch the level alone. The rename made
    // in the same record has to be stored while the level stays at 0.
    EXPECT_EQ(scalar(QStringLiteral("select NivAccesConta from _Persoana where IdPersoana = 101")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select Nume from _Persoana where IdPersoana = 101")).toString(),
        QStringLiteral("Popa Andrei"));
    stopProgram();

    // With the level's own right the same user may change it.
    exec(QStringLiteral("insert into _GrupXActiuneXDrept (IdGrup, IdActiune, IdDrept) "
                        "select 1050, IdActiune, (select min(IdDrept) from _Drept where Rang = 1) from _Actiune "
                        "where DelphiTag = %1")
             .arg(TFBOPersoana::AccessLevelRight));
    // The right inserted above belongs to group 1050, and it is still user 50 who starts the
    // program, so the permission has to reach the user through that group. The person, the editor
    // and the steps are the same as in the first run.
    ASSERT_NO_FATAL_FAILURE(enter(50));
    pv::test::Type(f, "edtNivAccesConta", QStringLiteral("3"));
    EXPECT_EQ(save(), QString());
    EXPECT_EQ(scalar(QStringLiteral("select NivAccesConta from _Persoana where IdPersoana = 101")).toInt(), 3);
}

TEST_P(FinancePersonsTest, ANewPersonNeedsANameAndKeepsItsBankAccounts)
{
    // An account of the company's own for the person's salary.
    exec(QStringLiteral("insert into _Banca (IdBanca, Nume, IsActiv) values (9901, 'Banca Proprie', 1)"));
    // The account's firm is read from the setting that names the company itself, not written as a
    // fixed id. That makes the account one of the company's own, and so one that the person's
    // account list offers.
    exec(QStringLiteral("insert into _ContBanca (IdContBanca, IdFirma, IdBanca, IdValuta, NrCont) values "
                        "(99001, (select cast(Valoare as integer) from _Initializari where Nume = 'HostIdFirma'), "
                        "9901, null, 'RO49AAAA1B31007593840000')"));
    auto* f = openScreen<TFFPersoana>(QStringLiteral("acPersoana"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    TFBOPersoana* bo = f->Persoana();
    ds::DataSet* m = bo->Master();
    const auto save = [&] {
        pv::test::Said said;
        pv::test::ClickAction(f, "acSalveaza");
        return said.lines.join(QLatin1Char('\n'));
    };
    ASSERT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    ASSERT_TRUE(f->InRecordView);
    EXPECT_EQ(F(m, "IsActiv")->asInteger(), 1);
    EXPECT_EQ(F(m, "NivAccesConta")->asInteger(), 0);
    // The first save is refused for the missing name and the new record stays open. The name and
    // the account are then added to that same record.
    EXPECT_EQ(save(), QStringLiteral("Introduceti numele persoanei!"));
    pv::test::Type(f, "edtNumeFamilie", QStringLiteral("Pop"));
    // The account chosen in a new row of the accounts' grid.
    wdg::DBGrid* accounts = f->DBGridIBAN;
    // The Insert key goes to the grid that has the focus and adds a row to it. The row becomes
    // current, which is why its number is read from the current index in the next statement.
    accounts->setFocus();
    QTest::keyClick(accounts, Qt::Key_Insert);
    ASSERT_TRUE(pv::test::PickInCell(accounts, accounts->currentIndex().row(), "NrCont",
                                     QStringLiteral("RO49AAAA1B31007593840000")));
    EXPECT_EQ(save(), QString());
    // The trailing space in "Pop " is expected: the name is the family name, a space and the given
    // name, and no given name was typed. The account picked through the NrCont column is stored as
    // its number in the IBAN column.
    EXPECT_EQ(rows(QStringLiteral(
                  "select P.Nume, X.IBAN from _PersoanaEx X join _Persoana P on P.IdPersoana = X.IdPersoana")),
        QStringList{QStringLiteral("Pop |RO49AAAA1B31007593840000")});
}

TEST_P(FinancePersonsTest, OnePersonOpensByIdAndTakesACostCentre)
{
    // A centre beside the demo's "Vopsitorie", of its type and in each
    // version of the tree it is in.
    exec(QStringLiteral("insert into _C_CentruCost (IdCentruCost, IdTipCentruCost, Name, IsActiv) select 901, "
                        "IdTipCentruCost, 'Vanzari Arad', 1 from _C_CentruCost where IdCentruCost = 9103"));
    // The new history ids are the highest existing id plus the id of the copied row, which keeps
    // them unique however many versions are copied. With a highest id of 40 and source rows 3 and
    // 5, the copies get 43 and 45.
    exec(QStringLiteral("insert into _C_CentruCostIstoric (IdCentruCostIstoric, IdCentruCost, IdVersiune, Name, Cod, IdP, "
                        "IsActiv) select (select max(IdCentruCostIstoric) from _C_CentruCostIstoric) + H.IdCentruCostIstoric, "
                        "901, H.IdVersiune, 'Vanzari Arad', 'VA', H.IdP, 1 from _C_CentruCostIstoric H "
                        "where H.IdCentruCost = 9103"));
    auto* f = shownScreen<TFFPersoana>("acPersoana");
    ASSERT_NE(f, nullptr);
    TFBOPersoana* bo = f->Persoana();
    ds::DataSet* m = bo->Master();
    // The person opened by its id, as the employee file opens it.
    f->OpenDocument(7, 103);
    // Opening by id leaves the master with that one person instead of the whole list, and goes
    // straight to the record page.
    ASSERT_EQ(m->recordCount(), 1);
    EXPECT_EQ(F(m, "Nume")->asString(), QStringLiteral("Dumitru Vasile"));
    EXPECT_TRUE(f->InRecordView);
    ASSERT_TRUE(pv::test::ClickAction(f, "acMasterDetail")); // back to the list
    // The list is read again so that the same person is now reached by the ordinary way, a click
    // on the row and then the record page.
    ASSERT_TRUE(pv::test::ClickAction(f, "acReciteste"));
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "IdPersoana", 103));
    ASSERT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    // "..." beside the cost centre: the centre's name typed in the picker.
    bool picked = false;
    {
        // The hook must be in place before the button is clicked, because the picker is modal and
        // the click would otherwise wait for a user. A dialog without the name box is rejected.
        // Rejected is cast to int because both returns of the lambda must have the same type. The
        // flag proves afterwards that the picker really came up.
        ScopedModalHook hook([&](QDialog& d) {
            auto* name = d.findChild<QLineEdit*>(QStringLiteral("Edit1"));
            if (!name)
                return int(QDialog::Rejected);
            picked = true;
            d.show();
            pv::test::TypeInto(name, QStringLiteral("Vanzari Arad"));
            pv::test::Click(&d, "btnAdauga");
            return d.result();
        });
        QTest::mouseClick(f->btnCentruCost, Qt::LeftButton);
    }
    EXPECT_TRUE(picked);
    EXPECT_EQ(F(m, "CentruCost")->asString(), QStringLiteral("Vanzari Arad"));
    EXPECT_EQ(pressSave(f), QString());
    // The record shows the centre's name, but the table keeps its id. The person is opened again
    // below to prove that the name is found from that stored id and is not just left over from the
    // picker.
    EXPECT_EQ(scalar(QStringLiteral("select IdCentruCost from _Persoana where IdPersoana = 103")).toInt(), 901);
    // The action switches between list and record page, so it is clicked only from the record
    // page. Clicked from the list, it would open the record page instead of leaving it.
    if (f->InRecordView)
        pv::test::ClickAction(f, "acMasterDetail");
    f->OpenDocument(0, 103);
    EXPECT_EQ(F(m, "CentruCost")->asString(), QStringLiteral("Vanzari Arad"));
    EXPECT_EQ(pv::test::Control<QLineEdit>(f, "edtCentruCost")->text(), QStringLiteral("Vanzari Arad"));
}

TEST_P(FinancePersonsTest, CountyAndTownFiltersStayOnTheBanksOwnLists)
{
    auto* f = shownScreen<TFFBanca>("acBanca");
    ASSERT_NE(f, nullptr);
    TFBOBanca* bo = f->Banca();
    ASSERT_NE(bo, nullptr);
    // This lookup is shared beyond this screen, while the bank's boxes narrow lists of their own.
    // If the narrowing were done on the shared set, other users of it would lose counties, so its
    // row count is taken here and compared after a box has dropped down.
    auto* shared = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("Judet")));
    ASSERT_NE(shared, nullptr);
    if (!shared->isActive())
        shared->open();
    const int all = shared->recordCount();
    ASSERT_GT(all, 40);
    const auto name = [&](const char* table, const char* key, int id) {
        return scalar(QStringLiteral("select Nume from %1 where %2 = %3").arg(QLatin1String(table), QLatin1String(key)).arg(id))
            .toString();
    };
    // What a click on the box's arrow does.
    auto dropDown = [](QComboBox* box) {
        // Opening the popup is what triggers the narrowing of the list behind the box. It is
        // closed at once, since the tests need that effect and not the open popup.
        box->showPopup();
        box->hidePopup();
    };

    ds::DataSet* m = bo->Master();
    ASSERT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    EXPECT_EQ(F(m, "IsActiv")->asInteger(), 1);
    // A new bank has the id of its address from the start, before anything is typed. The country,
    // county and town chosen below belong to that address.
    EXPECT_FALSE(F(m, "IdAdresa")->isNull());
    dropDown(f->cbJudet); // no country: no county
    auto* own = bo->Component<ds::DataSet>(QStringLiteral("qJudet"));
    EXPECT_EQ(own->recordCount(), 0);
    EXPECT_EQ(shared->recordCount(), all);

    ASSERT_TRUE(pv::test::Pick(f, "cbTara", name("_Tara", "IdTara", 2)));
    dropDown(f->cbJudet);
    // The bank's list has as many rows as the shared one, because all the counties of the demo
    // belong to country 2. Compare the 0 rows above, when no country was chosen.
    EXPECT_EQ(own->recordCount(), all);
    ASSERT_TRUE(pv::test::Pick(f, "cbJudet", name("_Judet", "IdJudet", 14)));
    dropDown(f->cbOras);
    auto* towns = bo->Component<ds::DataSet>(QStringLiteral("qOras"));
    EXPECT_EQ(towns->recordCount(), 1);
    // A new country empties the county and the county the town.
    ASSERT_TRUE(pv::test::Pick(f, "cbOras", towns->value(0, F(towns, "Nume")).toString()));
    EXPECT_FALSE(F(m, "IdOras")->isNull());
    ASSERT_TRUE(pv::test::Pick(f, "cbTara", name("_Tara", "IdTara", 1)));
    EXPECT_TRUE(F(m, "IdJudet")->isNull());
    EXPECT_TRUE(F(m, "IdOras")->isNull());
    // A bank without a name is kept, with its address.
    EXPECT_EQ(pressSave(f), QString());
    // The join proves two things at once: the bank was stored although it has no name, and its
    // address was stored with it. Country 1 was the last one picked, and no other bank of the demo
    // uses it, so the count is exactly 1.
    EXPECT_EQ(count(QStringLiteral("select count(*) from _Banca B join _Adresa A on A.IdAdresa = B.IdAdresa "
                                   "where A.IdTara = 1")),
        1);
}

TEST_P(FinancePersonsTest, AFinancialExplanationWithoutTypesStaysListed)
{
    auto* f = shownScreen<TFFMasterDetail>("acExplicatiiDocumenteFinanciare");
    ASSERT_NE(f, nullptr);
    ds::DataSet* m = f->BOMD()->Master();
    const int before = m->recordCount();
    EXPECT_GE(before, 4); // the demo's
    ASSERT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    EXPECT_EQ(F(m, "IsActiv")->asInteger(), 1);
    // Three spaces must count as no name at all. A check for an empty string alone would let this
    // through.
    pv::test::Type(f, "edDenumire", QStringLiteral("   "));
    EXPECT_EQ(pressSave(f), QStringLiteral("Introduceti denumirea!"));
    pv::test::Type(f, "edDenumire", QStringLiteral("Comision bancar"));
    EXPECT_EQ(pressSave(f), QString()); // no code, no types
    if (f->InDetailView)
        pv::test::ClickAction(f, "acMasterDetail");
    pv::test::ClickAction(f, "acReciteste");
    EXPECT_EQ(m->recordCount(), before + 1);
    // The row count above covers the data set; this looks for the row in the grid as the user sees
    // it. An explanation without types must be missing from neither.
    EXPECT_GE(pv::test::ShownRowOf(f->DBGrid1(), "Denumire", QStringLiteral("Comision bancar")), 0);

    // The general list has it too; a line needs its type.
    auto* all = shownScreen<TFFMasterDetail>("acExplicatie");
    ASSERT_NE(all, nullptr);
    ASSERT_TRUE(pv::test::ClickRow(all->DBGrid1(), "Denumire", QStringLiteral("Comision bancar")));
    ASSERT_TRUE(pv::test::ClickAction(all, "acMasterDetail"));
    ASSERT_TRUE(pv::test::ClickAction(all, "acAddDetail"));
    EXPECT_EQ(pressSave(all), QStringLiteral("Introduceti tipul de tranzactie!"));
    // Esc in the lines takes the row back.
    all->DBGrid2()->setFocus();
    QTest::keyClick(all->DBGrid2(), Qt::Key_Escape);
    // Browse means that no inserted row is pending any more, so the refused line does not block
    // the screen.
    EXPECT_EQ(all->BOMD()->Detail()->state(), ds::DataSetState::Browse);
}

TEST_P(FinancePersonsTest, LinesNeedTheRightAndTheListsInstallation)
{
    // The first explanation opened from the list by `user`: whether its
    // lines offer "Adauga".
    const auto offered = [&](int user) {
        // Each call is a whole run of the program and ends by stopping it, so the rights and the
        // installation kind are changed between runs. Every way to the add button is repeated for
        // each user: list, first row, record page.
        startProgram(user);
        auto* f = shownScreen<TFFMasterDetail>("acExplicatiiDocumenteFinanciare");
        EXPECT_NE(f, nullptr);
        if (!f)
            return false;
        // The id is read from the first row of the data and then clicked, so the test does not
        // depend on which ids the demo has.
        const QVariant first = f->BOMD()->Master()->value(0, F(f->BOMD()->Master(), "IdExplicatie"));
        EXPECT_TRUE(pv::test::ClickRow(f->DBGrid1(), "IdExplicatie", first));
        EXPECT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
        const bool add = offersAddLine(f);
        stopProgram();
        return add;
    };
    addUser(51, QStringLiteral("Cititor"));
    setRight(QStringLiteral("acExplicatiiDocumenteFinanciare"), pv::test::Right::View, 51);
    EXPECT_FALSE(offered(51));

    setHeadOffice(pv::test::HeadOffice::No);
    // User 1 is asked twice, and only the installation kind differs between the two runs. The
    // answer changes from no here to yes at the head office, so the kind of installation alone can
    // withhold the button from a user.
    EXPECT_FALSE(offered(1));

    setHeadOffice(pv::test::HeadOffice::Yes);
    EXPECT_TRUE(offered(1));
}

// Lookup definitions are checked against the catalogue before they are
// stored: nothing an administrator types reaches a statement unchecked.
TEST_P(FinancePersonsTest, AttributeLookupsAreCheckedWhereStored)
{
    auto* f = shownScreen<TFFParametriiAtribute>("acParametriiAtribute");
    ASSERT_NE(f, nullptr);
    ds::DataSet* m = f->BOParam()->Master();
    const auto type = [&](const char* editor, const char* text) { pv::test::Type(f, editor, QString::fromUtf8(text)); };
    struct Case {
        const char* table;
        const char* key;
        const char* shown;
        const char* order;
        const char* where;
        bool accepted;
    };
    // The first two rows are accepted. Each refused row differs from a plain valid definition in
    // one place: an unknown table or column, a missing key, or an order or condition that holds a
    // second statement, a comment, a subquery, an unclosed string or a parameter. A wrong result
    // thus points to one rule.
    const Case cases[] = {
        {"_Judet", "IdJudet", "Nume", "Nume desc, Cod", "IdTara = 2 and Nume like 'B%'", true},
        {"_judet", "idjudet", "nume", "", "", true}, // names without regard to case
        {"_NuExista", "IdJudet", "Nume", "", "", false},
        {"_Judet", "IdJudet", "NuExista", "", "", false},
        {"_Judet", "IdJudet", "Nume", "Nume; drop table _Judet", "", false},
        {"_Judet", "IdJudet", "Nume", "(select 1)", "", false},
        {"_Judet", "IdJudet", "Nume", "", "1 = 1; delete from _Judet", false},
        {"_Judet", "IdJudet", "Nume", "", "1 = 1 -- ", false},
        {"_Judet", "IdJudet", "Nume", "", "1 = 1 /* x */", false},
        {"_Judet", "IdJudet", "Nume", "", "IdJudet in (select IdPersoana from _Utilizator union select 1)", false},
        {"_Judet", "IdJudet", "Nume", "", "Nume = 'unclosed", false},
        {"_Judet", "IdJudet", "Nume", "", "IdJudet = :IdJudet", false},
        {"_Judet", "", "Nume", "", "", false},
    };
    // The number of accepted definitions also makes the names. The first two become "Parametru 1"
    // and "Parametru 2", and the refused ones after them all reuse "Parametru 3", which never gets
    // stored.
    int stored = 0;
    for (const Case& c : cases) {
        if (f->InRecordView)
            pv::test::ClickAction(f, "acMasterDetail"); // back to the list
        ASSERT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
        EXPECT_EQ(F(m, "IsDateTime")->asInteger(), 0);
        EXPECT_EQ(F(m, "IsTree")->asInteger(), 0);
        pv::test::Type(f, "edtName", QStringLiteral("Parametru %1").arg(stored + 1));
        type("edtLookupTable", c.table);
        type("edtKeyField", c.key);
        type("edtLookupField", c.shown);
        type("edtOrderField", c.order);
        type("edtWhereClause", c.where);
        const QString message = pressSave(f);
        // The expected result is compared with whether the screen stayed silent, not with the
        // wording, so messages may change freely. The inputs and the message are printed if the
        // two disagree.
        EXPECT_EQ(message.isEmpty(), c.accepted)
            << c.table << " " << c.shown << " " << c.order << " " << c.where << ": " << message.toStdString();
        if (message.isEmpty())
            ++stored;
        else
            pv::test::ClickAction(f, "acAnuleaza");
    }
    // The table must hold exactly the accepted definitions, so no refused one left a row behind.
    // The 42 counties checked next show that none of the typed statements was run.
    EXPECT_EQ(count(QStringLiteral("select count(*) from _AttributeParam")), stored);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _Judet")), 42);

    // A tree needs its key and parent columns.
    if (f->InRecordView)
        pv::test::ClickAction(f, "acMasterDetail");
    ASSERT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    type("edtName", "Arbore");
    type("edtLookupTable", "_CategoriiLucrariFB");
    type("edtKeyField", "IdCategoriiLucrariFB");
    type("edtLookupField", "Nume");
    ASSERT_TRUE(pv::test::Tick(pv::test::Control<QAbstractButton>(f, "chkIsTree")));
    EXPECT_EQ(F(m, "IsTree")->asInteger(), 1);
    // The tree is refused because its key and parent columns are still empty. Filling in those two
    // in the same record is enough for the next save to pass.
    EXPECT_FALSE(pressSave(f).isEmpty());
    type("edtTreeKey", "IdCategoriiLucrariFB");
    type("edtParentId", "IdParinte");
    EXPECT_EQ(pressSave(f), QString());
}

// What the parameter screen stores is what every list of values runs: a
// definition typed into its editors is stored exactly when the one builder
// of attribute lists accepts it (no function call, no subquery), and a
// value is shown through that builder, so a definition stored before the
// check (an older row) never runs what the builder refuses.
TEST_P(FinancePersonsTest, TheScreenStoresWhatTheListsRunAndNothingElse)
{
    auto* f = openScreen<TFFParametriiAtribute>(QStringLiteral("acParametriiAtribute"));
    ASSERT_NE(f, nullptr);
    // The text is typed key by key into the editor and then written to the record by updateRecord,
    // since the focus is not moved away as it would be by a user. Clearing first keeps old text
    // from being joined to the new.
    auto type = [&](const char* editor, const QString& text) {
        auto* e = f->findChild<wdg::DBEdit*>(QString::fromLatin1(editor));
        ASSERT_NE(e, nullptr) << editor;
        e->clear();
        QTest::keyClicks(e, text);
        e->updateRecord();
    };
    struct Case {
        const char* where;
        const char* order;
        bool stored;
    };
    // The conditions and orders that are stored use plain columns, constants, lists and ranges.
    // The others have a function call or a subquery, even where the function is harmless, because
    // the rule goes by the form of the expression and not by what it does.
    const Case cases[] = {
        {"IdTara = 2 and Nume like 'B%'", "Nume desc", true},
        {"Nume in ('Cluj', 'Arad') or IdJudet between 1 and 3", "", true},
        {"lower(Nume) = 'cluj'", "", false},
        {"IdTara in (select IdTara from _Tara)", "", false},
        {"exists (select 1 from _Persoana)", "", false},
        {"IdJudet = (select max(IdJudet) from _Judet)", "", false},
        {"IdTara = abs(-2)", "", false},
        {"", "lower(Nume)", false},
        {"", "(select 1)", false},
    };
    // The counter goes up for refused definitions too, so each case has a name of its own. The
    // query by name below can then tell whether this very case was stored.
    int n = 0;
    for (const Case& c : cases) {
        const QString name = QStringLiteral("Lista %1").arg(++n);
        if (f->InRecordView)
            pv::test::ClickAction(f, "acMasterDetail"); // back to the list
        ASSERT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
        type("edtName", name);
        type("edtLookupTable", QStringLiteral("_Judet"));
        type("edtKeyField", QStringLiteral("IdJudet"));
        type("edtLookupField", QStringLiteral("Nume"));
        type("edtWhereClause", QString::fromLatin1(c.where));
        type("edtOrderField", QString::fromLatin1(c.order));
        shown.clear();
        EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
        const bool stored =
            count(QStringLiteral("select count(*) from _AttributeParam where Name = '%1'").arg(name)) == 1;
        EXPECT_EQ(stored, c.stored) << c.where << " / " << c.order << ": " << shown.join(QLatin1Char(' ')).toStdString();
        // The builder the lists use says the same.
        bool builds = true;
        // The builder is called directly with the same table, columns, order and condition that
        // were typed. Its own exception type counts as a refusal; any other exception is not
        // caught here and fails the test.
        try {
            BuildAttributeLookupSQL(programConnection(),
                {QStringLiteral("_Judet"), QStringLiteral("IdJudet"), QStringLiteral("Nume"), QString(), QString(),
                    QString::fromLatin1(c.order), QString::fromLatin1(c.where)});
        } catch (const EQivException&) {
            builds = false;
        }
        // The builder is compared with what the screen really did, not with the expected value.
        // The two must agree even in a case where the expectation itself proves wrong.
        EXPECT_EQ(builds, stored) << c.where << " / " << c.order;
        if (!stored)
            pv::test::ClickAction(f, "acAnuleaza");
    }

    // Shown through the builder: a stored list binds its values; an older
    // row with a subquery runs nothing and shows no county.
    exec(QStringLiteral("insert into _AttributeParam (IdAttributeParam, Name, LookupTable, KeyField, LookupField, "
                        "WhereClause) values (991, 'Judet', '_Judet', 'IdJudet', 'Nume', 'Nume <> ''x'''), "
                        "(992, 'Vechi', '_Judet', 'IdJudet', 'Nume', 'IdJudet = (select min(IdJudet) from _Judet)')"));
    TFBODictionary* dict = FBODictionary();
    ASSERT_NE(dict, nullptr);
    // The helper returns the single integer a query gives, so it serves here to fetch an id and
    // not a number of rows.
    const int first = count(QStringLiteral("select min(IdJudet) from _Judet"));
    const QString firstName = scalar(QStringLiteral("select Nume from _Judet where IdJudet = %1").arg(first)).toString();
    ASSERT_FALSE(firstName.isEmpty());
    QString text;
    dict->GetAttributeValueText(first, QStringLiteral("991"), nullptr, text);
    EXPECT_EQ(text, firstName);
    // If the subquery of list 992 were run, it would find exactly this county, as both take the
    // lowest id. An empty text therefore shows that nothing was run. It also shows that the call
    // resets the text, which still held the county's name from the call before.
    dict->GetAttributeValueText(first, QStringLiteral("992"), nullptr, text);
    EXPECT_EQ(text, QString());
}

TEST_P(FinancePersonsTest, TheCatalogueListsFillOnRequestAndKeepTheUnderscore)
{
    auto* f = shownScreen<TFFParametriiAtribute>("acParametriiAtribute");
    ASSERT_NE(f, nullptr);
    TFBOParametriiAtribute* bo = f->BOParam();
    ASSERT_NE(bo, nullptr);
    // A click on the list's item, as a user picks it.
    const auto clickItem = [](QListWidget* list, QListWidgetItem* item) {
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        return list->currentItem() == item;
    };
    ASSERT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    // Opening the record page reads no tables. The lists are filled by their buttons alone, and
    // the column list needs a table name first.
    EXPECT_EQ(f->lstTabele->count(), 0);
    ASSERT_TRUE(pv::test::Click(f, "btnRecitesteColoane")); // no table named yet: no columns
    EXPECT_EQ(f->lstColoane->count(), 0);
    ASSERT_TRUE(pv::test::Click(f, "btnRecitesteTabele"));
    // This kind of match compares the whole text without regard to case, so it finds the table
    // whichever way the engine writes its name. For the same reason the stored names are put in
    // lower case before they are compared.
    const auto found = f->lstTabele->findItems(QStringLiteral("judet"), Qt::MatchFixedString);
    ASSERT_EQ(found.size(), 1); // shown without its underscore
    ASSERT_TRUE(clickItem(f->lstTabele, found[0]));
    ASSERT_TRUE(pv::test::Click(f, "btnTabel"));
    // The list shows the table without its underscore, but the definition must name the real
    // table. The button puts the underscore back, and the column list below is read by that name.
    EXPECT_EQ(F(bo->Master(), "LookupTable")->asString().toLower(), QStringLiteral("_judet"));
    ASSERT_TRUE(pv::test::Click(f, "btnRecitesteColoane"));
    const auto column = f->lstColoane->findItems(QStringLiteral("idtara"), Qt::MatchFixedString);
    ASSERT_EQ(column.size(), 1);
    ASSERT_TRUE(clickItem(f->lstColoane, column[0]));
    ASSERT_TRUE(pv::test::Click(f, "btnKeyField"));
    EXPECT_EQ(F(bo->Master(), "KeyField")->asString().toLower(), QStringLiteral("idtara"));
    ASSERT_TRUE(pv::test::ClickAction(f, "acAnuleaza"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from _AttributeParam")), 0);
}

TEST_P(FinancePersonsTest, TheThreeAttributeDictionariesShareOneSequence)
{
    setHeadOffice(pv::test::HeadOffice::Yes);
    // The program is started after the installation kind has been set, so the screens opened below
    // see the new setting.
    startProgram();
    QList<int> ids;
    for (const char* action : {"acAtributeProdus", "acAtributePartener", "acAtributePunctLucru"}) {
        SCOPED_TRACE(action);
        auto* f = shownScreen<TFFMaster>(action);
        ASSERT_NE(f, nullptr);
        wdg::DBGrid* grid = f->DBGrid1();
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Insert);
        const int row = grid->currentIndex().row();
        EXPECT_EQ(pressSave(f), QStringLiteral("Introduceti denumirea atributului!"));
        // The screen's action name serves as the attribute's name. It is different for each of the
        // three screens, so the id can be looked up by it afterwards.
        pv::test::TypeInCell(grid, row, "Nume", QString::fromLatin1(action));
        EXPECT_EQ(pressSave(f), QString());
        ids << count(QStringLiteral("select IdElemDic from _ElemDictionar where Nume = '%1'").arg(QLatin1String(action)));
        f->close();
    }
    // Ids that rise from one screen to the next show that the three dictionaries draw on one
    // sequence. With separate sequences they could repeat, although all three kinds of row share
    // one table.
    EXPECT_LT(ids[0], ids[1]);
    EXPECT_LT(ids[1], ids[2]);
    // Ordering by id gives back the order in which the screens were used, so the three values show
    // which dictionary each screen wrote to: products -612, partners -611, work points -613.
    EXPECT_EQ(
        rows(QStringLiteral("select IdDic from _ElemDictionar where Nume like 'acAtribute%' order by IdElemDic")),
        (QStringList{QStringLiteral("-612"), QStringLiteral("-611"), QStringLiteral("-613")}));
}

TEST_P(FinancePersonsTest, RouteDaysMakeTheCalendar)
{
    // Routes are kept at a location.
    setHeadOffice(pv::test::HeadOffice::No);
    startProgram();
    auto* f = openScreen<TFFNomenclatorDetaliu>(QStringLiteral("acRutaLivrare"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    auto* bo = qobject_cast<TFBORutaLivrare*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    // This collector lives through the whole test, unlike the one in the save helper. Its lines
    // must be cleared before the second save, or the first refusal would be taken for a new one.
    pv::test::Said said;
    ASSERT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    EXPECT_EQ(F(m, "Calendar")->asString(), QStringLiteral("0000000"));
    EXPECT_EQ(F(m, "Z1")->displayText(), QStringLiteral("."));
    // The name typed, Monday and Friday ticked.
    pv::test::Type(f, "edNume", QStringLiteral("Arad Nord"));
    for (const char* day : {"edZ1", "edZ5"}) {
        auto* box = pv::test::Control<QAbstractButton>(f, day);
        ASSERT_NE(box, nullptr) << day;
        ASSERT_TRUE(pv::test::Tick(box));
    }
    // The calendar has one character per day, Monday first. Ticking days 1 and 5 turns 0000000
    // into 1000100, and the day fields show an X for 1 and a dot for 0.
    EXPECT_EQ(F(m, "Calendar")->asString(), QStringLiteral("1000100"));
    EXPECT_EQ(F(m, "Z1")->displayText(), QStringLiteral("X"));
    // A work point row left empty stops the save.
    ASSERT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_EQ(said.text(), "Introduceti punctul de lucru!");
    // Esc in the lines takes the empty row back; the route saves.
    said.lines.clear();
    wdg::DBGrid* lines = f->DBGrid2();
    // The focus must be on the lines, because Escape goes to the grid that has it and takes back
    // that grid's pending row. The route itself, with its name and days, stays in the record and
    // can be saved.
    lines->setFocus();
    QTest::keyClick(lines, Qt::Key_Escape);
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(scalar(QStringLiteral("select Calendar from _RutaLivrare where Nume = 'Arad Nord'")).toString(),
        QStringLiteral("1000100"));
}

TEST_P(FinancePersonsTest, ProductTypeAccountsChangeOnlyThroughTheirOperations)
{
    exec(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv) values "
                        "(-6101, 'Cont stoc', -610, 1), (-6102, 'Cont venit', -610, 1)"));
    // One row per posting kind, the schema's own kinds among them.
    const int kinds = scalar(QStringLiteral("select count(*) from _ElemDictionar where IdDic = -610")).toInt();
    setHeadOffice(pv::test::HeadOffice::No);
    startProgram();
    auto* f = shownScreen<TFFMasterDetail>("acTipProdus");
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOTipProdus*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    ds::DataSet* d = bo->Detail();
    wdg::DBGrid* lines = f->DBGrid2();
    // The record page is left before it is opened again, so that a later call reads the lines anew
    // from the database. The test relies on this at its end.
    const auto enter = [&] {
        if (f->InDetailView)
            pv::test::ClickAction(f, "acMasterDetail");
        EXPECT_TRUE(pv::test::ClickRow(f->DBGrid1(), "Nume", QStringLiteral("Marfa")));
        EXPECT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    };
    ASSERT_NO_FATAL_FAILURE(enter());
    const int type = F(m, "IdElemDic")->asInteger();
    // Every kind has its line even when no account is set for it, so the number of lines equals
    // the number of kinds and not the number of stored rows.
    ASSERT_EQ(d->recordCount(), kinds);

    // Rows are neither added, deleted nor edited by hand: the screen offers
    // no "Adauga", Insert adds nothing; the object's own guards stand
    // under the read-only grid.
    EXPECT_FALSE(offersAddLine(f));
    lines->setFocus();
    QTest::keyClick(lines, Qt::Key_Insert);
    EXPECT_EQ(d->recordCount(), kinds);
    // The data set itself refuses these calls by throwing, so code that goes round the grid is
    // stopped as well. The count afterwards shows that the refused calls left no half-made row.
    EXPECT_ANY_THROW(d->append());
    EXPECT_ANY_THROW(d->deleteRecord());
    EXPECT_ANY_THROW(d->edit());
    EXPECT_EQ(d->recordCount(), kinds);

    // The account chosen with the "..." of the row's account cell.
    const auto choose = [&](int kind, const char* symbol) {
        // The row must be current before the cell's button is clicked, as its number is read from
        // the current index. The object that answers the account picker is created before the
        // click, because the click opens it.
        ASSERT_TRUE(pv::test::ClickRow(lines, "IdElemDic", kind));
        pv::test::AccountPicking pick(QString::fromLatin1(symbol));
        ASSERT_TRUE(pv::test::ClickCellButton(lines, lines->currentIndex().row(), QStringLiteral("Cont")));
        EXPECT_TRUE(pick.picked);
    };
    choose(-6101, "371");
    choose(-6102, "707");
    EXPECT_EQ(pressSave(f), QString());
    const QString stored = QStringLiteral("select IdTipContare, Cont, SymbolCont, IdAccount from _TipProdusContare "
                                          "where IdTipProdus = %1 order by IdTipContare")
                               .arg(type);
    // Each row names the chart's own account.
    const auto account = [&](const char* symbol) {
        return scalar(QStringLiteral("select IdAccount from _C_Account where Symbol = '%1'").arg(QLatin1String(symbol))).toString();
    };
    const QString revenue = QStringLiteral("-6102|707 - Venituri din vanzarea marfurilor|707|") + account("707");
    // Row -6102 comes first because it is the lower number. There are just two rows, although more
    // kinds are listed: a kind without an account stores nothing.
    EXPECT_EQ(rows(stored), (QStringList{revenue, QStringLiteral("-6101|371 - Marfuri|371|") + account("371")}));

    // A cleared account (Delete on its row) deletes the stored row; the
    // kind stays listed.
    ASSERT_TRUE(pv::test::ClickRow(lines, "IdElemDic", -6101));
    // Delete here empties the account and leaves the line, whereas deleting the line itself
    // throws, as checked above. After the save one stored row remains, and the reread still lists
    // all the kinds.
    QTest::keyClick(lines, Qt::Key_Delete);
    EXPECT_EQ(pressSave(f), QString());
    EXPECT_EQ(rows(stored), QStringList{revenue});
    ASSERT_NO_FATAL_FAILURE(enter()); // read again
    EXPECT_EQ(d->recordCount(), kinds);
}

// The bank's record page edits the bank and its address; its county and
// town boxes narrow their lists to the bank's country and county when they
// drop down.
TEST_P(FinancePersonsTest, TheBankCardNarrowsCountiesAndTownsAsTheyDropDown)
{
    auto* f = shownScreen<TFFBanca>("acBanca");
    ASSERT_NE(f, nullptr);
    TFBOBanca* bo = f->Banca();
    ASSERT_NE(bo, nullptr);
    // The editors are looked up by object name, as the typing helpers do with theirs, so a renamed
    // or missing one is reported here by its name.
    for (const char* name : {"edtNume", "edtAdresa", "edtSector", "edtTelefon", "edtFax", "edtEmail", "edtWebPage",
                             "edtPersoana", "edtCodExport", "chkActiv"})
        EXPECT_NE(f->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    ASSERT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    ASSERT_TRUE(f->InRecordView);
    ds::DataSet* m = bo->Master();
    auto* counties = bo->Component<ds::DataSet>(QStringLiteral("qJudet"));
    auto* towns = bo->Component<ds::DataSet>(QStringLiteral("qOras"));
    const auto name = [&](const char* table, const char* key, int id) {
        return scalar(QStringLiteral("select Nume from %1 where %2 = %3").arg(QLatin1String(table), QLatin1String(key)).arg(id))
            .toString();
    };
    // What a click on the box's arrow does.
    auto dropDown = [](QComboBox* box) {
        box->showPopup();
        box->hidePopup();
    };
    ASSERT_TRUE(pv::test::Pick(f, "cbTara", name("_Tara", "IdTara", 1))); // a country without counties
    dropDown(f->cbJudet);
    EXPECT_EQ(counties->recordCount(), 0);
    // The box itself must be as empty as the list behind it, so that no county of another country
    // can still be picked from it.
    EXPECT_EQ(f->cbJudet->count(), 0);
    ASSERT_TRUE(pv::test::Pick(f, "cbTara", name("_Tara", "IdTara", 2)));
    dropDown(f->cbJudet);
    EXPECT_EQ(counties->recordCount(), count(QStringLiteral("select count(*) from _Judet where IdTara = 2")));
    EXPECT_EQ(f->cbJudet->count(), counties->recordCount());
    ASSERT_TRUE(pv::test::Pick(f, "cbJudet", name("_Judet", "IdJudet", 14)));
    EXPECT_EQ(F(m, "IdJudet")->asInteger(), 14);
    dropDown(f->cbOras);
    EXPECT_EQ(towns->recordCount(), count(QStringLiteral("select count(*) from _Oras where IdJudet = 14")));
    // Narrowed to one county, the boxes' lists still leave every bank its
    // county's and town's name.
    EXPECT_EQ(F(m, "Oras")->asString(), QString()); // none chosen yet
    ASSERT_TRUE(pv::test::Pick(f, "cbOras", towns->value(0, F(towns, "Nume")).toString()));
    EXPECT_FALSE(F(m, "Oras")->asString().isEmpty());
    pv::test::Type(f, "edtNume", QStringLiteral("Banca Test"));
    EXPECT_EQ(pressSave(f), QString());
    // Another bank's address moved by another session; the list read again.
    exec(QStringLiteral("update _Adresa set IdJudet = 15, IdOras = (select min(IdOras) from _Oras where IdJudet = 15) "
                        "where IdAdresa = (select min(IdAdresa) from _Banca where Nume <> 'Banca Test')"));
    if (f->InRecordView)
        pv::test::ClickAction(f, "acMasterDetail");
    ASSERT_TRUE(pv::test::ClickAction(f, "acReciteste"));
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "IdJudet", 15));
    // The county list was last narrowed for country 2 and the town list for county 14, yet this
    // bank lies in county 15. Its names must still appear, so they cannot come from the narrowed
    // lists.
    EXPECT_EQ(F(m, "Judet")->asString(), name("_Judet", "IdJudet", 15));
    EXPECT_FALSE(F(m, "Oras")->asString().isEmpty());
    // The new bank must still be in county 14: the update above moved the address of a different
    // bank, and rereading the list must not alter this one.
    EXPECT_EQ(count(QStringLiteral("select count(*) from _Banca B join _Adresa A on A.IdAdresa = B.IdAdresa "
                                   "where B.Nume = 'Banca Test' and A.IdJudet = 14")),
              1);
}

// The person's record page: the links to imported persons show the name of
// each one's latest import; a link is one pair, so removing one keeps the
// person's others; the person's links go with the person.
TEST_P(FinancePersonsTest, APersonsLinksToImportedPersonsAreKeptPerPair)
{
    // Person E1 was imported twice, in sessions 1 and 2, under different names and the second time
    // with spaces around them. The expected "Popescu Ion" below therefore proves both that the
    // later session wins and that the spaces are trimmed.
    exec(QStringLiteral("insert into ImpPerson (ImportSessionId, ExtPersonId, LastName, FirstName) values "
                        "(1, 'E1', 'Popa', 'Ion'), (2, 'E1', ' Popescu ', 'Ion '), (1, 'E2', 'Marin', 'Ana')"));
    exec(QStringLiteral("insert into _Persoana (IdPersoana, Nume) values (990, 'Plecat')"));
    // The same imported person is linked to two persons, 101 and 990. This is what shows later
    // whether a deletion goes by the pair or by the imported id alone.
    exec(QStringLiteral("insert into linkPerson (ExtPersonId, IdPersoana) values ('E1', 101), ('E1', 990)"));
    auto* f = openScreen<TFFPersoana>(QStringLiteral("acPersoana"));
    ASSERT_NE(f, nullptr);
    TFBOPersoana* bo = f->Persoana();
    ASSERT_NE(bo, nullptr);
    auto* edit = f->findChild<wdg::DBEdit*>(QStringLiteral("edtCentruCost"));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->readOnly()); // chosen with "..." only
    EXPECT_NE(f->btnCentruCost, nullptr);
    ds::DataSet* m = bo->Master();
    ASSERT_TRUE(m->locate(QStringLiteral("IdPersoana"), 101));
    f->acMasterDetailExecute();
    ASSERT_TRUE(f->InRecordView);
    auto* links = bo->Component<ds::DataSet>(QStringLiteral("linkPerson"));
    ASSERT_EQ(links->recordCount(), 1);
    EXPECT_EQ(F(links, "Gestiune")->asString(), QStringLiteral("Popescu Ion"));
    EXPECT_EQ(f->DBGridLink->dataSource()->dataSet(), links);

    links->append();
    F(links, "ExtPersonId")->setValue(QStringLiteral("E2"));
    links->post();
    // The new link was given the imported id alone; the person's id is filled in from the record
    // it belongs to.
    EXPECT_EQ(F(links, "IdPersoana")->asInteger(), 101);
    EXPECT_EQ(saveMessage(bo), QString());
    ASSERT_TRUE(links->locate(QStringLiteral("ExtPersonId"), QStringLiteral("E1")));
    links->deleteRecord();
    EXPECT_EQ(saveMessage(bo), QString());
    // Removing E1 from person 101 must leave E1 with person 990, which a deletion by the imported
    // id alone would also have removed. The order is by person first, so E2 of 101 comes before E1
    // of 990.
    EXPECT_EQ(rows(QStringLiteral("select ExtPersonId, IdPersoana from linkPerson order by IdPersoana, ExtPersonId")),
              (QStringList{QStringLiteral("E2|101"), QStringLiteral("E1|990")}));

    ASSERT_TRUE(m->locate(QStringLiteral("IdPersoana"), 990));
    m->deleteRecord();
    // Deleting the person and saving once must also remove the link, without the links being
    // touched by hand.
    EXPECT_EQ(saveMessage(bo), QString());
    EXPECT_EQ(count(QStringLiteral("select count(*) from linkPerson where IdPersoana = 990")), 0);
}

// A person's bank accounts are chosen among the company's own accounts and
// shown by their number, currency and bank; another partner's accounts are
// no choice, but one stored earlier still shows its number.
TEST_P(FinancePersonsTest, APersonsBankAccountsAreTheCompanysOwnAccounts)
{
    exec(QStringLiteral("insert into _Banca (IdBanca, Nume, IsActiv) values (9901, 'Banca Proprie', 1)"));
    // Account 99001 belongs to the company named by the setting, account 99002 to firm 1001. Both
    // are stored for person 101 below, past the screen, so that the person has one account the
    // list offers and one it does not.
    exec(QStringLiteral("insert into _ContBanca (IdContBanca, IdFirma, IdBanca, IdValuta, NrCont) values "
                        "(99001, (select cast(Valoare as integer) from _Initializari where Nume = 'HostIdFirma'), "
                        "9901, (select min(IdValuta) from _Valuta), 'RO49AAAA1B31007593840000'), "
                        "(99002, 1001, 9901, null, 'RO09BCYP0000001234567890')"));
    exec(QStringLiteral("insert into _PersoanaEx (IdPersoana, IBAN) values (101, 'RO49AAAA1B31007593840000'), "
                        "(101, 'RO09BCYP0000001234567890')"));
    const QString currency = scalar(QStringLiteral("select Nume from _Valuta where IdValuta = (select min(IdValuta) from _Valuta)")).toString();
    const QString shown = QStringLiteral("RO49AAAA1B31007593840000 - ") + currency + QStringLiteral(" ___  Banca Proprie");
    auto* f = openScreen<TFFPersoana>(QStringLiteral("acPersoana"));
    ASSERT_NE(f, nullptr);
    TFBOPersoana* bo = f->Persoana();
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "IdPersoana", 101));
    ASSERT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    auto* iban = bo->Component<ds::DataSet>(QStringLiteral("IBAN"));
    ASSERT_EQ(iban->recordCount(), 2);
    ASSERT_TRUE(iban->locate(QStringLiteral("IBAN"), QStringLiteral("RO49AAAA1B31007593840000")));
    // For the company's own account the number is followed by its currency and bank. The raw
    // number stays in the IBAN field, by which the row was located.
    EXPECT_EQ(F(iban, "NrCont")->asString(), shown);
    // The grid shows and edits the account through the lookup.
    wdg::DBGrid* grid = f->DBGridIBAN;
    ASSERT_EQ(grid->dataSource()->dataSet(), iban);
    const int column = grid->columns().indexOf(QStringLiteral("NrCont"));
    ASSERT_GE(column, 0);
    // RO09 sorts before RO49, so the company's account is in row 1 and the other partner's in row
    // 0. The latter is not in the lookup, and the grid shows its bare number instead of an empty
    // cell.
    EXPECT_EQ(grid->cellText(1, column), shown); // ordered by IBAN
    EXPECT_EQ(grid->cellText(0, column), QStringLiteral("RO09BCYP0000001234567890"));
    EXPECT_LT(grid->columns().indexOf(QStringLiteral("IBAN")), 0);

    auto* accounts = bo->Component<ds::DataSet>(QStringLiteral("qContBanca"));
    ASSERT_TRUE(accounts->isActive());
    EXPECT_TRUE(accounts->locate(QStringLiteral("NrCont"), QStringLiteral("RO49AAAA1B31007593840000")));
    EXPECT_FALSE(accounts->locate(QStringLiteral("NrCont"), QStringLiteral("RO09BCYP0000001234567890")));
}

// The links come from another program's transfer: a database without them
// still shows its persons.
TEST_P(FinancePersonsTest, APersonShowsWithoutTheLinksTable)
{
    exec(QStringLiteral("drop table linkPerson"));
    auto* f = openScreen<TFFPersoana>(QStringLiteral("acPersoana"));
    ASSERT_NE(f, nullptr);
    ds::DataSet* m = f->Persoana()->Master();
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "IdPersoana", 101));
    ASSERT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    EXPECT_TRUE(f->InRecordView);
    EXPECT_EQ(F(m, "IdPersoana")->asInteger(), 101);
    // The data set of the links exists but stays closed when its table is missing. Code that uses
    // it has to check that it is active before reading it.
    EXPECT_FALSE(f->Persoana()->Component<ds::DataSet>(QStringLiteral("linkPerson"))->isActive());
}

// The equivalent cost centre is chosen among the active centres of the
// types the setting names (all types when it names none).
TEST_P(FinancePersonsTest, ThePersonsCostCentresFollowTheTypesSetting)
{
    // A company without versions of its cost-centre tree (the demo has one).
    exec(QStringLiteral("delete from _C_CentruCostIstoric"));
    // The history rows went first because they refer to both a version and a centre. With no
    // versions left, the list is taken from the centres themselves.
    exec(QStringLiteral("delete from _C_CentruCostVersiune"));
    exec(QStringLiteral("delete from _C_CentruCost"));
    exec(QStringLiteral("insert into _C_CentruCost (IdCentruCost, IdTipCentruCost, Name, IsActiv) values "
                        "(901, 1, 'Vanzari', 1), (902, 2, 'Depozit', 1), (903, 3, 'Transport', 1), "
                        "(904, 2, 'Inchis', 0)"));
    auto* bo = screenBO<TFBOPersoana>("acPersoana");
    ASSERT_NE(bo, nullptr);
    auto* centres = bo->Component<ds::DataSet>(QStringLiteral("qCentruCost"));
    auto names = [&] {
        QStringList out;
        for (int row = 0; row < centres->recordCount(); ++row)
            out << centres->value(row, F(centres, "CentruCost")).toString();
        return out;
    };
    // Centre 904 has type 2 but is inactive, so it is missing even from the case that names type
    // 2. The names are expected in alphabetical order. Setting 12 must give nothing, though types
    // 1 and 2 both exist.
    const struct {
        const char* setting;
        QStringList names;
    } cases[] = {
        {"", {"Depozit", "Transport", "Vanzari"}},
        {"2", {"Depozit"}},
        {"1, 3", {"Transport", "Vanzari"}},
        {"12", {}}, // a type is named whole, not by its digits
    };
    for (const auto& c : cases) {
        exec(QStringLiteral("update _Initializari set Valoare = '%1' where Nume = 'Tipuri centru cost persoana'")
                 .arg(QString::fromLatin1(c.setting)));
        // The setting was changed directly in the table, so the list has to be refreshed before it
        // follows the new types. Without this call it would still hold the names of the previous
        // case.
        bo->RefreshCostCentres();
        EXPECT_EQ(names(), c.names) << c.setting;
    }
}

// Where cost centres are kept in versions, the list is the version valid at
// the server's date (from its start up to, not including, its end).
TEST_P(FinancePersonsTest, ThePersonsCostCentresAreThoseOfTheVersionValidToday)
{
    // The day is taken from the database server, because the list is cut by that clock. Using the
    // local date could make the test fail around midnight or with clocks that differ.
    const QDate today = scalar(QStringLiteral("select getdate()")).toDateTime().date();
    auto day = [](const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); };
    exec(QStringLiteral("insert into _C_CentruCost (IdCentruCost, IdTipCentruCost, Name, IsActiv) values "
                        "(911, 1, 'Centru', 1), (912, 1, 'Fiu', 1), (913, 2, 'Alt tip', 1)"));
    // Version 71 ends today, 72 starts today and 73 starts in 30 days with no end. Today lies on
    // the border of 71 and 72, and as the end does not count, 72 alone is valid.
    exec(QStringLiteral("insert into _C_CentruCostVersiune (IdVersiune, DataInceput, DataSfarsit) values "
                        "(71, '%1', '%2'), (72, '%2', '%3'), (73, '%3', null)")
             .arg(day(today.addYears(-2)), day(today), day(today.addDays(30))));
    exec(QStringLiteral("insert into _C_CentruCostIstoric (IdCentruCostIstoric, IdCentruCost, IdVersiune, Name, Cod, "
                        "IdP, IsActiv) values (1, 911, 71, 'Vechi', 'V', null, 1), (2, 911, 72, 'Curent', 'C', null, 1), "
                        "(3, 912, 72, 'Fiu', 'F', 911, 1), (4, 913, 72, 'Alt tip', 'A', null, 1), "
                        "(5, 911, 73, 'Viitor', 'X', null, 1)"));
    exec(QStringLiteral("update _Initializari set Valoare = '1' where Nume = 'Tipuri centru cost persoana'"));
    auto* bo = screenBO<TFBOPersoana>("acPersoana");
    ASSERT_NE(bo, nullptr);
    bo->RefreshCostCentres();
    auto* centres = bo->Component<ds::DataSet>(QStringLiteral("qCentruCost"));
    QStringList got;
    for (int row = 0; row < centres->recordCount(); ++row)
        got << centres->value(row, F(centres, "CentruCost")).toString() + QLatin1Char('/')
                + centres->value(row, F(centres, "IdP")).toString();
    // The name is the one the valid version gives, "Curent", and not "Centru" from the centre
    // itself. A centre without a parent shows 0, and "Fiu" names its parent 911. "Alt tip" is in
    // the version too but has type 2, while the setting asks for type 1.
    EXPECT_EQ(got, (QStringList{QStringLiteral("Curent/0"), QStringLiteral("Fiu/911")}));
}

// The attribute parameters have a record page of their own; "Anuleaza"
// keeps it.
TEST_P(FinancePersonsTest, AnAttributeParameterIsEditedOnItsRecordPage)
{
    auto* f = shownScreen<TFFParametriiAtribute>("acParametriiAtribute");
    ASSERT_NE(f, nullptr);
    for (const char* name : {"edtName", "chkIsDateTime", "chkIsTree", "edtLookupTable", "edtLookupField", "edtKeyField",
                             "edtTreeKey", "edtParentId", "edtWhereClause", "edtOrderField", "edtWidth", "btnTabel",
                             "btnKeyField", "btnRecitesteTabele", "btnRecitesteColoane"})
        EXPECT_NE(f->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    // The table list must lie inside the record panel, so that it is shown with the record page
    // and not beside the list of parameters.
    EXPECT_TRUE(f->pnlDetaliuMaster()->isAncestorOf(f->lstTabele));
    ASSERT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    ASSERT_TRUE(f->InRecordView);
    ds::DataSet* m = f->BOParam()->Master();
    EXPECT_EQ(m->state(), ds::DataSetState::Insert);
    pv::test::Type(f, "edtName", QStringLiteral("Renuntat"));
    ASSERT_TRUE(pv::test::ClickAction(f, "acAnuleaza"));
    // Cancelling drops the new record but does not go back to the list. The loops in the other
    // tests therefore leave the record page themselves before they start the next definition.
    EXPECT_TRUE(f->InRecordView);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _AttributeParam where Name = 'Renuntat'")), 0);
}

} // namespace

// Parameterised tests do not run until they are instantiated. This line supplies the engines, so
// each test above runs once for each of them.
PV_INSTANTIATE_DB_TEST(FinancePersonsTest);
