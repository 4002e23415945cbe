// The settings page of the touchscreen display editor ("Instellingen"):
// which screens are switched off, the sleep and start screens with their
// backlight levels, the sleep delay, the live backlight, the clock, the
// identification test and the screen commands. Each setting goes to bank 15
// of the module as soon as it changes; the page's programming sends nothing.
#include "editors/touch/frHQI.h"

#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "platform/core/Clock.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/ui/NamedWidgets.h"
#include "platform/ui/SettingTrackBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

using trv::ui::button;
using trv::ui::label;
using trv::ui::named;

namespace {

// A name's position here is the number stored in MODINFO3 and MODINFO4, and the display is sent
// that position plus one. Reordering or inserting names therefore changes what existing members
// mean: "Klok" is stored as 6 and sent as 7.
const QStringList kScreens = {QStringLiteral("Menu"),     QStringLiteral("Knoppen 1"),   QStringLiteral("Knoppen 2"),
                              QStringLiteral("Thermostaat"), QStringLiteral("Muziek"), QStringLiteral("CodeKlavier"),
                              QStringLiteral("Klok")};
// Below this sleep delay the panel does not go to sleep.
constexpr int kLeastSleepDelay = 5;
// The backlight bar sends at once, whatever the editor is doing.
const bool kNeverLoading = false;

// Reads the member the dataset cursor is on. Text that is empty or no number gives 0, and a
// fraction is rounded, halves away from zero, so "2.5" gives 3.
int memberInt(const char *field)
{
    // Settings are kept as text; what the member holds counts as a whole number.
    return int(std::lround(trv::currentText(DataModuleKVS->cdsMembers, QLatin1String(field)).toDouble()));
}

} // namespace

// Makes the controls and wires each to its own store or send action. Stored values come in later
// through the fill step set near the end, so every control that step touches must exist by the
// time this returns.
QWidget *TframeHQI::buildSettingsPage()
{
    auto *p = named<QWidget>(tcMain, QStringLiteral("tiSettings"));
    // In the tab control before its controls are made (see build).
    tcMain->addTab(p, QStringLiteral("Instellingen"));
    auto *h = new QHBoxLayout(p);
    auto *left = new QVBoxLayout;

    auto *switches = named<QGroupBox>(p, QStringLiteral("rectScreens"));
    switches->setTitle(QStringLiteral("Schermen"));
    auto *sl = new QVBoxLayout(switches);
    // The box number doubles as its index in cbParameter and as the parameter number it is wired
    // to. Number 3 is made by the thermostat page, so the range here must not grow downwards.
    for (int n = 4; n <= 8; ++n) {
        cbParameter[size_t(n)] = trv::ui::checkBox(switches, QStringLiteral("cbParameter%1").arg(n), QStringLiteral("Parameter %1").arg(n));
        WireParameterBox(cbParameter[size_t(n)], n, Loading);
        sl->addWidget(cbParameter[size_t(n)]);
    }
    left->addWidget(switches);

    auto *sleep = named<QGroupBox>(p, QStringLiteral("rectSleep"));
    sleep->setTitle(QStringLiteral("Slaap en start"));
    auto *g = new QGridLayout(sleep);
    g->setColumnStretch(2, 1);
    // A bar with "-" and "+" and its value label in row r.
    auto bar = [&](const QString &name, const QString &caption, int min, int max, QLabel *&value, int r) {
        auto *s = named<QSlider>(sleep, name);
        s->setOrientation(Qt::Horizontal);
        s->setRange(min, max);
        s->setMinimumWidth(60);
        auto *minus = button(sleep, name + QStringLiteral("Min"), QStringLiteral("-"));
        auto *plus = button(sleep, name + QStringLiteral("Plus"), QStringLiteral("+"));
        minus->setFixedWidth(26);
        plus->setFixedWidth(26);
        // The first two letters of the name are dropped, so "tbSleepDim" gives "lblSleepDimVal". A
        // new bar needs a two-letter prefix as well. The label goes out through the reference,
        // which fills the frame's field before the caller uses it.
        value = label(sleep, QStringLiteral("lbl") + name.mid(2) + QStringLiteral("Val"));
        value->setMinimumWidth(70);
        value->setWordWrap(true);
        g->addWidget(label(sleep, QStringLiteral("lblCaption") + name.mid(2), caption), r, 0);
        g->addWidget(minus, r, 1);
        g->addWidget(s, r, 2);
        g->addWidget(plus, r, 3);
        g->addWidget(value, r, 4);
        return std::make_tuple(s, minus, plus);
    };
    // The inner function keeps its own copy of the label pointer, so it stays usable after this
    // page has been built. A value of 40 shows as "40%.".
    auto percent = [](QLabel *l) { return [l](int v) { l->setText(QString::number(v) + QStringLiteral("%.")); }; };
    // Both pointers are reused for every bar. Each one must be handed to its TSettingTrackBar
    // before the next call overwrites them.
    QPushButton *minus = nullptr, *plus = nullptr;
    std::tie(tbSleepDim, minus, plus) = bar(QStringLiteral("tbSleepDim"), QStringLiteral("Backlight in slaap"), 0, 100, lblSleepDimVal, 0);
    sleepDimBar = new TSettingTrackBar(tbSleepDim, Loading, percent(lblSleepDimVal), [this](int v) { StoreSetting("MODINFO1", v); },
                                       minus, plus);
    std::tie(tbSleepTimer, minus, plus) = bar(QStringLiteral("tbSleepTimer"), QStringLiteral("Slaaptimer"), 0, 255, lblSleepTimerInfo, 1);
    // The display function below uses cbSleepScreen, which is made only further down. This bar
    // must not be loaded before that box exists.
    sleepTimerBar = new TSettingTrackBar(
        tbSleepTimer, Loading,
        [this](int v) {
            // With a delay of 4 the label says the timer is off and the sleep screen can't be
            // chosen; from 5 on the time is shown and the box is enabled.
            lblSleepTimerInfo->setText(v < kLeastSleepDelay ? QStringLiteral("Sleeptimer uitgeschakeld") : ShowTimerText(v, false));
            cbSleepScreen->setEnabled(v >= kLeastSleepDelay);
        },
        [this](int v) { StoreSetting("MODINFO2", v); }, minus, plus);
    g->addWidget(label(sleep, QStringLiteral("lblSleepScreen"), QStringLiteral("Scherm in slaap")), 2, 0);
    // The screen boxes span the bars' "-" and "+" too: in the bars' column
    // alone their width widened the page past the window.
    cbSleepScreen = named<QComboBox>(sleep, QStringLiteral("cbSleepScreen"));
    cbSleepScreen->addItems(kScreens);
    g->addWidget(cbSleepScreen, 2, 1, 1, 3);
    g->addWidget(label(sleep, QStringLiteral("lblWakeScreen"), QStringLiteral("Hoofdscherm")), 3, 0);
    cbWakeScreen = named<QComboBox>(sleep, QStringLiteral("cbWakeScreen"));
    cbWakeScreen->addItems(kScreens);
    g->addWidget(cbWakeScreen, 3, 1, 1, 3);
    // Connected after the lists are filled, because adding the first item moves the index from -1
    // to 0. Connected earlier, that change would reach StoreSetting while the page is still being
    // built.
    connect(cbSleepScreen, &QComboBox::currentIndexChanged, this, [this](int i) { StoreSetting("MODINFO3", i); });
    connect(cbWakeScreen, &QComboBox::currentIndexChanged, this, [this](int i) { StoreSetting("MODINFO4", i); });
    // The range starts at 1 where the sleep level starts at 0, so this bar can't set the active
    // backlight to zero.
    std::tie(tbWakeDim, minus, plus) = bar(QStringLiteral("tbWakeDim"), QStringLiteral("Backlight actief"), 1, 100, lblWakeDimVal, 4);
    wakeDimBar = new TSettingTrackBar(tbWakeDim, Loading, percent(lblWakeDimVal), [this](int v) { StoreSetting("MODINFO5", v); },
                                      minus, plus);
    std::tie(tbBackLight, minus, plus) = bar(QStringLiteral("tbBackLight"), QStringLiteral("Backlight"), 1, 100, lblBackLightVal, 5);
    backLightBar = new TSettingTrackBar(tbBackLight, kNeverLoading, percent(lblBackLightVal), [this](int v) {
        page.Guard(QStringLiteral("tbBackLightChange"), [&] { BusLink().SendDS(v, true, 2); });
    }, minus, plus);
    // No member field holds this level, so the bar gets a fixed starting value and the fill step
    // leaves it alone.
    backLightBar->Load(100);
    auto *right = new QVBoxLayout;
    right->addWidget(sleep);

    auto *clock = named<QGroupBox>(p, QStringLiteral("rectClock"));
    clock->setTitle(QStringLiteral("Klok"));
    auto *cl = new QVBoxLayout(clock);
    btnSendAutoTime = button(clock, QStringLiteral("btnSendAutoTime"), QStringLiteral("Tijd van deze computer versturen"));
    connect(btnSendAutoTime, &QPushButton::clicked, this, [this] { SendTime(); });
    cl->addWidget(btnSendAutoTime);

    auto *ident = named<QGroupBox>(p, QStringLiteral("rectIdent"));
    ident->setTitle(QStringLiteral("Identificatie"));
    auto *il = new QHBoxLayout(ident);
    btnSendIDOn = button(ident, QStringLiteral("btnSendIDOn"), QStringLiteral("On"),
                         QStringLiteral("Elke module uit deze groep zendt zijn eigen identiteit als je de knop loslaat."));
    btnSendIDOff = button(ident, QStringLiteral("btnSendIDOff"), QStringLiteral("Off"),
                          QStringLiteral("Deze module zal zijn eigen identificatie niet meer verzenden (standaard)"));
    connect(btnSendIDOn, &QPushButton::clicked, this, [this] { SendIdentification(true); });
    connect(btnSendIDOff, &QPushButton::clicked, this, [this] { SendIdentification(false); });
    il->addWidget(btnSendIDOn);
    il->addWidget(btnSendIDOff);
    left->addStretch();
    h->addLayout(left);

    auto *screens = named<QGroupBox>(p, QStringLiteral("rectScreenCommands"));
    screens->setTitle(QStringLiteral("Scherm"));
    auto *scl = new QGridLayout(screens);
    // The first field is a reference to the frame's own pointer, so the assignment in the loop
    // sets btnZetMenu and the others directly.
    const struct {
        QPushButton *&button;
        const char *name, *caption, *hint;
        hqi::TScreen screen;
    } kButtons[] = {
        {btnZetMenu, "btnZetMenu", "Menu", "Zet het menu scherm op de display", hqi::TScreen::Menu},
        {btnZetklok, "btnZetklok", "Klok", "Zet het klokscherm op de display", hqi::TScreen::Clock},
        {btnZetSleep, "btnZetSleep", "Slaap", "Activeer de slaapfunctie van het toestel", hqi::TScreen::Sleep},
        {btnZetStart, "btnZetStart", "Start", "Haal het scherm uit slaap", hqi::TScreen::Wake},
    };
    int at = 0;
    for (const auto &b : kButtons) {
        b.button = button(screens, QLatin1String(b.name), QLatin1String(b.caption), QLatin1String(b.hint));
        // The click handler needs its own copy, since the table is gone once this method returns.
        const hqi::TScreen screen = b.screen;
        connect(b.button, &QPushButton::clicked, this, [this, screen] { ShowScreen(screen); });
        // Two buttons to a row: the third, with at = 2, lands in row 1, column 0.
        scl->addWidget(b.button, at / 2, at % 2);
        ++at;
    }
    right->addWidget(screens);
    auto *clockAndIdent = new QHBoxLayout;
    clockAndIdent->addWidget(clock);
    clockAndIdent->addWidget(ident);
    right->addLayout(clockAndIdent);
    right->addStretch();
    h->addLayout(right, 1);

    // Copies the member's stored values into the controls. The screen numbers are clamped to the
    // list, so a stored 9 selects entry 6 and a stored -1 selects entry 0 instead of leaving the
    // box without a choice.
    Steps(TPage::Settings).fill = [this] {
        sleepDimBar->Load(memberInt("MODINFO1"));
        sleepTimerBar->Load(memberInt("MODINFO2"));
        cbSleepScreen->setCurrentIndex(std::clamp(memberInt("MODINFO3"), 0, int(kScreens.size()) - 1));
        cbWakeScreen->setCurrentIndex(std::clamp(memberInt("MODINFO4"), 0, int(kScreens.size()) - 1));
        wakeDimBar->Load(memberInt("MODINFO5"));
    };
    return p;
}

// Writes the value into the current member first and then sends the whole line it belongs to. The
// order matters because SendSettingLine reads both values of the line back from the member, not
// from the controls.
void TframeHQI::StoreSetting(const char *field, int value)
{
    // Filling the controls also fires their change signals. Without this test, merely showing a
    // member would rewrite its settings and send them over the bus.
    if (Loading)
        return;
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    // When the edit does not succeed nothing is sent, so the display does not get a value the
    // member lacks.
    if (!page.Edit(m, QStringLiteral("StoreSetting"), [&] { m->fieldByName(QLatin1String(field)).setAsInteger(value); }))
        return;
    const int line = QByteArray(field) <= "MODINFO2" ? 4 : QByteArray(field) <= "MODINFO4" ? 5 : 6;
    SendSettingLine(line);
}

// A line carries two values, so changing one setting resends its neighbour too. Line numbers other
// than 4 to 6 send nothing.
void TframeHQI::SendSettingLine(int line)
{
    page.Guard(QStringLiteral("SendSettingLine"), [&] {
        ZavBusConnection &b = BusLink();
        switch (line) {
        case 4: b.SendDataSetDetailActBank(memberInt("MODINFO1"), memberInt("MODINFO2"), 4, hqi::SettingsBank); break;
        // List positions count from 0 and the display's screen numbers from 1, so a stored 3 goes
        // out as 4.
        case 5: b.SendDataSetDetailActBank(memberInt("MODINFO3") + 1, memberInt("MODINFO4") + 1, 5, hqi::SettingsBank); break;
        case 6: b.SendDataSetDetailActBank(memberInt("MODINFO5"), 0, 6, hqi::SettingsBank); break;
        default: break;
        }
    });
}

void TframeHQI::SendTime()
{
    // The clock is read once, so that all four lines describe the same moment even when a minute
    // or day passes during sending.
    const QDateTime now = trv::clock().now();
    const QDate d = now.date();
    const QTime t = now.time();
    page.Guard(QStringLiteral("SendTime"), [&] {
        ZavBusConnection &b = BusLink();
        b.SendDataSetDetailActBank(t.hour(), t.minute(), 0, hqi::SettingsBank);
        b.SendDataSetDetailActBank(d.day(), d.month(), 1, hqi::SettingsBank);
        // Qt counts weekdays from 1 for Monday to 7 for Sunday. Only the low byte of the year is
        // sent: 2025 is 0x7E9, which goes out as 0xE9, or 233.
        b.SendDataSetDetailActBank(d.dayOfWeek(), d.year() & 0xFF, 2, hqi::SettingsBank);
        b.SendDataSetDetailActBank(t.second(), 0, 3, hqi::SettingsBank);
    });
}

void TframeHQI::SendIdentification(bool on)
{
    // Address 255 in the select word reaches every module of the group.
    page.Guard(QStringLiteral("SendIdentification"), [&] {
        ZavBusConnection &b = BusLink();
        // The group is added to a fixed base, so group 3 gives 0xD3. Both select words below use
        // the same value.
        const int group = 0xD0 + trv::currentInt(DataModuleKVS->cdsMembers, QStringLiteral("GROUP"));
        // One flag picks both codes: 20 and 2 for on, 21 and 3 for off. Each code is followed by
        // its select word, and that alternation must be kept.
        b.SendData(on ? 20 : 21, 0xE0, true);
        b.SendData(255, group, false);
        b.SendData(on ? 2 : 3, 0xE1, true);
        b.SendData(255, group, false);
    });
}
