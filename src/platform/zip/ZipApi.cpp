/*
 * Fills one static table of libzip function pointers through LazyLibrary and hands it out only
 * when that library reports ready.
 */
#include "platform/zip/ZipApi.h"

#include "platform/core/LazyLibrary.h"

namespace trv::zip {

const ZipApi *zipApi(QString *why)
{
    static ZipApi api;
    static LazyLibrary library(QStringLiteral("zip"), 4, [](LazyLibrary &l) {
#define TRV_ZIP_RESOLVE(name) l.resolve(api.name, "zip_" #name);
        TRV_ZIP_FUNCTIONS(TRV_ZIP_RESOLVE)
#undef TRV_ZIP_RESOLVE
    });
    return library.ready(why) ? &api : nullptr;
}

} // namespace trv::zip
