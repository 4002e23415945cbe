#include "platform/core/SaveWhole.h"

#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace trv {

bool commitWhole(QSaveFile &f, QString *error)
{
    auto fail = [&](const QString &why) {
        f.cancelWriting();
        f.commit(); // drops the temporary, leaves the file as it was
        if (error)
            *error = why;
        return false;
    };
    if (!f.isOpen())
        return fail(f.errorString());
    if (f.error() != QFileDevice::NoError || !f.flush())
        return fail(f.errorString());
    // The rename is no proof that the bytes are on the disk: a file system
    // that takes them in its cache may fail to write them later. fsync says.
    const int fd = f.handle();
    if (fd >= 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace trv
