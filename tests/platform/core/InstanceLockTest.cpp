#include "platform/core/InstanceLock.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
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

TEST(InstanceLock, RefusedWhereTheFileCannotBeMade)
{
    QTemporaryDir dir;
    trv::InstanceLock lock(dir.filePath(QStringLiteral("missing/tramvelo.lock")));
    EXPECT_FALSE(lock.tryLock());
    EXPECT_FALSE(lock.isLocked());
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
