#include "shell/uSplashScreen.h"

#include "shell/uMainform.h"
#include "platform/log/Log.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int kWidth = 558;
constexpr int kHeight = 465;

QPointer<QFrame> s_window;
QPointer<QLabel> s_text;
QString s_last;

void setColour(QWidget *w, QPalette::ColorRole role, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(role, colour);
    w->setPalette(p);
}

QFrame *window()
{
    if (s_window)
        return s_window;
    auto *w = new QFrame(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    w->setObjectName(QStringLiteral("SplashScreen"));
    w->setFixedSize(kWidth, kHeight);
    // Its colours are its own palette's, not a style sheet's: the splash is
    // the first window, and a style sheet of its own would set up the style
    // sheet machinery for it alone, before the program's style is in place.
    // A style book put in place later keeps them (roles set on a widget
    // stay); a window's background is its palette's Window.
    setColour(w, QPalette::Window, Qt::black);
    auto *lay = new QVBoxLayout(w);
    lay->setContentsMargins(24, 24, 24, 24);
    auto *maker = new QLabel(QStringLiteral("Korvanel"), w);
    maker->setObjectName(QStringLiteral("lblMaker"));
    QFont mf = maker->font();
    mf.setPointSize(40);
    mf.setBold(true);
    maker->setFont(mf);
    setColour(maker, QPalette::WindowText, Qt::white);
    maker->setAlignment(Qt::AlignCenter);
    auto *info = new QLabel(QStringLiteral("Loading. Please wait ...."), w);
    info->setObjectName(QStringLiteral("lblInfo"));
    QFont f = info->font();
    f.setPointSize(18);
    info->setFont(f);
    setColour(info, QPalette::WindowText, QColor(0xF0, 0xFF, 0xFF)); // azure
    info->setAlignment(Qt::AlignCenter);
    info->setWordWrap(true);
    lay->addStretch(2);
    lay->addWidget(maker);
    lay->addStretch(1);
    lay->addWidget(info);
    lay->addStretch(2);
    if (QScreen *sc = QGuiApplication::primaryScreen())
        w->move(sc->availableGeometry().center() - w->rect().center());
    s_window = w;
    s_text = info;
    return w;
}

// Over the main window when there is one; otherwise where it is.
void place(QWidget *w)
{
    TMainform *m = TMainform::Instance();
    if (!m)
        return;
    const QRect g = m->geometry();
    int x = 0, y = 0;
    TSplashScreen::CentreOver(g.x(), g.y(), g.width(), g.height(), w->width(), w->height(), &x, &y);
    w->move(x, y);
}

} // namespace

void TSplashScreen::CentreOver(int left, int top, int width, int height, int w, int h, int *x, int *y)
{
    *x = int(std::lround(left + width / 2.0 - w / 2.0));
    *y = int(std::lround(top + height / 2.0 - h / 2.0));
}

bool TSplashScreen::ShowMessage(const QString &text)
{
    try {
        if (!qApp)
            throw trv::Error(QStringLiteral("Exception"), QStringLiteral("no application"));
        if (QThread::currentThread() != qApp->thread())
            throw trv::Error(QStringLiteral("Exception"), QStringLiteral("not on the window thread"));
        s_last = text;
        QFrame *w = window();
        QString shown = text;
        shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        s_text->setText(shown);
        if (!w->isVisible()) {
            place(w);
            w->show();
            if (QGuiApplication::platformName() != QLatin1String("offscreen"))
                w->raise();
        }
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TSplashScreen.ShowMessage: ") + text, e);
        return false;
    }
}

void TSplashScreen::Hide()
{
    if (s_window)
        s_window->hide();
}

bool TSplashScreen::Visible()
{
    return s_window && s_window->isVisible();
}

QString TSplashScreen::Text()
{
    return s_last;
}

void TSplashScreen::Destroy()
{
    delete s_window.data();
}

QWidget *TSplashScreen::Window()
{
    return s_window;
}
