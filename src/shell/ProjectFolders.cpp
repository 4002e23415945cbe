#include "shell/ProjectFolders.h"

#include "data/uFileNames.h"
#include "platform/core/Paths.h"
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const QString kSettingsFile = QStringLiteral("ProjSett.ini");

// One project folder, from one listing of its files and one reading of its
// settings file: the chooser reads every folder at each filling of its
// lists (each letter typed in its filter among them), so the file-system
// calls per folder add up over an installer's hundreds of projects.
TProjectFolder readProjectFolder(const QFileInfo &d, const QString &membersFile)
{
    TProjectFolder f;
    f.name = d.fileName();
    f.path = trv::paths::withDelimiter(d.absoluteFilePath());
    const QStringList files =
        QDir(f.path).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    bool hasSettings = false;
    for (const QString &n : files) {
        // The databases are the "*.fdb" files in any case of the letters,
        // hidden ones left out; the older members file may be written in
        // any case (it comes from Windows).
        if (!n.startsWith(QLatin1Char('.')) && n.endsWith(QLatin1String(".fdb"), Qt::CaseInsensitive))
            f.databases << n;
        if (n.compare(membersFile, Qt::CaseInsensitive) == 0)
            f.legacyXml = true;
        if (n == kSettingsFile)
            hasSettings = true;
    }
    if (hasSettings) {
        trv::IniFile ini(f.path + kSettingsFile);
        const trv::IniFile::Batch once(ini); // its four values from one reading
        f.hasClientName = ini.valueExists(QStringLiteral("Client"), QStringLiteral("Naam"));
        f.clientName = ini.readString(QStringLiteral("Client"), QStringLiteral("Naam"));
        f.clientTown = ini.readString(QStringLiteral("Client"), QStringLiteral("Gemeente"));
        f.homeServer = !ini.readString(QStringLiteral("HGW"), QStringLiteral("ServerID")).isEmpty();
    }
    return f;
}

} // namespace

QList<TProjectFolder> ReadProjectFolders(const QString &root)
{
    QList<TProjectFolder> out;
    const QFileInfoList dirs = QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    const QString membersFile = GetXMLProjectFileName(1);
    out.reserve(dirs.size());
    for (const QFileInfo &d : dirs)
        out.append(readProjectFolder(d, membersFile));
    return out;
}

QFuture<QList<TProjectFolder>> ReadProjectFoldersAhead(const QString &root)
{
    return QtConcurrent::run([root] { return ReadProjectFolders(root); });
}
