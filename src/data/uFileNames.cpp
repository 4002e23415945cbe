/*
 * Turns table numbers of the older project format into file names, finds files and folders
 * whatever the case of their names, and replaces a file with the contents of a stream. The two
 * number lookups share one template and differ only in the table they pass; the two finders share
 * one search and differ in the kind of entry they accept. An unknown number or name gives an empty
 * string.
 */
#include "data/uFileNames.h"
#include "data/TRV_CStuff.h"
#include "platform/log/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>
#include <array>

namespace {
const std::array<const char *, 44> kImportNames = {
    "ProjSett", "Members", "MVD", "CJ8", "GLW1K", "DMX", "QPM", "QPT", "EXTMSG", "VSN", "PQN",
    "InOld", "AKQ", "PHQ", "OldDim", "OldLogic", "OldRC5", "SWC", "ToSync", "RTC", "QSX", "QTH",
    "HCQ", "HVQ", "ANQ", "MTExport", "MTAct", "MTAddMembers", "MTBut", "MTCommAct", "MTCommBut", "MTNav",
    "MTReact", "MTSpeedAct", "MTSpeedBut", "NuVoPlayers", "NuvoFavorites", "WOLAct", "React", "HQI", "QTHDiff",
    "Building", "FuseBox", "Passwd"};

// Agrees with the import table for numbers 0 to 24 only: 25 is MTExport there and MTAct here, so a
// number meant for one lookup must not go to the other.
const std::array<const char *, 47> kProjectNames = {
    "ProjSett", "Members", "MVD", "CJ8", "GLW1K", "DMX", "QPM", "QPT", "EXTMSG", "VSN", "PQN",
    "InOld", "AKQ", "PHQ", "OldDim", "OldLogic", "OldRC5", "SWC", "ToSync", "RTC", "QSX", "QTH",
    "HCQ", "HVQ", "ANQ", "MTAct", "MTAddMembers", "MTBut", "MTCommAct", "MTCommBut", "MTNav", "MTReact",
    "MTSettings", "MTSpeedAct", "MTSpeedBut", "NuVoPlayers", "NuvoFavorites", "SonosPlayers", "SonosFavorites",
    "WOLAct", "React", "HQI", "HGQ", "QTHDiff", "Building", "FuseBox", "Passwd"};

QString findCaseless(const QString &folder, const QString &name, QDir::Filters kind)
{
    if (folder.isEmpty() || name.isEmpty())
        return {};
    const QDir dir(folder);
    const QFileInfo exact(dir.filePath(name));
    // The kind must match too: a folder called "Members.xml" doesn't pass for the file, and the
    // scan below goes on looking.
    if (exact.exists() && ((kind & QDir::Dirs) ? exact.isDir() : exact.isFile()))
        return exact.filePath();
    // Sorted by name, so that the pick doesn't depend on directory order when two entries differ
    // only in case.
    const QStringList names = dir.entryList(kind | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(n);
    return {};
}

template <size_t N>
QString nameFrom(const std::array<const char *, N> &table, int index)
{
    if (index < 0 || index >= int(N))
        return {};
    // Number 0 gives "ProjSett.ini", number 1 "Members.xml".
    return QString::fromLatin1(table[size_t(index)]) + (index == 0 ? QStringLiteral(".ini") : QStringLiteral(".xml"));
}
} // namespace

QString GetXMLImportFileName(int index)
{
    return nameFrom(kImportNames, index);
}

QString GetXMLProjectFileName(int index)
{
    return nameFrom(kProjectNames, index);
}

QString FindLegacyFile(const QString &folder, const QString &name)
{
    return findCaseless(folder, name, QDir::Files);
}

QString FindLegacyFolder(const QString &folder, const QString &name)
{
    return findCaseless(folder, name, QDir::Dirs);
}

bool DataSnapStream2FileStream(QIODevice &source, const QString &destPath)
{
    const QString where = QStringLiteral("FileNames DataSnapStream2FileStream");
    QSaveFile out(destPath);
    if (!out.open(QIODevice::WriteOnly)) {
        trv::logError(where, QStringLiteral("\nEInOutError, cannot write %1: %2").arg(destPath, out.errorString()));
        return false;
    }
    if (!ZavCStuff::DataSnapStream2FileStream(source, out)) {
        out.cancelWriting(); // keep the old file rather than a truncated one
        trv::logError(where, QStringLiteral("\nEReadError, %1 not replaced").arg(destPath));
        return false;
    }
    // A write that failed earlier, on a full disk for example, also makes the commit fail, and
    // destPath then keeps its old content.
    if (!out.commit()) {
        trv::logError(where, QStringLiteral("\nEWriteError, %1").arg(out.errorString()));
        return false;
    }
    return true;
}
