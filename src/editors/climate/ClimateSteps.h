#pragma once
// What the editors of the temperature sensors share: the thermostat sensor
// (frQTH) and the heating and cooling sensor (frHCQ, with its presets).
//
// - Setpoints, limits and the deviation are stored and sent in half
//   degrees. Their bars hold whole half units (a bar of 5..35 °C runs from
//   10 to 70); "-" and "+" move them a whole degree (SetButtonStep of
//   TSettingTrackBar with kWholeDegree).
// - The deviation of the measurement is one signed value kept in two
//   fields: its magnitude below zero and its value above zero.
// - Preset names: eight defaults, written into an empty name at every fill.
// - Two overlays over the editor, in the accent colour, each disabling the
//   rest of the editor while it is shown: the preset-name editor and the
//   resend notice that recalls a changed preset that is in force.
//
// Window thread only.
#include "shell/MemberReports.h"

#include <QFrame>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class TEditorPage;

namespace trv {
class Timer;
}

namespace climate {

// A climate module's report as it reaches the editor shown: a Value word,
// Settings words, then the sender's System word. The first three Settings
// words since the last System word count (data byte and group of each);
// a System word starts a new series.
struct TReportSeries {
    int ValueOrder = 0;
    int ValueOrderLSB1 = 0, ValueOrderLSB2 = 0, ValueOrderLSB3 = 0;
    int ValueOrderMSB1 = 0, ValueOrderMSB2 = 0, ValueOrderMSB3 = 0;
    // A Settings word: the fourth and later of a series are not kept.
    void AddSettingsWord(int lsb, int group);
    // The routes of such a report (shell/MemberReports.h): the Value word
    // into valueLsb and valueGroup, the Settings words into this series;
    // the member's own System word into senderGroup and senderAddress, then
    // show. Only while active().
    TReportRoutes Routes(std::function<bool()> active, int &valueLsb, int &valueGroup, int &senderGroup,
                         int &senderAddress, std::function<void()> show);
    // The three words carry one preset number in their groups.
    bool OnePreset() const { return ValueOrderMSB1 == ValueOrderMSB2 && ValueOrderMSB2 == ValueOrderMSB3; }
};

// Half degrees in a degree: the step of "-" and "+" on a bar of half degrees.
constexpr int kWholeDegree = 2;

// The data-select filter of the sensor's condition lines.
constexpr int kConditionFilter = 20;

// A field of the current member row as a number (0 without a row).
int MemberInt(const QString &field);

// A bar of half degrees from minC to maxC (°C).
void SetHalfDegreeRange(QSlider *bar, double minC, double maxC);
// Half degrees as a plain number with the locale's separator ("-2.5", "21").
QString HalfDegreeText(int halves);
// Half degrees as a setpoint, "00.0" with the locale's separator ("05.0").
QString SetpointText(int halves);

// The deviation, -10..10 °C in half degrees, as its two fields.
struct TDeviation {
    int below = 0; // magnitude of a negative deviation
    int above = 0; // a positive deviation
};
TDeviation EncodeDeviation(int halves);
// The deviation of the two fields, in half degrees.
int DecodeDeviation(int below, int above);

// The default name of preset n (1..8): "Nacht", "Dag", "Afwezig",
// "Vakantie", "Lente", "Zomer", "Herst", "Hibernate".
QString PresetDefaultName(int preset);
// The longest preset name.
constexpr int kPresetNameLength = 8;

// Preset names 1..count of the current member (STRVAL1..): an empty name
// gets its default, written into the member and posted; startup is
// rebuilt with the items "1. Nacht" .. and left without a selection (the
// editor selects the start-up preset its own way); labels (may be fewer
// than count, or none) get the names. Filling the list is not a choice:
// it runs with loading set. Returns the names (defaults where the member
// could not be written, logged under the page).
QStringList FillPresetNames(const TEditorPage &page, bool &loading, QComboBox *startup, int count,
                            const std::vector<QLabel *> &labels = {});

// Stores the name of preset n (1..8) in the current member (STRVAL<n>);
// false, logged under the page, when it cannot be written.
bool StorePresetName(const TEditorPage &page, int preset, const QString &name);

// An overlay centred over an editor's frame, in the accent colour, that
// disables the frame's main layout while it is shown. Escape closes it as
// its own close does (Escaped).
class TEditorOverlay : public QFrame {
public:
    TEditorOverlay(QWidget *frame, QWidget *mainLayout, const QString &name);
    void ShowOver();
    void HideOver();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // What Escape does: hides the overlay, as a close image does.
    virtual void Escaped() { HideOver(); }

private:
    void centre();
    QWidget *m_frame;
    QWidget *m_main;
};

// The preset-name editor (rectChangePresetName): "OK" or Enter stores the
// edit's text, "..." the preset's default name (both through Save), the
// close image only closes. The edit takes at most maxLength characters;
// names without defaults (the air-conditioning presets, 20 characters)
// have no "..." button.
class TPresetNameOverlay : public TEditorOverlay {
public:
    TPresetNameOverlay(QWidget *frame, QWidget *mainLayout, int maxLength = kPresetNameLength, bool defaultNames = true);
    // Opens for preset n with its current name, the edit focused.
    void ShowFor(int preset, const QString &name);
    int Preset() const { return m_preset; }

    // Stores the name of a preset; the overlay closes afterwards.
    std::function<void(int preset, const QString &name)> Save;

    QLineEdit *edPresetName = nullptr;
    QPushButton *btnSavePresetname = nullptr, *btnDefaultName = nullptr, *imgCancelFlank = nullptr;

private:
    void store(const QString &name);
    QString m_member; // the member shown when it opened
    int m_preset = 0;
    int m_maxLength = kPresetNameLength;
};

// The resend notice (rectAutoStart) shown when the preset in force was
// changed: its progress bar counts down from 5 once a second
// (tiAutoStartT, on the program's clock); the fifth tick or "OK" runs
// Recall and closes the notice, the tick then runs AfterCountdown. Escape
// is its "OK": the notice has no cancel, and the module must get the
// preset the project now holds.
// The notice belongs to the member shown when it opened and to that
// member's preset: the recall goes to that member's module, and when the
// installer shows another member meanwhile the next tick recalls at once
// and closes the notice, so no recall waits on a member no longer shown.
class TPresetResendOverlay : public TEditorOverlay {
public:
    TPresetResendOverlay(QWidget *frame, QWidget *mainLayout);
    // Opens for the preset in force of the member shown; without a bus link
    // it tells the installer that nothing was sent instead.
    void ShowAutoStart(int preset);
    void HideAutoStart();
    // "OK": Recall, then HideAutoStart; a link that went meanwhile is told
    // instead of a recall that cannot go out.
    void OkStep();
    static QString NotSentText()
    {
        return QStringLiteral("De aangepaste preset werd niet naar de module gestuurd: er is geen busverbinding.\r"
                              "De member staat bij de te synchroniseren members. Programmeer de module opnieuw "
                              "zodra de busverbinding terug is en wis de member daarna van die lijst.");
    }
    static QString NotStartedText()
    {
        return QStringLiteral("De aangepaste preset werd niet opnieuw gestart: de busverbinding is weggevallen.\r"
                              "Start de preset opnieuw zodra de busverbinding terug is.");
    }
    // The member and the preset the notice is for (empty and 0 when closed).
    const QString &Member() const { return m_member; }
    int Preset() const { return m_preset; }

    // Recalls the preset; it addresses "the current member", which is the
    // notice's member while it runs.
    std::function<void(int preset)> Recall;
    std::function<void()> AfterCountdown;

    QProgressBar *pbAutoStart = nullptr;
    QPushButton *btnrectAutoStartOk = nullptr;
    trv::Timer *tiAutoStartT = nullptr;

protected:
    void Escaped() override { OkStep(); }

private:
    void tick();
    QString m_member;
    int m_preset = 0;
};

} // namespace climate
