#pragma once
// Where the program keeps and finds its files.
//  - base folder: $TRAMVELO_HOME, else ~/.local/share/Tramvelo; it stands in
//    for the shared documents folder of all users.
//  - resources folder: files shipped with the program that it only reads
//    ($TRAMVELO_RESOURCES, else "resources" beside the binary, else
//    /usr/share/tramvelo).
//  - loadable parts: libraries of the program's own that it opens when first
//    needed (beside the binary, else in $TRAMVELO_BINARY_DIR, where a test
//    or benchmark finds the build's, else /usr/lib/tramvelo).
#include <QString>

namespace trv::paths {

QString baseFolder();        // no trailing separator
QString resourcesFolder();   // no trailing separator
QString resourceFile(const QString &name);
// The file of the program's loadable part `name` ("tramvelo_print" for
// libtramvelo_print.so); the first place's path when none holds it.
QString loadableFile(const QString &name);
// Ensures the folder exists (with parents); logs and returns false otherwise.
bool ensureFolder(const QString &folder, const QString &where);
// Adds a trailing '/' when missing.
QString withDelimiter(const QString &folder);

} // namespace trv::paths
