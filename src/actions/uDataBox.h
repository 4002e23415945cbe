#pragma once
// The data-word dialog: where the installer chooses the data word of an
// action line pair (line N the data line, line N+1 the command line that
// the picker filled with the target). One tab per target family; each
// button writes one complete data word into line N; the timer tab and the
// dim-percentage tab compose theirs from their controls. Closing the
// dialog, by a button or the close box, closes the picker, which shows the
// calling editor again once.
//
// One instance for the program run, made by the picker's hand-over
// (TframeInsertMember::ShowDataWord, return modes 2, 3 and 14) the first
// time it is needed and owned by the picker; closing only hides it, so
// every control keeps its state between openings. It is not modal. Window
// thread only.
//
// The dialog remembers the data line it was opened for (its dataset and
// key) and writes only there, whatever row of SelDataSet is current when a
// button is pressed; when that row is no longer in its dataset it writes
// nothing and says so. The target is the member the picker handed over.
//
// The word buttons are data (uDataBoxWords.h); WriteDataWord and
// WriteMiscDataWord are the one writer they share.
#include "actions/frInsertMember.h"
#include "shell/EditorPage.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <optional>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
struct TDataWordButton;

namespace trv {
class DataSet;
}

class TDataBox : public QDialog {
public:
    explicit TDataBox(QWidget *owner);
    ~TDataBox() override;

    // The program's dialog (null before its first use).
    static TDataBox *Instance() { return s_instance; }
    // The picker's hand-over: makes the dialog on first use (owned by the
    // picker), takes the request and the data line (the current row of
    // SelDataSet), runs FormShow and shows the dialog without waiting.
    static void ShowDataWord(const TDataWordRequest &request);

    // ---- fields the picker sets -------------------------------------------
    int RetVal = 0;     // 2 timer word, 3 target-specific word, 14 dim percentage
    QString ModVer;     // "Timer" in mode 2; else the first three characters of the target's VERSION
    int ModType = 0;    // the target's MEMBERTYPE, from the last mode-3 opening

    // ---- operations ----------------------------------------------------------
    void FormCreate();
    // Chooses and prepares the tab for the request, then tcmainChange.
    void FormShow();
    // The info line of the active tab; on the Nuvo player tab its captions.
    void tcmainChange();
    // "Tabs weergeven": the tab headers stay shown for the rest of the run.
    void MenuItem1Click();
    // The writer of every word button (only in mode 3): line N becomes the
    // data line of the word; its name is MemberField of the target's row
    // when filled, else DefaultName (MemberField empty: DefaultName), and
    // stays as it was when the target's row is gone. Then two rows on and
    // closed.
    void WriteDataWord(int DataAd, const QString &MemberField, int DataGr, const QString &DefaultName);
    // The same as a Misc word (FUNCTION 64 written first).
    void WriteMiscDataWord(int DataAd, const QString &MemberField, int DataGr, const QString &DefaultName);
    void btnOkClick();    // the timer word (mode 2 only)
    void btnOKPctClick(); // the dim word (every mode)
    void ShowTimerValue();
    void tbPercentTracking();
    // Every closing: the picker closes and shows the calling editor again.
    void FormClose();
    // The picker closed another way while the dialog was open: hidden
    // without a word, the cursor back on the data line.
    void PickerClosed();

    // A word button of the table by object name (null when none).
    QPushButton *WordButton(const QString &name) const;

    // ---- controls (object names as the form names them) ----------------------
    QLabel *imgLogo = nullptr, *lblInfo = nullptr;
    QPushButton *imgHelp = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *MenuItem1 = nullptr;
    QTabWidget *tcmain = nullptr;
    QWidget *tiPCT = nullptr, *tiDMX = nullptr, *tiTimer = nullptr, *tiQTH = nullptr, *tiHCQ = nullptr,
            *tiHVQ = nullptr, *tiQAX = nullptr, *tiQAJ24 = nullptr, *tinuvoPlayer = nullptr, *tiQNV = nullptr,
            *tiQAD = nullptr, *tiQPT = nullptr, *tiQPM = nullptr, *tiOldMuv = nullptr, *tiHQI = nullptr,
            *tiSonosPlayers = nullptr, *tiRGBW = nullptr;
    // Timer tab.
    QRadioButton *rbSec = nullptr, *rbMin = nullptr, *rbAllF = nullptr, *rbTimF = nullptr, *rbNo = nullptr,
                 *rbNC = nullptr, *rbH = nullptr, *rbNietH = nullptr;
    QSlider *tbTimerVal = nullptr;
    QLabel *lblTimerVal = nullptr;
    QPushButton *btnOk = nullptr;
    // Dim-percentage tab.
    QSlider *tbPercent = nullptr;
    QLabel *lblPercentage = nullptr;
    QPushButton *btnOKPct = nullptr;
    // DMX colour composer (not in use).
    QGroupBox *gbDMXColour = nullptr;
    QSlider *slDMXR = nullptr, *slDMXG = nullptr, *slDMXB = nullptr, *slDMXW = nullptr;
    QPushButton *btnDMXOk = nullptr;
    // RGBW colour list.
    QComboBox *cmbRGBWSelectColor = nullptr;
    // HCQ pictures.
    QLabel *imgHCQ = nullptr, *img_HCQ = nullptr;

protected:
    // Every way a dialog closes (close box, Escape, close()) ends here.
    void done(int result) override;

private:
    // The data line the dialog was opened for.
    struct TDataLine {
        QPointer<trv::DataSet> ds;
        QString keyField;
        QVariant key;
    };
    // What the picker handed over of the target.
    struct TTarget {
        QString id, version;
        int group = 0, address = 0;
    };
    // One word for line N; an empty part leaves its field as it is.
    struct TWord {
        std::optional<int> function; // written first
        std::optional<int> dataGr;
        int dataAd = 0;
        std::optional<QString> name;
    };

    // A rule of the tab choice of a target's opening (see kTabRules).
    struct TTabRule {
        const char *modVer;  // ModVer that names the tab; null: by member type
        int modType, orType; // the member types that name it
        QWidget *TDataBox::*tab;
        void (TDataBox::*prepare)();
    };
    static const TTabRule kTabRules[];

    void build();
    QWidget *buildTimerTab();
    QWidget *buildPercentTab();
    void buildWordButtons();
    QPushButton *wordButton(QWidget *tab, const TDataWordButton &row, QWidget *place, bool withLabel);
    void wordClick(const TDataWordButton &row);
    QWidget *newTab(const char *name, const char *caption);

    // FormShow's preparations per tab.
    void prepareHCQ();
    void prepareHVQ();
    void prepareRGBW();
    void prepareHQI();
    void fillNuvoCaptions();

    // Writing.
    void rememberLine();
    bool standOnLine();
    // Writes the word into line N (offset 0) or the row after it (offset
    // 1); the cursor stays on that row. False when nothing was written:
    // the line is gone (said, the dialog closes), the word is out of range
    // or the post failed (said, the dialog stays open).
    bool write(const QString &method, const TWord &word, int offset = 0);
    void writeAndClose(const QString &method, const TWord &word);
    void writeWordOf(const QString &method, int DataAd, const QString &MemberField, int DataGr,
                     const QString &DefaultName, std::optional<int> function);
    // StrVal<n> (as MemberField names it) of the target's members row: empty
    // when the field is empty, nullopt when the row is not there.
    std::optional<QString> targetField(const QString &field) const;
    QString projectPreset(int n) const;

    TEditorPage page_{this, QStringLiteral("TDataBox")};
    TDataLine m_line;
    TTarget m_target;
    bool m_shown = false;    // opened and not yet closed
    bool m_written = false;  // a word was written since the opening
    QHash<QString, QPushButton *> m_words;
    static inline TDataBox *s_instance = nullptr;
};
