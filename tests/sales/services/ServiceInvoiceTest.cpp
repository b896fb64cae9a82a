// The client service invoice as the user works it on its screen: the
// client chosen with "..." (its discount and term come with it), services
// added from the service picker and priced by typing into the lines grid,
// the invoice discount typed in the head; its totals (VAT per line at four
// decimals, the invoice discount in the totals but not in the line's own
// VAT, reverse charge not paid), its number and posting once confirmed;
// the tolerance between a typed and the computed value; the collections
// entered on it; a proforma taken over once; the list's PDF export and
// PDF for e-mail.
#include <source_location>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTest>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>

#include "framework/data/DataModuleServices.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "framework/forms/PickDate.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "sales/database/SalesInvoiceKinds.h"
#include "sales/invoices/FFacturaIesireAlte.h"
#include "sales/services/BODocServClient.h"
#include "sales/services/FFacturaIesireServ.h"
#include "tests/sales/services/ServiceFixture.h"
#include "platform/report/ReportEngine.h"
#include "shell/FBCommon.h"
#include "tests/support/MenuInput.h"
#include "tests/support/Said.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::test;

namespace {

class ServiceInvoiceTest : public ServiceFixture {
protected:
    TFFFacturaIesireServ* openInvoices()
    {
        // Invoices are entered at a location, not at the head office.
        setHeadOffice(HeadOffice::No);
        startProgram();
        auto* f = openScreen<TFFFacturaIesireServ>(QStringLiteral("acFacturaClientServ"));
        if (f) {
            auto* bo = invoiceOf(f);
            if (!bo->Master()->isActive()) {
                bo->Filter()->SetWarnIfNotFiltered(false);
                bo->Master()->open();
            }
            mainForm().show();
            f->show();
        }
        return f;
    }
    // The screen's buttons, clicked: an error goes to the screen's
    // message, as the user sees it.
    static void press(TFFFacturaIesireServ* f, const char* action, std::source_location at = std::source_location::current())
    {
        SCOPED_TRACE(testing::Message() << "pressed at line " << at.line());
        ClickAction(f, action);
    }
    // Back from the invoice to the list ("Lista").
    static void toList(TFFFacturaIesireServ* f)
    {
        if (f->InDetailView)
            ClickAction(f, "acMasterDetail");
        ASSERT_FALSE(f->InDetailView);
    }
    // The list's rows of these invoices selected: the first clicked, the
    // others Ctrl+clicked.
    static void selectRows(TFFFacturaIesireServ* f, const QList<int>& invoices)
    {
        wdg::DBGrid* list = f->DBGrid1();
        for (int id : invoices) {
            const int row = ShownRowOf(list, "IdDocument", id);
            ASSERT_GE(row, 0) << id;
            QTest::mouseClick(list->viewport(), Qt::LeftButton, id == invoices.first() ? Qt::NoModifier : Qt::ControlModifier,
                              InsideRow(list, row));
        }
    }
    // The list's right-click menu, `item` chosen in it.
    static bool chooseInList(TFFFacturaIesireServ* f, const QString& item)
    {
        wdg::DBGrid* list = f->DBGrid1();
        return ChooseInPopup(list->viewport(), InsideRow(list, 0), item);
    }
    // "Adauga" and today's date typed.
    void newHead(TFFFacturaIesireServ* f)
    {
        ClickAction(f, f->InDetailView ? "acAddMasterFromDetail" : "acNewMaster");
        PickDate(f, "edDataDocument", today().date());
    }
    static TFBODocServClient* invoiceOf(TFFFacturaIesireServ* f) { return qobject_cast<TFBODocServClient*>(f->BO); }

    // "Adauga", today's date, the client through "..." (its name typed in
    // the picker's box).
    void newInvoice(TFFFacturaIesireServ* f)
    {
        newHead(f);
        bool offered = false;
        ScopedModalHook hook([&](QDialog& d) {
            auto* picker = qobject_cast<TFFLookupForm*>(&d);
            if (!picker || d.windowTitle() != QLatin1String("Client"))
                return int(QDialog::Rejected);
            offered = true;
            pv::test::TypeInto(picker->edFiltrare1, QStringLiteral("Beneficiar"));
            picker->btnAdauga->click();
            return int(QDialog::Accepted);
        });
        Click(f, "btnAlegeClient");
        EXPECT_TRUE(offered) << "the client picker opened";
    }

    // The lines' "Adauga": the service chosen in the "Servicii" picker.
    void addService(TFFFacturaIesireServ* f, const QString& name)
    {
        bool chosen = false;
        ScopedModalHook hook([&](QDialog& d) {
            auto* picker = qobject_cast<TFFLookupForm*>(&d);
            if (!picker || d.windowTitle() != QLatin1String("Servicii"))
                return int(QDialog::Rejected);
            pv::test::TypeInto(picker->edFiltrare1, name);
            chosen = true;
            picker->btnAdauga->click();
            return int(QDialog::Accepted);
        });
        ClickAction(f, "acAddDetail");
        EXPECT_TRUE(chosen) << "the service picker opened";
    }

    // One invoice of one line, saved: (quantity, price) typed, the
    // invoice discount typed in the head.
    int enterInvoice(TFFFacturaIesireServ* f, const QString& quantity, const QString& price, const QString& discount,
                     bool confirm = false)
    {
        newInvoice(f);
        addService(f, QStringLiteral("Consultanta"));
        wdg::DBGrid* grid = f->DBGrid2();
        const int row = invoiceOf(f)->Detail()->recordCount() - 1;
        TypeInCell(grid, row, "CantDoc", quantity);
        TypeInCell(grid, row, "PretDoc", price);
        Type(f, "edProcDiscFact", discount);
        if (confirm)
            Click(f, "chkConfirmat");
        press(f, "acSalveaza");
        return invoiceOf(f)->CurrentIdDocument();
    }
};

TEST_P(ServiceInvoiceTest, TheInvoiceDiscountEntersTheTotalsButNotTheLinesOwnVat)
{
    auto* f = openInvoices();
    ASSERT_NE(f, nullptr);
    TFBODocServClient* bo = invoiceOf(f);
    QStringList said;
    ScopedMessageHook answers([&](const MessageRequest& m) {
        said << m.text;
        return MessageButton::No;
    });
    newInvoice(f);
    // The chosen client's own discount and term.
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("ProcDiscFact"))->asMoney(), Money::fromInt(5));
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("TermenPlata"))->asInteger(), 20);
    addService(f, QStringLiteral("Consultanta"));
    wdg::DBGrid* grid = f->DBGrid2();
    TypeInCell(grid, 0, "CantDoc", QStringLiteral("2"));
    TypeInCell(grid, 0, "PretDoc", QStringLiteral("50"));
    Type(f, "edProcDiscFact", QStringLiteral("10"));
    // The line's VAT: 2 x 50 x 19% without the invoice's discount.
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("ValTVA"))->asMoney(), Money::fromInt(19));
    press(f, "acSalveaza");
    const int id = bo->CurrentIdDocument();
    ASSERT_NE(id, 0) << said.join(QLatin1Char('\n')).toStdString();
    const QString key = QStringLiteral("IdSpatiu = %1 and IdDocument = %2").arg(bo->CurrentIdSpatiu()).arg(id);
    // 2 x 50 less 10%: base 90, discount 10, VAT 17.10, to pay 107.10.
    EXPECT_EQ(moneyOf(QStringLiteral("select BazaImpozitare from _Factura where ") + key), Money::fromInt(90));
    EXPECT_EQ(moneyOf(QStringLiteral("select ValDiscTot from _Factura where ") + key), Money::fromInt(10));
    EXPECT_EQ(moneyOf(QStringLiteral("select ValTVA from _Factura where ") + key), *Money::parse(QStringLiteral("17.10")));
    EXPECT_EQ(moneyOf(QStringLiteral("select ValDePlata from _Factura where ") + key), *Money::parse(QStringLiteral("107.10")));
    EXPECT_EQ(moneyOf(QStringLiteral("select ValDocument from _Document where ") + key), *Money::parse(QStringLiteral("107.10")));
    // Read back (the list read again, the invoice opened from it), the
    // line still shows its own VAT.
    toList(f);
    press(f, "acReciteste");
    ASSERT_TRUE(DoubleClickRow(f->DBGrid1(), "IdDocument", id));
    ASSERT_EQ(bo->CurrentIdDocument(), id);
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("ValTVA"))->asMoney(), Money::fromInt(19));
}

TEST_P(ServiceInvoiceTest, AConfirmedInvoiceIsNumberedPostedAndHeldToItsValueAndItsCollections)
{
    auto* f = openInvoices();
    ASSERT_NE(f, nullptr);
    TFBODocServClient* bo = invoiceOf(f);
    QStringList said;
    ScopedMessageHook answers([&](const MessageRequest& m) {
        said << m.text;
        return MessageButton::No;
    });
    newInvoice(f);
    addService(f, QStringLiteral("Consultanta"));
    wdg::DBGrid* grid = f->DBGrid2();
    TypeInCell(grid, 0, "CantDoc", QStringLiteral("2"));
    TypeInCell(grid, 0, "PretDoc", QStringLiteral("50"));
    addService(f, QStringLiteral("Mentenanta"));
    TypeInCell(grid, 1, "PretDoc", QStringLiteral("100"));
    // Reverse charge: its VAT is in ValTVA, not in what the client pays.
    TypeInCell(grid, 1, "CodTVA", QStringLiteral("TI19S"));
    Type(f, "edProcDiscFact", QStringLiteral("0"));
    Click(f, "chkConfirmat");

    // A value typed on the invoice is held to the computed one (0.05).
    Type(f, "edValDocument", QStringLiteral("219.20"));
    said.clear();
    press(f, "acSalveaza");
    EXPECT_TRUE(said.join(QLatin1Char('\n')).contains(QStringLiteral("Diferenta dintre valoare calculata si cea de pe factura")))
        << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Document where IdTipTran = -120002 and IsConfirmat = 1 "
                                    "and IdPartener = %1").arg(SrvClient)).toInt(), 0);
    Type(f, "edValDocument", QStringLiteral("219.04"));

    // Collections typed in their grid (Insert, then the value): every row
    // counts; together above what is owed, refused.
    TQivClientDataSet* collections = bo->Incasari();
    ASSERT_TRUE(collections->isActive());
    auto* paid = Control<wdg::DBGrid>(f, "grdIncasari");
    ASSERT_NE(paid, nullptr);
    for (const char* value : {"200", "20"}) {
        paid->commitEditor();
        paid->setFocus();
        QTest::keyClick(paid, Qt::Key_Insert);
        ASSERT_TRUE(TypeInCell(paid, paid->currentIndex().row(), "Valoare", QString::fromLatin1(value)));
    }
    paid->commitEditor();
    EXPECT_EQ(collections->recordCount(), 2);
    said.clear();
    press(f, "acSalveaza");
    EXPECT_TRUE(said.contains(QStringLiteral("Valoarea incasarilor este mai mare decat valoarea facturii!")))
        << said.join(QLatin1Char('\n')).toStdString();
    // The second row typed down to 1.
    int second = -1;
    const int valueColumn = paid->columns().indexOf(QStringLiteral("Valoare"));
    for (int row = 0; row < paid->model()->rowCount(); ++row)
        if (paid->model()->index(row, valueColumn).data().toString().remove(QLatin1Char(' ')).toDouble() == 20)
            second = row;
    ASSERT_GE(second, 0);
    ASSERT_TRUE(TypeInCell(paid, second, "Valoare", QStringLiteral("1")));
    paid->commitEditor();
    said.clear();
    press(f, "acSalveaza");
    const int id = bo->CurrentIdDocument();
    ASSERT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(id)).toInt(), 1)
        << said.join(QLatin1Char('\n')).toStdString();
    const QString key = QStringLiteral("IdSpatiu = %1 and IdDocument = %2").arg(bo->CurrentIdSpatiu()).arg(id);
    // 100 + 100 = base 200 ... at 19%: VAT 38 (19 of it reverse charge).
    EXPECT_EQ(moneyOf(QStringLiteral("select ValTVA from _Factura where ") + key), Money::fromInt(38));
    EXPECT_EQ(moneyOf(QStringLiteral("select ValDePlata from _Factura where ") + key), Money::fromInt(219));
    // Numbered; what is left to pay follows the collections.
    EXPECT_FALSE(scalar(QStringLiteral("select NumarDocument from _Document where ") + key).toString().isEmpty());
    EXPECT_EQ(moneyOf(QStringLiteral("select RestDePlata from _Factura where ") + key), Money::fromInt(18));
    // Posted: services and VAT on the client.
    EXPECT_EQ(noteLines(bo->CurrentIdSpatiu(), id),
              (QStringList{QStringLiteral("411=4427 38"), QStringLiteral("411=704 200")}));
}

// A new line's default cost centres go to the columns configured for their
// types, whatever the types' own order: the location's centre to the fourth
// column, the service's own centres to the second and third.
TEST_P(ServiceInvoiceTest, ALinesDefaultCostCentresFollowTheConfiguredColumns)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _C_TipCentruCost (IdTipCentruCost, Name, IsActiv, Ordine) values "
                               "(9491, 'Locatie', 1, 1), (9492, 'Serviciu', 1, 2)"));
    con.execute(QStringLiteral("insert into _C_ConfigurareCentruCost (IdTipCentruCost, Ordine, Nume) values "
                               "(9491, 4, 'Locatie'), (9492, 2, 'Serviciu')"));
    con.execute(QStringLiteral("insert into _ProdusCentruCost (IdProdus, IdCentruCost2, IdCentruCost3) values (%1, 9477, 9478)")
                    .arg(SrvService));
    con.execute(QStringLiteral("insert into _AppParam (Cod, Valoare) values ('CENTRU_PRODUS', '9492'), ('CENTRU_LOCATIE', '9491'), "
                               "('CC_LOCATIE', '9455')"));
    auto* f = openInvoices();
    ASSERT_NE(f, nullptr);
    ScopedMessageHook answers([](const MessageRequest&) { return MessageButton::No; });
    const int id = enterInvoice(f, QStringLiteral("3"), QStringLiteral("10"), QStringLiteral("0"));
    ASSERT_NE(id, 0);
    EXPECT_EQ(text(QStringLiteral("select C.IdCentruCost1, C.IdCentruCost2, C.IdCentruCost3, C.IdCentruCost4, C.Cant "
                                  "from _ElemDocumentXCentruCost C inner join _ElemDocument E on E.IdSpatiu = C.IdSpatiu "
                                  "and E.IdElemDocument = C.IdElemDocument where E.IdDocument = %1")
                       .arg(id)),
              QStringList{QStringLiteral("|9477|9478|9455|3")});
    // A type without a configured column fills none.
    con.execute(QStringLiteral("delete from _C_ConfigurareCentruCost where IdTipCentruCost = 9491"));
    const int second = enterInvoice(f, QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("0"));
    EXPECT_EQ(text(QStringLiteral("select C.IdCentruCost1, C.IdCentruCost2, C.IdCentruCost3, C.IdCentruCost4 "
                                  "from _ElemDocumentXCentruCost C inner join _ElemDocument E on E.IdSpatiu = C.IdSpatiu "
                                  "and E.IdElemDocument = C.IdElemDocument where E.IdDocument = %1")
                       .arg(second)),
              QStringList{QStringLiteral("|9477|9478|")});
}

TEST_P(ServiceInvoiceTest, AProformaIsTakenOverByOneInvoiceOnly)
{
    auto& con = programConnection();
    // A confirmed proforma of the client, one service line.
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                               "IdTipTran, IdPartener, IdPunctLucru, Partener, NumarDocument, Numar, ValDocument, Curs) "
                               "values (1, 94010, current_date, 0, 1, 701, -400031, %1, %2, 'Beneficiar', 'PF-1', 'PF-1', 238, 1)")
                    .arg(SrvClient)
                    .arg(SrvPoint));
    con.execute(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument) values (1, 94010)"));
    con.execute(QStringLiteral("insert into _FacturaOut (IdSpatiu, IdDocument) values (1, 94010)"));
    con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, PretDoc, "
                               "PretCuDisc, PretFaraDisc, ProcDisc, ProcTVA, Descriere) values (1, 94011, 94010, %1, 4, 4, 50, 50, "
                               "50, 0, 19, 'Din proforma')")
                    .arg(SrvService));
    auto* f = openInvoices();
    ASSERT_NE(f, nullptr);
    TFBODocServClient* bo = invoiceOf(f);
    QStringList said;
    ScopedMessageHook answers([&](const MessageRequest& m) {
        said << m.text;
        return MessageButton::No;
    });
    int offers = 0;
    ScopedModalHook hook([&](QDialog& d) {
        auto* picker = qobject_cast<TFFLookupForm*>(&d);
        if (picker && d.windowTitle() == QLatin1String("Client")) {
            pv::test::TypeInto(picker->edFiltrare1, QStringLiteral("Beneficiar"));
            picker->btnAdauga->click();
            return int(QDialog::Accepted);
        }
        if (picker && d.windowTitle() == QLatin1String("Alegeti factura proforma")) {
            ++offers;
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    // The client chosen on a new invoice with "...": his open proformas
    // are offered at once.
    auto chooseClient = [&] {
        newHead(f);
        Click(f, "btnAlegeClient");
    };
    chooseClient();
    EXPECT_EQ(offers, 1);
    ASSERT_EQ(bo->Detail()->recordCount(), 1);
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("Descriere"))->asString(), QStringLiteral("Din proforma"));
    press(f, "acSalveaza");
    const int first = bo->CurrentIdDocument();
    ASSERT_EQ(scalar(QStringLiteral("select IdDocumentChild from _DocumentXDocument where IdDocument = 94010")).toInt(), first)
        << said.join(QLatin1Char('\n')).toStdString();

    // The next invoice of the client is offered nothing.
    chooseClient();
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(bo->Detail()->recordCount(), 0);
    press(f, "acAnuleaza");

    // A second session that read the proforma before the first saved:
    // its save is refused once the first's link is there.
    programConnection().execute(QStringLiteral("delete from _DocumentXDocument where IdDocument = 94010"));
    chooseClient();
    EXPECT_EQ(offers, 2);
    programConnection().execute(QStringLiteral("insert into _DocumentXDocument (IdSpatiu, IdDocument, IdSpatiuChild, IdDocumentChild) "
                                               "values (1, 94010, 1, %1)")
                                    .arg(first));
    said.clear();
    press(f, "acSalveaza");
    EXPECT_TRUE(said.join(QLatin1Char('\n')).contains(QStringLiteral("a fost deja preluat")))
        << said.join(QLatin1Char('\n')).toStdString();
    press(f, "acAnuleaza");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocumentXDocument where IdDocument = 94010")).toInt(), 1);
}

TEST_P(ServiceInvoiceTest, ANegativeInvoiceTakesNoCollectionAndLeavesItsWholeCreditOpen)
{
    auto* f = openInvoices();
    ASSERT_NE(f, nullptr);
    TFBODocServClient* bo = invoiceOf(f);
    Said said;
    auto creditOf100 = [&] {
        newInvoice(f);
        addService(f, QStringLiteral("Consultanta"));
        TypeInCell(f->DBGrid2(), 0, "CantDoc", QStringLiteral("-1"));
        TypeInCell(f->DBGrid2(), 0, "PretDoc", QStringLiteral("100"));
        Type(f, "edProcDiscFact", QStringLiteral("0"));
        Click(f, "chkConfirmat");
    };
    const QString confirmed = QStringLiteral("select count(*) from _Document where IdTipTran = -120002 and IsConfirmat = 1 "
                                             "and IdPartener = %1").arg(SrvClient);
    // A collection typed on a credit is refused by the save.
    creditOf100();
    auto* paid = Control<wdg::DBGrid>(f, "grdIncasari");
    ASSERT_NE(paid, nullptr);
    paid->setFocus();
    QTest::keyClick(paid, Qt::Key_Insert);
    ASSERT_TRUE(TypeInCell(paid, paid->currentIndex().row(), "Valoare", QStringLiteral("50")));
    paid->commitEditor();
    said.lines.clear();
    press(f, "acSalveaza");
    EXPECT_TRUE(said.lines.join(QLatin1Char('\n')).contains(QStringLiteral("Valoarea incasarilor este mai mare decat valoarea facturii!")))
        << said.text();
    EXPECT_EQ(scalar(confirmed).toInt(), 0);
    press(f, "acAnuleaza");
    // Without one it is saved, the whole credit open.
    creditOf100();
    said.lines.clear();
    press(f, "acSalveaza");
    ASSERT_EQ(scalar(confirmed).toInt(), 1) << said.text();
    const QString key = QStringLiteral("IdSpatiu = %1 and IdDocument = %2").arg(bo->CurrentIdSpatiu()).arg(bo->CurrentIdDocument());
    EXPECT_EQ(moneyOf(QStringLiteral("select ValDePlata from _Factura where ") + key), Money::fromInt(-119));
    EXPECT_EQ(moneyOf(QStringLiteral("select RestDePlata from _Factura where ") + key), Money::fromInt(-119));
}

// A collection typed on a confirmed invoice becomes one posted collection
// document of the client (cash against the client); saved again each stays
// one; a removed collection and an unconfirmed invoice take document and
// notes with them; the rest and the partner balance count each once.
TEST_P(ServiceInvoiceTest, ACollectionTypedOnTheInvoiceBecomesOnePostedCollectionDocument)
{
    auto* f = openInvoices();
    ASSERT_NE(f, nullptr);
    TFBODocServClient* bo = invoiceOf(f);
    Said said;
    newInvoice(f);
    addService(f, QStringLiteral("Consultanta"));
    TypeInCell(f->DBGrid2(), 0, "CantDoc", QStringLiteral("1"));
    TypeInCell(f->DBGrid2(), 0, "PretDoc", QStringLiteral("100"));
    Type(f, "edProcDiscFact", QStringLiteral("0"));
    Click(f, "chkConfirmat");
    auto* paid = Control<wdg::DBGrid>(f, "grdIncasari");
    ASSERT_NE(paid, nullptr);
    const auto typeCollection = [&](const char* value) {
        paid->commitEditor();
        paid->setFocus();
        QTest::keyClick(paid, Qt::Key_Insert);
        EXPECT_TRUE(TypeInCell(paid, paid->currentIndex().row(), "Valoare", QString::fromLatin1(value)));
        paid->commitEditor();
    };
    typeCollection("40");
    typeCollection("25.5");
    press(f, "acSalveaza");
    const int id = bo->CurrentIdDocument();
    ASSERT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(id)).toInt(), 1) << said.text();
    const int spatiu = bo->CurrentIdSpatiu();
    const QString key = QStringLiteral("IdSpatiu = %1 and IdDocument = %2").arg(spatiu).arg(id);
    // Each collection's own document: incoming, confirmed, a receipt of the
    // client for what was typed, under the collection's id.
    const QStringList typed = text(QStringLiteral("select IdDocumentFinanciar, Valoare from _FacturaXIncasare where ") + key
                                   + QStringLiteral(" order by IdDocumentFinanciar"));
    ASSERT_EQ(typed.size(), 2);
    const int first = typed[0].section(QLatin1Char('|'), 0, 0).toInt(), second = typed[1].section(QLatin1Char('|'), 0, 0).toInt();
    const QString documents = QStringLiteral("select IdDocumentFinanciar, Sens, IsConfirmat, IsAnulat, IdTipDocument, IdPartener, "
                                             "ValDocument from _DocumentFinanciar where %1 order by IdDocumentFinanciar")
                                  .arg(key);
    const auto document = [&](const QString& row) {
        return QStringLiteral("%1|I|1|0|%2|%3|%4")
            .arg(row.section(QLatin1Char('|'), 0, 0))
            .arg(sales::CollectionByReceipt)
            .arg(SrvClient)
            .arg(row.section(QLatin1Char('|'), 1, 1));
    };
    EXPECT_EQ(text(documents), (QStringList{document(typed[0]), document(typed[1])}));
    // Receipts: cash documents (the cash register takes them), not bank ones.
    for (const char* side : {"_DocumentCasa", "_DocumentBanca"})
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1 where IdSpatiu = %2 and IdDocumentFinanciar in (%3, %4)")
                             .arg(QLatin1String(side))
                             .arg(spatiu)
                             .arg(first)
                             .arg(second))
                      .toInt(),
                  QLatin1String(side) == QLatin1String("_DocumentCasa") ? 2 : 0)
            << side;
    // "debit=credit value" of one collection document's notes.
    const auto notesOf = [&](int financial) {
        QStringList out;
        for (const auto& r : programConnection()
                                 .select(QStringLiteral("select D.Symbol, C.Symbol, L.DebitValue from _C_AccountingNoteDetail L "
                                                        "inner join _C_AccountingNote_All N on N.IdSpatiu = L.IdSpatiu "
                                                        "and N.IdAccountingNote = L.IdAccountingNote "
                                                        "inner join _C_DocXDocument X on X.IdDoc = N.IdDoc "
                                                        "inner join _C_Account D on D.IdAccount = L.IdDebitAccount "
                                                        "inner join _C_Account C on C.IdAccount = L.IdCreditAccount "
                                                        "where X.IdSpatiu = %1 and X.IdDocumentFinanciar = %2")
                                             .arg(spatiu)
                                             .arg(financial))
                                 .rows)
            out << QStringLiteral("%1=%2 %3").arg(r[0].toString().section(QLatin1Char('.'), 0, 0),
                                                  r[1].toString().section(QLatin1Char('.'), 0, 0), money(r[2]).toPlainString());
        return out;
    };
    const auto expectPosted = [&] {
        EXPECT_EQ(notesOf(first), QStringList{QStringLiteral("5311=411 40")});
        EXPECT_EQ(notesOf(second), QStringList{QStringLiteral("5311=411 25.5")});
    };
    expectPosted();
    // What is left to pay and the client's balance, against the raw rows:
    // the invoice's due less the collections typed on it, each once.
    const auto typedTotal = [&] {
        return moneyOf(QStringLiteral("select coalesce(sum(Valoare), 0) from _FacturaXIncasare where ") + key);
    };
    const Money due = moneyOf(QStringLiteral("select ValDePlata from _Factura where ") + key);
    const auto expectRestAndBalance = [&](int financial) {
        EXPECT_EQ(moneyOf(QStringLiteral("select RestDePlata from _Factura where ") + key), due - typedTotal());
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), spatiu);
        p.set(QStringLiteral("@IdDocumentFinanciar"), financial);
        p.set(QStringLiteral("@Sens"), 1);
        p.set(QStringLiteral("@Tip"), QStringLiteral("C"));
        programConnection().callProcedure(QStringLiteral("_SaveCreditDocumentIesire"), p);
        EXPECT_EQ(text(QStringLiteral("select ValFacturi, ValPlati, Sold from _SoldPartener where IdPartener = %1").arg(SrvClient)),
                  QStringList{QStringLiteral("%1|%2|%3")
                                  .arg(due.toPlainString(), typedTotal().toPlainString(), (due - typedTotal()).toPlainString())});
    };
    expectRestAndBalance(first);

    // Saved again: each collection keeps one document, posted once. In
    // code: a confirmed invoice's screen takes no change, so the save's
    // collection step is run again as a later save of it runs it.
    const auto collectionStep = [&] {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), spatiu);
        p.set(QStringLiteral("@IdDocument"), id);
        programConnection().callProcedure(QStringLiteral("_DoDocFinanciarIncasare"), p);
    };
    collectionStep();
    EXPECT_EQ(text(documents), (QStringList{document(typed[0]), document(typed[1])})) << said.text();
    expectPosted();
    expectRestAndBalance(first);

    // A collection no longer on the invoice (the step runs at every
    // confirmed save): its document and notes go, the other stays. In code:
    // a confirmed invoice's collections grid takes no deletion, the row goes
    // underneath as another session's change would.
    programConnection().execute(QStringLiteral("delete from _FacturaXIncasare where IdSpatiu = %1 and IdDocumentFinanciar = %2")
                                    .arg(spatiu)
                                    .arg(first));
    collectionStep();
    EXPECT_EQ(text(documents), QStringList{document(typed[1])});
    EXPECT_TRUE(notesOf(first).isEmpty());
    EXPECT_EQ(notesOf(second), QStringList{QStringLiteral("5311=411 25.5")});
    expectRestAndBalance(second);

    // Unconfirmed, the invoice takes the rest back.
    press(f, "acDeconfirmare");
    EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where ") + key).toInt(), 0) << said.text();
    EXPECT_TRUE(text(documents).isEmpty());
    EXPECT_TRUE(notesOf(second).isEmpty());
}

TEST_P(ServiceInvoiceTest, ALetterTypedInTheClientBoxOpensTheClientPickerFilteredByIt)
{
    auto* f = openInvoices();
    ASSERT_NE(f, nullptr);
    TFBODocServClient* bo = invoiceOf(f);
    newHead(f);
    int opened = 0;
    QString filter;
    QStringList listed;
    ScopedModalHook hook([&](QDialog& d) {
        auto* picker = qobject_cast<TFFLookupForm*>(&d);
        if (!picker || d.windowTitle() != QLatin1String("Client"))
            return int(QDialog::Rejected);
        ++opened;
        filter = picker->edFiltrare1->text();
        listed.clear();
        ds::DataSet* clients = bo->Client();
        for (clients->first(); !clients->eof(); clients->next())
            listed << clients->fieldByName(QStringLiteral("NUME"))->asString();
        clients->first();
        // The client's row clicked, "Adauga".
        d.show();
        auto* grid = picker->findChild<wdg::DBGrid*>();
        const bool listed = grid && ClickRow(grid, "IDFIRMA", SrvClient);
        if (listed)
            QTest::mouseClick(picker->btnAdauga, Qt::LeftButton);
        d.hide();
        return int(listed ? QDialog::Accepted : QDialog::Rejected);
    });
    QWidget* box = f->findChild<QWidget*>(QStringLiteral("lcbClient"));
    ASSERT_NE(box, nullptr);
    // Moving in the box opens nothing; a letter opens the picker on it.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(opened, 0);
    QTest::keyClick(box, Qt::Key_B);
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(filter, QStringLiteral("b"));
    ASSERT_FALSE(listed.isEmpty());
    for (const QString& name : listed)
        EXPECT_TRUE(name.startsWith(QLatin1Char('B'), Qt::CaseInsensitive)) << name.toStdString();
    EXPECT_LT(listed.size(), int(scalar(QStringLiteral("select count(*) from _Firma where IsClient = 1 and IsActiv = 1")).toInt()));
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdPartener"))->asInteger(), SrvClient);
    EXPECT_FALSE(bo->Client()->filtered()) << "the list is whole again";
    // "..." shows the whole list, not the last letter's.
    Click(f, "btnAlegeClient");
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(filter.isEmpty());
    ScopedMessageHook drop([](const MessageRequest&) { return MessageButton::Yes; });
    press(f, "acAnuleaza");
}

TEST_P(ServiceInvoiceTest, SelectedInvoicesOfOneNumberGoToTwoPdfFilesAndEmailQueuesAMail)
{
    auto* f = openInvoices();
    ASSERT_NE(f, nullptr);
    TFBODocServClient* bo = invoiceOf(f);
    QStringList said;
    ScopedMessageHook answers([&](const MessageRequest& m) {
        said << m.text;
        return MessageButton::Yes;
    });
    QList<int> invoices;
    for (int i = 0; i < 2; ++i)
        invoices << enterInvoice(f, QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("0"));
    // Two invoices that carry the same number (typed by hand elsewhere).
    programConnection().execute(QStringLiteral("update _Document set NumarDocument = 'SRV 7' where IdDocument in (%1, %2)")
                                    .arg(invoices[0])
                                    .arg(invoices[1]));
    QDir().mkpath(DataModuleReportFolder());
    QFile::copy(QStringLiteral(PV_SOURCE_DIR "/app/Rapoarte/FBODocServClient.rpt"),
                QDir(DataModuleReportFolder()).filePath(QStringLiteral("FBODocServClient.rpt")));
    // Back to the list, read again.
    toList(f);
    press(f, "acReciteste");
    wdg::DBGrid* list = f->DBGrid1();
    // Without a selection nothing is asked: the row clicked, then
    // Ctrl+clicked off again.
    ASSERT_TRUE(ClickRow(list, "IdDocument", invoices[0]));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, InsideRow(list, list->currentIndex().row()));
    ASSERT_TRUE(f->SelectedInvoices().isEmpty());
    said.clear();
    chooseInList(f, QStringLiteral("Exporta PDF"));
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    // Ctrl+click on both rows.
    auto selectBoth = [&] { selectRows(f, invoices); };
    selectBoth();
    EXPECT_EQ(f->SelectedInvoices(), invoices);
    EXPECT_EQ(bo->Master()->state(), ds::DataSetState::Browse);
    chooseInList(f, QStringLiteral("Exporta PDF"));
    const QStringList files = QDir(TFFFacturaIesireAlte::ExportFolder()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{QStringLiteral("SRV 7.pdf"), QStringLiteral("SRV 7_%1.pdf").arg(invoices[1])}))
        << said.join(QLatin1Char('\n')).toStdString();

    // "Trimite PDF email": a PDF in the attachment folder and a queued mail
    // for each.
    const QString attach = QDir(DataModuleProgramFolder()).filePath(QStringLiteral("mail"));
    programConnection().execute(QStringLiteral("insert into _AppParam (Cod, Valoare, ValoareMin, ValoareMax) values "
                                               "('EMAIL_ATTACH_PATH', null, :a, 'C:/mail'), ('EMAIL_PROFILE_CLIENT', 'facturi', null, null)"),
                                db::params({{QStringLiteral("a"), attach}}));
    selectBoth();
    ASSERT_EQ(f->SelectedInvoices(), invoices);
    chooseInList(f, QStringLiteral("Trimite PDF email"));
    EXPECT_EQ(QDir(attach).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("SRV7.pdf"), QStringLiteral("SRV7_%1.pdf").arg(invoices[1])}))
        << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Alert_Mail where email = 'factura@servicii.test'")).toInt(), 2);
}

// The client's own layout (its report suffix): the toolbar print and the
// PDF export both take it, the general layout being absent.
TEST_P(ServiceInvoiceTest, PrintAndPdfExportUseTheClientsOwnReportFile)
{
    auto* f = openInvoices();
    ASSERT_NE(f, nullptr);
    Said said;
    programConnection().execute(QStringLiteral("update _Client set SufixRpt = 'Ben' where IdFirma = %1").arg(SrvClient));
    const int id = enterInvoice(f, QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("0"));
    programConnection().execute(QStringLiteral("update _Document set NumarDocument = 'SRV 9' where IdDocument = %1").arg(id));
    const QDir reports(DataModuleReportFolder());
    QDir().mkpath(reports.path());
    for (const QString& name : reports.entryList({QStringLiteral("*BODocServClient*.rpt")}, QDir::Files))
        QFile::remove(reports.filePath(name));
    // The client's layout: the general one under another title.
    QFile base(QStringLiteral(PV_SOURCE_DIR "/app/Rapoarte/FBODocServClient.rpt"));
    ASSERT_TRUE(base.open(QIODevice::ReadOnly));
    QByteArray layout = base.readAll();
    const QString title = QString::fromUtf8(layout).section(QStringLiteral("<text"), 1, 1).section(QLatin1Char('>'), 1, 1).section(QLatin1Char('<'), 0, 0);
    ASSERT_FALSE(title.trimmed().isEmpty());
    layout.replace(title.toUtf8(), "Factura client Beneficiar");
    QFile own(reports.filePath(QStringLiteral("FBODocServClientBen.rpt")));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write(layout);
    own.close();

    QStringList previewed, texts;
    const auto previous = TFBCommon::setReportPreviewer([&](const report::ReportLayout& l, const QString& name) {
        previewed << name;
        for (const auto& page : l.pages)
            texts << page.texts();
    });
    press(f, "acTiparire");
    TFBCommon::setReportPreviewer(previous);
    EXPECT_EQ(previewed, QStringList{QStringLiteral("FBODocServClientBen")}) << said.text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Factura client Beneficiar"))) << texts.join(QLatin1Char('|')).toStdString();

    // The export of the list's row (clicked): the same file makes the PDF.
    toList(f);
    press(f, "acReciteste");
    ASSERT_TRUE(ClickRow(f->DBGrid1(), "IdDocument", id));
    ASSERT_EQ(f->SelectedInvoices(), QList<int>{id});
    said.lines.clear();
    chooseInList(f, QStringLiteral("Exporta PDF"));
    EXPECT_EQ(QDir(TFFFacturaIesireAlte::ExportFolder()).entryList(QDir::Files), QStringList{QStringLiteral("SRV 9.pdf")})
        << said.text();
    QFile::remove(own.fileName());
}

// Similar invoices of the selected rows at a date and a rate: a line priced
// in a currency is priced again at the rate typed (0 keeps the prices).
TEST_P(ServiceInvoiceTest, SimilarInvoicesOfTheSelectionTakeTheDateAndTheRateTyped)
{
    auto* f = openInvoices();
    ASSERT_NE(f, nullptr);
    TFBODocServClient* bo = invoiceOf(f);
    QStringList said;
    ScopedMessageHook answers([&](const MessageRequest& m) {
        said << m.text;
        return MessageButton::Yes;
    });
    newInvoice(f);
    addService(f, QStringLiteral("Consultanta"));
    wdg::DBGrid* grid = f->DBGrid2();
    // 2 EUR at 5: 10 lei.
    TypeInCell(grid, 0, "Curs", QStringLiteral("5"));
    TypeInCell(grid, 0, "PretValuta", QStringLiteral("2"));
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("PretDoc"))->asMoney(), Money::fromInt(10));
    press(f, "acSalveaza");
    const int source = bo->CurrentIdDocument();
    toList(f);
    ASSERT_TRUE(ClickRow(f->DBGrid1(), "IdDocument", source));
    const QDate day = today().date().addDays(-3);
    ScopedModalHook hook([&](QDialog& d) {
        if (auto* calendar = qobject_cast<TFFPickDate*>(&d))
            return int(ChooseDay(*calendar, day) ? QDialog::Accepted : QDialog::Rejected);
        if (d.objectName() == QLatin1String("InputCurs")) {
            auto* rate = d.findChild<QLineEdit*>();
            auto* buttons = d.findChild<QDialogButtonBox*>();
            if (!rate || !buttons)
                return int(QDialog::Rejected);
            TypeInto(rate, QStringLiteral("4.9"));
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
            return d.result();
        }
        return int(QDialog::Rejected);
    });
    chooseInList(f, QStringLiteral("Creaza facturi similare (multiplu)"));
    const auto copy = programConnection().select(
        QStringLiteral("select D.DataDocument, D.Curs, E.PretDoc, X.PretValuta, X.Curs, D.IsConfirmat from _Document D "
                       "inner join _ElemDocument E on E.IdSpatiu = D.IdSpatiu and E.IdDocument = D.IdDocument "
                       "left join _ElemDocumentEx X on X.IdSpatiu = E.IdSpatiu and X.IdElemDocument = E.IdElemDocument "
                       "where D.IdTipTran = -120002 and D.IdDocument > %1")
            .arg(source));
    ASSERT_EQ(copy.rows.size(), 1) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(copy.rows[0][0].toDate(), day);
    EXPECT_EQ(money(copy.rows[0][1]), *Money::parse(QStringLiteral("4.9")));
    EXPECT_EQ(money(copy.rows[0][2]), *Money::parse(QStringLiteral("9.8")));
    EXPECT_EQ(money(copy.rows[0][3]), Money::fromInt(2));
    EXPECT_EQ(copy.rows[0][5].toInt(), 0);
}

} // namespace

PV_INSTANTIATE_DB_TEST(ServiceInvoiceTest);
