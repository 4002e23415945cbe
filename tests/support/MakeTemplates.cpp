// Makes the project template of the test programs once, at build time:
// each test program would otherwise build it from the schema script and
// the upgrade steps at its first project database, a few seconds of every
// program. TempDatabase copies the file from the build's templates folder.
//
//   make_test_templates <folder>     writes <folder>/project-v15.fdb
#include "support/TempProjectDatabase.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

int main(int argc, char **argv)
{
    trv::test::ProgramEnvironment environment;
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_test_templates <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    // Built beside its final name and moved there whole: a test never
    // copies half a template.
    const QString path = QDir(folder).filePath(trv::test::TempProjectDatabase::templateKey() + QStringLiteral(".fdb"));
    const QString building = path + QStringLiteral(".part");
    QFile::remove(building);
    QString error;
    if (!trv::test::TempDatabase::buildTemplate(&trv::test::TempProjectDatabase::build, building, &error)) {
        std::fprintf(stderr, "make_test_templates: %s\n", qPrintable(error));
        return 1;
    }
    QFile::remove(path);
    if (!QFile::rename(building, path)) {
        std::fprintf(stderr, "make_test_templates: cannot move %s to %s\n", qPrintable(building), qPrintable(path));
        return 1;
    }
    return 0;
}
