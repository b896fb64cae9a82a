// The bonus lists, both engines: the bonuses the screen computes from raw
// invoices, collections and definitions, against figures worked by hand;
// a percent typed on a line; a recalculation answered "No" or cancelled
// keeps the stored list; undoing or deleting a confirmed list needs the
// confirming right, and deleting removes the lines with the head.
#include <gtest/gtest.h>

#include <QAction>
#include <QTreeWidget>

#include "framework/data/MessageHook.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include "sales/bonuses/BOAcordareBonus.h"
#include "sales/bonuses/BonusGroupTree.h"
#include "sales/bonuses/FAcordareBonus.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/MenuInput.h"
#include "tests/support/UserInput.h"

using namespace pv;
using pv::test::ClickAction;
using pv::test::Click;
using pv::test::Right;
using pv::test::Type;
using pv::test::TypeInCell;

namespace {

class BonusListTest : public pv::test::ScreenTest {
protected:
    QStringList said;
    MessageButton answer = MessageButton::Yes;
    std::unique_ptr<ScopedMessageHook> hook;

    void SetUp() override
    {
        ScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        hook = std::make_unique<ScopedMessageHook>([this](const MessageRequest& m) {
            said << m.text;
            return m.buttons == MessageButtons::Ok ? MessageButton::Ok : answer;
        });
    }
    void TearDown() override
    {
        hook.reset();
        ScreenTest::TearDown();
    }
    void exec(const QString& sql) { programConnection().execute(sql); }
    // A day as the program stores it.
    static QString stored(const char* day)
    {
        const QString d = QLatin1String(day);
        return d.size() == 10 ? d + QStringLiteral(" 00:00:00.000") : d + QStringLiteral(".000");
    }

    // An invoice of the agent with its payable value.
    void invoice(int id, int type, const char* date, int agent, int confirmed, int cancelled, const char* payable)
    {
        exec(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdTipTran, "
                            "IdOperator, NumarDocument, ValDocument, Partener) values (1, %1, '%2', %3, %4, %5, 1, "
                            "'F%1', %6, 'Client bonus')")
                 .arg(id).arg(stored(date)).arg(cancelled).arg(confirmed).arg(type).arg(QLatin1String(payable)));
        exec(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ValDePlata, RestDePlata) values (1, %1, %2, %2)")
                 .arg(id).arg(QLatin1String(payable)));
        exec(QStringLiteral("insert into _FacturaOut (IdSpatiu, IdDocument, IdAgentVanzari) values (1, %1, %2)")
                 .arg(id).arg(agent));
    }
    void line(int id, int document, int product, const char* value, const char* cost)
    {
        exec(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, "
                            "PretDoc) values (1, %1, %2, %3, 1, 1, %4)")
                 .arg(id).arg(document).arg(product).arg(QLatin1String(value)));
        exec(QStringLiteral("insert into _ElemDocumentValoare (IdSpatiu, IdElemDocument, Valoare, ValCost) "
                            "values (1, %1, %2, %3)")
                 .arg(id).arg(QLatin1String(value), QLatin1String(cost)));
    }
    void collection(int document, int id, const char* date, const char* value)
    {
        exec(QStringLiteral("insert into _FacturaXIncasare (IdSpatiu, IdDocument, IdDocumentFinanciar, Valoare, "
                            "DataDocument) values (1, %1, %2, %3, '%4')")
                 .arg(document).arg(id).arg(QLatin1String(value), stored(date)));
    }

    // Two agents; X and Y sold by the first, Z (of the bonus category) by
    // the second.
    void rawRows()
    {
        exec(QStringLiteral("insert into _Persoana (IdPersoana, Nume) values (99301, 'Agent Unu'), (99302, 'Agent Doi')"));
        exec(QStringLiteral("insert into _Produs (IdProdus, Nume) values (99201, 'Bonus X'), (99202, 'Bonus Y'), "
                            "(99203, 'Bonus Z')"));
        exec(QStringLiteral("insert into _ProdusCategorie (IdProdusCategorie, Denumire) values (99101, 'Categoria bonus')"));
        exec(QStringLiteral("insert into _ProdusXCategorie (IdProdus, IdProdusCategorie) values (99203, 99101)"));
        // 10 % on X when invoiced, for the first agent, in March; a
        // cancelled definition of 50 % on X that must not count; 5 % on the
        // category when collected, for the second agent, in March.
        exec(QStringLiteral("insert into _DefinireBonus (IdDefinireBonus, IdProdus, IdCategorieProdus, Procent, IdTipBonus, "
                            "DataInceput, DataSfarsit, IsBonusLaIncasare, IsAnulat) values "
                            "(99401, 99201, null, 10, -10000011, '2025-03-01 00:00:00.000', '2025-03-31 00:00:00.000', 0, 0), "
                            "(99402, null, 99101, 5, -10000012, '2025-03-01 00:00:00.000', '2025-03-31 00:00:00.000', 1, 0), "
                            "(99403, 99201, null, 50, -10000011, '2025-03-01 00:00:00.000', '2025-03-31 00:00:00.000', 0, 1)"));
        exec(QStringLiteral("insert into _DefinireBonusXPersoana (IdDefinireBonus, IdPersoana) values (99401, 99301), "
                            "(99402, 99302), (99403, 99301)"));
        invoice(99501, 802, "2025-03-10 14:30:00", 99301, 1, 0, "500");
        line(99601, 99501, 99201, "333.33", "100");  // counts
        line(99602, 99501, 99202, "100", "10");      // another product
        invoice(99502, 802, "2025-03-12", 99301, 1, 1, "1000");
        line(99603, 99502, 99201, "1000", "0");      // a cancelled invoice
        invoice(99503, 802, "2025-03-13", 99302, 1, 0, "1000");
        line(99604, 99503, 99201, "1000", "0");      // the other agent
        invoice(99504, 802, "2025-04-01", 99301, 1, 0, "1000");
        line(99605, 99504, 99201, "1000", "0");      // after the period
        invoice(99505, 802, "2025-03-20", 99301, 0, 0, "1000");
        line(99606, 99505, 99201, "1000", "0");      // not confirmed
        // Invoiced in February, collected in part in March and in April.
        invoice(99506, -1005, "2025-02-20", 99302, 1, 0, "238");
        line(99607, 99506, 99203, "200", "120");
        collection(99506, 99701, "2025-03-05", "79.33");
        collection(99506, 99702, "2025-04-03", "158.67");
    }

    TFFAcordareBonus* open()
    {
        auto* f = openScreen<TFFAcordareBonus>(QStringLiteral("acAcordareBonus"));
        if (!f)
            return nullptr;
        mainForm().show();
        f->show();
        return f;
    }
    // The date typed into its box, Enter.
    static void pickDate(QWidget* f, const char* name, const QDate& day) { pv::test::PickDate(f, name, day); }
    // One text, so that a difference shows as text.
    std::string storedLines(const QString& list) { return linesOf(list).join(QLatin1Char('\n')).toStdString(); }
    QStringList linesOf(const QString& list)
    {
        return rows(QStringLiteral("select L.Persoana, L.NumarDocument, L.Produs, "
                                   "cast(round(L.ValoareIncasata * 10000) as integer), "
                                   "cast(round(L.ValoareCost * 10000) as integer), cast(round(L.Procent * 100) as integer), "
                                   "cast(round(L.ValoareBonus * 10000) as integer), L.TipBonus, L.Acordare, "
                                   "case when L.DataIncasare is null then '' else 'incasat' end "
                                   "from _AcordareBonusDetail L inner join _AcordareBonus A on "
                                   "A.IdAcordareBonus = L.IdAcordareBonus where A.Descriere = '%1' "
                                   "order by L.Persoana, L.NumarDocument").arg(list));
    }
};

} // namespace

TEST_P(BonusListTest, TheBonusesOfAPeriodAreWorkedFromTheInvoicesAndCollections)
{
    rawRows();
    TFFAcordareBonus* f = open();
    ASSERT_NE(f, nullptr);
    ClickAction(f, "acNewMaster");
    pickDate(f, "edDataInceput", QDate(2025, 3, 1));
    pickDate(f, "edDataSfarsit", QDate(2025, 3, 31));
    Type(f, "edDescriere", QStringLiteral("Martie"));
    Click(f, "btnCalculBonus");
    ClickAction(f, "acSalveaza");
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();

    // Agent Unu, on invoicing: (333.33 - 100) x 10 % = 23.333.
    // Agent Doi, on collection: 79.33 of 238.00 paid in March, so
    // 200 x 79.33 / 238 = 66.6639 sold at 120 x 79.33 / 238 = 39.9983;
    // (66.6639 - 39.9983) x 5 % = 1.33328, 1.3333 at four decimals.
    const std::string expected = QStringList{QStringLiteral("Agent Doi|F99506|Bonus Z|666639|399983|500|13333|Bonus agent nou|La incasare|incasat"),
                               QStringLiteral("Agent Unu|F99501|Bonus X|3333300|1000000|1000|233330|Bonus vanzari|La facturare|")}.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(storedLines(QStringLiteral("Martie")), expected);
    // The lines by person, each with its total, collapsed after the
    // calculation; "Expandeaza tot" opens them.
    sales::BonusGroupTree* groups = f->PersonGroups();
    ASSERT_NE(groups, nullptr);
    const auto groupTexts = [&] {
        QStringList out;
        for (int i = 0; i < groups->topLevelItemCount(); ++i) {
            QTreeWidgetItem* g = groups->topLevelItem(i);
            out << g->text(0) + QLatin1Char('|') + g->text(9) + QLatin1Char('|') + QString::number(g->childCount())
                       + (g->isExpanded() ? QStringLiteral("|open") : QString());
        }
        return out;
    };
    EXPECT_EQ(groupTexts(), (QStringList{QStringLiteral("Agent Doi|Total bonus: 1.33|1"), QStringLiteral("Agent Unu|Total bonus: 23.33|1")}));
    // "Expandeaza tot" in the groups' right-click menu.
    pv::test::ChooseInPopup(groups->viewport(), QPoint(10, 10), QStringLiteral("Expandeaza tot"));
    EXPECT_EQ(groupTexts(),
              (QStringList{QStringLiteral("Agent Doi|Total bonus: 1.33|1|open"), QStringLiteral("Agent Unu|Total bonus: 23.33|1|open")}));
    ASSERT_EQ(groups->topLevelItemCount(), 2);
    EXPECT_EQ(groups->topLevelItem(1)->child(0)->text(2), QStringLiteral("F99501"));

    // A percent typed on a line: (333.33 - 100) x 20 % = 46.666.
    ds::DataSet* d = f->dsDetail()->dataSet();
    const int agent = pv::test::ShownRowOf(f->DBGrid2(), "Persoana", QStringLiteral("Agent Unu"));
    ASSERT_GE(agent, 0);
    TypeInCell(f->DBGrid2(), agent, "Procent", QStringLiteral("20"));
    f->ActionList1Update();  // as the form's idle update does
    ClickAction(f, "acSalveaza");
    EXPECT_EQ(groupTexts().value(1), QStringLiteral("Agent Unu|Total bonus: 46.67|1|open")) << "the group follows the line";
    const std::string edited = QStringList{QStringLiteral("Agent Doi|F99506|Bonus Z|666639|399983|500|13333|Bonus agent nou|La incasare|incasat"),
                                           QStringLiteral("Agent Unu|F99501|Bonus X|3333300|1000000|2000|466660|Bonus vanzari|La facturare|")}
                                   .join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(storedLines(QStringLiteral("Martie")), edited);

    // A recalculation answered "No" changes nothing; one answered "Yes"
    // and then cancelled leaves the stored list as it was.
    said.clear();
    answer = MessageButton::No;
    Click(f, "btnCalculBonus");
    EXPECT_TRUE(said.contains(QStringLiteral("Bonusurile calculate deja vor fi inlocuite. Continuati?")));
    EXPECT_EQ(d->recordCount(), 2);
    answer = MessageButton::Yes;
    Click(f, "btnCalculBonus");
    const QVariant list = f->BOMD()->Master()->fieldByName(QStringLiteral("IdAcordareBonus"))->value();
    ClickAction(f, "acAnuleaza"); // its question answered Yes
    // The list opened again from the list's row.
    if (!f->InDetailView)
        ASSERT_TRUE(pv::test::DoubleClickRow(f->DBGrid1(), "IdAcordareBonus", list));
    EXPECT_EQ(storedLines(QStringLiteral("Martie")), edited);
    // Saved, the recalculation gives back the definitions' percent.
    Click(f, "btnCalculBonus");
    ClickAction(f, "acSalveaza");
    EXPECT_EQ(storedLines(QStringLiteral("Martie")), expected);
}

// A line two definitions reward earns under each, and a collection
// definition pays once for every collection of the period.
TEST_P(BonusListTest, ALineOfTwoDefinitionsAndTwoCollectionsEarnsEachBonus)
{
    rawRows();
    // X joins the collection definition's category, and its agent the
    // definition; its invoice (payable 500) is collected twice in March.
    exec(QStringLiteral("insert into _ProdusXCategorie (IdProdus, IdProdusCategorie) values (99201, 99101)"));
    exec(QStringLiteral("insert into _DefinireBonusXPersoana (IdDefinireBonus, IdPersoana) values (99402, 99301)"));
    collection(99501, 99703, "2025-03-15", "100");
    collection(99501, 99704, "2025-03-25", "200");
    TFFAcordareBonus* f = open();
    ASSERT_NE(f, nullptr);
    ClickAction(f, "acNewMaster");
    pickDate(f, "edDataInceput", QDate(2025, 3, 1));
    pickDate(f, "edDataSfarsit", QDate(2025, 3, 31));
    Type(f, "edDescriere", QStringLiteral("Martie dublu"));
    Click(f, "btnCalculBonus");
    ClickAction(f, "acSalveaza");
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
    // On invoicing as before; on collection 333.33 x 100 / 500 = 66.666
    // at a cost of 20, (66.666 - 20) x 5 % = 2.3333, and 333.33 x 200 /
    // 500 = 133.332 at 40, (133.332 - 40) x 5 % = 4.6666.
    QStringList got = linesOf(QStringLiteral("Martie dublu"));
    got.sort();
    const QStringList expected{
        QStringLiteral("Agent Doi|F99506|Bonus Z|666639|399983|500|13333|Bonus agent nou|La incasare|incasat"),
        QStringLiteral("Agent Unu|F99501|Bonus X|1333320|400000|500|46666|Bonus agent nou|La incasare|incasat"),
        QStringLiteral("Agent Unu|F99501|Bonus X|3333300|1000000|1000|233330|Bonus vanzari|La facturare|"),
        QStringLiteral("Agent Unu|F99501|Bonus X|666660|200000|500|23333|Bonus agent nou|La incasare|incasat")};
    EXPECT_EQ(got.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
}

TEST_P(BonusListTest, AConfirmedListIsUndoneOrDeletedOnlyWithTheConfirmingRight)
{
    // The demo company's list of this month is confirmed.
    const QString demo = QStringLiteral("Bonus luna curenta");
    ASSERT_EQ(scalar(QStringLiteral("select IsConfirmat from _AcordareBonus where Descriere = 'Bonus luna curenta'")).toInt(), 1);
    addUser(77, QStringLiteral("Operator bonus"));
    setRight(QStringLiteral("acAcordareBonus"), Right::Modify, 77);
    addUser(78, QStringLiteral("Sef vanzari"));
    setRight(QStringLiteral("acAcordareBonus"), Right::Full, 78);

    startProgram(77);
    TFFAcordareBonus* f = open();
    ASSERT_NE(f, nullptr);
    ds::DataSet* m = f->dsMaster()->dataSet();
    if (!m->isActive())
        m->open();
    mainForm().show();
    f->show();
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "Descriere", demo));
    ClickAction(f, "acDeconfirmare");
    ClickAction(f, "acStergere");
    EXPECT_EQ(said, (QStringList{QStringLiteral("Nu aveti dreptul sa deconfirmati lista de bonusare!"),
                                 QStringLiteral("Nu aveti dreptul sa stergeti o lista de bonusare confirmata!")}));
    EXPECT_EQ(rows(QStringLiteral("select A.IsConfirmat, count(L.IdAcordareBonusDetail) from _AcordareBonus A left join "
                                  "_AcordareBonusDetail L on L.IdAcordareBonus = A.IdAcordareBonus where A.Descriere = "
                                  "'Bonus luna curenta' group by A.IsConfirmat")),
              QStringList{QStringLiteral("1|1")});
    f->close();

    startProgram(78);
    f = open();
    ASSERT_NE(f, nullptr);
    m = f->dsMaster()->dataSet();
    if (!m->isActive())
        m->open();
    mainForm().show();
    f->show();
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "Descriere", demo));
    said.clear();
    ClickAction(f, "acDeconfirmare");
    EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _AcordareBonus where Descriere = 'Bonus luna curenta'")).toInt(), 0);
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "Descriere", demo));
    ClickAction(f, "acStergere");
    EXPECT_EQ(said, (QStringList{QStringLiteral("Doriti deconfirmarea documentului ?"),
                                 QStringLiteral("Doriti stergerea definitiva a documentului?"),
                                 QStringLiteral("Documentul s-a sters cu succes!")}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _AcordareBonus where Descriere = 'Bonus luna curenta'")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _AcordareBonusDetail where IdAcordareBonus = 990001")).toInt(), 0);
    EXPECT_FALSE(m->locate(QStringLiteral("Descriere"), demo));
}

PV_INSTANTIATE_DB_TEST(BonusListTest);
