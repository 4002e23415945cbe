#pragma once
// The sub-frames of the RGBW editor (TframeRGBW): one per group of light
// settings, each on a tab of the editor, and what they share.
//
// A sub-frame edits the row(s) of one RGBW table of the member shown:
//   - CreateTheFrame once after the editor placed it, ActivateTheFrame each
//     time its tab is shown (the editor calls them);
//   - activation fills the controls under Loading (TLoadingScope): open the
//     table when it is closed and put it on the member's row with
//     OpenAndLocate; a row that is not there is logged as
//     "<class>.ActivateTheFrame/Locate failed" and the controls keep what
//     they showed;
//   - a control's change stores one column with SetColumnValue, which does
//     nothing while Loading; its post runs the table's after-post hook of
//     the data module, which writes the whole record into the module;
//   - intensity track bars (0-100 %) are built with IntensityBar: they store
//     when released (or stepped by "-" / "+"), the value label follows the
//     thumb while dragging.
//
//   class TframeRGBW_Cameleon : public TRGBWSubFrame {
//   public:
//       explicit TframeRGBW_Cameleon(QWidget *owner)
//           : TRGBWSubFrame(owner, QStringLiteral("TframeRGBW_Cameleon"), QStringLiteral("RGBWCameleon"))
//       {
//           intensity = IntensityBar(this, {"tbIntensity"}, QStringLiteral("Intensiteit kleur:"), hint,
//                                    [this](int v) { SetColumnValue(QStringLiteral("INTENSITY"), v); });
//       }
//       void ActivateTheFrame() override
//       {
//           const TLoadingScope loading(Loading);
//           if (!OpenAndLocate(QStringLiteral("ActivateTheFrame")))
//               return;
//           intensity.setting->Load(trv::currentInt(Table(), "INTENSITY"));
//       }
//   };
//
// The editor's tabs find their sub-frames by class name in a small
// registry (RegisterRGBWSubFrame); a tab whose sub-frame is not registered
// shows the page that says the screen is not available yet.
//
// Window thread only; everything works on the shared data module
// (DataModuleKVS).
#include "shell/EditorPage.h"

#include <QString>
#include <QWidget>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class TSettingTrackBar;

namespace trv {
class DataSet;
}

// MEMBERID of the current member of the members dataset; empty when none.
QString RGBWMemberId();

// An intensity track bar with its controls.
struct TIntensityBar {
    QWidget *row = nullptr;
    QSlider *bar = nullptr;
    QLabel *value = nullptr; // follows the thumb: "80%"
    QPushButton *minus = nullptr, *plus = nullptr;
    TSettingTrackBar *setting = nullptr;
};
// Component names of an intensity bar's controls; the empty ones are
// derived from the bar's without its "tb": tbStartIntensity gives
// lblStartIntensityVal, btnStartIntensityMin and btnStartIntensityPlus.
struct TIntensityNames {
    QString bar;
    QString value = QString();
    QString minus = QString();
    QString plus = QString();
};

class TRGBWSubFrame : public QWidget {
public:
    // className: the sub-frame's class as reports name it; table: the short
    // name of its RGBW table ("RGBWCameleon"; dataset "cds" + table), empty
    // for a sub-frame without one.
    TRGBWSubFrame(QWidget *owner, const QString &className, const QString &table = QString());

    virtual void CreateTheFrame() {}
    virtual void ActivateTheFrame() {}
    // The record shown where the sub-frame shows one of several (the flash
    // tab, 1-4); -1 when none is.
    virtual int ShownRecord() const { return -1; }

    bool Loading = false;
    const QString &ClassName() const { return page.ClassName(); }

protected:
    // The shared dataset of the table; null without one.
    trv::DataSet *Table() const;
    // Opens the table when it is closed and locates the member's row
    // (LocateRow); false, logged as "<class>.<method>/Locate failed", when
    // it is not there.
    bool OpenAndLocate(const QString &method);
    // Puts the table on the member's row: its row by MEMBERID. A sub-frame
    // with several rows per member locates the one it shows.
    virtual bool LocateRow();
    // Stores value in column of the member's row (nothing while Loading):
    // edit, set, post. The after-post hook writes the record into the
    // module. False when the row is not there or the post failed (logged).
    bool SetColumnValue(const QString &column, int value);
    // A 0-100 % track bar on a row of its own: caption, "-", bar, "+", its
    // value label and "0%" / "100%". commit gets each committed value (not
    // while Loading).
    TIntensityBar IntensityBar(QWidget *parent, const TIntensityNames &names, const QString &caption,
                               const QString &hint, std::function<void(int)> commit);
    // A list whose entry index is the stored value; chosen gets each new
    // index, also while Loading (a store from it does nothing then, an
    // example it paints follows the fill).
    QComboBox *IndexList(QWidget *parent, const QString &name, const QStringList &entries, const QString &hint,
                         std::function<void(int)> chosen);
    // Entries "first" to "last".
    static QStringList Numbers(int first, int last);
    // A titled panel with its hint.
    static QGroupBox *Panel(QWidget *parent, const QString &name, const QString &title, const QString &hint);

    TEditorPage page;

private:
    QString m_table;
};

// The registry of sub-frames by class name, filled by the registration
// function of the editor's folder.
using TRGBWSubFrameMaker = std::function<TRGBWSubFrame *(QWidget *owner)>;
void RegisterRGBWSubFrame(const QString &className, TRGBWSubFrameMaker make);
// A new sub-frame of that class, or null when none is registered.
TRGBWSubFrame *MakeRGBWSubFrame(const QString &className, QWidget *owner);
