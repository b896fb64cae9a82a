// The help a form gives about itself: the F1 document made from the form
// kind's template once, the help buttons beside the data-aware controls
// and what they show, and the description of the business object's SQL.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include "framework/data/BO.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/Resource.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FBusinessForm.h"
#include "framework/forms/FMaster.h"
#include "framework/forms/FormHelp.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

using namespace pv;

namespace {

// The tests call a form's help functions and check the files, buttons and dialog texts that
// result. Documents are not really opened: Opened collects their paths. Dialogs are handled by a
// ScopedModalHook callback, which works the dialog's widgets in the user's place and copies what
// it reads into locals that are checked afterwards. The help folder, the document opener and the
// procedure registry are shared by the whole process, so a test that sets one also clears it.
// content() returns "<missing>" for a file it cannot open, which keeps a missing file apart from
// an empty one.
QByteArray content(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Replaces whatever the file held. The file is closed on return, so content() can read it straight
// away. A failed ASSERT_TRUE leaves only this function, not the test that called it.
void put(const QString& file, const QByteArray& data)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Takes the place of the document opener for as long as it lives. The installed function holds a
// pointer to this object, so the destructor must remove it, or a later help call would write to a
// list that is gone.
struct Opened {
    QStringList files;
    Opened()
    {
        TFFBaseForm::SetDocumentOpener([this](const QString& f) { files << f; });
    }
    ~Opened() { TFFBaseForm::SetDocumentOpener({}); }
};

} // namespace

TEST(FormHelp, F1OpensTheFormsDocumentMadeOnceFromItsKindsTemplate)
{
    QTemporaryDir root;
    const QDir dir(root.filePath(QStringLiteral("help")));
    SetHelpFolder(dir.path());
    // Opening a file for writing does not create its folder, so the folder must exist before the
    // templates are put into it.
    ASSERT_TRUE(QDir().mkpath(dir.path()));
    put(dir.filePath("TemplateMaster.docx"), "master template");
    put(dir.filePath("Template.docx"), "plain template");
    Opened opened;

    TFFMaster list;
    // The object name becomes the document's file name, while the form's class decides the
    // template: a TFFMaster takes TemplateMaster.docx.
    list.setObjectName(QStringLiteral("FListaConturi"));
    list.OpenHelpDocument();
    const QString doc = dir.filePath("FListaConturi.docx");
    EXPECT_EQ(content(doc), QByteArray("master template"));
    // The next F1 opens the document as the user left it.
    put(doc, "written by the user");
    list.HandleKeyPress(Qt::Key_F1, Qt::NoModifier);
    EXPECT_EQ(content(doc), QByteArray("written by the user"));
    // The same path twice: the call that made the document opened it too, and so did the key
    // press.
    EXPECT_EQ(opened.files, (QStringList{doc, doc}));

    // Another kind takes the plain template; a name cannot leave the folder.
    TFFBaseForm other;
    other.setObjectName(QStringLiteral("../Alt"));
    other.OpenHelpDocument();
    // The two dots and the slash of "../Alt" each become an underscore, which gives "___Alt".
    EXPECT_EQ(content(dir.filePath("___Alt.docx")), QByteArray("plain template"));

    // Without its template a form still gets an (empty) document to write in.
    QFile::remove(dir.filePath("Template.docx"));
    TFFBaseForm third;
    third.setObjectName(QStringLiteral("FTrei"));
    third.OpenHelpDocument();
    // An empty result means that the file exists, since content() would give "<missing>"
    // otherwise.
    EXPECT_EQ(content(dir.filePath("FTrei.docx")), QByteArray());
    // Two openings by the list and one by each of the other two forms.
    EXPECT_EQ(opened.files.size(), 4);

    // A help folder not made yet is made.
    SetHelpFolder(root.filePath(QStringLiteral("nou")));
    // The new folder holds no templates either, so the document made in it is again empty.
    third.OpenHelpDocument();
    EXPECT_EQ(content(root.filePath(QStringLiteral("nou/FTrei.docx"))), QByteArray());
    EXPECT_EQ(opened.files.size(), 5);
    // The setting outlives the test, so it is cleared before the temporary directory is deleted at
    // the end of this scope.
    SetHelpFolder(QString());
}

TEST(FormHelp, ButtonsBesideVisibleControlsShowTheirFieldAndLookup)
{
    db::Query partnersSql;
    // The test does not open this query or its dataset; only the SQL text is wanted, reached from
    // the lookup's list source through dataset and provider.
    partnersSql.setSql(QStringLiteral("select IdPartener, Nume from Parteneri"));
    ds::Provider partnersProvider;
    partnersProvider.setQuery(&partnersSql);
    ds::DataSet partners;
    partners.setObjectName(QStringLiteral("Parteneri"));
    partners.setProvider(&partnersProvider);
    ds::DataSet master;
    master.setObjectName(QStringLiteral("Master"));
    master.addField(QStringLiteral("Numar"), ds::FieldType::String, 10);
    master.addField(QStringLiteral("IdPartener"), ds::FieldType::Integer);
    master.addField(QStringLiteral("Ascuns"), ds::FieldType::String, 10);
    master.createDataSet();
    wdg::DataSource source(&master);
    wdg::DataSource partnerSource(&partners);

    TFFBaseForm form;
    auto* number = new wdg::DBEdit(&form);
    number->setDataSource(&source);
    number->setDataField(QStringLiteral("Numar"));
    number->move(40, 30);
    auto* partner = new wdg::DBLookupCombo(&form);
    partner->setDataSource(&source);
    partner->setDataField(QStringLiteral("IdPartener"));
    partner->setListSource(&partnerSource);
    partner->setKeyField(QStringLiteral("IdPartener"));
    partner->setListField(QStringLiteral("Nume"));
    auto* hidden = new wdg::DBEdit(&form);
    hidden->setDataSource(&source);
    hidden->setDataField(QStringLiteral("Ascuns"));
    hidden->hide();
    auto* grid = new wdg::DBGrid(&form);
    grid->setDataSource(&source);
    // The bar in the title separates heading levels; the help dialog is expected to list it as
    // "Document Numar".
    grid->columns().add(QStringLiteral("Numar"), QStringLiteral("Document|Numar"));

    // The main window's tool button calls it by name.
    ASSERT_TRUE(QMetaObject::invokeMethod(&form, "ShowFormDescription", Q_ARG(bool, false)));
    // The checks below rely on the order number, partner, grid, so index 1 is the lookup and index
    // 2 the grid.
    ASSERT_EQ(form.HelpButtons.size(), 3); // not the hidden one
    EXPECT_EQ(form.HelpButtons[0].Button->parentWidget(), &form);
    // The button sits 8 pixels left of and above its control: the edit at (40, 30) gives (32, 22).
    EXPECT_EQ(form.HelpButtons[0].Button->pos(), QPoint(32, 22));
    EXPECT_TRUE(form.HelpButtons[2].IsGrid);
    // The grid's button is placed inside the grid itself, while an edit's button lies on the form
    // beside it.
    EXPECT_EQ(form.HelpButtons[2].Button->parentWidget(), grid);
    // Asked again, the same buttons are shown.
    form.ShowFormDescription(false);
    EXPECT_EQ(form.HelpButtons.size(), 3);
    // Counts the real widgets as well as the list, so buttons made a second time and left on the
    // form would be noticed.
    EXPECT_EQ(form.findChildren<QToolButton*>().size(), 3);

    QString field, sourceName, lookupName, lookupSql;
    bool lookupShown = false;
    {
        ScopedModalHook hook([&](QDialog& d) {
            auto* w = qobject_cast<TFFHelpField*>(&d);
            field = w->lbCamp->text();
            sourceName = w->lbSursa->text();
            // isVisibleTo() tells whether the panel would show if the dialog did, so the answer
            // does not depend on the dialog being on screen.
            lookupShown = w->pnlLookup->isVisibleTo(w);
            lookupName = w->lbLookup->text();
            // The click on the lookup's name is what brings its SQL into the memo, so it comes
            // before the memo is read.
            w->lbLookup->click();
            lookupSql = w->MemoSQL->toPlainText();
            return 0;
        });
        // The dialog runs inside this click, so the locals are filled when it returns. The hook is
        // limited to this block, and the grid's dialog below gets one of its own.
        form.HelpButtons[1].Button->click();
    }
    EXPECT_EQ(field, QStringLiteral("IdPartener"));
    EXPECT_EQ(sourceName, QStringLiteral("Master"));
    EXPECT_TRUE(lookupShown);
    EXPECT_EQ(lookupName, QStringLiteral("Parteneri"));
    EXPECT_EQ(lookupSql, QStringLiteral("select IdPartener, Nume from Parteneri"));

    QStringList columns;
    {
        ScopedModalHook hook([&](QDialog& d) {
            auto* w = qobject_cast<TFFHelpGrid*>(&d);
            // A grid has no single lookup to show, so the panel stays hidden and the columns are
            // listed instead.
            EXPECT_FALSE(w->pnlLookup->isVisibleTo(w));
            for (int i = 0; i < w->lbxFields->count(); ++i)
                columns << w->lbxFields->item(i)->text();
            return 0;
        });
        form.HelpButtons[2].Button->click();
    }
    EXPECT_EQ(columns, QStringList{QStringLiteral("Document Numar")});
}

TEST(FormHelp, TheDescriptionListsTheObjectsSQLAndScriptsEachProcedureOnce)
{
    db::ProcedureDef proc;
    proc.name = QStringLiteral("_HelpTestNext");
    proc.params = {{QStringLiteral("@Nume"), db::FieldType::String, db::ParamDirection::Input, 50, QVariant()},
                   {QStringLiteral("@NextId"), db::FieldType::Integer, db::ParamDirection::Output, 0, QVariant()}};
    // An empty body will do, as the expected text is made from the name and the parameters.
    proc.body = [](db::ProcCall&) {};
    // The dialog finds the procedure's parameters through this registry. The entry would outlive
    // the test, so it is removed again below.
    db::ProcedureRegistry::instance().add(proc);

    TFBO bo;
    bo.setObjectName(QStringLiteral("BOConturi"));
    // The objects are children of bo, and the dialog is expected to list them in the order they
    // are created here.
    auto* query = new TQivQuery(&bo);
    query->setObjectName(QStringLiteral("qMaster"));
    query->SetSQL({QStringLiteral("select * from Conturi")});
    auto* list = new TQivClientDataSet(&bo);
    list->setObjectName(QStringLiteral("Tipuri"));
    list->Set_SQL({QStringLiteral("select IdTip from Tipuri")});
    auto* sp1 = new db::StoredProc(nullptr, &bo);
    sp1->setObjectName(QStringLiteral("spNext"));
    sp1->setProcedureName(QStringLiteral("_HelpTestNext;1"));
    auto* sp2 = new db::StoredProc(nullptr, &bo);
    sp2->setObjectName(QStringLiteral("spLipsa"));
    // This name is not registered, which gives the case of a procedure that cannot be described.
    sp2->setProcedureName(QStringLiteral("_NuExista"));
    auto* cmd = new db::Command(nullptr, &bo);
    cmd->setObjectName(QStringLiteral("cmdSterge"));
    cmd->setSql(QStringLiteral("delete from Conturi where 1 = 0"));

    TFFBusinessForm form;
    form.setObjectName(QStringLiteral("FConturi"));
    form.BO = &bo;
    QStringList objects, dbObjects;
    QString procText, script;
    {
        ScopedModalHook hook([&](QDialog& d) {
            auto* w = qobject_cast<TFFHelpMessage*>(&d);
            for (int i = 0; i < w->TreeList->topLevelItemCount(); ++i)
                objects << w->TreeList->topLevelItem(i)->text(0);
            for (int i = 0; i < w->TreeListDB->topLevelItemCount(); ++i)
                dbObjects << w->TreeListDB->topLevelItem(i)->text(0);
            // Row 0 is the business object itself, followed by qMaster and Tipuri, so index 3 is
            // spNext. Selecting a row puts its text into the editor.
            w->TreeListDB->topLevelItem(3)->setSelected(true);
            // Read before the button is clicked, because the whole script goes into the same
            // editor and replaces this text.
            procText = w->SynEditCommand->toPlainText();
            w->Button1->click();
            script = w->SynEditCommand->toPlainText();
            return 0;
        });
        form.ShowFormDescription(true);
    }
    // The business object belongs to this test and not to the form, so the form lets go of it
    // before either is destroyed.
    form.BO = nullptr;
    db::ProcedureRegistry::instance().remove(proc.name);

    EXPECT_EQ(objects, (QStringList{"TFFBusinessForm: FConturi", "TFBO: BOConturi"}));
    EXPECT_EQ(dbObjects, (QStringList{"TFBO: BOConturi", "qMaster: SQL", "Tipuri: SQL", "spNext: SP", "spLipsa: SP",
                                      "cmdSterge: Command"}));
    // A ";1" suffix still names the procedure.
    EXPECT_EQ(procText, QStringLiteral("procedure _HelpTestNext\n  @Nume string(50),\n  @NextId integer output"));
    EXPECT_EQ(script.count(QStringLiteral("procedure _HelpTestNext")), 1);
    // The script begins with the first query, so the object's own row adds nothing to it. Each
    // entry is its title, a blank line, its text and another blank line.
    EXPECT_TRUE(script.startsWith(QStringLiteral("qMaster: SQL\n\nselect * from Conturi\n\n")));
    // An unknown procedure leaves an SQL comment in its place, and the script goes on with the
    // entries after it.
    EXPECT_TRUE(script.contains(QStringLiteral("spLipsa: SP\n\n-- Procedura _NuExista nu exista\n\n")));
    EXPECT_TRUE(script.contains(QStringLiteral("cmdSterge: Command\n\ndelete from Conturi where 1 = 0")));
}
