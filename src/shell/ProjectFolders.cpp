#include "shell/ProjectFolders.h"

#include "data/uFileNames.h"
#include "platform/core/Paths.h"
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

QList<TProjectFolder> ReadProjectFolders(const QString &root)
{
    QList<TProjectFolder> out;
    const QFileInfoList dirs = QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    out.reserve(dirs.size());
    for (const QFileInfo &d : dirs) {
        TProjectFolder f;
        f.name = d.fileName();
        f.path = trv::paths::withDelimiter(d.absoluteFilePath());
        trv::IniFile ini(f.path + QStringLiteral("ProjSett.ini"));
        f.hasClientName = ini.valueExists(QStringLiteral("Client"), QStringLiteral("Naam"));
        f.clientName = ini.readString(QStringLiteral("Client"), QStringLiteral("Naam"));
        f.clientTown = ini.readString(QStringLiteral("Client"), QStringLiteral("Gemeente"));
        f.homeServer = !ini.readString(QStringLiteral("HGW"), QStringLiteral("ServerID")).isEmpty();
        f.databases = QDir(f.path).entryList({QStringLiteral("*.fdb")}, QDir::Files, QDir::Name);
        f.legacyXml = !FindLegacyFile(f.path, GetXMLProjectFileName(1)).isEmpty();
        out.append(std::move(f));
    }
    return out;
}

QFuture<QList<TProjectFolder>> ReadProjectFoldersAhead(const QString &root)
{
    return QtConcurrent::run([root] { return ReadProjectFolders(root); });
}
