#include "shell/StartFonts.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <string>

std::jthread LoadFontConfiguration(QString &failure)
{
    return std::jthread([&failure] {
        // Nothing of Qt on this thread: it runs while the window thread makes
        // the application, and Qt's logging registry, which its library
        // loader and plugin factory both write to when first used, takes no
        // lock for it (two such first uses side by side crashed about one
        // start in three hundred on two cores). A failure's text is made
        // from the C library's own words, by a conversion that keeps no state.
        std::string error;
        // Already mapped with the window libraries: this only finds it.
        if (void *lib = ::dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL)) {
            using Init = decltype(&::FcInit);
            if (auto init = reinterpret_cast<Init>(::dlsym(lib, "FcInit"))) {
                if (!init())
                    error = "FcInit failed";
            } else {
                error = "libfontconfig.so.1 lacks FcInit";
            }
        } else {
            const char *why = ::dlerror();
            error = why ? why : "libfontconfig.so.1 cannot be opened";
        }
        if (!error.empty())
            failure = QString::fromLatin1(error.data(), qsizetype(error.size()));
    });
}
