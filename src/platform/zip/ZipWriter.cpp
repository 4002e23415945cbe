/*
 * Collects entry names with their sources, and at commit() turns them into an archive through
 * libzip's C functions, reached by a ZipApi table. The add calls fill m_items and read no file
 * contents; writeTemp() packs that list, verify() walks the same list against the written file,
 * and moveIntoPlace() renames it. Position in m_items is the entry's index in the archive, so the
 * list must not change during commit(). A trailing '/' in a name marks a folder throughout, and an
 * empty path marks an entry made from bytes. Failures go through fail(), which keeps the reason in
 * m_error.
 */
#include "platform/zip/ZipWriter.h"

#include "platform/zip/ZipApi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace trv {

namespace {

// Copies the handle's last error into a QString, so it has to run while za is still open; the text
// belongs to the handle.
QString zipError(const zip::ZipApi &z, zip_t *za)
{
    return QString::fromLocal8Bit(z.error_strerror(z.get_error(za)));
}

// For a failed open, where there is no handle to ask, only a code. The text may live inside e, so
// it is copied before error_fini() releases it.
QString openError(const zip::ZipApi &z, int code)
{
    zip_error_t e;
    z.error_init_with_code(&e, code);
    const QString text = QString::fromLocal8Bit(z.error_strerror(&e));
    z.error_fini(&e);
    return text;
}

// The end record of an archive without entries: libzip writes no file at
// all for an empty archive, but an empty archive is still an archive.
QByteArray emptyArchive()
{
    // An end record without a comment is 22 bytes: the four signature bytes set below, then
    // counts, sizes and offsets that are all zero here. writeTemp() and verify() both rely on that
    // length.
    QByteArray b(22, '\0');
    b[0] = 'P';
    b[1] = 'K';
    b[2] = 5;
    b[3] = 6;
    return b;
}

// A free name beside the target for the archive while it is written.
QString tempNameFor(const QString &target)
{
    // The same folder as the target keeps the final rename within one file system. For "/a/b.zip"
    // a name looks like "/a/.b.zip.part1f3c"; a name already taken draws a new random number.
    const QFileInfo fi(target);
    for (;;) {
        const QString name = fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".part")
            + QString::number(QRandomGenerator::global()->generate(), 16);
        if (!QFileInfo::exists(name))
            return name;
    }
}

// A plain function, because a C library can't call a std::function. ud is the address of
// ZipWriter::onProgress, and the test for an empty function matters since calling one throws.
void progressThunk(zip_t *, double done, void *ud)
{
    auto *cb = static_cast<std::function<void(double)> *>(ud);
    if (cb && *cb)
        (*cb)(done);
}

} // namespace

ZipWriter::ZipWriter(QString target) : m_target(std::move(target)) {}

ZipWriter::~ZipWriter() = default;

bool ZipWriter::fail(const QString &why)
{
    m_error = why;
    return false;
}

// Keeps entry names relative and unique. The name is split at '/', so "a/../b" is refused for its
// ".." part while "a..b" passes. "touch" and "touch/" count as two different names. Every call
// compares against all items so far, so the cost of adding grows with the square of their number.
bool ZipWriter::nameUsable(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String("/"))
        return fail(QStringLiteral("empty entry name"));
    if (name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return fail(QStringLiteral("entry name '%1' is not a relative path").arg(name));
    for (const Item &i : m_items)
        if (i.name == name)
            return fail(QStringLiteral("entry name '%1' is used twice").arg(name));
    return true;
}

// Stores only the path, made absolute so that a later change of working directory does no harm.
// The contents are read during commit(), once to pack and once to compare, so the file must stay
// in place and unchanged until commit() returns.
bool ZipWriter::addFile(const QString &path, const QString &entryName)
{
    const QFileInfo fi(path);
    const QString name = entryName.isEmpty() ? fi.fileName() : entryName;
    if (!fi.isFile())
        return fail(QStringLiteral("'%1' is not a file").arg(path));
    if (!fi.isReadable())
        return fail(QStringLiteral("'%1' cannot be read").arg(path));
    if (!nameUsable(name))
        return false;
    m_items.push_back({name, fi.absoluteFilePath(), {}});
    return true;
}

// A trailing '/' is refused because writeTemp() would take the entry for a folder and drop the
// bytes.
bool ZipWriter::addData(const QString &entryName, const QByteArray &bytes)
{
    if (entryName.endsWith(QLatin1Char('/')))
        return fail(QStringLiteral("entry name '%1' names a folder").arg(entryName));
    if (!nameUsable(entryName))
        return false;
    m_items.push_back({entryName, {}, bytes});
    return true;
}

// Works depth first and calls itself for each subfolder, with the prefix grown by its name. A
// folder holding b.txt, a.txt and sub/c.txt under prefix "touch/" gives touch/, touch/a.txt,
// touch/b.txt, touch/sub/, touch/sub/c.txt. With an empty prefix the top folder gets no entry of
// its own. The first failure stops the walk, and the items added before it stay in the list.
bool ZipWriter::addFolder(const QString &folder, const QString &prefix)
{
    const QDir dir(folder);
    if (!dir.exists())
        return fail(QStringLiteral("folder '%1' does not exist").arg(folder));
    if (!prefix.isEmpty()) {
        if (!prefix.endsWith(QLatin1Char('/')))
            return fail(QStringLiteral("prefix '%1' does not end in '/'").arg(prefix));
        if (!nameUsable(prefix))
            return false;
        m_items.push_back({prefix, {}, {}});
    }
    // Sorting by name makes the entry order repeatable. Hidden files are packed too; System also
    // lists pipes and sockets, which addFile() refuses, and that fails the whole call.
    const QFileInfoList list = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                                 QDir::Name | QDir::DirsLast);
    for (const QFileInfo &fi : list) {
        if (fi.isSymLink())
            continue; // a link may lead anywhere, even back up the tree
        if (fi.isDir()) {
            if (!addFolder(fi.absoluteFilePath(), prefix + fi.fileName() + QLatin1Char('/')))
                return false;
        } else if (!addFile(fi.absoluteFilePath(), prefix + fi.fileName())) {
            return false;
        }
    }
    return true;
}

QStringList ZipWriter::entryNames() const
{
    QStringList out;
    for (const Item &i : m_items)
        out << i.name;
    return out;
}

bool ZipWriter::writeTemp(const QString &temp)
{
    if (m_items.empty()) {
        QFile f(temp);
        if (!f.open(QIODevice::NewOnly) || f.write(emptyArchive()) != 22 || !f.flush()) {
            // Taken before close(), which resets the device's error text.
            const QString why = f.errorString();
            f.close();
            QFile::remove(temp);
            return fail(QStringLiteral("cannot write '%1': %2").arg(temp, why));
        }
        f.close();
        return true;
    }
    QString noLibrary;
    const zip::ZipApi *api = zip::zipApi(&noLibrary);
    if (!api)
        return fail(QStringLiteral("cannot write '%1': the zip library cannot be used: %2").arg(temp, noLibrary));
    const zip::ZipApi &z = *api;
    int code = 0;
    // ZIP_EXCL makes the open fail if something took the temporary name since tempNameFor()
    // looked.
    zip_t *za = z.open(QFile::encodeName(temp).constData(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!za)
        return fail(QStringLiteral("cannot create '%1': %2").arg(temp, openError(z, code)));
    // The way out for each failure once za is open, a failed close() included, since that leaves
    // the handle open. The reason is passed in as finished text, so zipError() has read the handle
    // before discard() frees it.
    auto abandon = [&](const QString &why) {
        z.discard(za);
        QFile::remove(temp);
        return fail(why);
    };
    for (const Item &i : m_items) {
        const QByteArray name = i.name.toUtf8();
        zip_int64_t idx;
        if (i.name.endsWith(QLatin1Char('/'))) {
            idx = z.dir_add(za, name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // Neither source is read yet. The 0 after the buffer's size leaves the bytes owned by
            // m_items, which must hold them until close(); the two zeros for a file mean from its
            // start to its end.
            zip_source_t *src = i.path.isEmpty() ? z.source_buffer(za, i.bytes.constData(), zip_uint64_t(i.bytes.size()), 0)
                                                 : z.source_file(za, QFile::encodeName(i.path).constData(), 0, 0);
            if (!src)
                return abandon(QStringLiteral("cannot read '%1': %2").arg(i.path.isEmpty() ? i.name : i.path, zipError(z, za)));
            idx = z.file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8);
            if (idx < 0) {
                // The archive takes over the source only when file_add() succeeds; after a failure
                // it is still ours to free.
                z.source_free(src);
                return abandon(QStringLiteral("cannot add '%1': %2").arg(i.name, zipError(z, za)));
            }
            const zip_int32_t method = m_method == Method::Deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE;
            if (z.set_file_compression(za, zip_uint64_t(idx), method, 0) != 0)
                return abandon(QStringLiteral("cannot set the compression of '%1': %2").arg(i.name, zipError(z, za)));
        }
        if (idx < 0)
            return abandon(QStringLiteral("cannot add '%1': %2").arg(i.name, zipError(z, za)));
    }
    // Registered before close(), because the packing happens there. 0.01 asks for a call at steps
    // of about one per cent.
    if (onProgress)
        z.register_progress_callback_with_state(za, 0.01, &progressThunk, nullptr, &onProgress);
    // The sources are read and the file written here.
    if (z.close(za) != 0)
        return abandon(QStringLiteral("cannot write '%1': %2").arg(m_target, zipError(z, za)));
    return true;
}

// Compares names, order and contents with m_items, reading source files a second time.
// ZIP_CHECKCONS adds libzip's stricter consistency checks at the open.
bool ZipWriter::verify(const QString &temp)
{
    QString noLibrary;
    const zip::ZipApi *api = zip::zipApi(&noLibrary);
    if (!api)
        return fail(QStringLiteral("the written archive cannot be read back: the zip library cannot be used: %1").arg(noLibrary));
    const zip::ZipApi &z = *api;
    int code = 0;
    zip_t *za = z.open(QFile::encodeName(temp).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!za) {
        if (m_items.empty() && QFileInfo(temp).size() == 22)
            return true; // libzip refuses to open what it would not write
        return fail(QStringLiteral("the written archive cannot be opened: %1").arg(openError(z, code)));
    }
    // Discards the handle on every return below. A return's error text is built before this
    // destructor runs, so zipError() still finds za open.
    struct Closer {
        const zip::ZipApi &z;
        zip_t *za;
        ~Closer() { z.discard(za); }
    } closer{z, za};
    if (z.get_num_entries(za, 0) != zip_int64_t(m_items.size()))
        return fail(QStringLiteral("the written archive holds %1 entries instead of %2")
                        .arg(z.get_num_entries(za, 0))
                        .arg(m_items.size()));
    // Shared by all entries and left unfilled, as only the bytes just read are compared.
    QByteArray got(1 << 16, Qt::Uninitialized), want(1 << 16, Qt::Uninitialized);
    for (size_t n = 0; n < m_items.size(); ++n) {
        const Item &i = m_items[n];
        zip_stat_t st;
        z.stat_init(&st);
        if (z.stat_index(za, n, 0, &st) != 0 || QString::fromUtf8(st.name) != i.name)
            return fail(QStringLiteral("entry %1 of the written archive is not '%2'").arg(n).arg(i.name));
        if (i.name.endsWith(QLatin1Char('/')))
            continue;
        zip_file_t *zf = z.fopen_index(za, n, 0);
        if (!zf)
            return fail(QStringLiteral("entry '%1' cannot be read back: %2").arg(i.name, zipError(z, za)));
        QFile src(i.path);
        if (!i.path.isEmpty() && !src.open(QIODevice::ReadOnly)) {
            z.fclose(zf);
            return fail(QStringLiteral("'%1' cannot be read again: %2").arg(i.path, src.errorString()));
        }
        qint64 offset = 0;
        bool same = true;
        // With full reads, an entry of 100,000 bytes takes three rounds: 65,536, then 34,464, then
        // 0, which ends the loop.
        for (;;) {
            // Reading to the end makes libzip check the entry's CRC.
            const zip_int64_t n1 = z.fread(zf, got.data(), zip_uint64_t(got.size()));
            if (n1 < 0) {
                const QString why = QString::fromLocal8Bit(z.error_strerror(z.file_get_error(zf)));
                z.fclose(zf);
                return fail(QStringLiteral("entry '%1' is damaged: %2").arg(i.name, why));
            }
            qint64 n2;
            if (i.path.isEmpty()) {
                // Limited to what is left of the source: if the entry yields 12 bytes and the
                // source has 10, n2 is 10 and the lengths differ below.
                n2 = qMin<qint64>(n1, i.bytes.size() - offset);
                memcpy(want.data(), i.bytes.constData() + offset, size_t(qMax<qint64>(n2, 0)));
            } else {
                n2 = n1 > 0 ? src.read(want.data(), n1) : 0;
            }
            // The lengths go first, so memcmp() sees only bytes that were filled in. A short or
            // failed read of the source file also ends up here as a difference.
            if (n2 != n1 || memcmp(got.constData(), want.constData(), size_t(n1)) != 0) {
                same = false;
                break;
            }
            offset += n1;
            if (n1 == 0)
                break;
        }
        z.fclose(zf);
        // Catches a source that goes on after the entry has ended, such as a file that grew from
        // 100 to 120 bytes after packing; the loop alone would find the first 100 equal.
        const bool longer = i.path.isEmpty() ? offset != i.bytes.size() : !src.atEnd();
        if (!same || longer)
            return fail(QStringLiteral("entry '%1' differs from its source").arg(i.name));
    }
    return true;
}

bool ZipWriter::moveIntoPlace(const QString &temp, Existing existing)
{
    const QByteArray from = QFile::encodeName(temp);
    const QByteArray to = QFile::encodeName(m_target);
    if (existing == Existing::Refuse) {
        // The kernel checks and renames in one step, so a target that appeared after commit()
        // looked is not overwritten.
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
            return true;
        // EINVAL and ENOSYS mean the flag or the call isn't supported, and fall through to the
        // plain rename. The check before it asks for links separately, as exists() follows a link
        // and says no when it leads nowhere.
        if (errno != EINVAL && errno != ENOSYS)
            return fail(errno == EEXIST ? QStringLiteral("'%1' exists already").arg(m_target)
                                        : QStringLiteral("cannot rename to '%1': %2").arg(m_target, QString::fromLocal8Bit(strerror(errno))));
        // A file system without the no-replace rename.
        if (QFileInfo::exists(m_target) || QFileInfo(m_target).isSymLink())
            return fail(QStringLiteral("'%1' exists already").arg(m_target));
    }
    // Replaces an old target in one step; if it fails, the old one is still there.
    if (::rename(from.constData(), to.constData()) != 0)
        return fail(QStringLiteral("cannot rename to '%1': %2").arg(m_target, QString::fromLocal8Bit(strerror(errno))));
    return true;
}

bool ZipWriter::commit(Existing existing)
{
    if (m_committed)
        return fail(QStringLiteral("the archive was written already"));
    // Set before the checks, so a failed commit uses up the writer as well.
    m_committed = true;
    // Drops the reason of an earlier failed add. Such a failure doesn't stop commit(): the entry
    // is simply not in the archive, so callers must check what the add calls return.
    m_error.clear();
    if (m_target.isEmpty())
        return fail(QStringLiteral("no archive name"));
    // Saves the packing when the answer is known already; moveIntoPlace() decides again at the
    // end.
    if (existing == Existing::Refuse && QFileInfo::exists(m_target))
        return fail(QStringLiteral("'%1' exists already").arg(m_target));
    if (QFileInfo(m_target).isDir())
        return fail(QStringLiteral("'%1' is a folder").arg(m_target));
    const QString temp = tempNameFor(m_target);
    if (!writeTemp(temp))
        return false;
    // writeTemp() removes its own file when it fails, but these two leave it, so it is removed
    // here.
    if (!verify(temp) || !moveIntoPlace(temp, existing)) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

} // namespace trv
