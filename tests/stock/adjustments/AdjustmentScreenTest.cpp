// A stock adjustment report's screen on the demo company, as the user
// works it: opened from its command, the location picked in the head, a
// line added from the stock picker, confirmed by the box and saved; the
// demo's posting template makes its note in the save.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "framework/data/MessageHook.h"
#include "platform/db/Money.h"
#include "framework/documents/FStocOut.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "stock/adjustments/BODocPV.h"
#include "stock/adjustments/FDocPV.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/FilterClientDataset.h"
#include "stock/database/AdjustmentKinds.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/UserInput.h"
#include "tests/support/Said.h"
#include "framework/data/DataSetUtils.h"
#include "shell/ExceptionHook.h"

using namespace pv;

namespace {

// Drives the adjustment screens through real widget input and checks each outcome in the form's
// data sets, in the database or on the printed page. Modal dialogs and messages are answered by
// scoped hooks, which have to be in place before the click that raises them. Two tests work one
// document from new to confirmed and compare stock on hand before and after; the last one opens a
// screen for each registered adjustment kind. The stock comparisons rest on sorted text rows
// without entry ids, so an entry that was removed and made again still compares equal.
class AdjustmentScreenTest : public pv::test::ScreenTest {};

// Searches all descendants of the form and returns the first combo bound to the field, or null
// when there is none, so callers assert on the result before using it.
wdg::DBLookupCombo* lookupOf(QWidget* form, const QString& field)
{
    for (auto* combo : form->findChildren<wdg::DBLookupCombo*>())
        if (combo->dataField() == field)
            return combo;
    return nullptr;
}

// A number whatever type the engine returns it in.
double amountOf(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toDouble() : v.toDouble();
}

} // namespace

TEST_P(AdjustmentScreenTest, AMinusCorrectionIsPickedConfirmedAndPostedFromItsScreen)
{
    auto* f = openScreen<TFFDocPV>(QStringLiteral("acPVCorectieMinus"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBODocPV*>(f->BO);
    ASSERT_NE(bo, nullptr);
    // The toner total is read before anything is touched, so the later check is on the difference
    // of 3 and does not depend on how much the demo data holds.
    const double before = amountOf(programConnection()
                              .scalar(QStringLiteral("select cast(sum(ES.CantUV) as numeric(19,4)) from _ElemStoc ES inner join _ElemTranzactie ET "
                                                     "on ET.IdSpatiu = ES.IdSpatiu and ET.IdElemTran = ES.IdElemTran "
                                                     "inner join _Produs P on P.IdProdus = ET.IdProdus "
                                                     "where P.CodProdus = 'DEMO-TON'")));
    // Strictly more than the 3 units taken below, so some toner is still on hand after the
    // confirmation.
    ASSERT_GT(before, 3.0) << "the demo company holds toner";

    mainForm().show();
    f->show();
    ASSERT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    ASSERT_TRUE(pv::test::PickDate(f, "edDataDocument", QDate::currentDate()));
    // No line before a location: the lines' "Adauga" is refused (the
    // click's error goes to the error box, as the application sends it).
    {
        pv::test::Said said;
        try {
            pv::test::ClickAction(f, "acAddDetail");
        } catch (...) {
            // Must run inside the catch block: it takes no argument and works on the exception
            // currently being handled.
            HandleCurrentException();
        }
        EXPECT_EQ(said.lines, QStringList{QStringLiteral("Alegeti o gestiune!")});
    }
    wdg::DBLookupCombo* location = lookupOf(f, QStringLiteral("Gestiune"));
    ASSERT_NE(location, nullptr) << "the head shows the location";
    static_cast<QComboBox*>(location)->showPopup();
    const int row = location->findText(QStringLiteral("Gestiune materiale"));
    // findText gives -1 when the text is not in the list, which would otherwise be passed on as a
    // row to click.
    ASSERT_GE(row, 0);
    pv::test::ClickCell(location->view(), row, 0);
    // Return commits the row that was clicked, and the events are then processed so that the
    // choice has reached the head's IdGestiune field before it is read.
    QTest::keyClick(location->view(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(bo->Master()->fieldByName(QStringLiteral("IdGestiune"))->asInteger(), 1);

    bool added = false;
    {
        // Set before the click on acAddDetail, since that click opens the picker. The line is
        // added by the picker's own button, so the dialog can be closed as rejected afterwards.
        // Any other dialog is rejected too, which leaves `added` false and fails the test.
        ScopedModalHook hook([&](QDialog& dialog) {
            auto* picker = qobject_cast<TFFStocOut*>(&dialog);
            if (!picker)
                return int(QDialog::Rejected);
            pv::test::TypeOver(picker->edProdus(), QStringLiteral("Toner"));
            ds::DataSet* stock = bo->spStock();
            EXPECT_FALSE(stock->isEmpty()) << "the list shows the location's toner";
            pv::test::TypeInto(picker->edCant(), QStringLiteral("3"));
            QTest::mouseClick(picker->btnAdauga(), Qt::LeftButton);
            // Counted while the picker is still open: the button itself has to add the line, not
            // the closing of the dialog.
            added = bo->Detail()->recordCount() == 1;
            return int(QDialog::Rejected);
        });
        ASSERT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
    }
    ASSERT_TRUE(added);
    // The price behind the amounts checked on the printed page: 3 units at 120.0000 make the total
    // of 360.00.
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("PretDoc"))->asFloat(), 120.0);

    // The id is taken now so that the saved rows can be looked up in the database, independently
    // of what the form shows.
    const int document = bo->CurrentIdDocument();
    QStringList said;
    ScopedMessageHook messages([&](const MessageRequest& m) {
        said << m.text;
        return MessageButton::Ok;
    });
    EXPECT_TRUE(f->chkConfirmat()->isEnabled());
    QTest::mouseClick(f->chkConfirmat(), Qt::LeftButton);
    // At this point the tick is checked only in the head's data set; the database row is checked
    // after the save.
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IsConfirmat"))->asInteger(), 1);
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    // Nothing may stay pending after the save.
    EXPECT_FALSE(f->BO->HasChanges());
    EXPECT_EQ(rows(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(document)),
              QStringList{QStringLiteral("1")});
    const double after = amountOf(programConnection()
                             .scalar(QStringLiteral("select cast(sum(ES.CantUV) as numeric(19,4)) from _ElemStoc ES inner join _ElemTranzactie ET "
                                                    "on ET.IdSpatiu = ES.IdSpatiu and ET.IdElemTran = ES.IdElemTran "
                                                    "inner join _Produs P on P.IdProdus = ET.IdProdus "
                                                    "where P.CodProdus = 'DEMO-TON'")));
    EXPECT_DOUBLE_EQ(after, before - 3);
    // The note of the demo's template: 607 = 371 of 360.00.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from _C_DocXDocument X inner join _C_AccountingNote_All N on N.IdDoc = X.IdDoc "
                                  "where X.IdDocument = %1")
                       .arg(document)),
              QStringList{QStringLiteral("1")});

    // "Tiparire": the report titled by the document's type, with the unit,
    // the line and its value.
    pv::test::PrintCapture printed(common(), QStringLiteral(PV_APP_REPORTS));
    // Emptied so that the next check covers only the messages raised by printing.
    said.clear();
    ASSERT_TRUE(pv::test::PressActionButton(f, f->acTiparire()));
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(printed.texts.size(), 1);
    // From here on `pv` is the printed text. A qualified pv:: would still find the namespace,
    // because lookup before :: ignores variables.
    const QString& pv = printed.texts[0];
    for (const char* shown : {"PV Corectie cantitate minus", "Porvento Demo SRL", "Toner", "Gestiune materiale",
                              "3.000 120.0000", "Total 360.00", "Întocmit"})
        EXPECT_TRUE(pv.contains(QString::fromUtf8(shown))) << shown << "\n" << pv.toStdString();
}

// The goods on hand of every own location: location, stock location,
// product, batch, date, cost and quantity (ids left out: an entry made
// again has a new one).
QStringList stockOfEveryLocation(db::Connection& con)
{
    QStringList out;
    // Each row becomes seven fields parted by bars, numbered 0 to 6, and the location change test
    // cuts them by position, so their order matters. Cost has 4 decimals and quantity 3, which
    // makes equal amounts equal text. Entries at zero are left out, so a batch that is used up
    // simply disappears from the list.
    for (const auto& r : con.select(QStringLiteral("select ET.IdSpatiu, ET.IdGestiune, ET.IdProdus, ET.Lot, ET.BBD, ET.Cost, "
                                                   "ES.CantUV from _ElemStoc ES inner join _ElemTranzactie ET "
                                                   "on ET.IdSpatiu = ES.IdSpatiu and ET.IdElemTran = ES.IdElemTran "
                                                   "where ES.CantUV <> 0"))
                             .rows)
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                   .arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(),
                        r[4].toDateTime().date().toString(Qt::ISODate), QString::number(amountOf(r[5]), 'f', 4),
                        QString::number(amountOf(r[6]), 'f', 3));
    // The query sets no order, so the rows are sorted here to make two snapshots comparable.
    out.sort();
    return out;
}
// One row to a line, so that a failed comparison shows which rows differ.
std::string shown(const QStringList& rows) { return rows.join(QLatin1Char('\n')).toStdString(); }

// A location change to another own location, worked on its screen: the
// picked batch leaves the head's location and comes in at the other own
// location, in the stock location chosen there, at the same cost, batch and
// date; unconfirming puts both locations back as they were, and is refused
// once the goods brought in have been used there.
TEST_P(AdjustmentScreenTest, ALocationChangeMovesGoodsToAnotherOwnLocationAndBack)
{
    auto& con = programConnection();
    // The second own location and its stock location are added before the screen is opened, so
    // that the new side of the line can name them.
    con.execute(QStringLiteral("insert into _PunctLucruPropriu (IdSpatiu, Nume) values (2, 'Depozit Arad')"));
    con.execute(QStringLiteral("insert into _Gestiune (IdGestiune, Nume) values (7703, 'Magazie Arad')"));
    // The baseline for the whole test: the expected state after the move is computed from it, and
    // unconfirming has to bring it back exactly.
    const QStringList before = stockOfEveryLocation(con);
    QStringList said;
    ScopedMessageHook messages([&](const MessageRequest& m) {
        said << m.text;
        // Every message is answered with Yes, but its text is kept, so an unexpected question
        // still fails the checks that `said` is empty.
        return MessageButton::Yes;
    });

    auto* f = openScreen<TFFDocPV>(QStringLiteral("acGestiune"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBODocPV*>(f->BO);
    ASSERT_NE(bo, nullptr);
    // Shown: the lines' grid takes typing.
    mainForm().show();
    f->show();
    ASSERT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    ASSERT_TRUE(pv::test::PickDate(f, "edDataDocument", QDate::currentDate()));
    wdg::DBLookupCombo* location = lookupOf(f, QStringLiteral("Gestiune"));
    ASSERT_NE(location, nullptr);
    static_cast<QComboBox*>(location)->showPopup();
    const int row = location->findText(QStringLiteral("Gestiune materiale"));
    ASSERT_GE(row, 0);
    pv::test::ClickCell(location->view(), row, 0);
    QTest::keyClick(location->view(), Qt::Key_Return);
    QCoreApplication::processEvents();

    // Two units of the first toner batch the picker offers.
    QString picked;
    {
        ScopedModalHook hook([&](QDialog& dialog) {
            auto* picker = qobject_cast<TFFStocOut*>(&dialog);
            if (!picker)
                return int(QDialog::Rejected);
            pv::test::TypeOver(picker->edProdus(), QStringLiteral("Toner"));
            ds::DataSet* stock = bo->spStock();
            // With no stock listed, `picked` stays empty and the assertion after the dialog
            // reports it.
            if (stock->isEmpty())
                return int(QDialog::Rejected);
            auto text = [stock](const char* name) { return stock->fieldByName(QLatin1String(name))->asString(); };
            // Built to match fields 1 to 5 of a stockOfEveryLocation row: stock location, product,
            // batch, date and cost. The date format and the 4 decimals of the cost have to stay
            // the same as there, or the batch will not be found. It is read from the list's
            // current row before the add button is clicked.
            picked = QStringLiteral("%1|%2|%3|%4|%5")
                         .arg(text("IdGestiune"), text("IdProdus"), text("Lot"),
                              stock->fieldByName(QStringLiteral("BBD"))->value().toDateTime().date().toString(Qt::ISODate),
                              QString::number(stock->fieldByName(QStringLiteral("Cost"))->asFloat(), 'f', 4));
            pv::test::TypeInto(picker->edCant(), QStringLiteral("2"));
            QTest::mouseClick(picker->btnAdauga(), Qt::LeftButton);
            return int(QDialog::Rejected);
        });
        ASSERT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
    }
    ASSERT_FALSE(picked.isEmpty()) << "the picker lists the demo's toner";
    ASSERT_EQ(bo->Detail()->recordCount(), 1);

    // The new side typed in the lines' grid.
    wdg::DBGrid* grid = nullptr;
    // The form may hold several grids; the one wanted is recognised by its LocatieNoua column.
    for (auto* g : f->findChildren<wdg::DBGrid*>())
        if (g->columns().indexOf(QStringLiteral("LocatieNoua")) >= 0)
            grid = g;
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(pv::test::PickInCell(grid, 0, "GestiuneNoua", QStringLiteral("Magazie Arad")));
    ASSERT_TRUE(pv::test::PickInCell(grid, 0, "LocatieNoua", QStringLiteral("Depozit Arad")));
    // The cells were picked by name; leaving the row ends its edit, and the line is then expected
    // to hold the ids behind those names, 7703 and 2.
    pv::test::LeaveRow(grid);
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("IdGestiuneNou"))->asInteger(), 7703);
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("IdLocatieNou"))->asInteger(), 2);

    const int document = bo->CurrentIdDocument();
    // The action update is called directly so that the screen's state is current before the box is
    // ticked. The tick alone is not enough, the save has to follow.
    auto confirmOnScreen = [&] {
        f->ActionList1Update();
        pv::test::Tick(f->chkConfirmat());
        EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    };
    // No save follows here: the callers read the database straight after this click.
    auto unconfirmOnScreen = [&] { EXPECT_TRUE(pv::test::ClickAction(f, "acDeconfirmare")); };
    // What the move should leave: the picked batch two units lower at the
    // head's own location, two units of it at the other one.
    auto moved = [&](const QStringList& from) {
        // Computes the expected rows from an earlier snapshot instead of reading them back, so the
        // result is independent of the code under test.
        QStringList out;
        bool taken = false;
        for (const QString& r : from) {
            const QString entry = r.section(QLatin1Char('|'), 1, 5);
            // Only the first matching row at location 1 is reduced, since several entries can
            // share the same batch, date and cost. For example, 1|1|5|L|2027-01-01|120.0000|10.000
            // gives the entry 1|5|L|2027-01-01|120.0000 and is written back with 8.000.
            if (!taken && r.startsWith(QStringLiteral("1|")) && entry == picked) {
                taken = true;
                const double left = r.section(QLatin1Char('|'), 6, 6).toDouble() - 2;
                // A batch of exactly 2 units leaves no row at all, just as the snapshot leaves out
                // entries at zero.
                if (left > 0)
                    out << r.section(QLatin1Char('|'), 0, 5) + QLatin1Char('|') + QString::number(left, 'f', 3);
            } else {
                out << r;
            }
        }
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // lambda that returns a list.
        EXPECT_TRUE(taken) << "the picked batch is on hand: " << picked.toStdString();
        // Field 0 of `picked`, the old stock location, is replaced by 7703; product, batch, date
        // and cost are carried over unchanged.
        out << QStringLiteral("2|7703|%1|%2|%3|%4|2.000")
                   .arg(picked.section(QLatin1Char('|'), 1, 1), picked.section(QLatin1Char('|'), 2, 2),
                        picked.section(QLatin1Char('|'), 3, 3), picked.section(QLatin1Char('|'), 4, 4));
        // The added row breaks the order, and the snapshot it is compared with is sorted.
        out.sort();
        return out;
    };

    confirmOnScreen();
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(document)),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(shown(stockOfEveryLocation(con)), shown(moved(before)));

    unconfirmOnScreen();
    EXPECT_EQ(rows(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(document)),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(shown(stockOfEveryLocation(con)), shown(before));
    // Unconfirming has to remove the document's stock transactions, not balance them with opposite
    // ones.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from _Tranzactie where IdDocument = %1").arg(document)),
              QStringList{QStringLiteral("0")});

    // Confirmed again; a minus correction at the other location uses one
    // of the units brought in: the move can no longer be undone.
    said.clear();
    confirmOnScreen();
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    const QStringList afterMove = moved(before);
    // Fatal, because the steps below count on the two units being at the other location.
    ASSERT_EQ(shown(stockOfEveryLocation(con)), shown(afterMove));
    // This document belongs to location 2, while the screen works on location 1, so it is written
    // straight into the tables.
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                               "IdTipTran) values (2, 9770001, current_date, 0, 1, 701, 826)"));
    con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, "
                               "IdGestiune, IsNotStock) values (2, 9770002, 9770001, %1, 1, 1, 7703, 0)")
                    .arg(picked.section(QLatin1Char('|'), 1, 1)));
    db::Params used;
    used.set(QStringLiteral("@IdSpatiu"), 2);
    used.set(QStringLiteral("@IdDocument"), 9770001);
    // The procedure takes the one unit out of stock 7703. The check that follows proves that stock
    // really changed, otherwise the refusal below would have no cause.
    con.callProcedure(QStringLiteral("_DoStocTranOut"), used);
    // The new baseline: the refused unconfirming must leave this state, not the one after the
    // move.
    const QStringList afterUse = stockOfEveryLocation(con);
    ASSERT_NE(afterUse, afterMove);
    said.clear();
    {
        // The refusal the screen reports.
        const ApplicationExceptionHandler previous =
            SetApplicationExceptionHandler([&said](const ApplicationError& e) { said << e.message; });
        unconfirmOnScreen();
        // Put back before the block ends, since the temporary handler refers to the local `said`.
        SetApplicationExceptionHandler(previous);
    }
    EXPECT_TRUE(said.join(QLatin1Char('\n')).contains(QStringLiteral("Stocul intrat cu acest document a fost consumat")))
        << said.join(QLatin1Char('\n')).toStdString();
    // The refusal must be complete: the document stays confirmed, and stock at both locations
    // stays as it was after the use.
    EXPECT_EQ(rows(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(document)),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(shown(stockOfEveryLocation(con)), shown(afterUse));
}

TEST_P(AdjustmentScreenTest, EveryKindsScreenOpensFromItsCommandOnItsOwnDocuments)
{
    QStringList said;
    ScopedMessageHook messages([&](const MessageRequest& m) {
        said << m.text;
        return MessageButton::No;
    });
    // Runs over the registered table, so a kind added there is covered without a change here. Each
    // entry supplies both the command to open and the expected form, document class, tag and
    // transaction type.
    for (const stock::AdjustmentKind& k : stock::AdjustmentKinds()) {
        SCOPED_TRACE(k.action);
        auto* f = openScreen<TFFDoc>(QString::fromLatin1(k.action));
        // Fatal for the whole loop: a screen that fails to open ends the test, while the EXPECT
        // checks below let the remaining kinds run.
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(ClassOrKindName(f), QString::fromLatin1(k.form));
        auto* bo = qobject_cast<TFBODoc*>(f->BO);
        ASSERT_NE(bo, nullptr);
        EXPECT_EQ(ClassOrKindName(bo), QString::fromLatin1(k.kind));
        EXPECT_EQ(f->acDeconfirmare()->property("Tag").toInt(), k.actionTag) << "unconfirming follows the command's right";
        // The list holds the kind's demo documents and no other kind's.
        ds::DataSet* m = bo->Master();
        if (!m->isActive()) {
            // Turned off before the open, because the list is opened here without a filter and a
            // message about that would end up in `said`.
            bo->Filter()->SetWarnIfNotFiltered(false);
            m->open();
        }
        for (m->first(); !m->eof(); m->next())
            EXPECT_EQ(m->fieldByName(QStringLiteral("IdTipTran"))->asInteger(), k.idTipTran);
    }
    // Checked once for all kinds, as `said` is not emptied between them.
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
}

// A TEST_P body runs only for the parameters of an instantiation, so without this line none of the
// tests above would be run.
PV_INSTANTIATE_DB_TEST(AdjustmentScreenTest);
