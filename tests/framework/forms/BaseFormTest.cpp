// The base form without a database: rights from the owner, the action hook
// and its log, the shortcut keys, SetEditable and the layout keys.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSplitter>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "framework/data/BO.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/Resource.h"
#include "framework/forms/FBSaveForm.h"
#include "framework/forms/FBaseForm.h"
#include "framework/forms/FBusinessForm.h"
#include "framework/forms/FormHostServices.h"
#include "platform/widgets/DBEditors.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBNavigator.h"
#include "platform/widgets/DataSource.h"
#include "shell/MainForm.h"
#include "tests/support/ProgramTest.h"

using namespace pv;

namespace {

// Records the event-log lines instead of writing them.
struct RecordingSource : TranslationSource {
    QStringList logged;
    std::optional<QString> cachedTranslation(const QString&) override { return std::nullopt; }
    // Echoes the text, so the tests can expect the strings as written in the code.
    QString serverTranslation(const QString& t) override { return t; }
    int logEvent(const QString& m) override
    {
        logged << m;
        return logged.size();
    }
};

// The names carry the wiring: acRun and acFail each have an invokable method called after the
// action plus "Execute", and acPlain has none. The tests count on that when they expect two hooked
// actions.
class TestForm : public TFFBaseForm {
    Q_OBJECT
public:
    explicit TestForm(QObject* owner = nullptr) : TFFBaseForm(owner)
    {
        setObjectName(QStringLiteral("FTest"));
        acRun = new QAction(QStringLiteral("Ruleaza"), this);
        acRun->setObjectName(QStringLiteral("acRun"));
        acFail = new QAction(QStringLiteral("Esueaza"), this);
        acFail->setObjectName(QStringLiteral("acFail"));
        acPlain = new QAction(QStringLiteral("Fara"), this);
        acPlain->setObjectName(QStringLiteral("acPlain"));
    }
    QAction* acRun;
    QAction* acFail;
    QAction* acPlain;
    int runs = 0;
    Q_INVOKABLE void acRunExecute() { ++runs; }
    Q_INVOKABLE void acFailExecute() { RaiseError(QStringLiteral("nu merge")); }
    // F5 runs acRun through the hook, as the business forms' keys do.
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override
    {
        // The base goes first, so its own shortcuts such as Ctrl+Alt+4 still work. Setting Key to
        // 0 marks F5 as used, which HandleKeyPress reports as true; that happens even when
        // ExecuteAction declines to run a hidden action.
        TFFBaseForm::FormKeyDown(Key, Shift);
        if (Key == Qt::Key_F5) {
            ExecuteAction(acRun);
            Key = 0;
        }
    }
};

// Registers a dictionary service under its own address and withdraws it on destruction, so the
// rights and the user id hold just as long as the local variable in a test. The default user id 7
// is the "7" expected later in UserIdText.
struct DictionaryFixture {
    explicit DictionaryFixture(std::function<int(int)> rights, int headOffice = 0, int userId = 7)
    {
        DictionaryService s;
        s.getUserActionRight = std::move(rights);
        s.headOfficeSetting = [headOffice] { return headOffice; };
        s.userId = [userId] { return userId; };
        RegisterDictionaryService(this, s);
    }
    ~DictionaryFixture() { UnregisterDictionaryService(this); }
};

} // namespace

// The "Tag" property of the owning action is the number handed to getUserActionRight: 42 gives
// level 2, 43 gives -1. A form owned by another form takes over that form's values instead.
TEST(BaseForm, RightsComeFromTheOwningActionOrForm)
{
    DictionaryFixture dict([](int tag) { return tag == 42 ? 2 : -1; });
    QAction granted;
    granted.setProperty("Tag", 42);
    QAction refused;
    refused.setProperty("Tag", 43);

    std::unique_ptr<TestForm> a(CreateForm<TestForm>(&granted));
    EXPECT_EQ(a->RightsLevel, 2);
    std::unique_ptr<TestForm> b(CreateForm<TestForm>(&refused));
    EXPECT_EQ(b->RightsLevel, -1);

    // Set by hand because the service answers 0 for the head office; a true value in the child can
    // then only come from its owner form.
    a->HeadOffice = true;
    std::unique_ptr<TestForm> child(CreateForm<TestForm>(a.get()));
    EXPECT_EQ(child->RightsLevel, 2);
    EXPECT_TRUE(child->HeadOffice);
    EXPECT_EQ(child->property("RightsLevel").toInt(), 2);
    EXPECT_EQ(child->UserIdText, QStringLiteral("7"));
}

// Follows one action through its three ways in: trigger(), the F5 key and a direct
// ExecuteActionLogged call. Each run that takes place adds one log line, and a hidden or disabled
// action does not run.
TEST(BaseForm, HookedActionsLogRunAndRespectVisibility)
{
    RecordingSource log;
    setTranslationSource(&log);
    std::unique_ptr<TestForm> f(CreateForm<TestForm>());
    // Only actions with a handler are hooked.
    EXPECT_EQ(f->HookedActionCount(), 2);

    f->acRun->trigger();
    EXPECT_EQ(f->runs, 1);
    ASSERT_EQ(log.logged.size(), 1);
    // The line is made of the action's text and the form's object name, not of the action's object
    // name.
    EXPECT_EQ(log.logged[0], QStringLiteral("Exec action Ruleaza of Form: FTest"));

    // The key runs the action while it shows, and nothing once it is hidden.
    EXPECT_TRUE(f->HandleKeyPress(Qt::Key_F5, Qt::NoModifier));
    EXPECT_EQ(f->runs, 2);
    f->acRun->setVisible(false);
    f->HandleKeyPress(Qt::Key_F5, Qt::NoModifier);
    EXPECT_EQ(f->runs, 2);
    f->acRun->setVisible(true);
    // Visible again but disabled, so this checks the enabled state by itself.
    f->acRun->setEnabled(false);
    f->ExecuteActionLogged(f->acRun);
    EXPECT_EQ(f->runs, 2);
    // Two lines in total: the trigger and the first F5. The hidden and the disabled attempts left
    // none.
    EXPECT_EQ(log.logged.size(), 2);
    // The source is a local of this test, so the global pointer to it is dropped before it goes
    // out of scope.
    setTranslationSource(nullptr);
}

TEST(BaseForm, AFailingHandlerLeavesTheActionEnabledAndTheCursorNormal)
{
    std::unique_ptr<TestForm> f(CreateForm<TestForm>());
    // The direct call lets the exception through to its caller, unlike trigger() below, where it
    // ends as a message.
    EXPECT_THROW(f->ExecuteActionLogged(f->acFail), EQivException);
    EXPECT_TRUE(f->acFail->isEnabled());
    // A null override cursor means that Qt's cursor stack is empty, so any cursor set for the run
    // was restored while the exception unwound.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Through the action, the error reaches the user as a message.
    QStringList seen;
    // Captures the message text and answers Ok in place of the user.
    ScopedMessageHook hook([&](const MessageRequest& m) {
        seen << m.text;
        return MessageButton::Ok;
    });
    f->acFail->trigger();
    EXPECT_EQ(seen, QStringList{QStringLiteral("nu merge")});
    EXPECT_TRUE(f->acFail->isEnabled());
}

TEST(BaseForm, CtrlAlt4And2SwitchTheDecimalsOfTheBusinessObjectsBehindTheForm)
{
    std::unique_ptr<TestForm> f(CreateForm<TestForm>());
    // The parent chain matters: the dataset belongs to the business object and the business object
    // to the form, while the data source makes the dataset findable from the form. The second
    // dataset below has a data source too but no business object, so its format must stay empty.
    auto* bo = new TFBO(f.get());
    auto* data = new ds::DataSet(bo);
    ds::Field* suma = data->addField(QStringLiteral("Suma"), db::FieldType::Float);
    data->createDataSet();
    new wdg::DataSource(data, f.get());
    // A dataset of nobody's business object is left alone.
    ds::DataSet loose;
    ds::Field* other = loose.addField(QStringLiteral("Pret"), db::FieldType::Float);
    loose.createDataSet();
    new wdg::DataSource(&loose, f.get());

    EXPECT_TRUE(f->HandleKeyPress(Qt::Key_4, Qt::ControlModifier | Qt::AltModifier));
    // The digit pressed is the number of decimals: 4 gives four zeros after the point, 2 gives
    // two.
    EXPECT_EQ(suma->displayFormat(), QStringLiteral("###,###,###,##0.0000"));
    EXPECT_TRUE(other->displayFormat().isEmpty());
    EXPECT_TRUE(f->HandleKeyPress(Qt::Key_2, Qt::ControlModifier | Qt::AltModifier));
    EXPECT_EQ(suma->displayFormat(), QStringLiteral("###,###,###,##0.00"));
    // Without Alt the key is not the form's.
    EXPECT_FALSE(f->HandleKeyPress(Qt::Key_4, Qt::ControlModifier));
    EXPECT_EQ(suma->displayFormat(), QStringLiteral("###,###,###,##0.00"));
}

// SetEditable is run once with false and once with true over the same controls, so both the change
// and the way back are checked for each kind.
TEST(BaseForm, SetEditableSkipsControlsWithATagAndDescendsIntoPanels)
{
    std::unique_ptr<TestForm> f(CreateForm<TestForm>());
    auto* box = new QGroupBox(f.get());
    auto* plain = new wdg::DBEdit(box);
    auto* tagged = new wdg::DBEdit(box);
    // A tag other than 0 takes the control out of SetEditable in both directions.
    tagged->setTag(1);
    auto* check = new wdg::DBCheckBox(f.get());
    auto* roButton = new QPushButton(QStringLiteral("x"), f.get());
    // Buttons are chosen by object name: the one with "_RO_" in it is switched off with the form,
    // while the unnamed button next to it stays enabled.
    roButton->setObjectName(QStringLiteral("btn_RO_Sterge"));
    auto* button = new QPushButton(QStringLiteral("y"), f.get());
    auto* nav = new wdg::DBNavigator(f.get());

    f->SetEditable(f.get(), false);
    EXPECT_TRUE(plain->readOnly());
    EXPECT_FALSE(tagged->readOnly());
    EXPECT_TRUE(check->readOnly());
    EXPECT_FALSE(roButton->isEnabled());
    EXPECT_TRUE(button->isEnabled());
    // isHidden() reports the widget's own flag. isVisible() would be false throughout, because the
    // form is never shown here.
    EXPECT_TRUE(nav->isHidden());

    // Made read-only by hand before the second pass; otherwise an untouched control and one
    // wrongly made editable would look the same.
    tagged->setReadOnly(true);
    f->SetEditable(f.get(), true);
    EXPECT_FALSE(plain->readOnly());
    EXPECT_TRUE(tagged->readOnly()); // keeps what its form gave it
    EXPECT_TRUE(roButton->isEnabled());
    EXPECT_FALSE(nav->isHidden());
}

TEST(BaseForm, StyledFormsAndTheirMdiTab)
{
    // The host callbacks keep these two lists, so their contents mirror what the forms report
    // about themselves. The address of the first also serves as the registration key.
    QList<QWidget*> tabs, open;
    FormHostServices host;
    host.addMdiTab = [&](QWidget* w) { tabs << w; };
    host.removeMdiTab = [&](QWidget* w) { tabs.removeAll(w); };
    host.registerOpenForm = [&](QWidget* w) { open << w; };
    host.unregisterOpenForm = [&](QWidget* w) { open.removeAll(w); };
    RegisterFormHostServices(&tabs, host);

    {
        // A normal form stays hidden and gets no tab, yet it counts as open. The last argument
        // ends up in SaveLayout.
        std::unique_ptr<TestForm> modal(CreateFormStyled<TestForm>(nullptr, TFormStyle::fsNormal, false));
        EXPECT_TRUE(modal->isHidden());
        EXPECT_FALSE(modal->SaveLayout);
        EXPECT_TRUE(tabs.isEmpty());
        EXPECT_EQ(open.size(), 1);
        std::unique_ptr<TestForm> child(CreateFormStyled<TestForm>(nullptr, TFormStyle::fsMDIChild, true));
        EXPECT_EQ(tabs.size(), 1);
        EXPECT_EQ(tabs.value(0), child.get());
    }
    // Both forms were destroyed at the end of the block, while the callbacks were still
    // registered; that is what empties the lists.
    EXPECT_TRUE(tabs.isEmpty());
    EXPECT_TRUE(open.isEmpty());
    UnregisterFormHostServices(&tabs);
}

// The keys decide which saved layout a form finds again. A part that varies from one document to
// the next, such as the caption, would give each document its own layout.
TEST(BaseForm, LayoutKeysHoldOwnerUserNameFrameAndScreenButNotTheCaption)
{
    DictionaryFixture dict([](int) { return 1; }, 0, 3);
    QObject owner;
    owner.setObjectName(QStringLiteral("acTest"));
    std::unique_ptr<TestForm> f(CreateForm<TestForm>(&owner));
    f->setWindowTitle(QStringLiteral("Factura 123"));
    // Width and height are joined without a separator, so a 1920 by 1080 screen gives "19201080".
    const QString screen = QString::number(QGuiApplication::primaryScreen()->size().width())
        + QString::number(QGuiApplication::primaryScreen()->size().height());
    // Reads as owner "acTest", user 3, form "FTest" and then the screen. The grid key below adds
    // the frame's name between the form and the screen.
    EXPECT_EQ(f->FormLayoutKey(), QStringLiteral("acTest3FTest") + screen);
    EXPECT_EQ(f->GridLayoutKey(QStringLiteral("frDetalii")), QStringLiteral("acTest3FTestfrDetalii") + screen);
    QSplitter splitter;
    splitter.setObjectName(QStringLiteral("Splitter1"));
    // Here the splitter's name takes the first place: "Splitter1", then user 3, then the form. The
    // owner's name is not part of this key.
    EXPECT_EQ(f->SplitterLayoutKey(&splitter, QString()), QStringLiteral("Splitter13FTest") + screen);

    // The two long keys share their first 200 characters, so merely cutting them would make them
    // equal. The fitted key has to depend on the whole text, and a key that already fits comes
    // back unchanged.
    const QString longKey(300, QLatin1Char('k'));
    const QString fitted = TFBSaveForm::FitKey(longKey, 200);
    EXPECT_EQ(fitted.size(), 200);
    EXPECT_NE(fitted, TFBSaveForm::FitKey(longKey + QStringLiteral("x"), 200));
    EXPECT_EQ(TFBSaveForm::FitKey(QStringLiteral("scurt"), 200), QStringLiteral("scurt"));
}

// A form with one grid over an in-memory dataset.
class GridForm : public TFFBaseForm {
    Q_OBJECT
public:
    explicit GridForm(QObject* owner = nullptr) : TFFBaseForm(owner)
    {
        setObjectName(QStringLiteral("FGrid"));
        data = new ds::DataSet(this);
        data->addFieldDef(QStringLiteral("Cod"), db::FieldType::Integer);
        data->addFieldDef(QStringLiteral("Nume"), db::FieldType::String, 20);
        data->createDataSet();
        // The rows are deliberately unsorted: Cluj comes first until a sort brings Arad to the
        // top, so the first record tells whether a sort took place.
        data->appendRecord({3, QStringLiteral("Cluj")});
        data->appendRecord({1, QStringLiteral("Arad")});
        data->appendRecord({2, QStringLiteral("Brasov")});
        data->first();
        source = new wdg::DataSource(data, this);
        grid = new wdg::DBGrid(this);
        grid->setObjectName(QStringLiteral("DBGrid1"));
        grid->setDataSource(source);
    }
    ds::DataSet* data;
    wdg::DataSource* source;
    wdg::DBGrid* grid;
    // The keys the form's own grid handling saw.
    QList<int> gridKeys;
    bool GridKeyDown(QWidget*, int Key, Qt::KeyboardModifiers) override
    {
        gridKeys << Key;
        return false;
    }
};

// Signals and key events are sent to the grid as the user would cause them, and the result is read
// from the dataset's current record. The question and the viewer are static hooks, replaced for
// the length of the test.
TEST(BaseFormGrids, TitleClicksSortAndShiftSearchesCtrlDShowsTheDataSet)
{
    std::unique_ptr<GridForm> f(CreateForm<GridForm>());
    EXPECT_TRUE(f->grid->alternateRowColors());
    auto nume = [&] { return f->data->fieldByName(QStringLiteral("Nume"))->asString(); };

    emit f->grid->titleClicked(1, Qt::NoModifier);
    // Sorting need not move the cursor, so the test goes to the first record itself before reading
    // it.
    f->data->first();
    EXPECT_EQ(nume(), QStringLiteral("Arad"));

    // Shift searches the column with the answer of the question.
    QString caption;
    // Plays the user typing "br" and confirming. Finding Brasov with it shows that the search
    // ignores case and accepts the beginning of a value.
    TFFBaseForm::SetTextQuestion([&](const QString& c, const QString&, QString& value) {
        caption = c;
        value = QStringLiteral("br");
        return true;
    });
    emit f->grid->titleClicked(1, Qt::ShiftModifier);
    EXPECT_EQ(nume(), QStringLiteral("Brasov"));
    EXPECT_EQ(f->SearchColumn, 1);
    EXPECT_TRUE(caption.startsWith(QStringLiteral("Cautare dupa camp ")));
    // The hook is static and its lambda refers to the local caption, so it is emptied once the
    // search is done.
    TFFBaseForm::SetTextQuestion({});

    // Without sorting on title clicks the order stays.
    f->SortOnTitleClick = false;
    emit f->grid->titleClicked(0, Qt::NoModifier);
    f->data->first();
    EXPECT_EQ(nume(), QStringLiteral("Arad"));

    ds::DataSet* shown = nullptr;
    TFFBaseForm::SetShowDataSetHandler([&](ds::DataSet* d) { shown = d; });
    // Sent to the grid, not to the form: the form has to see the key events of its grids for the
    // viewer to appear.
    QKeyEvent ctrlD(QEvent::KeyPress, Qt::Key_D, Qt::ControlModifier);
    QApplication::sendEvent(f->grid, &ctrlD);
    EXPECT_EQ(shown, f->data);
    // The grid's own key handling runs after the viewer.
    EXPECT_EQ(f->gridKeys, QList<int>{Qt::Key_D});
    TFFBaseForm::SetShowDataSetHandler({});
}

TEST(BaseFormGrids, OnlyPlainClientDataSetsSortOnATitleClick)
{
    std::unique_ptr<GridForm> f(CreateForm<GridForm>());
    // Gives each dataset the same three rows in the same unsorted order. Read-only is lifted
    // before the rows go in, because the query class would otherwise not accept them.
    auto fill = [](ds::DataSet* d) {
        d->addFieldDef(QStringLiteral("Nume"), db::FieldType::String, 20);
        d->setReadOnly(false);
        d->createDataSet();
        for (const char* n : {"Cluj", "Arad", "Brasov"})
            d->appendRecord({QLatin1String(n)});
        d->first();
        return d;
    };
    // "Arad" in the second member means that the click sorted the rows, "Cluj" that they kept the
    // order in which they were added.
    struct Case {
        ds::DataSet* data;
        const char* firstAfterClick;
    } cases[] = {
        {fill(new ds::DataSet(f.get())), "Arad"},
        {fill(new TQivClientDataSet(f.get())), "Cluj"}, // a business object's: keeps its SELECT order
        {fill(new TQivQuery(f.get())), "Cluj"},         // a read-only query
    };
    for (const Case& c : cases) {
        // The same grid and data source serve all three datasets. Nume is their only field, so
        // title 0 is always that column.
        f->source->setDataSet(c.data);
        emit f->grid->titleClicked(0, Qt::NoModifier);
        c.data->first();
        EXPECT_EQ(c.data->fieldByName(QStringLiteral("Nume"))->asString(), QLatin1String(c.firstAfterClick))
            << c.data->metaObject()->className();
    }
}

TEST(BaseFormGrids, ARightClickOnCellsOrTitlesOffersTheExportOfThatGrid)
{
    std::unique_ptr<GridForm> f(CreateForm<GridForm>());
    f->show();
    QApplication::processEvents();
    // The cells and the titles have separate viewports that receive their own mouse events, so the
    // menu has to be hooked to both.
    for (QWidget* target : {f->grid->viewport(), f->grid->horizontalHeader()->viewport()}) {
        // Cleared on each pass; otherwise the value left by the cells would satisfy the check for
        // the titles.
        f->popExcel()->setProperty("pvComponent", QVariant());
        // On a release Qt names the button let go as button() and leaves it out of buttons(),
        // hence RightButton followed by NoButton.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)),
                            Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
        EXPECT_EQ(f->popExcel()->property("pvComponent").value<QObject*>(), f->grid) << target->metaObject()->className();
        EXPECT_TRUE(f->popExcel()->isVisible());
        f->popExcel()->hide();
    }
    EXPECT_EQ(f->Export1()->text(), QStringLiteral("Export"));
}

TEST(BaseFormGrids, TheTextExportKeepsOneLinePerRecord)
{
    std::unique_ptr<GridForm> f(CreateForm<GridForm>());
    f->data->first();
    f->data->edit();
    // Tab and line break are the separators of the export, so inside a value they would shift
    // columns or split the record. Each such character becomes one space: the tab gives one, the
    // CR and LF together give the two before "nr 1".
    f->data->fieldByName(QStringLiteral("Nume"))->setAsString(QStringLiteral("Str.\tMare\r\nnr 1"));
    f->data->post();
    const QStringList lines = TFFBaseForm::GridExportText(f->grid).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 5); // titles, three records, the end of the last line
    // A tab follows each cell, the last one included.
    EXPECT_EQ(lines[0], QStringLiteral("Cod\tNume\t"));
    EXPECT_EQ(lines[1], QStringLiteral("3\tStr. Mare  nr 1\t"));
    EXPECT_EQ(lines[2], QStringLiteral("1\tArad\t"));
    EXPECT_TRUE(lines[4].isEmpty());
}

// ReplaceDateEdits goes by the type of the bound field, not by the control: the edit on the Date
// field gets a picker, the one on the String field stays. The tag and read-only flag are set
// beforehand so that their transfer can be seen.
TEST(BaseFormGrids, AnEditOfADateFieldBecomesADateEditKeepingItsBinding)
{
    std::unique_ptr<GridForm> f(CreateForm<GridForm>());
    // A stack object with a parent: it is declared after the form and so destroyed before it,
    // which removes it from the form's children. In the reverse order the form would try to delete
    // it.
    ds::DataSet days(f.get());
    days.addFieldDef(QStringLiteral("Data"), db::FieldType::Date);
    days.addFieldDef(QStringLiteral("Nume"), db::FieldType::String, 20);
    days.createDataSet();
    days.appendRecord({QDate(2024, 3, 1), QStringLiteral("x")});
    wdg::DataSource src(&days);
    auto* date = new wdg::DBEdit(f.get());
    date->setObjectName(QStringLiteral("edData"));
    date->setDataSource(&src);
    date->setDataField(QStringLiteral("Data"));
    date->setTag(5);
    date->setReadOnly(true);
    auto* text = new wdg::DBEdit(f.get());
    text->setDataSource(&src);
    text->setDataField(QStringLiteral("Nume"));

    f->ReplaceDateEdits();
    // The picker is found under the old edit's name with "Date" appended.
    auto* picker = f->findChild<wdg::DBDateEdit*>(QStringLiteral("edDataDate"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->dataField(), QStringLiteral("Data"));
    EXPECT_EQ(picker->dataSource(), &src);
    EXPECT_EQ(picker->tag(), 5);
    EXPECT_TRUE(picker->readOnly());
    EXPECT_TRUE(date->isHidden());
    // The replaced edit is only hidden; it stays alive and bound to its field.
    EXPECT_EQ(date->dataField(), QStringLiteral("Data"));
    EXPECT_FALSE(text->isHidden());
    EXPECT_EQ(f->findChildren<wdg::DBDateEdit*>().size(), 1);
    delete text;
    delete date;
}

// Windows key codes and Qt key codes agree for letters such as 'S' but not for keys such as F2,
// whose code is 0x71 in Windows. A value that is already a Qt key, like Key_F9, lies far above the
// Windows range and passes through, and 0 stays 0.
TEST(BusinessFormKeys, VirtualKeyCodesOfTheShortcutTable)
{
    EXPECT_EQ(QtKeyFromVirtualKey(0), 0);
    EXPECT_EQ(QtKeyFromVirtualKey(0x71), int(Qt::Key_F2));
    EXPECT_EQ(QtKeyFromVirtualKey(0x2D), int(Qt::Key_Insert));
    EXPECT_EQ(QtKeyFromVirtualKey(0x2E), int(Qt::Key_Delete));
    EXPECT_EQ(QtKeyFromVirtualKey('S'), int(Qt::Key_S));
    EXPECT_EQ(QtKeyFromVirtualKey(int(Qt::Key_F9)), int(Qt::Key_F9));
}

// A captioned group with an edit and a lookup combo, a check box beside it.
class FocusForm : public TFFBaseForm {
    Q_OBJECT
public:
    explicit FocusForm(QObject* owner = nullptr) : TFFBaseForm(owner)
    {
        setObjectName(QStringLiteral("FFocus"));
        data = new ds::DataSet(this);
        data->addFieldDef(QStringLiteral("Nume"), db::FieldType::String, 20);
        data->addFieldDef(QStringLiteral("IdTip"), db::FieldType::Integer);
        data->addFieldDef(QStringLiteral("Activ"), db::FieldType::Integer);
        data->createDataSet();
        data->appendRecord({QStringLiteral("Ana"), 1, 1});
        tipuri = new ds::DataSet(this);
        tipuri->addFieldDef(QStringLiteral("IdTip"), db::FieldType::Integer);
        tipuri->addFieldDef(QStringLiteral("Nume"), db::FieldType::String, 20);
        tipuri->createDataSet();
        // With the current record on type 1 and a second type below it, an arrow key that moved
        // the choice instead of opening the list would change the value to 2.
        tipuri->appendRecord({1, QStringLiteral("Marfa")});
        tipuri->appendRecord({2, QStringLiteral("Serviciu")});
        source = new wdg::DataSource(data, this);
        auto* listSource = new wdg::DataSource(tipuri, this);
        auto* layout = new QVBoxLayout(this);
        group = new QGroupBox(QStringLiteral("Client"), this);
        auto* gl = new QVBoxLayout(group);
        edit = new wdg::DBEdit(group);
        // A style sheet of the control's own, so the tests can check that the exact text returns
        // after the highlight.
        edit->setStyleSheet(QStringLiteral("QLineEdit { color: navy; }"));
        edit->setDataSource(source);
        edit->setDataField(QStringLiteral("Nume"));
        gl->addWidget(edit);
        combo = new wdg::DBLookupCombo(group);
        combo->setDataSource(source);
        combo->setDataField(QStringLiteral("IdTip"));
        combo->setListSource(listSource);
        // The combo stores IdTip in the record and shows the Nume found for it in the list
        // dataset.
        combo->setKeyField(QStringLiteral("IdTip"));
        combo->setListField(QStringLiteral("Nume"));
        gl->addWidget(combo);
        layout->addWidget(group);
        check = new wdg::DBCheckBox(this);
        check->setText(QStringLiteral("Activ"));
        check->setDataSource(source);
        check->setDataField(QStringLiteral("Activ"));
        layout->addWidget(check);
        plain = new QLineEdit(this);
        layout->addWidget(plain);
    }
    ds::DataSet* data;
    ds::DataSet* tipuri;
    wdg::DataSource* source;
    QGroupBox* group;
    wdg::DBEdit* edit;
    wdg::DBLookupCombo* combo;
    wdg::DBCheckBox* check;
    QLineEdit* plain;
};

// The focus walks from the edit to the combo in the same group, then to the check box outside it
// and last to a plain edit without data. Each step checks what lights up and what the previous
// control gives back.
TEST(BaseFormFocus, TheFocusedFieldAndItsCaptionedGroupAreHighlightedUntilTheFocusLeaves)
{
    std::unique_ptr<FocusForm> f(CreateForm<FocusForm>());
    f->HookDataControls(); // the controls were made after the creation handler
    f->show();
    // A widget gets the keyboard focus only within the active window.
    QApplication::setActiveWindow(f.get());
    const QString ownStyle = QStringLiteral("QLineEdit { color: navy; }");
    // The ASSERT leaves only this lambda, so the test goes on and reports its later checks as
    // well. The events are processed first to let the focus change take effect.
    auto focus = [&](QWidget* w) {
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), w) << "the platform gave the focus elsewhere";
    };

    focus(f->edit);
    EXPECT_NE(f->edit->styleSheet(), ownStyle);
    EXPECT_TRUE(f->group->font().bold());
    EXPECT_FALSE(f->check->font().bold());

    // Within the group the caption stays bold; the edit loses its frame.
    focus(f->combo);
    EXPECT_EQ(f->edit->styleSheet(), ownStyle);
    EXPECT_TRUE(f->group->font().bold());

    // Outside the group: the group's caption returns to normal, and the check box, which has a
    // caption of its own, turns bold itself.
    focus(f->check);
    EXPECT_FALSE(f->group->font().bold());
    EXPECT_TRUE(f->check->font().bold());

    // A plain QLineEdit is not a data control, so nothing is highlighted for it.
    focus(f->plain);
    EXPECT_FALSE(f->check->font().bold());
    EXPECT_FALSE(f->plain->font().bold());
    EXPECT_EQ(f->edit->styleSheet(), ownStyle);
}

TEST(BaseFormFocus, KeysOpenAClosedLookupList)
{
    std::unique_ptr<FocusForm> f(CreateForm<FocusForm>());
    f->HookDataControls();
    f->show();
    auto popupShown = [&] { return f->combo->view()->isVisible(); };
    auto press = [&](int key) {
        // Qt's codes for A to Z equal the character codes, so Key_S carries the text "S" that a
        // search needs. Other keys carry no text.
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, key >= Qt::Key_A && key <= Qt::Key_Z ? QString(QChar(key)) : QString());
        QApplication::sendEvent(f->combo, &e);
        QApplication::processEvents();
        return e.isAccepted();
    };

    // Enter and the arrows only open the list.
    for (int key : {int(Qt::Key_Down), int(Qt::Key_Return), int(Qt::Key_Left)}) {
        press(key);
        EXPECT_TRUE(popupShown()) << key;
        // Closed after each key, so the next one again meets a closed list.
        f->combo->hidePopup();
        EXPECT_EQ(f->combo->keyValue().toInt(), 1) << "the key did not move the choice";
    }
    // A letter opens the list and searches with it.
    press(Qt::Key_S);
    EXPECT_TRUE(popupShown());
    f->combo->hidePopup();

    // A read-only combo keeps its list closed.
    f->combo->setReadOnly(true);
    press(Qt::Key_Down);
    EXPECT_FALSE(popupShown());
}

TEST(BaseFormFocus, KeysOpenALookupListInsideTheMainWindow)
{
    // As the program shows it: a child window of the main window, whose
    // window is the main window.
    TMainForm main;
    main.show();
    auto* f = CreateFormStyled<FocusForm>(nullptr, TFormStyle::fsMDIChild, false);
    ASSERT_NE(qobject_cast<QMdiSubWindow*>(f->parentWidget()), nullptr);
    f->HookDataControls();
    f->show();
    // Sends a press and a release, so the list must also stay open when the key comes up.
    QTest::keyClick(f->combo, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_TRUE(f->combo->view()->isVisible());
    f->combo->hidePopup();
    EXPECT_EQ(f->combo->keyValue().toInt(), 1) << "the key did not move the choice";
}

// Two grids of the same name on the sides of a splitter, the second inside a
// frame; the caption and the creation order come from the test.
class LayoutForm : public TFFBaseForm {
    Q_OBJECT
public:
    // CreateForm passes only the owner to the constructor, so the caption and the creation order
    // travel through these statics and have to be set before the form is created.
    static inline QString NextCaption = QStringLiteral("Lista");
    static inline bool NextOldOrder = false;
    explicit LayoutForm(QObject* owner = nullptr) : TFFBaseForm(owner)
    {
        setObjectName(QStringLiteral("FLayout"));
        setWindowTitle(NextCaption);
        OldCreateOrder = NextOldOrder;
        data = new ds::DataSet(this);
        for (const char* n : {"Cod", "Nume", "Oras"})
            data->addFieldDef(QLatin1String(n), db::FieldType::String, 20);
        data->createDataSet();
        data->appendRecord({QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Arad")});
        source = new wdg::DataSource(data, this);
        auto* layout = new QVBoxLayout(this);
        splitter = new QSplitter(Qt::Horizontal, this);
        splitter->setObjectName(QStringLiteral("Splitter1"));
        layout->addWidget(splitter);
        grid = new wdg::DBGrid(splitter);
        grid->setObjectName(QStringLiteral("DBGrid1"));
        grid->setDataSource(source);
        auto* frame = new QWidget(splitter);
        frame->setObjectName(QStringLiteral("frDetalii"));
        // Marks the widget as a frame, whose name becomes part of the grid's layout key. Without
        // it the two grids named DBGrid1 would share one key.
        frame->setProperty("pvFrame", true);
        auto* frameLayout = new QVBoxLayout(frame);
        framed = new wdg::DBGrid(frame);
        framed->setObjectName(QStringLiteral("DBGrid1"));
        framed->setDataSource(source);
        frameLayout->addWidget(framed);
        // Differs from the sizes used in the tests, 640 by 420 and 500 by 300, so a loaded size
        // cannot be mistaken for this one.
        resize(600, 400);
    }
    ds::DataSet* data;
    wdg::DataSource* source;
    QSplitter* splitter;
    wdg::DBGrid* grid;
    wdg::DBGrid* framed;
};

// Runs the layout forms against the program's database, with a fixed user and a named owner so
// that the layout keys stay the same from one opening to the next within a test.
class BaseFormLayoutTest : public pv::test::ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be checked here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        DictionaryService s;
        s.getUserActionRight = [](int) { return 1; };
        s.headOfficeSetting = [] { return 0; };
        s.userId = [] { return 5; };
        RegisterDictionaryService(this, s);
        owner.setObjectName(QStringLiteral("acLayout"));
        // The statics outlive a test, and two of the tests change them; each test starts again
        // from the defaults.
        LayoutForm::NextCaption = QStringLiteral("Lista");
        LayoutForm::NextOldOrder = false;
    }
    void TearDown() override
    {
        UnregisterDictionaryService(this);
        ProgramDbTest::TearDown();
    }

    LayoutForm* open(QObject* by)
    {
        LayoutForm* f = CreateForm<LayoutForm>(by);
        f->show();
        QApplication::processEvents();
        return f;
    }
    // Closes the form as the user would: the close handler saves, the form
    // is freed.
    static void closeForm(LayoutForm* f)
    {
        QPointer<LayoutForm> gone(f);
        f->close();
        // deleteLater() only posts an event, and processEvents() does not deliver it here; it is
        // sent explicitly so that the form is really gone before the tables are read or the next
        // form opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(gone.isNull());
    }
    int count(const char* table)
    {
        // A table name cannot be bound as a parameter, so it is put into the text.
        return programConnection().scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt();
    }

    QObject owner;
};

TEST_P(BaseFormLayoutTest, PositionColumnsAndSplitterComeBackWhateverTheCaption)
{
    LayoutForm* f = open(&owner);
    f->move(30, 40);
    f->resize(640, 420);
    QApplication::processEvents();
    const int panes = f->splitter->sizes().value(0) + f->splitter->sizes().value(1);
    // The two sizes add up to the space the splitter already has, so it does not scale them and
    // the 150 stays as given.
    f->splitter->setSizes({150, panes - 150});
    ASSERT_EQ(f->splitter->sizes().value(0), 150);
    QHeaderView* h = f->grid->horizontalHeader();
    // moveSection() counts in visual positions and resizeSection() in logical ones. Column 2,
    // Oras, moves to the front but keeps its logical index 2 for the width.
    h->moveSection(h->visualIndex(2), 0);
    h->resizeSection(2, 77);
    f->framed->horizontalHeader()->resizeSection(0, 55);
    const QPoint pos = f->pos();
    closeForm(f);
    // Three columns of each grid: the frame keeps the two grids apart.
    EXPECT_EQ(count("metGRIDS"), 6);
    EXPECT_EQ(programConnection().scalar(QStringLiteral("select count(distinct FORMNAME) from metGRIDS")).toInt(), 2);

    // Created without open(), because the position and size are to be checked before anything is
    // shown.
    f = CreateForm<LayoutForm>(&owner);
    // Loaded by the creation handler, before the form shows.
    EXPECT_EQ(f->pos(), pos);
    EXPECT_EQ(f->size(), QSize(640, 420));
    f->show();
    QApplication::processEvents();
    EXPECT_EQ(f->splitter->sizes().value(0), 150);
    h = f->grid->horizontalHeader();
    EXPECT_EQ(h->visualIndex(2), 0);
    EXPECT_EQ(h->sectionSize(2), 77);
    EXPECT_EQ(f->framed->horizontalHeader()->sectionSize(0), 55);
    // The framed grid kept its own column order, and below the outer grid did not take the other's
    // width of 55.
    EXPECT_EQ(f->framed->horizontalHeader()->visualIndex(2), 2);
    EXPECT_NE(h->sectionSize(0), 55);
    closeForm(f);

    // The same form showing another document comes back the same way, and
    // adds no rows: a caption with a document number does not grow the tables.
    LayoutForm::NextCaption = QStringLiteral("Factura 7");
    f = open(&owner);
    EXPECT_EQ(f->grid->horizontalHeader()->visualIndex(2), 0);
    EXPECT_EQ(f->size(), QSize(640, 420));
    EXPECT_EQ(f->splitter->sizes().value(0), 150);
    closeForm(f);
    // One window row and one splitter row.
    EXPECT_EQ(count("metFORMS"), 2);
    EXPECT_EQ(count("metGRIDS"), 6);
}

// Goes through three openings: the first saves width 90 for column 1, the second hides that column
// and saves 66 for column 0, and the third has it visible again. A hidden header section reports
// width 0, so saving it as it stands would lose the 90.
TEST_P(BaseFormLayoutTest, AHiddenColumnKeepsItsOlderWidthAndPosition)
{
    LayoutForm* f = open(&owner);
    f->grid->horizontalHeader()->resizeSection(1, 90);
    closeForm(f);

    f = open(&owner);
    f->grid->columns().at(1)->setVisible(false);
    QHeaderView* h = f->grid->horizontalHeader();
    h->resizeSection(0, 66);
    closeForm(f);

    // Shown again by the design, the column takes its last saved width.
    f = open(&owner);
    h = f->grid->horizontalHeader();
    EXPECT_EQ(h->sectionSize(1), 90);
    EXPECT_EQ(h->visualIndex(1), 1);
    EXPECT_EQ(h->sectionSize(0), 66);
    closeForm(f);
}

TEST_P(BaseFormLayoutTest, WhatIsSavedWithoutAnOwnerOrWithSaveLayoutOff)
{
    // Without an owner nothing is loaded or saved.
    LayoutForm* f = open(nullptr);
    f->move(20, 20);
    f->grid->horizontalHeader()->resizeSection(0, 44);
    closeForm(f);
    EXPECT_EQ(count("metFORMS"), 0);
    EXPECT_EQ(count("metGRIDS"), 0);

    f = open(&owner);
    f->move(25, 35);
    f->resize(500, 300);
    // Read back after the move instead of assuming 25, 35, as the window system may place the form
    // differently.
    const QPoint saved = f->pos();
    closeForm(f);

    // Made for a modal showing with SaveLayout off: the saved position is
    // loaded, the new one is not saved; the columns are still saved.
    f = CreateFormStyled<LayoutForm>(&owner, TFormStyle::fsNormal, false);
    EXPECT_EQ(f->pos(), saved);
    EXPECT_EQ(f->size(), QSize(500, 300));
    f->show();
    QApplication::processEvents();
    f->move(200, 210);
    f->resize(450, 250);
    f->grid->horizontalHeader()->resizeSection(0, 44);
    closeForm(f);
    // Opened the usual way, this form shows what the previous one left: the older position and
    // size, but the new column width of 44.
    f = open(&owner);
    EXPECT_EQ(f->pos(), saved);
    EXPECT_EQ(f->size(), QSize(500, 300));
    EXPECT_EQ(f->grid->horizontalHeader()->sectionSize(0), 44);
    closeForm(f);

    // A form whose creation handler runs inside the base construction does
    // not load it either.
    LayoutForm::NextOldOrder = true;
    f = CreateFormStyled<LayoutForm>(&owner, TFormStyle::fsNormal, false);
    // Still at the size the constructor gave it, 600 by 400, although a saved 500 by 300 exists
    // for this key.
    EXPECT_NE(f->size(), QSize(500, 300));
    // Deleted directly instead of closed, so the close handler does not run.
    delete f;
}

PV_INSTANTIATE_DB_TEST(BaseFormLayoutTest);

#include "BaseFormTest.moc"
