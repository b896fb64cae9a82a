// The user's main tasks on the demo company, each done as the user does it:
// the program started and logged into by typing, the screens opened from
// the menus, values typed and chosen with the keyboard and the mouse, the
// buttons clicked and the questions answered. What the user sees or gets
// is checked against amounts stated here by hand. Both engines.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include "d112/file/D112Programs.h"
#include "d112/forms/FD1122501Velmora.h"
#include "framework/forms/FMasterDetail.h"
#include "framework/forms/FMasterEx.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/xml/SchemaValidator.h"
#include "tests/d112/file/StandInValidator.h"
#include "tests/support/UserInput.h"
#include "tests/user/UserAtTheScreens.h"

using namespace pv;

namespace {

class UserTasksTest : public pv::test::UserAtTheScreens {
protected:
    // The row of `grid` whose column `title` shows `text`, as the user
    // reads it; -1 when none.
    static int rowShowing(wdg::DBGrid* grid, const QString& title, const QString& text)
    {
        const QAbstractItemModel* m = grid->model();
        for (int c = 0; c < m->columnCount(); ++c) {
            if (m->headerData(c, Qt::Horizontal).toString() != title)
                continue;
            for (int r = 0; r < m->rowCount(); ++r)
                if (m->index(r, c).data().toString() == text)
                    return r;
        }
        return -1;
    }
    // What the grid shows, for a failure's message: titles, then rows.
    static std::string shown(wdg::DBGrid* grid, int rows = 5)
    {
        const QAbstractItemModel* m = grid->model();
        QStringList out, line;
        for (int c = 0; c < m->columnCount(); ++c)
            line << m->headerData(c, Qt::Horizontal).toString();
        out << line.join(QLatin1Char('|'));
        for (int r = 0; r < std::min(rows, m->rowCount()); ++r) {
            line.clear();
            for (int c = 0; c < m->columnCount(); ++c)
                line << m->index(r, c).data().toString();
            out << line.join(QLatin1Char('|'));
        }
        return out.join(QLatin1Char('\n')).toStdString();
    }
    // A click on the tab titled `caption` of the first tab widget of `form`
    // that has one.
    static bool clickTab(QWidget* form, const QString& caption)
    {
        for (QTabWidget* tabs : form->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabText(i).remove(QLatin1Char('&')) == caption && tabs->isTabVisible(i)) {
                    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
                    QCoreApplication::processEvents();
                    return tabs->currentIndex() == i;
                }
        ADD_FAILURE() << "no tab " << caption.toStdString();
        return false;
    }
    // A mouse click on the shown, enabled push button captioned `caption`.
    static bool clickButton(QWidget* form, const QString& caption)
    {
        for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
            if (b->text().remove(QLatin1Char('&')) == caption && b->isVisible() && b->isEnabled()) {
                QTest::mouseClick(b, Qt::LeftButton);
                QCoreApplication::processEvents();
                return true;
            }
        ADD_FAILURE() << "no button " << caption.toStdString();
        return false;
    }
    // A click on the first cell of `row`.
    static void clickRow(wdg::DBGrid* grid, int row)
    {
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCoreApplication::processEvents();
    }
    // Answers the next file dialog the program opens by typing `path` into
    // its name box and pressing Enter.
    static void typeIntoNextFileDialog(const QString& path)
    {
        auto* timer = new QTimer;
        timer->setInterval(50);
        QObject::connect(timer, &QTimer::timeout, [timer, path] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            timer->stop();
            timer->deleteLater();
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name) {
                dialog->reject();
                return;
            }
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(name, path);
            // The completer's list, when it opened on what was typed, is
            // closed first.
            if (QCompleter* c = name->completer(); c && c->popup() && c->popup()->isVisible())
                QTest::keyClick(c->popup(), Qt::Key_Escape);
            auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            QPushButton* save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
            if (save)
                QTest::mouseClick(save, Qt::LeftButton);
            else
                dialog->reject();
        });
        timer->start();
    }
};

// Declaratii 112 > the form of 2025: the demo's January declaration
// entered, checked ("Verificare interna"), and written for the authority's
// validator to the file the user names; the file is valid against the
// authority's schema and carries the month and the employer.
TEST_P(UserTasksTest, TheD112OfAMonthCheckedAndWritten)
{
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    pv::test::StandInValidator validator; // the authority's program, installed
    d112::saveValidatorSettings(validator.settings());
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("D112_ianuarie"));
    asUser([&](TMainForm& main) {
        auto* f = openFromMenuBar<TFFD1122501Velmora>(main, "Declaratii 112", "D112 - 2025 (ianuarie)");
        ASSERT_NE(f, nullptr) << saidText();
        wdg::DBGrid* list = f->DBGrid1();
        const int row = rowShowing(list, QStringLiteral("Luna"), QStringLiteral("01"));
        ASSERT_GE(row, 0) << shown(list);
        clickRow(list, row);
        ASSERT_TRUE(test::ClickAction(f, "acMasterDetail"));
        ASSERT_TRUE(f->InDetailView);
        said.clear();
        ASSERT_TRUE(clickTab(f, QStringLiteral("Verificare si generare declaratie")));
        ASSERT_TRUE(clickButton(f, QStringLiteral("Validare inregistrari (interna)")));
        EXPECT_EQ(said, QStringList{QStringLiteral("Nu sunt erori")});
        QTest::mouseClick(f->rbDUK(), Qt::LeftButton);
        ASSERT_TRUE(f->rbDUK()->isChecked());
        said.clear();
        typeIntoNextFileDialog(file);
        ASSERT_TRUE(clickButton(f, QStringLiteral("Genereaza declaratie")));
        EXPECT_TRUE(said.isEmpty()) << saidText();
    });
    QFile written(file + QStringLiteral(".xml"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << written.fileName().toStdString();
    const QByteArray xml = written.readAll();
    const auto errors = xml::SchemaValidator(QStringLiteral("d112-2025")).validate(xml);
    for (const auto& e : errors)
        ADD_FAILURE() << e.line << ": " << e.message.toStdString();
    EXPECT_TRUE(xml.contains("luna_r=\"1\"")) << xml.left(400).toStdString();
    EXPECT_TRUE(xml.contains("an_r=\"2025\""));
}

PV_INSTANTIATE_DB_TEST(UserTasksTest);

} // namespace
