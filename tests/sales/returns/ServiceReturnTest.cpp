// The return and the cancellation of a client service invoice: a return
// takes back part of a line, is read back with its lines, refuses more
// than is left (also when another return took it meanwhile), is numbered
// from its own counter and credits the client; a cancellation reverses a
// whole invoice and takes it off the client's debit.
#include "framework/data/ClassRegistry.h"
#include "framework/forms/DataSetViewers.h"
#include <QPushButton>
#include <QTest>

#include "framework/documents/FStocOut.h"
#include "framework/documents/forms/FDoc.h"
#include "framework/forms/FBaseForm.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/DocumentNotes.h"
#include "tests/support/Said.h"
#include "tests/support/UserInput.h"
#include "sales/returns/BODocReturFacturaServiciiClient.h"
#include "stock/cancellations/BODocAnulareIesire.h"
#include "tests/sales/services/ServiceFixture.h"

using namespace pv;
using namespace pv::test;

namespace {

class ServiceReturnTest : public ServiceFixture {
protected:
    // A confirmed service invoice of the client: one line of `quantity`
    // at 100 plus 19%, posted values stored.
    int invoice(int id, double quantity, int workPoint = SrvPoint, double invoiceDiscount = 0)
    {
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                                   "IdTipTran, IdPartener, IdPunctLucru, Partener, NumarDocument, Numar, ValDocument, Curs, "
                                   "DataConfirmare) values (1, :d, :dt, 0, 1, -350, -120002, %1, %2, 'Beneficiar', :n, :n, :v, 1, "
                                   "current_timestamp)")
                        .arg(SrvClient)
                        .arg(workPoint),
                    db::params({{QStringLiteral("d"), id}, {QStringLiteral("dt"), today()},
                                {QStringLiteral("n"), QStringLiteral("FS-%1").arg(id)}, {QStringLiteral("v"), quantity * 119}}));
        con.execute(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ProcDiscFact, BazaImpozitare, ValTVA, ValDePlata, "
                                   "RestDePlata) values (1, :d, :disc, :b, :t, :v, :v)"),
                    db::params({{QStringLiteral("d"), id}, {QStringLiteral("disc"), invoiceDiscount}, {QStringLiteral("b"), quantity * 100},
                                {QStringLiteral("t"), quantity * 19}, {QStringLiteral("v"), quantity * 119}}));
        con.execute(QStringLiteral("insert into _FacturaOut (IdSpatiu, IdDocument) values (1, :d)"),
                    db::params({{QStringLiteral("d"), id}}));
        con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, PretDoc, "
                                   "PretCuDisc, PretFaraDisc, ProcDisc, ProcTVA, Descriere, IsNotStock) values (1, :e, :d, %1, :q, "
                                   ":q, 100, 100, 100, 0, 19, 'Ore consultanta', 1)")
                        .arg(SrvService),
                    db::params({{QStringLiteral("e"), id + 1}, {QStringLiteral("d"), id}, {QStringLiteral("q"), quantity}}));
        con.execute(QStringLiteral("insert into _ElemDocumentValoare (IdSpatiu, IdElemDocument, Valoare, ValTVA, ValCost) "
                                   "values (1, :e, :v, :t, 0)"),
                    db::params({{QStringLiteral("e"), id + 1}, {QStringLiteral("v"), quantity * 100}, {QStringLiteral("t"), quantity * 19}}));
        return id;
    }

    template <class T>
    std::unique_ptr<T> make(const QString& kind)
    {
        std::unique_ptr<T> bo(CreateByClassName<T>(kind, nullptr, QString()));
        bo->SetRightsLevel(2);
        return bo;
    }

    template <class T>
    static bool choose(T& bo, int document)
    {
        bool offered = false;
        ScopedModalHook hook([&](QDialog&) {
            offered = bo.DocumentInitial()->locate(QStringLiteral("IdDocument"), document);
            return offered ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        bo.ChooseInitialDocument();
        return offered;
    }

    // A new return of the client's invoice (its lines' list read now). In
    // code: another user's session, racing the one on the screen.
    std::unique_ptr<TFBODocReturFacturaServiciiClient> newReturn(int document)
    {
        auto bo = make<TFBODocReturFacturaServiciiClient>(QStringLiteral("TFBODocReturFacturaServiciiClient"));
        bo->AddMaster();
        bo->Master()->fieldByName(QStringLiteral("IdPartener"))->setAsInteger(SrvClient);
        bo->Master()->fieldByName(QStringLiteral("IdPunctLucru"))->setAsInteger(SrvPoint);
        bo->Master()->post();
        EXPECT_TRUE(choose(*bo, document));
        bo->FilterStock(QString());
        EXPECT_TRUE(bo->spElemente()->locate(QStringLiteral("IdElemDocument"), document + 1));
        return bo;
    }
};

TEST_P(ServiceReturnTest, AReturnTakesBackWhatIsLeftOfALineAndNoMore)
{
    const int inv = invoice(94301, 2);
    setHeadOffice(HeadOffice::No);
    startProgram();
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    auto second = newReturn(inv); // another user's session, its list read now: 2 left
    // On the screen: "Adauga", the client, the invoice chosen with "Cautare".
    Said said;
    auto* f = openScreen<TFFDoc>(QStringLiteral("acReturServiciClient"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    auto* first = qobject_cast<TFBODocReturFacturaServiciiClient*>(f->BO);
    ASSERT_NE(first, nullptr);
    ClickAction(f, "acNewMaster");
    // "Cautare" before a client is chosen: refused (the error the program
    // shows in its box), nothing offered.
    {
        bool offered = false;
        ScopedModalHook none([&](QDialog&) {
            offered = true;
            return int(QDialog::Rejected);
        });
        QString refused;
        try {
            Click(f, "BitBtn1");
        } catch (const std::exception& e) {
            refused = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(refused, QStringLiteral("Alegeti un client!"));
        EXPECT_FALSE(offered);
    }
    // The client picked by name (its work point follows), then the invoice.
    const QString client = scalar(QStringLiteral("select Nume from _Firma where IdFirma = %1").arg(SrvClient)).toString();
    ASSERT_TRUE(Pick(f, "dbNumeClient", client));
    EXPECT_EQ(first->Master()->fieldByName(QStringLiteral("IdPunctLucru"))->asInteger(), SrvPoint);
    ASSERT_TRUE(ChooseInList(f, "BitBtn1", "IdDocument", inv)) << "the client's invoice is offered";
    EXPECT_EQ(first->Master()->fieldByName(QStringLiteral("IdPartener"))->asInteger(), SrvClient);
    // The quantity typed in the lines' picker, "Adauga": what the screen said.
    const auto add = [&](const QString& quantity) {
        said.lines.clear();
        ScopedModalHook picker([&](QDialog& d) {
            auto* p = qobject_cast<TFFStocOut*>(&d);
            EXPECT_NE(p, nullptr) << "the lines' picker";
            if (p) {
                QTest::keyClick(p->edCant(), Qt::Key_A, Qt::ControlModifier); // typed over
                QTest::keyClicks(p->edCant(), quantity);
                QTest::mouseClick(p->btnAdauga(), Qt::LeftButton);
            }
            return int(QDialog::Rejected);
        });
        ClickAction(f, "acAddDetail");
        return said.lines.join(QLatin1Char('|'));
    };
    // More than is left: refused on the screen's list.
    EXPECT_FALSE(add(QStringLiteral("3")).isEmpty());
    EXPECT_EQ(first->Detail()->recordCount(), 0);
    EXPECT_EQ(add(QStringLiteral("1")), QString());
    const int id = first->CurrentIdDocument();
    // Read back: the line and its link to the invoice's line.
    auto again = make<TFBODocReturFacturaServiciiClient>(QStringLiteral("TFBODocReturFacturaServiciiClient"));
    again->OpenDocument(1, id);
    ASSERT_EQ(again->Detail()->recordCount(), 1);
    EXPECT_EQ(again->Detail()->fieldByName(QStringLiteral("IdElemDocumentParent"))->asInteger(), inv + 1);
    EXPECT_EQ(money(again->Detail()->fieldByName(QStringLiteral("CantDoc"))->value()), Money::fromInt(1));
    // The other session still believes 2 are left: the database refuses.
    try {
        second->AddLineFromStock(2);
        ADD_FAILURE() << "returned beyond what was invoiced";
    } catch (const std::exception& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("depaseste cantitatea facturata")), -1) << e.what();
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ElemDocumentXElemDocument where IdElemDocument = %1").arg(inv + 1)).toInt(), 1);
    // What is left: one.
    second->FilterStock(QString());
    ASSERT_TRUE(second->spElemente()->locate(QStringLiteral("IdElemDocument"), inv + 1));
    EXPECT_EQ(money(second->spElemente()->fieldByName(QStringLiteral("CantRamasa"))->value()), Money::fromInt(1));

    // Confirmed ("Confirmat", "Salveaza"): numbered, 100 + 19 credited to the client.
    said.lines.clear();
    ASSERT_TRUE(Click(f, "chkConfirmat"));
    ClickAction(f, "acSalveaza");
    EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(id)).toInt(), 1) << said.text();
    EXPECT_FALSE(scalar(QStringLiteral("select NumarDocument from _Document where IdDocument = %1").arg(id)).toString().isEmpty());
    EXPECT_EQ(moneyOf(QStringLiteral("select ValDocument from _Document where IdDocument = %1").arg(id)), Money::fromInt(119));
    // Its note: the service invoice's reversed, the client credited with
    // the 100 taken back and its 19 of VAT (on the demo's clients account,
    // the first analytic of 411, as its invoices' templates post).
    EXPECT_EQ(DocumentNoteLines(programConnection(), QStringLiteral("IdDocument"), id),
              (QStringList{QStringLiteral("4427|411.00001|1900"), QStringLiteral("704|411.00001|10000")}));
}

TEST_P(ServiceReturnTest, ACancellationReversesAServiceInvoiceOfTheClient)
{
    const int inv = invoice(94311, 1);
    setHeadOffice(HeadOffice::No);
    startProgram();
    Said said; // every question answered Yes
    auto* f = openScreen<TFFDoc>(QStringLiteral("acAnulareFactServiciiClient"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    auto* bo = qobject_cast<TFBODocAnulareIesire*>(f->BO);
    ASSERT_NE(bo, nullptr);
    const QString client = scalar(QStringLiteral("select Nume from _Firma where IdFirma = %1").arg(SrvClient)).toString();
    // "Adauga" (then "Adauga nou"), the client picked by name.
    const auto start = [&] {
        ClickAction(f, f->InDetailView ? "acAddMasterFromDetail" : "acNewMaster");
        EXPECT_TRUE(Pick(f, "dbNumeClient", client));
    };
    // "Cautare": the invoice found in the list offered and chosen.
    const auto search = [&] { return ChooseInList(f, "BitBtn1", "IdDocument", inv); };
    start();
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdPunctLucru"))->asInteger(), SrvPoint);
    ASSERT_TRUE(search());
    ClickAction(f, "acSalveaza");
    const int id = bo->CurrentIdDocument();
    EXPECT_EQ(scalar(QStringLiteral("select A.IdDocumentAnulat from _AnulareDocument A where A.IdDocument = %1").arg(id)).toInt(), inv)
        << said.text();
    // Its note reverses the invoice's: 704 = 411 the 100, 4427 = 411 its 19.
    EXPECT_EQ(DocumentNoteLines(programConnection(), QStringLiteral("IdDocument"), id),
              (QStringList{QStringLiteral("4427|411.00001|1900"), QStringLiteral("704|411.00001|10000")}));
    // A cancelled invoice is offered no more.
    start();
    EXPECT_FALSE(search());
}

// Each screen opens from its command of the main window, at a location.
// "Cautare" offers every invoice of the client, whichever of its work
// points it went to, and the return takes the invoice's discount.
TEST_P(ServiceReturnTest, TheClientsInvoicesAreOfferedWhicheverItsWorkPoint)
{
    programConnection().execute(
        QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv) values (9402, %1, 'Tulcea', 1)").arg(SrvClient));
    const int atBranch = invoice(94311, 1, 9402, 10);
    setHeadOffice(HeadOffice::No);
    startProgram();
    Said said;
    auto* f = openScreen<TFFDoc>(QStringLiteral("acReturServiciClient"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBODocReturFacturaServiciiClient*>(f->BO);
    ClickAction(f, "acNewMaster");
    const QString client = scalar(QStringLiteral("select Nume from _Firma where IdFirma = %1").arg(SrvClient)).toString();
    ASSERT_TRUE(Pick(f, "dbNumeClient", client));
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdPunctLucru"))->asInteger(), SrvPoint);
    ASSERT_TRUE(ChooseInList(f, "BitBtn1", "IdDocument", atBranch)) << "the invoice of the client's other work point";
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdDocumentReturnat"))->asInteger(), atBranch);
    EXPECT_EQ(money(bo->Master()->fieldByName(QStringLiteral("ProcDiscFact"))->value()), Money::fromInt(10));
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
}

TEST_P(ServiceReturnTest, TheScreensOpenFromTheirCommands)
{
    setHeadOffice(HeadOffice::No);
    startProgram();
    ScopedMessageHook quiet([](const MessageRequest&) { return MessageButton::Ok; });
    const QList<std::pair<const char*, const char*>> screens{{"acFacturaClientServ", "TFFFacturaIesireServ"},
                                                             {"acContracteClienti", "TFFContractClient"},
                                                             {"acAnulareFactServiciiClient", "TFFDocAnulareFacturaServiciiClient"},
                                                             {"acReturServiciClient", "TFFDocReturFacturaServiciiClient"}};
    for (const auto& [action, form] : screens) {
        TFFBaseForm* f = openScreenForm(QString::fromLatin1(action));
        ASSERT_NE(f, nullptr) << action;
        EXPECT_EQ(ClassOrKindName(f), QString::fromLatin1(form)) << action;
    }
}

} // namespace

PV_INSTANTIATE_DB_TEST(ServiceReturnTest);
