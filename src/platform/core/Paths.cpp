#include "platform/core/Paths.h"
#include "platform/log/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace trv::paths {

QString baseFolder()
{
    const QString env = qEnvironmentVariable("TRAMVELO_HOME");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    return QDir::cleanPath(QDir::homePath() + QStringLiteral("/.local/share/Tramvelo"));
}

QString resourcesFolder()
{
    const QString env = qEnvironmentVariable("TRAMVELO_RESOURCES");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/resources");
        if (QFileInfo(beside).isDir())
            return beside;
    }
    return QStringLiteral("/usr/share/tramvelo");
}

QString resourceFile(const QString &name)
{
    return resourcesFolder() + QLatin1Char('/') + name;
}

QString loadableFile(const QString &name)
{
    const QString file = QStringLiteral("lib%1.so").arg(name);
    QStringList folders;
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
    const QString build = qEnvironmentVariable("TRAMVELO_BINARY_DIR");
    if (!build.isEmpty())
        folders << build;
    folders << QStringLiteral("/usr/lib/tramvelo");
    for (const QString &folder : folders) {
        const QString path = folder + QLatin1Char('/') + file;
        if (QFileInfo::exists(path))
            return path;
    }
    return folders.first() + QLatin1Char('/') + file;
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
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

} // namespace trv::paths
