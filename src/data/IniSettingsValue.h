#pragma once
// Typed reads and writes shared by the settings classes: Booleans are
// written "1"/"0" and read as any non-zero integer, integers as decimal
// text, the floating-point keys as decimal text, strings unchanged. A value
// that cannot be read as its type, or a missing key, yields the default.
#include "platform/ini/IniFile.h"
#include "platform/log/Log.h"

#include <QString>

namespace trv::settings {

inline bool readValue(const IniFile &ini, const QString &s, const QString &k, bool def)
{
    return ini.readBool(s, k, def);
}
inline int readValue(const IniFile &ini, const QString &s, const QString &k, int def)
{
    return ini.readInteger(s, k, def);
}
inline double readValue(const IniFile &ini, const QString &s, const QString &k, double def)
{
    return ini.readFloat(s, k, def);
}
inline QString readValue(const IniFile &ini, const QString &s, const QString &k, const QString &def)
{
    return ini.readString(s, k, def);
}

inline bool writeRaw(IniFile &ini, const QString &s, const QString &k, bool v) { return ini.writeBool(s, k, v); }
inline bool writeRaw(IniFile &ini, const QString &s, const QString &k, int v) { return ini.writeInteger(s, k, v); }
inline bool writeRaw(IniFile &ini, const QString &s, const QString &k, double v) { return ini.writeFloat(s, k, v); }
inline bool writeRaw(IniFile &ini, const QString &s, const QString &k, const QString &v) { return ini.writeString(s, k, v); }

// Writes one key and flushes the file (IniFile re-reads the file first, so
// keys another writer put there are kept). A missing or unwritable file is
// logged under `where`; the caller's class variable already holds the value.
template <typename T>
void writeValue(IniFile *ini, const QString &where, const QString &section, const QString &key, const T &value)
{
    if (!ini) {
        logError(where, QStringLiteral("no settings file is open; [%1] %2 not written").arg(section, key));
        return;
    }
    if (!writeRaw(*ini, section, key, value))
        logError(where, QStringLiteral("[%1] %2 not written to %3").arg(section, key, ini->fileName()));
}

} // namespace trv::settings
