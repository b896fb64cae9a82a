// The client contracts' screen as the user works it: the invoices of the
// ticked contracts generated at a date (each contract all or nothing, the
// failing one named, the others invoiced and their next invoicing date
// moved on, the day's invoices shown in a service invoice window); nothing
// ticked, nothing asked; the contract document made from a small .docx
// template written here and read back, with its parameter file.
#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>

#include "platform/widgets/DTDBTreeView.h"
#include <zip.h>

#include "framework/data/FilterClientDataset.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include <QPushButton>
#include <QLineEdit>
#include "framework/forms/PickDate.h"
#include "platform/system/ShellOpen.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBNavigator.h"
#include "ledger/accounts/CostCentrePicker.h"
#include "sales/contracts/BOContractClient.h"
#include "sales/contracts/FContractClient.h"
#include "sales/services/BODocServClient.h"
#include "sales/services/FFacturaIesireServ.h"
#include "shell/MainForm.h"
#include "tests/sales/services/ServiceFixture.h"
#include "tests/support/OpenedDocuments.h"
#include "tests/support/MenuInput.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::test;

namespace {

// Gives back empty bytes both when the archive will not open and when the entry is not in it. A
// check that some text is absent from the result therefore proves something only beside a check
// that other text is present.
QByteArray zipPart(const QString& file, const char* entry)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &err);
    if (!z)
        return {};
    QByteArray out;
    // With no flags the entry is looked up by its exact full path inside the archive, and its data
    // comes out already decompressed.
    if (zip_file_t* f = zip_fopen(z, entry, 0)) {
        char buf[4096];
        zip_int64_t n;
        // zip_fread returns the bytes read, 0 at the end and -1 on an error. Both of the last two
        // end the loop, so a read error leaves the part cut short rather than reported.
        while ((n = zip_fread(f, buf, sizeof buf)) > 0)
            out.append(buf, int(n));
        zip_fclose(f);
    }
    zip_close(z);
    return out;
}

// A word-processor document of one paragraph per field: fields typed as
// {Key} and one Word merge field.
void writeTemplate(const QString& file)
{
    int err = 0;
    // Creates the file if it is missing and drops whatever an existing one holds, so the archive
    // ends up with just the two entries added below.
    zip_t* z = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    // An ASSERT here leaves this function alone: the failure is recorded, but the calling test
    // goes on to its next line.
    ASSERT_NE(z, nullptr);
    // Static because libzip keeps pointers to these bytes and reads them when the archive is
    // closed, so they have to outlive the loop that adds them.
    static const QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
    // The merge field carries its own shown text, the name between « and » (171 and 187), apart
    // from the instruction. Filling it must replace that text and drop the instruction, while the
    // {Key} fields are plain text inside longer sentences.
    static const QByteArray body =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:body><w:p><w:r><w:t>Beneficiar: {NumeBeneficiar}</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>Contract nr. </w:t></w:r><w:fldSimple w:instr=\" MERGEFIELD NumarContract \"><w:r><w:t>&#171;NumarContract&#187;"
        "</w:t></w:r></w:fldSimple></w:p>"
        "<w:p><w:r><w:t>Semnat la {DataSemnarii}, valoare {ValDePlata}, prestator {SelfName}</w:t></w:r></w:p></w:body></w:document>";
    for (const auto& [name, data] : {std::pair{"[Content_Types].xml", &types}, std::pair{"word/document.xml", &body}}) {
        // The final 0 tells libzip not to free the buffer, which belongs to the static byte
        // arrays.
        zip_source_t* src = zip_source_buffer(z, data->constData(), zip_uint64_t(data->size()), 0);
        // Returns the new entry's index, or -1 on failure; once it succeeds the source belongs to
        // the archive and must not be freed here.
        ASSERT_GE(zip_file_add(z, name, src, ZIP_FL_OVERWRITE), 0);
    }
    // The entries are written to disk at this point, so its result is what tells whether the
    // template file really exists.
    ASSERT_EQ(zip_close(z), 0);
}

// Tests put their rows straight into the tables with contract() and then call openContracts(),
// which opens the list on them. Contracts are keyed by a location and an id; the ones made here
// are in location 1, with ids from 94101 up so that queries can tell them from the demo company's
// data.
class ContractTest : public ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        // A fatal failure or a skip in the base SetUp ends that function alone, so without this
        // check the deletes would run against a database that may not have been prepared.
        if (HasFatalFailure() || IsSkipped())
            return;
        // Only this test's contracts.
        programConnection().execute(QStringLiteral("delete from _ElemContractPartener"));
        // Deleted after the lines, so that no line is left pointing to a contract that is gone.
        programConnection().execute(QStringLiteral("delete from _ContractPartener"));
    }

    // A monthly contract of the client, its lines (price, quantity, end).
    void contract(int id, const QString& numar, const QList<std::tuple<int, double, double, bool>>& lines, int months = 1)
    {
        auto& con = programConnection();
        // The start date and the first invoicing date are both today, which makes the contract due
        // at once. The value to pay is a fixed 119 whatever the lines add up to, so a test that
        // cares about it has to set it itself.
        con.execute(QStringLiteral("insert into _ContractPartener (IdSpatiu, IdContract, Numar, StartDate, IsAnulat, IdPartener, "
                                   "IdPunctLucru, Curs, TermenPlata, IsClient, DataIncepereFacturare, Frecventa, ValDePlata) "
                                   "values (1, :c, :n, :d, 0, :f, :p, 1, 15, 1, :d, :m, 119)"),
                    db::params({{QStringLiteral("c"), id}, {QStringLiteral("n"), numar}, {QStringLiteral("d"), today()},
                                {QStringLiteral("f"), SrvClient}, {QStringLiteral("p"), SrvPoint}, {QStringLiteral("m"), months}}));
        // Line ids come from the contract's id: 94101 starts at 941010 and, being raised before
        // use, gives 941011, 941012 and so on. Tests name lines by these numbers. From an eleventh
        // line on (941021) they would run into those of contract 94102.
        int line = id * 10;
        // A line marked as ended stops yesterday, so it is already out today; the others get a
        // null end date. All carry 19% VAT and no line discount.
        for (const auto& [product, quantity, price, ended] : lines)
            con.execute(QStringLiteral("insert into _ElemContractPartener (IdSpatiu, IdElemContract, IdContract, IdProdus, CantDoc, "
                                       "PretDoc, ProcDisc, ProcTVA, CodTVA, DataSfarsit) values (1, :e, :c, :p, :q, :pr, 0, 19, "
                                       "'TVA19S', :end)"),
                        db::params({{QStringLiteral("e"), ++line}, {QStringLiteral("c"), id}, {QStringLiteral("p"), product},
                                    {QStringLiteral("q"), quantity}, {QStringLiteral("pr"), price},
                                    {QStringLiteral("end"), ended ? QVariant(today().addDays(-1)) : QVariant()}}));
    }

    // Returns null when the screen does not open, which callers assert on before using it.
    TFFContractClient* openContracts()
    {
        startProgram();
        auto* f = openScreen<TFFContractClient>(QStringLiteral("acContracteClienti"));
        if (f) {
            auto* bo = qobject_cast<TFBOContractClient*>(f->BO);
            // The list may already be open with the screen; if not, it is opened whole, with the
            // warning about a missing filter switched off first so that no message gets in before
            // the test's own hooks are set.
            if (!bo->Master()->isActive()) {
                bo->Filter()->SetWarnIfNotFiltered(false);
                bo->Master()->open();
            }
            // The helpers click at positions inside grid rows, which need windows that are shown
            // and laid out.
            mainForm().show();
            f->show();
        }
        return f;
    }
    // The screen's button of `action`, clicked.
    static void press(TFFMasterDetail* f, const char* action) { ClickAction(f, action); }
    // The contract opened from the list: its number's cell double clicked
    // (the row's first cell is its tick box).
    static bool openContract(TFFContractClient* f, int id)
    {
        wdg::DBGrid* list = f->DBGrid1();
        // The row is looked up by id and not assumed, as the list's order is not part of what is
        // tested.
        const int row = ShownRowOf(list, "IdContract", id);
        const int column = list->columns().indexOf(QStringLiteral("Numar"));
        // EXPECT and not ASSERT, because an ASSERT cannot be used in a function that returns a
        // value; the return below stops the work instead.
        EXPECT_GE(row, 0) << "contract " << id << " is not listed";
        if (row < 0 || column < 0)
            return false;
        DoubleClickCell(list, row, column);
        // The form's own state is returned, so a caller's assertion proves that the page really
        // changed and not merely that a cell was clicked.
        return f->InDetailView;
    }
    // The list's right-click menu, `item` chosen in it.
    static void chooseInList(TFFMasterDetail* f, const char* item)
    {
        wdg::DBGrid* list = f->DBGrid1();
        // With no current row the index is -1, and qMax turns it into the first row, so the menu
        // still opens over a row.
        ChooseInPopup(list->viewport(), InsideRow(list, qMax(0, list->currentIndex().row())), QString::fromLatin1(item));
    }
};

TEST_P(ContractTest, TickedContractsAreInvoicedEachAllOrNothingAndTheFailingOneIsNamed)
{
    // One running line and one ended line, so the invoice must come out with a single line of 100.
    contract(94101, QStringLiteral("C-1"), {{SrvService, 2, 50, false}, {SrvService2, 1, 80, true}});
    // The second contract's only line ended yesterday: nothing to invoice.
    contract(94102, QStringLiteral("C-2"), {{SrvService, 1, 10, true}});
    // Invoiced every three months where the others are monthly, which shows that the next date
    // moves by the contract's own interval.
    contract(94103, QStringLiteral("C-3"), {{SrvService2, 3, 80, false}}, 3);
    auto* f = openContracts();
    ASSERT_NE(f, nullptr);
    QStringList said;
    // Records every message and answers Yes; it stays in force to the end of the test, so the
    // second generation further down is answered too.
    ScopedMessageHook answers([&](const MessageRequest& m) {
        said << m.text;
        return MessageButton::Yes;
    });
    int dates = 0;
    // The hook answers modal dialogs in the user's place. Anything other than the date picker is
    // rejected, so an unexpected dialog neither blocks the test nor counts as a date.
    ScopedModalHook date([&](QDialog& d) {
        auto* calendar = qobject_cast<TFFPickDate*>(&d);
        if (!calendar)
            return int(QDialog::Rejected);
        ++dates;
        // The real button is clicked and the dialog's own result handed back, so what the program
        // receives is the outcome of its OK handling and not a constant.
        QTest::mouseClick(calendar->btnOK, Qt::LeftButton); // today's date, "OK"
        return d.result();
    });
    // Taken before generating, so that the window the generation opens can be told from those
    // already there.
    const auto before = mainForm().ChildWindows();
    // SetUp removed all other contracts, so this ticks exactly the three made above.
    chooseInList(f, "Check all");
    chooseInList(f, "Genereaza Facturi");
    EXPECT_EQ(dates, 1);
    ASSERT_FALSE(said.isEmpty());
    // The question counts the ticked contracts before any of them is tried: 3, although C-2 will
    // fail and 2 invoices are made.
    EXPECT_EQ(said.first(), QStringLiteral("Doriti sa generati 3 facturi din contractele selectate?"));
    // The failing contract is named with its reason; the others are invoiced.
    const QString all = said.join(QLatin1Char('\n'));
    // A failure is reported as the contract's number, a colon and the reason, which is why the
    // absence of "C-1:" below means that C-1 went through.
    EXPECT_TRUE(all.contains(QStringLiteral("C-2: Contractul C-2 nu are linii de facturat"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("C-1:"))) << all.toStdString();
    // The last column counts the invoice's lines, which shows whether the ended line was left out
    // of the document itself as well as out of the totals.
    const auto invoices = programConnection().select(
        QStringLiteral("select FO.IdContractClient, D.IsConfirmat, D.IdTipTran, F.BazaImpozitare, F.ValTVA, F.ValDePlata, "
                       "(select count(*) from _ElemDocument E where E.IdSpatiu = D.IdSpatiu and E.IdDocument = D.IdDocument) "
                       "from _FacturaOut FO inner join _Document D on D.IdSpatiu = FO.IdSpatiu and D.IdDocument = FO.IdDocument "
                       "inner join _Factura F on F.IdSpatiu = D.IdSpatiu and F.IdDocument = D.IdDocument "
                       "where FO.IdContractClient >= 94101 order by FO.IdContractClient"));
    QStringList rows;
    // Each invoice becomes one string, so a mismatch prints all its values together. Amounts pass
    // through money() to get one plain spelling, 45.6 and not 45.60.
    for (const auto& r : invoices.rows)
        rows << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                    .arg(r[0].toString(), r[1].toString(), r[2].toString(), money(r[3]).toPlainString(), money(r[4]).toPlainString(),
                         money(r[5]).toPlainString(), r[6].toString());
    // C-1: 2 x 50 (the ended line left out); C-3: 3 x 80; VAT 19%.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("94101|0|-120002|100|19|119|1"), QStringLiteral("94103|0|-120002|240|45.6|285.6|1")}));
    // The next invoicing date moves on by the contract's months; the failing
    // contract keeps its own.
    const QDate now = today().date();
    // addMonths keeps to the last day of a shorter month, so 31 January plus one month is the end
    // of February; the expected dates follow that same rule.
    EXPECT_EQ(scalar(QStringLiteral("select DataIncepereFacturare from _ContractPartener where IdContract = 94101")).toDate(), now.addMonths(1));
    EXPECT_EQ(scalar(QStringLiteral("select DataIncepereFacturare from _ContractPartener where IdContract = 94102")).toDate(), now);
    EXPECT_EQ(scalar(QStringLiteral("select DataIncepereFacturare from _ContractPartener where IdContract = 94103")).toDate(), now.addMonths(3));

    // The day's contract invoices open in a service invoice window.
    TFFFacturaIesireServ* shown = nullptr;
    // Looks through the windows that were not there before for one of the invoice kind; finding
    // none leaves the pointer null for the assertion after the loop.
    for (QWidget* w : mainForm().ChildWindows())
        if (!before.contains(w))
            if (auto* s = qobject_cast<TFFFacturaIesireServ*>(w))
                shown = s;
    // Fatal, because the window is dereferenced on the next line.
    ASSERT_NE(shown, nullptr);
    auto* bo = qobject_cast<TFBODocServClient*>(shown->BO);
    QStringList listed;
    // (the demo company's own contract may have one of the day too)
    for (bo->Master()->first(); !bo->Master()->eof(); bo->Master()->next())
        if (bo->Master()->fieldByName(QStringLiteral("IdContractClient"))->asInteger() >= 94101)
            listed << bo->Master()->fieldByName(QStringLiteral("IdContractClient"))->asString();
    // Lists are compared in order, so the invoices must also appear by contract: 94101 before
    // 94103, without 94102.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("94101"), QStringLiteral("94103")}));

    // The contract's invoices are those of its own location: an invoice of
    // another location naming a contract of the same id is not one of them.
    programConnection().execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, "
                                               "IdCategTran, IdTipTran, NumarDocument) values (2, 94190, :d, 0, 1, -350, -120002, 'ALTA')"),
                                db::params({{QStringLiteral("d"), today()}}));
    // Location 2 is given both for the document and for the contract it names. The pair (2, 94101)
    // is another contract than (1, 94101), though the ids agree.
    programConnection().execute(QStringLiteral("insert into _FacturaOut (IdSpatiu, IdDocument, IdContractClient, IdSpatiuContractClient) "
                                               "values (2, 94190, 94101, 2)"));
    auto* contracts = f->Contract();
    ASSERT_TRUE(openContract(f, 94101));
    ASSERT_TRUE(f->InDetailView);
    // Read after the contract is opened, since its rows depend on which contract is current.
    ds::DataSet* ofContract = contracts->qFacturi();
    ASSERT_TRUE(ofContract->isActive());
    QStringList numbers;
    for (ofContract->first(); !ofContract->eof(); ofContract->next())
        numbers << ofContract->fieldByName(QStringLiteral("IdSpatiu"))->asString();
    // A link by contract id alone would give a second row here, with location 2.
    EXPECT_EQ(numbers, QStringList{QStringLiteral("1")});
    // Refreshes the actions for the page now shown, so that the click below meets their current
    // state.
    f->ActionList1Update();
    // Back to the list, where the menu used next is found.
    ClickAction(f, "acMasterDetail");

    // Generated again at the same date: each contract refuses a second invoice.
    said.clear();
    // Nothing is ticked again here, so this relies on the ticks of the first run having survived.
    // The date hook is still in force and confirms today once more.
    chooseInList(f, "Genereaza Facturi");
    EXPECT_TRUE(said.join(QLatin1Char('\n')).contains(QStringLiteral("C-1: Contractul C-1 are deja o factura"))) << said.join(QLatin1Char('\n')).toStdString();
    // Still the two invoices of the first run; the location test keeps out the row inserted above
    // for location 2.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _FacturaOut where IdContractClient >= 94101 and IdSpatiu = 1")).toInt(), 2);
}

// A contract entered on its screen: its discount typed, a service line
// priced with a line discount, a second line ended; the line's value and
// discounts and the contract's totals (ended lines left out).
TEST_P(ContractTest, AContractsLinesAreValuedWithBothDiscountsAndEndedLinesLeftOut)
{
    auto* f = openContracts();
    ASSERT_NE(f, nullptr);
    auto* bo = f->Contract();
    QStringList said;
    // Answers No to whatever is asked, so nothing goes on through a confirmation; the texts are
    // kept to explain a failed save.
    ScopedMessageHook answers([&](const MessageRequest& m) {
        said << m.text;
        return MessageButton::No;
    });
    ClickAction(f, "acNewMaster");
    Type(f, "edNumar", QStringLiteral("C-9"));
    Pick(f, "lcbPartener", QStringLiteral("Beneficiar"));
    // Nothing was typed for the work point: picking the partner alone has to fill it in.
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdPunctLucru"))->asInteger(), SrvPoint) << "its one work point";
    PickDate(f, "edStartDate", today().date());
    // Typed before any line exists, so the line values checked below must already take the
    // contract's discount into account.
    Type(f, "edProcDiscFact", QStringLiteral("10"));
    auto addService = [&](const QString& name) {
        // Set before the click, because the click does not return until the picker is answered. It
        // lives just as long as one call, so the two services use separate hooks.
        ScopedModalHook hook([&](QDialog& d) {
            auto* picker = qobject_cast<TFFLookupForm*>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            // The name narrows the picker's list first, and the add button then takes the row it
            // has stopped on.
            pv::test::TypeInto(picker->edFiltrare1, name);
            picker->btnAdauga->click();
            return int(QDialog::Accepted);
        });
        ClickAction(f, "acAddDetail");
    };
    wdg::DBGrid* grid = f->DBGrid2();
    addService(QStringLiteral("Consultanta"));
    TypeInCell(grid, 0, "CantDoc", QStringLiteral("2"));
    TypeInCell(grid, 0, "PretDoc", QStringLiteral("50"));
    TypeInCell(grid, 0, "ProcDisc", QStringLiteral("10"));
    // 2 x 50 = 100, less 10% = 90, less the contract's 10% = 81; discounts 19.
    ds::DataSet* d = bo->Detail();
    EXPECT_EQ(d->fieldByName(QStringLiteral("Valoare"))->asMoney(), Money::fromInt(81));
    EXPECT_EQ(d->fieldByName(QStringLiteral("ValDisc"))->asMoney(), Money::fromInt(19));
    // Both discounts apply one after the other and not as a sum: 50 x 0.9 x 0.9 = 40.5, and 2 x
    // 40.5 = 81. Added together they would give 20% and a price of 40.
    EXPECT_EQ(d->fieldByName(QStringLiteral("PretCuDisc"))->asMoney(), *Money::parse(QStringLiteral("40.5")));
    EXPECT_EQ(d->fieldByName(QStringLiteral("PretFaraDisc"))->asMoney(), Money::fromInt(50));
    addService(QStringLiteral("Mentenanta"));
    // This line has a price, so the totals checked after saving would change if it were counted.
    TypeInCell(grid, 1, "PretDoc", QStringLiteral("80"));
    TypeInCell(grid, 1, "DataSfarsit", today().addDays(-1).date().toString(QStringLiteral("dd/MM/yyyy")));
    press(f, "acSalveaza");
    // Both lines must be stored: an ended line is left out of the sums but not out of the
    // contract.
    ASSERT_EQ(scalar(QStringLiteral("select count(*) from _ElemContractPartener E inner join _ContractPartener C "
                                    "on C.IdSpatiu = E.IdSpatiu and C.IdContract = E.IdContract where C.Numar = 'C-9'")).toInt(), 2)
        << said.join(QLatin1Char('\n')).toStdString();
    // The ended line is left out: 81 and its VAT 15.39.
    EXPECT_EQ(text(QStringLiteral("select BazaImpozitare, ValTVA, ValDePlata, ValDiscTot from _ContractPartener where Numar = 'C-9'")),
              QStringList{QStringLiteral("81|15.39|96.39|19")});
}

// One dialog is opened in two ways, by a letter typed in the level's box and by its button, and
// one hook answers both. The values it collects are overwritten at each opening, so they have to
// be checked between the two.
TEST_P(ContractTest, ALevelsCostCentreIsChosenInItsTreeAndATypedLetterStartsTheSearch)
{
    auto& con = programConnection();
    // Level 1 holds a parent with a child and a centre under a parent of
    // another type (shown at the root); level 2's centres stay out.
    con.execute(QStringLiteral("insert into _C_TipCentruCost (IdTipCentruCost, Name, IsActiv, Ordine) values (94201, 'Zona', 1, 1)"));
    con.execute(QStringLiteral("insert into _C_TipCentruCost (IdTipCentruCost, Name, IsActiv, Ordine) values (94202, 'Proiect', 1, 2)"));
    // "Sud" has parent 94221, which belongs to the other type and so is not in level 1's tree.
    con.execute(QStringLiteral("insert into _C_CentruCost (IdCentruCost, IdTipCentruCost, Name, IsActiv, IdP) values "
                               "(94211, 94201, 'Nord', 1, 0), (94212, 94201, 'Nord-Est', 1, 94211), (94213, 94201, 'Sud', 1, 94221), "
                               "(94221, 94202, 'Sediu', 1, 0)"));
    contract(94105, QStringLiteral("C-CC"), {{SrvService, 1, 10, false}});
    auto* f = openContracts();
    ASSERT_NE(f, nullptr);
    auto* bo = f->Contract();
    ASSERT_TRUE(openContract(f, 94105));
    QStringList shown;
    QString search;
    ScopedModalHook hook([&](QDialog& d) {
        auto* picker = qobject_cast<TFFAlegereCentruCost*>(&d);
        if (!picker)
            return int(QDialog::Rejected);
        // Called directly, as the hook stands in for the user while the dialog is answered; the
        // search box, the tree and the list read below depend on it having run.
        picker->FormShow();
        search = picker->Edit1->text();
        // The tree's roots, and the centres of the list (the child under
        // its parent).
        shown.clear();
        // Top-level items alone are taken, so "Nord-Est" turning up here would mean that it had
        // lost its parent.
        for (int i = 0; i < picker->DTClientTree1->topLevelItemCount(); ++i)
            shown << picker->DTClientTree1->topLevelItem(i)->text(0);
        ds::DataSet* centres = picker->DataSource1->dataSet();
        // "Sud" is stored with a parent yet expected just once, as a root, so the list has to give
        // it 0 as its parent; otherwise "Sud in 94221" would appear.
        for (centres->first(); !centres->eof(); centres->next())
            if (centres->fieldByName(QStringLiteral("IdP"))->asInteger() != 0)
                shown << centres->fieldByName(QStringLiteral("CentruCost"))->asString() + QLatin1String(" in ")
                             + QString::number(centres->fieldByName(QStringLiteral("IdP"))->asInteger());
        // The user picks "Nord-Est".
        ds::DataSet* list = picker->DataSource1->dataSet();
        // The search leaves the list standing on the row found, and that current row is what the
        // accepted dialog hands over. If the name is missing the dialog is rejected and the
        // contract keeps no centre.
        return list && list->locate(QStringLiteral("CentruCost"), QStringLiteral("Nord-Est")) ? int(QDialog::Accepted)
                                                                                            : int(QDialog::Rejected);
    });
    QWidget* box = f->findChild<QWidget*>(QStringLiteral("edCentruCost1"));
    ASSERT_NE(box, nullptr);
    // A key without Shift gives a small letter, hence the "n" expected in the search box.
    QTest::keyClick(box, Qt::Key_N);
    EXPECT_EQ(search, QStringLiteral("n"));
    // Sorted because roots and children are gathered in two passes and their order is not what is
    // tested.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Nord"), QStringLiteral("Nord-Est in 94211"), QStringLiteral("Sud")}));
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdCentruCost1"))->asInteger(), 94212);
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("CentruCost1"))->asString(), QStringLiteral("Nord-Est"));
    // The button starts on the name the level has.
    Click(f, "btnCentruCost1");
    // The second opening must start from the name chosen in the first and not from the letter
    // typed earlier.
    EXPECT_EQ(search, QStringLiteral("Nord-Est"));
    press(f, "acSalveaza");
    // The level's choice is kept in a table of its own, beside the contract's row.
    EXPECT_EQ(scalar(QStringLiteral("select IdCentruCost1 from _ContractPartenerXCentruCost where IdContractPartener = 94105")).toInt(), 94212);
}

// The list shows, beside the client's, the work point's address and its
// first sales agent (the lowest id among the work point's agents, whatever
// their names).
TEST_P(ContractTest, TheListShowsTheWorkPointsAddressAndItsFirstAgent)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _Adresa (IdAdresa, Adresa, Telefon, Email) values "
                               "(94401, 'Str. Punctului 2', '0211', 'punct@servicii.test')"));
    con.execute(QStringLiteral("update _PunctLucru set IdAdresa = 94401 where IdPunctLucru = %1").arg(SrvPoint));
    // The names run against the ids: the lowest id, 94401, has the name that sorts last.
    con.execute(QStringLiteral("insert into _Persoana (IdPersoana, Nume) values (94401, 'Zeta Agent'), (94402, 'Alfa Agent')"));
    // The higher id is inserted first, so neither the order of insertion nor that of the names
    // would lead to "Zeta Agent".
    con.execute(QStringLiteral("insert into _AgentVanzariXPunctLucru (IdPersoana, IdPunctLucru) values (94402, %1), (94401, %1)")
                    .arg(SrvPoint));
    contract(94501, QStringLiteral("CA-1"), {{SrvService, 1, 100, false}});
    auto* f = openContracts();
    ASSERT_NE(f, nullptr);
    wdg::DBGrid* list = f->DBGrid1();
    ASSERT_NE(list, nullptr);
    QAbstractItemModel* model = list->model();
    // The contract made above is the only one left after SetUp, so row 0 is known to be it.
    ASSERT_GE(model->rowCount(), 1);
    // Finds the column by its title, since positions may change. A missing column gives back a
    // text that names it, which makes the failed comparison explain itself.
    auto cell = [&](const QString& title) {
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString() == title)
                return model->data(model->index(0, c)).toString();
        return QStringLiteral("<no column %1>").arg(title);
    };
    EXPECT_EQ(cell(QStringLiteral("Agent")), QStringLiteral("Zeta Agent"));
    EXPECT_EQ(cell(QStringLiteral("Adresa PL")), QStringLiteral("Str. Punctului 2"));
    EXPECT_EQ(cell(QStringLiteral("Telefon PL")), QStringLiteral("0211"));
    EXPECT_EQ(cell(QStringLiteral("Email PL")), QStringLiteral("punct@servicii.test"));
}

TEST_P(ContractTest, WithNothingTickedNothingIsAsked)
{
    // The contract is due today, so the lack of an invoice at the end can come from nothing but
    // the missing tick.
    contract(94101, QStringLiteral("C-1"), {{SrvService, 2, 50, false}});
    auto* f = openContracts();
    ASSERT_NE(f, nullptr);
    QStringList said;
    // Both hooks would agree to everything, so if the program did ask, the generation would go
    // ahead and the counts below would show it.
    ScopedMessageHook answers([&](const MessageRequest& m) {
        said << m.text;
        return MessageButton::Yes;
    });
    int dialogs = 0;
    ScopedModalHook any([&](QDialog&) {
        ++dialogs;
        return int(QDialog::Accepted);
    });
    // The menu opens over the first or current row, and being on a row must not pass for having
    // ticked it.
    chooseInList(f, "Genereaza Facturi");
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _FacturaOut where IdContractClient >= 94101")).toInt(), 0);
}

TEST_P(ContractTest, TheContractDocumentIsFilledFromItsTemplateAndItsParameterFile)
{
    contract(94101, QStringLiteral("C-1"), {{SrvService, 2, 50, false}});
    // The day and month differ and are both below 13, so swapping them would show: 5 March must
    // come out as 05/03/2026. The value replaces the fixed 119 of contract().
    programConnection().execute(QStringLiteral("update _ContractPartener set DataContract = '2026-03-05 00:00:00', ValDePlata = 1234.5 "
                                               "where IdContract = 94101"));
    // A title that has no template.
    programConnection().execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv) values "
                                               "(94199, 'Alt model', -10000002, 1)"));
    QTemporaryDir cur;
    ASSERT_TRUE(cur.isValid());
    const QString previous = QDir::currentPath();
    // The program is expected to find Rapoarte and to make Temp under the current folder, so the
    // test moves into an empty one of its own.
    QDir::setCurrent(cur.path());
    // Restores the current folder on every way out, a failed ASSERT included. Declared after the
    // temporary folder, it is destroyed first, so the process has left that folder before it is
    // removed.
    struct Back {
        QString path;
        ~Back() { QDir::setCurrent(path); }
    } back{previous};
    QDir(cur.path()).mkpath(QStringLiteral("Rapoarte"));
    const QString title = QStringLiteral("Contract mentenanta software");
    // The file is named after the title in the list, and this is how a chosen title finds its
    // template.
    writeTemplate(QDir(cur.path()).filePath(QStringLiteral("Rapoarte/") + title + QStringLiteral(".docx")));
    QStringList opened;
    // Setting an opener returns the one in force before, kept so that it can be put back. The new
    // one records the file in place of launching a desktop program.
    sys::DocumentOpener saved = sys::setDocumentOpener([&](const QString& file) {
        opened << file;
        return true;
    });
    // The opener above holds a reference to "opened". Being declared later, this object is
    // destroyed first, so the program is never left with an opener pointing to a list that is
    // gone.
    struct Opener {
        sys::DocumentOpener f;
        ~Opener() { sys::setDocumentOpener(f); }
    } restore{saved};

    auto* f = openContracts();
    ASSERT_NE(f, nullptr);
    auto* bo = f->Contract();
    ASSERT_TRUE(openContract(f, 94101));
    ASSERT_TRUE(f->InDetailView);
    QStringList said;
    ScopedMessageHook answers([&](const MessageRequest& m) {
        said << m.text;
        return MessageButton::Ok;
    });
    const QString temp = QDir(cur.path()).filePath(QStringLiteral("Temp"));
    // No title chosen; a title without a template: refused before anything
    // is written (not even the Temp folder).
    Click(f, "btnTiparire");
    EXPECT_TRUE(said.contains(QStringLiteral("Trebuie sa selectati tipul de raport dorit"))) << said.join(QLatin1Char('\n')).toStdString();
    Pick(f, "cbModelRaport", QStringLiteral("Alt model"));
    said.clear();
    Click(f, "btnTiparire");
    EXPECT_TRUE(said.join(QLatin1Char('\n')).contains(QStringLiteral("nu are sablon"))) << said.join(QLatin1Char('\n')).toStdString();
    // Checked after both refusals, so neither of them may create the folder before it has made
    // sure of its template.
    EXPECT_FALSE(QFileInfo::exists(temp));

    // The title's document: the Temp folder made, the parameter file
    // written whole, the template filled and handed to the desktop.
    Pick(f, "cbModelRaport", title);
    said.clear();
    Click(f, "btnTiparire");
    // The messages are printed on failure, because a refusal would show up there and not in the
    // list of opened files.
    ASSERT_EQ(opened.size(), 1) << said.join(QLatin1Char('\n')).toStdString();
    QFile ini(QDir(temp).filePath(QStringLiteral("DocumentParam.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString params = QString::fromLatin1(ini.readAll());
    ini.close();
    // Lines end in CR LF; skipping empty parts drops the piece left after the last line end, which
    // would otherwise add one to the count.
    const QStringList lines = params.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The section's heading and 26 values. The checks below go by position, so adding or moving a
    // key in the file changes the numbers used here.
    ASSERT_EQ(lines.size(), 27) << params.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("[WordParam]"));
    EXPECT_EQ(lines[1], QStringLiteral("IdContract=94101"));
    EXPECT_EQ(lines[4], QStringLiteral("NumarContract=C-1"));
    EXPECT_EQ(lines[6], QStringLiteral("DataSemnarii=05/03/2026"));
    EXPECT_EQ(lines[12], QStringLiteral("NumeBeneficiar=Beneficiar Servicii SRL"));
    EXPECT_EQ(lines[14], QStringLiteral("NrRegComertBeneficiar=J40/1/2020"));
    EXPECT_EQ(lines[19], QStringLiteral("ValDePlata=1234.5"));
    // No end date: the date zero.
    EXPECT_EQ(lines[24], QStringLiteral("ValabilitateContract=30/12/1899"));
    EXPECT_EQ(lines[26], QStringLiteral("Data_Date=") + today().date().toString(QStringLiteral("dd/MM/yyyy")));
    // The archive is read from the very path handed to the desktop, so the check is on the
    // document the user would see.
    const QString document = QString::fromUtf8(zipPart(opened.first(), "word/document.xml"));
    EXPECT_TRUE(document.contains(QStringLiteral("Beneficiar: Beneficiar Servicii SRL"))) << document.toStdString();
    EXPECT_TRUE(document.contains(QStringLiteral("Semnat la 05/03/2026, valoare 1234.5"))) << document.toStdString();
    // The tag right after the value shows that the merge field's placeholder text was replaced
    // whole, with no closing » left behind.
    EXPECT_TRUE(document.contains(QStringLiteral(">C-1</w:t>"))) << document.toStdString();
    EXPECT_FALSE(document.contains(QStringLiteral("MERGEFIELD"))) << document.toStdString();
    // Also covers {SelfName}, whose value is not checked by itself.
    EXPECT_FALSE(document.contains(QLatin1Char('{'))) << document.toStdString();

    // The values cannot be read (the contract went meanwhile): the old
    // parameter file stays as it was.
    programConnection().execute(QStringLiteral("delete from _ContractPartener where IdContract = 94101"));
    said.clear();
    // The screen still shows the contract deleted from the table, so the button must read the
    // values anew to notice that it is gone.
    Click(f, "btnTiparire");
    EXPECT_TRUE(said.join(QLatin1Char('\n')).contains(QStringLiteral("Contractul 94101 nu exista"))) << said.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // Compared with the whole text kept from the first run: an emptied or half-written file would
    // fail as much as a changed one.
    EXPECT_EQ(QString::fromLatin1(ini.readAll()), params);
    // Still the one document of the successful run, so the failure opened nothing.
    EXPECT_EQ(opened.size(), 1);
}

// The licence contract's template that ships with the program is filled
// whole: every field of the parameter file has its place in it.
TEST_P(ContractTest, TheShippedLicenceTemplateIsFilledWhole)
{
    contract(94101, QStringLiteral("C-7"), {{SrvService, 1, 80, false}});
    QTemporaryDir cur;
    ASSERT_TRUE(cur.isValid());
    const QString previous = QDir::currentPath();
    QDir::setCurrent(cur.path());
    struct Back {
        QString path;
        ~Back() { QDir::setCurrent(path); }
    } back{previous};
    QDir(cur.path()).mkpath(QStringLiteral("Rapoarte"));
    const QString title = QStringLiteral("Contract licenta Kestravin");
    // QFile::copy refuses to overwrite, which is no concern in a fresh folder. A false result here
    // means that the shipped template was not found or could not be copied.
    ASSERT_TRUE(QFile::copy(QStringLiteral(PV_SOURCE_DIR "/app/Rapoarte/Contract licenta Kestravin.docx"),
                            QDir(cur.path()).filePath(QStringLiteral("Rapoarte/") + title + QStringLiteral(".docx"))));
    QStringList opened;
    sys::DocumentOpener saved = sys::setDocumentOpener([&](const QString& file) {
        opened << file;
        return true;
    });
    struct Opener {
        sys::DocumentOpener f;
        ~Opener() { sys::setDocumentOpener(f); }
    } restore{saved};
    auto* f = openContracts();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(openContract(f, 94101));
    QStringList said;
    ScopedMessageHook answers([&](const MessageRequest& m) {
        said << m.text;
        return MessageButton::Ok;
    });
    Pick(f, "cbModelRaport", title);
    Click(f, "btnTiparire");
    // Fatal, as the document is read below from the first opened path.
    ASSERT_EQ(opened.size(), 1) << said.join(QLatin1Char('\n')).toStdString();
    QFile ini(QDir(cur.path()).filePath(QStringLiteral("Temp/DocumentParam.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(ini.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QString document = QString::fromUtf8(zipPart(opened.first(), "word/document.xml"));
    // No field left, and the values of the file stand in the document.
    EXPECT_FALSE(document.contains(QLatin1Char('{'))) << document.toStdString();
    // The first line is the section's heading and has no value, so the loop starts after it.
    for (const QString& line : lines.mid(1)) {
        // Takes all that follows the first equals sign, so a value holding another one stays
        // whole: "A=b=c" gives "b=c".
        const QString value = line.section(QLatin1Char('='), 1);
        // An empty text is found in any document, so checking it would prove nothing.
        if (!value.isEmpty())
            EXPECT_TRUE(document.contains(value)) << line.toStdString();
    }
    // The number stands inside the heading's own sentence, which shows that it was filled in place
    // and not merely somewhere in the text.
    EXPECT_TRUE(document.contains(QStringLiteral("CONTRACT DE LICENTA NR. C-7"))) << document.toStdString();
}

// A line's cost-centre rows are shown for the current line, corrected and
// deleted in their grid and saved with the contract; none is added there,
// and what they allocate of the line's value is shown beside them.
TEST_P(ContractTest, ALinesCostCentreRowsAreCorrectedAndDeletedWithTheContract)
{
    contract(94101, QStringLiteral("C-9"), {{SrvService, 2, 50, false}, {SrvService2, 1, 10, false}});
    auto& con = programConnection();
    // contract() leaves the discounted price unset, and the amount still to allocate is worked out
    // from it: 2 x 50 = 100 for the first line and 1 x 10 for the second.
    con.execute(QStringLiteral("update _ElemContractPartener set PretCuDisc = PretDoc where IdContract = 94101"));
    // 60 and 20 go to the first line, 5 to the second, so the two lines give different totals and
    // a mix-up of their rows would show.
    con.execute(QStringLiteral("insert into _ElemContractXCentruCost (IdElemContractPartenerXCentruCost, IdSpatiu, IdElemContract, "
                               "Cant, Valoare, Explicatie) values (9401, 1, 941011, 2, 60, 'a'), (9402, 1, 941011, 1, 20, 'b'), "
                               "(9403, 1, 941012, 1, 5, 'c')"));
    auto* f = openContracts();
    ASSERT_NE(f, nullptr);
    auto* bo = f->Contract();
    ASSERT_TRUE(openContract(f, 94101));
    // Makes the first line current; the cost-centre grid follows the line that is selected.
    ASSERT_TRUE(ClickRow(f->DBGrid2(), "IdElemContract", 941011));
    auto* grid = pv::test::Control<wdg::DBGrid>(f, "grdCentreCostLinie");
    ASSERT_NE(grid, nullptr);
    ds::DataSet* rows = grid->dataSource()->dataSet();
    ds::DataSet* fake = bo->FakeCentru();
    // Reads the fields at each call, so the same helper shows the totals as they stand after every
    // step: the amount allocated, a slash and what is left of the line.
    auto shown = [&] {
        return QStringLiteral("%1/%2").arg(fake->fieldByName(QStringLiteral("DeBagat"))->asMoney().toString(2),
                                           fake->fieldByName(QStringLiteral("Ramas"))->asMoney().toString(2));
    };
    // The line of 2 x 50: 80 allocated on its two rows, 20 left.
    ASSERT_EQ(rows->recordCount(), 2);
    EXPECT_EQ(shown(), QStringLiteral("80.00/20.00"));
    // A row's value typed over (posted as the next row is clicked); the
    // other row deleted with the grid's navigator.
    ASSERT_TRUE(TypeInCell(grid, 0, "Valoare", QStringLiteral("70")));
    grid->commitEditor();
    // Moving to the other row posts the edit, and it also makes that row the one the navigator
    // will delete.
    pv::test::ClickCell(grid, 1, 0);
    EXPECT_EQ(shown(), QStringLiteral("90.00/10.00"));
    auto* navigator = f->findChild<wdg::DBNavigator*>(QStringLiteral("grdCentreCostLinieNavigator"));
    ASSERT_NE(navigator, nullptr);
    {
        // Held in a block of its own, so that just the question about deleting is answered Yes and
        // no later message is agreed to unseen.
        ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
        navigator->button(wdg::DBNavigator::Delete)->click();
    }
    ASSERT_EQ(rows->recordCount(), 1);
    // With the row of 20 gone, the corrected 70 is left and the remainder goes up to 30.
    EXPECT_EQ(shown(), QStringLiteral("70.00/30.00"));
    // No row is added here.
    navigator->button(wdg::DBNavigator::Insert)->click();
    // The state matters as well as the count: a row begun but not yet posted would leave the grid
    // in an insert state.
    EXPECT_EQ(rows->state(), ds::DataSetState::Browse);
    EXPECT_EQ(rows->recordCount(), 1);
    // The second line shows its own row.
    ASSERT_TRUE(ClickRow(f->DBGrid2(), "IdElemContract", 941012));
    ASSERT_EQ(rows->recordCount(), 1);
    // The second line is worth 10 and has 5 allocated, and nothing from the first line's edits may
    // carry over into these sums.
    EXPECT_EQ(shown(), QStringLiteral("5.00/5.00"));
    press(f, "acSalveaza");
    // Read from the table after saving: the correction kept with its explanation, 9402 gone and
    // the other line's row untouched.
    EXPECT_EQ(text(QStringLiteral("select IdElemContractPartenerXCentruCost, Valoare, Explicatie from _ElemContractXCentruCost "
                                  "where IdElemContract in (941011, 941012) order by 1")),
              (QStringList{QStringLiteral("9401|70|a"), QStringLiteral("9403|5|c")}));
}

} // namespace

// The tests defined after this line belong to the suite too: googletest matches parameters with
// tests when it registers them at start-up, not by their order in the source.
PV_INSTANTIATE_DB_TEST(ContractTest);

// A letter typed into "Partener" opens the client picker ("Client", by
// name or fiscal code) filtered on it; the chosen client becomes the
// contract's partner with its name, the work point follows the client,
// and the list is whole again afterwards; "..." opens the whole list.
TEST_P(ContractTest, ALetterTypedIntoPartenerOpensTheClientPickerOnIt)
{
    contract(94106, QStringLiteral("C-P"), {{SrvService, 1, 10, false}});
    auto* f = openContracts();
    ASSERT_NE(f, nullptr);
    auto* bo = f->Contract();
    ASSERT_TRUE(openContract(f, 94106));
    // Takes the lowest id among the active clients whose name starts with B, other than the
    // fixture's own, so that the choice is the same at each run and really changes the partner.
    const int other = scalar(QStringLiteral("select min(IdFirma) from _Firma where IsClient = 1 and IsActiv = 1 and IdFirma <> %1 "
                                            "and upper(Nume) like 'B%'")
                                 .arg(SrvClient))
                          .toInt();
    // With no such client the query gives null, which toInt turns into 0.
    ASSERT_NE(other, 0) << "the demo has a client whose name starts with B";
    int opened = 0;
    QString filter;
    QStringList boxes, listed;
    ScopedModalHook hook([&](QDialog& d) {
        auto* picker = qobject_cast<TFFLookupForm*>(&d);
        // The title is checked as well as the type, since the same form class also serves other
        // lookups, such as that of the services.
        if (!picker || d.windowTitle() != QLatin1String("Client"))
            return int(QDialog::Rejected);
        ++opened;
        filter = picker->edFiltrare1->text();
        boxes.clear();
        for (const TLookupFilter& b : picker->Filters)
            boxes << b.Caption;
        // The list is read while the picker is open, because the filter is taken off once it
        // closes.
        ds::DataSet* clients = bo->Component<ds::DataSet>(QStringLiteral("Client"));
        listed.clear();
        for (clients->first(); !clients->eof(); clients->next())
            listed << clients->fieldByName(QStringLiteral("NUME"))->asString();
        // Going through the list has left it at its end, so the client has to be found again
        // before accepting: the current row is what gets chosen.
        return clients->locate(QStringLiteral("IDFIRMA"), other) ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    QWidget* box = f->findChild<QWidget*>(QStringLiteral("lcbPartener"));
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_B);
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(filter, QStringLiteral("b"));
    EXPECT_EQ(boxes, (QStringList{QStringLiteral("Nume"), QStringLiteral("Cod fiscal")}));
    // An empty list would let the loop below pass without a single check.
    ASSERT_FALSE(listed.isEmpty());
    for (const QString& name : listed)
        EXPECT_TRUE(name.startsWith(QLatin1Char('B'), Qt::CaseInsensitive)) << name.toStdString();
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdPartener"))->asInteger(), other);
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("Partener"))->asString(),
              scalar(QStringLiteral("select Nume from _Firma where IdFirma = %1").arg(other)).toString());
    EXPECT_NE(bo->Master()->fieldByName(QStringLiteral("IdPunctLucru"))->asInteger(), SrvPoint) << "the work point follows";
    // A filter left behind would hide the other clients from whatever reads this shared list next.
    EXPECT_FALSE(bo->Component<ds::DataSet>(QStringLiteral("Client"))->filtered()) << "the list is whole again";
    // The hook empties its lists and fills them again, so "filter" now speaks of this second
    // opening and must not still hold the "b".
    Click(f, "btnAlegeClient");
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(filter.isEmpty());
    press(f, "acSalveaza");
    // The second picker chose the same client again, so the saved partner is still that one.
    EXPECT_EQ(scalar(QStringLiteral("select IdPartener from _ContractPartener where IdContract = 94106")).toInt(), other);
}

// On the contract's page: "Adauga" under the attachments grid attaches a
// file; "Vezi" in the row's own cell shows it from Temp; "Reincarca" in
// its cell replaces it with another file, asked in Temp.
TEST_P(ContractTest, AttachmentsAreShownAndReplacedFromTheirOwnCells)
{
    contract(94107, QStringLiteral("C-AT"), {{SrvService, 1, 10, false}});
    auto* f = openContracts();
    ASSERT_NE(f, nullptr);
    auto* bo = f->Contract();
    ASSERT_TRUE(openContract(f, 94107));
    ASSERT_TRUE(f->InDetailView);
    QTemporaryDir scans;
    // Returns the full path of the file written. The file is closed as the lambda ends, so its
    // content is on disk before the program is given the name.
    const auto write = [&](const QString& name, const QByteArray& content) {
        QFile out(scans.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
        return out.fileName();
    };
    // The two files differ in name and in content, so a replacement that changed just one of them
    // would be noticed.
    QString chosen = write(QStringLiteral("contract.pdf"), QByteArray("%PDF-1.4 v1"));
    QString askedIn = QStringLiteral("(not asked)");
    // Stands in for the open-file dialog. It reads "chosen" when it is asked, so the test picks
    // another file by changing that variable before the next click.
    TFFBaseForm::SetOpenFileQuestion([&](QWidget*, const QString& dir) {
        askedIn = dir;
        return chosen;
    });
    // The question refers to local variables of this test, so it has to be taken back before they
    // go; declared after them, this object is destroyed before them.
    struct Restore {
        ~Restore() { TFFBaseForm::SetOpenFileQuestion({}); }
    } restoreQuestion;
    ASSERT_TRUE(Click(f, "btnAdaugaAtasament"));
    ds::DataSet* files = bo->AtasamenteLocal();
    ASSERT_EQ(files->recordCount(), 1);
    wdg::DBGrid* grid = f->findChild<wdg::DBGrid*>(QStringLiteral("grdAtasamente"));
    ASSERT_NE(grid, nullptr);
    // Collects the files the program opens from here on.
    pv::test::OpenedDocuments documents;
    ASSERT_TRUE(ClickCellButton(grid, 0, QStringLiteral("Vezi")));
    ASSERT_EQ(documents.files.size(), 1);
    EXPECT_EQ(QFileInfo(documents.files[0]).fileName(), QStringLiteral("contract.pdf"));
    chosen = write(QStringLiteral("contract-v2.pdf"), QByteArray("%PDF-1.4 v2"));
    ASSERT_TRUE(ClickCellButton(grid, 0, QStringLiteral("Reincarca")));
    // The starting folder is noted at each question, so this is the one given for the replacement
    // and not for the first attachment.
    EXPECT_EQ(QDir(askedIn).dirName(), QStringLiteral("Temp"));
    EXPECT_EQ(files->fieldByName(QStringLiteral("NumeFisier"))->asString(), QStringLiteral("contract-v2.pdf"));
    // Emptied so that the count and the index below refer to the second showing alone.
    documents.files.clear();
    ASSERT_TRUE(ClickCellButton(grid, 0, QStringLiteral("Vezi")));
    ASSERT_EQ(documents.files.size(), 1);
    QFile shown(documents.files[0]);
    ASSERT_TRUE(shown.open(QIODevice::ReadOnly));
    // The content is compared and not just the name, so showing a copy left in Temp from the first
    // version would fail.
    EXPECT_EQ(shown.readAll(), QByteArray("%PDF-1.4 v2"));
}
