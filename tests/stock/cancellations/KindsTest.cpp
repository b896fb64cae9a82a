// The table of cancellation and return kinds, on both engines: each kind
// takes back the goods of its own source type, stores its own type, lists
// only its own documents and numbers from its own counter; every kind's
// screen opens from its command.
#include <QLineEdit>

#include "framework/data/FormControl.h"
#include "framework/documents/BODoc.h"
#include "stock/cancellations/BODocReturIesire.h"

#include "platform/db/Money.h"
#include "tests/stock/cancellations/CancellationFixture.h"

using namespace pv;

namespace {

class KindsTest : public pv::test::CancellationFixture {
protected:
    // A confirmed source document of `type`: the own-units notes go to the
    // company's own work point, the others to the client's.
    int source(int type, double quantity = 2)
    {
        if (type == -110114)
            return takeOut(QStringLiteral("TFBODocTestFacturaClient"), {pv::test::Product, pv::test::Store, quantity, 5, 19}, 1,
                           pv::test::OwnPoint, type);
        return invoice(quantity, 5, type);
    }
    // The kind's screen with a new document, its work point picked when the
    // kind asks for one and `document` chosen through "Cautare".
    TFFMasterDetail* newFor(const char* command, bool workPoint, int document)
    {
        TFFMasterDetail* f = newOnScreen(command);
        if (!f)
            return nullptr;
        if (workPoint)
            EXPECT_TRUE(pv::test::Pick(f, "dbNumePunctLucru", QStringLiteral("Magazin propriu anulari")));
        EXPECT_TRUE(chooseOnScreen(f, document)) << "the source is not offered";
        return f;
    }
};

struct Kind {
    const char* command;
    int source;
    int own;
    bool workPoint;
};

TEST_P(KindsTest, EachCancellationKindReversesItsOwnSourceType)
{
    const Kind kinds[] = {{"acAnulareAvizIesire", -110114, 370, true},
                          {"acAnulareAvizRetur", 360, 373, false},
                          {"acAnulareAvizMostre", 816, 371, false},
                          {"acAnulareAvizProtocol", 815, 372, false},
                          {"acAnulareBonConsum", -110116, 375, false}};
    receive();
    Yes yes;
    Said said;
    QMap<QString, int> made;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.command);
        const QStringList before = stock();
        const int cancelled = source(k.source);
        TFFMasterDetail* f = newFor(k.command, k.workPoint, cancelled);
        ASSERT_NE(f, nullptr);
        said.lines.clear();
        pv::test::ClickAction(f, "acSalveaza");
        EXPECT_EQ(said.lines, QStringList{QStringLiteral("Sunteti sigur ca vreti sa anulati documentul?")});
        EXPECT_EQ(stock(), before);
        EXPECT_EQ(rows(QStringLiteral("select C.IdTipTran from _AnulareDocument A inner join _Document C on "
                                      "C.IdSpatiu = A.IdSpatiu and C.IdDocument = A.IdDocument where A.IdDocumentAnulat = %1")
                           .arg(cancelled)),
                  QStringList{QString::number(k.own)});
        made[QString::fromLatin1(k.command)] = shown(f);
    }
    // Each list shows its own cancellation only (the protocol note and the
    // consumption voucher cancellations no longer share a type).
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.command);
        auto* f = openScreen<TFFMasterDetail>(QString::fromLatin1(k.command));
        ASSERT_NE(f, nullptr);
        if (f->InDetailView)
            pv::test::ClickAction(f, "acMasterDetail");
        pv::test::ClickAction(f, "acReciteste");
        // This test's among them, every row of its own type.
        EXPECT_GE(pv::test::ShownRowOf(f->DBGrid1(), "IdDocument", made.value(QString::fromLatin1(k.command))), 0);
        ds::DataSet list;
        list.cloneCursor(*f->DBGrid1()->dataSource()->dataSet(), false, false);
        QStringList types;
        for (list.first(); !list.eof(); list.next())
            types << list.fieldByName(QStringLiteral("IdTipTran"))->asString();
        types.removeDuplicates();
        EXPECT_EQ(types, QStringList{QString::number(k.own)});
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
    TFFMasterDetail* f = newOnScreen("acAnulareAvizRetur");
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(chooseOnScreen(f, note));
    // The database's own check, for a cancellation written past the screen.
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), f->BOMD()->Master()->fieldByName(QStringLiteral("IdSpatiu"))->value());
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
    const Kind kinds[] = {{"acReturAvizIesire", -110114, 361, true},
                          {"acReturAvizMostre", 816, 810, false},
                          {"acReturAvizProtocol", 815, 809, false},
                          {"acReturBonConsum", -110116, -110118, false}};
    receive();
    Yes yes;
    Said said;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.command);
        const int returned = source(k.source);
        const QStringList sold = stock();
        TFFMasterDetail* f = newFor(k.command, k.workPoint, returned);
        ASSERT_NE(f, nullptr);
        addOnScreen(f, 1);
        if (k.workPoint) {
            // The outgoing note return's number and value are typed: the
            // value as the screen shows the lines'.
            auto* lines = pv::test::Control<QLineEdit>(f, "dbValCost");
            ASSERT_NE(lines, nullptr);
            EXPECT_TRUE(pv::test::Type(f, "edNumarDocument", QStringLiteral("AV-1")));
            EXPECT_TRUE(pv::test::Type(f, "dbValDocument", lines->text()));
        }
        // Its own counter's next number (the demo company used some).
        auto* doc = qobject_cast<TFBODoc*>(f->BOMD());
        ASSERT_NE(doc, nullptr);
        const int next = scalar(QStringLiteral("select coalesce(max(Valoare), 0) + 1 from _CounterNrDoc where Nume = '%1'")
                                    .arg(doc->BODocument()->DocumentNumber())).toInt();
        confirmOnScreen(f);
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
        const QString back = sold.first().section(QLatin1Char(' '), 1, 1);
        EXPECT_EQ(stock(), QStringList{QStringLiteral("A %1 @2.5000").arg(money(QVariant(back.toDouble() + 1)).toString(3))});
        EXPECT_EQ(rows(QStringLiteral("select D.IdTipTran, D.Numar, D.IsConfirmat from _Document D inner join _ReturDocument R "
                                      "on R.IdSpatiu = D.IdSpatiu and R.IdDocument = D.IdDocument "
                                      "where R.IdDocumentReturnat = %1").arg(returned)),
                  QStringList{QStringLiteral("%1|%2|1").arg(k.own).arg(next)})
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
        const int returned = source(-110114);
        TFFMasterDetail* f = newFor("acReturAvizIesire", true, returned);
        ASSERT_NE(f, nullptr);
        addOnScreen(f, 2);
        const int id = shown(f);
        // The lines' value shown is theirs.
        const Money lines = money(scalar(QStringLiteral("select sum(CantDoc * PretDoc) from _ElemDocument where IdDocument = %1")
                                             .arg(id)));
        EXPECT_EQ(money(f->BOMD()->Master()->fieldByName(QStringLiteral("ValCost"))->value()), lines);
        EXPECT_TRUE(pv::test::Type(f, "edNumarDocument", QString::fromLatin1(c.number)));
        EXPECT_TRUE(pv::test::Type(f, "dbValDocument", (lines + Money::fromDouble(c.off)).toPlainString()));
        Said said;
        confirmOnScreen(f);
        EXPECT_EQ(said.lines, c.refusal ? QStringList{QString::fromLatin1(c.refusal)} : QStringList());
        EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(id)).toInt(),
                  c.refusal ? 0 : 1);
        if (c.refusal)
            pv::test::ClickAction(f, "acAnuleaza");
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
