// The supplier invoice family on the demo company: every kind opens from
// its command; an invoice typed, confirmed within the tolerance, posted,
// given its reception number and its supplier's credit, and unconfirmed
// back to the stock it found; payments typed on it; a copy; the import of
// a file with a line that cannot be resolved writes nothing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QCheckBox>
#include <QDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QMap>
#include <QSet>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <functional>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "framework/data/AllocationPreset.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/CsvImport.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/FilterOrderDialog.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/documents/forms/FCentreCost.h"
#include "framework/documents/forms/FDoc.h"
#include "framework/documents/forms/FFacturaAlocarePerioada.h"
#include "framework/documents/forms/FFacturaIntrareAlteProdus.h"
#include "framework/data/BOMasterDetail.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FBusinessForm.h"
#include "framework/forms/FImportDocumentCSV.h"
#include "framework/forms/FLookUpFormMasterDetail.h"
#include "framework/forms/FMapareImport.h"
#include "framework/forms/FLookupForm.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBNavigator.h"
#include "purchasing/database/PurchaseInvoiceKinds.h"
#include "purchasing/invoices/BOFacturaIntrareAlte.h"
#include "purchasing/invoices/FAlocariInvestitii.h"
#include "purchasing/invoices/FFacturaIntrareLeasing.h"
#include "purchasing/invoices/FFacturaIntrareAlte.h"
#include "tests/ledger/returns/AuthoritySchema.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

class PurchaseInvoiceTest : public pv::test::ScreenTest {
protected:
    static double num(const QVariant& v)
    {
        return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toDouble() : v.toDouble();
    }
    double numberOf(const QString& sql) { return num(scalar(sql)); }
    double stockOf(int product)
    {
        return numberOf(QStringLiteral("select coalesce(sum(ES.CantUV), 0) from _ElemStoc ES inner join _ElemTranzactie ET "
                                       "on ET.IdSpatiu = ES.IdSpatiu and ET.IdElemTran = ES.IdElemTran where ET.IdProdus = %1")
                            .arg(product));
    }

    // A new invoice on the screen of `action`, typed as the user does:
    // "Adauga", the demo's first supplier picked from its box, the number
    // typed, one line of `product` chosen in the article picker by its code
    // ("Adauga (F12)"), its quantity and price typed into the lines' grid.
    TFBOFacturaIntrareAlte* newInvoice(const QString& action, int product, double quantity, double price)
    {
        form = openScreen<TFFFacturaIntrareAlte>(action);
        if (!form)
            return nullptr;
        mainForm().show();
        form->show();
        auto* bo = qobject_cast<TFBOFacturaIntrareAlte*>(form->BO);
        press(form, form->InDetailView ? "acAddMasterFromDetail" : "acNewMaster");
        const QString supplierName = scalar(QStringLiteral("select Nume from _Firma where IdFirma = %1").arg(supplier)).toString();
        auto* day = test::Control<wdg::DBDateEdit>(form, "edDataDocument");
        if (!day || !test::Pick(form, "lcbFurnizor", supplierName)
            || !test::Type(form, "edNumarDocument", QStringLiteral("F-%1").arg(++m_numbers)))
            return nullptr;
        test::TypeOver(day, QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
        EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdPartener"))->asInteger(), supplier);
        EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("DataDocument"))->asDateTime().date(), QDate::currentDate());
        const int before = bo->Detail()->recordCount();
        addLineByCode(product);
        EXPECT_EQ(bo->Detail()->recordCount(), before + 1) << "the picker added the line";
        const int row = form->DBGrid2()->currentIndex().row();
        test::TypeInCell(form->DBGrid2(), row, "CantDoc", QString::number(quantity, 'f', 4));
        test::TypeInCell(form->DBGrid2(), row, "PretDoc", QString::number(price, 'f', 4));
        return bo;
    }
    // The lines' "Adauga": the article picker, the product's code typed in
    // its code box, F12.
    void addLineByCode(int product)
    {
        const QString code = scalar(QStringLiteral("select CodProdus from _Produs where IdProdus = %1").arg(product)).toString();
        ScopedModalHook hook([&](QDialog& dialog) {
            auto* picker = qobject_cast<TFFFacturaIntrareAlteProdus*>(&dialog);
            if (!picker)
                return int(QDialog::Rejected);
            dialog.show();
            QTest::keyClicks(picker->CodeBox(), code);
            QTest::keyClick(picker->CodeBox(), Qt::Key_F12);
            return dialog.result();
        });
        press(form, "acAddDetail");
    }
    // The invoice's value typed in "Valoare document", "Confirmat" ticked,
    // "Salveaza" pressed: what the save refused, as the screen says it.
    QString confirmWithTyped(double typedTotal)
    {
        test::Said said;
        test::Type(form, "edValDocument", QString::number(typedTotal, 'f', 4));
        if (auto* box = test::Control<QCheckBox>(form, "chkConfirmat"); box && !box->isChecked())
            QTest::mouseClick(box, Qt::LeftButton);
        press(form, "acSalveaza");
        return said.lines.join(QLatin1Char('\n'));
    }
    // The invoice's value as the supplier wrote it: each line's value and
    // its VAT to the cent.
    static double writtenTotal(TFBOFacturaIntrareAlte* bo)
    {
        double due = 0;
        ds::DataSet lines;
        lines.cloneCursor(*bo->Detail(), true, false);
        for (lines.first(); !lines.eof(); lines.next()) {
            const double net = lines.fieldByName(QStringLiteral("CantDoc"))->asFloat() * lines.fieldByName(QStringLiteral("PretDoc"))->asFloat();
            due += net + qRound64(net * lines.fieldByName(QStringLiteral("ProcTVA"))->asFloat()) / 100.0;
        }
        return due;
    }
    // "Salveaza" pressed: what the screen said.
    QString save()
    {
        test::Said said;
        press(form, "acSalveaza");
        return said.lines.join(QLatin1Char('\n'));
    }

    // In the leasing rates' picker: the rates offered (contract id|rate
    // number|contract number), then the row of `contract`'s rate `number` (any rate of it
    // for 0) clicked and "Adauga (F12)" pressed. False (the picker left
    // open) when that rate is not offered.
    static bool PickRate(QDialog& dialog, int contract, int number, QStringList* offered = nullptr)
    {
        auto* picker = qobject_cast<TFFLookupForm*>(&dialog);
        EXPECT_NE(picker, nullptr) << dialog.windowTitle().toStdString();
        if (!picker)
            return false;
        dialog.show();
        wdg::DBGrid* grid = picker->cxGrid1;
        ds::DataSet rates;
        rates.cloneCursor(*grid->dataSource()->dataSet(), false, false);
        int row = 0, found = -1;
        for (rates.first(); !rates.eof(); rates.next(), ++row) {
            const int id = rates.fieldByName(QStringLiteral("IdContractLeasing"))->asInteger();
            const int rate = rates.fieldByName(QStringLiteral("Numar"))->asInteger();
            if (offered)
                offered->append(QStringLiteral("%1|%2|%3").arg(id).arg(rate).arg(rates.fieldByName(QStringLiteral("NumarContract"))->asString()));
            if (found < 0 && id == contract && (number == 0 || rate == number))
                found = row;
        }
        if (found < 0)
            return false;
        grid->scrollTo(grid->model()->index(found, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, test::InsideRow(grid, found));
        QTest::mouseClick(picker->btnAdauga, Qt::LeftButton);
        return true;
    }

    // The main window's "Import CSV" over the invoice's screen, answered as
    // the user does: `text` saved as a file, "Alege fisier import" with that
    // file chosen, "Prelucreaza fisier" with each column of the file mapped
    // to the import field of its title in "Mapare" (the field's row, the
    // file's column, "<<<", then OK) and no line refused, "Importa
    // documente". Answers what the screens said meanwhile (the import's
    // refusal among it); questions are answered No.
    QString importFile(const QString& text)
    {
        const QString path = m_files.filePath(QStringLiteral("factura%1.csv").arg(++m_fileCount));
        {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text.toUtf8());
        }
        TFFBaseForm::SetOpenFileQuestion([path](QWidget*, const QString&) { return path; });
        struct Forget {
            ~Forget() { TFFBaseForm::SetOpenFileQuestion({}); }
        } forget;
        test::Said said(MessageButton::No);
        bool shown = false;
        ScopedModalHook hook([&](QDialog& dialog) {
            if (auto* mapping = qobject_cast<TFFMapareImport*>(&dialog)) {
                dialog.show();
                mapByTitle(*mapping);
                return dialog.result();
            }
            auto* window = qobject_cast<TFFImportDocumentCSV*>(&dialog);
            if (!window)
                return int(QDialog::Rejected);
            shown = true;
            dialog.show();
            if (test::ClickAction(window, "acAlegeFisier") && test::ClickAction(window, "acPrelucrare")) {
                EXPECT_EQ(window->Memo2->toPlainText(), QString()) << "no line of the file refused";
                test::ClickAction(window, "acImportaNote");
            }
            dialog.hide();
            return int(QDialog::Accepted);
        });
        mainForm().UpdateDocumentActions();
        QAction* command = mainForm().CatalogueAction(QStringLiteral("acImportCSV"));
        EXPECT_TRUE(command && command->isEnabled()) << "Import CSV is offered over the invoice";
        if (command && command->isEnabled())
            command->trigger();
        EXPECT_TRUE(shown) << "the import window opened";
        return said.lines.join(QLatin1Char('\n'));
    }
    static void mapByTitle(TFFMapareImport& mapping)
    {
        QTableWidget* fields = mapping.StringGrid2;
        QTableWidget* columns = mapping.StringGrid1;
        for (int c = 0; c < columns->rowCount(); ++c)
            for (int r = 0; r < fields->rowCount(); ++r)
                if (fields->item(r, TFFMapareImport::colCamp)
                    && fields->item(r, TFFMapareImport::colCamp)->text() == columns->item(c, 1)->text()) {
                    test::ClickCell(fields, r, TFFMapareImport::colCamp);
                    test::ClickCell(columns, c, 1);
                    QTest::mouseClick(mapping.SpeedButton1, Qt::LeftButton);
                }
        QTest::mouseClick(mapping.BitBtn1, Qt::LeftButton);
    }

    // The button or menu item of `action` pressed on `f` (its state brought
    // up to date first; it must be shown and enabled).
    static void pressAction(TFFBaseForm* f, QAction* action) { press(f, action->objectName().toLatin1().constData()); }

    TFFFacturaIntrareAlte* form = nullptr;

    void SetUp() override
    {
        ScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Invoices are entered at a location: at the head office the
        // screen only shows them.
        setHeadOffice(test::HeadOffice::No);
        supplier = scalar(QStringLiteral("select min(IdFirma) from _Firma where IsFurnizor = 1 and IsActiv = 1 "
                                         "and CodFiscal like 'RO%' and exists (select 1 from _PunctLucru P where P.IdFirma = _Firma.IdFirma)"))
                       .toInt();
        paper = scalar(QStringLiteral("select min(IdProdus) from _Produs where CodProdus = 'DEMO-HA4'")).toInt();
    }
    int supplier = 0;
    int paper = 0;

private:
    int m_numbers = 0;
    QTemporaryDir m_files;
    int m_fileCount = 0;
};

} // namespace

TEST_P(PurchaseInvoiceTest, EveryKindOpensFromItsCommandOnItsOwnDocuments)
{
    ScopedMessageHook messages([](const MessageRequest&) { return MessageButton::No; });
    for (const purchasing::PurchaseInvoiceKind& k : purchasing::PurchaseInvoiceKinds()) {
        SCOPED_TRACE(k.action);
        if (!*k.action)
            continue; // opened from its final invoice, not from a command
        auto* f = openScreen<TFFFacturaIntrareAlte>(QString::fromLatin1(k.action));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(ClassOrKindName(f), QString::fromLatin1(k.form));
        auto* bo = qobject_cast<TFBOFacturaIntrareAlte*>(f->BO);
        ASSERT_NE(bo, nullptr);
        EXPECT_EQ(ClassOrKindName(bo), QString::fromLatin1(k.kind));
        EXPECT_EQ(bo->Kind().idTipTran, k.idTipTran);
        EXPECT_EQ(f->SupportsCSVImport(), k.csvImport);
        bo->OpenDocument(0, 0);
    }
    // The demo's invoices are confirmed, posted and owed to their supplier.
    EXPECT_GE(numberOf(QStringLiteral("select count(*) from _Document D inner join _FacturaIn F on F.IdSpatiu = D.IdSpatiu "
                                      "and F.IdDocument = D.IdDocument where D.IdTipTran = 819 and D.IsConfirmat = 1")),
              1.0);
    EXPECT_GE(numberOf(QStringLiteral("select count(*) from _C_DocXDocument X inner join _C_AccountingNote_All N on N.IdDoc = X.IdDoc "
                                      "inner join _Document D on D.IdSpatiu = X.IdSpatiu and D.IdDocument = X.IdDocument "
                                      "where D.IdTipTran in (819, -12001)")),
              2.0);
}

TEST_P(PurchaseInvoiceTest, ConfirmWithinToleranceThenUnconfirmLeavesStockAndNotesAsBefore)
{
    ASSERT_GT(supplier, 0);
    ASSERT_GT(paper, 0);
    const double stockBefore = stockOf(paper);
    TFBOFacturaIntrareAlte* bo = newInvoice(QStringLiteral("acFacturaAchizitie"), paper, 4, 12.345);
    ASSERT_NE(bo, nullptr);
    const int document = bo->CurrentIdDocument();
    // 4 x 12.345 = 49.38, VAT as the product's rate, to the cent.
    const double rate = bo->Detail()->fieldByName(QStringLiteral("ProcTVA"))->asFloat();
    const double vat = qRound64(49.38 * rate) / 100.0;
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("CodTVA"))->asString(), QStringLiteral("TVA%1").arg(int(rate)));
    // Beyond the tolerance (0.05) the save refuses, saying so, and nothing is
    // written (lines without cost centres are saved: "Yes").
    EXPECT_NE(confirmWithTyped(49.38 + vat + 0.06).indexOf(QStringLiteral("nu poate sa depaseasca")), -1);
    EXPECT_EQ(numberOf(QStringLiteral("select count(*) from _Document where IdDocument = %1 and IsConfirmat = 1").arg(document)), 0.0);
    EXPECT_DOUBLE_EQ(stockOf(paper), stockBefore);
    // At the tolerance exactly it passes.
    EXPECT_EQ(confirmWithTyped(49.38 + vat + 0.05).indexOf(QStringLiteral("nu poate")), -1);
    const QString invoiceRow = QStringLiteral("select %1 from _Factura where IdDocument = %2");
    EXPECT_NEAR(numberOf(invoiceRow.arg(QStringLiteral("BazaImpozitare")).arg(document)), 49.38, 0.00001);
    EXPECT_NEAR(numberOf(invoiceRow.arg(QStringLiteral("ValTVA")).arg(document)), vat, 0.00001);
    EXPECT_NEAR(numberOf(invoiceRow.arg(QStringLiteral("ValDePlata")).arg(document)), 49.38 + vat, 0.00001);
    EXPECT_FALSE(scalar(QStringLiteral("select NrPVReceptie from _FacturaIn where IdDocument = %1").arg(document)).toString().isEmpty());
    EXPECT_DOUBLE_EQ(stockOf(paper), stockBefore + 4);
    // Posted by the demo's template: the value and the VAT owed to the supplier.
    const QString supplierCredit = QString::fromLatin1(
        "select coalesce(sum(L.CreditValue), 0) from _C_DocXDocument X inner join _C_AccountingNote_All N on N.IdDoc = X.IdDoc "
        "inner join _C_AccountingNoteDetail L on L.IdSpatiu = N.IdSpatiu and L.IdAccountingNote = N.IdAccountingNote "
        "where X.IdDocument = %1 and L.IdPartenerCredit = ") + QString::number(supplier);
    EXPECT_NEAR(numberOf(supplierCredit.arg(document)), 49.38 + vat, 0.001);
    // Unconfirmed: the stock and the notes are as before the confirmation.
    {
        test::Said yes;
        press(form, "acDeconfirmare");
    }
    EXPECT_DOUBLE_EQ(stockOf(paper), stockBefore);
    EXPECT_EQ(numberOf(supplierCredit.arg(document)), 0.0);
    EXPECT_EQ(numberOf(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(document)), 0.0);
}

TEST_P(PurchaseInvoiceTest, PaymentsAreNeverNegativeNorAboveTheInvoiceAndBecomePaymentDocuments)
{
    // The company keeps payments on its invoices: the panel shows.
    programConnection().execute(QStringLiteral("insert into _AppParam (Cod, Valoare) values ('FACTIN-StarePlati', '1')"));
    ResetAppParamCache();
    TFBOFacturaIntrareAlte* bo = newInvoice(QStringLiteral("acFacturaAchizitie"), paper, 1, 100);
    ASSERT_NE(bo, nullptr);
    form->ActionList1Update();
    auto* grid = test::Control<wdg::DBGrid>(form, "grdPlati");
    auto* nav = test::Control<wdg::DBNavigator>(form, "grdPlatiNavigator");
    ASSERT_TRUE(grid && nav);
    ds::DataSet* pay = bo->PlatiFactura();
    test::Said said;
    const auto type = [&](const char* field, const QString& text) {
        said.lines.clear();
        EXPECT_TRUE(test::TypeInCell(grid, grid->currentIndex().row(), field, text));
        return said.lines.join(QLatin1Char('\n'));
    };
    QTest::mouseClick(nav->button(wdg::DBNavigator::Insert), Qt::LeftButton);
    const double due = bo->Master()->fieldByName(QStringLiteral("ValDePlata"))->asFloat();
    ASSERT_GT(due, 100);
    EXPECT_NEAR(pay->fieldByName(QStringLiteral("Valoare"))->asFloat(), due, 0.0001) << "a new payment takes what is left";
    EXPECT_EQ(type("Valoare", QStringLiteral("-1")), QStringLiteral("Introduceti o valoare pozitiva!"));
    EXPECT_EQ(type("Valoare", QString::number(due + 1, 'f', 2)), QString());
    EXPECT_NE(confirmWithTyped(due).indexOf(QStringLiteral("Suma platilor nu poate sa fie mai mare decat valoarea de plata a facturii!")), -1);
    EXPECT_EQ(numberOf(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(bo->CurrentIdDocument())), 0.0);
    // 30.00 paid from the cash desk, the rest from a bank account, each
    // picked by its name in the payment's row.
    const double cash = 30;
    const QString desk =
        scalar(QStringLiteral("select C.Denumire from _Casa C where C.IdCasa = (select min(IdCasa) from _Casa where coalesce(IsActiv, 1) = 1)"))
            .toString();
    const QString account = scalar(QStringLiteral("select NrCont from _ContBanca where IdContBanca = (select min(IdContBanca) from "
                                                  "_ContBanca where cast(IdFirma as varchar(20)) = (select trim(Valoare) from "
                                                  "_Initializari where Nume = 'HostIdFirma'))"))
                                .toString();
    // The payments show again once "Confirmat" is unticked.
    test::Click(form, "chkConfirmat");
    form->ActionList1Update();
    ASSERT_TRUE(grid->isVisibleTo(form));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, test::InsideRow(grid, 0));
    EXPECT_EQ(type("Valoare", QStringLiteral("30")), QString());
    EXPECT_TRUE(test::PickInCell(grid, grid->currentIndex().row(), "Casa", desk));
    QTest::mouseClick(nav->button(wdg::DBNavigator::Insert), Qt::LeftButton);
    EXPECT_EQ(said.text(), std::string());
    EXPECT_NEAR(pay->fieldByName(QStringLiteral("Valoare"))->asFloat(), due - cash, 0.0001);
    EXPECT_TRUE(test::PickInCell(grid, grid->currentIndex().row(), "ContBanca", account));
    const QString confirmed = confirmWithTyped(due);
    EXPECT_EQ(confirmed.indexOf(QStringLiteral("Suma platilor")), -1) << confirmed.toStdString();
    ASSERT_EQ(numberOf(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(bo->CurrentIdDocument())), 1.0)
        << confirmed.toStdString();
    const int document = bo->CurrentIdDocument();
    EXPECT_EQ(rows(QStringLiteral("select Sens, IsConfirmat, IdTipDocument from _DocumentFinanciar where IdDocument = %1 "
                                  "order by IdTipDocument desc")
                       .arg(document)),
              (QStringList{QStringLiteral("O|1|%1").arg(purchasing::CashPaymentKind),
                           QStringLiteral("O|1|%1").arg(purchasing::BankPaymentKind)}));
    EXPECT_NEAR(numberOf(QStringLiteral("select sum(ValDocument) from _DocumentFinanciar where IdDocument = %1").arg(document)), due,
                0.0001);
    // Each payment document is posted by its type's template: the supplier
    // (401, in its name) paid from the cash desk (5311) or the bank (5121).
    const QString paymentNotes = QStringLiteral(
        "select DA.Symbol, CA.Symbol, L.IdPartenerDebit from _DocumentFinanciar F "
        "inner join _C_DocXDocument X on X.IdSpatiu = F.IdSpatiu and X.IdDocumentFinanciar = F.IdDocumentFinanciar "
        "inner join _C_AccountingNote_All N on N.IdDoc = X.IdDoc "
        "inner join _C_AccountingNoteDetail L on L.IdSpatiu = N.IdSpatiu and L.IdAccountingNote = N.IdAccountingNote "
        "inner join _C_Account DA on DA.IdAccount = L.IdDebitAccount inner join _C_Account CA on CA.IdAccount = L.IdCreditAccount "
        "where F.IdDocument = %1 order by CA.Symbol");
    auto expectPaymentNotes = [&] {
        const QStringList got = rows(paymentNotes.arg(document));
        ASSERT_EQ(got.size(), 2) << got.join(QLatin1Char(';')).toStdString();
        const QStringList bank = got[0].split(QLatin1Char('|')), cashDesk = got[1].split(QLatin1Char('|'));
        EXPECT_TRUE(bank[0].startsWith(QLatin1String("401")) && bank[1].startsWith(QLatin1String("5121"))) << got[0].toStdString();
        EXPECT_TRUE(cashDesk[0].startsWith(QLatin1String("401")) && cashDesk[1].startsWith(QLatin1String("5311")))
            << got[1].toStdString();
        EXPECT_EQ(bank[2].toInt(), supplier);
        const QString paid = QString(paymentNotes).replace(QStringLiteral("DA.Symbol, CA.Symbol, L.IdPartenerDebit"),
                                                           QStringLiteral("coalesce(sum(L.CreditValue), 0)"))
                                 .replace(QStringLiteral(" order by CA.Symbol"), QStringLiteral(" and CA.Symbol like '%2%'"));
        EXPECT_NEAR(numberOf(paid.arg(document).arg(QStringLiteral("5121"))), due - cash, 0.0001);
        EXPECT_NEAR(numberOf(paid.arg(document).arg(QStringLiteral("5311"))), cash, 0.0001);
    };
    expectPaymentNotes();
    // Run again (the procedure runs at every save of a confirmed invoice),
    // each payment keeps one document and one posting.
    {
        db::Params key;
        key.set(QStringLiteral("@IdSpatiu"), bo->CurrentIdSpatiu());
        key.set(QStringLiteral("@IdDocument"), document);
        programConnection().callProcedure(QStringLiteral("_DoDocFinanciarPlata"), key);
    }
    expectPaymentNotes();
    // Unconfirmed, the invoice takes its payment documents and their notes back.
    const QString paymentNoteDocs =
        rows(QStringLiteral("select X.IdDoc from _C_DocXDocument X inner join _FacturaXPlata P on P.IdSpatiu = X.IdSpatiu "
                            "and P.IdDocumentFinanciar = X.IdDocumentFinanciar where P.IdDocument = %1")
                 .arg(document))
            .join(QLatin1Char(','));
    ASSERT_FALSE(paymentNoteDocs.isEmpty());
    press(form, "acDeconfirmare");
    EXPECT_EQ(numberOf(QStringLiteral("select count(*) from _DocumentFinanciar where IdDocument = %1").arg(document)), 0.0);
    EXPECT_EQ(numberOf(QStringLiteral("select count(*) from _C_DocXDocument X inner join _FacturaXPlata P on P.IdSpatiu = X.IdSpatiu "
                                      "and P.IdDocumentFinanciar = X.IdDocumentFinanciar where P.IdDocument = %1")
                           .arg(document)),
              0.0);
    EXPECT_EQ(numberOf(QStringLiteral("select count(*) from _C_AccountingNote_All where IdDoc in (%1)").arg(paymentNoteDocs)), 0.0);
    // The database refuses a negative payment whatever the screen allows.
    EXPECT_THROW(programConnection().execute(QStringLiteral("update _FacturaXPlata set Valoare = -5 where IdDocument = %1").arg(document)),
                 std::exception);
}

TEST_P(PurchaseInvoiceTest, ACopyIsANewUnconfirmedInvoiceWithTheSameLines)
{
    TFBOFacturaIntrareAlte* bo = newInvoice(QStringLiteral("acFacturaAchizitie"), paper, 2, 7.5);
    ASSERT_NE(bo, nullptr);
    EXPECT_EQ(save(), QString());
    const int source = bo->CurrentIdDocument();
    // "Cloneaza factura", answered Yes to "Doriti sa creati o factura similara?".
    test::Said said;
    press(form, "acCloneazaFactura");
    EXPECT_EQ(said.lines, QStringList{QStringLiteral("Doriti sa creati o factura similara?")});
    const int copy = bo->CurrentIdDocument();
    EXPECT_NE(copy, source) << "the screen stands on the copy";
    // A copy of the copy: the screen moves on to it in turn.
    said.lines.clear();
    press(form, "acCloneazaFactura");
    EXPECT_EQ(said.lines, QStringList{QStringLiteral("Doriti sa creati o factura similara?")});
    EXPECT_NE(bo->CurrentIdDocument(), copy);
    EXPECT_EQ(numberOf(QStringLiteral("select count(*) from _ElemDocument where IdDocument = %1").arg(bo->CurrentIdDocument())), 1.0);
    ASSERT_NE(copy, 0);
    EXPECT_NE(copy, source);
    EXPECT_EQ(rows(QStringLiteral("select IdTipTran, IsConfirmat, IdPartener from _Document where IdDocument = %1").arg(copy)),
              QStringList{QStringLiteral("819|0|%1").arg(supplier)});
    EXPECT_EQ(rows(QStringLiteral("select IdProdus from _ElemDocument where IdDocument = %1").arg(copy)),
              QStringList{QString::number(paper)});
    EXPECT_DOUBLE_EQ(numberOf(QStringLiteral("select sum(CantDoc * PretDoc) from _ElemDocument where IdDocument = %1").arg(copy)), 15.0);
}

TEST_P(PurchaseInvoiceTest, AnImportNamingWhatItCannotFindWritesNothing)
{
    form = openScreen<TFFFacturaIntrareAlte>(QStringLiteral("acFacturaAchizitie"));
    ASSERT_NE(form, nullptr);
    mainForm().show();
    form->show();
    auto* bo = qobject_cast<TFBOFacturaIntrareAlte*>(form->BO);
    press(form, "acNewMaster");
    const QString paperName = scalar(QStringLiteral("select Nume from _Produs where IdProdus = %1").arg(paper)).toString();
    // A quantity with decimals and a location nobody has: refused by name.
    QString said = importFile(QStringLiteral("Numar,Data,Produs,Cantitate,PretUnitar,CodTVA,Gestiune\n"
                                             "IMP-1,01/03/2026,%1,2.5,10,,Gestiune materiale\n"
                                             "IMP-1,01/03/2026,%1,1.25,4,,Depozit inexistent\n")
                                  .arg(paperName));
    EXPECT_NE(said.indexOf(QStringLiteral("Depozit inexistent")), -1) << said.toStdString();
    EXPECT_EQ(bo->Detail()->recordCount(), 0) << "no line, not even an empty one";
    // The same file with known references fills the invoice, quantities
    // whole; each line takes the product, VAT code and location it names.
    said = importFile(QStringLiteral("Numar,Data,Produs,Cantitate,PretUnitar,CodTVA,Gestiune\n"
                                     "IMP-2,01/03/2026,%1,2.5,10,,\n"
                                     "IMP-2,01/03/2026,%1,1.25,4,TVA19,Gestiune materiale\n")
                          .arg(paperName));
    ASSERT_EQ(bo->Detail()->recordCount(), 2) << said.toStdString();
    EXPECT_EQ(test::Control<QLineEdit>(form, "edNumarDocument")->text(), QStringLiteral("IMP-2"));
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("NumarDocument"))->asString(), QStringLiteral("IMP-2"));
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("BazaImpozitare"))->asMoney(), *Money::parse(QStringLiteral("30")));
    const int materials = scalar(QStringLiteral("select IdGestiune from _Gestiune where Nume = 'Gestiune materiale'")).toInt();
    ds::DataSet lines;
    lines.cloneCursor(*bo->Detail(), true, false);
    for (lines.first(); !lines.eof(); lines.next()) {
        EXPECT_EQ(lines.fieldByName(QStringLiteral("IdProdus"))->asInteger(), paper);
        EXPECT_EQ(lines.fieldByName(QStringLiteral("Produs"))->asString(), paperName);
    }
    ASSERT_TRUE(lines.locate(QStringLiteral("CantDoc"), 1.25));
    EXPECT_EQ(lines.fieldByName(QStringLiteral("CodTVA"))->asString(), QStringLiteral("TVA19"));
    EXPECT_EQ(lines.fieldByName(QStringLiteral("IdGestiune"))->asInteger(), materials);
    // The code's rate is the line's, and its VAT is on the line's value.
    const Money rate = Money::fromDouble(
        numberOf(QStringLiteral("select T.Valoare from _TVAEx E inner join _TVA T on T.IdTVA = E.IdTVA where E.Cod = 'TVA19'")));
    ASSERT_GT(rate, Money());
    EXPECT_EQ(lines.fieldByName(QStringLiteral("ProcTVA"))->asMoney(), rate);
    EXPECT_EQ(lines.fieldByName(QStringLiteral("ValTVA"))->asMoney(), (Money::fromInt(5) * rate / Money::fromInt(100)).rounded(2));
    // The lines' ids are the counter's: distinct, and none handed out again.
    QSet<int> ids;
    for (lines.first(); !lines.eof(); lines.next())
        ids << lines.fieldByName(QStringLiteral("IdElemDocument"))->asInteger();
    EXPECT_EQ(ids.size(), 2);
    EXPECT_GT(GetNextId(QStringLiteral("ElemDocument")), *std::max_element(ids.begin(), ids.end()));
    // A file whose second line a line's check refuses (a negative
    // quantity): refused with the check's message, and the invoice keeps
    // its two lines and totals, none of the refused file's.
    said = importFile(QStringLiteral("Numar,Data,Produs,Cantitate,PretUnitar\n"
                                     "IMP-2,01/03/2026,%1,3,10\n"
                                     "IMP-2,01/03/2026,%1,-1,4\n")
                          .arg(paperName));
    EXPECT_NE(said.indexOf(QStringLiteral("Introduceti o cantitate pozitiva")), -1) << said.toStdString();
    EXPECT_EQ(bo->Detail()->recordCount(), 2);
    QSet<int> kept;
    for (lines.first(); !lines.eof(); lines.next())
        kept << lines.fieldByName(QStringLiteral("IdElemDocument"))->asInteger();
    EXPECT_EQ(kept, ids);
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("BazaImpozitare"))->asMoney(), *Money::parse(QStringLiteral("30")));
}

// The import fills an invoice's lines as the screen does: the same lines
// typed (product picked, quantity, price and discount typed under an
// invoice discount) and imported from a file give lines equal field by
// field, and the same totals.
TEST_P(PurchaseInvoiceTest, ImportedLinesEqualTheSameLinesTyped)
{
    const QStringList products = rows(QStringLiteral("select min(IdProdus) from _Produs where IsActiv = 1 and IsServici = 0 "
                                                     "and CodProdus is not null group by Nume order by 1 limit 3"));
    ASSERT_EQ(products.size(), 3);
    struct Line {
        QString quantity, price, discount;
    };
    const Line lines[] = {{QStringLiteral("2.5"), QStringLiteral("10"), QString()},
                          {QStringLiteral("3"), QStringLiteral("7.3333"), QStringLiteral("5")},
                          {QStringLiteral("1.125"), QStringLiteral("100.4567"), QStringLiteral("12.5")}};
    form = openScreen<TFFFacturaIntrareAlte>(QStringLiteral("acFacturaAchizitie"));
    ASSERT_NE(form, nullptr);
    mainForm().show();
    form->show();
    auto* bo = qobject_cast<TFBOFacturaIntrareAlte*>(form->BO);
    const QString supplierName = scalar(QStringLiteral("select Nume from _Firma where IdFirma = %1").arg(supplier)).toString();
    // Every data field of every line but its own keys, and the totals.
    auto snapshot = [&] {
        QStringList out;
        ds::DataSet all;
        all.cloneCursor(*bo->Detail(), true, false);
        for (all.first(); !all.eof(); all.next())
            for (int i = 0; i < all.fieldCount(); ++i) {
                ds::Field* f = all.field(i);
                if (f->kind() == ds::FieldKind::Data
                    && f->fieldName().compare(QLatin1String("IdElemDocument"), Qt::CaseInsensitive) != 0
                    && f->fieldName().compare(QLatin1String("IdDocument"), Qt::CaseInsensitive) != 0)
                    out << QStringLiteral("%1 %2=%3").arg(all.recNo()).arg(f->fieldName(), f->value().toString());
            }
        for (const char* total : {"BazaImpozitare", "ValTVA", "ValDePlata", "ValDiscTot"})
            out << QStringLiteral("%1=%2").arg(QString::fromLatin1(total),
                                               bo->Master()->fieldByName(QString::fromLatin1(total))->value().toString());
        return out;
    };

    // Typed.
    press(form, "acNewMaster");
    ASSERT_TRUE(test::Pick(form, "lcbFurnizor", supplierName));
    ASSERT_TRUE(test::Type(form, "edNumarDocument", QStringLiteral("TIP-1")));
    ASSERT_TRUE(test::Type(form, "edDataDocument", QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))));
    ASSERT_TRUE(test::Type(form, "edProcDiscFact", QStringLiteral("2")));
    for (int k = 0; k < 3; ++k) {
        addLineByCode(products[k].toInt());
        const int row = form->DBGrid2()->currentIndex().row();
        ASSERT_TRUE(test::TypeInCell(form->DBGrid2(), row, "CantDoc", lines[k].quantity));
        ASSERT_TRUE(test::TypeInCell(form->DBGrid2(), row, "PretDoc", lines[k].price));
        if (!lines[k].discount.isEmpty())
            ASSERT_TRUE(test::TypeInCell(form->DBGrid2(), row, "ProcDisc", lines[k].discount));
    }
    const QStringList typed = snapshot();
    {
        test::Said yes(MessageButton::Yes);
        press(form, "acAnuleaza");
    }

    // Imported into a new invoice.
    press(form, "acNewMaster");
    QString file = QStringLiteral("Numar,Data,Partener,ProcDiscFactura,Produs,Cantitate,PretUnitar,ProcDiscDetail\n");
    for (int k = 0; k < 3; ++k)
        file += QStringLiteral("IMP-1,%1,\"%2\",2,\"%3\",%4,%5,%6\n")
                    .arg(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), supplierName,
                         scalar(QStringLiteral("select Nume from _Produs where IdProdus = %1").arg(products[k])).toString(),
                         lines[k].quantity, lines[k].price, lines[k].discount);
    const QString said = importFile(file);
    const QStringList imported = snapshot();
    ASSERT_EQ(bo->Detail()->recordCount(), 3) << said.toStdString();
    EXPECT_EQ(imported.join(u'\n').toStdString(), typed.join(u'\n').toStdString());
}

PV_INSTANTIATE_DB_TEST(PurchaseInvoiceTest);

namespace {

class PurchaseInvoiceSourcesTest : public PurchaseInvoiceTest {
protected:
    // A document of the supplier with one line of `product`, straight in the
    // tables as its own screen writes them.
    int sourceDocument(int type, int confirmed, double quantity, double price)
    {
        auto& con = programConnection();
        const int id = 990000 + ++m_sources;
        con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                                   "IdTipTran, IdPartener, NumarDocument) values (1, %1, '2026-03-02 00:00:00', 0, %2, 702, %3, %4, 'S-%1')")
                        .arg(id)
                        .arg(confirmed)
                        .arg(type)
                        .arg(supplier));
        con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, PretDoc, "
                                   "PretCuDisc, ProcTVA, IdGestiune, IsNotStock, Descriere) values (1, %1, %1, %2, %3, %3, %4, %4, 19, 1, 0, 'din sursa')")
                        .arg(id)
                        .arg(paper)
                        .arg(quantity)
                        .arg(price));
        return id;
    }
    int m_sources = 0;
};

} // namespace

// "Alege fact nesosita" copies the supplier's not-yet-received invoice with
// its cost centres and links it; "Lista avize" adds a delivery note's line
// only for a product not on the invoice yet, and that line cannot be put into
// stock; "Sterge" drops the link, which is taken again and saved. A linked
// source is offered to no other invoice.
TEST_P(PurchaseInvoiceSourcesTest, ANotReceivedInvoiceIsCopiedAndLinkedOnceAndADeliveryNoteLineStaysOutOfStock)
{
    const int notReceived = sourceDocument(-400005, 1, 3, 20);
    const int note = sourceDocument(-12001, 1, 5, 18);
    programConnection().execute(QStringLiteral("insert into _ElemDocumentXCentruCost (IdSpatiu, IdElemDocumentXCentruCost, "
                                               "IdElemDocument, IdCentruCost1, Valoare) values (1, 99001, %1, "
                                               "(select min(IdCentruCost) from _C_CentruCost), 60)")
                                    .arg(notReceived));
    TFBOFacturaIntrareAlte* bo = newInvoice(QStringLiteral("acFacturaAchizitie"), paper, 1, 1);
    ASSERT_NE(bo, nullptr);
    ScopedMessageHook hook([](const MessageRequest&) { return MessageButton::Yes; });
    // The not-received invoice clicked in its picker and added.
    const auto takeNotReceived = [&] {
        bool offered = false;
        ScopedModalHook choose([&](QDialog& dialog) {
            auto* picker = qobject_cast<TFFLookupForm*>(&dialog);
            if (!picker)
                return int(QDialog::Rejected);
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Alegeti factura nesosita"));
            dialog.show();
            offered = test::ClickRow(picker->cxGrid1, "IdDocument", notReceived);
            QTest::mouseClick(picker->btnAdauga, Qt::LeftButton);
            return dialog.result();
        });
        press(form, "acAlegeFacturaNesosita");
        return offered;
    };
    // The note's line clicked in "Lista avize" and added, the list then
    // closed.
    const auto takeNoteLine = [&] {
        ScopedModalHook choose([&](QDialog& dialog) {
            auto* list = qobject_cast<TFFLookupForm*>(&dialog);
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Lista avize"));
            if (!list)
                return int(QDialog::Rejected);
            dialog.show();
            EXPECT_TRUE(test::ClickRow(list->cxGrid1, "IdDocument", note));
            QTest::mouseClick(list->btnAdauga, Qt::LeftButton);
            EXPECT_TRUE(dialog.isVisible()) << "the list stays open for the next line";
            QTest::mouseClick(list->btnCancel, Qt::LeftButton);
            return dialog.result();
        });
        press(form, "acListaAvize");
    };
    ASSERT_TRUE(takeNotReceived());
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("NumarNesosit"))->asString(), QStringLiteral("S-%1").arg(notReceived));
    EXPECT_EQ(bo->Detail()->recordCount(), 2);
    // The paper is on the invoice already: the note's line is not added twice.
    takeNoteLine();
    EXPECT_EQ(bo->Detail()->recordCount(), 2);
    wdg::DBGrid* lines = form->DBGrid2();
    while (bo->Detail()->recordCount() > 0) {
        const int before = bo->Detail()->recordCount();
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, test::InsideRow(lines, 0));
        press(form, "acDeleteDetail");
        ASSERT_EQ(bo->Detail()->recordCount(), before - 1);
    }
    takeNoteLine();
    ds::DataSet* d = bo->Detail();
    ASSERT_EQ(d->recordCount(), 1);
    EXPECT_EQ(d->fieldByName(QStringLiteral("IsNotStock"))->asInteger(), 1);
    {
        // "NU intra in stoc" unticked in its cell: refused.
        test::Said said;
        const int column = lines->columns().indexOf(QStringLiteral("IsNotStock"));
        ASSERT_GE(column, 0);
        const QModelIndex cell = lines->model()->index(0, column);
        lines->setFocus();
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, lines->visualRect(cell).center());
        QTest::keyClick(lines, Qt::Key_Space);
        EXPECT_NE(said.text().find("Nu puteti introduce in stoc articole provenite dintr-un aviz!"), std::string::npos) << said.text();
        EXPECT_EQ(d->fieldByName(QStringLiteral("IsNotStock"))->asInteger(), 1);
    }
    // "Sterge", then the not-received invoice again, and saved: the link and
    // the cost centres are stored.
    press(form, "acStergeNesosit");
    EXPECT_TRUE(bo->Master()->fieldByName(QStringLiteral("IdDocumentNesosit"))->isNull());
    ASSERT_TRUE(takeNotReceived());
    save();
    const int document = bo->CurrentIdDocument();
    EXPECT_EQ(rows(QStringLiteral("select IdDocument from _DocumentXDocument where IdDocumentChild = %1").arg(document)),
              QStringList{QString::number(notReceived)});
    EXPECT_EQ(rows(QStringLiteral("select X.Tip from _ElemDocumentXElemDocument X inner join _ElemDocument E on E.IdSpatiu = X.IdSpatiuChild "
                                  "and E.IdElemDocument = X.IdElemDocumentChild where E.IdDocument = %1 and X.IdElemDocument = %2")
                       .arg(document)
                       .arg(note)),
              QStringList{QStringLiteral("AVIZ")});
    EXPECT_EQ(numberOf(QStringLiteral("select count(*) from _ElemDocumentXCentruCost C inner join _ElemDocument E on E.IdSpatiu = C.IdSpatiu "
                                      "and E.IdElemDocument = C.IdElemDocument where E.IdDocument = %1")
                           .arg(document)),
              1.0);
    // A linked source is offered no more.
    ASSERT_NE(newInvoice(QStringLiteral("acFacturaAchizitie"), paper, 1, 1), nullptr);
    int shown = 0;
    ScopedModalHook none([&](QDialog&) {
        ++shown;
        return int(QDialog::Rejected);
    });
    press(form, "acAlegeFacturaNesosita");
    EXPECT_EQ(shown, 0);
}

// "Creeaza macheta" shows the invoice's lines as a new template alone in the
// templates dialog: the user names it in its cell and may correct a line;
// "Renunta" stores nothing, "OK" stores the template and its lines.
TEST_P(PurchaseInvoiceSourcesTest, ATemplateOfAForeignInvoiceIsKeptUnderItsTypeAndFillsAnotherInvoice)
{
    TFBOFacturaIntrareAlte* bo = newInvoice(QStringLiteral("acFacturaFurnizorExtern"), paper, 2.6, 11.5);
    ASSERT_NE(bo, nullptr);
    const int before = scalar(QStringLiteral("select count(*) from _MachetaDocument")).toInt();
    // The dialog answered with the name typed (none when empty), "OK" or
    // "Renunta"; what was said.
    const auto createTemplate = [&](bool ok, const QString& name = QStringLiteral("Hartie lunara")) {
        test::Said said;
        int shown = 0;
        ScopedModalHook hook([&](QDialog& dialog) {
            ++shown;
            auto* d = qobject_cast<TFFLookUpFormMasterDetail*>(&dialog);
            if (!d)
                return int(QDialog::Rejected);
            dialog.show();
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Machete document"));
            EXPECT_FALSE(d->btnSalveaza->isVisible());
            EXPECT_EQ(d->btnOK->text(), QStringLiteral("OK"));
            EXPECT_EQ(d->btnInchide->text(), QStringLiteral("Renunta"));
            // Only the new template, over the invoice's line (quantity whole).
            EXPECT_EQ(d->DBGridFactura->model()->rowCount(), 1);
            EXPECT_EQ(d->DBGridElementFactura->model()->rowCount(), 1);
            EXPECT_EQ(d->dsElementFactura->dataSet()->fieldByName(QStringLiteral("CantDoc"))->asInteger(), 3);
            if (!name.isEmpty())
                EXPECT_TRUE(test::TypeInCell(d->DBGridFactura, 0, "Denumire", name));
            EXPECT_TRUE(test::TypeInCell(d->DBGridElementFactura, 0, "CantDoc", QStringLiteral("4")));
            QTest::mouseClick(ok ? d->btnOK : d->btnInchide, Qt::LeftButton);
            return dialog.result();
        });
        press(form, "Creeazamacheta1");
        EXPECT_EQ(shown, 1);
        return said.lines;
    };
    // "Renunta", and "OK" on a template without a name: nothing stored.
    EXPECT_EQ(createTemplate(false), QStringList());
    EXPECT_EQ(createTemplate(true, QString()), QStringList{QStringLiteral("Introduceti denumirea machetei!")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MachetaDocument")).toInt(), before);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ElemMachetaDocument E where not exists "
                                    "(select 1 from _MachetaDocument M where M.IdMachetaDoc = E.IdMachetaDoc)"))
                  .toInt(),
              0);
    EXPECT_EQ(createTemplate(true), QStringList());
    const int id = scalar(QStringLiteral("select max(IdMachetaDoc) from _MachetaDocument where Denumire = 'Hartie lunara'")).toInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MachetaDocument")).toInt(), before + 1);
    EXPECT_EQ(rows(QStringLiteral("select IdTipDocument, Denumire, IsActiv from _MachetaDocument where IdMachetaDoc = %1").arg(id)),
              QStringList{QStringLiteral("-120001|Hartie lunara|1")});
    EXPECT_EQ(rows(QStringLiteral("select IdProdus, CantDoc, cast(round(PretDoc * 100) as integer), ProcTVA from _ElemMachetaDocument "
                                  "where IdMachetaDoc = %1")
                       .arg(id)),
              QStringList{QStringLiteral("%1|4|1150|21").arg(paper)});
    // A sponsorship lists the same templates.
    TFBOFacturaIntrareAlte* sponsorship = newInvoice(QStringLiteral("acSponsorizari"), paper, 1, 1);
    ASSERT_NE(sponsorship, nullptr);
    {
        // "Alege macheta": the template clicked, "Adauga".
        ScopedModalHook choose([&](QDialog& dialog) {
            auto* templates = qobject_cast<TFFLookUpFormMasterDetail*>(&dialog);
            if (!templates)
                return int(QDialog::Rejected);
            dialog.show();
            EXPECT_TRUE(test::ClickRow(templates->DBGridFactura, "IdMachetaDoc", id));
            QTest::mouseClick(templates->btnOK, Qt::LeftButton);
            return dialog.result();
        });
        press(form, "Alegemacheta1");
    }
    // 1 x 1 and the template's 4 x 11.50.
    EXPECT_EQ(sponsorship->Detail()->recordCount(), 2);
    EXPECT_EQ(sponsorship->Master()->fieldByName(QStringLiteral("BazaImpozitare"))->asMoney(), *Money::parse(QStringLiteral("47")));
}

TEST_P(PurchaseInvoiceSourcesTest, AConfirmationIsRefusedForEachRuleOnAnyLine)
{
    const int service = scalar(QStringLiteral("select min(IdProdus) from _Produs where IsActiv = 1 and IsServici = 1 "
                                              "and coalesce(CodProdus, '') <> ''"))
                            .toInt();
    ASSERT_GT(service, 0);
    struct Case {
        const char* name;
        std::function<void(TFBOFacturaIntrareAlte*)> arrange;
        const char* refusal; // empty: a silent stop after the question
    };
    const QList<Case> cases{
        {"a missing cost centre under the strict rule",
         [&](TFBOFacturaIntrareAlte*) {
             programConnection().execute(QStringLiteral("update _AppParam set Valoare = '1' where Cod = 'FACTOUT-CCMANDATORY'"));
             ResetAppParamCache();
         },
         ""},
        {"a short period allocation on the first of two lines",
         [&](TFBOFacturaIntrareAlte*) {
             // A service line, saved, spread by "Alocare pe perioada" over
             // three months, the last month's share typed down to 0 in the
             // dialog's grid; closed with Yes to "Doriti sa continuati?".
             {
                 ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
                 addLineByCode(service);
                 wdg::DBGrid* lines = form->DBGrid2();
                 test::TypeInCell(lines, lines->currentIndex().row(), "CantDoc", QStringLiteral("1"));
                 test::TypeInCell(lines, lines->currentIndex().row(), "PretDoc", QStringLiteral("30"));
                 press(form, "acSalveaza");
                 EXPECT_TRUE(test::ClickRow(lines, "IdProdus", service));
                 ScopedModalHook shown([&](QDialog& dialog) {
                     auto* period = qobject_cast<TFFFacturaAlocarePerioada*>(&dialog);
                     if (!period)
                         return int(QDialog::Rejected);
                     dialog.show();
                     period->seLuni()->selectAll();
                     QTest::keyClicks(period->seLuni(), QStringLiteral("3"));
                     QTest::mouseClick(period->btnAloca(), Qt::LeftButton);
                     wdg::DBGrid* grid = period->Grid();
                     test::TypeInCell(grid, grid->model()->rowCount() - 1, "Val1", QStringLiteral("0"));
                     QTest::mouseClick(period->btnInchide(), Qt::LeftButton);
                     return period->result();
                 });
                 press(form, "Alocarepeperioada1");
             }
             // The same product again: the user goes on.
             ScopedMessageHook again([](const MessageRequest&) { return MessageButton::Yes; });
             addLineByCode(paper);
             const int row = form->DBGrid2()->currentIndex().row();
             test::TypeInCell(form->DBGrid2(), row, "CantDoc", QStringLiteral("1"));
             test::TypeInCell(form->DBGrid2(), row, "PretDoc", QStringLiteral("3"));
         },
         "Valoarea alocata este mai mica decat valoarea detaliului!"},
        {"VAT from a supplier who is no VAT payer",
         [&](TFBOFacturaIntrareAlte*) {
             programConnection().execute(QStringLiteral("update _Firma set CodFiscal = '123' where IdFirma = %1").arg(supplier));
         },
         "Codul TVA trebuie sa fie egal cu 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& con = programConnection();
        con.execute(QStringLiteral("delete from _AppParam where Cod = 'FACTOUT-CCMANDATORY'"));
        con.execute(QStringLiteral("update _Firma set CodFiscal = 'RO123' where IdFirma = %1").arg(supplier));
        con.execute(QStringLiteral("insert into _AppParam (Cod, Valoare) values ('FACTOUT-CCMANDATORY', '-1')"));
        ResetAppParamCache();
        TFBOFacturaIntrareAlte* bo = newInvoice(QStringLiteral("acFacturaAchizitie"), paper, 2, 10);
        ASSERT_NE(bo, nullptr);
        c.arrange(bo);
        const QString said = confirmWithTyped(writtenTotal(bo));
        if (*c.refusal)
            EXPECT_NE(said.indexOf(QString::fromUtf8(c.refusal)), -1) << said.toStdString();
        else
            EXPECT_FALSE(said.isEmpty());
        EXPECT_EQ(numberOf(QStringLiteral("select count(*) from _Document where IdDocument = %1 and IsConfirmat = 1")
                               .arg(bo->CurrentIdDocument())),
                  0.0);
        {
            test::Said yes(MessageButton::Yes);
            press(form, "acAnuleaza");
        }
    }
}

TEST_P(PurchaseInvoiceSourcesTest, ASponsorshipCountsOnlyItsOwnDeductions)
{
    auto& con = programConnection();
    const int sponsorship = sourceDocument(-11001000, 1, 1, 1000);
    // Its deductions, a document of another kind under it, and a deduction of
    // another location's document that has the same id.
    struct Child {
        int spatiu, id, type;
        double value;
        int parentSpatiu;
    };
    const Child children[] = {{1, 991101, -11001001, 300, 1},
                              {1, 991102, -11001001, 150, 1},
                              {1, 991103, 819, 999, 1},
                              {2, 991104, -11001001, 400, 2}};
    for (const Child& c : children) {
        con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                                   "IdTipTran, ValDocument) values (%1, %2, '2026-03-05 00:00:00', 0, 1, 702, %3, %4)")
                        .arg(c.spatiu)
                        .arg(c.id)
                        .arg(c.type)
                        .arg(c.value));
        con.execute(QStringLiteral("insert into _DocumentXDocument (IdSpatiu, IdDocument, IdSpatiuChild, IdDocumentChild) "
                                   "values (%1, %2, %3, %4)")
                        .arg(c.parentSpatiu)
                        .arg(sponsorship)
                        .arg(c.spatiu)
                        .arg(c.id));
    }
    auto* f = openScreen<TFFFacturaIntrareAlte>(QStringLiteral("acSponsorizari"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOFacturaIntrareAlte*>(f->BO);
    mainForm().show();
    f->show();
    ASSERT_TRUE(test::EnterListed(f, "IdDocument", sponsorship));
    ASSERT_EQ(bo->Master()->fieldByName(QStringLiteral("IdDocument"))->asInteger(), sponsorship);
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("ValDeducere"))->asMoney(), Money::fromInt(450));
}

PV_INSTANTIATE_DB_TEST(PurchaseInvoiceSourcesTest);

TEST_P(PurchaseInvoiceTest, TheSuppliersAdvancesAreOfferedForAllocationForHimAlone)
{
    ASSERT_GT(supplier, 0);
    const int point = scalar(QStringLiteral("select min(IdPunctLucru) from _PunctLucru where IdFirma = %1").arg(supplier)).toInt();
    auto advance = [&](double available, int type) {
        const int id = int(GetNextId(QStringLiteral("DocumentFinanciar")));
        programConnection().execute(
            QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, ValDocument, "
                           "ValDisponibila, IdTipDocument, IsConfirmat, Sens, IdPartener, IdPunctLucru) values (1, %1, 0, 'AV', "
                           "current_date, 500, %2, %3, 1, 'O', %4, %5)")
                .arg(id)
                .arg(available)
                .arg(type)
                .arg(supplier)
                .arg(point));
        return id;
    };
    // Nothing at 0.09 available, nor on a kind that is no advance.
    advance(0.09, purchasing::BankPaymentKind);
    advance(300, -10005);
    QStringList asked;
    MessageButton answer = MessageButton::No;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        if (r.text.startsWith(QLatin1String("Aveti plati in avans")))
            asked << r.text;
        return r.text.startsWith(QLatin1String("Aveti plati in avans")) ? answer : MessageButton::Yes;
    });
    TFBOFacturaIntrareAlte* bo = newInvoice(QStringLiteral("acFacturaAchizitie"), paper, 1, 10);
    ASSERT_NE(bo, nullptr);
    auto* f = openScreen<TFFFacturaIntrareAlte>(QStringLiteral("acFacturaAchizitie"));
    ASSERT_NE(f, nullptr);
    // The main window's actions as they run: the action and the preset it saw.
    QStringList ran;
    MainActionRunner previous = SetMainActionRunner([&](const QString& name) {
        const AllocationPresetState preset = AllocationPreset();
        ran << QStringLiteral("%1 %2 %3").arg(name).arg(preset.active).arg(preset.partnerId);
        if (name == QLatin1String("acContractFurnizori"))
            throw std::runtime_error("the contracts screen failed");
        return true;
    });
    struct RunnerBack {
        MainActionRunner runner;
        ~RunnerBack() { SetMainActionRunner(std::move(runner)); }
    } back{std::move(previous)};
    // Confirmed and saved, the test's hook answering.
    const auto confirm = [&] {
        test::Type(f, "edValDocument", QString::number(writtenTotal(bo), 'f', 4));
        test::Click(f, "chkConfirmat");
        press(f, "acSalveaza");
        ASSERT_EQ(numberOf(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(bo->CurrentIdDocument())),
                  1.0);
    };
    confirm();
    EXPECT_TRUE(test::ClickAction(f, "acAloca"));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(ran.isEmpty()) << ran.join(QLatin1Char(',')).toStdString();
    // An advance of 0.10 is offered: after the next confirmation the user
    // is asked (No runs nothing, Yes the allocation); "Aloca" runs the
    // allocation without asking.
    advance(0.10, purchasing::BankPaymentKind);
    press(f, "acDeconfirmare");
    confirm();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(ran.isEmpty());
    answer = MessageButton::Yes;
    press(f, "acDeconfirmare");
    confirm();
    EXPECT_TRUE(test::ClickAction(f, "acAloca"));
    EXPECT_EQ(asked.size(), 2);
    const QString forSupplier = QStringLiteral("acAlocarePlati 1 %1").arg(supplier);
    EXPECT_EQ(ran, (QStringList{forSupplier, forSupplier}));
    EXPECT_FALSE(AllocationPreset().active);
    // "Contracte" opens the supplier's contracts; the preset is cleared even
    // when the screen fails.
    EXPECT_TRUE(test::ClickAction(f, "acContracte"));
    EXPECT_EQ(ran.value(2), QStringLiteral("acContractFurnizori 1 %1").arg(supplier));
    EXPECT_FALSE(AllocationPreset().active);
    EXPECT_EQ(AllocationPreset().partnerId, 0);
    // "Vezi alocari": the invoice's payment documents and their total; a
    // double click on a payment the invoice made (its own cash type) opens
    // it in the screen its type names, on the total nothing, and a screen
    // the program does not have is said.
    const int payment = int(GetNextId(QStringLiteral("DocumentFinanciar")));
    programConnection().execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, "
                                               "ValDocument, ValDisponibila, IdTipDocument, IsConfirmat, Sens, IdPartener, IdPunctLucru, "
                                               "IdDocument, IsStornat) values (%1, %2, 0, 'PL-1', current_date, 7, 0, %3, 1, 'O', %4, %5, %6, 0)")
                                    .arg(bo->CurrentIdSpatiu())
                                    .arg(payment)
                                    .arg(purchasing::CashPaymentKind)
                                    .arg(supplier)
                                    .arg(point)
                                    .arg(bo->CurrentIdDocument()));
    QStringList listed, opened;
    test::Said said;
    {
        // The payment's own screen, opened modally by the main window: its
        // class and the document it shows.
        struct RunnerBack {
            ModalRunner runner;
            ~RunnerBack() { SetModalRunner(std::move(runner)); }
        } runnerBack{SetModalRunner([&](QDialog* dialog) {
            auto* screen = qobject_cast<TFFBusinessForm*>(dialog);
            auto* payments = screen ? qobject_cast<TFBOMasterDetail*>(screen->BO) : nullptr;
            ds::DataSet* m = payments ? payments->Master() : nullptr;
            opened << QStringLiteral("%1 %2").arg(QString::fromLatin1(dialog->metaObject()->className()),
                                                   m && m->recordCount() == 1 ? m->fieldByName(QStringLiteral("Numar"))->asString()
                                                                              : QStringLiteral("?"));
            return int(QDialog::Rejected);
        })};
        ScopedModalHook shown([&](QDialog& dialog) {
            dialog.show();
            auto* grid = dialog.findChild<wdg::DBGrid*>();
            ds::DataSet* rows = grid && grid->dataSource() ? grid->dataSource()->dataSet() : nullptr;
            if (!rows)
                return int(QDialog::Rejected);
            for (rows->first(); !rows->eof(); rows->next())
                listed << rows->fieldByName(QStringLiteral("NumarDocument"))->asString() + QLatin1Char('|')
                              + QString::number(rows->fieldByName(QStringLiteral("Valoare"))->asMoney().toDouble());
            EXPECT_TRUE(test::DoubleClickRow(grid, "IdDocumentFinanciar", payment));
            EXPECT_TRUE(test::DoubleClickRow(grid, "NumarDocument", QStringLiteral("Total")));
            programConnection().execute(QStringLiteral("update _TipTranDelphiClass set DenumireClasa = 'TFFNiciunEcran' where IdTipTran = %1")
                                            .arg(purchasing::CashPaymentKind));
            EXPECT_TRUE(test::DoubleClickRow(grid, "IdDocumentFinanciar", payment));
            return int(QDialog::Rejected);
        });
        EXPECT_TRUE(test::ClickAction(f, "acAlocari"));
    }
    EXPECT_EQ(listed, (QStringList{QStringLiteral("PL-1|7"), QStringLiteral("Total|7")}));
    EXPECT_EQ(opened, QStringList{QStringLiteral("pv::TFFDocFinanciarAlocari PL-1")});
    EXPECT_EQ(said.lines, QStringList{QStringLiteral("Nu exista initializata forma!")});
}

// A letter typed into the empty supplier box opens the suppliers' list
// filtered by it; the supplier picked there gives the invoice its work point
// and payment term, and once the head is left its sources are offered in
// turn: the not-received invoice is taken, so no proforma is offered, then
// the delivery-note lines. A later post of the head offers nothing again.
TEST_P(PurchaseInvoiceSourcesTest, ASupplierTypedIntoItsBoxIsPickedAndOffersItsSourcesInTurn)
{
    const int notReceived = sourceDocument(-400005, 1, 3, 20);
    sourceDocument(-12001, 1, 5, 18);
    const QString name = scalar(QStringLiteral("select Nume from _Firma where IdFirma = %1").arg(supplier)).toString();
    const int term = 17;
    programConnection().execute(QStringLiteral("update _Furnizor set TermenPlata = %1 where IdFirma = %2").arg(term).arg(supplier));
    const int point = scalar(QStringLiteral("select min(IdPunctLucru) from _PunctLucru where IdFirma = %1 and coalesce(IsActiv, 1) = 1 "
                                            "and Nume = (select min(Nume) from _PunctLucru where IdFirma = %1 and coalesce(IsActiv, 1) = 1)")
                                 .arg(supplier))
                          .toInt();
    auto* f = openScreen<TFFFacturaIntrareAlte>(QStringLiteral("acFacturaAchizitie"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    auto* bo = qobject_cast<TFBOFacturaIntrareAlte*>(f->BO);
    ScopedMessageHook hook([](const MessageRequest&) { return MessageButton::Yes; });
    press(f, f->InDetailView ? "acAddMasterFromDetail" : "acNewMaster");
    auto* box = test::Control<QComboBox>(f, "lcbFurnizor");
    ASSERT_NE(box, nullptr);
    const QString letter = name.left(1);
    QStringList offered;
    QString filterText;
    bool onlyThatLetter = true;
    ScopedModalHook pickers([&](QDialog& dialog) {
        offered << dialog.windowTitle();
        dialog.show();
        auto* grid = dialog.findChild<wdg::DBGrid*>();
        ds::DataSet* rows = grid && grid->dataSource() ? grid->dataSource()->dataSet() : nullptr;
        if (offered.size() == 1) {
            // The suppliers' list, filtered by the letter typed.
            auto* suppliers = qobject_cast<TFFLookupForm*>(&dialog);
            EXPECT_NE(suppliers, nullptr);
            if (!suppliers || !rows)
                return int(QDialog::Rejected);
            filterText = suppliers->edFiltrare1->text();
            for (rows->first(); !rows->eof(); rows->next())
                onlyThatLetter = onlyThatLetter
                                 && rows->fieldByName(QStringLiteral("Furnizor"))->asString().startsWith(letter, Qt::CaseInsensitive);
            QTest::keyClicks(suppliers->edFiltrare1, name.mid(1));
            EXPECT_TRUE(test::ClickRow(grid, "IdFirma", supplier));
            QTest::keyClick(suppliers->edFiltrare1, Qt::Key_F12);
            return dialog.result();
        }
        // The not-received invoice is taken; the delivery-note lines and the
        // article picker of the line are not.
        auto* lookup = qobject_cast<TFFLookupForm*>(&dialog);
        if (offered.size() == 2 && lookup && grid) {
            EXPECT_TRUE(test::ClickRow(grid, "IdDocument", notReceived));
            QTest::mouseClick(lookup->btnAdauga, Qt::LeftButton);
            return dialog.result();
        }
        return int(QDialog::Rejected);
    });
    QTest::keyClicks(box, letter);
    EXPECT_EQ(filterText, letter);
    EXPECT_TRUE(onlyThatLetter);
    ASSERT_EQ(bo->Master()->fieldByName(QStringLiteral("IdPartener"))->asInteger(), supplier);
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdPunctLucru"))->asInteger(), point);
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("TermenPlata"))->asInteger(), term);
    ASSERT_EQ(offered.size(), 1) << "nothing more before the head is left";
    // Leaving the head for the lines.
    press(f, "acAddDetail");
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Furnizor"), QStringLiteral("Alegeti factura nesosita"), QStringLiteral("Lista avize"),
                                    QStringLiteral("Articole factura")}));
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdDocumentNesosit"))->asInteger(), notReceived);
    EXPECT_EQ(bo->Detail()->recordCount(), 1);
    f->ActionList1Update();
    if (auto* number = test::Control<QLineEdit>(f, "edNumarNesosit"))
        EXPECT_EQ(number->text(), QStringLiteral("S-%1").arg(notReceived));
    // A later post of the head offers nothing again.
    offered.clear();
    ASSERT_TRUE(test::Type(f, "edSerie", QStringLiteral("AB")));
    press(f, "acAddDetail");
    EXPECT_EQ(offered, QStringList{QStringLiteral("Articole factura")});
}

// The list's filter, answered in its dialog as the user does: a field
// clicked, its value picked from its list or typed, ">>>", "Filter". Two
// invoices of the test: a saved one of paper described "abonament" whose
// line's deductibility is not the full one, a confirmed one of toner; each
// condition keeps the invoices it should.
TEST_P(PurchaseInvoiceTest, TheListIsFilteredByTheInvoicesStateAndByWhatTheirLinesHold)
{
    const int toner = scalar(QStringLiteral("select min(IdProdus) from _Produs where CodProdus = 'DEMO-TON'")).toInt();
    ASSERT_GT(toner, 0);
    // The demo company's deductibility types: a new line takes the full one.
    ScopedMessageHook answers([](const MessageRequest&) { return MessageButton::Yes; });
    TFBOFacturaIntrareAlte* bo = newInvoice(QStringLiteral("acFacturaAchizitie"), paper, 1, 10);
    ASSERT_NE(bo, nullptr);
    const QString fullDeduction = QStringLiteral("Deductibil 100%");
    const QString otherDeduction = QStringLiteral("Deductibil 50%");
    EXPECT_EQ(rows(QStringLiteral("select Nume, Cod from _ElemDictionar where IdDic = -542 order by Nume")),
              (QStringList{QStringLiteral("Deductibil 100%|100"), QStringLiteral("Deductibil 50%|50"), QStringLiteral("Nedeductibil|0")}));
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("TipDeductibilitate"))->asString(), fullDeduction);
    // The paper line described and given the other deductibility in its cells.
    wdg::DBGrid* lines = form->DBGrid2();
    ASSERT_TRUE(test::TypeInCell(lines, lines->currentIndex().row(), "Descriere", QStringLiteral("abonament lunar")));
    ASSERT_TRUE(test::PickInCell(lines, lines->currentIndex().row(), "TipDeductibilitate", otherDeduction));
    EXPECT_EQ(save(), QString());
    const int saved = bo->CurrentIdDocument();
    EXPECT_EQ(rows(QStringLiteral("select E.Nume from _ElemDocumentEx X inner join _ElemDocument D on D.IdSpatiu = X.IdSpatiu "
                                  "and D.IdElemDocument = X.IdElemDocument inner join _ElemDictionar E on E.IdElemDic = "
                                  "X.IdTipDeductibilitate where D.IdDocument = %1")
                       .arg(saved)),
              QStringList{otherDeduction});
    ASSERT_NE(saved, 0);
    ASSERT_NE(newInvoice(QStringLiteral("acFacturaAchizitie"), toner, 2, 5), nullptr);
    test::Type(form, "edValDocument", QString::number(writtenTotal(bo), 'f', 4));
    test::Click(form, "chkConfirmat");
    press(form, "acSalveaza");
    const int confirmed = bo->CurrentIdDocument();
    ASSERT_NE(confirmed, saved);
    ASSERT_EQ(numberOf(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(confirmed)), 1.0);
    if (form->InDetailView)
        press(form, "acMasterDetail"); // back to the list
    const QString paperName = scalar(QStringLiteral("select Nume from _Produs where IdProdus = %1").arg(paper)).toString();
    struct Case {
        QString field, value; // a value of the field's list, or typed
        bool savedKept, confirmedKept;
    };
    const QList<Case> cases = {
        {QStringLiteral("Confirmat"), QStringLiteral("Da"), false, true},
        {QStringLiteral("Anulat"), QStringLiteral("Nu"), true, true},
        {QStringLiteral("Produs"), paperName.left(6), true, false},
        {QStringLiteral("Descriere produs"), QStringLiteral("abonam"), true, false},
        {QStringLiteral("Exista deductibilitate de tip"), fullDeduction, false, true},
        {QStringLiteral("Exista deductibilitate de tip"), otherDeduction, true, false},
    };
    for (const Case& c : cases) {
        QStringList shownFields;
        TFilterOrderDialog::ShowHook = [&](TFilterOrderDialog& fd) {
            fd.show();
            QPushButton* add = nullptr;
            QPushButton* remove = nullptr;
            for (QPushButton* b : fd.Pages()->widget(0)->findChildren<QPushButton*>()) {
                if (b->text() == QLatin1String(">>>"))
                    add = b;
                if (b->text() == QLatin1String("<<<"))
                    remove = b;
            }
            EXPECT_TRUE(add && remove);
            if (!add || !remove)
                return int(QDialog::Rejected);
            QListWidget* chosen = fd.SelectedFilters();
            while (chosen->count() > 0) {
                const int before = chosen->count();
                QTest::mouseClick(chosen->viewport(), Qt::LeftButton, {}, chosen->visualItemRect(chosen->item(0)).center());
                QTest::mouseClick(remove, Qt::LeftButton);
                if (chosen->count() == before)
                    break;
            }
            QListWidget* fields = fd.FilterFieldList();
            for (int i = 0; i < fields->count(); ++i)
                shownFields << fields->item(i)->text();
            const auto found = fields->findItems(c.field, Qt::MatchExactly);
            EXPECT_EQ(found.size(), 1) << c.field.toStdString();
            if (found.isEmpty())
                return int(QDialog::Rejected);
            QTest::mouseClick(fields->viewport(), Qt::LeftButton, {}, fields->visualItemRect(found.first()).center());
            if (fd.LookupBox()->isVisibleTo(&fd)) {
                EXPECT_TRUE(test::PickIn(fd.OperandBox(), QStringLiteral("="), Qt::MatchExactly));
                EXPECT_TRUE(test::PickIn(fd.LookupBox(), c.value, Qt::MatchExactly)) << c.value.toStdString();
            } else {
                EXPECT_TRUE(test::PickIn(fd.OperandBox(), QStringLiteral("starts with"), Qt::MatchExactly));
                fd.ValueEdit()->clear();
                QTest::keyClicks(fd.ValueEdit(), c.value);
            }
            QTest::mouseClick(add, Qt::LeftButton);
            EXPECT_EQ(chosen->count(), 1) << c.field.toStdString();
            fd.hide();
            return int(QDialog::Accepted);
        };
        test::Said said;
        press(form, "acFiltreaza");
        TFilterOrderDialog::ShowHook = nullptr;
        ASSERT_TRUE(bo->Master()->isActive()) << c.field.toStdString() << ": " << said.text();
        ds::DataSet* list = bo->Master();
        EXPECT_EQ(list->locate(QStringLiteral("IdDocument"), saved), c.savedKept) << c.field.toStdString() << " " << c.value.toStdString();
        EXPECT_EQ(list->locate(QStringLiteral("IdDocument"), confirmed), c.confirmedKept)
            << c.field.toStdString() << " " << c.value.toStdString();
    }
}

// A line received short needs its reason; "Tip Diferente" then prints the
// reception differences of the saved invoice: 8 of the 10 units billed
// came, -2 at 10.00 is -20.00.
TEST_P(PurchaseInvoiceTest, TheReceptionDifferencesArePrintedWithTheirReason)
{
    TFBOFacturaIntrareAlte* bo = newInvoice(QStringLiteral("acFacturaAchizitie"), paper, 10, 10);
    ASSERT_NE(bo, nullptr);
    wdg::DBGrid* lines = form->DBGrid2();
    const int row = lines->currentIndex().row();
    {
        test::Said said;
        test::TypeInCell(lines, row, "Cant", QStringLiteral("8"));
        press(form, "acSalveaza");
        EXPECT_NE(said.text().find("Introduceti motivul diferentei"), std::string::npos) << said.text();
    }
    EXPECT_TRUE(test::TypeInCell(lines, row, "MotivDif", QStringLiteral("Sparte la transport")));
    EXPECT_EQ(save(), QString());
    ASSERT_NE(bo->CurrentIdDocument(), 0);
    test::PrintCapture printed(common(), QStringLiteral(PV_APP_REPORTS));
    test::Said said;
    ASSERT_TRUE(test::ClickAction(form, "acTiparireDiferente"));
    EXPECT_EQ(said.text(), std::string());
    ASSERT_EQ(printed.texts.size(), 1);
    const QString paperName = scalar(QStringLiteral("select Nume from _Produs where IdProdus = %1").arg(paper)).toString();
    test::ExpectPrinted(printed.texts[0], {QStringLiteral("Proces verbal de constatare a diferentelor la receptie"),
                                           QStringLiteral("%1 10.000 8.000 -2.000 10.0000 -20.00 Sparte la transport").arg(paperName)});
}

TEST_P(PurchaseInvoiceTest, TheArticlePickerFiltersByNameOrCodeAndAsksAboutAProductAlreadyOnTheInvoice)
{
    EXPECT_TRUE(FindClass(QStringLiteral("TFFFacturaIntrareAlteProdus")).has_value()) << "sales open it by name";
    TFBOFacturaIntrareAlte* bo = newInvoice(QStringLiteral("acFacturaAchizitie"), paper, 1, 10);
    ASSERT_NE(bo, nullptr);
    const QString code = scalar(QStringLiteral("select CodProdus from _Produs where IdProdus = %1").arg(paper)).toString();
    QStringList asked;
    MessageButton answer = MessageButton::No;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        asked << r.text;
        return answer;
    });
    bool stayedOpen = false;
    int shown = 0;
    {
        ScopedModalHook pick([&](QDialog& dialog) {
            ++shown;
            auto* picker = qobject_cast<TFFFacturaIntrareAlteProdus*>(&dialog);
            EXPECT_NE(picker, nullptr);
            if (!picker)
                return int(QDialog::Rejected);
            EXPECT_EQ(picker->windowTitle(), QStringLiteral("Articole factura"));
            dialog.show();
            // A name nothing has: nothing to add.
            QTest::keyClicks(picker->NameBox(), QStringLiteral("zzz-nimic"));
            EXPECT_FALSE(picker->acAdauga->isEnabled());
            picker->NameBox()->clear();
            QTest::keyClicks(picker->CodeBox(), code);
            EXPECT_EQ(bo->ProdusIntrareAll()->recordCount(), 1);
            EXPECT_EQ(bo->ProdusIntrareAll()->fieldByName(QStringLiteral("IdProdus"))->asInteger(), paper);
            // Already on the invoice: No keeps the picker open, Yes adds it.
            QTest::keyClick(picker->CodeBox(), Qt::Key_F12);
            stayedOpen = dialog.isVisible();
            answer = MessageButton::Yes;
            QTest::keyClick(picker->CodeBox(), Qt::Key_F12);
            EXPECT_FALSE(dialog.isVisible());
            return dialog.result();
        });
        press(form, "acAddDetail");
    }
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Acest produs a mai fost introdus.\r\nDoriti sa continuati?"),
                                  QStringLiteral("Acest produs a mai fost introdus.\r\nDoriti sa continuati?")}));
    EXPECT_EQ(bo->Detail()->recordCount(), 2);
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("IdProdus"))->asInteger(), paper);
    // The next pick starts on the whole list, its boxes empty.
    {
        ScopedModalHook look([&](QDialog& dialog) {
            auto* picker = qobject_cast<TFFFacturaIntrareAlteProdus*>(&dialog);
            dialog.show();
            EXPECT_TRUE(picker && picker->CodeBox()->text().isEmpty());
            EXPECT_GT(bo->ProdusIntrareAll()->recordCount(), 1);
            return int(QDialog::Rejected);
        });
        press(form, "acAddDetail");
    }
    EXPECT_EQ(bo->Detail()->recordCount(), 2) << "a cancelled pick adds no line";
}

TEST_P(PurchaseInvoiceTest, ASponsorshipsDeductionsAreDatedDocumentsUnderItWithinItsValue)
{
    TFBOFacturaIntrareAlte* bo = newInvoice(QStringLiteral("acSponsorizari"), paper, 1, 1000);
    ASSERT_NE(bo, nullptr);
    auto* f = openScreen<TFFFacturaIntrareAlte>(QStringLiteral("acSponsorizari"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    test::Said said;
    ASSERT_TRUE(test::Type(f, "edValDocument", QStringLiteral("1000")));
    press(f, "acSalveaza");
    const int sponsorship = bo->CurrentIdDocument();
    const QDate day = bo->Master()->fieldByName(QStringLiteral("DataDocument"))->asDateTime().date();
    auto* grid = f->findChild<wdg::DBGrid*>(QStringLiteral("grdDeduceri"));
    auto* nav = f->findChild<wdg::DBNavigator*>(QStringLiteral("grdDeduceriNavigator"));
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(grid->columns().indexOf(QStringLiteral("ValDocument")), 1);
    ds::DataSet* rowsOf = bo->DeducereSponsorizari();
    ASSERT_TRUE(rowsOf->isActive());
    auto total = [&] { return bo->DeductionsTotal(); };
    // Typed into the deductions' grid: a refusal is what the screen says.
    const auto type = [&](const char* field, const QString& text) {
        said.lines.clear();
        EXPECT_TRUE(test::TypeInCell(grid, grid->currentIndex().row(), field, text));
        return said.lines.join(QLatin1Char('\n'));
    };
    const auto dateText = [](const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); };
    const auto addDeduction = [&](const QDate& date) {
        QTest::mouseClick(nav->button(wdg::DBNavigator::Insert), Qt::LeftButton);
        EXPECT_EQ(type("DataDocument", dateText(date)), QString());
    };
    // A deduction dated before the sponsorship is refused; the same day is not.
    QTest::mouseClick(nav->button(wdg::DBNavigator::Insert), Qt::LeftButton);
    EXPECT_EQ(type("DataDocument", dateText(day.addDays(-1))),
              QStringLiteral("Trebuie sa se introduca o data a deducerii mai mare decat data documentului!"));
    EXPECT_EQ(type("DataDocument", dateText(day)), QString());
    // 100 typed, then 150 before saving: the total follows the row.
    EXPECT_EQ(type("ValDocument", QStringLiteral("100")), QString());
    EXPECT_EQ(total(), Money::fromInt(100));
    EXPECT_EQ(type("ValDocument", QStringLiteral("150")), QString());
    if (rowsOf->state() != ds::DataSetState::Browse)
        QTest::mouseClick(nav->button(wdg::DBNavigator::Post), Qt::LeftButton);
    EXPECT_EQ(total(), Money::fromInt(150));
    // Up to the sponsorship's value exactly; one more unit is refused.
    addDeduction(day.addDays(30));
    EXPECT_EQ(type("ValDocument", QStringLiteral("850")), QString());
    QTest::mouseClick(nav->button(wdg::DBNavigator::Post), Qt::LeftButton);
    EXPECT_EQ(total(), Money::fromInt(1000));
    addDeduction(day.addDays(60));
    // Refused; Enter then moves on past the row's last cell, which would
    // post it: a row without a value is not posted.
    EXPECT_EQ(type("ValDocument", QStringLiteral("1")).toStdString(),
              "Totalul deducerilor trebuie sa fie mai mic decat valoarea sponzorizarii!\n"
              "Introduceti valoarea deducerii!");
    // The refused row keeps no value: it is neither posted nor saved, and
    // the sponsorship's stored deductions stay the two above.
    const QString storedCount = QStringLiteral("select count(*) from _DocumentXDocument where IdDocument = %1 and Tip = 'Sponsorizari'").arg(sponsorship);
    for (QWidget* e : grid->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            QTest::keyClick(e, Qt::Key_Escape);
    said.lines.clear();
    QTest::mouseClick(nav->button(wdg::DBNavigator::Post), Qt::LeftButton);
    EXPECT_EQ(said.lines.join(QLatin1Char('\n')), QStringLiteral("Introduceti valoarea deducerii!"));
    EXPECT_EQ(rowsOf->state(), ds::DataSetState::Insert);
    said.lines.clear();
    press(f, "acSalveaza");
    EXPECT_EQ(said.lines.join(QLatin1Char('\n')), QStringLiteral("Introduceti valoarea deducerii!")) << "a deduction without a value is not saved";
    EXPECT_EQ(rows(storedCount), QStringList{QStringLiteral("0")});
    // Escape on the grid takes the row off.
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_EQ(rowsOf->recordCount(), 2);
    EXPECT_EQ(total(), Money::fromInt(1000));
    press(f, "acSalveaza");
    const QString stored = QStringLiteral(
        "select D.IdTipTran, D.IsConfirmat, D.IsAnulat, X.Tip from _DocumentXDocument X inner join _Document D on D.IdSpatiu = "
        "X.IdSpatiuChild and D.IdDocument = X.IdDocumentChild where X.IdDocument = %1 order by D.ValDocument");
    EXPECT_EQ(rows(stored.arg(sponsorship)),
              (QStringList{QStringLiteral("-11001001|0|0|Sponsorizari"), QStringLiteral("-11001001|0|0|Sponsorizari")}));
    const QString values = QStringLiteral("select D.IdDocument from _DocumentXDocument X inner join _Document D on D.IdSpatiu = "
                                          "X.IdSpatiuChild and D.IdDocument = X.IdDocumentChild where X.IdDocument = %1 "
                                          "order by D.ValDocument");
    const QStringList ids = rows(values.arg(sponsorship));
    ASSERT_EQ(ids.size(), 2);
    // Editing a deduction changes its own document only; deleting one takes
    // its document and its link.
    ASSERT_TRUE(test::ClickRow(grid, "IdDocumentChild", ids[0].toInt()));
    EXPECT_EQ(type("ValDocument", QStringLiteral("50")), QString());
    QTest::mouseClick(nav->button(wdg::DBNavigator::Post), Qt::LeftButton);
    EXPECT_EQ(total(), Money::fromInt(900));
    ASSERT_TRUE(test::ClickRow(grid, "IdDocumentChild", ids[1].toInt()));
    QTest::mouseClick(nav->button(wdg::DBNavigator::Delete), Qt::LeftButton);
    EXPECT_EQ(total(), Money::fromInt(50));
    press(f, "acSalveaza");
    EXPECT_EQ(rows(values.arg(sponsorship)), QStringList{ids[0]});
    EXPECT_NEAR(numberOf(QStringLiteral("select ValDocument from _Document where IdDocument = %1").arg(ids[0])), 50, 0.0001);
    EXPECT_EQ(numberOf(QStringLiteral("select count(*) from _Document where IdDocument = %1").arg(ids[1])), 0.0);
    // Read again from the database, the head's total is the stored deductions'.
    bo->OpenDocument(bo->CurrentIdSpatiu(), sponsorship);
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("ValDeducere"))->asMoney(), Money::fromInt(50));
    EXPECT_EQ(total(), Money::fromInt(50));
}

// A foreign supplier's invoice typed on its screen: the customs percents
// typed in the lines' grid go into the line's import VAT, the acquisition
// type "ACH_150" picked in the head keeps that VAT out of what the supplier
// is owed, the declaration chosen in "DVI" gives its currency and rate (and
// goes when the work point changes), and a copy keeps the customs percents
// but not the declaration.
TEST_P(PurchaseInvoiceTest, AForeignInvoicesVatIsOnDutyAndCommissionAndItsDeclarationGivesItsRate)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (970150, 'Import ACH 150', -702, 1, "
                               "'ACH_150'), (970151, 'Import cu TVA', -702, 1, 'ACH_100')"));
    con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv) values (970152, %1, 'ZZ Vama', 1)").arg(supplier));
    TFBOFacturaIntrareAlte* bo = newInvoice(QStringLiteral("acFacturaFurnizorExtern"), paper, 10, 12.3456);
    ASSERT_NE(bo, nullptr);
    test::Said said;
    ds::DataSet* d = bo->Detail();
    ds::DataSet* m = bo->Master();
    wdg::DBGrid* grid = form->DBGrid2();
    const int row = grid->currentIndex().row();
    const QString vat19 = scalar(QStringLiteral("select min(E.Denumire) from _TVAEx E inner join _TVA T on T.IdTVA = E.IdTVA "
                                                "where E.IsActiv = 1 and T.Valoare = 19 and E.Cod not like 'TI%'"))
                              .toString();
    ASSERT_FALSE(vat19.isEmpty());
    ASSERT_TRUE(test::PickInCell(grid, row, "CodTVALK", vat19));
    ASSERT_TRUE(test::TypeInCell(grid, row, "ProcTaxaVamala", QStringLiteral("10")));
    ASSERT_TRUE(test::TypeInCell(grid, row, "ProcComisionVamal", QStringLiteral("2")));
    said.lines.clear();
    ASSERT_TRUE(test::TypeInCell(grid, row, "ProcTaxaVamala", QStringLiteral("101")));
    EXPECT_EQ(said.lines.value(0), QStringLiteral("Procentul trebuie sa fie intre 0 si 100"));
    for (QWidget* e : grid->viewport()->findChildren<QLineEdit*>()) // Escape on the refused cell
        if (e->isVisible())
            QTest::keyClick(e, Qt::Key_Escape);
    EXPECT_EQ(d->fieldByName(QStringLiteral("ProcTaxaVamala"))->asMoney(), Money::fromInt(10));
    EXPECT_EQ(d->fieldByName(QStringLiteral("ProcTVA"))->asMoney(), Money::fromInt(19));
    // 10 x 12.3456 kept at four decimals; the import VAT on value, duty and
    // commission: 123.456 x 1.12 x 0.19 = 26.2714368.
    EXPECT_EQ(d->fieldByName(QStringLiteral("Valoare"))->asMoney(), Money::fromDouble(123.456));
    EXPECT_EQ(d->fieldByName(QStringLiteral("ValTVA"))->asMoney(), Money::fromDouble(26.2714));
    // Whatever the acquisition type picked in the head, a line with customs
    // duty or commission is an import: its VAT is owed to customs, none of
    // it to the supplier.
    struct Case {
        const char* type;
        double payable;
    };
    for (const Case& c : {Case{"Import cu TVA", 123.456}, Case{"Import ACH 150", 123.456}}) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(test::Pick(form, "lcbTipAchizitie", QString::fromLatin1(c.type)));
        EXPECT_NEAR(m->fieldByName(QStringLiteral("ValTVA"))->asFloat(), 26.2714, 0.00001);
        EXPECT_NEAR(m->fieldByName(QStringLiteral("ValDePlata"))->asFloat(), c.payable, 0.00001);
    }
    // A confirmed declaration of the work point, chosen in "DVI": the
    // invoice takes its currency and rate, and the link is saved with it.
    const int point = m->fieldByName(QStringLiteral("IdPunctLucru"))->asInteger();
    const int declaration = 991900;
    const QVariant euro = scalar(QStringLiteral("select min(IdValuta) from _Valuta where Nume <> 'RON'"));
    ASSERT_FALSE(euro.isNull());
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, IdTipTran, "
                               "IdPunctLucru, NumarDocument, ValDocument, Curs, IdValuta) values (1, %1, current_date, 0, 1, 702, -353, %2, "
                               "'DVI-7', 5000, 4.9731, %3)")
                    .arg(declaration)
                    .arg(point)
                    .arg(euro.toString()));
    con.execute(QStringLiteral("insert into _DocumentVamal (IdSpatiu, IdDocument, ValTotFacturi) values (1, %1, 4000)").arg(declaration));
    const auto pickDeclaration = [&] {
        bool clicked = false;
        ScopedModalHook pick([&](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("DVI"));
            dialog.show();
            clicked = test::GoToRow(dialog.findChild<wdg::DBGrid*>(), "IdDocument", declaration);
            EXPECT_TRUE(test::Click(&dialog, "btnOK"));
            return dialog.result();
        });
        press(form, "acAlegeDVI");
        return clicked;
    };
    ASSERT_TRUE(pickDeclaration());
    EXPECT_EQ(m->fieldByName(QStringLiteral("Curs"))->asMoney(), Money::fromDouble(4.9731));
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdValuta"))->asInteger(), euro.toInt());
    said.lines.clear();
    press(form, "acSalveaza");
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    const int invoice = bo->CurrentIdDocument();
    const QString link = QStringLiteral("select count(*) from _DocumentXDocument where IdDocument = %1 and IdDocumentChild = %2");
    EXPECT_EQ(numberOf(link.arg(declaration).arg(invoice)), 1.0);
    const QString customs = QStringLiteral("select V.ProcTaxaVamala, V.ProcComisionVamal from _ElemDocumentVamal V inner join _ElemDocument L "
                                           "on L.IdSpatiu = V.IdSpatiu and L.IdElemDocument = V.IdElemDocument where L.IdDocument = %1");
    EXPECT_EQ(rows(customs.arg(invoice)).size(), 1);
    EXPECT_EQ(numberOf(customs.arg(invoice)), 10.0);

    // "Creeaza factura similara": a foreign invoice again, in the same
    // currency and rate, its line's customs percents kept, no declaration.
    said.lines.clear();
    press(form, "acCloneazaFactura");
    EXPECT_EQ(said.lines, QStringList{QStringLiteral("Doriti sa creati o factura similara?")});
    const int copy = bo->CurrentIdDocument();
    ASSERT_NE(copy, invoice);
    ASSERT_NE(copy, 0);
    EXPECT_EQ(rows(QStringLiteral("select IdTipTran, IsConfirmat, IdValuta from _Document where IdDocument = %1").arg(copy)),
              QStringList{QStringLiteral("-354|0|%1").arg(euro.toInt())});
    EXPECT_DOUBLE_EQ(numberOf(QStringLiteral("select Curs from _Document where IdDocument = %1").arg(copy)), 4.9731);
    EXPECT_EQ(rows(customs.arg(copy)), rows(customs.arg(invoice)));
    EXPECT_EQ(numberOf(QStringLiteral("select count(*) from _DocumentXDocument where IdDocumentChild = %1").arg(copy)), 0.0);
    // Only a foreign supplier's invoice is copied by its procedure.
    {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), 1);
        p.set(QStringLiteral("@IdDocument"), scalar(QStringLiteral("select min(IdDocument) from _Document where IdTipTran = 819")).toInt());
        p.set(QStringLiteral("@DataDocument"), QDateTime(QDate::currentDate(), QTime(0, 0)));
        p.set(QStringLiteral("@IdDocumentNew"), QVariant());
        try {
            con.callProcedure(QStringLiteral("_C_CloneazaFacturaFurnizorExtern"), p);
            ADD_FAILURE() << "a supplier invoice copied as a foreign one";
        } catch (const std::exception& e) {
            EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("Documentul nu este o factura furnizor extern!")), -1) << e.what();
        }
    }
    // A new invoice (no lines yet, so its work point may change): a
    // declaration picked, then another work point, and the declaration goes.
    press(form, form->InDetailView ? "acAddMasterFromDetail" : "acNewMaster");
    ASSERT_EQ(bo->Detail()->recordCount(), 0);
    ASSERT_TRUE(test::Pick(form, "lcbFurnizor", scalar(QStringLiteral("select Nume from _Firma where IdFirma = %1").arg(supplier)).toString()));
    ASSERT_EQ(m->fieldByName(QStringLiteral("IdPunctLucru"))->asInteger(), point);
    ASSERT_TRUE(pickDeclaration());
    EXPECT_EQ(bo->DVI()->recordCount(), 1);
    const QString otherPoint = scalar(QStringLiteral("select min(Nume) from _PunctLucru where IdFirma = %1 and IsActiv = 1 and "
                                                     "Nume <> (select Nume from _PunctLucru where IdPunctLucru = %2)")
                                          .arg(supplier)
                                          .arg(point))
                                   .toString();
    ASSERT_TRUE(test::Pick(form, "lcbPunctLucru", otherPoint));
    EXPECT_NE(m->fieldByName(QStringLiteral("IdPunctLucru"))->asInteger(), point) << said.text();
    EXPECT_EQ(bo->DVI()->recordCount(), 0);
    {
        test::Said yes(MessageButton::Yes);
        press(form, "acAnuleaza");
    }

    // Deleted, the saved invoice takes its lines' customs rows with it.
    const QString space = scalar(QStringLiteral("select IdSpatiu from _Document where IdDocument = %1").arg(invoice)).toString();
    const QStringList lineIds = rows(QStringLiteral("select cast(IdElemDocument as varchar(20)) from _ElemDocument "
                                                    "where IdSpatiu = %1 and IdDocument = %2").arg(space).arg(invoice));
    ASSERT_FALSE(lineIds.isEmpty());
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), space.toInt());
    p.set(QStringLiteral("@IdDocument"), invoice);
    con.callProcedure(QStringLiteral("_DeleteDocument"), p);
    EXPECT_EQ(numberOf(QStringLiteral("select count(*) from _ElemDocumentVamal where IdSpatiu = %1 and IdElemDocument in (%2)")
                           .arg(space, lineIds.join(QLatin1Char(',')))),
              0.0);
}

// "Alocare pe perioada" spreads a stored service line's value over months;
// an invoice with unsaved changes must be saved first, and a line of goods
// is refused; once the invoice is confirmed the dialog only shows the rows.
TEST_P(PurchaseInvoiceTest, ALinesValueIsSpreadOverMonthsInThePeriodDialogReadOnlyOnceConfirmed)
{
    const int service = scalar(QStringLiteral("select min(IdProdus) from _Produs where IsActiv = 1 and IsServici = 1 "
                                              "and coalesce(CodProdus, '') <> ''"))
                            .toInt();
    ASSERT_GT(service, 0);
    TFBOFacturaIntrareAlte* bo = newInvoice(QStringLiteral("acFacturaAchizitie"), paper, 1, 100);
    ASSERT_NE(bo, nullptr);
    addLineByCode(service);
    wdg::DBGrid* lines = form->DBGrid2();
    ASSERT_TRUE(test::TypeInCell(lines, lines->currentIndex().row(), "CantDoc", QStringLiteral("1")));
    ASSERT_TRUE(test::TypeInCell(lines, lines->currentIndex().row(), "PretDoc", QStringLiteral("1000")));
    auto* f = form;
    QStringList said;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        said << r.text;
        return MessageButton::Yes;
    });
    int shown = 0;
    ScopedModalHook counted([&](QDialog&) {
        ++shown;
        return int(QDialog::Rejected);
    });
    // Unsaved, then a line of goods: refused, no dialog.
    pressAction(f, f->acAlocarePePerioada());
    EXPECT_EQ(said, QStringList{QStringLiteral("Salvati modificarile (fara a confirma) inainte de a face aceasta operatie!")});
    said.clear();
    press(f, "acSalveaza");
    ASSERT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(test::ClickRow(lines, "IdProdus", paper));
    pressAction(f, f->acAlocarePePerioada());
    EXPECT_EQ(said, QStringList{QStringLiteral("Operatiune disponibila numai pentru servicii si obiecte de inventar!")});
    EXPECT_EQ(shown, 0);
    said.clear();
    ASSERT_TRUE(test::ClickRow(lines, "IdProdus", service));
    {
        ScopedModalHook spread([&](QDialog& dialog) {
            auto* period = qobject_cast<TFFFacturaAlocarePerioada*>(&dialog);
            EXPECT_NE(period, nullptr);
            if (!period)
                return int(QDialog::Rejected);
            EXPECT_EQ(period->windowTitle(), QStringLiteral("Alocare cheltuiala pe perioada (Elemente)"));
            dialog.show();
            EXPECT_TRUE(period->btnAloca()->isVisibleTo(period));
            period->seLuni()->selectAll();
            QTest::keyClicks(period->seLuni(), QStringLiteral("3"));
            test::TypeDate(period->dtpStart(), QDate(2026, 1, 15));
            QTest::mouseClick(period->btnAloca(), Qt::LeftButton);
            QTest::mouseClick(period->btnInchide(), Qt::LeftButton);
            return period->result();
        });
        pressAction(f, f->acAlocarePePerioada());
    }
    // Three months of 1,000.00: 333.33, 333.33 and the rest, each dated the
    // month's end.
    ds::DataSet rows;
    rows.cloneCursor(*bo->ElemDocXActiune(), true, false);
    QStringList months;
    for (rows.first(); !rows.eof(); rows.next())
        months << rows.fieldByName(QStringLiteral("DataActiune"))->asDateTime().date().toString(Qt::ISODate) + QLatin1Char(' ')
                      + QString::number(rows.fieldByName(QStringLiteral("Val1"))->asMoney().toDouble(), 'f', 2);
    EXPECT_EQ(months, (QStringList{QStringLiteral("2026-01-31 333.33"), QStringLiteral("2026-02-28 333.33"),
                                   QStringLiteral("2026-03-31 333.34")}));
    // Confirmed, the dialog shows the rows without "Aloca pe ".
    confirmWithTyped(writtenTotal(bo));
    ASSERT_EQ(numberOf(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(bo->CurrentIdDocument())), 1.0)
        << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(numberOf(QStringLiteral("select count(*) from _DocumentXActiune A inner join _ElemDocument E on E.IdSpatiu = A.IdSpatiu "
                                      "and E.IdElemDocument = A.IdElemDocument where E.IdDocument = %1 and E.IdProdus = %2")
                           .arg(bo->CurrentIdDocument())
                           .arg(service)),
              3.0);
    bool allocateShown = true;
    ASSERT_TRUE(test::ClickRow(lines, "IdProdus", service));
    {
        ScopedModalHook look([&](QDialog& dialog) {
            auto* period = qobject_cast<TFFFacturaAlocarePerioada*>(&dialog);
            allocateShown = period && period->btnAloca()->isVisibleTo(period);
            return int(QDialog::Rejected);
        });
        pressAction(f, f->acAlocarePePerioada());
    }
    EXPECT_FALSE(allocateShown);
}

// "Rata leasing" offers the supplier's open leasing rates alone, makes a
// line of the picked one (its article picked as any line's: one unit at
// capital, interest and CASCO) linked as billed whole; a rate already on
// the invoice is not taken twice, a billed one is no longer offered, and
// one billed meanwhile by another invoice refuses the save.
TEST_P(PurchaseInvoiceTest, ALeasingRateOfTheSupplierBecomesALineAndIsBilledOnce)
{
    ASSERT_GT(supplier, 0);
    ASSERT_GT(paper, 0);
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _C_ContractLeasing (IdSpatiu, IdContractLeasing, Numar, Data, Stare, ProcDeduc, IdPartener) "
                               "values (1, 870500, 'LS-9', '2026-01-05 00:00:00', 1, 100, %1), "
                               "(1, 870501, 'LS-ALT', '2026-01-05 00:00:00', 1, 100, null)")
                    .arg(supplier));
    con.execute(QStringLiteral("insert into _C_ContractLeasingScadentar (IdSpatiu, IdContractLeasing, Numar, Capital, Dobanda, Casco, "
                               "ProcTVA, DataFactura) values (1, 870500, 1, 900, 100, 50, 19, '2026-03-01 00:00:00'), "
                               "(1, 870500, 2, 905, 95, 50, 19, '2026-04-01 00:00:00'), "
                               "(1, 870501, 1, 10, 0, 0, 19, '2026-03-01 00:00:00')"));
    const QString paperCode = scalar(QStringLiteral("select CodProdus from _Produs where IdProdus = %1").arg(paper)).toString();
    // "Rata leasing" with the rate `number` picked: answers the rates
    // offered ("contract|rate") and what the screen said.
    auto billRate = [&](TFBOFacturaIntrareAlte* bo, int number, QStringList* offered) {
        test::Said said;
        ScopedModalHook pick([&](QDialog& dialog) {
            if (auto* picker = qobject_cast<TFFFacturaIntrareAlteProdus*>(&dialog)) {
                dialog.show();
                QTest::keyClicks(picker->CodeBox(), paperCode);
                QTest::keyClick(picker->CodeBox(), Qt::Key_F12);
                return dialog.result();
            }
            QStringList ids;
            const bool picked = PickRate(dialog, 870500, number, &ids);
            for (const QString& id : ids)
                offered->append(id.section(QLatin1Char('|'), 2) + QLatin1Char('|') + id.section(QLatin1Char('|'), 1, 1));
            return picked ? dialog.result() : int(QDialog::Rejected);
        });
        form->ActionList1Update();
        EXPECT_TRUE(form->acRataLeasing()->isVisible() && form->acRataLeasing()->isEnabled());
        pressAction(form, form->acRataLeasing());
        return said.lines.join(QLatin1Char('\n'));
    };
    const QString linksOf = QStringLiteral("select Numar, Tip, cast(round(Valoare) as integer) from _C_ContractLeasingScadentarXFactura "
                                           "where IdDocument = %1 order by Numar");

    TFBOFacturaIntrareAlte* bo = newInvoice(QStringLiteral("acFacturaAchizitie"), paper, 1, 10);
    ASSERT_NE(bo, nullptr);
    // The paper is on the invoice already: the article picker asks, as
    // for any line, and nothing else is said.
    const QString again = QStringLiteral("Acest produs a mai fost introdus");
    QStringList offered;
    EXPECT_TRUE(billRate(bo, 1, &offered).startsWith(again));
    EXPECT_TRUE(offered.contains(QStringLiteral("LS-9|1")) && offered.contains(QStringLiteral("LS-9|2")));
    EXPECT_TRUE(offered.filter(QStringLiteral("LS-ALT")).isEmpty()) << "the supplier's contracts alone";
    ds::DataSet* d = bo->Detail();
    ASSERT_EQ(d->recordCount(), 2);
    EXPECT_EQ(d->fieldByName(QStringLiteral("IdProdus"))->asInteger(), paper);
    EXPECT_EQ(d->fieldByName(QStringLiteral("CantDoc"))->asMoney(), Money::fromInt(1));
    EXPECT_EQ(d->fieldByName(QStringLiteral("PretDoc"))->asMoney(), Money::fromInt(1050)) << "900 + 100 + CASCO 50";
    EXPECT_EQ(d->fieldByName(QStringLiteral("Descriere"))->asString(), QStringLiteral("Rata 1 contract leasing LS-9"));
    TQivClientDataSet* links = bo->ScadentaLeasing();
    ASSERT_EQ(links->recordCount(), 1);
    EXPECT_EQ(links->fieldByName(QStringLiteral("IdElemDocument"))->value(), d->fieldByName(QStringLiteral("IdElemDocument"))->value());
    // The same rate again: refused before any line is made.
    offered.clear();
    EXPECT_EQ(billRate(bo, 1, &offered), QStringLiteral("Aceasta rata a mai fost introdusa!"));
    EXPECT_EQ(d->recordCount(), 2);
    save();
    const int first = bo->CurrentIdDocument();
    EXPECT_EQ(rows(linksOf.arg(first)), QStringList{QStringLiteral("1|T|1050")});

    // A second invoice is offered rate 2 alone and picks it; meanwhile
    // another invoice bills rate 2 whole: the save is refused.
    bo = newInvoice(QStringLiteral("acFacturaAchizitie"), paper, 1, 10);
    ASSERT_NE(bo, nullptr);
    offered.clear();
    EXPECT_TRUE(billRate(bo, 2, &offered).startsWith(again));
    EXPECT_FALSE(offered.contains(QStringLiteral("LS-9|1"))) << "billed";
    EXPECT_TRUE(offered.contains(QStringLiteral("LS-9|2")));
    ASSERT_EQ(bo->ScadentaLeasing()->recordCount(), 1);
    con.execute(QStringLiteral("insert into _C_ContractLeasingScadentarXFactura (IdSpatiu, IdContractLeasing, Numar, IdDocument, Tip, "
                               "Valoare, IdElemDocument) values (1, 870500, 2, %1, 'T', 1050, -1)")
                    .arg(first));
    EXPECT_NE(save().indexOf(QStringLiteral("Rata 2 a contractului LS-9 a mai fost facturata!")), -1);
    EXPECT_EQ(rows(linksOf.arg(first)), (QStringList{QStringLiteral("1|T|1050"), QStringLiteral("2|T|1050")}));
    EXPECT_EQ(numberOf(QStringLiteral("select count(*) from _C_ContractLeasingScadentarXFactura where IdDocument <> %1").arg(first)), 0.0)
        << "nothing of the refused save is written";
    // The rate's line deleted takes its link: the invoice saves, billing nothing.
    ds::DataSet* d2 = bo->Detail();
    ASSERT_TRUE(test::ClickRow(form->DBGrid2(), "Descriere", QStringLiteral("Rata 2 contract leasing LS-9")));
    {
        test::Said said;
        form->ActionList1Update();
        press(form, "acDeleteDetail");
    }
    EXPECT_EQ(d2->recordCount(), 1);
    EXPECT_EQ(bo->ScadentaLeasing()->recordCount(), 0);
    EXPECT_EQ(save().indexOf(QStringLiteral("facturata")), -1);
    EXPECT_FALSE(bo->HasChanges());
    EXPECT_EQ(numberOf(QStringLiteral("select count(*) from _C_ContractLeasingScadentarXFactura where IdDocument <> %1").arg(first)), 0.0);
}

// "Investitii": the current line is charged to an investment under way
// picked from the list, at the line's value, which is then typed down;
// a line takes one investment; the row is saved with the invoice, counts
// among the investment's costs once the invoice is confirmed (the dialog
// then only shows it) and goes with its line.
TEST_P(PurchaseInvoiceTest, ALineIsChargedToAnInvestmentOnTheScreen)
{
    ASSERT_GT(supplier, 0);
    ASSERT_GT(paper, 0);
    const int investment = scalar(QStringLiteral("select min(I.IdInvestitie) from _MF_Investitie I join _ElemDictionar S "
                                                 "on S.IdElemDic = I.IdStare where S.Cod = 'A'"))
                               .toInt();
    ASSERT_NE(investment, 0) << "the demo has an investment under way";
    TFBOFacturaIntrareAlte* bo = newInvoice(QStringLiteral("acFacturaAchizitie"), paper, 2, 50);
    ASSERT_NE(bo, nullptr);
    // The dialog driven by `inside`; the investments list answered by
    // picking `pick` (0: none offered is picked). What the screen said.
    QStringList offered;
    auto investments = [&](const std::function<void(TFFAlocariInvestitii*)>& inside, int pick) {
        test::Said said;
        ScopedModalHook hook([&](QDialog& dialog) {
            if (auto* d = qobject_cast<TFFAlocariInvestitii*>(&dialog)) {
                dialog.show();
                inside(d);
                return int(QDialog::Accepted);
            }
            // The investments' list: its row clicked, then "Adauga (F12)".
            auto* lookup = qobject_cast<TFFLookupForm*>(&dialog);
            auto* grid = dialog.findChild<wdg::DBGrid*>();
            ds::DataSet* list = grid && grid->dataSource() ? grid->dataSource()->dataSet() : nullptr;
            EXPECT_TRUE(lookup && list);
            if (!lookup || !list)
                return int(QDialog::Rejected);
            offered.clear();
            for (list->first(); !list->eof(); list->next())
                offered << list->fieldByName(QStringLiteral("IdInvestitie"))->asString();
            dialog.show();
            if (!pick || !test::ClickRow(grid, "IdInvestitie", pick))
                return int(QDialog::Rejected);
            QTest::keyClick(lookup->edFiltrare1, Qt::Key_F12);
            return dialog.result();
        });
        form->ActionList1Update();
        EXPECT_TRUE(form->acInvestitii()->isVisible() && form->acInvestitii()->isEnabled());
        pressAction(form, form->acInvestitii());
        return said.lines.join(QLatin1Char('\n'));
    };
    const QString chargedRows = QStringLiteral("select X.IdInvestitie, cast(round(X.Valoare * 100) as integer) from "
                                               "_MF_InvestitieXElemDocument X join _ElemDocument E on E.IdSpatiu = X.IdSpatiu "
                                               "and E.IdElemDocument = X.IdElemDocument where E.IdDocument = %1");
    EXPECT_EQ(investments(
                  [&](TFFAlocariInvestitii* d) {
                      QTest::mouseClick(d->btnAdauga(), Qt::LeftButton);
                      ASSERT_EQ(bo->DetailXInvestitie()->recordCount(), 1);
                      EXPECT_EQ(bo->DetailXInvestitie()->fieldByName(QStringLiteral("Valoare"))->asMoney(), Money::fromInt(100))
                          << "the line's value";
                      test::TypeInCell(d->AllocationsGrid(), 0, "Valoare", QStringLiteral("80"));
                      // A second investment for the same line is refused.
                      QTest::mouseClick(d->btnAdauga(), Qt::LeftButton);
                      QTest::mouseClick(d->btnInchide(), Qt::LeftButton);
                  },
                  investment),
              QStringLiteral("Linia este alocata deja unei investitii!"));
    EXPECT_FALSE(offered.isEmpty());
    EXPECT_EQ(numberOf(QStringLiteral("select count(*) from _MF_Investitie I join _ElemDictionar S on S.IdElemDic = I.IdStare "
                                      "where S.Cod = 'A'")),
              double(offered.size()))
        << "only investments under way are offered";
    save();
    const int document = bo->CurrentIdDocument();
    EXPECT_EQ(rows(chargedRows.arg(document)), QStringList{QStringLiteral("%1|8000").arg(investment)});

    // Confirmed: the investment counts the line; the dialog shows it only.
    const QString costs = QStringLiteral("select coalesce(sum(X.Valoare), 0) from _MF_InvestitieXElemDocument X join _ElemDocument E "
                                         "on E.IdSpatiu = X.IdSpatiu and E.IdElemDocument = X.IdElemDocument join _Document D "
                                         "on D.IdSpatiu = E.IdSpatiu and D.IdDocument = E.IdDocument where X.IdInvestitie = %1 "
                                         "and D.IsConfirmat = 1")
                              .arg(investment);
    const double before = numberOf(costs);
    confirmWithTyped(writtenTotal(bo));
    ASSERT_EQ(numberOf(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(document)), 1.0);
    EXPECT_DOUBLE_EQ(numberOf(costs), before + 80);
    investments(
        [&](TFFAlocariInvestitii* d) {
            EXPECT_FALSE(d->btnAdauga()->isVisible());
            EXPECT_FALSE(d->btnSterge()->isVisible());
            EXPECT_TRUE(d->AllocationsGrid()->readOnly());
            EXPECT_EQ(d->AllocationsGrid()->model()->rowCount(), 1);
        },
        0);

    // Unconfirmed, the line deleted: its investment row goes with it.
    {
        test::Said yes;
        press(form, "acDeconfirmare");
    }
    ASSERT_FALSE(documents::FlagSet(bo->Master(), "IsConfirmat"));
    {
        test::Said said;
        form->ActionList1Update();
        press(form, "acDeleteDetail");
    }
    EXPECT_EQ(bo->DetailXInvestitie()->recordCount(), 0);
    save();
    EXPECT_TRUE(rows(chargedRows.arg(document)).isEmpty());
}

// "Centru cost" of the document screens: the current line's split over the
// cost centres of the levels in use, by quantity ("Adauga" takes what the
// line's quantity still leaves), with what is left of the line's value
// under the rows; stored with the save, shown only on a confirmed invoice.
TEST_P(PurchaseInvoiceTest, TheCurrentLineIsSplitOverCostCentresInTheirWindow)
{
    ASSERT_GT(supplier, 0);
    ASSERT_GT(paper, 0);
    auto& con = programConnection();
    con.execute(QStringLiteral("update _C_TipCentruCost set IsActiv = 0"));
    con.execute(QStringLiteral("insert into _C_TipCentruCost (IdTipCentruCost, Name, IsActiv, IsMandatory, Ordine) "
                               "values (87901, 'Departament', 1, 0, 1)"));
    con.execute(QStringLiteral("insert into _C_CentruCost (IdCentruCost, IdTipCentruCost, Name) values (87911, 87901, 'Atelier'), "
                               "(87912, 87901, 'Birou')"));
    con.execute(QStringLiteral("insert into _C_CentruCostVersiune (IdVersiune, Denumire, DataInceput) "
                               "values (87921, 'V', '2020-01-01 00:00:00')"));
    con.execute(QStringLiteral("insert into _C_CentruCostIstoric (IdCentruCostIstoric, IdCentruCost, IdVersiune, Name, Cod) "
                               "values (87931, 87911, 87921, 'Atelier', 'AT'), (87932, 87912, 87921, 'Birou', 'BI')"));
    TFBOFacturaIntrareAlte* bo = newInvoice(QStringLiteral("acFacturaAchizitie"), paper, 10, 2);
    ASSERT_NE(bo, nullptr);
    // The window driven by `inside`.
    auto centres = [&](const std::function<void(TFFCentreCost*)>& inside) {
        int shown = 0;
        ScopedModalHook hook([&](QDialog& d) {
            auto* w = qobject_cast<TFFCentreCost*>(&d);
            if (!w)
                return int(QDialog::Rejected);
            ++shown;
            d.show();
            inside(w);
            return int(QDialog::Accepted);
        });
        form->ActionList1Update();
        ASSERT_TRUE(form->acCentruCost()->isEnabled());
        pressAction(form, form->acCentruCost());
        EXPECT_EQ(shown, 1);
    };
    centres([&](TFFCentreCost* w) {
        wdg::DBGrid* g = w->DBGrid1();
        EXPECT_EQ(g->columns().find(QStringLiteral("CentruCost1"))->title(), QStringLiteral("Departament"));
        EXPECT_FALSE(g->columns().find(QStringLiteral("CentruCost2"))->visible());
        EXPECT_TRUE(g->columns().find(QStringLiteral("Cant"))->visible());
        EXPECT_FALSE(g->columns().find(QStringLiteral("Procent"))->visible());
        EXPECT_TRUE(w->RestText().contains(QStringLiteral("Ramas: 20.00"))) << w->RestText().toStdString();
        QTest::mouseClick(w->btnAdauga(), Qt::LeftButton);
        EXPECT_TRUE(w->RestText().contains(QStringLiteral("Ramas: 0.00"))) << w->RestText().toStdString();
        ASSERT_TRUE(test::PickInCell(g, 0, "CentruCost1", QStringLiteral("Atelier")));
        ASSERT_TRUE(test::TypeInCell(g, 0, "Cant", QStringLiteral("4")));
        EXPECT_TRUE(w->RestText().contains(QStringLiteral("Ramas: 12.00"))) << w->RestText().toStdString();
        QTest::mouseClick(w->btnAdauga(), Qt::LeftButton);
        ASSERT_EQ(g->model()->rowCount(), 2);
        ASSERT_TRUE(test::PickInCell(g, 1, "CentruCost1", QStringLiteral("Birou")));
        EXPECT_TRUE(w->RestText().contains(QStringLiteral("Alocat: 20.00   Ramas: 0.00"))) << w->RestText().toStdString();
    });
    save();
    const QString rowsOf = QStringLiteral("select C.IdCentruCost1, cast(round(C.Cant * 100) as integer), "
                                          "cast(round(C.Valoare * 100) as integer) from _ElemDocumentXCentruCost C "
                                          "join _ElemDocument E on E.IdSpatiu = C.IdSpatiu and E.IdElemDocument = C.IdElemDocument "
                                          "where E.IdDocument = %1 order by C.IdCentruCost1")
                              .arg(bo->CurrentIdDocument());
    EXPECT_EQ(rows(rowsOf), (QStringList{QStringLiteral("87911|400|800"), QStringLiteral("87912|600|1200")}));
    // Confirmed: no line lacks its centres, and the split is only shown.
    EXPECT_EQ(confirmWithTyped(writtenTotal(bo)).indexOf(QStringLiteral("centru de cost")), -1);
    ASSERT_TRUE(documents::FlagSet(bo->Master(), "IsConfirmat"));
    centres([&](TFFCentreCost* w) {
        EXPECT_FALSE(w->btnAdauga()->isEnabled());
        EXPECT_TRUE(w->DBGrid1()->readOnly());
        EXPECT_EQ(w->DBGrid1()->model()->rowCount(), 2);
    });
    EXPECT_EQ(rows(rowsOf), (QStringList{QStringLiteral("87911|400|800"), QStringLiteral("87912|600|1200")}));
}

// A line split over cost centres for less than its value is refused at the
// save whichever line the grid stands on: with another line current (one
// without centres of its own) the first line's split is still judged.
TEST_P(PurchaseInvoiceTest, ALinesShortSplitIsRefusedWhicheverLineIsCurrent)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("update _C_TipCentruCost set IsActiv = 0"));
    con.execute(QStringLiteral("insert into _C_TipCentruCost (IdTipCentruCost, Name, IsActiv, IsMandatory, Ordine) "
                               "values (87901, 'Departament', 1, 0, 1)"));
    con.execute(QStringLiteral("insert into _C_CentruCost (IdCentruCost, IdTipCentruCost, Name) values (87911, 87901, 'Atelier')"));
    con.execute(QStringLiteral("insert into _C_CentruCostVersiune (IdVersiune, Denumire, DataInceput) "
                               "values (87921, 'V', '2020-01-01 00:00:00')"));
    con.execute(QStringLiteral("insert into _C_CentruCostIstoric (IdCentruCostIstoric, IdCentruCost, IdVersiune, Name, Cod) "
                               "values (87931, 87911, 87921, 'Atelier', 'AT')"));
    TFBOFacturaIntrareAlte* bo = newInvoice(QStringLiteral("acFacturaAchizitie"), paper, 10, 2);
    ASSERT_NE(bo, nullptr);
    test::Said said;
    // 4 of the line's 10 units (8.00 of 20.00) to "Atelier", the rest left.
    {
        ScopedModalHook hook([&](QDialog& d) {
            auto* w = qobject_cast<TFFCentreCost*>(&d);
            if (!w)
                return int(QDialog::Rejected);
            d.show();
            QTest::mouseClick(w->btnAdauga(), Qt::LeftButton);
            EXPECT_TRUE(test::PickInCell(w->DBGrid1(), 0, "CentruCost1", QStringLiteral("Atelier")));
            EXPECT_TRUE(test::TypeInCell(w->DBGrid1(), 0, "Cant", QStringLiteral("4")));
            EXPECT_TRUE(w->RestText().contains(QStringLiteral("Ramas: 12.00"))) << w->RestText().toStdString();
            return int(QDialog::Accepted);
        });
        pressAction(form, form->acCentruCost());
    }
    // A second line, without centres, becomes the current one.
    addLineByCode(paper);
    ASSERT_EQ(bo->Detail()->recordCount(), 2);
    const int row = form->DBGrid2()->currentIndex().row();
    test::TypeInCell(form->DBGrid2(), row, "CantDoc", QStringLiteral("1"));
    test::TypeInCell(form->DBGrid2(), row, "PretDoc", QStringLiteral("3"));
    EXPECT_EQ(save().toStdString(), "Valoarea alocata pe centrele de cost difera de valoarea de alocat!");
    EXPECT_EQ(numberOf(QStringLiteral("select count(*) from _ElemDocumentXCentruCost where IdCentruCost1 = 87911")), 0.0) << "nothing saved";
}

// "Stergere" of a saved invoice whose line is charged to an investment and
// bills a leasing rate: every row hanging on its lines or on the document,
// in every line table of the subsystems, goes with it.
TEST_P(PurchaseInvoiceTest, ADeletedInvoiceLeavesNoRowOfItsLinesBehind)
{
    ASSERT_GT(supplier, 0);
    ASSERT_GT(paper, 0);
    auto& con = programConnection();
    const int investment = scalar(QStringLiteral("select min(I.IdInvestitie) from _MF_Investitie I join _ElemDictionar S "
                                                 "on S.IdElemDic = I.IdStare where S.Cod = 'A'"))
                               .toInt();
    ASSERT_NE(investment, 0);
    con.execute(QStringLiteral("insert into _C_ContractLeasing (IdSpatiu, IdContractLeasing, Numar, Data, Stare, ProcDeduc, IdPartener) "
                               "values (1, 870600, 'LS-DEL', '2026-01-05 00:00:00', 1, 100, %1)")
                    .arg(supplier));
    con.execute(QStringLiteral("insert into _C_ContractLeasingScadentar (IdSpatiu, IdContractLeasing, Numar, Capital, Dobanda, Casco, "
                               "ProcTVA, DataFactura) values (1, 870600, 1, 100, 0, 0, 19, '2026-03-01 00:00:00')"));
    TFBOFacturaIntrareAlte* bo = newInvoice(QStringLiteral("acFacturaAchizitie"), paper, 2, 50);
    ASSERT_NE(bo, nullptr);
    {
        test::Said said;
        ScopedModalHook hook([&](QDialog& dialog) {
            if (auto* d = qobject_cast<TFFAlocariInvestitii*>(&dialog)) {
                dialog.show();
                QTest::mouseClick(d->btnAdauga(), Qt::LeftButton);
                QTest::mouseClick(d->btnInchide(), Qt::LeftButton);
                return int(QDialog::Accepted);
            }
            auto* picker = qobject_cast<TFFLookupForm*>(&dialog);
            if (!picker)
                return int(QDialog::Rejected);
            dialog.show();
            if (!test::ClickRow(picker->cxGrid1, "IdInvestitie", investment))
                return int(QDialog::Rejected);
            QTest::mouseClick(picker->btnAdauga, Qt::LeftButton);
            return dialog.result();
        });
        form->ActionList1Update();
        pressAction(form, form->acInvestitii());
    }
    {
        // The rate billed by a second line, its article picked as any line's.
        const QString code = scalar(QStringLiteral("select CodProdus from _Produs where IdProdus = %1").arg(paper)).toString();
        test::Said said;
        ScopedModalHook hook([&](QDialog& dialog) {
            if (auto* picker = qobject_cast<TFFFacturaIntrareAlteProdus*>(&dialog)) {
                dialog.show();
                QTest::keyClicks(picker->CodeBox(), code);
                QTest::keyClick(picker->CodeBox(), Qt::Key_F12);
                return dialog.result();
            }
            return PickRate(dialog, 870600, 0) ? dialog.result() : int(QDialog::Rejected);
        });
        form->ActionList1Update();
        pressAction(form, form->acRataLeasing());
    }
    save();
    const int document = bo->CurrentIdDocument();
    ASSERT_NE(document, 0);
    const QString lineIds = rows(QStringLiteral("select cast(IdElemDocument as varchar(20)) from _ElemDocument where IdDocument = %1")
                                     .arg(document))
                                .join(QLatin1Char(','));
    ASSERT_FALSE(lineIds.isEmpty());
    // The tables that hang on a document's lines, and on the document.
    const QStringList lineTables{
        QStringLiteral("_ElemDocumentValoare"), QStringLiteral("_ElemDocumentFactura"), QStringLiteral("_ElemDocumentEx"),
        QStringLiteral("_ElemDocumentXCentruCost"), QStringLiteral("_ElemDocumentMijlocFix"), QStringLiteral("_MF_InvestitieXElemDocument"),
        QStringLiteral("_ElemDocumentVamal"), QStringLiteral("_ElemComandaFurnizorXElemFactura"),
        QStringLiteral("_ElemCerereAchizitie"), QStringLiteral("_ElemComandaAprovizionare"), QStringLiteral("_ElemComandaClient"),
        QStringLiteral("_ElemTranReturAviz")};
    const QStringList documentTables{QStringLiteral("_Factura"), QStringLiteral("_FacturaIn"), QStringLiteral("_DocumentEx"),
                                     QStringLiteral("_C_ContractLeasingScadentarXFactura"), QStringLiteral("_C_DocXDocument")};
    auto left = [&] {
        QStringList out;
        for (const QString& t : lineTables)
            if (const int n = scalar(QStringLiteral("select count(*) from %1 where IdElemDocument in (%2)").arg(t, lineIds)).toInt())
                out << QStringLiteral("%1:%2").arg(t).arg(n);
        for (const QString& t : documentTables)
            if (const int n = scalar(QStringLiteral("select count(*) from %1 where IdDocument = %2").arg(t).arg(document)).toInt())
                out << QStringLiteral("%1:%2").arg(t).arg(n);
        return out;
    };
    const QStringList before = left();
    for (const char* t : {"_MF_InvestitieXElemDocument", "_C_ContractLeasingScadentarXFactura", "_Factura"})
        EXPECT_TRUE(before.filter(QString::fromLatin1(t) + QLatin1Char(':')).size() == 1) << t << " written: " << before.join(u' ').toStdString();
    {
        test::Said yes;
        form->ActionList1Update();
        pv::test::ClickAction(form, "acStergere");
        EXPECT_TRUE(yes.lines.contains(QStringLiteral("Documentul s-a sters cu succes!"))) << yes.text();
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Document where IdDocument = %1").arg(document)).toInt(), 0);
    EXPECT_EQ(left(), QStringList());
}

// "Scadenta leasing" on a line: "Alege contract" makes the picked rate's
// capital ("C") and interest ("D") links and applies a template whose
// lines coded C and D (in any case) take them: their descriptions filled
// with the contract and rate, the contract's deductibility and first cost
// centre; a line without a code keeps its text. The contract is not taken
// twice, the invoice's subtype follows the contract's share, the kind
// picked sets the value from the rate, and a confirmed invoice shows the
// links only.
TEST_P(PurchaseInvoiceTest, ALeasingRatesCapitalAndInterestGoToTheTemplatesCodedLines)
{
    ASSERT_GT(supplier, 0);
    ASSERT_GT(paper, 0);
    auto& con = programConnection();
    const int centre = scalar(QStringLiteral("select min(IdCentruCost) from _C_CentruCost")).toInt();
    ASSERT_NE(centre, 0);
    con.execute(QStringLiteral("insert into _C_ContractLeasing (IdSpatiu, IdContractLeasing, Numar, Data, Stare, ProcDeduc, IdPartener, "
                               "IdCentruCost1) values (1, 870700, 'LS-SC', '2026-01-05 00:00:00', 1, 50, %1, %2)")
                    .arg(supplier)
                    .arg(centre));
    con.execute(QStringLiteral("insert into _C_ContractLeasingScadentar (IdSpatiu, IdContractLeasing, Numar, Capital, Dobanda, Casco, "
                               "ProcTVA, DataFactura) values (1, 870700, 1, 900, 100, 50, 19, '2026-03-01 00:00:00')"));
    // The half-deductible leasing: a subtype of the invoice and a
    // deductibility type of its lines.
    con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, IdDic, Cod, Nume) values (870790, 7, 'LEAS_50', 'Leasing 50%'), "
                               "(870791, -542, 'LEAS_50', 'Deductibil 50%')"));
    con.execute(QStringLiteral("insert into _MachetaDocument (IdMachetaDoc, Denumire, IsActiv, IdTipDocument) values (870710, "
                               "'Leasing auto', 1, %1)")
                    .arg(purchasing::SupplierInvoiceType));
    con.execute(QStringLiteral("insert into _ElemMachetaDocument (IdElemMachetaDoc, IdMachetaDoc, IdProdus, CantDoc, PretDoc, ProcTVA, "
                               "Descriere, Cod) values (870711, 870710, %1, 1, 900, 19, 'Capital %s rata %s', 'C'), "
                               "(870712, 870710, %1, 1, 100, 19, 'Dobanda %s / %s', 'd'), "
                               "(870713, 870710, %1, 1, 15, 19, 'Comision %s', null)")
                    .arg(paper));
    TFBOFacturaIntrareAlte* bo = newInvoice(QStringLiteral("acFacturaAchizitie"), paper, 1, 1000);
    ASSERT_NE(bo, nullptr);
    const int first = bo->Detail()->fieldByName(QStringLiteral("IdElemDocument"))->asInteger();
    const QVariant subtypeBefore = bo->Master()->fieldByName(QStringLiteral("IdCategTran"))->value();
    auto schedule = [&](const std::function<void(TFFFacturaIntrareLeasing*)>& inside) {
        test::Said said;
        ScopedModalHook hook([&](QDialog& dialog) {
            if (auto* d = qobject_cast<TFFFacturaIntrareLeasing*>(&dialog)) {
                dialog.show();
                inside(d);
                QTest::mouseClick(d->btnInchide(), Qt::LeftButton);
                return int(QDialog::Accepted);
            }
            if (auto* templates = qobject_cast<TFFLookUpFormMasterDetail*>(&dialog)) {
                // The template's row clicked, "OK".
                EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Machete document"));
                dialog.show();
                if (!test::ClickRow(templates->DBGridFactura, "IdMachetaDoc", 870710))
                    return int(QDialog::Rejected);
                QTest::mouseClick(templates->btnOK, Qt::LeftButton);
                return dialog.result();
            }
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Alege scadentar"));
            return PickRate(dialog, 870700, 0) ? dialog.result() : int(QDialog::Rejected);
        });
        form->ActionList1Update();
        EXPECT_TRUE(form->acScadentaLeasing()->isVisible() && form->acScadentaLeasing()->isEnabled());
        pressAction(form, form->acScadentaLeasing());
        return said.lines.join(QLatin1Char('\n'));
    };
    EXPECT_EQ(schedule([&](TFFFacturaIntrareLeasing* d) {
                  EXPECT_EQ(d->Grid()->model()->rowCount(), 0);
                  QTest::mouseClick(d->btnAlegeContract(), Qt::LeftButton);
                  // The dialog stands on the template's last line, which
                  // carries nothing; every link has found its line.
                  EXPECT_EQ(d->Grid()->model()->rowCount(), 0);
                  // The same contract again is refused.
                  QTest::mouseClick(d->btnAlegeContract(), Qt::LeftButton);
              }),
              QStringLiteral("Acest contract a mai fost introdus!"));
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdCategTran"))->asInteger(), 870790) << subtypeBefore.toString().toStdString();
    ds::DataSet* d = bo->Detail();
    ASSERT_EQ(d->recordCount(), 4);
    {
        const QString said = save();
        EXPECT_TRUE(said.isEmpty()) << said.toStdString();
    }
    const QString id = QString::number(bo->CurrentIdDocument());
    // A line no link reached keeps the full type every new line takes.
    EXPECT_EQ(rows(QStringLiteral("select E.Descriere, coalesce(cast(EX.IdTipDeductibilitate as varchar(20)), '-'), "
                                  "coalesce(X.Tip, '-'), cast(round(coalesce(X.Valoare, 0)) as integer), "
                                  "(select count(*) from _ElemDocumentXCentruCost C where C.IdSpatiu = E.IdSpatiu "
                                  "and C.IdElemDocument = E.IdElemDocument and C.IdCentruCost1 = %2) "
                                  "from _ElemDocument E "
                                  "left join _ElemDocumentEx EX on EX.IdSpatiu = E.IdSpatiu and EX.IdElemDocument = E.IdElemDocument "
                                  "left join _C_ContractLeasingScadentarXFactura X on X.IdDocument = E.IdDocument "
                                  "and X.IdElemDocument = E.IdElemDocument "
                                  "where E.IdDocument = %1 and E.IdElemDocument <> %3 order by E.IdElemDocument")
                       .arg(id)
                       .arg(centre)
                       .arg(first)),
              (QStringList{QStringLiteral("Capital LS-SC rata 1|870791|C|900|1"), QStringLiteral("Dobanda LS-SC / 1|870791|D|100|1"),
                           QStringLiteral("Comision %s|-54201|-|0|0")}));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from _C_ContractLeasingScadentarXFactura where IdDocument = %1").arg(id)),
              QStringList{QStringLiteral("2")});
    // The kind typed on the capital's line sets the value from the rate.
    ASSERT_TRUE(test::ClickRow(form->DBGrid2(), "Descriere", QStringLiteral("Capital LS-SC rata 1")));
    schedule([&](TFFFacturaIntrareLeasing* dialog) {
        ASSERT_EQ(dialog->Grid()->model()->rowCount(), 1);
        EXPECT_EQ(dialog->cbTip()->currentText(), QStringLiteral("Casco"));
        EXPECT_TRUE(test::PickIn(dialog->cbTip(), dialog->cbTip()->itemText(0), Qt::MatchExactly));
        EXPECT_EQ(dialog->edValoare()->text().remove(QLatin1Char(',')).toDouble(), 1000.0) << dialog->edValoare()->text().toStdString();
    });
    save();
    EXPECT_EQ(rows(QStringLiteral("select Tip, cast(round(Valoare) as integer) from _C_ContractLeasingScadentarXFactura "
                                  "where IdDocument = %1 order by Tip")
                       .arg(id)),
              (QStringList{QStringLiteral("D|100"), QStringLiteral("R|1000")}));
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    confirmWithTyped(writtenTotal(bo));
    ASSERT_TRUE(documents::FlagSet(bo->Master(), "IsConfirmat"));
    schedule([&](TFFFacturaIntrareLeasing* d) {
        EXPECT_FALSE(d->btnAlegeContract()->isVisible());
        EXPECT_FALSE(d->cbTip()->isEnabled());
        EXPECT_EQ(d->Grid()->model()->rowCount(), 1);
    });
}

// "Alege macheta" opens the templates dialog over the invoice's own
// templates: a name, a line's price and its leasing code typed and
// "Salveaza" pressed are stored and the dialog stays; "Adauga" appends the
// clicked template's lines as stored; a line dropped (Ctrl+Del) and
// "Renunta" pressed is neither stored nor added.
TEST_P(PurchaseInvoiceTest, AlegeMachetaCorrectsTheTemplatesInItsDialogAndAddsTheClickedOne)
{
    ASSERT_GT(supplier, 0);
    ASSERT_GT(paper, 0);
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _MachetaDocument (IdMachetaDoc, Denumire, IsActiv, IdTipDocument) values "
                               "(870720, 'Abonament', 1, %1), (870721, 'Chirie', 1, %1), (870722, 'Servicii', 1, -120001)")
                    .arg(purchasing::SupplierInvoiceType));
    con.execute(QStringLiteral("insert into _ElemMachetaDocument (IdElemMachetaDoc, IdMachetaDoc, IdProdus, CantDoc, PretDoc, ProcTVA, "
                               "Descriere, Cod) values (870723, 870720, %1, 2, 10, 19, 'abonament', null), "
                               "(870724, 870721, %1, 1, 100, 19, 'chirie', null), (870725, 870722, %1, 1, 5, 19, 'serviciu', null)")
                    .arg(paper));
    TFBOFacturaIntrareAlte* bo = newInvoice(QStringLiteral("acFacturaAchizitie"), paper, 1, 1000);
    ASSERT_NE(bo, nullptr);
    const QString stored = QStringLiteral("select M.Denumire, cast(round(E.PretDoc * 100) as integer), coalesce(E.Cod, '-') "
                                          "from _MachetaDocument M join _ElemMachetaDocument E on E.IdMachetaDoc = M.IdMachetaDoc "
                                          "where M.IdMachetaDoc in (870720, 870721) order by E.IdElemMachetaDoc");
    // The dialog driven by `inside`, which closes it with its result.
    auto templates = [&](const std::function<int(TFFLookUpFormMasterDetail*)>& inside) {
        ScopedModalHook hook([&](QDialog& dialog) {
            auto* d = qobject_cast<TFFLookUpFormMasterDetail*>(&dialog);
            if (!d)
                return int(QDialog::Rejected);
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Machete document"));
            dialog.show();
            return inside(d);
        });
        form->ActionList1Update();
        ASSERT_TRUE(form->acAlegeMacheta()->isEnabled());
        pressAction(form, form->acAlegeMacheta());
    };
    templates([&](TFFLookUpFormMasterDetail* d) {
        QStringList offered;
        ds::DataSet* list = d->dsFactura->dataSet();
        for (list->first(); !list->eof(); list->next())
            offered << list->fieldByName(QStringLiteral("Denumire"))->asString();
        EXPECT_EQ(offered, (QStringList{QStringLiteral("Abonament"), QStringLiteral("Chirie")})) << "the invoice's own type only";
        EXPECT_TRUE(d->btnSalveaza->isVisible());
        EXPECT_EQ(d->btnOK->text(), QStringLiteral("Adauga"));
        EXPECT_EQ(d->btnInchide->text(), QStringLiteral("Renunta"));
        EXPECT_TRUE(test::TypeInCell(d->DBGridFactura, 1, "Denumire", QStringLiteral("Chirie birou")));
        test::ClickCell(d->DBGridFactura, 1, 0);
        EXPECT_EQ(d->dsElementFactura->dataSet()->fieldByName(QStringLiteral("Descriere"))->asString(), QStringLiteral("chirie"));
        EXPECT_TRUE(test::TypeInCell(d->DBGridElementFactura, 0, "PretDoc", QStringLiteral("120")));
        EXPECT_TRUE(test::TypeInCell(d->DBGridElementFactura, 0, "Cod", QStringLiteral("C")));
        QTest::mouseClick(d->btnSalveaza, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible()) << "Salveaza does not close";
        test::ClickCell(d->DBGridFactura, 1, 0);
        QTest::mouseClick(d->btnOK, Qt::LeftButton);
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(rows(stored), (QStringList{QStringLiteral("Abonament|1000|-"), QStringLiteral("Chirie birou|12000|C")}));
    ds::DataSet* lines = bo->Detail();
    ASSERT_EQ(lines->recordCount(), 2);
    EXPECT_EQ(lines->fieldByName(QStringLiteral("Descriere"))->asString(), QStringLiteral("chirie"));
    EXPECT_EQ(lines->fieldByName(QStringLiteral("PretDoc"))->asMoney(), Money::fromInt(120));
    test::Said asked; // the grid asks before it drops a line
    templates([&](TFFLookUpFormMasterDetail* d) {
        test::ClickCell(d->DBGridFactura, 0, 0);
        d->DBGridElementFactura->setFocus();
        QTest::keyPress(d->DBGridElementFactura, Qt::Key_Control);
        QTest::keyClick(d->DBGridElementFactura, Qt::Key_Delete, Qt::ControlModifier);
        QTest::keyRelease(d->DBGridElementFactura, Qt::Key_Control);
        EXPECT_EQ(d->dsElementFactura->dataSet()->recordCount(), 0);
        QTest::mouseClick(d->btnInchide, Qt::LeftButton);
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(rows(stored), (QStringList{QStringLiteral("Abonament|1000|-"), QStringLiteral("Chirie birou|12000|C")}));
    EXPECT_EQ(lines->recordCount(), 2);
    EXPECT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
    const QString said = save();
    EXPECT_TRUE(said.isEmpty()) << said.toStdString();
    EXPECT_EQ(rows(QStringLiteral("select cast(round(PretDoc) as integer), cast(round(CantDoc) as integer) from _ElemDocument "
                                  "where IdDocument = %1 and Descriere = 'chirie'")
                       .arg(bo->CurrentIdDocument())),
              QStringList{QStringLiteral("120|1")});
}

// A rate billed through "Alege contract" (its capital and interest links)
// is billed: another invoice is not offered it, and a save that would
// bill it a second time, by a session that picked it meanwhile, is
// refused. The service invoice's rule of billed rates ("R" with its CASCO
// "C", or "T") is kept.
TEST_P(PurchaseInvoiceTest, ARateBilledByItsCapitalAndInterestIsNotBilledAgain)
{
    ASSERT_GT(supplier, 0);
    ASSERT_GT(paper, 0);
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _C_ContractLeasing (IdSpatiu, IdContractLeasing, Numar, Data, Stare, ProcDeduc, IdPartener) "
                               "values (1, 870730, 'LS-DB', '2026-01-05 00:00:00', 1, 100, %1)")
                    .arg(supplier));
    con.execute(QStringLiteral("insert into _C_ContractLeasingScadentar (IdSpatiu, IdContractLeasing, Numar, Capital, Dobanda, Casco, "
                               "ProcTVA, DataFactura) values (1, 870730, 1, 900, 100, 50, 19, '2026-03-01 00:00:00'), "
                               "(1, 870730, 2, 910, 90, 50, 19, '2026-04-01 00:00:00')"));
    con.execute(QStringLiteral("insert into _MachetaDocument (IdMachetaDoc, Denumire, IsActiv, IdTipDocument) values (870740, "
                               "'Leasing', 1, %1)")
                    .arg(purchasing::SupplierInvoiceType));
    con.execute(QStringLiteral("insert into _ElemMachetaDocument (IdElemMachetaDoc, IdMachetaDoc, IdProdus, CantDoc, PretDoc, ProcTVA, "
                               "Descriere, Cod) values (870741, 870740, %1, 1, 1, 19, 'Capital %s / %s', 'C'), "
                               "(870742, 870740, %1, 1, 1, 19, 'Dobanda %s / %s', 'D')")
                    .arg(paper));
    // "Scadenta leasing", "Alege contract": the offered rates are noted,
    // rate `number` picked and the template added in its dialog.
    auto billByContract = [&](TFBOFacturaIntrareAlte* bo, int number, QStringList* offered) {
        test::Said said;
        ScopedModalHook hook([&](QDialog& dialog) {
            if (auto* d = qobject_cast<TFFFacturaIntrareLeasing*>(&dialog)) {
                dialog.show();
                QTest::mouseClick(d->btnAlegeContract(), Qt::LeftButton);
                QTest::mouseClick(d->btnInchide(), Qt::LeftButton);
                return int(QDialog::Accepted);
            }
            if (auto* d = qobject_cast<TFFLookUpFormMasterDetail*>(&dialog)) {
                QTest::mouseClick(d->btnOK, Qt::LeftButton);
                return int(QDialog::Accepted);
            }
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Alege scadentar"));
            QStringList ids;
            const bool picked = PickRate(dialog, 870730, number, &ids);
            for (const QString& id : ids)
                if (id.startsWith(QLatin1String("870730|")))
                    offered->append(id.section(QLatin1Char('|'), 1, 1));
            return picked ? dialog.result() : int(QDialog::Rejected);
        });
        form->ActionList1Update();
        pressAction(form, form->acScadentaLeasing());
        return said.lines.join(QLatin1Char('\n'));
    };
    const QString linksOf = QStringLiteral("select Numar, Tip, cast(round(Valoare) as integer) from _C_ContractLeasingScadentarXFactura "
                                           "where IdDocument = %1 order by Numar, Tip");

    TFBOFacturaIntrareAlte* bo = newInvoice(QStringLiteral("acFacturaAchizitie"), paper, 1, 10);
    ASSERT_NE(bo, nullptr);
    QStringList offered;
    billByContract(bo, 1, &offered);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    ASSERT_EQ(bo->Detail()->recordCount(), 3);
    {
        const QString said = save();
        EXPECT_TRUE(said.isEmpty()) << said.toStdString();
    }
    const int first = bo->CurrentIdDocument();
    EXPECT_EQ(rows(linksOf.arg(first)), (QStringList{QStringLiteral("1|C|900"), QStringLiteral("1|D|100")}));

    // The next invoice is offered rate 2 alone and picks it; meanwhile the
    // first invoice bills rate 2 too: the save is refused, nothing written.
    bo = newInvoice(QStringLiteral("acFacturaAchizitie"), paper, 1, 10);
    ASSERT_NE(bo, nullptr);
    offered.clear();
    billByContract(bo, 2, &offered);
    EXPECT_EQ(offered, QStringList{QStringLiteral("2")}) << "rate 1 is billed by its capital and interest";
    ASSERT_EQ(bo->ScadentaLeasing()->recordCount(), 2);
    con.execute(QStringLiteral("insert into _C_ContractLeasingScadentarXFactura (IdSpatiu, IdContractLeasing, Numar, IdDocument, Tip, "
                               "Valoare, IdElemDocument) values (1, 870730, 2, %1, 'C', 910, -1), (1, 870730, 2, %1, 'D', 90, -1)")
                    .arg(first));
    EXPECT_NE(save().indexOf(QStringLiteral("Rata 2 a contractului LS-DB a mai fost facturata!")), -1);
    EXPECT_EQ(numberOf(QStringLiteral("select count(*) from _C_ContractLeasingScadentarXFactura where IdContractLeasing = 870730 "
                                      "and IdDocument <> %1")
                           .arg(first)),
              0.0);
    // The service invoice's list keeps its own rule: capital and interest
    // without the CASCO do not count there.
    EXPECT_EQ(rows(QStringLiteral("select Numar from _vw_C_ScadentaLeasingFacturata where IdContractLeasing = 870730")), QStringList());
}

namespace {

// What the notes of one document put on each account: debit minus credit,
// to the ban, by account symbol.
QMap<QString, qint64> postedByAccount(pv::db::Connection& con, int document)
{
    QMap<QString, qint64> out;
    const auto rows = con.select(QStringLiteral(
        "select A.Symbol, L.DebitValue, 1 from _C_DocXDocument X "
        "inner join _C_AccountingNote_All N on N.IdDoc = X.IdDoc "
        "inner join _C_AccountingNoteDetail L on L.IdSpatiu = N.IdSpatiu and L.IdAccountingNote = N.IdAccountingNote "
        "inner join _C_Account A on A.IdAccount = L.IdDebitAccount where X.IdDocument = %1 "
        "union all select A.Symbol, L.CreditValue, -1 from _C_DocXDocument X "
        "inner join _C_AccountingNote_All N on N.IdDoc = X.IdDoc "
        "inner join _C_AccountingNoteDetail L on L.IdSpatiu = N.IdSpatiu and L.IdAccountingNote = N.IdAccountingNote "
        "inner join _C_Account A on A.IdAccount = L.IdCreditAccount where X.IdDocument = %1")
                                     .arg(document));
    for (const auto& r : rows.rows) {
        const double v = r[1].metaType() == QMetaType::fromType<Money>() ? r[1].value<Money>().toDouble() : r[1].toDouble();
        out[r[0].toString().section(QLatin1Char('.'), 0, 0)] += r[2].toInt() * qRound64(v * 100);
    }
    return out;
}

} // namespace

// Stocked goods go to the stock account of their product type, a service to
// its product type's expense account, and nothing to 628 or 371; goods
// billed before they arrive wait on 408 until the NIR that receives them.
TEST_P(PurchaseInvoiceTest, EachLineIsPostedToTheAccountOfWhatItIs)
{
    ASSERT_GT(supplier, 0);
    ASSERT_GT(paper, 0);
    auto& con = programConnection();
    const int transport = scalar(QStringLiteral("select min(IdProdus) from _Produs where Nume = 'Transport marfa'")).toInt();
    ASSERT_GT(transport, 0);
    // Two product types: consumables kept on 302, transport booked on 624.
    con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv) values (-77001, 'Consumabile', 1210, 1), "
                               "(-77002, 'Transport', 1210, 1)"));
    con.execute(QStringLiteral("insert into _TipProdusContare (IdTipProdus, IdTipContare, Cont, SymbolCont) values "
                               "(-77001, -50001, '302 - Materiale consumabile', '302'), "
                               "(-77002, -50000, '624 - Cheltuieli cu transportul', '624')"));
    con.execute(QStringLiteral("update _Produs set IdTipProdus = -77001 where IdProdus = %1").arg(paper));
    con.execute(QStringLiteral("update _Produs set IdTipProdus = -77002, IdTVA = (select IdTVA from _Produs where IdProdus = %1) "
                               "where IdProdus = %2").arg(paper).arg(transport));

    TFBOFacturaIntrareAlte* bo = newInvoice(QStringLiteral("acFacturaAchizitie"), paper, 4, 12.5);
    ASSERT_NE(bo, nullptr);
    const int document = bo->CurrentIdDocument();
    addLineByCode(transport);
    const int row = form->DBGrid2()->currentIndex().row();
    test::TypeInCell(form->DBGrid2(), row, "CantDoc", QStringLiteral("1"));
    test::TypeInCell(form->DBGrid2(), row, "PretDoc", QStringLiteral("100"));
    // Both lines at the paper's rate (21 % today): 50.00 + 10.50 VAT and
    // 100.00 + 21.00 VAT.
    const qint64 rate = qRound64(bo->Detail()->fieldByName(QStringLiteral("ProcTVA"))->asFloat());
    const qint64 vat = 50 * rate + 100 * rate; // bani
    EXPECT_EQ(confirmWithTyped(150 + vat / 100.0).indexOf(QStringLiteral("nu poate")), -1);
    const QMap<QString, qint64> posted = postedByAccount(con, document);
    const QMap<QString, qint64> expected{{QStringLiteral("302"), 5000},   {QStringLiteral("624"), 10000},
                                         {QStringLiteral("4426"), vat},  {QStringLiteral("401"), -15000 - vat}};
    EXPECT_EQ(posted, expected);

    // The product card's own accounts come before the type's (and the
    // store's): the paper's card keeps it on 303, the transport's books it
    // on 628; the same invoice again posts there.
    con.execute(QStringLiteral("delete from _ProdusContare where IdProdus in (%1, %2)").arg(paper).arg(transport));
    con.execute(QStringLiteral("insert into _ProdusContare (IdProdus, IdTipContare, Cont, SymbolCont) values "
                               "(%1, -50001, '303 - Materiale de natura obiectelor de inventar', '303'), "
                               "(%2, -50000, '628 - Alte cheltuieli cu serviciile executate de terti', '628')")
                    .arg(paper)
                    .arg(transport));
    {
        TFBOFacturaIntrareAlte* again = newInvoice(QStringLiteral("acFacturaAchizitie"), paper, 4, 12.5);
        ASSERT_NE(again, nullptr);
        const int second = again->CurrentIdDocument();
        addLineByCode(transport);
        const int line = form->DBGrid2()->currentIndex().row();
        test::TypeInCell(form->DBGrid2(), line, "CantDoc", QStringLiteral("1"));
        test::TypeInCell(form->DBGrid2(), line, "PretDoc", QStringLiteral("100"));
        EXPECT_EQ(confirmWithTyped(150 + vat / 100.0).indexOf(QStringLiteral("nu poate")), -1);
        EXPECT_EQ(postedByAccount(con, second), (QMap<QString, qint64>{{QStringLiteral("303"), 5000},
                                                                       {QStringLiteral("628"), 10000},
                                                                       {QStringLiteral("4426"), vat},
                                                                       {QStringLiteral("401"), -15000 - vat}}));
    }

    // The demo's invoice FD-101 billed 10 x 4.00 still on their way, its NIR
    // received 6: 40.00 into 327 "Marfuri in curs de aprovizionare" (not 408,
    // which waits for the invoices of goods received), 24.00 out of it to
    // 371, none of it expensed.
    const int billed = scalar(QStringLiteral("select IdDocument from _Document where NumarDocument = 'FD-101'")).toInt();
    const int nir = scalar(QStringLiteral("select min(E.IdDocument) from _ElemDocumentXElemDocument X inner join _ElemDocument E "
                                          "on E.IdSpatiu = X.IdSpatiuChild and E.IdElemDocument = X.IdElemDocumentChild "
                                          "inner join _ElemDocument B on B.IdSpatiu = X.IdSpatiu and B.IdElemDocument = X.IdElemDocument "
                                          "where B.IdDocument = %1").arg(billed)).toInt();
    ASSERT_GT(nir, 0);
    // (its VAT as the demo wrote it, dated today at 21 %: 8.40, 48.40 owed)
    EXPECT_EQ(postedByAccount(con, billed),
              (QMap<QString, qint64>{{QStringLiteral("327"), 4000}, {QStringLiteral("4426"), 840}, {QStringLiteral("401"), -4840}}));
    EXPECT_EQ(postedByAccount(con, nir), (QMap<QString, qint64>{{QStringLiteral("371"), 2400}, {QStringLiteral("327"), -2400}}));
}

// A foreign invoice of 1,000.00 EUR (10 x 100.00) at a rate typed as 4.9750,
// 21 % VAT: 4,975.00 lei of goods and 1,044.75 lei of VAT. Under reverse
// charge (a "TI" VAT code on the line, or the acquisition type "ACH_150")
// the buyer owes that VAT and deducts it at once, so it is posted
// 4426 = 4427 and the supplier is owed the net alone; otherwise it is
// posted against the supplier. The reverse-charge goods from a German
// supplier are the month's acquisition from another member state on the
// VAT return (rows 5 and 5.1, deducted on row 18).
TEST_P(PurchaseInvoiceTest, AForeignInvoicesReverseChargeVatIsCollectedAndDeductedNotOwedToTheSupplier)
{
    auto& con = programConnection();
    // A German supplier of its own, with a work point; the paper kept on 371.
    con.execute(QStringLiteral("insert into _Tara (IdTara, Nume, Cod) select 970300, 'Germania test', 'DE' "
                               "where not exists (select 1 from _Tara where Cod = 'DE')"));
    con.execute(QStringLiteral("insert into _Adresa (IdAdresa, IdTara, Adresa) select 970300, min(IdTara), 'Hauptstrasse 1, Koln' "
                               "from _Tara where Cod = 'DE'"));
    con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, CodFiscal, IsExtern, IsFurnizor, IsActiv, IdAdresa) values "
                               "(970300, 'ZZ Papier GmbH', 'DE811234567', 1, 1, 1, 970300)"));
    con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv) values (970300, 970300, 'Koln', 1)"));
    con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv) values (-77011, 'Hartie test', 1210, 1)"));
    con.execute(QStringLiteral("insert into _TipProdusContare (IdTipProdus, IdTipContare, Cont, SymbolCont) values "
                               "(-77011, -50001, '371 - Marfuri', '371')"));
    con.execute(QStringLiteral("update _Produs set IdTipProdus = -77011 where IdProdus = %1").arg(paper));
    con.execute(QStringLiteral("insert into _TVA (IdTVA, Valoare) values (970300, 21)"));
    con.execute(QStringLiteral("insert into _TVAEx (Cod, IdTVA, IsActiv, Denumire) values ('TVA21Z', 970300, 1, 'ZZ TVA 21'), "
                               "('TI21Z', 970300, 1, 'ZZ Taxare inversa 21')"));
    con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values "
                               "(970301, 'ZZ Achizitie intracomunitara', -702, 1, 'ACH_UE'), "
                               "(970302, 'ZZ Achizitie ACH 150', -702, 1, 'ACH_150'), (970303, 'ZZ Import', -702, 1, 'IMPORT')"));
    const QString euro = scalar(QStringLiteral("select min(Nume) from _Valuta where Nume = 'EUR'")).toString();
    ASSERT_EQ(euro, QStringLiteral("EUR"));
    supplier = 970300;
    startProgram(); // the dictionary's suppliers and codes read again

    struct Case {
        const char* name;
        const char* vatCode;
        const char* acquisition;
        double typedTotal; // the invoice's value in EUR
        QMap<QString, qint64> posted; // bani, debit minus credit
        const char* duty = nullptr; // customs duty typed on the line, %
    };
    const QList<Case> cases{
        {"goods from another member state, a TI code", "ZZ Taxare inversa 21", "ZZ Achizitie intracomunitara", 1000,
         {{QStringLiteral("371"), 497500}, {QStringLiteral("4426"), 104475}, {QStringLiteral("4427"), -104475},
          {QStringLiteral("401"), -497500}}},
        {"the acquisition type ACH_150 with an ordinary code", "ZZ TVA 21", "ZZ Achizitie ACH 150", 1000,
         {{QStringLiteral("371"), 497500}, {QStringLiteral("4426"), 104475}, {QStringLiteral("4427"), -104475},
          {QStringLiteral("401"), -497500}}},
        {"VAT charged by the supplier", "ZZ TVA 21", "ZZ Achizitie intracomunitara", 1210,
         {{QStringLiteral("371"), 497500}, {QStringLiteral("4426"), 104475}, {QStringLiteral("401"), -601975}}},
        // An import entered on the invoice, outside a customs declaration,
        // duty 5 %: the supplier is owed his 1,000.00 EUR (4,975.00 lei);
        // the duty, 248.75, raises the goods' cost and, with the import VAT
        // (21 % of 1,050.00 EUR = 220.50 EUR, 1,096.9875, 1,096.99 lei), is
        // owed to customs on 446.
        {"an import outside a customs declaration", "ZZ TVA 21", "ZZ Import", 1000,
         {{QStringLiteral("371"), 497500 + 24875}, {QStringLiteral("4426"), 109699}, {QStringLiteral("446"), -24875 - 109699},
          {QStringLiteral("401"), -497500}},
         "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFBOFacturaIntrareAlte* bo = newInvoice(QStringLiteral("acFacturaFurnizorExtern"), paper, 10, 100);
        ASSERT_NE(bo, nullptr);
        const int document = bo->CurrentIdDocument();
        ASSERT_TRUE(test::PickInCell(form->DBGrid2(), form->DBGrid2()->currentIndex().row(), "CodTVALK", QString::fromLatin1(c.vatCode)));
        if (c.duty)
            ASSERT_TRUE(test::TypeInCell(form->DBGrid2(), form->DBGrid2()->currentIndex().row(), "ProcTaxaVamala", QString::fromLatin1(c.duty)));
        ASSERT_TRUE(test::Pick(form, "lcbValuta", euro));
        ASSERT_TRUE(test::Type(form, "edCurs", QStringLiteral("4.9750")));
        ASSERT_TRUE(test::Pick(form, "lcbTipAchizitie", QString::fromLatin1(c.acquisition)));
        EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("ValDePlata"))->asMoney(), Money::fromInt(qint64(c.typedTotal)));
        const QString refused = confirmWithTyped(c.typedTotal);
        EXPECT_EQ(refused.indexOf(QStringLiteral("nu poate")), -1) << refused.toStdString();
        ASSERT_EQ(numberOf(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(document)), 1.0);
        EXPECT_EQ(postedByAccount(con, document), c.posted);
        if (&c != &cases.first())
            continue;

        // The VAT return of the month, with only this invoice of the
        // supplier confirmed: 4,975 lei of goods and 1,045 lei of VAT
        // (1,044.75 goes up), owed and deducted.
        const QDate today = QDate::currentDate();
        const QDate start(today.year(), today.month(), 1);
        const int ret = 970310;
        con.execute(QStringLiteral("insert into _C_Declaratie (IdDeclaratie, Tip, Perioada, StartDate, EndDate, CodFiscal, Societate, "
                                   "DomiciliuFiscal, Telefon, Nume, Prenume, Functie, Banca, ContBanca, ProRataDeducere, CodCAEN, "
                                   "TipIntocmit) values (:i, '300', 'L', :s, :e, 'RO14399840', 'Porvento Demo SRL', "
                                   "'Str. Lunga 3, Brasov', '0268111222', 'Pop', 'Ana', 'Administrator', 'Banca X', "
                                   "'RO49AAAA1B31007593840000', 100, '4690', '0')"),
                    db::params({{QStringLiteral("i"), ret},
                                {QStringLiteral("s"), start.startOfDay()},
                                {QStringLiteral("e"), start.addMonths(1).addDays(-1).startOfDay()}}));
        const auto d300 = [&](bool file) {
            db::Params p;
            p.set(QStringLiteral("@IdDeclaratie"), ret);
            p.set(QStringLiteral("@ExportXML"), file);
            QStringList lines;
            for (const auto& r : con.callProcedure(QStringLiteral("_C_DoDeclaratie300"), p).rows)
                lines << r[0].toString();
            return lines.join(QLatin1Char('\n')).toUtf8();
        };
        d300(false);
        const auto cells = con.select(QStringLiteral("select R5_1, R5_2, R5_1_1, R5_1_2, R18_1, R18_2 from _C_Declaratia300_Detail "
                                                     "where IdDeclaratie = %1").arg(ret));
        ASSERT_EQ(cells.rowCount(), 1);
        QStringList got;
        for (const QVariant& v : cells.rows[0])
            got << QString::number(qRound64(num(v)));
        EXPECT_EQ(got, (QStringList{"4975", "1045", "4975", "1045", "4975", "1045"}));
        const QByteArray file = d300(true);
        EXPECT_EQ(test::SchemaErrors(start.year() >= 2026 ? QStringLiteral("d300-2026") : QStringLiteral("d300-2019"), file),
                  QStringList())
            << file.toStdString();
        const auto root = test::Named(test::ReturnElements(file), "declaratie300").value(0);
        EXPECT_EQ(root.text("R5_1"), QStringLiteral("4975"));
        EXPECT_EQ(root.text("R5_2"), QStringLiteral("1045"));
    }
}

// A domestic supplier's invoice with a reverse-charge line (a "TI" VAT
// code, 4 x 250.00 at 21 %): the supplier is owed the 1,000.00 alone and
// the 210.00 of VAT is the buyer's, collected and deducted at once.
TEST_P(PurchaseInvoiceTest, ADomesticInvoicesReverseChargeVatIsNotOwedToTheSupplier)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv) values (-77012, 'Hartie TI', 1210, 1)"));
    con.execute(QStringLiteral("insert into _TipProdusContare (IdTipProdus, IdTipContare, Cont, SymbolCont) values "
                               "(-77012, -50001, '371 - Marfuri', '371')"));
    con.execute(QStringLiteral("update _Produs set IdTipProdus = -77012 where IdProdus = %1").arg(paper));
    con.execute(QStringLiteral("insert into _TVA (IdTVA, Valoare) values (970320, 21)"));
    con.execute(QStringLiteral("insert into _TVAEx (Cod, IdTVA, IsActiv, Denumire) values ('TI21Y', 970320, 1, 'ZZ Taxare inversa 21')"));
    TFBOFacturaIntrareAlte* bo = newInvoice(QStringLiteral("acFacturaAchizitie"), paper, 4, 250);
    ASSERT_NE(bo, nullptr);
    const int document = bo->CurrentIdDocument();
    ASSERT_TRUE(test::PickInCell(form->DBGrid2(), form->DBGrid2()->currentIndex().row(), "CodTVALK",
                                 QStringLiteral("ZZ Taxare inversa 21")));
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("ValTVA"))->asMoney(), Money::fromInt(210));
    const QString refused = confirmWithTyped(1000);
    EXPECT_EQ(refused.indexOf(QStringLiteral("nu poate")), -1) << refused.toStdString();
    ASSERT_EQ(numberOf(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(document)), 1.0);
    EXPECT_EQ(numberOf(QStringLiteral("select ValDePlata from _Factura where IdDocument = %1").arg(document)), 1000.0);
    EXPECT_EQ(postedByAccount(con, document),
              (QMap<QString, qint64>{{QStringLiteral("371"), 100000}, {QStringLiteral("4426"), 21000},
                                     {QStringLiteral("4427"), -21000}, {QStringLiteral("401"), -100000}}));
}
