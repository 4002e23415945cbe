#pragma once
// Typed reads and writes shared by the settings classes: Booleans are
// written "1"/"0" and read as any non-zero integer, integers as decimal
// text, the floating-point keys as decimal text, strings unchanged. A value
// that cannot be read as its type, or a missing key, yields the default.
#include "data/SettingsFileGuard.h"
#include "platform/ini/IniFile.h"
#include "platform/log/Log.h"

#include <QString>
#include <type_traits>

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

// Writes one key when the file does not hold its text yet, and flushes the
// file (IniFile re-reads the file first, so keys another writer put there
// are kept). A missing ini object is logged under `where`; a file that
// can't be written is logged and told once (SettingsFileGuard). The caller's
// class variable already holds the value.
template <typename T>
void writeValue(IniFile *ini, const QString &where, const QString &section, const QString &key, const T &value)
{
    if (!ini) {
        logError(where, QStringLiteral("no settings file is open; [%1] %2 not written").arg(section, key));
        return;
    }
    WriteSettingsKey(*ini, where, section, key, settingsText(value));
}

// The value of a key for the loaders: from the file, or the default when
// the file is left alone as damaged.
template <typename T>
T loadValue(const IniFile &ini, bool useFile, const QString &section, const QString &key, const T &def)
{
    return useFile ? readValue(ini, section, key, def) : def;
}

// The same, for a default that costs something to make (the system's
// first serial port): it is made only when the file does not give the
// value.
template <typename MakeDefault>
    requires std::is_invocable_v<MakeDefault>
std::decay_t<std::invoke_result_t<MakeDefault>> loadValue(const IniFile &ini, bool useFile, const QString &section,
                                                          const QString &key, MakeDefault &&makeDefault)
{
    using T = std::decay_t<std::invoke_result_t<MakeDefault>>;
    if (!useFile || !ini.valueExists(section, key))
        return makeDefault();
    if constexpr (std::is_same_v<T, QString>)
        return ini.readString(section, key);
    else
        return readValue(ini, section, key, T(makeDefault()));
}

} // namespace trv::settings
