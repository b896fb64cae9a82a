// The supplier service invoice on the demo company, entered on its screen:
// a line priced in a currency at its own rate (either price typed), the
// supplier's default cost centres, a template's placeholders filled with a
// leasing rate, and a not-yet-received invoice settled by its final invoice
// without owing the supplier twice (sums from the note rows).
#include <gtest/gtest.h>

#include <QMap>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "framework/data/ClassRegistry.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/MessageHook.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/forms/DataSetViewers.h"
#include "purchasing/database/PurchaseInvoiceKinds.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "shell/ExceptionHook.h"
#include "shell/MainForm.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "framework/forms/FMasterDetail.h"
#include "purchasing/services/BOMachetaArticole.h"
#include "purchasing/services/BODocServFurn.h"
#include "purchasing/services/FFacturaIntrareServ.h"
#include "masterdata/products/FProdus.h"
#include "framework/documents/forms/FCentreCost.h"
#include "framework/documents/forms/FFacturaAlocarePerioada.h"
#include "framework/documents/forms/FFacturaIntrareAlteProdus.h"
#include "framework/forms/FLookUpFormMasterDetail.h"
#include "framework/forms/FLookupForm.h"
#include "framework/forms/FShowQuery.h"
#include "platform/widgets/DataSource.h"
#include "tests/ledger/returns/AuthoritySchema.h"
#include "tests/ledger/returns/ReturnHeader.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/Said.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

// The tests drive the invoice through its widgets and judge it by the rows it leaves in the
// database. The usual path is newInvoice (head), addLine (article picker), a price typed into the
// grid, then confirm (total, tick, save). The business object behind the form, f->BO, is used for
// reading datasets and ids, while values go in through the screen, so the editors' own rules run
// as they do for a user.
class ServiceInvoiceTest : public pv::test::ScreenTest {
protected:
    // A sum can come back as Money or as a plain number, so Money is unwrapped first and anything
    // else goes through QVariant's own conversion. An invalid or non-numeric variant gives 0.0, so
    // an expected 0.0 does not by itself prove that a row exists.
    static double num(const QVariant& v)
    {
        return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toDouble() : v.toDouble();
    }
    double numberOf(const QString& sql) { return num(scalar(sql)); }

    // A supplier of its own (no demo documents offered when it is chosen),
    // with one work point; `fiscalCode` as given.
    int newSupplier(const QString& name, const QString& fiscalCode)
    {
        auto& con = programConnection();
        // The counter is raised before use, so the first supplier of a test is 880001 and the
        // second 880002. GoogleTest builds a new fixture object for each test, so the numbering
        // restarts every time.
        const int id = 880000 + ++m_partners;
        con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, CodFiscal, IsFurnizor, IsClient, IsActiv) "
                                   "values (%1, '%2', '%3', 1, 0, 1)")
                        .arg(id)
                        .arg(name, fiscalCode));
        // The supplier row shares the partner's id. It has to exist before a test sets supplier
        // defaults on it: the cost-centre test later runs an update on _Furnizor, which would
        // touch no row without this insert.
        con.execute(QStringLiteral("insert into _Furnizor (IdFirma, TermenPlata, ProcDisc) values (%1, 30, 0)").arg(id));
        // The work point takes the same id as its partner: %1 stands twice in the text and a
        // single arg fills both places.
        con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv) values (%1, %1, 'Sediu %2', 1)")
                        .arg(id)
                        .arg(name));
        return id;
    }

    // A new invoice on the screen of `action`, entered as a user does:
    // date, number, the supplier picked in its box, one line of the
    // service picked with "Adauga". Sources offered are declined unless
    // `choose` picks one.
    TFFFacturaIntrareServ* newInvoice(const QString& action, const QString& supplierName, const QString& number,
                                     const std::function<int(QDialog&, TFBODocServFurn*)>& choose = {})
    {
        // openScreen can answer null; the null is passed on, and callers check the returned form
        // before they touch its BO.
        auto* f = openScreen<TFFFacturaIntrareServ>(action);
        if (!f)
            return nullptr;
        auto* bo = qobject_cast<TFBODocServFurn*>(f->BO);
        // The grids open their cell editors only on a shown window.
        mainForm().show();
        f->show();
        // The screen may open on its detail view or on its list, and each has its own action for a
        // new document, so the form's present view decides which one is pressed.
        press(f, f->InDetailView ? "acAddMasterFromDetail" : "acNewMaster");
        // Date and number are in place before the supplier is picked. The VAT on collection test
        // reads the mark right after this helper returns and expects it to fit today's date.
        pv::test::TypeOver(f->edDataDocument(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
        pv::test::TypeOver(f->edNumarDocument(), number);
        {
            // Picking the supplier, and the save below, can raise modal dialogs; this hook answers
            // them in place of a user. Without `choose` each one is rejected. With it, `choose`
            // receives each dialog raised, so it must itself reject those it does not know. The
            // hook ends with the block, leaving later dialogs to the hooks of addLine and the
            // others.
            ScopedModalHook sources([&](QDialog& d) { return choose ? choose(d, bo) : int(QDialog::Rejected); });
            pv::test::Pick(f, "lcbFurnizor", supplierName);
            // The head stored with "Salveaza": the supplier's documents to
            // take over are offered then.
            if (choose)
                pv::test::ClickAction(f, "acSalveaza");
        }
        return f;
    }
    // The lines' "Adauga": the product's row clicked in the article picker,
    // F12.
    void addLine(TFFFacturaIntrareServ* f, int product)
    {
        // The picker opens inside the press below, so its answer has to be installed first. A
        // dialog of another class is rejected, which lets the press return instead of waiting for
        // a user.
        ScopedModalHook hook([&](QDialog& dialog) {
            auto* picker = qobject_cast<TFFFacturaIntrareAlteProdus*>(&dialog);
            if (!picker)
                return int(QDialog::Rejected);
            dialog.show();
            // A product missing from the list is recorded as a failure but does not throw: the
            // picker is hidden and rejected so that control comes back to the test, which then
            // fails on its line count or on the cell it cannot type in.
            if (!pv::test::ClickRow(picker->cxGrid1, "IdProdus", product)) {
                ADD_FAILURE() << "product " << product << " not offered";
                dialog.hide();
                return int(QDialog::Rejected);
            }
            // F12 takes the clicked row. If the picker stays open after that, Escape closes it,
            // and the result is read once the window is gone.
            QTest::keyClick(picker->NameBox(), Qt::Key_F12);
            if (dialog.isVisible())
                QTest::keyClick(picker->NameBox(), Qt::Key_Escape);
            return dialog.result();
        });
        press(f, "acAddDetail");
    }
    // The row of `grid` (a picker's list) standing for rate `rate` of the
    // test's leasing contract clicked.
    static bool clickRate(wdg::DBGrid* grid, int rate)
    {
        // The rates are walked on a cloned cursor, so the search does not move the grid's own
        // current row; the mouse click does that, as a user's would. `row` counts along with the
        // clone and is used as the grid's row, which holds as long as both show the same rows in
        // the same order.
        ds::DataSet rates;
        rates.cloneCursor(*grid->dataSource()->dataSet(), false, false);
        int row = 0;
        for (rates.first(); !rates.eof(); rates.next(), ++row)
            if (rates.fieldByName(QStringLiteral("IdContractLeasing"))->asInteger() == 870200
                && rates.fieldByName(QStringLiteral("NumarRata"))->asInteger() == rate) {
                // Scrolled into view first: the click is aimed at a point of the viewport, and a
                // row outside it has no such point.
                grid->scrollTo(grid->model()->index(row, 0));
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, pv::test::InsideRow(grid, row));
                return true;
            }
        // Nothing is clicked when the rate is not in the list; the caller turns the false into a
        // test failure.
        return false;
    }
    // "Alege contract": rate `rate` clicked in "Alege scadentar" and added,
    // then the template clicked in "Machete document" and added; answers
    // the rates offered (contract/rate).
    QStringList chooseRate(TFFFacturaIntrareServ* f, int rate)
    {
        QStringList offered;
        // One hook serves both windows that the action opens one after the other, and the class of
        // the dialog tells which step is being answered. The checks inside are EXPECT, not ASSERT,
        // because the lambda returns an int and ASSERT leaves with a bare return.
        ScopedModalHook pick([&](QDialog& dialog) {
            dialog.show();
            if (auto* picker = qobject_cast<TFFLookupForm*>(&dialog)) {
                // The offered rates are noted before one is clicked, so the answer is the full
                // list as the user first saw it. Rate 4 of the test's contract is noted as
                // "870200/4".
                ds::DataSet rates;
                rates.cloneCursor(*picker->cxGrid1->dataSource()->dataSet(), false, false);
                for (rates.first(); !rates.eof(); rates.next())
                    offered << QStringLiteral("%1/%2").arg(rates.fieldByName(QStringLiteral("IdContractLeasing"))->asInteger())
                                   .arg(rates.fieldByName(QStringLiteral("NumarRata"))->asInteger());
                EXPECT_TRUE(clickRate(picker->cxGrid1, rate)) << rate;
                QTest::mouseClick(picker->btnAdauga, Qt::LeftButton);
            } else if (auto* templates = qobject_cast<TFFLookUpFormMasterDetail*>(&dialog)) {
                EXPECT_TRUE(pv::test::ClickRow(templates->DBGridFactura, "IdMachetaDoc", 870300));
                QTest::mouseClick(templates->btnOK, Qt::LeftButton);
            }
            // A dialog still open here was of neither class, or its button did not close it. It is
            // rejected so that the action can finish.
            if (dialog.isVisible())
                dialog.reject();
            return dialog.result();
        });
        press(f, "acAlegeContract");
        // The list stays empty if no rate picker was opened.
        return offered;
    }
    // The invoice's total typed in "Valoare document", "Confirmat" ticked,
    // "Salveaza" pressed: the errors the save raised (the program's error
    // box), none unless `refusal` is expected.
    std::string confirm(TFFFacturaIntrareServ* f, bool refusal = false)
    {
        // The order matters: leave the line, read the total, type it, tick, save. The total typed
        // is the one the invoice has computed, so the two agree by construction and a refusal has
        // to come from some other rule.
        auto* bo = qobject_cast<TFBODocServFurn*>(f->BO);
        // The line typed last left, as the user does before reading the
        // invoice's total off the screen.
        if (bo->Detail()->state() != ds::DataSetState::Browse)
            pv::test::LeaveRow(f->DBGrid2());
        // Read after the row has been left, since a line still being edited has not yet been
        // posted to the dataset. The plain text of the Money goes into the editor without passing
        // through a double.
        const QString total = bo->Master()->fieldByName(QStringLiteral("ValDePlata"))->asMoney().toPlainString();
        pv::test::Type(f, "edValDocument", total);
        QTest::mouseClick(f->chkConfirmat(), Qt::LeftButton);
        QStringList errors;
        // The handler is exchanged just for the save. Errors are gathered in the list instead of
        // being shown, and the previous handler is put back before the expectation is checked.
        ApplicationExceptionHandler previous =
            SetApplicationExceptionHandler([&](const ApplicationError& e) { errors << e.message; });
        press(f, "acSalveaza");
        SetApplicationExceptionHandler(std::move(previous));
        if (!refusal)
            EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        // Empty when the save raised no error. With `refusal` set nothing is checked here, so the
        // caller has to look for the expected text in the answer.
        return errors.join(QLatin1Char('\n')).toStdString();
    }

    // A confirmed invoice of one line of the service at `price`, from a new
    // domestic supplier `supplier`, under a VAT code of its own at 21 %
    // (`code`, shown as `name`, reverse charge or not as its name says);
    // `beforeLines` works the head first. Null when the screen did not open.
    TFBODocServFurn* oneServiceInvoice(const QString& supplier, const QString& number, int vatId, const QString& code,
                                       const QString& name, const QString& price,
                                       const std::function<void(TFFFacturaIntrareServ*)>& beforeLines = {})
    {
        // Everything from the supplier to the confirmed invoice happens here, so a caller needs to
        // pass a VAT id and code not yet used in its test. The function returns a pointer, which
        // rules out ASSERT; a missing form is reported by EXPECT_NE and then answered with null.
        auto& con = programConnection();
        newSupplier(supplier, QStringLiteral("RO12345674"));
        // (the line's missing cost centres asked about: Yes, go on)
        ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
        // The rate and its code are stored before the screen opens, so they are there whenever the
        // line's VAT list is filled. The line later picks the code by `name`, the text its cell
        // shows, not by `code`.
        con.execute(QStringLiteral("insert into _TVA (IdTVA, Valoare) values (%1, 21)").arg(vatId));
        con.execute(QStringLiteral("insert into _TVAEx (Cod, IdTVA, IsActiv, Denumire) values ('%1', %2, 1, '%3')").arg(code).arg(vatId).arg(name));
        TFFFacturaIntrareServ* f = newInvoice(QStringLiteral("acFacturaFurnServ"), supplier, number);
        EXPECT_NE(f, nullptr);
        if (!f)
            return nullptr;
        auto* bo = qobject_cast<TFBODocServFurn*>(f->BO);
        // Runs once the head has its date, number and supplier and before there is a line. The
        // simplified invoice test ticks its box at this point.
        if (beforeLines)
            beforeLines(f);
        addLine(f, service);
        // The line just added is taken to be the last one, so its row is the count less one: row 0
        // for the first line.
        const int row = bo->Detail()->recordCount() - 1;
        EXPECT_TRUE(pv::test::PickInCell(f->DBGrid2(), row, "CodTVALK", name));
        EXPECT_TRUE(pv::test::TypeInCell(f->DBGrid2(), row, "PretDoc", price));
        confirm(f);
        return bo;
    }

    // The month's D394 made by its procedure (lines from the invoices, then
    // the file), the file checked against its schema: the op1 of the
    // partner `partner` and the op11 inside them, in the file's order.
    QList<pv::test::ReturnElement> monthD394(const QString& partner)
    {
        // The return is made from what is stored, so the invoice must be confirmed before this is
        // called. The period is the current month, which fits the invoices here because newInvoice
        // dates them today.
        auto& con = programConnection();
        pv::test::InsertReturnHeader(con, 880950, QStringLiteral("394"), pv::test::MonthStart(), pv::test::MonthEnd());
        QByteArray xml;
        // The procedure runs twice on the same return: with 1 it gathers the lines from the
        // invoices, with 0 it gives the file. `xml` is overwritten on each pass, so what remains
        // is the answer of the second call; turning the order round would leave the wrong text in
        // it.
        for (int lines : {1, 0}) {
            db::Params p;
            p.set(QStringLiteral("@IdDeclaratie"), 880950);
            p.set(QStringLiteral("@GetFacturi"), lines);
            p.set(QStringLiteral("@Tip"), 0);
            const db::ResultSet rs = con.callProcedure(QStringLiteral("_C_DoDeclariatie394"), p);
            // The file arrives as rows of text, first column, and is joined with line ends before
            // it is checked and parsed.
            QStringList text;
            for (const auto& r : rs.rows)
                text << r[0].toString();
            xml = text.join(QLatin1Char('\n')).toUtf8();
        }
        // An empty list of errors means that the file fits the schema. On failure the whole file
        // is printed, since an error alone rarely shows which invoice caused it.
        EXPECT_EQ(pv::test::SchemaErrors(QStringLiteral("d394-2025"), xml), QStringList()) << xml.toStdString();
        QList<pv::test::ReturnElement> out;
        // `inside` is carried from element to element. An op1 sets it by its partner, an op11
        // leaves it as it is, and any other element clears it. For op1 (ours), op11, op1
        // (another), op11, the first two are kept and the last two dropped.
        bool inside = false;
        for (const auto& e : pv::test::ReturnElements(xml)) {
            if (e.name == QLatin1String("op1"))
                inside = e.text("denP") == partner;
            else if (e.name != QLatin1String("op11"))
                inside = false;
            if (inside)
                out << e;
        }
        return out;
    }

    void SetUp() override
    {
        ScreenTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from the base alone, so it has to be
        // tested here before the database is queried.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The smallest id makes the choice the same on each run. With no active service the
        // minimum is null and `service` becomes 0, which is why the tests that use it first assert
        // that it is above 0.
        service = scalar(QStringLiteral("select min(IdProdus) from _Produs where IsServici = 1 and IsActiv = 1")).toInt();
    }
    int service = 0;
    // Suppliers made so far by this test; newSupplier derives their ids from it.
    int m_partners = 0;
};

} // namespace

TEST_P(ServiceInvoiceTest, TheDemoHasAServiceInvoiceSplitOverCostCentresPostedToItsSupplier)
{
    const int document = scalar(QStringLiteral("select min(IdDocument) from _Document where IdTipTran = -120001 and NumarDocument = 'FS-3001'"))
                             .toInt();
    // The minimum over no rows is null and turns into 0, so this stops the test at once if the
    // demo document is not there, before the sums below fail in a less telling way.
    ASSERT_GT(document, 0);
    // 3 x 250 split 300 / 300 / 150, and owed to the supplier with its VAT.
    EXPECT_EQ(rows(QStringLiteral("select cast(round(C.Valoare) as integer) from _ElemDocumentXCentruCost C inner join _ElemDocument E "
                                  "on E.IdSpatiu = C.IdSpatiu and E.IdElemDocument = C.IdElemDocument where E.IdDocument = %1 "
                                  "order by C.IdElemDocumentXCentruCost")
                       .arg(document)),
              (QStringList{QStringLiteral("300"), QStringLiteral("300"), QStringLiteral("150")}));
    // The credit on the 401 accounts in bani, compared as an integer to keep binary fractions out
    // of it: 3 x 250 = 750.00, with VAT at 19% 892.50, so 89250.
    EXPECT_EQ(scalar(QStringLiteral("select cast(round(sum(L.CreditValue) * 100) as integer) from _C_DocXDocument X "
                                    "inner join _C_AccountingNote_All N on N.IdDoc = X.IdDoc inner join _C_AccountingNoteDetail L "
                                    "on L.IdSpatiu = N.IdSpatiu and L.IdAccountingNote = N.IdAccountingNote inner join _C_Account A "
                                    "on A.IdAccount = L.IdCreditAccount where X.IdDocument = %1 and A.Symbol like '401%'")
                         .arg(document))
                  .toLongLong(),
              89250);
}

TEST_P(ServiceInvoiceTest, ALinePricedInACurrencyConvertsEitherWayAtItsOwnRate)
{
    ASSERT_GT(service, 0);
    newSupplier(QStringLiteral("Servicii valuta SRL"), QStringLiteral("RO9001"));
    TFFFacturaIntrareServ* f = newInvoice(QStringLiteral("acFacturaFurnServ"), QStringLiteral("Servicii valuta SRL"),
                                          QStringLiteral("FV-1"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBODocServFurn*>(f->BO);
    // The action decides the document kind; the same screen class also serves the take-over and
    // the not-received invoice.
    EXPECT_EQ(bo->Kind().idTipTran, -120001);
    addLine(f, service);
    ASSERT_EQ(bo->Detail()->recordCount(), 1);
    ds::DataSet* d = bo->Detail();
    wdg::DBGrid* grid = f->DBGrid2();
    // Reads the dataset's field, not the text in the cell, and compares exact decimal text, so a
    // difference in the fourth decimal is not lost in a double.
    auto money = [&](const char* field) { return d->fieldByName(QString::fromLatin1(field))->asMoney().toPlainString(); };
    struct Step {
        const char* field;
        const char* typed;
        const char* pretDoc;
        const char* pretValuta;
    };
    // The rate first, then each price in turn: the other follows at the
    // line's rate, to four decimals; a rate of 1 converts nothing.
    const Step steps[] = {{"Curs", "4.9735", "", ""},
                          {"PretValuta", "10", "49.735", "10"},
                          {"PretDoc", "100", "100", "20.1066"},
                          {"PretValuta", "3.3333", "16.5782", "3.3333"},
                          {"Curs", "1", "16.5782", "3.3333"},
                          {"PretValuta", "7", "16.5782", "7"},
                          {"PretDoc", "12", "12", "7"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.field) + "=" + s.typed);
        ASSERT_TRUE(pv::test::TypeInCell(grid, 0, s.field, QString::fromLatin1(s.typed)));
        // An empty expectation means nothing is compared for that step; it is used for the first
        // one, where a rate is typed before there is a price.
        if (*s.pretDoc) {
            EXPECT_EQ(money("PretDoc"), QString::fromLatin1(s.pretDoc));
            EXPECT_EQ(money("PretValuta"), QString::fromLatin1(s.pretValuta));
        }
    }
    // Back at a rate of 4.9735 the price in lei follows the currency price.
    ASSERT_TRUE(pv::test::TypeInCell(grid, 0, "Curs", QStringLiteral("4.9735")));
    ASSERT_TRUE(pv::test::TypeInCell(grid, 0, "PretValuta", QStringLiteral("10")));
    // The price keeps its decimals, 49.735, while the value of the line is rounded to two: 49.74.
    EXPECT_EQ(money("Valoare"), QStringLiteral("49.74")) << "one unit, rounded to the cent";
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    confirm(f);
    const int document = bo->CurrentIdDocument();
    // Scaled by 10000 and rounded, so four decimals are compared as whole numbers: price in
    // currency 10 as 100000, rate 4.9735 as 49735, price in lei 49.735 as 497350.
    EXPECT_EQ(rows(QStringLiteral("select cast(round(X.PretValuta * 10000) as integer), cast(round(X.Curs * 10000) as integer), "
                                  "cast(round(E.PretDoc * 10000) as integer) from _ElemDocumentEx X inner join _ElemDocument E "
                                  "on E.IdSpatiu = X.IdSpatiu and E.IdElemDocument = X.IdElemDocument where E.IdDocument = %1")
                       .arg(document)),
              QStringList{QStringLiteral("100000|49735|497350")});
    EXPECT_EQ(numberOf(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(document)), 1.0);
}

TEST_P(ServiceInvoiceTest, APostedLineTakesTheSuppliersCostCentresFromItsCodesOrItsTemplate)
{
    ASSERT_GT(service, 0);
    auto& con = programConnection();
    const QStringList centres = rows(QStringLiteral("select IdCentruCost from _C_CentruCost order by IdCentruCost"));
    // Three centres are needed: the codes use the second and third of the list, the template the
    // first and third.
    ASSERT_GE(centres.size(), 3);
    // One supplier with the codes CC1 and CC2, another with a 30 / 70 template.
    // Neither has a fiscal code: that alone does not make it foreign, and
    // its lines keep their VAT.
    const int coded = newSupplier(QStringLiteral("Coduri centre SRL"), QString());
    const int templated = newSupplier(QStringLiteral("Macheta centre SRL"), QString());
    for (int level = 1; level <= 2; ++level) {
        // The code is added when the dictionary does not have it yet. The next statement finds the
        // entry by its code, not by the id given here, so it works whether the entry was there
        // already or not.
        con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, IdDic, Cod, Nume) select %1, -611, 'CC%2', 'Centru %2' "
                                   "where not exists (select 1 from _ElemDictionar where IdDic = -611 and Cod = 'CC%2')")
                        .arg(870000 + level)
                        .arg(level));
        // CC1 gets centres[1] and CC2 gets centres[2], so the two levels hold different centres
        // and a mix-up of the levels would show.
        con.execute(QStringLiteral("insert into _FirmaXElemDictionar (IdFirma, IdElemDic, Valoare) select %1, IdElemDic, '%2' "
                                   "from _ElemDictionar where IdDic = -611 and Cod = 'CC%3'")
                        .arg(coded)
                        .arg(centres[level])
                        .arg(level));
    }
    // The template is tied to document type -120001, the kind of the service invoice. Its two
    // shares below, 30 and 70, add up to 100.
    con.execute(QStringLiteral("insert into _C_MachetaCentruCost (IdMachetaCentruCost, IdTipDocument, Denumire, IsActiv) "
                               "values (870100, -120001, 'Treizeci saptezeci', 1)"));
    con.execute(QStringLiteral("insert into _C_ElemMachetaCentruCost (IdElemMachetaCentruCost, IdMachetaCentruCost, IdCentruCost1, Procent) "
                               "values (870101, 870100, %1, 30), (870102, 870100, %2, 70)")
                    .arg(centres[0], centres[2]));
    // Makes the template the default of the second supplier; the first keeps to its codes, so each
    // case has one source of cost centres.
    con.execute(QStringLiteral("update _Furnizor set IdMachetaCentruCost = 870100 where IdFirma = %1").arg(templated));
    // Missing centres are read as 0, so "x|0|3000" says that the second level is empty. Sorting by
    // value puts the 30% row before the 70% row, which is the order the expected lists rely on.
    auto centreRows = [&](int document) {
        return rows(QStringLiteral("select coalesce(C.IdCentruCost1, 0), coalesce(C.IdCentruCost2, 0), cast(round(C.Valoare * 100) as integer) "
                                   "from _ElemDocumentXCentruCost C inner join _ElemDocument E on E.IdSpatiu = C.IdSpatiu "
                                   "and E.IdElemDocument = C.IdElemDocument where E.IdDocument = %1 order by C.Valoare")
                        .arg(document));
    };
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    struct Case {
        const char* supplier;
        const char* price;
        QStringList expected;
    };
    // The codes give one row with both levels filled and the whole value on it; the template gives
    // one row per share with just the first level. In the second case 30% of 100.01 is 30.003,
    // stored as 30.00, and 100.01 - 30.00 leaves 70.01.
    const Case cases[] = {
        {"Coduri centre SRL", "100.01", {QStringLiteral("%1|%2|10001").arg(centres[1], centres[2])}},
        // 30% of 100.01 to the cent, the rest to the last row.
        {"Macheta centre SRL", "100.01", {QStringLiteral("%1|0|3000").arg(centres[0]), QStringLiteral("%1|0|7001").arg(centres[2])}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.supplier);
        TFFFacturaIntrareServ* f = newInvoice(QStringLiteral("acFacturaFurnServ"), QString::fromLatin1(c.supplier),
                                              QStringLiteral("CC-%1").arg(++n));
        ASSERT_NE(f, nullptr);
        auto* bo = qobject_cast<TFBODocServFurn*>(f->BO);
        addLine(f, service);
        ASSERT_TRUE(pv::test::TypeInCell(f->DBGrid2(), 0, "PretDoc", QString::fromLatin1(c.price)));
        // The row is left so that the line is posted.
        pv::test::LeaveRow(f->DBGrid2());
        confirm(f);
        const int document = bo->CurrentIdDocument();
        EXPECT_EQ(centreRows(document).join(QLatin1Char(';')).toStdString(), c.expected.join(QLatin1Char(';')).toStdString());
        EXPECT_EQ(numberOf(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(document)), 1.0);
        // Some VAT must remain on the invoice: these suppliers have an empty fiscal code, and one
        // taken for foreign on that ground would lose it.
        EXPECT_GT(numberOf(QStringLiteral("select ValTVA from _Factura where IdDocument = %1").arg(document)), 0.0);
    }
    // A line whose cost centres no longer add up to its value is refused,
    // whichever line is current.
    {
        TFFFacturaIntrareServ* f = newInvoice(QStringLiteral("acFacturaFurnServ"), QStringLiteral("Macheta centre SRL"),
                                              QStringLiteral("CC-X"));
        ASSERT_NE(f, nullptr);
        auto* bo = qobject_cast<TFBODocServFurn*>(f->BO);
        // Two lines of 50, each with the template's split of 15 and 35, so that one can be put out
        // of balance while the other stays correct.
        for (int k = 0; k < 2; ++k) {
            addLine(f, service);
            ASSERT_TRUE(pv::test::TypeInCell(f->DBGrid2(), k, "PretDoc", QStringLiteral("50")));
            pv::test::LeaveRow(f->DBGrid2());
        }
        // The first line's first cost-centre row typed down to 1.00 in
        // "Centru cost", the last line clicked again.
        ds::DataSet lines;
        // The ids of both lines are read from a clone, which leaves the current line of the screen
        // alone until the click below.
        lines.cloneCursor(*bo->Detail(), true, false);
        lines.first();
        const QVariant firstLine = lines.fieldByName(QStringLiteral("IdElemDocument"))->value();
        lines.last();
        const QVariant lastLine = lines.fieldByName(QStringLiteral("IdElemDocument"))->value();
        // The cost-centre window works on the current line, so the first line has to be made
        // current before it is opened.
        ASSERT_TRUE(pv::test::ClickRow(f->DBGrid2(), "IdElemDocument", firstLine));
        // Starts at -1 so that a window that never opened can be told from one that opened with no
        // rows; both fail the check on it below.
        int split = -1;
        {
            ScopedModalHook centres([&](QDialog& dialog) {
                auto* window = qobject_cast<TFFCentreCost*>(&dialog);
                if (!window)
                    return int(QDialog::Rejected);
                dialog.show();
                split = window->DBGrid1()->dataSource()->dataSet()->recordCount();
                EXPECT_TRUE(pv::test::TypeInCell(window->DBGrid1(), 0, "Valoare", QStringLiteral("1")));
                // The typed 1 is still in the cell's editor; it is committed before the dialog is
                // accepted. The line of 50 then has cost centres of 36 or 16, depending on which
                // share stood in the first row.
                window->DBGrid1()->commitEditor();
                dialog.accept();
                return int(QDialog::Accepted);
            });
            ASSERT_TRUE(pv::test::ClickAction(f, "acCentruCost"));
        }
        ASSERT_GE(split, 1) << "the line's cost-centre rows";
        // With the last, balanced line current, a check that looked at the current line alone
        // would let the invoice through.
        ASSERT_TRUE(pv::test::ClickRow(f->DBGrid2(), "IdElemDocument", lastLine));
        const std::string refused = confirm(f, true);
        // The refusal is recognised by a word of its message, so another error raised by the save
        // does not pass for it.
        EXPECT_NE(refused.find("difera"), std::string::npos) << "saved with a line's cost centres off its value: " << refused;
        // Cancelling the refused invoice may ask for confirmation; Yes drops it, so its unsaved
        // lines are out of the way before the next invoice is entered.
        ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
        press(f, "acAnuleaza");
    }
    // A line worth nothing gets no cost centre.
    TFFFacturaIntrareServ* f = newInvoice(QStringLiteral("acFacturaFurnServ"), QStringLiteral("Coduri centre SRL"), QStringLiteral("CC-0"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBODocServFurn*>(f->BO);
    addLine(f, service);
    ASSERT_TRUE(pv::test::TypeInCell(f->DBGrid2(), 0, "PretDoc", QStringLiteral("0")));
    pv::test::LeaveRow(f->DBGrid2());
    ds::DataSet all;
    // The clone is opened with its first flag set, as elsewhere in these tests where the rows of
    // all lines are wanted and not just those of the current one.
    all.cloneCursor(*bo->DetailXCentruCost(), true, false);
    EXPECT_EQ(all.recordCount(), 0);
}

// The function is called directly, without a screen. The placeholders are filled in order, first
// the contract number and then the rate number.
TEST_P(ServiceInvoiceTest, TemplateDescriptionsTakeTheContractAndTheRateNumbers)
{
    struct Case {
        const char* text;
        const char* expected; // nullptr: refused
    };
    // Fewer than two placeholders are accepted and the spare numbers dropped: "Contract %s" takes
    // LS-7 and leaves out 3. A doubled percent sign gives a single one. A third %s has no number
    // left for it, and %d does not fit a text argument; both are refused with an exception.
    const Case cases[] = {{"Rata %s / %s", "Rata LS-7 / 3"},
                          {"Chirie fara numere", "Chirie fara numere"},
                          {"Contract %s", "Contract LS-7"},
                          {"Avans 100%% din %s", "Avans 100% din LS-7"},
                          {"%s %s %s", nullptr},
                          {"Rata %d", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.expected)
            EXPECT_EQ(TFBODocServFurn::FormatTemplateDescription(QString::fromLatin1(c.text), QStringLiteral("LS-7"), QStringLiteral("3")),
                      QString::fromLatin1(c.expected));
        else
            EXPECT_THROW(TFBODocServFurn::FormatTemplateDescription(QString::fromLatin1(c.text), QStringLiteral("LS-7"),
                                                                   QStringLiteral("3")),
                         std::exception);
    }
}

TEST_P(ServiceInvoiceTest, ARateOfALeasingContractIsBilledWithTheTemplatesLinesAndIsNoLongerOffered)
{
    ASSERT_GT(service, 0);
    auto& con = programConnection();
    const int supplier = newSupplier(QStringLiteral("Leasing auto SA"), QStringLiteral("RO9002"));
    // The contract belongs to the supplier just made, which is what links its rates to that
    // supplier's invoices.
    con.execute(QStringLiteral("insert into _C_ContractLeasing (IdSpatiu, IdContractLeasing, Numar, Data, Stare, ProcDeduc, IdPartener) "
                               "values (1, 870200, 'LS-7', '2026-01-05 00:00:00', 1, 100, %1)")
                    .arg(supplier));
    // Both rates come to 1000 of capital and interest (900 + 100 and 905 + 95) and carry 50 of
    // CASCO, so either one billed whole is 1050.
    con.execute(QStringLiteral("insert into _C_ContractLeasingScadentar (IdSpatiu, IdContractLeasing, Numar, Capital, Dobanda, Casco, "
                               "ProcTVA, DataFactura) values (1, 870200, 3, 900, 100, 50, 19, '2026-03-01 00:00:00'), "
                               "(1, 870200, 4, 905, 95, 50, 19, '2026-04-01 00:00:00')"));
    con.execute(QStringLiteral("insert into _MachetaDocument (IdMachetaDoc, Denumire, IsActiv, IdTipDocument) values (870300, "
                               "'Rata leasing', 1, -120001)"));
    // The %s marks in the description survive the call to arg, which replaces numbered places such
    // as %1 and nothing else. They are filled when the template is taken over, giving "Rata LS-7
    // nr. 3".
    con.execute(QStringLiteral("insert into _ElemMachetaDocument (IdElemMachetaDoc, IdMachetaDoc, IdProdus, CantDoc, PretDoc, ProcTVA, "
                               "Descriere) values (870301, 870300, %1, 1, 1000, 19, 'Rata %s nr. %s')")
                    .arg(service));
    TFFFacturaIntrareServ* f = newInvoice(QStringLiteral("acFacturaFurnServ"), QStringLiteral("Leasing auto SA"), QStringLiteral("L-1"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBODocServFurn*>(f->BO);
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    // "Alege contract": rate 3 of LS-7, then the template.
    chooseRate(f, 3);
    ds::DataSet* d = bo->Detail();
    ASSERT_EQ(d->recordCount(), 1);
    EXPECT_EQ(d->fieldByName(QStringLiteral("Descriere"))->asString(), QStringLiteral("Rata LS-7 nr. 3"));
    // The link rows join a contract's rate to the invoice line that bills it; the checks below
    // read both the sum and the line's id from them.
    TQivClientDataSet* links = bo->ScadentaLeasing();
    ASSERT_EQ(links->recordCount(), 1);
    EXPECT_EQ(links->fieldByName(QStringLiteral("Valoare"))->asMoney(), Money::fromInt(1000)) << "capital and interest";
    EXPECT_EQ(links->fieldByName(QStringLiteral("IdElemDocument"))->value(), d->fieldByName(QStringLiteral("IdElemDocument"))->value());
    // Billed as rate and CASCO together ("T" typed in the rate's row): the
    // rate is offered no more.
    auto* rates = pv::test::Control<wdg::DBGrid>(f, "grdScadentaLeasing");
    ASSERT_NE(rates, nullptr);
    // The type decides the sum of the link: as first taken over it is 1000, and with "T" the CASCO
    // is added, 1000 + 50 = 1050.
    ASSERT_TRUE(pv::test::TypeInCell(rates, 0, "Tip", QStringLiteral("T")));
    // Commits the cell so that the new type reaches the link row before it is read and before the
    // invoice is saved.
    rates->commitEditor();
    EXPECT_EQ(links->fieldByName(QStringLiteral("Tip"))->asString(), QStringLiteral("T"));
    EXPECT_EQ(links->fieldByName(QStringLiteral("Valoare"))->asMoney(), Money::fromInt(1050));
    confirm(f);
    EXPECT_EQ(rows(QStringLiteral("select Numar, Tip, cast(round(Valoare) as integer) from _C_ContractLeasingScadentarXFactura "
                                  "where IdDocument = %1")
                       .arg(bo->CurrentIdDocument())),
              QStringList{QStringLiteral("3|T|1050")});
    // The view lists the billed rates. Rate 3 shows up in it after the confirmation, and the next
    // invoice is then offered rate 4 alone.
    EXPECT_EQ(rows(QStringLiteral("select Numar from _vw_C_ScadentaLeasingFacturata where IdContractLeasing = 870200")),
              QStringList{QStringLiteral("3")});

    // The next invoice of the supplier is offered rate 4 alone (no other
    // supplier's contract, the demo's included); billed, nothing is left.
    TFFFacturaIntrareServ* next = newInvoice(QStringLiteral("acFacturaFurnServ"), QStringLiteral("Leasing auto SA"), QStringLiteral("L-2"));
    ASSERT_NE(next, nullptr);
    auto* nextBo = qobject_cast<TFBODocServFurn*>(next->BO);
    const QStringList offered = chooseRate(next, 4);
    // The full list is compared, so a rate 3 still on offer would fail here, and so would a rate
    // of another contract.
    EXPECT_EQ(offered, QStringList{QStringLiteral("870200/4")});
    ASSERT_EQ(nextBo->Detail()->recordCount(), 1);
    EXPECT_EQ(nextBo->Detail()->fieldByName(QStringLiteral("Descriere"))->asString(), QStringLiteral("Rata LS-7 nr. 4"));
    auto* nextRates = pv::test::Control<wdg::DBGrid>(next, "grdScadentaLeasing");
    ASSERT_NE(nextRates, nullptr);
    ASSERT_TRUE(pv::test::TypeInCell(nextRates, 0, "Tip", QStringLiteral("T")));
    nextRates->commitEditor();
    confirm(next);
    EXPECT_EQ(rows(QStringLiteral("select Numar from _vw_C_ScadentaLeasingFacturata where IdContractLeasing = 870200 order by Numar")),
              (QStringList{QStringLiteral("3"), QStringLiteral("4")}));

    // Every rate billed: "Alege contract" says so, offers no list and adds nothing.
    TFFFacturaIntrareServ* last = newInvoice(QStringLiteral("acFacturaFurnServ"), QStringLiteral("Leasing auto SA"), QStringLiteral("L-3"));
    ASSERT_NE(last, nullptr);
    auto* lastBo = qobject_cast<TFBODocServFurn*>(last->BO);
    pv::test::Said said;
    // Counts the dialogs opened, so the test can tell a message alone from a message followed by
    // an empty list.
    int shown = 0;
    {
        ScopedModalHook pick([&](QDialog&) {
            ++shown;
            return int(QDialog::Rejected);
        });
        press(last, "acAlegeContract");
    }
    EXPECT_EQ(said.lines, QStringList{QStringLiteral("Furnizorul nu are rate de leasing nefacturate!")});
    EXPECT_EQ(shown, 0);
    // The lines' dataset may never have been opened on an invoice without lines, so it is asked
    // whether it is empty just when it is active.
    EXPECT_TRUE(!lastBo->Detail()->isActive() || lastBo->Detail()->isEmpty());
    EXPECT_TRUE(lastBo->ScadentaLeasing()->isEmpty());
}

TEST_P(ServiceInvoiceTest, ANotReceivedInvoiceSettledByItsFinalInvoiceOwesTheSupplierOnce)
{
    ASSERT_GT(service, 0);
    const int supplier = newSupplier(QStringLiteral("Utilitati nesosite SRL"), QStringLiteral("RO9003"));
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    // The accrual: two lines, each spread over months of its own.
    TFFFacturaIntrareServ* accrualForm = newInvoice(QStringLiteral("acFactFurnServNesosit"), QStringLiteral("Utilitati nesosite SRL"),
                                                    QStringLiteral("N-1"));
    // The accrual is entered on a screen of its own kind but with the same business object class,
    // and IsNotReceived tells the two uses apart.
    ASSERT_NE(accrualForm, nullptr);
    EXPECT_EQ(ClassOrKindName(accrualForm), QStringLiteral("TFFFacturaIntrareServNesosite"));
    auto* accrual = qobject_cast<TFBODocServFurn*>(accrualForm->BO);
    ASSERT_TRUE(accrual->IsNotReceived());
    const QDate start(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    Q_UNUSED(start);
    // Each line, saved, spread from the menu "Alocare pe perioada": the months
    // typed, "Aloca pe " pressed, the dialog closed (from the invoice's day,
    // the rows fall on the ends of its month and the next).
    for (const auto& [price, months] : {std::pair{"300", 2}, std::pair{"120", 3}}) {
        addLine(accrualForm, service);
        const int row = accrual->Detail()->recordCount() - 1;
        ASSERT_TRUE(pv::test::TypeInCell(accrualForm->DBGrid2(), row, "PretDoc", QString::fromLatin1(price)));
        // Allocated only once the line is stored ("Salveaza", not confirmed).
        press(accrualForm, "acSalveaza");
        // Nothing may be left unsaved at this point: the period rows are made for a stored line.
        ASSERT_FALSE(accrual->HasChanges());
        // Stays at -1 if the allocation window does not open, which the check after the press then
        // reports.
        int spread = -1;
        {
            ScopedModalHook periods([&](QDialog& dialog) {
                auto* window = qobject_cast<TFFFacturaAlocarePerioada*>(&dialog);
                if (!window)
                    return int(QDialog::Rejected);
                dialog.show();
                // Selects the number already in the box so that the typing replaces it; otherwise
                // the digits would be added to it.
                QTest::keyClick(window->seLuni(), Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(window->seLuni(), QString::number(months));
                QTest::mouseClick(window->btnAloca(), Qt::LeftButton);
                // Counted after the allocation and before the window is closed: one row per month,
                // 2 for the line of 300 and 3 for the line of 120.
                spread = window->Grid()->dataSource()->dataSet()->recordCount();
                QTest::mouseClick(window->btnInchide(), Qt::LeftButton);
                return dialog.result();
            });
            press(accrualForm, "Alocarepeperioada1");
        }
        EXPECT_EQ(spread, months) << price;
    }
    // The window the main window would open, as it is asked for.
    struct OpeningHost : DictionaryHost {
        // Class name and document id of each window asked for, in the order of the requests; the
        // last check on the list depends on that order.
        QStringList opened;
        // Notes the request and opens nothing. The answer 0 is handed back as the dialog's result.
        int openModalByClass(const QString& className, QObject*, int, int idDocument) override
        {
            opened << QStringLiteral("%1 %2").arg(className).arg(idDocument);
            return 0;
        }
    } host;
    // The present host is kept so that it can be put back; the recording one lives on this test's
    // stack.
    DictionaryHost* main = dictionaryHost();
    setDictionaryHost(&host);
    // Puts the host back when the test is left, also when an ASSERT returns early. It is declared
    // after `host` and so destroyed before it, which means the program never holds a pointer to a
    // host that is gone.
    struct Restore {
        DictionaryHost* main;
        ~Restore() { setDictionaryHost(main); }
    } restore{main};
    confirm(accrualForm);
    const int accrualId = accrual->CurrentIdDocument();
    ASSERT_EQ(numberOf(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(accrualId)), 1.0);
    // Text with the document left open: it is filled with the accrual's id or the final invoice's
    // at each use. The entry is expected to pass from the accrual to the final invoice on
    // confirmation, and back when that is undone.
    const QString queuedCredit = QStringLiteral("select count(*) from _C_ContareInAsteptare where IdDocument = %1 and Tip = 'F'");
    EXPECT_EQ(numberOf(queuedCredit.arg(accrualId)), 1.0);
    // Numbered with the service invoices, from their counter; its own
    // counter is declared by its kind but never drawn.
    EXPECT_EQ(accrual->BODocument()->DocumentNumber(), QStringLiteral("NumarFactFurnServNesosite"));
    // The highest value of a named counter, 0 when there is no such row, so a counter never drawn
    // reads the same as one at 0.
    const QString counter = QStringLiteral("select coalesce(max(Valoare), 0) from _CounterNrDoc where Nume = '%1'");
    const qlonglong accrualNumber = scalar(QStringLiteral("select Numar from _Document where IdDocument = %1").arg(accrualId)).toLongLong();
    EXPECT_EQ(accrualNumber, scalar(counter.arg(QStringLiteral("NIRFactFurnServicii"))).toLongLong());
    EXPECT_EQ(scalar(counter.arg(QStringLiteral("NumarFactFurnServNesosite"))).toLongLong(), 0);
    press(accrualForm, "acFactura");
    EXPECT_TRUE(host.opened.isEmpty()) << "no final invoice yet";

    // The final invoice: choosing the supplier offers the accrual.
    TFFFacturaIntrareServ* f = newInvoice(QStringLiteral("acFacturaFurnServ"), QStringLiteral("Utilitati nesosite SRL"),
                                          QStringLiteral("F-1"), [&](QDialog& dialog, TFBODocServFurn*) {
                                              // Both the class and the title are tested, because
                                              // the supplier's choice can offer other lists too;
                                              // those are declined.
                                              auto* list = qobject_cast<TFFLookupForm*>(&dialog);
                                              if (!list || !dialog.windowTitle().contains(QStringLiteral("nesosita")))
                                                  return int(QDialog::Rejected);
                                              dialog.show();
                                              EXPECT_TRUE(pv::test::ClickRow(list->cxGrid1, "IdDocument", accrualId));
                                              QTest::mouseClick(list->btnAdauga, Qt::LeftButton);
                                              return dialog.result();
                                          });
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBODocServFurn*>(f->BO);
    // The two lines come from the accrual; none was added on this invoice by hand.
    ASSERT_EQ(bo->Detail()->recordCount(), 2);
    // Each copied line carries its own line's period rows, and only those.
    {
        // Cloned with the first flag set to reach the period rows of both lines, then grouped by
        // the line they hang on.
        ds::DataSet periods;
        periods.cloneCursor(*bo->ElemDocXActiune(), true, false);
        QMap<QString, int> perLine;
        QMap<QString, double> sumPerLine;
        for (periods.first(); !periods.eof(); periods.next()) {
            const QString line = periods.fieldByName(QStringLiteral("IdElemDocument"))->asString();
            ++perLine[line];
            sumPerLine[line] += periods.fieldByName(QStringLiteral("Val1"))->asFloat();
        }
        // The map is ordered by the line's id as text, which need not be the order of entry, so
        // counts and sums are sorted before the comparison: 2 and 3 rows, 120 and 300 in value.
        QList<int> counts = perLine.values();
        std::sort(counts.begin(), counts.end());
        EXPECT_EQ(counts, (QList<int>{2, 3}));
        QList<double> sums = sumPerLine.values();
        std::sort(sums.begin(), sums.end());
        EXPECT_EQ(sums, (QList<double>{120, 300}));
    }
    confirm(f);
    const int finalId = bo->CurrentIdDocument();
    ASSERT_EQ(numberOf(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(finalId)), 1.0);
    const double due = numberOf(QStringLiteral("select ValDePlata from _Factura where IdDocument = %1").arg(finalId));
    // 300 + 120 = 420 is the net of the two lines, so the sum due has to be above it by the VAT.
    ASSERT_GT(due, 420.0);
    // From the note rows of both documents: the supplier (401) is owed the
    // final invoice once; the invoices to receive (408) are settled; the
    // expense (628) is booked once, by the accrual.
    const QString notes = QStringLiteral(
        "select coalesce(sum(case when DA.Symbol like '%1%' then L.DebitValue else 0 end), 0) - "
        "coalesce(sum(case when CA.Symbol like '%1%' then L.CreditValue else 0 end), 0) "
        "from _C_DocXDocument X inner join _C_AccountingNote_All N on N.IdDoc = X.IdDoc "
        "inner join _C_AccountingNoteDetail L on L.IdSpatiu = N.IdSpatiu and L.IdAccountingNote = N.IdAccountingNote "
        "left join _C_Account DA on DA.IdAccount = L.IdDebitAccount left join _C_Account CA on CA.IdAccount = L.IdCreditAccount "
        "where X.IdDocument in (%2, %3)");
    // Debit less credit over the notes of both documents together, for accounts whose symbol
    // starts with the given digits. A debt to the supplier therefore comes out negative, and an
    // account booked by one document and reversed by the other comes out at 0.
    auto balance = [&](const char* account) {
        return numberOf(notes.arg(QString::fromLatin1(account)).arg(accrualId).arg(finalId));
    };
    // Were the accrual to leave its own debt on 401, the balance would be larger than the final
    // invoice's sum due.
    EXPECT_NEAR(balance("401"), -due, 0.001);
    EXPECT_NEAR(balance("408"), 0.0, 0.001);
    EXPECT_NEAR(balance("628"), 420.0, 0.001);
    EXPECT_EQ(numberOf(queuedCredit.arg(accrualId)), 0.0) << "the accrual's credit is taken back";
    EXPECT_EQ(numberOf(queuedCredit.arg(finalId)), 1.0);
    Q_UNUSED(supplier);
    // The final invoice took the next number of the same counter.
    EXPECT_EQ(scalar(QStringLiteral("select Numar from _Document where IdDocument = %1").arg(finalId)).toLongLong(), accrualNumber + 1);
    // The accrual opened by its key (as from the document map) shows its
    // final invoice's number and date in its head; the button beside the
    // number ("Vezi factura") opens that invoice, and the final invoice
    // opens the accrual on the not-received invoice's second screen.
    {
        QString number, day;
        bool readOnly = false, clicked = false;
        // The runner stands in for showing the dialog: it reads the built form, clicks its button
        // and answers at once, so no window waits for input. The results go into variables of the
        // block and are checked after the call, where a failure is easier to place.
        const ModalRunner previous = SetModalRunner([&](QDialog* dialog) {
            auto* form = qobject_cast<TFFFacturaIntrareServ*>(dialog);
            if (!form)
                return int(QDialog::Rejected);
            auto* finalNumber = pv::test::Control<QLineEdit>(form, "edNumarFactura");
            auto* finalDate = pv::test::Control<QLineEdit>(form, "edDataFactura");
            if (finalNumber && finalDate) {
                number = finalNumber->text();
                day = finalDate->text();
                readOnly = finalNumber->isReadOnly();
            }
            // The recording host is still in place, so this click adds the final invoice to the
            // list of opened windows without opening it.
            clicked = pv::test::Click(form, "edNumarFacturaButton");
            return int(QDialog::Rejected);
        });
        // Puts the earlier runner back when the block ends; the runner in use refers to variables
        // of this block and must not outlive them.
        struct Back {
            ModalRunner runner;
            ~Back() { SetModalRunner(std::move(runner)); }
        } back{previous};
        // Called on the main window itself and not through the replaced host, so the form really
        // is built and loaded with the accrual.
        mainForm().OpenModalByClass(QStringLiteral("TFFFacturaIntrareServNesosite"), accrualForm, accrual->CurrentIdSpatiu(), accrualId);
        EXPECT_EQ(number, QString::number(accrualNumber + 1));
        EXPECT_EQ(day, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_TRUE(readOnly);
        EXPECT_TRUE(clicked);
    }
    press(f, "acFacturaNesosita");
    // Two requests in order: the first came from the button beside the number on the accrual, the
    // second from the action on the final invoice just pressed.
    EXPECT_EQ(host.opened, (QStringList{QStringLiteral("TFFFacturaIntrareServ %1").arg(finalId),
                                        QStringLiteral("TFFFacturaIntrareServNesosite2 %1").arg(accrualId)}));
    // That second screen opens on the accrual.
    {
        QString shown;
        int document = 0;
        const ModalRunner previous = SetModalRunner([&](QDialog* dialog) {
            // Noted before the cast, so a window of some other class is still named in the failure
            // message.
            shown = ClassOrKindName(dialog);
            if (auto* form = qobject_cast<TFFFacturaIntrareServ*>(dialog))
                document = qobject_cast<TFBODocServFurn*>(form->BO)->CurrentIdDocument();
            return int(QDialog::Rejected);
        });
        struct Back {
            ModalRunner runner;
            ~Back() { SetModalRunner(std::move(runner)); }
        } back{previous};
        mainForm().OpenModalByClass(QStringLiteral("TFFFacturaIntrareServNesosite2"), f, accrual->CurrentIdSpatiu(), accrualId);
        EXPECT_EQ(shown, QStringLiteral("TFFFacturaIntrareServNesosite2"));
        EXPECT_EQ(document, accrualId);
    }
    // Unconfirmed ("Deconfirmare"), the final invoice gives the accrual its
    // credit back.
    press(f, "acDeconfirmare");
    EXPECT_EQ(numberOf(queuedCredit.arg(accrualId)), 1.0);
    // With the final invoice undone nothing is owed on 401; the accrual had put its debt on 408.
    EXPECT_NEAR(balance("401"), 0.0, 0.001);
}


// A service under the domestic reverse charge: 500.00 with a "TI" code at
// 21 %, 105.00 of VAT the buyer owes and deducts at once (4426 = 4427); the
// supplier is owed the 500.00 alone.
TEST_P(ServiceInvoiceTest, AServiceUnderReverseChargeOwesTheSupplierTheNetAlone)
{
    ASSERT_GT(service, 0);
    auto& con = programConnection();
    TFBODocServFurn* bo = oneServiceInvoice(QStringLiteral("Certificate verzi SRL"), QStringLiteral("CV-1"), 880900,
                                            QStringLiteral("TI21S"), QStringLiteral("ZZ Taxare inversa 21"), QStringLiteral("500"));
    ASSERT_NE(bo, nullptr);
    const int id = bo->CurrentIdDocument();
    ASSERT_EQ(numberOf(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(id)), 1.0);
    // Exactly the net: VAT wrongly added to the debt would make it 605.
    EXPECT_EQ(numberOf(QStringLiteral("select ValDePlata from _Factura where IdDocument = %1").arg(id)), 500.0);
    // What the notes put on each account (by its synthetic symbol), in bani.
    QMap<QString, qint64> posted;
    // Debits are read with the sign 1 and credits with -1, then summed per account in bani. It is
    // "union all" because two equal entries are two postings, and a plain union would merge them.
    // The symbol is cut at its first dot, so analytic accounts are added to their synthetic one.
    for (const auto& r : con.select(QStringLiteral(
                                        "select A.Symbol, L.DebitValue, 1 from _C_DocXDocument X "
                                        "inner join _C_AccountingNote_All N on N.IdDoc = X.IdDoc "
                                        "inner join _C_AccountingNoteDetail L on L.IdSpatiu = N.IdSpatiu "
                                        "and L.IdAccountingNote = N.IdAccountingNote "
                                        "inner join _C_Account A on A.IdAccount = L.IdDebitAccount where X.IdDocument = %1 "
                                        "union all select A.Symbol, L.CreditValue, -1 from _C_DocXDocument X "
                                        "inner join _C_AccountingNote_All N on N.IdDoc = X.IdDoc "
                                        "inner join _C_AccountingNoteDetail L on L.IdSpatiu = N.IdSpatiu "
                                        "and L.IdAccountingNote = N.IdAccountingNote "
                                        "inner join _C_Account A on A.IdAccount = L.IdCreditAccount where X.IdDocument = %1")
                                        .arg(id))
                             .rows)
        posted[r[0].toString().section(QLatin1Char('.'), 0, 0)] += r[2].toInt() * qRound64(num(r[1]) * 100);
    // The whole map is compared, so a posting on any further account fails too. The entries cancel
    // out: 50000 + 10500 - 10500 - 50000 = 0.
    EXPECT_EQ(posted, (QMap<QString, qint64>{{QStringLiteral("628"), 50000}, {QStringLiteral("4426"), 10500},
                                             {QStringLiteral("4427"), -10500}, {QStringLiteral("401"), -50000}}));
}

// A receipt with the buyer's code ticked as a simplified invoice on the
// screen: the month's D394 declares it as operation "AS" (50 lei + 10.50
// VAT at 21 %, whole lei 50 and 11), in a file its schema accepts.
TEST_P(ServiceInvoiceTest, ASimplifiedInvoiceTickedOnTheScreenIsDeclaredAsSuchInTheD394)
{
    ASSERT_GT(service, 0);
    // The box is ticked through the callback, after the head is filled and before the line is
    // added. ASSERT works in this lambda because it returns nothing, but it leaves the lambda
    // alone: the helper goes on and still saves the invoice.
    TFBODocServFurn* bo = oneServiceInvoice(
        QStringLiteral("Benzinaria Simpla SRL"), QStringLiteral("BF-77"), 880901, QStringLiteral("S21BF"), QStringLiteral("ZZ Standard 21"),
        QStringLiteral("50"), [](TFFFacturaIntrareServ* f) {
            auto* simplified = pv::test::Control<QAbstractButton>(f, "chkFacturaSimplificata");
            ASSERT_NE(simplified, nullptr);
            EXPECT_EQ(simplified->text(), QStringLiteral("Factura simplificata (bon cu CUI)"));
            QTest::mouseClick(simplified, Qt::LeftButton);
        });
    ASSERT_NE(bo, nullptr);
    const int id = bo->CurrentIdDocument();
    // The tick is checked in the stored row first, so a failure further down points at the return
    // and not at the screen.
    ASSERT_EQ(numberOf(QStringLiteral("select IsFacturaSimplificata from _FacturaIn where IdDocument = %1").arg(id)), 1.0);
    QStringList ours;
    for (const auto& e : monthD394(QStringLiteral("Benzinaria Simpla SRL")))
        ours << QStringLiteral("%1 %2 %3 %4").arg(e.name, e.text("tip"), e.text("nrFact"), e.text("baza")) + QLatin1Char(' ')
                    + e.text("tva");
    // Type, number of invoices, base and VAT of the single op1 of this partner; an op11 under it
    // would appear as another entry.
    EXPECT_EQ(ours, QStringList{QStringLiteral("op1 AS 1 50 11")});
}

// The category of the domestic reverse charge typed on the product's card
// (head office): a service bought under reverse charge, 500 lei + 105 VAT
// self-assessed, is declared in the month's D394 as operation "C" with its
// op11 under that code.
TEST_P(ServiceInvoiceTest, AProductsReverseChargeCodeTypedOnItsCardIsDeclaredInTheD394)
{
    ASSERT_GT(service, 0);
    // The setting is made before the program is started, so that it starts as the head office,
    // where the product's card is worked.
    setHeadOffice(pv::test::HeadOffice::Yes);
    startProgram();
    {
        auto* card = openScreen<TFFProdus>(QStringLiteral("acProdus"));
        ASSERT_NE(card, nullptr);
        mainForm().show();
        card->show();
        // The row is chosen in the list first; the switch to the detail view then shows that
        // product's card.
        ASSERT_TRUE(pv::test::ClickRow(card->DBGrid1(), "IdProdus", service));
        ASSERT_TRUE(pv::test::ClickAction(card, "acMasterDetail"));
        ASSERT_TRUE(pv::test::Type(card, "edCodTaxareInversa", QStringLiteral("23")));
        ASSERT_TRUE(pv::test::ClickAction(card, "acSalveaza"));
    }
    // Trimmed so that the comparison does not depend on blanks the column may add to a short code.
    EXPECT_EQ(scalar(QStringLiteral("select CodTaxareInversa from _Produs where IdProdus = %1").arg(service)).toString().trimmed(),
              QStringLiteral("23"));
    // Entered after the card is saved, so the service already has its code when it is billed and
    // declared.
    ASSERT_NE(oneServiceInvoice(QStringLiteral("Colectare Deseuri SRL"), QStringLiteral("CD-5"), 880902, QStringLiteral("TI21D"),
                                QStringLiteral("ZZ Taxare inversa 21"), QStringLiteral("500")),
              nullptr);
    QStringList ours;
    for (const auto& e : monthD394(QStringLiteral("Colectare Deseuri SRL")))
        ours << (e.name == QLatin1String("op1")
                     ? QStringLiteral("op1 %1 %2 %3 %4").arg(e.text("tip"), e.text("nrFact"), e.text("baza"), e.text("tva"))
                     : QStringLiteral("op11 %1 %2 %3 %4").arg(e.text("codPR"), e.text("nrFactPR"), e.text("bazaPR"),
                                                              e.text("tvaPR")));
    // The op11 repeats the figures of its op1 because the invoice has one line: 500 of base and
    // 105 of VAT, all under code 23.
    EXPECT_EQ(ours, (QStringList{QStringLiteral("op1 C 1 500 105"), QStringLiteral("op11 23 1 500 105")}));
}

TEST_P(ServiceInvoiceTest, AnArticleTemplateNeedsItsTypeAndALineItsService)
{
    ASSERT_GT(service, 0);
    // Opened through the general master-detail class; the kind name below shows which screen it
    // stands for.
    auto* f = openScreen<TFFMasterDetail>(QStringLiteral("acMachetaArticole"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ClassOrKindName(f), QStringLiteral("TFFMachetaArticole"));
    auto* bo = qobject_cast<TFBOMachetaArticole*>(f->BO);
    ASSERT_NE(bo, nullptr);
    mainForm().show();
    f->show();
    ScopedMessageHook answers([](const MessageRequest&) { return MessageButton::Ok; });
    // "Adauga", the name typed, "Salveaza": refused without a document type.
    press(f, "acNewMaster");
    ds::DataSet* m = bo->Master();
    ASSERT_TRUE(pv::test::Type(f, "edDenumire", QStringLiteral("Abonament lunar")));
    {
        // Gathers the messages shown during the save and answers them with Ok. At least one is
        // expected here, and the count that follows proves that nothing was stored despite it.
        pv::test::Said said(MessageButton::Ok);
        press(f, "acSalveaza");
        EXPECT_FALSE(said.lines.isEmpty()) << "no document type";
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MachetaDocument where Denumire = 'Abonament lunar'")).toInt(), 0);
    // The type picked by its name.
    // The type the service invoices list their templates by, picked by name.
    ASSERT_TRUE(pv::test::Pick(f, "lcbTipDocument", QStringLiteral("Factura furnizor servicii (linii")));
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdTipDocument"))->asInteger(), -120001);
    // A line whose service picker is left disappears; a picked one stays.
    {
        // Rejects the picker, as a user does by closing it. The line must then be gone from the
        // dataset, or it would be saved without a service.
        ScopedModalHook leave([](QDialog&) { return int(QDialog::Rejected); });
        press(f, "acAddDetail");
    }
    EXPECT_EQ(bo->Detail()->recordCount(), 0);
    {
        // The service's row clicked in "Servici", "Adauga" pressed.
        ScopedModalHook pick([&](QDialog& dialog) {
            auto* picker = qobject_cast<TFFLookupForm*>(&dialog);
            if (!picker)
                return int(QDialog::Rejected);
            dialog.show();
            EXPECT_TRUE(pv::test::ClickRow(picker->cxGrid1, "IdProdus", service));
            QTest::mouseClick(picker->btnAdauga, Qt::LeftButton);
            return dialog.result();
        });
        press(f, "acAddDetail");
    }
    ASSERT_EQ(bo->Detail()->recordCount(), 1);
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("IdProdus"))->asInteger(), service);
    {
        pv::test::Said said(MessageButton::Ok);
        press(f, "acSalveaza");
        // The same save as before, now with a type and a line, has to pass without a single
        // message.
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    }
    const int id = m->fieldByName(QStringLiteral("IdMachetaDoc"))->asInteger();
    // The quantity was never typed: the 1 comes with the line itself.
    EXPECT_EQ(rows(QStringLiteral("select IdProdus, CantDoc from _ElemMachetaDocument where IdMachetaDoc = %1").arg(id)),
              QStringList{QStringLiteral("%1|1").arg(service)});
}

// A supplier paying VAT on collection from a day on: an invoice dated in
// that period is marked so, one dated before it is not, as the date picked
// changes (silently, the date's other rules run too); the mark is stored.
TEST_P(ServiceInvoiceTest, TheSuppliersVatOnCollectionFollowsTheInvoiceDate)
{
    ASSERT_GT(service, 0);
    const int supplier = newSupplier(QStringLiteral("TVA la incasare SRL"), QStringLiteral("RO9006"));
    const QDate today = QDate::currentDate();
    // The period starts 30 days ago and has no end, so it also covers today.
    programConnection().execute(QStringLiteral("insert into _FirmaXPerioada (IdFirma, Tip, DeLa, PanaLa, Valoare) values "
                                               "(%1, 'TVA', '%2 00:00:00.000', null, 1)")
                                    .arg(supplier)
                                    .arg(today.addDays(-30).toString(Qt::ISODate)));
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    TFFFacturaIntrareServ* f = newInvoice(QStringLiteral("acFacturaFurnServ"), QStringLiteral("TVA la incasare SRL"),
                                          QStringLiteral("TI-1"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBODocServFurn*>(f->BO);
    auto mark = [&] { return bo->Master()->fieldByName(QStringLiteral("IdTipPlataTVA"))->asInteger(); };
    EXPECT_EQ(mark(), 1) << "picked on an invoice of today";
    // The dates lie around the start of the period: 30 days back is its first day and counts, 31
    // is the day before and does not. The expected mark changes at each step, starting from 1, so
    // one that no longer follows the date is noticed. The last date is today, which leaves the
    // invoice marked for the save.
    const struct {
        int daysBack;
        int mark;
    } dates[] = {{60, 0}, {30, 1}, {31, 0}, {0, 1}};
    for (const auto& c : dates) {
        pv::test::Said said;
        ASSERT_TRUE(pv::test::PickDate(f, "edDataDocument", today.addDays(-c.daysBack)));
        // Changing the date must not show the user any message.
        EXPECT_EQ(said.text(), std::string()) << c.daysBack << " days back";
        EXPECT_EQ(mark(), c.mark) << c.daysBack << " days back";
        // The posting and reception dates follow the invoice's.
        EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("DataContabila"))->asDateTime().date(), today.addDays(-c.daysBack));
        EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("DataNIR"))->asDateTime().date(), today.addDays(-c.daysBack));
    }
    addLine(f, service);
    ASSERT_TRUE(pv::test::TypeInCell(f->DBGrid2(), 0, "PretDoc", QStringLiteral("50")));
    confirm(f);
    EXPECT_EQ(numberOf(QStringLiteral("select IdTipPlataTVA from _FacturaIn where IdDocument = %1").arg(bo->CurrentIdDocument())), 1.0);
}

// A service billed at no price: the service invoice asks before saving it
// (No keeps it unsaved), then about the lines' missing cost centres; the
// take-over saves its claim's lines with neither question.
TEST_P(ServiceInvoiceTest, AZeroPriceAndMissingCostCentresAreAskedAboutOnAServiceInvoiceNotOnATakeOver)
{
    ASSERT_GT(service, 0);
    newSupplier(QStringLiteral("Servicii gratuite SRL"), QStringLiteral("RO9005"));
    const int client = scalar(QStringLiteral("select min(IdFirma) from _Firma where IsClient = 1 and IsActiv = 1")).toInt();
    ASSERT_GT(client, 0);
    // The client is picked by its name on the screen, so the name is read for the id chosen above.
    const QString clientName = scalar(QStringLiteral("select Nume from _Firma where IdFirma = %1").arg(client)).toString();
    // Compared as a whole, line break included: a question worded otherwise would be answered Yes
    // and not counted.
    const QString zeroPrice = QStringLiteral("Pretul produsului este 0!\r\nDoriti sa continuati?");
    struct Case {
        const char* action;
        const char* number;
        MessageButton answer;
        bool asked;
        bool costCentresAsked;
        bool saved;
    };
    // Answering No on Z-1 ends the save before the cost centres are reached, so that question is
    // expected on Z-2 alone. The No given for Z-3 is never used, because the take-over does not
    // ask, and it is saved.
    const Case cases[] = {{"acFacturaFurnServ", "Z-1", MessageButton::No, true, false, false},
                          {"acFacturaFurnServ", "Z-2", MessageButton::Yes, true, true, true},
                          {"acPreluareCesiune", "Z-3", MessageButton::No, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.number);
        int asked = 0;
        bool costCentresAsked = false;
        // Watches all questions of the case. The one about cost centres is recognised by its
        // beginning and answered Yes; the one about the zero price gets the answer of the case.
        ScopedMessageHook answers([&](const MessageRequest& m) {
            costCentresAsked = costCentresAsked || m.text.startsWith(QStringLiteral("Nu ati introdus un centru de cost"));
            if (m.text != zeroPrice)
                return MessageButton::Yes;
            ++asked;
            return c.answer;
        });
        TFFFacturaIntrareServ* f = newInvoice(QString::fromLatin1(c.action), QStringLiteral("Servicii gratuite SRL"),
                                              QString::fromLatin1(c.number));
        ASSERT_NE(f, nullptr);
        // A priced line beside the free one: the invoice has something to post.
        addLine(f, service);
        ASSERT_TRUE(pv::test::TypeInCell(f->DBGrid2(), 0, "PretDoc", QStringLiteral("100")));
        addLine(f, service);
        ASSERT_TRUE(pv::test::TypeInCell(f->DBGrid2(), 1, "PretDoc", QStringLiteral("0")));
        // The take-over also needs its debtor and the sum he owes; the service invoice is entered
        // without them.
        if (QString::fromLatin1(c.action) == QLatin1String("acPreluareCesiune")) {
            ASSERT_TRUE(pv::test::Pick(f, "lcbPartenerD2", clientName));
            ASSERT_TRUE(pv::test::Type(f, "edValDocumentD2", QStringLiteral("100")));
        }
        auto* bo = qobject_cast<TFBODocServFurn*>(f->BO);
        if (bo->Detail()->state() != ds::DataSetState::Browse)
            pv::test::LeaveRow(f->DBGrid2());
        pv::test::Type(f, "edValDocument", bo->Master()->fieldByName(QStringLiteral("ValDePlata"))->asMoney().toPlainString());
        // What the save shows the user: nothing but the question.
        QStringList errors;
        const ApplicationExceptionHandler previous =
            SetApplicationExceptionHandler([&](const ApplicationError& e) { errors << e.message; });
        QTest::mouseClick(f->chkConfirmat(), Qt::LeftButton);
        press(f, "acSalveaza");
        SetApplicationExceptionHandler(previous);
        // Also holds for the refused case: answering No stops the save without raising an error.
        EXPECT_EQ(errors.join(QStringLiteral(" | ")).toStdString(), std::string());
        // Whether the question came is compared, not how often.
        EXPECT_EQ(asked != 0, c.asked);
        EXPECT_EQ(costCentresAsked, c.costCentresAsked);
        // Counts confirmed documents of that number, so one stored without being confirmed counts
        // as not saved.
        EXPECT_EQ(numberOf(QStringLiteral("select count(*) from _Document where NumarDocument = '%1' and IsConfirmat = 1")
                               .arg(QString::fromLatin1(c.number))),
                  c.saved ? 1.0 : 0.0);
    }
}

TEST_P(ServiceInvoiceTest, ACessionTakeOverMakesItsDebtorsDocumentAndListsOnlyTakeOvers)
{
    ASSERT_GT(service, 0);
    newSupplier(QStringLiteral("Cedent SRL"), QStringLiteral("RO9004"));
    const int client = scalar(QStringLiteral("select min(IdFirma) from _Firma where IsClient = 1 and IsActiv = 1")).toInt();
    ASSERT_GT(client, 0);
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    TFFFacturaIntrareServ* f = newInvoice(QStringLiteral("acPreluareCesiune"), QStringLiteral("Cedent SRL"), QStringLiteral("PC-1"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ClassOrKindName(f), QStringLiteral("TFFDocPreluareCesiune"));
    auto* bo = qobject_cast<TFBODocServFurn*>(f->BO);
    addLine(f, service);
    ASSERT_TRUE(pv::test::TypeInCell(f->DBGrid2(), 0, "PretDoc", QStringLiteral("1000")));
    // The debtor picked in "Client pe document" by name, its sum typed.
    const QString clientName = scalar(QStringLiteral("select Nume from _Firma where IdFirma = %1").arg(client)).toString();
    ASSERT_TRUE(pv::test::Pick(f, "lcbPartenerD2", clientName));
    ASSERT_TRUE(pv::test::Type(f, "edValDocumentD2", QStringLiteral("1190")));
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdPartenerD2"))->asInteger(), client);
    confirm(f);
    const int takeOver = bo->CurrentIdDocument();
    ASSERT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(takeOver)).toInt(), 1);
    // The debtor's document is found through the link between parent and child. _Factura is joined
    // on the left, so a child without a row there is still listed, with an empty sum at the end.
    const QString debtor = QStringLiteral("select C.IdTipTran, C.IdPartener, C.IsConfirmat, cast(round(F.RestDePlata) as integer) "
                                          "from _DocumentXDocument X inner join _Document C on C.IdSpatiu = X.IdSpatiuChild "
                                          "and C.IdDocument = X.IdDocumentChild left join _Factura F on F.IdSpatiu = C.IdSpatiu "
                                          "and F.IdDocument = C.IdDocument where X.IdDocument = %1");
    EXPECT_EQ(rows(debtor.arg(takeOver)), QStringList{QStringLiteral("-120002|%1|1|1190").arg(client)});
    // Unconfirmed ("Deconfirmare"), the debtor's document is unconfirmed with it.
    press(f, "acDeconfirmare");
    EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(takeOver)).toInt(), 0);
    // Just the confirmation falls away: the link, the client and the sum of 1190 remain.
    EXPECT_EQ(rows(debtor.arg(takeOver)), QStringList{QStringLiteral("-120002|%1|0|1190").arg(client)});
    // "Creaza factura similara": a new unconfirmed take-over of the same
    // supplier and lines, without the supplier's number, with a debtor
    // document of its own for the same client and sum; shown at once.
    f->ActionList1Update();
    ASSERT_TRUE(f->acCloneazaFactura()->isVisible());
    press(f, "acCloneazaFactura");
    // The same business object now stands on the copy, which is why `takeOver` had to be noted
    // before.
    const int copy = bo->CurrentIdDocument();
    ASSERT_NE(copy, takeOver);
    ASSERT_GT(copy, 0);
    // Type, supplier, confirmation, supplier's number ("-" when there is none), number of lines
    // and their net value, so that one row describes a take-over and its copy can be compared with
    // it.
    const QString head = QStringLiteral("select D.IdTipTran, D.IdPartener, D.IsConfirmat, coalesce(D.NumarDocument, '-'), "
                                        "(select count(*) from _ElemDocument E where E.IdSpatiu = D.IdSpatiu and E.IdDocument = "
                                        "D.IdDocument), (select cast(round(sum(E.PretDoc * E.CantDoc)) as integer) from _ElemDocument E "
                                        "where E.IdSpatiu = D.IdSpatiu and E.IdDocument = D.IdDocument) from _Document D "
                                        "where D.IdDocument = %1");
    const QString supplier = scalar(QStringLiteral("select IdPartener from _Document where IdDocument = %1").arg(takeOver)).toString();
    EXPECT_EQ(rows(head.arg(copy)), QStringList{QStringLiteral("-120001|%1|0|-|1|1000").arg(supplier)});
    EXPECT_EQ(rows(head.arg(takeOver)), QStringList{QStringLiteral("-120001|%1|0|PC-1|1|1000").arg(supplier)}) << "the original kept";
    // What the client owes is recorded when the copy is confirmed.
    EXPECT_EQ(rows(debtor.arg(copy)), QStringList{QStringLiteral("-120002|%1|0|").arg(client)});
    EXPECT_EQ(scalar(QStringLiteral("select cast(round(C.ValDocument) as integer) from _DocumentXDocument X inner join _Document C "
                                    "on C.IdSpatiu = X.IdSpatiuChild and C.IdDocument = X.IdDocumentChild where X.IdDocument = %1")
                         .arg(copy))
                  .toInt(),
              1190);
    // The ids of the children are compared because client and sum are the same on both and could
    // not tell a shared document from a copied one.
    EXPECT_NE(scalar(QStringLiteral("select IdDocumentChild from _DocumentXDocument where IdDocument = %1").arg(copy)),
              scalar(QStringLiteral("select IdDocumentChild from _DocumentXDocument where IdDocument = %1").arg(takeOver)))
        << "a debtor document of its own";
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdDocument"))->asInteger(), copy);
    // Listed with the take-overs, not with the service invoices: each list
    // as a freshly opened screen shows it.
    auto listed = [&](const char* action) {
        // The open windows are closed so that the list is loaded afresh. Deferred deletions wait
        // for the event loop and are therefore sent by hand. After this neither `f` nor `bo` may
        // be used, since their window may be gone; the lambda works with ids alone.
        for (QWidget* w : mainForm().ChildWindows())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* screen = openScreen<TFFFacturaIntrareServ>(QString::fromLatin1(action));
        EXPECT_NE(screen, nullptr);
        if (!screen)
            return false;
        auto* list = qobject_cast<TFBODocServFurn*>(screen->BO);
        // Opening the list without a filter would otherwise bring up a warning.
        list->Filter()->SetWarnIfNotFiltered(false);
        if (!list->Master()->isActive())
            list->Master()->open();
        return list->Master()->locate(QStringLiteral("IdDocument"), takeOver);
    };
    // Both directions are checked: the take-over is in its own list and absent from that of the
    // service invoices, though both have the type -120001.
    EXPECT_TRUE(listed("acPreluareCesiune"));
    EXPECT_FALSE(listed("acFacturaFurnServ"));
}

// A take-over shows its posting date only where the company keeps one for
// incoming invoices (FACTIN_DATACONT = 1); there the date typed is kept and
// the take-over is posted on it, its note still naming the document's date.
TEST_P(ServiceInvoiceTest, ATakeOverIsPostedOnItsOwnPostingDateOnlyWhereTheCompanyKeepsOne)
{
    ASSERT_GT(service, 0);
    newSupplier(QStringLiteral("Cedent Data SRL"), QStringLiteral("RO9005"));
    const int client = scalar(QStringLiteral("select min(IdFirma) from _Firma where IsClient = 1 and IsActiv = 1")).toInt();
    ASSERT_GT(client, 0);
    const QString clientName = scalar(QStringLiteral("select Nume from _Firma where IdFirma = %1").arg(client)).toString();
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    // Closes the screens and carries out their deferred deletion, so the next one is built anew
    // and reads the setting as it is then. Pointers to earlier forms are not to be used
    // afterwards.
    auto closeAll = [&] {
        for (QWidget* w : mainForm().ChildWindows())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    auto postingDateShown = [](QWidget* f) {
        auto* edit = f->findChild<QWidget*>(QStringLiteral("edDataContabila"));
        // isHidden and not isVisible: a control not hidden itself still counts as invisible while
        // its window is not shown, and the screen opened by openScreen alone may be in that state.
        // A missing control counts as not shown.
        return edit && !edit->isHidden();
    };
    TFFFacturaIntrareServ* f = newInvoice(QStringLiteral("acPreluareCesiune"), QStringLiteral("Cedent Data SRL"), QStringLiteral("PD-1"));
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(postingDateShown(f)) << "no setting: the posting date follows the document's";
    press(f, "acAnuleaza");
    closeAll();
    // The service invoice keeps its own always.
    TFFFacturaIntrareServ* invoice = openScreen<TFFFacturaIntrareServ>(QStringLiteral("acFacturaFurnServ"));
    ASSERT_NE(invoice, nullptr);
    EXPECT_TRUE(postingDateShown(invoice));
    closeAll();

    programConnection().execute(QStringLiteral("insert into _AppParam (Cod, Valoare) values ('FACTIN_DATACONT', '1')"));
    // The settings are cached; without the reset the program could go on with the value it read
    // before the insert.
    ResetAppParamCache();
    f = newInvoice(QStringLiteral("acPreluareCesiune"), QStringLiteral("Cedent Data SRL"), QStringLiteral("PD-2"));
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(postingDateShown(f));
    const QDate today = QDate::currentDate();
    // Posted the day before where the month allows (its period is open).
    const QDate posting = today.day() > 1 ? today.addDays(-1) : today;
    // Picked after newInvoice has typed the document's date, since changing that date moves the
    // posting date with it.
    ASSERT_TRUE(pv::test::PickDate(f, "edDataContabila", posting));
    auto* bo = qobject_cast<TFBODocServFurn*>(f->BO);
    addLine(f, service);
    ASSERT_TRUE(pv::test::TypeInCell(f->DBGrid2(), 0, "PretDoc", QStringLiteral("500")));
    ASSERT_TRUE(pv::test::Pick(f, "lcbPartenerD2", clientName));
    // 500 plus 19% VAT: 595.
    ASSERT_TRUE(pv::test::Type(f, "edValDocumentD2", QStringLiteral("595")));
    confirm(f);
    const int takeOver = bo->CurrentIdDocument();
    ASSERT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(takeOver)).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select DataContabila from _DocumentEx where IdDocument = %1").arg(takeOver)).toDate(), posting);
    // The function, the column and the document are filled in at each use, so one text serves the
    // count and the bounds of both dates.
    const QString notes = QStringLiteral("select %1(N.%2) from _C_DocXDocument X inner join _C_AccountingNote_All N "
                                         "on N.IdDoc = X.IdDoc where X.IdDocument = %3");
    // Checked first, as the smallest date over no notes would be null and the failure below would
    // say less.
    ASSERT_GT(scalar(notes.arg(QStringLiteral("count"), QStringLiteral("IdAccountingNote")).arg(takeOver)).toInt(), 0)
        << "the take-over is posted";
    // With the smallest and the largest date both equal to the expected one, all notes of the
    // take-over carry it. On the first day of a month `posting` is today, and the two dates
    // coincide.
    for (const char* bound : {"min", "max"}) {
        EXPECT_EQ(scalar(notes.arg(QString::fromLatin1(bound), QStringLiteral("Data")).arg(takeOver)).toDate(), posting);
        EXPECT_EQ(scalar(notes.arg(QString::fromLatin1(bound), QStringLiteral("DocumentDate")).arg(takeOver)).toDate(), today);
    }
    // The setting is taken out again and the cache reset, so that a program used after this test
    // does not find the posting date switched on.
    programConnection().execute(QStringLiteral("delete from _AppParam where Cod = 'FACTIN_DATACONT'"));
    ResetAppParamCache();
}

// The tests above are parameterised, so they run through this instantiation, which supplies their
// parameter.
PV_INSTANTIATE_DB_TEST(ServiceInvoiceTest);
