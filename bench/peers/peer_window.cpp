// Peer of the program's start-up: the least a Qt Widgets program does to
// show a window. Prints "startup-ms N" on standard error once the window is
// shown, measured like the program's own figure (from QApplication's
// creation), and stays until it is ended.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <cstdio>

int main(int argc, char **argv)
{
    QElapsedTimer t;
    t.start();
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Tramvelo"));
    window.resize(1024, 768);
    window.show();
    std::fprintf(stderr, "startup-ms %lld\n", static_cast<long long>(t.elapsed()));
    std::fflush(stderr);
    return app.exec();
}
