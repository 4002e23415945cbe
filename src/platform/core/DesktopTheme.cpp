/*
 * Answers dark or light from state kept at namespace level, which the probe setter, the one-time
 * palette capture and the portal's messages fill. prefersDark() evaluates that state afresh on
 * each call and never waits for the bus. Its answer can therefore change once the event loop has
 * delivered the portal's reply or a later change signal. The state has no lock.
 */
#include "platform/core/DesktopTheme.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QObject>
#include <QPalette>
#include <optional>

namespace trv::desktop {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");

// The portal's value: 0 no preference, 1 prefers dark, 2 prefers light.
std::optional<uint> g_portalScheme;
std::optional<QPalette> g_desktopPalette;
std::function<bool()> g_probe;

// Peels variants in a loop because the reply to Read can wrap the number in one more layer than
// the signal does. A value that does not convert to a number gives 0, which counts as no
// preference.
uint unwrapScheme(QVariant v)
{
    while (v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    return v.toUInt();
}

class PortalWatcher : public QObject {
    Q_OBJECT
public slots:
    void settingChanged(const QString &ns, const QString &key, const QDBusVariant &value)
    {
        // The signal is sent for other settings too, so both namespace and key must match.
        if (ns == kAppearance && key == kColorScheme)
            g_portalScheme = unwrapScheme(value.variant());
    }
};

bool paletteIsDark(const QPalette &pal)
{
    // Text lighter than its background means dark: window lightness 40 against text 230 gives
    // true, equal values give false.
    return pal.color(QPalette::Window).lightness() < pal.color(QPalette::WindowText).lightness();
}

} // namespace

void setDarkModeProbe(std::function<bool()> probe)
{
    g_probe = std::move(probe);
}

void captureDesktopPalette()
{
    // Without a GUI application nothing is stored, so a later call can still capture.
    if (!g_desktopPalette && qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        g_desktopPalette = QGuiApplication::palette();
}

QPalette desktopPalette()
{
    if (g_desktopPalette)
        return *g_desktopPalette;
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::palette() : QPalette();
}

bool prefersDark()
{
    if (g_probe)
        return g_probe();
    // A stored 0 falls through to the next sources just as no answer does, while 2 returns false
    // here without consulting GTK_THEME.
    if (g_portalScheme && *g_portalScheme != 0)
        return *g_portalScheme == 1;
    // Only a dark suffix decides, as in "Adwaita:dark"; another theme name does not mean light and
    // leaves the choice to the palette.
    const QString gtkTheme = qEnvironmentVariable("GTK_THEME").toLower();
    if (gtkTheme.endsWith(QLatin1String(":dark")) || gtkTheme.endsWith(QLatin1String("-dark")))
        return true;
    if (g_desktopPalette)
        return paletteIsDark(*g_desktopPalette);
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    // No style of ours yet: the application palette is still the desktop's.
    return paletteIsDark(QGuiApplication::palette());
}

void watchPortal()
{
    // Set only once the bus is connected, so a call that came too early can be repeated, while one
    // after success subscribes no second time.
    static PortalWatcher *watcher = nullptr;
    if (watcher || !QCoreApplication::instance())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    watcher = new PortalWatcher;
    watcher->setParent(QCoreApplication::instance());
    // Subscribed before the value is read, so that a change made while the reply is pending is not
    // missed.
    bus.connect(kPortalService, kPortalPath, kPortalSettings, QStringLiteral("SettingChanged"), watcher,
                SLOT(settingChanged(QString, QString, QDBusVariant)));
    QDBusMessage read = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalSettings,
                                                       QStringLiteral("Read"));
    read << kAppearance << kColorScheme;
    auto *pending = new QDBusPendingCallWatcher(bus.asyncCall(read, 2000), watcher);
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, watcher, [](QDBusPendingCallWatcher *w) {
        const QDBusMessage reply = w->reply();
        // A desktop without the portal answers an error: the other sources decide.
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            g_portalScheme = unwrapScheme(reply.arguments().constFirst());
        w->deleteLater();
    });
}

} // namespace trv::desktop

#include "DesktopTheme.moc"
