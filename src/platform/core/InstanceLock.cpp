#include "platform/core/InstanceLock.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace trv {

InstanceLock::InstanceLock(QString path) : m_path(std::move(path)) {}

InstanceLock::~InstanceLock()
{
    unlock();
}

bool InstanceLock::tryLock()
{
    if (m_fd >= 0)
        return true;
    const QByteArray name = QFile::encodeName(m_path);
    int fd = -1;
    do
        fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    // Another open of the file, in this process or another, holds it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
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

void InstanceLock::unlock()
{
    if (m_fd < 0)
        return;
    ::close(std::exchange(m_fd, -1));
}

} // namespace trv
