#pragma once
// The shell's side of the global dictionary's menu work: a DictionaryHost
// that does on the main window's actions and menus what the dictionary
// decides (rights, site and module menus, empty menus, the recent commands
// of the File menu, the commands of user-defined document kinds). It walks
// the window given by window(): the actions it owns directly, the menus of
// its menu bar and the File menu ("File1"). The main window derives from it;
// so do tests that give the dictionary a window of their own.

#include <QList>

#include "framework/data/DictionaryHost.h"

class QMenu;

namespace pv {

class DictionaryMenuHost : public DictionaryHost {
public:
    // The actions the rights govern: those owned directly by the window.
    virtual QList<QAction*> actions() const;
    // The top-level menus of the main menu, in order.
    virtual QList<QMenu*> mainMenus() const;
    // The File menu ("File1"), where recent commands are added.
    virtual QMenu* fileMenu() const;

    QAction* findCommand(const QString& name) const override;
    QObject* findMenuItem(const QString& name) const override;
    void setCommandVisible(const QString& name, bool visible) override;
    void setMenuItemVisible(const QString& name, bool visible) override;
    void lockDownCommands() override;
    void applyCommandRights(const std::function<std::optional<bool>(int tag)>& visibility) override;
    void hideEmptyMenus() override;
    void hideMenuItems(const std::function<bool(const QString& caption, int tag)>& hidden) override;
    QStringList commandCaptions() const override;
    void addRecentCommands(const QStringList& names) override;
    void addRecentCommand(QAction* command) override;
    void watchCommandUse(QObject* context, const QStringList& excluded, std::function<void(QAction*)> used) override;
    void addCustomDocumentCommand(int idTipDocumentCustom, const QString& caption) override;
    void removeCustomDocumentCommand(int idTipDocumentCustom) override;
    // The framework's picker and grid viewer (DataSetViewers).
    bool pickRow(ds::DataSet* rows, QObject* owner, const QString& caption) override;
    void showRows(ds::DataSet* rows, const QString& caption) override;
    // The global data module's ToolBar (FBCommon).
    void openUserToolBar(int idPersoana) override;
};

} // namespace pv
