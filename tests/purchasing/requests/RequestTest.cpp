// The purchase request: who may move it from which state to which, and, on
// its screen, the estimated value, the approvals and the mail queued for
// everyone involved when a new state is saved (none when the state stays).
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/documents/forms/FDoc.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "ledger/accounts/CostCentrePicker.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBNavigator.h"
#include "platform/db/Connection.h"
#include "purchasing/requests/BOCerereAchizitie.h"
#include "purchasing/requests/FCerereAchizitie.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

// Checks the purchase request on two levels: first its transition rule is called directly over a
// table of states, then the request is worked through its screen with simulated keys and clicks.
// The screen tests share a fixture that keeps the open form, so the form must be opened before
// lines are added, a state is picked or the request is saved. What the screen said comes back from
// the helpers as text, where an empty string means silence, and SQL queries then check what really
// reached the tables. The mail test is the exception: it writes its rows itself and calls the mail
// procedure without a screen.
TEST(PurchaseRequestStates, EachSavedStateAllowsOnlyItsNextStates)
{
    using R = TFBOCerereAchizitie;
    // One saved state with its full set of next states. A state left out of the list is expected
    // to be refused, so a new transition has to be added here as well as in the rule.
    struct Row {
        int saved;
        QList<int> allowed; // with the user's own approver row approved
    };
    // Every state allows itself, which is what lets a request be saved again without moving.
    // Purchased appears in its own row alone: no other state leads to it by this rule, and nothing
    // leads out of it, not even a cancel.
    const Row table[] = {
        {R::InWork, {R::InWork, R::ToApprove, R::Cancelled}},
        {R::ToApprove, {R::InWork, R::ToApprove, R::RequestApproved, R::Cancelled}},
        {R::RequestApproved, {R::ToApprove, R::RequestApproved, R::PurchaseApproved, R::Cancelled}},
        {R::PurchaseApproved, {R::PurchaseApproved, R::Cancelled}},
        {R::Purchased, {R::Purchased}},
        {R::Cancelled, {R::Cancelled, R::InWork}},
    };
    // Six candidate values against six rows make 36 checks, and comparing with contains() covers
    // the refused moves as well as the allowed ones. A state numbered outside -1 to 4 would go
    // unchecked until these bounds are widened.
    for (const Row& row : table)
        for (int next = -1; next <= 4; ++next)
            EXPECT_EQ(R::TransitionAllowed(row.saved, next, true), row.allowed.contains(next))
                << R::StateName(row.saved).toStdString() << " -> " << R::StateName(next).toStdString();
    // Approving the purchase needs the user's own approval first.
    EXPECT_FALSE(R::TransitionAllowed(R::RequestApproved, R::PurchaseApproved, false));
    // A missing approval must hold back the purchase, not the way out: from the same saved state a
    // cancel still passes with the flag false.
    EXPECT_TRUE(R::TransitionAllowed(R::RequestApproved, R::Cancelled, false));
}

namespace {

// Helpers that act on the screen as a user would and report what it answered. They work on the
// form kept in the fixture, so openNew() has to succeed before the others are called.
class PurchaseRequestTest : public pv::test::ScreenTest {
protected:
    // The request's screen, shown, on a new request.
    TFFDoc* openNew()
    {
        // Listening starts before the screen is opened, so that if opening fails, the messages it
        // showed become the text of the test failure.
        pv::test::Said said;
        form = openScreen<TFFDoc>(QStringLiteral("acCerereAchizitie"));
        // An ASSERT macro cannot be used in a function that returns a value, so the failure is
        // added by hand and null returned. Callers assert on the result before going on.
        if (!form) {
            ADD_FAILURE() << said.lines.join(u'\n').toStdString();
            return nullptr;
        }
        // Both windows are shown first because the tests send mouse and key events to their
        // widgets and later ask whether some of them are visible.
        mainForm().show();
        form->show();
        press(form, "acNewMaster");
        return form;
    }
    // The lines' "Adauga": the product's name typed in the articles' filter
    // box, Enter; then quantity and estimated price typed in its row.
    void addLine(int product, const QString& quantity, const QString& price)
    {
        // The picker filters by name while the tests hold ids, so the name is looked up here. The
        // check on IdProdus further down proves that the name led back to the same product.
        const QString name = scalar(QStringLiteral("select Nume from _Produs where IdProdus = %1").arg(product)).toString();
        // The hook must be in place before acAddDetail is pressed, since the press does not return
        // until the modal dialog is over. A dialog of another type is rejected, which fails the
        // test instead of leaving it waiting.
        ScopedModalHook pick([&](QDialog& dialog) {
            auto* picker = qobject_cast<TFFLookupForm*>(&dialog);
            if (!picker)
                return int(QDialog::Rejected);
            dialog.show();
            QTest::keyClicks(picker->edFiltrare1, name);
            QTest::keyClick(picker->edFiltrare1, Qt::Key_Return);
            // The dialog's own result is passed on rather than a forced accept, so the line is
            // added only if Enter really chose the product.
            return dialog.result();
        });
        auto* bo = qobject_cast<TFBOCerereAchizitie*>(form->BO);
        const int before = bo->Detail()->recordCount();
        press(form, "acAddDetail");
        // A fatal failure here leaves addLine() but not the test that called it. The later checks
        // on totals and row counts then fail as well, so read the first failure.
        ASSERT_EQ(bo->Detail()->recordCount(), before + 1) << "the picker added the line";
        EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("IdProdus"))->asInteger(), product);
        // The row is taken from the grid's current cell, which relies on the grid standing on the
        // line just added.
        const int row = form->DBGrid2()->currentIndex().row();
        // An empty quantity or price leaves its cell untouched. The offers test uses this to make
        // lines that carry a product alone.
        if (!quantity.isEmpty())
            ASSERT_TRUE(pv::test::TypeInCell(form->DBGrid2(), row, "CantDoc", quantity));
        if (!price.isEmpty())
            ASSERT_TRUE(pv::test::TypeInCell(form->DBGrid2(), row, "PretDoc", price));
    }
    // The request's state picked in "Stare": what the screen said.
    QString pickState(const QString& state)
    {
        // Declared before the pick, because a refused state is reported while the choice is being
        // made. An empty result means the state was accepted without a word.
        pv::test::Said said;
        EXPECT_TRUE(pv::test::Pick(form, "lcbStare", state));
        return said.lines.join(QLatin1Char('\n'));
    }
    // "Salveaza" pressed, questions answered `answer`: what the screen said.
    QString save(MessageButton answer = MessageButton::Yes)
    {
        // The answer applies to questions asked during this save. The result joins questions and
        // plain messages, so an empty string means that neither appeared.
        pv::test::Said said(answer);
        press(form, "acSalveaza");
        return said.lines.join(QLatin1Char('\n'));
    }
    // The row of a grid whose cell of `field` shows `text` (-1: none).
    static int rowShowing(wdg::DBGrid* grid, const char* field, const QString& text)
    {
        const int column = grid->columns().indexOf(QString::fromLatin1(field));
        // Compares the text on display, not the stored value, and returns the first match. Row
        // numbers can change when a row is added or posted, so look the row up again after such a
        // step.
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            if (grid->model()->index(row, column).data().toString() == text)
                return row;
        return -1;
    }
    // Clicks a row of the grid (leaving the row being typed: it is posted).
    static void clickRow(wdg::DBGrid* grid, int row)
    {
        // A row outside the visible part of the grid has no place to click, so it is scrolled into
        // view first. Pending events are handled afterwards so that the checks which follow see
        // their effect.
        grid->scrollTo(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, pv::test::InsideRow(grid, row));
        QCoreApplication::processEvents();
    }

    // Filled by openNew() and null until then; the helpers use it without testing it.
    TFFDoc* form = nullptr;
};

} // namespace

TEST_P(PurchaseRequestTest, ARequestIsValuedApprovedInTurnAndMailsEveryoneOnlyWhenItsStateChanges)
{
    auto& con = programConnection();
    // The second person of the story. The name is what the approver lists are searched for later,
    // and the address is what the mail queue is compared with.
    con.execute(QStringLiteral("insert into _Persoana (IdPersoana, Nume, IsActiv, email) values (870900, 'Sef achizitii', 1, "
                               "'sef@firma.ro')"));
    con.execute(QStringLiteral("insert into _Utilizator (IdPersoana, NumeUtilizator) values (870900, 'sefach')"));
    TFFDoc* f = openNew();
    ASSERT_NE(f, nullptr);
    const int me = DictionaryUserId();
    ASSERT_GT(me, 0);
    // The current user is the initiator and gets a known address too, so the list of expected
    // recipients can be written out exactly.
    con.execute(QStringLiteral("update _Persoana set email = 'initiator@firma.ro' where IdPersoana = %1").arg(me));
    const QString myName = scalar(QStringLiteral("select Nume from _Persoana where IdPersoana = %1").arg(me)).toString();
    // Takes one product per distinct name, because addLine() searches by name: of two active
    // products both called X, with ids 5 and 8, just 5 is returned. The two lines therefore get
    // different names.
    const QStringList products = rows(QStringLiteral("select min(IdProdus) from _Produs where IsActiv = 1 group by Nume "
                                                     "order by 1"));
    ASSERT_GE(products.size(), 2);
    const QString mails = QStringLiteral("select email from _Alert_Mail where Subject like 'Cerere achizitie%' order by email");
    // Mails already in the queue are the baseline. Later checks compare with this list plus the
    // expected additions, so the queue need not start empty.
    const QStringList mailsBefore = rows(mails);
    auto* bo = qobject_cast<TFBOCerereAchizitie*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdStare"))->displayText(), QStringLiteral("In lucru"));
    // Lines 2 x 10 and 3 x 5: an estimated value of 35.
    addLine(products[0].toInt(), QStringLiteral("2"), QStringLiteral("10"));
    addLine(products[1].toInt(), QStringLiteral("3"), QStringLiteral("5"));
    // Leaving the second line posts it. Until then it is still being typed, and the total below
    // could miss its 3 x 5.
    clickRow(f->DBGrid2(), 0);
    EXPECT_EQ(m->fieldByName(QStringLiteral("ValDocument"))->asMoney(), Money::fromInt(35));
    // Saved in work: no question, no mail.
    EXPECT_EQ(save(), QString());
    EXPECT_EQ(rows(mails), mailsBefore);
    const int document = bo->CurrentIdDocument();
    ASSERT_GT(document, 0);
    // The stored amount is compared in hundredths as a whole number, 35 becoming 3500, so the
    // check does not depend on how the database returns decimals.
    EXPECT_EQ(scalar(QStringLiteral("select cast(round(ValDocument * 100) as integer) from _Document where IdDocument = %1")
                         .arg(document))
                  .toInt(),
              3500);

    // Straight to "request approved" is refused; "to approve" needs the
    // approving person.
    EXPECT_EQ(pickState(QStringLiteral("Aprobat cerere")), QStringLiteral("Nu puteti modifica in aceasta stare!"));
    // The message is not enough: a refused choice must also leave the field at its former state,
    // or the next save would carry it along.
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdStare"))->asInteger(), int(TFBOCerereAchizitie::InWork));
    EXPECT_EQ(pickState(QStringLiteral("Spre aprobare")), QString());
    // Picking the state succeeded on the screen, so the missing approver is noticed at the save.
    // The text is searched rather than compared whole, since other messages may come with it.
    EXPECT_NE(save().indexOf(QStringLiteral("Alegeti persoana care aproba cererea!")), -1);
    // The refused save must not have written the new state: the table still holds 0, the state in
    // work.
    EXPECT_EQ(scalar(QStringLiteral("select IdStare from _CerereAchizitie where IdDocument = %1").arg(document)).toInt(), 0);
    ASSERT_TRUE(pv::test::Pick(f, "lcbPersoanaAprobare", QStringLiteral("Sef achizitii")));
    // Declined at the question: nothing saved, no mail.
    const QString declined = save(MessageButton::No);
    EXPECT_TRUE(declined.contains(QStringLiteral("Ati modificat starea cererii"))) << declined.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select IdStare from _CerereAchizitie where IdDocument = %1").arg(document)).toInt(), 0);
    EXPECT_EQ(rows(mails), mailsBefore);
    // Nothing is picked again before this save. It works only if the declined one left the new
    // state and the approver on the screen, ready to be saved with a Yes.
    const QString said = save();
    EXPECT_TRUE(said.contains(QStringLiteral("Ati modificat starea cererii"))) << said.toStdString();
    // Counting question marks counts the questions: a second prompt, or a repeat of the first,
    // would make it 2.
    EXPECT_EQ(said.count(QLatin1Char('?')), 1) << "one question and nothing else: " << said.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select IdStare from _CerereAchizitie where IdDocument = %1").arg(document)).toInt(), 1);
    EXPECT_FALSE(scalar(QStringLiteral("select Numar from _Document where IdDocument = %1").arg(document)).toString().isEmpty())
        << "numbered when it goes to approval";
    QStringList expected = mailsBefore;
    // One mail each for the initiator and the approver. A missing recipient or a duplicate would
    // make the lists differ; sorting puts the additions where the ordered query returns them.
    expected << QStringLiteral("initiator@firma.ro") << QStringLiteral("sef@firma.ro");
    expected.sort();
    EXPECT_EQ(rows(mails), expected);
    const QString text = scalar(QStringLiteral("select min(Text) from _Alert_Mail where email = 'sef@firma.ro'")).toString();
    EXPECT_TRUE(text.contains(QStringLiteral("Spre aprobare")) && text.contains(QStringLiteral("Valoare estimata: 35")))
        << text.toStdString();

    // Approved as a request, with the user among the approvers (picked by
    // name in the approvers' grid); then the purchase only after the user's
    // own approver row is approved.
    EXPECT_EQ(pickState(QStringLiteral("Aprobat cerere")), QString());
    auto* approvers = pv::test::Control<wdg::DBGrid>(f, "grdAprobari");
    auto* approversNav = pv::test::Control<wdg::DBNavigator>(f, "grdAprobariNavigator");
    ASSERT_TRUE(approvers && approversNav);
    // Insert makes a new row and moves to it, so the current row is read right after the click to
    // know where to pick the person.
    approversNav->click(wdg::DBNavigator::Insert);
    ASSERT_TRUE(pv::test::PickInCell(approvers, approvers->currentIndex().row(), "Persoana", myName));
    EXPECT_TRUE(save().contains(QStringLiteral("Ati modificat starea cererii")));
    EXPECT_EQ(scalar(QStringLiteral("select IdStare from _CerereAchizitie where IdDocument = %1").arg(document)).toInt(), 2);
    // The user's row exists by now but is not approved, so this is the rule's false case seen from
    // the screen: being listed among the approvers is not enough.
    EXPECT_EQ(pickState(QStringLiteral("Aprobat achizitie")),
              QStringLiteral("Inainte de a aproba achizitia trebuie sa aprobati in dreapta la persoane aprobare achizitie!"));
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdStare"))->asInteger(), int(TFBOCerereAchizitie::RequestApproved));
    // Another approver's row cannot be changed by this user.
    approversNav->click(wdg::DBNavigator::Insert);
    ASSERT_TRUE(pv::test::PickInCell(approvers, approvers->currentIndex().row(), "Persoana", QStringLiteral("Sef achizitii")));
    const int mine = rowShowing(approvers, "Persoana", myName);
    ASSERT_GE(mine, 0);
    // Clicking the user's row leaves the newly inserted one and so posts it. The other approver's
    // row is looked up after that, when the rows have settled.
    clickRow(approvers, mine);
    const int theirs = rowShowing(approvers, "Persoana", QStringLiteral("Sef achizitii"));
    ASSERT_GE(theirs, 0);
    // The result is deliberately not checked. Whether the cell refuses to open or refuses the
    // choice does not matter, as long as the text checked next is unchanged.
    pv::test::PickInCell(approvers, theirs, "StareAprobare", QStringLiteral("Aprobat"));
    // Column 1 must be the one that shows the approval state. Reordering the grid's columns would
    // break this check and the similar one below.
    EXPECT_EQ(approvers->model()->index(theirs, 1).data().toString(), QStringLiteral("Neaprobat"));
    ASSERT_TRUE(pv::test::PickInCell(approvers, mine, "StareAprobare", QStringLiteral("Aprobat")));
    // Moves off the user's row so that the approval is posted before the purchase state is tried.
    clickRow(approvers, theirs);
    EXPECT_EQ(approvers->model()->index(mine, 1).data().toString(), QStringLiteral("Aprobat"));
    // One approval of two is enough here: the other approver still shows "Neaprobat", and the rule
    // asks for the user's own row.
    EXPECT_EQ(pickState(QStringLiteral("Aprobat achizitie")), QString());
    EXPECT_TRUE(save().contains(QStringLiteral("Ati modificat starea cererii")));
    // rows() joins the columns with a bar, so "3|1|0" reads as state 3, purchase approved, with
    // the document confirmed and not cancelled.
    EXPECT_EQ(rows(QStringLiteral("select C.IdStare, D.IsConfirmat, D.IsAnulat from _CerereAchizitie C inner join _Document D "
                                  "on D.IdSpatiu = C.IdSpatiu and D.IdDocument = C.IdDocument where C.IdDocument = %1")
                       .arg(document)),
              QStringList{QStringLiteral("3|1|0")});
    // The user's approval is stored as 1 and the untouched one as 0. The expected order relies on
    // the user's id being lower than 870900.
    EXPECT_EQ(rows(QStringLiteral("select IdPersoana, IdStare from _CerereAchizitieXPersoanaAchizitie where IdDocument = %1 "
                                  "order by IdPersoana")
                       .arg(document)),
              (QStringList{QStringLiteral("%1|1").arg(me), QStringLiteral("870900|0")}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_ContareInAsteptare where IdDocument = %1").arg(document)).toInt(), 0)
        << "a request is not posted";
    // From there only to cancelled; cancelled may go back in work.
    EXPECT_EQ(pickState(QStringLiteral("In lucru")), QStringLiteral("Nu puteti modifica in aceasta stare!"));
    EXPECT_EQ(pickState(QStringLiteral("Anulat")), QString());
    // The cancel has to be saved before going back to work, because the next state is judged from
    // the saved one. IsAnulat follows the state both ways: 1 after this save, 0 after the last.
    EXPECT_TRUE(save().contains(QStringLiteral("Ati modificat starea cererii")));
    EXPECT_EQ(scalar(QStringLiteral("select IsAnulat from _Document where IdDocument = %1").arg(document)).toInt(), 1);
    EXPECT_EQ(pickState(QStringLiteral("In lucru")), QString());
    EXPECT_TRUE(save().contains(QStringLiteral("Ati modificat starea cererii")));
    EXPECT_EQ(scalar(QStringLiteral("select IsAnulat from _Document where IdDocument = %1").arg(document)).toInt(), 0);
}

// "Oferte" opens "Oferte furnizori" on the saved request: "Adauga" and the
// supplier picked make an offer with a line per request line; closing
// without prices is refused and keeps the dialog; with the prices typed
// the request is saved with its offer. A second offer shows its own lines
// only, and "Sterge" takes it with its lines.
// The request's mail is HTML: the names and observations users typed are
// shown as text, never read as markup, links or scripts.
TEST_P(PurchaseRequestTest, TheRequestsMailShowsTypedTextAsText)
{
    // No screen is opened here. The rows are written straight to the tables, so the text that
    // reaches the mail does not depend on what the editors would accept.
    auto& con = programConnection();
    // This person is the document's operator below, so the name with markup appears as the
    // initiator and the address receives the mail.
    con.execute(QStringLiteral("insert into _Persoana (IdPersoana, Nume, IsActiv, NivAccesConta, email) "
                               "values (9901, '<img src=x onerror=alert(1)>', 1, 0, 'ion@firma.ro')"));
    // The ampersand guards the order of escaping. If it were replaced after the angle brackets,
    // "<b>" would first become "&lt;b&gt;" and then "&amp;lt;b&amp;gt;", which the comparison
    // would catch.
    con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IsActiv) values (9901, 'Hartie <b>A4</b> & plicuri', 1)"));
    // The document number carries brackets as well. Day and month differ, so a swapped order in
    // the mail would show, and the value of 10 agrees with the single line of 2 x 5.
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, IdTipTran, IdCategTran, NumarDocument, "
                               "DataDocument, IdOperator, ValDocument) values (1, 9901, -400041, -350, 'R<1>', :d, 9901, 10)"),
                db::params({{QStringLiteral("d"), QDateTime(QDate(2026, 3, 2), QTime(0, 0))}}));
    con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, PretDoc) "
                               "values (1, 9901, 9901, 9901, 2, 5)"));
    // State 1 is the one the mail must name "Spre aprobare". The note contains double quotes, so
    // quotes in typed text are tested along with brackets.
    con.execute(QStringLiteral("insert into _CerereAchizitie (IdSpatiu, IdDocument, IdStare, ObservatiiAprobare) values "
                               "(1, 9901, 1, '<a href=\"http://rau.test\">aici</a><script>x()</script>')"));
    db::Params key;
    key.set(QStringLiteral("@IdSpatiu"), 1);
    key.set(QStringLiteral("@IdDocument"), 9901);
    con.callProcedure(QStringLiteral("_CerereAchizitieEmail"), key);
    const QString text = scalar(QStringLiteral("select Text from _Alert_Mail where email = 'ion@firma.ro'")).toString();
    // The whole text is compared, which pins both sides: typed values are escaped, while the
    // mail's own <BR> breaks and the quotes around the state's name stay as they are.
    EXPECT_EQ(text, QStringLiteral("Cererea de achizitie R&lt;1&gt; din 02/03/2026, initiata de &lt;img src=x "
                                   "onerror=alert(1)&gt;, este acum in starea \"Spre aprobare\".<BR>"
                                   "Hartie &lt;b&gt;A4&lt;/b&gt; &amp; plicuri: 2 x 5<BR>Valoare estimata: 10<BR>"
                                   "Observatii aprobare: &lt;a href=&quot;http://rau.test&quot;&gt;aici&lt;/a&gt;"
                                   "&lt;script&gt;x()&lt;/script&gt;"));
}

// Opens the offers dialog three times on one request of two lines. The stored offer lines go from
// 0 to 2 with the first offer, to 4 with the second, and back to 2 when the second is deleted;
// deleting the request then removes the rest.
TEST_P(PurchaseRequestTest, AnOfferHasALinePerRequestLineAndNeedsItsPrices)
{
    const QStringList products = rows(QStringLiteral("select min(IdProdus) from _Produs where IsActiv = 1 group by Nume "
                                                     "order by 1"));
    ASSERT_GE(products.size(), 2);
    const QStringList suppliers = rows(QStringLiteral("select Nume from _Firma where IsFurnizor = 1 and IsActiv = 1 order by IdFirma"));
    ASSERT_GE(suppliers.size(), 2);
    // Same filter and order as the list of names, so this id belongs to suppliers[1]. The name is
    // needed to pick the supplier, the id to find the offer's row again.
    const int second = scalar(QStringLiteral("select IdFirma from _Firma where IsFurnizor = 1 and IsActiv = 1 order by IdFirma "
                                             "limit 1 offset 1"))
                           .toInt();
    TFFDoc* f = openNew();
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOCerereAchizitie*>(f->BO);
    for (int k = 0; k < 2; ++k)
        addLine(products[k].toInt(), QString(), QString());
    EXPECT_EQ(f->findChild<wdg::DBGrid*>(QStringLiteral("grdOferte")), nullptr) << "the offers have a dialog of their own";
    // The %1 is left open and filled at each use, because the request has no id until it has been
    // saved.
    const QString offerLines = QStringLiteral("select count(*) from _CerereAchizitieXOferta where IdDocument = %1");
    // The dialog driven by `inside`; what the screen said.
    auto offers = [&](const std::function<void(TFFCerereAchizitieOferte*)>& inside) {
        pv::test::Said said;
        // The dialog is modal, so `inside` runs while the action's click is still waiting. It is
        // expected to close the dialog itself, and the result of that closing is handed back.
        ScopedModalHook hook([&](QDialog& d) {
            auto* dialog = qobject_cast<TFFCerereAchizitieOferte*>(&d);
            if (!dialog)
                return int(QDialog::Rejected);
            d.show();
            inside(dialog);
            return d.result();
        });
        auto* form = qobject_cast<TFFCerereAchizitie*>(f);
        EXPECT_NE(form, nullptr);
        if (!form)
            return QString();
        EXPECT_TRUE(pv::test::ClickAction(form, "acOferte"));
        return said.lines.join(QLatin1Char('\n'));
    };
    // The text expected at the end is all that this visit may say: the refusal to close without
    // prices. The complaint about a negative price is caught by an inner listener and so stays out
    // of it.
    EXPECT_EQ(offers([&](TFFCerereAchizitieOferte* d) {
                  EXPECT_NE(bo->CurrentIdDocument(), 0) << "the request is saved first";
                  QTest::mouseClick(d->btnAdauga(), Qt::LeftButton);
                  ASSERT_TRUE(pv::test::PickInCell(d->grdOferte(), d->grdOferte()->currentIndex().row(), "NumeFurnizor",
                                                   suppliers[0]));
                  // Picking the supplier is what fills the lower grid, with one offer line for
                  // each of the two request lines.
                  EXPECT_EQ(d->grdOferteElem()->model()->rowCount(), 2);
                  // No prices yet: closing refuses and the dialog stays.
                  QTest::mouseClick(d->btnInchide(), Qt::LeftButton);
                  EXPECT_TRUE(d->isVisible());
                  // The refused close must not have written the offer, although its lines are
                  // already on the screen.
                  EXPECT_EQ(scalar(offerLines.arg(bo->CurrentIdDocument())).toInt(), 0);
                  {
                      pv::test::Said said;
                      pv::test::TypeInCell(d->grdOferteElem(), 0, "Pret", QStringLiteral("-1"));
                      EXPECT_EQ(said.lines, QStringList{QStringLiteral("Alegeti un pret pozitiv!")});
                  }
                  for (int row = 0; row < d->grdOferteElem()->model()->rowCount(); ++row)
                      ASSERT_TRUE(pv::test::TypeInCell(d->grdOferteElem(), row, "Pret", QStringLiteral("9.5")));
                  // Leaves the last price typed so that it is posted before closing, which checks
                  // the prices.
                  clickRow(d->grdOferteElem(), 0);
                  QTest::mouseClick(d->btnInchide(), Qt::LeftButton);
                  EXPECT_FALSE(d->isVisible());
              }),
              QStringLiteral("Introduceti pretul ofertei!"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _CerereAchizitieXOferta where IdDocument = %1 and Pret = 9.5")
                         .arg(bo->CurrentIdDocument()))
                  .toInt(),
              2);
    // A second offer: its lines alone are shown; "Sterge" takes it whole.
    offers([&](TFFCerereAchizitieOferte* d) {
        QTest::mouseClick(d->btnAdauga(), Qt::LeftButton);
        ASSERT_TRUE(pv::test::PickInCell(d->grdOferte(), d->grdOferte()->currentIndex().row(), "NumeFurnizor", suppliers[1]));
        // Two rows and not four: the lower grid follows the current offer, so the first offer's
        // lines must not show here.
        EXPECT_EQ(d->grdOferteElem()->model()->rowCount(), 2);
        for (int row = 0; row < 2; ++row)
            ASSERT_TRUE(pv::test::TypeInCell(d->grdOferteElem(), row, "Pret", QStringLiteral("8")));
        clickRow(d->grdOferteElem(), 0);
        QTest::mouseClick(d->btnInchide(), Qt::LeftButton);
    });
    EXPECT_EQ(scalar(offerLines.arg(bo->CurrentIdDocument())).toInt(), 4);
    offers([&](TFFCerereAchizitieOferte* d) {
        ds::DataSet* list = bo->Oferte();
        // The row clicked decides both which lines are shown and which offer "Sterge" removes, so
        // it has to be selected first.
        ASSERT_TRUE(pv::test::ClickRow(d->grdOferte(), "IdFurnizor", second));
        EXPECT_EQ(d->grdOferteElem()->model()->rowCount(), 2);
        QTest::mouseClick(d->btnSterge(), Qt::LeftButton);
        EXPECT_EQ(list->recordCount(), 1);
        QTest::mouseClick(d->btnInchide(), Qt::LeftButton);
    });
    // The total of 4 less the deleted offer's 2 leaves 2. The next check, that no line priced 8
    // remains, proves it was the right offer that went.
    EXPECT_EQ(scalar(offerLines.arg(bo->CurrentIdDocument())).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _CerereAchizitieXOferta where IdDocument = %1 and Pret = 8")
                         .arg(bo->CurrentIdDocument()))
                  .toInt(),
              0);

    // "Stergere": the request goes with its lines' rows and its offer lines.
    const int request = bo->CurrentIdDocument();
    // The line ids are read before the delete, because _ElemCerereAchizitie is searched by them
    // and they could not be looked up afterwards. The list must not be empty, or the "in (...)"
    // below would be invalid SQL.
    const QString lineIds = rows(QStringLiteral("select cast(IdElemDocument as varchar(20)) from _ElemDocument where IdDocument = %1")
                                     .arg(request))
                                .join(QLatin1Char(','));
    ASSERT_FALSE(lineIds.isEmpty());
    {
        pv::test::Said yes;
        press(f, "acStergere");
        EXPECT_TRUE(yes.lines.contains(QStringLiteral("Documentul s-a sters cu succes!"))) << yes.text();
    }
    // Counts cannot be negative, so a sum of 0 means each table is empty for this request. The
    // first arg() fills every %1 at once and the second fills %2.
    EXPECT_EQ(scalar(QStringLiteral("select (select count(*) from _CerereAchizitie where IdDocument = %1) + "
                                    "(select count(*) from _CerereAchizitieXOferta where IdDocument = %1) + "
                                    "(select count(*) from _ElemCerereAchizitie where IdElemDocument in (%2))")
                         .arg(request)
                         .arg(lineIds))
                  .toInt(),
              0);
}

// "..." beside a cost centre asks for the request's date first, then offers
// the active centres of the type of its order (each box titled with its
// type's name); the choice is saved with the request, a cancel keeps it,
// and once the request has left "In lucru" the buttons are gone.
TEST_P(PurchaseRequestTest, ACostCentreIsPickedAmongItsTypesCentresOnceTheRequestHasADate)
{
    auto& con = programConnection();
    // Switching off the existing types leaves the two inserted below as the only active ones, so
    // their order, 1 and 2, decides which box each gets. This is done before the screen opens, as
    // its labels are checked right after.
    con.execute(QStringLiteral("update _C_TipCentruCost set IsActiv = 0"));
    con.execute(QStringLiteral("insert into _C_TipCentruCost (IdTipCentruCost, Name, IsActiv, Ordine) values "
                               "(9391, 'Apartenenta', 1, 1), (9392, 'Proiect', 1, 2)"));
    // All five centres are active in this table, so a centre missing from the picker's list can
    // only be explained by its type or by the version rows below.
    con.execute(QStringLiteral("insert into _C_CentruCost (IdCentruCost, Name, IdTipCentruCost, IsActiv) values "
                               "(9381, 'Sediu', 9391, 1), (9382, 'Depozit', 9391, 1), (9383, 'Punct vechi', 9391, 1), "
                               "(9384, 'Proiect A', 9392, 1), (9385, 'Punct inchis', 9391, 1)"));
    // The centres as they stand today; "Punct vechi" belonged to an ended
    // version only, "Punct inchis" is closed in the current one.
    con.execute(QStringLiteral("insert into _C_CentruCostVersiune (IdVersiune, Denumire, DataInceput, DataSfarsit) values "
                               "(9371, 'Curenta', '2020-01-01 00:00:00', null), "
                               "(9372, 'Veche', '2019-01-01 00:00:00', '2020-01-01 00:00:00')"));
    // Of the four centres of type 9391, 9383 has no row in the current version and 9385 is
    // inactive in it. That leaves "Sediu" and "Depozit" for the first box.
    con.execute(QStringLiteral("insert into _C_CentruCostIstoric (IdCentruCostIstoric, IdCentruCost, IdVersiune, Name, IsActiv) values "
                               "(93811, 9381, 9371, 'Sediu', 1), (93821, 9382, 9371, 'Depozit', 1), "
                               "(93831, 9383, 9372, 'Punct vechi', 1), (93841, 9384, 9371, 'Proiect A', 1), "
                               "(93851, 9385, 9371, 'Punct inchis', 0)"));
    con.execute(QStringLiteral("insert into _Persoana (IdPersoana, Nume, IsActiv) values (870910, 'Aprobator centre', 1)"));
    con.execute(QStringLiteral("insert into _Utilizator (IdPersoana, NumeUtilizator) values (870910, 'aprobcc')"));
    TFFDoc* f = openNew();
    ASSERT_NE(f, nullptr);
    auto* screen = qobject_cast<TFFCerereAchizitie*>(f);
    ASSERT_NE(screen, nullptr);
    auto* bo = qobject_cast<TFBOCerereAchizitie*>(f->BO);
    ds::DataSet* m = bo->Master();
    const char* types[] = {"Apartenenta", "Proiect"};
    for (int level = 1; level <= 2; ++level) {
        auto* label = f->findChild<QLabel*>(QStringLiteral("lbedCentruCost%1").arg(level));
        ASSERT_NE(label, nullptr) << level;
        EXPECT_EQ(label->text(), QString::fromLatin1(types[level - 1]));
    }

    // These variables link the hook to the test. `choose` tells it what to type, with an empty
    // string meaning cancel; the others record whether the picker opened, what it listed and what
    // its box held at the start.
    bool shown = false;
    QStringList offered;
    QString choose;
    QString startedOn;
    ScopedModalHook hook([&](QDialog& d) {
        auto* picker = qobject_cast<TFFAlegereCentruCost*>(&d);
        if (!picker)
            return int(QDialog::Rejected);
        shown = true;
        // Read before anything is typed, otherwise it would return the test's own text instead of
        // what the picker started with. The list is also read before typing, which may narrow it
        // or move in it.
        startedOn = picker->Edit1->text();
        ds::DataSet* list = picker->DataSet();
        offered.clear();
        for (list->first(); !list->eof(); list->next())
            offered << list->fieldByName(QStringLiteral("CentruCost"))->asString();
        if (choose.isEmpty())
            return int(QDialog::Rejected);
        QTest::keyClicks(picker->Edit1, choose);
        picker->Choose();
        return picker->result();
    });
    // The action states are refreshed before each lookup, so the button reflects the request as it
    // is now. It may not be found, hence the null checks before the first click on each.
    auto button = [&](int level) {
        f->ActionList1Update();
        return f->findChild<QPushButton*>(QStringLiteral("edCentruCost%1Button").arg(level));
    };
    // The date cleared: refused before any list shows.
    auto* date = f->findChild<wdg::DBDateEdit*>(QStringLiteral("edDataDocument"));
    ASSERT_NE(date, nullptr);
    QTest::keyClick(date, Qt::Key_Delete);
    // The refusal tested next means something only if the key press really emptied the date.
    ASSERT_TRUE(m->fieldByName(QStringLiteral("DataDocument"))->isNull());
    {
        pv::test::Said said;
        ASSERT_NE(button(1), nullptr);
        QTest::mouseClick(button(1), Qt::LeftButton);
        EXPECT_EQ(said.lines.join(u'\n'), QStringLiteral("Alegeti data cerererii!"));
    }
    EXPECT_FALSE(shown);
    EXPECT_TRUE(m->fieldByName(QStringLiteral("IdCentruCost1"))->isNull());

    ASSERT_TRUE(pv::test::PickDate(f, "edDataDocument", QDate::currentDate()));
    choose = QStringLiteral("Sediu");
    QTest::mouseClick(button(1), Qt::LeftButton);
    EXPECT_TRUE(shown);
    // Sorted because the order of the list is not what is being tested; the second box offers a
    // single centre and needs no sorting.
    offered.sort();
    EXPECT_EQ(offered.join(u';'), QStringLiteral("Depozit;Sediu")) << "the first type's centres active today";
    EXPECT_EQ(m->fieldByName(QStringLiteral("CentruCost1"))->asString(), QStringLiteral("Sediu"));
    choose = QStringLiteral("Proiect A");
    ASSERT_NE(button(2), nullptr);
    QTest::mouseClick(button(2), Qt::LeftButton);
    EXPECT_EQ(offered.join(u';'), QStringLiteral("Proiect A"));
    // Opened again it starts on the centre chosen; a cancel keeps it.
    choose.clear();
    // With `choose` empty the hook rejects the picker. The id checked afterwards, 9381, is still
    // that of "Sediu".
    QTest::mouseClick(button(1), Qt::LeftButton);
    EXPECT_EQ(startedOn, QStringLiteral("Sediu"));
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdCentruCost1"))->asInteger(), 9381);

    EXPECT_EQ(save(), QString());
    const int document = bo->CurrentIdDocument();
    ASSERT_GT(document, 0);
    // One row holds both choices, a column per box: 9381 is "Sediu" and 9384 is "Proiect A".
    EXPECT_EQ(rows(QStringLiteral("select IdCentruCost1, IdCentruCost2 from _DocumentXCentruCost where IdDocument = %1").arg(document)),
              QStringList{QStringLiteral("9381|9384")});
    // Sent for approval: the header is no longer the initiator's to change.
    EXPECT_EQ(pickState(QStringLiteral("Spre aprobare")), QString());
    ASSERT_TRUE(pv::test::Pick(f, "lcbPersoanaAprobare", QStringLiteral("Aprobator centre")));
    // What the screen says is not looked at here; the state read back from the table shows whether
    // the save went through.
    save();
    ASSERT_EQ(scalar(QStringLiteral("select IdStare from _CerereAchizitie where IdDocument = %1").arg(document)).toInt(), 1);
    // Visibility is worked out when the actions are updated, so without this call the checks could
    // see the state from before the save.
    f->ActionList1Update();
    EXPECT_FALSE(screen->acCentruCost(1)->isVisible());
    EXPECT_FALSE(screen->acCentruCost(2)->isVisible());
}

// The TEST_P bodies above run only because the fixture is instantiated here. A new TEST_P on the
// same fixture is covered by this line too.
PV_INSTANTIATE_DB_TEST(PurchaseRequestTest);
