// The global dictionary on the demo company, both engines: the login and
// its rules, the location at login, the rights of actions and menus, the
// reconnect, and the settings readers.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSqlDriver>
#include <sqlite3.h>

#include "database/Demo.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Procedures.h"
#include "platform/system/PasswordHash.h"
#include "shell/DictionaryMenuHost.h"
#include "framework/data/QivClientDataSet.h"
#include "shell/FBCommon.h"
#include "tests/support/ProgramTest.h"

using namespace pv;

namespace {

// A main window with a menu bar, as the dictionary sees it.
class TestHost : public DictionaryMenuHost {
public:
    // The recent commands are looked up below the File menu by object name, through file(). The
    // menu belongs to the window's menu bar, so m_file is a plain pointer that lives as long as
    // m_window.
    TestHost()
    {
        m_window.setObjectName(QStringLiteral("FMain"));
        m_file = m_window.menuBar()->addMenu(QStringLiteral("&File"));
        m_file->setObjectName(QStringLiteral("File1"));
    }
    // The method is const, which makes m_window const here, while the interface hands out a widget
    // that may be changed. The cast bridges the two.
    QWidget* window() const override { return const_cast<QMainWindow*>(&m_window); }
    bool hasChildWindows() const override { return childWindows; }
    // An empty std::function throws when called, so a host without a reopen function cannot go
    // through Reconnect. The fixture gives one to m_host; the hosts made inside single tests have
    // none.
    void reopenConnection() override { reopen(); }
    void openCustomDocument(int id) override { openedCustom << id; }
    void sessionRegistered(qint64 spid, int idConnection) override
    {
        lastSpid = spid;
        lastIdConnection = idConnection;
    }
    // The action is a child of the window, which frees it and lets findChildren find it. Text and
    // object name start out the same. The default category is not one of the three that the rights
    // leave alone, so a test that wants an action outside the rights passes another category or
    // the tag -1.
    QAction* action(const QString& name, int tag, const QString& category = QStringLiteral("Documente"))
    {
        auto* a = new QAction(name, &m_window);
        a->setObjectName(name);
        SetActionTagAndCategory(a, tag, category);
        return a;
    }
    QMenu* menu(const QString& caption) { return m_window.menuBar()->addMenu(caption); }
    QMenu* file() const { return m_file; }
    int openModalByClass(const QString& className, QObject* owner, int idSpatiu, int idDocument) override
    {
        // No window is opened: the call is kept as text, for example "TFFTestFacturaIntrare(1,2)"
        // for location 1 and document 2, so that a test compares class and both ids at once.
        opened << QStringLiteral("%1(%2,%3)").arg(className).arg(idSpatiu).arg(idDocument);
        openedOwner = owner;
        return 1;
    }
    // Answers the picker with the row `pickAnswer` (counted from 0), or
    // cancels it when that is -1.
    bool pickRow(ds::DataSet* rows, QObject*, const QString& caption) override
    {
        // The row count is added to the caption by this host, not by the program, so expected
        // texts such as "... (2)" also check how many rows were offered.
        picked << QStringLiteral("%1 (%2)").arg(caption).arg(rows->recordCount());
        if (pickAnswer < 0)
            return false;
        // The choice is handed back as the current row of the dataset: the caller goes on with the
        // row the cursor is left on. With pickAnswer 1 that is the second row, after first() and
        // one next().
        rows->first();
        for (int i = 0; i < pickAnswer; ++i)
            rows->next();
        return true;
    }
    void showRows(ds::DataSet* rows, const QString&) override
    {
        // The first column of a row is enough to tell which rows were shown, so the others are not
        // kept.
        for (rows->first(); !rows->eof(); rows->next())
            shownRows << rows->fields().front()->asString();
    }
    bool accountingNoteRequested() const override { return noteRequested; }

    bool childWindows = false;
    QList<int> openedCustom;
    QStringList opened;
    QObject* openedOwner = nullptr;
    QStringList picked;
    int pickAnswer = -1;
    QStringList shownRows;
    bool noteRequested = false;
    std::function<void()> reopen;
    qint64 lastSpid = 0;
    int lastIdConnection = 0;

private:
    QMainWindow m_window;
    QMenu* m_file = nullptr;
};

const QString AdminPassword = QStringLiteral("Admin#Parola-1");

// Stands in for a server procedure while it lives; the registered one, if
// any, comes back afterwards.
class StandInProcedure {
public:
    // Both definitions are copied by value before the new one is laid over them, so the destructor
    // does not depend on pointers into a registry that has changed since.
    StandInProcedure(const char* name, std::function<void(db::ProcCall&)> body) : m_name(QString::fromLatin1(name))
    {
        auto& registry = db::ProcedureRegistry::instance();
        if (const db::ProcedureDef* d = registry.find(m_name))
            m_previous = *d;
        // find gives the definition in force and findBelow the one beneath it. Two different
        // pointers mean that an overlay was there already, and the destructor must bring it back
        // as an overlay and not as a plain registration.
        if (const db::ProcedureDef* d = registry.findBelow(m_name))
            m_below = *d;
        // Another layer's procedure stands over the registered one.
        m_hadOver = registry.find(m_name) != registry.findBelow(m_name);
        db::ProcedureDef def;
        def.name = m_name;
        // The four parameters are inputs, and @Tip is the one text among them. A call with other
        // parameter names would not fit this definition, so a procedure of another shape needs a
        // list of its own.
        for (const char* p : {"@IdSpatiu", "@IdDocument", "@Tip", "@External"})
            def.params << db::ProcParamDef{QString::fromLatin1(p), QLatin1String(p) == QLatin1String("@Tip")
                                                                       ? db::FieldType::String
                                                                       : db::FieldType::Integer,
                                           db::ParamDirection::Input, 0, {}};
        def.body = std::move(body);
        registry.addOver(def);
    }
    // The own definition is removed first, then the lower layer is added, then the overlay on top
    // of it. Two objects for the same name may be nested: the inner one is destroyed first and
    // puts the outer one's definition back, and the outer one then restores what it had found
    // itself.
    ~StandInProcedure()
    {
        auto& registry = db::ProcedureRegistry::instance();
        registry.remove(m_name);
        if (m_below)
            registry.add(*m_below);
        if (m_hadOver && m_previous)
            registry.addOver(*m_previous);
    }

private:
    QString m_name;
    std::optional<db::ProcedureDef> m_previous;
    std::optional<db::ProcedureDef> m_below;
    bool m_hadOver = false;
};

// The general ledger's note viewer, as the document services find it by
// class name: it records the notes it was asked to load.
class NoteViewerStandIn : public QObject {
    Q_OBJECT
public:
    // Counting in the constructor shows how many viewers were made, which tells a viewer that is
    // used again from a new one for each note.
    explicit NoteViewerStandIn(QObject* owner) : QObject(owner) { ++made(); }
    // Q_INVOKABLE puts the method into the meta-object, so that it can be called by its name on a
    // plain QObject. The name and the parameter types are therefore part of the contract.
    Q_INVOKABLE void LoadNoteAt(int IdSpatiu, int IdAccountingNote)
    {
        loaded() << IdAccountingNote;
        locations() << IdSpatiu;
    }
    // The records are static and shared by all instances, because a test has no pointer to the
    // viewer the program creates. They outlive a test, so whoever compares them has to clear them
    // first.
    static QList<int>& locations()
    {
        static QList<int> ids;
        return ids;
    }
    static int& made()
    {
        static int count = 0;
        return count;
    }
    static QList<int>& loaded()
    {
        static QList<int> ids;
        return ids;
    }
};

// A registered class while it lives.
struct StandInClass {
    // Whatever name is registered, the object behind it is a NoteViewerStandIn. That is enough for
    // tests which look only at the class name, as the document tests do; the note test also uses
    // its LoadNoteAt.
    explicit StandInClass(const QString& name)
        : m_name(name)
    {
        ClassEntry e;
        e.name = name;
        e.metaObject = &NoteViewerStandIn::staticMetaObject;
        e.allocate = [](QObject* owner) -> QObject* { return new NoteViewerStandIn(owner); };
        e.create = e.allocate;
        RegisterClass(e);
    }
    // The registration is global, so it has to end with the test. Other tests rely on such names
    // being unknown and expect the "Nu exista initializata forma!" error.
    ~StandInClass() { UnregisterClass(m_name); }
    QString m_name;
};

// Gives each test a dictionary over the demo company's database, with m_host as the main window
// and nobody logged in. Tests either run Login with a prompt of their own or set UserId directly
// when they need no session. Rows are added through programConnection(), the connection that the
// reopen function closes and opens again.
class DictionaryTest : public pv::test::ProgramDbTest {
protected:
    QString demoCompanyPassword() const override { return AdminPassword; }
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        // After a skipped or failed base SetUp there is no database to work on, and a plain return
        // from the base does not stop this method.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The host is set before the dictionary is created, so that it is there from the first
        // call on.
        setDictionaryHost(&m_host);
        // Closing and opening gives the connection a new session, which is the situation the
        // reconnect test needs.
        m_host.reopen = [this] {
            programConnection().close();
            programConnection().open(common().chosenConnectionString());
        };
        // The account is read when the login asks for it, so a test can change m_osAccount after
        // SetUp and the next login sees the new name.
        SetOperatingSystemAccountSource([this] { return m_osAccount; });
        m_dict = std::make_unique<TFBODictionary>();
        m_dict->setProgramDir(programDir());
        m_dict->ConstructWithoutLogin();
    }
    void TearDown() override
    {
        // The dictionary goes first, while its host and the database are still there. After that
        // the global hooks are cleared.
        m_dict.reset();
        setDictionaryHost(nullptr);
        // The prompts set by the tests capture local variables by reference. Left in place, they
        // would refer to variables of a test that has ended.
        SetLoginPrompt({});
        SetOperatingSystemAccountSource({});
        ProgramDbTest::TearDown();
    }

    void exec(const QString& sql) { programConnection().execute(sql); }

    // A second user "ion" (person 2), in group 1 at location 1.
    void addUser(const QString& password, int active = 1, bool withGroup = true, const QString& osAccounts = {})
    {
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _Persoana (IdPersoana, Nume, IsActiv, NivAccesConta) "
                                   "values (2, 'Ion Popescu', :a, 5)"),
                    db::params({{QStringLiteral("a"), active}}));
        // A null password is stored as NULL, while an empty one that is not null would be stored
        // as empty text. The difference matters for the case of a user without a password. The
        // system accounts are simpler: empty text becomes NULL too.
        con.execute(QStringLiteral("insert into _Utilizator (IdPersoana, NumeUtilizator, Parola, Limba, WindowsUsers) "
                                   "values (2, 'ion', :p, null, :w)"),
                    db::params({{QStringLiteral("p"), password.isNull() ? QVariant() : QVariant(password)},
                                {QStringLiteral("w"), osAccounts.isEmpty() ? QVariant() : QVariant(osAccounts)}}));
        if (withGroup)
            exec(QStringLiteral("insert into _GrupXUtilizator (IdGrup, IdPersoana, IdSpatiu, AlegereLocatie) "
                                "values (1, 2, 1, 1)"));
    }

    // The transaction types FI (two of them, with their window classes),
    // AV (a class nobody registered) and CH (no class).
    void addTransactionTypes()
    {
        // The dictionary "TipTran" is the database's own.
        exec(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, Cod) values "
                            "(801, 'Factura intrare', 60, 'FI'), (802, 'Factura servicii', 60, 'FI'), "
                            "(803, 'Aviz', 60, 'AV'), (804, 'Chitanta', 60, 'CH')"));
        // Both FI types have a class, so the code alone leaves two windows to choose from. The
        // documents added by addDocuments carry the type id 801, which settles the choice.
        exec(QStringLiteral("insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) values "
                            "(801, 'TFFTestFacturaIntrare'), (802, 'TFFTestFacturaServicii'), (803, 'TFFNeinregistrata')"));
    }
    // The documents (the documents' own table) and their links; documents
    // 1..4 and 9 are incoming invoices.
    void addDocuments(const QList<QPair<int, int>>& links)
    {
        // Number and date follow from the id: document 1 has number 101 and the date 1 May 2024,
        // document 9 has number 109 and 9 May.
        for (int id : {1, 2, 3, 4, 9})
            programConnection().execute(
                QStringLiteral("insert into _Document (IdSpatiu, IdDocument, IdTipTran, Numar, DataDocument) "
                               "values (1, :Id, 801, :Numar, :Data)"),
                db::params({{QStringLiteral("Id"), id}, {QStringLiteral("Numar"), QString::number(100 + id)},
                            {QStringLiteral("Data"), QDateTime(QDate(2024, 5, id), QTime())}}));
        // The first of a pair is the parent and the second its child, both at location 1.
        for (const auto& l : links)
            programConnection().execute(QStringLiteral("insert into _DocumentXDocument (IdSpatiu, IdDocument, "
                                                       "IdSpatiuChild, IdDocumentChild) values (1, :P, 1, :C)"),
                                        db::params({{QStringLiteral("P"), l.first}, {QStringLiteral("C"), l.second}}));
    }

    TestHost m_host;
    QString m_osAccount;
    std::unique_ptr<TFBODictionary> m_dict;
};

// ------------------------------------------------------------------ login

struct LoginCase {
    const char* name;
    const char* storedPassword; // nullptr: NULL in the database
    // Goes into IsActiv as it is: 0 marks a person who may not log in by password or by system
    // account.
    int active;
    bool withGroup;
    // Account names separated by ";". One of them must equal the running account as a whole.
    const char* osAccounts;     // WindowsUsers
    const char* osAccount;      // the account running the program
    bool acceptOsAccount;
    QStringList typedPasswords; // one per shown login window
    const char* newPassword;    // the password offered if a new one were asked
    int expectedUser;           // 0: nobody
    // Counts refused passwords. The error message and the call that clears the password field must
    // both come this often.
    int expectedFailures;
};

TEST_P(DictionaryTest, LoginCases)
{
    // One hash serves the whole table. The word "good" in the stored column and "<hash>" among the
    // typed passwords are replaced by it below, the second to show that the stored text does not
    // pass as a password.
    const QString good = system::hashPassword(QStringLiteral("Ion-Secret9"), 1000);
    const std::vector<LoginCase> cases{
        {"right password", "good", 1, true, nullptr, "", false, {"Ion-Secret9"}, nullptr, 2, 0},
        {"wrong then right", "good", 1, true, nullptr, "", false, {"x", "Ion-Secret9"}, nullptr, 2, 1},
        {"wrong three times", "good", 1, true, nullptr, "", false, {"a", "b", "c"}, nullptr, 0, 3},
        {"stored hash typed as password", "good", 1, true, nullptr, "", false, {"<hash>", "<hash>", "<hash>"}, nullptr, 0, 3},
        {"inactive person", "good", 0, true, nullptr, "", false, {"Ion-Secret9", "Ion-Secret9", "Ion-Secret9"}, nullptr, 0, 3},
        {"no group row", "good", 1, false, nullptr, "", false, {"Ion-Secret9", "Ion-Secret9", "Ion-Secret9"}, nullptr, 0, 3},
        // Disabled until an administrator sets a password: whoever tries
        // first is not offered to choose one.
        {"no stored password", nullptr, 1, true, nullptr, "", false, {"", "Ales-Nou7", "x"}, "Ales-Nou7", 0, 3},
        {"plain text stored password", "Ion-Secret9", 1, true, nullptr, "", false, {"Ion-Secret9", "Ion-Secret9", "Ion-Secret9"}, nullptr, 0, 3},
        {"os account exact, accepted", "good", 1, true, "ionp;ion", "ion", true, {}, nullptr, 2, 0},
        {"os account exact, declined", "good", 1, true, "ion", "ion", false, {"Ion-Secret9"}, nullptr, 2, 0},
        {"os account declined, then a wrong password", "good", 1, true, "ion", "ion", false, {"x", "Ion-Secret9"}, nullptr, 2, 1},
        {"os account only a part of a name", "good", 1, true, "ionescu", "ion", true, {"Ion-Secret9"}, nullptr, 2, 0},
        {"os account of an inactive person", "good", 0, true, "ion", "ion", true, {"x", "y", "z"}, nullptr, 0, 3},
        {"os account without group", "good", 1, false, "ion", "ion", true, {"x", "y", "z"}, nullptr, 0, 3},
    };
    for (const LoginCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Person 2 is taken out and built again for each case, starting with the group row that
        // refers to him.
        exec(QStringLiteral("delete from _GrupXUtilizator where IdPersoana = 2"));
        exec(QStringLiteral("delete from _Utilizator where IdPersoana = 2"));
        exec(QStringLiteral("delete from _Persoana where IdPersoana = 2"));
        // The session is the same in all cases, so the row left by an earlier success would be
        // counted for a later failure.
        exec(QStringLiteral("delete from _ConnectedUsers"));
        // Three kinds of stored value: a null pointer gives a null string and so NULL in the
        // table, "good" gives the hash, and other text is stored as it stands, which is the plain
        // text case.
        const QString stored = !c.storedPassword ? QString()
                               : QLatin1String(c.storedPassword) == QLatin1String("good") ? good
                                                                                          : QString::fromUtf8(c.storedPassword);
        addUser(stored, c.active, c.withGroup, QString::fromUtf8(c.osAccounts ? c.osAccounts : ""));
        m_osAccount = QString::fromUtf8(c.osAccount);

        int shown = 0, questions = 0, errors = 0, cleared = 0;
        LoginPrompt prompt;
        prompt.ask = [&](QString& user, QString& password) {
            // False is the answer of a closed window. It also keeps the index inside the list if
            // the login asks more often than the case foresees.
            if (shown >= c.typedPasswords.size())
                return false;
            user = QStringLiteral("ion");
            password = c.typedPasswords[shown++];
            if (password == QLatin1String("<hash>"))
                password = good;
            return true;
        };
        prompt.clearPassword = [&] { ++cleared; };
        prompt.chooseNewPassword = [&](const QString&) { return QString::fromUtf8(c.newPassword ? c.newPassword : ""); };
        SetLoginPrompt(prompt);
        ScopedMessageHook hook([&](const MessageRequest& m) {
            // The question about the system account is the one confirmation expected here. Other
            // messages are answered with OK, and of those the wrong-password one is counted.
            if (m.kind == MessageKind::Confirmation) {
                ++questions;
                EXPECT_EQ(m.text, QStringLiteral("Doriti sa va logati cu userul ion?"));
                return c.acceptOsAccount ? MessageButton::Yes : MessageButton::No;
            }
            if (m.text == QLatin1String("Utilizatorul sau parola incorecta!"))
                ++errors;
            return MessageButton::Ok;
        });
        // A failed login marks its host as terminated and hides the actions. With a fresh host for
        // each case, neither can pass into the next one.
        TestHost host;
        setDictionaryHost(&host);
        QAction* governed = host.action(QStringLiteral("acFacturi"), 500);
        QAction* exit = host.action(QStringLiteral("FileExit1"), -1, QStringLiteral("File"));

        const bool ok = m_dict->Login();
        EXPECT_EQ(m_dict->UserId, c.expectedUser);
        EXPECT_EQ(ok, c.expectedUser != 0);
        EXPECT_EQ(DictionaryUserId(), c.expectedUser); // what business objects see
        EXPECT_EQ(errors, c.expectedFailures);
        EXPECT_EQ(cleared, c.expectedFailures);
        EXPECT_EQ(host.terminated(), c.expectedUser == 0);
        // The row must carry both the user and the id of this connection's session. A failed login
        // may leave none.
        const int sessions = scalar(QStringLiteral("select count(*) from _ConnectedUsers where IdUser = 2 and "
                                                   "SessionId = '") + programConnection().sessionId() + QStringLiteral("'"))
                                 .toInt();
        EXPECT_EQ(sessions, c.expectedUser != 0 ? 1 : 0);
        if (c.expectedUser == 0) {
            // Nothing stays reachable while the program ends.
            EXPECT_FALSE(governed->isVisible());
            EXPECT_FALSE(exit->isVisible() || exit->isEnabled());
        } else {
            EXPECT_EQ(m_dict->UserDisplayName, QStringLiteral("Ion Popescu"));
            EXPECT_EQ(host.statusPanel(2), QStringLiteral("Ion Popescu"));
            EXPECT_EQ(m_dict->NivAccesConta, 5);
            auto* user = m_dict->findChild<ds::DataSet*>(QStringLiteral("User"));
            ASSERT_TRUE(user && user->isActive() && !user->isEmpty());
            EXPECT_EQ(user->fieldByName(QStringLiteral("IdPersoana"))->asInteger(), 2);
            EXPECT_EQ(InterfaceLanguage(), QStringLiteral("RO")); // no language of his own
        }
        // The password offered for choice was never taken.
        if (!c.storedPassword)
            EXPECT_TRUE(scalar(QStringLiteral("select Parola from _Utilizator where IdPersoana = 2")).isNull());
        // The offer depends on a whole name: "ionp;ion" splits into "ionp" and "ion", and the
        // second matches, while "ionescu" does not. The person must also be active and belong to a
        // group, as for a login by password.
        const bool offered = c.osAccounts && QString::fromUtf8(c.osAccounts).split(QLatin1Char(';')).contains(m_osAccount)
                             && c.active == 1 && c.withGroup;
        EXPECT_EQ(questions > 0, offered);
        // An accepted offer needs no window, so there is 1 question for 0 windows. Declined, the
        // question comes with each window: one password gives 1 question, a wrong and then a right
        // one give 2.
        if (offered) // asked again before every login window
            EXPECT_EQ(questions, std::max(1, shown));
        // The case's host is destroyed at the end of this pass, so the fixture's host has to be
        // put back before that.
        setDictionaryHost(&m_host);
    }
}

TEST_P(DictionaryTest, ClosingTheLoginWindowEndsTheProgramAndTheDebugMarkerLogsNobodyIn)
{
    QFile marker(programDir() + QStringLiteral("/trace.zen"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    int shown = 0;
    LoginPrompt prompt;
    prompt.ask = [&](QString&, QString&) {
        ++shown;
        return false;
    };
    SetLoginPrompt(prompt);
    ScopedMessageHook hook([](const MessageRequest&) { return MessageButton::Ok; });
    // The flag is set by hand because Login is called here without the creation sequence. Flag and
    // file together do not replace the login window: it is shown once, and closing it leaves user
    // 0 and no session row.
    m_dict->DebugMode = true;
    EXPECT_FALSE(m_dict->Login());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(m_dict->UserId, 0);
    EXPECT_TRUE(m_host.terminated());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ConnectedUsers")).toInt(), 0);
}

TEST_P(DictionaryTest, CreationSequenceLogsInAndChecksTheDatabaseLock)
{
    // The file may be empty. With it in the program directory, creation must end with SuperMode
    // on, DebugMode off and the mark in the window caption.
    QFile marker(programDir() + QStringLiteral("/ember.cfg"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    LoginPrompt prompt;
    prompt.ask = [](QString& u, QString& p) {
        u = QStringLiteral("admin");
        p = AdminPassword;
        return true;
    };
    SetLoginPrompt(prompt);
    // The two actions start out opposite to what is expected of them, one visible and one hidden,
    // so both checks below prove a change.
    QAction* confirmation = m_host.action(QStringLiteral("acComandaConfirmare"), 700);
    QAction* note = m_host.action(QStringLiteral("acShowCN"), -1);
    note->setVisible(false);
    QStringList seen;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        seen << m.text;
        return MessageButton::Ok;
    });
    // The creation adds its marks and the company name behind the caption it finds, so the caption
    // has to be set before.
    m_host.setCaption(QStringLiteral("Porvento"));

    m_dict->DataModuleCreate();
    EXPECT_TRUE(m_dict->SuperMode);
    EXPECT_FALSE(m_dict->DebugMode);
    EXPECT_EQ(m_host.caption(),
              QStringLiteral("Porvento  ========  SUPER MODE ========      ===  Porvento Demo SRL  ==="));
    // The year comes from the server's clock, as the demo periods are tied to the current date and
    // a fixed year would stop matching.
    const int lastYear = programConnection().serverTime().date().year() - 1;
    EXPECT_EQ(m_host.statusPanel(3), QStringLiteral("Ianuarie %1").arg(lastYear));
    EXPECT_EQ(m_dict->UserId, 1);
    EXPECT_FALSE(confirmation->isVisible()); // picking lists not in use
    EXPECT_TRUE(note->isVisible());          // accounting in use
    EXPECT_TRUE(common().ToolBar()->isActive()); // the user's own toolbar rows
    EXPECT_FALSE(m_host.terminated());
    EXPECT_TRUE(seen.isEmpty()) << seen.join(QLatin1Char('|')).toStdString();

    // The same dictionary runs through the creation a second time. The login is done again by the
    // prompt, and the lock then brings one message and the end of the program.
    exec(QStringLiteral("update _Initializari set Valoare = '1' where Nume = 'DatabaseLock'"));
    m_dict->DataModuleCreate();
    EXPECT_EQ(seen, QStringList{QStringLiteral("Baza de date accesata este blocata. Programul se va inchide.")});
    EXPECT_TRUE(m_host.terminated());

    // A missing setting read at start-up stops the creation with its name.
    exec(QStringLiteral("delete from _Initializari where Nume = 'DatabaseLock'"));
    try {
        m_dict->DataModuleCreate();
        // FAIL records the failure and returns from the test, so the handler below does not take
        // it for the expected exception.
        FAIL();
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nu s-a putut lua valoarea pentru DatabaseLock !"));
    }
}

TEST_P(DictionaryTest, FixedIdsMustAllBeThere)
{
    // The first load shows that the demo data is complete. Without it, an error in the cases below
    // could come from something other than the broken row.
    m_dict->LoadFixedIds();
    EXPECT_EQ(m_dict->IdGestiuneMateriale, 1);
    EXPECT_EQ(m_dict->IdMarfaOK, 5001);
    EXPECT_EQ(m_dict->IdMarfaDeteriorata, 5002);
    EXPECT_EQ(m_dict->IdMarfaExpirata, 5003);

    // A case spoils one row, expects the message that names it, and repairs it, so that the cases
    // do not depend on each other.
    struct Case {
        const char* name;
        const char* breakIt;
        const char* repair;
        const char* message;
    };
    const Case cases[] = {
        {"management named in another case", "update _Gestiune set Nume = 'gestiune materiale'",
         "update _Gestiune set Nume = 'Gestiune materiale'", "Lipseste randul \"Gestiune materiale\" din Gestiune!"},
        {"goods type missing", "update _ElemDictionar set Nume = 'Marfa expirata' where IdElemDic = 5003",
         "update _ElemDictionar set Nume = 'MarfaExpirata' where IdElemDic = 5003",
         "Lipseste randul \"MarfaExpirata\" din TipMarfa!"},
        {"goods type without its id", "update _ElemDictionar set IdDic = 51 where IdElemDic = 5001",
         "update _ElemDictionar set IdDic = 50 where IdElemDic = 5001", "Lipseste randul \"MarfaOK\" din TipMarfa!"},
        {"no goods-type list", "update _Dictionar set Nume = 'Tip marfa' where IdDic = 50",
         "update _Dictionar set Nume = 'TipMarfa' where IdDic = 50", "Lipseste randul \"MarfaOK\" din TipMarfa!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QString::fromLatin1(c.breakIt));
        // The dataset would otherwise still hold the rows of the load before. Closed, it has to be
        // read again and shows the changed table.
        m_dict->findChild<ds::DataSet*>(QStringLiteral("Gestiune"))->close();
        // Takes away the id found by the earlier load, so that the old number cannot pass for a
        // fresh result.
        m_dict->IdMarfaOK = -1;
        try {
            m_dict->LoadFixedIds();
            // ADD_FAILURE goes on where FAIL would return, so the repair below still runs and the
            // later cases start from good data.
            ADD_FAILURE() << "no error";
        } catch (const EQivException& e) {
            // A missing list is reported in the same words as a missing row: with the list
            // renamed, the first goods type looked for is the one named.
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message));
        }
        exec(QString::fromLatin1(c.repair));
    }
    m_dict->findChild<ds::DataSet*>(QStringLiteral("Gestiune"))->close();
    // Shows that the repairs were complete and that an earlier error does not spoil a later load.
    EXPECT_NO_THROW(m_dict->LoadFixedIds());
}

TEST_P(DictionaryTest, TheUserToolBarHoldsTheUsersOwnRows)
{
    exec(QStringLiteral("insert into _CustomMenu (IdPersoana, Menu, Caption) values (1, 'acFacturi', 'Facturi'), "
                        "(1, 'acAvize', 'Avize'), (2, 'acCasa', 'Casa')"));
    // Nobody logs in here: the toolbar is filled by UserId alone, so setting the field is enough.
    m_dict->UserId = 1;
    m_dict->OpenUserToolBar();
    ds::DataSet* toolBar = common().ToolBar();
    ASSERT_TRUE(toolBar->isActive());
    EXPECT_EQ(toolBar->recordCount(), 2);
    // The cursor is expected on the last row, and that is acFacturi although it was inserted
    // before acAvize. The rows are therefore not in the order of insertion.
    EXPECT_TRUE(toolBar->eof() || toolBar->recNo() == 2);
    EXPECT_EQ(toolBar->fieldByName(QStringLiteral("Menu"))->asString(), QStringLiteral("acFacturi"));
    // The same dataset is filled again for the other user; one row, and not three, shows that the
    // first user's rows are gone.
    m_dict->UserId = 2;
    m_dict->OpenUserToolBar();
    EXPECT_EQ(toolBar->recordCount(), 1);
    EXPECT_EQ(toolBar->fieldByName(QStringLiteral("Menu"))->asString(), QStringLiteral("acCasa"));
}

TEST_P(DictionaryTest, CostCentreTemplateLinesFollowTheCurrentTemplate)
{
    exec(QStringLiteral("insert into _C_MachetaCentruCost (IdMachetaCentruCost, IdTipDocument, Denumire, IsActiv) "
                        "values (1, 7, 'A', 1), (2, 7, 'B', 1), (3, 7, 'C', 0)"));
    exec(QStringLiteral("insert into _C_ElemMachetaCentruCost (IdElemMachetaCentruCost, IdMachetaCentruCost, Procent) "
                        "values (11, 1, 60), (12, 1, 40), (21, 2, 100)"));
    ds::DataSet* templates = m_dict->findChild<ds::DataSet*>(QStringLiteral("MachetaCentruCost"));
    ds::DataSet* lines = m_dict->findChild<ds::DataSet*>(QStringLiteral("ElemMachetaCentruCost"));
    ASSERT_TRUE(templates && lines);
    // Walks through the lines and leaves their cursor at the end. The result lists the template id
    // of every line, so a line of a foreign template would show up.
    auto lineTemplates = [&] {
        QList<int> ids;
        for (lines->first(); !lines->eof(); lines->next())
            ids << lines->fieldByName(QStringLiteral("IdMachetaCentruCost"))->asInteger();
        return ids;
    };
    templates->params().set(QStringLiteral("IdTipDocument"), 7);
    // Opening the templates is enough: the lines are opened with them and follow the current row
    // from then on, as the steps forward and back show.
    templates->open();
    ASSERT_TRUE(lines->isActive());
    EXPECT_EQ(lineTemplates(), (QList<int>{1, 1}));
    templates->next();
    EXPECT_EQ(lineTemplates(), (QList<int>{2}));
    templates->prior();
    EXPECT_EQ(lineTemplates(), (QList<int>{1, 1}));

    // Staying on the template keeps the lines read; the refresh reads them again.
    exec(QStringLiteral("insert into _C_ElemMachetaCentruCost (IdElemMachetaCentruCost, IdMachetaCentruCost, Procent) "
                        "values (13, 1, 0)"));
    // The cursor already stands on the first template, so the lines are not read again: they stay
    // at 2 while the table holds 3. Code that changes lines has to call the refresh to see them.
    templates->first();
    EXPECT_EQ(lines->recordCount(), 2);
    m_dict->RefreshCostCentreTemplateLines();
    EXPECT_EQ(lines->recordCount(), 3);
    // No template of the kind: no lines.
    templates->close();
    // The parameter is changed while the dataset is closed, so the next open reads with the new
    // value. With no template there is no key to follow, and the lines are empty instead of
    // keeping those of the last template.
    templates->params().set(QStringLiteral("IdTipDocument"), 8);
    templates->open();
    EXPECT_EQ(lines->recordCount(), 0);
}

TEST_P(DictionaryTest, APasswordChangeWritesTheFormTheLoginChecks)
{
    // The result is the id of the person, or 0 when name and password do not fit together.
    EXPECT_EQ(m_dict->CheckLoginCredentials(QStringLiteral("admin"), AdminPassword), 1);
    m_dict->ChangeUserPassword(1, QStringLiteral("Schimbata-3"));
    EXPECT_TRUE(scalar(QStringLiteral("select Parola from _Utilizator where IdPersoana = 1"))
                    .toString()
                    .startsWith(QLatin1String("pbkdf2-sha256$")));
    EXPECT_EQ(m_dict->CheckLoginCredentials(QStringLiteral("admin"), AdminPassword), 0);
    EXPECT_EQ(m_dict->CheckLoginCredentials(QStringLiteral("admin"), QStringLiteral("Schimbata-3")), 1);
    // User names are compared with regard to case: the right password does not help under another
    // spelling.
    EXPECT_EQ(m_dict->CheckLoginCredentials(QStringLiteral("ADMIN"), QStringLiteral("Schimbata-3")), 0);
    EXPECT_THROW(m_dict->ChangeUserPassword(1, QString()), EQivException);
}

// ------------------------------------------------------------------ location at login

TEST_P(DictionaryTest, TheChooserIsShownOnlyWhenThePersonalParameterAsksForIt)
{
    exec(QStringLiteral("insert into _PunctLucruPropriu (IdSpatiu, Nume) values (2, 'Depozit Arad')"));
    int chooser = 0;
    LoginPrompt prompt;
    prompt.ask = [](QString& u, QString& p) {
        u = QStringLiteral("admin");
        p = AdminPassword;
        return true;
    };
    // Plays the part of the location window, which hands its result back in the fields of Fake().
    // SaveInformation 1 makes the login store the chosen location, and PromptLogin 0 is stored as
    // the answer to whether to ask next time.
    prompt.chooseLocation = [&](TFBODictionary& d) {
        ++chooser;
        d.Fake()->fieldByName(QStringLiteral("IdSpatiu"))->setValue(2);
        d.Fake()->fieldByName(QStringLiteral("SaveInformation"))->setValue(1);
        d.Fake()->fieldByName(QStringLiteral("PromptLogin"))->setValue(0);
        return true;
    };
    SetLoginPrompt(prompt);
    ScopedMessageHook hook([](const MessageRequest&) { return MessageButton::Ok; });

    // The login opens today's month when it is still inactive (-1).
    const QDate today = programConnection().serverTime().date();
    // Both parameters hold the same day, so the condition picks the period around today. The other
    // periods keep their state.
    programConnection().execute(QStringLiteral("update _C_AccountPeriod set State = -1 where StartDate <= :d and EndDate >= :e"),
                                db::params({{QStringLiteral("d"), today}, {QStringLiteral("e"), today}}));

    // Nothing saved: "C_PromptLogin" defaults to "0", the chooser stays shut.
    ASSERT_TRUE(m_dict->Login());
    // Noon shows that a day is checked with its time of day and still falls into its period.
    EXPECT_TRUE(m_dict->IsPeriodOpen(QDateTime(today, QTime(12, 0))));
    EXPECT_EQ(chooser, 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _UserLocation")).toInt(), 0);
    // The current year's period is the working one.
    EXPECT_EQ(m_dict->GetCurrentPeriod(), 2);

    // Personal parameters belong to the user in UserId, which the login above has set. Written
    // before a login, the value would not reach this person.
    m_dict->SetPersonalParam(QStringLiteral("C_PromptLogin"), QStringLiteral("1"));
    ASSERT_TRUE(m_dict->Login());
    EXPECT_EQ(chooser, 1);
    // The choice must arrive in four places: the dictionary's current location, its name, the
    // first status panel and the row of this session.
    EXPECT_EQ(m_dict->GetCurrentLocation(), 2);
    EXPECT_EQ(m_dict->LocationName, QStringLiteral("Depozit Arad"));
    EXPECT_EQ(m_host.statusPanel(0), QStringLiteral("Depozit Arad"));
    EXPECT_EQ(scalar(QStringLiteral("select IdLocation from _UserLocation where SessionId = '") +
                     programConnection().sessionId() + QStringLiteral("'"))
                  .toInt(),
              2);
    // The choice was saved, the chooser switched itself off.
    EXPECT_EQ(m_dict->GetPersonalParam(QStringLiteral("C_IdSpatiuLucru"), QString()), QStringLiteral("2"));
    EXPECT_EQ(m_dict->GetPersonalParam(QStringLiteral("C_PromptLogin"), QString()), QStringLiteral("0"));

    // The next login takes the saved location without asking, with its name.
    ASSERT_TRUE(m_dict->Login());
    // The counter still stands at 1 because the login before stored "0" for the prompt, so this
    // login had no reason to ask.
    EXPECT_EQ(chooser, 1);
    EXPECT_EQ(m_dict->GetCurrentLocation(), 2);
    EXPECT_EQ(m_dict->LocationName, QStringLiteral("Depozit Arad"));

    // A location of 0 is registered as -1.
    m_dict->RegisterUserLocation(0);
    EXPECT_EQ(scalar(QStringLiteral("select IdLocation from _UserLocation")).toInt(), -1);
}

TEST_P(DictionaryTest, AUserWhoMayNotChooseGetsTheLocationOfHisGroup)
{
    exec(QStringLiteral("insert into _PunctLucruPropriu (IdSpatiu, Nume) values (2, 'Depozit Arad')"));
    // The row that exists already is moved to location 2 and the new one for group 1 gets location
    // 1, so the result tells which of the two rows was used. Neither row allows a choice, and the
    // command for choosing is hidden with it.
    exec(QStringLiteral("update _GrupXUtilizator set AlegereLocatie = 0, IdSpatiu = 2 where IdPersoana = 1"));
    exec(QStringLiteral("insert into _GrupXUtilizator (IdGrup, IdPersoana, IdSpatiu, AlegereLocatie) values (1, 1, 1, 0)"));
    QAction* choose = m_host.action(QStringLiteral("acAlegereLocatie"), -1, QStringLiteral("Window"));
    LoginPrompt prompt;
    prompt.ask = [](QString& u, QString& p) {
        u = QStringLiteral("admin");
        p = AdminPassword;
        return true;
    };
    SetLoginPrompt(prompt);
    ASSERT_TRUE(m_dict->Login());
    EXPECT_EQ(m_dict->GetCurrentLocation(), 1); // the lowest group row (group 1, location 1)
    EXPECT_FALSE(choose->isVisible());
}

TEST_P(DictionaryTest, ChangingTheLocationWithOpenWindowsIsRefused)
{
    // The host reports open child windows, and the refusal must come from that alone: no prompt is
    // set that could show a chooser.
    m_host.childWindows = true;
    try {
        m_dict->ChooseLocation(true);
        FAIL() << "no refusal";
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nu puteti schimba locatia deoarece aveti deschise ferestre!"));
    }
}

TEST_P(DictionaryTest, AWorkingLocationOfMinusOneBecomesTheHostLocation)
{
    exec(QStringLiteral("update _Initializari set Valoare = '7' where Nume = 'HostIdSpatiu'"));
    // -1 means that no location is set. It is replaced by HostIdSpatiu, and the result is kept:
    // the 7 stays even after the setting has become 8.
    m_dict->SetCurrentLocation(-1);
    EXPECT_EQ(m_dict->GetCurrentLocation(), 7);
    exec(QStringLiteral("update _Initializari set Valoare = '8' where Nume = 'HostIdSpatiu'"));
    EXPECT_EQ(m_dict->GetCurrentLocation(), 7); // replaced once
    EXPECT_EQ(m_dict->HostIdFirma, 1);
}

// ------------------------------------------------------------------ rights and menus

TEST_P(DictionaryTest, RightsLevelsDecideWhichActionsShow)
{
    // Group 2 holds person 1 at the host location too: the highest level wins.
    // (Rights keys far from those of the program's own commands, which the
    // demo's administrators' group holds at the full level.)
    exec(QStringLiteral("insert into _Grup (IdGrup, Nume) values (2, 'Vanzari')"));
    exec(QStringLiteral("insert into _GrupXUtilizator (IdGrup, IdPersoana, IdSpatiu) values (2, 1, 1)"));
    // idDrept points to a row of the rights list and is not the level itself: idDrept 3 is level 0
    // and idDrept 6 is level 3. The value 0 means that no row is written.
    struct Right { int tag; int idDrept; bool designVisible; bool expected; };
    // Drept ids of the demo: 1 = -100, 2 = -1, 3 = 0, 4 = 1, 5 = 2, 6 = 3.
    const std::vector<Right> rights{
        {990101, 3, false, true},  // level 0 shows
        {990102, 4, false, true},  // 1 shows
        {990103, 5, false, true},  // 2 shows
        {990104, 6, false, false}, // 3 keeps the design visibility (hidden)
        {990105, 6, true, true},   // 3 keeps the design visibility (shown)
        {990106, 2, true, false},  // -1 hides
        {990107, 1, true, false},  // -100 hides
        {990108, 0, true, false},  // no right row hides
    };
    QList<QAction*> actions;
    for (const Right& r : rights) {
        // The tag is used as the action's id, as part of its name and as its DelphiTag, since each
        // %1 takes the same value. Tag 990101 gives the name a990101.
        exec(QStringLiteral("insert into _Actiune (IdActiune, Nume, DelphiTag) values (%1, 'a%1', %1)").arg(r.tag));
        if (r.idDrept)
            exec(QStringLiteral("insert into _GrupXActiuneXDrept (IdGrup, IdActiune, IdDrept) values (2, %1, %2)")
                     .arg(r.tag)
                     .arg(r.idDrept));
        QAction* a = m_host.action(QStringLiteral("ac%1").arg(r.tag), r.tag);
        // The design visibility is set before the rights are applied. Where the level decides, it
        // is the opposite of the expected result; at level 3 it is the expected result itself.
        a->setVisible(r.designVisible);
        actions << a;
    }
    // A right at another location does not count (the rights use the host's).
    exec(QStringLiteral("insert into _Grup (IdGrup, Nume) values (3, 'Alta')"));
    exec(QStringLiteral("insert into _GrupXUtilizator (IdGrup, IdPersoana, IdSpatiu) values (3, 1, 9)"));
    // IdDrept 5 is level 2, which would show the action. Its group holds the person at location 9,
    // so 990108 has to stay hidden.
    exec(QStringLiteral("insert into _GrupXActiuneXDrept (IdGrup, IdActiune, IdDrept) values (3, 990108, 5)"));
    // Never governed: these categories and tag -1.
    QAction* help = m_host.action(QStringLiteral("HelpAbout1"), 900, QStringLiteral("Help"));
    QAction* window = m_host.action(QStringLiteral("WindowCascade1"), 901, QStringLiteral("Window"));
    QAction* file = m_host.action(QStringLiteral("FileExit1"), 902, QStringLiteral("File"));
    QAction* untagged = m_host.action(QStringLiteral("acLogin"), -1);
    untagged->setVisible(false);

    m_dict->UserId = 1;
    m_dict->ApplyActionRights();
    for (size_t i = 0; i < rights.size(); ++i)
        EXPECT_EQ(actions[int(i)]->isVisible(), rights[i].expected) << "tag " << rights[i].tag;
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(file->isVisible());
    EXPECT_FALSE(untagged->isVisible());
    // The level itself can be asked for too. An action without a right row gives -1, the level
    // that hides.
    EXPECT_EQ(m_dict->GetUserActionRight(990104), 3);
    EXPECT_EQ(m_dict->GetUserActionRight(990108), -1);
}

TEST_P(DictionaryTest, MenusWithNothingVisibleButSeparatorsAreHidden)
{
    QMenu* docs = m_host.menu(QStringLiteral("Documente"));
    // The menu holds a hidden command, a separator and a submenu that is itself to be hidden. The
    // submenu therefore has to be judged before the menu around it, or its visible entry would
    // keep the menu open.
    QAction* hidden = docs->addAction(QStringLiteral("Facturi"));
    docs->addSeparator();
    hidden->setVisible(false);
    QMenu* sub = docs->addMenu(QStringLiteral("Rapoarte"));
    QAction* report = sub->addAction(QStringLiteral("Balanta"));
    report->setVisible(false);
    sub->addSeparator();

    QMenu* tools = m_host.menu(QStringLiteral("Unelte"));
    tools->addSeparator();
    QAction* shown = tools->addAction(QStringLiteral("Optiuni"));
    QMenu* empty = m_host.menu(QStringLiteral("Gol"));

    m_dict->HideEmptyMenus();
    EXPECT_FALSE(sub->menuAction()->isVisible());
    EXPECT_FALSE(docs->menuAction()->isVisible());
    EXPECT_TRUE(tools->menuAction()->isVisible());
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(empty->menuAction()->isVisible()); // no children: left as it is
}

TEST_P(DictionaryTest, SiteMenusAndAllocationCommands)
{
    // The caption differs from the plain name in its case and by the "&" of the shortcut, and it
    // must still be recognised as a site menu. The other menu shows that the rest stays.
    QMenu* buying = m_host.menu(QStringLiteral("&ACHIZITII"));
    buying->addAction(QStringLiteral("Facturi"));
    QMenu* other = m_host.menu(QStringLiteral("Salarii"));
    other->addAction(QStringLiteral("State"));
    QAction* notes = m_host.action(QStringLiteral("acAlocareNote"), 300);
    QAction* payments = m_host.action(QStringLiteral("acAlocarePlati"), 301);

    // Head office (demo): the site menus go, whatever the case and "&".
    m_dict->ApplySiteMenus();
    EXPECT_FALSE(buying->menuAction()->isVisible());
    EXPECT_TRUE(other->menuAction()->isVisible());
    EXPECT_FALSE(notes->isVisible());
    EXPECT_TRUE(payments->isVisible());

    exec(QStringLiteral("update _Initializari set Valoare = '1' where Nume = 'AlocarePlataNota'"));
    // Both commands are made visible again by hand because ApplySiteMenus takes commands away but
    // does not bring them back, as the last check shows. That is also why it can run after the
    // rights without undoing them.
    notes->setVisible(true);
    payments->setVisible(true);
    m_dict->ApplySiteMenus();
    // The setting swaps the two commands: with 1, the notes command stays and the payments command
    // goes.
    EXPECT_TRUE(notes->isVisible());
    EXPECT_FALSE(payments->isVisible());
    // Hidden by rights stays hidden.
    notes->setVisible(false);
    m_dict->ApplySiteMenus();
    EXPECT_FALSE(notes->isVisible());
}

TEST_P(DictionaryTest, DisabledModulesAndRecentCommands)
{
    exec(QStringLiteral("insert into CONF_Modules (Name, IsDisabled) values ('Salarii', 1)"));
    exec(QStringLiteral("insert into CONF_Modules (Name, IsDisabled) values ('Stocuri', 0)"));
    // The "&" stands in the middle of the word, so the caption has to be compared without it to
    // match the module "Salarii".
    QMenu* pay = m_host.menu(QStringLiteral("Sal&arii"));
    pay->addAction(QStringLiteral("State"));
    pay->menuAction()->setProperty("Tag", 10);
    QMenu* stock = m_host.menu(QStringLiteral("Stocuri"));
    stock->addAction(QStringLiteral("Intrari"));
    // Both menus carry the same tag, so the IsDisabled value of their modules is what makes the
    // difference.
    stock->menuAction()->setProperty("Tag", 10);
    m_dict->HideDisabledModules();
    EXPECT_FALSE(pay->menuAction()->isVisible());
    EXPECT_TRUE(stock->menuAction()->isVisible());

    m_dict->UserId = 1;
    QAction* invoices = m_host.action(QStringLiteral("acFacturi"), 500);
    invoices->setText(QStringLiteral("Facturi"));
    QAction* login = m_host.action(QStringLiteral("acLogin"), -1);
    int ran = 0;
    // Connected before the recent menus are built, to show that recording a command does not get
    // in the way of running it: two triggers give two runs.
    QObject::connect(invoices, &QAction::triggered, [&] { ++ran; });
    m_dict->BuildRecentMenus();
    invoices->trigger();
    invoices->trigger();
    login->trigger();
    EXPECT_EQ(ran, 2);
    // Two triggers of one command give one row, and the command with tag -1 is not recorded: the
    // count covers both names and is still 1.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _LatestMenus where IdPersoana = 1 "
                                    "and Meniu in ('acFacturi', 'acLogin')")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select Caption from _LatestMenus where Meniu = 'acFacturi'")).toString(),
              QStringLiteral("Facturi"));
    // The entry is an action of its own, named after the command with "v_" in front, and it
    // appears at once, without a restart.
    ASSERT_NE(m_host.file()->findChild<QAction*>(QStringLiteral("v_acFacturi")), nullptr);

    // A user-defined document kind is a command of its own, outside the rights.
    exec(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic) values (900, 'Proces verbal', 1)"));
    exec(QStringLiteral("insert into _C_TipDocumentCustom (IdTipDocumentCustom, IdTipDocument) values (3, 900)"));
    m_dict->BuildCustomDocumentMenus();
    QAction* custom = nullptr;
    // The command is found by its text, since the test knows the document kind's name and not the
    // object name given to the action.
    for (QAction* a : m_host.window()->findChildren<QAction*>())
        if (a->text() == QLatin1String("Proces verbal"))
            custom = a;
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(ActionTag(custom), -500);
    custom->trigger();
    // The id passed on is the 3 of _C_TipDocumentCustom and not the 900 of the document kind.
    EXPECT_EQ(m_host.openedCustom, QList<int>{3});

    // At the next start the recent command is in the File menu again.
    TestHost next;
    // The new host knows the command but has no history, so an entry in its File menu can come
    // only from the table.
    next.action(QStringLiteral("acFacturi"), 500)->setText(QStringLiteral("Facturi"));
    setDictionaryHost(&next);
    m_dict->BuildRecentMenus();
    EXPECT_NE(next.file()->findChild<QAction*>(QStringLiteral("v_acFacturi")), nullptr);
    // The other host is a local variable, so the fixture's host has to be back before the test
    // ends.
    setDictionaryHost(&m_host);
}

TEST_P(DictionaryTest, AccountsWithAnalyticsAreRefused)
{
    // The two accounts of the case in place of the demo company's chart.
    exec(QStringLiteral("delete from _C_Account"));
    exec(QStringLiteral("insert into _C_Account (IdAccount, Name, Symbol, HasAnalitics) values "
                        "(1, 'Furnizori', '401', 1), (2, 'Furnizori interni', '401.01', 0)"));
    const QDateTime day(QDate(2024, 5, 1), QTime());
    // Whether an account is accepted hangs on HasAnalitics: account 2 has 0 and passes. Account 1
    // has 1 and is refused under its symbol, not its id, and an id that is not there has a message
    // of its own.
    EXPECT_NO_THROW(m_dict->CheckAccountHasNoAnalytics(2, QStringLiteral("RAS"), day));
    try {
        m_dict->CheckAccountHasNoAnalytics(1, QStringLiteral("RAS"), day);
        FAIL();
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Contul 401 are analitice!"));
    }
    try {
        m_dict->CheckAccountHasNoAnalytics(3, QStringLiteral("RAS"), day);
        FAIL();
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nu s-a gasit contul la validare de analitice!"));
    }
}

TEST_P(DictionaryTest, AFirmPayingVatSplitNeedsATreasuryAccount)
{
    const QString missing = QStringLiteral("Firma aplica plata defalcata a TVA si nu are cont de TVA la trezorerie!");
    // The check returns its answer through two output texts. They are joined here so that one
    // comparison covers the firm's name and the message.
    auto check = [&](int idFirma, const QDate& day) -> QString {
        QString name, message;
        m_dict->CheckSplitAccounts(idFirma, QDateTime(day, QTime(10, 0)), name, message);
        return name + QStringLiteral(" | ") + message;
    };
    const QString firm = QStringLiteral("Porvento Demo SRL | ");
    const QString ok = firm + QStringLiteral("OK");
    // Without a period of the kind SPLIT the firm needs no treasury account, so the answer is OK
    // although no account has been added yet.
    EXPECT_EQ(check(1, QDate(2024, 3, 1)), ok);
    programConnection().execute(QStringLiteral("insert into _FirmaXPerioada (IdFirma, Tip, DeLa, PanaLa) "
                                               "values (1, 'SPLIT', :DeLa, :PanaLa)"),
                                db::params({{QStringLiteral("DeLa"), QDateTime(QDate(2024, 1, 1), QTime())},
                                            {QStringLiteral("PanaLa"), QDateTime(QDate(2024, 6, 30), QTime())}}));
    // An ordinary bank account is not enough: with this one alone, the days inside the period
    // still give the message.
    exec(QStringLiteral("insert into _ContBanca (IdContBanca, IdFirma, IdBanca, NrCont) "
                        "values (1, 1, 1, 'RO49AAAA1B31007593840000')"));
    struct Case {
        QDate day;
        QString expected;
    };
    // The days lie just outside and on both ends of the period from 1 January to 30 June. The
    // check is made at 10:00 while PanaLa holds midnight, so 30 June passes only if days are
    // compared and not times.
    const Case beforeTreasury[] = {
        {QDate(2023, 12, 31), ok},
        {QDate(2024, 1, 1), firm + missing},
        {QDate(2024, 6, 30), firm + missing}, // the last day of the period, at any hour
        {QDate(2024, 7, 1), ok},
    };
    for (const Case& c : beforeTreasury)
        EXPECT_EQ(check(1, c.day), c.expected) << c.day.toString(Qt::ISODate).toStdString();
    // The number is written in lower case and with spaces, and must still be recognised as a
    // treasury account. The ordinary account stays beside it, so one fitting account is enough.
    exec(QStringLiteral("insert into _ContBanca (IdContBanca, IdFirma, IdBanca, NrCont) "
                        "values (2, 1, 1, 'ro12 trez 7005 069x xxx0 0000')"));
    EXPECT_EQ(check(1, QDate(2024, 3, 1)), ok);
    // An unknown firm gives an empty name and its own message, and no exception.
    EXPECT_EQ(check(99, QDate(2024, 3, 1)), QStringLiteral(" | Firma nu exista!"));
}

TEST_P(DictionaryTest, TheDocumentMapShowsEachDocumentOnce)
{
    addTransactionTypes();
    // Before the document tables exist no document is known.
    EXPECT_TRUE(m_dict->BuildDocumentMap(1, 1, QStringLiteral("FI")).isEmpty());

    // Links: 1 -> 2, 1 -> 3, 2 -> 4, 3 -> 4, 4 -> 1 (a diamond and a cycle);
    // 9 is a parent of 1, and so is 4.
    addDocuments({{1, 2}, {1, 3}, {2, 4}, {3, 4}, {4, 1}, {9, 1}});
    const QList<DocumentMapBox> boxes = m_dict->BuildDocumentMap(1, 1, QStringLiteral("FI"));
    QStringList seen;
    // Id and column in one text: "4@2" is document 4 in column 2. The start is column 0,
    // descendants count upwards and parents stand at -1. Document 4 is also a parent of 1, but as
    // it was already shown as a descendant it does not appear again at -1.
    for (const DocumentMapBox& b : boxes)
        seen << QStringLiteral("%1@%2").arg(b.IdDocument).arg(b.Column);
    // Depth first: 2's descendant 4 comes before 2's sibling 3, and 4 is
    // not repeated under 3.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("1@0"), QStringLiteral("2@1"), QStringLiteral("4@2"),
                                 QStringLiteral("3@1"), QStringLiteral("9@-1")}));
    // Ends the test here if the list is empty, since the next lines read its first box.
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes[0].Numar, QStringLiteral("101"));
    EXPECT_EQ(boxes[0].TipDoc, QStringLiteral("FI"));
    EXPECT_EQ(boxes[0].Denumire, QStringLiteral("Factura intrare"));
    // A document that is not there shows nothing.
    EXPECT_TRUE(m_dict->BuildDocumentMap(1, 666, QStringLiteral("FI")).isEmpty());
    // With no boxes there is nothing to show, so the map window is not asked for and its absence
    // does not matter. The call for an existing document below does need it and fails.
    EXPECT_NO_THROW(m_dict->ShowDocumentMap(1, 666, QStringLiteral("FI"), 0, 0));
    // The map window is not there yet.
    try {
        m_dict->ShowDocumentMap(1, 1, QStringLiteral("FI"), 0, 0);
        FAIL();
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nu exista initializata forma!"));
    }
}

TEST_P(DictionaryTest, ADocumentOpensInTheWindowOfItsTransactionType)
{
    addTransactionTypes();
    // The classes are registered as long as these two objects live. Both FI types need one,
    // because the test lets the user choose between them.
    StandInClass invoice(QStringLiteral("TFFTestFacturaIntrare"));
    StandInClass services(QStringLiteral("TFFTestFacturaServicii"));
    const QString primary = QStringLiteral("Alegeti documentul primar pentru vizualizare! (2)");

    // No window class for the type: nothing opens, nobody is asked.
    m_dict->OpenDocumentForm(1, 42, QStringLiteral("CH"));
    EXPECT_TRUE(m_host.opened.isEmpty());
    try {
        // Here the type does name a class, but nobody registered it. That is an error, unlike a
        // type without a class, which is passed over in silence.
        m_dict->OpenDocumentForm(1, 42, QStringLiteral("AV"));
        FAIL();
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nu exista initializata forma!"));
    }
    // Two transaction types share the code (written here in lower case):
    // the user chooses; a cancelled choice opens nothing.
    m_dict->OpenDocumentForm(1, 42, QStringLiteral("fi"));
    EXPECT_EQ(m_host.picked, QStringList{primary});
    EXPECT_TRUE(m_host.opened.isEmpty());
    // Row 1 counted from 0 is the second type, 802, so the services window opens. Document 42 is
    // not stored, which is why the code has to decide and the user is asked.
    m_host.pickAnswer = 1;
    m_dict->OpenDocumentForm(1, 42, QStringLiteral("FI"));
    EXPECT_EQ(m_host.opened, QStringList{QStringLiteral("TFFTestFacturaServicii(1,42)")});
    EXPECT_EQ(m_host.openedOwner, m_dict.get());

    // A document the server knows opens in the window of its own type.
    addDocuments({});
    // The documents are stored without links, and the records of the host are emptied so that the
    // next checks see this one call.
    m_host.picked.clear();
    m_host.opened.clear();
    // Document 2 is stored with type 801. Its own type comes before the code, so the window opens
    // without a question although FI still fits two types.
    m_dict->OpenDocumentForm(1, 2, QStringLiteral("FI"));
    EXPECT_EQ(m_host.opened, QStringList{QStringLiteral("TFFTestFacturaIntrare(1,2)")});
    EXPECT_TRUE(m_host.picked.isEmpty());
}

TEST_P(DictionaryTest, TheAccountingNoteOfADocument)
{
    // The ledger's notes, as the note query reads them.
    exec(QStringLiteral("drop view _vw_C_DocumenteContabile"));
    exec(QStringLiteral("drop view _vw_C_NotaContabila"));
    // Tables take the place of the two views under the same names, so the notes can be written
    // directly and hold exactly what a case needs.
    exec(QStringLiteral("create table _vw_C_NotaContabila (IdSpatiu integer, IdAccountingNote integer, "
                        "Valoare numeric(18,4), ShowNC smallint)"));
    exec(QStringLiteral("create table _vw_C_DocumenteContabile (IdSpatiu integer, IdAccountingNote integer, "
                        "IdDocument integer, TipDocument varchar(20), TranContabil varchar(100), Data timestamp(3))"));
    // A note needs a row in both tables. It is stored at location 2 while the documents are asked
    // for at location 1, so a viewer that was given the document's location would be noticed.
    auto addNote = [&](int idNote, int idDocument, int showNC) {
        programConnection().execute(
            QStringLiteral("insert into _vw_C_NotaContabila (IdSpatiu, IdAccountingNote, Valoare, ShowNC) "
                           "values (2, :N, 10, :S)"),
            db::params({{QStringLiteral("N"), idNote}, {QStringLiteral("S"), showNC}}));
        programConnection().execute(
            QStringLiteral("insert into _vw_C_DocumenteContabile (IdSpatiu, IdAccountingNote, IdDocument, "
                           "TipDocument, TranContabil, Data) values (2, :N, :D, 'FI', 'Factura', :Data)"),
            db::params({{QStringLiteral("N"), idNote}, {QStringLiteral("D"), idDocument},
                        {QStringLiteral("Data"), QDateTime(QDate(2024, 5, 1), QTime())}}));
    };
    QStringList messages;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        messages << m.text;
        return MessageButton::Ok;
    });
    StandInClass viewer(QStringLiteral("TFFNotaContabilaModal"));
    // The records are static, so they may hold entries from an earlier run of this test on the
    // other engine.
    NoteViewerStandIn::loaded().clear();
    NoteViewerStandIn::locations().clear();
    NoteViewerStandIn::made() = 0;

    // No note, and the transaction type of the stock document has no
    // template: the posting only queues it for a posting run. It has no
    // note yet, and says so.
    exec(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, IsConfirmat, IdTipTran) values (1, 5, 1, 99901)"));
    // Here the registered procedure runs, before the replacement below is in force. The document
    // is confirmed but its type has no template, so it ends in the waiting table, which the count
    // of 1 shows.
    m_dict->ShowDocumentAccountingNote(1, 5, QStringLiteral("D"), 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("Documentul nu are nota contabila"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_ContareInAsteptare where IdDocument = 5")).toInt(), 1);
    // The posting must close its transaction whatever its outcome. The same is checked after each
    // case below, the failing ones included.
    EXPECT_FALSE(programConnection().inTransaction());

    // A posting that writes the document's note when asked (document 5),
    // writes nothing for document 6 and explains why, and fails for 7.
    int postings = 0;
    // The replacement counts its calls and acts by document id. Its variables are captured by
    // reference, so postings and addNote must live longer than this object, as they do by being
    // declared before it.
    StandInProcedure posting("_C_ContareDocInTran", [&](db::ProcCall& call) {
        ++postings;
        const int id = int(call.inInt(QStringLiteral("@IdDocument")));
        if (id == 5)
            addNote(50, 5, 1);
        // The explanation comes back as a result row of the procedure, not as an error, and is
        // shown through showRows.
        if (id == 6)
            call.resultFromQuery(QStringLiteral("select 'Lipseste macheta de contare' as Mesaj"));
        if (id == 7)
            throw db::DbError(QStringLiteral("Cont inexistent"));
    });
    // A case gives the call, the state of the host and the expected traces: how often it was
    // posted, which notes were loaded, which messages appeared and which rows were shown.
    struct Case {
        const char* name;
        int idDocument;
        int repost;
        bool noteRequested;
        int pickAnswer;
        int expectedPostings;
        QList<int> expectedNotes;
        QStringList expectedMessages;
        QStringList expectedShownRows;
    };
    const QString noNote = QStringLiteral("Documentul nu are nota contabila");
    const QString failed = QStringLiteral("Contarea a dat eroarea :Cont inexistent");
    // The order of the cases matters. The first one creates note 50, which the second one then
    // finds without posting. The third posts again, writing note 50 once more, and the note must
    // still be shown without a question. Document 6 is posted twice, but its explanation appears
    // once.
    const Case cases[] = {
        {"missing note posted, then shown", 5, 0, false, -1, 1, {50}, {}, {}},
        {"note found: no posting", 5, 0, false, -1, 0, {50}, {}, {}},
        {"repost first", 5, 1, false, -1, 1, {50}, {}, {}},
        {"nothing generated: the posting's rows", 6, 0, false, -1, 2, {}, {}, {QStringLiteral("Lipseste macheta de contare")}},
        {"failed posting stops", 7, 0, false, -1, 1, {}, {failed}, {}},
        {"failed repost stops", 7, 1, false, -1, 1, {}, {failed}, {}},
        {"hidden note not shown", 8, 0, false, -1, 0, {}, {}, {}},
        {"hidden note shown on request", 8, 0, true, -1, 0, {80}, {}, {}},
        {"two notes, cancelled", 9, 0, false, -1, 0, {}, {}, {}},
        {"two notes, second chosen", 9, 0, false, 1, 0, {92}, {}, {}},
    };
    // Note 80 has ShowNC 0, so it is shown only when the host asks for the note. Document 9 has
    // two visible notes, which leads to the picker: -1 cancels it, and 1 takes the second, 92.
    addNote(80, 8, 0);
    addNote(91, 9, 1);
    addNote(92, 9, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counter, messages and records are cleared for each case. The list of picks is not: it is
        // counted over the whole table at the end.
        postings = 0;
        messages.clear();
        NoteViewerStandIn::loaded().clear();
        m_host.shownRows.clear();
        m_host.noteRequested = c.noteRequested;
        m_host.pickAnswer = c.pickAnswer;
        m_dict->ShowDocumentAccountingNote(1, c.idDocument, QStringLiteral("FI"), c.repost);
        EXPECT_EQ(postings, c.expectedPostings);
        EXPECT_EQ(NoteViewerStandIn::loaded(), c.expectedNotes);
        EXPECT_EQ(messages, c.expectedMessages);
        EXPECT_EQ(m_host.shownRows, c.expectedShownRows);
        EXPECT_FALSE(programConnection().inTransaction());
    }
    // A posting with nothing to say: the plain answer.
    messages.clear();
    // Laid over the replacement above, which is still in force. It writes no note and returns no
    // rows, so the program has to fall back on its own message.
    StandInProcedure silent("_C_ContareDocInTran", [&](db::ProcCall&) {});
    m_dict->ShowDocumentAccountingNote(1, 10, QStringLiteral("FI"), 0);
    EXPECT_EQ(messages, QStringList{noNote});
    // The two are the cases of document 9, one cancelled and one answered. No other case may offer
    // two notes.
    EXPECT_EQ(m_host.picked.count(QStringLiteral("Alegeti nota contabila generata! (2)")), 2);
    // One viewer served every note shown, each read at its own location.
    EXPECT_EQ(NoteViewerStandIn::made(), 1);
    // With an empty list the next comparison would be 0 against 0 and prove nothing.
    ASSERT_FALSE(NoteViewerStandIn::locations().isEmpty());
    EXPECT_EQ(NoteViewerStandIn::locations().count(2), NoteViewerStandIn::locations().size());
}

// ------------------------------------------------------------------ reconnect

TEST_P(DictionaryTest, ReconnectMovesTheLocksOfTheLostSessionToTheNewOne)
{
    LoginPrompt prompt;
    prompt.ask = [](QString& u, QString& p) {
        u = QStringLiteral("admin");
        p = AdminPassword;
        return true;
    };
    SetLoginPrompt(prompt);
    ASSERT_TRUE(m_dict->Login());
    const int firstId = m_dict->IdConnection();
    EXPECT_NE(firstId, 0);
    EXPECT_EQ(m_host.lastIdConnection, firstId);
    const QString oldSession = programConnection().sessionId();
    // Locks a document in the first session, so that there is something to carry over. The names
    // include the "@" as the procedure declares them.
    db::Params lock;
    lock.set(QStringLiteral("@IdSpatiu"), 1);
    lock.set(QStringLiteral("@IdDocument"), 77);
    lock.set(QStringLiteral("@IsLock"), 1);
    programConnection().callProcedure(QStringLiteral("_LockDocument"), lock);

    m_dict->Reconnect();
    const QString newSession = programConnection().sessionId();
    // The checks below mean something only if the session has really changed, so the test stops
    // here if it has not.
    ASSERT_NE(newSession, oldSession);
    // The lock row now carries the id of the new session. Had it kept the old one, the user's own
    // document would be locked by a session that is gone.
    EXPECT_EQ(scalar(QStringLiteral("select SessionId from _DocumentLock where IdDocument = 77")).toString(), newSession);
    // The new session is registered with a row and id of its own, and still under user 1, without
    // a new login.
    EXPECT_NE(m_dict->IdConnection(), firstId);
    EXPECT_EQ(scalar(QStringLiteral("select IdUser from _ConnectedUsers where SessionId = '") + newSession +
                     QStringLiteral("'"))
                  .toInt(),
              1);
    // The new session's number reaches the host and the connected-users row.
    EXPECT_EQ(m_host.lastSpid, programConnection().sessionNumber());
    EXPECT_EQ(scalar(QStringLiteral("select SPID from _ConnectedUsers where SessionId = '") + newSession +
                     QStringLiteral("'"))
                  .toLongLong(),
              programConnection().sessionNumber());
    EXPECT_FALSE(m_host.terminated());

    // A connection that cannot come back ends the program.
    m_host.reopen = [] { throw std::runtime_error("down"); };
    QStringList seen;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        seen << m.text;
        return MessageButton::Ok;
    });
    m_dict->Reconnect();
    EXPECT_EQ(seen, QStringList{QStringLiteral("Nu se poate conecta la baza de date")});
    EXPECT_TRUE(m_host.terminated());
}

// ------------------------------------------------------------------ settings

TEST_P(DictionaryTest, SettingsMissingOrCorruptNameTheSetting)
{
    // GetInit insists on the setting and throws with its name, while GetInitDef puts the given
    // default in place of a missing one.
    EXPECT_EQ(m_dict->GetInit(QStringLiteral("HostIdFirma")), QStringLiteral("1"));
    EXPECT_EQ(m_dict->GetInitDef(QStringLiteral("Nu exista"), QStringLiteral("def")), QStringLiteral("def"));
    try {
        m_dict->GetInit(QStringLiteral("Lipsa"));
        FAIL();
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nu s-a putut lua valoarea pentru Lipsa !"));
    }
    // A value that is not a number must not pass for 0 or false. The error names the setting and
    // the text found, so that the row can be corrected.
    exec(QStringLiteral("update _Initializari set Valoare = 'unu' where Nume = 'IsHeadOffice'"));
    try {
        m_dict->IsHeadOffice();
        FAIL();
    } catch (const EQivException& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("IsHeadOffice")) && e.message().contains(QStringLiteral("unu")))
            << e.message().toStdString();
    }
    // The setting has more than two states: with 2 the site is no head office, but the head office
    // flag is to be ignored.
    exec(QStringLiteral("update _Initializari set Valoare = '2' where Nume = 'IsHeadOffice'"));
    EXPECT_FALSE(m_dict->IsHeadOffice());
    EXPECT_TRUE(m_dict->IgnoresHeadOfficeFlag());
    // Business objects reach the same answers through the service.
    EXPECT_TRUE(DictionaryIgnoresHeadOffice());
    // "N" is a stored value here and not the default, which is empty. It is also what switches the
    // picking lists off.
    EXPECT_EQ(DictionaryGetInitDef(QStringLiteral("TipPickingList"), QString()), QStringLiteral("N"));
    EXPECT_FALSE(m_dict->IsPickingListEnabled());
}

TEST_P(DictionaryTest, TypedConfigurationParameters)
{
    // A default-constructed QLocale copies the current default, which is kept here to be put back.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania)); // decimal separator ","
    // One row for each way of reading a value, with two odd ones: a type that is not known, and a
    // real number written with a comma.
    exec(QStringLiteral("insert into _ConfigurationParams (Name, Valoare, Tip) values "
                        "('Int', '42', 'ptInteger'), ('Str', 'abc', 'ptString'), ('BoolY', 'yes', 'ptBoolean'), "
                        "('BoolN', 'nu', 'ptBoolean'), ('Zi', '31/01/2024', 'ptDate'), ('Alt', 'x', 'ptAltceva'), "
                        "('Stricat', '0,05', 'ptReal')"));
    // The value is read as 0.05 although the decimal sign of the current locale is the comma, so
    // stored numbers do not depend on the user's settings.
    EXPECT_DOUBLE_EQ(m_dict->GetConfigurationParam(QStringLiteral("InvoicePermitedError")).toDouble(), 0.05);
    EXPECT_EQ(m_dict->GetConfigurationParam(QStringLiteral("Int")), QVariant(42));
    EXPECT_EQ(m_dict->GetConfigurationParam(QStringLiteral("Str")).toString(), QStringLiteral("abc"));
    EXPECT_EQ(m_dict->GetConfigurationParam(QStringLiteral("BoolY")), QVariant(true));
    EXPECT_EQ(m_dict->GetConfigurationParam(QStringLiteral("BoolN")), QVariant(false));
    EXPECT_EQ(m_dict->GetConfigurationParam(QStringLiteral("Zi")).toDate(), QDate(2024, 1, 31));
    // An unknown type gives an invalid QVariant and no exception, so a caller has to test isValid.
    EXPECT_FALSE(m_dict->GetConfigurationParam(QStringLiteral("Alt")).isValid());
    // Put back before the parts that may leave the test early, since the default locale holds for
    // the whole process.
    QLocale::setDefault(previous);
    try {
        m_dict->GetConfigurationParam(QStringLiteral("Stricat"));
        FAIL();
    } catch (const EQivException& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Stricat")) && e.message().contains(QStringLiteral("0,05")));
    }
    try {
        m_dict->GetConfigurationParam(QStringLiteral("Nimic"));
        FAIL();
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nu exista configurarea: Nimic"));
    }
    // Read once for the run.
    exec(QStringLiteral("update _ConfigurationParams set Valoare = '43' where Name = 'Int'"));
    // The table now says 43, but the value read before is kept. A change in the table is not seen
    // by a running program that has already read it.
    EXPECT_EQ(m_dict->GetConfigurationParam(QStringLiteral("Int")), QVariant(42));
}

TEST_P(DictionaryTest, ApplicationAndPersonalParameters)
{
    exec(QStringLiteral("insert into _AppParam (Cod, Valoare, ValoareMin, ValoareMax) values "
                        "('EMAIL_ATTACH_PATH', 'v', '/tmp/min', '/tmp/max')"));
    // Code and column name are both accepted in another case: "email_attach_path" finds the
    // upper-case row and "val" its Valoare column.
    EXPECT_EQ(m_dict->GetAppParam(QStringLiteral("email_attach_path"), QStringLiteral("val"), 0), QVariant(QStringLiteral("v")));
    EXPECT_EQ(m_dict->GetAppParam(QStringLiteral("EMAIL_ATTACH_PATH"), QStringLiteral("valmin"), 0),
              QVariant(QStringLiteral("/tmp/min")));
    EXPECT_EQ(m_dict->GetAppParam(QStringLiteral("EMAIL_ATTACH_PATH"), QStringLiteral("VALMAX"), 0),
              QVariant(QStringLiteral("/tmp/max")));
    // The row exists, but the column asked for is not one of the three known names, so the default
    // comes back with its own type, here a number.
    EXPECT_EQ(m_dict->GetAppParam(QStringLiteral("EMAIL_ATTACH_PATH"), QStringLiteral("Descriere"), 7), QVariant(7));
    EXPECT_EQ(m_dict->GetAppParam(QStringLiteral("NU_EXISTA"), QStringLiteral("VAL"), QStringLiteral("d")),
              QVariant(QStringLiteral("d")));

    // The parameters are stored for this id; no login is needed for reading or writing them.
    m_dict->UserId = 1;
    EXPECT_EQ(m_dict->GetPersonalParam(QStringLiteral("C_Luna"), QStringLiteral("def")), QStringLiteral("def"));
    m_dict->SetPersonalParam(QStringLiteral("C_Luna"), QStringLiteral("5"));
    // A second write replaces the value of the first.
    m_dict->SetPersonalParam(QStringLiteral("C_Luna"), QStringLiteral("6"));
    EXPECT_EQ(m_dict->GetPersonalParam(QStringLiteral("C_Luna"), QStringLiteral("def")), QStringLiteral("6"));
    m_dict->UserId = 2; // per person
    EXPECT_EQ(m_dict->GetPersonalParam(QStringLiteral("C_Luna"), QStringLiteral("def")), QStringLiteral("def"));
}

TEST_P(DictionaryTest, ExchangeRatesAndPeriods)
{
    // The euro with one rate only (the demo's own rates go first).
    exec(QStringLiteral("delete from _CursValutar where IdValuta = 2"));
    exec(QStringLiteral("delete from _Valuta where IdValuta = 2"));
    exec(QStringLiteral("insert into _Valuta (IdValuta, Nume) values (2, 'EUR')"));
    exec(QStringLiteral("insert into _CursValutar (IdValuta, Data, Curs) values (2, '2024-03-01 00:00:00.000', 4.9712)"));
    // There is no rate for 4 March, so the last one before it, of 1 March, applies. The status
    // panel shows the date of the rate and not the day asked for.
    const double rate = m_dict->GetExchangeRate(2, QDateTime(QDate(2024, 3, 4), QTime(15, 0)));
    EXPECT_DOUBLE_EQ(rate, 4.9712);
    EXPECT_EQ(m_host.statusPanel(5), QStringLiteral("Data curs: 01/03/2024"));
    try {
        // The day before the first rate has nothing to fall back on. The error names the currency,
        // and the panel tells that no rate was found.
        m_dict->GetExchangeRate(2, QDateTime(QDate(2024, 2, 29), QTime()));
        FAIL() << "a missing rate was taken as 1";
    } catch (const EQivException& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("EUR"))) << e.message().toStdString();
    }
    EXPECT_EQ(m_host.statusPanel(5), QStringLiteral("Nu s-a gasit cursul!"));
    // The last argument allows a missing rate: the result is then 1.0 instead of an exception, so
    // it suits callers that can live with that value.
    EXPECT_DOUBLE_EQ(m_dict->GetExchangeRate(2, QDateTime(QDate(2024, 2, 29), QTime()), true), 1.0);
    EXPECT_EQ(m_dict->GetRonCurrencyId(), 1);
    EXPECT_EQ(m_dict->GetCurrencyName(2), QStringLiteral("EUR"));

    const QDate today = programConnection().serverTime().date();
    const QDateTime now(today, QTime(10, 0));
    EXPECT_TRUE(m_dict->IsPeriodOpen(now));
    EXPECT_NO_THROW(m_dict->CheckPeriodOpen(now));
    EXPECT_FALSE(m_dict->IsPeriodOpen(QDateTime(QDate(1990, 1, 1), QTime())));
    // Closes every period, so the one around today is closed as well. Both checks must refuse it,
    // though they ask in different ways.
    exec(QStringLiteral("update _C_AccountPeriod set IsOperationalClosed = 1, State = 2"));
    EXPECT_THROW(m_dict->CheckPeriodNotClosed(now), EQivException);
    EXPECT_THROW(m_dict->CheckPeriodOpen(now), EQivException);

    EXPECT_TRUE(m_dict->IsHostFirmVatPayer(now));
    // The flag is read again for each question: the answer changes at once for the same moment.
    exec(QStringLiteral("update _FirmaXPerioada set IsNeplatitorTVA = 1"));
    EXPECT_FALSE(m_dict->IsHostFirmVatPayer(now));
}

// Counts the rows a statement reads: a condition that calls the server
// function pv_test_read() counts every call. The function is made here for
// the engine of the connection (a test aid, not part of the schema).
class ReadCounter {
public:
    // There are two ways to count. In SQLite the function is C++ code that adds to m_calls; on the
    // other engine it is an SQL function that adds to a row of TestReads, because the server
    // cannot reach this object.
    explicit ReadCounter(db::Connection& con) : m_con(con)
    {
        if (con.engine() == db::Engine::SQLite) {
            // The driver's handle is a QVariant that holds a sqlite3 pointer. constData gives the
            // address of that pointer, hence the cast to a pointer to a pointer and the one
            // dereference.
            m_sqlite = *static_cast<sqlite3* const*>(con.database().driver()->handle().constData());
            // The address of m_calls is passed as user data and comes back in countCall. The
            // object therefore has to stay where it is as long as the function is registered.
            sqlite3_create_function_v2(m_sqlite, "pv_test_read", 0, SQLITE_UTF8, &m_calls, &countCall, nullptr,
                                       nullptr, nullptr);
            return;
        }
        con.executeDirect(QStringLiteral("create table if not exists TestReads (N integer)"));
        con.executeDirect(QStringLiteral("delete from TestReads"));
        // The counter needs exactly one row: the function updates it, and without a row the count
        // would have nothing to read. Rows of an earlier counter are deleted first.
        con.executeDirect(QStringLiteral("insert into TestReads (N) values (0)"));
        con.executeDirect(QStringLiteral("create or replace function pv_test_read() returns integer language sql "
                                         "volatile as 'update TestReads set N = N + 1; select 1'"));
    }
    ~ReadCounter()
    {
        // Registering the name with null functions removes it from SQLite. This must happen before
        // the object goes, since the connection would otherwise keep the address of m_calls.
        if (m_sqlite)
            sqlite3_create_function_v2(m_sqlite, "pv_test_read", 0, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr,
                                       nullptr);
    }
    int calls() { return m_sqlite ? m_calls : m_con.scalar(QStringLiteral("select N from TestReads")).toInt(); }

private:
    static void countCall(sqlite3_context* ctx, int, sqlite3_value**)
    {
        // Adds one for each call and returns 1, so the condition "= 1" holds for every row and
        // counting filters nothing out.
        ++*static_cast<int*>(sqlite3_user_data(ctx));
        sqlite3_result_int(ctx, 1);
    }
    db::Connection& m_con;
    sqlite3* m_sqlite = nullptr;
    int m_calls = 0;
};

// An attribute's list is read into memory once when it is first used, and
// never again for later texts.
TEST_P(DictionaryTest, AttributeLookupReadsItsListOnce)
{
    // The counter must be there before the view, whose condition names the function.
    ReadCounter reads(programConnection());
    // The list's table is a view that counts its reads (a list's own
    // condition takes no function call).
    exec(QStringLiteral("create view TestFirmaReads as select IdFirma, Nume from _Firma where pv_test_read() = 1"));
    exec(QStringLiteral("insert into _AttributeParam (IdAttributeParam, Name, LookupTable, LookupField, KeyField, "
                        "OrderField) values (3, 'Firma', 'TestFirmaReads', 'Nume', 'IdFirma', 'Nume')"));
    // What one reading of the list costs.
    int before = reads.calls();
    programConnection().select(QStringLiteral("select IdFirma , Nume from TestFirmaReads order by  Nume"));
    // The cost of one reading is measured and not assumed, because the engine decides how often it
    // evaluates the condition.
    const int once = reads.calls() - before;
    // If the function were not called at all, the comparisons below would be 0 against 0 and would
    // pass without proof.
    ASSERT_GT(once, 0);

    before = reads.calls();
    QString text;
    m_dict->GetAttributeValueText(1, QStringLiteral("3"), nullptr, text);
    EXPECT_EQ(text, QStringLiteral("Porvento Demo SRL"));
    EXPECT_EQ(reads.calls() - before, once);
    m_dict->GetAttributeValueText(1, QStringLiteral("3"), nullptr, text);
    EXPECT_EQ(text, QStringLiteral("Porvento Demo SRL"));
    // The difference is still that of one reading after the second text, so the second lookup was
    // answered from memory.
    EXPECT_EQ(reads.calls() - before, once);
}

TEST_P(DictionaryTest, AttributeTextsAndDocumentServices)
{
    exec(QStringLiteral("insert into _AttributeParam (IdAttributeParam, Name, LookupTable, LookupField, KeyField, "
                        "OrderField, WhereClause) values (1, 'Firma', '_Firma', 'Nume', 'IdFirma', 'Nume', 'IsActiv = 1')"));
    QString text;
    // The first argument is the key looked for in the list, the second the attribute's id as text.
    // With attribute 1, key 1 finds the firm's name and key 99 gives empty text, without an error.
    m_dict->GetAttributeValueText(1, QStringLiteral("1"), nullptr, text);
    EXPECT_EQ(text, QStringLiteral("Porvento Demo SRL"));
    m_dict->GetAttributeValueText(99, QStringLiteral("1"), nullptr, text);
    EXPECT_EQ(text, QString());
    ASSERT_NE(m_dict->FindLookupQuery(QStringLiteral("1")), nullptr);
    EXPECT_TRUE(m_dict->FindLookupQuery(QStringLiteral("1"))->IsLookupField);
    // A key that is not a number has no lookup.
    m_dict->GetAttributeValueText(1, QStringLiteral("abc"), nullptr, text);
    EXPECT_EQ(text, QString());
    // For such a text the result is still an object, with no dataset in it. Callers must test
    // DataSet and not the returned pointer alone.
    EXPECT_EQ(m_dict->FindLookupQuery(QStringLiteral("abc"))->DataSet, nullptr);

    // A tree: key, tree key, text and the parent coalesced to 0 under its own name.
    exec(QStringLiteral("insert into _AttributeParam (IdAttributeParam, Name, IsTree, LookupTable, LookupField, "
                        "KeyField, ParentId, TreeKey) values (2, 'Loc', 1, '_PunctLucruPropriu', 'Nume', 'IdSpatiu', "
                        "'IdPunctLucru', 'NumeDB')"));
    m_dict->GetAttributeValueText(1, QStringLiteral("2"), nullptr, text);
    EXPECT_EQ(text, QStringLiteral("Sediu central"));
    TLookupQuery* tree = m_dict->FindLookupQuery(QStringLiteral("2"));
    ASSERT_TRUE(tree && tree->IsTree && tree->DataSet);
    QStringList names;
    // The names are compared in lower case because the engines spell unquoted names differently.
    // Their order is checked along with them: key, tree key, text, parent.
    for (ds::Field* f : tree->DataSet->fields())
        names << f->fieldName().toLower();
    EXPECT_EQ(names, (QStringList{QStringLiteral("idspatiu"), QStringLiteral("numedb"), QStringLiteral("nume"),
                                  QStringLiteral("idpunctlucru")}));
    // asInteger could also give 0 for NULL, so the check for a real value beside it is what shows
    // that the parent was replaced in the query.
    EXPECT_EQ(tree->DataSet->fieldByName(QStringLiteral("IdPunctLucru"))->asInteger(), 0);
    EXPECT_FALSE(tree->DataSet->fieldByName(QStringLiteral("IdPunctLucru"))->isNull());

    m_dict->QueueEmail(QStringLiteral("a@b.ro"), QStringLiteral("Text"), QStringLiteral("Subiect"),
                       QStringLiteral("f1.pdf;f2.pdf"), QStringLiteral("Profil"), QStringLiteral("cc@b.ro"), QString());
    // The list of attachments is stored as one text with its separators, not as one row for each
    // file.
    EXPECT_EQ(scalar(QStringLiteral("select Attachment from _Alert_Mail where email = 'a@b.ro'")).toString(),
              QStringLiteral("f1.pdf;f2.pdf"));

    try {
        // No viewer class is registered in this test, so showing a note directly ends in the
        // error.
        m_dict->ShowAccountingNote(5);
        FAIL();
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nu exista initializata forma!"));
    }
    // Without accounting nothing happens, even for a repost.
    exec(QStringLiteral("update _Initializari set Valoare = '1' where Nume = 'Fara contabilitate'"));
    // The last argument asks for a new posting, which would be refused or queued with accounting
    // in use. With the setting at 1 the call returns before that.
    EXPECT_NO_THROW(m_dict->ShowDocumentAccountingNote(1, 1, QStringLiteral("FI"), 1));
}

// Tests written with TEST_P run only once they are instantiated, so a new fixture of this kind
// needs a line like this one.
PV_INSTANTIATE_DB_TEST(DictionaryTest);

} // namespace

#include "DictionaryTest.moc"
