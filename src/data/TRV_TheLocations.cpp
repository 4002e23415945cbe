/*
 * Derives the run-time paths from the base folder and owns the ini objects of the application and
 * the open project. SetBasicLocations has to run before TheAppIni is used, while SetProject can be
 * called again for each project change. Folder strings end in a delimiter, so file names are
 * simply appended. DataModuleDestroy drops both ini objects but leaves the paths filled.
 */
#include "data/TRV_TheLocations.h"
#include "platform/core/Paths.h"
#include "platform/log/Log.h"

#include <QDir>

using trv::paths::withDelimiter;

ZavTheLocations &ZavTheLocations::instance()
{
    static ZavTheLocations loc;
    return loc;
}

bool ZavTheLocations::SetBasicLocations()
{
    const QString base = withDelimiter(trv::paths::baseFolder());
    const QString where = QStringLiteral("ZavTheLocations.SetBasicLocations");
    bool ok = true;
    TheLogFolder = base + QStringLiteral("DMKV/");
    // The &= does not short-circuit, so a folder that fails does not keep the later ones from
    // being tried, and the ini object is made either way.
    ok &= trv::paths::ensureFolder(TheLogFolder, where);
    ThebaggerFolder = base + QStringLiteral("bagger/");
    ok &= trv::paths::ensureFolder(ThebaggerFolder, where);
    TheDataFolder = base + QStringLiteral("Korvanel/");
    TheExportLocation = TheDataFolder + QStringLiteral("HGWExport/");
    TheBackupUpdateList = TheDataFolder + QStringLiteral("UpdateList.ini");
    ok &= trv::paths::ensureFolder(TheDataFolder, where);
    TheAppIniFileName = TheDataFolder + AppName + QStringLiteral(".ini");
    TheAppIni = std::make_unique<trv::IniFile>(TheAppIniFileName);
    return ok;
}

void ZavTheLocations::SetProject(const QString &folder, const QString &displayName)
{
    if (folder.isEmpty()) {
        ProjDir.clear();
        ProjDirName.clear();
        TheProjectIniFileName.clear();
        TheProjectIni.reset();
        return;
    }
    ProjDir = withDelimiter(QDir::cleanPath(folder));
    ProjDirName = displayName.isEmpty() ? QDir(ProjDir).dirName() : displayName;
    TheProjectIniFileName = ProjDir + QStringLiteral("ProjSett.ini");
    // Assigning the new object destroys the previous project's ini, so no pointer to the old one
    // may be kept across this call.
    TheProjectIni = std::make_unique<trv::IniFile>(TheProjectIniFileName);
}

QString ZavTheLocations::DataFolderFile(const QString &name) const
{
    const QString folder = TheDataFolder.isEmpty() ? withDelimiter(trv::paths::baseFolder()) + QStringLiteral("Korvanel/")
                                                   : TheDataFolder;
    return folder + name;
}

void ZavTheLocations::DataModuleDestroy()
{
    TheAppIni.reset();
    TheProjectIni.reset();
}
