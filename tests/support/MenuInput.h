#pragma once
// A user's right click: the pop-up menu a widget shows at a point, and the
// item of that text clicked in it with the mouse.
//
//   pv::test::ChooseInPopup(tree->viewport(), itemRect.center(), "Sterge categorie");
//   pv::test::ChooseInShownMenu(menu, "Incasari prin banca"); // a button's menu

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "tests/support/UserInput.h"

namespace pv::test {

// Right clicks `widget` at `at` and clicks the item `item` of the menu that
// pops up. False (the menu closed) when no menu showed it shown and enabled.
inline bool ChooseInPopup(QWidget* widget, const QPoint& at, const QString& item)
{
    bool popped = false;
    bool chosen = false;
    // The menu runs its own loop: it is worked from the event queue.
    QTimer::singleShot(0, widget, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        popped = true;
        for (QAction* a : menu->actions())
            if (a->text() == item && a->isEnabled() && a->isVisible()) {
                chosen = true;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                return;
            }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
    QCoreApplication::processEvents();
    EXPECT_TRUE(popped) << "no menu popped up";
    EXPECT_TRUE(chosen) << item.toStdString() << " is not offered";
    return chosen;
}

// Clicks with the mouse the item `item` of `menu`, which a click on a
// button has just popped up. False (the menu closed) when the menu is not
// shown or does not offer the item shown and enabled.
inline bool ChooseInShownMenu(QMenu* menu, const QString& item)
{
    EXPECT_TRUE(menu && menu->isVisible()) << "no menu popped up";
    if (!menu || !menu->isVisible())
        return false;
    for (QAction* a : menu->actions())
        if (a->text() == item && a->isVisible() && a->isEnabled()) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            QCoreApplication::processEvents();
            return true;
        }
    menu->close();
    ADD_FAILURE() << item.toStdString() << " is not offered";
    return false;
}

// "Actiuni" of a document's screen clicked and the item of that text
// clicked in the menu it pops up; false when the menu does not offer it
// shown and enabled.
template <class Form>
bool ChooseInActions(Form* f, const QString& item)
{
    if (!ClickAction(f, "acActiuniDocument"))
        return false;
    return ChooseInShownMenu(f->popupActiuni(), item);
}

} // namespace pv::test
