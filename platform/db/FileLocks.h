#pragma once
// The company file on SQLite and this process's locks on it.
//
// SQLite's locks on the company file and on its shared-memory index (-shm)
// are POSIX record locks: they belong to the process, not to a descriptor,
// and closing ANY descriptor of the file releases every one of them, those
// of all the process's connections. Anything in the process that opens and
// closes the company file, its -wal or its -shm through a descriptor of its
// own (a file dialog reading a file's head to guess its type, a copy, an
// export written over it) leaves the connections without locks; the next
// user to close then takes itself for the last one, removes the
// write-ahead log, and this program's later commits go into a log that
// nobody will ever read.
//
// Prevention: the file dialogs (platform/widgets/FileDialogs.h) never read
// a file, and nothing the user picks or a folder sweep reaches may be the
// company file or a companion of it (isOpenDatabaseFile). The guard, for a
// road not yet found: every connection marks its files with a lock of its
// own; a connection that finds its mark gone before a write transaction
// (or when a file dialog closes) opens the file again, and says so in the
// log.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <sys/types.h>

namespace pv::db {

// Whether `path` names the company file of an SQLite connection open in
// this process, or one of its companions: the write-ahead log (-wal), the
// shared-memory index (-shm), the rollback journal (-journal) or the
// sessions folder (.sessions, or a file in it). Nothing is opened to tell.
bool isOpenDatabaseFile(const QString& path);
// The message that refuses `path` to the user for that reason; empty when
// the path is not such a file.
QString openDatabaseFileRefusal(const QString& path);

// Checks that the SQLite connections of the calling thread still hold
// their locks on their company files; one that lost them is opened again
// when it stands outside a transaction, and the log says so with `where`
// ("after the file dialog ..."). Otherwise its next write opens it again
// or refuses.
void checkDatabaseLocks(const QString& where);

// The programs other than this process that hold the SQLite company file
// open, each as a user reads it: a session of the program (its process and
// host) or a process holding SQLite's locks on it. Empty when none.
QStringList sqliteFileHolders(const QString& file);

// How many POSIX locks the process `pid` holds on `file`, as /proc/locks
// lists them (tests, and the log when locks are found gone).
int processLockCount(const QString& file, qint64 pid);

namespace detail {

// The mark of one connection on its company file and its -shm: a read lock
// of this process on one byte of each, far past anything SQLite or a
// reader locks (at 2^62 plus the process id), placed through a descriptor
// SQLite already holds. It is released with every other lock of the
// process on the file, and nothing else ever takes it, so while it is
// there the process has not lost its locks. Asking costs one fcntl per
// file (an open-file-description lock test, which sees this process's own
// record locks).
class LockMark {
public:
    // Marks `file` and `file-shm`; false (and nothing watched) when the
    // process holds no descriptor of either (a database not in WAL mode).
    bool place(const QByteArray& file);
    void clear() { m_placed = false; }
    bool placed() const { return m_placed; }
    // Whether both marks are still there.
    bool intact();

private:
    struct Watched {
        dev_t device = 0;
        ino_t inode = 0;
        int fd = -1;
    };
    bool m_placed = false;
    pid_t m_pid = 0;
    off_t m_offset = 0;
    Watched m_files[2];
};

// The open company files of the process, for isOpenDatabaseFile and
// checkDatabaseLocks, each with the thread that opened it. `check` runs the
// owner's lock check with a place; `owner` identifies the entry.
void registerOpenFile(const void* owner, const QByteArray& absolutePath, void (*check)(const void*, const QString&));
void unregisterOpenFile(const void* owner);
// How many other owners have the same file open.
int otherOwnersOf(const void* owner);

// The processes /proc/locks shows holding POSIX locks on `file`.
QList<qint64> lockingProcesses(const QString& file);

} // namespace detail

} // namespace pv::db
