#include "platform/db/Connection.h"
#include "platform/db/BufferedRows.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/db/FileLocks.h"
#include "platform/db/Procedures.h"
#include "platform/db/SqlScanner.h"
#include "platform/db/Statement.h"
#include "platform/db/TransactionScope.h"

#include <libpq-fe.h>
#include <sqlite3.h>

namespace pv::db {

namespace {

// upper() of SQLite folds the ASCII letters only, so a list filter's
// condition UPPER(Nume) LIKE 'ȘTEFAN%' missed "ștefan" on SQLite while
// PostgreSQL, which folds by the database's Unicode locale, found it. The
// connection replaces it with a Unicode-aware one; text that is all ASCII
// (most of it) is folded byte by byte, without a round trip through
// QString. lower() stays the engine's: unique indexes are built on it, and
// an index built with one folding and read with another gives wrong rows.
void sqliteUnicodeUpper(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (!text) {
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
            sqlite3_result_null(ctx);
        else
            sqlite3_result_error_nomem(ctx);
        return;
    }
    const int size = sqlite3_value_bytes(argv[0]);
    bool ascii = true;
    for (int i = 0; i < size && ascii; ++i)
        ascii = static_cast<unsigned char>(text[i]) < 0x80;
    QByteArray out;
    if (ascii) {
        out = QByteArray(text, size);
        for (char& c : out)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
    } else {
        out = QString::fromUtf8(text, size).toUpper().toUtf8();
    }
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

std::mutex& hookMutex()
{
    static std::mutex m;
    return m;
}

QList<std::function<void(Connection&)>>& openHooks()
{
    static QList<std::function<void(Connection&)>> hooks;
    return hooks;
}

std::atomic<int> connectionCounter{0};

// Runs the open hooks on a connection just opened (or opened again).
void runOpenHooks(Connection& con)
{
    std::vector<std::function<void(Connection&)>> hooks;
    {
        std::lock_guard<std::mutex> lock(hookMutex());
        for (const auto& h : openHooks())
            hooks.push_back(h);
    }
    for (const auto& h : hooks)
        h(con);
}

QString sessionDirFor(const QString& dbFile)
{
    return dbFile + QStringLiteral(".sessions");
}

QString sanitize(const QString& id)
{
    QString s = id;
    for (QChar& c : s)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_') && c != QLatin1Char('.'))
            c = QLatin1Char('_');
    return s;
}

// Refuses, before SQLite writes a byte to it, a file that is not an SQLite
// database: opening one would turn it into an empty database. An empty file
// is a database only while it is being created.
//
// The file is read through SQLite and never opened by anything else: this
// process may already hold connections to it, and closing any descriptor of
// a file drops every lock the process holds on it, those of its SQLite
// connections included. The next user to close would then take itself for
// the last one and remove the write-ahead log with the others' commits in
// it. SQLite's own layer keeps a file's descriptors open while any of the
// process's connections holds a lock on it.
void checkSqliteFile(const QString& file, OpenMode mode)
{
    const QFileInfo info(file);
    if (!info.exists())
        return;
    const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
    if (info.size() == 0) {
        // A database whose first pages are still only in its write-ahead
        // log is not empty.
        if (mode == OpenMode::Existing && QFileInfo(file + QStringLiteral("-wal")).size() == 0)
            throw ConnectionError(
                QStringLiteral("The database file \"%1\" is empty (0 bytes): it is not a company database").arg(shown));
        return;
    }
    sqlite3* handle = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(file).constData(), &handle,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> owner(handle, sqlite3_close_v2);
    sqlite3_file* raw = nullptr;
    if (opened != SQLITE_OK
        || sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &raw) != SQLITE_OK || !raw
        || !raw->pMethods)
        throw ConnectionError(QStringLiteral("The database file \"%1\" cannot be read: %2")
                                  .arg(shown, QString::fromUtf8(handle ? sqlite3_errmsg(handle) : "out of memory")));
    static const char magic[] = "SQLite format 3";
    char header[sizeof magic] = {};
    // A file shorter than the header reads short, its missing bytes zero.
    const int read = raw->pMethods->xRead(raw, header, int(sizeof header), 0);
    if (read != SQLITE_OK && read != SQLITE_IOERR_SHORT_READ)
        throw ConnectionError(QStringLiteral("The database file \"%1\" cannot be read: %2")
                                  .arg(shown, QString::fromUtf8(sqlite3_errstr(read))));
    if (read == SQLITE_IOERR_SHORT_READ || std::memcmp(header, magic, sizeof magic) != 0)
        throw ConnectionError(QStringLiteral("The file \"%1\" is not an SQLite database").arg(shown));
}

// Whether a session's file is held by its session; a file that nobody
// holds (or that is gone) belongs to an ended session and is removed.
bool sessionFileHeld(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!held) {
        ::unlink(path.constData());
        ::flock(fd, LOCK_UN);
    }
    ::close(fd);
    return held;
}

// Removes the files of sessions whose process has ended without closing
// them (killed, crashed): nobody holds their lock any more.
void sweepDeadSessions(const QString& dir)
{
    const QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names)
        sessionFileHeld(QFile::encodeName(dir + QLatin1Char('/') + name));
}

} // namespace

struct Connection::Private {
    // SQLite: the lock file held for the life of the session.
    int sessionLockFd = -1;
    QString sessionLockPath;
    // Statements of execute()/select()/scalar(), prepared once per text.
    QHash<QString, std::shared_ptr<Statement>> cache;
    // SQLite: the handle's statements, finalized when the connection closes.
    std::shared_ptr<SqliteStatements> sqlite;
    // PostgreSQL, inside a transaction: savepoint commands not yet sent
    // (the release of the last statement's savepoint, a level's savepoint or
    // its release). They travel, in order, in front of the next command.
    QString pendingControl;
    // PostgreSQL: the session's prepared statements, by source text, as the
    // "execute" text that runs each.
    QHash<QString, QString> prepared;
    int preparedCount = 0;
    // SQLite: the company file's path and identity when it was opened; a
    // file removed or replaced since is a lost connection.
    QByteArray filePath;
    dev_t fileDevice = 0;
    ino_t fileInode = 0;
    // SQLite in WAL mode: the mark that tells whether the process still
    // holds its locks on the company file (see FileLocks.h), and the check
    // that opens the file again when they are gone.
    detail::LockMark lockMark;
    enum class LockCheck { BeforeWrite, AtCommit, AfterDialog };
    std::function<void(const QString& where, LockCheck when)> checkLocks;
};

std::shared_ptr<SqliteStatements> Connection::sqliteStatements() const
{
    return m_d->sqlite;
}

Connection::Connection(QObject* parent) : QObject(parent), m_d(std::make_unique<Private>())
{
    m_connectionName = QStringLiteral("pv_con_%1_%2")
                           .arg(QCoreApplication::applicationPid())
                           .arg(connectionCounter.fetch_add(1));
    // The locks on the company file are gone when anything in the process
    // closed a descriptor of its own on the file (FileLocks.h). Writing on
    // would put the commits where another user's close may throw them away:
    // the file is opened again first (the session, its file and its
    // document locks stay), which takes fresh locks and the log and index
    // that stand at their paths now. That needs the connection outside a
    // transaction, with no cursor reading, and alone on the file in this
    // process (SQLite shares one set of locks among the process's
    // connections, and takes none anew while another holds them);
    // otherwise the write is refused as a lost connection, which the
    // program answers with a reconnect.
    m_d->checkLocks = [this](const QString& where, Private::LockCheck when) {
        if (m_engine != Engine::SQLite || !m_d->lockMark.placed() || m_d->lockMark.intact())
            return;
        const QString file = QFile::decodeName(m_d->filePath);
        bool busy = false;
        if (m_d->sqlite)
            for (sqlite3_stmt* st = sqlite3_next_stmt(m_d->sqlite->db, nullptr); st && !busy;
                 st = sqlite3_next_stmt(m_d->sqlite->db, st))
                busy = sqlite3_stmt_busy(st) != 0;
        const bool reopen = m_transLevel == 0 && !busy && detail::otherOwnersOf(this) == 0 && !isConnectionLost();
        qWarning().noquote() << QStringLiteral("The locks of this process on the company file \"%1\" were gone %2 "
                                               "(%3 locks of the process left on it); %4")
                                    .arg(file, where)
                                    .arg(processLockCount(file, QCoreApplication::applicationPid()))
                                    .arg(reopen ? QStringLiteral("the file is opened again")
                                                : QStringLiteral("it cannot be opened again now"));
        if (reopen) {
            m_d->cache.clear();
            m_d->pendingControl.clear();
            if (m_d->sqlite) {
                m_d->sqlite->finalizeAll();
                m_d->sqlite.reset();
            }
            detail::unregisterOpenFile(this);
            m_d->lockMark.clear();
            m_db.close();
            m_db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            try {
                openSqlite(OpenMode::Existing);
                runOpenHooks(*this);
            } catch (const DbError& e) {
                close();
                throw ConnectionLostError(e.message());
            }
            if (m_d->lockMark.intact())
                return;
        }
        if (when == Private::LockCheck::AfterDialog)
            return; // the next write checks again
        throw ConnectionLostError(
            QStringLiteral("The locks on the company file \"%1\" were gone %2; nothing was written").arg(file, where));
    };
}

Connection::~Connection()
{
    close();
}

void Connection::addOpenHook(const std::function<void(Connection&)>& hook)
{
    std::lock_guard<std::mutex> lock(hookMutex());
    openHooks().append(hook);
}

bool Connection::isOpen() const
{
    return m_db.isValid() && m_db.isOpen();
}

QString Connection::databaseFile() const
{
    return m_engine == Engine::SQLite ? m_db.databaseName() : QString();
}

QString Connection::describe() const
{
    if (m_engine == Engine::SQLite)
        return m_cs.dataSource();
    return QStringLiteral("%1,%2/%3").arg(m_cs.host()).arg(m_cs.port()).arg(m_cs.initialCatalog());
}

void Connection::open(const QString& connectionString, OpenMode mode)
{
    close();
    QString text = connectionString;
    text = resolveConnectionString(text, QDir::currentPath());
    m_cs = ConnectionString(text);
    m_engine = m_cs.engine();
    if (m_engine == Engine::SQLite)
        openSqlite(mode);
    else
        openPostgres();
    try {
        runOpenHooks(*this);
        startSession();
    } catch (...) {
        close();
        throw;
    }
    emit opened();
}

void Connection::openSqlite(OpenMode mode)
{
    const QString file = m_cs.dataSource();
    if (file.isEmpty())
        throw ConnectionError(QStringLiteral("The connection string names no database file (Data Source)"));
    const bool memory = file == QLatin1String(":memory:");
    if (!memory && mode == OpenMode::Existing && !QFileInfo::exists(file))
        throw ConnectionError(QStringLiteral("The database file \"%1\" does not exist").arg(file));
    if (!memory)
        checkSqliteFile(file, mode);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    if (!m_db.isValid())
        throw ConnectionError(QStringLiteral("The SQLite driver of Qt is not installed"));
    m_db.setDatabaseName(file);
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=60000"));
    if (!m_db.open()) {
        const QString why = m_db.lastError().text();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw ConnectionError(QStringLiteral("The database file \"%1\" cannot be opened: %2").arg(file, why));
    }
    {
        const QVariant h = m_db.driver()->handle();
        if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
            throw ConnectionError(QStringLiteral("The SQLite handle of the connection is not available"));
        sqlite3* handle = *static_cast<sqlite3* const*>(h.constData());
        m_d->sqlite = std::make_shared<SqliteStatements>(handle);
        sqlite3_create_function_v2(handle, "upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                   nullptr, sqliteUnicodeUpper, nullptr, nullptr, nullptr);
    }
    try {
        // A file that is not a database only shows itself on the first read.
        runControl(QStringLiteral("pragma journal_mode = wal"));
        runControl(QStringLiteral("pragma synchronous = normal"));
        // Statement journals in memory: a procedure runs under a savepoint
        // of its own, and every page it changes is copied to the statement
        // journal, which past 64 KB went to a file made and deleted in the
        // system's temporary folder once per transaction. On a busy disk
        // that create and delete waited on the file system: 1,000 contracts'
        // invoices (one transaction each) varied several-fold in wall time
        // at an unchanged processor time. Temporary tables and indexes stay
        // in memory too; the program's own are small.
        runControl(QStringLiteral("pragma temp_store = memory"));
        runControl(QStringLiteral("pragma foreign_keys = on"));
        // A page cache of 64 MB (the engine's default is 2 MB): a month's
        // timesheet and its indexes outgrow 2 MB from a few thousand
        // employees on, and every page read past the cache is a call into
        // the system, so a month of 50,000 cost more than five of 10,000.
        runControl(QStringLiteral("pragma cache_size = -65536"));
        runControl(QStringLiteral("select count(*) from sqlite_master"));
    } catch (const DbError& e) {
        m_d->sqlite.reset();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw ConnectionError(QStringLiteral("The database file \"%1\" cannot be opened: %2").arg(file, e.message()));
    }
    m_d->filePath.clear();
    struct stat st;
    if (!memory && ::stat(QFile::encodeName(QFileInfo(file).absoluteFilePath()).constData(), &st) == 0) {
        m_d->filePath = QFile::encodeName(QFileInfo(file).absoluteFilePath());
        m_d->fileDevice = st.st_dev;
        m_d->fileInode = st.st_ino;
        // Known to the process's file dialogs and folder sweeps, which
        // leave it alone, and marked so that a loss of its locks is seen.
        detail::registerOpenFile(this, m_d->filePath, [](const void* owner, const QString& where) {
            auto* con = static_cast<const Connection*>(owner);
            if (con->isOpen())
                con->d()->checkLocks(where, Private::LockCheck::AfterDialog);
        });
        m_d->lockMark.place(m_d->filePath);
    }
}

void Connection::openPostgres()
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
    if (!m_db.isValid())
        throw ConnectionError(QStringLiteral("The PostgreSQL driver of Qt is not installed"));
    const QString host = m_cs.host().isEmpty() ? QStringLiteral("localhost") : m_cs.host();
    m_db.setHostName(host);
    m_db.setPort(m_cs.port());
    m_db.setDatabaseName(m_cs.initialCatalog());
    m_db.setUserName(m_cs.userId());
    m_db.setPassword(m_cs.password());
    m_db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=porvento"));
    if (!m_db.open()) {
        QString why = m_db.lastError().databaseText().trimmed();
        if (why.isEmpty())
            why = m_db.lastError().text();
        // The server's message names the user, never the password: nothing
        // to mask (masking its text would also mask every letter it shares).
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw ConnectionError(QStringLiteral("The database \"%1\" on the server %2 cannot be opened: %3")
                                  .arg(m_cs.initialCatalog(), m_cs.dataSource(), why));
    }
    runControl(QStringLiteral("set standard_conforming_strings = on"));
    runControl(QStringLiteral("set client_min_messages = warning"));
    runControl(QStringLiteral("set datestyle = 'ISO, YMD'"));
    // The program's statements are short reads and writes by keys. The
    // server compiles a statement to machine code once its estimated cost
    // passes a threshold, and an estimate from statistics gone stale (a
    // table analysed while it held one large document, since deleted) made
    // it spend 4.4 s compiling a posting read that runs in 40 ms, and
    // 0.3 s on the same read with fresh statistics. The compilation never
    // pays for itself here.
    runControl(QStringLiteral("set jit = off"));
}

void Connection::close()
{
    if (!m_db.isValid())
        return;
    if (m_db.isOpen())
        emit aboutToClose();
    m_d->cache.clear();
    m_d->pendingControl.clear();
    m_d->prepared.clear();
    m_d->preparedCount = 0;
    if (m_d->sqlite) {
        m_d->sqlite->finalizeAll();
        m_d->sqlite.reset();
    }
    detail::unregisterOpenFile(this);
    m_d->lockMark.clear();
    endSession();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
    m_transLevel = 0;
    m_sessionId.clear();
    m_sessionNumber = 0;
    m_d->filePath.clear();
}

static std::shared_ptr<Statement> cachedStatement(Connection& con, const QString& sql)
{
    // A text is scanned and (on SQLite) prepared once per connection. A
    // statement whose rows a cursor still reads is not run again under it.
    auto& cache = con.d()->cache;
    auto it = cache.find(sql);
    if (it != cache.end()) {
        if (!it.value()->isBusy())
            return it.value();
        return std::make_shared<Statement>(con, sql);
    }
    auto st = std::make_shared<Statement>(con, sql);
    if (cache.size() > 256)
        cache.clear();
    cache.insert(sql, st);
    return st;
}

void Connection::runControl(const QString& sql)
{
    QSqlQuery q(m_db);
    // Savepoint commands still to be sent go first, in the same round trip.
    const QString text = std::exchange(m_d->pendingControl, QString()) + sql;
    if (m_engine == Engine::PostgreSQL && postgresHandle(*this)) {
        // Several commands may go at once: libpq reads all their results.
        execPostgresControl(*this, wellFormedText(text));
        return;
    }
    if (m_engine == Engine::SQLite && m_d->sqlite && !text.contains(QLatin1Char(';'))) {
        // One command of a few fixed texts (begin, commit, savepoints),
        // prepared once like every other statement.
        cachedStatement(*this, text)->execute(Params());
        return;
    }
    if (!q.exec(wellFormedText(text))) {
        const QSqlError e = q.lastError();
        raise(DbError(e.databaseText().isEmpty() ? e.text() : e.databaseText(), sql, e.nativeErrorCode()));
    }
}

// ---------------------------------------------------------- lost connection

namespace {
// SQLite result codes that say the file itself failed us: it was moved or
// removed under the connection, cannot be read or opened any more.
bool sqliteFileFailure(const QString& nativeCode)
{
    bool ok = false;
    const int code = nativeCode.toInt(&ok);
    if (!ok)
        return false;
    return code == SQLITE_READONLY_DBMOVED || (code & 0xff) == SQLITE_IOERR || (code & 0xff) == SQLITE_CANTOPEN;
}

// PostgreSQL error classes of a connection that is gone: connection
// exceptions (08xxx), and the session ended by the administrator, a server
// shutdown or a server that cannot serve now (57P01..57P03).
bool postgresSessionEnded(const QString& sqlState)
{
    return sqlState.startsWith(QLatin1String("08")) || sqlState == QLatin1String("57P01")
        || sqlState == QLatin1String("57P02") || sqlState == QLatin1String("57P03");
}
} // namespace

bool Connection::isConnectionLost()
{
    if (!m_db.isValid())
        return false; // closed by us, or never opened
    if (!m_db.isOpen())
        return m_sessionNumber != 0; // the driver gave up on a broken link
    if (m_engine == Engine::PostgreSQL) {
        // The driver names the handle's type "pg_conn*" (the struct's own
        // name), which a check for "PGconn*" alone never matched.
        PGconn* pg = postgresHandle(*this);
        return !pg || PQstatus(pg) == CONNECTION_BAD;
    }
    if (m_d->filePath.isEmpty())
        return false; // in memory: nothing to lose
    struct stat st;
    if (::stat(m_d->filePath.constData(), &st) != 0)
        return true;
    return st.st_dev != m_d->fileDevice || st.st_ino != m_d->fileInode;
}

void Connection::raise(const DbError& error)
{
    if (const auto* lost = dynamic_cast<const ConnectionLostError*>(&error))
        throw *lost;
    const bool lost = m_engine == Engine::PostgreSQL
                        ? postgresSessionEnded(error.nativeCode()) || isConnectionLost()
                        : sqliteFileFailure(error.nativeCode()) || isConnectionLost();
    if (lost)
        throw ConnectionLostError(error.message(), error.sql(), error.nativeCode());
    throw error;
}

// ---------------------------------------------------------------- sessions

namespace {

// The advisory lock a PostgreSQL session holds for its whole life: the
// first 64 bits of the MD5 of its identity, as the two 32-bit halves
// pg_locks shows (classid the high half, objid the low one). The server
// function pv_session_alive computes the same key from the same text.
struct SessionLockKey {
    qint64 key;
    qint64 high;
    qint64 low;
};

SessionLockKey sessionLockKey(const QString& id)
{
    const QByteArray md5 = QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Md5);
    quint64 key = 0;
    for (int i = 0; i < 8; ++i)
        key = (key << 8) | quint8(md5[i]);
    return {qint64(key), qint64(key >> 32), qint64(key & 0xffffffffu)};
}

} // namespace

void Connection::startSession()
{
    if (m_engine == Engine::PostgreSQL) {
        const ResultSet backend = select(QStringLiteral(
            "select pid, cast(extract(epoch from backend_start) * 1000000 as bigint) "
            "from pg_stat_activity where pid = pg_backend_pid()"));
        if (backend.rowCount() != 1)
            throw ConnectionError(QStringLiteral("The server does not list this connection's session"));
        m_sessionNumber = backend.rows[0][0].toLongLong();
        m_sessionId = QStringLiteral("pg:%1:%2").arg(m_sessionNumber).arg(backend.rows[0][1].toLongLong());
        // Held by this backend until it ends, however it ends. Any role sees
        // it in pg_locks, where pg_stat_activity hides the start of other
        // roles' backends from a role without pg_read_all_stats.
        scalar(QStringLiteral("select 1 from (select pg_advisory_lock(:k)) l"),
               params({{QStringLiteral("k"), sessionLockKey(m_sessionId).key}}));
        return;
    }
    m_sessionNumber = QCoreApplication::applicationPid();
    m_sessionId = QStringLiteral("sqlite:%1:%2:%3:%4")
                      .arg(sanitize(QHostInfo::localHostName()))
                      .arg(m_sessionNumber)
                      .arg(QDateTime::currentMSecsSinceEpoch())
                      .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    const QString file = m_db.databaseName();
    if (file == QLatin1String(":memory:") || file.isEmpty())
        return;
    // The session is alive while this process holds the lock on its file;
    // the operating system releases it when the process ends, however it ends.
    const QString dir = sessionDirFor(QFileInfo(file).absoluteFilePath());
    QDir().mkpath(dir);
    sweepDeadSessions(dir);
    m_d->sessionLockPath = dir + QLatin1Char('/') + sanitize(m_sessionId);
    const QByteArray path = QFile::encodeName(m_d->sessionLockPath);
    // Another process's sweep may lock the new file, and unlink it, between
    // its creation and our lock: then the lock is tried again on the file
    // that stands at the path, or the session would look dead to everybody.
    for (int attempt = 0;; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            throw ConnectionError(QStringLiteral("Cannot register the session in \"%1\"").arg(dir));
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            struct stat held {}, atPath {};
            if (::fstat(fd, &held) == 0 && ::stat(path.constData(), &atPath) == 0 && held.st_dev == atPath.st_dev
                && held.st_ino == atPath.st_ino) {
                m_d->sessionLockFd = fd;
                return;
            }
            ::flock(fd, LOCK_UN);
        } else if (errno != EWOULDBLOCK) {
            ::close(fd);
            throw ConnectionError(QStringLiteral("Cannot register the session in \"%1\"").arg(dir));
        }
        ::close(fd);
        if (attempt == 10)
            throw ConnectionError(QStringLiteral("Cannot register the session in \"%1\"").arg(dir));
        ::usleep(1000);
    }
}

void Connection::endSession()
{
    if (m_d->sessionLockFd >= 0) {
        ::unlink(QFile::encodeName(m_d->sessionLockPath).constData());
        ::flock(m_d->sessionLockFd, LOCK_UN);
        ::close(m_d->sessionLockFd);
        m_d->sessionLockFd = -1;
        m_d->sessionLockPath.clear();
    }
}

bool Connection::isSessionAlive(const QString& id)
{
    if (id.isEmpty())
        return false;
    if (id == m_sessionId)
        return true;
    if (id.startsWith(QLatin1String("pg:"))) {
        if (m_engine != Engine::PostgreSQL)
            return false;
        const QStringList parts = id.split(QLatin1Char(':'));
        if (parts.size() != 3)
            return false;
        const SessionLockKey key = sessionLockKey(id);
        return scalar(QStringLiteral("select count(*) from pg_locks where locktype = 'advisory' and granted "
                                     "and objsubid = 1 and database = (select oid from pg_database "
                                     "where datname = current_database()) "
                                     "and cast(classid as bigint) = :high and cast(objid as bigint) = :low"),
                      params({{QStringLiteral("high"), key.high}, {QStringLiteral("low"), key.low}}))
                   .toLongLong()
            > 0;
    }
    if (!id.startsWith(QLatin1String("sqlite:")) || m_engine != Engine::SQLite)
        return false;
    const QString file = m_db.databaseName();
    if (file == QLatin1String(":memory:"))
        return false;
    const QString path = sessionDirFor(QFileInfo(file).absoluteFilePath()) + QLatin1Char('/') + sanitize(id);
    return sessionFileHeld(QFile::encodeName(path));
}

QStringList sqliteFileHolders(const QString& file)
{
    const QString absolute = QFileInfo(file).absoluteFilePath();
    const qint64 self = QCoreApplication::applicationPid();
    const QString localHost = sanitize(QHostInfo::localHostName());
    QStringList holders;
    QList<qint64> seen{self};
    // The program's sessions: alive while their process holds the session
    // file's lock, even when that process has lost its locks on the
    // company file itself.
    const QString dir = sessionDirFor(absolute);
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden)) {
        if (!sessionFileHeld(QFile::encodeName(dir + QLatin1Char('/') + name)))
            continue;
        // sqlite_<host>_<process>_<start>_<tag>
        const QStringList parts = name.split(QLatin1Char('_'));
        const qint64 pid = parts.size() >= 5 ? parts[parts.size() - 3].toLongLong() : 0;
        const QString host = parts.size() >= 5 ? parts.mid(1, parts.size() - 4).join(QLatin1Char('_')) : QString();
        if (host == localHost) {
            if (pid == self)
                continue;
            seen << pid;
        }
        holders << QStringLiteral("the program's session of process %1 on %2").arg(pid).arg(host);
    }
    // Any other process in SQLite's locks (the sqlite3 shell, say).
    for (const QString& f : QStringList{absolute, absolute + QStringLiteral("-shm")}) {
        for (const qint64 pid : detail::lockingProcesses(f)) {
            if (seen.contains(pid))
                continue;
            seen << pid;
            QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
            const QString name =
                comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
            holders << (name.isEmpty() ? QStringLiteral("process %1").arg(pid)
                                       : QStringLiteral("process %1 (%2)").arg(pid).arg(name));
        }
    }
    return holders;
}

// ------------------------------------------------------------ transactions

int Connection::beginTrans()
{
    if (!isOpen())
        raise(DbError(QStringLiteral("The connection is not open")));
    if (m_transLevel == 0) {
        // A company file removed or replaced under an open connection still
        // answers through the old handle: the work would go to a file that
        // nobody opens any more. Found here, before anything is written.
        checkFileInPlace();
        m_d->checkLocks(QStringLiteral("before a write transaction"), Private::LockCheck::BeforeWrite);
        // IMMEDIATE: a transaction that reads and then writes must not fail
        // halfway for a lock that another process took in between.
        runControl(m_engine == Engine::SQLite ? QStringLiteral("begin immediate") : QStringLiteral("begin"));
    } else if (m_engine == Engine::PostgreSQL) {
        // A savepoint cannot fail where the transaction is sound: it goes
        // with the next command rather than in a round trip of its own.
        m_d->pendingControl += QStringLiteral("savepoint pv_level_%1; ").arg(m_transLevel);
    } else {
        runControl(QStringLiteral("savepoint pv_level_%1").arg(m_transLevel));
    }
    return ++m_transLevel;
}

void Connection::commitTrans()
{
    if (m_transLevel <= 0)
        throw DbError(QStringLiteral("No transaction is open"));
    if (m_transLevel == 1) {
        // Locks lost inside the transaction: its rows would go into a log
        // that may already be gone. Refused; the caller rolls back.
        m_d->checkLocks(QStringLiteral("before a commit"), Private::LockCheck::AtCommit);
        m_d->pendingControl.clear(); // the commit ends every savepoint
        runControl(QStringLiteral("commit"));
    } else if (m_engine == Engine::PostgreSQL) {
        m_d->pendingControl += QStringLiteral("release savepoint pv_level_%1; ").arg(m_transLevel - 1);
    } else {
        runControl(QStringLiteral("release savepoint pv_level_%1").arg(m_transLevel - 1));
    }
    --m_transLevel;
}

void Connection::rollbackTrans()
{
    if (m_transLevel <= 0)
        throw DbError(QStringLiteral("No transaction is open"));
    // The level goes down whatever the server says: a failed rollback leaves
    // nothing the caller could do at this level any more.
    const int level = m_transLevel--;
    if (level == 1) {
        m_d->pendingControl.clear();
        runControl(QStringLiteral("rollback"));
    } else if (m_engine == Engine::PostgreSQL) {
        runControl(QStringLiteral("rollback to savepoint pv_level_%1; release savepoint pv_level_%1").arg(level - 1));
    } else {
        runControl(QStringLiteral("rollback to savepoint pv_level_%1").arg(level - 1));
        runControl(QStringLiteral("release savepoint pv_level_%1").arg(level - 1));
    }
}

// --------------------------------------------------------------- execution

namespace {
bool routeToProcedure(const QString& sql) { return isExecStatement(sql); }
} // namespace

// The procedure an exec statement names, and its parameters filled from the
// statement's arguments.
static const ProcedureDef& execCall(const QString& sql, const Params& callerParams, Params& call)
{
    const ExecStatement st = parseExecStatement(sql);
    const ProcedureDef* def = ProcedureRegistry::instance().find(st.procedure);
    if (!def)
        throw DbError(QStringLiteral("Could not find stored procedure '%1'.").arg(st.procedure), sql);
    call = def->makeParams();
    int position = 0;
    for (const ExecArgument& a : st.arguments) {
        Param* target = nullptr;
        if (!a.name.isEmpty()) {
            target = call.find(a.name);
            if (!target)
                throw DbError(QStringLiteral("Procedure %1 has no parameter %2").arg(def->name, a.name), sql);
        } else {
            // Positional arguments skip the return value.
            int seen = 0;
            for (Param& p : call) {
                if (p.direction == ParamDirection::ReturnValue)
                    continue;
                if (seen++ == position) {
                    target = &p;
                    break;
                }
            }
            if (!target)
                throw DbError(QStringLiteral("Too many arguments for procedure %1").arg(def->name), sql);
            ++position;
        }
        switch (a.kind) {
        case ExecArgument::Null: target->value = QVariant(); break;
        case ExecArgument::Literal: target->value = a.literal; break;
        case ExecArgument::Parameter: {
            const Param* src = callerParams.find(a.param);
            target->value = src ? src->value : QVariant();
            break;
        }
        }
    }
    return *def;
}

static ResultSet runExec(Connection& con, const QString& sql, const Params& callerParams, bool* hasResult)
{
    Params call;
    const ProcedureDef& def = execCall(sql, callerParams, call);
    return con.callProcedure(def.name, call, hasResult);
}

QString& pendingControl(Connection& con) { return con.d()->pendingControl; }


void Connection::checkFileInPlace()
{
    // SQLite keeps answering through the handle of a file that was removed
    // or replaced, and writes outside a transaction then go nowhere anyone
    // will read. Inside a transaction its begin has checked.
    if (m_engine == Engine::SQLite && m_transLevel == 0 && isConnectionLost())
        throw ConnectionLostError(QStringLiteral("The database file \"%1\" is no longer where it was opened")
                                      .arg(m_cs.dataSource()));
}

static std::unique_ptr<RowCursor> owningCursor(const std::shared_ptr<Statement>& st, const Params& p)
{
    auto cursor = st->run(p);
    // The cursor keeps its statement alive and busy: a nested read of the
    // same text while it is open gets a statement of its own.
    struct Owning : RowCursor, BufferedRows {
        std::shared_ptr<Statement> st;
        std::unique_ptr<RowCursor> inner;
        ~Owning() override
        {
            inner.reset();
            st->setBusy(false);
        }
        int columnCount() const override { return inner->columnCount(); }
        const ResultColumn& column(int i) const override { return inner->column(i); }
        bool next() override { return inner->next(); }
        QVariant value(int i) const override { return inner->value(i); }
        QVariant takeValue(int i) override { return inner->takeValue(i); }
        // Straight from the engine where the cursor can (no QVariant between).
        void takeStored(int i, StoredValue& out) override { inner->takeStored(i, out); }
        void takeStoredRow(StoredValue* out) override { inner->takeStoredRow(out); }
        int rowsAffected() const override { return inner->rowsAffected(); }
        int rowCountHint() const override { return inner->rowCountHint(); }
        bool takeRows(QList<QVector<QVariant>>& rows) override
        {
            auto* buffered = dynamic_cast<BufferedRows*>(inner.get());
            return buffered && buffered->takeRows(rows);
        }
    };
    auto o = std::make_unique<Owning>();
    st->setBusy(true);
    o->st = st;
    o->inner = std::move(cursor);
    return o;
}

std::unique_ptr<RowCursor> Connection::openCursor(const QString& sql, const Params& p)
{
    if (!isOpen())
        raise(DbError(QStringLiteral("The connection is not open"), sql));
    checkFileInPlace();
    if (routeToProcedure(sql)) {
        // The procedure's rows are read from its own cursor, not copied
        // into a result set first.
        Params call;
        const ProcedureDef& def = execCall(sql, p, call);
        return ProcedureRegistry::instance().openCursor(*this, def.name, call);
    }
    return owningCursor(cachedStatement(*this, sql), p);
}

std::unique_ptr<RowCursor> Connection::openCursor(const QString& sql, const Params& p, const ColumnTypeHints& hints)
{
    if (!isOpen())
        raise(DbError(QStringLiteral("The connection is not open"), sql));
    checkFileInPlace();
    if (routeToProcedure(sql))
        raise(DbError(QStringLiteral("A procedure's columns cannot be typed by its caller"), sql));
    const std::shared_ptr<Statement> st = cachedStatement(*this, sql);
    st->setColumnTypeHints(hints);
    return owningCursor(st, p);
}

int Connection::execute(const QString& sql, const Params& p)
{
    if (!isOpen())
        raise(DbError(QStringLiteral("The connection is not open"), sql));
    checkFileInPlace();
    if (m_transLevel == 0)
        m_d->checkLocks(QStringLiteral("before a statement outside a transaction"), Private::LockCheck::BeforeWrite);
    if (routeToProcedure(sql)) {
        runExec(*this, sql, p, nullptr);
        return -1;
    }
    return cachedStatement(*this, sql)->execute(p);
}

void Connection::insertRows(const QString& table, const QStringList& columns, const QList<QVariantList>& rows,
                            int rowsPerStep)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QString what = QStringLiteral("insert into %1 (%2)").arg(table, columns.join(QStringLiteral(", ")));
    if (!name.match(table).hasMatch() || columns.isEmpty()
        || std::any_of(columns.begin(), columns.end(), [](const QString& c) { return !name.match(c).hasMatch(); }))
        throw DbError(QStringLiteral("Not a table and column names: %1").arg(what));
    if (!isOpen())
        raise(DbError(QStringLiteral("The connection is not open"), what));
    if (rows.isEmpty())
        return;
    if (m_engine == Engine::PostgreSQL) {
        copyRowsPostgres(*this, table, columns, rows);
        return;
    }
    checkFileInPlace();
    const auto valuesOf = [&](int count) -> QString {
        QStringList rowsText;
        int mark = 0;
        for (int r = 0; r < count; ++r) {
            QStringList marks;
            for (int i = 0; i < columns.size(); ++i)
                marks << QStringLiteral(":v%1").arg(++mark);
            rowsText << QString(QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')'));
        }
        return what + QStringLiteral(" values ") + rowsText.join(QStringLiteral(", "));
    };
    const int perStep = int(std::max<qsizetype>(1, std::min<qsizetype>(std::min(rowsPerStep, 64), 999 / columns.size())));
    const qsizetype stepped = rows.size() >= perStep ? rows.size() / perStep * perStep : 0;
    beginTrans();
    try {
        if (stepped > 0)
            cachedStatement(*this, valuesOf(perStep))->executeRows(rows, 0, stepped, perStep);
        if (stepped < rows.size())
            cachedStatement(*this, valuesOf(1))->executeRows(rows, stepped, rows.size() - stepped, 1);
    } catch (...) {
        rollbackTrans();
        throw;
    }
    commitTrans();
}

ResultSet readAllRows(RowCursor& c)
{
    ResultSet rs;
    for (int i = 0; i < c.columnCount(); ++i)
        rs.columns.append(c.column(i));
    const int n = c.columnCount();
    if (auto* buffered = dynamic_cast<BufferedRows*>(&c); buffered && buffered->takeRows(rs.rows))
        return rs;
    if (const int hint = c.rowCountHint(); hint > 0)
        rs.rows.reserve(hint);
    while (c.next()) {
        QVector<QVariant> row(n);
        for (int i = 0; i < n; ++i)
            row[i] = c.value(i);
        rs.rows.append(std::move(row));
    }
    return rs;
}

ResultSet Connection::select(const QString& sql, const Params& p)
{
    return readAllRows(*openCursor(sql, p));
}

QVariant Connection::scalar(const QString& sql, const Params& p)
{
    auto c = openCursor(sql, p);
    if (c->columnCount() > 0 && c->next())
        return c->value(0);
    return QVariant();
}

QString Connection::preparedCall(const QString& sql)
{
    auto it = m_d->prepared.constFind(sql);
    if (it != m_d->prepared.constEnd())
        return *it;
    const ScannedSql scanned(sql);
    const QString name = QStringLiteral("pv_prep_%1").arg(++m_d->preparedCount);
    const QString body =
        wellFormedText(scanned.render([](int i) { return QStringLiteral(" $%1 ").arg(i); }, true)).trimmed();
    if (body.isEmpty())
        raise(DbError(QStringLiteral("Command text was not set for the command object."), sql));
    const QString prepare = QStringLiteral("prepare %1 as %2").arg(name, body);
    if (m_engine == Engine::PostgreSQL && singleStatementsOnly()) {
        // Parsed by the protocol's own prepare: one statement, never a text
        // that goes on after a semicolon.
        PGconn* pg = postgresHandle(*this);
        if (!pg)
            raise(DbError(QStringLiteral("The connection is not open"), sql));
        const bool tran = inTransaction();
        if (tran)
            runControl(QStringLiteral("savepoint pv_prep"));
        PGresult* r = PQprepare(pg, name.toUtf8().constData(), body.toUtf8().constData(), 0, nullptr);
        if (!r || PQresultStatus(r) != PGRES_COMMAND_OK) {
            const DbError e(QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(pg)).trimmed(), sql);
            if (r)
                PQclear(r);
            if (tran) {
                try {
                    runControl(QStringLiteral("rollback to savepoint pv_prep; release savepoint pv_prep"));
                } catch (const DbError&) {
                }
            }
            raise(e);
        }
        PQclear(r);
        if (tran)
            m_d->pendingControl += QStringLiteral("release savepoint pv_prep; ");
    } else if (!inTransaction()) {
        runControl(prepare);
    } else {
        // A text the server refuses must not leave the caller's transaction
        // aborted: the prepare has a savepoint of its own.
        try {
            runControl(QStringLiteral("savepoint pv_prep; %1; release savepoint pv_prep").arg(prepare));
        } catch (const DbError&) {
            try {
                runControl(QStringLiteral("rollback to savepoint pv_prep; release savepoint pv_prep"));
            } catch (const DbError&) {
                // The prepare's own failure is the one to report.
            }
            throw;
        }
    }
    QStringList args;
    for (const QString& n : scanned.paramNames())
        args << QLatin1Char(':') + n;
    const QString call = args.isEmpty() ? QStringLiteral("execute ") + name
                                        : QStringLiteral("execute %1 (%2)").arg(name, args.join(QStringLiteral(", ")));
    m_d->prepared.insert(sql, call);
    return call;
}

template <typename Run>
auto Connection::runPrepared(const QString& sql, Run run)
{
    if (!isOpen())
        raise(DbError(QStringLiteral("The connection is not open"), sql));
    checkFileInPlace();
    if (m_engine != Engine::PostgreSQL)
        return run(cachedStatement(*this, sql));
    const QString call = preparedCall(sql);
    try {
        return run(cachedStatement(*this, call));
    } catch (const ConnectionLostError&) {
        throw;
    } catch (const DbError& e) {
        // A view or table changed under a kept plan whose columns it changed:
        // the server refuses the plan, not the statement. Prepared afresh
        // once (the failed run rolled back to its own savepoint).
        if (!e.message().contains(QStringLiteral("cached plan must not change result type")))
            throw;
        const QString name = call.section(QLatin1Char(' '), 1, 1);
        m_d->prepared.remove(sql);
        m_d->cache.remove(call);
        runControl(QStringLiteral("deallocate ") + name);
        return run(cachedStatement(*this, preparedCall(sql)));
    }
}

ResultSet Connection::selectPrepared(const QString& sql, const Params& p)
{
    return runPrepared(sql, [&](const std::shared_ptr<Statement>& st) {
        return readAllRows(*st->run(p));
    });
}

std::unique_ptr<RowCursor> Connection::openPreparedCursor(const QString& sql, const Params& p)
{
    return runPrepared(sql, [&](const std::shared_ptr<Statement>& st) { return owningCursor(st, p); });
}

int Connection::executePrepared(const QString& sql, const Params& p)
{
    if (m_transLevel == 0 && isOpen())
        m_d->checkLocks(QStringLiteral("before a statement outside a transaction"), Private::LockCheck::BeforeWrite);
    return runPrepared(sql, [&](const std::shared_ptr<Statement>& st) { return st->execute(p); });
}

void Connection::executePreparedBatch(const QList<std::pair<QString, Params>>& statements)
{
    if (statements.size() == 1 || m_engine != Engine::PostgreSQL) {
        for (const auto& s : statements)
            executePrepared(s.first, s.second);
        return;
    }
    if (statements.isEmpty())
        return;
    if (!isOpen())
        raise(DbError(QStringLiteral("The connection is not open"), statements.first().first));
    // One text of the statements' "execute" commands, each parameter renamed
    // for its place in the batch; the same batch is the same text, kept as
    // one statement.
    QString text;
    Params merged;
    for (int i = 0; i < statements.size(); ++i) {
        const QString call = preparedCall(statements[i].first);
        const QString suffix = QStringLiteral("__%1").arg(i);
        const ScannedSql scanned(call);
        text += scanned.render(
                    [&](int k) -> QString { return QLatin1Char(':') + scanned.paramNames()[k - 1] + suffix; }, false)
            + QStringLiteral(";\n");
        for (const QString& name : scanned.paramNames()) {
            Param q;
            if (const Param* given = statements[i].second.find(name))
                q = *given;
            q.name = name + suffix;
            merged.add(q);
        }
    }
    cachedStatement(*this, text)->execute(merged);
}

namespace {

// The SQL type a null of a parameter's type is given in the first row of a
// list of values, so that the list's column has the type the parameter
// would have had (a column of nulls alone would be text).
QString postgresTypeOf(FieldType t)
{
    switch (t) {
    case FieldType::Boolean: case FieldType::SmallInt: case FieldType::Integer: case FieldType::LargeInt:
        return QStringLiteral("bigint");
    case FieldType::Float: return QStringLiteral("double precision");
    case FieldType::Money: return QStringLiteral("numeric");
    case FieldType::Date: case FieldType::DateTime: return QStringLiteral("timestamp");
    case FieldType::Blob: return QStringLiteral("bytea");
    case FieldType::String: case FieldType::Memo: return QStringLiteral("text");
    default: return QString();
    }
}

// Whether the parentheses of a text close in order and none is left open.
bool balanced(const QString& s)
{
    int depth = 0;
    for (const QChar c : s) {
        if (c == u'(')
            ++depth;
        else if (c == u')' && --depth < 0)
            return false;
    }
    return depth == 0;
}

// "insert into T (columns) values (expressions)" and "insert into T
// (columns) select expressions [where condition]" that read no table,
// either followed by an "on conflict" clause: their target with its
// columns, the expressions, the condition and the clause, the parameters
// already in the text as `pv_v.cN`. Such a statement run for many rows is
// the same as one "insert ... select ... from (values ...)" of the rows
// (where two rows meet in one conflict, the engine refuses the one
// statement and the caller runs the rows one by one). Anything else (a
// quoted text, a sub-select, a returning) is not taken.
struct ManyRowsInsert {
    bool ok = false;
    QString target, expressions, condition, conflict;
};

ManyRowsInsert manyRowsInsert(const QString& whole)
{
    ManyRowsInsert out;
    static const QRegularExpression refused(
        QStringLiteral("['\"`;$]|\\b(from|returning|union|intersect|except|group|order|limit|having|with|default|"
                       "exists|in|any|all|window|over)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    if (refused.match(whole).hasMatch())
        return out;
    static const QRegularExpression conflictWord(QStringLiteral("\\bon\\s+conflict\\b"), QRegularExpression::CaseInsensitiveOption);
    QString text = whole;
    const QRegularExpressionMatch c = conflictWord.match(whole);
    if (c.hasMatch()) {
        out.conflict = whole.mid(c.capturedStart()).trimmed();
        text = whole.left(c.capturedStart());
        if (conflictWord.match(out.conflict, 1).hasMatch() || !balanced(out.conflict))
            return out;
    }
    static const QRegularExpression values(
        QStringLiteral("^\\s*(insert\\s+into\\s+[A-Za-z_][A-Za-z0-9_]*\\s*\\([A-Za-z0-9_,\\s]*\\))\\s*values\\s*\\((.*)\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression select(
        QStringLiteral("^\\s*(insert\\s+into\\s+[A-Za-z_][A-Za-z0-9_]*\\s*\\([A-Za-z0-9_,\\s]*\\))\\s*select\\s+(.*?)"
                       "(?:\\s+where\\s+(.*?))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression selectWord(QStringLiteral("\\bselect\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression valuesWord(QStringLiteral("\\bvalues\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression whereWord(QStringLiteral("\\bwhere\\b"), QRegularExpression::CaseInsensitiveOption);
    const auto count = [](const QRegularExpression& word, const QString& in) {
        int n = 0;
        for (auto it = word.globalMatch(in); it.hasNext(); it.next())
            ++n;
        return n;
    };
    const int selects = count(selectWord, whole), valueLists = count(valuesWord, whole), wheres = count(whereWord, text);
    QRegularExpressionMatch m;
    if (selects == 0 && valueLists == 1 && wheres == 0 && (m = values.match(text)).hasMatch()) {
        out.target = m.captured(1);
        out.expressions = m.captured(2);
    } else if (selects == 1 && valueLists == 0 && wheres <= 1 && (m = select.match(text)).hasMatch()) {
        out.target = m.captured(1);
        out.expressions = m.captured(2);
        out.condition = m.captured(3);
    } else {
        return out;
    }
    out.ok = !out.expressions.trimmed().isEmpty() && balanced(out.expressions) && balanced(out.condition);
    return out;
}

// Where a statement's parameters are in rows of parameters. The rows of
// one statement mostly have them in the same places, under the same shared
// name (copies of one command's parameters): the places of the first row
// are tried first, each by a comparison of pointers, and another row's
// parameter is searched for by name.
class ParamPlaces {
public:
    ParamPlaces(const QStringList& names, const Params& first) : m_names(names)
    {
        m_place.assign(size_t(names.size()), -1);
        m_name.assign(size_t(names.size()), nullptr);
        for (int i = 0; i < int(names.size()); ++i)
            for (int k = 0; k < first.size(); ++k)
                if (Params::sameName(first[k].name, names[i])) {
                    m_place[size_t(i)] = k;
                    m_name[size_t(i)] = first[k].name.constData();
                    break;
                }
    }
    // The parameter of the i-th name in `p`; null when it has none.
    const Param* find(const Params& p, int i) const
    {
        const int k = m_place[size_t(i)];
        if (k >= 0 && k < p.size() && p[k].name.constData() == m_name[size_t(i)])
            return &p[k];
        return p.find(m_names[i]);
    }

private:
    const QStringList& m_names;
    std::vector<int> m_place;
    std::vector<const QChar*> m_name;
};

// From this many rows on PostgreSQL, executeEach sends a many-rows insert's
// values by COPY (insertThroughCopy); fewer go as one statement's text,
// which is one round trip instead of two.
constexpr qsizetype CopiedBatch = 100;

// PostgreSQL: the values of `rows` for the parameters `names`, copied into
// a temporary table of the session whose columns c1..cN have the types the
// parameters have (as their literals would type a list of values), then
// inserted from it by one statement of the same expressions, condition and
// conflict clause. The table is made on first use and emptied before each
// copy. False, with nothing written, when the server refuses any of it or
// a value cannot be sent.
bool insertThroughCopy(Connection& con, const ManyRowsInsert& many, const QStringList& names, const QList<Params>& rows,
                       const QString& condition)
{
    const int width = int(names.size());
    const ParamPlaces places(names, rows.front());
    const auto given = [&](const Params& p, int i) { return places.find(p, i); };
    // A column's type: the first declared type of its parameter, else that
    // of its first value; text when it has neither (a list of nulls).
    QString code;
    QStringList definitions, columns;
    for (int i = 0; i < width; ++i) {
        FieldType t = FieldType::Unknown;
        for (const Params& p : rows) {
            const Param* g = given(p, i);
            if (g && g->type != FieldType::Unknown) {
                t = g->type;
                break;
            }
            if (g && !g->isNull()) {
                t = typeOfParam(g->value, FieldType::Unknown);
                break;
            }
        }
        QString type = postgresTypeOf(t);
        if (type.isEmpty())
            type = QStringLiteral("text");
        // The table's name tells its columns' types, a letter each.
        static const QHash<QString, QChar> letters{{QStringLiteral("bigint"), u'i'}, {QStringLiteral("double precision"), u'f'},
                                                   {QStringLiteral("numeric"), u'n'}, {QStringLiteral("timestamp"), u's'},
                                                   {QStringLiteral("bytea"), u'y'}, {QStringLiteral("text"), u't'}};
        code += letters.value(type, u't');
        definitions << QStringLiteral("c%1 %2").arg(i + 1).arg(type);
        columns << QStringLiteral("c%1").arg(i + 1);
    }
    // A name is at most 63 characters.
    if (code.size() > 50)
        return false;
    const QString table = QStringLiteral("pv_rows_") + code;
    try {
        QByteArray data;
        data.reserve(rows.size() * (width * 8 + 1));
        static const QVariant none;
        for (const Params& p : rows) {
            for (int i = 0; i < width; ++i) {
                if (i > 0)
                    data.append('\t');
                const Param* g = given(p, i);
                appendCopyParam(data, g ? g->value : none, g ? g->type : FieldType::Unknown);
            }
            data.append('\n');
        }
        copyDataPostgres(con, table, columns, data,
                         QStringLiteral("create temporary table if not exists %1 (%2); truncate %1; ")
                             .arg(table, definitions.join(QStringLiteral(", "))));
        Statement insert(con, many.target + QStringLiteral(" select ") + many.expressions + QStringLiteral(" from ") + table
                                  + QStringLiteral(" as pv_v") + condition);
        insert.execute(Params());
    } catch (const ConnectionLostError&) {
        throw;
    } catch (const DbError&) {
        return false;
    }
    return true;
}

} // namespace

void Connection::executeEach(const QString& sql, const QList<Params>& rows)
{
    if (rows.isEmpty())
        return;
    if (!isOpen())
        raise(DbError(QStringLiteral("The connection is not open"), sql));
    TransactionScope tran(*this);
    const ScannedSql scanned(sql);
    const QStringList& names = scanned.paramNames();
    const bool procedure = routeToProcedure(sql);
    const ManyRowsInsert many = names.isEmpty() || procedure || rows.size() < 2
        ? ManyRowsInsert()
        : manyRowsInsert(scanned.render([](int i) { return QStringLiteral(" pv_v.c%1 ").arg(i); }, true));
    QStringList columns;
    for (int i = 1; i <= names.size(); ++i)
        columns << QStringLiteral("c%1").arg(i);
    const QString selected = QStringLiteral(" select ") + many.expressions + QStringLiteral(" from ");
    // SQLite reads "on conflict" after a select only behind a where.
    const QString condition = (many.condition.isEmpty() ? (many.conflict.isEmpty() ? QString() : QStringLiteral(" where 1 = 1"))
                                                        : QString(QStringLiteral(" where ") + many.condition))
        + (many.conflict.isEmpty() ? QString() : QString(QLatin1Char(' ') + many.conflict));
    if (m_engine == Engine::SQLite && many.ok) {
        // Many rows' values to a step of one statement, bound as a run of
        // each row binds them.
        const int width = int(names.size());
        const int perStep = std::max(1, std::min(64, 999 / width));
        const auto textOf = [&](int count) -> QString {
            QStringList values;
            int mark = 0;
            for (int r = 0; r < count; ++r) {
                QStringList marks;
                for (int i = 0; i < width; ++i)
                    marks << QStringLiteral(":v%1").arg(++mark);
                values << QString(QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')'));
            }
            return QStringLiteral("with pv_v(%1) as (values %2) ").arg(columns.join(QStringLiteral(", ")),
                                                                      values.join(QStringLiteral(", ")))
                + many.target + selected + QStringLiteral("pv_v") + condition;
        };
        QList<QVariantList> bound;
        bound.reserve(rows.size());
        const ParamPlaces places(names, rows.front());
        for (const Params& p : rows) {
            QVariantList row;
            row.reserve(width);
            for (int i = 0; i < width; ++i) {
                const Param* given = places.find(p, i);
                if (!given || given->isNull()) {
                    row << QVariant();
                    continue;
                }
                // Texts and whole numbers of their own type are bound as
                // they are (what sqliteValue would give back); others are
                // converted.
                const int kind = given->value.typeId();
                const FieldType t = given->type;
                const bool own = (kind == QMetaType::QString
                                  && (t == FieldType::String || t == FieldType::Memo || t == FieldType::Unknown))
                    || ((kind == QMetaType::Int || kind == QMetaType::LongLong)
                        && (t == FieldType::Integer || t == FieldType::SmallInt || t == FieldType::LargeInt
                            || t == FieldType::Unknown));
                row << (own ? given->value : sqliteValue(given->value, t));
            }
            bound << std::move(row);
        }
        try {
            TransactionScope attempt(*this);
            const qsizetype stepped = rows.size() / perStep * perStep;
            if (stepped > 0)
                cachedStatement(*this, textOf(perStep))->executeRows(bound, 0, stepped, perStep);
            if (stepped < rows.size())
                cachedStatement(*this, textOf(1))->executeRows(bound, stepped, rows.size() - stepped, 1);
            attempt.commit();
            tran.commit();
            return;
        } catch (const DbError&) {
            // Undone; the rows one by one below say whether they fail, and
            // how.
        }
    }
    if (m_engine != Engine::PostgreSQL || procedure || singleStatementsOnly() || !postgresHandle(*this)) {
        if (procedure) {
            for (const Params& p : rows)
                execute(sql, p);
        } else {
            // Prepared once, run for each row.
            const std::shared_ptr<Statement> st = cachedStatement(*this, sql);
            for (const Params& p : rows)
                st->execute(p);
        }
        tran.commit();
        return;
    }
    const auto literal = [&](const Params& p, int index, bool typedNull) -> QString {
        const Param* given = p.find(names[index - 1]);
        if (given && !given->isNull())
            return postgresLiteral(given->value, given->type);
        const QString type = given && typedNull ? postgresTypeOf(given->type) : QString();
        return type.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("cast(NULL as %1)").arg(type);
    };
    const auto run = [&](const QString& text) {
        Statement st(*this, text);
        st.execute(Params());
    };
    const auto eachRow = [&](qsizetype from, qsizetype to) {
        QString text;
        for (qsizetype r = from; r < to; ++r)
            text += scanned.render([&](int i) -> QString { return QLatin1Char(' ') + literal(rows[r], i, false) + QLatin1Char(' '); },
                                   true)
                + QStringLiteral(";\n");
        run(text);
    };
    // A large batch's values go by COPY into a table of the session, and
    // one statement inserts them from there: the server neither parses
    // nor plans thousands of rows' values written into a text. Anything it
    // refuses is undone and the rows take the way below, which reports
    // them as before.
    if (many.ok && rows.size() >= CopiedBatch && insertThroughCopy(*this, many, names, rows, condition)) {
        tran.commit();
        return;
    }
    if (many.ok) {
        const QString head = many.target + selected + QStringLiteral("(values ");
        const QString tail = QStringLiteral(") as pv_v(%1)").arg(columns.join(QStringLiteral(", "))) + condition;
        // A statement of a few thousand rows: the server reads one text of
        // a megabyte or two instead of a statement per row.
        constexpr qsizetype RowsPerStatement = 2000;
        for (qsizetype from = 0; from < rows.size(); from += RowsPerStatement) {
            QString text = head;
            const qsizetype to = std::min(rows.size(), from + RowsPerStatement);
            for (qsizetype r = from; r < to; ++r) {
                text += r == from ? QStringLiteral("(") : QStringLiteral(", (");
                for (int i = 1; i <= names.size(); ++i) {
                    if (i > 1)
                        text += QStringLiteral(", ");
                    text += literal(rows[r], i, r == from);
                }
                text += QLatin1Char(')');
            }
            try {
                run(text + tail);
            } catch (const DbError&) {
                // Undone by the statement's savepoint. The rows' own
                // statements then say whether they fail, and how: a list of
                // values types a column by all its rows (a column of nulls
                // of no known type is text), a statement by its place.
                for (qsizetype at = from; at < to; at += 500)
                    eachRow(at, std::min(to, at + 500));
            }
        }
    } else {
        // Another statement: each row's, with its values written in, many
        // to a text (one round trip), in the rows' order.
        for (qsizetype from = 0; from < rows.size(); from += 500)
            eachRow(from, std::min(rows.size(), from + 500));
    }
    tran.commit();
}

QString Connection::textsOf(const QString& param) const
{
    return m_engine == Engine::PostgreSQL ? QStringLiteral("select json_array_elements_text(cast(:%1 as json))").arg(param)
                                          : QStringLiteral("select value from json_each(:%1)").arg(param);
}

QVariant Connection::textList(const QStringList& texts)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
}

ResultSet Connection::callProcedure(const QString& name, Params& p, bool* hasResultSet)
{
    return ProcedureRegistry::instance().call(*this, name, p, hasResultSet);
}

QDateTime Connection::serverTime()
{
    return convertValue(scalar(QStringLiteral("select getdate() as sysdate")), FieldType::DateTime).toDateTime();
}

bool Connection::tableExists(const QString& table)
{
    if (m_engine == Engine::SQLite)
        return scalar(QStringLiteral("select count(*) from sqlite_master where type in ('table', 'view') "
                                     "and lower(name) = lower(:t)"),
                      params({{QStringLiteral("t"), table}}))
                   .toLongLong()
            > 0;
    return scalar(QStringLiteral("select count(*) from information_schema.tables where "
                                 "table_schema = current_schema() and lower(table_name) = lower(:t)"),
                  params({{QStringLiteral("t"), table}}))
               .toLongLong()
        > 0;
}

Params params(std::initializer_list<std::pair<QString, QVariant>> values)
{
    Params p;
    for (const auto& v : values)
        p.set(v.first, v.second);
    return p;
}

} // namespace pv::db

#include "moc_Connection.cpp"
