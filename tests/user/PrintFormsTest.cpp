// The forms a user hands out, printed from their screens on the demo
// company: each screen opened from its menu, the first listed document
// clicked and entered with the mouse, its print button pressed; the print,
// read back from its PDF (pdftotext), names the company that issues it and
// carries the mentions of its standard form. Both engines.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QToolButton>

#include "framework/forms/FLookupForm.h"
#include "framework/forms/FMasterDetail.h"
#include "ledger/allocation/FCompensare.h"
#include "platform/widgets/DBGrid.h"
#include "shell/FBCommon.h"
#include "tests/ledger/allocation/AllocationFixture.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/UserInput.h"
#include "tests/user/UserAtTheScreens.h"

using namespace pv;

namespace {

class PrintFormsTest : public test::UserAtTheScreens {
protected:
    // The shown button (tool or push) captioned `caption`.
    static QAbstractButton* buttonCaptioned(QWidget* form, const QString& caption)
    {
        if (auto* business = qobject_cast<TFFBusinessForm*>(form))
            business->ActionList1Update();
        for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
            QString text = b->text();
            if (auto* tool = qobject_cast<QToolButton*>(b); tool && tool->defaultAction())
                text = tool->defaultAction()->text();
            if (text.remove(QLatin1Char('&')) == caption && b->isVisibleTo(form))
                return b;
        }
        return nullptr;
    }
    // A click on the first shown cell of the list's first row, then the
    // list's button into the document; false when the list is empty.
    static bool enterFirst(TFFMasterDetail* f)
    {
        wdg::DBGrid* g = f->DBGrid1();
        if (!g || !g->model() || g->model()->rowCount() == 0)
            return false;
        QModelIndex cell;
        for (int c = 0; c < g->model()->columnCount() && !cell.isValid(); ++c)
            if (!g->isColumnHidden(c) && g->columnWidth(c) > 0)
                cell = g->model()->index(0, c);
        g->scrollTo(cell);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(cell).center());
        QCoreApplication::processEvents();
        if (!f->InDetailView && f->acMasterDetail() && f->acMasterDetail()->isEnabled())
            test::ClickAction(f, "acMasterDetail");
        return true;
    }
};

// Every kind that printed "Nu exista fisierul raport" or had no print at all
// now prints its form. The company (the demo's "Porvento Demo SRL", fiscal
// code RO12345674) heads each form that a third party receives. The figures
// of the demo's documents, by hand: the cash receipt CH-101 of 1,200.00 lei;
// the supplier order's 10 pieces at 450.00 (4,500.00, VAT 21 % 945.00,
// 5,445.00); the DVI clearing EXT-55 of 50.00 with duty 10 % (5.00),
// commission 2 % (1.00) and import VAT 21 % of 56.00 (11.76); the payment
// order OPB-1 of 1,000.00 paying the invoice PB-1.
TEST_P(PrintFormsTest, EveryFormAUserHandsOutPrintsFromItsScreen)
{
    struct Case {
        const char* category;
        const char* caption;
        const char* print;
        QStringList shown;
    };
    const QList<Case> cases{
        {"Financiar", "Chitanta casa", "Tiparire",
         {"CHITANȚĂ", "Unitatea: Porvento Demo SRL", "Cod de identificare fiscală: RO12345674", "Am primit de la:",
          "Nr. de ordine în registrul comerțului:", "Nr. CH-101", "suma de: 1 200.00 lei", "Suma în litere: una mie două sute lei", "reprezentând:", "Casier,"}},
        {"Financiar", "Borderou chitante", "Tiparire",
         {"Borderou de chitanțe", "Unitatea: Porvento Demo SRL", "Agent:", "Total borderou", "Primit (casier),"}},
        {"Dididavuzurav", "Comanda furnizor", "Tiparire",
         {"Comandă către furnizor", "Unitatea: Porvento Demo SRL", "Furnizor:", "Bucata 10.000 450.0000 21 4 500.00",
          "Valoare fără TVA 4 500.00", "TVA 945.00", "Total comandă 5 445.00"}},
        {"Achizitii", "DVI", "Tiparire",
         {"Declarație vamală de import", "Unitatea: Porvento Demo SRL", "Număr DVI: DVI-2026-1",
          "EXT-55", "Total facturi 50.00 11.76", "Taxe vamale 5.00", "Comision vamal 1.00"}},
        {"Dididavuzurav", "Extras cont", "Tiparire fisa cont", {"Fisa contului", "Sold initial debit:"}},
        {"Financiar", "Registru casa", "Tiparire", {"Registrul chitanțelor fiscale", "Unitatea: Porvento Demo SRL", "Agent:"}},
        {"Financiar", "Anulare documente incasare", "Tiparire", {"Unitatea: Porvento Demo SRL", "Stare:", "Partener:", "Suma:"}},
        {"Financiar", "Anulare documente plata", "Tiparire", {"Unitatea: Porvento Demo SRL", "Stare:", "Partener:", "Suma:"}},
        {"Financiar", "Stornare document incasare", "Tiparire", {"Unitatea: Porvento Demo SRL", "Stare:", "Suma:"}},
        {"Financiar", "Stornare document plata", "Tiparire", {"Unitatea: Porvento Demo SRL", "Stare:", "Suma:"}},
        {"Financiar", "Modificare stare document incasare", "Tiparire", {"Unitatea: Porvento Demo SRL", "Stare:", "Suma:"}},
        {"Financiar", "Modificare stare document plata", "Tiparire", {"Unitatea: Porvento Demo SRL", "Stare:", "Suma:"}},
        {"Financiar", "Plati banca facturi", "Tiparire",
         {"ORDIN DE PLATĂ", "Plătitor: Porvento Demo SRL", "Cod fiscal: RO12345674", "Beneficiar:", "Cont plătitor (IBAN):",
          "Cont beneficiar (IBAN):", "Nr. OPB-1", "Suma: 1 000.00 RON", "Suma în litere: una mie lei", "Reprezentând: factura nr. PB-1 din 10/03/2025 1 000.00"}},
        // A bank payment without a form of its own prints the payment order:
        // the demo's APB1 of 250.00 to Farmexim.
        {"Financiar", "Alte plati banca", "Tiparire",
         {"ORDIN DE PLATĂ", "Nr. APB1", "Plătitor: Porvento Demo SRL", "Beneficiar: Farmexim Distributie SRL",
          "Cod fiscal: RO14020008", "Suma: 250.00 RON", "Suma în litere: două sute cincizeci lei"}},
        {"Dididavuzurav", "Bilant contabil", "Tiparire", {"Unitatea: Porvento Demo SRL", "Formular:", "Anul:", "Administrator,"}},
        {"Salarii", "Pontaj", "Tiparire", {"Foaie colectivă de prezență", "Numele și prenumele", "Total"}},
        {"Dididavuzurav", "Deconturi", "Tipareste",
         {"Decont de cheltuieli", "Unitatea: Porvento Demo SRL", "Salariat:", "Total avansuri primite",
          "Total cheltuieli justificate"}},
    };
    asUser([&](TMainForm& main) {
        test::PrintCapture printed(*FBCommon(), QStringLiteral(PV_APP_REPORTS));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.caption);
            said.clear();
            const bool timesheet = QLatin1String(c.caption) == QLatin1String("Pontaj");
            if (timesheet)
                // The timesheet asks for its month once it shows: the first offered.
                onNextModal([](QDialog* d) {
                    auto* picker = qobject_cast<TFFLookupForm*>(d);
                    if (!picker)
                        return int(QDialog::Rejected);
                    picker->show();
                    QTest::mouseClick(picker->btnAdauga, Qt::LeftButton);
                    return picker->result();
                });
            QWidget* w = openFromMenu(main, c.category, c.caption);
            if (!w) {
                ADD_FAILURE() << "no screen: " << saidText();
                continue;
            }
            QCoreApplication::processEvents();
            if (timesheet) {
                QTest::qWait(50);
                auto* md = qobject_cast<TFFMasterDetail*>(w);
                ASSERT_NE(md, nullptr);
                EXPECT_TRUE(test::ClickAction(md, "acMasterDetail"));
                // Its employees brought in for the month, as the user does.
                for (QAbstractButton* b : md->findChildren<QAbstractButton*>())
                    if (b->text() == QLatin1String("Toti angajatii") && b->isVisible() && b->isEnabled()) {
                        QTest::mouseClick(b, Qt::LeftButton);
                        break;
                    }
                QCoreApplication::processEvents();
            } else if (auto* md = qobject_cast<TFFMasterDetail*>(w)) {
                EXPECT_TRUE(enterFirst(md)) << "the demo lists no document";
            }
            QAbstractButton* button = buttonCaptioned(w, QString::fromLatin1(c.print));
            if (!button) {
                ADD_FAILURE() << "no " << c.print;
                w->close();
                continue;
            }
            said.clear();
            const qsizetype before = printed.texts.size();
            QTest::mouseClick(button, Qt::LeftButton);
            QCoreApplication::processEvents();
            EXPECT_TRUE(said.isEmpty()) << saidText();
            EXPECT_EQ(printed.texts.size(), before + 1) << "one print";
            if (printed.texts.size() == before + 1) {
                test::ExpectPrinted(printed.texts.last(), c.shown);
                EXPECT_FALSE(printed.texts.last().contains(QStringLiteral("NULL"), Qt::CaseInsensitive));
            }
            w->close();
            QCoreApplication::processEvents();
        }
    });
}

// A print pressed on an empty list says there is nothing to print and
// prints nothing: the demo has no cash transfer and no compensation minutes.
TEST_P(PrintFormsTest, APrintOnAnEmptyListSaysThereIsNothingToPrint)
{
    asUser([&](TMainForm& main) {
        test::PrintCapture printed(*FBCommon(), QStringLiteral(PV_APP_REPORTS));
        for (const char* caption : {"Transfer intre case", "Compensare facturi nota"}) {
            SCOPED_TRACE(caption);
            auto* f = openFromMenu<TFFMasterDetail>(main, "Dididavuzurav", caption);
            ASSERT_NE(f, nullptr) << saidText();
            QCoreApplication::processEvents();
            ASSERT_EQ(f->DBGrid1()->model()->rowCount(), 0);
            QAbstractButton* button = buttonCaptioned(f, QStringLiteral("Tiparire"));
            ASSERT_NE(button, nullptr);
            said.clear();
            QTest::mouseClick(button, Qt::LeftButton);
            QCoreApplication::processEvents();
            EXPECT_EQ(said, QStringList{QStringLiteral("Nu exista niciun document de tiparit!")});
            f->close();
        }
        EXPECT_TRUE(printed.texts.isEmpty());
    });
}

// A cash transfer and a compensation, entered on their screens as a user
// does, print with their figures. The demo has one cash desk: a second one
// is added; the compensation's invoices are the partner's notes: a
// customer invoice FC-1 of 1,000.00 set off against the supplier invoices
// F-1 of 600.00 and F-2 of 700.00, of which 400.00 closes it.
TEST_P(PrintFormsTest, ATransferAndACompensationEnteredOnTheirScreensPrintTheirFigures)
{
    connection().execute(QStringLiteral("insert into _Casa (IdCasa, Denumire, IsActiv, IdValuta, IdLocatie, SymbolCont) "
                                        "select 102, 'Casa punct', 1, IdValuta, 1, '5311' from _Casa where IdCasa = 101"));
    test::PartnerNotes notes(connection(), 9801);
    const int sale = notes.customerInvoice(QStringLiteral("FC-1"), 1, 1000);
    const int first = notes.supplierInvoice(QStringLiteral("F-1"), 2, 600);
    const int second = notes.supplierInvoice(QStringLiteral("F-2"), 3, 700);
    const QDate today = connection().serverTime().date();
    asUser([&](TMainForm& main) {
        test::PrintCapture printed(*FBCommon(), QStringLiteral(PV_APP_REPORTS));
        const auto print = [&](QWidget* f) {
            said.clear();
            QAbstractButton* button = buttonCaptioned(f, QStringLiteral("Tiparire"));
            if (!button)
                return QStringLiteral("no Tiparire");
            const qsizetype before = printed.texts.size();
            QTest::mouseClick(button, Qt::LeftButton);
            QCoreApplication::processEvents();
            EXPECT_TRUE(said.isEmpty()) << saidText();
            return printed.texts.size() == before + 1 ? printed.texts.last() : QStringLiteral("no print");
        };

        auto* transfer = openFromMenu<TFFMasterDetail>(main, "Dididavuzurav", "Transfer intre case");
        ASSERT_NE(transfer, nullptr) << saidText();
        EXPECT_TRUE(test::ClickAction(transfer, "acNewMaster"));
        EXPECT_TRUE(test::Type(transfer, "edNumar", QStringLiteral("TC-1")));
        EXPECT_TRUE(test::PickDate(transfer, "edData", today));
        EXPECT_TRUE(test::Pick(transfer, "cbCasaIesire", QStringLiteral("Casa sediu")));
        EXPECT_TRUE(test::Pick(transfer, "cbCasaIntrare", QStringLiteral("Casa punct")));
        EXPECT_TRUE(test::Type(transfer, "edValoareIesire", QStringLiteral("250")));
        EXPECT_TRUE(test::ClickAction(transfer, "acSalveaza"));
        EXPECT_TRUE(said.isEmpty()) << saidText();
        test::ExpectPrinted(print(transfer), {"Unitatea: Porvento Demo SRL", "Număr: TC-1", "Din: casa Casa sediu",
                                              "Suma: 250.00 RON", "casa Casa punct TC-1 250.00",
                                              "Total transferat 250.00"});
        transfer->close();

        auto* compensation = openFromMenu<TFFCompensare>(main, "Dididavuzurav", "Compensare facturi nota");
        ASSERT_NE(compensation, nullptr) << saidText();
        EXPECT_TRUE(test::ClickAction(compensation, "acNewMaster"));
        EXPECT_TRUE(test::PickDate(compensation, "edData", today));
        EXPECT_TRUE(test::Pick(compensation, "cbPartener", QStringLiteral("Partener 9801 SRL")));
        // "Adauga": the invoice clicked and added, the next clicked and
        // added with "Adauga si inchide".
        const auto add = [&](QList<int> invoices) {
            onNextModal([invoices](QDialog* d) {
                auto* grid = d->findChild<wdg::DBGrid*>(QStringLiteral("DBGrid1"));
                for (qsizetype i = 0; i < invoices.size(); ++i) {
                    EXPECT_TRUE(test::ClickRow(grid, "IdAccountingNote", invoices[i])) << invoices[i];
                    test::Click(d, i + 1 == invoices.size() ? "btnAdaugaInchidere" : "btnAdaugaDocument");
                }
                return d->result();
            });
            EXPECT_TRUE(test::ClickAction(compensation, "acAddDetail"));
        };
        add({sale, first});
        add({second});
        EXPECT_TRUE(test::Tick(compensation->chkConfirmat));
        EXPECT_TRUE(test::ClickAction(compensation, "acSalveaza"));
        EXPECT_TRUE(said.isEmpty()) << saidText();
        // The invoices' notes are dated 2, 3 and 4 days into this month.
        const auto on = [&](int day) {
            return QDate(today.year(), today.month(), 1).addDays(day).toString(QStringLiteral("dd/MM/yyyy"));
        };
        test::ExpectPrinted(print(compensation),
                            {QStringLiteral("Proces-verbal de compensare"), QStringLiteral("Unitatea: Porvento Demo SRL"),
                             QStringLiteral("Stare: Confirmat"), QStringLiteral("Partener: Partener 9801 SRL"),
                             QStringLiteral("Factură emisă (datorată de partener) FC-1 %1 1 000.00").arg(on(1)),
                             QStringLiteral("Factură primită (datorată partenerului) F-1 %1 600.00").arg(on(2)),
                             QStringLiteral("Factură primită (datorată partenerului) F-2 %1 400.00").arg(on(3)),
                             QStringLiteral("Suma compensată 1 000.00 Pentru unitate")});
        compensation->close();
    });
}

} // namespace

PV_INSTANTIATE_DB_TEST(PrintFormsTest);
