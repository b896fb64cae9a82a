/*
 * Pins down the table of commands that drives the main window, from the raw rows to the QAction
 * objects built from them, the menu bar that arranges those actions and the database rows their
 * tags need. Most tests walk the catalogue row by row and compare it with fixed expectations, so
 * adding, renaming or moving a command means changing the numbers here too. Actions are created
 * under a local owner or window and found again by object name, which equals the row's name. The
 * right lookup is shared state outside that owner, so the test that installs one also clears it.
 * The last test runs against a database and ties the tags to the _Actiune table.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

#include "app/Program.h"
#include "database/Schema.h"
#include "database/SubsystemDatabase.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/DictionaryHost.h"
#include "shell/ActionCatalogue.h"
#include "shell/MainForm.h"
#include "tests/support/TestDatabase.h"

using namespace pv;

namespace {

// Form classes the main window opens whose own business object is not
// registered under the matching name (report screens, editors over a
// differently named object, tool windows). A catalogue target must be a
// registered name, the form of a registered business object, or one of
// these; anything else is a misspelt class name.
const QSet<QString> FormsWithoutMatchingObject{
    "TFFDocAvizIntrareRetur", "TFFDocAvizIntrareReturTiparire", "TFFDocFinanciarPlataAlocareEx",
    "TFFDocForecastAprobare", "TFFCustomMenu", "TFFGroup", "TFFGrupActiuneDrept", "TFFImportExcel", "TFFLookupFields",
    "TFFNews", "TFFRC_BalantaVerificare", "TFFRC_CarteaMare", "TFFRC_FisaContului", "TFFRC_RegistruJurnal",
    "TFFRapoarteFixe", "TFFRegiune", "TFFReportForm", "TFFSalDepozite", "TFFSeriiAvize", "TFFSeriiFacturi",
    "TFFStareInvestitie", "TFFTipInvestitie", "TFFTipPlataSalariat", "TFFVizualizareLogare", "TFFXMLtoCSV"};

// Tries the name as it stands first, then the business object behind the form. The second step
// swaps the prefix: "TFFJudet" loses its first three characters and is looked up as "TFBOJudet".
bool knownTarget(const QString& target, const QSet<QString>& registered)
{
    if (registered.contains(target) || FormsWithoutMatchingObject.contains(target))
        return true;
    // The prefix test has to come first, because mid(3) cuts three characters off whatever it is
    // given and could otherwise turn an unrelated name into a match.
    return target.startsWith(QLatin1String("TFF")) &&
           registered.contains(QStringLiteral("TFBO") + target.mid(3));
}

// Turns the list into a set for quick lookups. Duplicates collapse here, so the total number of
// names has to be checked on the list itself.
QSet<QString> startupNames()
{
    // The local variable makes both iterators below come from one and the same list.
    const QStringList names = StartupClassNames();
    return QSet<QString>(names.begin(), names.end());
}

// Tells which commands need no row in _Actiune. The category outweighs the tag, so "FileExit1"
// under "File" is exempt, while "acSchimbValutarBanca" under "Financiar" is not, although both
// have tag 0. An empty category is governed as well: "acStoc" with tag -9944 counts.
bool ungoverned(const ActionDef& d)
{
    return d.tag == -1 || d.category == QLatin1String("Window") || d.category == QLatin1String("Help") ||
           d.category == QLatin1String("File");
}

} // namespace

TEST(ActionCatalogue, HasAllActionsWithUniqueNamesAndFindsThem)
{
    // Bound by reference because the loop compares addresses of rows, which would not match those
    // of a copied list.
    const auto& list = ActionCatalogue();
    // Stops the test on a wrong size, so first() and last() below are not reached with an empty
    // list.
    ASSERT_EQ(list.size(), 345);
    QSet<QString> names;
    for (const ActionDef& d : list) {
        EXPECT_FALSE(d.name.isEmpty());
        EXPECT_FALSE(names.contains(d.name)) << d.name.toStdString();
        names.insert(d.name);
        // Compares pointers, not contents: the lookup must hand out the catalogue's own row. With
        // two rows of the same name it could match only one of them.
        ASSERT_EQ(FindActionDef(d.name), &d);
    }
    EXPECT_EQ(FindActionDef(QStringLiteral("acNoSuchAction")), nullptr);
    // Catalogue order: first and last rows.
    EXPECT_EQ(list.first().name, QStringLiteral("acAlocareNote"));
    EXPECT_EQ(list.last().name, QStringLiteral("HelpAbout1"));
    // Category sizes.
    QHash<QString, int> perCategory;
    // operator[] creates a missing category with 0 before counting. The checks use value(), which
    // gives 0 for an unknown category, so a renamed one shows up as a wrong number.
    for (const ActionDef& d : list)
        ++perCategory[d.category];
    EXPECT_EQ(perCategory.value("Dididavuzurav"), 69);
    EXPECT_EQ(perCategory.value("Dictionare"), 57);
    EXPECT_EQ(perCategory.value("Salarii"), 36);
    EXPECT_EQ(perCategory.value(""), 19);
    // Two commands moved from "Window" to a governed category.
    EXPECT_EQ(perCategory.value("Window"), 6);
    EXPECT_EQ(perCategory.value("Securitate"), 10);
}

TEST(ActionCatalogue, EntriesAsListed)
{
    using O = ActionOpening;
    struct Case {
        const char* name;
        const char* caption;
        const char* category;
        int tag;
        const char* target;
        ActionOpening opening;
    };
    // A sample that covers each kind of opening at least once, along with empty captions,
    // categories and targets and tags that are negative, zero or positive.
    const Case cases[] = {
        {"acAvansDecontare", "Dispozitie de plata", "Dididavuzurav", -9976, "TFFDocFinanciarPlataAvansDecontare",
         O::ChildNewDocument},
        {"acAlocarePlati", "Toate platile de facturi", "Financiar", -9980, "TFFDocFinanciarPlataAlocare",
         O::ChildNewForPartner},
        {"acAlocarePlatiFacturiEx", "Alocare plati pe facturi (in luna deschisa)", "", -9980,
         "TFFDocFinanciarPlataAlocareEx", O::ChildNewForPartner},
        {"acIerarhCateg", "Ierarhii && Categorii", "Dictionare", -9870, "TFFIerarhiiCategorii", O::Child},
        {"WindowTileHorizontal1", "Alaturate &orizontal", "Window", 0, "", O::Special},
        {"FileExit1", "&Iesire", "File", 0, "", O::Special},
        {"acQuick", "", "File", 0, "", O::Nothing},
        {"acDCI", "DCI", "Dictionare", 1004, "TFFDCI", O::ModalSingle},
        {"acCelula", "Celule", "Dictionare", -9871, "TFFCelula", O::Modal},
        {"acExplicatie", "Explicatii", "Dictionare", -9865, "TFFExplicatie", O::NewWindowEachTime},
        {"acShowCN", "<< Nota contabila >>", "Dididavuzurav", -1, "", O::ActiveForm},
        {"acSchimbValutarBanca", "Ordin schimb valutar", "Financiar", 0, "", O::Nothing},
        {"acStoc", "Vizualizare stoc", "", -9944, "TFFReportForm", O::Special},
        {"acD112xml2csv", "Transforma XML in CSV", "Salarii", -10015, "TFFXMLtoCSV", O::Special},
        {"acComandaConfirmare", "Confirmare picking list", "Vanzari", 1051, "TFFComandaClient", O::Special},
        {"acContractImprumut", "Contract imprumut", "Dididavuzurav", -2026701, "TFFContracteImprumut", O::Child},
        {"acD1122022august", "D112 - 2022 (august)", "Salarii", -10015, "TFFD112august22Velmora", O::Child},
        {"acBonMiscare", "Bon de miscare  mijloace fixe/centre cost", "Mijloace fixe", -9918, "TFFBonMiscareMF",
         O::Child},
        // Opens its own form (the project tracker was a wrong target).
        {"acPuncteVAmale", "Puncte vamale", "Dictionare", 4043, "TFFPuncteVamale", O::Child},
        // Ends server sessions / runs the management tool: governed tags.
        {"acVizualizariLogare", "Vizualizari logari", "Securitate", LogViewerTag, "TFFVizualizareLogare",
         O::Child},
        {"acSQLManagement", "SQL Management Studio", "Securitate", SqlManagementTag, "", O::Special},
    };
    for (const Case& c : cases) {
        // Adds the command name to every failure inside this pass of the loop, since the checks
        // below report only the differing values.
        SCOPED_TRACE(c.name);
        const ActionDef* d = FindActionDef(QString::fromLatin1(c.name));
        // The lines below dereference the pointer, so an unknown name has to end the test here.
        ASSERT_NE(d, nullptr);
        // Captions are compared in raw Qt form: "&&" is displayed as a single ampersand, and "&o"
        // makes the o the shortcut letter.
        EXPECT_EQ(d->caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(d->category, QString::fromUtf8(c.category));
        EXPECT_EQ(d->tag, c.tag);
        EXPECT_EQ(d->target, QString::fromLatin1(c.target));
        EXPECT_EQ(d->opening, c.opening);
    }
    // The (N) and (P) openings: 18 and 3, the 21 document actions.
    int n = 0, p = 0;
    for (const ActionDef& d : ActionCatalogue()) {
        // The comparison adds 1 when true and 0 when false, so the sums count rows. Both counts
        // together give the 21 document actions.
        n += d.opening == O::ChildNewDocument;
        p += d.opening == O::ChildNewForPartner;
    }
    EXPECT_EQ(n, 18);
    EXPECT_EQ(p, 3);
}

TEST(ActionCatalogue, SessionAndSqlCommandsCarryRealTagsAndNeedTheRight)
{
    // The chosen tags are used by no other command.
    const QList<int> own{LogViewerTag, SqlManagementTag, SqlRunTag, SqlMonitorTag};
    for (const ActionDef& d : ActionCatalogue()) {
        const bool guarded = d.name == QLatin1String("acVizualizariLogare") ||
                             d.name == QLatin1String("acSQLManagement");
        // Checks both directions: the two named commands must require a right, and no other row
        // may do so by accident.
        EXPECT_EQ(d.rightRequired, guarded) << d.name.toStdString();
        if (guarded) {
            EXPECT_FALSE(ungoverned(d)) << d.name.toStdString();
        } else {
            EXPECT_FALSE(own.contains(d.tag)) << d.name.toStdString();
        }
    }

    QObject owner;
    QStringList executed;
    // The handler notes only commands that really ran, so a refused trigger is visible as a
    // missing entry in the list.
    const auto actions = CreateCatalogueActions(&owner, [&](const ActionDef& d, QAction* a) {
        EXPECT_EQ(a->objectName(), d.name);
        executed << d.name;
    });
    auto* logViewer = owner.findChild<QAction*>(QStringLiteral("acVizualizariLogare"));
    auto* partners = owner.findChild<QAction*>(QStringLiteral("acPartener"));
    ASSERT_TRUE(logViewer && partners);

    // No right (-1 = no row), then hidden (-100), then a granted level.
    QHash<int, int> levels;
    // The lambda holds a reference to levels, so each later change counts at the next trigger
    // without installing the lookup again. A tag with no entry yields -1. The lookup has to be
    // cleared before levels goes out of scope, and no ASSERT that could leave the test early
    // stands in between.
    SetActionRightLookup([&](int tag) { return levels.value(tag, -1); });
    logViewer->trigger();
    levels[LogViewerTag] = -100;
    logViewer->trigger();
    levels[LogViewerTag] = 3; // "as designed" is no grant for these
    logViewer->trigger();
    partners->trigger(); // an ordinary command runs without asking
    // Comparing the whole list proves that the three attempts at levels -1, -100 and 3 were all
    // refused and only the ordinary command got through.
    EXPECT_EQ(executed, QStringList{QStringLiteral("acPartener")});
    // Level 0 is the one that grants, so the same action now reaches the handler.
    levels[LogViewerTag] = 0;
    logViewer->trigger();
    EXPECT_EQ(executed.last(), QStringLiteral("acVizualizariLogare"));
    EXPECT_TRUE(ActionRightGranted(LogViewerTag));
    // SqlRunTag was never put into levels, so it falls back to -1. A grant for one tag does not
    // carry over to another.
    EXPECT_FALSE(ActionRightGranted(SqlRunTag));

    // Without a logged-in dictionary nothing is granted.
    SetActionRightLookup({});
    EXPECT_FALSE(ActionRightGranted(LogViewerTag));
}

TEST(ActionCatalogue, ActionsCarryNameCaptionTagAndCategory)
{
    QObject owner;
    const ActionDef* seen = nullptr;
    // Keeps the address of the row passed to the handler and reads it after the trigger has
    // returned, so the row must outlive the call.
    const auto actions = CreateCatalogueActions(&owner, [&](const ActionDef& d, QAction*) { seen = &d; });
    ASSERT_EQ(actions.size(), 345);
    // The actions come in catalogue order, so index i is used for both lists. The size check above
    // keeps that index in range.
    for (int i = 0; i < actions.size(); ++i) {
        const ActionDef& d = ActionCatalogue()[i];
        QAction* a = actions[i];
        EXPECT_EQ(a->parent(), &owner);
        EXPECT_EQ(a->objectName(), d.name);
        EXPECT_EQ(a->text(), d.caption);
        EXPECT_EQ(ActionTag(a), d.tag);
        EXPECT_EQ(ActionCategory(a), d.category);
    }
    owner.findChild<QAction*>(QStringLiteral("acAvansDecontare"))->trigger();
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->name, QStringLiteral("acAvansDecontare"));
}

TEST(ActionCatalogue, MainMenuAsDesigned)
{
    QMainWindow window;
    // No handler is given, so triggering a catalogue action here opens nothing; only its signals
    // can be observed.
    const auto actions = CreateCatalogueActions(&window, {});
    BuildMainMenu(window.menuBar(), actions);
    QMenuBar* bar = window.menuBar();

    QStringList top;
    QStringList visibleTop;
    for (QAction* a : bar->actions()) {
        // Hidden entries are collected too. The eight visible ones must come first, so mid(8)
        // leaves exactly the two hidden menus at the end.
        top << a->text();
        if (a->isVisible())
            visibleTop << a->text();
    }
    EXPECT_EQ(visibleTop, (QStringList{"&Fisier", "Transforma XML in CSV", "Declaratii 112", "Rapoarte", "Dictionare",
                                       "Configurari", "Fe&restre", "&Ajutor"}));
    EXPECT_EQ(top.mid(8), (QStringList{"XXDictionareXX", "XXSalariiXX"}));

    auto* file = window.findChild<QMenu*>(QStringLiteral("File1"));
    ASSERT_NE(file, nullptr);
    // Protects the index accesses 0 to 2 that follow.
    ASSERT_GE(file->actions().size(), 3);
    EXPECT_EQ(file->actions()[0]->objectName(), QStringLiteral("Changepassword1"));
    EXPECT_EQ(file->actions()[1]->objectName(), QStringLiteral("FileExit1"));
    EXPECT_TRUE(file->actions()[2]->isSeparator());

    // "Declaratii 112": the fourteen versions newest first.
    auto* d112 = window.findChild<QMenu*>(QStringLiteral("Declaratii1121"));
    ASSERT_NE(d112, nullptr);
    QStringList versions;
    for (QAction* a : d112->actions())
        versions << a->objectName();
    // The order matters as well as the content, and an extra entry such as a separator would also
    // make the lists differ.
    EXPECT_EQ(versions, (QStringList{"acD1122501", "acD1122310", "acD1122301", "acD1122022august",
                                     "acD1122022iunie", "acD112202002", "acD112202001", "acD112Velmora",
                                     "acD112201902Velmora", "acD112201901Velmora", "acD112201806Velmora",
                                     "acD112201804Velmora", "acD1122018Velmora", "acD1122017Velmora"}));

    // Nested menus and the menu path of their actions.
    auto* territory = window.findChild<QMenu*>(QStringLiteral("Organizareteritoriu1"));
    ASSERT_NE(territory, nullptr);
    EXPECT_EQ(territory->actions().size(), 4);
    // A nested menu gives its titles joined by a slash, without the command's own caption. A lone
    // slash and an empty path are separate values and must not be mixed up.
    EXPECT_EQ(FindActionDef("acJudet")->menuPath, QStringLiteral("Dictionare/Organizare teritoriu"));
    EXPECT_EQ(FindActionDef("acRaport")->menuPath, QStringLiteral("/"));
    EXPECT_EQ(FindActionDef("acBoli")->menuPath, QStringLiteral("Dictionare"));
    EXPECT_TRUE(FindActionDef("acNIR")->menuPath.isEmpty());

    // Hidden items and the hidden "Actiuni" that runs the actions editor.
    auto* printer = window.findChild<QAction*>(QStringLiteral("Setareimprimantatext1"));
    auto* helpActions = window.findChild<QAction*>(QStringLiteral("HelpActiuni1"));
    ASSERT_TRUE(printer && helpActions);
    EXPECT_FALSE(printer->isVisible());
    EXPECT_FALSE(helpActions->isVisible());
    bool editorOpened = false;
    QObject::connect(window.findChild<QAction*>(QStringLiteral("acActiuni")), &QAction::triggered,
                     [&] { editorOpened = true; });
    // Qt lets code trigger an action that is merely hidden. With no handler installed, the flag
    // can only be set if this action passes the trigger on to "acActiuni".
    helpActions->trigger();
    EXPECT_TRUE(editorOpened);

    // The SQL tools carry their own rights tags.
    auto* sqlRun = window.findChild<QAction*>(QStringLiteral("SQLRun"));
    auto* sqlMonitor = window.findChild<QAction*>(QStringLiteral("SQLMonitor1"));
    ASSERT_TRUE(sqlRun && sqlMonitor);
    // These tags are absent from the catalogue rows, as an earlier test checks, so they have to be
    // present on the actions found in the finished window.
    EXPECT_EQ(ActionTag(sqlRun), SqlRunTag);
    EXPECT_EQ(ActionTag(sqlMonitor), SqlMonitorTag);

    // The hidden payroll menu holds the payroll screens no visible menu shows.
    auto* payroll = window.findChild<QMenu*>(QStringLiteral("XXSalariiXX1"));
    ASSERT_NE(payroll, nullptr);
    EXPECT_FALSE(payroll->menuAction()->isEnabled());
    // Compares pointers, so the menu must contain the very action created from the catalogue and
    // not a second one with the same text.
    EXPECT_TRUE(payroll->actions().contains(window.findChild<QAction*>(QStringLiteral("acPontaj"))));
}

TEST(ActionCatalogue, TargetsAreKnownClassNames)
{
    const QSet<QString> registered = startupNames();
    // Counted on the list and not on the set, so that a name entered twice changes the number.
    EXPECT_EQ(StartupClassNames().size(), 456);
    // The check itself rejects a misspelt name and accepts the three kinds.
    EXPECT_FALSE(knownTarget(QStringLiteral("TFFPartenr"), registered));
    EXPECT_FALSE(knownTarget(QStringLiteral("TFFPuncteVamal"), registered));
    EXPECT_TRUE(knownTarget(QStringLiteral("TFFPartener"), registered));
    EXPECT_TRUE(knownTarget(QStringLiteral("TFFJudet"), registered));
    EXPECT_TRUE(knownTarget(QStringLiteral("TFFGroup"), registered));

    // What the program registers at start-up, with the forms built so far.
    RegisterStartupClasses();
    int withTarget = 0;
    QStringList notBuilt;
    for (const ActionDef& d : ActionCatalogue()) {
        if (d.target.isEmpty())
            continue;
        ++withTarget;
        EXPECT_TRUE(knownTarget(d.target, registered)) << d.name.toStdString() << " -> " << d.target.toStdString();
        // A class that is not registered yet is only collected for the progress line and fails
        // nothing; the check above concerns the spelling of the name.
        if (!IsClassRegistered(d.target))
            notBuilt << d.target;
    }
    // Several actions may open the same class. The list is reduced to distinct classes, while the
    // count printed first still covers each action whose target is in it.
    notBuilt.removeDuplicates();
    // The casts match the arguments to %d and %lld, because count_if and size() return types whose
    // width depends on the platform.
    std::printf("[ progress ] %d of %d catalogue actions open a class not built yet (%lld distinct classes%s%s)\n",
                int(std::count_if(ActionCatalogue().begin(), ActionCatalogue().end(),
                                   [&](const ActionDef& d) { return !d.target.isEmpty() && notBuilt.contains(d.target); })),
                withTarget, static_cast<long long>(notBuilt.size()), notBuilt.isEmpty() ? "" : ": ",
                qPrintable(notBuilt.join(QStringLiteral(", "))));
}

// A fixture of its own gives these tests a separate suite name, which the instantiation at the end
// refers to.
class ActionCatalogueDbTest : public pv::test::DbTest {};

TEST_P(ActionCatalogueDbTest, EveryGovernedTagHasItsCommandRow)
{
    auto& con = connection();
    // The two SQL tools are added by hand because the catalogue has no row with their tags. The
    // set asks for a shared tag once, such as -9980, which two commands use.
    QSet<int> tags{SqlRunTag, SqlMonitorTag};
    for (const ActionDef& d : ActionCatalogue())
        if (!ungoverned(d))
            tags.insert(d.tag);
    // Exactly one row is required: 0 means the command is missing from the table, 2 or more that
    // its tag is ambiguous.
    for (int tag : tags)
        EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _Actiune where DelphiTag = :t"),
                             pv::db::params({{QStringLiteral("t"), tag}}))
                      .toInt(),
                  1)
            << tag;
    // Taken before the script runs again, as the baseline for the comparison at the end.
    const int rows = con.scalar(QStringLiteral("select count(*) from _Actiune")).toInt();

    // Applying the seed again adds nothing.
    for (const auto& script : pv::database::coreDatabase().scripts())
        if (script.name == QLatin1String("actions"))
            for (const QString& st : pv::database::splitSqlScript(script.common))
                con.executeDirect(st);
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _Actiune")).toInt(), rows);
}

// TEST_P only defines the test body; it runs for the parameters supplied by an instantiation such
// as this one.
PV_INSTANTIATE_DB_TEST(ActionCatalogueDbTest);
