// The cancellation of a client invoice return, both engines: cancelled on
// its screen, the returned goods leave the stock again, the return's note
// is reversed (the client owes the value and the VAT again), the client's
// balance is queued and the return's credit is dropped; a credit already
// allocated holds the return; the return cancellations' types are their
// own and the database holds each to the type it cancels.
#include <QAbstractButton>
#include <QTest>

#include "framework/forms/FLookupForm.h"

#include "framework/forms/FShowQuery.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "sales/SalesClasses.h"
#include "stock/cancellations/BODocReturIesire.h"
#include "stock/cancellations/FDocAnulareIesire.h"
#include "tests/stock/cancellations/CancellationFixture.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

// The tests share one chain of documents: goods received, 4 units invoiced, 3 of them returned,
// and then the return cancelled. A later document needs the id of the one before it, which is why
// the helpers hand back document ids.
class ReturnCancellationTest : public pv::test::CancellationFixture {
protected:
    // 3 of the invoice's 4 units returned and confirmed (as another user's
    // return: the set-up).
    int returnThree(int sold)
    {
        // Works on the business object without a screen: the client is posted on the head, the
        // sold invoice chosen, 3 units added and the return confirmed. The choice is checked with
        // EXPECT because a gtest ASSERT can't be used in a function that returns a value; a failed
        // choice is recorded and the steps go on.
        auto bo = make<TFBODocReturIesire>(QStringLiteral("TFBODocReturFacturaClient"));
        bo->AddMaster();
        bo->Master()->fieldByName(QStringLiteral("IdPartener"))->setAsInteger(pv::test::Client);
        bo->Master()->post();
        EXPECT_TRUE(choose(*bo, sold));
        bo->FilterStock(QString());
        bo->AddStockLine(3);
        confirm(*bo);
        return bo->CurrentIdDocument();
    }
    // The difference of the balances, by account prefix.
    static Money moved(const QMap<QString, Money>& after, const QMap<QString, Money>& before, const QString& prefix)
    {
        // Sums the change over the accounts that start with the prefix, so sub-accounts count with
        // their parent. The keys of both maps are needed: an account present on one side only is
        // read as a default Money on the other.
        Money m;
        QStringList keys = after.keys() + before.keys();
        // An account in both maps would otherwise be added twice, and a change of 17.85 would show
        // as 35.70.
        keys.removeDuplicates();
        for (const QString& k : keys)
            if (k.startsWith(prefix))
                m += after.value(k) - before.value(k);
        return m;
    }
    void exec(const QString& sql) { programConnection().execute(sql); }
    // Gives the text of the exception, or an empty string when the call went through; a call that
    // was wrongly accepted therefore fails the comparison with the expected message.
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

} // namespace

TEST_P(ReturnCancellationTest, ACancelledReturnTakesTheGoodsOutAgainAndTheClientOwesAgain)
{
    receive();
    const int sold = invoice(4);
    const int returned = returnThree(sold);
    EXPECT_EQ(stock(), QStringList{QStringLiteral("A 9.000 @2.5000")});
    // Taken after the return and before the cancellation, so the differences below hold the
    // cancellation's postings alone.
    const QMap<QString, Money> afterReturn = balances();
    // The return must have left one open credit with a value to allocate; the end of the test
    // finds the same row cancelled and at zero.
    ASSERT_EQ(scalar(QStringLiteral("select count(*) from _DocumentFinanciar where IdDocument = %1 and IdTipDocument = 807 "
                                    "and IsAnulat = 0 and ValDisponibila > 0").arg(returned)).toInt(),
              1);

    Yes all;
    // Set before startProgram, so that the program already starts with it.
    setHeadOffice(pv::test::HeadOffice::No);
    startProgram();
    auto* f = openScreen<TFFDocAnulareIesire>(QStringLiteral("acAnulareReturClient"));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    ASSERT_TRUE(f->InDetailView) << all.shown.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(pv::test::Type(f, "cbClient", QStringLiteral("Client anulari")));
    auto* search = pv::test::Control<QAbstractButton>(f, "BitBtn1");
    ASSERT_NE(search, nullptr);
    {
        // The dialog is modal, so this runs inside the click on the search button. The order of
        // the two lookups matters: the invoice must not be found, and the return is located last,
        // which leaves the list's cursor on it when the dialog is accepted.
        ScopedModalHook hook([&](QDialog& d) {
            auto& list = static_cast<TFFShowQuery&>(d);
            ds::DataSet* offered = list.DBGrid1->dataSource()->dataSet();
            EXPECT_FALSE(offered->locate(QStringLiteral("IdDocument"), sold)) << "only returns are offered";
            EXPECT_TRUE(offered->locate(QStringLiteral("IdDocument"), returned));
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(search, Qt::LeftButton);
    }
    pv::test::ClickAction(f, "acSalveaza");
    const int cancellation =
        scalar(QStringLiteral("select IdDocument from _AnulareDocument where IdDocumentAnulat = %1").arg(returned)).toInt();
    // The query gives 0 when no cancellation was linked to the return, and the messages shown are
    // then printed as the likely reason.
    ASSERT_NE(cancellation, 0) << all.shown.join(QLatin1Char('|')).toStdString();
    // The value is compared in hundredths as an integer, which keeps number formatting out of the
    // text: 15.00 + 2.85 = 17.85 gives 1785.
    EXPECT_EQ(rows(QStringLiteral("select IdTipTran, IdCategTran, IsConfirmat, cast(ValDocument * 100 as integer) from _Document "
                                  "where IdDocument = %1").arg(cancellation)),
              QStringList{QStringLiteral("377|701|1|1785")});

    // The 3 units leave again; the note gives back what the return took:
    // 15.00 of sales, 2.85 of VAT, 7.50 at cost, the client owing 17.85.
    EXPECT_EQ(stock(), QStringList{QStringLiteral("A 6.000 @2.5000")});
    // The signs fit balances counted as debit less credit: sales and VAT are credited again and go
    // down, stock goes down by 3 x 2.50 = 7.50, and the client's debt goes up by 17.85.
    const QMap<QString, Money> after = balances();
    EXPECT_EQ(moved(after, afterReturn, QStringLiteral("707")), Money() - Money::fromInt(15));
    EXPECT_EQ(moved(after, afterReturn, QStringLiteral("4427")), Money() - Money::fromDouble(2.85));
    EXPECT_EQ(moved(after, afterReturn, QStringLiteral("371")), Money() - Money::fromDouble(7.5));
    EXPECT_EQ(moved(after, afterReturn, QStringLiteral("411")), Money::fromDouble(17.85));
    // The client's balance is queued (a positive movement), and the
    // return's credit has nothing left to allocate.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_ContareInAsteptare where IdDocument = %1 and Tip = 'C'")
                         .arg(cancellation)).toInt(),
              1);
    // The credit's row stays in the table, marked as cancelled and with nothing available.
    EXPECT_EQ(rows(QStringLiteral("select IsAnulat, cast(ValDisponibila as integer) from _DocumentFinanciar where IdDocument = %1 "
                                  "and IdTipDocument = 807").arg(returned)),
              QStringList{QStringLiteral("1|0")});
}

TEST_P(ReturnCancellationTest, AnAllocatedCreditHoldsTheReturnAndEachCancellationKeepsItsType)
{
    receive();
    const int returned = returnThree(invoice(4));
    // The flag is set directly, without allocating the credit to an invoice, so it is the one
    // thing that differs from the return cancelled in the first test.
    exec(QStringLiteral("update _DocumentFinanciar set IsAlocat = 1 where IdDocument = %1 and IdTipDocument = 807").arg(returned));
    Yes all;
    TFFMasterDetail* f = newOnScreen("acAnulareReturClient");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(pv::test::Type(f, "cbClient", QStringLiteral("Client anulari")));
    EXPECT_FALSE(chooseOnScreen(f, returned)) << "an allocated credit is not offered";
    // Drops the cancellation begun on the screen before the same return is tried directly in the
    // database.
    pv::test::ClickAction(f, "acAnuleaza");

    // Nor taken by the database, whatever the screen offered.
    exec(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                        "IdTipTran, IdOperator, NumarDocument) values (1, 990377, current_date, 0, 1, 701, 377, 1, 'AR1')"));
    // The document above has type 377 and category 701, as a cancellation saved on the screen has,
    // so the refusal below comes from the credit and not from a wrong type.
    exec(QStringLiteral("insert into _AnulareDocument (IdSpatiu, IdDocument, IdDocumentAnulat) values (1, 990377, %1)")
             .arg(returned));
    db::Params key;
    key.set(QStringLiteral("@IdSpatiu"), 1);
    key.set(QStringLiteral("@IdDocument"), 990377);
    EXPECT_EQ(refusal([&] { programConnection().callProcedure(QStringLiteral("_DoTranAnulareReturClient"), key); }),
              QStringLiteral("Creditul returului a fost alocat; returul nu se poate anula!"));

    // Each cancellation kind has a type of its own and takes only its own.
    // In code: a rule table of the kinds (one of them a purchase screen's).
    struct Kind {
        // The name given to make, the type the cancellation itself gets, and the type of document
        // it may cancel.
        const char* kind;
        int own, cancels;
    };
    const Kind kinds[] = {{"TFBODocAnulareReturIesire", 377, 807},
                          {"TFBODocAnulareReturIesireServici", 378, -120149},
                          {"TFBODocAnulareFacturaIntrare", 374, 819}};
    QSet<int> types;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.kind);
        auto c = make<TFBODocAnulareIesire>(QLatin1String(k.kind));
        // The kind is checked in three places that have to agree: the source type known to the
        // class, the type set on a new head, and the single row of the rule table. For the first
        // kind these are 807, 377 and \"807|A\".
        EXPECT_EQ(c->GetCancelledTipTran(), k.cancels);
        c->AddMaster();
        EXPECT_EQ(c->Master()->fieldByName(QStringLiteral("IdTipTran"))->asInteger(), k.own);
        // The head was added only to read its type, so its changes are dropped.
        c->CancelChangesWithoutQuestion();
        types.insert(k.own);
        EXPECT_EQ(rows(QStringLiteral("select IdTipTranSursa, Sens from _TipTranAnulareRetur where IdTipTran = %1").arg(k.own)),
                  QStringList{QStringLiteral("%1|A").arg(k.cancels)});
    }
    // A set keeps equal numbers once, so two kinds sharing a type would leave fewer than 3.
    EXPECT_EQ(types.size(), 3);
    // The same document, now presented as type 378. That type cancels -120149, while the return is
    // an 807, so the check must refuse it on type.
    db::Params wrong = key;
    wrong.set(QStringLiteral("@IdDocumentAnulat"), returned);
    wrong.set(QStringLiteral("@IdTipTran"), 378);
    wrong.set(QStringLiteral("@RefuzaReturnat"), 1);
    EXPECT_TRUE(refusal([&] { programConnection().callProcedure(QStringLiteral("_AnulareDocumentVerifica"), wrong); })
                    .contains(QStringLiteral("nu este de tipul")));
}

// The demo company has a client return cancelled, confirmed and posted.
TEST_P(ReturnCancellationTest, TheDemoCompanyHasACancelledReturn)
{
    // IdSpatiu is matched together with the document id at each step from the cancellation to the
    // return and to the accounting document. The note is tested with exists because a join would
    // count the cancellation once for each of its note lines.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Document C inner join _AnulareDocument A on A.IdSpatiu = C.IdSpatiu "
                                    "and A.IdDocument = C.IdDocument inner join _Document R on R.IdSpatiu = A.IdSpatiu "
                                    "and R.IdDocument = A.IdDocumentAnulat inner join _C_DocXDocument X on "
                                    "X.IdSpatiu = C.IdSpatiu and X.IdDocument = C.IdDocument where C.IdTipTran = 377 "
                                    "and C.IsConfirmat = 1 and R.IdTipTran = 807 and exists (select 1 from "
                                    "_C_AccountingNote_All N where N.IdDoc = X.IdDoc)"))
                  .toInt(),
              1);
}

// A letter typed into "Partener" opens the client picker filtered on it;
// the company itself is not offered; the chosen client becomes the
// cancellation's with its work point, and "..." opens the whole list.
// Once the cancelled return is chosen the client stays: typing opens
// nothing.
TEST_P(ReturnCancellationTest, ALetterTypedIntoPartenerPicksTheClient)
{
    receive();
    const int returned = returnThree(invoice(4));
    // The company is marked as a client and its name starts with C, so neither the client flag nor
    // the typed letter would keep it out of the list; only being the program's own company can.
    exec(QStringLiteral("insert into _Firma (IdFirma, Nume, IsClient) values (9102, 'Compania proprie', 1)"));
    // An existing setting is removed whatever the case of its name, so that 9102 is the only
    // value. Both statements come before startProgram, which starts the program with that company
    // as its own.
    exec(QStringLiteral("delete from _Initializari where upper(Nume) = 'HOSTIDFIRMA'"));
    exec(QStringLiteral("insert into _Initializari (Nume, Valoare) values ('HostIdFirma', '9102')"));
    Yes all;
    setHeadOffice(pv::test::HeadOffice::No);
    startProgram();
    auto* f = openScreen<TFFDocAnulareIesire>(QStringLiteral("acAnulareReturClient"));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    ASSERT_TRUE(f->InDetailView) << all.shown.join(QLatin1Char('|')).toStdString();
    int opened = 0;
    QString filter;
    QStringList listed;
    {
        // Records what the picker offers and then chooses the client. The reading loop leaves the
        // cursor past the last row, so the locate afterwards is what puts it on the client to be
        // accepted. Another kind of dialog is rejected and not counted.
        ScopedModalHook hook([&](QDialog& d) {
            auto* picker = qobject_cast<TFFLookupForm*>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            ++opened;
            filter = picker->edFiltrare1->text();
            ds::DataSet* clients = picker->cxGrid1->dataSource()->dataSet();
            listed.clear();
            for (clients->first(); !clients->eof(); clients->next())
                listed << clients->fieldByName(QStringLiteral("Nume"))->asString();
            return clients->locate(QStringLiteral("IdFirma"), pv::test::Client) ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        QWidget* box = f->findChild<QWidget*>(QStringLiteral("edPartener"));
        ASSERT_NE(box, nullptr);
        // The key is pressed without Shift, so the filter holds a small \"c\", while the names are
        // compared without regard to case.
        QTest::keyClick(box, Qt::Key_C);
        ASSERT_EQ(opened, 1);
        EXPECT_EQ(filter, QStringLiteral("c"));
        EXPECT_TRUE(listed.contains(QStringLiteral("Client anulari SRL"))) << listed.join(QLatin1Char('|')).toStdString();
        for (const QString& name : listed) {
            EXPECT_TRUE(name.startsWith(QLatin1Char('C'), Qt::CaseInsensitive)) << name.toStdString();
            EXPECT_FALSE(name.startsWith(QStringLiteral("Compania proprie"))) << "the company itself is no client to pick";
        }
        ds::DataSet* m = f->dsMaster()->dataSet();
        EXPECT_EQ(m->fieldByName(QStringLiteral("IdPartener"))->asInteger(), pv::test::Client);
        EXPECT_EQ(m->fieldByName(QStringLiteral("IdPunctLucru"))->asInteger(), pv::test::WorkPoint) << "its work point follows";
        ASSERT_TRUE(pv::test::Click(f, "btnAlegeClient"));
        // The same hook serves the second opening and overwrites filter and listed; the \"c\" left
        // from the first opening must be gone.
        EXPECT_EQ(opened, 2);
        EXPECT_TRUE(filter.isEmpty()) << "the whole list";
        EXPECT_TRUE(listed.size() > 1);
    }
    {
        // A hook of its own, since the one above rejects this list. It accepts only if the return
        // is found, and the locate leaves the cursor on it.
        ScopedModalHook hook([&](QDialog& d) {
            auto* list = qobject_cast<TFFShowQuery*>(&d);
            return list && list->DBGrid1->dataSource()->dataSet()->locate(QStringLiteral("IdDocument"), returned)
                       ? int(QDialog::Accepted)
                       : int(QDialog::Rejected);
        });
        ASSERT_TRUE(pv::test::Click(f, "BitBtn1"));
    }
    // The last check depends on this: the client is held only once a return has been chosen.
    ASSERT_EQ(f->dsMaster()->dataSet()->fieldByName(QStringLiteral("IdDocumentAnulat"))->asInteger(), returned);
    int late = 0;
    // Counts client pickers only, but rejects whatever dialog opens, so an unexpected one closes
    // and the test can report it.
    ScopedModalHook hook([&](QDialog& d) {
        late += qobject_cast<TFFLookupForm*>(&d) ? 1 : 0;
        return int(QDialog::Rejected);
    });
    QTest::keyClick(f->findChild<QWidget*>(QStringLiteral("edPartener")), Qt::Key_D);
    EXPECT_EQ(late, 0) << "the client stays once the return is chosen";
}

PV_INSTANTIATE_DB_TEST(ReturnCancellationTest);
