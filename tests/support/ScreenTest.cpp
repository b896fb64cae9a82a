/*
 * Runs the real main window and dictionary against a test database and drives them through
 * catalogue commands and buttons. The modal hook and the modal runner stand in for user input:
 * both record the dialog's class name and reject it. User and rights rows go straight into the
 * tables through the program's connection, while the dictionary and main window are built on
 * demand and torn down as a pair. Rows changed while the program runs call for another
 * startProgram.
 */
#include "tests/support/ScreenTest.h"

#include <QAction>
#include <QDialog>
#include <QTest>

#include "framework/data/ClassRegistry.h"
#include "framework/data/FBODictionary.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FBusinessForm.h"
#include "framework/forms/FMaster.h"
#include "platform/db/Connection.h"
#include "tests/support/UserInput.h"

namespace pv::test {

// Installed at construction, before the members of a derived fixture, so
// that a ScopedModalHook member of the fixture stands over it.
ScreenTest::ScreenTest()
{
    m_previousHook = pv::SetModalHook([this](QDialog& d) {
        modals << QString::fromLatin1(d.metaObject()->className());
        d.hide();
        return int(QDialog::Rejected);
    });
}

// The hook captures this object, so the previous one must be back before the object is gone.
ScreenTest::~ScreenTest() { pv::SetModalHook(std::move(m_previousHook)); }

void ScreenTest::SetUp()
{
    ProgramDbTest::SetUp();
    // A fatal failure or skip in the base only returns from the base's SetUp, so it has to be
    // tested again here.
    if (HasFatalFailure() || IsSkipped())
        return;
    RegisterStartupClasses();
    m_previousRunner = SetModalRunner([this](QDialog* d) {
        modals << QString::fromLatin1(d->metaObject()->className());
        return int(QDialog::Rejected);
    });
}

void ScreenTest::TearDown()
{
    // The window and dictionary go while the runner and the database they were started with are
    // still in place.
    stopProgram();
    SetModalRunner(std::move(m_previousRunner));
    ProgramDbTest::TearDown();
}

void ScreenTest::addUser(int userId, const QString& name)
{
    // Each user gets a group number of their own: user 7 has group 1007, so setRight for one added
    // user leaves the others alone.
    const int group = 1000 + userId;
    auto& con = programConnection();
    // The name is bound, not written into the text: any name will do.
    con.execute(QStringLiteral("insert into _Persoana (IdPersoana, Nume, IsActiv, NivAccesConta) "
                               "values (:Id, :Nume, 1, 0)"),
                pv::db::params({{QStringLiteral("Id"), userId}, {QStringLiteral("Nume"), name}}));
    con.execute(QStringLiteral("insert into _Grup (IdGrup, Nume) values (:Id, :Nume)"),
                pv::db::params({{QStringLiteral("Id"), group}, {QStringLiteral("Nume"), QString(QStringLiteral("Grupul ") + name)}}));
    // setRight finds the user's groups through this row; without it the insert there would select
    // nothing.
    con.execute(QStringLiteral("insert into _GrupXUtilizator (IdGrup, IdPersoana, IdSpatiu, AlegereLocatie) "
                               "values (%1, %2, 1, 1)")
                    .arg(group)
                    .arg(userId));
}

// Replaces the level instead of adding to it. Rights hang on groups and tags, so other members of
// the same groups, and other commands with the same tag, change too.
void ScreenTest::setRight(const QString& action, Right level, int userId)
{
    const ActionDef* def = FindActionDef(action);
    ASSERT_NE(def, nullptr) << "no command " << action.toStdString();
    auto& con = programConnection();
    const QString groups =
        QStringLiteral("(select IdGrup from _GrupXUtilizator where IdPersoana = %1)").arg(userId);
    const QString actions = QStringLiteral("(select IdActiune from _Actiune where DelphiTag = %1)").arg(def->tag);
    // Several rows may share a rank, and min settles on one: Right::View looks for Rang 0 and
    // takes the lowest IdDrept.
    const QString right = QStringLiteral("(select min(IdDrept) from _Drept where Rang = %1)").arg(int(level));
    con.execute(QStringLiteral("delete from _GrupXActiuneXDrept where IdGrup in %1 and IdActiune in %2")
                    .arg(groups, actions));
    // A user may be in one group at several locations; distinct keeps that from inserting the same
    // right twice.
    con.execute(QStringLiteral("insert into _GrupXActiuneXDrept (IdGrup, IdActiune, IdDrept) "
                               "select distinct G.IdGrup, A.IdActiune, %1 from _GrupXUtilizator G, _Actiune A "
                               "where G.IdPersoana = %2 and A.DelphiTag = %3")
                    .arg(right)
                    .arg(userId)
                    .arg(def->tag));
}

void ScreenTest::setHeadOffice(HeadOffice setting)
{
    programConnection().execute(
        QStringLiteral("update _Initializari set Valoare = '%1' where Nume = 'IsHeadOffice'").arg(int(setting)));
}

void ScreenTest::startProgram(int userId)
{
    // The old window and dictionary are destroyed before new ones are made, so two never overlap.
    stopProgram();
    m_userId = userId;
    m_dict = std::make_unique<TFBODictionary>();
    m_dict->setProgramDir(programDir());
    m_dict->ConstructWithoutLogin();
    m_dict->UserId = userId;
    m_main = std::make_unique<TMainForm>();
}

void ScreenTest::stopProgram()
{
    // The window goes first, the reverse of startProgram, so the dictionary outlives it.
    m_main.reset();
    m_dict.reset();
}

TMainForm& ScreenTest::mainForm()
{
    // Starts with the user last passed to startProgram, or user 1 if there was none.
    if (!m_main)
        startProgram(m_userId);
    return *m_main;
}

void ScreenTest::press(TFFBaseForm* form, const char* action)
{
    // A failed assertion here leaves only press; the calling test runs on unless it checks for a
    // fatal failure.
    ASSERT_NE(form, nullptr);
    if (auto* business = qobject_cast<TFFBusinessForm*>(form))
        business->ActionList1Update();
    QAction* a = form->FindAction(QString::fromLatin1(action));
    ASSERT_NE(a, nullptr) << action;
    ASSERT_TRUE(a->isVisible() && a->isEnabled()) << action << " cannot be pressed";
    // Its button clicked with the mouse where the form shows one; an action
    // offered only by a menu or a key is run as that item or key runs it.
    QAbstractButton* button = pv::test::ButtonOfAction(form, action);
    if (button && button->isVisibleTo(form) && button->isEnabled() && !button->rect().isEmpty())
        QTest::mouseClick(button, Qt::LeftButton);
    else
        a->trigger();
}

TFFBaseForm* ScreenTest::openScreenForm(const QString& action)
{
    const ActionDef* def = FindActionDef(action);
    QAction* a = mainForm().CatalogueAction(action);
    const auto target = def ? FindClass(def->target) : std::nullopt;
    if (!a || !target)
        return nullptr;
    a->trigger();
    // mainForm() above has made sure m_main exists. The first match is returned, which may be a
    // window that was already open.
    for (QWidget* w : m_main->ChildWindows())
        if (auto* f = qobject_cast<TFFBaseForm*>(w); f && IsInstanceOf(f, *target))
            return f;
    return nullptr;
}

QList<ActionDef> ListScreenActions()
{
    QList<ActionDef> out;
    for (const ActionDef& def : ActionCatalogue()) {
        if (def.opening != ActionOpening::Child || def.target.isEmpty())
            continue;
        // Looks only among registered classes, so a list taken before registration lacks those
        // screens.
        const auto entry = FindClass(def.target);
        if (entry && entry->metaObject->inherits(&TFFMaster::staticMetaObject))
            out << def;
    }
    return out;
}

} // namespace pv::test
