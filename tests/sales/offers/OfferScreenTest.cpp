// The sales promotions screen, both engines: an offer typed with its element,
// client and depot is stored whole (with its type's code for the orders);
// the element columns follow the type; the element checks of each type as
// a table, typed in the grid.
#include <gtest/gtest.h>

#include "framework/data/MessageHook.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBNavigator.h"
#include "platform/widgets/DataSource.h"
#include "sales/offers/BOOfertaSpeciala.h"
#include "sales/offers/FOfertaSpeciala.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;
using pv::test::ClickAction;
using pv::test::Click;
using pv::test::Pick;
using pv::test::PickInCell;
using pv::test::Type;
using pv::test::TypeInCell;

namespace {

// Fixture of the offers screen tests. Messages the screen shows are answered by a hook and
// collected in said, so a test acts through the widgets, then checks what was said and what the
// database holds. Tests clear said just before the action they judge, since it also gathers
// questions and earlier messages.
class OfferScreenTest : public pv::test::ScreenTest {
protected:
    QStringList said;
    // Installed only once the base set-up has succeeded, so it is still empty in a skipped or
    // failed test.
    std::unique_ptr<ScopedMessageHook> hook;

    void SetUp() override
    {
        ScreenTest::SetUp();
        // A skip or fatal failure inside the base set-up only leaves that function, so it is
        // tested again here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A message with only an Ok button gets Ok and everything else gets Yes, so questions are
        // agreed to without a dialog blocking the test. Both kinds are recorded.
        hook = std::make_unique<ScopedMessageHook>([this](const MessageRequest& m) {
            said << m.text;
            return m.buttons == MessageButtons::Ok ? MessageButton::Ok : MessageButton::Yes;
        });
    }
    void TearDown() override
    {
        // The hook's lambda holds this fixture, so it is released before the base tears down.
        // Resetting an empty pointer does nothing, which covers the skipped case.
        hook.reset();
        ScreenTest::TearDown();
    }

    // Returns null when the screen can't be opened; callers assert on that before using it.
    TFFSpecialOffer* open()
    {
        auto* f = openScreen<TFFSpecialOffer>(QStringLiteral("acSpecialOffer"));
        if (!f)
            return nullptr;
        mainForm().show();
        f->show();
        return f;
    }

    // A new offer of that type typed on its page.
    void typeHead(TFFSpecialOffer* f, const QString& code, const QString& type)
    {
        // A new offer is started by a different action in each view, so a caller that has just
        // typed elements can go straight on to the next head.
        ClickAction(f, f->InDetailView ? "acAddMasterFromDetail" : "acNewMaster");
        pickDate(f, "edDataInceput", QDate(2025, 3, 1));
        pickDate(f, "edDataSfarsit", QDate(2025, 3, 31));
        Type(f, "edCod", code);
        Type(f, "edDenumire", QStringLiteral("Oferta ") + code);
        Pick(f, "cbTipOferta", type);
    }

    // The date typed into its box, Enter.
    static void pickDate(QWidget* f, const char* name, const QDate& day) { pv::test::PickDate(f, name, day); }

    // Products are taken by position in name order, counted from 0, so the tests depend on no
    // particular product name: product(0) is the first name and product(1) the next.
    QString product(int n)
    {
        return scalar(QStringLiteral("select Nume from _Produs order by Nume limit 1 offset %1").arg(n)).toString();
    }

    // A row added by the grid's navigator and its lookup picked in the cell.
    static void addRow(QWidget* f, wdg::DBGrid* grid, const char* field, const QString& text)
    {
        // The navigator is found by naming convention alone: grdClienti is served by
        // grdClientiNavigator. A grid passed here must follow it.
        f->findChild<wdg::DBNavigator*>(grid->objectName() + QStringLiteral("Navigator"))
            ->button(wdg::DBNavigator::Insert)
            ->click();
        // Record numbers count from 1 and grid rows from 0, so record 1 is typed in row 0.
        PickInCell(grid, grid->dataSource()->dataSet()->recNo() - 1, field, text);
        // Leaving edit mode posts the new row, so a refusal by the dataset comes out of this
        // helper as an exception.
        grid->dataSource()->dataSet()->checkBrowseMode();
    }

    bool columnShown(TFFSpecialOffer* f, const char* field)
    {
        return f->DBGrid2()->columns().find(QLatin1String(field))->visible();
    }
};

} // namespace

TEST_P(OfferScreenTest, AnOfferIsStoredWithItsElementClientAndDepot)
{
    // The installation's location is a depot of the firm's own work point.
    programConnection().execute(QStringLiteral("update _PunctLucruPropriu set IdPunctLucru = (select min(IdPunctLucru) "
                                               "from _PunctLucru) where IdSpatiu = (select min(IdSpatiu) from "
                                               "_PunctLucruPropriu)"));
    TFFSpecialOffer* f = open();
    ASSERT_NE(f, nullptr);
    typeHead(f, QStringLiteral("PRIM1"), QStringLiteral("Discount la cantitate"));
    // A discount from a bought quantity: no free goods columns.
    EXPECT_TRUE(columnShown(f, "Produs"));
    EXPECT_TRUE(columnShown(f, "ProcDisc"));
    EXPECT_FALSE(columnShown(f, "ProdusGratuit"));
    EXPECT_FALSE(columnShown(f, "CantRabat"));

    ClickAction(f, "acAddDetail");
    PickInCell(f->DBGrid2(), 0, "Produs", product(0));
    TypeInCell(f->DBGrid2(), 0, "CantCumparata", QStringLiteral("6"));
    TypeInCell(f->DBGrid2(), 0, "ProcDisc", QStringLiteral("12.5"));

    const QString client = scalar(QStringLiteral("select F.Nume from _Firma F where F.IsActiv = 1 and F.IsClient = 1 "
                                                 "order by F.Nume limit 1"))
                               .toString();
    // Only depots tied to a work point are considered, and the update at the start of the test
    // provides one.
    const QString depot = scalar(QStringLiteral("select Nume from _PunctLucruPropriu where IdPunctLucru is not null "
                                                "order by Nume limit 1")).toString();
    ASSERT_FALSE(client.isEmpty());
    ASSERT_FALSE(depot.isEmpty());
    auto* clients = f->findChild<wdg::DBGrid*>(QStringLiteral("grdClienti"));
    auto* depots = f->findChild<wdg::DBGrid*>(QStringLiteral("grdDepozite"));
    ASSERT_NE(clients, nullptr);
    ASSERT_NE(depots, nullptr);
    addRow(f, clients, "Client", client);
    addRow(f, depots, "Depozit", depot);
    // The same client twice in one offer is refused as the row is posted;
    // the row dropped, the offer is saved.
    QString refused;
    // If nothing is thrown, refused stays empty and the comparison below fails, so a duplicate
    // that slips through is noticed.
    try {
        addRow(f, clients, "Client", client);
    } catch (const std::exception& e) {
        refused = QString::fromUtf8(e.what());
    }
    EXPECT_EQ(refused, QStringLiteral("Inregistrarea exista deja in oferta!"));
    // The refused row is still being edited after the failed post. Cancelling it leaves the one
    // client posted earlier, which the count confirms.
    f->findChild<wdg::DBNavigator*>(QStringLiteral("grdClientiNavigator"))->button(wdg::DBNavigator::Cancel)->click();
    EXPECT_EQ(clients->dataSource()->dataSet()->recordCount(), 1);
    said.clear();
    ClickAction(f, "acSalveaza");
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();

    // The discount is multiplied by ten before the cast so that its half percent survives: 12.5 is
    // read as 125. The flags and the expiry days were not typed, so this also pins their defaults.
    // A single expected row means a single element was stored.
    EXPECT_EQ(rows(QStringLiteral("select O.TipOferta, O.IsActiv, O.IsOfertaGenerala, O.IsObligatoriu, "
                                  "cast(E.CantCumparata as integer), cast(E.ProcDisc * 10 as integer), P.Nume, "
                                  "E.IsActiv, E.ZileExpirareMin, E.ZileExpirareMax "
                                  "from _OfertaVanzare O inner join _ElemOfertaVanzare E on "
                                  "E.IdOfertaVanzare = O.IdOfertaVanzare inner join _Produs P on P.IdProdus = E.IdProdus "
                                  "where O.Cod = 'PRIM1'")),
              QStringList{QStringLiteral("DCP|1|1|0|6|125|%1|1|0|0").arg(product(0))});
    EXPECT_EQ(rows(QStringLiteral("select F.Nume from _OfertaVanzareXClient X inner join _OfertaVanzare O on "
                                  "O.IdOfertaVanzare = X.IdOfertaVanzare inner join _Firma F on F.IdFirma = X.IdFirma "
                                  "where O.Cod = 'PRIM1'")),
              QStringList{client});
    EXPECT_EQ(rows(QStringLiteral("select P.Nume from _OfertaVanzareXDepozit X inner join _OfertaVanzare O on "
                                  "O.IdOfertaVanzare = X.IdOfertaVanzare inner join _PunctLucruPropriu P on "
                                  "P.IdSpatiu = X.IdSpatiu where O.Cod = 'PRIM1'")),
              QStringList{depot});

    // Free goods per package: the free product and quantity show instead.
    typeHead(f, QStringLiteral("PRIM2"), QStringLiteral("Rabat"));
    // The previous offer had these columns the other way round, so the switch is seen in both
    // directions. PRIM2 is typed only for this and is not saved here.
    EXPECT_TRUE(columnShown(f, "ProdusGratuit"));
    EXPECT_TRUE(columnShown(f, "CantRabat"));
    EXPECT_FALSE(columnShown(f, "ProcDisc"));
}

// Each case is a fresh offer with one element, typed on the same open screen, so every pass has to
// leave the screen ready for the next.
TEST_P(OfferScreenTest, TheElementChecksFollowTheType)
{
    TFFSpecialOffer* f = open();
    ASSERT_NE(f, nullptr);
    struct Cell {
        const char* field;
        QString text;
    };
    // The message and the storing are expected separately because one doesn't decide the other:
    // the case with quantity -1 gets its message, yet its element is stored.
    struct Case {
        const char* type;
        bool allProducts;
        QList<Cell> cells;
        const char* error;  // "" nothing said
        bool stored;
    };
    const QString p0 = product(0), p1 = product(1);
    const Case cases[] = {
        {"Discount la", false, {{"ProcDisc", QStringLiteral("5")}}, "Introduceti un produs!", false},
        {"Discount la", false, {{"Produs", p0}}, "Introduceti un procent pozitiv!", false},
        {"Discount la", false, {{"Produs", p0}, {"ProcDisc", QStringLiteral("150")}},
         "Introduceti o valoare intre 0 si 100!", false},
        {"Discount la", false, {{"Produs", p0}, {"CantCumparata", QStringLiteral("-1")}, {"ProcDisc", QStringLiteral("5")}},
         "Introduceti o cantitate pozitiva!", true},
        {"Discount la", false,
         {{"Produs", p0}, {"ProcDisc", QStringLiteral("5")}, {"ZileExpirareMin", QStringLiteral("5")},
          {"ZileExpirareMax", QStringLiteral("3")}},
         "Numarul de zile maxim trebuie sa fie mai mare sau egal cu numarul de zile minim!", false},
        {"Discount la", false, {{"Produs", p0}, {"ProcDisc", QStringLiteral("5")}}, "", true},
        // Free goods: a free quantity of 0 only when every product is required.
        {"Rabat", false, {{"Produs", p0}, {"ProdusGratuit", p1}}, "Introduceti o cantitate gratuita pozitiva!", false},
        {"Rabat", true, {{"Produs", p0}, {"ProdusGratuit", p1}}, "", true},
        {"Rabat", false, {{"Produs", p0}, {"CantRabat", QStringLiteral("2")}}, "Introduceti produsul gratuit!", false},
        {"Rabat", false, {{"Produs", p0}, {"ProdusGratuit", p1}, {"CantRabat", QStringLiteral("2")}}, "", true},
        // Any product: none needed.
        {"Discount pe gama", false, {{"ProcDisc", QStringLiteral("3")}}, "", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Codes run from CHK1 in table order, which names the failing case in the trace and lets
        // the query below find this case's offer alone.
        const QString code = QStringLiteral("CHK%1").arg(++n);
        SCOPED_TRACE(code.toStdString() + " " + c.error);
        typeHead(f, code, QString::fromLatin1(c.type));
        // The click toggles the box, so it relies on a new offer starting with it off.
        if (c.allProducts)
            Click(f, "chkAllProd");
        ClickAction(f, "acAddDetail");
        // Cleared before the cells are typed, not before the save, because a value may be refused
        // already in its cell.
        said.clear();
        for (const Cell& cell : c.cells) {
            // The two product columns are lookups and are picked from; the other columns take
            // typed text. A new lookup column in the table must be added here.
            const bool lookup = qstrcmp(cell.field, "Produs") == 0 || qstrcmp(cell.field, "ProdusGratuit") == 0;
            if (lookup)
                PickInCell(f->DBGrid2(), 0, cell.field, cell.text);
            else
                TypeInCell(f->DBGrid2(), 0, cell.field, cell.text);
        }
        ClickAction(f, "acSalveaza");
        // The join gives 0 both when the offer was not saved and when it was saved without an
        // element, so either counts as not stored.
        const bool stored = scalar(QStringLiteral("select count(*) from _ElemOfertaVanzare E inner join "
                                                  "_OfertaVanzare O on O.IdOfertaVanzare = E.IdOfertaVanzare "
                                                  "where O.Cod = '%1'").arg(code)).toInt() == 1;
        // A refusal needs its message among those said, while a valid case must be entirely
        // silent.
        if (*c.error)
            EXPECT_TRUE(said.contains(QLatin1String(c.error))) << said.join(QLatin1Char('|')).toStdString();
        else
            EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(stored, c.stored);
        // A refused offer is still pending and has to be dropped before the next head is typed.
        if (!stored)
            ClickAction(f, "acAnuleaza"); // its question answered Yes
        // Back to the list of offers, so the next case starts from the same view.
        if (f->InDetailView)
            ClickAction(f, "acMasterDetail");
    }
    // A refused value never reaches the table.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ElemOfertaVanzare where CantCumparata < 0 or ProcDisc > 100"))
                  .toInt(),
              0);
}

// One offer goes from empty to complete, with a save tried before each entry. Since only the field
// just complained about is then filled, the sequence of messages proves the order of the checks.
TEST_P(OfferScreenTest, TheHeadIsCheckedInOrder)
{
    TFFSpecialOffer* f = open();
    ASSERT_NE(f, nullptr);
    ClickAction(f, "acNewMaster");
    struct Step {
        const char* control;
        const char* text;
        const char* error;  // what saving says before this step is typed
    };
    // For the dates the text is a day of March 2025. The end date is entered twice: the 9th lies
    // before the start on the 10th and brings the next message, then the 10th itself is accepted,
    // so a one-day offer is valid.
    const Step steps[] = {
        {"edDataInceput", "10", "Introduceti data de inceput!"},
        {"edDataSfarsit", "9", "Introduceti data de sfarsit!"},
        {"edDataSfarsit", "10", "Data de sfarsit trebuie sa fie mai mare sau egala decat data de incaput!"},
        {"cbTipOferta", "Discount pe gama", "Introduceti data de tipul oferteri!"},
        {"edCod", "HEAD1", "Introduceti codul ofertei!"},
        {"edDenumire", "Oferta cap", "Introduceti numele ofertei!"},
    };
    for (const Step& s : steps) {
        said.clear();
        ClickAction(f, "acSalveaza");
        EXPECT_TRUE(said.contains(QLatin1String(s.error))) << s.error << ": " << said.join(QLatin1Char('|')).toStdString();
        // The name of the control decides how it is filled: date boxes by the edData prefix, the
        // type by picking, the rest by typing.
        if (qstrncmp(s.control, "edData", 6) == 0)
            pickDate(f, s.control, QDate(2025, 3, QByteArray(s.text).toInt()));
        else if (qstrcmp(s.control, "cbTipOferta") == 0)
            Pick(f, s.control, QLatin1String(s.text));
        else
            Type(f, s.control, QLatin1String(s.text));
    }
    said.clear();
    // The loop saves before typing, so the last entry is only tried here. No element was added, so
    // a head alone can be saved.
    ClickAction(f, "acSalveaza");
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(rows(QStringLiteral("select TipOferta, IsAllProd, IsCumulabilDiscCat from _OfertaVanzare "
                                  "where Cod = 'HEAD1'")),
              QStringList{QStringLiteral("DRGTE|0|0")});
}

// Parameterised tests run only when instantiated; this supplies the databases.
PV_INSTANTIATE_DB_TEST(OfferScreenTest);
