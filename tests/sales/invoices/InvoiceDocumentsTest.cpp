// The family's other documents and what is made from them: a proforma
// gives one invoice, once; a delivery note and the invoice made from it
// take the goods and debit the client once; copies, orders, templates;
// the CSV import writes all the file's invoices or none.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "framework/data/CsvImport.h"
#include "framework/data/DataModuleServices.h"
#include "framework/documents/forms/FDoc.h"
#include "framework/data/FilterClientDataset.h"
#include "sales/database/SalesInvoiceKinds.h"
#include "framework/data/QivError.h"
#include "framework/forms/FLookUpFormMasterDetail.h"
#include "framework/forms/PickDate.h"
#include "tests/support/CsvImportInput.h"
#include "tests/support/MenuInput.h"
#include "tests/support/UserInput.h"
#include <QTest>
#include "tests/sales/invoices/InvoiceFixture.h"

using namespace pv;
using namespace pv::test;

namespace {

class InvoiceDocumentsTest : public InvoiceFixture {
protected:
    // The file of `text` imported with the main window's "Import CSV" over
    // the client invoices' screen, no line of it refused by the file's own
    // check; returns what the screens said (the import's refusal among it).
    QString importOnScreen(const QString& text)
    {
        if (!m_screen)
            m_screen = openInvoices();
        EXPECT_NE(m_screen, nullptr);
        const QString path = m_files.filePath(QStringLiteral("facturi%1.csv").arg(++m_fileCount));
        {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text.toUtf8());
        }
        const CsvImportRun run = ImportCsvFile(mainForm(), path);
        EXPECT_EQ(run.refused, QString()) << "no line of the file refused";
        return run.said.join(QLatin1Char('\n'));
    }

private:
    TFFFacturaIesireAlte* m_screen = nullptr;
    QTemporaryDir m_files;
    int m_fileCount = 0;
};

TEST_P(InvoiceDocumentsTest, AProformaGivesOneInvoiceOnceAndIsNeitherPostedNorHoldingStock)
{
    receive({{InvProduct, 10, 4}});
    auto* f = openInvoices("acFacturaProforma");
    ASSERT_NE(f, nullptr);
    TFBOFacturaIesireAlte* proforma = invoiceOf(f);
    Answering said(MessageButton::No);
    newInvoiceFor(f, QStringLiteral("Client Facturi"));
    addLine(f, InvProduct, QStringLiteral("4"));
    Type(f, "edNumarDocument", QStringLiteral("typed"));
    ClickAction(f, "acSalveaza");
    EXPECT_TRUE(said.shown.isEmpty()) << said.shown.join(u'\n').toStdString();
    const int id = proforma->CurrentIdDocument();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ELEMSTOCREZERVAT where IdDocument = %1").arg(id)).toInt(), 0)
        << "a saved offer holds no stock";
    // "Genereaza factura" on an offer not confirmed yet makes nothing.
    // The calendar's day (today) taken with "OK".
    ScopedModalHook date([](QDialog& d) {
        auto* calendar = qobject_cast<TFFPickDate*>(&d);
        if (!calendar)
            return int(QDialog::Rejected);
        QTest::mouseClick(calendar->btnOK, Qt::LeftButton);
        return d.result();
    });
    {
        Answering yes(MessageButton::Yes);
        if (ChooseInActions(f, QStringLiteral("Genereaza factura")))
            EXPECT_GE(yes.shown.size(), 2) << "the question, then the refusal: not confirmed yet";
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _FacturaOut where IdDocProforma = %1").arg(id)).toInt(), 0);
    const Money clients = balance(QStringLiteral("411"));
    said.shown.clear();
    Tick(f->chkConfirmat());
    ClickAction(f, "acSalveaza");
    EXPECT_TRUE(said.shown.isEmpty()) << said.shown.join(u'\n').toStdString();
    ASSERT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(id)).toInt(), 1);
    EXPECT_EQ(stock(), QStringList{QStringLiteral("9301 10.000")}) << "no goods out";
    EXPECT_EQ(balance(QStringLiteral("411")), clients) << "not posted";
    const QString number = scalar(QStringLiteral("select NumarDocument from _Document where IdDocument = %1").arg(id)).toString();
    EXPECT_NE(number, QStringLiteral("typed")) << "the administrative counter's number replaces a typed one";
    EXPECT_EQ(scalar(QStringLiteral("select Numar from _Document where IdDocument = %1").arg(id)).toString(), number);

    // Generated, the invoice opens in its own window.
    const auto invoiceWindows = [] {
        QSet<QObject*> s;
        for (auto* w : QApplication::allWidgets())
            if (qobject_cast<TFFFacturaIesireAlte*>(w))
                s.insert(w);
        return s;
    };
    const QSet<QObject*> before = invoiceWindows();
    {
        Answering yes(MessageButton::Yes);
        ASSERT_TRUE(ChooseInActions(f, QStringLiteral("Genereaza factura")));
    }
    EXPECT_EQ(text(QStringLiteral("select D.IdTipTran, D.IsConfirmat, ED.IdProdus, ED.CantDoc from _FacturaOut FO inner join "
                                  "_Document D on D.IdSpatiu = FO.IdSpatiu and D.IdDocument = FO.IdDocument inner join "
                                  "_ElemDocument ED on ED.IdSpatiu = D.IdSpatiu and ED.IdDocument = D.IdDocument "
                                  "where FO.IdDocProforma = %1")
                           .arg(id)),
              QStringList{QStringLiteral("-1005|0|9301|4")});
    TFFFacturaIesireAlte* opened = nullptr;
    for (QObject* w : invoiceWindows())
        if (!before.contains(w))
            opened = static_cast<TFFFacturaIesireAlte*>(w);
    ASSERT_NE(opened, nullptr) << "a client invoice window opened";
    std::unique_ptr<TFFFacturaIesireAlte> owned(opened);
    // A second time makes no other.
    {
        Answering yes(MessageButton::Yes);
        EXPECT_TRUE(ChooseInActions(f, QStringLiteral("Genereaza factura")));
        for (QObject* w : invoiceWindows())
            if (!before.contains(w) && w != opened)
                delete w;
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _FacturaOut where IdDocProforma = %1").arg(id)).toInt(), 1);

    // The window shows the proforma's invoice, which confirms as any.
    TFBOFacturaIesireAlte* invoice = invoiceOf(opened);
    ASSERT_EQ(invoice->Master()->recordCount(), 1);
    EXPECT_EQ(invoice->Master()->fieldByName(QStringLiteral("NumarNesosit"))->asString(), number) << "linked to its source";
    // Back to its list, the invoice's row opened.
    const int generated = invoice->CurrentIdDocument();
    if (opened->InDetailView)
        ClickAction(opened, "acMasterDetail");
    ASSERT_TRUE(DoubleClickRow(opened->DBGrid1(), "IdDocument", generated));
    said.shown.clear();
    Tick(opened->chkConfirmat());
    ClickAction(opened, "acSalveaza");
    EXPECT_TRUE(said.shown.isEmpty()) << said.shown.join(u'\n').toStdString();
    EXPECT_EQ(stock(), QStringList{QStringLiteral("9301 6.000")});
}

// A client with an open proforma: saving an invoice typed for him offers
// no source document; the explicit "Alege factura proforma" still does.
TEST_P(InvoiceDocumentsTest, SavingAnInvoiceOffersNoProformaNobodyAskedFor)
{
    receive({{InvProduct, 10, 4}});
    auto proforma = newDocument(QStringLiteral("TFBOFacturaIesireProforma"));
    pick(*proforma, InvProduct, 2);
    confirm(*proforma);
    auto* f = openInvoices();
    ASSERT_NE(f, nullptr);
    Answering no(MessageButton::No);
    // The client chosen through the picker, then "Salveaza": no dialog
    // beyond the picker opens on the way.
    QStringList offered;
    newInvoiceFor(f, QStringLiteral("Client Facturi"), &offered);
    EXPECT_EQ(invoiceOf(f)->Master()->fieldByName(QStringLiteral("IdPartener"))->asInteger(), InvClient);
    // Choosing the client offers his open sources, the proforma among them;
    // declined there, the save does not offer it again.
    EXPECT_EQ(offered, QStringList{QStringLiteral("Alegeti avizul dorit")});
    offered.clear();
    {
        ScopedModalHook hook([&](QDialog& dialog) {
            offered << dialog.windowTitle();
            return int(QDialog::Rejected);
        });
        // What the save itself refuses is not the question here.
        ClickAction(f, "acSalveaza");
    }
    EXPECT_TRUE(offered.isEmpty()) << offered.join(u',').toStdString();
    {
        ScopedModalHook hook([&](QDialog& dialog) {
            offered << dialog.windowTitle();
            return int(QDialog::Rejected);
        });
        Click(f, "btnAlegeProforma");
    }
    EXPECT_EQ(offered, QStringList{QStringLiteral("Alegeti factura proforma")}) << "the explicit button offers it";
}

// The client chosen on the invoice's screen: his open delivery note is
// offered at once and, taken, gives the invoice its line and its source.
TEST_P(InvoiceDocumentsTest, ChoosingTheClientOnTheScreenOffersHisOpenDeliveryNote)
{
    receive({{InvProduct, 10, 4}});
    auto note = newDocument(QStringLiteral("TFBOAvizIesireClient"));
    pick(*note, InvProduct, 2);
    confirm(*note);
    auto* f = openInvoices();
    ASSERT_NE(f, nullptr);
    ClickAction(f, f->InDetailView ? "acAddMasterFromDetail" : "acNewMaster");
    Type(f, "edDataDocument", today().date().toString(QStringLiteral("dd/MM/yyyy")));
    QStringList offered;
    {
        ScopedModalHook hook([&](QDialog& d) {
            offered << d.windowTitle();
            auto* picker = qobject_cast<TFFLookupForm*>(&d);
            if (picker && d.windowTitle() == QLatin1String("Nume")) {
                pv::test::TypeInto(picker->edFiltrare1, QStringLiteral("Client Facturi"));
                QTest::mouseClick(picker->btnAdauga, Qt::LeftButton);
            }
            // The note offered is the only row: OK takes it.
            return int(QDialog::Accepted);
        });
        Click(f, "btnAlegeClient");
    }
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Nume"), QStringLiteral("Alegeti avizul dorit")}));
    auto* invoice = invoiceOf(f);
    ASSERT_EQ(invoice->Detail()->recordCount(), 1);
    EXPECT_EQ(invoice->Detail()->fieldByName(QStringLiteral("IdProdus"))->asInteger(), InvProduct);
    EXPECT_EQ(invoice->Detail()->fieldByName(QStringLiteral("CantDoc"))->asString(), QStringLiteral("2"));
    EXPECT_EQ(invoice->Master()->fieldByName(QStringLiteral("IdDocumentNesosit"))->asInteger(), note->CurrentIdDocument());
}

TEST_P(InvoiceDocumentsTest, ADeliveryNoteAndTheInvoiceMadeFromItMoveGoodsAndDebitTheClientOnce)
{
    receive({{InvProduct, 10, 4}});
    const Money clients = balance(QStringLiteral("411"));
    auto note = newDocument(QStringLiteral("TFBOAvizIesireClient"));
    pick(*note, InvProduct, 2);
    confirm(*note);
    EXPECT_EQ(stock(), QStringList{QStringLiteral("9301 8.000")});
    EXPECT_EQ(balance(QStringLiteral("411")), clients) << "the note alone owes nothing";

    // Choosing the client on the invoice's screen offers the open note;
    // the user takes it (OK).
    auto* f = openInvoices();
    ASSERT_NE(f, nullptr);
    TFBOFacturaIesireAlte* invoice = invoiceOf(f);
    QStringList offered;
    newInvoiceFor(f, QStringLiteral("Client Facturi"), &offered, true);
    EXPECT_EQ(offered, QStringList{QStringLiteral("Alegeti avizul dorit")});
    ASSERT_EQ(invoice->Detail()->recordCount(), 1);
    // Another user's invoice taking the same note behind the picker's back
    // (in code: another session) is refused when it is saved.
    std::unique_ptr<TFBOFacturaIesireAlte> second;
    {
        ScopedModalHook none([](QDialog&) { return int(QDialog::Rejected); });
        second = newDocument();
    }
    second->TakeSourceDocument(note->CurrentIdSpatiu(), note->CurrentIdDocument());
    // The invoice confirmed by its box, saved.
    {
        Answering said(MessageButton::No);
        Tick(f->chkConfirmat());
        ClickAction(f, "acSalveaza");
        EXPECT_TRUE(said.shown.isEmpty()) << said.shown.join(u'\n').toStdString();
    }
    ASSERT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(invoice->CurrentIdDocument())).toInt(), 1);
    EXPECT_THROW(second->Save(), std::exception);
    EXPECT_EQ(stock(), QStringList{QStringLiteral("9301 8.000")}) << "the goods went out with the note";
    EXPECT_EQ(balance(QStringLiteral("411")) - clients, Money::fromDouble(23.80));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocumentXDocument where IdDocument = %1 and IdDocumentChild = %2")
                         .arg(note->CurrentIdDocument())
                         .arg(invoice->CurrentIdDocument()))
                  .toInt(),
              1);
}

TEST_P(InvoiceDocumentsTest, CopiesOrdersAndTemplatesAreNewDocumentsOfTheirOwn)
{
    receive({{InvProduct, 10, 4}});
    auto* f = openInvoices();
    ASSERT_NE(f, nullptr);
    TFBOFacturaIesireAlte* bo = invoiceOf(f);
    Answering said(MessageButton::No);
    newInvoiceFor(f, QStringLiteral("Client Facturi"));
    addLine(f, InvProduct, QStringLiteral("2"));
    ClickAction(f, "acSalveaza");
    ASSERT_TRUE(said.shown.isEmpty()) << said.shown.join(u'\n').toStdString();
    const int original = bo->CurrentIdDocument();
    ASSERT_NE(original, 0);
    // "Generare comanda din factura" on an unconfirmed invoice: refused.
    {
        Answering ok(MessageButton::Ok);
        ChooseInActions(f, QStringLiteral("Generare comanda din factura"));
        EXPECT_FALSE(ok.shown.isEmpty()) << "an unconfirmed invoice";
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Document where IdTipTran = -2026700")).toInt(), 0);
    // "Creeaza macheta": the name typed into the new template's cell, "OK".
    {
        ScopedModalHook name([](QDialog& dialog) {
            auto* d = qobject_cast<TFFLookUpFormMasterDetail*>(&dialog);
            if (!d)
                return int(QDialog::Rejected);
            dialog.show();
            EXPECT_TRUE(TypeInCell(d->DBGridFactura, 0, "Denumire", QStringLiteral("Cafea lunara")));
            QTest::mouseClick(d->btnOK, Qt::LeftButton);
            return dialog.result();
        });
        ChooseInActions(f, QStringLiteral("Creeaza macheta"));
    }
    const int templ = scalar(QStringLiteral("select max(IdMachetaDoc) from _MachetaDocument where Denumire = 'Cafea lunara'")).toInt();
    ASSERT_NE(templ, 0) << said.shown.join(u'\n').toStdString();
    EXPECT_EQ(text(QStringLiteral("select M.IdTipDocument, E.IdProdus, E.CantDoc from _MachetaDocument M inner join "
                                  "_ElemMachetaDocument E on E.IdMachetaDoc = M.IdMachetaDoc where M.IdMachetaDoc = %1")
                       .arg(templ)),
              QStringList{QStringLiteral("-120002|9301|2")});
    // "Creeaza factura similara" in the list's right-click menu on the
    // invoice's row.
    if (f->InDetailView)
        ClickAction(f, "acMasterDetail");
    ASSERT_TRUE(ClickRow(f->DBGrid1(), "IdDocument", original));
    {
        Answering yes(MessageButton::Yes);
        ChooseInPopup(f->DBGrid1()->viewport(), InsideRow(f->DBGrid1(), f->DBGrid1()->currentIndex().row()),
                      QStringLiteral("Creeaza factura similara"));
    }
    const int copy = bo->CurrentIdDocument();
    ASSERT_NE(copy, original);
    EXPECT_EQ(bo->Master()->recordCount(), 1) << "the list shows the copy alone";
    EXPECT_EQ(text(QStringLiteral("select IdProdus, CantDoc from _ElemDocument where IdDocument = %1").arg(copy)),
              text(QStringLiteral("select IdProdus, CantDoc from _ElemDocument where IdDocument = %1").arg(original)));

    // A new invoice, "Alege macheta": the template's row clicked, "Adauga".
    newInvoiceFor(f, QStringLiteral("Client Facturi"));
    bool listed = false;
    {
        ScopedModalHook pick([&](QDialog& dialog) {
            auto* d = qobject_cast<TFFLookUpFormMasterDetail*>(&dialog);
            if (!d)
                return int(QDialog::Rejected);
            dialog.show();
            listed = ClickRow(d->DBGridFactura, "IdMachetaDoc", templ);
            if (listed)
                QTest::mouseClick(d->btnOK, Qt::LeftButton);
            dialog.hide();
            return dialog.result();
        });
        ChooseInActions(f, QStringLiteral("Alege macheta"));
    }
    EXPECT_TRUE(listed) << "the template is offered";
    ASSERT_EQ(bo->Detail()->recordCount(), 1);
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("PretCuDisc"))->asMoney(), Money::fromInt(10));
}

// The file's documents interleave; every line of a document repeats its
// header columns.
const char* InvoiceCsv =
    "Data,Numar,Partener,CodFiscal,Produs,Cantitate,PretUnitar,Descriere\n"
    "01/03/2026,F-1,Client Facturi SRL,RO9301,CF1,2,10.50,\"boabe \"\"extra\"\" & <prajite>\"\n"
    "02/03/2026,F-2,Client Facturi SRL,RO9301,Ceai verde,1,4,\n"
    "01/03/2026,F-1,Client Facturi SRL,RO9301,CV2,3,4,\n";

TEST_P(InvoiceDocumentsTest, TheCsvImportWritesEveryInvoiceOfTheFileOrNone)
{
    EXPECT_EQ(importOnScreen(QString::fromLatin1(InvoiceCsv)), QString());
    EXPECT_EQ(text(QStringLiteral("select D.NumarDocument, P.CodProdus, ED.CantDoc, ED.PretDoc, ED.Descriere, F.BazaImpozitare "
                                  "from _Document D inner join _Factura F on F.IdSpatiu = D.IdSpatiu and F.IdDocument = D.IdDocument "
                                  "inner join _ElemDocument ED on ED.IdSpatiu = D.IdSpatiu and ED.IdDocument = D.IdDocument "
                                  "inner join _Produs P on P.IdProdus = ED.IdProdus where D.IdTipTran = -1005 "
                                  "and D.IdPartener = %1 order by D.NumarDocument, P.CodProdus")
                       .arg(InvClient)),
              (QStringList{QStringLiteral("F-1|CF1|2|10.5|boabe \"extra\" & <prajite>|33"),
                           QStringLiteral("F-1|CV2|3|4||33"), QStringLiteral("F-2|CV2|1|4||4")}));
    // Each invoice has its own invoice rows, its accounting date and its
    // own-location row, and each line its invoice row.
    EXPECT_EQ(text(QStringLiteral("select D.NumarDocument, count(distinct ED.IdElemDocument), count(distinct EF.IdElemDocument), "
                                  "count(distinct FO.IdDocument), count(distinct X.IdDocXDoc), "
                                  "sum(case when DX.DataContabila = D.DataDocument and FO.DataLivrare = D.DataDocument "
                                  "then 1 else 0 end) from _Document D "
                                  "inner join _ElemDocument ED on ED.IdSpatiu = D.IdSpatiu and ED.IdDocument = D.IdDocument "
                                  "left join _ElemDocumentFactura EF on EF.IdSpatiu = ED.IdSpatiu "
                                  "and EF.IdElemDocument = ED.IdElemDocument "
                                  "left join _FacturaOut FO on FO.IdSpatiu = D.IdSpatiu and FO.IdDocument = D.IdDocument "
                                  "left join _DocumentEx DX on DX.IdSpatiu = D.IdSpatiu and DX.IdDocument = D.IdDocument "
                                  "left join _C_DocXDocument X on X.IdSpatiu = D.IdSpatiu and X.IdDocument = D.IdDocument "
                                  "where D.IdTipTran = -1005 and D.IdPartener = %1 group by D.NumarDocument "
                                  "order by D.NumarDocument")
                       .arg(InvClient)),
              (QStringList{QStringLiteral("F-1|2|2|1|1|2"), QStringLiteral("F-2|1|1|1|1|1")}));
    const int before = scalar(QStringLiteral("select count(*) from _Document")).toInt();
    // A later document names a product that does not exist: nothing of the
    // file is written, and the refusal names the invoice and the product.
    const QString refusal = importOnScreen(QStringLiteral("Data,Numar,Partener,CodFiscal,Produs,Cantitate,PretUnitar\n"
                                                          "05/03/2026,F-3,Client Facturi SRL,RO9301,CF1,1,10\n"
                                                          "05/03/2026,F-4,Client Facturi SRL,RO9301,Nu exista,1,10\n"));
    EXPECT_TRUE(refusal.contains(QStringLiteral("F-4")) && refusal.contains(QStringLiteral("Nu exista"))) << refusal.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Document")).toInt(), before);
    EXPECT_NE(importOnScreen(QStringLiteral("Data,Numar,Partener,CodFiscal,Produs,Cantitate,PretUnitar\n"
                                            "05/03/2026,F-5,Client Necunoscut,RO0000,CF1,1,10\n")),
              QString())
        << "an unknown client is refused";
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Document")).toInt(), before);
}

// The import's stage is XML: a value it cannot carry (a control character
// put into the rows past the file's own check) refuses the whole import,
// naming the document and the field; nothing is written. In code: the
// file's own check refuses such a line, so no file brings one this far.
TEST_P(InvoiceDocumentsTest, TheImportStageRefusesWhatXmlCannotCarryNamingTheRecord)
{
    auto bo = make(QStringLiteral("TFBOFacturaIesireAlte"));
    TCsvImportData data;
    data.Prepare(bo->GetImportFields());
    const QList<TCsvRecord> records = ReadCsvRecords(QString::fromLatin1(InvoiceCsv));
    const QStringList header = records.first().Values;
    data.Process(records.mid(1), [&](const QString& field) { return int(header.indexOf(field)); });
    ASSERT_TRUE(data.Errors().isEmpty());
    ds::DataSet* lines = data.ElemNote();
    lines->first();
    lines->edit();
    lines->fieldByName(QStringLiteral("Descriere"))->setValue(QStringLiteral("boabe\x01prajite"));
    lines->post();
    const int before = scalar(QStringLiteral("select count(*) from _Document")).toInt();
    try {
        bo->ImportRecords(data.Note(), data.ElemNote(), data.ElemXCentru());
        ADD_FAILURE() << "the import was accepted";
    } catch (const pv::EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Documentul 1, linia 1, campul Descriere: caracterul U+0001 (pozitia 6) "
                                              "nu este permis intr-un fisier XML"));
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Document")).toInt(), before);
}

// Each file line of a document line is one cost-centre sub-line: the first
// line is split over two, the second has one; centres by code or by name.
TEST_P(InvoiceDocumentsTest, TheCsvImportStoresTheCostCentreSubLinesOfEachLine)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _C_CentruCost (IdCentruCost, Name, IsActiv, Cod) values "
                               "(9381, 'Magazin Nord', 1, 'MN'), (9382, 'Magazin Sud', 1, 'MS'), (9383, 'Marketing', 1, 'MK')"));
    EXPECT_EQ(importOnScreen(QStringLiteral("Data,Numar,Partener,CodFiscal,Produs,Cantitate,PretUnitar,CentruCost1,"
                                            "CentruCostCode1,CentruCost2\n"
                                            "01/03/2026,CC-1,Client Facturi SRL,RO9301,CF1,3,10.01,,MN,Marketing\n"
                                            "01/03/2026,CC-1,Client Facturi SRL,RO9301,CF1,3,10.01,Magazin Sud,,\n"
                                            "01/03/2026,CC-1,Client Facturi SRL,RO9301,CV2,2,4,Magazin Sud,,\n")),
              QString());
    // The line of 3 x 10.01 = 30.03 split in two: 1.5 and 15.02 (to the
    // cent), the second taking the rest.
    EXPECT_EQ(text(QStringLiteral("select P.CodProdus, C.IdCentruCost1, coalesce(C.IdCentruCost2, 0), C.Cant, C.Valoare "
                                  "from _ElemDocumentXCentruCost C inner join _ElemDocument E on E.IdSpatiu = C.IdSpatiu "
                                  "and E.IdElemDocument = C.IdElemDocument inner join _Document D on D.IdSpatiu = E.IdSpatiu "
                                  "and D.IdDocument = E.IdDocument inner join _Produs P on P.IdProdus = E.IdProdus "
                                  "where D.NumarDocument = 'CC-1' order by P.CodProdus, C.IdElemDocumentXCentruCost")),
              (QStringList{QStringLiteral("CF1|9381|9383|1.5|15.02"), QStringLiteral("CF1|9382|0|1.5|15.01"),
                           QStringLiteral("CV2|9382|0|2|8")}));
    // A centre that does not exist refuses the file, naming it; nothing of
    // the file stays.
    const int before = scalar(QStringLiteral("select count(*) from _ElemDocumentXCentruCost")).toInt();
    const QString refusal = importOnScreen(QStringLiteral("Data,Numar,Partener,CodFiscal,Produs,Cantitate,PretUnitar,CentruCostCode1\n"
                                                          "02/03/2026,CC-2,Client Facturi SRL,RO9301,CF1,1,10,MN\n"
                                                          "02/03/2026,CC-3,Client Facturi SRL,RO9301,CF1,1,10,XX\n"));
    EXPECT_TRUE(refusal.contains(QStringLiteral("\"XX\""))) << refusal.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ElemDocumentXCentruCost")).toInt(), before);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Document where NumarDocument = 'CC-2'")).toInt(), 0);
}

TEST_P(InvoiceDocumentsTest, EveryKindsScreenOpensFromItsCommandOnTheDemoDocumentsAndADemoInvoicePrintsToPdf)
{
    QStringList said;
    ScopedMessageHook messages([&](const MessageRequest& m) {
        said << m.text;
        return MessageButton::No;
    });
    // The invoice's screen shows its collections (the company's choice).
    programConnection().execute(QStringLiteral("delete from _AppParam where Cod = 'FACTOUT-StareIncasari'"));
    programConnection().execute(QStringLiteral("insert into _AppParam (Cod, Valoare) values ('FACTOUT-StareIncasari', '1')"));
    for (const sales::SalesInvoiceKind& k : sales::SalesInvoiceKinds()) {
        SCOPED_TRACE(k.action);
        auto* f = openScreen<TFFDoc>(QString::fromLatin1(k.action));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(ClassOrKindName(f), QString::fromLatin1(k.form));
        auto* bo = qobject_cast<TFBOFacturaIesireAlte*>(f->BO);
        ASSERT_NE(bo, nullptr);
        EXPECT_EQ(ClassOrKindName(bo), QString::fromLatin1(k.kind));
        ds::DataSet* m = bo->Master();
        if (!m->isActive()) {
            bo->Filter()->SetWarnIfNotFiltered(false);
            m->open();
        }
        for (m->first(); !m->eof(); m->next())
            EXPECT_EQ(m->fieldByName(QStringLiteral("IdTipTran"))->asInteger(), k.idTipTran);
        if (k.idTipTran == sales::TipFacturaClient) {
            // The demo's invoices, one of them half collected: dated today, 6 x
            // 7.50 = 45.00 at 21 %, 9.45 of VAT, 54.45 to pay, of which half,
            // 27.225, is 27.23 (half a ban up, as money is rounded).
            EXPECT_GE(m->recordCount(), 2);
            const int demo = scalar(QStringLiteral("select min(IdDocument) from _Document where IdTipTran = -1005 "
                                                   "and Comentariu = 'Livrare lunara'"))
                                 .toInt();
            mainForm().show();
            f->show();
            // Opened from the list, the invoice shows its collections.
            ASSERT_TRUE(DoubleClickRow(f->DBGrid1(), "IdDocument", demo));
            auto* paid = Control<wdg::DBGrid>(f, "grdIncasari");
            ASSERT_NE(paid, nullptr);
            const int value = paid->columns().indexOf(QStringLiteral("Valoare"));
            ASSERT_GE(value, 0);
            QStringList collected;
            for (int row = 0; row < paid->model()->rowCount(); ++row)
                collected << paid->model()->index(row, value).data().toString();
            EXPECT_EQ(collected, QStringList{QStringLiteral("27.23")});
            ClickAction(f, "acMasterDetail");
            // "Export PDF" in the list's right-click menu on its row.
            QDir().mkpath(DataModuleReportFolder());
            QFile::copy(QStringLiteral(PV_SOURCE_DIR "/app/Rapoarte/TFBOFacturaIesireAlte.rpt"),
                        QDir(DataModuleReportFolder()).filePath(QStringLiteral("TFBOFacturaIesireAlte.rpt")));
            wdg::DBGrid* list = f->DBGrid1();
            ASSERT_TRUE(ClickRow(list, "IdDocument", demo));
            {
                ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
                ChooseInPopup(list->viewport(), InsideRow(list, list->currentIndex().row()), QStringLiteral("Export PDF"));
            }
            const QDir exported(TFFClientInvoice::ExportFolder());
            const QStringList files = exported.entryList({QStringLiteral("*.pdf")}, QDir::Files);
            ASSERT_EQ(files.size(), 1);
            QFile pdf(exported.filePath(files.first()));
            ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
            EXPECT_TRUE(pdf.read(4) == "%PDF");
            // "Creeaza factura similara" from the list's menu: the copy alone.
            ASSERT_TRUE(ClickRow(list, "IdDocument", demo));
            const int invoices = scalar(QStringLiteral("select count(*) from _Document where IdTipTran = -1005")).toInt();
            int questions = 0;
            {
                ScopedMessageHook yes([&](const MessageRequest&) {
                    ++questions;
                    return MessageButton::Yes;
                });
                ChooseInPopup(list->viewport(), InsideRow(list, list->currentIndex().row()),
                              QStringLiteral("Creeaza factura similara"));
            }
            EXPECT_EQ(questions, 1) << "one click, one question";
            EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Document where IdTipTran = -1005")).toInt(), invoices + 1)
                << "one click, one copy";
            ASSERT_EQ(m->recordCount(), 1);
            EXPECT_EQ(m->fieldByName(QStringLiteral("IsConfirmat"))->asInteger(), 0);
            EXPECT_EQ(m->fieldByName(QStringLiteral("Comentariu"))->asString(), QStringLiteral("Livrare lunara"));
        }
        if (k.idTipTran == sales::TipProforma)
            EXPECT_EQ(m->recordCount(), 1) << "the demo's proforma";
    }
    auto* viewer = openScreen(QStringLiteral("acVizualizariFacturi"));
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(ClassOrKindName(viewer), QStringLiteral("TFFVizualizareFacturi"));
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
}

PV_INSTANTIATE_DB_TEST(InvoiceDocumentsTest);

} // namespace
