#pragma once
// A settings row of the temperature sensors' editors: caption, end label,
// track bar, end label, "-" and "+" buttons and the value text, each with
// its component name (bar tbX gives btntbXMin, btntbXPlus, lblX... as the
// names below say). Window thread only.
#include "editors/climate/ClimateSteps.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <functional>
#include <initializer_list>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class TSettingTrackBar;
class QPushButton;
class QSlider;
class QWidget;

namespace climate {

struct TBarRow {
    QWidget *row = nullptr;
    QLabel *caption = nullptr, *minLabel = nullptr, *maxLabel = nullptr, *value = nullptr;
    QSlider *bar = nullptr;
    QPushButton *minus = nullptr, *plus = nullptr;
};

struct TBarNames {
    QString bar;      // "tbMeetVertr"
    QString value;    // "lblMeetVertr"
    QString caption;  // "Meetvertraging:"
    QString hint;
    QString minText, maxText; // the end labels ("5 sec", "255 sec")
    bool buttons = true;      // "-" and "+"
};

// The row of a bar of min..max (the bar's own units).
TBarRow BuildBarRow(QWidget *parent, const TBarNames &names, int min, int max);

// The frame of an editor: its main layout loMain (which the overlays
// disable) filling the frame; returns loMain's column.
QVBoxLayout *BuildMainLayout(QWidget *frame, QWidget *&loMain);

// The live row: per item a caption and its value label (name, "--"), the
// pictures given, and the refresh image imgbtnRefresh, which is returned.
struct TLiveItem {
    const char *caption;
    const char *name;
    QLabel **value;
    const char *hint = nullptr;
};
QPushButton *BuildLiveRow(QWidget *parent, QVBoxLayout *into, std::initializer_list<TLiveItem> items,
                          std::initializer_list<QLabel *> pictures);

// The settings both sensors share, each row added to into: the measuring
// delay (tbMeetVertr, 5..255 s, "60 sec.", "1:01 min."), the deviation
// (tbAfwijking, -10..10 °C in half degrees, "-" and "+" a whole degree,
// "-2.5 °C"), the start-up preset list (cbStartupComf) and the note that
// the settings hold for all presets. commit gets the committed value.
struct TSettingRow {
    QSlider *bar = nullptr;
    QLabel *text = nullptr;
    TSettingTrackBar *setting = nullptr;
};
TSettingRow BuildDelayRow(QWidget *parent, QVBoxLayout *into, const bool &loading, std::function<void(int)> commit);
TSettingRow BuildDeviationRow(QWidget *parent, QVBoxLayout *into, const bool &loading,
                              std::function<void(const TDeviation &)> commit);
QComboBox *BuildStartupRow(QWidget *parent, QVBoxLayout *into, const QString &hint = QString());
void AddSettingsNote(QWidget *parent, QVBoxLayout *into);

// The row of a preset of a thermostat: its number "n.", its name
// lblPreset<n>, its setpoint bar tbPreset<n> (half degrees from minC to
// maxC °C), the setpoint text lblSetpunt<n>, the rename image
// imgRename<n> and the recall image (recallName + n); the editor adds its
// own controls to layout.
struct TPresetRow {
    QWidget *row = nullptr;
    QHBoxLayout *layout = nullptr;
    QLabel *name = nullptr, *setpoint = nullptr;
    QSlider *bar = nullptr;
    QPushButton *rename = nullptr, *recall = nullptr;
};
TPresetRow BuildPresetRow(QWidget *parent, int preset, double minC, double maxC, const QString &recallName);

// A round picture (state icons, section headers).
QPixmap DotPicture(int size, const QColor &colour);

} // namespace climate
