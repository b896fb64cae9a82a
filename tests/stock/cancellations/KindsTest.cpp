// The table of cancellation and return kinds, on both engines: each kind
// takes back the goods of its own source type, stores its own type, lists
// only its own documents and numbers from its own counter; every kind's
// screen opens from its command.
#include "framework/data/FormControl.h"
#include "stock/cancellations/BODocReturIesire.h"

#include "platform/db/Money.h"
#include "tests/stock/cancellations/CancellationFixture.h"

using namespace pv;

namespace {

class KindsTest : public pv::test::CancellationFixture {};

struct Kind {
    const char* name;
    int source;
    int own;
    bool workPoint;
};

TEST_P(KindsTest, EachCancellationKindReversesItsOwnSourceType)
{
    const Kind kinds[] = {{"TFBODocAnulareAvizIesire", -110114, 370, true},
                          {"TFBODocAnulareAvizRetur", 360, 373, false},
                          {"TFBODocAnulareAvizMostre", 816, 371, false},
                          {"TFBODocAnulareAvizProtocol", 815, 372, false},
                          {"TFBODocAnulareBonConsum", -110116, 375, false}};
    receive();
    Yes yes;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        const QStringList before = stock();
        const int source = invoice(2, 5, k.source);
        auto bo = make<TFBODocAnulareIesire>(QString::fromLatin1(k.name));
        bo->AddMaster();
        if (k.workPoint)
            bo->Master()->fieldByName(QStringLiteral("IdPunctLucru"))->setAsInteger(pv::test::WorkPoint);
        bo->Master()->post();
        ASSERT_TRUE(choose(*bo, source));
        bo->Save();
        EXPECT_EQ(stock(), before);
        EXPECT_EQ(scalar(QStringLiteral("select IdTipTran from _Document where IdDocument = %1").arg(bo->CurrentIdDocument()))
                      .toInt(),
                  k.own);
    }
    // Each list shows its own cancellation only (the protocol note and the
    // consumption voucher cancellations no longer share a type).
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        auto bo = make<TFBODocAnulareIesire>(QString::fromLatin1(k.name));
        bo->Master()->open();
        // The demo company's and this test's, of its own type.
        EXPECT_EQ(bo->Master()->recordCount(),
                  scalar(QStringLiteral("select count(*) from _Document where IdTipTran = %1").arg(k.own)).toInt());
        EXPECT_GE(bo->Master()->recordCount(), 1);
    }
}

// A supplier-return note taken over by a confirmed document (the child of
// its link) is neither offered nor accepted by the database.
TEST_P(KindsTest, ASupplierReturnNoteTakenOverIsNotCancelled)
{
    receive();
    const int note = invoice(1, 5, 360), taker = invoice(1);
    programConnection().execute(QStringLiteral("insert into _DocumentXDocument (IdSpatiu, IdDocument, IdSpatiuChild, IdDocumentChild) "
                                               "select IdSpatiu, %1, IdSpatiu, %2 from _Document where IdDocument = %2")
                                    .arg(taker)
                                    .arg(note));
    auto bo = make<TFBODocAnulareIesire>(QStringLiteral("TFBODocAnulareAvizRetur"));
    bo->AddMaster();
    bo->Master()->post();
    EXPECT_FALSE(choose(*bo, note));
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), bo->CurrentIdSpatiu());
    p.set(QStringLiteral("@IdDocument"), 990005);
    p.set(QStringLiteral("@IdDocumentAnulat"), note);
    p.set(QStringLiteral("@IdTipTran"), 373);
    p.set(QStringLiteral("@RefuzaPreluat"), 1);
    try {
        programConnection().callProcedure(QStringLiteral("_AnulareDocumentVerifica"), p);
        ADD_FAILURE() << "a note taken over was accepted";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("a fost preluat"))) << e.what();
    }
}

TEST_P(KindsTest, EachReturnKindTakesBackItsOwnSourceTypeAndNumbersFromItsOwnCounter)
{
    const Kind kinds[] = {{"TFBODocReturAvizIesire", -110114, 361, true},
                          {"TFBODocReturAvizMostre", 816, 810, false},
                          {"TFBODocReturAvizProtocol", 815, 809, false},
                          {"TFBODocReturBonConsum", -110116, -110118, false}};
    receive();
    Yes yes;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        const int source = invoice(2, 5, k.source);
        const QStringList sold = stock();
        auto bo = make<TFBODocReturIesire>(QString::fromLatin1(k.name));
        bo->AddMaster();
        if (k.workPoint)
            bo->Master()->fieldByName(QStringLiteral("IdPunctLucru"))->setAsInteger(pv::test::WorkPoint);
        bo->Master()->post();
        ASSERT_TRUE(choose(*bo, source));
        bo->FilterStock(QString());
        bo->AddStockLine(1);
        if (k.workPoint) {
            // The outgoing note return's number and value are typed.
            bo->Master()->edit();
            bo->Master()->fieldByName(QStringLiteral("NumarDocument"))->setAsString(QStringLiteral("AV-1"));
            bo->Master()->fieldByName(QStringLiteral("ValDocument"))->setValue(bo->Master()->fieldByName(QStringLiteral("ValCost"))->value());
            bo->Master()->post();
        }
        // Its own counter's next number (the demo company used some).
        const int next = scalar(QStringLiteral("select coalesce(max(Valoare), 0) + 1 from _CounterNrDoc where Nume = '%1'")
                                    .arg(bo->BODocument()->DocumentNumber())).toInt();
        confirm(*bo);
        const QString back = sold.first().section(QLatin1Char(' '), 1, 1);
        EXPECT_EQ(stock(), QStringList{QStringLiteral("A %1 @2.5000").arg(money(QVariant(back.toDouble() + 1)).toString(3))});
        EXPECT_EQ(rows(QStringLiteral("select IdTipTran, Numar from _Document where IdDocument = %1").arg(bo->CurrentIdDocument())),
                  QStringList{QStringLiteral("%1|%2").arg(k.own).arg(next)})
            << "the next of its own counter";
    }
}

// The outgoing note return: confirmed only with its typed number, and with
// a typed value within the tolerance of the lines' value.
TEST_P(KindsTest, AnOutgoingNoteReturnsTypedValueKeepsWithinTheTolerance)
{
    programConnection().execute(QStringLiteral("update _ConfigurationParams set Valoare = '0.5' where Name = 'InvoicePermitedError'"));
    startProgram();
    receive();
    struct Case {
        const char* number;
        double off;
        const char* refusal;
    };
    const Case cases[] = {{"", 0, "Introduceti numarul documentului"},
                          {"AV-1", -0.60, "Diferenta dintre valoare calculata si cea de pe retur nu poate sa depaseasca 0.5"},
                          {"AV-2", -0.40, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const int source = invoice(2, 5, -110114);
        auto bo = make<TFBODocReturIesire>(QStringLiteral("TFBODocReturAvizIesire"));
        bo->AddMaster();
        bo->Master()->fieldByName(QStringLiteral("IdPunctLucru"))->setAsInteger(pv::test::WorkPoint);
        bo->Master()->post();
        ASSERT_TRUE(choose(*bo, source));
        bo->FilterStock(QString());
        bo->AddStockLine(2);
        const Money lines = money(bo->Master()->fieldByName(QStringLiteral("ValCost"))->value());
        EXPECT_EQ(lines, money(scalar(QStringLiteral("select sum(CantDoc * PretDoc) from _ElemDocument where IdDocument = %1")
                                          .arg(bo->CurrentIdDocument()))));
        bo->Master()->edit();
        bo->Master()->fieldByName(QStringLiteral("NumarDocument"))->setAsString(QString::fromLatin1(c.number));
        bo->Master()->fieldByName(QStringLiteral("ValDocument"))->setAsMoney(lines + Money::fromDouble(c.off));
        bo->Master()->post();
        QString error;
        try {
            confirm(*bo);
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(error, c.refusal ? QString::fromLatin1(c.refusal) : QString());
        EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(bo->CurrentIdDocument()))
                      .toInt(),
                  c.refusal ? 0 : 1);
    }
}

TEST_P(KindsTest, EveryKindsScreenOpensFromItsCommand)
{
    const char* commands[] = {"acAnulareFacturaClient", "acAnulareAvizIesire", "acAnulareAvizRetur",
                              "acAnulareAvizMostre",    "acAnulareAvizProtocol", "acAnulareBonConsum",
                              "acReturFacturaClient",   "acReturAvizIesire",   "acReturAvizMostre",
                              "acReturAvizProtocol",    "acReturBonConsum"};
    Yes yes;
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        auto* f = openScreen(QString::fromLatin1(command));
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(f->windowTitle().isEmpty());
    }
}

// The demo company shows a client invoice cancellation and a return on a
// first run, confirmed and posted, and the cancelled invoice's goods back.
TEST_P(KindsTest, TheDemoCompanyHasCancellationsAndReturnsConfirmedAndPosted)
{
    // Every kind whose source the demo company makes: the client invoice's,
    // the consumption voucher's, the sample, protocol and materials notes'.
    for (int type : {831, 807, 375, -110118, 371, 810, 372, 809, 370, 361}) {
        SCOPED_TRACE(type);
        EXPECT_GE(scalar(QStringLiteral("select count(*) from _Document D inner join _C_DocXDocument X "
                                        "on X.IdSpatiu = D.IdSpatiu and X.IdDocument = D.IdDocument "
                                        "where D.IdTipTran = %1 and D.IsConfirmat = 1 and X.IdDoc is not null "
                                        "and exists (select 1 from _C_AccountingNote_All N where N.IdDoc = X.IdDoc)")
                             .arg(type))
                      .toInt(),
                  1);
    }
    // The client invoice's demo cancellation (other subsystems' demos cancel
    // documents of their own).
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Tranzactie T inner join _AnulareDocument A "
                                    "on A.IdSpatiu = T.IdSpatiu and A.IdDocumentAnulat = T.IdDocument "
                                    "inner join _Document C on C.IdSpatiu = A.IdSpatiu and C.IdDocument = A.IdDocument "
                                    "where T.IsAnulata = 1 and C.IdTipTran = 831"))
                  .toInt(),
              1);
}

PV_INSTANTIATE_DB_TEST(KindsTest);

} // namespace
