// The purchase request: who may move it from which state to which, and, on
// its screen, the estimated value, the approvals and the mail queued for
// everyone involved when a new state is saved (none when the state stays).
#include <gtest/gtest.h>

#include <QDialog>

#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/documents/forms/FDoc.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/db/Connection.h"
#include "purchasing/requests/BOCerereAchizitie.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

TEST(PurchaseRequestStates, EachSavedStateAllowsOnlyItsNextStates)
{
    using R = TFBOCerereAchizitie;
    struct Row {
        int saved;
        QList<int> allowed; // with the user's own approver row approved
    };
    const Row table[] = {
        {R::InWork, {R::InWork, R::ToApprove, R::Cancelled}},
        {R::ToApprove, {R::InWork, R::ToApprove, R::RequestApproved, R::Cancelled}},
        {R::RequestApproved, {R::ToApprove, R::RequestApproved, R::PurchaseApproved, R::Cancelled}},
        {R::PurchaseApproved, {R::PurchaseApproved, R::Cancelled}},
        {R::Purchased, {R::Purchased}},
        {R::Cancelled, {R::Cancelled, R::InWork}},
    };
    for (const Row& row : table)
        for (int next = -1; next <= 4; ++next)
            EXPECT_EQ(R::TransitionAllowed(row.saved, next, true), row.allowed.contains(next))
                << R::StateName(row.saved).toStdString() << " -> " << R::StateName(next).toStdString();
    // Approving the purchase needs the user's own approval first.
    EXPECT_FALSE(R::TransitionAllowed(R::RequestApproved, R::PurchaseApproved, false));
    EXPECT_TRUE(R::TransitionAllowed(R::RequestApproved, R::Cancelled, false));
}

namespace {

class PurchaseRequestTest : public pv::test::ScreenTest {};

} // namespace

TEST_P(PurchaseRequestTest, ARequestIsValuedApprovedInTurnAndMailsEveryoneOnlyWhenItsStateChanges)
{
    auto* f = openScreen<TFFDoc>(QStringLiteral("acCerereAchizitie"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOCerereAchizitie*>(f->BO);
    ASSERT_NE(bo, nullptr);
    auto& con = programConnection();
    const int me = DictionaryUserId();
    ASSERT_GT(me, 0);
    con.execute(QStringLiteral("update _Persoana set email = 'initiator@firma.ro' where IdPersoana = %1").arg(me));
    con.execute(QStringLiteral("insert into _Persoana (IdPersoana, Nume, IsActiv, email) values (870900, 'Sef achizitii', 1, "
                               "'sef@firma.ro')"));
    con.execute(QStringLiteral("insert into _Utilizator (IdPersoana, NumeUtilizator) values (870900, 'sefach')"));
    const QStringList products = rows(QStringLiteral("select IdProdus from _Produs where IsActiv = 1 order by IdProdus"));
    ASSERT_GE(products.size(), 2);
    const QString mails = QStringLiteral("select email from _Alert_Mail where Subject like 'Cerere achizitie%' order by email");
    const QStringList mailsBefore = rows(mails);
    mainForm().show();
    f->show();
    QStringList said;
    MessageButton answer = MessageButton::Yes;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        said << r.text;
        return answer;
    });
    f->acNewMasterExecute();
    ds::DataSet* m = bo->Master();
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdStare"))->displayText(), QStringLiteral("In lucru"));
    // Lines 2 x 10 and 3 x 5: an estimated value of 35.
    struct Line {
        int product;
        const char *quantity, *price;
    };
    int row = 0;
    for (const Line& l : {Line{products[0].toInt(), "2", "10"}, Line{products[1].toInt(), "3", "5"}}) {
        ScopedModalHook pick([&](QDialog& dialog) {
            bo->Products()->locate(QStringLiteral("IdProdus"), l.product);
            dialog.accept();
            return int(QDialog::Accepted);
        });
        f->acAddDetailExecute();
        ASSERT_TRUE(pv::test::TypeInCell(f->DBGrid2(), row, "CantDoc", QString::fromLatin1(l.quantity)));
        ASSERT_TRUE(pv::test::TypeInCell(f->DBGrid2(), row, "PretDoc", QString::fromLatin1(l.price)));
        bo->Detail()->post();
        ++row;
    }
    EXPECT_EQ(m->fieldByName(QStringLiteral("ValDocument"))->asMoney(), Money::fromInt(35));
    // Saved in work: no question, no mail.
    f->acSalveazaExecute();
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(rows(mails), mailsBefore);
    const int document = bo->CurrentIdDocument();
    ASSERT_GT(document, 0);

    // Straight to "request approved" is refused; "to approve" needs the
    // approving person.
    m->edit();
    EXPECT_THROW(m->fieldByName(QStringLiteral("IdStare"))->setAsInteger(TFBOCerereAchizitie::RequestApproved), std::exception);
    m->fieldByName(QStringLiteral("IdStare"))->setText(QStringLiteral("Spre aprobare"));
    EXPECT_THROW(m->post(), std::exception);
    m->fieldByName(QStringLiteral("IdPersoanaAprobare"))->setAsInteger(870900);
    m->post();
    // Declined at the question: nothing saved, no mail.
    answer = MessageButton::No;
    EXPECT_ANY_THROW(f->acSalveazaExecute()) << "the save stops silently";
    EXPECT_EQ(scalar(QStringLiteral("select IdStare from _CerereAchizitie where IdDocument = %1").arg(document)).toInt(), 0);
    EXPECT_EQ(rows(mails), mailsBefore);
    answer = MessageButton::Yes;
    said.clear();
    f->acSalveazaExecute();
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].contains(QStringLiteral("Ati modificat starea cererii")));
    EXPECT_EQ(scalar(QStringLiteral("select IdStare from _CerereAchizitie where IdDocument = %1").arg(document)).toInt(), 1);
    EXPECT_FALSE(scalar(QStringLiteral("select Numar from _Document where IdDocument = %1").arg(document)).toString().isEmpty())
        << "numbered when it goes to approval";
    QStringList expected = mailsBefore;
    expected << QStringLiteral("initiator@firma.ro") << QStringLiteral("sef@firma.ro");
    expected.sort();
    EXPECT_EQ(rows(mails), expected);
    const QString text = scalar(QStringLiteral("select min(Text) from _Alert_Mail where email = 'sef@firma.ro'")).toString();
    EXPECT_TRUE(text.contains(QStringLiteral("Spre aprobare")) && text.contains(QStringLiteral("Valoare estimata: 35")))
        << text.toStdString();

    // Approved as a request; then the purchase only after the user's own
    // approver row is approved.
    m->edit();
    m->fieldByName(QStringLiteral("IdStare"))->setAsInteger(TFBOCerereAchizitie::RequestApproved);
    m->post();
    TQivClientDataSet* approvers = bo->Aprobari();
    approvers->append();
    approvers->fieldByName(QStringLiteral("IdPersoana"))->setAsInteger(me);
    approvers->post();
    f->acSalveazaExecute();
    m->edit();
    EXPECT_THROW(m->fieldByName(QStringLiteral("IdStare"))->setAsInteger(TFBOCerereAchizitie::PurchaseApproved), std::exception);
    m->cancel();
    // Another approver's row cannot be changed by this user.
    approvers->append();
    approvers->fieldByName(QStringLiteral("IdPersoana"))->setAsInteger(870900);
    approvers->post();
    approvers->edit();
    EXPECT_ANY_THROW(approvers->fieldByName(QStringLiteral("IdStare"))->setAsInteger(1));
    approvers->cancel();
    ASSERT_TRUE(approvers->locate(QStringLiteral("IdPersoana"), me));
    approvers->edit();
    approvers->fieldByName(QStringLiteral("IdStare"))->setAsInteger(1);
    approvers->post();
    m->edit();
    m->fieldByName(QStringLiteral("IdStare"))->setAsInteger(TFBOCerereAchizitie::PurchaseApproved);
    m->post();
    f->acSalveazaExecute();
    EXPECT_EQ(rows(QStringLiteral("select C.IdStare, D.IsConfirmat, D.IsAnulat from _CerereAchizitie C inner join _Document D "
                                  "on D.IdSpatiu = C.IdSpatiu and D.IdDocument = C.IdDocument where C.IdDocument = %1")
                       .arg(document)),
              QStringList{QStringLiteral("3|1|0")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_ContareInAsteptare where IdDocument = %1").arg(document)).toInt(), 0)
        << "a request is not posted";
    // From there only to cancelled; cancelled may go back in work.
    m->edit();
    EXPECT_THROW(m->fieldByName(QStringLiteral("IdStare"))->setAsInteger(TFBOCerereAchizitie::InWork), std::exception);
    m->fieldByName(QStringLiteral("IdStare"))->setAsInteger(TFBOCerereAchizitie::Cancelled);
    m->post();
    f->acSalveazaExecute();
    EXPECT_EQ(scalar(QStringLiteral("select IsAnulat from _Document where IdDocument = %1").arg(document)).toInt(), 1);
    m->edit();
    m->fieldByName(QStringLiteral("IdStare"))->setAsInteger(TFBOCerereAchizitie::InWork);
    m->post();
    f->acSalveazaExecute();
    EXPECT_EQ(scalar(QStringLiteral("select IsAnulat from _Document where IdDocument = %1").arg(document)).toInt(), 0);
}

TEST_P(PurchaseRequestTest, AnOfferHasALinePerRequestLineAndNeedsItsPrices)
{
    const QStringList products = rows(QStringLiteral("select IdProdus from _Produs where IsActiv = 1 order by IdProdus"));
    const int supplier = scalar(QStringLiteral("select min(IdFirma) from _Firma where IsFurnizor = 1")).toInt();
    auto* f = openScreen<TFFDoc>(QStringLiteral("acCerereAchizitie"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOCerereAchizitie*>(f->BO);
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    f->acNewMasterExecute();
    for (int k = 0; k < 2; ++k) {
        ScopedModalHook pick([&](QDialog& dialog) {
            bo->Products()->locate(QStringLiteral("IdProdus"), products[k].toInt());
            dialog.accept();
            return int(QDialog::Accepted);
        });
        f->acAddDetailExecute();
        bo->Detail()->post();
    }
    bo->AddOffer(supplier);
    TQivClientDataSet* lines = bo->OferteElem();
    EXPECT_EQ(lines->recordCount(), 2);
    EXPECT_THROW(bo->CheckOffers(), std::exception) << "no prices yet";
    lines->first();
    lines->edit();
    EXPECT_THROW(lines->fieldByName(QStringLiteral("Pret"))->setAsFloat(-1), std::exception);
    for (lines->first(); !lines->eof(); lines->next()) {
        lines->edit();
        lines->fieldByName(QStringLiteral("Pret"))->setAsFloat(9.5);
        lines->post();
    }
    bo->CheckOffers();
    bo->Save();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _CerereAchizitieXOferta where IdDocument = %1 and Pret = 9.5")
                         .arg(bo->CurrentIdDocument()))
                  .toInt(),
              2);
}

PV_INSTANTIATE_DB_TEST(PurchaseRequestTest);
