/*
 * Looks up the main window's actions and menus and changes which of them show, what the File menu
 * offers and which document commands exist. Nothing is cached: each lookup walks the object tree
 * under window() again, so an action's parent, object name and tag decide what happens to it.
 * Without a window the lookups come back empty or null, and the changes built on them do nothing.
 * Rights and hidden items are to be applied before hideEmptyMenus, which judges a menu by what is
 * still visible in it. The user's tool bar is opened separately, through FBCommon.
 */
#include "shell/DictionaryMenuHost.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include "framework/data/DataModuleServices.h"
#include "framework/data/Translation.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/data/QivClientDataSet.h"
#include "shell/FBCommon.h"
#include "shell/MainForm.h"
#include "shell/tools/FFToolBar.h"

namespace pv {

// Only direct children of the window count as governed commands, so an action parented to a menu
// is not among them. A command meant to be governed must have the window itself as parent.
QList<QAction*> DictionaryMenuHost::actions() const
{
    QList<QAction*> list;
    if (QWidget* w = window())
        list = w->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly);
    return list;
}

// Menus come in menu bar order; items of the bar that open no menu are left out.
QList<QMenu*> DictionaryMenuHost::mainMenus() const
{
    QList<QMenu*> menus;
    QWidget* w = window();
    if (!w)
        return menus;
    if (auto* bar = w->findChild<QMenuBar*>()) {
        for (QAction* a : bar->actions())
            if (a->menu())
                menus << a->menu();
    }
    return menus;
}

QMenu* DictionaryMenuHost::fileMenu() const
{
    QWidget* w = window();
    return w ? w->findChild<QMenu*>(QStringLiteral("File1")) : nullptr;
}

QAction* DictionaryMenuHost::findCommand(const QString& name) const
{
    QWidget* w = window();
    if (w)
        if (auto* a = w->findChild<QAction*>(name))
            return a;
    for (QAction* a : actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

// Wider than findCommand: the name may belong to a menu or another widget, so callers must cast
// the result before using it.
QObject* DictionaryMenuHost::findMenuItem(const QString& name) const
{
    QWidget* w = window();
    if (w)
        if (QObject* o = w->findChild<QObject*>(name))
            return o;
    return findCommand(name);
}

void DictionaryMenuHost::setCommandVisible(const QString& name, bool visible)
{
    if (QAction* a = findCommand(name))
        a->setVisible(visible);
}

void DictionaryMenuHost::setMenuItemVisible(const QString& name, bool visible)
{
    if (QObject* o = findMenuItem(name)) {
        if (auto* a = qobject_cast<QAction*>(o))
            a->setVisible(visible);
        else if (auto* w = qobject_cast<QWidget*>(o))
            w->setVisible(visible);
    }
}

void DictionaryMenuHost::lockDownCommands()
{
    // Every action of the window, the governed ones (its direct children)
    // among them.
    if (QWidget* w = window())
        for (QAction* a : w->findChildren<QAction*>()) {
            a->setVisible(false);
            // An explicit disable outlasts a later setVisible(true): applyCommandRights or
            // setCommandVisible can show the action again but cannot make it usable.
            a->setEnabled(false);
        }
}

void DictionaryMenuHost::applyCommandRights(const std::function<std::optional<bool>(int tag)>& visibility)
{
    for (QAction* a : actions()) {
        const QString category = ActionCategory(a);
        // These categories, and actions tagged -1, keep the visibility they have; the callback is
        // not even asked about them.
        if (category == QLatin1String("Window") || category == QLatin1String("Help") ||
            category == QLatin1String("File") || ActionTag(a) == -1)
            continue;
        // The callback has three answers: true shows the action, false hides it, and an empty
        // optional leaves it as it was.
        if (const std::optional<bool> visible = visibility(ActionTag(a)))
            a->setVisible(*visible);
    }
}

namespace {
// Hides the menu (and, first, each of its sub-menus) when it shows nothing:
// no visible child that is not a separator. A menu without children is left
// as it is.
void hideEmpty(QMenu* menu)
{
    QAction* self = menu->menuAction();
    // A menu that is already hidden stays hidden, so this pass only takes menus away and never
    // brings one back.
    if (!self->isVisible() || menu->actions().isEmpty())
        return;
    bool any = false;
    for (QAction* a : menu->actions()) {
        // The sub-menu goes first because its own visibility is tested just below. With both items
        // of a sub-menu hidden, the sub-menu hides itself, and a parent holding only that sub-menu
        // then hides too.
        if (a->menu())
            hideEmpty(a->menu());
        if (a->isVisible() && !a->isSeparator() && a->text() != QLatin1String("-"))
            any = true;
    }
    self->setVisible(any);
}
} // namespace

void DictionaryMenuHost::hideEmptyMenus()
{
    for (QMenu* m : mainMenus())
        hideEmpty(m);
}

// Collects each item once before asking the callback, then only hides. An item for which the
// callback returns false keeps its state, so repeated calls with different callbacks add up. The
// caption is passed as the action holds it, with any '&' mnemonic.
void DictionaryMenuHost::hideMenuItems(const std::function<bool(const QString& caption, int tag)>& hidden)
{
    // Every action of the window, the menus of the menu bar and their
    // sub-menus, and the governed actions.
    QWidget* w = window();
    QList<QAction*> items = w ? w->findChildren<QAction*>() : QList<QAction*>();
    for (QMenu* m : mainMenus()) {
        if (!items.contains(m->menuAction()))
            items << m->menuAction();
        for (QMenu* sub : m->findChildren<QMenu*>())
            if (!items.contains(sub->menuAction()))
                items << sub->menuAction();
    }
    for (QAction* a : actions())
        if (!items.contains(a))
            items << a;
    for (QAction* a : items)
        if (hidden(a->text(), ActionTag(a)))
            a->setVisible(false);
}

QStringList DictionaryMenuHost::commandCaptions() const
{
    QStringList captions;
    QWidget* w = window();
    if (!w)
        return captions;
    for (QAction* a : w->findChildren<QAction*>()) {
        // Only the action's own flags are tested, so a visible command inside a hidden menu is
        // still listed.
        if (!a->isVisible() || !a->isEnabled() || a->menu() || a->isSeparator())
            continue;
        const QString caption = a->text();
        if (caption == QLatin1String("-") || caption.trimmed().isEmpty())
            continue;
        captions << caption;
    }
    return captions;
}

// Names that match no command are skipped. Names should be distinct, since a repeated one adds a
// second item.
void DictionaryMenuHost::addRecentCommands(const QStringList& names)
{
    QMenu* file = fileMenu();
    for (const QString& name : names) {
        QAction* target = findCommand(name);
        if (!file || !target)
            continue;
        auto* item = new QAction(Translate(target->text()), file);
        item->setObjectName(QStringLiteral("v_") + target->objectName());
        // The item forwards to the command itself, so whatever is connected to the command runs as
        // if it had been chosen directly.
        QObject::connect(item, &QAction::triggered, target, &QAction::trigger);
        file->addAction(item);
    }
}

void DictionaryMenuHost::addRecentCommand(QAction* command)
{
    QMenu* file = fileMenu();
    const QString name = QStringLiteral("v_") + command->objectName();
    // One item per command: using "acActiuni" twice finds "v_acActiuni" the second time and adds
    // nothing.
    if (file && !findMenuItem(name) && !file->findChild<QAction*>(name)) {
        auto* item = new QAction(command->text(), file);
        item->setObjectName(name);
        QObject::connect(item, &QAction::triggered, command, &QAction::trigger);
        file->addAction(item);
    }
}

// Connects the actions that exist at the time of the call; later ones are not watched. Call it
// once per context, because a second call would report each use twice. The connections end when
// the context is destroyed.
void DictionaryMenuHost::watchCommandUse(QObject* context, const QStringList& excluded,
                                         std::function<void(QAction*)> used)
{
    QList<QAction*> watched = actions();
    if (QWidget* w = window())
        for (QAction* a : w->findChildren<QAction*>())
            if (!watched.contains(a))
                watched << a;
    for (QAction* a : watched) {
        // The "v_" items are skipped because they trigger their command, which is watched itself;
        // otherwise one click would be reported twice. Custom document commands drop out here too,
        // having no name.
        if (a->menu() || a->isSeparator() || a->objectName().isEmpty() ||
            a->objectName().startsWith(QLatin1String("v_")))
            continue;
        if (excluded.contains(a->objectName(), Qt::CaseInsensitive))
            continue;
        QObject::connect(a, &QAction::triggered, context, [used, a] { used(a); });
    }
}

namespace {

// The command of a user-defined document kind: unnamed, the kind in its
// HelpContext.
QAction* customDocumentCommand(QWidget* w, int idTipDocumentCustom)
{
    // The kind must not be 0: an action without the property also reads as 0, so any unnamed
    // action would match.
    for (QAction* a : w->findChildren<QAction*>())
        if (a->objectName().isEmpty() && a->property("HelpContext").toInt() == idTipDocumentCustom)
            return a;
    return nullptr;
}

} // namespace

void DictionaryMenuHost::removeCustomDocumentCommand(int idTipDocumentCustom)
{
    QWidget* w = window();
    if (!w)
        return;
    // Deleting an action takes it out of the window's children and its menus, so each search finds
    // the next match until none is left.
    while (QAction* a = customDocumentCommand(w, idTipDocumentCustom))
        delete a;
}

void DictionaryMenuHost::addCustomDocumentCommand(int idTipDocumentCustom, const QString& caption)
{
    QWidget* w = window();
    if (!w)
        return;
    if (QAction* known = customDocumentCommand(w, idTipDocumentCustom)) {
        known->setText(caption);
        return;
    }
    // The object name stays empty on purpose: customDocumentCommand recognises the action by that
    // together with HelpContext.
    auto* a = new QAction(caption, w);
    a->setProperty("HelpContext", idTipDocumentCustom);
    // With this tag and an empty category the command is not exempt in applyCommandRights, which
    // asks its callback about -500.
    SetActionTagAndCategory(a, -500, QString());
    // Using the action as context drops the connection when it is deleted. The lambda keeps a
    // pointer to this host, which must outlive the action.
    QObject::connect(a, &QAction::triggered, a,
                     [this, idTipDocumentCustom] { openCustomDocument(idTipDocumentCustom); });
}

bool DictionaryMenuHost::pickRow(ds::DataSet* rows, QObject* owner, const QString& caption)
{
    return PickFromDataSet(rows, owner, caption) == QDialog::Accepted;
}

void DictionaryMenuHost::showRows(ds::DataSet* rows, const QString& caption)
{
    ShowDataSet(rows, nullptr, caption);
}

void DictionaryMenuHost::openUserToolBar(int idPersoana)
{
    if (TFBCommon* common = FBCommon()) {
        // The user's menu has to be loaded before it can be tested for being empty. The filling
        // stands last in the condition, so rows are added only to an active, empty menu with the
        // setting at "1"; a missing setting counts as "0".
        common->OpenCustomMenu(idPersoana);
        // A company may give each user, at his first login, a menu of every
        // screen he may open (the demo does): made once, then his to edit.
        if (common->ToolBar()->isActive() && common->ToolBar()->isEmpty()
            && DictionaryGetInitDef(QStringLiteral("MeniuPersonalComplet"), QStringLiteral("0")).trimmed() == QLatin1String("1")
            && FillCustomMenuFromCatalogue(common->ToolBar(), pv::MainForm()) > 0) {
            try {
                common->SaveCustomMenu();
            } catch (...) {
                // the menu shows for this run all the same
            }
            common->OpenCustomMenu(idPersoana);
        }
        common->ToolBar()->last();
        ShowUserToolBar(pv::MainForm(), common->ToolBar());
    }
}

} // namespace pv
