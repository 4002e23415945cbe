#pragma once
// The touchscreen display editor (key "HQI"): the touch panel (member type
// 29, VERSION "HQI_" + firmware number) with two screens of four buttons, a
// thermostat screen, a music screen and a code keypad. Its lines, texts,
// glyphs and codes are the member's rows of table HQI (HQIMemory.h has the
// row and memory maps); every change is saved and programmed at once, text
// by text and line by line. Nothing of the panel is read back.
//
// Five pages (tcMain): "Instellingen", "Knoppen", "Thermostaat", "Muziek",
// "CodeKlavier". The frame keeps what they share: the text upload
// (ProgramText, SaveText, ProgramPageTexts), the refill of the page shown,
// FocusTheLine, InsertALine with the picker's flags per page, the return
// from the picker, the search jump, and the help image's menu. Each page
// plugs its own steps in through Steps(page) (fill, return, programming,
// texts, line labels). The button page is HQIButtons.cpp: eight buttons
// on two sub-pages of four tiles, four action lines (a target line and a
// flank line in the module) and an LED line per button, the button texts
// and glyphs (glyph picker uImageSelHQI.h).
//
// Window thread only. Made once by the main window's dispatcher.
#include "editors/FlankPanels.h"
#include "editors/ModuleEditorSteps.h"
#include "editors/touch/HQIMemory.h"

#include <QWidget>
#include <array>
#include <functional>
#include <vector>

class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QComboBox;
class QListWidget;
class QSlider;
class QTabWidget;
class TGlyphView;
class TSettingTrackBar;
class TStoredTextBox;

class TframeHQI : public QWidget, public TEditorState {
public:
    using TPage = hqi::TPage;

    explicit TframeHQI(QWidget *owner);
    ~TframeHQI() override;

    // The MEMBERID of the touchscreen shown (the members cursor's row).
    static QString ShownMember();

    void CreateTheForm();
    void ActivateTheForm();
    void SetTheTiles();
    void SelectTheMember();
    // Fills the page shown; a page whose fill fails keeps what it had.
    void Refill();
    // Highlights the label of line RetLine on the page shown and puts
    // SelDataSet on that line.
    void FocusTheLine();
    // Hands line n of the page shown to the picker (button page: 1-4
    // action lines, 5 the LED line). False when it was not handed over.
    bool InsertALine(int line);
    void DeleteALine(int line);
    // Programs the page shown, then its texts.
    void imgProgSectionClick();
    void mCreateDataSetClick();
    // The manual page "HQI.html".
    void imgHelpClick();
    // The panel's processor version: data-select 14 (seen in the bus monitor).
    void mVersionClick();

    // ---- text upload ----
    // Writes text into the module field of `words` words at address of bank.
    void ProgramText(const QString &text, int address, int bank, int words);
    // Stores text in the member's row that rowFilter names ("ActionNr =
    // 1023"): ACTIONID "DATAW", DATANAME the text (at most 20 characters);
    // saves table HQI, then ProgramText. False (logged) when the row could
    // not be written; nothing is sent then.
    bool SaveText(const QString &rowFilter, const QString &text, int address, int bank, int words);
    // SaveText into a text row with its field from the memory map.
    bool SaveTextRow(int row, const QString &text);
    // Sends every text of the page shown; nothing while table HQI was not
    // opened with its text cursor (TOpenDataSets::HQIOpen).
    void ProgramPageTexts();
    // The first of lines offset + 1 .. offset + 4 of the rows shown without
    // a target (1..4); -1 when all have one. SelDataSet stays on the row
    // looked at last.
    int FirstFreeLine(int offset);

    // ---- pages ----
    // What a page adds to the shared steps.
    struct TPageSteps {
        std::function<void()> fill;         // Refill, step 3
        std::function<void()> pickerReturn; // the picker wrote a line of this page
        std::function<void()> program;      // imgProgSectionClick, before the texts
        std::function<void()> programTexts; // ProgramPageTexts
        // The detail labels of lines 1, 2, ..; a page with one label
        // highlights it whatever RetLine is.
        std::vector<QLabel *> detailLabels;
        // The section of the shared lines (TEditorLines) the page's lines
        // are; -1: the page hands no lines to the picker.
        int section = -1;
        // How line n goes to the picker.
        std::function<void(int line, TLinePick &pick)> pick;
        // After the picker opened (the music page's filter).
        std::function<void()> afterPick;
    };
    TPageSteps &Steps(TPage p) { return m_steps[size_t(p)]; }
    TPage ShownPage() const;
    void ShowPage(TPage p);
    TEditorLines &Lines() { return lines; }
    TEditorPage &Page() { return page; }

    // ---- button page ----
    // Tile t (1..4) of the sub-page shown: FilterNr, then SelectButtonRect.
    void SelectButtonTile(int t);
    // The tile becomes SelectedButton (accent fill, the others cleared),
    // FilterNrOld := FilterNr, Refill.
    void SelectButtonRect(int t);
    // 0: "Knoppen 1-4", 1: "Knoppen 5-8".
    int SubPage() const;
    void ShowSubPage(int s);
    // The button tile t shows: of the sub-page the tiles were last filled
    // for, which the tab bar has already left while its change is handled.
    int ButtonOfTile(int t) const { return t + 4 * m_tilesSubPage; }
    // Writes the current row as its target line and its flank line.
    void ProgramButtonLine();
    // Names button FilterNr from the lines from the current row on, stores
    // the name and the tile's glyph in its text row, puts the name in the
    // tile's box and sends the text and the glyph pair.
    void SaveButtonName();
    // Saves and sends the text of tile t's box.
    void ProgramButtonText(int t);
    // The word with the glyphs of button n and its pair partner.
    void ProgramGlyphPair(int n);
    // The LED line follows the member the picker chose.
    void LinkLedToButton();
    void SetFlank(int value);
    void OpenFlankPanel(int line);
    void ShowFunctionList(int line);
    void ChooseFunction(int entry);
    // Opens the glyph picker for tile t.
    void OpenGlyphPicker(int t);
    // The LED options: auto-link hides the LED section.
    void ShowLedOptions();
    // Shows the panel the button screen of the sub-page.
    void btnZetButClick();
    // Makes the panel show one of its screens (hqi::ScreenCommand).
    void ShowScreen(hqi::TScreen screen);

    // ---- thermostat and music pages ----
    // Saves and sends preset n's text (1..8; 0 the manual-mode text) and
    // gives presets 1..8 to the linked sensor too.
    void ProgramPresetText(int n);
    // Preset n's name into StrVal<n> of the sensor SensorID; nothing
    // without a sensor.
    void StorePresetName(int n, const QString &text);
    // Saves and sends music text s (1..8 the sources, 9 the idle text).
    void ProgramSourceText(int s);
    // The music test: source s (1..8), 0 the music off.
    void SendMusicTest(int s);

    // ---- keypad page ----
    // The list of the fifteen codes, the selected one kept.
    void FillCodeList();
    // The boxes show the selected slot.
    void ShowCode();
    // The selected slot (1..15).
    int CodeSlot() const;
    void SelectCodeSlot(int k);
    // The name check while typing: crimson and the warning when invalid.
    void CheckCodeName();
    // Stores the selected slot and sends its code and outputs.
    void SaveCode();
    // Asks, then empties the selected slot (stored and sent once).
    void DeleteCode();

    // ---- settings page ----
    // Stores a setting of the member and sends its line of bank 15.
    void StoreSetting(const char *field, int value);
    // Line 4, 5 or 6 of bank 15 from the member's settings.
    void SendSettingLine(int line);
    // Lines 0..3 of bank 15 from the clock.
    void SendTime();
    // The identification test of every module of the member's group.
    void SendIdentification(bool on);

    // ---- state ----
    int FilterNr = 1;
    int FilterNrOld = 1;
    QFrame *SelectedButton = nullptr;
    QString SensorID;

    // ---- controls (component names) ----
    TEditorHeader header;
    QAction *mChangeFunction = nullptr, *mVersion = nullptr;
    QWidget *loBase = nullptr;
    QTabWidget *tcMain = nullptr;
    QWidget *tiSettings = nullptr, *tiButtons = nullptr, *tiThermo = nullptr, *tiMusic = nullptr, *tiKeypad = nullptr;
    // Parameter boxes: 3 on the thermostat page (never shown), 4..8 the screen switches.
    std::array<QCheckBox *, 9> cbParameter{};
    // Button page.
    QTabBar *tcButtons = nullptr;
    struct TTile {
        QFrame *rect = nullptr;
        QLabel *lblConnID = nullptr;
        TGlyphView *gpPicker = nullptr;
        QLineEdit *edButtonText = nullptr;
        TStoredTextBox *text = nullptr;
        QPushButton *btnPickerBut = nullptr;
    };
    std::array<TTile, 4> tiles;
    QGroupBox *rectButtonData = nullptr, *rectLed = nullptr;
    std::array<QPushButton *, 4> btnFlank{}, btnFunct{};
    QPushButton *imgInsertStart = nullptr;
    QFrame *rectInsertNew = nullptr;
    QLabel *lblKnoeien = nullptr;
    QCheckBox *cbAutoLed = nullptr, *cbEnableEdits = nullptr;
    QPushButton *btnZetBut = nullptr;
    TFlankPanel *panFlank = nullptr;
    TFunctionPanel *rectFunctions = nullptr;

    // Thermostat page.
    QGroupBox *rectThermoTexts = nullptr, *rectThermoHeat = nullptr, *rectThermoSensor = nullptr;
    // Presets 1..8 at [0..7], the manual-mode text at [8].
    std::array<QLineEdit *, 9> edPreset{};
    std::array<TStoredTextBox *, 9> presetText{};
    std::array<QLabel *, 4> lblPreset58{};
    QPushButton *btnZetTh = nullptr;
    // Music page: sources 1..8 at [0..7], the idle text at [8]; the test
    // buttons the same, "music off" at [8].
    std::array<QLineEdit *, 9> edMuz{};
    std::array<TStoredTextBox *, 9> muzText{};
    std::array<QPushButton *, 9> btnStartMusic{};
    QCheckBox *cbSendTestCommands = nullptr;
    QPushButton *btnZetMusic = nullptr;
    // Keypad page.
    QListWidget *lbCodes = nullptr;
    QLineEdit *edCodeName = nullptr, *edCode = nullptr;
    TStoredTextBox *codeNameText = nullptr;
    QLabel *imgCodeFalse = nullptr, *lblStringWarning = nullptr;
    QFrame *rectWarning = nullptr;
    QPushButton *imgDeleteCode = nullptr, *btnRevealCode = nullptr, *imgInsertOutput1 = nullptr, *imgInsertOutput2 = nullptr;
    QCheckBox *cbKeypUseOut1 = nullptr, *cbKeypUseOut2 = nullptr;
    // Idle, invalid code, output choice.
    QLineEdit *edKeypTxtRust = nullptr, *edKeypTxtOngeldig = nullptr, *edKeypTxtKeuze = nullptr;
    std::array<TStoredTextBox *, 3> keypText{};
    QPushButton *btnZetKeyp = nullptr;
    // Settings page.
    QSlider *tbSleepDim = nullptr, *tbSleepTimer = nullptr, *tbWakeDim = nullptr, *tbBackLight = nullptr;
    TSettingTrackBar *sleepDimBar = nullptr, *sleepTimerBar = nullptr, *wakeDimBar = nullptr, *backLightBar = nullptr;
    QLabel *lblSleepDimVal = nullptr, *lblSleepTimerInfo = nullptr, *lblWakeDimVal = nullptr, *lblBackLightVal = nullptr;
    QComboBox *cbSleepScreen = nullptr, *cbWakeScreen = nullptr;
    QPushButton *btnSendAutoTime = nullptr, *btnSendIDOn = nullptr, *btnSendIDOff = nullptr;
    QPushButton *btnZetMenu = nullptr, *btnZetklok = nullptr, *btnZetSleep = nullptr, *btnZetStart = nullptr;

    const TLineControls &Line(int n) const { return lines.Line(n); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The sub-page whose buttons the four tiles show (see ButtonOfTile).
    int m_tilesSubPage = 0;
    void build();
    QWidget *buildButtonsPage();
    QWidget *buildSettingsPage();
    void buttonSteps();
    void fillButtons();
    void fillButtonTexts();
    void buttonsReturned();
    void programButtons();
    void programButtonTexts();
    void paintTile(int t, const QString &fill);
    QWidget *buildThermoPage();
    QWidget *buildMusicPage();
    QWidget *buildKeypadPage();
    void fillThermo();
    // The sensor of row 120: SensorID, the preset boxes, cbParameter3.
    void loadSensor();
    void thermoReturned();
    void thermoLayout();
    void fillMusic();
    void fillKeypad();
    void keypadReturned();
    // SelDataSet filtered on rows first..last, each programmed in turn.
    void programRows(int first, int last);
    // A line of the thermostat, music or keypad page: its images go to the
    // frame's InsertALine (the page's pick); the delete image stays shared.
    TLineSetup pageLine(QWidget *parent, const QString &box, const QString &suffix, const QString &caption);
    void refillQuietly();
    void searchJump();
    trv::DataSet *hqi() const;

    TEditorPage page{this, QStringLiteral("TframeHQI")};
    TEditorLines lines{page, *this, QStringLiteral("HQI"), QStringLiteral("HQI")};
    std::array<TPageSteps, 5> m_steps;
    int m_thermoSection = -1, m_musicSection = -1, m_keypadSection = -1;
};
