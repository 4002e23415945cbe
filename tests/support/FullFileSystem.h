#pragma once
// A real small file system for tests that fill a disk: a tmpfs of the given
// size mounted on a temporary folder while the object lives (the tests run
// as root, which may mount), and a Dutch locale with the C library's Dutch
// messages, as a user in the Netherlands runs the program.
//
//   FullFileSystem fs(16 << 20);
//   ASSERT_TRUE(fs.ok()) << fs.error();
//   QFile::copy(template, fs.folder() + "project.fdb");
//   fs.fill();      // every byte left taken by a filler file
//   fs.release();   // the filler gone again
//
//   DutchMessages nl;   // setlocale(LC_ALL, "nl_NL.UTF-8") while it lives
//   ASSERT_TRUE(nl.ok()) << nl.error();
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace trv::test {

class FullFileSystem {
public:
    explicit FullFileSystem(unsigned long bytes)
    {
        if (!m_dir.isValid()) {
            m_error = "no temporary folder";
            return;
        }
        m_folder = m_dir.path() + QLatin1Char('/');
        const std::string options = "size=" + std::to_string(bytes);
        if (::mount("tmpfs", m_dir.path().toLocal8Bit().constData(), "tmpfs", 0, options.c_str()) != 0) {
            m_error = std::string("mounting a tmpfs (the tests run as root): ") + std::strerror(errno);
            return;
        }
        m_mounted = true;
    }
    ~FullFileSystem()
    {
        if (m_mounted)
            ::umount2(m_dir.path().toLocal8Bit().constData(), MNT_DETACH);
    }
    FullFileSystem(const FullFileSystem &) = delete;
    FullFileSystem &operator=(const FullFileSystem &) = delete;

    bool ok() const { return m_mounted; }
    const std::string &error() const { return m_error; }
    const QString &folder() const { return m_folder; }

    // Takes every byte left with a filler file; true when the disk is full.
    bool fill()
    {
        const int fd = ::open((m_folder + QStringLiteral(".filler")).toLocal8Bit().constData(),
                              O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0)
            return false;
        static const char block[4096] = {};
        bool full = false;
        for (;;) {
            const ssize_t n = ::write(fd, block, sizeof block);
            if (n > 0)
                continue;
            if (n < 0 && errno == EINTR)
                continue;
            full = n < 0 && errno == ENOSPC;
            break;
        }
        // The last partial block, a byte at a time.
        while (full && ::write(fd, block, 1) == 1) {
        }
        ::close(fd);
        return full;
    }
    void release() { QFile::remove(m_folder + QStringLiteral(".filler")); }

private:
    QTemporaryDir m_dir;
    QString m_folder;
    bool m_mounted = false;
    std::string m_error;
};

class DutchMessages {
public:
    DutchMessages()
    {
        // gettext reads LANGUAGE before the locale.
        if (const char *l = std::getenv("LANGUAGE"))
            m_language = l;
        ::unsetenv("LANGUAGE");
        m_old = std::setlocale(LC_ALL, nullptr);
        if (!std::setlocale(LC_ALL, "nl_NL.UTF-8")) {
            m_error = "no locale nl_NL.UTF-8 (scripts/install-deps.sh makes it)";
            return;
        }
        // The C library's Dutch messages (libc-l10n).
        if (std::string(std::strerror(ENOSPC)) != "Geen ruimte meer over op apparaat") {
            m_error = std::string("the C library's messages are not Dutch (libc-l10n): ") + std::strerror(ENOSPC);
            return;
        }
        m_ok = true;
    }
    ~DutchMessages()
    {
        std::setlocale(LC_ALL, m_old.c_str());
        if (!m_language.empty())
            ::setenv("LANGUAGE", m_language.c_str(), 1);
    }
    DutchMessages(const DutchMessages &) = delete;
    DutchMessages &operator=(const DutchMessages &) = delete;

    bool ok() const { return m_ok; }
    const std::string &error() const { return m_error; }

private:
    std::string m_old, m_language, m_error;
    bool m_ok = false;
};

} // namespace trv::test
