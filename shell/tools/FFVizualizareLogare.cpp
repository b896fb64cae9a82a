/*
 * Shows who was connected in a period, which tables each connection changed, the audited old and
 * new values, its security changes and the logged errors. Each grid has a result set behind it,
 * and handlers use the grid's current row as an index into that set, so both must be filled
 * together. Control flows downwards: a new user row clears the entries, a new entry clears its
 * modifications, and the "Automat" boxes decide whether the next level loads at once. An error
 * number can also be the start, leading back to its connection and the entries around it. On
 * PostgreSQL a live session can be ended from here.
 */
#include "shell/tools/FFVizualizareLogare.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "database/ChangeLog.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Connection.h"
#include "shell/ActionCatalogue.h"
#include "shell/tools/SqlCatalogue.h"

namespace pv {

namespace {

// Both the text shown and the value KillSelected compares against, so a changed wording must stay
// in this one constant.
const QString LiveStatus = QStringLiteral("LIVE");
const QString GoneStatus = QStringLiteral(" disconected ");

// A null time gives an empty text; otherwise the result has 19 characters, as in "2024-05-10
// 08:30:00", which is the width declared for the "LoginTime" column in fillUsers.
QString loginTimeText(const QVariant& v)
{
    return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Deliberately open-ended: callers append their own where and order by, so the trailing space is
// needed. The left join keeps connections whose user has no person record; their name is then
// null.
const QString UsersSql = QStringLiteral(
    "select cu.IdConnection, cu.IdUser, cu.SPID, cu.SessionId, cu.Login_time, cu.HostName, p.Nume "
    "from _ConnectedUsers cu left join _Persoana p on p.IdPersoana = cu.IdUser ");

// The columns of every audit table, named as the database declares them
// (PostgreSQL would give them in lower case).
const QString AuditRowsSql = QStringLiteral(
    "select idLog as \"idLog\", Data as \"Data\", Utilizator as \"Utilizator\", Operatie as \"Operatie\", "
    "Cheie as \"Cheie\", ValoriVechi as \"ValoriVechi\", ValoriNoi as \"ValoriNoi\", "
    "IdUtilizator as \"IdUtilizator\" from %1 where idLog = :id");

} // namespace

const QStringList& TFFVizualizareLogare::AuditedTables()
{
    // The tables of the database's change log; their audit tables are
    // LOG<name>. A name outside this list is never read.
    return database::ChangeLogTables();
}

TFFVizualizareLogare::TFFVizualizareLogare(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFVizualizareLogare"));
    setWindowTitle(QStringLiteral("Vizualizare logari"));
    DesignFormStyle = TFormStyle::fsMDIChild;

    // Grids are read-only with one whole row selected, because the handlers work from the current
    // row alone, whichever cell was clicked.
    auto grid = [this](const char* name) {
        auto* g = new QTableWidget(this);
        g->setObjectName(QString::fromLatin1(name));
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        return g;
    };
    // The handler is copied into the connection, so it outlives this constructor. Running it
    // through RunShowingErrors gives every button made here the same treatment of errors.
    auto button = [this](const char* name, const QString& text, std::function<void()> handler) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, [handler] { RunShowingErrors(handler); });
        return b;
    };
    dtStart = new QDateEdit(this);
    dtStart->setObjectName(QStringLiteral("dtStart"));
    dtStart->setCalendarPopup(true);
    dtFinish = new QDateEdit(this);
    dtFinish->setObjectName(QStringLiteral("dtFinish"));
    dtFinish->setCalendarPopup(true);
    edtIdEroare = new QLineEdit(this);
    edtIdEroare->setObjectName(QStringLiteral("edtIdEroare"));
    grdUsers = grid("grdUsers");
    grdTables = grid("grdTables");
    grdModifications = grid("grdModifications");
    grdErrors = grid("grdErrors");
    grdSecurity = grid("grdSecurity");
    chkAutoTables = new QCheckBox(QStringLiteral("Automat"), this);
    chkAutoModifications = new QCheckBox(QStringLiteral("Automat"), this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("de la"), this));
    top->addWidget(dtStart);
    top->addWidget(new QLabel(QStringLiteral("pana la"), this));
    top->addWidget(dtFinish);
    top->addWidget(button("btnFilteaza", QStringLiteral("Filteaza"), [this] { FilterPeriod(); }));
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("Id eroare"), this));
    top->addWidget(edtIdEroare);
    top->addWidget(button("btnCautaEroare", QStringLiteral("Cauta eroare"), [this] { SearchErrorClick(); }));
    top->addWidget(button("btnRezolvat", QStringLiteral("Rezolvat"), [this] { MarkSolvedClick(); }));
    top->addWidget(button("btnAlegeEroare", QStringLiteral("Alege eroare"), [this] { ChooseErrorClick(); }));
    top->addStretch(1);

    auto panel = [this](const QString& title, QWidget* content, QWidget* extra1, QWidget* extra2) {
        auto* box = new QGroupBox(title, this);
        auto* l = new QVBoxLayout(box);
        if (extra1 || extra2) {
            auto* bar = new QHBoxLayout;
            if (extra1)
                bar->addWidget(extra1);
            if (extra2)
                bar->addWidget(extra2);
            bar->addStretch(1);
            l->addLayout(bar);
        }
        l->addWidget(content);
        return box;
    };
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(panel(QStringLiteral("Utilizatori conectati"), grdUsers, nullptr, nullptr));
    split->addWidget(panel(QStringLiteral("Tabele modificate"), grdTables,
                           button("btnFiltreazaTabele", QStringLiteral("Filtreaza"), [this] { FilterTables(); }),
                           chkAutoTables));
    split->addWidget(panel(QStringLiteral("Modificari tabela"), grdModifications,
                           button("btnFiltreazaModificari", QStringLiteral("Filtreaza"),
                                  [this] { FilterModifications(); }),
                           chkAutoModifications));
    split->addWidget(panel(QStringLiteral("Audit securitate"), grdSecurity, nullptr, nullptr));
    split->addWidget(panel(QStringLiteral("Erori"), grdErrors, nullptr, nullptr));
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(split, 1);

    // The signal also comes when only the column changes; comparing rows avoids running the
    // queries again while the user moves sideways.
    connect(grdUsers, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous)
            usersScrolled();
    });
    connect(grdTables, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous)
            entriesScrolled();
    });
    // The grid does not show the error's number, so it is taken from the result set at the same
    // row. The sorting of the grid must therefore stay that of the query.
    connect(grdErrors, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 0 && row < Errors.rowCount())
            RunShowingErrors([this, row] { SearchError(Errors.value(row, QStringLiteral("Id")).toInt()); });
    });
    // "KILL IT :)" in the popup of the grids.
    auto* kill = new QAction(QStringLiteral("KILL IT :)"), this);
    kill->setObjectName(QStringLiteral("KILLIT1"));
    connect(kill, &QAction::triggered, this, [this] { RunShowingErrors([this] { KillSelected(); }); });
    // One action serves both grids, yet KillSelected always reads the current row of the users
    // grid, also when the menu was opened over the table entries.
    for (QTableWidget* g : {grdUsers, grdTables}) {
        g->setContextMenuPolicy(Qt::ActionsContextMenu);
        g->addAction(kill);
    }
}

// The filter reads both dates as midnight, so the end is set to tomorrow to take in all of today.
// Opened on 10 May, the period runs from 9 May 00:00 to 11 May 00:00.
void TFFVizualizareLogare::FormCreate()
{
    TFFBaseForm::FormCreate();
    const QDate today = QDate::currentDate();
    dtStart->setDate(today.addDays(-1));
    dtFinish->setDate(today.addDays(1));
}

// An empty column list means every column of the result, in its order. A requested column the
// result lacks gets index -1 and shows as empty cells under its title. Signals are blocked
// throughout, so filling a grid and choosing its first row never starts the scroll handlers;
// callers that need the dependent grids refreshed must do it themselves.
void TFFVizualizareLogare::fillGrid(QTableWidget* grid, const db::ResultSet& rows, const QStringList& columns)
{
    const QSignalBlocker block(grid);
    grid->clear();
    QList<int> indexes;
    QStringList titles;
    if (columns.isEmpty()) {
        for (int i = 0; i < rows.columnCount(); ++i) {
            indexes << i;
            titles << rows.columns[i].name;
        }
    } else {
        for (const QString& c : columns) {
            indexes << rows.columnIndex(c);
            titles << c;
        }
    }
    grid->setColumnCount(int(indexes.size()));
    grid->setHorizontalHeaderLabels(titles);
    grid->setRowCount(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < indexes.size(); ++c) {
            const QVariant v = indexes[c] >= 0 ? rows.rows[r][indexes[c]] : QVariant();
            grid->setItem(r, c, new QTableWidgetItem(v.toString()));
        }
    // A filled grid starts on row 0, so code that runs next finds a usable current row; an empty
    // one has none, and the callers' range checks catch that.
    if (rows.rowCount() > 0)
        grid->setCurrentCell(0, 0);
}

// Takes the connections as read and adds two computed columns. The set of live sessions is fetched
// once and then looked up for each row. The rows must contain "SessionId" and "Login_time", since
// their indexes are used unchecked.
void TFFVizualizareLogare::fillUsers(const db::ResultSet& rows)
{
    db::Connection& con = RequireProgramConnection();
    const QSet<QString> live = sqltools::liveSessions(con);
    ConnectedUsers = rows;
    ConnectedUsers.columns.append({QStringLiteral("LoginTime"), db::FieldType::String, 19});
    ConnectedUsers.columns.append({QStringLiteral("Status"), db::FieldType::String, 20});
    const int sessionAt = rows.columnIndex(QStringLiteral("SessionId"));
    const int loginAt = rows.columnIndex(QStringLiteral("Login_time"));
    for (auto& row : ConnectedUsers.rows) {
        const bool isLive = live.contains(row[sessionAt].toString());
        // Values are appended in the order in which the columns were declared above, first the
        // time and then the status; swapping either pair alone would mix them up.
        row.append(loginTimeText(row[loginAt]));
        row.append(isLive ? LiveStatus : GoneStatus);
    }
    // While this flag is up, usersScrolled refreshes the security list and stops there, so the
    // table entries already loaded survive. SearchError depends on that, having filled them before
    // it comes here.
    m_suppress = true;
    fillGrid(grdUsers, ConnectedUsers,
             {QStringLiteral("Nume"), QStringLiteral("Login_time"), QStringLiteral("Status")});
    m_suppress = false;
    fillSecurity();
}

void TFFVizualizareLogare::fillSecurity()
{
    // The changes of users, groups and rights the selected connection made
    // (the security audit the database writes for them).
    const int row = grdUsers->currentRow();
    // Reset before the row is checked, so with no connection selected the grid is emptied instead
    // of keeping the previous connection's changes.
    SecurityChanges = db::ResultSet();
    if (row >= 0 && row < ConnectedUsers.rowCount())
        SecurityChanges = RequireProgramConnection().select(
            QStringLiteral("select S.IdAudit as \"IdAudit\", S.Data as \"Data\", P.Nume as \"Utilizator\", "
                           "S.Tabel as \"Tabel\", S.Operatie as \"Operatie\", S.Cheie as \"Cheie\", "
                           "S.Valori as \"Valori\" "
                           "from _AuditSecuritate S left join _Persoana P on P.IdPersoana = S.IdUtilizator "
                           "where S.SessionId = :SessionId order by S.IdAudit"),
            db::params({{QStringLiteral("SessionId"), ConnectedUsers.value(row, QStringLiteral("SessionId"))}}));
    fillGrid(grdSecurity, SecurityChanges, {});
}

// Reads connections and errors for the same period. Both bounds are included but stand at
// midnight: with 10 May as the end, an entry of 10 May 00:00:00 is found and one of 09:00 that day
// is not.
void TFFVizualizareLogare::FilterPeriod()
{
    db::Connection& con = RequireProgramConnection();
    const QDateTime start(dtStart->date(), QTime(0, 0));
    const QDateTime finish(dtFinish->date(), QTime(0, 0));
    const db::Params period =
        db::params({{QStringLiteral("Start"), start}, {QStringLiteral("Finish"), finish}});
    fillUsers(con.select(UsersSql + QStringLiteral("where cu.Login_time between :Start and :Finish "
                                                   "order by cu.Login_time"),
                         period));
    Errors = con.select(QStringLiteral("select Id, TableName, data, SPID, SessionId from LOG_LOG "
                                       "where TableName like 'Error:%' and data between :Start and :Finish "
                                       "order by Id desc"),
                        period);
    fillGrid(grdErrors, Errors, {QStringLiteral("TableName"), QStringLiteral("data")});
    // Called by hand because fillGrid blocks the signal that would bring it about; without it the
    // lower grids would still describe the connection selected before.
    usersScrolled();
}

// Moving the current cell raises the grid's signal, which loads what depends on the row. Choosing
// the row that is already current therefore reloads nothing.
void TFFVizualizareLogare::SelectUser(int row)
{
    grdUsers->setCurrentCell(row, 0);
}

void TFFVizualizareLogare::SelectTable(int row)
{
    grdTables->setCurrentCell(row, 0);
}

// The old entries are dropped before anything new is read, so one connection's entries never stand
// under another. With "Automat" checked FilterTables goes on to entriesScrolled itself, hence the
// call only in the other branch.
void TFFVizualizareLogare::usersScrolled()
{
    fillSecurity();
    if (m_suppress)
        return;
    ModifiedTables = db::ResultSet();
    fillGrid(grdTables, ModifiedTables, {});
    if (chkAutoTables->isChecked())
        FilterTables();
    else
        entriesScrolled();
}

// Clears the modifications first, so that without "Automat" the grid stays empty until the user
// asks, instead of showing those of another entry.
void TFFVizualizareLogare::entriesScrolled()
{
    TableModifications = db::ResultSet();
    fillGrid(grdModifications, TableModifications, {});
    if (chkAutoModifications->isChecked())
        FilterModifications();
}

// Loads by session identity and not by SPID, though SPID is read as well. Without a valid
// connection row it returns and leaves the grids as they are.
void TFFVizualizareLogare::FilterTables()
{
    const int row = grdUsers->currentRow();
    if (row < 0 || row >= ConnectedUsers.rowCount())
        return;
    // The entries of that connection: its session identity names them.
    ModifiedTables = RequireProgramConnection().select(
        QStringLiteral("select Id, TableName, data, SPID, SessionId from LOG_LOG where SessionId = :SessionId "
                       "order by Id"),
        db::params({{QStringLiteral("SessionId"), ConnectedUsers.value(row, QStringLiteral("SessionId"))}}));
    fillGrid(grdTables, ModifiedTables, {QStringLiteral("Id"), QStringLiteral("TableName")});
    entriesScrolled();
}

void TFFVizualizareLogare::FilterModifications()
{
    const int row = grdTables->currentRow();
    if (row < 0 || row >= ModifiedTables.rowCount())
        return;
    const QString name = ModifiedTables.value(row, QStringLiteral("TableName")).toString();
    QString audited;
    // Case is ignored in the comparison, but the name kept is the list's own spelling, not the
    // logged one. It becomes part of the SQL text, where a table name cannot be a bound parameter,
    // so only names from the list may get there.
    for (const QString& t : AuditedTables())
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            audited = t;
    TableModifications = db::ResultSet();
    // An error entry, or a name outside the list, has no audit rows.
    if (!audited.isEmpty()) {
        db::Connection& con = RequireProgramConnection();
        // An audit table that is absent or cannot be read is shown as an empty grid, not as an
        // error. Only database errors are caught; others pass to the caller.
        try {
            const QString table = QStringLiteral("LOG") + audited;
            if (con.tableExists(table))
                TableModifications = con.select(AuditRowsSql.arg(table),
                                                db::params({{QStringLiteral("id"),
                                                             ModifiedTables.value(row, QStringLiteral("Id"))}}));
        } catch (const db::DbError&) {
            TableModifications = db::ResultSet();
        }
    }
    fillGrid(grdModifications, TableModifications, {});
}

// Surrounding blanks are ignored, so " 42 " gives 42. Empty text, "4a" or a number too large for
// an int shows the warning and answers false, and callers must then not use the id.
bool TFFVizualizareLogare::idFromEdit(int& id)
{
    bool ok = false;
    id = edtIdEroare->text().trimmed().toInt(&ok);
    if (!ok)
        ShowMessage(QStringLiteral("Introduceti un Id numeric!"), MessageKind::Warning);
    return ok;
}

void TFFVizualizareLogare::SearchErrorClick()
{
    int id = 0;
    if (idFromEdit(id))
        SearchError(id);
}

// Works backwards from an error: its session first, then the neighbouring entries, then the
// connection. For error 100 the entries 90 to 110 are read, less those other connections wrote in
// between.
void TFFVizualizareLogare::SearchError(int Id)
{
    db::Connection& con = RequireProgramConnection();
    const QVariant session =
        con.scalar(QStringLiteral("select SessionId from LOG_LOG where Id = :Id"), db::params({{QStringLiteral("Id"), Id}}));
    // The entries within 10 of the error written by the same connection.
    ModifiedTables = con.select(
        QStringLiteral("select Id, TableName, data, SPID, SessionId from LOG_LOG "
                       "where Id between :Low and :High and SessionId = :SessionId order by Id"),
        db::params({{QStringLiteral("Low"), Id - 10}, {QStringLiteral("High"), Id + 10},
                    {QStringLiteral("SessionId"), session}}));
    fillGrid(grdTables, ModifiedTables, {QStringLiteral("Id"), QStringLiteral("TableName")});
    for (int r = 0; r < ModifiedTables.rowCount(); ++r)
        if (ModifiedTables.value(r, QStringLiteral("Id")).toInt() == Id) {
            // Row 0 is current after the filling, so the error's own row is chosen here. The
            // blocker holds back the handler, which would load modifications now and again at the
            // end.
            const QSignalBlocker block(grdTables);
            grdTables->setCurrentCell(r, 0);
        }
    // The connection that wrote it, without reloading the entries.
    fillUsers(con.select(UsersSql + QStringLiteral("where cu.SessionId = :SessionId order by cu.Login_time"),
                         db::params({{QStringLiteral("SessionId"), session}})));
    // Runs once, after the right entry is current, so the modifications belong to the error
    // searched for.
    entriesScrolled();
}

// Setting the flag to 0 takes the entry out of the list ChooseErrorClick offers, which reads only
// flag 1. The entry itself stays in the log, and a number that does not exist changes nothing.
void TFFVizualizareLogare::MarkSolvedClick()
{
    int id = 0;
    if (!idFromEdit(id))
        return;
    RequireProgramConnection().execute(QStringLiteral("update LOG_LOG set Flag = 0 where Id = :Id"),
                                       db::params({{QStringLiteral("Id"), id}}));
}

void TFFVizualizareLogare::ChooseErrorClick()
{
    const db::ResultSet rows = RequireProgramConnection().select(
        QStringLiteral("select Id, TableName as Eroare, data from LOG_LOG where Flag = 1 order by Id desc"));
    // The picker works on a dataset, so the rows are copied into one in memory. Values are added
    // by position, so these field definitions must keep the order of the select's columns.
    ds::DataSet data;
    data.addFieldDef(QStringLiteral("Id"), db::FieldType::Integer, 0);
    data.addFieldDef(QStringLiteral("Eroare"), db::FieldType::String, 1000);
    data.addFieldDef(QStringLiteral("data"), db::FieldType::DateTime, 0);
    data.createDataSet();
    for (const auto& row : rows.rows)
        data.appendRecord(QVariantList(row.begin(), row.end()));
    data.first();
    // The picked row is the dataset's current record when the dialog closes. Only its number is
    // put in the edit box; searching or marking it solved remains a separate click.
    if (PickFromDataSet(&data, this, QStringLiteral("Alege eroarea")) == QDialog::Accepted && !data.isEmpty())
        edtIdEroare->setText(data.fieldByName(QStringLiteral("Id"))->asString());
}

// Answers true only when the server reports the session ended. No selection, a session not live, a
// refused question or an unreadable identity answer false, while a missing right, another database
// engine or the user's own session raises an error. These checks come before the question, so the
// user confirms only what can be tried.
bool TFFVizualizareLogare::KillSelected()
{
    const int row = grdUsers->currentRow();
    if (row < 0 || row >= ConnectedUsers.rowCount())
        return false;
    if (ConnectedUsers.value(row, QStringLiteral("Status")).toString() != LiveStatus)
        return false;
    // Ending another user's session is a change: the log viewer's right at
    // "Modificare" or above, checked now (who may only look, only looks).
    if (ActionRightLevel(LogViewerTag) < 1)
        RaiseError(QStringLiteral("Nu aveti dreptul de a inchide conexiuni!"));
    db::Connection& con = RequireProgramConnection();
    if (con.engine() != db::Engine::PostgreSQL)
        RaiseError(QStringLiteral("Conexiunile unei baze de date SQLite nu pot fi inchise de aici!"));
    const QString session = ConnectedUsers.value(row, QStringLiteral("SessionId")).toString();
    if (session == con.sessionId())
        RaiseError(QStringLiteral("Nu puteti inchide propria conexiune!"));
    if (ShowMessage(QStringLiteral("Are you sure? :)"), MessageKind::Confirmation, MessageButtons::YesNo)
        != MessageButton::Yes)
        return false;
    // Exactly that backend: its number and its start, as the session names
    // them (a number reused by a later backend is another session). The
    // call waits until the backend is gone, so that the list read next
    // shows it gone.
    const QStringList parts = session.split(u':');
    // The identity must have three parts; the second is the process number and the third its start
    // in microseconds. From "x:4321:12500000" the query looks for process 4321 started 12.5
    // seconds after the epoch.
    if (parts.size() != 3)
        return false;
    // The wait lasts at most 5000 milliseconds, and running out of time answers false. If the
    // process is gone or its start differs, the where clause matches no row and nothing is ended.
    const QVariant ended = con.scalar(
        QStringLiteral("select pg_terminate_backend(pid, 5000) from pg_stat_activity where pid = :pid "
                       "and datname = current_database() "
                       "and cast(extract(epoch from backend_start) * 1000000 as bigint) = :start"),
        db::params({{QStringLiteral("pid"), parts[1].toLongLong()}, {QStringLiteral("start"), parts[2].toLongLong()}}));
    // Rereads the lists whether or not the session ended, and replaces the result sets, so nothing
    // after this may rely on the row number taken at the top.
    FilterPeriod();
    return ended.toBool();
}

} // namespace pv

#include "moc_FFVizualizareLogare.cpp"
