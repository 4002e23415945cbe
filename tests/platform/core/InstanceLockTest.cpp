#include "platform/core/InstanceLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <cerrno>
#include <cstring>
#include <cstddef>
#include <iterator>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString lockPath(const QTemporaryDir &dir)
{
    return dir.filePath(QStringLiteral("tramvelo.lock"));
}

QByteArray fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(not readable)");
}

// This process's line in the lock file.
QByteArray ownLine()
{
    return QByteArray::number(qint64(::getpid())).leftJustified(trv::InstanceLock::kHolderLineWidth - 1, ' ') + '\n';
}

} // namespace

TEST(InstanceLock, OneHolderAtATime)
{
    QTemporaryDir dir;
    auto first = std::make_unique<trv::InstanceLock>(lockPath(dir));
    trv::InstanceLock second(lockPath(dir));
    ASSERT_TRUE(first->tryLock());
    EXPECT_TRUE(first->tryLock()); // taken again by its holder: still held
    EXPECT_FALSE(second.tryLock());
    EXPECT_FALSE(second.isLocked());

    first->unlock();
    EXPECT_FALSE(first->isLocked());
    ASSERT_TRUE(second.tryLock());
    // The file names its holder.
    EXPECT_EQ(fileText(lockPath(dir)), ownLine());

    // A holder that goes leaves the lock free.
    EXPECT_FALSE(first->tryLock());
    second.unlock();
    ASSERT_TRUE(first->tryLock());
    first.reset();
    EXPECT_TRUE(second.tryLock());
}

// What an earlier holder left behind does not block; its text, of the
// line's width, longer or shorter, is replaced by the new holder's line.
TEST(InstanceLock, AFileLeftBehindDoesNotBlock)
{
    const QByteArray leftBehind[] = {"4000000    \n", "4000000\nTramvelo\nsomehost\n", "7\n", ""};
    for (const QByteArray &text : leftBehind) {
        SCOPED_TRACE(text.toStdString());
        QTemporaryDir dir;
        {
            QFile f(lockPath(dir));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
        trv::InstanceLock lock(lockPath(dir));
        ASSERT_TRUE(lock.tryLock());
        EXPECT_EQ(fileText(lockPath(dir)), ownLine());
    }
}

// What tryLock says as another user (nobody) would see it: 0 taken, 1
// held by another holder, 2 not opened (with the reason the system gives
// for `expected`), 3 anything else. Run in a child process that takes that
// user's id when this test runs as root; otherwise here, the file made
// unwritable for this user instead.
int lockAsAnotherUser(const QString &path, int expected)
{
    const auto outcome = [&] {
        trv::InstanceLock lock(path);
        if (lock.tryLock())
            return 0;
        if (lock.openError().isEmpty())
            return 1;
        return lock.openError() == QString::fromLocal8Bit(::strerror(expected)) ? 2 : 3;
    };
    if (::geteuid() != 0) {
        QFile::setPermissions(path, QFileDevice::ReadOwner);
        return outcome();
    }
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(4);
        ::_exit(outcome());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A lock file that cannot be opened is told apart from one another holder
// has: the start then says what is wrong with the file, not that another
// instance runs.
TEST(InstanceLock, TellsAFileItCannotOpenFromOneHeldElsewhere)
{
    const struct {
        const char *what;
        const char *file;
        bool folder; // the lock's path is a folder
        int error;
    } cases[] = {
        {"a missing folder", "missing/tramvelo.lock", false, ENOENT},
        {"a folder where the file should be", "tramvelo.lock", true, EISDIR},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        if (c.folder) {
            ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromLatin1(c.file)));
        }
        trv::InstanceLock lock(dir.filePath(QString::fromLatin1(c.file)));
        EXPECT_FALSE(lock.tryLock());
        EXPECT_FALSE(lock.isLocked());
        EXPECT_EQ(lock.openError(), QString::fromLocal8Bit(::strerror(c.error)));
    }
    {
        SCOPED_TRACE("held by this process");
        QTemporaryDir dir;
        trv::InstanceLock held(lockPath(dir));
        ASSERT_TRUE(held.tryLock());
        trv::InstanceLock refused(lockPath(dir));
        EXPECT_FALSE(refused.tryLock());
        EXPECT_EQ(refused.openError(), QString());
    }
    // A file another user left (a start with sudo): only readable to this
    // one. Held by a running process of that user, it says so; left
    // behind, it cannot be opened.
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running ? "another user's file, held" : "another user's file, left behind");
        QTemporaryDir dir;
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                              | QFileDevice::ReadOther | QFileDevice::ExeOther);
        trv::InstanceLock owner(lockPath(dir));
        ASSERT_TRUE(owner.tryLock());
        QFile::setPermissions(lockPath(dir), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        if (!running)
            owner.unlock();
        EXPECT_EQ(lockAsAnotherUser(lockPath(dir), EACCES), running ? 1 : 2);
    }
}

// A file system that takes no locks (a home on a network share without a
// lock service: flock fails with ENOLCK) is no other holder: the start
// says what is wrong, not that the program runs. The refusal is made here
// by a filter on the system call, in a child process.
TEST(InstanceLock, ARefusedLockIsNoOtherHolder)
{
    QTemporaryDir dir;
    const pid_t child = ::fork();
    if (child == 0) {
        struct sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_flock, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOLCK & SECCOMP_RET_DATA)),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        struct sock_fprog program = {static_cast<unsigned short>(std::size(filter)), filter};
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            ::_exit(4);
        trv::InstanceLock lock(lockPath(dir));
        if (lock.tryLock())
            ::_exit(0);
        if (lock.openError().isEmpty())
            ::_exit(1); // taken for another holder
        ::_exit(lock.openErrno() == ENOLCK && lock.openError() == QString::fromLocal8Bit(::strerror(ENOLCK)) ? 2 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 4) << "no system-call filter here";
    EXPECT_EQ(WEXITSTATUS(status), 2) << "0: taken, 1: taken for another holder, 3: another reason";
}

// A start that finds the lock held names the process that holds it: the
// holder's line, as every holder writes it; nothing for a file that names
// nobody.
TEST(InstanceLock, NamesItsHolder)
{
    QTemporaryDir dir;
    trv::InstanceLock held(lockPath(dir));
    ASSERT_TRUE(held.tryLock());
    trv::InstanceLock refused(lockPath(dir));
    EXPECT_FALSE(refused.tryLock());
    EXPECT_EQ(refused.holder(), qint64(::getpid()));
    held.unlock();

    const struct {
        QByteArray text;
        qint64 holder;
    } files[] = {{"4000000    \n", 4000000}, {"", 0}, {"Tramvelo\n", 0}, {"-5         \n", 0}};
    for (const auto &f : files) {
        SCOPED_TRACE(f.text.toStdString());
        QFile file(lockPath(dir));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(f.text);
        file.close();
        EXPECT_EQ(trv::InstanceLock(lockPath(dir)).holder(), f.holder);
    }
}
