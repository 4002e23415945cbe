#pragma once
// Ini file with the semantics installers' files were written with:
// case-insensitive sections and keys, the order of sections and keys kept,
// every write flushed to disk at once (through a temporary file and a
// rename), and no file created until a value is written.
// Like the system ini calls it stands in for, it works on the file on disk:
// a write first reads the file again, so keys that another writer put there
// are kept, and a read sees changes made by another writer.
//
// Reading: UTF-8 and UTF-16 (either byte order), each with or without a
// byte-order mark; text that is not valid UTF-8 is Windows-1252. Values are
// kept exactly as written after the "=" (blanks included). For duplicate
// keys the first one counts. Integers are decimal or hexadecimal ("$FF",
// "0xFF", up to 32 bits, so "$FFFFFFFF" is -1).
// Writing keeps what it does not change as it was: the file's encoding and
// byte-order mark, comments, lines it does not understand, other keys. A
// section name, key or value that would not read back as written (a line
// break, a NUL, a key with "=" or that would read as a section or comment)
// is refused: the write returns false, logs, and leaves the file alone. A
// file that exists but cannot be read is never written over.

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

    // Each write returns false (and logs) when the file could not be written
    // or the text cannot be stored.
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

    // Writes the file as this object holds it. Every write above is on disk
    // already when it returns, so this changes nothing a writer did: the
    // file is read again first when it changed on disk. Nothing is created
    // while nothing is held. False (logged) when it cannot be written.
    bool UpdateFile();

    // Writes made while a batch is open are kept in memory and reach the
    // disk together when the outermost batch ends (one rewrite of the file
    // instead of one for each key, as when a loader completes a file with
    // its defaults). The batch's reads look at the file once, at the first
    // of them (a loader's hundred keys cost one look at the disk instead of
    // several each); its first write reads the file again, so the keys
    // another writer put there are kept, and after that the file is not
    // read again until the batch ends, so the writes are not lost to it.
    // endBatch returns false (logged) when the file could not be written.
    void beginBatch() { ++m_batch; }
    bool endBatch();
    class Batch {
    public:
        explicit Batch(IniFile &ini) : m_ini(ini) { ini.beginBatch(); }
        ~Batch() { m_ini.endBatch(); }
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        IniFile &m_ini;
    };

    // False when the file exists but could not be read; writes are then refused.
    bool readable() const;

    enum class Encoding { Utf8, Utf8Bom, Utf16LE, Utf16LEBom, Utf16BE, Utf16BEBom, Windows1252 };
    // The encoding the file was read in (and is written in); Utf8 for a new file.
    Encoding encoding() const;

    // The text of a file's bytes as this class reads them, and the encoding
    // found; for checks of a file before it is loaded.
    static QString decodeText(const QByteArray &raw, Encoding *encoding = nullptr);

private:
    // One line of the file. Lines that are not "key=value" (comments, blank
    // lines, text without "=") keep their raw text and are written back as
    // they were; a line without "=" still reads as a key with an empty value.
    struct Line {
        QString raw;       // as read (without the line feed); empty for a new line
        QString key;
        QString value;
        bool entry = false;   // a key
        bool changed = false; // written from key and value
    };
    struct Section {
        QString name;
        bool preamble = false; // lines before the first section header
        std::vector<Line> lines; // the header first (except in the preamble)
    };

    const Line *findEntry(const QString &section, const QString &key) const;
    bool writeEntry(const QString &section, const QString &key, const QString &value);
    bool refuse(const QString &what) const;
    bool usesCrLf() const;
    bool flush();
    // Brings the copy in memory up to the file on disk: always before a
    // write, and before a read when the file changed since it was read.
    void syncFromDisk(bool force) const;
    void load() const;

    QString m_fileName;
    mutable std::vector<Section> m_sections;
    mutable Encoding m_encoding = Encoding::Utf8;
    mutable bool m_finalLineEnd = true; // the last line ended with a line feed
    mutable bool m_unreadable = false;
    mutable QByteArray m_tail; // an odd last byte of a UTF-16 file, written back as it was
    mutable QDateTime m_stampTime;
    mutable qint64 m_stampSize = -1;
    int m_batch = 0;
    bool m_held = false; // writes of an open batch not on disk yet
    mutable bool m_batchRead = false; // the open batch has looked at the file
};

} // namespace trv
