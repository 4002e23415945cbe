// main() of every test executable: a QApplication (offscreen) and a private,
// temporary base folder so that no test touches the user's files.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir home;
    qputenv("TRAMVELO_HOME", home.path().toUtf8());
    QTemporaryDir fbLock;
    if (qgetenv("FIREBIRD_LOCK").isEmpty())
        qputenv("FIREBIRD_LOCK", fbLock.path().toUtf8());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tramvelo"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
