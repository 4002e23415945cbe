#pragma once
// The music display editor (key "QPM"; member type 9, VERSION "QPM_" +
// firmware number): a display that drives one player or amplifier, offers
// up to eight sources in a scroll order of its own, shows two lines of
// eight characters for each source and for "Stop", and sends up to two
// action lines when a source, "Stop", "Vol+" or "Vol-" is chosen on it.
// The source tabs carry the player's source names.
//
// Module memory as this editor writes it (T and A of the tab shown, see
// Tabs()):
//
//   line 2          the player: a Set line (row 2)
//   line 3          (MODINFO1 source count 1..8, MODINFO2 backlight 1..255 s)
//   lines 8..11     scroll order: (MODINFO3, MODINFO4) .. (MODINFO9, MODINFO10),
//                   the source shown at positions 1..8
//   lines T..T+3    text line 1 of the tab (row T holds it)
//   lines T+4..T+7  text line 2 of the tab (row T + 1 holds it)
//   lines A, A+1    the tab's two action lines
//   params          PARAM1 backlight stays on
//
// Window thread only. Made once by the main window's dispatcher; its copy
// of the texts lives as long as it does, for every display of the project.
#include "editors/ModuleEditorSteps.h"

#include <QWidget>
#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabBar;
class TStoredTextBox;

class TframeQPM : public QWidget, public TEditorState {
public:
    // A tab of the display: its text block T (0: none), its two action
    // lines from A, and the data-select request that shows it on the
    // display.
    struct TTab {
        QString caption;
        int textLine;
        int actionLine;
        int request;
    };
    // Stop, Bron 1 .. Bron 8, Vol+, Vol-, in the tab bar's order.
    static const std::vector<TTab> &Tabs();
    // The tab whose action lines hold ActionNr nr; -1 for another line.
    static int TabOfActionLine(int nr);
    // The text blocks the copy and paste take, in their order.
    static std::vector<int> TextBlocks();
    // The members this editor's selection list shows.
    static QString MemberFilter();

    explicit TframeQPM(QWidget *owner);
    ~TframeQPM() override;

    void CreateTheForm();
    void ActivateTheForm();
    void SetTheTiles();
    void SelectTheMember();
    void Refill();
    // T and A of the tab shown.
    int TextLine() const;
    int ActionLine() const;
    // The two text boxes from rows T and T + 1.
    void LoadText();
    // Stores text line k (1 or 2) of the tab shown and programs it at T or
    // T + 4; both insert images are usable again afterwards.
    void WriteText(int k);
    // SelDataSet on row 2 and the tab's rows A and A + 1; a member that
    // has rows but lacks row 2 gets it.
    void SetActionFilter();
    // The first of the tab's action lines (2, 3) without a target; -1.
    int FirstFreeLine() { return lines.FirstFreeLine(1, 3); }
    void CopyTextBlock(int t);
    void PasteTextBlock(int t);
    void btnCopyLinksClick();
    void btnPasteLinksClick();
    void imgProgSectionClick();
    void mCreateDataSetClick();

    // ---- controls (component names) ----
    TEditorHeader header;
    QWidget *rectTestButtons = nullptr;
    QPushButton *btnTestSource = nullptr;
    QCheckBox *cbparameter1 = nullptr;
    QComboBox *cbeChannels = nullptr;
    std::array<QComboBox *, 8> cbeSrc{}; // cbeSrc1 .. cbeSrc8
    QSlider *tbTimerVal = nullptr;
    QPushButton *btntbSetpMin = nullptr, *btntbSetpPlus = nullptr;
    QLabel *lblTimerVal = nullptr;
    QWidget *loTimerStettings = nullptr, *loTimerStettingsLabels = nullptr;
    QTabBar *tcMain = nullptr;
    QPushButton *imgInsertStart = nullptr, *imgInsertStart2 = nullptr;
    QGroupBox *rectTexts = nullptr;
    QLineEdit *edTextRegel1 = nullptr, *edTextRegel2 = nullptr;
    QPushButton *btnCopyLinks = nullptr, *btnPasteLinks = nullptr;
    // The lines of the tab shown: 1 the player, 2 and 3 its action lines.
    const TLineControls &Line(int n) const { return lines.Line(n); }

private:
    void build();
    QWidget *buildTests();
    QWidget *buildSettings();
    QWidget *buildTexts();
    void tcMainChange();
    void showTab();
    void showSources();
    void showTimerEnabled();
    void insertImagesUsable(bool usable);
    void storeSetting(const QString &method, int modInfo, int value, int line);

    TEditorPage page{this, QStringLiteral("TframeQPM")};
    TEditorLines lines{page, *this, QStringLiteral("QPM"), QStringLiteral("QPM")};
    TSettingTrackBar *timerBar = nullptr;
    TStoredTextBox *text1 = nullptr, *text2 = nullptr;
    // The tab the screen shows (its texts and lines); a tab change that
    // fails goes back to it.
    int m_tab = 1;
    // Two texts for each block of TextBlocks(), from the last copy.
    std::array<QString, 18> m_copied;
    bool m_hasCopy = false;
};
