// Preloaded into the test programs (LD_PRELOAD, set by ctest): answers the
// database engine's search for its Unicode library at once.
//
// The engine finds the installed Unicode library (ICU) by trying one
// version after another, from 4.19 on, in three spellings each, at every
// attachment of a database: some fifty library searches through the
// loader's cache and its folders before it reaches the installed version.
// A test case attaches its fresh databases several times; the searches
// cost it about a tenth of its CPU. Here a name of the library that is not
// the installed version fails without the search, as the search would
// have; every other name is searched as before.
#include <cstring>
#include <dlfcn.h>

#ifndef TRAMVELO_ICU_SUFFIX
#error "TRAMVELO_ICU_SUFFIX: the installed library's version suffix, as \".so.72\""
#endif

namespace {
bool installed(const char *name)
{
    const std::size_t n = std::strlen(name), k = std::strlen(TRAMVELO_ICU_SUFFIX);
    return n >= k && std::strcmp(name + n - k, TRAMVELO_ICU_SUFFIX) == 0;
}
} // namespace

extern "C" __attribute__((visibility("default"))) void *dlopen(const char *name, int flags) noexcept
{
    using Open = void *(*)(const char *, int);
    static const Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
    if (name && std::strncmp(name, "libicu", 6) == 0 && !std::strchr(name, '/') && !installed(name)) {
        // Fails as the search fails (with the loader's own message for the
        // caller's dlerror()), without the search: a path is only opened.
        char path[256] = "/nonexistent/";
        std::strncat(path, name, sizeof path - std::strlen(path) - 1);
        return next(path, flags);
    }
    return next(name, flags);
}
