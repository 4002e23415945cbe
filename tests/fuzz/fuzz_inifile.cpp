// Fuzz target of the ini files. Input: one byte n, then n bytes of a value
// (UTF-8), then the bytes of the file. For any file: reading does not crash;
// writing the value under a key keeps every other key's value, reads back
// exactly, or is refused (a line break or NUL) without touching the file;
// the same for the value used as a key name.
#include "FuzzCheck.h"
#include "platform/ini/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPair>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>

using namespace trv;

namespace {

std::unique_ptr<QTemporaryDir> g_dir;

using Snapshot = QMap<QPair<QString, QString>, QString>;

Snapshot snapshot(const IniFile &ini)
{
    Snapshot s;
    for (const QString &sec : ini.readSections())
        for (const QString &key : ini.readSection(sec)) {
            s.insert({sec.toLower(), key.toLower()}, ini.readString(sec, key));
            ini.readInteger(sec, key);
            ini.readFloat(sec, key);
        }
    return s;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool breaksLine(const QString &s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r')) || s.contains(QChar(0));
}

bool keyStorable(const QString &k)
{
    return !k.isEmpty() && !breaksLine(k) && k.trimmed() == k && !k.contains(QLatin1Char('=')) &&
           !k.startsWith(QLatin1Char('[')) && !k.startsWith(QLatin1Char(';'));
}

// Writes value under key and checks the file afterwards.
void writeAndCheck(const QString &path, const QString &key, const QString &value, bool mayStore)
{
    IniFile ini(path);
    const Snapshot before = snapshot(ini);
    const QByteArray bytes = readAll(path);
    const bool ok = ini.writeString(QStringLiteral("Fuzz"), key, value);
    if (!mayStore) {
        fuzz::check(!ok, "a key or value that cannot be stored is refused");
        fuzz::check(readAll(path) == bytes, "a refused write leaves the file alone");
        return;
    }
    fuzz::check(ok, "a storable key and value are written");
    IniFile again(path);
    if (again.readString(QStringLiteral("Fuzz"), key) != value)
        fuzz::fail(QStringLiteral("[Fuzz] %1 reads '%2' after writing '%3'").arg(key, again.readString(QStringLiteral("Fuzz"), key), value));
    const Snapshot after = snapshot(again);
    for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
        if (it.key() == qMakePair(QStringLiteral("fuzz"), key.toLower()))
            continue;
        if (after.value(it.key()) != it.value() || !after.contains(it.key()))
            fuzz::fail(QStringLiteral("[%1] %2 was '%3' and is '%4' after another key was written")
                           .arg(it.key().first, it.key().second, it.value(), after.value(it.key())));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::quietLogs();
    // Memory-backed when there is such a folder: every write is flushed to disk.
    const QString shm = QStringLiteral("/dev/shm");
    g_dir = QFileInfo(shm).isWritable() ? std::make_unique<QTemporaryDir>(shm + QStringLiteral("/tramvelo-fuzz-XXXXXX"))
                                        : std::make_unique<QTemporaryDir>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t n = std::min<size_t>(data[0], size - 1);
    const QString value = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(n));
    const QByteArray file(reinterpret_cast<const char *>(data + 1 + n), qsizetype(size - 1 - n));
    const QString path = g_dir->filePath(QStringLiteral("fuzz.ini"));

    auto fresh = [&] {
        QFile f(path);
        fuzz::check(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(file) == file.size(), "the input file is written");
    };
    fresh();
    writeAndCheck(path, QStringLiteral("Key"), value, !breaksLine(value));
    fresh();
    writeAndCheck(path, value, QStringLiteral("v"), keyStorable(value));
    return 0;
}
