// The stock adjustment family: what each kind does to stock when it is
// confirmed, that unconfirming gives every entry and reservation back, and
// the line rules each kind holds before it saves.
#include <gtest/gtest.h>

#include <functional>

#include <QComboBox>
#include <QTest>

#include "framework/data/DataSetUtils.h"
#include "framework/documents/forms/FDoc.h"
#include "platform/widgets/DBGrid.h"
#include "tests/stock/adjustments/AdjustmentFixture.h"
#include "tests/support/DocumentNotes.h"
#include "tests/support/Said.h"

using namespace pv;
using namespace pv::test;

namespace {

class AdjustmentKindsTest : public AdjustmentScreenFixture {
protected:
    void SetUp() override
    {
        AdjustmentScreenFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The sales location of the transfers.
        programConnection().execute(QStringLiteral("delete from _Initializari where upper(Nume) = 'IDGESTIUNEVANZARE'"));
        programConnection().execute(QStringLiteral("insert into _Initializari (Nume, Valoare) values ('IdGestiuneVanzare', '703')"));
        startProgram();
    }
};

// One kind picked, confirmed and unconfirmed: the entries it should leave
// are the test's own bookkeeping over the entries it received.
struct MoveCase {
    const char* command;
    QString location;      // the head's stock location (empty: none)
    QString lot;           // the batch picked
    double quantity;
    std::function<void(wdg::DBGrid*)> fillNew; // the line's "new" side, typed in its row
    QStringList after;     // the entries on hand after the confirmation
};

TEST_P(AdjustmentKindsTest, ConfirmMovesStockAndUnconfirmGivesItBackExactly)
{
    const QString depot = QStringLiteral("Depozit");
    const QList<MoveCase> cases{
        {"acPVCorectieMinus", depot, QStringLiteral("A"), 4, nullptr,
         {"710 g701 A 2027-01-01 r c2.50 q6.000", "710 g701 B 2027-06-01 r c3.00 q5.000"}},
        {"acPVDistrugere", depot, QStringLiteral("B"), 5, nullptr,
         {"710 g701 A 2027-01-01 r c2.50 q10.000"}},
        {"acPVBBDLot", depot, QStringLiteral("A"), 3,
         [](wdg::DBGrid* g) {
             EXPECT_TRUE(TypeInCell(g, 0, "LotNou", QStringLiteral("C")));
             EXPECT_TRUE(TypeInCell(g, 0, "BBDNou", QStringLiteral("02/02/2028")));
         },
         {"710 g701 A 2027-01-01 r c2.50 q7.000", "710 g701 B 2027-06-01 r c3.00 q5.000",
          "710 g701 C 2028-02-02 r c2.50 q3.000"}},
        {"acGestiune", depot, QStringLiteral("B"), 2,
         [](wdg::DBGrid* g) { EXPECT_TRUE(PickInCell(g, 0, "GestiuneNoua", QStringLiteral("Magazin"))); },
         {"710 g701 A 2027-01-01 r c2.50 q10.000", "710 g701 B 2027-06-01 r c3.00 q3.000",
          "710 g702 B 2027-06-01 r c3.00 q2.000"}},
        {"acOrdinMutare", QString(), QStringLiteral("A"), 1,
         [](wdg::DBGrid* g) {
             // A stock row without a place: the report asks for the new one.
             EXPECT_TRUE(PickInCell(g, 0, "CelulaNoua", QStringLiteral("Sediu central")));
             EXPECT_TRUE(PickInCell(g, 0, "RaftNou", QStringLiteral("Ana Dan")));
         },
         {"710 g701 A 2027-01-01 r c2.50 q9.000", "710 g701 A 2027-01-01 r7802 c2.50 q1.000",
          "710 g701 B 2027-06-01 r c3.00 q5.000"}},
        {"acAvizMostre", QString(), QStringLiteral("B"), 5, nullptr, {"710 g701 A 2027-01-01 r c2.50 q10.000"}},
        {"acAvizProtocol", QString(), QStringLiteral("A"), 10, nullptr, {"710 g701 B 2027-06-01 r c3.00 q5.000"}},
        {"acModificareProdus", depot, QStringLiteral("B"), 5,
         [](wdg::DBGrid* g) { EXPECT_TRUE(PickInCell(g, 0, "ProdusNou", QStringLiteral("Paine"))); },
         {"710 g701 A 2027-01-01 r c2.50 q10.000", "711 g701 B 2027-06-01 r c3.00 q5.000"}},
        // Into the sales location: no batch is picked, the entries the
        // rules choose (earliest date first) go.
        {"acTransferVAnzare", depot, QString(), 12, nullptr,
         {"710 g701 B 2027-06-01 r c3.00 q3.000", "710 g703 A 2027-01-01 r c2.50 q10.000",
          "710 g703 B 2027-06-01 r c3.00 q2.000"}},
        // The damaged-goods voucher keeps the goods, in the receiver's keeping.
        {"acPVDeteriorare", QString(), QStringLiteral("A"), 4, nullptr,
         {"710 g701 A 2027-01-01 r c2.50 q6.000", "710 g701 A 2027-01-01 r7801 c2.50 q4.000",
          "710 g701 B 2027-06-01 r c3.00 q5.000"}},
    };
    receive({{710, 10, 2.5, 701, QStringLiteral("A"), QDate(2027, 1, 1)},
             {710, 5, 3, 701, QStringLiteral("B"), QDate(2027, 6, 1)}});
    const QStringList before = entries();
    Said said;
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.command);
        said.lines.clear();
        TFFDoc* f = newOnScreen(c.command, c.location);
        ASSERT_NE(f, nullptr);
        if (QString::fromLatin1(c.command) == QLatin1String("acPVDeteriorare"))
            EXPECT_TRUE(Pick(f, "dbPrimitor", QStringLiteral("Ion Pop")));
        pickOnScreen(f, 710, c.lot, c.quantity);
        ASSERT_EQ(lines(f)->model()->rowCount(), 1) << said.text();
        if (c.fillNew)
            c.fillNew(lines(f));
        const QStringList held = reservations();
        ASSERT_FALSE(held.isEmpty());
        confirmOnScreen(f);
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
        EXPECT_EQ(entries(), c.after);
        EXPECT_TRUE(reservations().isEmpty());
        const int document = shownDocument(f);
        EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(document)).toInt(), 1);
        ClickAction(f, "acDeconfirmare");
        EXPECT_EQ(entries(), before);
        // The line holds its stock again, as before the confirmation.
        EXPECT_EQ(reservations(), held);
        // Deleting the document gives the reservation up too.
        ClickAction(f, "acStergere");
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Document where IdDocument = %1").arg(document)).toInt(), 0);
        EXPECT_TRUE(reservations().isEmpty());
        EXPECT_EQ(entries(), before);
    }
}

// A product correction between products kept on different stock accounts
// (milk a raw material on 301, bread goods on 371, the store keeping no
// account of its own) moves the goods at the cost of the entries taken:
// 5 x 3.00 of batch B, 371 = 301 15.00; unconfirmed, the note goes.
TEST_P(AdjustmentKindsTest, AProductCorrectionMovesTheCostBetweenTheProductsStockAccounts)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("update _Produs set IdTipProdus = 9101 where IdProdus = 710"));
    con.execute(QStringLiteral("update _Produs set IdTipProdus = 9102 where IdProdus = 711"));
    con.execute(QStringLiteral("insert into _TipProdusContare (IdTipProdus, IdTipContare, Cont, SymbolCont) "
                               "values (9101, -50001, '301', '301'), (9102, -50001, '371', '371')"));
    receive({{710, 10, 2.5, 701, QStringLiteral("A"), QDate(2027, 1, 1)},
             {710, 5, 3, 701, QStringLiteral("B"), QDate(2027, 6, 1)}});
    Said said;
    TFFDoc* f = newOnScreen("acModificareProdus", QStringLiteral("Depozit"));
    ASSERT_NE(f, nullptr);
    pickOnScreen(f, 710, QStringLiteral("B"), 5);
    ASSERT_EQ(lines(f)->model()->rowCount(), 1) << said.text();
    EXPECT_TRUE(PickInCell(lines(f), 0, "ProdusNou", QStringLiteral("Paine")));
    confirmOnScreen(f);
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    const int document = shownDocument(f);
    EXPECT_EQ(DocumentNoteLines(programConnection(), QStringLiteral("IdDocument"), document),
              QStringList{QStringLiteral("371|301|1500")});
    ClickAction(f, "acDeconfirmare");
    EXPECT_TRUE(DocumentNoteLines(programConnection(), QStringLiteral("IdDocument"), document).isEmpty());
}

// The text the lines' grid shows in the cell of `field` on `row`, as a
// number.
double shownNumber(wdg::DBGrid* grid, int row, const char* field)
{
    const int column = grid->columns().indexOf(QString::fromLatin1(field));
    EXPECT_GE(column, 0) << field;
    return grid->model()->index(row, column).data().toString().replace(QLatin1Char(','), QString()).toDouble();
}

// A line into the sales location shows what is free of its product at both
// ends: 4 in the sales location; 15 in the head's location less the 12 the
// line itself holds, then all 15 again once the line is gone.
TEST_P(AdjustmentKindsTest, ATransferIntoTheSalesLocationShowsTheStockFreeAtBothEnds)
{
    receive({{710, 10, 2.5, 701, QStringLiteral("A"), QDate(2027, 1, 1)},
             {710, 5, 3, 701, QStringLiteral("B"), QDate(2027, 6, 1)},
             {710, 4, 3, 703, QStringLiteral("S"), QDate(2027, 3, 1)}});
    Said said;
    TFFDoc* f = newOnScreen("acTransferVAnzare", QStringLiteral("Depozit"));
    ASSERT_NE(f, nullptr);
    pickOnScreen(f, 710, QString(), 12);
    ClickAction(f, "acSalveaza");
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    reopen(f);
    ASSERT_EQ(lines(f)->model()->rowCount(), 1);
    EXPECT_NEAR(shownNumber(lines(f), 0, "Stoc"), 4, 0.0005);
    EXPECT_NEAR(shownNumber(lines(f), 0, "StocSursa"), 15 - 12, 0.0005);
    // A second document's line sees the first one's hold too.
    f = newOnScreen("acTransferVAnzare", QStringLiteral("Depozit"));
    ASSERT_NE(f, nullptr);
    pickOnScreen(f, 710, QString(), 1);
    ClickAction(f, "acSalveaza");
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    reopen(f);
    ASSERT_EQ(lines(f)->model()->rowCount(), 1);
    EXPECT_NEAR(shownNumber(lines(f), 0, "StocSursa"), 15 - 12 - 1, 0.0005);
}

TEST_P(AdjustmentKindsTest, ATransferOutOfTheSalesLocationStartsThereAndMovesTheBatchPicked)
{
    receive({{710, 6, 4, 703, QStringLiteral("S"), QDate(2027, 3, 1)}});
    Said said;
    TFFDoc* f = newOnScreen("acTransferDinVanzare");
    ASSERT_NE(f, nullptr);
    auto* head = Control<QComboBox>(f, "dbGestiune");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->currentText(), QStringLiteral("Vanzare"));
    pickOnScreen(f, 710, QStringLiteral("S"), 2);
    // The destination is the user's; the sales location itself is refused.
    EXPECT_TRUE(PickInCell(lines(f), 0, "GestiuneNoua", QStringLiteral("Vanzare")));
    confirmOnScreen(f);
    EXPECT_FALSE(said.lines.isEmpty()) << "confirmed into the sales location itself";
    EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(shownDocument(f))).toInt(),
              0);
    Tick(f->chkConfirmat(), false);
    EXPECT_TRUE(PickInCell(lines(f), 0, "GestiuneNoua", QStringLiteral("Magazin")));
    said.lines.clear();
    confirmOnScreen(f);
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(entries(), (QStringList{"710 g702 S 2027-03-01 r c4.00 q2.000", "710 g703 S 2027-03-01 r c4.00 q4.000"}));
}

TEST_P(AdjustmentKindsTest, ARefusedStockOutLeavesNoLineAndNoReservation)
{
    receive({{710, 3, 2.5, 701, QStringLiteral("A"), QDate(2027, 1, 1)}});
    Said said(MessageButton::Ok);
    TFFDoc* f = newOnScreen("acPVCorectieMinus", QStringLiteral("Depozit"));
    ASSERT_NE(f, nullptr);
    pickOnScreen(f, 710, QStringLiteral("A"), 2);
    ASSERT_TRUE(said.lines.isEmpty()) << said.text();
    // Another session takes the last unit while the user types.
    pickOnScreen(f, 710, QStringLiteral("A"), 1,
                 [this] { programConnection().execute(QStringLiteral("update _ElemStoc set CantUV = CantUV - 1 where IdElemTran in "
                                                                     "(select IdElemTran from _ElemTranzactie where IdProdus = 710)")); });
    EXPECT_TRUE(said.lines.join(QLatin1Char('\n')).contains(QStringLiteral("Stoc insuficient"))) << said.text();
    EXPECT_EQ(lines(f)->model()->rowCount(), 1);
    EXPECT_EQ(reservations().size(), 1);
    EXPECT_EQ(numberOf(QStringLiteral("select sum(R.Cant) from _ELEMSTOCREZERVAT R inner join _ElemTranzactie ET on "
                                      "ET.IdSpatiu = R.IDSPATIU and ET.IdElemTran = R.IdElemTran where ET.IdProdus = 710")),
              2.0);
}

// What a line must record before a kind saves it.
TEST_P(AdjustmentKindsTest, EachKindRefusesALineWithoutItsNewSide)
{
    struct RuleCase {
        const char* command;
        QString location;
        std::function<void(wdg::DBGrid*)> fill;
        const char* refusal;
    };
    const QString depot = QStringLiteral("Depozit");
    const QList<RuleCase> cases{
        {"acPVBBDLot", depot,
         [](wdg::DBGrid* g) {
             EXPECT_TRUE(TypeInCell(g, 0, "BBDNou", QStringLiteral("01/01/2028")));
             EXPECT_TRUE(TypeInCell(g, 0, "LotNou", QStringLiteral("   ")));
         },
         "Introduceti Lot-ul nou"},
        {"acModificareProdus", depot, nullptr, "Introduceti produsul nou!"},
        {"acGestiune", depot, nullptr, "Adaugati gestiunea noua!"},
        // The same location and the own location of the document: nothing moves.
        {"acGestiune", depot, [](wdg::DBGrid* g) { EXPECT_TRUE(PickInCell(g, 0, "GestiuneNoua", QStringLiteral("Depozit"))); },
         "Introduceti gestiunea sau locatia noua diferit de cel vechi!"},
        {"acOrdinMutare", QString(), nullptr, "Locatia noua sau responsabilul nou trebuie sa difere de valorile vechi!"},
        {"acOrdinMutare", QString(), [](wdg::DBGrid* g) { EXPECT_TRUE(PickInCell(g, 0, "RaftNou", QStringLiteral("Ana Dan"))); },
         "Introduceti locatia noua!"},
    };
    receive({{710, 10, 2.5, 701, QStringLiteral("A"), QDate(2027, 1, 1)}});
    Said said;
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.command);
        TFFDoc* f = newOnScreen(c.command, c.location);
        ASSERT_NE(f, nullptr);
        pickOnScreen(f, 710, QStringLiteral("A"), 1);
        said.lines.clear();
        // The first refusal, at the line's post or at the save.
        if (c.fill)
            c.fill(lines(f));
        if (said.lines.isEmpty())
            ClickAction(f, "acSalveaza");
        EXPECT_EQ(said.lines.value(0), QString::fromLatin1(c.refusal)) << said.text();
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ElemPV P inner join _ElemDocument E on E.IdSpatiu = P.IdSpatiu "
                                        "and E.IdElemDocument = P.IdElemDocument where E.IdProdus = 710")).toInt(),
                  0);
        ClickAction(f, "acAnuleaza");
    }
    EXPECT_TRUE(reservations().isEmpty());
}

TEST_P(AdjustmentKindsTest, ARePickedLineGivesItsStockBackAndListsOnlyItsProduct)
{
    receive({{710, 10, 2.5, 701, QStringLiteral("A"), QDate(2027, 1, 1)},
             {711, 10, 1.5, 701, QStringLiteral("P"), QDate(2027, 1, 1)}});
    Said said;
    TFFDoc* f = newOnScreen("acGestiune", QStringLiteral("Depozit"));
    ASSERT_NE(f, nullptr);
    pickOnScreen(f, 710, QStringLiteral("A"), 4);
    EXPECT_TRUE(PickInCell(lines(f), 0, "GestiuneNoua", QStringLiteral("Magazin")));
    ClickAction(f, "acSalveaza");
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    const int document = shownDocument(f);
    QStringList listed;
    {
        ScopedModalHook hook([&](QDialog& dialog) {
            if (auto* picker = qobject_cast<TFFStocOut*>(&dialog)) {
                ds::DataSet rows;
                rows.cloneCursor(*picker->StockGrid()->dataSource()->dataSet(), false, false);
                for (rows.first(); !rows.eof(); rows.next())
                    listed << rows.fieldByName(QStringLiteral("IdProdus"))->asString() + QLatin1Char(' ')
                                  + QString::number(num(rows.fieldByName(QStringLiteral("CantUV"))->value()), 'f', 0);
            }
            return int(QDialog::Rejected);
        });
        ClickAction(f, "acModifyDetail");
    }
    // The line went with its reservation; the list shows its product only,
    // with what the line held back in it.
    EXPECT_EQ(listed, QStringList{QStringLiteral("710 10")});
    EXPECT_EQ(lines(f)->model()->rowCount(), 0);
    EXPECT_TRUE(reservations().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ElemDocument where IdDocument = %1").arg(document)).toInt(), 0);
    // A confirmed document is not re-picked.
    pickOnScreen(f, 711, QStringLiteral("P"), 1);
    EXPECT_TRUE(PickInCell(lines(f), 0, "GestiuneNoua", QStringLiteral("Magazin")));
    confirmOnScreen(f);
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    f->ActionList1Update();
    QAction* modify = f->FindAction(QStringLiteral("acModifyDetail"));
    ASSERT_NE(modify, nullptr);
    EXPECT_FALSE(modify->isVisible() && modify->isEnabled()) << "offered on a confirmed document";
}

TEST_P(AdjustmentKindsTest, AMaterialsNoteGoesFromTheCompanyToAnotherOwnWorkPoint)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("update _Initializari set Valoare = '7701' where upper(Nume) = 'HOSTIDFIRMA'"));
    con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume) values (7701, 'Firma proprie')"));
    con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv) values "
                               "(7711, 7701, 'Depozit Cluj', 1), (7712, 7701, 'Punct inchis', 0), (7713, 5, 'Alta firma', 1)"));
    startProgram();
    receive({{710, 10, 2.5, 701, QStringLiteral("A"), QDate(2027, 1, 1)}});
    Said said;
    TFFDoc* f = newOnScreen("acAvizIesire");
    ASSERT_NE(f, nullptr);
    // Only the company's own active work point is offered.
    auto* points = Control<QComboBox>(f, "dbPunctLucru");
    ASSERT_NE(points, nullptr);
    QStringList offered;
    for (int i = 0; i < points->count(); ++i)
        if (!points->itemText(i).trimmed().isEmpty())
            offered << points->itemText(i);
    EXPECT_EQ(offered, QStringList{QStringLiteral("Depozit Cluj")});
    ClickAction(f, "acSalveaza");
    EXPECT_EQ(said.lines, QStringList{QStringLiteral("Introduceti locatia destinatie!")});
    said.lines.clear();
    EXPECT_TRUE(Pick(f, "dbPunctLucru", QStringLiteral("Depozit Cluj")));
    pickOnScreen(f, 710, QStringLiteral("A"), 2);
    confirmOnScreen(f);
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(rows(QStringLiteral("select IdPartener, Partener, IsConfirmat from _Document where IdDocument = %1")
                       .arg(shownDocument(f))),
              QStringList{QStringLiteral("7701|Depozit Cluj|1")});
    EXPECT_EQ(entries(), QStringList{QStringLiteral("710 g701 A 2027-01-01 r c2.50 q8.000")});
}

PV_INSTANTIATE_DB_TEST(AdjustmentKindsTest);

} // namespace
