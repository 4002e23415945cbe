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
    QFile f(lockPath(dir));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray::number(qint64(::getpid())) + '\n');

    // A holder that goes leaves the lock free.
    EXPECT_FALSE(first->tryLock());
    second.unlock();
    ASSERT_TRUE(first->tryLock());
    first.reset();
    EXPECT_TRUE(second.tryLock());
}

// What an earlier holder left behind (its file, with a longer text than
// ours) does not block; the text is replaced by the new holder's.
TEST(InstanceLock, AFileLeftBehindDoesNotBlock)
{
    QTemporaryDir dir;
    {
        QFile f(lockPath(dir));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("4000000\nTramvelo\nsomehost\n");
    }
    trv::InstanceLock lock(lockPath(dir));
    ASSERT_TRUE(lock.tryLock());
    QFile f(lockPath(dir));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray::number(qint64(::getpid())) + '\n');
}

TEST(InstanceLock, RefusedWhereTheFileCannotBeMade)
{
    QTemporaryDir dir;
    trv::InstanceLock lock(dir.filePath(QStringLiteral("missing/tramvelo.lock")));
    EXPECT_FALSE(lock.tryLock());
    EXPECT_FALSE(lock.isLocked());
}
