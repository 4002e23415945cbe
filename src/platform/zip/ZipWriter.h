#pragma once
// Writing a ZIP archive (over libzip), so that an archive either exists
// whole and checked, or not at all.
//
// Entries are collected first (files, whole folders, bytes) and written by
// commit(): into a temporary file beside the target, closed, then opened
// again and read back entry by entry (libzip checks every entry's CRC while
// it inflates, and each entry is compared with its source), and only then
// renamed to the target. When any of that fails (a source that can't be
// read, a full disk, a folder that can't be written), commit() returns false
// with the reason, the temporary file is gone, no target appears (an old one
// stays as it was) and the sources are untouched. Deleting the sources is
// left to the caller, after a successful commit.
//
//   trv::ZipWriter zip(folder + "backup.zip");
//   zip.addFile(folder + "Members.xml");             // entry "Members.xml"
//   zip.addFolder(folder + "touch", "touch/");       // "touch/Export1/MTBut.xml", ...
//   if (!zip.commit(trv::ZipWriter::Existing::Refuse)) log(zip.errorString());
//
// Used on the window thread; one writer per archive, not shared.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace trv {

class ZipWriter {
public:
    enum class Method { Deflate, Store };
    // What commit() does when the target exists already.
    enum class Existing { Replace, Refuse };

    explicit ZipWriter(QString target);
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    const QString &target() const { return m_target; }
    void setMethod(Method m) { m_method = m; }

    // Adds a file under entryName (default: the file's own name, no
    // folders). False, with errorString(), when the file is not a readable
    // file or the name is taken or empty.
    bool addFile(const QString &path, const QString &entryName = QString());
    // Adds bytes as a file entry.
    bool addData(const QString &entryName, const QByteArray &bytes);
    // Adds a folder with everything below it: entry names are the paths
    // relative to the folder, after prefix ("" or ending in "/"); every
    // folder gets its own entry ("prefix/sub/"), so empty ones are kept.
    bool addFolder(const QString &folder, const QString &prefix = QString());

    // Entry names in the order they were added.
    QStringList entryNames() const;

    // Called while the archive is written, with the share done (0..1).
    std::function<void(double)> onProgress;

    // Writes, checks and renames into place (see above). Once only.
    bool commit(Existing existing = Existing::Replace);

    const QString &errorString() const { return m_error; }

private:
    struct Item {
        QString name;      // entry name; ends with '/' for a folder
        QString path;      // source file, or empty
        QByteArray bytes;  // source bytes when path is empty
    };
    bool fail(const QString &why);
    bool nameUsable(const QString &name);
    bool writeTemp(const QString &temp);
    bool verify(const QString &temp);
    bool moveIntoPlace(const QString &temp, Existing existing);

    QString m_target;
    Method m_method = Method::Deflate;
    std::vector<Item> m_items;
    QString m_error;
    bool m_committed = false;
};

} // namespace trv
