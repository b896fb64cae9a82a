// The client invoice's screen as the user works it: a client chosen with
// the "..." picker, lines added from the stock dialog and priced by typing
// into the lines grid, the invoice discount typed in the head, saved with
// the screen's button, its totals checked against the test's own
// arithmetic; the lines' default cost centres and their spread over
// months; the client's advances offered after a confirmation; the list's
// selected invoices exported; the invoice generated from a proforma opened
// in its own window; the list's runs over the rows the user picks (PDF,
// e-mail, printing) chosen from its right-click menu.
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPrinterInfo>
#include <QTimer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DictionaryHost.h"
#include "framework/forms/FMasterDetail.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/forms/FLookUpFormMasterDetail.h"
#include "framework/forms/FLookupForm.h"
#include "framework/forms/PickDate.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include "sales/database/SalesInvoiceKinds.h"
#include "sales/invoices/FFacturaIesireAlte.h"
#include "framework/documents/forms/FFacturaAlocarePerioada.h"
#include "tests/sales/invoices/InvoiceFixture.h"
#include "tests/support/DocumentNotes.h"
#include "tests/support/OpenedDocuments.h"
#include "tests/support/Said.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::test;

namespace {

// Amounts of the test's own arithmetic, in ten-thousandths.
using Raw = __int128;
Raw rawOf(const char* text) { return Raw(Money::parse(QString::fromLatin1(text))->raw()); }
// n / d rounded to the nearest, a half away from zero.
Raw divideHalfUp(Raw n, Raw d)
{
    Raw q = n / d, r = n % d;
    if (r < 0)
        r = -r;
    if (2 * r >= d)
        q += n >= 0 ? 1 : -1;
    return q;
}
Money moneyOfRaw(Raw raw) { return Money::fromRaw(qint64(raw)); }


// The list grid's right-click menu at a row, the item of that text clicked
// as the user does; false when the menu did not show it enabled.
bool ChooseInRowMenu(wdg::DBGrid* grid, int row, const QString& item)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    bool chosen = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* a : menu->actions())
            if (a->text() == item && a->isEnabled() && a->isVisible()) {
                chosen = true;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                return;
            }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(), grid->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(grid->viewport(), &event);
    return chosen;
}

using InvoiceScreenTest = InvoiceFixture;

TEST_P(InvoiceScreenTest, AnInvoiceIsPricedThroughItsScreenAndItsTotalsFollowTheRoundingRules)
{
    receive({{InvProduct, 100, 4}, {InvProduct2, 100, 1}});
    auto* f = openInvoices();
    ASSERT_NE(f, nullptr);
    TFBOFacturaIesireAlte* bo = invoiceOf(f);
    ScopedMessageHook answers([](const MessageRequest&) { return MessageButton::No; });
    newInvoiceFor(f, QStringLiteral("Client Facturi"));
    ASSERT_EQ(bo->Master()->fieldByName(QStringLiteral("IdPartener"))->asInteger(), InvClient);

    // What the user types on each line: quantity (in the stock dialog),
    // price, line discount and VAT code; then the invoice discount.
    struct Line {
        int product;
        const char *quantity, *price, *discount, *code, *rate;
    };
    const Line lines[] = {
        {InvProduct, "2", "10.125", "0", "TVA19F", "19"},   // VAT 3.8475
        {InvProduct2, "3", "0.0263", "0", "TVA19F", "19"},  // VAT per line at four decimals: 0.0150
        {InvProduct, "1", "99.99", "12.5", "TI19F", "19"},  // reverse charge: in ValTVA, not paid
        {InvProduct2, "7", "1.3333", "33.3", "", "9"},      // the product's own rate, net 5.6071...
    };
    wdg::DBGrid* grid = f->DBGrid2();
    int row = 0;
    for (const Line& l : lines) {
        addLine(f, l.product, QString::fromLatin1(l.quantity));
        ASSERT_EQ(bo->Detail()->recordCount(), row + 1);
        TypeInCell(grid, row, "PretDoc", QString::fromLatin1(l.price));
        TypeInCell(grid, row, "ProcDisc", QString::fromLatin1(l.discount));
        if (*l.code)
            TypeInCell(grid, row, "CodTVA", QString::fromLatin1(l.code));
        ++row;
    }
    Type(f, "edProcDiscFact", QStringLiteral("2.5"));
    ClickAction(f, "acSalveaza");
    ASSERT_NE(bo->CurrentIdDocument(), 0);
    const QString key = QStringLiteral("IdSpatiu = %1 and IdDocument = %2").arg(bo->CurrentIdSpatiu()).arg(bo->CurrentIdDocument());

    // The lines as stored are what was typed.
    const auto stored = programConnection().select(
        QStringLiteral("select ED.CantDoc, ED.PretDoc, ED.ProcDisc, ED.ProcTVA, EDF.CodTVA from _ElemDocument ED left join "
                       "_ElemDocumentFactura EDF on EDF.IdSpatiu = ED.IdSpatiu and EDF.IdElemDocument = ED.IdElemDocument "
                       "where ED.IdSpatiu = %1 and ED.IdDocument = %2 order by ED.IdElemDocument")
            .arg(bo->CurrentIdSpatiu())
            .arg(bo->CurrentIdDocument()));
    ASSERT_EQ(stored.rows.size(), 4);
    // The test's own arithmetic: net = quantity x price x (1 - disc) x (1 -
    // invoice disc) at four decimals, then to the ban; VAT per line on that
    // net, to the ban; the totals the sums of the lines as printed (what the
    // note posts), reverse charge not paid.
    const auto toBan = [](Raw r) { return divideHalfUp(r, 100) * 100; };
    const Raw discFact = rawOf("2.5");
    Raw base = 0, vat = 0, payable = 0, discount = 0;
    for (int i = 0; i < 4; ++i) {
        const Line& l = lines[i];
        const auto& r = stored.rows[i];
        EXPECT_EQ(money(r[0]), *Money::parse(QString::fromLatin1(l.quantity))) << i;
        EXPECT_EQ(money(r[1]), *Money::parse(QString::fromLatin1(l.price))) << i;
        EXPECT_EQ(money(r[2]), *Money::parse(QString::fromLatin1(l.discount))) << i;
        EXPECT_EQ(money(r[3]), *Money::parse(QString::fromLatin1(l.rate))) << i;
        const Raw gross = toBan(divideHalfUp(rawOf(l.quantity) * rawOf(l.price), 10000));
        const Raw net = toBan(divideHalfUp(rawOf(l.quantity) * rawOf(l.price) * (1000000 - rawOf(l.discount)) * (1000000 - discFact),
                                             Raw(10000) * 1000000 * 1000000));
        const Raw lineVat = toBan(divideHalfUp(net * rawOf(l.rate), 1000000));
        base += net;
        vat += lineVat;
        discount += gross - net;
        if (QByteArray(l.code).left(2) != "TI")
            payable += lineVat;
    }
    const Raw vatCents = vat;
    EXPECT_EQ(moneyOf(QStringLiteral("select BazaImpozitare from _Factura where ") + key), moneyOfRaw(base));
    EXPECT_EQ(moneyOf(QStringLiteral("select ValTVA from _Factura where ") + key), moneyOfRaw(vatCents));
    EXPECT_EQ(moneyOf(QStringLiteral("select ValDePlata from _Factura where ") + key), moneyOfRaw(base + payable));
    EXPECT_EQ(moneyOf(QStringLiteral("select ValDiscTot from _Factura where ") + key), moneyOfRaw(discount));
    EXPECT_EQ(moneyOf(QStringLiteral("select ValDocument from _Document where ") + key), moneyOfRaw(base + payable));
    // The head shows the saved totals.
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("ValDePlata"))->asMoney(), moneyOfRaw(base + payable));
    // Confirmed, its note posts exactly those totals: the sales its base,
    // the VAT its VAT, to the ban.
    Click(f, "chkConfirmat");
    ClickAction(f, "acSalveaza");
    ASSERT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where ") + key).toInt(), 1);
    const QString side = QStringLiteral(
        "select coalesce(sum(L.%1), 0) from _C_DocXDocument X inner join _C_AccountingNote_All N on N.IdDoc = X.IdDoc "
        "inner join _C_AccountingNoteDetail L on L.IdSpatiu = N.IdSpatiu and L.IdAccountingNote = N.IdAccountingNote "
        "inner join _C_Account A on A.IdAccount = L.%2 where X.IdDocument = %3 and A.Symbol like '%4%'");
    const int document = bo->CurrentIdDocument();
    EXPECT_EQ(moneyOf(side.arg("CreditValue", "IdCreditAccount").arg(document).arg("707")), moneyOfRaw(base));
    EXPECT_EQ(moneyOf(side.arg("CreditValue", "IdCreditAccount").arg(document).arg("4427")), moneyOfRaw(vatCents));
}

TEST_P(InvoiceScreenTest, LinesTakeTheirDefaultCostCentresAndTheirSpreadOverMonthsMustAddUp)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _C_TipCentruCost (IdTipCentruCost, Name, IsActiv, Ordine) values "
                               "(9391, 'Locatie', 1, 1), (9392, 'Produs', 1, 2)"));
    con.execute(QStringLiteral("insert into _C_ConfigurareCentruCost (IdTipCentruCost, Ordine, Nume) values "
                               "(9391, 1, 'Locatie'), (9392, 2, 'Produs')"));
    con.execute(QStringLiteral("insert into _ProdusCentruCost (IdProdus, IdCentruCost2, IdCentruCost3) values (%1, 9377, 9378)")
                    .arg(InvProduct));
    con.execute(QStringLiteral("insert into _AppParam (Cod, Valoare) values ('CENTRU_PRODUS', '9392'), ('CENTRU_LOCATIE', '9391'), "
                               "('CC_LOCATIE', '9355')"));
    receive({{InvProduct, 10, 4}, {InvProduct2, 10, 1}});
    auto* f = openInvoices();
    ASSERT_NE(f, nullptr);
    TFBOFacturaIesireAlte* bo = invoiceOf(f);
    QStringList said;
    ScopedMessageHook answers([&](const MessageRequest& m) {
        said << m.text;
        return MessageButton::No;
    });
    newInvoiceFor(f, QStringLiteral("Client Facturi"));
    addLine(f, InvProduct, QStringLiteral("3"));
    addLine(f, InvProduct2, QStringLiteral("1"));
    ClickAction(f, "acSalveaza");
    const int document = bo->CurrentIdDocument();
    // The location's centre under its type, the product's own centres; a
    // product without any gets the location's alone.
    EXPECT_EQ(text(QStringLiteral("select E.IdProdus, C.IdCentruCost1, C.IdCentruCost2, C.IdCentruCost3, C.Cant, C.Valoare "
                                  "from _ElemDocumentXCentruCost C inner join _ElemDocument E on E.IdSpatiu = C.IdSpatiu "
                                  "and E.IdElemDocument = C.IdElemDocument where E.IdDocument = %1 order by E.IdProdus")
                       .arg(document)),
              (QStringList{QStringLiteral("%1|9355|9377|9378|3|30").arg(InvProduct), QStringLiteral("%1|9355|||1|4").arg(InvProduct2)}));

    // The first line (30.00) over three months from the invoice's month,
    // through "Alocare pe perioada".
    const QDate start = today().date();
    {
        ScopedModalHook hook([&](QDialog& d) {
            auto* dialog = qobject_cast<TFFFacturaAlocarePerioada*>(&d);
            if (!dialog)
                return int(QDialog::Rejected);
            dialog->seLuni()->setFocus();
            QTest::keyClick(dialog->seLuni(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(dialog->seLuni(), QStringLiteral("3"));
            QTest::mouseClick(dialog->btnAloca(), Qt::LeftButton);
            return int(QDialog::Accepted);
        });
        // The line clicked, "Alocare pe perioada" in the "Actiuni" menu.
        ASSERT_TRUE(ClickRow(f->DBGrid2(), "IdProdus", InvProduct));
        ASSERT_TRUE(ChooseInActions(f, QStringLiteral("Alocare pe perioada")));
    }
    ClickAction(f, "acSalveaza");
    QStringList expected;
    QDate month(start.year(), start.month(), 1);
    for (const char* part : {"10", "10", "10"}) {
        expected << QStringLiteral("%1|%2").arg(QDate(month.year(), month.month(), month.daysInMonth()).toString(Qt::ISODate),
                                                QLatin1String(part));
        month = month.addMonths(1);
    }
    QStringList rows;
    for (const QString& r : text(QStringLiteral("select A.DataActiune, A.Val1 from _DocumentXActiune A where A.IdDocPrimar = %1 "
                                                "and A.IdElemDocument is not null order by A.DataActiune")
                                     .arg(document)))
        rows << r.section(QLatin1Char('|'), 0, 0).left(10) + QLatin1Char('|') + r.section(QLatin1Char('|'), 1);
    EXPECT_EQ(rows, expected);

    // A spread that no longer adds up to the line refuses the confirmation,
    // short or over.
    // The first month's value typed over in "Alocare pe perioada", the
    // dialog closed ("Inchide"), "Confirmat" ticked and saved.
    for (const char* value : {"9.99", "10.01"}) {
        SCOPED_TRACE(value);
        {
            ScopedModalHook hook([&](QDialog& d) {
                auto* dialog = qobject_cast<TFFFacturaAlocarePerioada*>(&d);
                if (!dialog)
                    return int(QDialog::Rejected);
                dialog->show();
                auto* rows = dialog->findChild<wdg::DBGrid*>(QStringLiteral("gridAlocare"));
                EXPECT_TRUE(rows && TypeInCell(rows, 0, "Val1", QString::fromLatin1(value)));
                if (rows)
                    rows->commitEditor();
                QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnInchide")), Qt::LeftButton);
                dialog->hide();
                return int(QDialog::Accepted);
            });
            ASSERT_TRUE(ClickRow(f->DBGrid2(), "IdProdus", InvProduct));
            ASSERT_TRUE(ChooseInActions(f, QStringLiteral("Alocare pe perioada")));
        }
        said.clear();
        Tick(f->chkConfirmat());
        ClickAction(f, "acSalveaza");
        EXPECT_TRUE(said.join(QLatin1Char('\n')).contains(QStringLiteral("Valoarea alocata este mai"))) << said.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(document)).toInt(), 0);
        Tick(f->chkConfirmat(), false);
    }
}

TEST_P(InvoiceScreenTest, TheHeadsButtonsTakeAndDropAProformaAndPickTheDelegate)
{
    receive({{InvProduct, 10, 4}});
    auto proforma = newDocument(QStringLiteral("TFBOFacturaIesireProforma"));
    pick(*proforma, InvProduct, 3);
    confirm(*proforma);
    const QString proformaNumber =
        scalar(QStringLiteral("select NumarDocument from _Document where IdDocument = %1").arg(proforma->CurrentIdDocument())).toString();
    auto* f = openInvoices();
    ASSERT_NE(f, nullptr);
    TFBOFacturaIesireAlte* bo = invoiceOf(f);
    ScopedMessageHook answers([](const MessageRequest&) { return MessageButton::No; });
    newInvoiceFor(f, QStringLiteral("Client Facturi"));
    EXPECT_EQ(bo->Detail()->recordCount(), 0) << "the offer at the client's choice was declined";

    QStringList titles;
    auto accept = [&](QDialog& d) {
        titles << d.windowTitle();
        return int(QDialog::Accepted);
    };
    f->ActionList1Update();
    {
        ScopedModalHook hook(accept);
        Click(f, "btnAlegeProforma");
    }
    EXPECT_EQ(titles, QStringList{QStringLiteral("Alegeti factura proforma")});
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("NumarNesosit"))->asString(), proformaNumber);
    ASSERT_EQ(bo->Detail()->recordCount(), 1);
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("CantDoc"))->asMoney(), Money::fromInt(3));
    f->ActionList1Update();
    Click(f, "btnStergeProforma");
    EXPECT_TRUE(bo->Master()->fieldByName(QStringLiteral("IdDocumentNesosit"))->isNull());
    EXPECT_EQ(bo->Detail()->recordCount(), 1) << "the copied lines stay";

    // The delegate: the person the user clicks in the persons' list.
    const int person = scalar(QStringLiteral("select min(IdPersoana) from _Persoana where IsActiv = 1")).toInt();
    {
        ScopedModalHook hook([&](QDialog& d) {
            auto* picker = qobject_cast<TFFLookupForm*>(&d);
            if (!picker || d.windowTitle() != QLatin1String("Alegeti delegatul"))
                return int(QDialog::Rejected);
            d.show();
            auto* persons = picker->findChild<wdg::DBGrid*>();
            const bool listed = persons && ClickRow(persons, "IdPersoana", person);
            EXPECT_TRUE(listed) << "the person is listed";
            if (listed)
                QTest::mouseClick(picker->btnAdauga, Qt::LeftButton);
            d.hide();
            return int(listed ? QDialog::Accepted : QDialog::Rejected);
        });
        f->ActionList1Update();
        Click(f, "btnAlegeDelegat");
    }
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("Delegat"))->asString(),
              scalar(QStringLiteral("select Nume from _Persoana where IdPersoana = %1").arg(person)).toString());
    ClickAction(f, "acSalveaza");
    EXPECT_EQ(text(QStringLiteral("select FO.IdAgentLivrari, (select count(*) from _DocumentXDocument X where X.IdDocumentChild = "
                                  "FO.IdDocument) from _FacturaOut FO where FO.IdDocument = %1")
                       .arg(bo->CurrentIdDocument())),
              QStringList{QStringLiteral("%1|0").arg(person)});
}

TEST_P(InvoiceScreenTest, TheTemplatesDialogAddsTheLinesOfTheTemplateTheUserClicks)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _MachetaDocument (IdMachetaDoc, Denumire, IsActiv, IdTipDocument) values "
                               "(9381, 'Cafea lunara', 1, -120002), (9382, 'Ceai saptamanal', 1, -120002), "
                               "(9385, 'Furnizor', 1, -120001)"));
    con.execute(QStringLiteral("insert into _ElemMachetaDocument (IdElemMachetaDoc, IdMachetaDoc, IdProdus, CantDoc, PretDoc, "
                               "ProcTVA, Descriere) values (9383, 9382, %1, 4, 3.5, 9, 'ceai la cutie'), "
                               "(9384, 9381, %2, 2, 10, 19, 'cafea')")
                    .arg(InvProduct2)
                    .arg(InvProduct));
    con.execute(QStringLiteral("insert into _C_TipCentruCost (IdTipCentruCost, Name, IsActiv, Ordine) values (9392, 'Produs', 1, 2)"));
    con.execute(QStringLiteral("insert into _C_ConfigurareCentruCost (IdTipCentruCost, Ordine, Nume) values (9392, 2, 'Produs')"));
    con.execute(QStringLiteral("insert into _ProdusCentruCost (IdProdus, IdCentruCost2) values (%1, 9366)").arg(InvProduct2));
    con.execute(QStringLiteral("insert into _AppParam (Cod, Valoare) values ('CENTRU_PRODUS', '9392')"));
    auto* f = openInvoices();
    ASSERT_NE(f, nullptr);
    TFBOFacturaIesireAlte* bo = invoiceOf(f);
    ScopedMessageHook answers([](const MessageRequest&) { return MessageButton::No; });
    newInvoiceFor(f, QStringLiteral("Client Facturi"));
    QStringList offered, lines;
    {
        ScopedModalHook hook([&](QDialog& d) {
            auto* picker = qobject_cast<TFFLookUpFormMasterDetail*>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            ds::DataSet* templates = picker->dsFactura->dataSet();
            for (templates->first(); !templates->eof(); templates->next())
                offered << templates->fieldByName(QStringLiteral("Denumire"))->asString();
            // The user clicks the second template; its lines show below.
            pv::test::ClickCell(picker->DBGridFactura, 1, 0);
            ds::DataSet* below = picker->dsElementFactura->dataSet();
            for (below->first(); !below->eof(); below->next())
                lines << below->fieldByName(QStringLiteral("Produs"))->asString();
            QTest::mouseClick(picker->btnOK, Qt::LeftButton);
            return int(QDialog::Accepted);
        });
        f->ActionList1Update();
        ChooseInActions(f, QStringLiteral("Alege macheta"));
    }
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Cafea lunara"), QStringLiteral("Ceai saptamanal")})) << "the client invoices' own";
    EXPECT_EQ(lines, QStringList{QStringLiteral("Ceai verde")});
    ASSERT_EQ(bo->Detail()->recordCount(), 1);
    ClickAction(f, "acSalveaza");
    EXPECT_EQ(text(QStringLiteral("select E.IdProdus, E.CantDoc, E.Cant, E.PretDoc, E.PretCuDisc, E.ProcTVA, E.Descriere, C.IdCentruCost2 "
                                  "from _ElemDocument E left join _ElemDocumentXCentruCost C on C.IdSpatiu = E.IdSpatiu "
                                  "and C.IdElemDocument = E.IdElemDocument where E.IdDocument = %1")
                       .arg(bo->CurrentIdDocument())),
              QStringList{QStringLiteral("%1|4|4|3.5|3.5|9|ceai la cutie|9366").arg(InvProduct2)});
}

// The templates dialog corrects in place: a template's name and a line's
// price typed and "Salveaza" pressed are stored (the dialog stays); a line
// dropped (Ctrl+Del) and "Renunta" pressed is not; no row is typed in.
TEST_P(InvoiceScreenTest, TemplatesAreCorrectedInTheirDialogAndStoredBySalveaza)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _MachetaDocument (IdMachetaDoc, Denumire, IsActiv, IdTipDocument) values "
                               "(9386, 'Cafea', 1, -120002), (9387, 'Zahar', 1, -120002)"));
    con.execute(QStringLiteral("insert into _ElemMachetaDocument (IdElemMachetaDoc, IdMachetaDoc, IdProdus, CantDoc, PretDoc, "
                               "ProcTVA, Descriere) values (9388, 9386, %1, 2, 10, 19, 'cafea'), (9389, 9387, %1, 1, 4, 9, 'zahar')")
                    .arg(InvProduct));
    auto* f = openInvoices();
    ASSERT_NE(f, nullptr);
    ScopedMessageHook answers([](const MessageRequest&) { return MessageButton::Yes; });
    newInvoiceFor(f, QStringLiteral("Client Facturi"));
    const QString stored = QStringLiteral("select M.Denumire, cast(round(E.PretDoc * 100) as integer) from _MachetaDocument M "
                                          "join _ElemMachetaDocument E on E.IdMachetaDoc = M.IdMachetaDoc "
                                          "where M.IdMachetaDoc in (9386, 9387) order by E.IdElemMachetaDoc");
    // The dialog driven by `inside` (the templates ordered by name).
    auto templates = [&](const std::function<void(TFFLookUpFormMasterDetail*)>& inside) {
        ScopedModalHook hook([&](QDialog& d) {
            auto* picker = qobject_cast<TFFLookUpFormMasterDetail*>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            d.show();
            inside(picker);
            QTest::mouseClick(picker->btnInchide, Qt::LeftButton);
            return int(QDialog::Rejected);
        });
        f->ActionList1Update();
        ChooseInActions(f, QStringLiteral("Alege macheta"));
    };
    templates([&](TFFLookUpFormMasterDetail* d) {
        EXPECT_TRUE(d->btnSalveaza->isVisible());
        EXPECT_EQ(d->btnInchide->text(), QStringLiteral("Renunta"));
        TypeInCell(d->DBGridFactura, 0, "Denumire", QStringLiteral("Cafea boabe"));
        // Enter went on to the next template: back on the first.
        pv::test::ClickCell(d->DBGridFactura, 0, 0);
        EXPECT_EQ(d->dsElementFactura->dataSet()->fieldByName(QStringLiteral("Descriere"))->asString(), QStringLiteral("cafea"));
        TypeInCell(d->DBGridElementFactura, 0, "PretDoc", QStringLiteral("12.5"));
        // Down past the last line adds nothing.
        QTest::keyClick(d->DBGridElementFactura, Qt::Key_Down);
        EXPECT_EQ(d->dsElementFactura->dataSet()->recordCount(), 1);
        QTest::mouseClick(d->btnSalveaza, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible()) << "Salveaza does not close";
    });
    EXPECT_EQ(text(stored), (QStringList{QStringLiteral("Cafea boabe|1250"), QStringLiteral("Zahar|400")}));
    templates([&](TFFLookUpFormMasterDetail* d) {
        // The second template ("Zahar"): its line dropped, not stored.
        pv::test::ClickCell(d->DBGridFactura, 1, 0);
        EXPECT_EQ(d->dsElementFactura->dataSet()->fieldByName(QStringLiteral("Descriere"))->asString(), QStringLiteral("zahar"));
        d->DBGridElementFactura->setFocus();
        QTest::keyPress(d->DBGridElementFactura, Qt::Key_Control);
        QTest::keyClick(d->DBGridElementFactura, Qt::Key_Delete, Qt::ControlModifier);
        QTest::keyRelease(d->DBGridElementFactura, Qt::Key_Control);
        EXPECT_EQ(d->dsElementFactura->dataSet()->recordCount(), 0);
    });
    EXPECT_EQ(text(stored), (QStringList{QStringLiteral("Cafea boabe|1250"), QStringLiteral("Zahar|400")}));
    EXPECT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
    ScopedMessageHook no([](const MessageRequest&) { return MessageButton::No; });
    press(f, "acAnuleaza");
}

// "Creeaza macheta": the invoice's lines shown alone as a new template in
// the templates dialog; the name typed into its cell and "OK" store the
// template and its lines, "Renunta" stores nothing.
TEST_P(InvoiceScreenTest, CreeazaMachetaStoresTheTemplateTheUserNamesInItsDialog)
{
    receive({{InvProduct, 10, 4}});
    auto* f = openInvoices();
    ASSERT_NE(f, nullptr);
    ScopedMessageHook answers([](const MessageRequest&) { return MessageButton::No; });
    newInvoiceFor(f, QStringLiteral("Client Facturi"));
    addLine(f, InvProduct, QStringLiteral("2"));
    const QString stored = QStringLiteral("select M.Denumire, M.IdTipDocument, E.IdProdus, E.CantDoc, cast(round(E.PretDoc * 100) as integer), "
                                          "E.ProcTVA from _MachetaDocument M join _ElemMachetaDocument E on E.IdMachetaDoc = M.IdMachetaDoc "
                                          "where M.IdTipDocument = -120002");
    const auto createTemplate = [&](bool ok) {
        int shown = 0;
        ScopedModalHook hook([&](QDialog& dialog) {
            auto* d = qobject_cast<TFFLookUpFormMasterDetail*>(&dialog);
            if (!d)
                return int(QDialog::Rejected);
            ++shown;
            dialog.show();
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Machete document"));
            EXPECT_FALSE(d->btnSalveaza->isVisible());
            EXPECT_EQ(d->btnInchide->text(), QStringLiteral("Renunta"));
            EXPECT_EQ(d->DBGridFactura->model()->rowCount(), 1);
            EXPECT_EQ(d->DBGridElementFactura->model()->rowCount(), 1);
            EXPECT_TRUE(TypeInCell(d->DBGridFactura, 0, "Denumire", QStringLiteral("Cafea lunara")));
            QTest::mouseClick(ok ? d->btnOK : d->btnInchide, Qt::LeftButton);
            return dialog.result();
        });
        // "Creeaza macheta" in the "Actiuni" menu.
        ASSERT_TRUE(ChooseInActions(f, QStringLiteral("Creeaza macheta")));
        EXPECT_EQ(shown, 1);
    };
    createTemplate(false);
    EXPECT_EQ(text(stored), QStringList());
    createTemplate(true);
    EXPECT_EQ(text(stored), QStringList{QStringLiteral("Cafea lunara|-120002|%1|2|1000|19").arg(InvProduct)});
    ScopedMessageHook no([](const MessageRequest&) { return MessageButton::No; });
    press(f, "acAnuleaza");
}

// "Vezi alocari" shows the collections allocated to the saved invoice and
// their total; "Vezi contract" shows only on an invoice made from a
// contract and opens that contract.
TEST_P(InvoiceScreenTest, TheInvoicesCollectionsAndItsContractAreShownFromItsHead)
{
    receive({{InvProduct, 10, 4}});
    auto* f = openInvoices();
    ASSERT_NE(f, nullptr);
    TFBOFacturaIesireAlte* bo = invoiceOf(f);
    ScopedMessageHook answers([](const MessageRequest&) { return MessageButton::No; });
    newInvoiceFor(f, QStringLiteral("Client Facturi"));
    addLine(f, InvProduct, QStringLiteral("1"));
    ClickAction(f, "acSalveaza");
    const int invoice = bo->CurrentIdDocument();
    ASSERT_NE(invoice, 0);
    // Two collections allocated to it elsewhere (the allocation screen).
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _FacturaXIncasare (IdSpatiu, IdDocument, IdDocumentFinanciar, Valoare, NumarDocument, "
                               "DataDocument) values (1, %1, 9395, 30, 'CH-5', current_timestamp), (1, %1, 9396, 12.5, 'CH-6', "
                               "current_timestamp)")
                    .arg(invoice));
    QStringList shown;
    QString caption;
    {
        ScopedModalHook hook([&](QDialog& d) {
            caption = d.windowTitle();
            auto* grid = d.findChild<wdg::DBGrid*>();
            ds::DataSet* rows = grid && grid->dataSource() ? grid->dataSource()->dataSet() : nullptr;
            if (rows)
                for (rows->first(); !rows->eof(); rows->next())
                    shown << rows->fieldByName(QStringLiteral("Numar"))->asString() + QLatin1Char('|')
                                 + QString::number(rows->fieldByName(QStringLiteral("ValAlocare"))->asMoney().toDouble());
            return int(QDialog::Rejected);
        });
        f->ActionList1Update();
        ASSERT_TRUE(f->acVeziAlocari()->isEnabled());
        Click(f, "btnVeziAlocari");
    }
    EXPECT_EQ(caption, QStringLiteral("Documente de incasari"));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("CH-5|30"), QStringLiteral("CH-6|12.5"), QStringLiteral("|42.5")}));

    f->ActionList1Update();
    EXPECT_FALSE(f->acContract()->isVisible()) << "an invoice of no contract";
    // The invoice as the contract invoicing makes it.
    con.execute(QStringLiteral("update _FacturaOut set IdContractClient = 94999 where IdDocument = %1").arg(invoice));
    // Reopened from the list read again.
    if (f->InDetailView)
        ClickAction(f, "acMasterDetail");
    ClickAction(f, "acReciteste");
    ASSERT_TRUE(DoubleClickRow(f->DBGrid1(), "IdDocument", invoice));
    f->ActionList1Update();
    ASSERT_TRUE(f->acContract()->isVisible());
    struct ContractHost : DictionaryHost {
        QStringList opened;
        int openModalByClass(const QString& className, QObject*, int idSpatiu, int idDocument) override
        {
            opened << QStringLiteral("%1 %2 %3").arg(className).arg(idSpatiu).arg(idDocument);
            return 0;
        }
    } host;
    DictionaryHost* main = dictionaryHost();
    setDictionaryHost(&host);
    Click(f, "btnVeziContract");
    setDictionaryHost(main);
    EXPECT_EQ(host.opened, QStringList{QStringLiteral("TFFContractClient -1 94999")});
}

TEST_P(InvoiceScreenTest, AConfirmedInvoiceOffersTheClientsAdvancesAndTheListsSelectedInvoicesAreExported)
{
    receive({{InvProduct, 10, 4}});
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, ValDocument, "
                               "ValDisponibila, IsStornat, Sens, IdPartener, IdTipDocument) values "
                               "(1, 9390, 0, 'CH-1', current_timestamp, 50, 50, 0, 'I', %1, 9999)")
                    .arg(InvClient));
    auto* f = openInvoices();
    ASSERT_NE(f, nullptr);
    TFBOFacturaIesireAlte* bo = invoiceOf(f);
    // The allocation screen, as the main window opens it: which form, for
    // which client, asked for a new document.
    struct AllocationHost : DictionaryHost {
        DictionaryHost* main = nullptr;
        QStringList opened;
        int openModalByClass(const QString& className, QObject*, int idSpatiu, int) override
        {
            opened << QStringLiteral("%1 %2 %3").arg(className).arg(idSpatiu).arg(NewDocumentRequest);
            return 0;
        }
    } host;
    host.main = dictionaryHost();
    setDictionaryHost(&host);
    struct Restore {
        DictionaryHost* main;
        ~Restore() { setDictionaryHost(main); }
    } restore{host.main};
    ClassEntry allocation;
    allocation.name = QString::fromLatin1(sales::AdvanceAllocationForm);
    allocation.create = [](QObject*) -> QObject* { return nullptr; };
    const bool registered = IsClassRegistered(allocation.name);
    if (!registered)
        RegisterClass(allocation);
    struct Unregister {
        bool on;
        ~Unregister()
        {
            if (on)
                UnregisterClass(QString::fromLatin1(sales::AdvanceAllocationForm));
        }
    } unregister{!registered};
    QStringList asked;
    MessageButton answer = MessageButton::No;
    ScopedMessageHook answers([&](const MessageRequest& m) {
        asked << m.text;
        return answer;
    });
    QList<int> invoices;
    for (int i = 0; i < 2; ++i) {
        newInvoiceFor(f, QStringLiteral("Client Facturi"));
        addLine(f, InvProduct, QStringLiteral("1"));
        f->ActionList1Update();
        ASSERT_TRUE(pv::test::Tick(f->chkConfirmat()));
        host.opened.clear();
        answer = i == 0 ? MessageButton::No : MessageButton::Yes;
        asked.clear();
        ClickAction(f, "acSalveaza");
        invoices << bo->CurrentIdDocument();
        EXPECT_TRUE(asked.contains(QStringLiteral("Aveti incasari in avans pentru acest client!\r\n"
                                                  "Doriti sa faceti alocari la aceste incasari?")))
            << asked.join(QLatin1Char('\n')).toStdString();
        // Yes opens the collection allocation for this client, No does not.
        EXPECT_EQ(host.opened, i == 1 ? QStringList{QStringLiteral("TFFDocFinanciarIncasareAlocari %1 1").arg(InvClient)} : QStringList());
        EXPECT_FALSE(NewDocumentRequest) << "the request does not outlive the allocation";
    }

    // Both invoices selected in the list go to PDF, each under its number.
    QDir().mkpath(DataModuleReportFolder());
    QFile::copy(QStringLiteral(PV_SOURCE_DIR "/app/Rapoarte/TFBOFacturaIesireAlte.rpt"),
                QDir(DataModuleReportFolder()).filePath(QStringLiteral("TFBOFacturaIesireAlte.rpt")));
    // Back to the list.
    if (f->InDetailView) {
        f->ActionList1Update();
        ClickAction(f, "acMasterDetail");
    }
    ASSERT_FALSE(f->InDetailView);
    wdg::DBGrid* list = f->DBGrid1();
    QStringList numbers;
    QList<int> rows;
    for (int id : invoices) {
        numbers << scalar(QStringLiteral("select NumarDocument from _Document where IdDocument = %1").arg(id)).toString();
        rows << ShownRowOf(list, "IdDocument", id);
        ASSERT_GE(rows.last(), 0);
    }
    // A click on the first, Ctrl+click on the second.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, InsideRow(list, rows[0]));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, InsideRow(list, rows[1]));
    EXPECT_EQ(f->SelectedInvoices(), invoices);
    answer = MessageButton::Yes;
    QDir().mkpath(TFFFacturaIesireAlte::ExportFolder());
    QFile stale(QDir(TFFFacturaIesireAlte::ExportFolder()).filePath(QStringLiteral("vechi.pdf")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    OpenedDocuments opened;
    ASSERT_TRUE(ChooseInRowMenu(list, rows.last(), QStringLiteral("Export PDF")));
    EXPECT_EQ(opened.files, QStringList{QFileInfo(TFFFacturaIesireAlte::ExportFolder()).absoluteFilePath()})
        << "the export folder is shown afterwards";
    QStringList files = QDir(TFFFacturaIesireAlte::ExportFolder()).entryList(QDir::Files, QDir::Name);
    QStringList expectedFiles;
    for (const QString& n : numbers)
        expectedFiles << n + QStringLiteral(".pdf");
    expectedFiles.sort();
    EXPECT_EQ(files, expectedFiles) << "only this run's files, one per selected invoice: " << asked.join(QLatin1Char('\n')).toStdString();
}

// Two invoices picked in the list with the mouse (a click, then Ctrl+click)
// go, from the list's right-click menu, to PDF (one file each, under its
// number), by e-mail (one mail each, its PDF in the mail folder) and to the
// printer (asked first; without a printer each invoice's failure is named).
TEST_P(InvoiceScreenTest, TheRowsPickedInTheListGoToPdfMailAndPrinterFromItsMenu)
{
    receive({{InvProduct, 10, 4}});
    QList<int> invoices;
    for (int i = 0; i < 2; ++i) {
        auto bo = newDocument();
        pick(*bo, InvProduct, 1 + i);
        confirm(*bo);
        invoices << bo->CurrentIdDocument();
    }
    // A third invoice, not picked, must stay out of every run.
    {
        auto bo = newDocument();
        pick(*bo, InvProduct, 1);
        confirm(*bo);
    }
    QDir().mkpath(DataModuleReportFolder());
    QFile::remove(QDir(DataModuleReportFolder()).filePath(QStringLiteral("TFBOFacturaIesireAlte.rpt")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(PV_SOURCE_DIR "/app/Rapoarte/TFBOFacturaIesireAlte.rpt"),
                            QDir(DataModuleReportFolder()).filePath(QStringLiteral("TFBOFacturaIesireAlte.rpt"))));
    const QString attach = QDir(DataModuleProgramFolder()).filePath(QStringLiteral("mail-facturi"));
    QDir(attach).removeRecursively();
    programConnection().execute(QStringLiteral("insert into _AppParam (Cod, Valoare, ValoareMin, ValoareMax) values "
                                               "('EMAIL_ATTACH_PATH', null, :a, 'C:/mail'), "
                                               "('EMAIL_PROFILE_CLIENT', 'facturi', null, null)"),
                                db::params({{QStringLiteral("a"), attach}}));
    auto* f = openInvoices();
    ASSERT_NE(f, nullptr);
    TFBOFacturaIesireAlte* bo = invoiceOf(f);
    if (f->InDetailView) {
        f->ActionList1Update();
        ClickAction(f, "acMasterDetail");
    }
    ASSERT_FALSE(f->InDetailView);
    wdg::DBGrid* list = f->DBGrid1();
    QStringList numbers;
    QList<int> picked;
    for (int id : invoices) {
        ASSERT_TRUE(bo->Master()->locate(QStringLiteral("IdDocument"), id));
        numbers << bo->Master()->fieldByName(QStringLiteral("NumarDocument"))->asString();
        picked << bo->Master()->recNo() - 1;
    }
    ASSERT_FALSE(numbers[0].isEmpty());
    ASSERT_NE(numbers[0], numbers[1]);
    // A click on the first, Ctrl+click on the second.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(picked[0], 0)).center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualRect(list->model()->index(picked[1], 0)).center());
    ASSERT_EQ(f->SelectedInvoices(), invoices);

    QStringList said;
    bool defaultPrinterAnswer = true;
    ScopedMessageHook answers([&](const MessageRequest& m) {
        said << m.text;
        if (m.text.contains(QStringLiteral("imprimanta implicita")))
            return defaultPrinterAnswer ? MessageButton::Yes : MessageButton::No;
        return MessageButton::Yes;
    });
    // The program's printer list: closed without a choice.
    ScopedModalHook printers([](QDialog&) { return int(QDialog::Rejected); });
    OpenedDocuments opened;

    // "Export PDF": asked, then one file per picked invoice.
    ASSERT_TRUE(ChooseInRowMenu(list, picked[1], QStringLiteral("Export PDF")));
    QStringList expected;
    for (const QString& n : numbers)
        expected << QString(n).remove(QLatin1Char(' ')) + QStringLiteral(".pdf");
    expected.sort();
    QStringList files = QDir(TFFFacturaIesireAlte::ExportFolder()).entryList(QDir::Files, QDir::Name);
    for (QString& file : files)
        file.remove(QLatin1Char(' '));
    EXPECT_EQ(files, expected) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(f->SelectedInvoices(), invoices) << "the picked rows stay picked for the next run";

    // "Trimite PDF email": a mail queued for each picked invoice, its PDF
    // in the mail folder.
    said.clear();
    ASSERT_TRUE(ChooseInRowMenu(list, picked[1], QStringLiteral("Trimite PDF email")));
    EXPECT_EQ(QDir(attach).entryList(QDir::Files, QDir::Name), expected) << said.join(QLatin1Char('\n')).toStdString();
    QStringList subjects;
    for (const QString& n : numbers)
        subjects << QStringLiteral("Factura ") + n;
    subjects.sort();
    EXPECT_EQ(rows(QStringLiteral("select Subject from _Alert_Mail order by Subject")), subjects);

    // "Tipareste facturi": asked, the printer list offered, then the
    // default printer asked for; each picked invoice is tried.
    said.clear();
    defaultPrinterAnswer = !QPrinterInfo::defaultPrinter().isNull() ? false : true;
    ASSERT_TRUE(ChooseInRowMenu(list, picked[1], QStringLiteral("Tipareste facturi")));
    ASSERT_GE(said.size(), 2) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(said[0], QStringLiteral("Doriti tiparirea facturilor selectate?"));
    EXPECT_EQ(said[1], QStringLiteral("Doriti tiparirea facturilor pe imprimanta implicita?"));
    if (defaultPrinterAnswer) {
        // No printer on this machine: both invoices fail, each by name.
        ASSERT_EQ(said.size(), 3) << said.join(QLatin1Char('\n')).toStdString();
        for (const QString& n : numbers)
            EXPECT_TRUE(said[2].contains(n + QStringLiteral(": "))) << said[2].toStdString();
        EXPECT_EQ(said[2].count(QStringLiteral("imprimanta implicita")), 2) << said[2].toStdString();
    }
}

TEST_P(InvoiceScreenTest, TheInvoiceGeneratedFromAProformaOpensInAnInvoiceWindow)
{
    receive({{InvProduct, 10, 4}});
    auto proforma = newDocument(QStringLiteral("TFBOFacturaIesireProforma"));
    pick(*proforma, InvProduct, 2);
    confirm(*proforma);
    const int id = proforma->CurrentIdDocument();
    auto* f = openInvoices("acFacturaProforma");
    ASSERT_NE(f, nullptr);
    TFBOFacturaIesireAlte* bo = invoiceOf(f);
    // The proforma opened from the list.
    if (f->InDetailView)
        ClickAction(f, "acMasterDetail");
    ASSERT_TRUE(DoubleClickRow(f->DBGrid1(), "IdDocument", id));
    ScopedMessageHook answers([](const MessageRequest&) { return MessageButton::Yes; });
    ScopedModalHook date([](QDialog& d) {
        auto* picker = qobject_cast<TFFPickDate*>(&d);
        if (!picker)
            return int(QDialog::Rejected);
        QTest::mouseClick(picker->btnOK, Qt::LeftButton); // today's date, "OK"
        return d.result();
    });
    const QSet<QObject*> before = [&] {
        QSet<QObject*> s;
        for (auto* w : QApplication::allWidgets())
            if (qobject_cast<TFFFacturaIesireAlte*>(w))
                s.insert(w);
        return s;
    }();
    ChooseInActions(f, QStringLiteral("Genereaza factura"));
    TFFFacturaIesireAlte* opened = nullptr;
    for (auto* w : QApplication::allWidgets())
        if (auto* inv = qobject_cast<TFFFacturaIesireAlte*>(w); inv && !before.contains(w))
            opened = inv;
    ASSERT_NE(opened, nullptr) << "a client invoice window opened";
    TFBOFacturaIesireAlte* shown = invoiceOf(opened);
    EXPECT_EQ(shown->Kind().idTipTran, sales::TipFacturaClient);
    ASSERT_EQ(shown->Master()->recordCount(), 1);
    EXPECT_EQ(shown->Master()->fieldByName(QStringLiteral("IdDocProforma"))->asInteger(), id);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _FacturaOut where IdDocProforma = %1").arg(id)).toInt(), 1);
    delete opened;
}

// A fixed asset sold: its goods picked from the stock its reception line
// brought in, the invoice confirmed on the screen; the card goes out of use
// by a decommissioning dated and numbered as the invoice and posted by the
// decommissioning's rules; unconfirming puts the card back as it was.
TEST_P(InvoiceScreenTest, ConfirmingAnInvoiceThatSellsAnAssetTakesItsCardOutOfUseAndUnconfirmingPutsItBack)
{
    constexpr int AssetProduct = 9305;
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IdTVA, IsActiv, IsServici, IsMijlocFix, PretVanzare, CodProdus) "
                               "values (%1, 'Laptop folosit', 9301, 1, 0, 1, 2500, 'LP1')")
                    .arg(AssetProduct));
    con.execute(QStringLiteral("insert into _ProdXCategXIer (IdProdus, IdIerarhieProduse, IdCategorieProduse) values (%1, 1, 1)")
                    .arg(AssetProduct));
    receive({{AssetProduct, 1, 3000}, {InvProduct, 10, 4}});
    // The card the reception line made, in use, 1,200.00 depreciated.
    const int line = scalar(QStringLiteral("select max(IdElemDocument) from _ElemDocument where IdProdus = %1").arg(AssetProduct)).toInt();
    const int card = 9305, history = 9305;
    for (const char* table : {"_MF_FisaIstoric", "_MF_Fisa"})
        con.execute(QStringLiteral("insert into %1 (IdSpatiu, IdFisaMF, IdFisaIstoric, NrInventar, Denumire, IdStare, ProcentUzura, "
                                   "IsObiectInventar, IdElemDocumentIntrare, EnterValue, InitialValue, CurrentValue, Cant) "
                                   "values (1, %2, %3, 9305, 'Laptop folosit', -10008, 0, 0, %4, 3000, 3000, 1800, 1)")
                        .arg(QString::fromLatin1(table))
                        .arg(card)
                        .arg(history)
                        .arg(line));
    const QString cardState = QStringLiteral("select F.IdFisaIstoric, S.Cod, F.CurrentValue from _MF_Fisa F "
                                             "join _ElemDictionar S on S.IdElemDic = F.IdStare where F.IdFisaMF = %1")
                                  .arg(card);
    EXPECT_EQ(text(cardState), QStringList{QStringLiteral("9305|A|1800")});
    const Money assets = balance(QStringLiteral("2131")), depreciation = balance(QStringLiteral("2813")),
                expenses = balance(QStringLiteral("6583"));
    const int histories = scalar(QStringLiteral("select count(*) from _MF_FisaIstoric where IdFisaMF = %1").arg(card)).toInt();

    auto* f = openInvoices();
    ASSERT_NE(f, nullptr);
    TFBOFacturaIesireAlte* bo = invoiceOf(f);
    newInvoiceFor(f, QStringLiteral("Client Facturi"));
    addLine(f, AssetProduct, QStringLiteral("1"));
    addLine(f, InvProduct, QStringLiteral("2"));
    {
        Said said(MessageButton::No);
        f->ActionList1Update();
        Tick(f->chkConfirmat());
        ClickAction(f, "acSalveaza");
        EXPECT_FALSE(bo->HasChanges()) << said.text();
    }
    const int invoice = bo->CurrentIdDocument();
    const auto head = programConnection().select(
        QStringLiteral("select NumarDocument, DataDocument from _Document where IdDocument = %1").arg(invoice));
    ASSERT_EQ(head.rows.size(), 1);
    // The card out of use on a new history row; the decommissioning names
    // the invoice, its number and its date, and the row it came from.
    const auto state = programConnection().select(cardState);
    EXPECT_NE(state.rows[0][0].toInt(), history);
    EXPECT_EQ(state.rows[0][1].toString(), QStringLiteral("S"));
    EXPECT_EQ(text(QStringLiteral("select IdTipTran, IsConfirmat, NumarDocument, IdFisaIstoricOld, IdFisaIstoricNew from _MF_Document "
                                  "where IdDocument = %1 and IdFisaMF = %2")
                       .arg(invoice)
                       .arg(card)),
              QStringList{QStringLiteral("-110005|1|%1|%2|%3").arg(head.rows[0][0].toString()).arg(history).arg(state.rows[0][0].toInt())});
    EXPECT_EQ(scalar(QStringLiteral("select DataDocument from _MF_Document where IdDocument = %1").arg(invoice)).toDateTime().date(),
              head.rows[0][1].toDateTime().date());
    // Posted as a decommissioning: the depreciation done against the
    // asset, the value left to 6583 (from the card's own row).
    const auto values = programConnection().select(
        QStringLiteral("select InitialValue, CurrentValue from _MF_FisaIstoric where IdFisaIstoric = %1").arg(history));
    const Money initial = money(values.rows[0][0]), current = money(values.rows[0][1]);
    EXPECT_EQ(balance(QStringLiteral("2813")) - depreciation, initial - current);
    EXPECT_EQ(balance(QStringLiteral("6583")) - expenses, current);
    EXPECT_EQ(balance(QStringLiteral("2131")) - assets, Money() - initial);

    // Unconfirmed on the screen: the card back on its row, in use, the
    // sale's row, document and notes gone.
    {
        Said said(MessageButton::Yes);
        f->ActionList1Update();
        ASSERT_TRUE(f->acDeconfirmare()->isEnabled());
        ClickAction(f, "acDeconfirmare");
        EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(invoice)).toInt(), 0)
            << said.text();
    }
    EXPECT_EQ(text(cardState), QStringList{QStringLiteral("9305|A|1800")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MF_FisaIstoric where IdFisaMF = %1").arg(card)).toInt(), histories);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MF_Document where IdDocument = %1").arg(invoice)).toInt(), 0);
    EXPECT_EQ(balance(QStringLiteral("2813")), depreciation);
    EXPECT_EQ(balance(QStringLiteral("6583")), expenses);
    EXPECT_EQ(balance(QStringLiteral("2131")), assets);
}

// A card already out of use is not sold again, nor is a card sold in part;
// each refusal rolls the whole save back (the goods stay, the invoice is
// not confirmed).
TEST_P(InvoiceScreenTest, AnInvoiceSellingACardOutOfUseOrPartOfACardIsRefused)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IdTVA, IsActiv, IsServici, IsMijlocFix, PretVanzare, CodProdus) "
                               "values (9306, 'Scaun birou', 9301, 1, 0, 1, 100, 'SB1'), (9307, 'Masa birou', 9301, 1, 0, 1, 300, 'MB1')"));
    con.execute(QStringLiteral("insert into _ProdXCategXIer (IdProdus, IdIerarhieProduse, IdCategorieProduse) values (9306, 1, 1), (9307, 1, 1)"));
    receive({{9306, 3, 200}, {9307, 1, 500}});
    // The chairs' card holds the three chairs; the table's is out of use.
    const struct {
        int product;
        int state;
        const char* quantity;
        const char* refusal;
    } cases[] = {{9306, -10008, "1", "doar o parte"}, {9307, -10009, "1", "deja scos din uz"}};
    auto* f = openInvoices();
    ASSERT_NE(f, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product);
        const int line = scalar(QStringLiteral("select max(IdElemDocument) from _ElemDocument where IdProdus = %1").arg(c.product)).toInt();
        for (const char* table : {"_MF_FisaIstoric", "_MF_Fisa"})
            con.execute(QStringLiteral("insert into %1 (IdSpatiu, IdFisaMF, IdFisaIstoric, NrInventar, Denumire, IdStare, ProcentUzura, "
                                       "IsObiectInventar, IdElemDocumentIntrare, InitialValue, CurrentValue, Cant) "
                                       "values (1, %2, %2, %2, 'Mobilier', %3, 0, 0, %4, 600, 600, 3)")
                            .arg(QString::fromLatin1(table))
                            .arg(c.product)
                            .arg(c.state)
                            .arg(line));
        const QStringList stockBefore = stock();
        // Sold on the screen: the card's product picked, "Confirmat" ticked,
        // saved; then the refused invoice dropped.
        {
            Said said(MessageButton::No);
            newInvoiceFor(f, QStringLiteral("Client Facturi"));
            addLine(f, c.product, QString::fromLatin1(c.quantity));
            Tick(f->chkConfirmat());
            ClickAction(f, "acSalveaza");
            EXPECT_TRUE(said.lines.join(QLatin1Char('\n')).contains(QString::fromLatin1(c.refusal))) << said.text();
        }
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Document where IdTipTran = -1005 and IsConfirmat = 1 "
                                        "and IdPartener = %1").arg(InvClient)).toInt(),
                  0)
            << "the invoice is not confirmed";
        {
            Said yes(MessageButton::Yes);
            ClickAction(f, "acAnuleaza");
        }
        EXPECT_EQ(stock(), stockBefore);
        EXPECT_EQ(scalar(QStringLiteral("select IdFisaIstoric from _MF_Fisa where IdFisaMF = %1").arg(c.product)).toInt(), c.product);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MF_Document where IdFisaMF = %1").arg(c.product)).toInt(), 0);
    }
}

// Advances: an advance product billed by two invoices ("Factura de
// avans"), then reversed on a later invoice ("Storneaza avansuri" offers
// what is open; the user types a smaller amount): the reversal is tied to
// the oldest advances first; one larger than what is left open is refused;
// an advance invoice regularised cannot be unconfirmed until the invoice
// that reverses it is.
TEST_P(InvoiceScreenTest, AnAdvanceReversedOnAnInvoiceIsTiedToTheOldestOpenAdvances)
{
    constexpr int Advance = 9308;
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IdTVA, IsActiv, IsServici, IsAvans, PretVanzare, CodProdus) "
                               "values (%1, 'Avans contract', 9301, 1, 1, 1, 1000, 'AV1')")
                    .arg(Advance));
    con.execute(QStringLiteral("insert into _ProdXCategXIer (IdProdus, IdIerarhieProduse, IdCategorieProduse) values (%1, 1, 1)")
                    .arg(Advance));
    receive({{InvProduct, 100, 4}});
    auto* f = openInvoices();
    ASSERT_NE(f, nullptr);
    TFBOFacturaIesireAlte* bo = invoiceOf(f);
    wdg::DBGrid* grid = f->DBGrid2();
    // "Actiuni" and the item of that text in its menu.
    auto press = [&](const char* item) {
        Said said(MessageButton::No);
        ChooseInActions(f, QString::fromLatin1(item));
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    };
    // "Factura de avans": the advance product picked by its name.
    auto billAdvance = [&] {
        ScopedModalHook hook([&](QDialog& d) {
            auto* picker = qobject_cast<TFFLookupForm*>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            pv::test::TypeInto(picker->edFiltrare1, QStringLiteral("Avans"));
            QTest::mouseClick(picker->btnAdauga, Qt::LeftButton);
            return int(QDialog::Accepted);
        });
        press("Factura de avans");
    };
    // Confirmed on the screen; what the program said.
    auto confirmOnScreen = [&] {
        Said said(MessageButton::No);
        f->ActionList1Update();
        Tick(f->chkConfirmat());
        ClickAction(f, "acSalveaza");
        return said.lines.join(QLatin1Char('\n'));
    };
    // The advances post to the clients' creditor account, not to sales.
    const Money creditors = balance(QStringLiteral("419")), sales = balance(QStringLiteral("707"));
    QList<int> advances;
    for (int i = 0; i < 2; ++i) {
        newInvoiceFor(f, QStringLiteral("Client Facturi"));
        billAdvance();
        ASSERT_EQ(bo->Detail()->recordCount(), 1);
        EXPECT_TRUE(confirmOnScreen().isEmpty());
        advances << bo->CurrentIdDocument();
    }
    EXPECT_EQ(balance(QStringLiteral("419")) - creditors, Money::fromInt(-2000));
    EXPECT_EQ(balance(QStringLiteral("707")), sales);
    // 50 x 10.00 of goods; both advances offered (2,000.00), 1,500.00 typed.
    newInvoiceFor(f, QStringLiteral("Client Facturi"));
    addLine(f, InvProduct, QStringLiteral("50"));
    press("Storneaza avansuri");
    ASSERT_EQ(bo->Detail()->recordCount(), 2);
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("CantDoc"))->asMoney(), Money::fromInt(-1));
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("PretDoc"))->asMoney(), Money::fromInt(2000));
    TypeInCell(grid, 1, "PretDoc", QStringLiteral("1500"));
    EXPECT_TRUE(confirmOnScreen().isEmpty());
    const int final = bo->CurrentIdDocument();
    const QString links = QStringLiteral("select X.IdDocumentAvans, X.Valoare from _FacturaAvansRegularizare X "
                                         "where X.IdDocument = %1 order by X.IdDocumentAvans");
    EXPECT_EQ(text(links.arg(final)), (QStringList{QStringLiteral("%1|1000").arg(advances[0]), QStringLiteral("%1|500").arg(advances[1])}));
    EXPECT_EQ(money(scalar(QStringLiteral("select BazaImpozitare from _Factura where IdDocument = %1").arg(final))), Money::fromInt(500 - 1500));
    // The goods to sales, the reversal back from the creditors.
    EXPECT_EQ(balance(QStringLiteral("419")) - creditors, Money::fromInt(-500));
    EXPECT_EQ(balance(QStringLiteral("707")) - sales, Money::fromInt(-500));
    // The VAT of the goods (19 % of 500.00) and the advance's VAT taken back
    // (19 % of 1,500.00 in minus) are two lines, not one of their net
    // -190.00: 4427 turns over both.
    {
        QStringList vat;
        for (const QString& l : DocumentNoteLines(con, QStringLiteral("IdDocument"), final))
            if (l.section(QLatin1Char('|'), 1, 1) == QLatin1String("4427"))
                vat << l.section(QLatin1Char('|'), 2);
        vat.sort();
        EXPECT_EQ(vat, (QStringList{QStringLiteral("-28500"), QStringLiteral("9500")}));
    }

    // What is left open (500.00) is offered; 600.00 typed is refused and
    // the save goes back whole.
    newInvoiceFor(f, QStringLiteral("Client Facturi"));
    addLine(f, InvProduct, QStringLiteral("10"));
    press("Storneaza avansuri");
    ASSERT_EQ(bo->Detail()->recordCount(), 2);
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("PretDoc"))->asMoney(), Money::fromInt(500));
    TypeInCell(grid, 1, "PretDoc", QStringLiteral("600"));
    const QString refused = confirmOnScreen();
    EXPECT_TRUE(refused.contains(QStringLiteral("Avans contract")) && refused.contains(QStringLiteral("100.00"))) << refused.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Document where IdDocument = %1 and IsConfirmat = 1")
                         .arg(bo->CurrentIdDocument()))
                  .toInt(),
              0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _FacturaAvansRegularizare")).toInt(), 2);
    {
        Said drop(MessageButton::Yes);
        f->ActionList1Update();
        ClickAction(f, "acAnuleaza");
    }

    // Unconfirming the first advance is refused while the reversal holds it.
    auto unconfirm = [&](int id) {
        // The list read again, the advance opened from it.
        if (f->InDetailView)
            ClickAction(f, "acMasterDetail");
        ClickAction(f, "acReciteste");
        EXPECT_TRUE(DoubleClickRow(f->DBGrid1(), "IdDocument", id));
        Said said(MessageButton::Yes);
        f->ActionList1Update();
        ClickAction(f, "acDeconfirmare");
        return said.lines.join(QLatin1Char('\n'));
    };
    const QString kept = unconfirm(advances[0]);
    EXPECT_TRUE(kept.contains(scalar(QStringLiteral("select NumarDocument from _Document where IdDocument = %1").arg(final)).toString()))
        << kept.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(advances[0])).toInt(), 1);
    // Cancelling either invoice is refused by the check every
    // cancellation's save runs before it stores its link (831: the client
    // invoice's cancellation).
    auto cancelRefused = [&](int id) {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), scalar(QStringLiteral("select IdSpatiu from _Document where IdDocument = %1").arg(id)));
        p.set(QStringLiteral("@IdDocument"), 0);
        p.set(QStringLiteral("@IdDocumentAnulat"), id);
        p.set(QStringLiteral("@IdTipTran"), 831);
        p.set(QStringLiteral("@RefuzaReturnat"), 1);
        try {
            con.callProcedure(QStringLiteral("_AnulareDocumentVerifica"), p);
        } catch (const db::DbError& e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_TRUE(cancelRefused(advances[0]).contains(QStringLiteral("stornat pe factura"))) << cancelRefused(advances[0]).toStdString();
    EXPECT_TRUE(cancelRefused(final).contains(QStringLiteral("storneaza avansul"))) << cancelRefused(final).toStdString();
    // The reversal unconfirmed: its links go, and the advance may follow.
    unconfirm(final);
    EXPECT_TRUE(cancelRefused(advances[1]).isEmpty()) << cancelRefused(advances[1]).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _FacturaAvansRegularizare")).toInt(), 0);
    unconfirm(advances[0]);
    EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(advances[0])).toInt(), 0);
}

PV_INSTANTIATE_DB_TEST(InvoiceScreenTest);

} // namespace
