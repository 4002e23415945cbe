#pragma once
// The login with which the program opens project databases, kept in
// "FBSettings.ini" in the data folder. The file stores every UTF-16 unit of
// the three values complemented, so that the values are not readable as text.
#include <QString>

inline QString FBUser = QStringLiteral("sysdba");
inline QString FBPassword = QStringLiteral("plumtower");
inline QString FBAdminPassword = QStringLiteral("907381");

class TFirebirdSettings {
public:
    // The file's path: data folder + "FBSettings.ini".
    static QString FileName();
    // Sets the three values from the file, or the defaults when there is no
    // file. A file that is not a login file at all (not text, more than one
    // line, cut off) is moved aside and the user told (SettingsFileGuard.h);
    // one that can't be read, or holds fewer than three values, gives the
    // defaults for what is missing, a logged error and a message. Returns
    // false in these cases.
    static bool LoadFirebirdSettings();
    // Replaces the file with the three current values; false (logged, the old
    // file kept) when it can't be written, when it is a damaged file that
    // could not be moved aside, or a value holds a character the file can't
    // store (U+2000..U+27FF, whose complement is a surrogate).
    static bool SaveFireBirdSettings();

    // The file's encoding, exposed for tests.
    static QByteArray Encode(const QString &user, const QString &password, const QString &admin, bool *ok = nullptr);
    static QStringList Decode(const QByteArray &fileContent);
};
