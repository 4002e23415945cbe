#include "platform/core/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

// The lookups of the program's own folders and files. They need nothing of
// the rest of the program (no log), so that the start builds them in too.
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

} // namespace trv::paths
