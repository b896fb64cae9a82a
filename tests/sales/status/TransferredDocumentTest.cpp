// The transferred documents, both engines: a confirmed, posted client
// invoice of a type registered as transferred is corrected on the screen
// (a line's price typed); the line's values and the head's totals follow,
// and the save posts it again, so the ledger shows the corrected values
// and nothing of the old ones.
#include <gtest/gtest.h>

#include <QAction>
#include <QCalendarWidget>

#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "framework/data/ModalRun.h"
#include "platform/db/Money.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Connection.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include "framework/forms/FLookupForm.h"
#include "framework/forms/PickDate.h"
#include "masterdata/products/BOProdus.h"
#include "masterdata/products/FProdus.h"
#include "ledger/database/NoteWriter.h"
#include "sales/status/FDocumentTransfer.h"
#include "shell/ExceptionHook.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

// Each test starts from invoice 98901, already confirmed and posted. SetUp writes its rows by SQL
// and then calls post(), so the screen meets a document that it did not create.
class TransferredDocumentTest : public pv::test::ScreenTest {
protected:
    // Gets message texts from the hook and, once openOnDocument has run, the errors given to the
    // program's handler too.
    QStringList said;
    std::unique_ptr<ScopedMessageHook> hook;

    void SetUp() override
    {
        ScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Questions are answered Yes, so saving and cloning go ahead without a user; the text is
        // kept first, for the tests to check.
        hook = std::make_unique<ScopedMessageHook>([this](const MessageRequest& m) {
            said << m.text;
            return m.buttons == MessageButtons::Ok ? MessageButton::Ok : MessageButton::Yes;
        });
        // The installation registers the client invoice (-1005, posted by
        // the demo company's template) as a transferred type.
        if (scalar(QStringLiteral("select count(*) from _ElemDictionar where IdElemDic = -1005")).toInt() > 0)
            exec(QStringLiteral("update _ElemDictionar set IdDic = -600 where IdElemDic = -1005"));
        else
            exec(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv) values (-1005, "
                                "'Factura transferata', -600, 1)"));
        // A confirmed invoice of one line: 2 x 50.00, VAT 19 %, cost 60.00.
        const int client = scalar(QStringLiteral("select min(IdFirma) from _Firma where IsClient = 1")).toInt();
        // Client and product are taken from the data present, lowest id first, instead of being
        // seeded.
        const int product = scalar(QStringLiteral("select min(IdProdus) from _Produs where IsActiv = 1")).toInt();
        // 119 is the 100 of the line plus 19 VAT. The partner text 'Client transfer' matters as
        // well: the clone test finds the copies by it.
        exec(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                            "IdTipTran, IdValuta, IdOperator, IdPartener, NumarDocument, Numar, ValDocument, ValCost, "
                            "Partener, Curs) values (1, 98901, current_date, 0, 1, 702, -1005, 1, 1, %1, 'TR-1', 'TR-1', "
                            "119, 60, 'Client transfer', 1)").arg(client));
        // Base 100 plus VAT 19 gives 119 to pay, with all of it still open.
        exec(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ValTVA, BazaImpozitare, ValDePlata, RestDePlata) "
                            "values (1, 98901, 19, 100, 119, 119)"));
        // The line uses 98901 as its own id too, so IdElemDocument = 98901 in later queries means
        // this line.
        exec(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, PretDoc, "
                            "PretCuDisc, PretFaraDisc, ProcTVA) values (1, 98901, 98901, %1, 2, 2, 50, 50, 50, 19)")
                 .arg(product));
        // 2 x 50.00 = 100.00 and 19 % of it = 19.00, the amounts that the first posting must show.
        exec(QStringLiteral("insert into _ElemDocumentValoare (IdSpatiu, IdElemDocument, Valoare, ValTVA, ValCost) "
                            "values (1, 98901, 100, 19, 60)"));
        exec(QStringLiteral("insert into _ElemDocumentFactura (IdSpatiu, IdElemDocument, CodTVA) values (1, 98901, 'TVA19')"));
        // noted() reaches the notes through this table's IdDoc. The row is added only if the
        // document has none yet, so that it is not linked twice.
        if (scalar(QStringLiteral("select count(*) from _C_DocXDocument where IdSpatiu = 1 and IdDocument = 98901")).toInt() == 0)
            exec(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocument, IdLocatie) values (%1, 1, 98901, 1)")
                     .arg(ledger::NextCounterId(programConnection(), QStringLiteral("_C_DocXDocument"))));
        // Comes last, because the posting needs the head, the line and its values in place.
        post();
    }
    void TearDown() override
    {
        // The hook's lambda holds `this`, so it goes before the fixture does.
        hook.reset();
        ScreenTest::TearDown();
    }
    void exec(const QString& sql) { programConnection().execute(sql); }
    // The screen shown on the list, standing on the fixture's document;
    // the database's refusals reach `said` through the program's error
    // handler while `previous` is kept for the test to put back.
    TFFDocumentTransfer* openOnDocument(ApplicationExceptionHandler& previous)
    {
        auto* f = openScreen<TFFDocumentTransfer>(QStringLiteral("acDocumenteTransferate"));
        if (!f)
            return nullptr;
        // Set only once the screen is open; if opening fails, `previous` stays as the caller
        // passed it.
        previous = SetApplicationExceptionHandler([this](const ApplicationError& e) { said << e.message; });
        mainForm().show();
        f->show();
        ds::DataSet* m = f->dsMaster()->dataSet();
        if (!m->isActive())
            m->open();
        // Null also when the document is not in the list, so the callers' one assertion covers
        // both a screen that did not open and a missing row. On success 98901 is the current row,
        // which the actions then work on.
        return m->locate(QStringLiteral("IdDocument"), 98901) ? f : nullptr;
    }
    // Posts by calling the procedure directly, without the screen. Only SetUp uses it; after a
    // correction the tests expect the save itself to post.
    void post()
    {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), 1);
        p.set(QStringLiteral("@IdDocument"), 98901);
        p.set(QStringLiteral("@Tip"), QStringLiteral("D"));
        p.set(QStringLiteral("@External"), 0);
        programConnection().callProcedure(QStringLiteral("_C_ContareDocInTran"), p);
    }
    // What the document's notes move on the accounts of a prefix: credit
    // minus debit, in cents.
    int noted(const char* prefix)
    {
        // A detail row that debits 411 and credits 707 with 100.00 counts +100 for "707" and -100
        // for "411". arg() replaces %1 and leaves the percent sign after it, giving like '707%'.
        // Without notes the sum is null and becomes 0.
        return scalar(QStringLiteral(
                          "select cast(round(coalesce(sum(V), 0) * 100) as integer) from ("
                          "select case when C.Symbol like '%1%' then D.CreditValue else 0 end - "
                          "case when A.Symbol like '%1%' then D.DebitValue else 0 end as V "
                          "from _C_AccountingNoteDetail D "
                          "inner join _C_Account A on A.IdAccount = D.IdDebitAccount "
                          "inner join _C_Account C on C.IdAccount = D.IdCreditAccount "
                          "inner join _C_AccountingNote_All N on N.IdAccountingNote = D.IdAccountingNote "
                          "inner join _C_DocXDocument X on X.IdDoc = N.IdDoc "
                          "where X.IdSpatiu = 1 and X.IdDocument = 98901) T")
                          .arg(QLatin1String(prefix)))
            .toInt();
    }
};

} // namespace

TEST_P(TransferredDocumentTest, AChangedConfirmedDocumentIsPostedAgain)
{
    // Checked first, so that the figures after the save are known to be a change and not a first
    // posting.
    ASSERT_EQ(noted("707"), 10000) << "posted at 100.00 before the correction";
    ASSERT_EQ(noted("4427"), 1900);
    ApplicationExceptionHandler previous;
    auto* f = openOnDocument(previous);
    ASSERT_NE(f, nullptr);
    ClickAction(f, "acMasterDetail");
    ASSERT_TRUE(f->InDetailView);
    // 2 x 75.00 = 150.00, VAT 28.50.
    pv::test::TypeInCell(f->DBGrid2(), 0, "PretDoc", QStringLiteral("75"));
    // The typed price is in the line by now; the actions are refreshed before the save is clicked.
    f->ActionList1Update();
    ClickAction(f, "acSalveaza");
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
    // 2 x 75.00 = 150.00 and 19 % of it = 28.50. PretCuDisc was never typed, yet it must follow
    // PretDoc to 75.00.
    EXPECT_EQ(rows(QStringLiteral("select cast(V.Valoare * 100 as integer), cast(V.ValTVA * 100 as integer), "
                                  "cast(E.PretCuDisc * 100 as integer) from _ElemDocumentValoare V inner join _ElemDocument E "
                                  "on E.IdSpatiu = V.IdSpatiu and E.IdElemDocument = V.IdElemDocument where V.IdElemDocument = 98901")),
              QStringList{QStringLiteral("15000|2850|7500")});
    // The head follows the line: 150.00 + 28.50 = 178.50, both as the document's value and as the
    // amount to pay.
    EXPECT_EQ(rows(QStringLiteral("select cast(D.ValDocument * 100 as integer), cast(F.BazaImpozitare * 100 as integer), "
                                  "cast(F.ValTVA * 100 as integer), cast(F.ValDePlata * 100 as integer) from _Document D "
                                  "inner join _Factura F on F.IdSpatiu = D.IdSpatiu and F.IdDocument = D.IdDocument "
                                  "where D.IdDocument = 98901")),
              QStringList{QStringLiteral("17850|15000|2850|17850")});
    // 15000 and not 25000: the new note takes the place of the first one and is not added to it.
    EXPECT_EQ(noted("707"), 15000) << "the note follows the corrected document";
    EXPECT_EQ(noted("4427"), 2850);
    // Negative because the client's account is debited: -(15000 + 2850).
    EXPECT_EQ(noted("411"), -17850);

    // The handler set by openOnDocument holds the fixture, so it must not outlive the test.
    SetApplicationExceptionHandler(previous);
}

// GoogleTest applies an instantiation to the whole suite, so the tests of this fixture defined
// further down are run by it too.
PV_INSTANTIATE_DB_TEST(TransferredDocumentTest);

namespace {

// "Cloneaza documentul" on the list: asked, a date picked, an unconfirmed,
// unnumbered copy with the lines and their values; a document of a type
// not registered as transferred is refused by the database. The document
// map opens on the current document.
TEST_P(TransferredDocumentTest, ADocumentIsClonedUnderThePickedDate)
{
    ApplicationExceptionHandler previous;
    auto* f = openOnDocument(previous);
    ASSERT_NE(f, nullptr);
    // A fixed day, while the source carries the current date, so the copy's date can be traced to
    // the calendar.
    const QDate day(2026, 1, 15);
    int calendars = 0;
    QStringList windows;
    // Stays in force to the end of the test, so it also receives the document map opened last.
    // That one is no TFFPickDate: its class name is recorded and it is closed as rejected.
    pv::ScopedModalHook calendar([&](QDialog& d) {
        windows << QString::fromLatin1(d.metaObject()->className());
        auto* pick = qobject_cast<TFFPickDate*>(&d);
        if (!pick)
            return int(QDialog::Rejected);
        ++calendars;
        // Accepted only if the day could be chosen; otherwise the cloning is cancelled and the
        // count of copies below fails.
        return int(pv::test::ChooseDay(*pick, day) ? QDialog::Accepted : QDialog::Rejected);
    });
    // A copy keeps the partner text, so it is found by that, leaving out the source itself.
    const QString copies = QStringLiteral("select count(*) from _Document where Partener = 'Client transfer' and IdDocument <> 98901");
    // With none beforehand, the highest id found after the click must be the new copy.
    ASSERT_EQ(scalar(copies).toInt(), 0);
    f->ActionList1Update();
    ASSERT_TRUE(f->acCloneazaDocument()->isEnabled());
    ClickAction(f, "acCloneazaDocument");
    // The hook has answered this question with Yes, which lets the calendar come up.
    EXPECT_TRUE(said.contains(QStringLiteral("Doriti sa creati o factura similara?"))) << said.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(calendars, 1);
    ASSERT_EQ(scalar(copies).toInt(), 1) << said.join(QLatin1Char('|')).toStdString();
    const int copy = scalar(QStringLiteral("select max(IdDocument) from _Document where Partener = 'Client transfer' and IdDocument <> 98901")).toInt();
    // The source is confirmed and numbered 'TR-1'; the copy must have neither, but the same value
    // of 119.00.
    EXPECT_EQ(rows(QStringLiteral("select IsConfirmat, coalesce(NumarDocument, '-'), cast(ValDocument * 100 as integer), Partener "
                                  "from _Document where IdDocument = %1").arg(copy)),
              QStringList{QStringLiteral("0|-|11900|Client transfer")});
    EXPECT_EQ(scalar(QStringLiteral("select DataDocument from _Document where IdDocument = %1").arg(copy)).toDate(), day);
    // All amounts are in hundredths: quantity 2 as 200, price 50.00 as 5000, then value, VAT and
    // cost as seeded. The inner joins also require the copy to have its own rows in both side
    // tables, or no row would come back.
    EXPECT_EQ(rows(QStringLiteral("select cast(E.CantDoc * 100 as integer), cast(E.PretDoc * 100 as integer), "
                                  "cast(V.Valoare * 100 as integer), cast(V.ValTVA * 100 as integer), "
                                  "cast(V.ValCost * 100 as integer), F.CodTVA from _ElemDocument E "
                                  "inner join _ElemDocumentValoare V on V.IdSpatiu = E.IdSpatiu and V.IdElemDocument = E.IdElemDocument "
                                  "inner join _ElemDocumentFactura F on F.IdSpatiu = E.IdSpatiu and F.IdElemDocument = E.IdElemDocument "
                                  "where E.IdDocument = %1").arg(copy)),
              QStringList{QStringLiteral("200|5000|10000|1900|6000|TVA19")});
    EXPECT_EQ(scalar(QStringLiteral("select cast(ValDePlata * 100 as integer) from _Factura where IdDocument = %1").arg(copy)).toInt(),
              11900);
    // The source is untouched.
    EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = 98901")).toInt(), 1);

    // A type not registered as transferred: refused, nothing made.
    exec(QStringLiteral("update _ElemDictionar set IdDic = -601 where IdElemDic = -1005"));
    // Drops the first cloning's messages, so that the refusal found next belongs to the second
    // attempt.
    said.clear();
    ClickAction(f, "acCloneazaDocument");
    // Searched in the joined texts, since the question may be recorded ahead of the refusal.
    EXPECT_TRUE(said.join(QLatin1Char('|')).contains(QStringLiteral("nu este un document transferat")))
        << said.join(QLatin1Char('|')).toStdString();
    // Still the one copy from before.
    EXPECT_EQ(scalar(copies).toInt(), 1);
    exec(QStringLiteral("update _ElemDictionar set IdDic = -600 where IdElemDic = -1005"));

    // The main window's document map shows the list's current document.
    windows.clear();
    // The main window's actions are refreshed for the current document before the map's state is
    // read.
    mainForm().UpdateDocumentActions();
    QAction* map = mainForm().CatalogueAction(QStringLiteral("acNavigate"));
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->isEnabled());
    map->trigger(); // the main window's menu command

    // `windows` was cleared just before, so this also says that one window opened and no other.
    EXPECT_EQ(windows, QStringList{QStringLiteral("pv::TFFNavigareDocumente")}) << said.join(QLatin1Char('|')).toStdString();
    SetApplicationExceptionHandler(previous);
}


// "Adauga" on the lines: the product picked in the list of products that
// may be bought ("Produs", filtered on the name) becomes a new line, typed
// and saved with the document; "Definire produs" opens the card of the
// current line's product.
TEST_P(TransferredDocumentTest, ALineIsAddedFromTheProductPickerAndItsCardOpens)
{
    // The highest id, where the fixture's line took the lowest; the queries on IdProdus below rely
    // on the two being different.
    const int product = scalar(QStringLiteral("select max(IdProdus) from _Produs where IsActiv = 1 and coalesce(IsSistatAchiz, 0) = 0 "
                                              "and IdTVA is not null"))
                            .toInt();
    // With no matching product max() is null, which toInt() turns into 0.
    ASSERT_NE(product, 0);
    const QString name = scalar(QStringLiteral("select Nume from _Produs where IdProdus = %1").arg(product)).toString();
    ApplicationExceptionHandler previous;
    auto* f = openOnDocument(previous);
    ASSERT_NE(f, nullptr);
    ClickAction(f, "acMasterDetail");
    ASSERT_TRUE(f->InDetailView);
    QStringList windows;
    int cardOf = 0;
    // Records each dialog as "class|title" and works only on the picker; another kind of dialog is
    // rejected at once.
    pv::ScopedModalHook hook([&](QDialog& d) {
        windows << QString::fromLatin1(d.metaObject()->className()) + QLatin1Char('|') + d.windowTitle();
        auto* picker = qobject_cast<TFFLookupForm*>(&d);
        if (!picker)
            return int(QDialog::Rejected);
        // The name typed in the filter box, the product's row clicked, "Adauga".
        d.show();
        pv::test::TypeInto(picker->edFiltrare1, name);
        auto* list = picker->findChild<wdg::DBGrid*>();
        // The name only narrows the list and several products may share it, so the row is chosen
        // by its id.
        const bool found = list && pv::test::ClickRow(list, "IdProdus", product);
        if (found)
            QTest::mouseClick(picker->btnAdauga, Qt::LeftButton);
        d.hide();
        // Rejected if the row was not found, so the missing line shows up in the record count
        // below.
        return int(found ? QDialog::Accepted : QDialog::Rejected);
    });
    ds::DataSet* d = f->dsDetail()->dataSet();
    const int before = d->recordCount();
    f->ActionList1Update();
    ClickAction(f, "acAddDetail");
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0], QStringLiteral("pv::TFFLookupForm|Produs"));
    // Asserted, because everything after it reads the current record as the added line.
    ASSERT_EQ(d->recordCount(), before + 1) << said.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(d->fieldByName(QStringLiteral("IdProdus"))->asInteger(), product);
    EXPECT_EQ(d->fieldByName(QStringLiteral("Produs"))->asString(), name);
    // The added line is the current one, so the grid's current row is where quantity and price
    // must be typed.
    const int row = f->DBGrid2()->currentIndex().row();
    pv::test::TypeInCell(f->DBGrid2(), row, "CantDoc", QStringLiteral("3"));
    pv::test::TypeInCell(f->DBGrid2(), row, "PretDoc", QStringLiteral("10"));
    f->ActionList1Update();
    ClickAction(f, "acSalveaza");
    // 3 x 10.00 = 30.00, in hundredths 300 and 3000. The VAT is left out, as it depends on the
    // product that was found.
    EXPECT_EQ(rows(QStringLiteral("select cast(E.CantDoc * 100 as integer), cast(V.Valoare * 100 as integer) from _ElemDocument E "
                                  "inner join _ElemDocumentValoare V on V.IdSpatiu = E.IdSpatiu and V.IdElemDocument = E.IdElemDocument "
                                  "where E.IdDocument = 98901 and E.IdProdus = %1").arg(product)),
              QStringList{QStringLiteral("300|3000")})
        << said.join(QLatin1Char('|')).toStdString();

    // The card opens for the current line's product, so the new line is made current again after
    // the save.
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid2(), "IdProdus", product));
    windows.clear();
    f->ActionList1Update();
    ASSERT_TRUE(f->acDefinireProdus()->isVisible() && f->acDefinireProdus()->isEnabled());
    // The card is a window the main window shows modally.
    pv::ModalRunner runner = pv::SetModalRunner([&](QDialog* d) {
        windows << QString::fromLatin1(d->metaObject()->className()) + QLatin1Char('|');
        // Read while the card exists, as the runner is its only access to it. Any other window
        // leaves `cardOf` at 0, which is no product's id here.
        if (auto* card = qobject_cast<TFFProdus*>(d))
            cardOf = card->Produs()->Master()->fieldByName(QStringLiteral("IdProdus"))->asInteger();
        return int(QDialog::Rejected);
    });
    ClickAction(f, "acDefinireProdus");
    // The runner's lambda refers to locals of this test, so the earlier runner is put back as soon
    // as the click is done.
    pv::SetModalRunner(std::move(runner));
    ASSERT_EQ(windows.size(), 1) << said.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(windows[0].startsWith(QStringLiteral("pv::TFFProdus|")));
    EXPECT_EQ(cardOf, product);
    SetApplicationExceptionHandler(previous);
}

} // namespace

namespace {

// The demo company's own transferred documents, of the transferred client
// invoice's type: listed by the screen, opened on its document page by a
// double click with their lines, the confirmed one posted at its value;
// opened by their key (the document map's box) in the same screen.
class TransferredDemoTest : public pv::test::ScreenTest {};

TEST_P(TransferredDemoTest, TheDemosTransferredInvoicesAreListedAndOpened)
{
    // The rate is read from the demo's own line, so the expected amounts below follow the data
    // instead of a fixed percentage.
    const int rate = scalar(QStringLiteral("select cast(min(E.ProcTVA) as integer) from _ElemDocument E inner join _Document D on D.IdSpatiu = "
                                           "E.IdSpatiu and D.IdDocument = E.IdDocument where D.NumarDocument = 'FT-1001'"))
                         .toInt();
    ASSERT_GT(rate, 0);
    // 3 x 20.00 = 60.00 and the VAT on it in whole bani.
    const int vat = (6000 * rate + 50) / 100;
    auto* f = openScreen<TFFDocumentTransfer>(QStringLiteral("acDocumenteTransferate"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    ds::DataSet* m = f->dsMaster()->dataSet();
    if (!m->isActive())
        m->open();
    QStringList listed;
    for (m->first(); !m->eof(); m->next())
        listed << m->fieldByName(QStringLiteral("NumarDocument"))->asString() + QLatin1Char('|')
                      + m->fieldByName(QStringLiteral("TipDocument"))->asString() + QLatin1Char('|')
                      + m->fieldByName(QStringLiteral("IsConfirmat"))->asString();
    listed.sort();
    // The whole list is compared, so a further document or a missing one fails too; sorting makes
    // the list's own order irrelevant.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("FT-1001|Factura client transferata|1"),
                                   QStringLiteral("FT-1002|Factura client transferata|0")}));
    const int confirmed = scalar(QStringLiteral("select IdDocument from _Document where NumarDocument = 'FT-1001' and "
                                                "IdTipTran = -600001")).toInt();
    ASSERT_TRUE(pv::test::DoubleClickRow(f->DBGrid1(), "IdDocument", confirmed));
    ASSERT_TRUE(f->InDetailView);
    // The double click must also have moved the master to this document, not just changed the
    // page.
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdDocument"))->asInteger(), confirmed);
    ds::DataSet* lines = f->DBGrid2()->dataSource()->dataSet();
    ASSERT_EQ(lines->recordCount(), 1);
    // Money's raw unit is a ten-thousandth: 6000 bani x 100 = 600000 stands for 60.00. The VAT
    // below is scaled the same way, in 64 bits.
    EXPECT_EQ(lines->fieldByName(QStringLiteral("Valoare"))->asMoney(), Money::fromRaw(6000 * 100));
    EXPECT_EQ(lines->fieldByName(QStringLiteral("ValTVA"))->asMoney(), Money::fromRaw(qint64(vat) * 100));
    // Its note: the client owes the value and the VAT.
    EXPECT_EQ(rows(QStringLiteral("select cast(round(sum(D.DebitValue) * 100) as integer) from _C_AccountingNoteDetail D "
                                  "inner join _C_AccountingNote_All N on N.IdAccountingNote = D.IdAccountingNote "
                                  "inner join _C_DocXDocument X on X.IdDoc = N.IdDoc where X.IdSpatiu = 1 and X.IdDocument = %1")
                       .arg(confirmed)),
              QStringList{QString::number(6000 + vat)});

    // By its key: the document map's box opens the transferred documents'
    // screen on it.
    const QList<DocumentMapBox> map = FBODictionary()->BuildDocumentMap(1, confirmed, QStringLiteral("D"));
    // map[0] is used below, so an empty map has to stop the test here.
    ASSERT_FALSE(map.isEmpty());
    QStringList opened;
    int shown = 0, count = 0;
    // Takes the place of the modal run: the window is looked at and answered with Rejected, so
    // OpenDocumentForm returns without a user.
    const ModalRunner previous = SetModalRunner([&](QDialog* d) {
        opened << QString::fromLatin1(d->metaObject()->className());
        // The values are copied out here because the window may be gone once the call returns;
        // both stay 0 if some other window comes.
        if (auto* t = qobject_cast<TFFDocumentTransfer*>(d)) {
            ds::DataSet* one = t->dsMaster()->dataSet();
            count = one->recordCount();
            shown = one->fieldByName(QStringLiteral("IdDocument"))->asInteger();
        }
        return int(QDialog::Rejected);
    });
    FBODictionary()->OpenDocumentForm(map[0].IdSpatiu, map[0].IdDocument, map[0].TipDoc);
    // Put back before the locals that the lambda refers to go out of scope.
    SetModalRunner(previous);
    EXPECT_EQ(opened, QStringList{QStringLiteral("pv::TFFDocumentTransfer")});
    // Opened by key, the screen holds this document alone, where the list above held two.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(shown, confirmed);
}

} // namespace

// This fixture is a suite of its own, so it needs its own instantiation for its test to run.
PV_INSTANTIATE_DB_TEST(TransferredDemoTest);
