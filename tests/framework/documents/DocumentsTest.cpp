// The document bases' own rules, both engines: the save road and its
// posting chain, numbering, confirmation rights, a confirmed document's
// re-save, duplicates, cost centres, the family of kinds, deleting and the
// external export.
#include <gtest/gtest.h>

#include <QDir>
#include <QListWidget>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QMenu>
#include <QSet>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "framework/data/DictionaryLookups.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/FilterOrderDialog.h"
#include "framework/data/QivError.h"
#include "framework/documents/BODocServ.h"
#include "framework/documents/DocumentHelpers.h"
#include "tests/framework/documents/DocumentTestKinds.h"
#include "framework/documents/forms/FAttributeDocumentView.h"
#include "framework/forms/FLookupForm.h"
#include "tests/support/Said.h"

using namespace pv;

namespace {

class DocumentsTest : public pv::test::DocumentsDbTest {
protected:
    int count(const QString& sql) { return scalar(sql).toInt(); }

    // One optional cost-centre type with the centres "Atelier" (1) and
    // "Birou" (2).
    void addTwoCostCentres()
    {
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _C_TipCentruCost (IdTipCentruCost, Name, IsActiv, IsMandatory, "
                                   "Ordine) values (1, 'Departament', 1, 0, 1)"));
        con.execute(QStringLiteral("insert into _C_CentruCost (IdCentruCost, IdTipCentruCost, Name) "
                                   "values (1, 1, 'Atelier'), (2, 1, 'Birou')"));
        con.execute(QStringLiteral("insert into _C_CentruCostVersiune (IdVersiune, Denumire, DataInceput) "
                                   "values (1, 'V', '2020-01-01 00:00:00')"));
        con.execute(QStringLiteral("insert into _C_CentruCostIstoric (IdCentruCostIstoric, IdCentruCost, IdVersiune, "
                                   "Name, Cod) values (1, 1, 1, 'Atelier', 'AT'), (2, 2, 1, 'Birou', 'BI')"));
    }

    // The line whose `keyField` is `key` clicked on the document's screen, its
    // "Centre de cost" window opened: it must show `shown` (what is
    // allocated and left) and `rowsBefore` rows; the rows {value, centre}
    // typed in it.
    void splitLine(TFBODoc& bo, const char* keyField, const QVariant& key, const QString& shown, int rowsBefore,
                   const QList<QPair<QString, QString>>& rows = {})
    {
        ASSERT_TRUE(test::ClickRow(formOf(bo)->DBGrid2(), keyField, key)) << key.toString().toStdString();
        pressCostCentres(bo, [&](TFFCentreCost& w) {
            EXPECT_TRUE(w.RestText().contains(shown)) << w.RestText().toStdString() << " / " << shown.toStdString();
            wdg::DBGrid* g = w.DBGrid1();
            EXPECT_EQ(g->model()->rowCount(), rowsBefore);
            for (const auto& [value, centre] : rows) {
                const int row = g->model()->rowCount();
                QTest::mouseClick(w.btnAdauga(), Qt::LeftButton);
                ASSERT_TRUE(test::TypeInCell(g, row, "Valoare", value));
                ASSERT_TRUE(test::PickInCell(g, row, "CentruCost1", centre));
            }
        });
    }

    // A new document on the test service screen, for "Furnizor SRL".
    TFBODoc* typeNewService() { return typeNewDocument<TFBODoc>(QStringLiteral("TFFDocTestServ"), "lcbPartener", 2); }

    // The lines' "Adauga" on the service document's screen: the names its
    // services picker lists; the row of `service` clicked and the picker's
    // "Adauga" pressed when given, else the picker left.
    QStringList servicesOffered(TFBODoc& bo, const QString& service = {})
    {
        QStringList names;
        int shown = 0;
        ScopedModalHook hook([&](QDialog& d) {
            auto* picker = qobject_cast<TFFLookupForm*>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            ++shown;
            wdg::DBGrid* grid = picker->cxGrid1;
            const int column = grid->columns().indexOf(QStringLiteral("Produs"));
            EXPECT_GE(column, 0) << "the picker shows no names";
            for (int row = 0; column >= 0 && row < grid->model()->rowCount(); ++row)
                names << grid->model()->index(row, column).data().toString();
            if (service.isEmpty())
                return int(QDialog::Rejected);
            EXPECT_TRUE(test::ClickRow(grid, "Produs", service)) << service.toStdString();
            QTest::mouseClick(picker->btnAdauga, Qt::LeftButton);
            return d.result();
        });
        test::ScreenPress::press(formOf(bo), "acAddDetail");
        EXPECT_EQ(shown, 1) << "the services picker";
        return names;
    }

    // The stored cost-centre rows as "line quantity / value / centre", in
    // the lines' order.
    QString storedSplits()
    {
        QStringList seen;
        for (const auto& r : programConnection()
                                 .select(QStringLiteral("select L.CantDoc, C.Valoare, C.IdCentruCost1 from _ElemDocumentXCentruCost C "
                                                        "inner join _ElemDocument L on L.IdSpatiu = C.IdSpatiu "
                                                        "and L.IdElemDocument = C.IdElemDocument "
                                                        "order by L.IdElemDocument, C.IdElemDocumentXCentruCost"))
                                 .rows)
            seen << QStringLiteral("%1 / %2 / %3").arg(num(r[0])).arg(num(r[1]), 0, 'f', 2).arg(r[2].toInt());
        return seen.join(QStringLiteral("; "));
    }
};

TEST(DocumentSplit, AnAmountSplitsIntoCentsTheLastTakingTheRest)
{
    struct Case {
        double total;
        int parts;
        QList<double> expected;
    };
    const Case cases[] = {
        {100.00, 3, {33.33, 33.33, 33.34}},
        {0.05, 2, {0.02, 0.03}},   // 2.5 cents: a half goes to the even cent
        {0.15, 2, {0.08, 0.07}},   // 7.5 cents: to the even 8
        {-100.00, 3, {-33.33, -33.33, -33.34}},
        {10.00, 1, {10.00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        const QList<Money> parts = TFBODoc::SplitEvenly(Money::fromDouble(c.total), c.parts);
        ASSERT_EQ(parts.size(), c.expected.size());
        Money sum;
        for (int i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i], Money::fromDouble(c.expected[i])) << i;
            sum += parts[i];
        }
        EXPECT_EQ(sum, Money::fromDouble(c.total));
    }
    EXPECT_TRUE(TFBODoc::SplitEvenly(Money::fromInt(1), 0).isEmpty());
}

// Line ids come from the counter in runs: the lines of two documents get
// distinct ids, rising in the order typed, and an id the counter hands out
// afterwards (to this session or another) is none of them.
TEST_P(DocumentsTest, LineIdsAreDistinctRisingAndNeverHandedOutAgain)
{
    QList<int> ids[2];
    for (auto& document : ids) {
        TFBODocIn* in = typeNewReception();
        ASSERT_NE(in, nullptr);
        for (const QString product : {QStringLiteral("Lapte"), QStringLiteral("Paine"), QStringLiteral("Lapte")}) {
            typeLine(*in, product, 1, 2, QStringLiteral("L"), QDate(2026, 9, 1));
            document << in->Detail()->fieldByName(QStringLiteral("IdElemDocument"))->asInteger();
        }
        pressSave(*in);
    }
    QSet<int> all;
    for (const auto& document : ids) {
        for (int i = 1; i < document.size(); ++i)
            EXPECT_GT(document[i], document[i - 1]);
        for (int id : document)
            all.insert(id);
    }
    EXPECT_EQ(all.size(), ids[0].size() + ids[1].size());
    EXPECT_EQ(count(QStringLiteral("select count(distinct IdElemDocument) from _ElemDocument")), all.size());
    auto other = database().connect();
    db::Params p;
    p.set(QStringLiteral("@Nume"), QStringLiteral("ElemDocument"));
    p.set(QStringLiteral("@NextId"), 0);
    other->callProcedure(QStringLiteral("_GetNextId"), p);
    const int next = p.byName(QStringLiteral("@NextId")).value.toInt();
    for (int id : all)
        EXPECT_GT(next, id);
}

TEST_P(DocumentsTest, SavingUnconfirmedPostsNothingConfirmingNumbersAndPostsOnce)
{
    TFBODocIn* in = typeNewReception();
    ASSERT_NE(in, nullptr);
    // Unconfirmed: saved without batch or date, no number, no posting.
    typeLine(*in, QStringLiteral("Lapte"), 3, 2, QString(), QDate());
    pressSave(*in);
    const QString key = QStringLiteral(" where IdDocument = ") + QString::number(in->CurrentIdDocument());
    EXPECT_TRUE(scalar(QStringLiteral("select Numar from _Document") + key).isNull());
    EXPECT_EQ(count(QStringLiteral("select count(*) from _C_ContareInAsteptare") + key), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ElemStoc")), 0);
    EXPECT_FALSE(in->Posted);
    // Every document is among the primary documents from its first save.
    EXPECT_EQ(count(QStringLiteral("select count(*) from _C_DocXDocument") + key), 1);
    EXPECT_DOUBLE_EQ(numberOf(QStringLiteral("select ValDocument from _Document") + key), 6);

    // Confirming needs the batch and the date of every line.
    {
        test::Said said;
        pressConfirm(*in);
        EXPECT_FALSE(said.lines.isEmpty()) << "confirmed without batch and date";
    }
    EXPECT_EQ(count(QStringLiteral("select IsConfirmat from _Document") + key), 0);
    wdg::DBGrid* lines = screenOf(*in)->DBGrid2();
    ASSERT_TRUE(test::TypeInCell(lines, 0, "Lot", QStringLiteral("L1")));
    ASSERT_TRUE(test::TypeInCell(lines, 0, "BBD", QStringLiteral("01.09.2026")));
    pressSave(*in);
    EXPECT_TRUE(in->Posted);
    const QString number = scalar(QStringLiteral("select Numar from _Document") + key).toString();
    EXPECT_FALSE(number.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select NumarDocument from _Document") + key).toString(), number);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _C_ContareInAsteptare") + key), 1);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("ET.Lot = 'L1'")), 3);
    // The shelf step queued the reception sheet for printing.
    EXPECT_EQ(count(QStringLiteral("select count(*) from _CererePrintare") + key), 1);

    // Unconfirmed ("Deconfirmare") and confirmed again: the same number,
    // the counter not moved on.
    Answer yes(MessageButton::Yes);
    test::ScreenPress::press(screenOf(*in), "acDeconfirmare");
    ASSERT_EQ(count(QStringLiteral("select IsConfirmat from _Document") + key), 0);
    pressConfirm(*in);
    EXPECT_EQ(scalar(QStringLiteral("select Numar from _Document") + key).toString(), number);
    TFBODocIn* next = typeNewReception();
    ASSERT_NE(next, nullptr);
    typeLine(*next, QStringLiteral("Paine"), 1, 1, QStringLiteral("L2"), QDate(2026, 9, 1));
    pressConfirm(*next);
    EXPECT_EQ(next->Master()->fieldByName(QStringLiteral("Numar"))->asString(), QString::number(number.toInt() + 1));
}

// A confirmation that fails after the document took its number (here the
// supplier's number it gets from the counter is already on another
// reception of the partner) gives the number back: the counter's step went
// with the transaction, so a number kept in memory would be handed out
// twice.
TEST_P(DocumentsTest, AFailedConfirmationGivesItsNumberBack)
{
    TFBODocIn* first = typeNewReception();
    ASSERT_NE(first, nullptr);
    typeLine(*first, QStringLiteral("Lapte"), 1, 1, QStringLiteral("L"), QDate(2026, 9, 1));
    pressConfirm(*first);
    const int taken = first->Master()->fieldByName(QStringLiteral("Numar"))->asString().toInt();
    // An open reception of the same partner carries the supplier's number
    // the counter gives next.
    TFBODocIn* typed = typeNewReception();
    ASSERT_NE(typed, nullptr);
    ASSERT_TRUE(typeHead(*typed, "edNumarDocument", QString::number(taken + 1)));
    pressSave(*typed);

    TFBODocIn* failing = typeNewReception();
    ASSERT_NE(failing, nullptr);
    typeLine(*failing, QStringLiteral("Paine"), 1, 1, QStringLiteral("L"), QDate(2026, 9, 1));
    {
        test::Said said;
        pressConfirm(*failing);
        EXPECT_TRUE(QString::fromStdString(said.text()).contains(QStringLiteral("a mai fost introdus"))) << said.text();
    }
    EXPECT_TRUE(failing->Master()->fieldByName(QStringLiteral("Numar"))->isNull());
    EXPECT_TRUE(failing->Master()->fieldByName(QStringLiteral("NumarDocument"))->isNull());
    EXPECT_TRUE(failing->HasChanges());

    // Another document confirmed meanwhile, then the failed one with the
    // supplier's number corrected: each its own number.
    TFBODocIn* other = typeNewReception();
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(typeHead(*other, "edNumarDocument", QStringLiteral("F-200")));
    typeLine(*other, QStringLiteral("Lapte"), 1, 1, QStringLiteral("L"), QDate(2026, 9, 1));
    pressConfirm(*other);
    ASSERT_TRUE(typeHead(*failing, "edNumarDocument", QStringLiteral("F-100")));
    pressSave(*failing);
    const QString mine = failing->Master()->fieldByName(QStringLiteral("Numar"))->asString();
    const QString theirs = other->Master()->fieldByName(QStringLiteral("Numar"))->asString();
    EXPECT_NE(mine, theirs);
    EXPECT_GT(mine.toInt(), taken);
    EXPECT_GT(theirs.toInt(), taken);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _Document where IsConfirmat = 1")), 3);
    EXPECT_EQ(count(QStringLiteral("select count(distinct Numar) from _Document where IsConfirmat = 1")), 3);
}

TEST_P(DocumentsTest, LinesChangeOnlyWhileTheDocumentIsOpenToChanges)
{
    struct Case {
        const char* name;
        bool saved;
        int confirmed, cancelled;
        bool changes;
    };
    const Case cases[] = {
        {"new, not saved", false, 0, 0, true},
        {"new, ticked confirmed but not saved", false, 1, 0, true},
        {"saved open", true, 0, 0, true},
        {"saved confirmed", true, 1, 0, false},
        {"saved cancelled", true, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFBODocIn* in = typeNewReception();
        ASSERT_NE(in, nullptr);
        typeLine(*in, QStringLiteral("Lapte"), 1, 1, QStringLiteral("L"), QDate(2026, 9, 1));
        if (c.saved) {
            pressSave(*in);
            // Confirmed or cancelled underneath, then read again.
            programConnection().execute(QStringLiteral("update _Document set IsConfirmat = %1, IsAnulat = %2")
                                            .arg(c.confirmed)
                                            .arg(c.cancelled));
            ASSERT_TRUE(enterFromList(formOf(*in), in->CurrentIdDocument()));
        } else if (c.confirmed) {
            ASSERT_TRUE(test::Click(screenOf(*in), "chkConfirmat"));
        }
        // The lines' buttons are offered as the document allows.
        TFFDoc* f = formOf(*in);
        f->ActionList1Update();
        EXPECT_EQ(f->acAddDetail()->isEnabled(), c.changes);
        EXPECT_EQ(f->acModifyDetail()->isEnabled(), c.changes);
        EXPECT_EQ(f->acDeleteDetail()->isEnabled(), c.changes);
        EXPECT_EQ(in->CanInsertDetail(), c.changes);
        EXPECT_EQ(in->CanModifyDetail(), c.changes);
        EXPECT_EQ(in->CanDeleteDetail(), c.changes);
        // Lines never come in behind the base's back: Insert in the lines'
        // grid adds none.
        const int shown = f->DBGrid2()->model()->rowCount();
        f->DBGrid2()->setFocus();
        QTest::keyClick(f->DBGrid2(), Qt::Key_Insert);
        EXPECT_EQ(f->DBGrid2()->model()->rowCount(), shown);
        EXPECT_NE(in->Detail()->state(), ds::DataSetState::Insert);
    }
}

TEST_P(DocumentsTest, AConfirmedDocumentWithoutLinesIsRefusedAnUnconfirmedOneSaves)
{
    TFBODocIn* in = typeNewReception();
    ASSERT_NE(in, nullptr);
    pressSave(*in);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _Document")), 1);
    {
        test::Said said;
        pressConfirm(*in);
        EXPECT_EQ(said.lines, QStringList{QStringLiteral("Nu aveti nici un element in document!")})
            << "confirmed a document without lines";
    }
    EXPECT_EQ(count(QStringLiteral("select IsConfirmat from _Document")), 0);
}

// Only a user of the rights level two confirms: below it the screen offers
// no "Confirmat" (the document is still saved as it is), and a
// confirmation that reaches the document's object another way is refused.
TEST_P(DocumentsTest, OnlyTheRightsLevelTwoConfirms)
{
    struct Case {
        int level;
        bool confirms;
    };
    for (const Case c : {Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(c.level);
        TFBODocIn* in = typeNewReception(c.level);
        ASSERT_NE(in, nullptr);
        typeLine(*in, QStringLiteral("Lapte"), 1, 1, QStringLiteral("L"), QDate(2026, 9, 1));
        auto* box = formOf(*in)->chkConfirmat();
        EXPECT_EQ(box->isEnabled() && box->isVisibleTo(formOf(*in)), c.confirms);
        {
            test::Said said;
            pressConfirm(*in); // the tick of a box not offered does nothing
            EXPECT_TRUE(said.lines.isEmpty()) << said.text();
        }
        EXPECT_FALSE(in->HasChanges());
        EXPECT_EQ(count(QStringLiteral("select IsConfirmat from _Document where IdDocument = ") +
                        QString::number(in->CurrentIdDocument())),
                  c.confirms ? 1 : 0);
        // Kept in code: the box is not offered (checked above); the object
        // refuses a confirmation the user may not make as well.
        if (!c.confirms)
            EXPECT_THROW(confirm(*in), EQivException);
    }
}

TEST_P(DocumentsTest, AConfirmedDocumentSavesItsSideRowsAndRefusesHeadChangesOutLoud)
{
    TFBODocIn* in = typeNewReception();
    ASSERT_NE(in, nullptr);
    typeLine(*in, QStringLiteral("Lapte"), 2, 5, QStringLiteral("L"), QDate(2026, 9, 1));
    pressConfirm(*in);
    const int id = in->CurrentIdDocument();
    test::ScreenPress::press(formOf(*in), "acMasterDetail"); // its screen back on the list

    // Entered again from the list of a user who could not confirm it: the
    // screen offers neither its head nor its lines' splits for typing.
    TFFDoc* f = openTestScreen(QStringLiteral("TFFDocTestIntrare"), 1);
    ASSERT_NE(f, nullptr);
    auto* again = qobject_cast<TFBODocIn*>(f->BO);
    ASSERT_TRUE(enterFromList(f, id));
    ASSERT_TRUE(again->ConfirmedOnEntry);
    auto* comment = test::Control<QLineEdit>(f, "edComentariu");
    ASSERT_NE(comment, nullptr);
    EXPECT_TRUE(comment->isReadOnly() || !comment->isEnabled());
    pressCostCentres(*again, [&](TFFCentreCost& w) {
        EXPECT_FALSE(w.btnAdauga()->isEnabled() && w.btnAdauga()->isVisible()) << "a split row offered";
    });

    // Kept in code: no control of this screen adds a side row to a
    // confirmed document (its lines are read-only, so their menu is hidden);
    // the kinds' screens that leave side rows open (a period's document
    // actions) rely on the object's rule: a side row is stored and the
    // document queued for posting again, without error...
    programConnection().execute(QStringLiteral("delete from _C_ContareInAsteptare"));
    again->DocumentXActiune()->append();
    again->DocumentXActiune()->fieldByName(QStringLiteral("Val1"))->setAsFloat(7);
    again->DocumentXActiune()->post();
    {
        test::Said said;
        pressSave(*again);
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from _DocumentXActiune where IdDocPrimar = ") + QString::number(id)), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _C_ContareInAsteptare")), 1);

    // ... and a change of the head is not dropped silently: the save says
    // why (kept in code: the head is read-only here, as checked above).
    again->Master()->edit();
    again->Master()->fieldByName(QStringLiteral("Comentariu"))->setAsString(QStringLiteral("schimbat"));
    again->Master()->post();
    {
        test::Said said;
        pressSave(*again);
        EXPECT_TRUE(QString::fromStdString(said.text()).contains(QStringLiteral("confirmat"))) << said.text();
    }
    EXPECT_TRUE(again->HasChanges());
    EXPECT_TRUE(scalar(QStringLiteral("select Comentariu from _Document where IdDocument = ") + QString::number(id)).isNull());
}

TEST_P(DocumentsTest, AnotherUsersConfirmationStopsEnteringTheDocument)
{
    TFBODocIn* in = typeNewReception();
    ASSERT_NE(in, nullptr);
    pressSave(*in);
    const int id = in->CurrentIdDocument();
    test::ScreenPress::press(formOf(*in), "acMasterDetail");
    // Another screen's list shows it; entering it and leaving is no trouble.
    TFFDoc* reader = openTestScreen(QStringLiteral("TFFDocTestIntrare"));
    ASSERT_NE(reader, nullptr);
    {
        test::Said said;
        EXPECT_TRUE(enterFromList(reader, id));
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    }
    test::ScreenPress::press(reader, "acMasterDetail");
    // Another user confirms it meanwhile (their session's change, made
    // underneath): the row the list shows is stale and is not entered.
    programConnection().execute(QStringLiteral("update _Document set IsConfirmat = 1 where IdDocument = ") +
                                QString::number(id));
    {
        test::Said said;
        EXPECT_FALSE(enterFromList(reader, id, false)) << "entered a document changed by another user";
        EXPECT_EQ(said.lines, QStringList{QStringLiteral("Documentul a fost modificat! Recititi datele!")});
    }
    // Another session holding the lock (Ana's, made in code) is named.
    auto other = database().connect();
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), 1);
    p.set(QStringLiteral("@IdDocument"), id);
    p.set(QStringLiteral("@IsLock"), 1);
    p.set(QStringLiteral("@Utilizator"), QStringLiteral("Ana"));
    other->callProcedure(QStringLiteral("_LockDocument"), p);
    TFFDoc* third = openTestScreen(QStringLiteral("TFFDocTestIntrare"));
    ASSERT_NE(third, nullptr);
    {
        test::Said said;
        EXPECT_FALSE(enterFromList(third, id)) << "entered a document another session holds";
        EXPECT_TRUE(QString::fromStdString(said.text()).contains(QStringLiteral("Ana"))) << said.text();
    }
}

TEST_P(DocumentsTest, TheLockGoesWithANewHeadAndWithTheObject)
{
    TFBODocIn* in = typeNewReception();
    ASSERT_NE(in, nullptr);
    pressSave(*in);
    const int id = in->CurrentIdDocument();
    const QString held = QStringLiteral("select count(*) from _DocumentLock where IdDocument = ") + QString::number(id);
    TFFDoc* f = formOf(*in);
    ASSERT_TRUE(enterFromList(f, id));
    EXPECT_EQ(count(held), 1);
    // "Adauga nou" on the document: the lock goes with the old head.
    test::ScreenPress::press(f, "acAddMasterFromDetail");
    EXPECT_EQ(count(held), 0);
    {
        Answer yes(MessageButton::Yes);
        test::ScreenPress::press(f, "acAnuleaza");
    }
    if (f->InDetailView)
        test::ScreenPress::press(f, "acMasterDetail");
    EXPECT_EQ(count(held), 0);
    // Another screen enters it; closing that screen gives the lock back.
    TFFDoc* other = openTestScreen(QStringLiteral("TFFDocTestIntrare"));
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(enterFromList(other, id));
    EXPECT_EQ(count(held), 1);
    test::ScreenPress::press(other, "acInchide");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(count(held), 0);
}

TEST_P(DocumentsTest, ADuplicatePartnerNumberStopsTheWholeSave)
{
    struct Case {
        const char* name;
        const char* number;
        int year;
        bool refused;
    };
    const Case cases[] = {
        {"same number, same year", "F-100", 2026, true},
        {"same number other case and blanks", " f-100 ", 2026, true},
        {"same number, other year", "F-100", 2025, false},
        {"other number", "F-101", 2026, false},
    };
    TFBODocIn* first = typeNewReception();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(typeHead(*first, "edNumarDocument", QStringLiteral("F-100")));
    pressSave(*first);
    // Saving the same document again is no duplicate of itself.
    ASSERT_TRUE(typeHead(*first, "edComentariu", QStringLiteral("x")));
    {
        test::Said said;
        pressSave(*first);
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    }
    EXPECT_EQ(scalar(QStringLiteral("select Comentariu from _Document")).toString(), QStringLiteral("x"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = count(QStringLiteral("select count(*) from _Document"));
        TFBODocIn* in = typeNewReception();
        ASSERT_NE(in, nullptr);
        ASSERT_TRUE(typeHead(*in, "edNumarDocument", QString::fromLatin1(c.number)));
        ASSERT_TRUE(test::PickDate(screenOf(*in), "edDataDocument", QDate(c.year, 4, 1)));
        typeLine(*in, QStringLiteral("Lapte"), 1, 1, QStringLiteral("L"), QDate(2026, 9, 1));
        if (c.refused) {
            test::Said said;
            pressSave(*in);
            EXPECT_FALSE(said.lines.isEmpty()) << "a duplicate partner number was saved";
            EXPECT_EQ(count(QStringLiteral("select count(*) from _Document")), before);
            EXPECT_EQ(count(QStringLiteral("select count(*) from _ElemDocument where IdDocument = ") +
                            QString::number(in->CurrentIdDocument())),
                      0);
        } else {
            pressSave(*in);
            EXPECT_EQ(count(QStringLiteral("select count(*) from _Document")), before + 1);
        }
    }
}

// Two kinds of one outgoing family, each typed on its screen: one unit
// picked from the stock, confirmed; each is of its own type, described and
// numbered by its own counter, and only the delivery note waits for posting.
TEST_P(DocumentsTest, TheKindsOfAFamilyDifferByTheirTable)
{
    receiveOnScreen({{10, 10, QStringLiteral("A"), QDate(2026, 5, 31)}});
    struct Case {
        const char* screen;
        const char* kind;
        int idTipTran;
        const char* descriere;
        int queuedForPosting;
    };
    const Case cases[] = {
        {"TFFDocTestConsum", "TFBODocTestConsum", 9002, "Consum test", 0},
        {"TFFDocTestAviz", "TFBODocTestAviz", 9003, "Aviz test", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto* out = typeNewDocument<TFBODocOut>(QString::fromLatin1(c.screen), "lcbPartener", 2);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(KindName(out), QString::fromLatin1(c.kind));
        EXPECT_EQ(pickOnScreen(*out, 10, QStringLiteral("A"), 1), QString());
        {
            test::Said said;
            pressConfirm(*out);
            EXPECT_TRUE(said.lines.isEmpty()) << said.text();
        }
        const QString key = QStringLiteral(" where IdDocument = ") + QString::number(out->CurrentIdDocument());
        EXPECT_EQ(count(QStringLiteral("select IsConfirmat from _Document") + key), 1);
        EXPECT_EQ(count(QStringLiteral("select IdTipTran from _Document") + key), c.idTipTran);
        EXPECT_EQ(scalar(QStringLiteral("select Descriere from _Document") + key).toString(), QString::fromLatin1(c.descriere));
        // Each kind numbers from its own counter.
        EXPECT_EQ(scalar(QStringLiteral("select Numar from _Document") + key).toString(), QStringLiteral("1"));
        EXPECT_EQ(count(QStringLiteral("select count(*) from _C_ContareInAsteptare") + key), c.queuedForPosting);
    }
    EXPECT_DOUBLE_EQ(onHand(), 8);
}

// A line's split over cost centres, typed in its "Centre de cost" window
// (a row added takes what is left, its value typed over, the centre
// picked), must add up to the line's value within a cent; a mandatory
// type's centre must be given.
TEST_P(DocumentsTest, CostCentresOfALineMustAddUpToItsValueWithinACent)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _C_TipCentruCost (IdTipCentruCost, Name, IsActiv, IsMandatory, "
                               "Ordine) values (1, 'Departament', 1, 1, 1), (2, 'Proiect', 1, 0, 2)"));
    con.execute(QStringLiteral("insert into _C_CentruCost (IdCentruCost, IdTipCentruCost, Name) values (1, 1, 'Atelier')"));
    con.execute(QStringLiteral("insert into _C_CentruCostVersiune (IdVersiune, Denumire, DataInceput) "
                               "values (1, 'V', '2020-01-01 00:00:00')"));
    con.execute(QStringLiteral("insert into _C_CentruCostIstoric (IdCentruCostIstoric, IdCentruCost, IdVersiune, Name, Cod) "
                               "values (1, 1, 1, 'Atelier', 'AT')"));
    struct Case {
        const char* name;
        QList<double> values;
        bool withCentre;
        QString error;
    };
    const QString differs = QStringLiteral("Valoarea alocata pe centrele de cost difera de valoarea de alocat!");
    const Case cases[] = {
        {"no rows passes", {}, true, {}},
        {"exact", {4, 8}, true, {}},
        {"a cent apart passes", {12.01}, true, {}},
        {"two cents apart fails", {11.98}, true, differs},
        {"mandatory type missing", {12}, false, QStringLiteral("Introduceti Departament!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFBODocIn* in = typeNewReception();
        ASSERT_NE(in, nullptr);
        typeLine(*in, QStringLiteral("Lapte"), 3, 4, QStringLiteral("L"), QDate(2026, 9, 1)); // 12.00
        if (!c.values.isEmpty()) {
            pressCostCentres(*in, [&](TFFCentreCost& w) {
                wdg::DBGrid* g = w.DBGrid1();
                // Rows come only through the base's own routines: Insert in
                // the window's grid adds none.
                g->setFocus();
                QTest::keyClick(g, Qt::Key_Insert);
                EXPECT_EQ(g->model()->rowCount(), 0);
                Money sum;
                for (int row = 0; row < c.values.size(); ++row) {
                    QTest::mouseClick(w.btnAdauga(), Qt::LeftButton);
                    ASSERT_EQ(g->model()->rowCount(), row + 1);
                    ASSERT_TRUE(test::TypeInCell(g, row, "Valoare", QString::number(c.values[row], 'f', 2)));
                    if (c.withCentre)
                        ASSERT_TRUE(test::PickInCell(g, row, "CentruCost1", QStringLiteral("Atelier")));
                    sum += Money::fromDouble(c.values[row]);
                }
                // What is allocated and left follows the rows as typed.
                const QString shown = QStringLiteral("Alocat: %1   Ramas: %2").arg(sum.toString(2), (Money::fromInt(12) - sum).toString(2));
                EXPECT_TRUE(w.RestText().contains(shown)) << w.RestText().toStdString() << " / " << shown.toStdString();
            });
        }
        test::Said said;
        pressSave(*in);
        if (c.error.isEmpty()) {
            EXPECT_TRUE(said.lines.isEmpty()) << said.text();
            EXPECT_EQ(count(QStringLiteral("select count(*) from _ElemDocumentXCentruCost ED inner join _ElemDocument L on "
                                           "L.IdSpatiu = ED.IdSpatiu and L.IdElemDocument = ED.IdElemDocument "
                                           "where L.IdDocument = ") +
                            QString::number(in->CurrentIdDocument())),
                      c.values.size());
        } else {
            EXPECT_EQ(said.lines, QStringList{c.error});
            EXPECT_TRUE(in->HasChanges()) << "saved";
        }
    }
}

TEST_P(DocumentsTest, EveryLinesCostCentresAreCheckedWhateverLineIsCurrent)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _C_TipCentruCost (IdTipCentruCost, Name, IsActiv, IsMandatory, "
                               "Ordine) values (1, 'Departament', 1, 1, 1)"));
    con.execute(QStringLiteral("insert into _C_CentruCost (IdCentruCost, IdTipCentruCost, Name) values (1, 1, 'Atelier')"));
    con.execute(QStringLiteral("insert into _C_CentruCostVersiune (IdVersiune, Denumire, DataInceput) "
                               "values (1, 'V', '2020-01-01 00:00:00')"));
    con.execute(QStringLiteral("insert into _C_CentruCostIstoric (IdCentruCostIstoric, IdCentruCost, IdVersiune, Name, Cod) "
                               "values (1, 1, 1, 'Atelier', 'AT')"));
    TFBODocIn* in = typeNewReception();
    ASSERT_NE(in, nullptr);
    typeLine(*in, QStringLiteral("Lapte"), 3, 4, QStringLiteral("L"), QDate(2026, 9, 1)); // 12.00, allocated 5.00 only
    pressCostCentres(*in, [&](TFFCentreCost& w) {
        QTest::mouseClick(w.btnAdauga(), Qt::LeftButton);
        ASSERT_TRUE(test::TypeInCell(w.DBGrid1(), 0, "Valoare", QStringLiteral("5")));
        ASSERT_TRUE(test::PickInCell(w.DBGrid1(), 0, "CentruCost1", QStringLiteral("Atelier")));
    });
    // The current line has no cost-centre rows; the first line's rows are
    // still judged.
    typeLine(*in, QStringLiteral("Paine"), 1, 1, QStringLiteral("L"), QDate(2026, 9, 1));
    {
        test::Said said;
        pressSave(*in);
        EXPECT_EQ(said.lines, QStringList{QStringLiteral("Valoarea alocata pe centrele de cost difera de valoarea de alocat!")})
            << "saved with a line allocated 5.00 of 12.00";
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from _Document")), 0);
}

// "Completeaza centre cost similar" (the lines' right-click menu) gives
// every other line without rows of its own one row of the current line's
// centre for its whole value; the save stores them.
TEST_P(DocumentsTest, CopyingCostCentresFillsOnlyTheOtherLinesWithoutRows)
{
    addTwoCostCentres();
    TFBODocIn* in = typeNewReception();
    ASSERT_NE(in, nullptr);
    typeLine(*in, QStringLiteral("Lapte"), 1, 10, QStringLiteral("L1"), QDate(2026, 9, 1)); // has its own row
    typeLine(*in, QStringLiteral("Paine"), 2, 10, QStringLiteral("L2"), QDate(2026, 9, 1)); // none: gets one
    typeLine(*in, QStringLiteral("Lapte"), 3, 10, QStringLiteral("L3"), QDate(2026, 9, 1)); // the line copied
    splitLine(*in, "Lot", QStringLiteral("L1"), QStringLiteral("Ramas: 10.00"), 0, {{QStringLiteral("10"), QStringLiteral("Atelier")}});
    splitLine(*in, "Lot", QStringLiteral("L3"), QStringLiteral("Ramas: 30.00"), 0, {{QStringLiteral("30"), QStringLiteral("Birou")}});
    TFFDoc* f = formOf(*in);
    wdg::DBGrid* lines = f->DBGrid2();
    QTest::mouseClick(lines->viewport(), Qt::RightButton, {}, test::InsideRow(lines, lines->currentIndex().row()));
    QMenu* menu = f->popExcel();
    ASSERT_TRUE(menu->isVisible()) << "no menu on the lines";
    QAction* copy = f->CompleteazaCentreCostSimilar1();
    ASSERT_TRUE(copy->isVisible());
    {
        test::Said said;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(copy).center());
        QCoreApplication::processEvents();
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    }
    // The line filled shows its row, the current line its own.
    splitLine(*in, "Lot", QStringLiteral("L2"), QStringLiteral("Alocat: 20.00   Ramas: 0.00"), 1);
    splitLine(*in, "Lot", QStringLiteral("L3"), QStringLiteral("Alocat: 30.00   Ramas: 0.00"), 1);
    {
        test::Said said;
        pressSave(*in);
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    }
    EXPECT_EQ(storedSplits().toStdString(), "1 / 10.00 / 1; 2 / 20.00 / 2; 3 / 30.00 / 2");
}

// The "Centre de cost" window shows the split of the line clicked with the
// mouse, not of the line current before; each line keeps its own rows
// through the save.
TEST_P(DocumentsTest, TheCostCentreWindowShowsTheSplitOfTheLineClicked)
{
    addTwoCostCentres();
    receiveOnScreen({{10, 10, QStringLiteral("A"), QDate(2026, 5, 31)}, {11, 20, QStringLiteral("B"), QDate(2026, 5, 31)}});
    auto* aviz = typeNewDocument<TFBODocOut>(QStringLiteral("TFFDocTestAviz"), "lcbPartener", 2);
    ASSERT_NE(aviz, nullptr);
    // The lines take the stock's cost, 2.50 a unit.
    ASSERT_EQ(pickOnScreen(*aviz, 10, QStringLiteral("A"), 2), QString());  // 5.00
    ASSERT_EQ(pickOnScreen(*aviz, 11, QStringLiteral("B"), 10), QString()); // 25.00
    splitLine(*aviz, "IdProdus", 10, QStringLiteral("Alocat: 0.00   Ramas: 5.00"), 0,
              {{QStringLiteral("5"), QStringLiteral("Atelier")}});
    splitLine(*aviz, "IdProdus", 11, QStringLiteral("Alocat: 0.00   Ramas: 25.00"), 0,
              {{QStringLiteral("10"), QStringLiteral("Atelier")}, {QStringLiteral("15"), QStringLiteral("Birou")}});
    splitLine(*aviz, "IdProdus", 10, QStringLiteral("Alocat: 5.00   Ramas: 0.00"), 1);
    {
        test::Said said;
        pressSave(*aviz);
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    }
    EXPECT_EQ(storedSplits().toStdString(), "2 / 5.00 / 1; 10 / 10.00 / 1; 10 / 15.00 / 2");
    // After the save each line still shows its own.
    splitLine(*aviz, "IdProdus", 11, QStringLiteral("Alocat: 25.00   Ramas: 0.00"), 2);
    splitLine(*aviz, "IdProdus", 10, QStringLiteral("Alocat: 5.00   Ramas: 0.00"), 1);
}

// Back on a document screen's list after saving a new document or leaving
// one, "Reciteste" reads the whole list again, and a document entered from
// it shows its own lines, as often as it is entered.
TEST_P(DocumentsTest, TheListReadsAgainAfterADocumentAndItsDocumentsOpenFromIt)
{
    TFBODocIn* in = typeNewReception();
    ASSERT_NE(in, nullptr);
    TFFDoc* f = formOf(*in);
    auto listed = [&] {
        QStringList out;
        ds::DataSet rows;
        rows.cloneCursor(*in->Master(), false, false);
        for (rows.first(); !rows.eof(); rows.next())
            out << rows.fieldByName(QStringLiteral("IdDocument"))->asString();
        out.sort();
        return out;
    };
    auto toListAndRead = [&] {
        test::Said said;
        test::ScreenPress::press(f, "acMasterDetail");
        ASSERT_FALSE(f->InDetailView);
        test::ScreenPress::press(f, "acReciteste");
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    };
    typeLine(*in, QStringLiteral("Lapte"), 3, 4, QStringLiteral("L"), QDate(2026, 9, 1));
    pressSave(*in);
    const QString first = QString::number(in->CurrentIdDocument());
    toListAndRead();
    EXPECT_EQ(listed(), QStringList{first});
    test::ScreenPress::press(f, "acNewMaster");
    ASSERT_TRUE(test::PickDate(f, "edDataDocument", QDate(2026, 3, 11)));
    ASSERT_TRUE(test::Pick(f, "lcbFurnizor", QStringLiteral("Furnizor SRL")));
    typeLine(*in, QStringLiteral("Paine"), 7, 1, QStringLiteral("P"), QDate(2026, 9, 1));
    pressSave(*in);
    const QString second = QString::number(in->CurrentIdDocument());
    ASSERT_NE(second, first);
    toListAndRead();
    EXPECT_EQ(listed(), (QStringList{first, second}));
    // Each document entered twice from the list shows its own line.
    for (int round = 0; round < 2; ++round) {
        for (const auto& [document, product] : {std::pair{first, 10}, std::pair{second, 11}}) {
            SCOPED_TRACE(document.toStdString() + " round " + std::to_string(round));
            ASSERT_TRUE(test::ClickRow(f->DBGrid1(), "IdDocument", document.toInt()));
            test::ScreenPress::press(f, "acMasterDetail");
            ASSERT_TRUE(f->InDetailView);
            ASSERT_EQ(in->Detail()->recordCount(), 1);
            EXPECT_EQ(in->Detail()->fieldByName(QStringLiteral("IdProdus"))->asInteger(), product);
            toListAndRead();
            EXPECT_EQ(listed(), (QStringList{first, second}));
        }
    }
}

TEST_P(DocumentsTest, IncomingRulesPartnerPrintRequestAndAttributes)
{
    programConnection().execute(QStringLiteral("insert into _Firma (IdFirma, Nume) values (6, 'Alt furnizor')"));
    programConnection().execute(QStringLiteral("insert into _Attribute (IdAttribute, Nume, Cod) values (1, 'Contract', 'C'), "
                                               "(2, 'Comanda', 'O')"));
    programConnection().execute(QStringLiteral("insert into _AttributeXTipDocument (IdAttribute, IdElemDic) values (1, 9001), "
                                               "(2, 9001)"));
    TFBODocIn* in = typeNewReception();
    ASSERT_NE(in, nullptr);
    typeLine(*in, QStringLiteral("Lapte"), 1, 10, QStringLiteral("L"), QDate(2026, 9, 1));
    // The partner stays once the document has lines.
    {
        test::Said said;
        EXPECT_TRUE(test::Pick(screenOf(*in), "lcbFurnizor", QStringLiteral("Alt furnizor")));
        EXPECT_EQ(said.lines, QStringList{QStringLiteral("Nu puteti modifica partenerul daca aveti inregistrari in detaliu!")});
    }
    EXPECT_EQ(in->Master()->fieldByName(QStringLiteral("IdPartener"))->asInteger(), 5);
    pressSave(*in);
    EXPECT_EQ(count(QStringLiteral("select IdPartener from _Document")), 5);

    // A print request ("Receptie") is made once; the second is refused
    // with its message. The reception report is not offered before the
    // document is confirmed.
    {
        TFFDocIn* f = screenOf(*in);
        f->ActionList1Update();
        EXPECT_TRUE(f->acTiparireReceptie()->isEnabled());
        EXPECT_FALSE(f->acTiparireNIR()->isVisible());
        test::Said ok(MessageButton::Ok);
        test::ScreenPress::press(f, "acTiparireReceptie");
        test::ScreenPress::press(f, "acTiparireReceptie");
        EXPECT_EQ(ok.lines, (QStringList{QStringLiteral("S-a trimis spre tiparire foaia de receptie!"),
                                         QStringLiteral("Exista deja aceasta cerere la tiparire!")}));
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from _CererePrintare")), 1);

    // Every attribute of the type is listed; a value is stored, and deleting
    // the row clears it (the row stays).
    // The value is typed in the attribute window ("Atribute document").
    ds::DataSet* attributes = in->AtributeDocument();
    int listed = 0;
    {
        ScopedModalHook hook([&](QDialog& d) {
            if (auto* view = qobject_cast<TFFAttributeDocumentView*>(&d)) {
                listed = attributes->recordCount();
                if (attributes->locate(QStringLiteral("IdAttribute"), 1))
                    EXPECT_TRUE(test::TypeInCell(view->DBGrid1(), attributes->currentRow(), "Valoare", QStringLiteral("C-12")));
                view->close();
            }
            return int(QDialog::Rejected);
        });
        test::ScreenPress::press(screenOf(*in), "acAtributeDocument");
    }
    ASSERT_EQ(listed, 2);
    pressSave(*in);
    EXPECT_EQ(scalar(QStringLiteral("select Valoare from _DocumentXAttribute where IdAttribute = 1")).toString(),
              QStringLiteral("C-12"));
    // In the window again: Insert adds no attribute; Ctrl+Del on the
    // attribute's row (its question answered Yes) clears its value and
    // keeps the row.
    {
        test::Said yes(MessageButton::Yes);
        ScopedModalHook hook([&](QDialog& d) {
            if (auto* view = qobject_cast<TFFAttributeDocumentView*>(&d)) {
                wdg::DBGrid* g = view->DBGrid1();
                g->setFocus();
                QTest::keyClick(g, Qt::Key_Insert);
                EXPECT_EQ(g->model()->rowCount(), 2);
                EXPECT_TRUE(test::ClickRow(g, "IdAttribute", 1));
                QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
                view->close();
            }
            return int(QDialog::Rejected);
        });
        test::ScreenPress::press(screenOf(*in), "acAtributeDocument");
        EXPECT_TRUE(yes.lines.contains(QStringLiteral("Delete record?"))) << yes.text();
    }
    EXPECT_EQ(attributes->recordCount(), 2);
    ASSERT_TRUE(attributes->locate(QStringLiteral("IdAttribute"), 1));
    EXPECT_TRUE(attributes->fieldByName(QStringLiteral("Valoare"))->isNull());
    pressSave(*in);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _DocumentXAttribute")), 0);
}

// A line's product needs a category in the sale hierarchy of the one category
// table; a category in another hierarchy does not count until the setting
// names that hierarchy. The product picked in a line's cell is refused with
// the message, or taken.
TEST_P(DocumentsTest, AProductNeedsACategoryInTheSaleHierarchy)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IdTVA, IsActiv, IsServici, PretVanzare, CodProdus) "
                               "values (13, 'Unt', 1, 1, 0, 9, 'U13')"));
    con.execute(QStringLiteral("insert into _ProdXCategXIer (IdProdus, IdIerarhieProduse, IdCategorieProduse) values (13, 2, 7)"));
    con.execute(QStringLiteral("delete from _Initializari where Nume = 'IerarhieVanzare'"));
    struct Case {
        const char* hierarchy; // the setting, none when null
        const char* product;
        int taken;             // the line's product, 0: refused
    };
    const Case cases[] = {
        {nullptr, "Lapte", 10},
        {nullptr, "Unt", 0},
        {"2", "Unt", 13},
        {"2", "Lapte", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hierarchy ? c.hierarchy : "no setting") + " " + c.product);
        con.execute(QStringLiteral("delete from _Initializari where Nume = 'IerarhieVanzare'"));
        if (c.hierarchy)
            con.execute(QStringLiteral("insert into _Initializari (Nume, Valoare) values ('IerarhieVanzare', '%1')")
                            .arg(QString::fromLatin1(c.hierarchy)));
        TFBODocIn* in = typeNewReception();
        ASSERT_NE(in, nullptr);
        TFFDoc* f = formOf(*in);
        f->GoToDetail();
        test::ScreenPress::press(f, "acAddDetail");
        test::Said said;
        EXPECT_TRUE(test::PickInCell(f->DBGrid2(), f->DBGrid2()->currentIndex().row(), "Produs", QString::fromLatin1(c.product)));
        if (c.taken) {
            EXPECT_TRUE(said.lines.isEmpty()) << said.text();
            EXPECT_EQ(in->Detail()->fieldByName(QStringLiteral("IdProdus"))->asInteger(), c.taken);
        } else {
            EXPECT_EQ(said.lines, QStringList{QStringLiteral("Produsul nu are asociat o categorie!")})
                << "a product outside the sale hierarchy was taken";
            EXPECT_TRUE(in->Detail()->fieldByName(QStringLiteral("IdProdus"))->isNull());
        }
    }
}

// "Sterge" on a line takes its cost-centre rows with it; with no line left
// the window's rows show none.
TEST_P(DocumentsTest, DeletingALineDeletesItsCostCentresAndTheDocumentShowsNoRowsWithoutLines)
{
    TFBODocIn* in = typeNewReception();
    ASSERT_NE(in, nullptr);
    typeLine(*in, QStringLiteral("Lapte"), 3, 4, QStringLiteral("L"), QDate(2026, 9, 1));
    pressCostCentres(*in, [&](TFFCentreCost& w) {
        QTest::mouseClick(w.btnAdauga(), Qt::LeftButton); // the whole 12.00
        EXPECT_EQ(w.DBGrid1()->model()->rowCount(), 1);
    });
    pressSave(*in);
    ASSERT_EQ(count(QStringLiteral("select count(*) from _ElemDocumentXCentruCost")), 1);
    {
        test::Said yes;
        test::ScreenPress::press(formOf(*in), "acDeleteDetail");
    }
    EXPECT_EQ(in->Detail()->recordCount(), 0);
    EXPECT_EQ(in->DetailXCentruCost()->recordCount(), 0);
    EXPECT_EQ(in->DetailXCentruCost()->filter(), QStringLiteral("IdElemDocument = -345345"));
    pressSave(*in);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ElemDocumentXCentruCost")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ElemDocument")), 0);
}

TEST_P(DocumentsTest, DeletingAConfirmedDocumentGivesItsStockBackAndLeavesNothing)
{
    TFBODocIn* in = typeNewReception();
    ASSERT_NE(in, nullptr);
    typeLine(*in, QStringLiteral("Lapte"), 3, 4, QStringLiteral("L"), QDate(2026, 9, 1));
    pressConfirm(*in);
    ASSERT_DOUBLE_EQ(onHand(), 3);
    // "Stergere", answered "No", then "Yes".
    {
        test::Said no(MessageButton::No);
        test::ScreenPress::press(screenOf(*in), "acStergere");
        EXPECT_EQ(no.lines, QStringList{QStringLiteral("Doriti stergerea definitiva a documentului?")});
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from _Document")), 1);
    test::Said yes(MessageButton::Yes);
    test::ScreenPress::press(screenOf(*in), "acStergere");
    ASSERT_FALSE(yes.lines.isEmpty());
    EXPECT_EQ(yes.lines.last(), QStringLiteral("Documentul s-a sters cu succes!"));
    for (const char* table : {"_Document", "_ElemDocument", "_ElemTranzactie", "_ElemStoc", "_Tranzactie", "_C_DocXDocument",
                              "_C_ContareInAsteptare"})
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + QString::fromLatin1(table)), 0) << table;
    EXPECT_DOUBLE_EQ(onHand(), 0);
}

// Two sessions on one document: a "Stergere" is refused while another user
// holds the document's lock, and a save of a document another user has
// deleted fails instead of reporting success.
TEST_P(DocumentsTest, DeleteAndSaveAgainstAnotherSession)
{
    TFBODocIn* mine = typeNewReception();
    ASSERT_NE(mine, nullptr);
    typeLine(*mine, QStringLiteral("Lapte"), 1, 1, QStringLiteral("L"), QDate(2026, 9, 1));
    pressSave(*mine);
    const int id = mine->CurrentIdDocument();
    TFFDoc* f = formOf(*mine);
    test::ScreenPress::press(f, "acMasterDetail"); // this user back on the list
    // The other user's session: the database's procedures, called in code.
    auto other = database().connect();
    auto call = [&](const QString& procedure, int isLock) {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), 1);
        p.set(QStringLiteral("@IdDocument"), id);
        if (isLock >= 0) {
            p.set(QStringLiteral("@IsLock"), isLock);
            p.set(QStringLiteral("@Utilizator"), QStringLiteral("Ana"));
        }
        return other->callProcedure(procedure, p);
    };
    const QString exists = QStringLiteral("select count(*) from _Document where IdDocument = ") + QString::number(id);

    // The other user has the document open: this user's "Stergere" names
    // her.
    ASSERT_TRUE(call(QStringLiteral("_LockDocument"), 1).isEmpty());
    {
        test::Said yes(MessageButton::Yes);
        ASSERT_TRUE(test::ClickRow(f->DBGrid1(), "IdDocument", id));
        test::ScreenPress::press(f, "acStergere");
        EXPECT_TRUE(QString::fromStdString(yes.text()).contains(QStringLiteral("Ana"))) << yes.text();
    }
    EXPECT_EQ(count(exists), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ElemDocument")), 1);
    // And the other way round: this user is in the document, hers is
    // refused.
    call(QStringLiteral("_LockDocument"), 0);
    ASSERT_TRUE(enterFromList(f, id));
    EXPECT_THROW(call(QStringLiteral("_DeleteDocument"), -1), db::DbError);
    EXPECT_EQ(count(exists), 1);

    // This session loses its lock (as a dropped connection does) and she
    // deletes the document; this user's change of the head then fails and
    // stays to be dealt with, and nothing comes back to life.
    programConnection().execute(QStringLiteral("delete from _DocumentLock"));
    call(QStringLiteral("_DeleteDocument"), -1);
    EXPECT_EQ(count(exists), 0);
    {
        test::Said said;
        ASSERT_TRUE(typeHead(*mine, "edComentariu", QStringLiteral("schimbat")));
        pressSave(*mine);
        EXPECT_EQ(said.lines, QStringList{QStringLiteral("Documentul a fost sters de alt utilizator! Recititi datele!")})
            << "the save of a deleted document reported success";
    }
    EXPECT_TRUE(mine->HasChanges());
    EXPECT_EQ(count(exists), 0);
    EXPECT_EQ(programConnection().transLevel(), 0);
    // A second delete of what is gone is an error too.
    try {
        call(QStringLiteral("_DeleteDocument"), -1);
        ADD_FAILURE() << "deleting a missing document reported success";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Documentul nu exista!"));
    }
}

// "Alocare cheltuiala pe perioada similar" (the lines' right-click menu)
// spreads every other eligible line over the months of the current line,
// once the document is saved.
TEST_P(DocumentsTest, ThePeriodFillSplitsEligibleLinesOverMonths)
{
    programConnection().execute(QStringLiteral("update _Produs set IsNecorporala = 1 where IdProdus = 11"));
    TFBODocIn* in = typeNewReception();
    ASSERT_NE(in, nullptr);
    typeLine(*in, QStringLiteral("Lapte"), 1, 100, QStringLiteral("L1"), QDate(2026, 9, 1)); // the line with periods
    typeLine(*in, QStringLiteral("Paine"), 1, 100, QStringLiteral("L2"), QDate(2026, 9, 1)); // eligible
    typeLine(*in, QStringLiteral("Lapte"), 2, 50, QStringLiteral("L3"), QDate(2026, 9, 1));  // a product not eligible
    pressSave(*in);
    const int id = in->CurrentIdDocument();
    const int first = count(QStringLiteral("select IdElemDocument from _ElemDocument where Lot = 'L1'"));
    // The first line's months, as the invoices' period window writes them
    // (this screen has no such window of its own); the document entered
    // again from the list.
    for (int month = 1; month <= 3; ++month)
        programConnection().execute(QStringLiteral("insert into _DocumentXActiune (IdSpatiu, IdDocumentActiune, IdDocPrimar, "
                                                   "TipDoc, DataActiune, IdElemDocument) values (1, %1, %2, 'D', '%3', %4)")
                                        .arg(990000 + month)
                                        .arg(id)
                                        .arg(QDate(2026, month, 1).addMonths(1).addDays(-1).toString(Qt::ISODate) +
                                             QStringLiteral(" 00:00:00"))
                                        .arg(first));
    TFFDoc* f = formOf(*in);
    ASSERT_TRUE(enterFromList(f, id));
    wdg::DBGrid* lines = f->DBGrid2();
    // Pending changes first have to be saved.
    ASSERT_TRUE(test::TypeInCell(lines, 2, "CantDoc", QStringLiteral("3")));
    ASSERT_TRUE(test::ClickRow(lines, "Lot", QStringLiteral("L1")));
    {
        test::Said said;
        chooseInGridMenu(f, lines, f->AlocareCheltuialaPePerioadaSimilar1());
        EXPECT_EQ(said.lines, QStringList{QStringLiteral("Salvati modificarile (fara a confirma) inainte de a face aceasta operatie!")});
    }
    pressSave(*in);
    ASSERT_TRUE(test::ClickRow(lines, "Lot", QStringLiteral("L1")));
    {
        test::Said said;
        chooseInGridMenu(f, lines, f->AlocareCheltuialaPePerioadaSimilar1());
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    }
    pressSave(*in);
    const auto rows = programConnection().select(
        QStringLiteral("select A.Val1, A.DataActiune from _DocumentXActiune A inner join _ElemDocument L on "
                       "L.IdSpatiu = A.IdSpatiu and L.IdElemDocument = A.IdElemDocument where L.IdProdus = 11 "
                       "order by A.DataActiune"));
    ASSERT_EQ(rows.rowCount(), 3);
    const double expected[] = {33.33, 33.33, 33.34};
    const QDate days[] = {QDate(2026, 1, 31), QDate(2026, 2, 28), QDate(2026, 3, 31)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(num(rows.rows[i][0]), expected[i]) << i;
        EXPECT_EQ(rows.rows[i][1].toDateTime().date(), days[i]) << i;
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from _DocumentXActiune A inner join _ElemDocument L on "
                                   "L.IdSpatiu = A.IdSpatiu and L.IdElemDocument = A.IdElemDocument "
                                   "where L.IdProdus = 10")),
              3);
}

TEST_P(DocumentsTest, TheServicePickerListsOnlyActiveServicesAndIntangibles)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IdTVA, IsActiv, IsServici, IsNecorporala) values "
                               "(20, 'Serviciu inactiv', 1, 0, 1, 0), (21, 'Licenta', 1, 1, 0, 1), "
                               "(22, 'Licenta veche', 1, 0, 0, 1)"));
    TFBODoc* serv = typeNewService();
    ASSERT_NE(serv, nullptr);
    EXPECT_EQ(servicesOffered(*serv), (QStringList{QStringLiteral("Consultanta"), QStringLiteral("Licenta")}));
}

TEST_P(DocumentsTest, AServiceDocumentNeedsLinesAndItsSingleCostCentreTakesTheLineValue)
{
    addTwoCostCentres();
    TFBODoc* serv = typeNewService();
    ASSERT_NE(serv, nullptr);
    {
        test::Said said;
        pressSave(*serv);
        EXPECT_EQ(said.lines, QStringList{QStringLiteral("Nu aveti nici un element in document!")});
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from _Document")), 0);
    ASSERT_EQ(servicesOffered(*serv, QStringLiteral("Consultanta")).size(), 1);
    EXPECT_DOUBLE_EQ(serv->Detail()->fieldByName(QStringLiteral("PretCuDisc"))->asFloat(), 100);
    // One row of 80.00 typed for the line: the single centre takes the
    // line's whole value.
    pressCostCentres(*serv, [&](TFFCentreCost& w) {
        QTest::mouseClick(w.btnAdauga(), Qt::LeftButton);
        ASSERT_TRUE(test::TypeInCell(w.DBGrid1(), 0, "Valoare", QStringLiteral("80")));
        ASSERT_TRUE(test::PickInCell(w.DBGrid1(), 0, "CentruCost1", QStringLiteral("Atelier")));
    });
    {
        test::Said said;
        pressSave(*serv);
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    }
    EXPECT_DOUBLE_EQ(numberOf(QStringLiteral("select Valoare from _ElemDocumentXCentruCost")), 100);

    // A percent typed on the row sets its value; 0 changes nothing.
    pressCostCentres(*serv, [&](TFFCentreCost& w) {
        wdg::DBGrid* g = w.DBGrid1();
        ASSERT_EQ(g->model()->rowCount(), 1);
        ds::DataSet* rows = g->dataSource()->dataSet();
        ASSERT_TRUE(test::TypeInCell(g, 0, "Procent", QStringLiteral("40")));
        EXPECT_DOUBLE_EQ(rows->fieldByName(QStringLiteral("Valoare"))->asFloat(), 40);
        ASSERT_TRUE(test::TypeInCell(g, 0, "Procent", QStringLiteral("0")));
        EXPECT_DOUBLE_EQ(rows->fieldByName(QStringLiteral("Valoare"))->asFloat(), 40);
    });
    {
        test::Said said;
        pressSave(*serv);
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    }
    EXPECT_DOUBLE_EQ(numberOf(QStringLiteral("select Valoare from _ElemDocumentXCentruCost")), 100);
    // The list reads the flags "DA" / "nu".
    TFFDoc* f = formOf(*serv);
    test::ScreenPress::press(f, "acMasterDetail");
    const int confirmed = f->DBGrid1()->columns().indexOf(QStringLiteral("IsConfirmat"));
    ASSERT_GE(confirmed, 0);
    EXPECT_EQ(f->DBGrid1()->model()->index(0, confirmed).data().toString(), QStringLiteral("nu"));
    // Document actions belong to the line here. No control of this screen
    // adds one (the kinds' screens do, in their own menus): the object's
    // step is checked as they call it.
    ASSERT_TRUE(enterFromList(f, serv->CurrentIdDocument()));
    serv->DocumentXActiune()->append();
    serv->DocumentXActiune()->fieldByName(QStringLiteral("Val1"))->setAsFloat(1);
    serv->DocumentXActiune()->post();
    pressSave(*serv);
    EXPECT_EQ(scalar(QStringLiteral("select IdElemDocument from _DocumentXActiune")).toInt(),
              serv->Detail()->fieldByName(QStringLiteral("IdElemDocument"))->asInteger());
}

TEST_P(DocumentsTest, TheOperatorShowsByNameAndTheCostCentreFiltersByTheirTypes)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _C_TipCentruCost (IdTipCentruCost, Name, IsActiv, Ordine) values "
                               "(1, 'Departament', 1, 1), (2, 'Proiect', 1, 2), (3, 'Vechi', 0, 3)"));
    // The user logged in (1) is the person "Ionescu Maria".
    con.execute(QStringLiteral("delete from _Persoana where IdPersoana = 1"));
    con.execute(QStringLiteral("insert into _Persoana (IdPersoana, Nume) values (1, 'Ionescu Maria')"));
    QObject sharedLookups;
    CreateDictionaryLookups(&sharedLookups);
    SetSharedLookupOwner(&sharedLookups);
    const auto unset = qScopeGuard([] { SetSharedLookupOwner(nullptr); });
    for (const char* name : {"PersoanaText", "qTipCentruCostInit"})
        qobject_cast<ds::DataSet*>(FindSharedLookup(QLatin1String(name)))->open();

    // A new document shows its operator by name; so does the list, and a
    // document of an operator who is no person (written by another program)
    // shows none.
    TFBODoc* serv = typeNewService();
    ASSERT_NE(serv, nullptr);
    TFFDoc* f = formOf(*serv);
    auto* operatorBox = test::Control<QLineEdit>(f, "edOperator");
    ASSERT_NE(operatorBox, nullptr);
    EXPECT_EQ(operatorBox->text(), QStringLiteral("Ionescu Maria"));
    ASSERT_EQ(servicesOffered(*serv, QStringLiteral("Consultanta")).size(), 1);
    pressSave(*serv);
    const int id = serv->CurrentIdDocument();
    test::ScreenPress::press(f, "acMasterDetail");
    const int column = f->DBGrid1()->columns().indexOf(QStringLiteral("IdOperator"));
    ASSERT_GE(column, 0);
    auto shownOperator = [&] {
        const int row = test::ShownRowOf(f->DBGrid1(), "IdDocument", id);
        return row < 0 ? QStringLiteral("no row") : f->DBGrid1()->model()->index(row, column).data().toString();
    };
    EXPECT_EQ(shownOperator(), QStringLiteral("Ionescu Maria"));
    con.execute(QStringLiteral("update _Document set IdOperator = 987654"));
    test::ScreenPress::press(f, "acReciteste");
    EXPECT_EQ(shownOperator(), QString());

    // "Filtreaza": an active type of that order names the cost-centre
    // field; an inactive or missing one leaves it; other fields keep their
    // names.
    QStringList fields;
    TFilterOrderDialog::ShowHook = [&](TFilterOrderDialog& d) {
        EXPECT_TRUE(d.isVisible());
        for (int i = 0; i < d.FilterFieldList()->count(); ++i)
            fields << d.FilterFieldList()->item(i)->text();
        return int(QDialog::Rejected);
    };
    const auto unhook = qScopeGuard([] { TFilterOrderDialog::ShowHook = nullptr; });
    test::ScreenPress::press(f, "acFiltreaza");
    for (const QString& shown : {QStringLiteral("Departament"), QStringLiteral("Proiect"), QStringLiteral("Centru cost 3"),
                                 QStringLiteral("Data document")})
        EXPECT_TRUE(fields.contains(shown)) << shown.toStdString() << " in " << fields.join(QStringLiteral(", ")).toStdString();
    for (const QString& gone : {QStringLiteral("Centru cost 1"), QStringLiteral("Centru cost 2"), QStringLiteral("Vechi")})
        EXPECT_FALSE(fields.contains(gone)) << gone.toStdString();
}

// "Export extern" on the list writes the selected confirmed documents to
// the export folder; an unconfirmed one is refused and the user reads why.
TEST_P(DocumentsTest, TheExternalExportWritesItsFileAndShowsARealError)
{
    QTemporaryDir folder;
    db::Params p;
    p.set(QStringLiteral("f"), folder.path());
    programConnection().execute(QStringLiteral("insert into _Initializari (Nume, Valoare) values ('ExportExtern_Folder', :f)"), p);
    TFBODocIn* in = typeNewReception();
    ASSERT_NE(in, nullptr);
    typeLine(*in, QStringLiteral("Lapte"), 3, 4, QStringLiteral("L"), QDate(2026, 9, 1));
    pressSave(*in);
    const int id = in->CurrentIdDocument();
    TFFDoc* f = formOf(*in);
    QStringList logs;
    ScopedModalHook hook([&](QDialog& d) {
        logs << d.windowTitle();
        return int(QDialog::Rejected);
    });
    auto exportSelected = [&] {
        test::Said said(MessageButton::Yes);
        test::ScreenPress::press(f, "acMasterDetail");
        EXPECT_TRUE(test::ClickRow(f->DBGrid1(), "IdDocument", id));
        chooseInGridMenu(f, f->DBGrid1(), f->ExportExtern1());
        return said.lines;
    };
    // Unconfirmed: refused, and the user reads why.
    const QStringList refused = exportSelected();
    ASSERT_EQ(refused.size(), 2) << refused.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(refused[0], QStringLiteral("Doriti exportul facturilor selectate?"));
    EXPECT_TRUE(refused[1].startsWith(QStringLiteral("Exportul a esuat!"))) << refused[1].toStdString();
    EXPECT_TRUE(refused[1].contains(QStringLiteral("confirmate"))) << refused[1].toStdString();
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    ASSERT_TRUE(enterFromList(f, id));
    pressConfirm(*in);
    EXPECT_EQ(exportSelected(), QStringList{QStringLiteral("Doriti exportul facturilor selectate?")});
    // The kind's text cannot lead the file out of the folder.
    const QStringList files = QDir(folder.path()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QRegularExpressionMatch name =
        QRegularExpression(QStringLiteral("^FI_1_%1_(\\d+)\\.txt$").arg(id)).match(files[0]);
    ASSERT_TRUE(name.hasMatch()) << files[0].toStdString();
    QFile file(folder.filePath(files[0]));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("H;FI;1;"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(";20260310;;Furnizor SRL;12.00"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(";10;Lapte;3.0000;4.0000;0.00;12.00"))) << lines[1].toStdString();
    EXPECT_EQ(lines[2], QStringLiteral("T;1"));
    const QString run = name.captured(1); // the export run's number
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ExportExternLOG where IdExport = %1 and Final = 1 and Status = 'OK'")
                        .arg(run)),
              1);
    // The run's log is shown once all went out.
    EXPECT_EQ(logs.size(), 1);
}

} // namespace

PV_INSTANTIATE_DB_TEST(DocumentsTest);
