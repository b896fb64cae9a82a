/*
 * Keeps a process-wide list of open SQLite database files and watches whether the process still
 * holds its record locks on them. Connections enter and leave the list through registerOpenFile
 * and unregisterOpenFile, and a mutex guards it because entries come from several threads. Path
 * questions compare names first and then device and inode, using stat alone, since opening and
 * closing the file here would itself drop the locks. LockMark places a one-byte lock through a
 * descriptor already open in the process; its later test asks the kernel, and falls back to
 * /proc/locks when another process's lock hides the answer.
 */
#include "platform/db/FileLocks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace pv::db {

namespace {

// One entry per owner, the key by which it is replaced and removed. Device and inode stay 0 when
// the file could not be examined at registration.
struct OpenFileEntry {
    const void* owner = nullptr;
    QString path; // absolute, cleaned
    QString canonical; // symbolic links resolved
    dev_t device = 0;
    ino_t inode = 0;
    QThread* thread = nullptr;
    void (*check)(const void*, const QString&) = nullptr;
};

// Must be held around every use of openFiles(). It is not recursive, so no owner's check may run
// while it is held.
std::mutex& openFilesMutex()
{
    static std::mutex m;
    return m;
}

std::vector<OpenFileEntry>& openFiles()
{
    static std::vector<OpenFileEntry> files;
    return files;
}

// The companions SQLite keeps beside a company file, and the folder of its
// sessions.
const char* const CompanionSuffixes[] = {"-wal", "-shm", "-journal", ".sessions"};

bool sameFile(const QString& path, dev_t device, ino_t inode)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && st.st_dev == device && st.st_ino == inode;
}

// A descriptor this process holds on the file (device, inode), or -1.
int descriptorOf(dev_t device, ino_t inode)
{
    // Walks the process's own descriptor table and compares with fstat, so no new descriptor of
    // the file is created. The result is borrowed: callers must not close it.
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return -1;
    int found = -1;
    while (dirent* entry = ::readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Skips "." and "..", which are not numbers, and the descriptor of this directory listing
        // itself.
        if (end == entry->d_name || *end != '\0' || fd == ::dirfd(dir))
            continue;
        struct stat st {};
        if (::fstat(int(fd), &st) == 0 && st.st_dev == device && st.st_ino == inode) {
            found = int(fd);
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// A locked byte range with both ends included: start 128 and end 128 is one byte.
struct ListedLock {
    qint64 pid = 0;
    qint64 start = 0;
    qint64 end = -1; // -1: to the end of the file
};

// The POSIX locks /proc/locks lists on the file (device, inode), granted
// ones only.
std::vector<ListedLock> listedLocks(dev_t device, ino_t inode)
{
    std::vector<ListedLock> out;
    std::ifstream in("/proc/locks");
    char key[64];
    // Builds the file's name as the kernel prints it: device numbers in hexadecimal, inode in
    // decimal. Device 8:1 with inode 1234 gives "08:01:1234".
    std::snprintf(key, sizeof key, "%02x:%02x:%lu", major(device), minor(device), static_cast<unsigned long>(inode));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string id, kind, advisory, mode, pid, file, start, end;
        fields >> id >> kind;
        // A waiting request has "->" as its second field, where a granted lock has its kind.
        if (kind == "->" || kind != "POSIX")
            continue; // a waiter, or a lock of another kind
        fields >> advisory >> mode >> pid >> file >> start >> end;
        if (file != key)
            continue;
        ListedLock lock;
        lock.pid = std::atoll(pid.c_str());
        lock.start = std::atoll(start.c_str());
        lock.end = end == "EOF" ? -1 : std::atoll(end.c_str());
        out.push_back(lock);
    }
    return out;
}

} // namespace

bool isOpenDatabaseFile(const QString& path)
{
    if (path.trimmed().isEmpty())
        return false;
    const QFileInfo info(path);
    const QString absolute = QDir::cleanPath(info.absoluteFilePath());
    // Stays empty for a path that does not exist; such a path is then judged by its absolute form
    // alone.
    const QString canonical = info.exists() ? info.canonicalFilePath() : QString();
    struct stat st {};
    const bool exists = ::stat(QFile::encodeName(absolute).constData(), &st) == 0;
    std::vector<OpenFileEntry> files;
    {
        // Works on a copy so that the file system calls below do not hold up other threads at the
        // mutex.
        std::lock_guard<std::mutex> lock(openFilesMutex());
        files = openFiles();
    }
    for (const OpenFileEntry& f : files) {
        for (const QString& base : {f.path, f.canonical}) {
            // Without this skip, an unresolved entry's empty canonical name would equal the empty
            // one of any path that does not exist, and that path would be taken for an open file.
            if (base.isEmpty())
                continue;
            if (absolute == base || canonical == base)
                return true;
            for (const char* suffix : CompanionSuffixes) {
                const QString companion = base + QLatin1String(suffix);
                if (absolute == companion || canonical == companion)
                    return true;
            }
            // The trailing slash limits the match to the folder's contents: for "/d/a.db",
            // "/d/a.db.sessions/x" matches but "/d/a.db.sessions2" does not.
            const QString sessions = base + QStringLiteral(".sessions/");
            if (absolute.startsWith(sessions) || (!canonical.isEmpty() && canonical.startsWith(sessions)))
                return true;
        }
        // Another name of the same file (a hard link), or of its log or index.
        if (exists) {
            if (st.st_dev == f.device && st.st_ino == f.inode)
                return true;
            // The log and index are examined at each call, because the entry records the identity
            // of the main file only.
            for (const char* suffix : {"-wal", "-shm"})
                if (sameFile(f.path + QLatin1String(suffix), st.st_dev, st.st_ino))
                    return true;
        }
    }
    return false;
}

QString openDatabaseFileRefusal(const QString& path)
{
    if (!isOpenDatabaseFile(path))
        return QString();
    return QStringLiteral("Fisierul \"%1\" apartine bazei de date a firmei deschise in program si nu poate fi "
                          "folosit aici. Alegeti alt fisier.")
        .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

void checkDatabaseLocks(const QString& where)
{
    // The checks run from a copy: one may reopen its connection, which changes the list and takes
    // the mutex again.
    std::vector<OpenFileEntry> mine;
    {
        std::lock_guard<std::mutex> lock(openFilesMutex());
        for (const OpenFileEntry& f : openFiles())
            if (f.thread == QThread::currentThread())
                mine.push_back(f);
    }
    for (const OpenFileEntry& f : mine) {
        // A connection closed by an earlier check's reopen of another is
        // no longer listed.
        bool listed = false;
        {
            std::lock_guard<std::mutex> lock(openFilesMutex());
            listed = std::any_of(
                openFiles().begin(), openFiles().end(), [&](const OpenFileEntry& e) { return e.owner == f.owner; });
        }
        if (listed && f.check)
            f.check(f.owner, where);
    }
}

int processLockCount(const QString& file, qint64 pid)
{
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return 0;
    const auto locks = listedLocks(st.st_dev, st.st_ino);
    // Counts locked ranges, so one process with three separate ranges on the file gives 3. A file
    // that cannot be examined gives 0.
    return int(std::count_if(locks.begin(), locks.end(), [&](const ListedLock& l) { return l.pid == pid; }));
}

namespace detail {

QList<qint64> lockingProcesses(const QString& file)
{
    QList<qint64> pids;
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return pids;
    // A process appears once per locked range in the listing, hence the test for duplicates. This
    // process is included if it holds locks.
    for (const ListedLock& l : listedLocks(st.st_dev, st.st_ino))
        if (!pids.contains(l.pid))
            pids << l.pid;
    return pids;
}

bool LockMark::place(const QByteArray& file)
{
    // Cleared first and set only after both files are marked, so a failure halfway leaves nothing
    // for intact() to test.
    m_placed = false;
    m_pid = ::getpid();
    // The process id gives each process its own byte: process 4321 marks byte 4611686018427392225.
    m_offset = (off_t(1) << 62) + m_pid;
    const QByteArray names[2] = {file, file + "-shm"};
    for (int i = 0; i < 2; ++i) {
        struct stat st {};
        if (::stat(names[i].constData(), &st) != 0)
            return false;
        Watched& w = m_files[i];
        w.device = st.st_dev;
        w.inode = st.st_ino;
        w.fd = descriptorOf(st.st_dev, st.st_ino);
        if (w.fd < 0)
            return false;
        struct flock mark {};
        // A read lock can be held together with another process's read lock over the same range.
        mark.l_type = F_RDLCK;
        mark.l_whence = SEEK_SET;
        mark.l_start = m_offset;
        mark.l_len = 1;
        if (::fcntl(w.fd, F_SETLK, &mark) != 0)
            return false;
    }
    m_placed = true;
    return true;
}

namespace {

enum class MarkState { Held, Gone, Unknown };

// Asks the kernel whether a lock would stand in the way of a write lock
// on the mark's byte: an open-file-description lock conflicts with this
// process's own record locks, which a record-lock test never reports.
MarkState markAt(int fd, off_t offset, pid_t pid)
{
    struct flock probe {};
    // Probes for a write lock because a read lock would not conflict with the mark, which is a
    // read lock too.
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = offset;
    probe.l_len = 1;
    // The kernel rejects open-file-description lock commands unless this field is 0.
    probe.l_pid = 0;
    if (::fcntl(fd, F_OFD_GETLK, &probe) != 0)
        return MarkState::Gone; // the descriptor is gone
    if (probe.l_type == F_UNLCK)
        return MarkState::Gone;
    // Another process's lock over the whole file hides ours: /proc/locks
    // tells.
    return probe.l_pid == pid ? MarkState::Held : MarkState::Unknown;
}

} // namespace

bool LockMark::intact()
{
    // With no mark placed there is nothing to have lost, so the answer is true.
    if (!m_placed)
        return true;
    for (Watched& w : m_files) {
        MarkState state = markAt(w.fd, m_offset, m_pid);
        if (state == MarkState::Gone) {
            // The descriptor may have been closed and its number given to
            // another file: look for SQLite's own again.
            const int fd = descriptorOf(w.device, w.inode);
            if (fd < 0)
                return false;
            // Remembered, so the next call goes straight to the working descriptor.
            w.fd = fd;
            state = markAt(fd, m_offset, m_pid);
        }
        if (state == MarkState::Unknown) {
            const auto locks = listedLocks(w.device, w.inode);
            state = std::any_of(locks.begin(), locks.end(),
                        [&](const ListedLock& l) {
                            // Tests for a range containing the byte, not an exact match, since the
                            // kernel joins adjacent locks of one process. A negative end reaches
                            // to the end of the file.
                            return l.pid == m_pid && l.start <= m_offset && (l.end < 0 || l.end >= m_offset);
                        })
                ? MarkState::Held
                : MarkState::Gone;
        }
        if (state != MarkState::Held)
            return false;
    }
    return true;
}

void registerOpenFile(const void* owner, const QByteArray& absolutePath, void (*check)(const void*, const QString&))
{
    OpenFileEntry entry;
    entry.owner = owner;
    entry.path = QDir::cleanPath(QFile::decodeName(absolutePath));
    entry.canonical = QFileInfo(entry.path).canonicalFilePath();
    struct stat st {};
    if (::stat(absolutePath.constData(), &st) == 0) {
        entry.device = st.st_dev;
        entry.inode = st.st_ino;
    }
    entry.thread = QThread::currentThread();
    entry.check = check;
    std::lock_guard<std::mutex> lock(openFilesMutex());
    auto& files = openFiles();
    // An owner has at most one entry: registering again after a reopen replaces the old path,
    // identity and thread.
    files.erase(std::remove_if(files.begin(), files.end(), [&](const OpenFileEntry& e) { return e.owner == owner; }),
        files.end());
    files.push_back(entry);
}

void unregisterOpenFile(const void* owner)
{
    std::lock_guard<std::mutex> lock(openFilesMutex());
    auto& files = openFiles();
    files.erase(std::remove_if(files.begin(), files.end(), [&](const OpenFileEntry& e) { return e.owner == owner; }),
        files.end());
}

int otherOwnersOf(const void* owner)
{
    std::lock_guard<std::mutex> lock(openFilesMutex());
    const auto& files = openFiles();
    const auto self =
        std::find_if(files.begin(), files.end(), [&](const OpenFileEntry& e) { return e.owner == owner; });
    if (self == files.end())
        return 0;
    return int(std::count_if(files.begin(), files.end(), [&](const OpenFileEntry& e) {
        // Compares identity instead of path, so connections that reached the file through
        // different names or links count together. An unregistered owner gets 0.
        return e.owner != owner && e.device == self->device && e.inode == self->inode;
    }));
}

} // namespace detail

} // namespace pv::db
