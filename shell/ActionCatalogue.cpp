/*
 * Turns the raw catalogue rows into action definitions, and those into Qt actions and the main
 * menu. One table describes the menu and is walked twice: buildCatalogue uses it to give each
 * action its menu path, BuildMainMenu to create the real menus, so both walks must read depths the
 * same way. An action left without a path goes to a hidden menu if its category has one.
 * CreateCatalogueActions comes before BuildMainMenu, which finds the actions by object name.
 * Rights come from an installed lookup or, failing that, from the dictionary, and are asked anew
 * at each check.
 */
#include "shell/ActionCatalogue.h"

#include "framework/data/DictionaryHost.h"
#include "framework/data/FBODictionary.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QMenuBar>

namespace pv {

namespace {


// The main menu. Each entry is one line of a menu: a depth (0 = the menu
// bar), what it is and, for a menu, its caption and object name; for an
// action item, the action's name (its caption is the action's own); for an
// item without action, its caption and object name.
enum class Kind { Menu, Action, Item, HiddenItem, Separator, HiddenMenu };
struct MenuLine {
    // Also the number of menus that stay open above the entry: the walks close deeper ones before
    // placing it.
    int depth;
    Kind kind;
    // Read as UTF-8. Null for actions and separators.
    const char* text;
    // For an action this is the key into the catalogue; for menus and items it becomes the object
    // name by which they are found later. Null for separators.
    const char* name;
};

// The order of the lines is the order on screen, and a line belongs to the nearest menu above it
// with a smaller depth. "acTara" at depth 2 stands in "Organizare teritoriu", which stands in
// "Dictionare"; "acFirmeSalarii" at depth 1 comes after the "Securitate" entries and so falls back
// into "Dictionare". Moving a line therefore can change its parent, and removing a menu line gives
// its entries to another menu. The two hidden menus must stay, under these object names, because
// hiddenMenuOf refers to them.
const MenuLine Menu[] = {
    {0, Kind::Menu, "&Fisier", "File1"},
    {1, Kind::Item, "Schimbare parola", "Changepassword1"},
    {1, Kind::Action, nullptr, "FileExit1"},
    {1, Kind::Separator, nullptr, nullptr},
    {0, Kind::Action, nullptr, "acD112xml2csv"},
    {0, Kind::Menu, "Declaratii 112", "Declaratii1121"},
    {1, Kind::Action, nullptr, "acD1122501"},
    {1, Kind::Action, nullptr, "acD1122310"},
    {1, Kind::Action, nullptr, "acD1122301"},
    {1, Kind::Action, nullptr, "acD1122022august"},
    {1, Kind::Action, nullptr, "acD1122022iunie"},
    {1, Kind::Action, nullptr, "acD112202002"},
    {1, Kind::Action, nullptr, "acD112202001"},
    {1, Kind::Action, nullptr, "acD112Velmora"},
    {1, Kind::Action, nullptr, "acD112201902Velmora"},
    {1, Kind::Action, nullptr, "acD112201901Velmora"},
    {1, Kind::Action, nullptr, "acD112201806Velmora"},
    {1, Kind::Action, nullptr, "acD112201804Velmora"},
    {1, Kind::Action, nullptr, "acD1122018Velmora"},
    {1, Kind::Action, nullptr, "acD1122017Velmora"},
    {0, Kind::Action, nullptr, "acRaport"},
    {0, Kind::Menu, "Dictionare", "Dictionare1"},
    {1, Kind::Action, nullptr, "acBoli"},
    {1, Kind::Action, nullptr, "acSalDictionare"},
    {1, Kind::Action, nullptr, "acPartener"},
    {1, Kind::Menu, "Organizare teritoriu", "Organizareteritoriu1"},
    {2, Kind::Action, nullptr, "acTara"},
    {2, Kind::Action, nullptr, "acRegiune"},
    {2, Kind::Action, nullptr, "acJudet"},
    {2, Kind::Action, nullptr, "acOras"},
    {1, Kind::Menu, "Securitate", "Securitate1"},
    {2, Kind::Action, nullptr, "acUtilizator"},
    {2, Kind::Action, nullptr, "acGrup"},
    {2, Kind::Separator, nullptr, nullptr},
    {2, Kind::Action, nullptr, "acActiuni"},
    {2, Kind::Action, nullptr, "acGrupxActiune"},
    {2, Kind::Action, nullptr, "acGrupxUtilizator"},
    {2, Kind::Separator, nullptr, nullptr},
    {2, Kind::Action, nullptr, "acReportSecurity"},
    {1, Kind::Action, nullptr, "acFirmeSalarii"},
    {0, Kind::Menu, "Configurari", "Configurari1"},
    {1, Kind::Action, nullptr, "acInitializari"},
    {1, Kind::Action, nullptr, "acParametrii"},
    {1, Kind::Separator, nullptr, nullptr},
    {1, Kind::Action, nullptr, "acVizualizariLogare"},
    {1, Kind::Separator, nullptr, nullptr},
    {1, Kind::Item, "SQL Monitor", "SQLMonitor1"},
    {1, Kind::HiddenItem, "Setare imprimanta text", "Setareimprimantatext1"},
    {1, Kind::Item, "Executare SQL", "SQLRun"},
    {1, Kind::Action, nullptr, "acSQLManagement"},
    {0, Kind::Menu, "Fe&restre", "Window1"},
    {1, Kind::Action, nullptr, "acToolBarrs"},
    {1, Kind::Separator, nullptr, nullptr},
    {1, Kind::Action, nullptr, "WindowCascade1"},
    {1, Kind::Action, nullptr, "WindowTileHorizontal1"},
    {1, Kind::Action, nullptr, "WindowTileVertical1"},
    {1, Kind::Action, nullptr, "WindowMinimizeAll1"},
    {1, Kind::Action, nullptr, "WindowArrangeAll1"},
    {0, Kind::Menu, "&Ajutor", "Help1"},
    {1, Kind::Action, nullptr, "HelpAbout1"},
    {1, Kind::HiddenItem, "Actiuni", "HelpActiuni1"},
    {1, Kind::Action, nullptr, "acStiri"},
    // Hidden and disabled: their actions are reached through the recent
    // commands and other forms only.
    {0, Kind::HiddenMenu, "XXDictionareXX", "XXDictionareXX1"},
    {0, Kind::HiddenMenu, "XXSalariiXX", "XXSalariiXX1"},
};

// The hidden menus hold the dictionaries and the payroll screens.
const char* hiddenMenuOf(const QString& category)
{
    // The comparison is exact, case included, so the category must be written as in the catalogue
    // rows.
    if (category == QLatin1String("Dictionare"))
        return "XXDictionareXX1";
    if (category == QLatin1String("Salarii"))
        return "XXSalariiXX1";
    // Actions of other categories that stand in no visible menu are placed in no menu at all.
    return nullptr;
}

// Works in two passes: the menu table first gives a path for each action name, then each catalogue
// row is copied into a definition and looks its path up. The definitions keep the order of the
// rows, which the later loops follow as well.
QList<ActionDef> buildCatalogue()
{
    // The menu path of each action that stands in a visible menu.
    QHash<QString, QString> paths;
    // The captions of the menus open at the current line, outermost first.
    QStringList stack;
    for (const MenuLine& line : Menu) {
        // Closes the menus the line is no longer in. After the depth 2 entries of "Securitate" two
        // captions are open; a depth 1 line drops the second and keeps "Dictionare".
        while (stack.size() > line.depth)
            stack.removeLast();
        // Hidden menus are passed over: no action line stands under them in the table, so their
        // actions keep an empty path, which is how BuildMainMenu recognises them. An action
        // directly on the bar gets "/" instead, so that it does not look unplaced. Captions go in
        // as written, with their ampersands.
        if (line.kind == Kind::Menu)
            stack << QString::fromUtf8(line.text);
        else if (line.kind == Kind::Action)
            paths.insert(QString::fromLatin1(line.name), stack.isEmpty() ? QStringLiteral("/") : stack.join(u'/'));
    }
    QList<ActionDef> list;
    const std::span<const CatalogueRow> rows = CatalogueRows();
    list.reserve(int(rows.size()));
    for (const CatalogueRow& r : rows) {
        ActionDef d;
        d.name = QString::fromLatin1(r.name);
        d.caption = QString::fromUtf8(r.caption);
        d.category = QString::fromUtf8(r.category);
        d.tag = r.tag;
        d.target = QString::fromLatin1(r.target);
        d.opening = r.opening;
        // Empty when the table does not mention the action.
        d.menuPath = paths.value(d.name);
        // These two tags have their right checked again at the moment of execution, in
        // CreateCatalogueActions.
        d.rightRequired = d.tag == LogViewerTag || d.tag == SqlManagementTag;
        list << d;
    }
    return list;
}

// One shared slot for the setter and the reader. Being a local static, it exists from its first
// use, so the lookup can be installed at any time, even during the start of the program.
std::function<int(int)>& rightLookup()
{
    static std::function<int(int)> lookup;
    return lookup;
}

} // namespace

// Built at the first call and never changed afterwards. FindActionDef and the action handlers keep
// pointers and positions into the list, so it must stay constant.
const QList<ActionDef>& ActionCatalogue()
{
    static const QList<ActionDef> list = buildCatalogue();
    return list;
}

// Finds a definition by its exact name, case included, through an index built at the first call.
// The result is null for an unknown name; otherwise it points into the catalogue, stays valid for
// the whole run and must not be deleted.
const ActionDef* FindActionDef(const QString& name)
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const auto& list = ActionCatalogue();
        // Positions are stored rather than copies, so there is a single definition of each action.
        // If a name occurs twice in the catalogue, the later row wins.
        for (int i = 0; i < list.size(); ++i)
            h.insert(list[i].name, i);
        return h;
    }();
    const auto it = index.constFind(name);
    return it == index.constEnd() ? nullptr : &ActionCatalogue()[*it];
}

// An installed lookup takes precedence over the dictionary; an empty function gives the decision
// back to it.
void SetActionRightLookup(std::function<int(int tag)> lookup) { rightLookup() = std::move(lookup); }

// Asks the installed lookup first, then the dictionary. Nothing is remembered between calls, so a
// change of user or rights shows at the next question. With neither source the level is -1, which
// ActionRightGranted refuses: without rights data, the answer is no.
int ActionRightLevel(int tag)
{
    if (rightLookup())
        return rightLookup()(tag);
    if (TFBODictionary* dict = FBODictionary())
        return dict->GetUserActionRight(tag);
    return -1;
}

bool ActionRightGranted(int tag)
{
    const int level = ActionRightLevel(tag);
    // Levels 0, 1 and 2 grant the action; any other value, such as -1 or 3, refuses it.
    return level == 0 || level == 1 || level == 2;
}

// The level at which a window class may be opened, taken from the commands that target it. An
// empty result means that rights do not govern the class, either because no command opens it or
// because one of them is free for everyone. A result of -1 means that commands exist but the user
// is granted none. Callers must keep these two apart, since the empty result is not a refusal.
std::optional<int> ClassRightLevel(const QString& className)
{
    std::optional<int> level;
    for (const ActionDef& def : ActionCatalogue()) {
        // Class names are matched without regard to case.
        if (def.target.compare(className, Qt::CaseInsensitive) != 0)
            continue;
        // A command nobody's rights govern opens the window for everyone.
        if (def.tag == 0 || def.tag == -1)
            return std::nullopt;
        // A level outside the granted ones is brought down to -1, so that a stray value such as 3
        // cannot win the comparison below.
        const int granted = ActionRightGranted(def.tag) ? ActionRightLevel(def.tag) : -1;
        // The most generous command decides: one refused and one at level 1 give 1, levels 0 and 2
        // give 2. Starting from -1 also turns the empty value into a real one as soon as a
        // governed command is found.
        level = std::max(level.value_or(-1), granted);
    }
    return level;
}

// Creates one action per definition, in catalogue order, as children of the owner, which deletes
// them. The object name is set to the definition's name because BuildMainMenu and other searches
// go by it. Triggering an action calls onExecute with its definition and the action itself.
QList<QAction*> CreateCatalogueActions(QObject* owner, std::function<void(const ActionDef&, QAction*)> onExecute)
{
    QList<QAction*> actions;
    for (const ActionDef& def : ActionCatalogue()) {
        auto* a = new QAction(def.caption, owner);
        a->setObjectName(def.name);
        SetActionTagAndCategory(a, def.tag, def.category);
        const ActionDef* d = &def; // the catalogue lives for the whole run
        // The action is its own context object, so the connection ends with it. Each handler holds
        // its own copy of onExecute, so whatever that function refers to must live as long as the
        // actions.
        QObject::connect(a, &QAction::triggered, a, [d, a, onExecute] {
            // Checked at the click and not when the action is made, so a right withdrawn meanwhile
            // counts. The refusal is silent. Other actions go on to onExecute without a check at
            // this point.
            if (d->rightRequired && !ActionRightGranted(d->tag))
                return;
            if (onExecute)
                onExecute(*d, a);
        });
        actions << a;
    }
    return actions;
}

// Fills the bar in three steps: the menu table is turned into menus and entries, then a few plain
// items get their tag or their target, and last the unplaced actions go into the hidden menus. The
// last step needs the menus of the first. The actions should come from CreateCatalogueActions and
// share one parent, as the first one's parent becomes the owner of the plain items. Each call adds
// a full set of menus, so it is meant for an empty bar.
void BuildMainMenu(QMenuBar* bar, const QList<QAction*>& actions)
{
    // Table lines know actions by name only, hence this index.
    QHash<QString, QAction*> byName;
    for (QAction* a : actions)
        byName.insert(a->objectName(), a);
    // Items without an action of the catalogue belong to the actions' owner
    // (the main window), so they are found by name like the others.
    QObject* itemOwner = actions.isEmpty() ? static_cast<QObject*>(bar) : actions.first()->parent();

    // The menus open at the current line, innermost last, with the same closing rule as in
    // buildCatalogue. The two must agree, or an action's menu path would no longer tell where it
    // stands.
    QList<QMenu*> stack;
    // Every menu by object name, kept so that the last loop can find the hidden ones.
    QHash<QString, QMenu*> menus;
    for (const MenuLine& line : Menu) {
        while (stack.size() > line.depth)
            stack.removeLast();
        QMenu* parentMenu = stack.isEmpty() ? nullptr : stack.last();
        // At depth 0 no menu is open and the entry goes straight onto the bar, as with "acRaport".
        auto addAction = [&](QAction* a) {
            if (parentMenu)
                parentMenu->addAction(a);
            else
                bar->addAction(a);
        };
        switch (line.kind) {
        case Kind::Menu:
        case Kind::HiddenMenu: {
            QMenu* m = parentMenu ? parentMenu->addMenu(QString::fromUtf8(line.text))
                                  : bar->addMenu(QString::fromUtf8(line.text));
            m->setObjectName(QString::fromLatin1(line.name));
            // The menu is created like the others, and only its entry on the bar is hidden and
            // disabled; it can still hold actions.
            if (line.kind == Kind::HiddenMenu) {
                m->menuAction()->setVisible(false);
                m->menuAction()->setEnabled(false);
            }
            menus.insert(m->objectName(), m);
            stack << m;
            break;
        }
        case Kind::Action:
            // A name the catalogue does not have leaves no entry and raises no error, so a
            // misspelt line in the table simply goes missing from the menu.
            if (QAction* a = byName.value(QString::fromLatin1(line.name)))
                addAction(a);
            break;
        case Kind::Item:
        case Kind::HiddenItem: {
            // A plain item is created without a handler. It gets one later from code that finds it
            // by object name, as is done for "HelpActiuni1" below.
            auto* a = new QAction(QString::fromUtf8(line.text), itemOwner);
            a->setObjectName(QString::fromLatin1(line.name));
            // A hidden item is still created and can be found by name; it just does not show.
            a->setVisible(line.kind == Kind::Item);
            addAction(a);
            break;
        }
        case Kind::Separator:
            // A separator at depth 0 has no menu to stand in and is ignored.
            if (parentMenu)
                parentMenu->addSeparator();
            break;
        }
    }

    // SQL Monitor and SQL Run run free SQL: they need a right of their own.
    // Their category is one the dictionary's rights loop skips, so its
    // administrator-only visibility stands; the handlers check the right
    // through ActionRightGranted before running.
    if (auto* item = itemOwner->findChild<QAction*>(QStringLiteral("SQLMonitor1"), Qt::FindDirectChildrenOnly))
        SetActionTagAndCategory(item, SqlMonitorTag, QStringLiteral("Window"));
    // Items are direct children of itemOwner, so searching only that level is enough and cannot
    // pick up a namesake deeper in the window.
    if (auto* item = itemOwner->findChild<QAction*>(QStringLiteral("SQLRun"), Qt::FindDirectChildrenOnly))
        SetActionTagAndCategory(item, SqlRunTag, QStringLiteral("Window"));
    // This item stands for "acActiuni" and triggers that action, so both run through the same
    // handler. If the catalogue has no such action, the item stays without effect.
    if (auto* item = itemOwner->findChild<QAction*>(QStringLiteral("HelpActiuni1"), Qt::FindDirectChildrenOnly))
        if (QAction* target = byName.value(QStringLiteral("acActiuni")))
            QObject::connect(item, &QAction::triggered, target, &QAction::trigger);

    // The catalogue actions of the dictionaries and payroll screens that no
    // visible menu shows stand in the two hidden menus.
    for (const ActionDef& def : ActionCatalogue()) {
        // A path, even "/", means the menu table already placed the action.
        if (!def.menuPath.isEmpty())
            continue;
        // For example, a "Salarii" action missing from the table goes into "XXSalariiXX1". The
        // name returned must be the object name of a menu in the table, because the menu found is
        // used without a test.
        if (const char* hidden = hiddenMenuOf(def.category))
            if (QAction* a = byName.value(def.name))
                menus.value(QString::fromLatin1(hidden))->addAction(a);
    }
}

// A fixed list of class names, grouped by area, with both business objects (TFBO) and forms (TFF).
// Only the text is returned: nothing is registered or created here, and the compiler cannot notice
// a name that matches no class. A class that is renamed must be renamed here by hand too.
QStringList StartupClassNames()
{
    // Built once, at the first call; later calls share the same strings.
    static const QStringList names{
        // Data access and business-object framework
        "TOrderField", "TReportOrderField",
        // Application shell, security and tools
        "TFBOActiune", "TFBOAtribut", "TFBOClient", "TFBODictionar", "TFBOGrup", "TFBOGrupXActiune",
        "TFBOGrupXUtilizator", "TFBOInitializari", "TFBOParameters", "TFBOProjects", "TFBOSeriiDocumente", "TFBOTask",
        "TFBOTranslate", "TFBOUtilizator",
        // D112 payroll declaration
        "TFBOD112", "TFBOD1122017Velmora", "TFBOD112201804Velmora", "TFBOD112201806Velmora", "TFBOD1122018Velmora",
        "TFBOD112201901Velmora", "TFBOD112201902Velmora", "TFBOD112202001Velmora", "TFBOD112202002Velmora",
        "TFBOD112202206Velmora", "TFBOD1122301Velmora", "TFBOD1122310Velmora", "TFBOD1122501Velmora",
        "TFBOD112Velmora", "TFBOD112XMLtoCSV", "TFBOD112august22Velmora", "TFBOD112iunie22Velmora",
        // Master data
        "TFBOAtributeDocument", "TFBOAtributePartener", "TFBOAtributeProdus", "TFBOAtributePunctLucru", "TFBOBanca",
        "TFBOCategoriiLucrari", "TFBOCauzaPV", "TFBOCelula", "TFBOClasaVamala", "TFBODCI", "TFBODepartament",
        "TFBOExplicatie", "TFBOExplicatieDocFin", "TFBOGestiune", "TFBOIerarhiiCategorii", "TFBOImpachetari",
        "TFBOJudet", "TFBOMedex", "TFBOModLivrare", "TFBOModPlata", "TFBOOras", "TFBOParametriiAtribute",
        "TFBOPartener", "TFBOParteneriAnaf", "TFBOParteneriAnafSplit", "TFBOPersoana", "TFBOProdus",
        "TFBOPunctPrintare", "TFBOPuncteVamale", "TFBORezolutie", "TFBORutaLivrare", "TFBOSectie", "TFBOSeriiAviz",
        "TFBOSeriiChitante", "TFBOSeriiFactura", "TFBOTVA", "TFBOTara", "TFBOTipPartener", "TFBOTipProdus",
        "TFBOTipPunctLucru", "TFBOValuta", "TFBOVehicule", "TFBOZonaDeposit", "TFBOZoneComerciale", "TFFPartener",
        "TFFProdus", "TFFTipPartener", "TFFTipProdus",
        // General ledger, cost centres and tax returns
        "TFBOAlocareNoteContabile", "TFBOAnexa", "TFBOAtributeCont", "TFBOAttribute", "TFBOBilant", "TFBOBugetareCC",
        "TFBOBugete", "TFBOCalculImpozitProfit", "TFBOCentreBuget", "TFBOCentruCost", "TFBOCloseAction",
        "TFBOCompensare", "TFBOConstituireProvizioane", "TFBOCont", "TFBOContareAutomata",
        "TFBOContareDocumentePrimare", "TFBOContareTran", "TFBODeclaratia100", "TFBODeclaratia300",
        "TFBODeclaratia390", "TFBODeclaratia392", "TFBODeclaratia394", "TFBODeclaratiaBilant", "TFBODocCustom",
        "TFBODocumentConta", "TFBODocumentContabil", "TFBODocumentDefinire", "TFBODocumentFarmacie",
        "TFBODocumentPrimarContare", "TFBOExercitiuFinanciar", "TFBOJurnal", "TFBOLocatie", "TFBOLookUpFields",
        "TFBOMachetaBugetare", "TFBOMachetaCentruCost", "TFBOMachetaContare", "TFBOMachetaContareEx",
        "TFBOMachetaRaport", "TFBOModelContare", "TFBONotaContabila", "TFBOTVAEx", "TFBOTipCentruCost", "TFBOTipCost",
        "TFBOTipDocPrimar", "TFBOTipDocumentCustom", "TFBOUrmarireDocPrimar", "TFBOValidari", "TFFCont",
        "TFFDocumentPrimarContare", "TFFMachetaCentruCost", "TFFMachetaContareEx", "TFFNotaContabila",
        // Payment and collection documents
        "TFBOBorderouChitante", "TFBOContracteImprumut", "TFBODocFinIncasareBanca", "TFBODocFinIncasareChitanta",
        "TFBODocFinIncasareCreditNota", "TFBODocFinIncasareInchidereBO", "TFBODocFinPlataBanca",
        "TFBODocFinPlataCreditNota", "TFBODocFinPlataInchidereBO", "TFBODocFinanciarCommon",
        "TFBODocFinanciarCommonIncasare", "TFBODocFinanciarCommonPlata",
        "TFBODocFinanciarCompensare", "TFBODocFinanciarIncasareAlocari", "TFBODocFinanciarIncasareAlocariAvans",
        "TFBODocFinanciarIncasareAlocariEx", "TFBODocFinanciarIncasareAnulare", "TFBODocFinanciarIncasareCesiune",
        "TFBODocFinanciarIncasareDiverse", "TFBODocFinanciarIncasareStornare", "TFBODocFinanciarPlataAlocari",
        "TFBODocFinanciarPlataAlocariAvans", "TFBODocFinanciarPlataAnulare", "TFBODocFinanciarPlataCentruCost",
        "TFBODocFinanciarPlataStornare", "TFBODocumenteFB", "TFBODocumenteFBDetalii", "TFBOImportDeconturi",
        "TFBOPlataMultipla", "TFFDocFinIncasareBanca", "TFFDocFinIncasareCreditNota", "TFFDocFinPlataBanca",
        "TFFDocFinPlataCreditNota", "TFFDocFinanciarCommon", "TFFDocFinanciarCompensare",
        "TFFDocFinanciarIncasareAlocareAvans", "TFFDocFinanciarIncasareAnulare", "TFFDocFinanciarIncasareCesiune",
        "TFFDocFinanciarIncasareStornare", "TFFDocFinanciarPlataAlocare", "TFFDocFinanciarPlataAlocareAvans",
        "TFFDocFinanciarPlataAnulare", "TFFDocFinanciarPlataCentruCost", "TFFDocFinanciarPlataStornare",
        // Cash register and bank
        "TFBOAlocareNote", "TFBOCasa", "TFBOCasaMonetar", "TFBODocAngajat", "TFBODocFinIncasareCreditNotaFactura",
        "TFBODocFinPlataCreditNotaFactura", "TFBODocFinanciarAvansDecontare", "TFBODocFinanciarIncasareBancaFF",
        "TFBODocFinanciarIncasareFF", "TFBODocFinanciarIncasareModStare", "TFBODocFinanciarIncasareRestDecontare",
        "TFBODocFinanciarPlataAlocariEx", "TFBODocFinanciarPlataAlteDocBanca", "TFBODocFinanciarPlataAlteDocCash",
        "TFBODocFinanciarPlataAngajat", "TFBODocFinanciarPlataAvansDecontare",
        "TFBODocFinanciarPlataAvansDecontareDiferenta", "TFBODocFinanciarPlataBancaFF",
        "TFBODocFinanciarPlataChitanta", "TFBODocFinanciarPlataDiverse", "TFBODocFinanciarPlataFF",
        "TFBODocFinanciarPlataModStare", "TFBODocFinanciarPropriuComision", "TFBODocFinanciarPropriuDepunere",
        "TFBODocFinanciarPropriuDobanda", "TFBODocFinanciarPropriuRetragere", "TFBODocFinanciarTransferBanca",
        "TFBODocFinanciarTransferCasa", "TFBODocInchidereDocFinanciarIncasare", "TFBODocInchidereDocFinanciarPlata",
        "TFBODocMultipluBonFiscal", "TFBODocMultipluComision", "TFBODocMultipluDobanda", "TFBODocMultipluRetragere",
        "TFBODocumentPlataBuget", "TFBOExplicatieAlteFin", "TFBOExtrasBanca", "TFBOExtrasBancaNota",
        "TFBOOperatiuniBancare", "TFBOPlataOnline", "TFBORegistruCasa", "TFBORegistruCasaNota", "TFBOTipDocStat",
        "TFFAlocareNote", "TFFCasa", "TFFCasaMonetar", "TFFCompensare", "TFFDocAngajat", "TFFDocFinIncasareChitanta",
        "TFFDocFinIncasareCreditNotaFactura", "TFFDocFinPlataCreditNotaFactura", "TFFDocFinanciarAvansDecontare",
        "TFFDocFinanciarIncasareAlocari", "TFFDocFinanciarIncasareBancaFF", "TFFDocFinanciarIncasareDiverse",
        "TFFDocFinanciarIncasareFF", "TFFDocFinanciarIncasareRestDecontare", "TFFDocFinanciarPlataAlteDocBanca",
        "TFFDocFinanciarPlataAlteDocCash", "TFFDocFinanciarPlataAngajat", "TFFDocFinanciarPlataAvansDecontare",
        "TFFDocFinanciarPlataAvansDecontareDiferenta", "TFFDocFinanciarPlataBancaFF", "TFFDocFinanciarPlataChitanta",
        "TFFDocFinanciarPlataDiverse", "TFFDocFinanciarPlataFF", "TFFDocFinanciarPropriuComision",
        "TFFDocFinanciarPropriuDepunere", "TFFDocFinanciarPropriuDobanda", "TFFDocFinanciarPropriuRetragere",
        "TFFDocFinanciarTransferBanca", "TFFDocFinanciarTransferCasa", "TFFDocumentPlataBuget", "TFFExplicatieAlteFin",
        "TFFExtrasBanca",
        // Purchasing documents
        "TFBOAvizIntrare", "TFBOAvizIntrareFurnizor", "TFBOCerereAchizitie", "TFBOComandaFurnizor",
        "TFBOContractFurnizor", "TFBOContracteLeasing", "TFBODVI", "TFBODocAnulareFacturaIntrare",
        "TFBODocAnulareFacturaServiciiFurnizor", "TFBODocAnulareReturFacturaServiciiFurnizor",
        "TFBODocAvizReturFacturaFurnizor", "TFBODocPreluareCesiune", "TFBODocReturAvizIntrare",
        "TFBODocReturFacturaFurnizor", "TFBODocReturFacturaServiciiFurnizor", "TFBODocServFurn",
        "TFBODocServFurnNesosite", "TFBODocServFurnNesosite2", "TFBOFacturaIntrare", "TFBOFacturaIntrareAlte",
        "TFBOFacturaIntrareExtern", "TFBOForecast", "TFBOMachetaArticole", "TFBONIR", "TFBOOfertaFurnizor",
        "TFBOReturFurnizorAviz", "TFBOSponsorizari", "TFFAvizIntrare", "TFFAvizIntrareFurnizor", "TFFDVI",
        "TFFDocAnulareFacturaIntrare", "TFFDocAnulareFacturaServiciiFurnizor",
        "TFFDocAnulareReturFacturaServiciiFurnizor", "TFFDocReturAvizIntrare", "TFFDocReturFacturaFurnizor",
        "TFFFacturaIntrare", "TFFFacturaIntrareAlte", "TFFFacturaIntrareExtern", "TFFFacturaIntrareServ",
        "TFFFacturaIntrareServNesosite", "TFFFacturaIntrareServNesosite2", "TFFSponsorizari",
        // Sales documents and client orders
        "TFBOAcordareBonus", "TFBOAvizIesireClient", "TFBOComandaClient", "TFBOComandaClientAviz",
        "TFBOComandaClientOld", "TFBOComandaClienti", "TFBOContractClient", "TFBODefinireBonusuri",
        "TFBODocAnulareFacturaServiciiClient", "TFBODocAnulareReturIesireServici", "TFBODocModificareStare",
        "TFBODocReturFacturaServiciiClient", "TFBODocServClient", "TFBODocumentTransfer", "TFBOFacturaIesireAlte",
        "TFBOFacturaIesireProforma", "TFBOSpecialOffer", "TFBOVizualizareFacturi", "TFFAvizIesireClient",
        "TFFDocAnulareFacturaServiciiClient", "TFFDocModificareStare", "TFFDocReturFacturaServiciiClient",
        "TFFDocumentTransfer", "TFFFacturaIesireAlte", "TFFFacturaIesireServ",
        // Stock documents
        "TFBOAvizIntrareRetur", "TFBOAvizIntrareReturTiparire", "TFBOCorectieDocument", "TFBODocAnulareAvizIesire",
        "TFBODocAnulareAvizMostre", "TFBODocAnulareAvizProtocol", "TFBODocAnulareAvizRetur", "TFBODocAnulareBonConsum",
        "TFBODocAnulareFacturaClient", "TFBODocAnulareReturIesire", "TFBODocAprobareForecast", "TFBODocAvizIesire",
        "TFBODocAvizMostre", "TFBODocAvizProtocol", "TFBODocBonConsum", "TFBODocPVCompunere",
        "TFBODocPVCorectieIntrare", "TFBODocPVCorectieMinus", "TFBODocPVCorectieProdus", "TFBODocPVDistrugere",
        "TFBODocPVLotBBD", "TFBODocPVMarfaDeteriorata", "TFBODocPVModificareGestiune", "TFBODocPVOrdinMiscare",
        "TFBODocPVTransferDinGestiuneVanzare", "TFBODocPVTransferGestiuneVanzare", "TFBODocReturAvizIesire",
        "TFBODocReturAvizMostre", "TFBODocReturAvizProtocol", "TFBODocReturBonConsum", "TFBODocReturFacturaClient",
        "TFBORafturi", "TFBOVizualizareAvize", "TFFDocAnulareAvizIesire", "TFFDocAnulareAvizMostre",
        "TFFDocAnulareAvizProtocol", "TFFDocAnulareBonConsum", "TFFDocAnulareFacturaClient", "TFFDocAvizMostre",
        "TFFDocAvizProtocol", "TFFDocBonConsum", "TFFDocPVCorectieIntrare", "TFFDocPVCorectieMinus",
        "TFFDocPVDistrugere", "TFFDocPVLotBBD", "TFFDocPVMarfaDeteriorata", "TFFDocPVModificareGestiune",
        "TFFDocPVOrdinMiscare", "TFFDocReturAvizIesire", "TFFDocReturAvizMostre", "TFFDocReturAvizProtocol",
        "TFFDocReturFacturaClient",
        // Fixed assets and inventory objects
        "TFBOBonMiscareConsumMF", "TFBOBonMiscareMF", "TFBOClasaMF", "TFBODocPVReceptieMF", "TFBODocumentMF",
        "TFBODocumentMFConsum", "TFBODocumentMFModificare", "TFBODocumentMasterMF", "TFBODocumentObInvConsum",
        "TFBODocumentObInvModificare", "TFBOExplicatieMF", "TFBOFisaAmortizareLunara", "TFBOFisaMF", "TFBOFisaOB",
        "TFBOGrupaMF", "TFBOInvestitie", "TFBOMFAnulareReceptie", "TFBOMFModificareCentruCost",
        "TFBOModificareCentruCostObInv", "TFBOPVInvestitie", "TFBOPVMFCompunere", "TFBOPVMFDescompunere",
        "TFBOPVMFReevaluare", "TFBOPVObInvDescompunere", "TFBOPVPunereInConservare", "TFBOPVPunereInFunctiune",
        "TFBOPVPunereInMF", "TFBOPVPunereInObiectInventar", "TFBOPVRePunereInFunctiune", "TFBOPVScoatereUz",
        "TFBOPVScoatereUzObInv", "TFBOPVScoatereUzObInvMaster", "TFBOTipGrupaMF", "TFFBonMiscareConsumObInv",
        "TFFBonMiscareMF", "TFFBonMiscareObInv", "TFFDocPVReceptieMF", "TFFDocumentMFConsum",
        "TFFDocumentMFModificare", "TFFDocumentObInvConsum", "TFFDocumentObInvModificare", "TFFFisaAmortizareLunara",
        "TFFFisaMF", "TFFMFAnulareReceptie", "TFFMFModificareCentruCost", "TFFMFPVPunereInConservare",
        "TFFMFPVPunereInFunctiune", "TFFMFPVPunereInObiectInventar", "TFFMFPVRePunereInFunctiune", "TFFMFPVScoatereUz",
        "TFFModificareCentruCostObInv", "TFFPVMFCompunere", "TFFPVMFDescompunere", "TFFPVMFReevaluare",
        "TFFPVObInvDescompunere", "TFFPVPunereInMF", "TFFPVScoatereUzObInv", "TFFPVScoatereUzObInvMaster",
        // Payroll and human resources
        "TFBOAngajati", "TFBOAvans", "TFBOBoli", "TFBOCalendar", "TFBODictionarHR", "TFBOEvaluare", "TFBOFirmaGazda",
        "TFBOFunctie", "TFBOLichidare", "TFBOLunaSalariala", "TFBOOrganigrama", "TFBOParametriiSalarii", "TFBOPontaj",
        "TFBORetineri", "TFBORetineriBonusuri", "TFBOSalDateDepozite", "TFBOSalDateFarmacii", "TFBOSalDictionare",
        "TFBOSalUnitati", "TFBOSalariati", "TFBOSalariiParametrii", "TFBOTichete", "TFBOTicheteMaster",
        // Reports and printing
        "TFBOReport", "TFBOReportSecurity", "TFBOViewLink", "TFBOViews",
    };
    return names;
}

} // namespace pv
