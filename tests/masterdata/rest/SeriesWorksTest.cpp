// Pre-printed number ranges and work categories on the demo company, both
// engines.
#include <gtest/gtest.h>

#include "masterdata/series/BOSeriiAviz.h"
#include "masterdata/series/BOSeriiChitante.h"
#include "masterdata/series/FSeriiAvize.h"
#include "masterdata/series/FSeriiChitante.h"

#include <QAction>
#include <QTest>
#include <QTreeWidget>
#include "shell/MainForm.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include "masterdata/works/BOCategoriiLucrari.h"
#include "masterdata/works/FCategoriiLucrari.h"
#include "platform/widgets/DTClientTree.h"
#include "tests/masterdata/rest/RestFixture.h"
#include "tests/support/MenuInput.h"
#include "tests/support/Said.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::test;

namespace {

class SeriesWorksTest : public pv::test::RestFixture {
protected:
    // Runs the main window's command `action`, whose window is modal, and
    // works that window by `work` while it is open.
    void inSeriesScreen(const char* action, const std::function<void(TFFSeriiAvize&)>& work)
    {
        // The number stocks are kept at a location, not at the head office.
        setHeadOffice(HeadOffice::No);
        startProgram();
        EXPECT_TRUE(inModalScreen<TFFSeriiAvize>(QString::fromLatin1(action), work)) << action << " showed no window";
    }
    // Types `text` over the text of the box `name` of `form`.
    static void typeIn(QWidget* form, const char* name, const QString& text)
    {
        auto* line = Control<QLineEdit>(form, name);
        ASSERT_NE(line, nullptr) << name;
        TypeInto(line, text);
    }
    // Clicks with the mouse the button captioned `caption`.
    // Opens the branches down to the node of the last key of `path` (a
    // click on each, then the right arrow), right clicks that node and picks
    // `item` from its menu.
    static bool ChooseInTree(wdg::TDTClientTree* tree, const QStringList& path, const QString& item)
    {
        QTreeWidgetItem* node = nullptr;
        for (const QString& key : path) {
            if (node) {
                EXPECT_TRUE(ClickItem(tree, node));
                QTest::keyClick(tree, Qt::Key_Right);
            }
            node = tree->NodeByKey(key);
            EXPECT_NE(node, nullptr) << key.toStdString();
            if (!node)
                return false;
        }
        if (!node || !ClickItem(tree, node))
            return false;
        return ChooseInPopup(tree->viewport(), tree->visualItemRect(node).center(), item);
    }
    static void clickButton(QWidget* form, const QString& caption)
    {
        QPushButton* button = nullptr;
        for (QPushButton* b : form->findChildren<QPushButton*>())
            if (b->text() == caption && b->isVisibleTo(form))
                button = b;
        ASSERT_NE(button, nullptr) << caption.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
};

TEST_P(SeriesWorksTest, RangesAreCheckedBeforeAnythingRuns)
{
    struct Case {
        const char* first;
        const char* last;
        const char* refusal;
    };
    const Case cases[] = {{"10", "12", ""}, {"7", "7", ""},
        {"12", "10", "Numarul de inceput trebuie sa fie mai mic decat numarul de sfarsit!"},
        {"", "10", "Introduceti numere corecte!"}, {"1a", "10", "Introduceti numere corecte!"},
        {"1", "2.5", "Introduceti numere corecte!"}};
    for (const Case& c : cases)
        EXPECT_EQ(raised([&] { CheckRange(QString::fromLatin1(c.first), QString::fromLatin1(c.last)); }),
            QString::fromLatin1(c.refusal))
            << c.first << ".." << c.last;
    EXPECT_EQ(CheckRange(QStringLiteral("7"), QStringLiteral("7")), qMakePair(7, 7));
}

TEST_P(SeriesWorksTest, DeliveryNoteAndInvoiceRanges)
{
    startProgram();
    for (const char* kind : {"TFBOSeriiAviz", "TFBOSeriiFactura"}) {
        const QString table = QString::fromLatin1(kind) == QLatin1String("TFBOSeriiAviz")
            ? QStringLiteral("_SerieAviz")
            : QStringLiteral("_SerieFactura");
        auto* bo = made<TFBOSeriiAviz>(kind, false);
        ASSERT_NE(bo, nullptr);
        // Without a print point the numbers have none; a number already
        // there is not made twice.
        EXPECT_EQ(bo->GenerateSeries(1, 10, QVariant(), QString(), QStringLiteral("AR")), 10);
        EXPECT_EQ(bo->GenerateSeries(10, 12, 1, QString(), QStringLiteral("AR")), 2);
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where IdPunctPrintare is null").arg(table)), 10);
        EXPECT_EQ(bo->GenerateSeries(5, 5, 2, QStringLiteral("/B"), QStringLiteral("AR")), 1);

        EXPECT_EQ(bo->SetPrintPoint(1, 4, 2, QString(), QStringLiteral("AR")), 4);
        exec(QStringLiteral("update %1 set IsAlocata = 1 where Numar = 3").arg(table));
        // An allocated number is neither cancelled nor deleted; another
        // suffix is another range.
        EXPECT_EQ(bo->CancelSeries(2, 4, QString(), QStringLiteral("AR")), 2);
        EXPECT_EQ(bo->DeleteSeries(1, 6, QString(), QStringLiteral("AR")), 5);
        EXPECT_EQ(rows(QStringLiteral("select Prefix, Numar, coalesce(Sufix, ''), IsAlocata, IsAnulata from %1 "
                                      "where Numar <= 6 order by Numar, Sufix")
                           .arg(table)),
            (QStringList{QStringLiteral("AR|3||1|0"), QStringLiteral("AR|5|/B|0|0")}));
        EXPECT_TRUE(shown.contains(QString(QStringLiteral("S-au sters cu succes 5 serii de ")
            + (table == QLatin1String("_SerieAviz") ? QStringLiteral("aviz!") : QStringLiteral("factura!")))))
            << shown.join(QLatin1Char('\n')).toStdString();

        // The list is read only under a filter.
        EXPECT_EQ(raised([&] { bo->RefreshData(); }), QStringLiteral("Trebuie sa aveti un filtru!"));
    }
}

TEST_P(SeriesWorksTest, TheInvoiceScreenAsksWithTheCountThenRuns)
{
    inSeriesScreen("acSeriiFactura", [&](TFFSeriiAvize& f) {
        ASSERT_NE(f.BOSerii(), nullptr);
        typeIn(&f, "edtDeLa", QStringLiteral("7"));
        typeIn(&f, "edtPanaLa", QStringLiteral("7"));
        typeIn(&f, "edtPrefix", QStringLiteral("TM"));
        auto* points = Control<QComboBox>(&f, "cbPunctPrintare");
        ASSERT_NE(points, nullptr);
        ASSERT_GE(points->count(), 3); // none and the demo's two
        const QString point = points->itemText(2);
        ASSERT_TRUE(PickIn(points, point, Qt::MatchExactly));

        // A refused question runs nothing; the count is in the question.
        answer = MessageButton::No;
        clickButton(&f, QStringLiteral("Genereaza serii"));
        EXPECT_TRUE(shown.contains(QStringLiteral("Doriti sa generati 1 serii de factura?")))
            << shown.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(count(QStringLiteral("select count(*) from _SerieFactura")), 0);
        answer = MessageButton::Yes;
        clickButton(&f, QStringLiteral("Genereaza serii"));
        EXPECT_EQ(rows(QStringLiteral("select S.Prefix, S.Numar, P.Nume from _SerieFactura S "
                                      "inner join _PunctPrintare P on P.IdPunctPrintare = S.IdPunctPrintare")),
            QStringList{QStringLiteral("TM|7|%1").arg(point)});

        // A reversed range is refused before any question.
        shown.clear();
        typeIn(&f, "edtDeLa", QStringLiteral("9"));
        clickButton(&f, QStringLiteral("Sterge serii"));
        EXPECT_EQ(
            shown, QStringList{QStringLiteral("Numarul de inceput trebuie sa fie mai mic decat numarul de sfarsit!")});
    });
}

// A long range is generated off the screen's thread, batch by batch, the
// progress window following; "Renunta" in it stops the generation and
// nothing of the range is written.
TEST_P(SeriesWorksTest, ALongRangeIsGeneratedWithProgressAndCanBeStopped)
{
    inSeriesScreen("acSeriiFactura", [&](TFFSeriiAvize& f) {
        ASSERT_NE(f.BOSerii(), nullptr);
        QList<QPair<int, int>> progress;
        bool stop = false;
        QObject::connect(f.BOSerii(), &TFBOSeriiAviz::SeriesProgress, &f, [&](int done, int total) {
            progress << qMakePair(done, total);
            if (!stop)
                return;
            // The user presses "Renunta" in the progress window.
            auto* window = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->value(), done);
            QPushButton* cancel = window->findChild<QPushButton*>();
            ASSERT_NE(cancel, nullptr);
            QTest::mouseClick(cancel, Qt::LeftButton);
        });

        typeIn(&f, "edtDeLa", QStringLiteral("1"));
        typeIn(&f, "edtPanaLa", QStringLiteral("20000"));
        typeIn(&f, "edtPrefix", QStringLiteral("GL"));
        clickButton(&f, QStringLiteral("Genereaza serii"));
        EXPECT_TRUE(shown.contains(QStringLiteral("Doriti sa generati 20000 serii de factura?")))
            << shown.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("S-au generat cu succes seriile de factura!")));
        // The test's own count of what is in the table.
        EXPECT_EQ(rows(QStringLiteral("select count(*), count(distinct IdSerieFactura), min(Numar), max(Numar) "
                                      "from _SerieFactura where Prefix = 'GL'")),
            QStringList{QStringLiteral("20000|20000|1|20000")});
        // One report a batch, in order, up to the whole range.
        ASSERT_GE(progress.size(), 2);
        for (int i = 1; i < progress.size(); ++i)
            EXPECT_GT(progress[i].first, progress[i - 1].first);
        EXPECT_EQ(progress.last(), qMakePair(20000, 20000));

        // Stopped at its first batch: nothing of the range is written, and
        // the user is told so, not told it succeeded.
        progress.clear();
        shown.clear();
        stop = true;
        typeIn(&f, "edtDeLa", QStringLiteral("20001"));
        typeIn(&f, "edtPanaLa", QStringLiteral("30000"));
        clickButton(&f, QStringLiteral("Genereaza serii"));
        EXPECT_EQ(progress.size(), 1);
        EXPECT_EQ(count(QStringLiteral("select count(*) from _SerieFactura where Numar > 20000")), 0);
        EXPECT_TRUE(shown.contains(QStringLiteral("Generarea a fost oprita: nu s-a generat nici o serie!")))
            << shown.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("S-au generat cu succes seriile de factura!")));
        EXPECT_FALSE(programConnection().inTransaction());
    });
}

TEST_P(SeriesWorksTest, ReceiptRangesKeepToTheirBook)
{
    auto* bo = screenBO<TFBOSeriiChitante>("acSeriiChitanta");
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    // Two books with the same prefix and range, of two agents.
    QList<int> books;
    for (int agent : {101, 102}) {
        bo->AddMaster();
        F(m, "IdAgent")->setValue(agent);
        books << F(m, "IdChitantier")->asInteger();
        EXPECT_EQ(bo->GenerateSeries(1, 20, agent, QString(), QStringLiteral("CH")), 20);
        ASSERT_EQ(F(m, "IdChitantier")->asInteger(), books.last());
        EXPECT_EQ(F(m, "Numarmin")->asInteger(), 1);
        EXPECT_EQ(F(m, "NumarMax")->asInteger(), 20);
    }
    // Only the second book's numbers go.
    EXPECT_EQ(bo->CancelSeries(1, 5, QString(), QStringLiteral("CH")), 5);
    EXPECT_EQ(bo->DeleteSeries(15, 20, QString(), QStringLiteral("CH")), 6);
    EXPECT_EQ(F(m, "NumarUrmator")->asInteger(), 6);
    EXPECT_EQ(bo->Detail()->recordCount(), 14);
    EXPECT_EQ(rows(QStringLiteral("select IdChitantier, count(*), sum(IsAnulata) from _SerieChitanta "
                                  "group by IdChitantier order by IdChitantier")),
        (QStringList{QStringLiteral("%1|20|0").arg(books[0]), QStringLiteral("%1|14|5").arg(books[1])}));

    // A new agent for the current book, its numbers with it.
    EXPECT_EQ(bo->SetAgent(105), 14);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _SerieChitanta where IdAgent = 105")), 14);
    EXPECT_EQ(
        scalar(QStringLiteral("select IdAgent from _Chitantier where IdChitantier = %1").arg(books[1])).toInt(), 105);
}

TEST_P(SeriesWorksTest, TheReceiptCardRunsTheChosenOperation)
{
    setHeadOffice(HeadOffice::No);
    startProgram();
    auto* f = openScreen<TFFSeriiChitante>(QStringLiteral("acSeriiChitanta"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    TFBOSeriiChitante* bo = f->BOSerii();
    ASSERT_NE(bo, nullptr);
    ASSERT_TRUE(ClickAction(f, "acNewMaster"));
    typeIn(f, "edtDeLa", QStringLiteral("100"));
    typeIn(f, "edtPanaLa", QStringLiteral("149"));
    typeIn(f, "edtPrefix", QStringLiteral("TS"));
    auto* agent = Control<QComboBox>(f, "cbAgent");
    auto* choice = Control<QComboBox>(f, "cbOperatie");
    ASSERT_TRUE(agent && choice);
    const QString delivery = agent->itemText(agent->findData(103)); // a delivery agent
    ASSERT_FALSE(delivery.isEmpty());
    ASSERT_TRUE(PickIn(agent, delivery, Qt::MatchExactly));
    ASSERT_TRUE(PickIn(choice, QStringLiteral("Genereaza serii"), Qt::MatchExactly));
    clickButton(f, QStringLiteral("Executa"));
    EXPECT_TRUE(shown.contains(QStringLiteral("Doriti sa generati 50 serii de chitante?")));
    EXPECT_EQ(rows(QStringLiteral("select count(*), min(Numar), max(Numar), min(IdAgent) from _SerieChitanta")),
        QStringList{QStringLiteral("50|100|149|103")});
    // Done, the list shows: the book's card opened again from its row.
    ASSERT_TRUE(ClickRow(f->DBGrid1(), "Prefix", QStringLiteral("TS")));
    ASSERT_TRUE(ClickAction(f, "acMasterDetail"));

    // "Aloca agent" needs an agent.
    shown.clear();
    ASSERT_TRUE(PickIn(agent, QString(), Qt::MatchExactly));
    ASSERT_TRUE(PickIn(choice, QStringLiteral("Aloca agent"), Qt::MatchExactly));
    clickButton(f, QStringLiteral("Executa"));
    EXPECT_EQ(shown, QStringList{QStringLiteral("Alegeti un agent!")});

    // The current book's data come into the boxes.
    typeIn(f, "edtPrefix", QString());
    clickButton(f, QStringLiteral(">>>> Preia date curente   >>>>"));
    EXPECT_EQ(Control<QLineEdit>(f, "edtPrefix")->text(), QStringLiteral("TS"));
    EXPECT_EQ(agent->currentData().toInt(), 103);
}

TEST_P(SeriesWorksTest, DeletingACategoryTakesItsSubtreeOnly)
{
    // Siblings whose ids share their first digits: 7 and 71 under 70.
    for (const auto& [id, parent, name] : QList<std::tuple<int, int, const char*>>{
             {70, 0, "Finisaje"}, {7, 70, "Vopsitorie"}, {71, 70, "Gresie"}, {72, 7, "Lavabila"}, {711, 71, "Faianta"}})
        exec(QStringLiteral(
            "insert into _CategoriiLucrariFB (IdCategoriiLucrariFB, IdParinte, Nume) values (%1, %2, '%3')")
                 .arg(id)
                 .arg(parent)
                 .arg(QString::fromLatin1(name)));
    exec(QStringLiteral("exec spUpdatePathCategorii"));
    EXPECT_EQ(scalar(QStringLiteral("select Cale from _CategoriiLucrariFB where IdCategoriiLucrariFB = 72")).toString(),
        QStringLiteral("/70/7/72/"));

    auto* f = openScreen<TFFCategoriiLucrari>(QStringLiteral("acCategoriiLucrari"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    auto* bo = qobject_cast<TFBOCategoriiLucrari*>(f->BO);
    ASSERT_NE(bo, nullptr);
    Said said; // the messages and the errors of the buttons pressed
    // "Sterge categorie" from the menu of the category's node.
    ASSERT_TRUE(ChooseInTree(f->Tree, {QStringLiteral("70"), QStringLiteral("7")}, QStringLiteral("Sterge categorie")));
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(
        rows(QStringLiteral("select IdCategoriiLucrariFB from _CategoriiLucrariFB where IdCategoriiLucrariFB >= 7 "
                            "order by IdCategoriiLucrariFB")),
        (QStringList{QStringLiteral("70"), QStringLiteral("71"), QStringLiteral("711")}));
    // The demo's trees are untouched.
    EXPECT_EQ(count(QStringLiteral("select count(*) from _CategoriiLucrariFB where IdCategoriiLucrariFB < 7")), 6);
}

TEST_P(SeriesWorksTest, ANewCategoryGetsItsPathFromTheDatabase)
{
    auto* f = openScreen<TFFCategoriiLucrari>(QStringLiteral("acCategoriiLucrari"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    auto* bo = qobject_cast<TFBOCategoriiLucrari*>(f->BO);
    ASSERT_NE(bo, nullptr);
    Said said; // the messages and the errors of the buttons pressed
    ds::DataSet* m = bo->Master();
    // A child of "Zidarie", named in the tree.
    ASSERT_TRUE(ChooseInTree(f->Tree, {QStringLiteral("1"), QStringLiteral("2")}, QStringLiteral("Adauga subcategorie")));
    const int id = F(m, "IdCategoriiLucrariFB")->asInteger();
    EXPECT_GT(id, 6);
    QTreeWidgetItem* node = f->Tree->NodeByKey(QString::number(id));
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(f->Tree->currentItem(), node);
    // While a row is edited nothing more is added.
    m->edit();
    const int before = m->recordCount();
    AddWorkCategory(bo, 2);
    EXPECT_EQ(m->recordCount(), before);
    m->cancel();
    QTest::keyClick(f->Tree, Qt::Key_F2);
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : f->Tree->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    ASSERT_NE(editor, nullptr) << "the node opened no editor";
    TypeOver(editor, QStringLiteral("Zidarie caramida"));
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(rows(QStringLiteral("select Nume, Cale from _CategoriiLucrariFB where IdCategoriiLucrariFB = %1").arg(id)),
        QStringList{QStringLiteral("Zidarie caramida|/1/2/%1/").arg(id)});
}

} // namespace

PV_INSTANTIATE_DB_TEST(SeriesWorksTest);
