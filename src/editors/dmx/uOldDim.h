#pragma once
// The legacy five-channel analogue dimmer editor (key "ana_"; member type
// 219, VERSION "ana_" + firmware number). A form: its controls are moved
// onto the main window's page tiModOldDim. It edits the module's ten
// parameters and its short-press time, the eight scene actions (each a
// target member and an on/off box), programs the module and tests its
// channels, scenes and group commands with Dimmer words to the member's
// group.
//
// Module memory as this editor writes it:
//
//   line 2     (short-press time, 0)   "Kortdruk tijd", 1..255, 20 when empty
//   rows       the scene actions       the member's first eight rows in
//                                      ACTIONNR order (lines 3..10 as made)
//   params     PARAM1..5 channel n not used in scenes, 6 rising line 2,
//              7 rising line 3, 8 Set/Reset, 9 scenes on/off, 10 memo
//
// Window thread only. Made once by the main window's dispatcher.
#include "editors/ModuleEditorSteps.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TOldDim : public QWidget, public TEditorState {
public:
    explicit TOldDim(QWidget *owner);
    ~TOldDim() override;

    void FormCreate();
    void FormActivate();
    void SetTheTiles();
    void SelectTheMember();
    void Refill();
    void FocusTheLine();
    void SendGroupCommand();
    void btnProgSectionClick();
    void mCreateDataSetClick();

    static QString MemberFilter();
    // The short-press time a field's text programs: a whole number 1..255;
    // empty (and anything else) gives the standard 20.
    static int ShortPressTime(const QString &text);
    // The text a stored short-press time shows: empty gives "20".
    static QString ShortPressText(const QVariant &stored);

    int SfeerVal = 0;

    static constexpr int kScenes = 8, kChannels = 5;
    struct TSceneControls {
        QRadioButton *rbAction = nullptr;
        QLineEdit *edName = nullptr, *edGroup = nullptr, *edAddress = nullptr;
        QCheckBox *cbOnOff = nullptr;
        QWidget *row = nullptr;
    };

    // ---- controls (component names) ----
    TEditorHeader header;
    std::array<QCheckBox *, 10> cbparameter{};
    QLineEdit *edShortPress = nullptr;
    QPushButton *btnDefaults = nullptr;
    std::array<TSceneControls, kScenes> Scenes{};
    QPushButton *btnInsert = nullptr, *btnProgram = nullptr, *btnDelete = nullptr;
    std::array<QPushButton *, kChannels> btnChannel{};
    std::array<QPushButton *, kScenes> btnScene{};
    QPushButton *btnGroupOn = nullptr, *btnGroupOff = nullptr, *btnRecord = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    QWidget *buildScenes();
    QWidget *buildTests();
    void selectScene(int n);
    void insertData();
    void storeShortPress(const QString &text);
    void sendTestWord(int code, const QString &method);
    void fillCaptions();

    TEditorPage page{this, QStringLiteral("TOldDim")};
    TEditorLines lines{page, *this, QStringLiteral("ana_"), QStringLiteral("OldDim")};
};
