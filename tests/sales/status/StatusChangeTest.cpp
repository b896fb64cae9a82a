// The status-change document on its screen, both engines: the invoices
// picked from the list (each gets the status after its own: none or "OK"
// gives "IN", "IN" gives "OK"; a cancelled invoice is never offered, one
// already on the document neither); an unconfirmed save numbers and
// applies nothing; confirming applies the statuses and numbers the
// document; an invoice whose status changed meanwhile is refused and the
// document stays as it was stored.
#include <gtest/gtest.h>

#include <QPushButton>

#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DataSource.h"
#include "framework/data/FilterClientDataset.h"
#include "sales/status/BODocModificareStare.h"
#include "sales/status/FDocModificareStare.h"
#include "shell/ExceptionHook.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;
using pv::test::ClickAction;
using pv::test::Click;

namespace {

// Each test starts from four seeded invoices, drives the screen by clicks and reads the outcome
// back with SQL. Whatever the program tells the user ends up in `said`, so an empty `said` means
// that nothing was refused.
class StatusChangeTest : public pv::test::ScreenTest {
protected:
    // Filled from two sides: the message hook set in SetUp and the error handler set in
    // newDocument.
    QStringList said;
    // Highest id among the status changes stored before the test, 0 if there are none. Queries
    // with "IdDocument > demoDocuments" therefore see only what the test itself stored.
    int demoDocuments = 0;
    std::unique_ptr<ScopedMessageHook> hook;
    // Empty until newDocument has replaced the handler; TearDown tells by this whether there is
    // one to put back.
    ApplicationExceptionHandler previousHandler;

    void SetUp() override
    {
        ScreenTest::SetUp();
        // A skip or fatal failure in the base SetUp leaves only that function, so it has to be
        // checked here before any SQL runs.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The demo company's own status changes are not this test's.
        demoDocuments = scalar(QStringLiteral("select coalesce(max(IdDocument), 0) from _Document where IdTipTran = -120024")).toInt();
        // 98801 without a status, 98802 "OK", 98803 "IN", 98804 cancelled.
        for (int id : {98801, 98802, 98803, 98804}) {
            // Chained arg() fills the lowest marker first, in all its places: the id gives both
            // the key and the number, 98801 becoming 'S98801'. Then come IsAnulat, 1 for 98804
            // alone, and the type, where 98803 differs from the rest so that the picker is tried
            // on two types.
            exec(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdTipTran, "
                                "IdOperator, NumarDocument, ValDocument, Partener) values (1, %1, current_date, %2, 1, %3, 1, "
                                "'S%1', 100, 'Client stare')")
                     .arg(id).arg(id == 98804 ? 1 : 0).arg(id == 98803 ? -120002 : -1005));
            exec(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ValDePlata) values (1, %1, 100)").arg(id));
            exec(QStringLiteral("insert into _FacturaOut (IdSpatiu, IdDocument) values (1, %1)").arg(id));
        }
        // 98801 and 98804 get no row at all, which statuses() shows as "-".
        exec(QStringLiteral("insert into _DocumentStatus (IdSpatiu, IdDocument, Status) values (1, 98802, 'OK'), "
                            "(1, 98803, 'IN')"));
        // Answers in the user's place: Ok where that is the only button, otherwise Yes, so each
        // question is accepted and the test never waits.
        hook = std::make_unique<ScopedMessageHook>([this](const MessageRequest& m) {
            said << m.text;
            return m.buttons == MessageButtons::Ok ? MessageButton::Ok : MessageButton::Yes;
        });
    }
    // GoogleTest calls this after a skipped or failed SetUp as well, so both the hook and the
    // handler may still be empty here.
    void TearDown() override
    {
        // The hook and the handler hold `this`, so both are taken away while the fixture still
        // exists.
        hook.reset();
        if (previousHandler)
            SetApplicationExceptionHandler(previousHandler);
        ScreenTest::TearDown();
    }
    void exec(const QString& sql) { programConnection().execute(sql); }

    // Leaves the screen on a new, unsaved document dated today. Answers null if the screen does
    // not open or the date cannot be picked, so callers assert on it first.
    TFFDocModificareStare* newDocument()
    {
        auto* f = openScreen<TFFDocModificareStare>(QStringLiteral("acModificareStare"));
        if (!f)
            return nullptr;
        // The database's refusals reach the user through the program's
        // error handler (the started program's, replaced here).
        previousHandler = SetApplicationExceptionHandler([this](const ApplicationError& e) { said << e.message; });
        mainForm().show();
        f->show();
        ClickAction(f, "acNewMaster");
        if (!pv::test::PickDate(f, "edDataDocument", QDate::currentDate()))
            return nullptr;
        return f;
    }
    // "Adauga": in the picker, the invoices `pick` added one by one;
    // answers which of `look` were offered.
    QList<int> addInvoices(TFFDocModificareStare* f, const QList<int>& pick, const QList<int>& look)
    {
        QList<int> offered;
        // Stands in for the picker's modal run, and only until this function returns. The lambda
        // gets the dialog, works on it and answers the result it would have closed with.
        ScopedModalHook modal([&](QDialog& d) {
            auto* picker = qobject_cast<TFFLookupForm*>(&d);
            EXPECT_NE(picker, nullptr);
            if (!picker)
                return int(QDialog::Rejected);
            // What the list shows; each picked row clicked, "Adauga".
            d.show();
            auto* grid = picker->findChild<wdg::DBGrid*>();
            // Read before the first pick, so the answer shows what was offered for the document as
            // it stood when the picker opened. It follows the order of `look`, not that of the
            // grid.
            for (int id : look)
                if (grid && pv::test::ShownRowOf(grid, "IdDocument", id) >= 0)
                    offered << id;
            for (int id : pick) {
                EXPECT_TRUE(grid && pv::test::ClickRow(grid, "IdDocument", id)) << id;
                QTest::mouseClick(picker->btnAdauga, Qt::LeftButton);
            }
            d.hide();
            // The lines were added by each click on the button while the picker was open, so
            // closing it with Rejected does not take them back.
            return int(QDialog::Rejected);
        });
        // The picker runs inside this click, so `offered` is complete when it returns.
        ClickAction(f, "acAddDetail");
        return offered;
    }
    void save(TFFDocModificareStare* f)
    {
        // Refreshes the actions after the edits, before the save action is clicked.
        f->ActionList1Update();
        ClickAction(f, "acSalveaza");
    }
    // One "id|status" text for each seeded invoice, by id. The left join keeps those without a
    // status row, for example "98801|-".
    QStringList statuses()
    {
        return rows(QStringLiteral("select D.IdDocument, coalesce(S.Status, '-') from _Document D left join _DocumentStatus S "
                                   "on S.IdSpatiu = D.IdSpatiu and S.IdDocument = D.IdDocument "
                                   "where D.IdDocument between 98801 and 98804 order by D.IdDocument"));
    }
};

} // namespace

TEST_P(StatusChangeTest, ConfirmingSwitchesTheStatusesOfThePickedInvoices)
{
    TFFDocModificareStare* f = newDocument();
    ASSERT_NE(f, nullptr);
    const QList<int> all{98801, 98802, 98803, 98804};
    // All four are looked for and three come back: 98804 exists in the database but is cancelled.
    EXPECT_EQ(addInvoices(f, {98801, 98802, 98803}, all), (QList<int>{98801, 98802, 98803})) << "never a cancelled invoice";
    EXPECT_EQ(addInvoices(f, {}, all), QList<int>{}) << "an invoice on the document is not offered again";
    ds::DataSet* lines = f->dsDetail()->dataSet();
    QStringList picked;
    // Each line becomes "number old>new". With no earlier status the old part is empty, hence
    // "S98801 >IN" with nothing before the sign.
    for (lines->first(); !lines->eof(); lines->next())
        picked << lines->fieldByName(QStringLiteral("NumarDocument"))->asString() + QLatin1Char(' ')
                      + lines->fieldByName(QStringLiteral("OldStatus"))->asString() + QLatin1String(">")
                      + lines->fieldByName(QStringLiteral("NewStatus"))->asString();
    // The order of the lines is not part of what is checked.
    picked.sort();
    EXPECT_EQ(picked, (QStringList{QStringLiteral("S98801 >IN"), QStringLiteral("S98802 OK>IN"), QStringLiteral("S98803 IN>OK")}));

    // Stored unconfirmed: no number, no status applied.
    save(f);
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
    const QStringList before{QStringLiteral("98801|-"), QStringLiteral("98802|OK"), QStringLiteral("98803|IN"),
                             QStringLiteral("98804|-")};
    EXPECT_EQ(statuses(), before);
    // Exactly one row is expected, so this also shows that the save stored one document and not
    // several.
    EXPECT_EQ(rows(QStringLiteral("select coalesce(Numar, '-'), IsConfirmat, IdCategTran from _Document where IdTipTran = -120024 "
                                  "and IdDocument > %1").arg(demoDocuments)),
              QStringList{QStringLiteral("-|0|-350")});

    // The same document is saved a second time, now confirmed; the statuses compared below must
    // differ from `before` for the three picked invoices only.
    Click(f, "chkConfirmat");
    save(f);
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(statuses(), (QStringList{QStringLiteral("98801|IN"), QStringLiteral("98802|IN"), QStringLiteral("98803|OK"),
                                       QStringLiteral("98804|-")}));
    // The number given is not known beforehand, so the query reduces it to a fixed word:
    // "numbered" if Numar is set and NumarDocument equals it. The confirmation date is likewise
    // reduced to 1 or 0.
    EXPECT_EQ(rows(QStringLiteral("select case when Numar is not null and NumarDocument = Numar then 'numbered' else '-' end, "
                                  "IsConfirmat, case when DataConfirmare is null then 0 else 1 end from _Document "
                                  "where IdTipTran = -120024 and IdDocument > %1").arg(demoDocuments)),
              QStringList{QStringLiteral("numbered|1|1")});
    // Confirmed, the document takes no other invoice.
    EXPECT_FALSE(f->BOMD()->CanInsertDetail());
}

// The demo company has a confirmed status change: its list shows it, and
// its page the demo invoice it made "IN", which the database holds so.
TEST_P(StatusChangeTest, TheDemoCompanyHasAConfirmedStatusChange)
{
    // 0 would mean that the database holds no status change to open.
    ASSERT_GT(demoDocuments, 0);
    // Joins the document's line to its invoice and to the status stored now; a row comes back only
    // if both say 'IN'.
    const QString invoice = scalar(QStringLiteral("select C.NumarDocument from _DocumentStatusChange S inner join _Document C "
                                                  "on C.IdSpatiu = S.IdSpatiuChild and C.IdDocument = S.IdDocumentChild "
                                                  "inner join _DocumentStatus T on T.IdSpatiu = C.IdSpatiu and T.IdDocument = C.IdDocument "
                                                  "where S.IdDocument = %1 and S.NewStatus = 'IN' and T.Status = 'IN' "
                                                  "and C.IdTipTran = -1005 and C.IsConfirmat = 1").arg(demoDocuments)).toString();
    ASSERT_FALSE(invoice.isEmpty()) << "the demo invoice carries the status the document gave it";
    auto* f = openScreen<TFFDocModificareStare>(QStringLiteral("acModificareStare"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    ds::DataSet* list = f->BOMD()->Master();
    // The list is read without a filter, so the warning about that is switched off first.
    f->BOMD()->Filter()->SetWarnIfNotFiltered(false);
    // "Reciteste".
    ClickAction(f, "acReciteste");
    // The click also makes the row current, and the field checks on `list` below read the current
    // row.
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "IdDocument", demoDocuments)) << "the list read again shows the stored documents";
    EXPECT_EQ(list->fieldByName(QStringLiteral("IsConfirmat"))->asInteger(), 1);
    EXPECT_FALSE(list->fieldByName(QStringLiteral("NumarDocument"))->asString().isEmpty());
    // Its page (its row double clicked).
    ASSERT_TRUE(pv::test::DoubleClickRow(f->DBGrid1(), "IdDocument", demoDocuments));
    ASSERT_TRUE(f->InDetailView);
    EXPECT_EQ(list->fieldByName(QStringLiteral("IdDocument"))->asInteger(), demoDocuments);
    ds::DataSet* lines = f->dsDetail()->dataSet();
    ASSERT_TRUE(lines->isActive());
    ASSERT_EQ(lines->recordCount(), 1);
    EXPECT_EQ(lines->fieldByName(QStringLiteral("NumarDocument"))->asString(), invoice);
    EXPECT_EQ(lines->fieldByName(QStringLiteral("NewStatus"))->asString(), QStringLiteral("IN"));
}

TEST_P(StatusChangeTest, AnInvoiceChangedMeanwhileIsRefusedAndNothingIsApplied)
{
    TFFDocModificareStare* f = newDocument();
    ASSERT_NE(f, nullptr);
    // Both lines are stored with the old statuses of this moment: none for 98801, "OK" for 98802.
    addInvoices(f, {98801, 98802}, {});
    save(f);
    ASSERT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
    // Another document gives 98801 a status before this one is confirmed.
    exec(QStringLiteral("insert into _DocumentStatus (IdSpatiu, IdDocument, Status) values (1, 98801, 'OK')"));
    Click(f, "chkConfirmat");
    save(f);
    // Asserted before said[0] is read, and it also rules out a second message.
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].contains(QStringLiteral("Starea facturii S98801 a fost modificata intre timp"))) << said[0].toStdString();
    // 98801 keeps the 'OK' inserted from outside. 98802 had not changed, yet it stays "OK" instead
    // of going to "IN": one stale line holds back the whole document.
    EXPECT_EQ(statuses(), (QStringList{QStringLiteral("98801|OK"), QStringLiteral("98802|OK"), QStringLiteral("98803|IN"),
                                       QStringLiteral("98804|-")}));
    // The refused confirmation left neither a number nor the confirmed flag behind.
    EXPECT_EQ(rows(QStringLiteral("select coalesce(Numar, '-'), IsConfirmat from _Document where IdTipTran = -120024 "
                                  "and IdDocument > %1").arg(demoDocuments)),
              QStringList{QStringLiteral("-|0")});
}

PV_INSTANTIATE_DB_TEST(StatusChangeTest);
