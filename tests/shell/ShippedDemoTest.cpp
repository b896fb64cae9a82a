// The demo company as it is shipped, met by its administrator: every list of
// documents and records offers "Adauga" (the installation ignores the
// head-office flags), both engines.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "framework/forms/FBusinessForm.h"
#include "framework/forms/FMasterDetail.h"
#include "framework/forms/FMasterEx.h"
#include "platform/dataset/DataSet.h"
#include "shell/MainForm.h"
#include "tests/support/ScreenTest.h"

using namespace pv;

namespace {

class ShippedDemoTest : public pv::test::ScreenTest {
protected:
    bool shippedDemo() const override { return true; }
};

} // namespace

TEST_P(ShippedDemoTest, TheAdministratorAddsEveryKindOfDocument)
{
    EXPECT_EQ(scalar(QStringLiteral("select Valoare from _Initializari where Nume = 'IsHeadOffice'")).toString(),
              QStringLiteral("2"));
    QStringList messages;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        messages << m.text;
        return MessageButton::Ok;
    });
    startProgram(1);
    QStringList withoutAdd;
    int lists = 0;
    for (const ActionDef& def : ActionCatalogue()) {
        if (def.opening != ActionOpening::Child || def.target.isEmpty())
            continue;
        QAction* command = mainForm().CatalogueAction(def.name);
        if (!command)
            continue;
        command->trigger();
        for (QWidget* w : mainForm().ChildWindows()) {
            QAction* add = nullptr;
            if (auto* md = qobject_cast<TFFMasterDetail*>(w); md && md->CanAddMaster()) {
                md->ActionList1Update();
                add = md->acNewMaster();
            } else if (auto* ex = qobject_cast<TFFMasterEx*>(w)) {
                ex->ActionList1Update();
                add = ex->acNewMaster();
            }
            if (!add)
                continue;
            ++lists;
            if (!add->isVisible() || !add->isEnabled())
                withoutAdd << QStringLiteral("%1 (%2)").arg(def.caption, def.name);
        }
        for (QWidget* w : mainForm().ChildWindows())
            w->close();
        QCoreApplication::processEvents();
    }
    EXPECT_GT(lists, 100);
    EXPECT_TRUE(withoutAdd.isEmpty()) << withoutAdd.join(QLatin1Char('\n')).toStdString();
}

// Every list opened from its command shows its rows once its window is up,
// or says under it what to do; the demo's main list of each subsystem has
// rows.
TEST_P(ShippedDemoTest, ListsOpenWithTheirRowsOrSayWhatToChoose)
{
    QStringList messages;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        messages << m.text;
        return MessageButton::No;
    });
    startProgram(1);
    mainForm().show();
    const QStringList mainLists{
        QStringLiteral("acPartener"),     QStringLiteral("acNotaContabila"), QStringLiteral("acFacturaVanzareAlte"),
        QStringLiteral("acFacturaFurnizorIntern"), QStringLiteral("acComandaClient"), QStringLiteral("acNIR"),
        QStringLiteral("acSalSalariati"), QStringLiteral("acExtrasBanca"),   QStringLiteral("acCasaMonetar"),
        QStringLiteral("acValuta"),       QStringLiteral("acD1122501")};
    QStringList silent, emptyMain;
    int lists = 0, withRows = 0;
    for (const ActionDef& def : ActionCatalogue()) {
        if (def.opening != ActionOpening::Child || def.target.isEmpty())
            continue;
        QAction* command = mainForm().CatalogueAction(def.name);
        if (!command)
            continue;
        command->trigger();
        QCoreApplication::processEvents();
        for (QWidget* w : mainForm().ChildWindows()) {
            auto* f = qobject_cast<TFFBusinessForm*>(w);
            ds::DataSet* list = f ? f->ShownList() : nullptr;
            if (!list)
                continue;
            ++lists;
            f->ActionList1Update();
            const bool rows = list->isActive() && !list->isEmpty();
            withRows += rows ? 1 : 0;
            if (!rows && !f->ListHint()->isVisibleTo(f))
                silent << QStringLiteral("%1 (%2)").arg(def.caption, def.name);
            if (!rows && mainLists.contains(def.name))
                emptyMain << def.name;
        }
        for (QWidget* w : mainForm().ChildWindows())
            w->close();
        QCoreApplication::processEvents();
    }
    EXPECT_GT(lists, 100);
    EXPECT_TRUE(silent.isEmpty()) << silent.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(emptyMain.isEmpty()) << emptyMain.join(QLatin1Char(' ')).toStdString();
    // Most lists of the demo show rows as they open.
    EXPECT_GT(withRows * 2, lists);
}

// The administrator's own menu is made with the demo, before anyone logs
// in: every screen he may open, one drop-down button per category of the
// catalogue once he logs in; its item opens the screen.
TEST_P(ShippedDemoTest, TheAdministratorsMenuHoldsEveryScreenByCategory)
{
    const auto menu = [this](const char* name) {
        return scalar(QStringLiteral("select Caption from _CustomMenu where IdPersoana = 1 and Menu = '%1'")
                          .arg(QLatin1String(name))).toString();
    };
    EXPECT_GT(scalar(QStringLiteral("select count(*) from _CustomMenu where IdPersoana = 1")).toInt(), 200);
    EXPECT_EQ(menu("acPontaj"), QStringLiteral("Pontaj"));
    EXPECT_EQ(menu("acValuta"), QStringLiteral("Valuta"));
    // Not the menu bar's own commands, nor those that act on the open window.
    for (const char* own : {"WindowCascade1", "FileExit1", "acImportCSV"})
        EXPECT_EQ(menu(own), QString()) << own;

    startProgram(1);
    FBODictionary()->OpenUserToolBar();
    auto* bar = mainForm().findChild<QToolBar*>(QStringLiteral("UserToolBar"));
    ASSERT_NE(bar, nullptr);
    QStringList categories;
    for (QToolButton* b : bar->findChildren<QToolButton*>())
        if (b->menu())
            categories << b->text();
    for (const char* c : {"Dictionare", "Salarii", "Vanzari", "Achizitii", "Financiar", "Mijloace fixe"})
        EXPECT_TRUE(categories.contains(QString::fromLatin1(c))) << c << ": " << categories.join(u' ').toStdString();
    QAction* valuta = bar->findChild<QAction*>(QStringLiteral("tbacValuta"));
    ASSERT_NE(valuta, nullptr);
    valuta->trigger();
    QStringList open;
    for (QWidget* w : mainForm().ChildWindows())
        open << QString::fromLatin1(w->metaObject()->className());
    EXPECT_TRUE(open.contains(QStringLiteral("pv::TFFNomenclatorDetaliu"))) << open.join(u' ').toStdString();
    // The login keeps the menu as the user left it.
    programConnection().execute(QStringLiteral("delete from _CustomMenu where IdPersoana = 1 and Menu <> 'acValuta'"));
    FBODictionary()->OpenUserToolBar();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _CustomMenu where IdPersoana = 1")).toInt(), 1);
    // A user without any menu in a company that asks for the whole menu
    // gets it at his login.
    programConnection().execute(QStringLiteral("delete from _CustomMenu"));
    FBODictionary()->OpenUserToolBar();
    EXPECT_GT(scalar(QStringLiteral("select count(*) from _CustomMenu where IdPersoana = 1")).toInt(), 200);
}

PV_INSTANTIATE_DB_TEST(ShippedDemoTest);
