// The return screens as the user works them on the demo company: each
// opens from its main-window command on the month the demo keeps, a new
// return copies the identification of the latest one but never its dates,
// the D394 lines come back from the invoices, a reload asks before it
// throws away unsaved edits, a D300 cell moves the derived ones until the
// screen's cancel undoes it, a D390 line typed by hand belongs to its
// return, and the XDP file is written beside the authority's form (whose
// absence is said).
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "framework/forms/FBaseForm.h"
#include "ledger/database/TaxReturnProcedures.h"
#include "ledger/returns/BODeclaratia392.h"
#include "ledger/returns/BODeclaratia394.h"
#include "ledger/returns/BODeclaratieXdp.h"
#include "ledger/returns/ReturnForms.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Money.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBRadioGroup.h"
#include "shell/ExceptionHook.h"
#include "tests/ledger/returns/AuthoritySchema.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

class ReturnScreensTest : public pv::test::ScreenTest {
protected:
    QVariant scalar(const QString& sql, const db::Params& p = db::Params())
    {
        return programConnection().scalar(sql, p);
    }

    template <class T>
    T* open(const char* action)
    {
        mainForm().show();
        auto* f = openScreen<T>(QLatin1String(action));
        if (f)
            f->show();
        return f;
    }

    // The return of the type for the current month that the demo keeps.
    void goToDemoReturn(TFFMasterDetail* f, const QString& type)
    {
        ASSERT_GE(f->BOMD()->Master()->recordCount(), 1) << type.toStdString();
        // The list's first row clicked, then "Detaliu".
        pv::test::ClickCell(f->DBGrid1(), 0, 0);
        f->ActionList1Update();
        EXPECT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    }

    // A new D390 of `start` to `end` with its identification typed, as on
    // the first D390 of a company (nothing to copy it from).
    void newD390(TFFDeclaratieXdp* f, const QDate& start, const QDate& end)
    {
        EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
        ASSERT_TRUE(pv::test::PickDate(f, "edStartDate", start));
        ASSERT_TRUE(pv::test::PickDate(f, "edEndDate", end));
        for (const auto& [editor, text] : {std::pair{"edCodFiscal", "RO14399840"}, std::pair{"edSocietate", "Demo SRL"},
                                           std::pair{"edDomiciliu", "Brasov"}, std::pair{"edNume", "Pop"},
                                           std::pair{"edPrenume", "Ana"}, std::pair{"edFunctie", "Administrator"}})
            ASSERT_TRUE(pv::test::Type(f, editor, QLatin1String(text)));
    }

    QStringList messages;
    std::function<MessageButton(const MessageRequest&)> answer = [](const MessageRequest& r) {
        return r.buttons == MessageButtons::Ok ? MessageButton::Ok : MessageButton::Yes;
    };
    ScopedMessageHook hook{[this](const MessageRequest& r) {
        messages << r.text;
        return answer(r);
    }};
    // Errors a command shows go to the program's exception hook: kept with the messages.
    struct ErrorsToMessages {
        ApplicationExceptionHandler previous;
        ~ErrorsToMessages() { SetApplicationExceptionHandler(std::move(previous)); }
    } errors{SetApplicationExceptionHandler([this](const ApplicationError& e) { messages << e.message; })};
};

TEST_P(ReturnScreensTest, EveryReturnOpensFromItsCommandOnTheDemoMonth)
{
    for (const char* action : {"acDeclaratia394", "acDeclaratia300", "acDeclaratia390", "acDeclaratia100"}) {
        SCOPED_TRACE(action);
        auto* f = open<TFFMasterDetail>(action);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->BOMD()->Master()->isActive());
    }
    // The demo keeps this month's D394 (with lines of the demo's invoices) and D300.
    EXPECT_GE(scalar(QStringLiteral("select count(*) from _C_Declaratia394_Facturi F inner join _C_Declaratie D "
                                    "on D.IdDeclaratie = F.IdDeclaratie where D.Tip = '394'")).toInt(),
              2);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_Declaratia300_Detail F inner join _C_Declaratie D "
                                    "on D.IdDeclaratie = F.IdDeclaratie where D.Tip = '300'")).toInt(),
              1);
    // The D394 declares the demo pharmacy's sales of the month as loaded:
    // two acts, 1090 + 545 at 9 % and 2380 + 1190 at 19 % gross, of which
    // the bases 1500 and 3000.
    EXPECT_EQ(scalar(QStringLiteral("select sum(A.NrBonuri) from _C_Declaratia394VanzariAMEF A inner join _C_Declaratie D "
                                    "on D.IdDeclaratie = A.IdDeclaratie where D.Tip = '394'")).toInt(),
              2);
    EXPECT_EQ(scalar(QStringLiteral("select cast(sum(A.Baza) as integer) from _C_Declaratia394VanzariAMEFDetail A "
                                    "inner join _C_Declaratie D on D.IdDeclaratie = A.IdDeclaratie where D.Tip = '394'")).toInt(),
              4500);
}

TEST_P(ReturnScreensTest, ANewD394CopiesTheIdentificationNotTheDatesAndBringsItsLines)
{
    auto* f = open<TFFDeclaratia394>("acDeclaratia394");
    ASSERT_NE(f, nullptr);
    TFBODeclaratia394* bo = f->Declaratie();
    EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    ds::DataSet* m = bo->Master();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(m->fieldByName(QStringLiteral("Societate"))->asString(),
              scalar(QStringLiteral("select min(Societate) from _C_Declaratie where Tip = '394'")).toString());
    EXPECT_EQ(m->fieldByName(QStringLiteral("Nume"))->asString(), QStringLiteral("Popescu"));
    EXPECT_TRUE(m->fieldByName(QStringLiteral("StartDate"))->isNull());
    EXPECT_TRUE(m->fieldByName(QStringLiteral("EndDate"))->isNull());
    EXPECT_EQ(m->fieldByName(QStringLiteral("Anul"))->asInteger(), scalar(QStringLiteral("select getdate()")).toDate().year());

    // Saving without a period (Delete pressed in its box) is refused with
    // the header's first check.
    auto* period = pv::test::Control<QComboBox>(f, "cbPerioada");
    ASSERT_NE(period, nullptr);
    period->setFocus();
    QTest::keyClick(period, Qt::Key_Delete);
    EXPECT_TRUE(m->fieldByName(QStringLiteral("Perioada"))->isNull());
    messages.clear();
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(messages.join(QLatin1Char('|')).contains(QStringLiteral("Selectati perioada declaratiei!")))
        << messages.join(QLatin1Char('|')).toStdString();

    // A quarter ending with this month.
    ASSERT_TRUE(pv::test::Pick(f, "cbPerioada", QStringLiteral("T - Trimestrial")));
    ASSERT_TRUE(pv::test::Pick(f, "cbLuna", QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0'))));
    EXPECT_EQ(m->fieldByName(QStringLiteral("EndDate"))->asDateTime().date(),
              QDate(m->fieldByName(QStringLiteral("Anul"))->asInteger(), today.month(), 1).addMonths(1).addDays(-1));
    EXPECT_EQ(m->fieldByName(QStringLiteral("StartDate"))->asDateTime().date(),
              QDate(m->fieldByName(QStringLiteral("Anul"))->asInteger(), today.month(), 1).addMonths(-2));
    messages.clear();
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    const QVariant id = m->fieldByName(QStringLiteral("IdDeclaratie"))->value();
    ASSERT_EQ(scalar(QStringLiteral("select count(*) from _C_Declaratie where IdDeclaratie = :i"),
                     db::params({{QStringLiteral("i"), id}})).toInt(),
              1)
        << messages.join(QLatin1Char('|')).toStdString();

    // "Readuce facturi": the demo's invoices of the quarter.
    ASSERT_TRUE(pv::test::Click(f, "btnReaduceFacturi"));
    const int lines = scalar(QStringLiteral("select count(*) from _C_Declaratia394_Facturi where IdDeclaratie = :i"),
                             db::params({{QStringLiteral("i"), id}})).toInt();
    EXPECT_GE(lines, 2);
    EXPECT_EQ(bo->Detail()->recordCount(), lines);
    // Each line names its document's first note: the notes carry the IdDoc
    // of the document's posting link.
    const auto noted = programConnection().select(
        QStringLiteral("select L.IdAccountingNote, (select min(N.IdAccountingNote) from _C_DocXDocument X "
                       "inner join _C_AccountingNote_All N on N.IdDoc = X.IdDoc where X.IdSpatiu = L.IdSpatiu "
                       "and X.IdDocument = L.IdDocument and X.IdAlocare is null) from _C_Declaratia394_Facturi L "
                       "where L.IdDeclaratie = :i"),
        db::params({{QStringLiteral("i"), id}}));
    int withNote = 0;
    for (const auto& r : noted.rows) {
        EXPECT_EQ(r[0].isNull() ? -1 : r[0].toInt(), r[1].isNull() ? -1 : r[1].toInt());
        withNote += r[1].isNull() ? 0 : 1;
    }
    EXPECT_GT(withNote, 0) << "the demo's posted invoices";
}

TEST_P(ReturnScreensTest, AReloadAsksAndKeepsOrSavesTheUnsavedEdits)
{
    auto* f = open<TFFDeclaratia394>("acDeclaratia394");
    ASSERT_NE(f, nullptr);
    goToDemoReturn(f, QStringLiteral("394"));
    TFBODeclaratia394* bo = f->Declaratie();
    const QVariant id = bo->Master()->fieldByName(QStringLiteral("IdDeclaratie"))->value();
    auto* grid = f->findChild<wdg::DBGrid*>(QStringLiteral("grdAlteValori"));
    ASSERT_NE(grid, nullptr);
    const auto saved = [&] {
        return scalar(QStringLiteral("select NrFacturi_Terti from _C_Declaratia394AlteValori where IdDeclaratie = :i"),
                      db::params({{QStringLiteral("i"), id}}));
    };
    ASSERT_EQ(bo->Side("AlteValori")->recordCount(), 1);
    auto* tabs = f->findChild<QTabWidget*>(QStringLiteral("pcTabs"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_TRUE(pv::test::ClickTab(tabs, 3)); // "Valori globale"

    // No to the question: nothing happens, the edit stays unsaved.
    ASSERT_TRUE(pv::test::TypeInCell(grid, 0, "NrFacturi_Terti", QStringLiteral("7")));
    answer = [](const MessageRequest&) { return MessageButton::No; };
    ASSERT_TRUE(pv::test::Click(f, "btnReaduceAlteValori"));
    EXPECT_EQ(bo->Side("AlteValori")->fieldByName(QStringLiteral("NrFacturi_Terti"))->asInteger(), 7);
    EXPECT_EQ(saved().toInt(), 0);

    // Yes to the reload, Cancel to the pending edits: still kept.
    answer = [](const MessageRequest& r) {
        return r.buttons == MessageButtons::YesNoCancel ? MessageButton::Cancel : MessageButton::Yes;
    };
    ASSERT_TRUE(pv::test::Click(f, "btnReaduceAlteValori"));
    EXPECT_EQ(bo->Side("AlteValori")->fieldByName(QStringLiteral("NrFacturi_Terti"))->asInteger(), 7);

    // Yes and Yes: the edit is saved, then the reload rewrites the row.
    answer = [](const MessageRequest&) { return MessageButton::Yes; };
    messages.clear();
    ASSERT_TRUE(pv::test::Click(f, "btnReaduceAlteValori"));
    EXPECT_EQ(messages.size(), 2) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(bo->HasChanges());
    EXPECT_EQ(saved().toInt(), 0); // the database's own count again

    // A row check on a side table: a cancelled series typed on its page
    // (Insert in its grid) with the type "a" is refused when saved.
    auto* cancelled = f->findChild<wdg::DBGrid*>(QStringLiteral("grdSeriiAnulate"));
    ASSERT_NE(cancelled, nullptr);
    for (QWidget* w = cancelled; w; w = w->parentWidget())
        if (tabs->indexOf(w) >= 0)
            pv::test::ClickTab(tabs, tabs->indexOf(w));
    ASSERT_TRUE(cancelled->isVisible());
    const int before = bo->Side("SeriiAnulate")->recordCount();
    cancelled->setFocus();
    QTest::keyClick(cancelled, Qt::Key_Insert);
    ASSERT_EQ(cancelled->model()->rowCount(), before + 1);
    const int row = cancelled->currentIndex().row();
    ASSERT_TRUE(pv::test::TypeInCell(cancelled, row, "Seria", QStringLiteral("FX")));
    ASSERT_TRUE(pv::test::TypeInCell(cancelled, row, "Numar", QStringLiteral("12")));
    ASSERT_TRUE(pv::test::TypeInCell(cancelled, row, "Tip", QStringLiteral("a")));
    messages.clear();
    f->ActionList1Update();
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(messages.contains(QStringLiteral("Alegeti tipul anularii (A sau S)!"))) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_Declaratia394ASeriiFacturiAnulate where IdDeclaratie = :i and Seria = 'FX'"),
                     db::params({{QStringLiteral("i"), id}})).toInt(),
              0);
}

TEST_P(ReturnScreensTest, AD300CellMovesTheDerivedOnesUntilTheScreenCancels)
{
    auto* f = open<TFFDeclaratieXdp>("acDeclaratia300");
    ASSERT_NE(f, nullptr);
    goToDemoReturn(f, QStringLiteral("300"));
    TFBODeclaratieXdp* bo = f->Declaratie();
    const QVariant id = bo->Master()->fieldByName(QStringLiteral("IdDeclaratie"))->value();
    ds::DataSet* d = bo->Detail();
    ASSERT_EQ(d->recordCount(), 1);
    const qint64 before = d->fieldByName(QStringLiteral("R22_2"))->value().toLongLong();
    const qint64 base = d->fieldByName(QStringLiteral("R22_1"))->value().toLongLong();
    const int rate = pv::ledger::StandardVatRate(bo->Master()->fieldByName(QStringLiteral("StartDate"))->asDateTime().date());
    ASSERT_TRUE(pv::test::TypeInCell(f->DBGrid2(), 0, "R22_1", QString::number(base + 1000)));
    pv::test::ClickCell(f->DBGrid2(), 0, 0); // the cell left: the derived ones follow
    // The invoices' VAT and that of 1000 more at the standard rate.
    EXPECT_EQ(d->fieldByName(QStringLiteral("R22_2"))->value().toLongLong(),
              before + (Money::fromInt(1000) * Money::fromInt(rate) / Money::fromInt(100)).wholeLei().raw() / Money::Scale);
    EXPECT_NE(d->fieldByName(QStringLiteral("R22_2"))->value().toLongLong(), before);
    // Nothing is in the database yet, and the screen's cancel undoes it all.
    EXPECT_EQ(scalar(QStringLiteral("select R22_1 from _C_Declaratia300_Detail where IdDeclaratie = :i"),
                     db::params({{QStringLiteral("i"), id}})).toLongLong(),
              base);
    f->ActionList1Update();
    EXPECT_TRUE(pv::test::ClickAction(f, "acAnuleaza"));
    EXPECT_EQ(d->fieldByName(QStringLiteral("R22_1"))->value().toLongLong(), base);
    EXPECT_EQ(d->fieldByName(QStringLiteral("R22_2"))->value().toLongLong(), before);
}

TEST_P(ReturnScreensTest, AD390LineTypedByHandBelongsToItsReturn)
{
    auto* f = open<TFFDeclaratieXdp>("acDeclaratia390");
    ASSERT_NE(f, nullptr);
    TFBODeclaratieXdp* bo = f->Declaratie();
    EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    ds::DataSet* m = bo->Master();
    // No period until both dates are typed; the end gives year and month.
    EXPECT_TRUE(m->fieldByName(QStringLiteral("Anul"))->isNull());
    ASSERT_TRUE(pv::test::PickDate(f, "edStartDate", QDate(2024, 3, 1)));
    EXPECT_TRUE(m->fieldByName(QStringLiteral("Anul"))->isNull());
    ASSERT_TRUE(pv::test::PickDate(f, "edEndDate", QDate(2024, 3, 31)));
    EXPECT_EQ(m->fieldByName(QStringLiteral("Anul"))->asInteger(), 2024);
    EXPECT_EQ(m->fieldByName(QStringLiteral("Luna"))->asInteger(), 3);
    // The first D390: nothing to copy the identification from.
    for (const auto& [editor, text] : {std::pair{"edCodFiscal", "RO14399840"}, std::pair{"edSocietate", "Demo SRL"},
                                       std::pair{"edDomiciliu", "Brasov"}, std::pair{"edNume", "Pop"},
                                       std::pair{"edPrenume", "Ana"}, std::pair{"edFunctie", "Administrator"}})
        ASSERT_TRUE(pv::test::Type(f, editor, QLatin1String(text)));
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    const QVariant id = m->fieldByName(QStringLiteral("IdDeclaratie"))->value();
    ASSERT_FALSE(id.isNull());
    EXPECT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
    ds::DataSet* d = bo->Detail();
    ASSERT_EQ(d->recordCount(), 1) << messages.join(QLatin1Char('|')).toStdString();
    const int row = f->DBGrid2()->currentIndex().row();
    ASSERT_TRUE(pv::test::TypeInCell(f->DBGrid2(), row, "TipOperatiune", QStringLiteral("P")));
    ASSERT_TRUE(pv::test::TypeInCell(f->DBGrid2(), row, "DenumireOperator", QStringLiteral("Servicii Wien GmbH")));
    ASSERT_TRUE(pv::test::TypeInCell(f->DBGrid2(), row, "BazaImpozitare", QStringLiteral("1200")));
    f->ActionList1Update();
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_Declaratia390_Detail where IdDeclaratie = :i "
                                    "and DenumireOperator = 'Servicii Wien GmbH'"),
                     db::params({{QStringLiteral("i"), id}})).toInt(),
              1)
        << messages.join(QLatin1Char('|')).toStdString();
}

// A D390 of a month without intra-community operations: "Salveaza XML"
// writes no file and says there is nothing to declare, as a message, not
// as a program error offered for a report.
TEST_P(ReturnScreensTest, AD390WithNothingToDeclareIsNotWrittenAndTheUserIsTold)
{
    QTemporaryDir out;
    ReturnFileQuestion previous =
        SetReturnFileQuestion([&](const QString&, const QString&) { return out.filePath(QStringLiteral("martie.xdp")); });
    struct Restore {
        ReturnFileQuestion q;
        ~Restore() { SetReturnFileQuestion(std::move(q)); }
    } restore{std::move(previous)};
    auto* f = open<TFFDeclaratieXdp>("acDeclaratia390");
    ASSERT_NE(f, nullptr);
    newD390(f, QDate(2024, 3, 1), QDate(2024, 3, 31));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    ASSERT_TRUE(pv::test::ClickAction(f, "acRefreshDate"));
    messages.clear();
    modals.clear();
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveazaXML"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Perioada 01/03/2024 - 31/03/2024 nu are operatiuni intracomunitare: "
                                                   "declaratia 390 nu are nimic de declarat si nu se scrie")});
    EXPECT_TRUE(modals.isEmpty()) << modals.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("martie.xdp"))));
    EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("martie.pdf"))));
}

// D390's call-off stock typed on the return: a transfer (A) and a change
// of acquirer (B, reason 1) whose new acquirer is asked for; with an
// operation typed beside them, the file written from the screen holds both
// "cos" elements and validates against the authority's schema.
TEST_P(ReturnScreensTest, AD390CallOffStockIsTypedCheckedAndWritten)
{
    programConnection().execute(QStringLiteral("insert into _Tara (IdTara, Nume, Cod) values (9401, 'Austria', 'AT'), "
                                               "(9402, 'Grecia', 'GR')"));
    QTemporaryDir program, out;
    ReturnFileQuestion previous = SetReturnFileQuestion([&](const QString&, const QString&) { return out.filePath(QStringLiteral("d390")); });
    struct Restore {
        ReturnFileQuestion q;
        ~Restore() { SetReturnFileQuestion(std::move(q)); }
    } restore{std::move(previous)};
    d112::DeclarationOpener opener = d112::setDeclarationOpener([](const QString&) {});
    auto* f = open<TFFDeclaratieXdp>("acDeclaratia390");
    ASSERT_NE(f, nullptr);
    FBODictionary()->setProgramDir(program.path());
    TFBODeclaratieXdp* bo = f->Declaratie();
    newD390(f, QDate(2026, 3, 1), QDate(2026, 3, 31));
    ASSERT_FALSE(HasFatalFailure());
    auto* grid = f->findChild<wdg::DBGrid*>(QStringLiteral("grdCos"));
    ASSERT_NE(grid, nullptr);
    ds::DataSet* cos = bo->Component<ds::DataSet>(QStringLiteral("Cos"));
    ASSERT_NE(cos, nullptr);
    const auto row = [&](const char* tip, const char* country, const char* code) {
        // The next cell's editor that Enter opened is left first.
        grid->commitEditor();
        grid->setFocus();
        // Down past the last row appends (Insert would insert above it).
        QTest::keyClick(grid, cos->isEmpty() ? Qt::Key_Insert : Qt::Key_Down);
        const int r = grid->currentIndex().row();
        EXPECT_TRUE(pv::test::TypeInCell(grid, r, "Tip", QLatin1String(tip)));
        EXPECT_TRUE(pv::test::PickInCell(grid, r, "TaraM1", QLatin1String(country)));
        EXPECT_TRUE(pv::test::TypeInCell(grid, r, "CodM1", QLatin1String(code)));
        return r;
    };
    row("a", "Austria", "U12345678");
    const int change = row("B", "Grecia", "094012345");
    ASSERT_TRUE(pv::test::TypeInCell(grid, change, "Motiv", QStringLiteral("1")));
    messages.clear();
    f->ActionList1Update();
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(messages.contains(QStringLiteral("Completati statul membru si codul noului destinatar!")))
        << messages.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(pv::test::PickInCell(grid, change, "TaraM2", QStringLiteral("Austria")));
    ASSERT_TRUE(pv::test::TypeInCell(grid, change, "CodM2", QStringLiteral("U87654321")));
    messages.clear();
    f->ActionList1Update();
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    ASSERT_FALSE(bo->HasChanges()) << messages.join(QLatin1Char('|')).toStdString();
    const QVariant id = bo->Master()->fieldByName(QStringLiteral("IdDeclaratie"))->value();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_Declaratia390_Cos where IdDeclaratie = :i"),
                     db::params({{QStringLiteral("i"), id}})).toInt(), 2);
    EXPECT_EQ(cos->recordCount(), 2);
    // A row the recomputation filled from delivery notes, corrected by the
    // user, becomes the user's: the next recomputation keeps it.
    programConnection().execute(QStringLiteral("update _C_Declaratia390_Cos set IsDinDocumente = 1 where IdDeclaratie = :i and Tip = 'A'"),
                                db::params({{QStringLiteral("i"), id}}));
    ASSERT_TRUE(pv::test::TypeInCell(grid, 0, "CodM1", QStringLiteral("U11223344")));
    f->ActionList1Update();
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    ASSERT_FALSE(bo->HasChanges()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_Declaratia390_Cos where IdDeclaratie = :i and IsDinDocumente = 1"),
                     db::params({{QStringLiteral("i"), id}})).toInt(), 0);
    // The supply itself, typed as a line.
    EXPECT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
    const int line = f->DBGrid2()->currentIndex().row();
    ASSERT_TRUE(pv::test::TypeInCell(f->DBGrid2(), line, "TipOperatiune", QStringLiteral("L")));
    ASSERT_TRUE(pv::test::PickInCell(f->DBGrid2(), line, "Tara", QStringLiteral("Austria")));
    ASSERT_TRUE(pv::test::TypeInCell(f->DBGrid2(), line, "CodOperator", QStringLiteral("ATU12345678")));
    ASSERT_TRUE(pv::test::TypeInCell(f->DBGrid2(), line, "DenumireOperator", QStringLiteral("Wien Handel GmbH")));
    ASSERT_TRUE(pv::test::TypeInCell(f->DBGrid2(), line, "BazaImpozitare", QStringLiteral("4200")));
    f->ActionList1Update();
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    ASSERT_FALSE(bo->HasChanges()) << messages.join(QLatin1Char('|')).toStdString();

    messages.clear();
    ASSERT_TRUE(pv::test::Click(f, "btnSalveazaXML"));
    QFile file(out.filePath(QStringLiteral("d390.xdp")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << messages.join(QLatin1Char('|')).toStdString();
    const QByteArray xdp = file.readAll();
    EXPECT_EQ(pv::test::SchemaErrors(QStringLiteral("d390-2021"), xdp), QStringList()) << xdp.toStdString();
    QXmlStreamReader r(xdp);
    QStringList got;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("cos")) {
            QStringList parts;
            for (const auto& a : r.attributes())
                parts << a.name().toString() + QLatin1Char('=') + a.value().toString();
            got << parts.join(QLatin1Char(' '));
        }
    }
    EXPECT_EQ(got, (QStringList{QStringLiteral("tip=A tara_m1=AT cod_m1=U11223344"),
                                QStringLiteral("tip=B tara_m1=EL cod_m1=094012345 motiv=1 tara_m2=AT cod_m2=U87654321")}));
    EXPECT_TRUE(xdp.contains("<operatie tip=\"L\" tara=\"AT\" codO=\"U12345678\" denO=\"Wien Handel GmbH\" baza=\"4200\"/>"))
        << xdp.toStdString();
    d112::setDeclarationOpener(std::move(opener));
}

TEST_P(ReturnScreensTest, TheXdpFileGoesBesideTheAuthorityFormAndItsAbsenceIsSaid)
{
    QTemporaryDir program, out;
    QString chosen;
    ReturnFileQuestion previous = SetReturnFileQuestion([&](const QString& filter, const QString&) {
        EXPECT_EQ(filter, QStringLiteral("xdp file|*.xdp"));
        return chosen;
    });
    struct Restore {
        ReturnFileQuestion q;
        ~Restore() { SetReturnFileQuestion(std::move(q)); }
    } restore{std::move(previous)};
    QStringList opened;
    d112::DeclarationOpener opener = d112::setDeclarationOpener([&](const QString& file) { opened << file; });

    auto* f = open<TFFDeclaratieXdp>("acDeclaratia300");
    ASSERT_NE(f, nullptr);
    ASSERT_NE(FBODictionary(), nullptr);
    FBODictionary()->setProgramDir(program.path());
    goToDemoReturn(f, QStringLiteral("300"));

    // No form in <program>/xml: the file is written and the user told.
    chosen = out.filePath(QStringLiteral("iulie"));
    messages.clear();
    ASSERT_TRUE(pv::test::Click(f, "btnSalveazaXML"));
    EXPECT_TRUE(QFile::exists(out.filePath(QStringLiteral("iulie.xdp"))));
    EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("D300.pdf"))));
    EXPECT_TRUE(messages.join(QLatin1Char('|')).contains(QStringLiteral("D300.pdf"))) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(opened.value(0), out.filePath(QStringLiteral("iulie.xdp")));

    // With the form: a copy beside the file, named after it; an existing
    // copy is kept; the user is told the file's name and place.
    QDir(program.path()).mkpath(QStringLiteral("xml"));
    {
        QFile form(program.filePath(QStringLiteral("xml/D300.pdf")));
        ASSERT_TRUE(form.open(QIODevice::WriteOnly));
        form.write("%PDF-form");
    }
    chosen = out.filePath(QStringLiteral("august.xdp"));
    messages.clear();
    ASSERT_TRUE(pv::test::Click(f, "btnSalveazaXML"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Fisierul a fost scris: ") +
                                    QDir::toNativeSeparators(out.filePath(QStringLiteral("august.xdp")))});
    QFile copy(out.filePath(QStringLiteral("august.pdf")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("%PDF-form"));
    d112::setDeclarationOpener(std::move(opener));
}

TEST_P(ReturnScreensTest, AD392OfLastYearItsVariantsAndItsFile)
{
    QTemporaryDir out;
    const QString chosen = out.filePath(QStringLiteral("D392"));
    ReturnFileQuestion previous = SetReturnFileQuestion([&](const QString& filter, const QString&) {
        EXPECT_EQ(filter, QStringLiteral("Text file|*.txt"));
        return chosen;
    });
    struct Restore {
        ReturnFileQuestion q;
        ~Restore() { SetReturnFileQuestion(std::move(q)); }
    } restore{std::move(previous)};
    auto* f = open<TFFDeclaratia392>("acDeclaratia392");
    ASSERT_NE(f, nullptr);
    TFBODeclaratia392* bo = f->Declaratie();
    ASSERT_NE(bo, nullptr);
    f->ActionList1Update();
    ASSERT_TRUE(f->acNewMaster()->isVisible() && f->acNewMaster()->isEnabled())
        << f->acNewMaster()->isVisible() << f->acNewMaster()->isEnabled() << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    ds::DataSet* m = bo->Master();
    const int year = scalar(QStringLiteral("select getdate()")).toDate().year() - 1;
    EXPECT_EQ(m->fieldByName(QStringLiteral("Anul"))->asInteger(), year);
    EXPECT_EQ(m->fieldByName(QStringLiteral("StartDate"))->asDateTime().date(), QDate(year, 1, 1));
    EXPECT_EQ(m->fieldByName(QStringLiteral("EndDate"))->asDateTime().date(), QDate(year, 12, 31));
    ds::DataSet* d = bo->Detail();
    ASSERT_EQ(d->recordCount(), 1);
    EXPECT_EQ(d->fieldByName(QStringLiteral("IsTipA"))->asInteger(), 1);
    for (const auto& [editor, text] : {std::pair{"edCodFiscal", "14399840"}, std::pair{"edSocietate", "Demo, SRL"},
                                       std::pair{"edDomiciliu", "Brasov"}, std::pair{"edNume", "Pop"},
                                       std::pair{"edPrenume", "Ana"}, std::pair{"edFunctie", "Administrator"},
                                       std::pair{"edCifraAfaceri", "100"}, std::pair{"edLivrari1Val", "7"},
                                       std::pair{"edLivrari1TVA", "2"}})
        ASSERT_TRUE(pv::test::Type(f, editor, QLatin1String(text))) << editor << messages.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(pv::test::Pick(f, "cbCAEN", QStringLiteral("4690")));
    EXPECT_EQ(m->fieldByName(QStringLiteral("CodCAEN"))->asString(), QStringLiteral("4690"));
    // Variant B ("392 B" clicked): the supplies' VAT goes, the acquisitions show.
    EXPECT_FALSE(f->findChild<QWidget*>(QStringLiteral("gbAchizitii"))->isVisible());
    auto* variant = pv::test::Control<wdg::DBRadioGroup>(f, "rgTip");
    ASSERT_TRUE(variant && variant->count() == 2);
    QTest::mouseClick(variant->button(1), Qt::LeftButton);
    EXPECT_EQ(d->fieldByName(QStringLiteral("IsTipA"))->asInteger(), 0);
    EXPECT_TRUE(d->fieldByName(QStringLiteral("Livrari1TVA"))->isNull());
    EXPECT_TRUE(f->findChild<QWidget*>(QStringLiteral("gbAchizitii"))->isVisible());
    messages.clear();
    ASSERT_TRUE(pv::test::Click(f, "btnSalveazaFisier"));
    QFile file(out.filePath(QStringLiteral("D392.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << messages.join(QLatin1Char('|')).toStdString();
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith(QStringLiteral("392,%1,14399840,4690,##,#X#,100,7,,0,,0,0,0\r\n").arg(year).toLatin1()))
        << text.toStdString();
    EXPECT_TRUE(text.contains("##,#Demo; SRL#,#Brasov#"));
    // Where the file is, said to the user.
    EXPECT_TRUE(messages.join(QLatin1Char('|')).contains(out.filePath(QStringLiteral("D392.txt"))))
        << messages.join(QLatin1Char('|')).toStdString();
}

PV_INSTANTIATE_DB_TEST(ReturnScreensTest);

} // namespace
