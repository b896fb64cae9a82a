/*
 * Exercises data-bound and container widgets as real objects, without showing a window. The first
 * test builds a form from generated setup code, gives its controls one DataSource over one
 * DataSet, then reads the controls to see that they follow the current record and a read-only
 * rule. The second carries a splitter layout from one instance to another as text, then hides a
 * tab page. The two tests share no state.
 */
#include <gtest/gtest.h>

#include "platform/widgets/Containers.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBNavigator.h"
#include "tests/platform/widgets/WidgetFixtures.h"
#include "ui_PlacedForm.h"

using namespace pv;
using namespace pv::wdg;

namespace {

// A form laid out in a .ui file: the controls come with their fields, the
// code gives them the data source, and one rule over the data-aware
// children makes the form read-only except the controls with a tag.
TEST(PlacedFormTest, ControlsFromAUiFileBindThroughTheirProperties)
{
    ds::DataSet d;
    pv::wdg::test::fillPartners(d);
    DataSource source(&d);
    QWidget form;
    Ui::PlacedForm ui;
    ui.setupUi(&form);
    EXPECT_EQ(ui.edNume->dataField(), QStringLiteral("Nume"));
    EXPECT_EQ(ui.cbActiv->valueChecked(), QStringLiteral("D"));

    // The count proves that the loop found its controls: if of() recognised no child, nothing
    // would be bound here and the later checks would fail without showing why.
    int bound = 0;
    for (QWidget* w : form.findChildren<QWidget*>())
        if (DataAwareControl::of(w)) {
            w->setProperty("dataSource", QVariant::fromValue(&source));
            ++bound;
        }
    EXPECT_EQ(bound, 4);
    ui.grdParteneri->setProperty("dataSource", QVariant::fromValue(&source));
    ui.navParteneri->setDataSource(&source);

    EXPECT_EQ(ui.edNume->text(), QStringLiteral("Popescu"));
    EXPECT_TRUE(ui.cbActiv->isChecked());
    EXPECT_EQ(ui.edData->text(), QStringLiteral("05/03/2024"));
    EXPECT_EQ(ui.grdParteneri->model()->rowCount(), 3);
    // Next moves the DataSet behind the source, so the name box and the check box both change
    // although neither is touched here.
    ui.navParteneri->click(DBNavigator::Next);
    EXPECT_EQ(ui.edNume->text(), QStringLiteral("Ionescu"));
    EXPECT_FALSE(ui.cbActiv->isChecked());

    for (QWidget* w : form.findChildren<QWidget*>())
        if (DataAwareControl* c = DataAwareControl::of(w); c && c->tag() == 0)
            c->setReadOnly(true);
    EXPECT_TRUE(ui.edNume->isReadOnly());
    EXPECT_FALSE(ui.edSuma->isReadOnly()); // tag 1: skipped by the rule
}

} // namespace

namespace {

TEST(ContainersTest, SplitterSizesRoundTripAndPagesHideWithoutLeaving)
{
    Splitter a(Qt::Horizontal);
    a.addWidget(new QWidget);
    a.addWidget(new QWidget);
    a.resize(400, 100);
    a.setSizes({100, 300});
    const QString kept = a.saveLayout();

    Splitter b(Qt::Horizontal);
    b.addWidget(new QWidget);
    b.addWidget(new QWidget);
    b.resize(400, 100);
    ASSERT_TRUE(b.restoreLayout(kept));
    // Compared with a.sizes() and not with 100 and 300, because the splitter handle also takes
    // room in the 400 pixels. Both splitters have the same width, so the restored sizes need no
    // rescaling.
    EXPECT_EQ(b.sizes(), a.sizes());
    // A text that is no layout must give false and leave the sizes restored just before.
    EXPECT_FALSE(b.restoreLayout(QStringLiteral("%%% not a layout")));
    EXPECT_EQ(b.sizes(), a.sizes());

    PageControl pages;
    auto* general = new QWidget;
    general->setObjectName(QStringLiteral("tsGeneral"));
    auto* extra = new QWidget;
    extra->setObjectName(QStringLiteral("tsExtra"));
    pages.addTab(general, QStringLiteral("General"));
    pages.addTab(extra, QStringLiteral("Extra"));
    EXPECT_EQ(pages.pageByName(QStringLiteral("tsExtra")), extra);
    pages.setActivePage(extra);
    EXPECT_EQ(pages.activePage(), extra);
    pages.setPageVisible(general, false);
    EXPECT_FALSE(pages.pageVisible(general));
    EXPECT_EQ(pages.pageCount(), 2); // hidden, still there with its controls
}

} // namespace
