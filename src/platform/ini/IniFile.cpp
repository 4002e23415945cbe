#include "platform/ini/IniFile.h"
#include "platform/log/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace trv {

namespace {
QString decodeText(const QByteArray &raw)
{
    QByteArray data = raw;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    // Older files were written in the Windows code page.
    QStringDecoder cp1252("windows-1252");
    if (cp1252.isValid())
        return cp1252.decode(data);
    return QString::fromLatin1(data);
}
} // namespace

// Read at the first access (syncFromDisk sees no stamp yet), so that making
// the object touches nothing a caller may still want to check first.
IniFile::IniFile(QString fileName) : m_fileName(std::move(fileName)) {}

void IniFile::reload()
{
    load();
}

void IniFile::syncFromDisk(bool force) const
{
    const QFileInfo fi(m_fileName);
    if (!fi.exists()) {
        if (m_stampSize >= 0) { // the file was removed by someone else
            m_sections.clear();
            m_stampSize = -1;
        }
        return;
    }
    if (!fi.isReadable())
        return; // keep what we have rather than an empty copy
    if (force || fi.size() != m_stampSize || fi.lastModified() != m_stampTime)
        load();
}

void IniFile::load() const
{
    m_sections.clear();
    m_stampSize = -1;
    QFile f(m_fileName);
    if (!f.exists())
        return;
    if (!f.open(QIODevice::ReadOnly)) {
        logError(QStringLiteral("IniFile.reload"), QStringLiteral("cannot read %1: %2").arg(m_fileName, f.errorString()));
        return;
    }
    const QFileInfo fi(m_fileName);
    m_stampSize = fi.size();
    m_stampTime = fi.lastModified();
    const QString text = decodeText(f.readAll());
    Section *current = nullptr;
    const auto lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            current = nullptr;
            for (auto &sec : m_sections)
                if (sec.name.compare(name, Qt::CaseInsensitive) == 0)
                    current = &sec;
            if (!current) {
                m_sections.push_back({name, {}});
                current = &m_sections.back();
            }
            continue;
        }
        if (!current)
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        QString key = eq < 0 ? line : line.left(eq).trimmed();
        QString value = eq < 0 ? QString() : line.mid(eq + 1);
        bool dup = false;
        for (const auto &e : current->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                dup = true;
        if (!dup)
            current->entries.push_back({key, value});
    }
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    syncFromDisk(false);
    for (const auto &s : m_sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

IniFile::Section *IniFile::findSection(const QString &name)
{
    return const_cast<Section *>(static_cast<const IniFile *>(this)->findSection(name));
}

const IniFile::Entry *IniFile::findEntry(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    if (!s)
        return nullptr;
    for (const auto &e : s->entries)
        if (e.key.compare(key, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const Entry *e = findEntry(section, key);
    return e ? e->value : def;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    const Entry *e = findEntry(section, key);
    if (!e)
        return def;
    QString v = e->value.trimmed();
    bool ok = false;
    int r;
    if (v.startsWith(QLatin1Char('$')))
        r = v.mid(1).toInt(&ok, 16);
    else if (v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        r = v.mid(2).toInt(&ok, 16);
    else
        r = v.toInt(&ok);
    return ok ? r : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::readFloat(const QString &section, const QString &key, double def) const
{
    const Entry *e = findEntry(section, key);
    if (!e)
        return def;
    bool ok = false;
    QString v = e->value.trimmed();
    double r = v.toDouble(&ok);
    if (!ok) {
        v.replace(QLatin1Char(','), QLatin1Char('.'));
        r = v.toDouble(&ok);
    }
    return ok ? r : def;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    syncFromDisk(true);
    Section *s = findSection(section);
    if (!s) {
        m_sections.push_back({section, {}});
        s = &m_sections.back();
    }
    bool found = false;
    for (auto &e : s->entries)
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
            e.value = value;
            found = true;
            break;
        }
    if (!found)
        s->entries.push_back({key, value});
    return flush();
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::writeFloat(const QString &section, const QString &key, double value)
{
    return writeString(section, key, QString::number(value, 'g', 15));
}

bool IniFile::sectionExists(const QString &section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return findEntry(section, key) != nullptr;
}

QStringList IniFile::readSections() const
{
    syncFromDisk(false);
    QStringList r;
    for (const auto &s : m_sections)
        r << s.name;
    return r;
}

QStringList IniFile::readSection(const QString &section) const
{
    QStringList r;
    if (const Section *s = findSection(section))
        for (const auto &e : s->entries)
            r << e.key;
    return r;
}

QStringList IniFile::readSectionValues(const QString &section) const
{
    QStringList r;
    if (const Section *s = findSection(section))
        for (const auto &e : s->entries)
            r << e.key + QLatin1Char('=') + e.value;
    return r;
}

bool IniFile::eraseSection(const QString &section)
{
    syncFromDisk(true);
    for (auto it = m_sections.begin(); it != m_sections.end(); ++it)
        if (it->name.compare(section, Qt::CaseInsensitive) == 0) {
            m_sections.erase(it);
            return flush();
        }
    return true;
}

bool IniFile::deleteKey(const QString &section, const QString &key)
{
    syncFromDisk(true);
    Section *s = findSection(section);
    if (!s)
        return true;
    for (auto it = s->entries.begin(); it != s->entries.end(); ++it)
        if (it->key.compare(key, Qt::CaseInsensitive) == 0) {
            s->entries.erase(it);
            return flush();
        }
    return true;
}

bool IniFile::flush()
{
    QByteArray out;
    for (const auto &s : m_sections) {
        out += '[' + s.name.toUtf8() + "]\r\n";
        for (const auto &e : s.entries)
            out += e.key.toUtf8() + '=' + e.value.toUtf8() + "\r\n";
        out += "\r\n";
    }
    QSaveFile f(m_fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size() || !f.commit()) {
        logError(QStringLiteral("IniFile.flush"), QStringLiteral("cannot write %1: %2").arg(m_fileName, f.errorString()));
        return false;
    }
    const QFileInfo fi(m_fileName);
    m_stampSize = fi.size();
    m_stampTime = fi.lastModified();
    return true;
}

} // namespace trv
