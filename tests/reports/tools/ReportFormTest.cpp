// The one-table report form ("Vizualizare stoc") through its controls: the
// statement it makes, its checks, values bound whatever they hold and read
// the same in any regional settings, and the rows against the test's own
// sums of the stock rows.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMap>

#include "framework/data/MessageHook.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FShowQueryCX.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Money.h"
#include "platform/widgets/DataSource.h"
#include "reports/tools/FReportForm.h"
#include "shell/MainForm.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using pv::reports::TFFReportForm;

namespace {

// Works the stock report form as a user would, picking, typing and clicking, and checks the
// statement, messages and rows that come out. SetUp adds the test's own stock; withForm opens the
// form from its menu action, hands it to the test's lambda and gathers every result window into
// `results` and `captions`. The lambda runs while the form is shown, so what is needed later, such
// as LastSql, is copied out of it, and the rows are judged after the form has closed. Each click
// depends on the selections made before it, so the order inside a lambda is part of the test.
double amount(const QVariant& v)
{
    return v.userType() == qMetaTypeId<pv::Money>() ? v.value<pv::Money>().toDouble() : v.toDouble();
}

// The results and captions pile up over the executions within one test. googletest builds a new
// fixture for each test, so none are carried into the next.
class ReportFormTest : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _Gestiune (IdGestiune, Nume) values (9701, 'Depozit F'), (9702, 'Magazin F')"));
        con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, CodProdus) values "
                                   "(9701, 'Abc unu', 'F1'), (9702, 'abcd doi', 'F2'), (9703, 'Xabc trei', 'F3'), "
                                   "(9704, 'O''Brien', 'F4')"));
        // The stock is what is left of each entry: Abc unu in Depozit F in
        // two entries (1.5 at 10, 0.5 at 16), an entry of Xabc trei in
        // Magazin F taken out whole (nothing left: not stock).
        int id = 9700;
        // Each tuple holds location, product, quantity entered, quantity left and cost. What is
        // left adds up to 4 for Abc unu (1.5 + 0.5 + 2), 0.75 for abcd doi, 4 for Xabc trei and 1
        // for O'Brien. Quantities are kept as text so that they reach the SQL exactly as written.
        for (const auto& [gest, prod, cant, left, cost] : std::vector<std::tuple<int, int, const char*, const char*, int>>{
                 {9701, 9701, "1.5", "1.5", 10}, {9701, 9701, "0.5", "0.5", 16}, {9702, 9701, "2", "2", 10},
                 {9701, 9702, "0.75", "0.75", 10}, {9701, 9703, "4", "4", 10}, {9702, 9704, "1", "1", 10},
                 {9702, 9703, "5", "0", 10}}) {
            ++id;
            // QString::arg replaces every occurrence of the lowest marker, so the first arg fills
            // all three %1 and makes the entry its own IdElemTranOrig and IdElemTranPrim. The
            // remaining args must follow in the order product, location, quantity, cost.
            con.execute(QStringLiteral("insert into _ElemTranzactie (IdSpatiu, IdElemTran, IdTran, IdDocument, Sens, IdProdus, "
                                       "IdGestiune, Lot, CantUV, Cost, CostV, IdElemTranOrig, IdElemTranPrim) "
                                       "values (1, %1, 0, 0, 1, %2, %3, '', %4, %5, 0, %1, %1)")
                            .arg(id)
                            .arg(prod)
                            .arg(gest)
                            .arg(QLatin1String(cant))
                            .arg(cost));
            // The same id ties the remaining quantity to its entry; for the last tuple this stores
            // 0 against the 5 that came in.
            con.execute(QStringLiteral("insert into _ElemStoc (IdSpatiu, IdElemTran, CantUV) values (1, %1, %2)")
                            .arg(id)
                            .arg(QLatin1String(left)));
        }
    }

    // Opens "Vizualizare stoc" and runs `use` on the form while it is shown;
    // the rows of each result window go to `results` (one "a|b" per row).
    void withForm(const std::function<void(TFFReportForm&)>& use)
    {
        // Result windows are read and dismissed here instead of waiting for a user. Any other
        // dialog that reaches this hook is rejected unread.
        pv::ScopedModalHook hook([&](QDialog& d) {
            if (auto* v = qobject_cast<pv::TFFShowQueryCX*>(&d)) {
                captions << v->windowTitle();
                pv::ds::DataSet* ds = v->dsObject->dataSet();
                QStringList rows;
                for (ds->first(); !ds->eof(); ds->next()) {
                    QStringList cells;
                    for (int c = 0; c < ds->fieldCount(); ++c) {
                        // Inside this loop `v` is the cell value and hides the window pointer of
                        // the same name. Money is written as plain text, so that the tests can
                        // compare whole rows such as "Abc unu|1.5".
                        const QVariant v = ds->field(c)->value();
                        cells << (v.userType() == qMetaTypeId<pv::Money>() ? v.value<pv::Money>().toPlainString()
                                                                           : v.toString());
                    }
                    rows << cells.join(QLatin1Char('|'));
                }
                results << rows;
            }
            return int(QDialog::Rejected);
        });
        // The main window shows the form modally through its own runner.
        int shown = 0;
        // The runner is replaced for the whole program, and the lambda refers to locals of this
        // call. The previous one must therefore be put back before withForm returns.
        pv::ModalRunner previous = pv::SetModalRunner([&](QDialog* d) {
            if (auto* f = qobject_cast<TFFReportForm*>(d)) {
                ++shown;
                use(*f);
            }
            return int(QDialog::Rejected);
        });
        QAction* a = mainForm().CatalogueAction(QStringLiteral("acStoc"));
        EXPECT_NE(a, nullptr);
        // EXPECT_NE does not stop the function, so a missing action is stepped over here; the
        // runner is still restored and the count below fails.
        if (a)
            a->trigger();
        pv::SetModalRunner(std::move(previous));
        // If the form never opened, the checks inside `use` would not run and the test could pass
        // without them; a second opening would run them twice.
        EXPECT_EQ(shown, 1);
    }
    // Selects exactly the listed texts, replacing any earlier selection. A text that is not in the
    // list is passed over silently, so a misspelt caption shows only in later checks.
    static void select(QListWidget* list, const QStringList& texts)
    {
        list->clearSelection();
        for (int i = 0; i < list->count(); ++i)
            if (texts.contains(list->item(i)->text())) {
                // NoUpdate moves the current item without touching the selection, so items matched
                // earlier stay selected; the last match ends up current.
                list->setCurrentRow(i, QItemSelectionModel::NoUpdate);
                list->item(i)->setSelected(true);
            }
    }
    // One entry for each result window, in the order they were opened; `captions` runs parallel to
    // it.
    QList<QStringList> results;
    QStringList captions;
};

TEST_P(ReportFormTest, TheExampleStatementAndItsRowsMatchTheStock)
{
    QStringList messages;
    // Answers each message with Ok, so no message box holds up the test, and keeps its text for
    // the checks.
    pv::ScopedMessageHook msg([&](const pv::MessageRequest& m) {
        messages << m.text;
        return pv::MessageButton::Ok;
    });
    QString sql;
    withForm([&](TFFReportForm& f) {
        select(f.bCamp, {QStringLiteral("Denumire")});
        pv::test::Click(&f, "btnAdaugaRaport");
        // Denumire was added before an aggregate was picked and stays plain; Cantitate is added
        // after it and becomes a SUM.
        pv::test::Pick(&f, "cbAgregare", QStringLiteral("Suma"));
        select(f.bCamp, {QStringLiteral("Cantitate")});
        pv::test::Click(&f, "btnAdaugaRaport");
        // Selecting Cantitate cleared this choice, so the name is selected again before it is
        // grouped.
        select(f.bCamp, {QStringLiteral("Denumire")});
        pv::test::Click(&f, "btnAdaugaGrupare");
        pv::test::Click(&f, "btnAdaugaGrupare"); // once only
        pv::test::Pick(&f, "cbConditie", QStringLiteral("incepe cu"));
        pv::test::Type(&f, "edValoare", QStringLiteral("abc"));
        pv::test::Click(&f, "btnAdaugaFiltru");
        // The ordering is chosen from the fields already in the report, not from the list of
        // columns.
        select(f.bReportFields, {QStringLiteral("Denumire")});
        pv::test::Click(&f, "btnAdaugaOrdonare");
        pv::test::Click(&f, "btnExecuta");
        sql = f.LastSql();
        EXPECT_EQ(f.bGrupari->count(), 1);
        // Guards item(0), which is null in an empty list. Inside a lambda, ASSERT leaves only the
        // lambda, so the checks after withForm still run.
        ASSERT_EQ(f.bFiltre->count(), 1);
        EXPECT_EQ(f.bFiltre->item(0)->text(), QStringLiteral("Denumire incepe cu abc"));
    });
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    // The filter text appears only as :p1. The comparison is on the upper-cased name, so abc must
    // find both "Abc unu" and "abcd doi", while "Xabc trei" has it in the wrong place.
    EXPECT_EQ(sql, QStringLiteral("select  \"Denumire\" , SUM( \"Cantitate\" ) as \"SUM( Cantitate )\" from _vwStoc "
                                  "where  UPPER(\"Denumire\")  like :p1 group by \"Denumire\" order by \"Denumire\""));
    // The test's own sums of the stock rows whose name begins with abc, any case.
    // The quantities left of the products whose name begins with abc, any case.
    const QMap<QString, double> expected{{QStringLiteral("Abc unu"), 4}, {QStringLiteral("abcd doi"), 0.75}};
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(captions.value(0), QStringLiteral("Stocul curent"));
    // Rows come as "name|sum", so "Abc unu|4" turns into the entry Abc unu = 4.
    QMap<QString, double> shown;
    for (const QString& row : results[0])
        shown[row.section(QLatin1Char('|'), 0, 0)] = row.section(QLatin1Char('|'), 1).toDouble();
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(shown.contains(QStringLiteral("Abc unu")));
}

// The messages are read by position, so an extra one would shift all that follow.
// QStringList::value gives an empty text past the end, which makes a missing message a failed
// comparison rather than a crash.
TEST_P(ReportFormTest, ChecksAndRefusalsOfTheChoice)
{
    QStringList messages;
    pv::ScopedMessageHook msg([&](const pv::MessageRequest& m) {
        messages << m.text;
        return pv::MessageButton::Ok;
    });
    withForm([&](TFFReportForm& f) {
        // Nothing has been chosen yet, so executing must only ask for a field.
        pv::test::Click(&f, "btnExecuta");
        EXPECT_EQ(messages.value(0), QStringLiteral("Alegeti cel putin un camp!"));

        // A plain column beside an aggregate must be grouped.
        select(f.bCamp, {QStringLiteral("Gestiune")});
        pv::test::Click(&f, "btnAdaugaRaport");
        pv::test::Pick(&f, "cbAgregare", QStringLiteral("Maxim"));
        select(f.bCamp, {QStringLiteral("Pret")});
        pv::test::Click(&f, "btnAdaugaRaport");
        pv::test::Click(&f, "btnExecuta");
        EXPECT_EQ(messages.value(1), QStringLiteral("Campul Gestiune nu se afla in nici o grupare!"));
        // The refusal has to come before the statement runs: no result window may have opened.
        EXPECT_TRUE(results.isEmpty());

        // "incepe cu" on a number is refused; a number that is none too.
        pv::test::Pick(&f, "cbConditie", QStringLiteral("incepe cu"));
        select(f.bCamp, {QStringLiteral("Cantitate")});
        // The value is a proper number, so only the pairing of "incepe cu" with a numeric column
        // can cause the refusal.
        pv::test::Type(&f, "edValoare", QStringLiteral("1"));
        pv::test::Click(&f, "btnAdaugaFiltru");
        EXPECT_EQ(messages.value(2), QStringLiteral("Nu se poate folosi acest operand!"));
        pv::test::Pick(&f, "cbConditie", QStringLiteral("mai mare"));
        // The text starts with a valid number, so accepting it would mean that only its beginning
        // was read.
        pv::test::Type(&f, "edValoare", QStringLiteral("1.5; delete"));
        pv::test::Click(&f, "btnAdaugaFiltru");
        EXPECT_EQ(messages.value(3), QStringLiteral("Valoarea \"1.5; delete\" nu este corecta!"));
        EXPECT_EQ(f.bFiltre->count(), 0);

        // In "Din rap" an entry without aggregate adds nothing.
        pv::test::Pick(&f, "cbTipCamp", QStringLiteral("Din rap"));
        // Gestiune went into the report before Maxim was picked, so it has no aggregate. The click
        // must be ignored without a message, which the total at the end confirms.
        select(f.bReportFields, {QStringLiteral("Gestiune")});
        pv::test::Type(&f, "edValoare", QStringLiteral("2"));
        pv::test::Click(&f, "btnAdaugaFiltru");
        EXPECT_EQ(f.bFiltre->count(), 0);

        // A date column shows the picker, which writes the edit.
        pv::test::Pick(&f, "cbTipCamp", QStringLiteral("Camp"));
        select(f.bCamp, {QStringLiteral("DataExpirare")});
        // isHidden tells whether the picker itself was hidden, whatever the state of its parents,
        // which isVisible would mix in.
        EXPECT_FALSE(f.dtpData->isHidden());
        // The picker writes day, month, year: 4 March 2025 becomes 04/03/2025. With day and month
        // both below 13, swapping them would show.
        f.dtpData->setDate(QDate(2025, 3, 4));
        EXPECT_EQ(f.edValoare->text(), QStringLiteral("04/03/2025"));
        select(f.bCamp, {QStringLiteral("Denumire")});
        EXPECT_TRUE(f.dtpData->isHidden());
    });
    // Exactly the four messages checked above; neither the ignored filter nor the date picker may
    // add one.
    EXPECT_EQ(messages.size(), 4);
}

TEST_P(ReportFormTest, ValuesAreBoundAndNumbersReadTheSameInAnyLocale)
{
    // A default-constructed QLocale takes the current default, which is what has to be put back
    // later.
    const QLocale before;
    // Romanian writes decimals with a comma, so "1,5" is the local form here and "1.5" the foreign
    // one.
    QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));
    QStringList messages;
    pv::ScopedMessageHook msg([&](const pv::MessageRequest& m) {
        messages << m.text;
        return pv::MessageButton::Ok;
    });
    QStringList filters;
    QString sql;
    withForm([&](TFFReportForm& f) {
        // Both columns are selected at once and added with a single click, without an aggregate,
        // so the rows are single stock entries.
        select(f.bCamp, {QStringLiteral("Denumire"), QStringLiteral("Cantitate")});
        pv::test::Click(&f, "btnAdaugaRaport");
        // The same amount with either decimal mark; then a text with a quote.
        for (const char* amount : {"1,5", "1.5"}) {
            f.bFiltre->selectAll();
            // Removes the filter of the previous round so that each execution has one condition on
            // the quantity; in the first round the list is empty. The loop ends only if each click
            // really removes an item.
            while (f.bFiltre->count() > 0) {
                f.bFiltre->item(0)->setSelected(true);
                pv::test::Click(&f, "btnStergeFiltru");
            }
            pv::test::Pick(&f, "cbConditie", QStringLiteral("mai mare sau egal"));
            select(f.bCamp, {QStringLiteral("Cantitate")});
            pv::test::Type(&f, "edValoare", QString::fromLatin1(amount));
            pv::test::Click(&f, "btnAdaugaFiltru");
            pv::test::Click(&f, "btnExecuta");
        }
        // The filter from the second round is kept, so the last statement has two conditions.
        pv::test::Pick(&f, "cbConditie", QStringLiteral("egal"));
        select(f.bCamp, {QStringLiteral("Denumire")});
        pv::test::Type(&f, "edValoare", QStringLiteral("o'brien"));
        pv::test::Click(&f, "btnAdaugaFiltru");
        pv::test::Click(&f, "btnExecuta");
        sql = f.LastSql();
        for (int i = 0; i < f.bFiltre->count(); ++i)
            filters << f.bFiltre->item(i)->text();
    });
    // The default locale belongs to the whole process; left as it is, it would reach the tests
    // that run afterwards.
    QLocale::setDefault(before);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    // Three executions must give three windows, even though the last one has no rows.
    ASSERT_EQ(results.size(), 3);
    // Of the test's own entries, those with 1.5, 2 and 4 left reach the limit, while 0.5, 0.75 and
    // 1 do not. Had "1,5" been read as 15, none of them would be left.
    const QStringList atLeast{QStringLiteral("Abc unu|1.5"), QStringLiteral("Abc unu|2"), QStringLiteral("Xabc trei|4")};
    for (int i = 0; i < 2; ++i) {
        // Gathers the wanted rows together with any row of abcd doi or O'Brien, which should not
        // be there. A count of 3 therefore fails both when a wanted row is missing and when an
        // unwanted one appears.
        QStringList mine;
        for (const QString& r : results[i])
            if (atLeast.contains(r) || r.startsWith(QStringLiteral("abcd")) || r.startsWith(QStringLiteral("O'")))
                mine << r;
        EXPECT_EQ(mine.size(), 3) << mine.join(QLatin1Char(';')).toStdString();
        EXPECT_FALSE(results[i].contains(QStringLiteral("abcd doi|0.75")));
    }
    // The text is upper-cased and compared to the column as it is: no row.
    EXPECT_TRUE(results[2].isEmpty());
    // The kept condition is shown with a decimal point although the locale uses a comma.
    EXPECT_EQ(filters, (QStringList{QStringLiteral("Cantitate mai mare sau egal cu 1.5"),
                                    QStringLiteral("Denumire egal cu o'brien")}));
    // Conditions are joined by AND and numbered in the order they were added. No column has an
    // aggregate, so there is no group by.
    EXPECT_EQ(sql, QStringLiteral("select  \"Denumire\" ,  \"Cantitate\" from _vwStoc where \"Cantitate\" >= :p1 AND "
                                  "\"Denumire\" = :p2"));
}

TEST_P(ReportFormTest, AConditionOnAnAggregateGoesToHaving)
{
    QString sql;
    withForm([&](TFFReportForm& f) {
        select(f.bCamp, {QStringLiteral("Gestiune")});
        pv::test::Click(&f, "btnAdaugaRaport");
        pv::test::Pick(&f, "cbAgregare", QStringLiteral("Suma"));
        select(f.bCamp, {QStringLiteral("Cantitate")});
        pv::test::Click(&f, "btnAdaugaRaport");
        // Nothing is selected for this button; the expected group by shows that it takes the plain
        // field still without a grouping, Gestiune.
        pv::test::Click(&f, "btnAdaugaGrupareRamase");
        // With "Din rap" the condition applies to a field of the report instead of a column, so it
        // can name the sum.
        pv::test::Pick(&f, "cbTipCamp", QStringLiteral("Din rap"));
        select(f.bReportFields, {QStringLiteral("SUM( Cantitate )")});
        pv::test::Pick(&f, "cbConditie", QStringLiteral("mai mare"));
        pv::test::Type(&f, "edValoare", QStringLiteral("3"));
        pv::test::Click(&f, "btnAdaugaFiltru");
        // Ticked before the ordering is added, since the direction becomes part of that entry's
        // text.
        pv::test::Tick(f.chkDesc);
        pv::test::Click(&f, "btnAdaugaOrdonare");
        ASSERT_EQ(f.bOrdere->count(), 1);
        EXPECT_EQ(f.bOrdere->item(0)->text(), QStringLiteral("SUM( Cantitate ) desc "));
        pv::test::Click(&f, "btnExecuta");
        sql = f.LastSql();
    });
    // A where is evaluated before rows are grouped and cannot test a sum, so the condition must
    // follow in having. The ordering repeats the whole expression rather than its alias.
    EXPECT_EQ(sql, QStringLiteral("select  \"Gestiune\" , SUM( \"Cantitate\" ) as \"SUM( Cantitate )\" from _vwStoc "
                                  "group by \"Gestiune\" having SUM(\"Cantitate\") > :p1 order by SUM( \"Cantitate\" ) desc "));
    // Depozit F holds 1.5 + 0.5 + 0.75 + 4; Magazin F 2 + 1 (its emptied
    // entry counts nothing), not above 3. The demo's own locations may show
    // beside them.
    ASSERT_EQ(results.size(), 1);
    QStringList shown;
    // Keeps the location and the sum joined by their bar, the form the checks below look for.
    for (const QString& r : results[0])
        shown << r.section(QLatin1Char('|'), 0, 1);
    EXPECT_TRUE(shown.contains(QStringLiteral("Depozit F|6.75"))) << shown.join(QLatin1Char(';')).toStdString();
    EXPECT_FALSE(shown.join(QLatin1Char(';')).contains(QStringLiteral("Magazin F")));
}

} // namespace

// Supplies the parameters for the TEST_P bodies above, which would otherwise never run.
PV_INSTANTIATE_DB_TEST(ReportFormTest);
