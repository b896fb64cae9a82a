// A client receivable assigned on the cession screen: the client's invoice
// collected by the cession, the assignee owing the sum to be received once
// the cession is confirmed; unconfirmed and deleted, the cession leaves
// nothing behind, its financial row included.
#include <QAction>

#include "framework/data/MessageHook.h"
#include "payments/documents/BODocFinanciarAlocare.h"
#include "payments/documents/FDocFinanciar.h"
#include "payments/documents/FIntroducere.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/payments/settlement/SettlementFixture.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::test;

namespace {

// Drives one cession through its life on the form opened by acIncasareCesiune and checks the
// database after each stage. The document is entered and allocated, then confirmed, unconfirmed
// and deleted, each stage starting from the state the one before left. Two ids tie the stages
// together: the financial document's own and that of the companion document it points to, which
// carries the assignee's debt. Amounts are compared within 0.00005.
class CessionTest : public SettlementFixture {};

TEST_P(CessionTest, TheAssigneeOwesTheSumOnceConfirmedAndADeletedCessionLeavesNothing)
{
    constexpr int Assignee = 9504;
    // Inserted before the form opens, so that lcbCesionar has the assignee to offer.
    programConnection().execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsClient, IsFurnizor, IsActiv, CodFiscal) values "
                                               "(%1, 'Cesionar Decontari SRL', 1, 0, 1, 'RO9504')")
                                    .arg(Assignee));
    // Each message is answered Yes and its text kept in errors, which the assertions print when
    // they fail. Questions land there too, so a filled list is not by itself a failure.
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    auto* f = openForm("acIncasareCesiune");
    ASSERT_NE(f, nullptr) << errors.join(QLatin1Char('|')).toStdString();
    newDocument(f, QStringLiteral("Client Decontari"), QStringLiteral("100"), QStringLiteral("CES-1"));
    ASSERT_TRUE(Pick(f, "lcbCesionar", QStringLiteral("Cesionar Decontari")));
    // 90 against the document's 100: with two different sums, the checks below can tell which one
    // reached the assignee and which one the client.
    ASSERT_TRUE(Type(f, "edValoareDocument", QStringLiteral("90")));
    inDialog(f, [&](TFFIntroducere& d) {
        find(d, "SC-1");
        Click(&d, "btnAdaugaTot");
    });
    const int doc = boOf(f)->CurrentIdDocument();
    ASSERT_NE(doc, 0) << errors.join(QLatin1Char('|')).toStdString();
    // Read while the financial row exists, since that row holds the link and is gone after the
    // deletion.
    const int companion = scalar(QStringLiteral("select IdDocument from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(doc)).toInt();
    // With a zero id the counts expected to be 0 would pass without proving anything, so the test
    // stops here.
    ASSERT_NE(companion, 0);
    // Saved unconfirmed, the companion is not an invoice yet.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Factura where IdDocument = %1").arg(companion)).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocumentFinanciarEx where IdDocumentFinanciar = %1").arg(doc)).toInt(), 1);

    ASSERT_TRUE(Click(f, "chkConfirmat"));
    ASSERT_TRUE(Click(f, "chkAlocat"));
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    ASSERT_EQ(scalar(QStringLiteral("select IsConfirmat from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(doc)).toInt(), 1)
        << errors.join(QLatin1Char('|')).toStdString();
    // The inner join returns no row if the invoice is missing, so this one comparison proves both
    // that it exists and that it reads 9504|1|90|90: partner, confirmed, to pay, still owed.
    EXPECT_EQ(rows(QStringLiteral("select D.IdPartener, D.IsConfirmat, cast(F.ValDePlata as double precision), "
                                  "cast(F.RestDePlata as double precision) from _Document D inner join _Factura F on "
                                  "F.IdSpatiu = D.IdSpatiu and F.IdDocument = D.IdDocument where D.IdDocument = %1")
                       .arg(companion)),
              QStringList{QStringLiteral("%1|1|90|90").arg(Assignee)});
    EXPECT_NEAR(number(QStringLiteral("select RestDePlata from _Factura where IdDocument = 9511")), 0, 0.00005);
    EXPECT_NEAR(partnerBalance(Assignee, "C"), 90, 0.00005);
    EXPECT_NEAR(partnerBalance(Assignee, "C"), rawBalance(Assignee, 'I'), 0.00005);
    EXPECT_NEAR(partnerBalance(Client, "C"), rawBalance(Client, 'I'), 0.00005);
    // The client is relieved of the 100 collected, not of the 90: 130 is left.
    EXPECT_NEAR(partnerBalance(Client, "C"), 230 - 100, 0.00005);
    // The note too carries the full 100.
    EXPECT_NEAR(notedOn(doc, "461", true), 100, 0.00005);

    f->UnconfirmAllowed = f->DeleteAllowed = true;
    // Unconfirmed apart from the deletion, so that the assignee's balance can be seen back at 0
    // while the document still exists.
    ASSERT_TRUE(ClickAction(f, "acDeconfirmare"));
    ASSERT_EQ(scalar(QStringLiteral("select IsConfirmat from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(doc)).toInt(), 0)
        << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_NEAR(partnerBalance(Assignee, "C"), 0, 0.00005);
    ASSERT_TRUE(ClickAction(f, "acStergere"));
    for (const char* sql : {"select count(*) from _DocumentFinanciar where IdDocumentFinanciar = %1",
                            "select count(*) from _DocumentFinanciarEx where IdDocumentFinanciar = %1",
                            "select count(*) from _DocIncasareXFactOut where IdDocumentFinanciar = %1"})
        EXPECT_EQ(scalar(QString::fromLatin1(sql).arg(doc)).toInt(), 0) << sql;
    // These tables are keyed by the companion's id, hence a loop apart from the one above.
    for (const char* sql : {"select count(*) from _Document where IdDocument = %1", "select count(*) from _Factura where IdDocument = %1"})
        EXPECT_EQ(scalar(QString::fromLatin1(sql).arg(companion)).toInt(), 0) << sql;
    // SC-1 is owed whole again, and the client's balance goes from 130 back to 230.
    EXPECT_NEAR(number(QStringLiteral("select RestDePlata from _Factura where IdDocument = 9511")), 100, 0.00005);
    EXPECT_NEAR(partnerBalance(Client, "C"), 230, 0.00005);
}

PV_INSTANTIATE_DB_TEST(CessionTest);

} // namespace
