// The bonus definitions screen, both engines: the checks of a definition
// as a table typed on its page; a product and a category exclude each
// other; "Adauga toate persoanele" never lists a person twice.
#include <gtest/gtest.h>

#include <QAction>

#include "framework/data/MessageHook.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DataSource.h"
#include "sales/bonuses/BODefinireBonusuri.h"
#include "sales/bonuses/FDefinireBonusuri.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/MenuInput.h"
#include "tests/support/UserInput.h"

using namespace pv;
using pv::test::ClickAction;
using pv::test::Pick;
using pv::test::Type;

namespace {

// A test drives the real screen and then looks in two places: the message texts collected by the
// hook and the rows stored in the database. A screen that reports an error but still writes, or
// refuses silently, fails one of the two.
class BonusDefinitionTest : public pv::test::ScreenTest {
protected:
    // Grows through the whole test, so a test clears it just before the action whose messages it
    // judges.
    QStringList said;
    // Held by pointer so that it can start after the base set-up and end before the base
    // tear-down; its lambda captures this fixture and must not outlive it.
    std::unique_ptr<ScopedMessageHook> hook;

    void SetUp() override
    {
        ScreenTest::SetUp();
        // A skip or fatal failure in the base set-up only returns from that function, so it has to
        // be asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The exclusion test picks this category by its name and expects the id 99101 back in the
        // definition.
        exec(QStringLiteral("insert into _ProdusCategorie (IdProdusCategorie, Denumire) values (99101, 'Categoria bonus')"));
        hook = std::make_unique<ScopedMessageHook>([this](const MessageRequest& m) {
            said << m.text;
            // A box with only an OK button gets OK; other boxes are questions and get Yes, which
            // lets a cancel or a delete go through.
            return m.buttons == MessageButtons::Ok ? MessageButton::Ok : MessageButton::Yes;
        });
    }
    void TearDown() override
    {
        hook.reset();
        ScreenTest::TearDown();
    }
    void exec(const QString& sql) { programConnection().execute(sql); }

    TFFDefinireBonusuri* open()
    {
        auto* f = openScreen<TFFDefinireBonusuri>(QStringLiteral("acBonusuri"));
        if (!f)
            return nullptr;
        mainForm().show();
        f->show();
        return f;
    }
    // The date typed into its box, Enter.
    static void pickDate(QWidget* f, const char* name, const QDate& day) { pv::test::PickDate(f, name, day); }
    // Taking the smallest name makes repeated calls give the same product, so the exclusion test
    // picks the same one before and after the category.
    QString product()
    {
        return scalar(QStringLiteral("select min(Nume) from _Produs where IsActiv = 1")).toString();
    }
};

} // namespace

TEST_P(BonusDefinitionTest, ADefinitionNeedsAProductOrCategoryAPercentAndAPeriod)
{
    TFFDefinireBonusuri* f = open();
    ASSERT_NE(f, nullptr);
    struct Case {
        // The percent is kept as text to be typed, which allows an empty one and one out of range;
        // an empty percent or an invalid date means that the box is left untouched.
        bool product;
        const char* percent;
        QDate from, to;
        const char* error;  // "" stored
    };
    const QDate mar1(2025, 3, 1), mar31(2025, 3, 31);
    // A refused row breaks one rule and keeps the other fields valid, so its message can come from
    // that rule alone. The limits differ: 0 is refused, 100 is accepted and 100.5 is refused. The
    // last row also shows that a period of one day, March 1 to March 1, is stored.
    const Case cases[] = {
        {false, "5", mar1, mar31, "Alegeti produsul sau categoria!"},
        {true, "", mar1, mar31, "Introduceti un procent intre 0 si 100!"},
        {true, "0", mar1, mar31, "Introduceti un procent intre 0 si 100!"},
        {true, "100.5", mar1, mar31, "Introduceti un procent intre 0 si 100!"},
        {true, "5", QDate(), mar31, "Introduceti data de inceput!"},
        {true, "5", mar1, QDate(), "Introduceti data de sfarsit!"},
        {true, "5", mar31, mar1, "Data de sfarsit trebuie sa fie mai mare sau egala decat data de inceput!"},
        {true, "100", mar1, mar1, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The number makes the description unique to the case, \"Definitie 1\" to \"Definitie 8\",
        // and the count below finds the case's row by it.
        const QString text = QStringLiteral("Definitie %1").arg(++n);
        SCOPED_TRACE(text.toStdString() + " " + c.error);
        ClickAction(f, "acNewMaster");
        if (c.product)
            Pick(f, "cbProdus", product());
        if (*c.percent)
            Type(f, "edProcent", QLatin1String(c.percent));
        if (c.from.isValid())
            pickDate(f, "edDataInceput", c.from);
        if (c.to.isValid())
            pickDate(f, "edDataSfarsit", c.to);
        Type(f, "edDescriere", text);
        said.clear();
        ClickAction(f, "acSalveaza");
        const int stored =
            scalar(QStringLiteral("select count(*) from _DefinireBonus where Descriere = '%1'").arg(text)).toInt();
        if (*c.error) {
            EXPECT_TRUE(said.contains(QLatin1String(c.error))) << said.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(stored, 0);
            ClickAction(f, "acAnuleaza"); // the question answered Yes
        } else {
            EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(stored, 1);
        }
        // Pressed only while the detail view is still shown, so that the next case starts its new
        // definition from the list.
        if (f->InDetailView)
            ClickAction(f, "acMasterDetail");
    }
}

TEST_P(BonusDefinitionTest, ProductAndCategoryExcludeEachOtherAndPersonsAreListedOnce)
{
    TFFDefinireBonusuri* f = open();
    ASSERT_NE(f, nullptr);
    ClickAction(f, "acNewMaster");
    Pick(f, "cbProdus", product());
    Pick(f, "cbCategorie", QStringLiteral("Categoria bonus"));
    // The exclusion is read from the record's fields, not from the boxes. Product, category,
    // product again: the second pick must clear the first, and the third must clear the second.
    ds::DataSet* m = f->dsMaster()->dataSet();
    EXPECT_TRUE(m->fieldByName(QStringLiteral("IdProdus"))->isNull());
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdCategorieProdus"))->asInteger(), 99101);
    Pick(f, "cbProdus", product());
    EXPECT_FALSE(m->fieldByName(QStringLiteral("IdProdus"))->isNull());
    EXPECT_TRUE(m->fieldByName(QStringLiteral("IdCategorieProdus"))->isNull());

    // The remaining fields are filled with valid values, as the save below has to pass the checks
    // of the table test.
    Type(f, "edProcent", QStringLiteral("4"));
    pickDate(f, "edDataInceput", QDate(2025, 1, 1));
    pickDate(f, "edDataSfarsit", QDate(2025, 12, 31));
    Type(f, "edDescriere", QStringLiteral("Toate persoanele"));
    // "Adauga toate persoanele" in the persons' right-click menu, twice.
    for (int twice = 0; twice < 2; ++twice)
        pv::test::ChooseInPopup(f->DBGrid2()->viewport(), QPoint(10, 10), QStringLiteral("Adauga toate persoanele"));
    said.clear();
    ClickAction(f, "acSalveaza");
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
    const int persons = scalar(QStringLiteral("select count(*) from _Persoana")).toInt();
    // With no persons the comparison below would be 0 with 0 and prove nothing.
    ASSERT_GT(persons, 0);
    // Counts rows, not distinct persons: with 12 persons, a second \"Adauga toate persoanele\"
    // that added them again would give 24.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DefinireBonusXPersoana X inner join _DefinireBonus B on "
                                    "B.IdDefinireBonus = X.IdDefinireBonus where B.Descriere = 'Toate persoanele'"))
                  .toInt(),
              persons);

    // "Stergere" takes the definition and its persons away at the save.
    said.clear();
    ClickAction(f, "acDeleteMaster");
    ClickAction(f, "acSalveaza");
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DefinireBonus where Descriere = 'Toate persoanele'")).toInt(), 0);
    // Once the head is gone its persons can't be found by description, so this looks for rows
    // whose definition no longer exists.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DefinireBonusXPersoana X where not exists (select 1 from "
                                    "_DefinireBonus B where B.IdDefinireBonus = X.IdDefinireBonus)")).toInt(),
              0);
}

PV_INSTANTIATE_DB_TEST(BonusDefinitionTest);
