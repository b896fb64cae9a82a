// The circle bar's drawing and progress rules, the progress window and the
// about box.

#include <gtest/gtest.h>

#include <QGridLayout>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QLabel>
#include <QPushButton>

#include "framework/forms/AboutBox.h"
#include "framework/forms/CircleBar.h"
#include "framework/forms/FProgress.h"

using namespace pv;

namespace {

// Three clearly different colours, so that one pixel tells whether a point lies in the disc, in
// the wedge or outside.
const QColor kBack(255, 255, 255);
const QColor kCircle(0, 128, 0);
const QColor kOutside(0, 0, 255);

// A bar with distinct colours for the disc, the wedge and the area outside.
std::unique_ptr<TCircleBar> makeBar(int w = 100, int h = 140)
{
    auto bar = std::make_unique<TCircleBar>();
    bar->resize(w, h);
    QPalette pal = bar->palette();
    // The area outside the disc is painted from the widget's palette, not by a property of the
    // bar, so the colour has to be set through the background role.
    pal.setColor(bar->backgroundRole(), kOutside);
    bar->setPalette(pal);
    bar->SetBackColor(kBack);
    bar->SetCircleColor(kCircle);
    return bar;
}

// Points at radius 30 around (50, 50), by clock angle in degrees from
// twelve o'clock, clockwise.
QColor at(const QImage& img, double clockDegrees, double radius = 30)
{
    // Zero degrees points up, so sine gives x and cosine gives y, subtracted because image rows
    // count downwards. For example, 90 degrees at radius 30 is pixel (80, 50), and 45 degrees is
    // (71, 29).
    const double rad = clockDegrees * M_PI / 180.0;
    const int x = int(std::lround(50 + radius * std::sin(rad)));
    const int y = int(std::lround(50 - radius * std::cos(rad)));
    return QColor(img.pixel(x, y));
}

} // namespace

TEST(CircleBarTest, DefaultsAtConstruction)
{
    TCircleBar bar;
    EXPECT_EQ(bar.size(), QSize(100, 140));
    EXPECT_EQ(bar.Progress(), 25);
    EXPECT_EQ(bar.BackColor(), QColor(Qt::white));
    EXPECT_EQ(bar.BottomMessage1(), "Message1");
    EXPECT_EQ(bar.BottomMessage2(), "Message2");
}

TEST(CircleBarTest, WedgeGrowsClockwiseFromTwelve)
{
    struct Case { int progress; double angle; QColor expected; };
    // The angles lie in the middle of the quarters, well away from the wedge's edges, so smoothing
    // or rounding there cannot change the colour that is read.
    const Case cases[] = {
        {0, 45, kBack},    {0, 315, kBack},      // no wedge at all
        {25, 45, kCircle}, {25, 135, kBack},     // first quarter only
        {50, 135, kCircle}, {50, 225, kBack},    // clockwise, not counter-clockwise
        {100, 315, kCircle}, {100, 45, kCircle}, // full disc
    };
    for (const Case& c : cases) {
        auto bar = makeBar();
        bar->SetProgress(c.progress);
        EXPECT_EQ(at(bar->Render(), c.angle), c.expected) << "progress " << c.progress << " at " << c.angle;
    }
}

TEST(CircleBarTest, ProgressCutAt100WithoutLowerBound)
{
    auto bar = makeBar();
    bar->SetProgress(150);
    EXPECT_EQ(bar->Progress(), 100);
    // 200 degrees is a little past half of the disc: covered once 150 has been cut to 100, and
    // bare at -5, which is stored as given but draws no wedge.
    EXPECT_EQ(at(bar->Render(), 200), kCircle);
    bar->SetProgress(-5);
    EXPECT_EQ(bar->Progress(), -5);
    EXPECT_EQ(at(bar->Render(), 200), kBack);
}

TEST(CircleBarTest, SameProgressRepaintsWithoutProcessingEvents)
{
    auto bar = makeBar();
    bar->SetProgress(30);
    // The count is 1 after building the bar and one change from the default 25, so setting the
    // size and colours processes no events. A repeated value must not add to it, while a new one
    // adds exactly one.
    const int pumps = bar->EventPumps();
    EXPECT_EQ(pumps, 1);
    bar->SetProgress(30);
    EXPECT_EQ(bar->EventPumps(), pumps);
    bar->SetProgress(31);
    EXPECT_EQ(bar->EventPumps(), pumps + 1);
}

TEST(CircleBarTest, DrawingStaysAroundFixedCentreWhenResized)
{
    auto bar = makeBar(200, 200);
    bar->SetProgress(0);
    const QImage img = bar->Render();
    EXPECT_EQ(at(img, 90, 43), kBack);          // the disc's ring around (50, 50)
    // A disc scaled up to fill the 200 by 200 widget would cover this point and the next one; with
    // the centre fixed at (50, 50) both lie far outside.
    EXPECT_EQ(QColor(img.pixel(150, 100)), kOutside);
    EXPECT_EQ(QColor(img.pixel(100, 150)), kOutside);
}

TEST(ProgressWindowTest, BorderlessOnTopAndVisible)
{
    TFProgress progress;
    // There is no call to show: the constructor itself puts the window on screen, and sets the bar
    // to 1 instead of its default 25.
    EXPECT_TRUE(progress.isVisible());
    EXPECT_TRUE(progress.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(progress.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ASSERT_NE(progress.CircleBar1, nullptr);
    EXPECT_EQ(progress.CircleBar1->Progress(), 1);
    EXPECT_EQ(progress.CircleBar1->CircleColor(), QColor(0, 128, 0));
    EXPECT_EQ(progress.findChild<TCircleBar*>("CircleBar1"), progress.CircleBar1);
}

TEST(ProgressWindowTest, CentredOnTheMainWindowElseOnTheScreen)
{
    {
        QWidget main(nullptr, Qt::Window);
        main.setGeometry(40, 60, 700, 500);
        main.show();
        TFProgress progress;
        EXPECT_EQ(progress.geometry().center(), main.frameGeometry().center());
    }
    // Built after the block has destroyed the main window, so there is no window left to centre on
    // and the screen's available area is used.
    TFProgress alone;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(alone.geometry().center(), screen.center());
}

TEST(AboutBoxTest, VersionAndConnectionRows)
{
    TAboutBox box;
    EXPECT_EQ(box.windowTitle(), "Despre program");
    EXPECT_EQ(TAboutBox::VersionText(1, 2, 3, 45), "1.2.3 build 45");
    // Each value stands in its row, beside the caption that names it, so a
    // number the connection writes shows as the connection's.
    auto* grid = box.findChild<QGridLayout*>();
    ASSERT_NE(grid, nullptr);
    // Looks up the value's row in the grid and returns the caption in column 0 of that row. A
    // value that is not in the grid, or not in column 1, gives an empty string, which fails the
    // comparison with the expected caption.
    auto captionBeside = [&](QLabel* value) {
        const int at = grid->indexOf(value);
        if (at < 0)
            return QString();
        int row = 0, col = 0, rs = 0, cs = 0;
        grid->getItemPosition(at, &row, &col, &rs, &cs);
        auto* caption = qobject_cast<QLabel*>(grid->itemAtPosition(row, 0)->widget());
        return col == 1 && caption ? caption->text() : QString();
    };
    ASSERT_EQ(box.findChild<QLabel*>("lbVersion"), box.lbVersion);
    ASSERT_EQ(box.findChild<QLabel*>("lbSPID"), box.lbSPID);
    EXPECT_EQ(captionBeside(box.lbVersion), "Versiune");
    EXPECT_EQ(captionBeside(box.lbSPID), "Sesiune (SPID)");
    box.show();
    box.OKButton->click();
    EXPECT_EQ(box.result(), QDialog::Accepted);
    EXPECT_FALSE(box.isVisible());
}
