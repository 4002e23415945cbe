#pragma once
// The scene editor (key "Sferen"): one bus group at a time. The dimmer
// (GLW1K, type 2), DMX (18) and RGBW (121, 123) modules of a group store
// and recall scenes themselves on the group's scene words; this editor
// names the group and its eight scenes (the names of the group-control
// members at 221..228), tests scenes, recording, group reset and dimming on
// the live bus, sets two scene bits on every module of the group, and edits
// the scene-action lines 8 and 9 of the group's dimmers (it shows those of
// the RGBW members too).
//
// Bus words (g = the group shown; M = after the bus monitor's clear request):
//
//   control                 event     words
//   scene button k (1..8)   click     (220 + k, 0x80 + g) M
//   record                  click     (229, 0x80 + g) M
//   group reset             click     (219, 0x80 + g) M
//   group "+" / "-"         press     (62 / 63, 0xE0) M, (255, 0xD0 + g)
//   group "+" / "-"         release   (220, 0x80 + g) M
//   member dim (GLW1K)      press     (address, 0x80 + g) M
//   member up / down only   press     (62 / 63, 0xE0) M, (address, 0xD0 + g)
//   member dim, up, down    release   (220, 0x80 + g)
//
// Parameter bits: PARAM3 "Sfeer enkel aan" (every scene module of the
// group), PARAM10 "Kort drukken = aan/uit" (dimmers and DMX only), PARAM6
// (the member has a scene-action line in use), PARAM8 (the first member of
// the group's list, set at every fill). Each member's parameters go out
// one second after the previous member's, in a bus series with the frame as
// its page (disabled meanwhile); the window thread never waits, and the
// installer may open another member's editor meanwhile: the series' steps
// leave the shared members, line tables and SelDataSet as the installer has
// them.
//
// Window thread only. Made once by the main window's dispatcher.
#include "actions/frInsertMember.h"
#include "shell/EditorPage.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;
class TBusSequence;
namespace trv {
class DataSet;
class Timer;
}

class TframeSferen : public QWidget {
public:
    explicit TframeSferen(QWidget *owner);
    ~TframeSferen() override;

    void CreateTheForm();
    void ActivateTheForm();

    // ---- handlers ----
    void cbeGroupsChange();
    void SfeerNameTyping();
    void cbparameter3Change();
    void cbparameter10Change();
    void imgProgSectionClick();
    void btnSfeerClick(int k);
    void btnSfeerRecClick();
    void tiTimerRecordTimer();
    void btnGroupResetClick();
    void btnDimGrpMouseDown(bool up);
    void btnDimGrpMouseUp();
    void imgChangeClick(int k);
    void edpanChangeSfTextTyping();
    void btnpanChangeSfTextClick();
    void Image11Click();
    void btnInsertClick();
    void btnEraseLineClick();
    void lvSFActionsItemClick(QTreeWidgetItem *item);

    // The kinds of button a member's row holds; the five hidden templates
    // lend their hints.
    enum class TMemberButton { Dim, Up, Down, DMX, RGBW };
    void MemberButtonDown(QPushButton *button, TMemberButton kind);
    void MemberButtonUp(TMemberButton kind);

    // The group shown (0-15), -1 before the first fill.
    int GroupShown() const { return m_group; }
    // The firmware number a dimmer row reads: the last two characters of
    // VERSION, 11 when they are no number.
    static int SceneFirmware(const QString &version);
    // The help video's identifier.
    static const QString kHelpVideo;

    bool Loading = false;
    bool DoRefill = false; // a scene-action line is with the picker
    QString SelSf;         // "Sfeer1".."Sfeer8": the scene being renamed
    QPointer<QPushButton> ClickBut;
    int SFActionCount = 0; // scene-action lines of the group (2 per GLW1K or RGBW member)
    int SFActionUsed = 0;  // of which in use

    // ---- controls ----
    QWidget *loMain = nullptr;
    QComboBox *cbeGroups = nullptr;
    QLineEdit *SfeerName = nullptr;
    QCheckBox *cbparameter3 = nullptr, *cbparameter10 = nullptr;
    QPushButton *imgProgSection = nullptr, *imgDataSheet = nullptr, *Image1 = nullptr;
    std::array<QPushButton *, 8> btnSfeer{};
    std::array<QPushButton *, 8> imgChange{};
    QPushButton *btnSfeerRec = nullptr, *btnGroupReset = nullptr, *btnDimGrpUp = nullptr, *btnDimGrpDn = nullptr;
    QLabel *loTestInfo = nullptr;
    QTreeWidget *lvSFActions = nullptr;
    QLabel *lblSFActionCount = nullptr;
    QPushButton *btnInsert = nullptr, *btnEraseLine = nullptr;
    QScrollArea *fsbButtons = nullptr;
    QFrame *rectChangeSfText = nullptr, *rectWarning = nullptr;
    QLabel *lblpanChangeSfText = nullptr, *lblStringWarning = nullptr;
    QLineEdit *edpanChangeSfText = nullptr;
    QPushButton *btnpanChangeSfText = nullptr, *Image11 = nullptr;
    QLabel *rectNoSfeer = nullptr;
    QPushButton *btnd = nullptr, *btndU = nullptr, *btndD = nullptr, *btnDMX = nullptr, *btnRGBW = nullptr;
    trv::Timer *tiTimerRecord = nullptr;

private:
    struct TSceneMember {
        QString id, name, version;
        int type = 0, address = 0;
        bool param3 = false, param10 = false, param8 = false;
    };
    void build();
    QWidget *buildScenes();
    QWidget *buildActions();
    QWidget *buildRenamePanel();
    void fillGroup();
    void loadDescription();
    void addMemberRow(QWidget *area, const TSceneMember &m);
    void readSceneLines(const TSceneMember &m);
    void fillSceneCaptions();
    void collapseRecordHint();
    // The picker came back: program the picked line into its own member
    // and mark the member's scene lines in use, then go on.
    void pickReturned(const std::function<void()> &then);
    // Writes PARAM<nr> of the group's members of the given types and sends
    // each member's parameters a second apart; when the database does not
    // take them, the boxes show again what it holds.
    void writeParameter(int nr, const QList<int> &types, bool on, const QString &method);
    void showStoredParameters();
    // Runs a series of the frame (splash shown, frame disabled); then runs
    // when it has ended, however it ended.
    void startSeries(TBusSequence *seq, const QString &method, const std::function<void()> &then = {});

public:
    // What the installer hears when a series found no link, or lost it
    // (%1: the steps the bus gave back whole).
    static QString SeriesNotStartedText()
    {
        return QStringLiteral("Programmeren niet gestart: er is geen busverbinding. Er werd niets naar de modules gestuurd.\r"
                              "De members staan bij de te synchroniseren members. Programmeer ze opnieuw zodra de "
                              "busverbinding terug is en wis ze daarna van die lijst.");
    }
    static QString SeriesBrokenText()
    {
        return QStringLiteral("Programmeren mislukt: de busverbinding is weggevallen na %1 stappen die de modules bereikten.\r"
                              "De members die niet geprogrammeerd werden staan bij de te synchroniseren members. "
                              "Programmeer ze opnieuw zodra de busverbinding terug is en wis ze daarna van die lijst.");
    }

private:
    void sendSceneWord(int address, const QString &method);

    TEditorPage page{this, QStringLiteral("TframeSferen")};
    QWidget *m_rows = nullptr; // the rows inside fsbButtons
    int m_group = -1;
    bool m_pressed = false; // a member or group button is held: its release stops the dimming
    int m_seriesRunning = 0;
    TPickHandOver m_pick;
    QString m_pickMember; // the member whose line is with the picker
    int m_pickLine = 0;
};

void RegisterSceneEditor();
