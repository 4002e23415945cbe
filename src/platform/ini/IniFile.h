#pragma once
// Ini file with the semantics installers' files were written with:
// case-insensitive sections and keys, the order of sections and keys kept,
// every write flushed to disk at once (through a temporary file and a
// rename), and no file created until a value is written.
// Like the system ini calls it stands in for, it works on the file on disk:
// a write first reads the file again, so keys that another writer put there
// are kept, and a read sees changes made by another writer.
// Reading: UTF-8 (with or without signature); text that is not valid UTF-8
// is read as Windows-1252. For duplicate keys the first one counts.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace trv {

class IniFile {
public:
    explicit IniFile(QString fileName);

    const QString &fileName() const { return m_fileName; }

    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    int readInteger(const QString &section, const QString &key, int def = 0) const;
    bool readBool(const QString &section, const QString &key, bool def = false) const;
    double readFloat(const QString &section, const QString &key, double def = 0.0) const;

    // Each write returns false (and logs) when the file could not be written.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value); // "1" / "0"
    bool writeFloat(const QString &section, const QString &key, double value);

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList readSections() const;
    QStringList readSection(const QString &section) const;         // keys
    QStringList readSectionValues(const QString &section) const;   // "key=value"
    bool eraseSection(const QString &section);
    bool deleteKey(const QString &section, const QString &key);

    // Re-reads the file from disk (another process may have changed it).
    void reload();

private:
    struct Entry { QString key; QString value; };
    struct Section { QString name; std::vector<Entry> entries; };

    const Section *findSection(const QString &name) const;
    Section *findSection(const QString &name);
    const Entry *findEntry(const QString &section, const QString &key) const;
    bool flush();
    // Brings the copy in memory up to the file on disk: always before a
    // write, and before a read when the file changed since it was read.
    void syncFromDisk(bool force) const;
    void load() const;

    QString m_fileName;
    mutable std::vector<Section> m_sections;
    mutable QDateTime m_stampTime;
    mutable qint64 m_stampSize = -1;
};

} // namespace trv
