#pragma once
// What the project chooser lists of a folder of projects: per project folder
// its name, the client named in its ProjSett.ini, its databases and whether
// it is an older (XML) or home-server project. Read from disk only, so it
// may run on any thread: the chooser starts the reading of the data folder
// on a worker while it builds its page, and fills its lists from it.
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

struct TProjectFolder {
    QString name;          // the folder's own name
    QString path;          // the whole path, ending in the delimiter
    QString clientName;    // [Client] Naam
    bool hasClientName = false; // Naam is there (be it empty)
    QString clientTown;    // [Client] Gemeente
    QStringList databases; // the *.fdb files, by name
    bool legacyXml = false;  // holds the older project's members file
    bool homeServer = false; // [HGW] ServerID is set
};

// The project folders directly below root, by name. A folder that cannot be
// read is listed with what could be read of it.
QList<TProjectFolder> ReadProjectFolders(const QString &root);

// ReadProjectFolders(root) on a worker of the shared pool.
QFuture<QList<TProjectFolder>> ReadProjectFoldersAhead(const QString &root);
