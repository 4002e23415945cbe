/*
 * Keeps one progress window behind static calls. A message passes the application and thread
 * checks, is remembered, reaches the label and is painted by turning the event loop while the
 * caller still holds the thread. The window comes from Adopt or else from the first message that
 * needs it.
 */
#include "shell/uSplashScreen.h"

#include "shell/SplashWindow.h"

#include "shell/uMainform.h"
#include "platform/core/Termination.h"
#include "platform/log/Log.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QThread>
#include <cmath>

namespace {

// Guarded pointers: they turn null when the window is deleted, so the next message builds a new
// one.
QPointer<QFrame> s_window;
QPointer<QLabel> s_text;
QString s_last;

QFrame *window()
{
    if (s_window)
        return s_window;
    QLabel *text = nullptr;
    s_window = MakeSplashWindow(&text);
    s_text = text;
    return s_window;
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

// Halves round away from zero: left 100, width 800 and w 301 give 100 + 400 - 150.5 = 349.5, so x
// becomes 350.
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
        // With the display gone there is nothing to paint on, and turning
        // the loop would end the process from inside the save.
        if (trv::displayGone())
            return true;
        QFrame *w = window();
        QString shown = text;
        shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        s_text->setText(shown);
        // Placed only when it comes up from hidden, so later messages leave it where it stands.
        if (!w->isVisible()) {
            place(w);
            w->show();
            if (QGuiApplication::platformName() != QLatin1String("offscreen"))
                w->raise();
        }
        // User input stays queued, but timers and posted events do run, so other code can be
        // entered before this returns.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TSplashScreen.ShowMessage: ") + text, e);
        return false;
    }
}

void TSplashScreen::Adopt(QFrame *window, QLabel *text)
{
    // A late call is ignored, and the window passed in stays the caller's.
    if (!window || !text || s_window)
        return;
    s_window = window;
    s_text = text;
    s_last = text->text();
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
