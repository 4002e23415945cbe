#include "shell/StartFonts.h"

#include "platform/core/LazyLibrary.h"

#include <fontconfig/fontconfig.h>

std::jthread LoadFontConfiguration(QString &failure)
{
    return std::jthread([&failure] {
        struct Api {
            decltype(&::FcInit) init = nullptr;
        };
        static Api api;
        static trv::LazyLibrary fontconfig(QStringLiteral("fontconfig"), 1,
                                           [](trv::LazyLibrary &l) { l.resolve(api.init, "FcInit"); });
        if (!fontconfig.ready(&failure))
            return;
        if (!api.init())
            failure = QStringLiteral("FcInit failed");
    });
}
