#pragma once
// The astro clock editor (key "Astro"): where the installer lays out the
// time-driven steps (sunrise, sunset or a fixed time, with an offset, a
// limit and a week plan), the day and interval flags, the module's clock,
// the installation's place and its time zone with daylight saving.
//
// The editor keeps its values in its controls while the program runs: it
// stores nothing in the project and sends nothing on the bus. What it does:
// the page handling, the zone's sign, hours and minutes, the daylight-saving
// preview of the computer's zone, the "Default" look-up of place and zone
// on the internet, and four checks that write what they find (time server,
// zone information, week number).
//
//   TframeAstro (tcMain)
//   +-- "Stappen"                 actions, members, condition, text; tiStepTimes
//   +-- "Instellingen"            the module's time, place and zone
//   +-- "Systeem instellingen"    fAstroConfig (TframeAstroConfig)
//   +-- "Flags"                   fAstroFlags (TframeAstroFlags)
//   fAstroTimes (TframeAstroTimes), one frame, lives in the steps page's
//   time area or in the flags' interval page, whichever was shown last.
//
// Made by the dispatcher on first use (CreateTheForm once); window thread
// only. The look-ups never hold the window thread: the geolocation runs on a
// pool task (TMyIP::GetInfo blocks), the world time and the time server
// answer on the event loop.
#include "shell/EditorPage.h"

#include <QWidget>
#include <array>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

// The time of a step or an interval flag: a week plan, a day and month,
// and either a sun time with offset and limit or a fixed time.
class TframeAstroTimes : public QWidget {
public:
    explicit TframeAstroTimes(QWidget *owner);
    void CreateTheFrame();

    void imgSunRiseClick();
    void imgSunSetClick();
    void imgGotoAbsoluteTimeClick();
    void imgGotoAstroClick();
    void cbeOffsetChange();
    void cbeLimitChange();
    void btnSelectAllDaysClick();

    std::array<QCheckBox *, 7> cbDays{}; // Monday to Sunday
    QPushButton *btnSelectAllDays;
    QComboBox *cbeDay, *cbeMonth;
    QCheckBox *cbInPlanning, *cbDone;
    QStackedWidget *tcTime; // "Astro tijd", "Absolute tijd"
    QWidget *tiAstroTime, *tiAbsoluteTime;
    QToolButton *imgSunRise, *imgSunSet, *imgGotoAbsoluteTime, *imgGotoAstro;
    QRadioButton *rbSunRise, *rbSunSet;
    QComboBox *cbeOffset, *cbeLimit;
    QSpinBox *sbOffsetHrs, *sbOffsetMin, *sbLimitHrs, *sbLimitMin;
    QWidget *rectOffsetTime, *rectLimitTime;
    QSpinBox *sbAbsHrs, *sbAbsMin;

private:
    TEditorPage page{this, QStringLiteral("TframeAstroTimes")};
};

// The day flags and the interval flags.
class TframeAstroFlags : public QWidget {
public:
    explicit TframeAstroFlags(QWidget *owner);
    void CreateTheFrame();
    void tcFlagsChange();

    QListWidget *lvFlags;
    QTabWidget *tcFlags;
    QWidget *tiDayFlag, *tiIntervalFlag;
    std::array<QCheckBox *, 7> cbDayFlagDays{};
    QRadioButton *rbStart, *rbStop;
    // Where the shared time frame sits on the interval page.
    QWidget *rectIntervalTimes;
    QVBoxLayout *layIntervalTimes;
    // The one flag-action panel, moved into the action area of the page shown.
    QWidget *rectFlagAction;
    QWidget *rectDayAction, *rectIntervalAction;
    QLabel *lblFlagAction;
    QCheckBox *cbFlagOnOff;
    QToolButton *imgFlagDelete, *imgFlagEdit, *imgFlagInsert;

private:
    TEditorPage page{this, QStringLiteral("TframeAstroFlags")};
};

// The installation's zone, place and daylight saving, with the checks.
class TframeAstroConfig : public QWidget {
public:
    explicit TframeAstroConfig(QWidget *owner);
    void CreateTheFrame();

    void cbeUTCChange();
    void IsDSTInUseChange();
    void btnDefaultSettingsClick();
    void btnWindowsSNTPClick();
    void btnBiasInfoClick();
    void btnTimeZoneInformationClick();
    void btnWeekOfClick();
    // The two preview labels from the computer's zone, this year.
    void FillDSTPreview();

    // The ISO week of a date text read in locale's short date order
    // (day, month and year as that form places them); 0 when the text is
    // no date.
    static int WeekOfDateText(const QString &text, const QLocale &locale);

    QComboBox *cbeUTC;
    QLabel *lblUTCDev, *lblUTCHrs, *lblUTCMin;
    QLabel *lblWindowsUTC;
    QCheckBox *cbDST; // "Zomertijd"
    QLineEdit *edLatitude, *edLongitude;
    QPushButton *btnDefaultSettings;
    QCheckBox *IsDSTInUse;
    QGroupBox *gbStartSummer, *gbStartWinter;
    struct TRuleControls {
        QComboBox *weekday, *week, *month;
        QSpinBox *hour, *minute;
    } StartSummer{}, StartWinter{};
    QLabel *lblDSTStart, *lblDSTEnd;
    QPushButton *btnWindowsSNTP, *btnBiasInfo, *btnTimeZoneInformation, *btnWeekOf;
    // Look-ups of "Default" not answered yet (geolocation and world time).
    int PendingLookUps = 0;

private:
    QGroupBox *ruleGroup(const QString &name, const QString &caption, TRuleControls &c, int hour);

    TEditorPage page{this, QStringLiteral("TframeAstroConfig")};
};

class TframeAstro : public QWidget {
public:
    explicit TframeAstro(QWidget *owner);
    void CreateTheForm();
    void ActivateTheForm();
    void tcMainChange();

    QTabWidget *tcMain;
    QWidget *tiSteps, *tiSettings, *tiSystem, *tiFlags;
    TframeAstroConfig *fAstroConfig = nullptr;
    TframeAstroTimes *fAstroTimes = nullptr;
    TframeAstroFlags *fAstroFlags = nullptr;

    // Steps page.
    QListWidget *lvActions;
    QCheckBox *swActionOnOff;
    std::array<QLabel *, 4> lblMembers{};
    std::array<QCheckBox *, 4> cbMembers{};
    QToolButton *imgInsertMember;
    QLabel *lblCondition;
    QToolButton *imgInvertCondition;
    QLineEdit *edCustomText;
    QLabel *lblAutoText;
    QToolButton *imgClearText, *imgConfirmText;
    QWidget *rectStepTimes;
    QVBoxLayout *layStepTimes;

    // Settings page.
    QSpinBox *sbHour, *sbMinute, *sbSecond, *sbDay, *sbMonth;
    QComboBox *cbeWeekday;
    QCheckBox *cbUseComputerTime;
    QPushButton *btnSendTime, *btnAskTime, *btnUpdateLocation, *btnSendZone;
    QLabel *lblModuleTime, *lblMunicipality;
    QLineEdit *edLatitude, *edLongitude;
    QSpinBox *sbZoneHours;

private:
    void stepsPage(QWidget *p);
    void settingsPage(QWidget *p);

    TEditorPage page{this, QStringLiteral("TframeAstro")};
};

// Registers the astro clock editor with the dispatcher.
void RegisterAstroEditor();
