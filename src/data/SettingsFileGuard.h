#pragma once
// Protection of the settings files (the application and project settings,
// the database login, the test strings) against being overwritten when they
// can't be read, and against a flood of errors when they can't be written.
//
// Before a settings class loads its file it asks CheckSettingsFile. A file
// that exists but holds nothing the class knows (no known section, not text,
// a folder, a link to nowhere, far too large, unreadable) is moved aside to
// "<name>.damaged-<yyyymmdd-hhmmss>" in the same folder, the error is logged
// under the caller's name and the user is told once where the copy is; the
// class then loads its defaults as for a missing file. When the file can't
// be moved aside it is left alone and every write to it is skipped for the
// rest of the run, so it is never overwritten.
//
// Writes go through WriteSettingsKey: a key is written only when the text in
// the file differs from the value's text (a load of a complete file writes
// nothing), and a file that can't be written gives one logged error and one
// message until a write to it succeeds again.
//
// GUI thread only.
#include "platform/ini/IniFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace trv::settings {

// Settings files are a few kilobytes; anything beyond this is not one.
constexpr qint64 kMaxSettingsFileBytes = 1024 * 1024;

enum class FileState {
    Missing,  // nothing there (or the file is empty): load the defaults
    Usable,   // load it
    MovedAside, // was damaged, now beside under another name: load the defaults
    LeftAlone,  // damaged and could not be moved: defaults, never written
};

// Decides whether the file at `path`, whose raw content is given, is this
// kind of settings file; returns an empty text when it is, else why not
// (shown to the user, in Dutch).
using ContentCheck = std::function<QString(const QString &path, const QByteArray &content)>;

// Whether raw file content is text as the ini files read it (a stray
// control character allowed, a NUL or a file of them not).
bool LooksLikeText(const QByteArray &raw);

// For ini files: text (UTF-8, Windows-1252 or UTF-16 with its mark) that
// holds at least one of the sections.
ContentCheck iniSections(const QStringList &knownSections);

// How the user is told about a damaged file of a kind, and how large one
// may be; the defaults are the settings files'.
struct FileKind {
    QString what = QStringLiteral("Het instellingenbestand");
    QString fallback = QStringLiteral("De standaardinstellingen worden gebruikt");
    qint64 maxBytes = kMaxSettingsFileBytes;
};

// Checks `path` as described above; `where` is "Class.Method" for the log.
FileState CheckSettingsFile(const QString &path, const ContentCheck &check, const QString &where,
                            const FileKind &kind = {});

// True while writes to `path` are skipped (a damaged file left alone).
bool WritesBlocked(const QString &path);

// The stored text of a value as the settings files write it.
QString settingsText(bool v);
QString settingsText(int v);
QString settingsText(double v);
QString settingsText(const QString &v);

// Writes `text` under section/key of `ini` when it differs from what the
// file holds, and flushes. Returns false when the write failed or was
// skipped; the failure is logged and told as described above.
bool WriteSettingsKey(IniFile &ini, const QString &where, const QString &section, const QString &key,
                      const QString &text);

// For writers that don't go through WriteSettingsKey: reports that `path`
// could not be written (logged under `where`, and told when `tell`), once
// until WriteSucceeded is called for it. Returns true when it reported.
bool ReportUnwritable(const QString &path, const QString &where, const QString &detail, bool tell);
void WriteSucceeded(const QString &path);

// Forgets every report and block (a test starting afresh).
void ResetSettingsFileReports();

} // namespace trv::settings
