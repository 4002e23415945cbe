#include "shell/uSplashScreen.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QPointer<QFrame> s_window;
QPointer<QLabel> s_text;
QString s_last;

QFrame *window()
{
    if (s_window)
        return s_window;
    auto *w = new QFrame(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    w->setObjectName(QStringLiteral("SplashScreen"));
    w->setFixedSize(440, 170);
    w->setStyleSheet(QStringLiteral("QFrame#SplashScreen { background: #203a5c; border: 1px solid #0f2238; }"
                                    "QLabel { color: white; }"));
    auto *lay = new QVBoxLayout(w);
    auto *title = new QLabel(QStringLiteral("Tramvelo"), w);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont f = title->font();
    f.setPointSize(22);
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    auto *text = new QLabel(w);
    text->setObjectName(QStringLiteral("lblText"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    lay->addWidget(title, 2);
    lay->addWidget(text, 1);
    if (QScreen *sc = QGuiApplication::primaryScreen())
        w->move(sc->availableGeometry().center() - w->rect().center());
    s_window = w;
    s_text = text;
    return w;
}

} // namespace

void TSplashScreen::ShowMessage(const QString &text)
{
    s_last = text;
    QFrame *w = window();
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s_text->setText(shown);
    if (!w->isVisible()) {
        w->show();
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            w->raise();
    }
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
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
