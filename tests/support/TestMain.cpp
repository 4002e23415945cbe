// main() of every test executable: a QApplication (offscreen) and a private,
// temporary base folder so that no test touches the user's files.
#include "support/TestSupport.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    trv::test::ProgramEnvironment environment;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tramvelo"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
