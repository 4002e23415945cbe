#include "shell/SplashWindow.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 558;
constexpr int kHeight = 465;

void setSplashColour(QWidget *w, QPalette::ColorRole role, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(role, colour);
    w->setPalette(p);
}

} // namespace

QFrame *MakeSplashWindow(QLabel **text)
{
    auto *w = new QFrame(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    w->setObjectName(QStringLiteral("SplashScreen"));
    w->setFixedSize(kWidth, kHeight);
    // Its colours are its own palette's, not a style sheet's: the splash is
    // the first window, and a style sheet of its own would set up the style
    // sheet machinery for it alone, before the program's style is in place.
    // A style book put in place later keeps them (roles set on a widget
    // stay); a window's background is its palette's Window.
    setSplashColour(w, QPalette::Window, Qt::black);
    auto *lay = new QVBoxLayout(w);
    lay->setContentsMargins(24, 24, 24, 24);
    auto *maker = new QLabel(QStringLiteral("Korvanel"), w);
    maker->setObjectName(QStringLiteral("lblMaker"));
    QFont mf = maker->font();
    mf.setPointSize(40);
    mf.setBold(true);
    maker->setFont(mf);
    setSplashColour(maker, QPalette::WindowText, Qt::white);
    maker->setAlignment(Qt::AlignCenter);
    auto *info = new QLabel(QStringLiteral("Loading. Please wait ...."), w);
    info->setObjectName(QStringLiteral("lblInfo"));
    QFont f = info->font();
    f.setPointSize(18);
    info->setFont(f);
    setSplashColour(info, QPalette::WindowText, QColor(0xF0, 0xFF, 0xFF)); // azure
    info->setAlignment(Qt::AlignCenter);
    info->setWordWrap(true);
    lay->addStretch(2);
    lay->addWidget(maker);
    lay->addStretch(1);
    lay->addWidget(info);
    lay->addStretch(2);
    if (QScreen *sc = QGuiApplication::primaryScreen())
        w->move(sc->availableGeometry().center() - w->rect().center());
    if (text)
        *text = info;
    return w;
}
