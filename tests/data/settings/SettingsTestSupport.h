#pragma once
// Fixture for the settings tests: a fresh base folder per test, the
// locations pointed at it, and helpers to read the settings files as lines.
#include "data/TRV_TheLocations.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace trv::test {

inline QString goldenFile(const QString &name)
{
    return sourcePath(QStringLiteral("tests/data/settings/golden/") + name);
}

// The file's lines without line-end characters, so golden files can be kept
// with plain newlines.
inline QStringList fileLines(const QString &path)
{
    QString text = QString::fromUtf8(readFile(path));
    text.remove(QLatin1Char('\r'));
    return text.split(QLatin1Char('\n'));
}

class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_oldHome = qgetenv("TRAMVELO_HOME");
        qputenv("TRAMVELO_HOME", m_home.path().toUtf8());
        ZavTheLocations::instance().SetBasicLocations();
    }
    void TearDown() override
    {
        ZavTheLocations::instance().SetProject(QString());
        ZavTheLocations::instance().DataModuleDestroy();
        qputenv("TRAMVELO_HOME", m_oldHome);
    }
    QString home() const { return m_home.path(); }
    QString appIniPath() const { return ZavTheLocations::instance().TheAppIniFileName; }

private:
    QTemporaryDir m_home;
    QByteArray m_oldHome;
};

// The lines of `after` that differ from `before` (same length expected).
inline QStringList changedLines(const QStringList &before, const QStringList &after)
{
    QStringList r;
    if (before.size() != after.size())
        return {QStringLiteral("<line count %1 -> %2>").arg(before.size()).arg(after.size())};
    for (int i = 0; i < before.size(); ++i)
        if (before[i] != after[i])
            r << after[i];
    return r;
}

} // namespace trv::test
