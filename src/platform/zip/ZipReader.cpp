/*
 * Lists the entries of a zip archive, or unpacks one of them into memory, through libzip's
 * function table. Both calls clear their output, open the archive afresh and leave it to Archive's
 * destructor to let it go on every way out. A failure returns false and, where the caller passed
 * an error string, puts the archive's path and the reason in it.
 */
#include "platform/zip/ZipReader.h"

#include "platform/zip/ZipApi.h"

#include <QFile>

namespace trv::zip {

namespace {

struct Archive {
    const ZipApi *z = nullptr;
    zip_t *za = nullptr;
    // The archive is only read, so it is discarded, not closed with a write. After a failed open
    // za is null and there is nothing to free.
    ~Archive()
    {
        if (za)
            z->discard(za);
    }
};

bool setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

bool open(const QString &path, Archive &a, QString *error)
{
    QString noLibrary;
    a.z = zipApi(&noLibrary);
    if (!a.z)
        return setError(error, QStringLiteral("'%1': the zip library cannot be used: %2").arg(path, noLibrary));
    const ZipApi &z = *a.z;
    int code = 0;
    a.za = z.open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (a.za)
        return true;
    zip_error_t e;
    // A failed open leaves no archive to ask, only a code. The text is copied into a QString
    // before error_fini frees what it may point to.
    z.error_init_with_code(&e, code);
    const QString why = QString::fromLocal8Bit(z.error_strerror(&e));
    z.error_fini(&e);
    return setError(error, QStringLiteral("'%1': %2").arg(path, why));
}

} // namespace

bool entries(const QString &archive, QList<Entry> &out, QString *error)
{
    out.clear();
    Archive a;
    if (!open(archive, a, error))
        return false;
    const ZipApi &z = *a.z;
    const zip_int64_t n = z.get_num_entries(a.za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        z.stat_init(&st);
        if (z.stat_index(a.za, zip_uint64_t(i), 0, &st) != 0)
            return setError(error, QStringLiteral("'%1': entry %2: %3").arg(archive).arg(i).arg(QString::fromLocal8Bit(z.strerror(a.za))));
        Entry e;
        e.name = QString::fromUtf8(st.name);
        e.size = qint64(st.size);
        e.packedSize = qint64(st.comp_size);
        e.crc = st.crc;
        e.deflated = st.comp_method == ZIP_CM_DEFLATE;
        out << e;
    }
    return true;
}

bool read(const QString &archive, const QString &name, QByteArray &out, QString *error)
{
    out.clear();
    Archive a;
    if (!open(archive, a, error))
        return false;
    const ZipApi &z = *a.z;
    zip_file_t *zf = z.fopen(a.za, name.toUtf8().constData(), 0);
    if (!zf)
        return setError(error, QStringLiteral("'%1': %2: %3").arg(archive, name, QString::fromLocal8Bit(z.strerror(a.za))));
    char buf[1 << 15];
    // Takes up to 32768 bytes a round until fread gives 0, the end of the entry; a negative count
    // is an error.
    for (;;) {
        const zip_int64_t n = z.fread(zf, buf, sizeof buf);
        if (n < 0) {
            const QString why = QString::fromLocal8Bit(z.error_strerror(z.file_get_error(zf)));
            z.fclose(zf);
            // What was read before the failure is dropped, so the caller gets no partial entry.
            out.clear();
            return setError(error, QStringLiteral("'%1': %2: %3").arg(archive, name, why));
        }
        if (n == 0)
            break;
        out.append(buf, qsizetype(n));
    }
    z.fclose(zf);
    return true;
}

} // namespace trv::zip
