#pragma once
// A C library the program opens when it is first needed instead of at
// start: every library the loader maps before main() costs start-up time,
// and some (mail, archives) are used only now and then. The library is
// opened once, from whichever thread needs it first, and its functions are
// looked up together; a missing library or function is a clear message for
// every use, never a crash.
//
//   struct ZApi { decltype(&::zlibVersion) version = nullptr; };
//   static ZApi api;
//   static trv::LazyLibrary z(QStringLiteral("z"), 1, [](trv::LazyLibrary &l) {
//       l.resolve(api.version, "zlibVersion");
//   });
//   QString why;
//   if (z.ready(&why))
//       api.version();
#include <QLibrary>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

namespace trv {

class LazyLibrary {
public:
    using Bind = std::function<void(LazyLibrary &)>;
    // `name` as QLibrary takes it ("curl" for libcurl.so.<version>).
    LazyLibrary(const QString &name, int version, Bind bind);
    // A library by its file's path (one of the program's own loadable parts).
    LazyLibrary(const QString &fileName, Bind bind);
    LazyLibrary(const LazyLibrary &) = delete;
    LazyLibrary &operator=(const LazyLibrary &) = delete;

    // Opens the library and looks up its functions the first time; true
    // when it and every function are there. Otherwise false, with the
    // reason in `error` (the same reason on every later call).
    bool ready(QString *error = nullptr);

    // For the bind step: the function `symbol` into `fn` (left null, and
    // the library not ready, when it is missing).
    template <typename F>
    void resolve(F *&fn, const char *symbol)
    {
        fn = reinterpret_cast<F *>(m_lib.resolve(symbol));
        if (!fn)
            m_missing << QString::fromLatin1(symbol);
    }

private:
    QLibrary m_lib;
    QString m_file; // the file of a part named by its path
    Bind m_bind;
    std::once_flag m_once;
    bool m_ok = false;
    QString m_error;
    QStringList m_missing;
};

} // namespace trv
