#pragma once
// A virtual X display with a real window manager on it, for the tests of
// where the program's window stands: Xvfb on the first free display number
// and openbox on it, with a panel's room kept free at the bottom of the
// screen (openbox's margins: the screen's work area is that much smaller).
// What the window manager made of a window is read from the X server with
// xwininfo and xprop, not from the program: the program's own idea of its
// place can be wrong.
//
// Header-only; both processes end with the object.
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

namespace starttest {

// A top-level window as the window manager shows it: its own area and the
// frame round it (title bar and borders).
struct TManagedWindow {
    QString id; // the X window's id, for xdotool
    QRect client;
    QRect frame;
};

class TManagedDisplay {
public:
    TManagedDisplay() = default;
    TManagedDisplay(const TManagedDisplay &) = delete;
    TManagedDisplay &operator=(const TManagedDisplay &) = delete;
    ~TManagedDisplay()
    {
        for (QProcess *p : {&m_wm, &m_x}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(3000)) {
                p->kill();
                p->waitForFinished(3000);
            }
        }
    }

    // Starts the display (screen pixels) and the window manager, keeping
    // panelHeight pixels free at the bottom. Empty on success, else what
    // went wrong.
    QString start(QSize screen, int panelHeight)
    {
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        // Xvfb picks a free display number and writes it to descriptor 3.
        // It must not reset when its last client leaves: the checks below
        // connect and leave with xprop while openbox is still connecting,
        // and a reset at that moment refuses openbox ("Failed to open the
        // display"), and rebuilds the keyboard map each time.
        const QString numberFile = m_dir.filePath(QStringLiteral("display"));
        m_x.setProgram(QStringLiteral("sh"));
        m_x.setArguments({QStringLiteral("-c"),
                          QStringLiteral("exec Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 %1x%2x24 3>\"$0\"")
                              .arg(screen.width())
                              .arg(screen.height()),
                          numberFile});
        m_x.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_x.start();
        if (!m_x.waitForStarted(5000))
            return QStringLiteral("Xvfb does not start: ") + m_x.errorString();
        if (!trv::test::waitFor([&] { return trv::test::readFile(numberFile).trimmed().size() > 0; }, 10000))
            return QStringLiteral("Xvfb names no display");
        m_display = QLatin1Char(':') + QString::fromLatin1(trv::test::readFile(numberFile).trimmed());

        const QString config = m_dir.filePath(QStringLiteral("rc.xml"));
        trv::test::writeFile(config, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                    "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                                                    "  <margins><top>0</top><bottom>%1</bottom><left>0</left><right>0</right></margins>\n"
                                                    "</openbox_config>\n")
                                         .arg(panelHeight)
                                         .toUtf8());
        m_wm.setProcessEnvironment(environment());
        m_wm.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_wm.start(QStringLiteral("openbox"), {QStringLiteral("--config-file"), config});
        if (!m_wm.waitForStarted(5000))
            return QStringLiteral("openbox does not start: ") + m_wm.errorString();
        // Running once it has taken the screen and announced the work area.
        if (!trv::test::waitFor([&] { return !workArea().isEmpty() && workArea().height() == screen.height() - panelHeight; },
                                10000))
            return QStringLiteral("openbox announces no work area");
        return {};
    }

    // Ends the X server (as a logout does), the window manager with it;
    // false when it had not ended within 5 s.
    bool stopDisplay()
    {
        m_x.terminate();
        const bool ended = m_x.waitForFinished(5000);
        m_wm.waitForFinished(5000);
        return ended;
    }

    // The environment of a program shown on this display.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("DISPLAY"), m_display);
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return e;
    }
    QString display() const { return m_display; }

    // The screen less the panel, as the window manager announces it.
    QRect workArea() const
    {
        const QList<int> v = numbers(run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")}));
        return v.size() >= 4 ? QRect(v[0], v[1], v[2], v[3]) : QRect();
    }

    // The largest shown top-level window whose title is title, as the
    // window manager placed it; nothing while it has no frame yet.
    std::optional<TManagedWindow> window(const QString &title) const
    {
        // Lines as:  0x60000d "Tramvelo": ("tramvelo" "tramvelo")  1022x743+1+20  +2+40
        static const QRegularExpression line(QStringLiteral("^\\s*(0x[0-9a-f]+) \"(.*)\":.*\\s(\\d+)x(\\d+)[+-]-?\\d+[+-]-?\\d+\\s+\\+(-?\\d+)\\+(-?\\d+)\\s*$"));
        std::optional<TManagedWindow> best;
        for (const QString &l : run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")}).split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch m = line.match(l);
            if (!m.hasMatch() || m.captured(2) != title)
                continue;
            const QRect client(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
            if (best && best->client.width() * best->client.height() >= client.width() * client.height())
                continue;
            best = TManagedWindow{m.captured(1), client, QRect()};
        }
        if (!best)
            return std::nullopt;
        const QString shown = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), best->id});
        if (!shown.contains(QLatin1String("IsViewable")))
            return std::nullopt;
        // left, right, top, bottom
        const QList<int> e = numbers(run(QStringLiteral("xprop"), {QStringLiteral("-id"), best->id, QStringLiteral("_NET_FRAME_EXTENTS")}));
        if (e.size() != 4)
            return std::nullopt;
        best->frame = best->client.adjusted(-e[0], -e[2], e[1], e[3]);
        return best;
    }

    // The window once the window manager has framed it and it has stood
    // still for a moment (a program may place it again after it is shown).
    std::optional<TManagedWindow> settledWindow(const QString &title, int timeoutMs = 20000) const
    {
        std::optional<TManagedWindow> last;
        int still = 0;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            const std::optional<TManagedWindow> now = window(title);
            still = (now && last && now->id == last->id && now->frame == last->frame && now->client == last->client) ? still + 1 : 0;
            last = now;
            if (still >= 5)
                return last;
            trv::test::settle(100);
        }
        return std::nullopt;
    }

    // The shown top-level windows of a process (their X ids, as xprop
    // names them), as the window manager stacks them: the lowest first.
    QStringList shownWindowsOf(qint64 pid) const
    {
        QStringList ids;
        for (const QString &id : run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                 QStringLiteral("--pid"), QString::number(pid)})
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            ids << QStringLiteral("0x%1").arg(id.trimmed().toULongLong(), 0, 16);
        QStringList stacked;
        for (const QString &id : stacking())
            if (ids.contains(id))
                stacked << id;
        return stacked;
    }
    // Every window the window manager manages, the lowest first.
    QStringList stacking() const
    {
        const QString line = run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
        QStringList ids;
        static const QRegularExpression hex(QStringLiteral("0x[0-9a-f]+"));
        for (const QRegularExpressionMatch &m : hex.globalMatch(line.section(QLatin1Char('#'), 1)))
            ids << m.captured(0);
        return ids;
    }
    // The kind of a window the program asked for ("DIALOG", "SPLASH",
    // "NORMAL"), from _NET_WM_WINDOW_TYPE.
    QString windowType(const QString &id) const
    {
        const QString line = run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_WINDOW_TYPE")});
        static const QRegularExpression type(QStringLiteral("_NET_WM_WINDOW_TYPE_([A-Z_]+)"));
        return type.match(line).captured(1);
    }

    // Runs an X client on this display (xdotool, xprop); its output.
    QString run(const QString &program, const QStringList &args) const
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(program, args);
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished(1000);
            return {};
        }
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }

private:
    // The whole numbers after the first "=" of an xprop line.
    static QList<int> numbers(const QString &text)
    {
        QList<int> out;
        const qsizetype eq = text.indexOf(QLatin1Char('='));
        if (eq < 0)
            return out;
        static const QRegularExpression number(QStringLiteral("-?\\d+"));
        for (const QRegularExpressionMatch &m : number.globalMatch(text.mid(eq + 1).section(QLatin1Char('\n'), 0, 0)))
            out << m.captured(0).toInt();
        return out;
    }

    QTemporaryDir m_dir;
    QProcess m_x, m_wm;
    QString m_display;
};

} // namespace starttest
