#pragma once
// Internal to the zip folder: libzip's functions, looked up when the first
// archive is read or written instead of mapped at start (see
// platform/core/LazyLibrary.h).
#include <QString>

#include <zip.h>

namespace trv::zip {

#define TRV_ZIP_FUNCTIONS(X)                                                                                  \
    X(open) X(discard) X(close) X(get_error) X(strerror) X(error_init_with_code) X(error_strerror)           \
        X(error_fini) X(get_num_entries) X(stat_init) X(stat_index) X(fopen) X(fopen_index) X(fread)          \
            X(fclose) X(file_get_error) X(source_buffer) X(source_file) X(source_free) X(file_add) X(dir_add) \
                X(set_file_compression) X(register_progress_callback_with_state)

struct ZipApi {
#define TRV_ZIP_POINTER(name) decltype(&::zip_##name) name = nullptr;
    TRV_ZIP_FUNCTIONS(TRV_ZIP_POINTER)
#undef TRV_ZIP_POINTER
};

// The library's functions, or nullptr with the reason when it can't be used.
const ZipApi *zipApi(QString *why);

} // namespace trv::zip
