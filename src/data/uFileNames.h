#pragma once
// File names of the older project format (one XML file per table) and the
// copy of a home server's result stream into a file.
#include <QString>

class QIODevice;

// Table numbers 0..43, as the conversion of an older project reads them.
QString GetXMLImportFileName(int index);
// Table numbers 0..46, as the project chooser recognises an older project.
QString GetXMLProjectFileName(int index);

// Older projects come from Windows, where names are compared without regard
// to case: "members.xml" is "Members.xml", "Touch" is "touch". The path of
// the file (or folder) `name` directly in `folder` matched that way, an exact
// match first; empty when there is none.
QString FindLegacyFile(const QString &folder, const QString &name);
QString FindLegacyFolder(const QString &folder, const QString &name);

// Copies a remote result stream into the file destPath. The data goes to a
// temporary file beside it that replaces destPath only once the whole stream
// was read, so a failed read never leaves a truncated file. Errors are
// logged as "FileNames DataSnapStream2FileStream" and reported by the result.
bool DataSnapStream2FileStream(QIODevice &source, const QString &destPath);
