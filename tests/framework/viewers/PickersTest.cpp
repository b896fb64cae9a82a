// The record picker, the master-detail dialog and the drop-down list and
// tree pickers, driven through their objects.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookUpFormMasterDetail.h"
#include "framework/forms/FLookupDinamic.h"
#include "framework/forms/FLookupForm.h"
#include "framework/forms/FTreeDinamic.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DTClientTree.h"
#include "platform/widgets/DataSource.h"
#include "tests/framework/viewers/ViewerTestData.h"

using namespace pv;
using pv::ds::FieldType;
using pv::test::MakeData;

namespace {

std::unique_ptr<ds::DataSet> pickerPartners()
{
    // The names hold a quote, a percent sign and an underscore, characters that have a meaning in
    // SQL or in LIKE patterns, so filters that treat them as syntax give wrong counts. Two names
    // begin with "Pop" and two towns are "Iasi", which gives filters that keep more than one row.
    return MakeData({{"Id", FieldType::Integer}, {"Nume", FieldType::String}, {"Oras", FieldType::String}},
                    {{1, "Popescu", "Iasi"}, {2, "Ionescu", "Cluj"}, {3, "O'Brien 50%", "Iasi"},
                     {4, "Pop_a", "Arad"}, {5, "Obor", "Bacau"}});
}

} // namespace

TEST(LookupFormTest, FirstVisibleColumnFilteredAsPlainText)
{
    auto data = pickerPartners();
    // No field name is passed to Create1, so the picker searches the first visible column. With Id
    // hidden that is Nume, at index 1.
    data->fieldByName("Id")->setVisible(false);
    std::unique_ptr<TFFLookupForm> p(TFFLookupForm::Create1(nullptr, true, QString(), "Parteneri", data.get()));
    EXPECT_EQ(p->lbFiltrare->text(), "Parteneri");
    EXPECT_FALSE(p->edFiltrare2->isVisibleTo(p.get()));
    p->show();
    EXPECT_TRUE(p->GridPrepared);
    EXPECT_EQ(p->SearchColumnIndex, 1);
    struct Case { const char* text; int rows; };
    const Case cases[] = {
        {"pop", 2},          // case ignored, prefix
        {"o'b", 1},          // a quote is a character
        {"O'Brien 50%", 1},  // so is "%"
        {"Pop_", 1},         // and "_"
        {"po%", 0},          // no wildcard
        {"%", 5}, {"_", 5}, {"", 5},
    };
    // A lone "%" or "_" leaves all five rows, as an empty box does, while "po%" finds none because
    // no name holds that text. The same picker is used throughout, so each new text must replace
    // the filter of the one before.
    for (const Case& c : cases) {
        p->edFiltrare1->setText(c.text);
        EXPECT_EQ(data->recordCount(), c.rows) << c.text;
    }
    p->close();
}

TEST(LookupFormTest, ThreeFiltersOnlyTheChangedBoxCounts)
{
    auto data = pickerPartners();
    // Each entry pairs a caption with a field name; in the third they differ, so the box labelled
    // "Cod" filters on Id.
    TLookupArray filters = {MakeLookupFilter("Nume", "Nume"), MakeLookupFilter("Oras", "Oras"),
                            MakeLookupFilter("Cod", "Id")};
    std::unique_ptr<TFFLookupForm> p(TFFLookupForm::Create2(nullptr, true, filters, "P", data.get()));
    ASSERT_EQ(p->Filters.size(), 3);
    EXPECT_EQ(p->Filters[1].Edit, p->edFiltrare2);
    EXPECT_EQ(p->lbFiltrare2->text(), "Oras");
    EXPECT_TRUE(p->lbFiltrareTitle->isVisibleTo(p.get()));
    p->show();
    p->edFiltrare1->setText("Pop");
    EXPECT_EQ(data->recordCount(), 2);
    // Matches Iasi without regard to case, rows 1 and 3. Had the "Pop" in the first box still
    // counted, only Popescu would be left.
    p->edFiltrare2->setText("ia");
    EXPECT_EQ(p->FilterFieldName, "Oras");
    EXPECT_EQ(data->recordCount(), 2); // Iasi twice; the first box is ignored
    // The integer field is filtered by its text too: "4" leaves the row with Id 4 alone.
    p->edFiltrare3->setText("4");
    EXPECT_EQ(data->recordCount(), 1);
    EXPECT_EQ(data->fieldByName("Nume")->asString(), "Pop_a");
    p->close();

    // No entries: no "Filtrare" title and no box.
    std::unique_ptr<TFFLookupForm> none(TFFLookupForm::Create2(nullptr, true, {}, "P", data.get()));
    EXPECT_FALSE(none->lbFiltrareTitle->isVisibleTo(none.get()));
    EXPECT_FALSE(none->edFiltrare1->isVisibleTo(none.get()));
}

TEST(LookupFormTest, ReusedPickerKeepsTextOnlyWhenAsked)
{
    auto data = pickerPartners();
    std::unique_ptr<TFFLookupForm> p(TFFLookupForm::Create1(nullptr, true, "Nume", "P", data.get()));
    p->show();
    p->edFiltrare1->setText("Io");
    p->close();
    EXPECT_FALSE(p->isVisible()); // hidden, not freed
    // The flag works for one show only and must be set before it: show keeps the text, resets the
    // flag, and the next show empties the box and brings back all five rows.
    p->KeepFilterText = true;
    p->show();
    EXPECT_EQ(p->edFiltrare1->text(), "Io");
    EXPECT_FALSE(p->KeepFilterText);
    p->close();
    p->show();
    EXPECT_EQ(p->edFiltrare1->text(), "");
    EXPECT_EQ(data->recordCount(), 5);
    p->close();
}

TEST(LookupFormTest, AddIsDisabledOnAnEmptyResultAndCloseOnAddDecides)
{
    auto data = pickerPartners();
    int adds = 0;
    // The second argument, false here, is what keeps the picker open after an add; the test below
    // gets the other behaviour through ShowLookupForm.
    std::unique_ptr<TFFLookupForm> p(TFFLookupForm::Create1(nullptr, false, "Nume", "P", data.get()));
    p->OnAdd = [&](QObject*) { ++adds; };
    p->show();
    p->edFiltrare1->setText("zzz");
    EXPECT_FALSE(p->acAdauga->isEnabled());
    // The key is sent to the edit box, not to the form, so this also shows that the shortcut works
    // while the user is typing. With no row left the action is disabled and OnAdd must not run.
    QTest::keyClick(p->edFiltrare1, Qt::Key_F12);
    EXPECT_EQ(adds, 0);
    p->edFiltrare1->setText("Ion");
    EXPECT_TRUE(p->acAdauga->isEnabled());
    QTest::keyClick(p->edFiltrare1, Qt::Key_F12);
    EXPECT_EQ(adds, 1);
    EXPECT_TRUE(p->isVisible()); // CloseOnAdd false: stays open
    QTest::keyClick(p->edFiltrare1, Qt::Key_Escape);
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(p->result(), QDialog::Rejected);
}

TEST(LookupFormTest, ShowLookupFormAcceptsOnAddAndArrowsMoveTheRows)
{
    auto data = pickerPartners();
    ScopedModalHook hook([&](QDialog& d) {
        // The cast relies on ShowLookupForm running a TFFLookupForm; the hook itself receives just
        // a QDialog.
        auto& p = static_cast<TFFLookupForm&>(d);
        EXPECT_EQ(p.lbFiltrare->text(), "Oras");
        // Leaves the two Iasi rows, Ids 1 and 3, so Down goes from 1 straight to 3 and Up returns
        // to 1, though the focus stays in the box.
        QTest::keyClicks(p.edFiltrare1, "i");
        EXPECT_EQ(data->recordCount(), 2);
        QTest::keyClick(p.edFiltrare1, Qt::Key_Down);
        EXPECT_EQ(data->fieldByName("Id")->asInteger(), 3);
        QTest::keyClick(p.edFiltrare1, Qt::Key_Up);
        EXPECT_EQ(data->fieldByName("Id")->asInteger(), 1);
        QTest::keyClick(p.edFiltrare1, Qt::Key_Down);
        QTest::keyClick(p.edFiltrare1, Qt::Key_Return);
        return p.result();
    });
    EXPECT_EQ(ShowLookupForm(nullptr, data.get(), "Orase", "Oras"), QDialog::Accepted);
    // The caller learns the chosen record from the dataset's position, which must still be on it
    // after the dialog has closed.
    EXPECT_EQ(data->fieldByName("Id")->asInteger(), 3);
}

TEST(LookUpFormMasterDetailTest, ViewDetailAndHideOnClose)
{
    auto master = pickerPartners();
    // Both datasets are declared before the form, so they are destroyed after it and its data
    // sources never point at freed data.
    auto detail = MakeData({{"Linie", FieldType::Integer}}, {{1}, {2}});
    std::unique_ptr<TFFLookUpFormMasterDetail> f(CreateForm<TFFLookUpFormMasterDetail>(nullptr));
    f->dsFactura->setDataSet(master.get());
    f->dsElementFactura->setDataSet(detail.get());
    EXPECT_EQ(f->windowTitle(), "Facturi din comanda");
    int views = 0;
    f->show();
    f->btnVeziDetaliu->click(); // nothing set: nothing happens
    f->OnViewDetail = [&](QObject*) { ++views; };
    f->btnVeziDetaliu->click();
    EXPECT_EQ(views, 1);
    EXPECT_EQ(f->DBGridElementFactura->model()->rowCount(), 2);
    f->btnOK->click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_FALSE(f->isVisible());
    // Carries out deletions that were put off with deleteLater. Without this, a form that deleted
    // itself on close would still be alive at the next show and the test would prove nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f->show(); // still there for the next use
    f->btnInchide->click();
    EXPECT_EQ(f->result(), QDialog::Rejected);
}

TEST(LookupDinamicTest, TypingLocatesAndEnterChooses)
{
    auto data = pickerPartners();
    TFFLookupDinamic d;
    d.DataSource1->setDataSet(data.get());
    d.SetListField("Nume", "Partener", 250);
    EXPECT_EQ(d.DBGridEh1->columns().at(0)->title(), "Partener");
    d.show();
    // The first row whose name begins with "o", in any case, is O'Brien; Ionescu merely contains
    // one. Adding "B" makes the text "oB", which O'Brien no longer matches because of its quote,
    // so the position moves on to Obor.
    QTest::keyClicks(d.cxTextEdit1, "o");
    EXPECT_EQ(data->fieldByName("Id")->asInteger(), 3);
    QTest::keyClicks(d.cxTextEdit1, "B");
    EXPECT_EQ(data->fieldByName("Id")->asInteger(), 5);
    EXPECT_EQ(data->recordCount(), 5); // located, not filtered
    QTest::keyClick(d.cxTextEdit1, Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);

    d.show();
    QTest::keyClick(d.cxTextEdit1, Qt::Key_Escape);
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

TEST(TreeDinamicTest, TypingMovesDatasetAndTreeAndButtonsAnswer)
{
    // IdP holds the Id of the parent row and 0 marks a root: Terenuri lies under Imobilizari,
    // which lies under Active, and Pasive is a second root.
    auto data = MakeData({{"Id", FieldType::Integer}, {"IdP", FieldType::Integer}, {"Nume", FieldType::String}},
                         {{1, 0, "Active"}, {2, 1, "Imobilizari"}, {3, 2, "Terenuri"}, {4, 0, "Pasive"}});
    TFFTreeDinamic d;
    // The data source starts disabled and is enabled by the time the dialog is shown, so the
    // dataset and the tree fields are set before show.
    EXPECT_FALSE(d.DataSource1->enabled());
    d.DataSource1->setDataSet(data.get());
    d.SetTreeFields("IdP", "Id", "Nume");
    d.show();
    EXPECT_TRUE(d.DataSource1->enabled());
    EXPECT_EQ(d.DTClientTree1->parentOfRootValue(), "0");
    QTest::keyClicks(d.cxTextEdit1, "ter");
    EXPECT_EQ(data->fieldByName("Id")->asInteger(), 3);
    ASSERT_NE(d.DTClientTree1->currentItem(), nullptr);
    EXPECT_EQ(d.DTClientTree1->currentItem()->text(0), "Terenuri");
    // Arrow keys typed in the box move in the tree, and the dataset follows.
    QTest::keyClick(d.cxTextEdit1, Qt::Key_Up);
    // Up from Terenuri reaches its parent, the item just above it. The search text must stay as it
    // was, so moving in the tree does not start a new search.
    EXPECT_EQ(d.DTClientTree1->currentItem()->text(0), "Imobilizari");
    EXPECT_EQ(data->fieldByName("Id")->asInteger(), 2);
    EXPECT_EQ(d.cxTextEdit1->text(), "ter");
    d.btnAccept->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    d.show();
    d.btnCancel->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
}
