// Supplier contracts: a line's values by the discounts, the screen opened
// for one supplier from an invoice, and invoices generated from the ticked
// contracts, each contract all or nothing, the ones that fail named.
#include <gtest/gtest.h>

#include "framework/data/AllocationPreset.h"
#include "framework/data/MessageHook.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "tests/support/OpenedDocuments.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/Said.h"
#include "platform/db/Connection.h"
#include "purchasing/contracts/BOContractFurnizor.h"
#include "purchasing/contracts/FContractFurnizor.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"
#include "platform/widgets/DBGrid.h"

#include <QDir>
#include <QFile>
#include <QStyle>
#include <QTemporaryDir>
#include <QStyleOptionViewItem>
#include <QTest>

using namespace pv;

// Runs without a database or a screen. Each case feeds PriceLine one line and compares four of its
// results. The VAT rate is passed in, but no VAT result is compared here.
TEST(SupplierContractLines, ALineIsValuedByItsDiscountsAndTheirPlace)
{
    // The cases fill these fields by position, so a new field must be added to every row in the
    // same place. The first five are the line's input, the two flags say whether the line's and
    // the invoice's discount are already in the price, and the last four are expected results.
    struct Case {
        double qty, price, disc, vat, invoiceDisc;
        bool discIn, invoiceIn;
        // The first two are for the whole line, the last two for one unit. In the second case 2 x
        // 50 less 10 % gives 90 and 10 off for the line, but 45 and 50 for the unit.
        double valoare, valDisc, cuDisc, faraDisc;
    };
    // A discount already in the price is worked back out of it: 80 / 0.8 = 100, so 20 off. In the
    // last case both 10 % discounts are in the price of 81; the expected 18 is 9 for each (81 /
    // 0.9 - 81), giving 99 before discount, not the 100 that dividing by 0.9 twice would give.
    const Case cases[] = {
        // Invoice discount 10 % not in the price on a line of 100: 90, discount 10.
        {1, 100, 0, 19, 10, false, false, 90, 10, 90, 100},
        {2, 50, 10, 19, 0, false, false, 90, 10, 45, 50},
        // Line discount 20 % in the price of 80: 80 net, discount 20.
        {1, 80, 20, 19, 0, true, false, 80, 20, 80, 100},
        {1, 81, 10, 19, 10, true, true, 81, 18, 81, 99},
    };
    for (const Case& c : cases) {
        const auto v = TFBOContractFurnizor::PriceLine(Money::fromDouble(c.qty), Money::fromDouble(c.price), Money::fromDouble(c.disc),
                                                       Money::fromDouble(c.vat), Money::fromDouble(c.invoiceDisc), c.discIn, c.invoiceIn);
        EXPECT_EQ(v.Valoare, Money::fromDouble(c.valoare)) << c.price;
        EXPECT_EQ(v.ValDisc, Money::fromDouble(c.valDisc)) << c.price;
        EXPECT_EQ(v.PretCuDisc, Money::fromDouble(c.cuDisc)) << c.price;
        EXPECT_EQ(v.PretFaraDisc, Money::fromDouble(c.faraDisc)) << c.price;
    }
    // With a discount of 100 % held in the price, the net is zero whatever the full price was, so
    // the price before discount cannot be worked back; an exception is expected instead of a
    // value.
    EXPECT_THROW(TFBOContractFurnizor::PriceLine(Money::fromInt(1), Money::fromInt(10), Money::fromInt(100), Money(), Money(), true, false),
                 std::exception);
    // A quantity of zero is refused too, even with no discount at all.
    EXPECT_THROW(TFBOContractFurnizor::PriceLine(Money(), Money::fromInt(10), Money(), Money(), Money(), false, false), std::exception);
}

namespace {

class SupplierContractTest : public pv::test::ScreenTest {
protected:
    // Writes a supplier contract for 2026 straight into the tables, so that a test can hold states
    // such as a cancelled contract or one without lines. The number is pasted into the SQL and
    // must hold no quote. The partner's lowest work point is taken, or null if it has none.
    void contract(int id, int partner, const QString& number, int cancelled, bool withLine)
    {
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _ContractPartener (IdSpatiu, IdContract, Numar, StartDate, EndDate, IdPartener, "
                                   "IdPunctLucru, Curs, IsAnulat, IsClient, IdTipTranFactura) values (1, %1, '%2', '2026-01-01 00:00:00', "
                                   "'2026-12-31 00:00:00', %3, (select min(IdPunctLucru) from _PunctLucru where IdFirma = %3), 1, %4, 0, "
                                   "-120002)")
                        .arg(id)
                        .arg(number)
                        .arg(partner)
                        .arg(cancelled));
        // The contract's id serves as its line's id as well, which allows one line per contract
        // and needs ids that are free in both tables. The line is 2 x 150 of a service with 19 %
        // VAT, the source of the 357.00 expected on each invoice.
        if (withLine)
            con.execute(QStringLiteral("insert into _ElemContractPartener (IdSpatiu, IdElemContract, IdContract, IdProdus, CantDoc, "
                                       "PretDoc, PretCuDisc, ProcDisc, ProcTVA, CodTVA) values (1, %1, %1, (select min(IdProdus) from "
                                       "_Produs where IsServici = 1), 2, 150, 150, 0, 19, 'TVA19')")
                            .arg(id));
    }
    // The date question is static and would outlive the test that set it. Clearing it here also
    // covers a test that an ASSERT leaves early.
    void TearDown() override
    {
        TFFContractFurnizor::SetInvoiceDateQuestion({});
        ScreenTest::TearDown();
    }
};

} // namespace

// Four contracts of two partners cover the outcomes: CF-A1 and CF-B1 can be invoiced, CF-A2 is
// cancelled and CF-B2 has no lines. They are ticked together, so the two failures must not hold
// back the other two.
TEST_P(SupplierContractTest, TickedContractsAreInvoicedEachAllOrNothingAndTheFailedOnesAreNamed)
{
    const QStringList partners = rows(QStringLiteral("select IdFirma from _Firma where IsFurnizor = 1 and IsActiv = 1 order by IdFirma"));
    ASSERT_GE(partners.size(), 2);
    const int a = partners[0].toInt(), b = partners[1].toInt();
    contract(871001, a, QStringLiteral("CF-A1"), 0, true);
    contract(871002, a, QStringLiteral("CF-A2"), 1, true);  // cancelled
    contract(871003, b, QStringLiteral("CF-B1"), 0, true);
    contract(871004, b, QStringLiteral("CF-B2"), 0, false); // no lines
    // Opened for supplier A (as an invoice's "Contracte" does): A's alone.
    startProgram();
    ASSERT_TRUE(RunMainActionForPartner(QStringLiteral("acContractFurnizori"), a));
    auto* f = openScreen<TFFContractFurnizor>(QStringLiteral("acContractFurnizori"));
    ASSERT_NE(f, nullptr);
    TFBOContractFurnizor* bo = f->Contracts();
    EXPECT_EQ(bo->PresetPartner(), a);
    ds::DataSet* m = bo->Master();
    ASSERT_TRUE(m->isActive());
    // The list is sorted before comparing because the screen's own order is not under test. CF-A2
    // is expected in it: a cancelled contract is still listed and is refused only when invoiced.
    QStringList listed;
    for (m->first(); !m->eof(); m->next())
        listed << m->fieldByName(QStringLiteral("Numar"))->asString();
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("CF-A1"), QStringLiteral("CF-A2")}));
    // The screen is closed and the pending events are run before it is opened again, this time
    // without a preset partner.
    f->close();
    QCoreApplication::processEvents();

    // All contracts; CF-A1, CF-A2, CF-B1, CF-B2 ticked.
    f = openScreen<TFFContractFurnizor>(QStringLiteral("acContractFurnizori"));
    ASSERT_NE(f, nullptr);
    bo = f->Contracts();
    m = bo->Master();
    if (!m->isActive())
        m->open();
    // Declared before the hook that writes into it, so it is destroyed after it. The hook answers
    // Yes to every message, and the checks below read the last text collected.
    QStringList said;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        said << r.text;
        return MessageButton::Yes;
    });
    // Pressed first with nothing ticked, which must end in a message rather than a run over all
    // the contracts.
    press(f, "acGenereazaFacturi");
    ASSERT_FALSE(said.isEmpty());
    EXPECT_TRUE(said.last().contains(QStringLiteral("Nu ati selectat nici un contract"))) << said.last().toStdString();
    // Each ticked with a click on its row's "Selectat" box in the list.
    mainForm().show();
    f->show();
    wdg::DBGrid* list = f->DBGrid1();
    const int numberColumn = list->columns().indexOf(QStringLiteral("Numar"));
    const int tickColumn = list->columns().indexOf(QStringLiteral("Selectat"));
    ASSERT_GE(numberColumn, 0);
    ASSERT_GE(tickColumn, 0);
    for (const char* number : {"CF-A1", "CF-A2", "CF-B1", "CF-B2"}) {
        // The row is looked up by the number shown, since the position of these contracts among
        // others in the list is not fixed. It stays -1 when the number is not listed, and the
        // ASSERT stops the test before clicking.
        int row = -1;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            if (list->model()->index(r, numberColumn).data().toString() == QLatin1String(number))
                row = r;
        ASSERT_GE(row, 0) << number;
        pv::test::ClickTickInCell(list, row, tickColumn);
        // The field is read from the dataset's current record, so the click is relied on to move
        // the dataset to the clicked row as well as to tick it.
        EXPECT_EQ(m->fieldByName(QStringLiteral("Selectat"))->asInteger(), 1) << number;
    }
    // The other columns stay as they are.
    EXPECT_FALSE(list->model()->index(0, numberColumn).flags() & Qt::ItemIsEditable);
    // Answers the invoice date question with a day inside the period of all four contracts, so the
    // date is no reason for a refusal in the first run.
    TFFContractFurnizor::SetInvoiceDateQuestion([] { return QDate(2026, 5, 31); });
    said.clear();
    press(f, "acGenereazaFacturi");
    ASSERT_FALSE(said.isEmpty());
    const QString report = said.last();
    EXPECT_TRUE(report.contains(QStringLiteral("CF-A2")) && report.contains(QStringLiteral("CF-B2"))) << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("CF-A1")) || report.contains(QStringLiteral("CF-B1"))) << report.toStdString();
    // Reads every contract-to-invoice link without a filter, so an invoice written for CF-A2 or
    // CF-B2 would show as an extra row. The total is compared as a whole number of bani, which
    // keeps floating point out of the text.
    const QString invoices = QStringLiteral(
        "select C.Numar, D.IdTipTran, D.IdPartener, (select count(*) from _ElemDocument E where E.IdSpatiu = D.IdSpatiu "
        "and E.IdDocument = D.IdDocument), cast(round(F.ValDePlata * 100) as integer) from _ContractPartenerXFactura X "
        "inner join _ContractPartener C on C.IdSpatiu = X.IdSpatiu and C.IdContract = X.IdContract "
        "inner join _Document D on D.IdSpatiu = X.IdSpatiu and D.IdDocument = X.IdDocument "
        "inner join _Factura F on F.IdSpatiu = D.IdSpatiu and F.IdDocument = D.IdDocument order by C.Numar");
    // 2 x 150 and 19 % VAT: 357.00 each.
    const QStringList expected{QStringLiteral("CF-A1|-120002|%1|1|35700").arg(a), QStringLiteral("CF-B1|-120002|%1|1|35700").arg(b)};
    EXPECT_EQ(rows(invoices).join(QLatin1Char(';')).toStdString(), expected.join(QLatin1Char(';')).toStdString());
    // The same date again: every contract refused, nothing written twice.
    said.clear();
    // No box is ticked again and the date question is still set, so this run relies on the ticks
    // standing after the first one.
    press(f, "acGenereazaFacturi");
    EXPECT_TRUE(said.last().contains(QStringLiteral("CF-A1")) && said.last().contains(QStringLiteral("CF-B1")));
    EXPECT_EQ(rows(invoices).join(QLatin1Char(';')).toStdString(), expected.join(QLatin1Char(';')).toStdString());
    // The query above joins through the link table and cannot see a document saved without its
    // link. This counts the documents by their comment, so a half-written invoice would raise the
    // 2.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Document where Comentariu like 'Contract CF-%'")).toInt(), 2)
        << "a refused contract leaves no document behind";
}

TEST_P(SupplierContractTest, AContractNeedsAPositiveRateAndTakesThePartnersOnlyWorkPoint)
{
    auto* f = openScreen<TFFContractFurnizor>(QStringLiteral("acContractFurnizori"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    TFBOContractFurnizor* bo = f->Contracts();
    // The partner must have exactly one work point: with several there would be no single one for
    // the screen to fill in by itself.
    const int partner = scalar(QStringLiteral("select min(F.IdFirma) from _Firma F where F.IsFurnizor = 1 and (select count(*) "
                                              "from _PunctLucru P where P.IdFirma = F.IdFirma) = 1"))
                            .toInt();
    ASSERT_GT(partner, 0);
    const QString partnerName = scalar(QStringLiteral("select Nume from _Firma where IdFirma = %1").arg(partner)).toString();
    // "Adauga", the number and the period typed, the partner picked.
    press(f, "acNewMaster");
    ASSERT_TRUE(test::Type(f, "edNumar", QStringLiteral("CF-N1")));
    ASSERT_TRUE(test::Type(f, "edStartDate", QStringLiteral("01.01.2026")));
    ASSERT_TRUE(test::Type(f, "edEndDate", QStringLiteral("31.12.2026")));
    ASSERT_TRUE(test::Pick(f, "lcbPartener", partnerName));
    ds::DataSet* m = bo->Master();
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdPartener"))->asInteger(), partner);
    EXPECT_FALSE(m->fieldByName(QStringLiteral("IdPunctLucru"))->isNull()) << "the only work point";
    EXPECT_FALSE(test::Control<QLineEdit>(f, "edPunctLucru")->text().isEmpty()) << "the only work point shown";
    // A rate of 0 typed: the save is refused; 1 typed, it is taken.
    {
        // The block ends this collector before the next one is created, so the messages of the
        // refused save and of the accepted one stay apart.
        test::Said said(MessageButton::Ok);
        ASSERT_TRUE(test::Type(f, "edCurs", QStringLiteral("0")));
        press(f, "acSalveaza");
        EXPECT_FALSE(said.lines.isEmpty()) << "a rate of 0 is refused";
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ContractPartener where Numar = 'CF-N1'")).toInt(), 0);
    test::Said said(MessageButton::Ok);
    // Only the rate is typed again. The refused save must therefore have left the new contract
    // open with its number, period and partner, or this second save would not go through.
    ASSERT_TRUE(test::Type(f, "edCurs", QStringLiteral("1")));
    press(f, "acSalveaza");
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ContractPartener where Numar = 'CF-N1' and IsClient = 0")).toInt(), 1);
}


// A contract's delegate is picked among the active persons; files are
// attached to the saved contract, shown from Temp beside the program and
// replaced by another file's content, and stay with their contract only.
TEST_P(SupplierContractTest, AContractKeepsItsDelegateAndItsAttachedFiles)
{
    const int partner = scalar(QStringLiteral("select min(IdFirma) from _Firma where IsFurnizor = 1 and IsActiv = 1")).toInt();
    // Both contracts belong to the same partner, so the files can be told apart only by the
    // contract they were attached to.
    contract(871101, partner, QStringLiteral("CF-AT"), 0, true);
    contract(871102, partner, QStringLiteral("CF-ALT"), 0, true);
    const QString person = scalar(QStringLiteral("select max(Nume) from _Persoana where IsActiv = 1")).toString();
    auto* f = openScreen<TFFContractFurnizor>(QStringLiteral("acContractFurnizori"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    TFBOContractFurnizor* bo = f->Contracts();
    ds::DataSet* m = bo->Master();
    if (!m->isActive())
        m->open();
    ASSERT_TRUE(pv::test::EnterListed(f, "IdContract", 871101));

    // "..." beside the delegate: the person found by name and chosen.
    QStringList offered;
    // Stands in for running the dialog: the returned value is the dialog's result. A dialog other
    // than the lookup is rejected, and so is a lookup in which the person's row is not found,
    // which leaves the delegate check below to fail.
    ScopedModalHook pickPerson([&](QDialog& d) {
        auto* picker = qobject_cast<TFFLookupForm*>(&d);
        if (!picker)
            return int(QDialog::Rejected);
        offered << picker->windowTitle();
        d.show();
        return pv::test::ClickRow(picker->cxGrid1, "Nume", person) ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    press(f, "acAlegeDelegat");
    EXPECT_EQ(offered, QStringList{QStringLiteral("Alegeti delegatul")});
    EXPECT_EQ(m->fieldByName(QStringLiteral("Delegat"))->asString(), person);
    {
        pv::test::Said said(MessageButton::Ok);
        press(f, "acSalveaza");
        EXPECT_TRUE(said.lines.isEmpty()) << said.lines.join(u'|').toStdString();
    }
    // The contract stores the person's id, not the name, so the name is read back through the join
    // to show that the choice reached the table.
    EXPECT_EQ(scalar(QStringLiteral("select P.Nume from _ContractPartener C inner join _Persoana P on P.IdPersoana = C.IdAgentLivrari "
                                    "where C.IdContract = 871101"))
                  .toString(),
              person);

    // "Adauga": a signed copy attached under its own name.
    QTemporaryDir scans;
    const auto write = [&](const QString& name, const QByteArray& content) {
        QFile out(scans.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
        return out.fileName();
    };
    // The length is given because the content holds a zero byte, at which a plain string would end
    // after 16 bytes. The 23 count those 16, the zero, the five letters and the literal's own
    // closing zero. A copy cut at the zero would thus be noticed.
    QString chosen = write(QStringLiteral("semnat.pdf"), QByteArray("%PDF-1.4 semnat\n\0binar", 23));
    QString askedIn = QStringLiteral("(not asked)");
    // Both variables are captured by reference: assigning a new path to the chosen file later
    // changes the next answer, and the folder the screen asked in can be checked afterwards.
    TFFBaseForm::SetOpenFileQuestion([&](QWidget*, const QString& dir) {
        askedIn = dir;
        return chosen;
    });
    // The question is static and refers to locals of this test, so it is removed by a destructor,
    // which also runs when an ASSERT returns early.
    struct Restore {
        ~Restore() { TFFBaseForm::SetOpenFileQuestion({}); }
    } restoreQuestion;
    press(f, "acAdaugaAtasament");
    ds::DataSet* files = bo->AtasamenteLocal();
    ASSERT_EQ(files->recordCount(), 1);
    EXPECT_EQ(files->fieldByName(QStringLiteral("Nume"))->asString(), QStringLiteral("semnat.pdf"));
    // The contract is not saved again in between: attaching alone must have written the row.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ContractXFisier where IdContract = 871101")).toInt(), 1);

    // "Vezi": written whole into Temp beside the program and opened.
    pv::test::OpenedDocuments documents;
    QStringList& opened = documents.files;
    // On the contract's page, in the attachments grid's own cells.
    ASSERT_TRUE(f->InDetailView);
    wdg::DBGrid* grid = f->findChild<wdg::DBGrid*>(QStringLiteral("grdAtasamente"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(f->findChild<QWidget*>(QStringLiteral("btnVeziAtasament")), nullptr) << "in the grid's cells, not under it";
    ASSERT_TRUE(pv::test::ClickCellButton(grid, 0, QStringLiteral("Vezi")));
    const QString shown = QDir(programDir()).filePath(QStringLiteral("Temp/semnat.pdf"));
    EXPECT_EQ(opened, QStringList{shown});
    QFile copy(shown);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("%PDF-1.4 semnat\n\0binar", 23));
    copy.close();

    // "Reincarca": asked in Temp, the content and file name replaced.
    chosen = write(QStringLiteral("semnat-v2.pdf"), QByteArray("%PDF-1.4 v2"));
    ASSERT_TRUE(pv::test::ClickCellButton(grid, 0, QStringLiteral("Reincarca")));
    // Compared as QDir values, so a difference only in how the same folder is written does not
    // fail the check.
    EXPECT_EQ(QDir(askedIn), QDir(QDir(programDir()).filePath(QStringLiteral("Temp"))));
    // Still one record: reloading replaces the attachment instead of adding a second one.
    EXPECT_EQ(files->recordCount(), 1);
    EXPECT_EQ(files->fieldByName(QStringLiteral("NumeFisier"))->asString(), QStringLiteral("semnat-v2.pdf"));
    opened.clear();
    ASSERT_TRUE(pv::test::ClickCellButton(grid, 0, QStringLiteral("Vezi")));
    ASSERT_EQ(opened.size(), 1);
    QFile second(opened[0]);
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    // The new content is shorter than the first, 11 bytes against 23, so comparing the whole file
    // would also show a leftover end of the old one.
    EXPECT_EQ(second.readAll(), QByteArray("%PDF-1.4 v2"));

    // Another contract shows none of them.
    f->ActionList1Update();
    pv::test::ClickAction(f, "acMasterDetail");
    ASSERT_FALSE(f->InDetailView);
    ASSERT_TRUE(pv::test::EnterListed(f, "IdContract", 871102));
    // This is the same dataset that held the attachment before, so it must have followed the move
    // to the other contract.
    EXPECT_EQ(files->recordCount(), 0);
}

// GoogleTest runs TEST_P bodies only for an instantiated suite. The plain TEST of the line values
// at the top needs no such line.
PV_INSTANTIATE_DB_TEST(SupplierContractTest);
