// The return of a client invoice on both engines: partial quantities
// against what is left, the credit invoice's totals (base + VAT = total),
// stock and notes after confirming and unconfirming, a return and a
// cancellation of the same invoice, and two sessions returning the same
// goods.
#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>

#include "framework/documents/FStocOut.h"
#include "platform/widgets/DBEditors.h"
#include "framework/forms/FShowQuery.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "stock/cancellations/BODocReturIesire.h"
#include "stock/cancellations/FDocReturIesire.h"
#include "tests/support/UserInput.h"
#include "tests/stock/cancellations/CancellationFixture.h"

using namespace pv;

namespace {

class ReturnTest : public pv::test::CancellationFixture {
protected:
    using Fixture = pv::test::CancellationFixture;

    // A new return of `sold` on its screen: the client typed, the invoice
    // chosen through "Cautare" (nullptr when a step failed).
    TFFMasterDetail* newReturnOnScreen(int sold)
    {
        TFFMasterDetail* f = newOnScreen("acReturFacturaClient");
        if (!f)
            return nullptr;
        EXPECT_TRUE(pv::test::Type(f, "dbNumeClient", QStringLiteral("Client anulari")));
        EXPECT_TRUE(chooseOnScreen(f, sold)) << "the invoice is not offered";
        return f;
    }
    // What is left to return of the invoice's line, as the stock picker
    // lists it (opened with "Adauga" and closed).
    static Money leftOnScreen(TFFMasterDetail* f)
    {
        Money left;
        ScopedModalHook picker([&](QDialog& d) {
            if (auto* p = qobject_cast<TFFStocOut*>(&d)) {
                ds::DataSet* list = p->StockGrid()->dataSource()->dataSet();
                left = list->isEmpty() ? Money() : list->fieldByName(QStringLiteral("CantRamasa"))->asMoney();
            }
            return int(QDialog::Rejected);
        });
        pv::test::ClickAction(f, "acAddDetail");
        return left;
    }
    // The screen: opened from its command, the client typed, the invoice
    // picked through "Cautare", two units added in the stock picker, confirmed
    // and saved. Answers the screen (nullptr when a step failed).
    TFFDocReturIesire* returnTwoUnitsOnTheScreen(int sold, const std::function<void(TFFDocReturIesire*)>& beforeConfirm)
    {
        auto* f = openScreen<TFFDocReturIesire>(QStringLiteral("acReturFacturaClient"));
        EXPECT_NE(f, nullptr);
        if (!f)
            return nullptr;
        EXPECT_TRUE(pv::test::ClickAction(f, f->InDetailView ? "acAddMasterFromDetail" : "acNewMaster"));
        EXPECT_TRUE(f->InDetailView);
        EXPECT_TRUE(pv::test::Type(f, "dbNumeClient", QStringLiteral("Client anulari")));
        EXPECT_TRUE(chooseOnScreen(f, sold)) << "the invoice is not offered";
        addOnScreen(f, 2);
        if (beforeConfirm)
            beforeConfirm(f);
        EXPECT_TRUE(f->chkConfirmat()->isEnabled() && f->chkConfirmat()->isVisibleTo(f));
        confirmOnScreen(f);
        return f;
    }

    static QString refusal(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    }
};

TEST_P(ReturnTest, APartialReturnPutsTheGoodsBackAndReversesItsPartOfTheNote)
{
    receive();
    const int sold = invoice(4);
    const QMap<QString, Money> afterInvoice = balances();
    Yes yes;
    Said said;
    TFFMasterDetail* f = newReturnOnScreen(sold);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(leftOnScreen(f), Money::fromInt(4));
    addOnScreen(f, 4.5);
    EXPECT_EQ(said.lines, QStringList{QStringLiteral("Introduceti o cantitate mai mica sau egala cu cea ramasa de returnat!")});
    said.lines.clear();
    addOnScreen(f, 3);
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    const int id = shown(f);
    // Stored at once, unconfirmed, and counted against what is left.
    EXPECT_EQ(rows(QStringLiteral("select D.IsConfirmat, count(E.IdElemDocument) from _Document D inner join _ElemDocument E "
                                  "on E.IdSpatiu = D.IdSpatiu and E.IdDocument = D.IdDocument where D.IdDocument = %1 "
                                  "group by D.IsConfirmat").arg(id)),
              QStringList{QStringLiteral("0|1")});
    EXPECT_EQ(leftOnScreen(f), Money::fromInt(1));
    EXPECT_EQ(stock(), QStringList{QStringLiteral("A 6.000 @2.5000")}) << "nothing comes back before the confirmation";

    confirmOnScreen(f);
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(stock(), QStringList{QStringLiteral("A 9.000 @2.5000")});
    EXPECT_EQ(rows(QStringLiteral("select case when NumarDocument = Numar then 1 else 0 end from _Document "
                                  "where IdDocument = %1").arg(id)),
              QStringList{QStringLiteral("1")});
    // Its note takes back 3 of the 4 sold: 15.00, VAT 2.85, 7.50 at cost.
    const QMap<QString, Money> after = balances();
    auto moved = [&](const QString& prefix) {
        Money m;
        QStringList keys = after.keys() + afterInvoice.keys();
        keys.removeDuplicates();
        for (const QString& k : keys)
            if (k.startsWith(prefix))
                m += after.value(k) - afterInvoice.value(k);
        return m;
    };
    EXPECT_EQ(moved(QStringLiteral("707")), Money::fromInt(15));
    EXPECT_EQ(moved(QStringLiteral("4427")), Money::fromDouble(2.85));
    EXPECT_EQ(moved(QStringLiteral("371")), Money::fromDouble(7.5));

    // A returned invoice is no longer offered for cancellation, and the
    // database refuses it too.
    TFFMasterDetail* cancellation = newOnScreen("acAnulareFacturaClient");
    ASSERT_NE(cancellation, nullptr);
    EXPECT_TRUE(pv::test::Type(cancellation, "dbNumeClient", QStringLiteral("Client anulari")));
    EXPECT_FALSE(chooseOnScreen(cancellation, sold));
    pv::test::ClickAction(cancellation, "acAnuleaza");
    db::Params check;
    check.set(QStringLiteral("@IdSpatiu"), f->BOMD()->Master()->fieldByName(QStringLiteral("IdSpatiu"))->value());
    check.set(QStringLiteral("@IdDocument"), 990004);
    check.set(QStringLiteral("@IdDocumentAnulat"), sold);
    check.set(QStringLiteral("@IdTipTran"), 831);
    check.set(QStringLiteral("@RefuzaReturnat"), 1);
    EXPECT_TRUE(refusal([&] { programConnection().callProcedure(QStringLiteral("_AnulareDocumentVerifica"), check); })
                    .contains(QStringLiteral("retururi confirmate")));

    // Unconfirmed, the goods go out again.
    pv::test::ClickAction(f, "acDeconfirmare");
    EXPECT_EQ(stock(), QStringList{QStringLiteral("A 6.000 @2.5000")});
    EXPECT_EQ(balances(), afterInvoice);
    // The last line removed: an empty return is stored.
    pv::test::ClickAction(f, "acDeleteDetail");
    EXPECT_TRUE(said.lines.filter(QStringLiteral("Eroare")).isEmpty()) << said.text();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ElemDocument where IdDocument = %1").arg(id)).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Document where IdDocument = %1").arg(id)).toInt(), 1);
    EXPECT_EQ(leftOnScreen(f), Money::fromInt(4));
}

TEST_P(ReturnTest, TheCreditInvoicesTotalsAddUp)
{
    struct Case {
        double price, quantity, discount;
        const char* base;
        const char* vat;
        const char* total;
    };
    // The VAT to the cent (a half to the even cent), the total their sum;
    // the credit takes the invoice's own discount.
    const Case cases[] = {{5, 3, 0, "15.0000", "2.8500", "17.8500"},
                          {0.35, 1, 0, "0.3500", "0.0700", "0.4200"},
                          {25, 4, 10, "90.0000", "17.1000", "107.1000"}};
    receive();
    Yes yes;
    Said said;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        const int sold = invoice(c.quantity, c.price);
        // The invoice's own row, as the client invoice screen stores it.
        programConnection().execute(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ProcDiscFact) select IdSpatiu, "
                                                   "IdDocument, %1 from _Document where IdDocument = %2")
                                        .arg(c.discount)
                                        .arg(sold));
        TFFMasterDetail* f = newReturnOnScreen(sold);
        ASSERT_NE(f, nullptr);
        addOnScreen(f, c.quantity);
        confirmOnScreen(f);
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
        const db::ResultSet stored = programConnection().select(
            QStringLiteral("select R.BazaImpozitare, R.ValTVA, D.ValDocument from _ReturDocument R "
                           "inner join _Document D on D.IdSpatiu = R.IdSpatiu and D.IdDocument = R.IdDocument "
                           "where R.IdDocumentReturnat = %1").arg(sold));
        ASSERT_EQ(stored.rowCount(), 1);
        EXPECT_EQ(QStringLiteral("%1|%2|%3").arg(money(stored.rows[0][0]).toString(), money(stored.rows[0][1]).toString(),
                                                money(stored.rows[0][2]).toString()),
                  QStringLiteral("%1|%2|%3").arg(QLatin1String(c.base), QLatin1String(c.vat), QLatin1String(c.total)));
    }
}

// Two returns of the same goods stored while each still saw them all: the
// second confirmation waits for the first and is refused by the database;
// the goods come back once.
TEST_P(ReturnTest, TwoSessionsReturningTheSameGoodsOneWins)
{
    receive();
    const int sold = invoice(4);
    // Mine on the screen: the four units added, stored unconfirmed.
    TFFMasterDetail* f = newReturnOnScreen(sold);
    ASSERT_NE(f, nullptr);
    addOnScreen(f, 4);
    const int mine = shown(f);
    ASSERT_GT(mine, 0);
    const int spatiu = f->BOMD()->Master()->fieldByName(QStringLiteral("IdSpatiu"))->asInteger();
    // The invoice's entry my line returns, which the other return takes too.
    const QVariant element = scalar(QStringLiteral("select R.IdElemTranReturnat from _ElemReturDocumentTranzactie R "
                                                   "inner join _ElemDocument E on E.IdSpatiu = R.IdSpatiu and "
                                                   "E.IdElemDocument = R.IdElemDocument where E.IdDocument = %1")
                                        .arg(mine));
    ASSERT_TRUE(element.isValid() && !element.isNull());
    QString mineSaid; // the confirmation on the screen, while the other holds the invoice

    const auto [otherError, mineError] = race(
        [&](db::Connection& con) {
            const auto p = db::params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), 990002}, {QStringLiteral("l"), 990003},
                                       {QStringLiteral("r"), sold}, {QStringLiteral("e"), element},
                                       {QStringLiteral("p"), pv::test::Product}, {QStringLiteral("g"), pv::test::Store}});
            con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, "
                                       "IdCategTran, IdTipTran, Numar, NumarDocument, DataConfirmare) values (:s, :d, "
                                       "current_date, 0, 1, 702, 807, 'R1', 'R1', current_timestamp)"),
                        p);
            con.execute(QStringLiteral("insert into _ReturDocument (IdSpatiu, IdDocument, IdDocumentReturnat) values (:s, :d, :r)"), p);
            con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, "
                                       "PretDoc, Lot, IdGestiune, IsNotStock) values (:s, :l, :d, :p, 4, 4, 2.5, 'A', :g, 0)"),
                        p);
            con.execute(QStringLiteral("insert into _ElemReturDocumentTranzactie (IdSpatiu, IdElemDocument, IdElemTranReturnat) "
                                       "values (:s, :l, :e)"),
                        p);
            db::Params k;
            k.set(QStringLiteral("@IdSpatiu"), spatiu);
            k.set(QStringLiteral("@IdDocument"), 990002);
            con.callProcedure(QStringLiteral("_DoTranDocReturIesire"), k);
            con.callProcedure(QStringLiteral("_DoStocTranIn"), k);
        },
        [&] {
            Said said;
            confirmOnScreen(f);
            mineSaid = said.lines.join(QLatin1Char('\n'));
        });
    EXPECT_TRUE(otherError.isEmpty()) << otherError.toStdString();
    EXPECT_TRUE(mineError.isEmpty()) << mineError.toStdString();
    EXPECT_TRUE(mineSaid.contains(QStringLiteral("cantitate mai mica sau egala cu cea ramasa de returnat")))
        << mineSaid.toStdString();
    EXPECT_EQ(stock(), QStringList{QStringLiteral("A 10.000 @2.5000")}) << "the goods came back once";
    EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(mine)).toInt(), 0);
}

TEST_P(ReturnTest, TheScreenReturnsPartOfAnInvoice)
{
    receive();
    const int sold = invoice(4);
    Yes yes;
    setHeadOffice(pv::test::HeadOffice::No);
    startProgram();
    auto* f = returnTwoUnitsOnTheScreen(sold, [&](TFFDocReturIesire*) {
        EXPECT_EQ(stock(), QStringList{QStringLiteral("A 6.000 @2.5000")}) << "stored, not yet confirmed";
        EXPECT_EQ(rows(QStringLiteral("select cast(E.CantDoc as integer) from _ElemDocument E inner join _ReturDocument R "
                                      "on R.IdSpatiu = E.IdSpatiu and R.IdDocument = E.IdDocument where "
                                      "R.IdDocumentReturnat = %1").arg(sold)),
                  QStringList{QStringLiteral("2")})
            << "stored with its line";
    });
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(stock(), QStringList{QStringLiteral("A 8.000 @2.5000")});
    const int returned = scalar(QStringLiteral("select R.IdDocument from _ReturDocument R inner join _Document D on "
                                               "D.IdSpatiu = R.IdSpatiu and D.IdDocument = R.IdDocument where "
                                               "R.IdDocumentReturnat = %1 and D.IsConfirmat = 1").arg(sold)).toInt();
    ASSERT_GT(returned, 0);
    // A credit invoice: its invoice row carries what the head says, and the
    // credit waits for allocation as its financial document.
    const QString head = rows(QStringLiteral("select cast(ValDocument * 10000 as integer), NumarDocument from _Document "
                                             "where IdDocument = %1").arg(returned)).join(QString());
    const QString value = head.section(QLatin1Char('|'), 0, 0);
    EXPECT_EQ(rows(QStringLiteral("select cast(F.ValDePlata * 10000 as integer), cast(F.RestDePlata * 10000 as integer), "
                                  "cast((F.BazaImpozitare + F.ValTVA) * 10000 as integer), "
                                  "case when O.IdSpatiu is null then 'no row' else 'out' end from _Factura F "
                                  "left join _FacturaOut O on O.IdSpatiu = F.IdSpatiu and O.IdDocument = F.IdDocument "
                                  "where F.IdDocument = %1").arg(returned)),
              QStringList{(QStringList() << value << value << value << QStringLiteral("out")).join(QLatin1Char('|'))});
    EXPECT_EQ(rows(QStringLiteral("select cast(ValDocument * 10000 as integer), cast(ValDisponibila * 10000 as integer), "
                                  "IdPartener, IsConfirmat, IsAlocat from _DocumentFinanciar where IdDocument = %1 "
                                  "and IdTipDocument = 807").arg(returned)),
              QStringList{(QStringList() << value << value << QString::number(pv::test::Client) << QStringLiteral("1")
                           << QStringLiteral("0")).join(QLatin1Char('|'))});
    // Unconfirmed from the screen: the credit's financial document goes.
    ASSERT_TRUE(pv::test::ClickAction(f, "acDeconfirmare"));
    EXPECT_EQ(stock(), QStringList{QStringLiteral("A 6.000 @2.5000")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocumentFinanciar where IdDocument = %1").arg(returned)).toInt(),
              0);
}

// With the client-invoice series in use the return takes its number from
// the series of the working location, preselected on the new return (the
// other location's series is offered, not chosen).
TEST_P(ReturnTest, WithInvoiceSeriesTheReturnIsNumberedInTheLocationsSeries)
{
    receive();
    const int sold = invoice(4);
    QStringList said;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        said << m.text;
        return MessageButton::Yes;
    });
    setHeadOffice(pv::test::HeadOffice::No);
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _Initializari (Nume, Valoare) values ('Serii factura client', '1')"));
    startProgram();
    // The user's working location has series RFC, another location ALT.
    const int location = FBODictionary()->GetCurrentLocation();
    const QString insertSeries = QStringLiteral("insert into _SerieDocument (IdSerieDocument, Seria, DataInceput, IsActiv, "
                                                "FormatNr, IdLocatie, NumarMinim) values ");
    con.execute(insertSeries + QStringLiteral("(97001, 'ALT', '2020-01-01', 1, '%d', ") + QString::number(location + 50)
                + QStringLiteral(", 1), (97002, 'RFC', '2020-01-01', 1, '%05d', ") + QString::number(location)
                + QStringLiteral(", 41)"));
    con.execute(QStringLiteral("insert into _SerieDocumentXTipDocument (IdSerieDocument, IdTipDocument) values "
                               "(97001, -1005), (97002, -1005)"));
    auto* f = returnTwoUnitsOnTheScreen(sold, [&](TFFDocReturIesire* screen) {
        auto* series = pv::test::Control<QWidget>(screen, "dbSerie");
        ASSERT_NE(series, nullptr);
        EXPECT_TRUE(series->isVisibleTo(screen));
        EXPECT_EQ(screen->BO->findChild<ds::DataSet*>(QStringLiteral("Master"))
                      ->fieldByName(QStringLiteral("Serie"))->asString(),
                  QStringLiteral("RFC"));
    });
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows(QStringLiteral("select D.Numar, D.NumarDocument, O.IdSerieFactura from _Document D inner join "
                                  "_ReturDocument R on R.IdSpatiu = D.IdSpatiu and R.IdDocument = D.IdDocument inner join "
                                  "_FacturaOut O on O.IdSpatiu = D.IdSpatiu and O.IdDocument = D.IdDocument "
                                  "where R.IdDocumentReturnat = %1 and D.IsConfirmat = 1").arg(sold)),
              QStringList{QStringLiteral("41|RFC00041|97002")});
}

// With the client-invoice series in use a return whose head has no series
// (none of the working location's to preselect) is not stored: the first
// line asks for the series and nothing is written; once the user picks one
// the return is stored, confirmed and numbered in it.
TEST_P(ReturnTest, WithInvoiceSeriesAReturnWithoutASeriesIsNotStored)
{
    receive();
    const int sold = invoice(4);
    QStringList said;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        said << m.text;
        return MessageButton::Yes;
    });
    setHeadOffice(pv::test::HeadOffice::No);
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _Initializari (Nume, Valoare) values ('Serii factura client', '1')"));
    startProgram();
    // Only another location has a series.
    const int location = FBODictionary()->GetCurrentLocation();
    con.execute(QStringLiteral("insert into _SerieDocument (IdSerieDocument, Seria, DataInceput, IsActiv, FormatNr, IdLocatie, "
                               "NumarMinim) values (97001, 'ALT', '2020-01-01', 1, '%04d', ")
                + QString::number(location + 50) + QStringLiteral(", 7)"));
    con.execute(QStringLiteral("insert into _SerieDocumentXTipDocument (IdSerieDocument, IdTipDocument) values (97001, -1005)"));
    auto stored = [&] {
        return scalar(QStringLiteral("select count(*) from _ReturDocument where IdDocumentReturnat = %1").arg(sold)).toInt();
    };

    TFFMasterDetail* f = newOnScreen("acReturFacturaClient");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(pv::test::Type(f, "dbNumeClient", QStringLiteral("Client anulari")));
    auto* series = pv::test::Control<QComboBox>(f, "dbSerie");
    ASSERT_NE(series, nullptr);
    EXPECT_TRUE(series->currentText().trimmed().isEmpty()) << "no series of the working location to preselect";
    ASSERT_TRUE(chooseOnScreen(f, sold));
    // Adding a line stores the return: refused without a series.
    auto addTwo = [&] { addOnScreen(f, 2); };
    addTwo();
    EXPECT_TRUE(said.contains(QStringLiteral("Alegeti o serie de factura!"))) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(stock(), QStringList{QStringLiteral("A 6.000 @2.5000")});

    // The series picked, the line goes in; confirmed, the return is
    // numbered in that series.
    said.clear();
    ASSERT_TRUE(pv::test::Pick(f, "dbSerie", QStringLiteral("ALT")));
    addTwo();
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stored(), 1);
    confirmOnScreen(f);
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows(QStringLiteral("select D.NumarDocument, O.IdSerieFactura from _Document D inner join _ReturDocument R "
                                  "on R.IdSpatiu = D.IdSpatiu and R.IdDocument = D.IdDocument inner join _FacturaOut O "
                                  "on O.IdSpatiu = D.IdSpatiu and O.IdDocument = D.IdDocument "
                                  "where R.IdDocumentReturnat = %1 and D.IsConfirmat = 1").arg(sold)),
              QStringList{QStringLiteral("ALT0007|97001")});
    EXPECT_EQ(stock(), QStringList{QStringLiteral("A 8.000 @2.5000")});
}

// Each line of the return keeps the invoice line it returns.
TEST_P(ReturnTest, EachLineOfTheReturnKeepsTheInvoiceLineItReturns)
{
    receive();
    const int sold = invoice(4);
    Yes yes;
    setHeadOffice(pv::test::HeadOffice::No);
    startProgram();
    auto* f = returnTwoUnitsOnTheScreen(sold, nullptr);
    ASSERT_NE(f, nullptr);
    const int returned = scalar(QStringLiteral("select R.IdDocument from _ReturDocument R inner join _Document D on "
                                               "D.IdSpatiu = R.IdSpatiu and D.IdDocument = R.IdDocument where "
                                               "R.IdDocumentReturnat = %1 and D.IsConfirmat = 1").arg(sold)).toInt();
    ASSERT_GT(returned, 0);
    // The invoice's one line is the parent of the return's one line.
    EXPECT_EQ(rows(QStringLiteral("select IL.IdDocument, RL.IdDocument, cast(RL.CantDoc as integer) "
                                  "from _ElemDocumentXElemDocument X "
                                  "inner join _ElemDocument IL on IL.IdSpatiu = X.IdSpatiu and IL.IdElemDocument = X.IdElemDocument "
                                  "inner join _ElemDocument RL on RL.IdSpatiu = X.IdSpatiuChild "
                                  "and RL.IdElemDocument = X.IdElemDocumentChild where RL.IdDocument = %1").arg(returned)),
              QStringList{QStringLiteral("%1|%2|2").arg(sold).arg(returned)});
}

PV_INSTANTIATE_DB_TEST(ReturnTest);

} // namespace
