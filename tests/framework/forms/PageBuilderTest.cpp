// Pages built from a description over a dataset of their own: the control
// each field gets, captions, marks, subsection tables, grids with footers
// and navigators, and a description that names a field the dataset lacks.
#include <gtest/gtest.h>

#include <QAction>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>

#include "framework/forms/PageBuilder.h"
#include "framework/data/Resource.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBNavigator.h"
#include "platform/widgets/DBRadioGroup.h"
#include "platform/widgets/DataSource.h"

using namespace pv;

namespace {

// Each test gives build() an XML text and then looks up the finished widgets under the returned
// page by object name. Where the element's own name is not used, a control is called "db" plus its
// field; its label is "lb" plus the control's name, and a side button the control's name plus
// "Button". The fixture is made anew for each test, so a value written through a control in one
// test does not reach the next. The controls are bound to source, which stands between them and
// the single record of data.
class PageBuilderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The definitions come before createDataSet(), which makes the fields that fieldByName()
        // looks up. The record appended below gives its values in this same order: den is Firma,
        // B_sal is 3, the three Money fields are empty and eSecAB is 1.
        data.addFieldDef(QStringLiteral("den"), ds::FieldType::String, 50);
        data.addFieldDef(QStringLiteral("B_sal"), ds::FieldType::Integer);
        data.addFieldDef(QStringLiteral("C1_11"), ds::FieldType::Money);
        data.addFieldDef(QStringLiteral("C1_12"), ds::FieldType::Money);
        data.addFieldDef(QStringLiteral("C1_T3"), ds::FieldType::Money);
        data.addFieldDef(QStringLiteral("eSecAB"), ds::FieldType::SmallInt);
        data.createDataSet();
        // The bar is a break inside the label; the caption test expects it as a space, so
        // "Numar|salariati" is shown as "Numar salariati".
        data.fieldByName(QStringLiteral("B_sal"))->setDisplayLabel(QStringLiteral("Numar|salariati"));
        data.appendRecord({QStringLiteral("Firma"), 3, QVariant(), QVariant(), QVariant(), 1});
        data.first();
        source.setDataSet(&data);
    }

    // A source lookup given by the caller is kept, while fieldMarks is replaced on each call, so a
    // test cannot pass marks of its own through ctx. Parse and build faults are not caught here;
    // the fault test relies on them reaching its EXPECT_THROW.
    QWidget* build(const QByteArray& text, PageBuildContext ctx = {})
    {
        const PageDescription d = ParsePageDescription(text, QStringLiteral("t.xml"));
        // Answers to "Date" alone, spelled exactly so. Another name gives null, which is how a
        // description comes to name a missing dataset.
        if (!ctx.source)
            ctx.source = [this](const QString& name) { return name == QLatin1String("Date") ? &source : nullptr; };
        ctx.fieldMarks = [](const QString& dataSet, const QString& field) {
            // As the field catalogue would mark a computed cell.
            return dataSet == QLatin1String("Date") && field == QLatin1String("C1_12") ? QStringLiteral("ro i")
                                                                                       : QString();
        };
        // first() needs a page to return, so each text passed in must hold at least one Page
        // element.
        return BuildPage(d.pages.first(), &host, ctx);
    }

    // Members are destroyed in reverse order, so host and the widgets under it go first, while the
    // source and the dataset they are bound to still exist. Keep this order when adding members.
    ds::DataSet data;
    wdg::DataSource source;
    QWidget host;
};

} // namespace

TEST_F(PageBuilderTest, FieldsGetTheirControlsCaptionsAndMarks)
{
    QWidget* page = build(R"(<Pages><Page name="p" caption="Pagina" dataset="Date">
      <Group name="g" caption="Grup" columns="2">
        <Edit field="den" caption="Denumire" marks="ro i"/>
        <Edit field="B_sal"/>
        <Edit field="C1_11" marks="hidden"/>
        <Radio field="eSecAB" items="Sectiune A=0;Sectiune B=1;Sectiune C=2"/>
      </Group></Page></Pages>)");
    EXPECT_EQ(page->objectName(), QStringLiteral("p"));
    // property() gives an invalid value for a name that was not set, and toBool() turns that into
    // false, so this passes only if the builder set the property.
    EXPECT_TRUE(page->property("pvContainer").toBool());

    auto* den = page->findChild<wdg::DBEdit*>(QStringLiteral("dbden"));
    ASSERT_NE(den, nullptr);
    EXPECT_EQ(den->text(), QStringLiteral("Firma"));
    // The marks "ro i" are seen twice, as the read-only state and as the tag. B_sal below has no
    // marks and therefore stays writable with tag 0.
    EXPECT_TRUE(den->readOnly());
    EXPECT_EQ(den->tag(), KeepOwnStateTag);
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("lbdbden"))->text(), QStringLiteral("Denumire"));

    // A number gets the number editor and the field's label on one line.
    auto* sal = page->findChild<wdg::DBNumberEdit*>(QStringLiteral("dbB_sal"));
    ASSERT_NE(sal, nullptr);
    EXPECT_FALSE(sal->readOnly());
    EXPECT_EQ(sal->tag(), 0);
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("lbdbB_sal"))->text(), QStringLiteral("Numar salariati"));

    // host is not shown in this test, so isVisible() would be false for every control. For a child
    // widget isHidden() tells whether it was itself hidden, which is what the mark must do to the
    // control and to its label alike.
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("dbC1_11"))->isHidden());
    EXPECT_TRUE(page->findChild<QLabel*>(QStringLiteral("lbdbC1_11"))->isHidden());

    // The radio group shows the stored value and writes the clicked one.
    auto* radio = page->findChild<wdg::DBRadioGroup*>(QStringLiteral("dbeSecAB"));
    ASSERT_NE(radio, nullptr);
    // Each item is a caption and a stored value around the equals sign. The record holds 1, the
    // value of "Sectiune B=1", which is the second item and so index 1. Clicking index 2 stores
    // the value of "Sectiune C=2".
    EXPECT_EQ(radio->itemIndex(), 1);
    ASSERT_TRUE(radio->clickItem(2));
    EXPECT_EQ(data.fieldByName(QStringLiteral("eSecAB"))->asInteger(), 2);
}

TEST_F(PageBuilderTest, TablesPlaceTheirCellsAndGridsTheirColumns)
{
    QWidget* page = build(R"(<Pages><Page name="p" dataset="Date">
      <Table name="t" caption="C.1" columns="Venit|Baza|Scutiri|CAS" marks="i">
        <Row caption="normale" fields="C1_11 - C1_12"/>
        <Row caption="Total" fields="- - - C1_T3[]"/>
      </Table>
      <Grid name="grid" navigator="true">
        <Column field="den" footer="Total"/>
        <Column field="C1_11" footer="sum" marks="ro"/>
        <Column field="B_sal" title="Salariati" marks="hidden"/>
      </Grid></Page></Pages>)");
    auto* table = page->findChild<QGroupBox*>(QStringLiteral("t"));
    ASSERT_NE(table, nullptr);
    auto* layout = qobject_cast<QGridLayout*>(table->layout());
    // Gives an empty string both for a position with nothing in it and for an item that is no
    // widget, so the gap left by a dash can be compared like a name.
    auto cellAt = [&](int row, int column) -> QString {
        QLayoutItem* item = layout->itemAtPosition(row, column);
        return item && item->widget() ? item->widget()->objectName() : QString();
    };
    // Cells are counted from row 1 and column 1, and a dash uses up a column without placing
    // anything. "C1_11 - C1_12" therefore fills columns 1 and 3, and the three dashes of the
    // second row push C1_T3 to column 4.
    EXPECT_EQ(cellAt(1, 1), QStringLiteral("dbC1_11"));
    EXPECT_EQ(cellAt(1, 2), QString());
    EXPECT_EQ(cellAt(1, 3), QStringLiteral("dbC1_12"));
    EXPECT_EQ(cellAt(2, 4), QStringLiteral("dbC1_T3"));
    // The table's mark holds for its cells unless a cell gives its own.
    EXPECT_EQ(wdg::DataAwareControl::of(table->findChild<QWidget*>(QStringLiteral("dbC1_11")))->tag(), KeepOwnStateTag);
    // The empty brackets in "C1_T3[]" count as marks of its own, so the table's "i" is not
    // inherited and the tag stays 0. C1_11 has no brackets and takes the "i".
    EXPECT_EQ(wdg::DataAwareControl::of(table->findChild<QWidget*>(QStringLiteral("dbC1_T3")))->tag(), 0);
    // The catalogue's marks of a field hold besides the description's.
    auto* marked = wdg::DataAwareControl::of(table->findChild<QWidget*>(QStringLiteral("dbC1_12")));
    // The table gives just "i", so the read-only state can only have come from the fieldMarks
    // lookup in build().
    EXPECT_TRUE(marked->readOnly());
    EXPECT_EQ(marked->tag(), KeepOwnStateTag);

    auto* grid = page->findChild<wdg::DBGrid*>(QStringLiteral("grid"));
    ASSERT_NE(grid, nullptr);
    // The hidden column is still created and counted; the mark only turns its visibility off, as
    // the last column check shows.
    ASSERT_EQ(grid->columns().count(), 3);
    // No attribute of the grid asks for a footer; the footers named on its columns are enough. The
    // word "sum" selects a computed total, while "Total" is taken as plain text.
    EXPECT_TRUE(grid->footerVisible());
    EXPECT_EQ(grid->columns().at(0)->footer(), wdg::FooterKind::Text);
    EXPECT_EQ(grid->columns().at(1)->footer(), wdg::FooterKind::Sum);
    EXPECT_TRUE(grid->columns().at(1)->readOnly());
    EXPECT_EQ(grid->columns().at(2)->title(), QStringLiteral("Salariati"));
    EXPECT_FALSE(grid->columns().at(2)->visible());
    // The navigator is a widget of its own, found under the grid's name plus "Navigator", and it
    // offers just the insert and delete buttons.
    auto* nav = page->findChild<wdg::DBNavigator*>(QStringLiteral("gridNavigator"));
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->visibleButtons(), wdg::DBNavigator::Buttons(wdg::DBNavigator::Insert | wdg::DBNavigator::Delete));
}

// Both texts parse without fault and each has one wrong name: the dataset has no field "nimic",
// and the lookup gives null for "Altele". The parser sees only the text, so these faults can arise
// only in the build step, where the dataset is at hand.
TEST_F(PageBuilderTest, AFieldTheDataSetLacksOrAMissingDataSetIsAFault)
{
    EXPECT_THROW(
        build(R"(<Pages><Page name="p" dataset="Date"><Edit field="nimic"/></Page></Pages>)"), ResourceError);
    EXPECT_THROW(
        build(R"(<Pages><Page name="p" dataset="Altele"><Edit field="den"/></Page></Pages>)"), ResourceError);
}

// A control with a side button: the control keeps its name, marks and
// caption, the button its action (run on a click, disabled with it); a hint
// is the control's tooltip; a Combo writes what is typed into it; a query's
// dataset whose fields come with its first open is not checked before.
TEST_F(PageBuilderTest, SideButtonsHintsCombosAndDataSetsWithoutFieldsYet)
{
    QAction choose;
    // The lookup below compares the description's button attribute with this object name, so the
    // name has to be set before the page is built.
    choose.setObjectName(QStringLiteral("acAlege"));
    int chosen = 0;
    QObject::connect(&choose, &QAction::triggered, [&] { ++chosen; });
    // This dataset gets no field definitions, so "CampNou" cannot be found in it. The build must
    // accept that, whereas "nimic" in the filled dataset of the test above is a fault.
    ds::DataSet later;
    wdg::DataSource laterSource(&later);
    PageBuildContext ctx;
    // Because this is set, build() leaves out its own lookup, so "Date" has to be answered here as
    // well.
    ctx.source = [&](const QString& name) -> wdg::DataSource* {
        if (name == QLatin1String("Date"))
            return &source;
        return name == QLatin1String("Tarziu") ? &laterSource : nullptr;
    };
    ctx.action = [&](const QString& name) { return name == choose.objectName() ? &choose : nullptr; };
    // Two controls here show the same field, den, so a name made from the field could not tell
    // them apart. They are looked up by the name each element gives.
    ctx.namedControls = true;
    QWidget* page = build(R"(<Pages><Page name="p" dataset="Date"><Group name="g">
        <Edit name="edDen" field="den" caption="Denumire" marks="ro" button="acAlege" hint="Alegeti din lista"/>
        <Combo name="cbObiect" field="den" caption="Obiect" items="_vw_A;_vw_B" button="acAlege" buttonCaption="sql"/>
        <Edit name="edTarziu" field="CampNou" dataset="Tarziu"/>
      </Group></Page></Pages>)",
                          ctx);
    auto* den = page->findChild<wdg::DBEdit*>(QStringLiteral("edDen"));
    ASSERT_NE(den, nullptr);
    EXPECT_TRUE(den->readOnly());
    // "ro" alone is enough to bring the tag; these marks hold no "i".
    EXPECT_EQ(den->tag(), KeepOwnStateTag);
    EXPECT_EQ(den->toolTip(), QStringLiteral("Alegeti din lista"));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("lbedDen"))->text(), QStringLiteral("Denumire"));
    auto* button = page->findChild<QPushButton*>(QStringLiteral("edDenButton"));
    ASSERT_NE(button, nullptr);
    // Without a buttonCaption the button shows three dots; the combo's button below gives "sql"
    // instead.
    EXPECT_EQ(button->text(), QStringLiteral("..."));
    button->click();
    EXPECT_EQ(chosen, 1);
    // The action is disabled after the page was built, so the button must follow later changes of
    // the action and not just its state at build time.
    choose.setEnabled(false);
    EXPECT_FALSE(button->isEnabled());

    auto* combo = page->findChild<wdg::DBComboBox*>(QStringLiteral("cbObiect"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->items(), (QStringList{QStringLiteral("_vw_A"), QStringLiteral("_vw_B")}));
    EXPECT_EQ(page->findChild<QPushButton*>(QStringLiteral("cbObiectButton"))->text(), QStringLiteral("sql"));
    // Qt returns a line edit only for an editable combo box, so this also proves that free text
    // can be typed.
    ASSERT_NE(combo->lineEdit(), nullptr);
    // The box is bound to den, which holds "Firma", so it is emptied first to keep the typed text
    // from joining the old. "_vw_C" is not among the items, which shows that the text need not be
    // one of them.
    combo->lineEdit()->clear();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("_vw_C"));
    // Passes the typed text on to the field, so it has to come before the field is read.
    combo->updateRecord();
    EXPECT_EQ(data.fieldByName(QStringLiteral("den"))->asString(), QStringLiteral("_vw_C"));

    EXPECT_NE(page->findChild<wdg::DBEdit*>(QStringLiteral("edTarziu")), nullptr);
}
