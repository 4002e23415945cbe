#pragma once
// The program's run-time folders, the open project's folder and the ini
// files of the application and the open project.
#include "platform/ini/IniFile.h"

#include <QString>
#include <memory>

class ZavTheLocations {
public:
    static ZavTheLocations &instance();

    QString AppName = QStringLiteral("Tramvelo");
    QString TheLogFolder;        // base + "DMKV/"
    QString ThebaggerFolder;     // base + "bagger/"
    QString TheDataFolder;       // base + "Korvanel/"
    QString TheExportLocation;   // data folder + "HGWExport/" (not created here)
    QString TheBackupUpdateList; // data folder + "UpdateList.ini"
    QString TheAppIniFileName;   // data folder + AppName + ".ini"
    std::unique_ptr<trv::IniFile> TheAppIni;

    QString ProjDir;             // open project's folder, with delimiter
    QString ProjDirName;
    QString TheProjectIniFileName;
    std::unique_ptr<trv::IniFile> TheProjectIni;

    // Computes the folders under the base folder and opens the application
    // settings file. Returns false when a folder could not be created (the
    // failure is logged; later writes into it fail where they are made).
    bool SetBasicLocations();

    // Points ProjDir, TheProjectIniFileName and TheProjectIni at a project
    // folder (an empty folder closes the project ini).
    void SetProject(const QString &folder, const QString &displayName = {});

    void DataModuleDestroy();

    // A file of the data folder, also before SetBasicLocations has run (the
    // data folder under the base folder then).
    QString DataFolderFile(const QString &name) const;

private:
    ZavTheLocations() = default;
};
