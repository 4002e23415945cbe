#include "platform/core/InstanceLock.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace trv {

namespace {

int openRetried(const QByteArray &name, int flags)
{
    int fd = -1;
    do
        fd = ::open(name.constData(), flags, 0644);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// The state letter of a process's main thread (/proc/<pid>/stat, after the
// command's closing parenthesis); 0 when there is no such process.
char processState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && close + 2 < line.size() ? line.at(close + 2) : 0;
}

} // namespace

InstanceLock::InstanceLock(QString path) : m_path(std::move(path)) {}

InstanceLock::~InstanceLock()
{
    unlock();
}

bool InstanceLock::tryLock()
{
    if (m_fd >= 0)
        return true;
    m_openError.clear();
    m_openErrno = 0;
    auto failed = [this](int why) {
        m_openErrno = why;
        m_openError = QString::fromLocal8Bit(::strerror(why));
        return false;
    };
    const QByteArray name = QFile::encodeName(m_path);
    int fd = openRetried(name, O_RDWR | O_CREAT | O_CLOEXEC);
    if (fd < 0) {
        const int why = errno;
        // A file this user may read but not write (another user's): a
        // process of that user may hold it, and then it runs indeed.
        if (const int seen = openRetried(name, O_RDONLY | O_CLOEXEC); seen >= 0) {
            const bool held = ::flock(seen, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
            ::close(seen);
            if (held)
                return false;
        }
        return failed(why);
    }
    // Another open of the file, in this process or another, holds it; any
    // other refusal (a file system without locks: ENOLCK) says nothing of
    // another holder.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        ::close(fd);
        return why == EWOULDBLOCK ? false : failed(why);
    }
    // Who holds it, for whoever looks; not needed for the lock itself. A
    // line of one width, written over the last holder's in place: cutting
    // the file first made the file system wait for its journal, on a busy
    // disk for milliseconds; only a file of another length is cut.
    const QByteArray line = QByteArray::number(qint64(::getpid())).leftJustified(kHolderLineWidth - 1, ' ') + '\n';
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size == line.size() || ::ftruncate(fd, 0) == 0)
        (void)!::pwrite(fd, line.constData(), size_t(line.size()), 0);
    m_fd = fd;
    return true;
}

qint64 InstanceLock::holder() const
{
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const qint64 pid = f.read(kHolderLineWidth).trimmed().toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

InstanceLock::Going InstanceLock::howItGoes(qint64 pid)
{
    if (pid <= 0)
        return Going::Answers;
    // Stopped (T), or traced and held (t), or in uninterruptible sleep (D)
    // at every look: a short wait in the kernel (a disk's) is not counted.
    // The last look says which.
    char state = 0;
    for (int look = 0; look < 4; ++look) {
        state = processState(pid);
        if (state != 'T' && state != 't' && state != 'D')
            return Going::Answers;
        if (look < 3)
            ::usleep(100 * 1000);
    }
    return state == 'D' ? Going::Stuck : Going::Stopped;
}

void InstanceLock::unlock()
{
    if (m_fd < 0)
        return;
    ::close(std::exchange(m_fd, -1));
}

} // namespace trv
