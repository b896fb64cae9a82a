// Multiple payments worked through their screens: a batch made on
// "Plata multipla", its invoices chosen in "Alege facturi plata multipla"
// (ticked, typed or spread from the planned amount), confirmed with the
// "Stare" drop-down, its bank file written by "Genereaza fisier", then
// unconfirmed and emptied from the list. What the database holds (the
// lines, the payment documents, the invoices' rests, the file's bytes) is
// checked against the test's own figures.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "framework/data/Resource.h"
#include "framework/forms/DataSetViewers.h"
#include "payments/PaymentsClasses.h"
#include "payments/multiple/BOPlataMultipla.h"
#include "payments/multiple/FAlegeFacturiPM.h"
#include "payments/multiple/FPlataMultipla.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "platform/xlsx/XlsxReader.h"
#include "shell/FFEroare.h"
#include "shell/MainForm.h"
#include "tests/support/MenuInput.h"
#include "tests/support/Said.h"
#include "tests/payments/support/PaymentFixture.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::test;

namespace {

constexpr int Supplier = 9501, SplitSupplier = 9502, OwnAccount = 9501, SupplierAccount = 9502, SplitAccount = 9503,
              TreasuryAccount = 9504;
// UTF-8 in the source; the bank file must carry them in Windows-1250.
const char* const SupplierName = "Furnizor \xC5\x9E" "tef\xC4\x83nescu SRL";   // Ş (U+015E), ă
const char* const SplitName = "Furnizor \xC8\x9A" "ar\xC4\x83 Split SRL";      // Ț with a comma below (U+021A), ă
const QByteArray SupplierName1250("Furnizor \xAAtef\xE3nescu SRL");
const QByteArray SplitName12500("Furnizor \xDE" "ar\xE3 Split SRL");

struct Invoice {
    int id;
    const char* number;
    int partner;
    int day; // day of January 2000: the oldest open invoices, first in the chooser
    double due;
    double vat;
};
const Invoice Invoices[] = {{9511, "FA-1", Supplier, 1, 300, 0},
                            {9512, "FA-2", Supplier, 2, 800, 0},
                            {9513, "FA-3", Supplier, 3, 500, 0},
                            {9514, "FB-1", SplitSupplier, 4, 1190, 190}};

class MultiplePaymentTest : public PaymentFixture {
protected:
    void SetUp() override
    {
        PaymentFixture::SetUp();
        m_dir = std::make_unique<QTemporaryDir>();
    }

    void writeRows() override
    {
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsClient, IsFurnizor, IsActiv, CodFiscal) values "
                                   "(%1, :a, 0, 1, 1, 'RO9501'), (%2, :b, 0, 1, 1, 'RO9502')")
                        .arg(Supplier)
                        .arg(SplitSupplier),
                    db::params({{QStringLiteral("a"), QString::fromUtf8(SupplierName)},
                                {QStringLiteral("b"), QString::fromUtf8(SplitName)}}));
        con.execute(QStringLiteral("insert into _FirmaXPerioada (IdFirma, Tip, DeLa) values (%1, 'SPLIT', '2000-01-01')").arg(SplitSupplier));
        con.execute(QStringLiteral("insert into _Banca (IdBanca, Nume, CodExport) values (9501, 'Banca Test', 'BTRL')"));
        const QString lei = QStringLiteral("(select IdValuta from _Valuta where Nume = 'RON')");
        con.execute(QStringLiteral("insert into _ContBanca (IdContBanca, IdFirma, IdBanca, IdValuta, NrCont, SymbolCont) values "
                                   "(%1, (select cast(trim(Valoare) as integer) from _Initializari where Nume = 'HostIdFirma'), "
                                   "9501, %2, 'RO49TEST0000000000000001', '5121')")
                        .arg(OwnAccount)
                        .arg(lei));
        con.execute(QStringLiteral("insert into _ContBanca (IdContBanca, IdFirma, IdBanca, IdValuta, NrCont) values "
                                   "(%1, %2, 9501, %5, 'RO11BTRL0000000000000002'), (%3, %4, 9501, %5, 'RO22BTRL0000000000000003'), "
                                   "(%6, %4, 9501, %5, 'RO33TREZ0000000000000004')")
                        .arg(SupplierAccount)
                        .arg(Supplier)
                        .arg(SplitAccount)
                        .arg(SplitSupplier)
                        .arg(lei)
                        .arg(TreasuryAccount));
        for (const Invoice& i : Invoices)
            writeInvoice(i);
    }
    void noteWindow(QDialog* d) override { modals << d->objectName(); }

    void TearDown() override
    {
        TFFBaseForm::SetSaveFileQuestion({});
        TFFBaseForm::SetOpenFileQuestion({});
        TFFBaseForm::SetDocumentOpener({});
        m_dir.reset();
        PaymentFixture::TearDown();
    }

    void writeInvoice(const Invoice& i)
    {
        PaymentFixture::writeInvoice({.id = i.id,
                                      .number = QString::fromLatin1(i.number),
                                      .day = QDateTime(QDate(2000, 1, i.day), QTime(0, 0)),
                                      .due = i.due,
                                      .type = 819,
                                      .partner = i.partner,
                                      .ownTable = QStringLiteral("_FacturaIn"),
                                      .docXDoc = 9500 + i.id,
                                      .vat = i.vat});
    }

    TFFPlataMultipla* openForm()
    {
        auto* f = PaymentFixture::openForm<TFFPlataMultipla>("acPlataMultipla");
        EXPECT_NE(f, nullptr) << said() << modals.join(QLatin1Char(',')).toStdString();
        return f;
    }

    // A new batch from the own test account, saved.
    void newBatch(TFFPlataMultipla* f)
    {
        ASSERT_TRUE(ClickNew(f));
        ASSERT_TRUE(f->InDetailView) << said();
        ASSERT_TRUE(Pick(f, "lcbContBanca", QStringLiteral("RO49TEST")));
        ASSERT_TRUE(ClickAction(f, "acSalveaza"));
        ASSERT_FALSE(f->BOPM()->HasChanges()) << said();
    }

    // A batch written as another screen leaves it (with its planned amount
    // and the total it stored), opened on the form.
    void openStoredBatch(TFFPlataMultipla* f, int id, double planned, double total = 0)
    {
        programConnection().execute(QStringLiteral("insert into _PlataMultipla (IdSpatiu, IdPlata, Data, IdOperator, IdContBanca, "
                                                   "ValoareProgramata, ValoarePlata, Stare) values (1, %1, current_date, 1, %2, %3, %4, 0)")
                                        .arg(id)
                                        .arg(OwnAccount)
                                        .arg(planned)
                                        .arg(total));
        enterBatch(f, id);
    }

    // The list read again ("Reciteste"), the batch's row clicked and
    // "Vezi Detalii" pressed.
    void enterBatch(TFFPlataMultipla* f, int id)
    {
        if (f->InDetailView)
            ASSERT_TRUE(ClickAction(f, "acMasterDetail"));
        ASSERT_TRUE(ClickAction(f, "acReciteste"));
        ASSERT_TRUE(ClickRow(f->DBGrid1(), "IdPlata", id)) << said();
        ASSERT_TRUE(ClickAction(f, "acMasterDetail"));
        ASSERT_TRUE(f->InDetailView);
    }

    // The batch's line of `invoice` (its VAT line when `vat`) clicked.
    static void clickLine(TFFPlataMultipla* f, int invoice, int vat)
    {
        wdg::DBGrid* grid = f->DBGrid2();
        ds::DataSet* d = f->BOPM()->Detail();
        const ds::Field* id = d->fieldByName(QStringLiteral("IdDocument"));
        const ds::Field* isVat = d->fieldByName(QStringLiteral("IsTVA"));
        for (int row = 0; row < d->recordCount(); ++row)
            if (d->value(row, id).toInt() == invoice && d->value(row, isVat).toInt() == vat) {
                grid->scrollTo(grid->model()->index(row, 0));
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, InsideRow(grid, row));
                QCoreApplication::processEvents();
                ASSERT_EQ(d->fieldByName(QStringLiteral("IdDocument"))->asInteger(), invoice);
                ASSERT_EQ(d->fieldByName(QStringLiteral("IsTVA"))->asInteger(), vat);
                return;
            }
        FAIL() << "no line " << invoice << "/" << vat;
    }

    // "Adauga" on the lines opens the chooser; `work` acts on its controls.
    void inChooser(TFFPlataMultipla* f, const std::function<void(TFFAlegeFacturiPM&)>& work)
    {
        bool shown = false;
        ScopedModalHook hook([&](QDialog& d) {
            if (recordError(d, errors))
                return int(QDialog::Accepted);
            auto* chooser = qobject_cast<TFFAlegeFacturiPM*>(&d);
            if (!chooser)
                return int(QDialog::Rejected);
            shown = true;
            work(*chooser);
            return int(QDialog::Rejected);
        });
        ASSERT_TRUE(ClickAction(f, "acAddDetail"));
        EXPECT_TRUE(shown) << "the chooser opened " << said();
    }

    // The chooser's row of an invoice (its grid row).
    static int rowOf(TFFAlegeFacturiPM& c, const char* number)
    {
        ds::DataSet* list = c.grid()->dataSet();
        int row = 0;
        for (list->first(); !list->eof(); list->next(), ++row)
            if (list->fieldByName(QStringLiteral("NumarDocument"))->asString() == QLatin1String(number))
                return row;
        ADD_FAILURE() << number << " is not offered";
        return -1;
    }
    static void tick(TFFAlegeFacturiPM& c, const char* number, bool on = true)
    {
        const int row = rowOf(c, number);
        ASSERT_GE(row, 0);
        ASSERT_TRUE(TickCell(c.grid(), row, c.grid()->columns().indexOf(QStringLiteral("Selected")), on)) << number;
    }
    static void typeAmount(TFFAlegeFacturiPM& c, const char* number, const QString& amount)
    {
        const int row = rowOf(c, number);
        ASSERT_GE(row, 0);
        ASSERT_TRUE(TypeInCell(c.grid(), row, "ValoareAlocata", amount));
    }

    // The batch's invoice lines: (invoice, IsTVA) -> amount.
    QMap<QPair<int, int>, double> lines(int batch)
    {
        QMap<QPair<int, int>, double> out;
        const auto rs = programConnection().select(
            QStringLiteral("select IdDocument, IsTVA, Valoare from _PlataMultiplaXFactura where IdPlata = %1").arg(batch));
        for (const auto& r : rs.rows)
            out[{r[0].toInt(), r[1].toInt()}] = money(r[2]).toDouble();
        return out;
    }
    double rest(int invoice)
    {
        return number(QStringLiteral("select F.ValDePlata - coalesce(V.Alocate, 0) from _Factura F left join "
                                     "_vwFacturaFurnRestDePlataTotal V on V.IdSpatiu = F.IdSpatiu and V.IdDocument = F.IdDocument "
                                     "where F.IdDocument = %1")
                          .arg(invoice));
    }
    int batchOf(TFFPlataMultipla* f) { return f->BOPM()->Master()->fieldByName(QStringLiteral("IdPlata"))->asInteger(); }

    std::string said() const { return (errors + messages).join(QLatin1Char('|')).toStdString(); }

    QStringList messages;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// --------------------------------------------------------------------------

// The ordinary share of a split-VAT payment is rounded to the cent with
// halves to the even cent, on the exact quotient; the VAT line takes the
// rest of the amount.
TEST(MultiplePaymentShare, SplitVatShareRoundsHalfToEvenCents)
{
    struct Case {
        double rest, vat, amount, share;
    };
    const Case cases[] = {{1190, 190, 595, 500.00},  {1190, 190, 1000, 840.34}, {200, 100, 0.05, 0.02},
                          {200, 100, 0.15, 0.08},    {200, 100, 100.01, 50.00}, {200, 100, 100.03, 50.02},
                          {1190, 190, 1190, 1000.00}, {100, 0, 37.5, 37.5}};
    for (const Case& c : cases) {
        const Money share = TFBOPlataMultipla::SplitVatShare(Money::fromDouble(c.rest), Money::fromDouble(c.vat),
                                                             Money::fromDouble(c.amount));
        EXPECT_EQ(share, Money::fromDouble(c.share)) << c.rest << " " << c.vat << " " << c.amount;
    }
}

// Ticking proposes the whole rest, more than the rest is refused, a
// split-VAT invoice gives its two lines into its two accounts; confirming
// makes one payment per line allocated to its invoice; the bank file holds
// exactly the database's lines in Windows-1250 with CR LF; "Modifica
// plata" takes the documents back and "Sterge plata" empties the batch,
// its total and state following.
TEST_P(MultiplePaymentTest, ChoosingConfirmingTheBankFileAndUndoing)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        messages << m.text;
        return MessageButton::Yes;
    });
    auto* f = openForm();
    ASSERT_NE(f, nullptr);
    newBatch(f);
    const int batch = batchOf(f);
    inChooser(f, [&](TFFAlegeFacturiPM& c) {
        // The days from the server's day to each invoice's due date (its
        // day and its payment term).
        const QDate today = programConnection().serverTime().date();
        ds::DataSet* list = c.grid()->dataSet();
        for (const Invoice& i : Invoices) {
            ASSERT_TRUE(list->locate(QStringLiteral("NumarDocument"), QString::fromLatin1(i.number))) << i.number;
            const int term = scalar(QStringLiteral("select TermenPlata from _FacturaIn where IdDocument = %1").arg(i.id)).toInt();
            EXPECT_EQ(list->fieldByName(QStringLiteral("ZileScadenta"))->asInteger(), today.daysTo(QDate(2000, 1, i.day).addDays(term)))
                << i.number;
        }
        tick(c, "FA-1");
        EXPECT_EQ(c.total()->text(), QStringLiteral("300.00"));
        typeAmount(c, "FA-1", QStringLiteral("300.01"));
        EXPECT_NE(said().find("depaseste restul de plata"), std::string::npos) << said();
        tick(c, "FB-1");
        typeAmount(c, "FB-1", QStringLiteral("1000"));
        tick(c, "FA-2");
        tick(c, "FA-2", false);
        EXPECT_EQ(c.total()->text(), QStringLiteral("1300.00"));
        Click(&c, "BitBtn2");
    });
    EXPECT_TRUE(messages.contains(QStringLiteral("Doriti sa platiti facturile selectate ?"))) << said();
    const QMap<QPair<int, int>, double> expected{{{9511, 0}, 300.00}, {{9514, 0}, 840.34}, {{9514, 1}, 159.66}};
    EXPECT_EQ(lines(batch), expected) << said();
    EXPECT_EQ(scalar(QStringLiteral("select IdContBanca from _PlataMultiplaXFactura where IdDocument = 9511")).toInt(), SupplierAccount);
    EXPECT_EQ(scalar(QStringLiteral("select IdContBanca from _PlataMultiplaXFactura where IdDocument = 9514 and IsTVA = 0")).toInt(),
              SplitAccount);
    EXPECT_EQ(scalar(QStringLiteral("select IdContBanca from _PlataMultiplaXFactura where IdDocument = 9514 and IsTVA = 1")).toInt(),
              TreasuryAccount);
    f->ActionList1Update();
    EXPECT_EQ(f->lblNumarPlati()->text(), QStringLiteral("Numar plati: 3"));
    // Reserved by a batch in work, the rest is offered no more.
    inChooser(f, [&](TFFAlegeFacturiPM& c) {
        ds::DataSet* list = c.grid()->dataSet();
        EXPECT_FALSE(list->locate(QStringLiteral("NumarDocument"), QStringLiteral("FA-1")));
        ASSERT_TRUE(list->locate(QStringLiteral("NumarDocument"), QStringLiteral("FB-1")));
        EXPECT_EQ(money(list->fieldByName(QStringLiteral("RestDePlata"))->value()), Money::fromDouble(190));
    });

    // Confirmed: one payment per line, allocated to its invoice.
    errors.clear();
    ASSERT_TRUE(Pick(f, "cbStare", QStringLiteral("Confirmat")));
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    ASSERT_EQ(scalar(QStringLiteral("select Stare from _PlataMultipla where IdPlata = %1").arg(batch)).toInt(), 1) << said();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _PlataMultiplaXDocPlata L inner join _DocumentFinanciar F on "
                                    "F.IdSpatiu = L.IdSpatiu and F.IdDocumentFinanciar = L.IdDocumentFinanciar where "
                                    "L.IdPlataMultipla = %1 and F.IsConfirmat = 1")
                         .arg(batch))
                  .toInt(),
              3);
    EXPECT_NEAR(number(QStringLiteral("select sum(A.Valoare) from _DocPlataXFactIn A inner join _PlataMultiplaXDocPlata L on "
                                      "L.IdSpatiu = A.IdSpatiu and L.IdDocumentFinanciar = A.IdDocumentFinanciar where "
                                      "L.IdPlataMultipla = %1 and A.IdDocument = 9514")
                           .arg(batch)),
                1000, 0.00005);
    EXPECT_NEAR(rest(9511), 0, 0.00005);
    EXPECT_NEAR(rest(9514), 190, 0.00005);
    EXPECT_NEAR(number(QStringLiteral("select RestDePlata from _Factura where IdDocument = 9514")), 190, 0.00005);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocumentBanca B inner join _PlataMultiplaXDocPlata L on "
                                    "L.IdSpatiu = B.IdSpatiu and L.IdDocumentFinanciar = B.IdDocumentFinanciar where "
                                    "L.IdPlataMultipla = %1 and B.IdContBancaProprie = %2")
                         .arg(batch)
                         .arg(OwnAccount))
                  .toInt(),
              3);
    // Each document has its one location row (with its note's link when
    // it was posted).
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_DocXDocument X inner join _PlataMultiplaXDocPlata L on "
                                    "L.IdSpatiu = X.IdSpatiu and L.IdDocumentFinanciar = X.IdDocumentFinanciar where "
                                    "L.IdPlataMultipla = %1 and X.IdLocatie = X.IdSpatiu")
                         .arg(batch))
                  .toInt(),
              3);
    ds::DataSet* d = f->BOPM()->Detail();
    for (d->first(); !d->eof(); d->next())
        EXPECT_EQ(d->fieldByName(QStringLiteral("ExistaDocFinanciar"))->asInteger(), 1);
    // "Vizualizare plata" (the line's right-click menu) opens the line's
    // payment on its own screen.
    clickLine(f, 9511, 0);
    modals.clear();
    ASSERT_TRUE(ChooseInPopup(f->DBGrid2()->viewport(), InsideRow(f->DBGrid2(), f->DBGrid2()->currentIndex().row()),
                              f->acVizualizarePlata()->text()));
    EXPECT_TRUE(modals.contains(QStringLiteral("FFDocFinPlataBanca"))) << modals.join(QLatin1Char(',')).toStdString() << said();

    // The bank file: the database's lines, in the bank's code page, each
    // ended by CR LF and nothing else.
    const QString path = m_dir->filePath(QStringLiteral("plata.txt"));
    QString proposed;
    TFFBaseForm::SetSaveFileQuestion([&](QWidget*, const QString& caption) {
        proposed = caption;
        return path;
    });
    messages.clear();
    ASSERT_TRUE(ClickAction(f, "acGenereazaFisier"));
    // The user is told where the file went.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Fisierul de plata a fost scris: ") + QDir::toNativeSeparators(path)});
    const QString batchDay = f->BOPM()->Master()->fieldByName(QStringLiteral("Data"))->asDateTime().date().toString(QStringLiteral("yyyyMMdd"));
    EXPECT_EQ(proposed, QStringLiteral("PM_BTRL_%1_%2.txt").arg(batch).arg(batchDay));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << said();
    const QByteArray bytes = file.readAll();
    file.close();
    const QByteArray expectedBytes = "H;BTRL;RO49TEST0000000000000001;" + batchDay.toLatin1() + ";"
        + scalar(QStringLiteral("select Nume from _Firma where IdFirma = (select cast(trim(Valoare) as integer) from _Initializari "
                                "where Nume = 'HostIdFirma')"))
              .toString()
              .simplified()
              .toLatin1()
        + ";3;1300.00\r\n"
          "P;1;" + SupplierName1250 + ";RO9501;RO11BTRL0000000000000002;300.00;Plata factura FA-1\r\n"
          "P;2;" + SplitName12500 + ";RO9502;RO22BTRL0000000000000003;840.34;Plata factura FB-1\r\n"
          "P;3;" + SplitName12500 + ";RO9502;RO33TREZ0000000000000004;159.66;TVA factura FB-1\r\n";
    EXPECT_EQ(bytes, expectedBytes);
    // Written again over an existing file only when the user says so.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep");
    file.close();
    {
        ScopedMessageHook no([&](const MessageRequest& m) {
            messages << m.text;
            return MessageButton::No;
        });
        ASSERT_TRUE(ClickAction(f, "acGenereazaFisier"));
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("keep"));
    file.close();

    // "Modifica plata": the payments go and the rests come back.
    ASSERT_TRUE(ClickAction(f, "acMasterDetail"));
    ASSERT_FALSE(f->InDetailView);
    ASSERT_TRUE(ClickAction(f, "acModificaPlata"));
    EXPECT_EQ(scalar(QStringLiteral("select Stare from _PlataMultipla where IdPlata = %1").arg(batch)).toInt(), 0) << said();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _PlataMultiplaXDocPlata where IdPlataMultipla = %1").arg(batch)).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocumentFinanciar where Numar like 'PM%1-%'").arg(batch)).toInt(), 0);
    EXPECT_NEAR(rest(9511), 300, 0.00005);
    EXPECT_NEAR(number(QStringLiteral("select RestDePlata from _Factura where IdDocument = 9514")), 1190, 0.00005);
    EXPECT_EQ(lines(batch), expected);

    // "Sterge plata": the lines go; the head stays, with nothing to pay, in work.
    // (The batch cancelled as another session leaves it.)
    programConnection().execute(QStringLiteral("update _PlataMultipla set Stare = -1 where IdPlata = %1").arg(batch));
    ASSERT_TRUE(ClickAction(f, "acReciteste"));
    ASSERT_TRUE(ClickRow(f->DBGrid1(), "IdPlata", batch));
    ASSERT_TRUE(ClickAction(f, "acStergePlata"));
    EXPECT_TRUE(lines(batch).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select Stare from _PlataMultipla where IdPlata = %1").arg(batch)).toInt(), 0);
    EXPECT_NEAR(number(QStringLiteral("select ValoarePlata from _PlataMultipla where IdPlata = %1").arg(batch)), 0, 0.00005);
    ASSERT_TRUE(f->BOPM()->Master()->locate(QStringLiteral("IdPlata"), batch));
    EXPECT_TRUE(money(f->BOPM()->Master()->fieldByName(QStringLiteral("ValoarePlata"))->value()).isZero());
}

// With nothing ticked, the planned amount is spread over the list in its
// order: whole rests while it lasts, then what is left on the next
// invoice, and the walk stops. With no planned amount only the amounts
// typed by hand are paid.
TEST_P(MultiplePaymentTest, ThePlannedAmountIsSpreadInListOrder)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        messages << m.text;
        return MessageButton::Yes;
    });
    struct Case {
        const char* name;
        double dues[3];
        double planned;
        const char* typed; // an amount typed on FA-3
        QMap<QPair<int, int>, double> lines;
        double stored = 0; // the batch's total as stored before the choice
    };
    const QList<Case> cases{
        {"the budget pays two rests whole", {300, 700, 500}, 1000, nullptr, {{{9511, 0}, 300}, {{9512, 0}, 700}}},
        {"the budget ends inside the second rest", {300, 800, 500}, 1000, nullptr, {{{9511, 0}, 300}, {{9512, 0}, 700}}},
        {"no budget pays what was typed", {300, 800, 500}, 0, "120", {{{9513, 0}, 120}}},
        // The choice leaves the total as it was: its lines are saved all the
        // same.
        {"a stored total already equal to the choice", {300, 800, 500}, 0, "120", {{{9513, 0}, 120}}, 120},
    };
    auto* f = openForm();
    ASSERT_NE(f, nullptr);
    for (int n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(c.name);
        for (int k = 0; k < 3; ++k)
            programConnection().execute(QStringLiteral("update _Factura set ValDePlata = %1 where IdDocument = %2")
                                            .arg(c.dues[k])
                                            .arg(Invoices[k].id));
        const int batch = 9590 + n;
        openStoredBatch(f, batch, c.planned, c.stored);
        inChooser(f, [&](TFFAlegeFacturiPM& chooser) {
            if (c.typed)
                typeAmount(chooser, "FA-3", QString::fromLatin1(c.typed));
            Click(&chooser, "BitBtn2");
        });
        EXPECT_EQ(lines(batch), c.lines) << said();
        EXPECT_EQ(f->BOPM()->Detail()->recordCount(), c.lines.size()) << "the screen shows the batch's lines";
        double total = 0;
        for (double v : c.lines)
            total += v;
        EXPECT_NEAR(number(QStringLiteral("select ValoarePlata from _PlataMultipla where IdPlata = %1").arg(batch)), total, 0.00005);
        // Emptied, so that the next case's rests are whole again.
        ASSERT_TRUE(ClickAction(f, "acMasterDetail"));
        ASSERT_TRUE(ClickAction(f, "acStergePlata"));
        EXPECT_TRUE(lines(batch).isEmpty());
    }
}

// An invoice already in the batch is skipped with a message and the
// others are added; a line the checks refuse takes back every line the
// same choice appended; deleting the ordinary line of a split-VAT invoice
// deletes its VAT line too; a batch of another location is not listed.
TEST_P(MultiplePaymentTest, DuplicatesRefusedLinesDeletesAndTheLocation)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        messages << m.text;
        return MessageButton::Yes;
    });
    programConnection().execute(QStringLiteral("insert into _PlataMultipla (IdSpatiu, IdPlata, Data, IdOperator, IdContBanca, "
                                               "ValoarePlata, Stare) values (2, 9599, current_date, 1, %1, 0, 0)")
                                    .arg(OwnAccount));
    auto* f = openForm();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->BOPM()->Master()->locate(QStringLiteral("IdPlata"), 9599)) << "another location's batch is listed";
    newBatch(f);
    const int batch = batchOf(f);
    inChooser(f, [&](TFFAlegeFacturiPM& c) {
        tick(c, "FA-1");
        typeAmount(c, "FA-1", QStringLiteral("100"));
        Click(&c, "BitBtn2");
    });
    ASSERT_EQ(lines(batch), (QMap<QPair<int, int>, double>{{{9511, 0}, 100}})) << said();
    messages.clear();
    inChooser(f, [&](TFFAlegeFacturiPM& c) {
        tick(c, "FA-1");
        tick(c, "FA-2");
        Click(&c, "BitBtn2");
    });
    EXPECT_EQ(lines(batch), (QMap<QPair<int, int>, double>{{{9511, 0}, 100}, {{9512, 0}, 800}})) << said();
    EXPECT_TRUE(messages.filter(QStringLiteral("deja in plata")).join(QLatin1Char('|')).contains(QStringLiteral("FA-1"))) << said();

    // FA-3 ticked with nothing to pay: its line is refused and FB-1's
    // lines, appended before it, go too.
    errors.clear();
    inChooser(f, [&](TFFAlegeFacturiPM& c) {
        tick(c, "FB-1");
        tick(c, "FA-3");
        typeAmount(c, "FA-3", QStringLiteral("0"));
        Click(&c, "BitBtn2");
    });
    EXPECT_NE(said().find("Alegeti o valoare pozitiva pentru plata documentului!"), std::string::npos) << said();
    EXPECT_EQ(f->BOPM()->Detail()->recordCount(), 2);
    EXPECT_FALSE(f->BOPM()->HasChanges());
    EXPECT_EQ(lines(batch).size(), 2);

    inChooser(f, [&](TFFAlegeFacturiPM& c) {
        tick(c, "FB-1");
        Click(&c, "BitBtn2");
    });
    ASSERT_EQ(lines(batch).size(), 4) << said();
    clickLine(f, 9514, 0);
    ASSERT_TRUE(ClickAction(f, "acDeleteDetail"));
    EXPECT_EQ(lines(batch), (QMap<QPair<int, int>, double>{{{9511, 0}, 100}, {{9512, 0}, 800}})) << said();
    EXPECT_NEAR(number(QStringLiteral("select ValoarePlata from _PlataMultipla where IdPlata = %1").arg(batch)), 900, 0.00005);

    // The object's delete takes the batch with its lines (in code: the
    // screen offers no delete of a batch).
    ASSERT_TRUE(ClickAction(f, "acMasterDetail"));
    ASSERT_FALSE(f->InDetailView);
    ASSERT_TRUE(ClickRow(f->DBGrid1(), "IdPlata", batch));
    f->BOPM()->DeleteMaster();
    f->BOPM()->Save();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _PlataMultipla where IdPlata = %1").arg(batch)).toInt(), 0) << said();
    EXPECT_TRUE(lines(batch).isEmpty());
}

// The demo company's batch is confirmed, its payment posted and allocated
// to its invoice, and "Genereaza fisier" writes its file: the head line and
// the payment's line.
TEST_P(MultiplePaymentTest, TheDemoBatchWritesItsBankFile)
{
    const auto rs = programConnection().select(QStringLiteral("select P.IdPlata, L.IdDocumentFinanciar, X.IdDocument from _PlataMultipla P "
                                                              "inner join _PlataMultiplaXDocPlata L on L.IdSpatiu = P.IdSpatiu and "
                                                              "L.IdPlataMultipla = P.IdPlata inner join _PlataMultiplaXFactura X on "
                                                              "X.IdSpatiu = P.IdSpatiu and X.IdPlata = P.IdPlata where P.Stare = 1"));
    ASSERT_EQ(rs.rows.size(), 1);
    const int batch = rs.rows[0][0].toInt();
    EXPECT_GT(scalar(QStringLiteral("select count(*) from _C_AccountingNote_All N inner join _C_DocXDocument X on X.IdDoc = N.IdDoc "
                                    "where X.IdDocumentFinanciar = %1")
                         .arg(rs.rows[0][1].toInt()))
                  .toInt(),
              0);
    EXPECT_NEAR(number(QStringLiteral("select Valoare from _DocPlataXFactIn where IdDocumentFinanciar = %1").arg(rs.rows[0][1].toInt())),
                number(QStringLiteral("select Valoare from _PlataMultiplaXFactura where IdPlata = %1").arg(batch)), 0.00005);
    // The supplier's name is longer than a line of the bank's file.
    const QString longName = QStringLiteral("Societatea Comerciala de Distributie Farmaceutica; Import Export si Logistica "
                                            "Medicala Regionala Transilvania Banat Crisana Maramures Moldova Muntenia "
                                            "Oltenia Dobrogea si Bucuresti Ilfov SRL");
    programConnection().execute(QStringLiteral("update _Firma set Nume = :n where IdFirma = (select IdPartener from _Document "
                                               "where IdDocument = :d)"),
                                db::params({{QStringLiteral("n"), longName}, {QStringLiteral("d"), rs.rows[0][2]}}));
    const db::ResultSet payee = programConnection().select(
        QStringLiteral("select F.CodFiscal, CB.NrCont, X.Valoare, D.NumarDocument from _PlataMultiplaXFactura X "
                       "inner join _Document D on D.IdSpatiu = X.IdSpatiu and D.IdDocument = X.IdDocument "
                       "inner join _Firma F on F.IdFirma = D.IdPartener "
                       "inner join _ContBanca CB on CB.IdContBanca = X.IdContBanca where X.IdPlata = %1")
            .arg(batch));
    ASSERT_EQ(payee.rowCount(), 1);
    auto* f = openForm();
    ASSERT_NE(f, nullptr);
    enterBatch(f, batch);
    const QString path = m_dir->filePath(QStringLiteral("demo.txt"));
    TFFBaseForm::SetSaveFileQuestion([&](QWidget*, const QString&) { return path; });
    {
        pv::test::Said told;
        ASSERT_TRUE(ClickAction(f, "acGenereazaFisier"));
        // No question, only where the file went.
        EXPECT_EQ(told.lines, QStringList{QStringLiteral("Fisierul de plata a fost scris: ") + QDir::toNativeSeparators(path)});
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << said();
    const QList<QByteArray> fileLines = file.readAll().split('\n');
    ASSERT_EQ(fileLines.size(), 3); // two lines, each ended
    EXPECT_TRUE(fileLines[0].startsWith("H;BTRL;"));
    EXPECT_TRUE(fileLines[1].endsWith("\r"));
    EXPECT_TRUE(fileLines[2].isEmpty());
    // The name is shortened within its own field (a ';' in it written as
    // ','); the fiscal code, the account, the amount and the details whole.
    const Money amount =
        Money::fromDouble(number(QStringLiteral("select Valoare from _PlataMultiplaXFactura where IdPlata = %1").arg(batch))).rounded(2);
    EXPECT_EQ(fileLines[1].trimmed().toStdString(),
              QString(QStringLiteral("P;1;") + longName.left(70).replace(QLatin1Char(';'), QLatin1Char(',')).trimmed()
               + QLatin1Char(';') + payee.rows[0][0].toString() + QLatin1Char(';')
               + payee.rows[0][1].toString().remove(QLatin1Char(' ')) + QLatin1Char(';') + amount.toString(2)
               + QStringLiteral(";Plata factura ") + payee.rows[0][3].toString())
                  .toStdString());
    // The head counts the one line and totals its amount.
    const QByteArray headTail = QByteArray(";1;") + amount.toString(2).toLatin1();
    EXPECT_TRUE(fileLines[0].trimmed().endsWith(headTail)) << fileLines[0].toStdString();

    // Its payment in a finalised bank statement: "Modifica plata" changes
    // nothing and says why.
    const QVariant note = scalar(QStringLiteral("select min(N.IdAccountingNote) from _C_AccountingNote N inner join _C_DocXDocument X "
                                                "on X.IdDoc = N.IdDoc where X.IdDocumentFinanciar = %1")
                                     .arg(rs.rows[0][1].toInt()));
    ASSERT_FALSE(note.isNull());
    programConnection().execute(QStringLiteral("insert into _C_AccountingNoteMasterDetail (IdSpatiu, IdAccountingNote, "
                                               "IdAccountingNoteMaster, Valoare) select IdSpatiu, IdAccountingNote, 95999, 0 from "
                                               "_C_AccountingNote where IdAccountingNote = %1")
                                    .arg(note.toInt()));
    programConnection().execute(QStringLiteral("insert into _ExtrasCont (IdAccountingNoteMaster, IdContBanca, IsConfirmat) values (95999, 1, 1)"));
    ScopedMessageHook answers([&](const MessageRequest& m) {
        messages << m.text;
        return MessageButton::Yes;
    });
    ASSERT_TRUE(ClickAction(f, "acMasterDetail"));
    ASSERT_TRUE(ClickAction(f, "acModificaPlata"));
    EXPECT_NE(said().find("extras de cont finalizat"), std::string::npos) << said();
    EXPECT_EQ(scalar(QStringLiteral("select Stare from _PlataMultipla where IdPlata = %1").arg(batch)).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _PlataMultiplaXDocPlata where IdPlataMultipla = %1").arg(batch)).toInt(), 1);
}

// "Import CSV" replaces the batch's lines by a file in the shape a
// spreadsheet program saves as CSV (a title row and a header row, ';'
// between cells, decimal commas, quoted texts, CR LF): from row 3 until
// column H is empty, H the invoice, G the amount; each line gets its
// partner, type and account as the chooser gives them, a split-VAT invoice
// two lines. A file naming an invoice that is not open, an amount above
// the rest or a cell that is no number is refused naming its row, and the
// batch keeps its lines. "Export CSV" writes the lines grid to a workbook.
TEST_P(MultiplePaymentTest, TheLinesComeFromAndGoToASpreadsheet)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        messages << m.text;
        return MessageButton::Yes;
    });
    auto* f = openForm();
    ASSERT_NE(f, nullptr);
    newBatch(f);
    const int batch = batchOf(f);
    inChooser(f, [&](TFFAlegeFacturiPM& c) {
        tick(c, "FA-1");
        typeAmount(c, "FA-1", QStringLiteral("100"));
        Click(&c, "BitBtn2");
    });
    const auto before = lines(batch);
    ASSERT_EQ(before.size(), 1) << said();

    const auto file = [&](const QString& name, const QStringList& dataRows) {
        const QString path = m_dir->filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        QByteArray text("\"Plata multipla\";;;;;;;\r\n\"Nr\";\"Furnizor\";\"Factura\";\"Data\";\"Scadenta\";\"Rest\";"
                        "\"Valoare\";\"Id\"\r\n");
        for (const QString& r : dataRows)
            text += r.toUtf8() + "\r\n";
        out.write(text);
        return path;
    };
    QString chosen;
    TFFBaseForm::SetOpenFileQuestion([&](QWidget*, const QString&) { return chosen; });
    const auto import = [&](const QString& path) {
        chosen = path;
        errors.clear();
        ASSERT_TRUE(ClickAction(f, "acImportCSV"));
    };

    // Refused files: the batch keeps its line.
    struct Refused {
        const char* name;
        QList<const char*> lines;
        const char* says;
    };
    const Refused refused[] = {
        {"necunoscuta.csv", {"1;\"Furnizor\";\"FA-2\";02.01.2000;;800;100;9512", "2;\"X\";\"X-9\";;;;10;9599"}, "linia 4"},
        {"peste.csv", {"1;\"Furnizor\";\"FA-2\";02.01.2000;;800;\"800,01\";9512"}, "linia 3"},
        {"text.csv", {"1;\"Furnizor\";\"FA-2\";02.01.2000;;800;\"o suta\";9512"}, "linia 3"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        QStringList text;
        for (const char* l : r.lines)
            text << QString::fromLatin1(l);
        import(file(QLatin1String(r.name), text));
        EXPECT_NE(said().find(r.says), std::string::npos) << said();
        EXPECT_EQ(lines(batch), before);
        EXPECT_EQ(f->BOPM()->Detail()->recordCount(), 1);
    }

    // Row 5 has no H: the import stops there and never reads row 6.
    import(file(QStringLiteral("plata.csv"),
                {QStringLiteral("1;\"Furnizor\";\"FA-2\";02.01.2000;;800;\"250,50\";9512"),
                 QStringLiteral("2;\"Furnizor Split\";\"FB-1\";04.01.2000;;1190;595;9514"), QStringLiteral(";;;;;;;"),
                 QStringLiteral("3;\"Furnizor\";\"FA-3\";03.01.2000;;500;500;9513")}));
    EXPECT_EQ(lines(batch), (QMap<QPair<int, int>, double>{{{9512, 0}, 250.5}, {{9514, 0}, 500}, {{9514, 1}, 95}})) << said();
    // The account stored with each line; the partner and type the screen shows.
    EXPECT_EQ(rows(QStringLiteral("select cast(IdContBanca as varchar(10)) from _PlataMultiplaXFactura where IdPlata = %1 order by "
                                  "IdDocument, IsTVA")
                       .arg(batch)),
              (QStringList{QString::number(SupplierAccount), QString::number(SplitAccount), QString::number(TreasuryAccount)}));
    QStringList shownLines;
    ds::DataSet* d = f->BOPM()->Detail();
    for (d->first(); !d->eof(); d->next())
        shownLines << QStringLiteral("%1|%2|%3")
                          .arg(d->fieldByName(QStringLiteral("IdDocument"))->asInteger())
                          .arg(d->fieldByName(QStringLiteral("IdFirma"))->asInteger())
                          .arg(d->fieldByName(QStringLiteral("IdTipDocument"))->asInteger());
    shownLines.sort();
    EXPECT_EQ(shownLines, (QStringList{QStringLiteral("9512|%1|2032").arg(Supplier), QStringLiteral("9514|%1|2032").arg(SplitSupplier),
                                       QStringLiteral("9514|%1|2032").arg(SplitSupplier)}));
    EXPECT_NEAR(number(QStringLiteral("select ValoarePlata from _PlataMultipla where IdPlata = %1").arg(batch)), 845.5, 0.00005);

    // The same file again: the batch's own lines do not count against it.
    import(m_dir->filePath(QStringLiteral("plata.csv")));
    EXPECT_EQ(lines(batch).size(), 3) << said();

    const QString exported = m_dir->filePath(QStringLiteral("linii.xlsx"));
    TFFBaseForm::SetSaveFileQuestion([&](QWidget*, const QString&) { return exported; });
    QString opened;
    TFFBaseForm::SetDocumentOpener([&](const QString& name) { opened = name; });
    ASSERT_TRUE(ClickAction(f, "acExportCSV"));
    EXPECT_EQ(opened, exported);
    const xlsx::Workbook book = xlsx::Workbook::Open(exported);
    ASSERT_FALSE(book.sheets().isEmpty());
    QStringList numbers;
    for (const QVariantList& row : book.sheets().first().rows)
        for (const QVariant& cell : row)
            if (cell.toString().startsWith(QStringLiteral("F")) && cell.toString().contains(QLatin1Char('-')))
                numbers << cell.toString();
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("FA-2"), QStringLiteral("FB-1"), QStringLiteral("FB-1")}));
}

PV_INSTANTIATE_DB_TEST(MultiplePaymentTest);

} // namespace
