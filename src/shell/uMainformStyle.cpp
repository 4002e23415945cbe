// The window's look: which style book is in use (following the desktop's
// dark mode, the day's sunrise and sunset, or one fixed book), the
// day/night button with its sun panel, the accent fill of the pop-up panels
// and the background picture.
//
// Once a book is in place, a tick of the clock replaces it only when what
// the style follows has changed since the tick before: the desktop's dark
// mode (Auto), a sunrise or sunset passed (SunTime). So the day/night
// button's choice holds until then, or until the next click; a fixed book
// chosen at start stays until the button or a restart.
#include "shell/uMainform.h"

#include "data/DataMod.h"
#include "data/SharedDataModule.h"
#include "data/TRV_CStuff.h"
#include "data/uKVSXEAppIniSettings.h"
#include "platform/core/Clock.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/MainNavigation.h"
#include "shell/MainformWidgets.h"
#include "shell/StyleBooks.h"
#include "shell/uConfig.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

// The sun row of a day, or nullptr; the data set's cursor stays on it.
trv::DataSet *sunRow(const QDate &day)
{
    // The sun table is the data module's: made now if the start left it
    // for later.
    TDataModuleKVS *dm = SharedDataModule();
    trv::DataSet *ds = dm ? dm->SunTimes() : nullptr;
    if (!ds || !ds->active())
        return nullptr;
    return ds->locate(QStringLiteral("Date"), {QDateTime(day, QTime(0, 0))}) ? ds : nullptr;
}

} // namespace

void TMainform::buildStyleWidgets()
{
    btnDayNight = trv::ui::button(rectHome, QStringLiteral("btnDayNight"), QStringLiteral("\u25D0"),
                                  QStringLiteral("Schakel tussen licht en donker"));
    btnDayNight->setContextMenuPolicy(Qt::CustomContextMenu);
    // After the stretch of the home bar: with the update button and the logo, on the right.
    const int at = homeBar->indexOf(Navigation->Image14);
    homeBar->insertWidget(at >= 0 ? at : homeBar->count(), btnDayNight);
    connect(btnDayNight, &QPushButton::clicked, this, [this] { btnDayNightClick(); });
    // The right mouse button opens the sun panel.
    connect(btnDayNight, &QWidget::customContextMenuRequested, this, [this] { ShowSunTimePanel(); });

    QPushButton *close = nullptr;
    rectSunTime = MakePanel(this, QStringLiteral("rectSunTime"), QStringLiteral("Omgeving"), &close);
    auto *v = static_cast<QVBoxLayout *>(rectSunTime->layout());
    auto *sub = new QLabel(QStringLiteral("Morgen"), rectSunTime);
    v->addWidget(sub);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(18);
    lblSunRiseTime = trv::ui::label(rectSunTime, QStringLiteral("lblSunRiseTime"));
    lblSunSetTime = trv::ui::label(rectSunTime, QStringLiteral("lblSunSetTime"));
    lblSolarNoonTime = trv::ui::label(rectSunTime, QStringLiteral("lblSolarNoonTime"));
    const std::pair<QString, QLabel *> rows[] = {{QStringLiteral("Zonsopgang"), lblSunRiseTime},
                                                 {QStringLiteral("Zonnemiddag"), lblSolarNoonTime},
                                                 {QStringLiteral("Zonsondergang"), lblSunSetTime}};
    int r = 0;
    for (const auto &[text, value] : rows) {
        grid->addWidget(caption(text, rectSunTime), r, 0);
        QFont vf = value->font();
        vf.setBold(true);
        value->setFont(vf);
        grid->addWidget(value, r++, 1);
    }
    v->addLayout(grid);
    btnrectSunTimeSettings = trv::ui::button(rectSunTime, QStringLiteral("btnrectSunTimeSettings"),
                                             QStringLiteral("Meer instellingen..."));
    v->addWidget(btnrectSunTimeSettings);
    rectSunTime->hide();
    connect(close, &QPushButton::clicked, this, [this] {
        rectSunTime->hide();
        if (Navigation->rectBlurrMain)
            Navigation->rectBlurrMain->hide();
    });
    connect(btnrectSunTimeSettings, &QPushButton::clicked, this, [this] {
        Navigation->HidePopups();
        if (TConfig *config = Navigation->OpenConfig())
            config->rectSoftSettClick();
    });
}

QString TMainform::ChosenStyleName()
{
    if (TKVSXEAppIniSettings::Auto())
        return ZavCStuff::DarkModeIsEnabled() ? TKVSXEAppIniSettings::StyleDark() : TKVSXEAppIniSettings::StyleLight();
    if (!TKVSXEAppIniSettings::SunTime())
        return TKVSXEAppIniSettings::Startup();
    const QDateTime now = trv::clock().now();
    trv::DataSet *sun = sunRow(now.date());
    if (!sun)
        return QString();
    const QTime rise = sun->fieldByName(QStringLiteral("SunRise")).asTime();
    const QTime set = sun->fieldByName(QStringLiteral("SunSet")).asTime();
    // A day without sunrise or sunset (far north) keeps the book in place.
    if (!rise.isValid() || !set.isValid())
        return QString();
    const QTime t = now.time();
    return t <= rise || t >= set ? TKVSXEAppIniSettings::StyleDark() : TKVSXEAppIniSettings::StyleLight();
}

void TMainform::ApplyStartStyle()
{
    try {
        if (const TStyleBook *book = TStyleBooks::Find(ChosenStyleName()))
            TStyleBooks::Apply(*book);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMainform.ApplyStartStyle"), e);
    }
}

void TMainform::SetCurrentStyle()
{
    try {
        const QString name = ChosenStyleName();
        // What the style follows changed since the last tick: the desktop
        // switched, a sunrise or sunset passed, or the settings now follow
        // something else. Only then does a tick replace the book in place,
        // so a choice of the day/night button holds until that moment (or
        // the next click); a fixed book never replaces one.
        const bool follows = TKVSXEAppIniSettings::Auto() || TKVSXEAppIniSettings::SunTime();
        const bool changed = follows && !name.isEmpty() && name != m_followedStyle;
        if (!name.isEmpty())
            m_followedStyle = name;
        if (!m_styleBook.isEmpty() && (!changed || name == m_styleBook))
            return;
        SetStyleBook(name);
        fillPopupsWithAccent();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("MainForm SetCurrentStyle: \r") + trv::exceptionClassName(e)
                              + QStringLiteral(", "),
                          e);
    }
}

void TMainform::SetStyleBook(const QString &styleName)
{
    const TStyleBook *book = TStyleBooks::Find(styleName);
    if (!book)
        return;
    TStyleBooks::Apply(*book);
    m_styleBook = book->StyleName;
}

void TMainform::RemoveStyleBook()
{
    TStyleBooks::Remove();
    m_styleBook.clear();
}

void TMainform::SetAccentColor(const QColor &accent)
{
    if (!accent.isValid())
        return;
    TheAccentColor = accent;
    if (Navigation.made() && Navigation.made()->rectActions)
        Navigation.made()->rectActions->setStyleSheet(QStringLiteral("QFrame#rectActions { background: rgba(%1, %2, %3, %4); }")
                                                   .arg(accent.red())
                                                   .arg(accent.green())
                                                   .arg(accent.blue())
                                                   .arg(accent.alpha()));
    fillPopupsWithAccent();
}

void TMainform::fillPopupsWithAccent()
{
    QList<QFrame *> popups{rectNetwork, rectSunTime, rectUpdate};
    if (const TMainNavigation *nav = Navigation.made())
        popups << nav->rectInstallerDetails << nav->rectQRHelp << nav->rectHelp << nav->rectLogicFunctions;
    const QColor text = TStyleBooks::TextOn(TheAccentColor);
    for (QFrame *p : popups) {
        if (!p)
            continue;
        const QString id = p->objectName();
        p->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 8px; }"
                                        "QFrame#%1 QLabel { color: %3; background: transparent; }")
                             .arg(id, TheAccentColor.name(), text.name()));
    }
}

void TMainform::btnDayNightClick()
{
    if (m_styleBook == TKVSXEAppIniSettings::StyleLight())
        SetStyleBook(TKVSXEAppIniSettings::StyleDark());
    else
        SetStyleBook(TKVSXEAppIniSettings::StyleLight());
}

void TMainform::placeBelowHomeBar(QWidget *panel, QWidget *under)
{
    FitPanelHeight(panel);
    const int top = rectHome->isVisible() ? rectHome->mapTo(this, QPoint(0, rectHome->height())).y()
                                          : centralWidget()->y();
    const int centre = under->mapTo(this, QPoint(under->width() / 2, 0)).x();
    constexpr int margin = 6; // from the window's edges
    const int left = std::clamp(centre - panel->width() / 2, margin, std::max(margin, width() - panel->width() - margin));
    panel->move(left, top);
    panel->raise();
    panel->show();
}

void TMainform::ShowSunTimePanel()
{
    Navigation->HidePopups();
    try {
        const QDate tomorrow = trv::clock().now().date().addDays(1);
        if (trv::DataSet *sun = sunRow(tomorrow)) {
            const QString format = QStringLiteral("hh:mm:ss");
            lblSunRiseTime->setText(sun->fieldByName(QStringLiteral("SunRise")).asTime().toString(format));
            lblSunSetTime->setText(sun->fieldByName(QStringLiteral("SunSet")).asTime().toString(format));
            lblSolarNoonTime->setText(sun->fieldByName(QStringLiteral("SolarNoon")).asTime().toString(format));
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMainform.btnDayNightMouseDown"), e);
    }
    placeBelowHomeBar(rectSunTime, btnDayNight);
}

void TMainform::SetBackGroundImage()
{
    imgBackGnd->setGeometry(loMain->rect());
    if (!TKVSXEAppIniSettings::BackGnd()) {
        imgBackGnd->clear();
        imgBackGnd->hide();
        return;
    }
    const QString file = TKVSXEAppIniSettings::BackGndImg();
    if (file.isEmpty())
        return;
    QPixmap picture;
    // A picture that can't be read leaves the one shown as it was.
    if (!picture.load(file)) {
        trv::logError(QStringLiteral("TMainform.SetBackGroundImage"), QStringLiteral("cannot read the picture ") + file);
        return;
    }
    imgBackGnd->setPicture(picture);
    imgBackGnd->lower();
    imgBackGnd->show();
}

void TMainform::saveStyleToSettings()
{
    if (m_styleBook.isEmpty())
        TKVSXEAppIniSettings::SetStartup(QString());
    else if (!TKVSXEAppIniSettings::Auto())
        TKVSXEAppIniSettings::SetStartup(m_styleBook);
}

void TMainform::TakeStyle(QWidget *w)
{
    if (TMainform *m = Instance()) {
        w->setPalette(m->palette());
        w->setStyleSheet(m->styleSheet());
    }
}
