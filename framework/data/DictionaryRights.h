#pragma once
// The rights and menus section of the global dictionary: the user's right
// on each command (_Drept, _GrupXActiuneXDrept by the command's tag), and
// what the rights, the settings and the menu tables (CONF_Modules,
// _LatestMenus, _C_TipDocumentCustom) decide about the main window's
// commands and menus. It builds no menu itself: the host (the shell's
// DictionaryMenuHost) does the work on the window. It keeps no state.

#include <QString>

#include "framework/data/DictionarySection.h"

class QAction;
class QObject;

namespace pv {

class DictionaryRights : public DictionarySection {
public:
    explicit DictionaryRights(TFBODictionary& dictionary) : DictionarySection(dictionary) {}

    int GetUserActionRight(int Tag);
    void ApplyActionRights();
    void HideEmptyMenus();
    void ApplySiteMenus();
    void LookUpMenuTranslations();
    void HideDisabledModules();
    void BuildRecentMenus();
    void BuildCustomDocumentMenus();
    void AddRecentMenu(QAction* Action);
    QAction* FindAction(const QString& Name) const;
    QObject* FindMenuItem(const QString& Name) const;
};

} // namespace pv
