/*
 * Joins folder and file names with '/' and creates folders that are missing.
 */
#include "platform/core/Paths.h"
#include "platform/log/Log.h"

#include <QDir>
#include <QFileInfo>

namespace trv::paths {

QString resourceFile(const QString &name)
{
    return resourcesFolder() + QLatin1Char('/') + name;
}

bool ensureFolder(const QString &folder, const QString &where)
{
    if (folder.isEmpty())
        return false;
    if (QFileInfo(folder).isDir() || QDir().mkpath(folder))
        return true;
    logError(where, QStringLiteral("cannot create folder %1").arg(folder));
    return false;
}

QString withDelimiter(const QString &folder)
{
    // An empty folder stays empty: with a '/' added it would name the root of the file system.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

} // namespace trv::paths
