/*
 * Builds the astro editor, a page with tabs for timed actions, module settings, system settings
 * and flags, and registers it under the name TframeAstro. The constructors make and connect the
 * controls; the three sub-frames follow in the first CreateTheForm, which places them and calls
 * their CreateTheFrame. The steps and flags tabs share one TframeAstroTimes, moved by tcMainChange
 * to the tab that opens; TframeAstroFlags moves its action box between its own two tabs in the
 * same way. The system settings look up place, zone and time over the network, and callbacks fill
 * the controls or report the failure.
 */
#include "integrations/astro/frAstro.h"

#include "data/TimeServices.h"
#include "data/uMyIP.h"
#include "integrations/uTimeZones.h"
#include "platform/core/Clock.h"
#include "platform/core/Prompt.h"
#include "platform/log/Log.h"
#include "platform/net/Sntp.h"
#include "platform/remote/RemoteTask.h"
#include "shell/EditorRegistry.h"

#include <QButtonGroup>
#include <QSet>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The order matters: the position in this list, Monday 0 to Sunday 6, is what cbeWeekday
// (dayOfWeek() - 1) and the weekday of the summer-time rules are preset by. Reordering it would
// shift those presets without any error.
const QStringList kDays = {QStringLiteral("Maandag"),   QStringLiteral("Dinsdag"),  QStringLiteral("Woendsdag"),
                           QStringLiteral("Donderdag"), QStringLiteral("Vrijdag"),  QStringLiteral("Zaterdag"),
                           QStringLiteral("Zondag")};

// Written out in both forms, so that each is a text of the table's.
QStringList months(bool capital)
{
    // The capital form fills the month boxes of the summer-time rules, the small one follows the
    // "every month" entry of cbeMonth. Both run from January, so a position means the same month
    // in either list.
    if (capital)
        return {QStringLiteral("Januari"), QStringLiteral("Februari"),  QStringLiteral("Maart"),
                QStringLiteral("April"),   QStringLiteral("Mei"),       QStringLiteral("Juni"),
                QStringLiteral("Juli"),    QStringLiteral("Augustus"),  QStringLiteral("September"),
                QStringLiteral("Oktober"), QStringLiteral("November"),  QStringLiteral("December")};
    return {QStringLiteral("januari"), QStringLiteral("februari"), QStringLiteral("maart"),
            QStringLiteral("april"),   QStringLiteral("mei"),      QStringLiteral("juni"),
            QStringLiteral("juli"),    QStringLiteral("augustus"), QStringLiteral("september"),
            QStringLiteral("oktober"), QStringLiteral("november"), QStringLiteral("december")};
}

QSpinBox *spin(QWidget *parent, const QString &name, int low, int high, int value)
{
    auto *s = trv::ui::named<QSpinBox>(parent, name);
    // The range goes first: setValue clips to the range in force, and a fresh QSpinBox has 0..99.
    // A preset outside low..high is therefore pulled to the nearest end.
    s->setRange(low, high);
    s->setValue(value);
    return s;
}

QToolButton *image(QWidget *parent, const QString &name, const QString &glyph, const QString &hint = QString())
{
    auto *b = trv::ui::named<QToolButton>(parent, name, hint);
    b->setText(glyph);
    // Flat until the pointer is on it, so that the glyph reads as an image and not as a push
    // button.
    b->setAutoRaise(true);
    return b;
}

// A row of widgets, left aligned.
QHBoxLayout *row(std::initializer_list<QWidget *> widgets)
{
    // Made without a parent. The caller hands it to a layout or a widget; with setLayout the
    // widgets in it become children of that widget, whichever parent they were made with.
    auto *h = new QHBoxLayout;
    for (QWidget *w : widgets)
        h->addWidget(w);
    // Takes up the spare width, so the widgets keep to the left instead of spreading over the row.
    h->addStretch(1);
    return h;
}

// A page's content in a scroll area without a frame, for small windows.
// A scroll area on parent with its content: the content's controls are
// made in the area they stay in (moved there after, each would be polished
// again); the area takes it with setWidget once they are made.
std::pair<QScrollArea *, QWidget *> scrolled(QWidget *parent, const QString &name)
{
    auto *a = trv::ui::named<QScrollArea>(parent, name);
    a->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the size of the view, with scroll bars once its minimum size no
    // longer fits. The caller still has to call setWidget; until then the content is a plain child
    // of the viewport that does not scroll.
    a->setWidgetResizable(true);
    return {a, new QWidget(a->viewport())};
}

QString yesNo(bool b)
{
    // Fixed English words for the log lines of btnTimeZoneInformationClick, whatever the locale.
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

const QString kNoDaylightChanges = QStringLiteral("Deze tijdzone kent geen zomer- en wintertijd");
// Shown for both failures in btnDefaultSettingsClick: the task itself went wrong, or it ran and
// GetInfo returned false.
const QString kNoLocation = QStringLiteral("De locatie kon niet via internet opgevraagd worden. Kijk de "
                                           "internetverbinding na en probeer opnieuw; de instellingen blijven zoals ze waren.");

// A date-time in the regional short form, as the preview and the log show it.
QString regional(const QDateTime &t)
{
    // QLocale() is the program's default locale, so the same moment may read differently per
    // region: 3 January starts with the day in Dutch and with the month in American English.
    return QLocale().toString(t, QLocale::ShortFormat);
}

} // namespace

// ---------------------------------------------------------------------------
// Time sub-frame

TframeAstroTimes::TframeAstroTimes(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("fAstroTimes"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);

    auto *gbWeek = trv::ui::named<QGroupBox>(this, QStringLiteral("gbWeekPlan"));
    gbWeek->setTitle(QStringLiteral("Weekplanning"));
    auto *wg = new QGridLayout(gbWeek);
    for (int i = 0; i < 7; ++i) {
        cbDays[size_t(i)] = trv::ui::checkBox(gbWeek, QStringLiteral("cbDay%1").arg(i + 1), kDays.at(i));
        // Three to a row: Sunday has i = 6 and lands in row 2, column 0, which leaves the last
        // column of that row for the select-all button.
        wg->addWidget(cbDays[size_t(i)], i / 3, i % 3);
    }
    btnSelectAllDays = trv::ui::button(gbWeek, QStringLiteral("btnSelectAllDays"), QStringLiteral("All"));
    wg->addWidget(btnSelectAllDays, 2, 2);
    // "Every day" takes entry 0, so the index of a choice equals the day of the month: the 15th is
    // at index 15. The month box below works the same way, with January at index 1.
    QStringList days{QStringLiteral("Elke dag")};
    for (int d = 1; d <= 31; ++d)
        days << QString::number(d);
    cbeDay = trv::ui::comboBox(gbWeek, QStringLiteral("cbeDay"), days);
    cbeMonth = trv::ui::comboBox(gbWeek, QStringLiteral("cbeMonth"), QStringList{QStringLiteral("Elke maand")} + months(false));
    cbInPlanning = trv::ui::checkBox(gbWeek, QStringLiteral("cbInPlanning"), QStringLiteral("In de Planning"));
    cbDone = trv::ui::checkBox(gbWeek, QStringLiteral("cbDone"), QStringLiteral("Uitgevoerd"));
    wg->addLayout(row({cbeDay, cbeMonth}), 3, 0, 1, 3);
    wg->addLayout(row({cbInPlanning, cbDone}), 4, 0, 1, 3);
    v->addWidget(gbWeek);

    // A stack shows the first page added, so the frame opens on the astro time. The arrow buttons
    // imgGotoAbsoluteTime and imgGotoAstro switch pages; a page that is hidden keeps its values.
    tcTime = trv::ui::named<QStackedWidget>(this, QStringLiteral("tcTime"));
    tiAstroTime = trv::ui::named<QGroupBox>(tcTime, QStringLiteral("tiAstroTime"));
    static_cast<QGroupBox *>(tiAstroTime)->setTitle(QStringLiteral("Astro tijd"));
    tiAbsoluteTime = trv::ui::named<QGroupBox>(tcTime, QStringLiteral("tiAbsoluteTime"));
    static_cast<QGroupBox *>(tiAbsoluteTime)->setTitle(QStringLiteral("Absolute tijd"));
    tcTime->addWidget(tiAstroTime);
    tcTime->addWidget(tiAbsoluteTime);

    auto *ag = new QGridLayout(tiAstroTime);
    imgSunRise = image(tiAstroTime, QStringLiteral("imgSunRise"), QStringLiteral("\u2600\u2191"), QStringLiteral("Zonsopgang"));
    imgSunSet = image(tiAstroTime, QStringLiteral("imgSunSet"), QStringLiteral("\u2600\u2193"), QStringLiteral("Zonsondergang"));
    rbSunRise = trv::ui::withText<QRadioButton>(tiAstroTime, QStringLiteral("rbSunRise"), QStringLiteral("Zonsopgang"));
    rbSunSet = trv::ui::withText<QRadioButton>(tiAstroTime, QStringLiteral("rbSunSet"), QStringLiteral("Zonsondergang"));
    // The group makes the two choices exclusive and belongs to the frame; it does not own the
    // buttons. The radio buttons hold the choice, the sun images above them merely set it.
    auto *sun = new QButtonGroup(this);
    sun->addButton(rbSunRise);
    sun->addButton(rbSunSet);
    rbSunRise->setChecked(true);
    imgGotoAbsoluteTime = image(tiAstroTime, QStringLiteral("imgGotoAbsoluteTime"), QStringLiteral("\u25B6"),
                                QStringLiteral("Absolute tijd"));
    ag->addWidget(imgSunRise, 0, 0);
    ag->addWidget(imgSunSet, 0, 1);
    ag->addWidget(imgGotoAbsoluteTime, 0, 3, Qt::AlignRight);
    ag->addWidget(rbSunRise, 1, 0);
    ag->addWidget(rbSunSet, 1, 1);

    // Entry 0 has to stay the "none" choice: cbeOffsetChange hides the time fields at index 0 and
    // shows them at a higher one. cbeLimit further down follows the same rule.
    cbeOffset = trv::ui::comboBox(tiAstroTime, QStringLiteral("cbeOffset"),
                                  {QStringLiteral("Geen offset"), QStringLiteral("Offset  later"), QStringLiteral("Offset  vroeger")});
    rectOffsetTime = trv::ui::named<QWidget>(tiAstroTime, QStringLiteral("rectOffsetTime"));
    sbOffsetHrs = spin(rectOffsetTime, QStringLiteral("sbOffsetHrs"), 0, 23, 0);
    sbOffsetMin = spin(rectOffsetTime, QStringLiteral("sbOffsetMin"), 0, 59, 59);
    // Hours, colon and minutes sit in a layout on rectOffsetTime, so hiding that one widget hides
    // the three together. The limit time below is built alike.
    auto *oh = row({sbOffsetHrs, new QLabel(QStringLiteral(":"), rectOffsetTime), sbOffsetMin});
    oh->setContentsMargins(0, 0, 0, 0);
    rectOffsetTime->setLayout(oh);
    cbeLimit = trv::ui::comboBox(tiAstroTime, QStringLiteral("cbeLimit"),
                                 {QStringLiteral("Geen limiet"), QStringLiteral("EN niet voor "), QStringLiteral("OF niet na")});
    rectLimitTime = trv::ui::named<QWidget>(tiAstroTime, QStringLiteral("rectLimitTime"));
    sbLimitHrs = spin(rectLimitTime, QStringLiteral("sbLimitHrs"), 0, 23, 0);
    sbLimitMin = spin(rectLimitTime, QStringLiteral("sbLimitMin"), 0, 59, 0);
    auto *lh = row({sbLimitHrs, new QLabel(QStringLiteral(":"), rectLimitTime), sbLimitMin});
    lh->setContentsMargins(0, 0, 0, 0);
    rectLimitTime->setLayout(lh);
    ag->addWidget(cbeOffset, 2, 0, 1, 2);
    ag->addWidget(rectOffsetTime, 2, 2, 1, 2);
    ag->addWidget(cbeLimit, 3, 0, 1, 2);
    ag->addWidget(rectLimitTime, 3, 2, 1, 2);
    ag->setRowStretch(4, 1);

    auto *bg = new QGridLayout(tiAbsoluteTime);
    imgGotoAstro = image(tiAbsoluteTime, QStringLiteral("imgGotoAstro"), QStringLiteral("\u25C0"), QStringLiteral("Astro tijd"));
    sbAbsHrs = spin(tiAbsoluteTime, QStringLiteral("sbAbsHrs"), 0, 23, 0);
    sbAbsMin = spin(tiAbsoluteTime, QStringLiteral("sbAbsMin"), 0, 59, 0);
    bg->addWidget(imgGotoAstro, 0, 0);
    bg->addLayout(row({sbAbsHrs, new QLabel(QStringLiteral(":"), tiAbsoluteTime), sbAbsMin}), 1, 0);
    bg->setRowStretch(2, 1);
    v->addWidget(tcTime);

    // Connected after the presets above, so no handler runs while the frame is half made. That is
    // also why CreateTheFrame has to set the first visibility itself.
    connect(imgSunRise, &QToolButton::clicked, this, [this] { imgSunRiseClick(); });
    connect(imgSunSet, &QToolButton::clicked, this, [this] { imgSunSetClick(); });
    connect(imgGotoAbsoluteTime, &QToolButton::clicked, this, [this] { imgGotoAbsoluteTimeClick(); });
    connect(imgGotoAstro, &QToolButton::clicked, this, [this] { imgGotoAstroClick(); });
    connect(cbeOffset, &QComboBox::currentIndexChanged, this, [this] { cbeOffsetChange(); });
    connect(cbeLimit, &QComboBox::currentIndexChanged, this, [this] { cbeLimitChange(); });
    connect(btnSelectAllDays, &QPushButton::clicked, this, [this] { btnSelectAllDaysClick(); });
}

void TframeAstroTimes::CreateTheFrame()
{
    // Both boxes start at index 0, and currentIndexChanged comes with a change only. Without these
    // two lines the time fields would show beside "no offset" and "no limit" until the user first
    // picks something.
    rectOffsetTime->setVisible(false);
    rectLimitTime->setVisible(false);
}

void TframeAstroTimes::imgSunRiseClick()
{
    // The image passes its click on to the radio button; the group then clears the other one.
    rbSunRise->setChecked(true);
}

void TframeAstroTimes::imgSunSetClick()
{
    rbSunSet->setChecked(true);
}

void TframeAstroTimes::imgGotoAbsoluteTimeClick()
{
    tcTime->setCurrentWidget(tiAbsoluteTime);
}

void TframeAstroTimes::imgGotoAstroClick()
{
    tcTime->setCurrentWidget(tiAstroTime);
}

void TframeAstroTimes::cbeOffsetChange()
{
    // The index is -1 when nothing is chosen and 0 for "no offset"; both hide the fields.
    rectOffsetTime->setVisible(cbeOffset->currentIndex() > 0);
}

void TframeAstroTimes::cbeLimitChange()
{
    rectLimitTime->setVisible(cbeLimit->currentIndex() > 0);
}

void TframeAstroTimes::btnSelectAllDaysClick()
{
    // Works as a toggle: with five of the seven days ticked a click ticks all seven, and the next
    // click clears them. Unticking happens only from the full set.
    const bool all = std::all_of(cbDays.begin(), cbDays.end(), [](QCheckBox *c) { return c->isChecked(); });
    for (QCheckBox *c : cbDays)
        c->setChecked(!all);
}

// ---------------------------------------------------------------------------
// Flags sub-frame

TframeAstroFlags::TframeAstroFlags(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("fAstroFlags"));
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Kies een flag"), this));
    // The list stays beside the tabs, so it remains in view whichever of the two kinds of flag is
    // open.
    lvFlags = trv::ui::named<QListWidget>(this, QStringLiteral("lvFlags"));
    lvFlags->setMaximumWidth(160);
    left->addWidget(lvFlags);
    h->addLayout(left);

    tcFlags = trv::ui::named<QTabWidget>(this, QStringLiteral("tcFlags"));
    tiDayFlag = trv::ui::named<QWidget>(tcFlags, QStringLiteral("tiDayFlag"));
    tiIntervalFlag = trv::ui::named<QWidget>(tcFlags, QStringLiteral("tiIntervalFlag"));
    tcFlags->addTab(tiDayFlag, QStringLiteral("Dag flag"));
    tcFlags->addTab(tiIntervalFlag, QStringLiteral("Interval flag"));
    h->addWidget(tcFlags, 1);

    auto *dv = new QVBoxLayout(tiDayFlag);
    auto *gbDays = trv::ui::named<QGroupBox>(tiDayFlag, QStringLiteral("gbDayFlagDays"));
    gbDays->setTitle(QStringLiteral("Dagplanning"));
    auto *dg = new QGridLayout(gbDays);
    for (int i = 0; i < 7; ++i) {
        // Four to a row here, unlike the week plan of the time frame: Friday with i = 4 starts the
        // second row, and Sunday with i = 6 stands third in it.
        cbDayFlagDays[size_t(i)] = trv::ui::checkBox(gbDays, QStringLiteral("cbDayFlag%1").arg(i + 1), kDays.at(i));
        dg->addWidget(cbDayFlagDays[size_t(i)], i / 4, i % 4);
    }
    dv->addWidget(gbDays);
    rectDayAction = trv::ui::named<QWidget>(tiDayFlag, QStringLiteral("rectDayAction"));
    // The area gets its layout now, while still empty, because tcFlagsChange adds the action box
    // through area->layout() and would meet a null pointer without one. rectIntervalAction below
    // needs the same.
    rectDayAction->setLayout(new QVBoxLayout);
    rectDayAction->layout()->setContentsMargins(0, 0, 0, 0);
    dv->addWidget(rectDayAction);
    dv->addStretch(1);

    auto *iv = new QVBoxLayout(tiIntervalFlag);
    rbStart = trv::ui::withText<QRadioButton>(tiIntervalFlag, QStringLiteral("rbStart"), QStringLiteral("Start"));
    rbStop = trv::ui::withText<QRadioButton>(tiIntervalFlag, QStringLiteral("rbStop"), QStringLiteral("Stop"));
    rbStart->setChecked(true);
    iv->addLayout(row({rbStart, rbStop}));
    rectIntervalTimes = trv::ui::named<QWidget>(tiIntervalFlag, QStringLiteral("rectIntervalTimes"));
    // Kept in a member and left empty: TframeAstro::tcMainChange puts the shared time frame into
    // it when the flags tab opens.
    layIntervalTimes = new QVBoxLayout(rectIntervalTimes);
    layIntervalTimes->setContentsMargins(0, 0, 0, 0);
    iv->addWidget(rectIntervalTimes);
    rectIntervalAction = trv::ui::named<QWidget>(tiIntervalFlag, QStringLiteral("rectIntervalAction"));
    rectIntervalAction->setLayout(new QVBoxLayout);
    rectIntervalAction->layout()->setContentsMargins(0, 0, 0, 0);
    iv->addWidget(rectIntervalAction);
    iv->addStretch(1);

    // One action box serves both kinds of flag. It is made on the day tab, which is the current
    // one at the start, and moves from there; its texts and tick are therefore the same controls
    // on either tab.
    rectFlagAction = trv::ui::named<QGroupBox>(rectDayAction, QStringLiteral("rectFlagAction"));
    static_cast<QGroupBox *>(rectFlagAction)->setTitle(QStringLiteral("Actie van de flag"));
    lblFlagAction = trv::ui::label(rectFlagAction, QStringLiteral("lblFlagAction"));
    lblFlagAction->setMinimumWidth(200);
    cbFlagOnOff = trv::ui::checkBox(rectFlagAction, QStringLiteral("cbFlagOnOff"));
    imgFlagDelete = image(rectFlagAction, QStringLiteral("imgFlagDelete"), QStringLiteral("\u2716"));
    imgFlagEdit = image(rectFlagAction, QStringLiteral("imgFlagEdit"), QStringLiteral("\u270E"));
    imgFlagInsert = image(rectFlagAction, QStringLiteral("imgFlagInsert"), QStringLiteral("\u271A"));
    rectFlagAction->setLayout(row({lblFlagAction, cbFlagOnOff, imgFlagDelete, imgFlagEdit, imgFlagInsert}));
    rectDayAction->layout()->addWidget(rectFlagAction);

    // Has to come after the tabs are filled: the first addTab already makes a tab current and
    // emits currentChanged, and tcFlagsChange would then use rectFlagAction before it exists.
    connect(tcFlags, &QTabWidget::currentChanged, this, [this] { tcFlagsChange(); });
}

void TframeAstroFlags::CreateTheFrame()
{
    // The interval area is empty while the action box is on the day tab. Giving it the height of
    // the filled day area keeps that room free, so the tab does not change its height when the box
    // arrives.
    rectIntervalAction->setMinimumHeight(rectDayAction->sizeHint().height());
}

void TframeAstroFlags::tcFlagsChange()
{
    // Anything other than the interval tab counts as the day tab, so there is always an area to go
    // to.
    QWidget *area = tcFlags->currentWidget() == tiIntervalFlag ? rectIntervalAction : rectDayAction;
    // The box is where it belongs: moving it again would take it out of its layout and put it back
    // for nothing.
    if (rectFlagAction->parentWidget() == area)
        return;
    // setParent takes the box out of the old area and hides it, as Qt does on a change of parent.
    // Hence the order: new parent, then the new layout, then show(); without the last call the box
    // would stay invisible.
    rectFlagAction->setParent(area);
    area->layout()->addWidget(rectFlagAction);
    rectFlagAction->show();
}

// ---------------------------------------------------------------------------
// System settings

TframeAstroConfig::TframeAstroConfig(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("fAstroConfig"));
    // The installation's data above the summer-time rules: side by side they
    // need more width than the page has in some languages.
    auto *h = new QVBoxLayout(this);

    auto *gbInstall = trv::ui::named<QGroupBox>(this, QStringLiteral("gbInstallation"));
    gbInstall->setTitle(QStringLiteral("Installatie gegevens"));
    auto *f = new QFormLayout(gbInstall);
    cbeUTC = trv::ui::comboBox(gbInstall, QStringLiteral("cbeUTC"), TTimeZones::ZoneNames());
    cbeUTC->setMaximumWidth(420);
    // The width comes from the 22 characters set next and not from the longest zone name, which
    // would otherwise widen the whole page.
    cbeUTC->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbeUTC->setMinimumContentsLength(22);
    // A zone's name (the time zone list's, not a caption of ours) may be
    // longer than the list shows: cut at its end, whole in the hint.
    cbeUTC->setProperty("trvElided", true);
    // Connected before the default zone is picked below, so that a change to that zone sets the
    // hint as well.
    connect(cbeUTC, &QComboBox::currentTextChanged, cbeUTC, [this](const QString &zone) { cbeUTC->setToolTip(zone); });
    // findText gives -1 when the default zone is not in the list; the first entry is taken then,
    // so the box does not end up without a choice.
    const int def = cbeUTC->findText(TTimeZones::DefaultZone());
    cbeUTC->setCurrentIndex(def >= 0 ? def : 0);
    f->addRow(cbeUTC);
    lblUTCDev = trv::ui::label(gbInstall, QStringLiteral("lblUTCDev"));
    lblUTCHrs = trv::ui::label(gbInstall, QStringLiteral("lblUTCHrs"));
    lblUTCMin = trv::ui::label(gbInstall, QStringLiteral("lblUTCMin"));
    // The form row takes one widget, so the labels go into a small container. They were made on
    // gbInstall and become children of tz through setLayout.
    auto *tz = new QWidget(gbInstall);
    auto *tzRow = row({lblUTCDev, lblUTCHrs, new QLabel(QStringLiteral(":"), tz), lblUTCMin});
    tzRow->setContentsMargins(0, 0, 0, 0);
    tz->setLayout(tzRow);
    f->addRow(QStringLiteral("Tijdzone:"), tz);
    lblWindowsUTC = trv::ui::label(gbInstall, QStringLiteral("lblWindowsUTC"), QStringLiteral("..."));
    cbDST = trv::ui::checkBox(gbInstall, QStringLiteral("cbDST"), QStringLiteral("Zomertijd"));
    auto *win = new QWidget(gbInstall);
    auto *winRow = row({lblWindowsUTC, cbDST});
    winRow->setContentsMargins(0, 0, 0, 0);
    win->setLayout(winRow);
    f->addRow(QStringLiteral("Windows UTC:"), win);
    edLatitude = trv::ui::lineEdit(gbInstall, QStringLiteral("edLatitude"));
    edLongitude = trv::ui::lineEdit(gbInstall, QStringLiteral("edLongitude"));
    f->addRow(QStringLiteral("Breedtegraad:"), edLatitude);
    f->addRow(QStringLiteral("Lengtegraad:"), edLongitude);
    btnDefaultSettings = trv::ui::button(gbInstall, QStringLiteral("btnDefaultSettings"), QStringLiteral("Default"),
                                         QStringLiteral("Locatie en tijdzone opzoeken op het internet"));
    f->addRow(btnDefaultSettings);
    // The checks: each writes what it finds into its caption or the log.
    btnWindowsSNTP = trv::ui::button(gbInstall, QStringLiteral("btnWindowsSNTP"), QStringLiteral("SNTP"));
    btnBiasInfo = trv::ui::button(gbInstall, QStringLiteral("btnBiasInfo"), QStringLiteral("Bias"));
    btnTimeZoneInformation = trv::ui::button(gbInstall, QStringLiteral("btnTimeZoneInformation"), QStringLiteral("TimeZone"));
    btnWeekOf = trv::ui::button(gbInstall, QStringLiteral("btnWeekOf"), QStringLiteral("Week"));
    f->addRow(btnWindowsSNTP);
    auto *checks = new QWidget(gbInstall);
    auto *checksRow = row({btnBiasInfo, btnTimeZoneInformation, btnWeekOf});
    checksRow->setContentsMargins(0, 0, 0, 0);
    checks->setLayout(checksRow);
    f->addRow(checks);
    h->addWidget(gbInstall);

    auto *gbDST = trv::ui::named<QGroupBox>(this, QStringLiteral("gbDSTSettings"));
    gbDST->setTitle(QStringLiteral("Zomer/Wintertijd instellingen"));
    auto *dv = new QVBoxLayout(gbDST);
    // Ticked before any connection exists, so IsDSTInUseChange does not run while the two groups
    // it enables are still to be made. The groups are enabled from the start, which agrees with
    // the tick.
    IsDSTInUse = trv::ui::checkBox(gbDST, QStringLiteral("IsDSTInUse"), QStringLiteral("Zomer/Wintertijd in gebruik"));
    IsDSTInUse->setChecked(true);
    dv->addWidget(IsDSTInUse);
    // The presets give the last Sunday of March at 2:00 and the last Sunday of October at 3:00,
    // the local times at which Central Europe changes its clocks.
    gbStartSummer = ruleGroup(QStringLiteral("gbStartSummer"), QStringLiteral("Start zomeruur"), StartSummer, 2);
    gbStartWinter = ruleGroup(QStringLiteral("gbStartWinter"), QStringLiteral("Start winteruur"), StartWinter, 3);
    dv->addWidget(gbStartSummer);
    dv->addWidget(gbStartWinter);
    dv->addWidget(new QLabel(QStringLiteral("Zomertijd start en stop:"), gbDST));
    lblDSTStart = trv::ui::label(gbDST, QStringLiteral("lblDSTStart"));
    lblDSTEnd = trv::ui::label(gbDST, QStringLiteral("lblDSTEnd"));
    dv->addLayout(row({lblDSTStart, new QLabel(QStringLiteral("<->"), gbDST)}));
    dv->addWidget(lblDSTEnd);
    dv->addStretch(1);
    h->addWidget(gbDST);

    // Connected after the default zone was chosen, so that choice does not fill the zone labels;
    // CreateTheFrame does it once for the start.
    connect(cbeUTC, &QComboBox::currentIndexChanged, this, [this] { cbeUTCChange(); });
    connect(IsDSTInUse, &QCheckBox::toggled, this, [this] { IsDSTInUseChange(); });
    connect(btnDefaultSettings, &QPushButton::clicked, this, [this] { btnDefaultSettingsClick(); });
    connect(btnWindowsSNTP, &QPushButton::clicked, this, [this] { btnWindowsSNTPClick(); });
    connect(btnBiasInfo, &QPushButton::clicked, this, [this] { btnBiasInfoClick(); });
    connect(btnTimeZoneInformation, &QPushButton::clicked, this, [this] { btnTimeZoneInformationClick(); });
    connect(btnWeekOf, &QPushButton::clicked, this, [this] { btnWeekOfClick(); });
}

QGroupBox *TframeAstroConfig::ruleGroup(const QString &name, const QString &caption, TRuleControls &c, int hour)
{
    // Fills the TRuleControls passed in and returns the group around them. The group starts on the
    // frame itself and moves into gbDST when the caller adds it to that layout. The group's name
    // prefixes the names inside, as in "gbStartSummerWeekday", which keeps the two sets apart.
    auto *g = trv::ui::named<QGroupBox>(this, name);
    g->setTitle(caption);
    auto *grid = new QGridLayout(g);
    c.weekday = trv::ui::comboBox(g, name + QStringLiteral("Weekday"), kDays);
    c.weekday->setCurrentIndex(6); // Zondag
    c.week = trv::ui::comboBox(g, name + QStringLiteral("Week"),
                               {QStringLiteral("Eerste"), QStringLiteral("Tweede"), QStringLiteral("Derde"), QStringLiteral("Laatste")});
    c.week->setCurrentIndex(3); // Laatste
    c.hour = spin(g, name + QStringLiteral("Hour"), 0, 23, hour);
    c.minute = spin(g, name + QStringLiteral("Minute"), 0, 59, 0);
    c.month = trv::ui::comboBox(g, name + QStringLiteral("Month"), months(true));
    // The hour also tells the two groups apart: 2 selects index 2, March, and any other hour index
    // 9, October. Changing the summer preset in the constructor to another hour would thus change
    // its month too.
    c.month->setCurrentIndex(hour == 2 ? 2 : 9); // March, October
    grid->addWidget(c.weekday, 0, 0);
    grid->addWidget(c.week, 0, 1);
    grid->addWidget(c.month, 1, 0);
    grid->addLayout(row({c.hour, new QLabel(QStringLiteral(":"), g), c.minute}), 1, 1);
    return g;
}

void TframeAstroConfig::CreateTheFrame()
{
    // Fills by hand what otherwise follows a change of the zone box, since that signal was not yet
    // connected when the default was set.
    cbeUTCChange();
    FillDSTPreview();
}

void TframeAstroConfig::cbeUTCChange()
{
    // A text that GetTimezone does not accept leaves the three labels as they were, so they may
    // show the zone chosen before.
    TZ_UTC zone;
    if (!TTimeZones::GetTimezone(zone, cbeUTC->currentText()))
        return;
    lblUTCDev->setText(zone.Dev);
    lblUTCHrs->setText(QString::number(zone.Hrs));
    // Printed without a leading zero: a zone with 0 minutes reads ":" and "0", not "00".
    lblUTCMin->setText(QString::number(zone.Min));
}

void TframeAstroConfig::FillDSTPreview()
{
    // The year comes from the program's clock and the two moments from TTimeZones; the rule
    // controls above the preview take no part in it.
    const TTimeZones::TDaylightChanges c = TTimeZones::DaylightChanges(trv::clock().now().date().year());
    // A zone without summer time has no changes: say so rather than show
    // the date that stands for "none".
    if (c.start == TTimeZones::ZeroDateTime() || c.end == TTimeZones::ZeroDateTime()) {
        // The text goes into the start label and the end label is emptied, so that no end date of
        // an earlier fill stays beside it.
        lblDSTStart->setText(kNoDaylightChanges);
        lblDSTEnd->clear();
        return;
    }
    lblDSTStart->setText(regional(c.start));
    lblDSTEnd->setText(regional(c.end));
}

void TframeAstroConfig::IsDSTInUseChange()
{
    // Disabling a group disables the controls in it, yet they keep their values for when the box
    // is ticked again.
    gbStartSummer->setEnabled(IsDSTInUse->isChecked());
    gbStartWinter->setEnabled(IsDSTInUse->isChecked());
}

void TframeAstroConfig::btnDefaultSettingsClick()
{
    using Answer = std::pair<bool, TIPInfo>;
    // Counts the look-ups under way. It goes up before each request and down as the first act of
    // each answer, ahead of the early returns, so a failure cannot leave it too high. With both
    // requests it runs 1, 0, 1, 0, the middle 0 lasting only within one callback.
    ++PendingLookUps;
    trv::remote::runRemote<Answer>(
        this,
        [] {
            // The task captures nothing and returns its finding by value, so it has no way to a
            // widget of this frame. Keep it so: the edits are filled in the callback below.
            TIPInfo info;
            const bool ok = TMyIP::GetInfo(info);
            return Answer{ok, info};
        },
        [this](const trv::remote::Outcome<Answer> &out) {
            --PendingLookUps;
            if (!out.ok()) {
                // The class and text of the error go to the log, the user gets a plain message.
                // out.value may be read only past this branch, where the outcome is ok.
                trv::logError(page.Where(QStringLiteral("btnDefaultSettingsClick")),
                              out.errorClass + QStringLiteral(": ") + out.errorMessage);
                trv::prompts().message(kNoLocation, trv::PromptKind::Warning);
                return;
            }
            const auto &[ok, info] = *out.value;
            if (!ok) {
                // Logged by GetInfo; the edits stay as they were.
                trv::prompts().message(kNoLocation, trv::PromptKind::Warning);
                return;
            }
            // Written in the user's number format with up to 15 significant digits: 50.8503396
            // becomes 50,8503396 where the comma is the decimal sign. Fifteen digits is what a
            // double holds reliably, so no rounding noise shows.
            const QLocale here;
            edLongitude->setText(here.toString(info.lon, 'g', 15));
            edLatitude->setText(here.toString(info.lat, 'g', 15));
            if (info.query.isEmpty())
                return;
            // The second look-up needs the query text from the first answer and so can start no
            // earlier than here. Its failure is not reported: the coordinates are already in, and
            // the summer-time tick keeps its earlier value.
            ++PendingLookUps;
            TTimeZones::GetTPInfo(info.query, this, [this](bool found, const TIP_Info &zone) {
                --PendingLookUps;
                if (!found)
                    return;
                // Replaces the "..." of the start and the tick taken from the computer's own zone
                // with what was found for the connection.
                lblWindowsUTC->setText(zone.utc_offset);
                cbDST->setChecked(zone.dst);
            });
        });
    // Until the internet answers (or when it never does): the computer's own zone.
    const QTimeZone local = TTimeZones::SystemZone();
    // This runs straight after the request is started, not after its answer. An invalid zone
    // unticks the box, since the validity test comes before the question about daylight time.
    cbDST->setChecked(local.isValid() && local.isDaylightTime(trv::clock().now()));
}

void TframeAstroConfig::btnWindowsSNTPClick()
{
    const TTimeServices e = TTimeServices::get();
    const QString host = e.sntpHost;
    // The callback keeps its own copy of host, because the local one ends with this method while
    // the answer may still be on its way. The name is needed in both outcomes, for the warning and
    // for the caption.
    trv::net::sntpQuery(host, quint16(e.sntpPort), e.sntpTimeoutMs, this, [this, host](const trv::net::SntpResult &r) {
        if (!r.ok) {
            trv::logError(page.Where(QStringLiteral("btnWindowsSNTPClick")), r.errorClass + QStringLiteral(": ") + r.error);
            trv::prompts().message(QStringLiteral("De tijdserver %1 gaf de tijd niet. Kijk de internetverbinding na en "
                                                  "probeer opnieuw.")
                                       .arg(host),
                                   trv::PromptKind::Warning);
            return;
        }
        // The answer is in UTC and is turned into the computer's zone for display. The button
        // itself shows the result, so its caption "SNTP" gives way to host and time after the
        // first success.
        btnWindowsSNTP->setText(host + QStringLiteral(": ") + regional(r.utc.toTimeZone(TTimeZones::SystemZone())));
    });
}

void TframeAstroConfig::btnBiasInfoClick()
{
    // Biases as the zone information gives them: minutes to add to local
    // time for UTC, the daylight bias relative to the standard one.
    const QTimeZone z = TTimeZones::SystemZone();
    // One reading of the clock serves both the offset and the search below, so the two refer to
    // the same moment.
    const QDateTime now = trv::clock().now();
    // Qt counts seconds east of UTC, a bias counts minutes the other way. Brussels has a standard
    // offset of 3600, which gives -3600 / 60 = -60.
    const int bias = -z.standardTimeOffset(now) / 60;
    int daylightBias = 0;
    for (const QTimeZone::OffsetData &t : z.transitions(now.addDays(-366), now.addDays(366)))
        if (t.daylightTimeOffset != 0) {
            // The span of 366 days to either side holds a whole year of changes, so a summer shift
            // turns up in winter as well. The first one found is enough: a shift of 3600 seconds
            // gives -60. In a zone without one the value stays 0.
            daylightBias = -t.daylightTimeOffset / 60;
            break;
        }
    // The names are cut to 32 characters. StandardBias is a fixed 0 because Bias already contains
    // the whole standard offset.
    const QString lines[] = {
        QStringLiteral("Bias: ") + QString::number(bias),
        QStringLiteral("StandardName: ") + z.displayName(QTimeZone::StandardTime, QTimeZone::LongName).left(32),
        QStringLiteral("StandardBias: 0"),
        QStringLiteral("DaylightName: ") + z.displayName(QTimeZone::DaylightTime, QTimeZone::LongName).left(32),
        QStringLiteral("DaylightBias: ") + QString::number(daylightBias)};
    for (const QString &l : lines)
        trv::logInfo(l);
}

void TframeAstroConfig::btnTimeZoneInformationClick()
{
    const QTimeZone z = TTimeZones::SystemZone();
    // Converted to the zone first, so that date() and time() below give the reading of its clock.
    const QDateTime now = trv::clock().now().toTimeZone(z);
    const QDateTime wall(now.date(), now.time()); // the local clock's reading, no zone
    // The offset in force now, summer time included: 7200 for Brussels in July, where the standard
    // offset remains 3600.
    const int offset = z.offsetFromUtc(now);
    // A wall time is invalid in the hour a clock skips, ambiguous in the
    // hour it repeats: compare what the standard and the daylight offset make of it.
    const int standard = z.standardTimeOffset(now);
    // Holds the distinct moments at which the zone's clock shows this reading. It has to be a set:
    // the current offset usually equals one of the other candidates, and the same moment counted
    // twice would look ambiguous.
    QSet<qint64> readings;
    bool invalid = true;
    // Tries the current offset, standard time and one hour to either side of it, which covers the
    // usual summer shift of an hour.
    for (int off : {standard, offset, standard + 3600, standard - 3600}) {
        // Reads the wall time as if off applied: UTC is the local time minus the offset, so 02:30
        // with 7200 becomes 00:30 UTC.
        const QDateTime utc = QDateTime(wall.date(), wall.time(), Qt::UTC).addSecs(-off);
        // Counts a candidate if the zone really has that offset at the moment found. In Brussels,
        // in the night summer time ends, 02:30 passes with 7200 (00:30 UTC) and with 3600 (01:30
        // UTC): two readings, so ambiguous. On an ordinary day one remains.
        if (z.offsetFromUtc(utc) == off) {
            readings.insert(utc.toSecsSinceEpoch());
            invalid = false;
        }
    }
    // QTime cannot be negative, so the offset is formatted from its absolute value and the sign
    // comes from the pattern: -12600 seconds gives "-03:30".
    const QString lines[] = {
        QStringLiteral("ToUniversalTime:") + regional(wall.addSecs(-offset)),
        QStringLiteral("ToLocalTime: ") + regional(wall),
        QStringLiteral("GetUTCOffset: ") + QTime(0, 0).addSecs(qAbs(offset)).toString(offset < 0 ? "-hh:mm" : "hh:mm"),
        QStringLiteral("GetDisplayName: ") + z.displayName(now, QTimeZone::LongName),
        QStringLiteral("GetAbbreviation:") + z.abbreviation(now),
        QStringLiteral("IsDaylightTime: ") + yesNo(z.isDaylightTime(now)),
        QStringLiteral("IsInvalidTime: ") + yesNo(invalid),
        QStringLiteral("IsAmbiguousTime: ") + yesNo(readings.size() > 1)};
    for (const QString &l : lines)
        trv::logInfo(l);
}

int TframeAstroConfig::WeekOfDateText(const QString &text, const QLocale &locale)
{
    // The order of day, month and year in the locale's short form.
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    // Takes each letter at its first appearance, in lower case: "d/MM/yyyy" gives d, m, y and
    // "M/d/yy" gives m, d, y. Separators and repeated letters are skipped.
    QList<QChar> order;
    for (const QChar c : format) {
        const QChar l = c.toLower();
        if ((l == QLatin1Char('d') || l == QLatin1Char('m') || l == QLatin1Char('y')) && !order.contains(l))
            order << l;
    }
    QStringList parts;
    QString current;
    // Collects the runs of digits, whatever stands between them. The space added at the end closes
    // the last run; without it the year of "3/1/2022" would never reach parts.
    for (const QChar c : text + QLatin1Char(' ')) {
        if (c.isDigit()) {
            current += c;
        } else if (!current.isEmpty()) {
            parts << current;
            current.clear();
        }
    }
    // 0 stands for a text that cannot be read. It cannot be mistaken for a result, as week numbers
    // start at 1.
    if (order.size() != 3 || parts.size() != 3)
        return 0;
    int d = 0, m = 0, y = 0;
    for (int i = 0; i < 3; ++i) {
        // A number too large for an int comes back as 0, which makes the date invalid, so such a
        // text ends in 0 as well. A year of one or two digits counts from 2000: "22" becomes 2022.
        const int n = parts.at(i).toInt();
        if (order.at(i) == QLatin1Char('d'))
            d = n;
        else if (order.at(i) == QLatin1Char('m'))
            m = n;
        else
            y = parts.at(i).size() <= 2 ? 2000 + n : n;
    }
    // With day first, "3/1/2022" is 3 January, week 1; with month first it is 1 March, week 9.
    // QDate turns down impossible dates such as 31 April.
    const QDate date(y, m, d);
    // This is the ISO week number, so the first days of January may belong to week 52 or 53 of the
    // year before.
    return date.isValid() ? date.weekNumber() : 0;
}

void TframeAstroConfig::btnWeekOfClick()
{
    // The text is fixed but its reading depends on the locale. With a year-first format the 3 is
    // taken as 2003 and 2022 as the day, which is no valid date, and the error branch below logs
    // it.
    const int week = WeekOfDateText(QStringLiteral("3/1/2022"), QLocale());
    if (week == 0) {
        trv::logError(page.Where(QStringLiteral("btnWeekOfClick")),
                      QStringLiteral("EConvertError: '3/1/2022' is not a valid date"));
        return;
    }
    // As with the time check, the button's own caption carries the answer.
    btnWeekOf->setText(QString::number(week));
}

// ---------------------------------------------------------------------------
// The editor

TframeAstro::TframeAstro(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("TframeAstro"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    tcMain = trv::ui::named<QTabWidget>(this, QStringLiteral("tcMain"));
    // The pages go into the tab control empty and get their controls there
    // (a page made whole and then added would be polished again).
    const std::pair<const char *, const char *> pages[] = {
        {"tiSteps", "Stappen"}, {"tiSettings", "Instellingen"}, {"tiSystem", "Systeem instellingen"}, {"tiFlags", "Flags"}};
    // Filled in the order of the pages table above; the assignments after the loop go by position,
    // so a new or moved page has to be changed in both places.
    QWidget *made[4] = {};
    for (int i = 0; i < 4; ++i) {
        made[i] = trv::ui::named<QWidget>(tcMain, QLatin1String(pages[i].first));
        tcMain->addTab(made[i], QString::fromUtf8(pages[i].second));
    }
    tiSteps = made[0];
    tiSettings = made[1];
    tiSystem = made[2];
    tiFlags = made[3];
    // Steps and settings get their controls now. The system and flags tabs stay empty until
    // CreateTheForm puts their sub-frames in.
    stepsPage(tiSteps);
    settingsPage(tiSettings);
    v->addWidget(tcMain);
    // Adding the first tab has already emitted currentChanged by now. Later changes that come
    // before CreateTheForm are caught by the test in tcMainChange.
    connect(tcMain, &QTabWidget::currentChanged, this, [this] { tcMainChange(); });
}

void TframeAstro::stepsPage(QWidget *p)
{
    auto *h = new QHBoxLayout(p);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Kies een actie"), p));
    // The list of actions stays outside the scroll area, so it remains in view while the action
    // beside it scrolls.
    lvActions = trv::ui::named<QListWidget>(p, QStringLiteral("lvActions"));
    lvActions->setMaximumWidth(150);
    left->addWidget(lvActions);
    h->addLayout(left);

    // The action over its time; the page scrolls where the window is small.
    auto [area, content] = scrolled(p, QStringLiteral("sbSteps"));
    auto *cv = new QVBoxLayout(content);
    auto *top = new QVBoxLayout;
    auto *gbAction = trv::ui::named<QGroupBox>(content, QStringLiteral("gbAction"));
    gbAction->setTitle(QStringLiteral("De actie"));
    auto *ag = new QGridLayout(gbAction);
    swActionOnOff = trv::ui::checkBox(gbAction, QStringLiteral("swActionOnOff"), QStringLiteral("Aan/Uit"));
    ag->addWidget(swActionOnOff, 0, 0, 1, 2);
    for (int i = 0; i < 4; ++i) {
        // A label and a tick box per member. Row 0 belongs to the on/off box, so member i goes to
        // row i + 1, and the insert button follows the four of them in row 5.
        lblMembers[size_t(i)] = trv::ui::label(gbAction, QStringLiteral("lblMember%1").arg(i + 1), QString(),
                                               QStringLiteral("Voeg een andere member toe aan deze actie"));
        lblMembers[size_t(i)]->setMinimumWidth(140);
        cbMembers[size_t(i)] = trv::ui::checkBox(gbAction, QStringLiteral("cbMember%1").arg(i + 1), QString(),
                                                 QStringLiteral("Verwijder deze Member uit de actie"));
        ag->addWidget(lblMembers[size_t(i)], i + 1, 0);
        ag->addWidget(cbMembers[size_t(i)], i + 1, 1);
    }
    imgInsertMember = image(gbAction, QStringLiteral("imgInsertMember"), QStringLiteral("\u271A"),
                            QStringLiteral("Voeg een Member toe aan deze actie"));
    ag->addWidget(imgInsertMember, 5, 0);
    top->addWidget(gbAction);

    auto *right = new QVBoxLayout;
    auto *gbCondition = trv::ui::named<QGroupBox>(content, QStringLiteral("gbCondition"));
    gbCondition->setTitle(QStringLiteral("Voorwaarde"));
    // One label holds the condition's text. The minimum width keeps the invert button from sitting
    // against the edge while the label is empty.
    lblCondition = trv::ui::label(gbCondition, QStringLiteral("lblCondition"));
    lblCondition->setMinimumWidth(140);
    imgInvertCondition = image(gbCondition, QStringLiteral("imgInvertCondition"), QStringLiteral("\u21C4"),
                               QStringLiteral("Klik op dit icoon om de voorwaarde om te keren"));
    gbCondition->setLayout(row({lblCondition, imgInvertCondition}));
    right->addWidget(gbCondition);

    auto *gbText = trv::ui::named<QGroupBox>(content, QStringLiteral("gbCustomText"));
    gbText->setTitle(QStringLiteral("Aangepaste tekst voor deze actie (geavanceerd)"));
    auto *tv = new QVBoxLayout(gbText);
    edCustomText = trv::ui::lineEdit(gbText, QStringLiteral("edCustomText"));
    lblAutoText = trv::ui::label(gbText, QStringLiteral("lblAutoText"));
    imgClearText = image(gbText, QStringLiteral("imgClearText"), QStringLiteral("\u2716"));
    imgConfirmText = image(gbText, QStringLiteral("imgConfirmText"), QStringLiteral("\u2714"));
    tv->addLayout(row({edCustomText, imgClearText, imgConfirmText}));
    tv->addWidget(lblAutoText);
    right->addWidget(gbText);
    right->addStretch(1);
    top->addLayout(right, 1);
    cv->addLayout(top);

    // Just an empty place with its layout: CreateTheForm puts the time frame here, and
    // tcMainChange takes it away and brings it back.
    rectStepTimes = trv::ui::named<QWidget>(content, QStringLiteral("rectStepTimes"));
    layStepTimes = new QVBoxLayout(rectStepTimes);
    layStepTimes->setContentsMargins(0, 0, 0, 0);
    cv->addWidget(rectStepTimes);
    cv->addStretch(1);
    // Comes last, once the content has its controls and layout. From here on the scroll area owns
    // the content.
    area->setWidget(content);
    h->addWidget(area, 1);
}

void TframeAstro::settingsPage(QWidget *p)
{
    auto [area, content] = scrolled(p, QStringLiteral("sbSettings"));
    auto *g = new QGridLayout(content);

    auto *gbToModule = trv::ui::named<QGroupBox>(content, QStringLiteral("gbTimeToModule"));
    gbToModule->setTitle(QStringLiteral("De tijd naar de module"));
    auto *f = new QFormLayout(gbToModule);
    // One reading of the clock fills time, weekday and date, so they cannot come from two
    // different moments, such as either side of midnight. The controls keep that moment; they do
    // not run on with the clock.
    const QDateTime now = trv::clock().now();
    sbHour = spin(gbToModule, QStringLiteral("sbHour"), 0, 23, now.time().hour());
    sbMinute = spin(gbToModule, QStringLiteral("sbMinute"), 0, 59, now.time().minute());
    sbSecond = spin(gbToModule, QStringLiteral("sbSecond"), 0, 59, now.time().second());
    cbeWeekday = trv::ui::comboBox(gbToModule, QStringLiteral("cbeWeekday"), kDays);
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, the list from 0, hence the minus one.
    cbeWeekday->setCurrentIndex(now.date().dayOfWeek() - 1);
    sbDay = spin(gbToModule, QStringLiteral("sbDay"), 1, 31, now.date().day());
    sbMonth = spin(gbToModule, QStringLiteral("sbMonth"), 1, 12, now.date().month());
    f->addRow(QStringLiteral("Tijd:"), row({sbHour, sbMinute, sbSecond}));
    f->addRow(QStringLiteral("Dag:"), row({cbeWeekday, sbDay, sbMonth}));
    cbUseComputerTime = trv::ui::checkBox(gbToModule, QStringLiteral("cbUseComputerTime"),
                                          QStringLiteral("Tijd van de computer automatisch gebruiken"));
    btnSendTime = trv::ui::button(gbToModule, QStringLiteral("btnSendTime"), QStringLiteral("Zend"));
    // Each on a row of its own: side by side they widen the page past its
    // view in some languages.
    f->addRow(cbUseComputerTime);
    f->addRow(btnSendTime);
    g->addWidget(gbToModule, 0, 0);

    auto *gbFromModule = trv::ui::named<QGroupBox>(content, QStringLiteral("gbTimeOfModule"));
    gbFromModule->setTitle(QStringLiteral("De tijd van de module"));
    btnAskTime = trv::ui::button(gbFromModule, QStringLiteral("btnAskTime"), QStringLiteral("?"));
    lblModuleTime = trv::ui::label(gbFromModule, QStringLiteral("lblModuleTime"), QStringLiteral("--:--:--"));
    gbFromModule->setLayout(row({btnAskTime, lblModuleTime}));
    g->addWidget(gbFromModule, 0, 1);

    auto *gbPlace = trv::ui::named<QGroupBox>(content, QStringLiteral("gbLocation"));
    gbPlace->setTitle(QStringLiteral("De locatie van je installatie"));
    auto *pf = new QFormLayout(gbPlace);
    // The object name has "Module" added because TframeAstroConfig inside this same editor has an
    // edit named "edLatitude". The same goes for the longitude, so a search by name can tell the
    // two pairs apart.
    edLatitude = trv::ui::lineEdit(gbPlace, QStringLiteral("edLatitudeModule"), QStringLiteral("50.8503396"));
    edLongitude = trv::ui::lineEdit(gbPlace, QStringLiteral("edLongitudeModule"), QStringLiteral("4.351710300000036"));
    lblMunicipality = trv::ui::label(gbPlace, QStringLiteral("lblMunicipality"));
    btnUpdateLocation = trv::ui::button(gbPlace, QStringLiteral("btnUpdateLocation"), QStringLiteral("Update"));
    pf->addRow(QStringLiteral("Breedtegraad:"), edLatitude);
    pf->addRow(QStringLiteral("Lengtegraad:"), edLongitude);
    pf->addRow(QStringLiteral("Gemeente:"), lblMunicipality);
    pf->addRow(btnUpdateLocation);
    g->addWidget(gbPlace, 1, 0);

    auto *gbZone = trv::ui::named<QGroupBox>(content, QStringLiteral("gbTimeZone"));
    gbZone->setTitle(QStringLiteral("De tijdzone van je installatie"));
    // Whole hours from UTC; -12 to +14 is the span of the zones in use. It starts at +1, Central
    // European standard time.
    sbZoneHours = spin(gbZone, QStringLiteral("sbZoneHours"), -12, 14, 1);
    btnSendZone = trv::ui::button(gbZone, QStringLiteral("btnSendZone"), QStringLiteral("Zend"));
    gbZone->setLayout(row({sbZoneHours, btnSendZone}));
    g->addWidget(gbZone, 1, 1);
    g->setRowStretch(2, 1);
    auto *pv = new QVBoxLayout(p);
    pv->setContentsMargins(0, 0, 0, 0);
    // Given to the area after the controls were made in it, as on the steps page.
    area->setWidget(content);
    pv->addWidget(area);
}

void TframeAstro::CreateTheForm()
{
    // fAstroConfig is the first sub-frame made, so it tells whether this has run. A second call
    // would otherwise build a second set of frames over the first.
    if (fAstroConfig)
        return;
    // The settings are made in the scroll area they stay in: made elsewhere
    // and moved there, every control in them would be polished again.
    auto *sv = new QVBoxLayout(tiSystem);
    sv->setContentsMargins(0, 0, 0, 0);
    auto [systemArea, systemContent] = scrolled(tiSystem, QStringLiteral("sbSystem"));
    sv->addWidget(systemArea);
    fAstroConfig = new TframeAstroConfig(systemContent);
    auto *sc = new QVBoxLayout(systemContent);
    sc->addWidget(fAstroConfig, 0, Qt::AlignHCenter | Qt::AlignTop);
    sc->addStretch(1);
    systemArea->setWidget(systemContent);
    // Called when the frame is in its final place; it fills the zone labels and the summer-time
    // preview.
    fAstroConfig->CreateTheFrame();

    // Starts on the steps tab, the first one of tcMain. It has to be made before the flags frame,
    // because the height reserved there is measured on it.
    fAstroTimes = new TframeAstroTimes(rectStepTimes);
    layStepTimes->addWidget(fAstroTimes);
    // Keeps the room free while the time frame is on the flags tab, so that the steps page does
    // not shrink and jump when it leaves.
    rectStepTimes->setMinimumHeight(fAstroTimes->sizeHint().height());
    fAstroTimes->CreateTheFrame();

    fAstroFlags = new TframeAstroFlags(tiFlags);
    auto *fv = new QVBoxLayout(tiFlags);
    fv->addWidget(fAstroFlags);
    // The same room on the interval tab, which has no time frame in it until the flags tab is
    // opened.
    fAstroFlags->rectIntervalTimes->setMinimumHeight(fAstroTimes->sizeHint().height());
    fAstroFlags->CreateTheFrame();
}

// Nothing has to be done when the editor comes to the front; the method is there because the
// registration below names one for that moment.
void TframeAstro::ActivateTheForm() {}

void TframeAstro::tcMainChange()
{
    // A tab can change before CreateTheForm has run. The flags frame is made in that same call, so
    // this one test also covers its use below.
    if (!fAstroTimes)
        return;
    // Stays null for the settings and system tabs, which show no times. The frame is then left
    // where it was.
    QWidget *area = nullptr;
    QVBoxLayout *lay = nullptr;
    if (tcMain->currentWidget() == tiSteps) {
        area = rectStepTimes;
        lay = layStepTimes;
    } else if (tcMain->currentWidget() == tiFlags) {
        // The frame goes to the interval page inside the flags tab. It is the same set of controls
        // as on the steps tab, so values entered on one tab are seen on the other.
        area = fAstroFlags->rectIntervalTimes;
        lay = fAstroFlags->layIntervalTimes;
    }
    // From steps to settings and back, for instance, the frame never left rectStepTimes, and there
    // is nothing to move.
    if (!area || fAstroTimes->parentWidget() == area)
        return;
    // A change of parent hides the widget, so show() has to follow once the new layout has it.
    fAstroTimes->setParent(area);
    lay->addWidget(fAstroTimes);
    fAstroTimes->show();
}

void RegisterAstroEditor()
{
    // The two methods passed along are how the registry gets the frame prepared and activated.
    // CreateTheForm must have run before the system and flags tabs have any content.
    TEditorRegistry::Register(QStringLiteral("TframeAstro"),
                              TEditorRegistry::Frame<TframeAstro>(&TframeAstro::CreateTheForm, &TframeAstro::ActivateTheForm));
}
