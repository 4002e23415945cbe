#pragma once
// The test-string tool: 24 prepared bus words, each a function, a group and
// an address (or data) byte, sent one by one, in pairs, in threes or as a
// ticked selection. The lines and their ticks are kept in "TestStrings.ini"
// (uTestStringsAppIniSettings) and written after every send.
//
// The boxes are editable: a text that matches one of a box's items stands
// for that item; another text stands for the number typed when it is in
// the box's range (function 0-15, group 0-15, address 0-255); any other text
// refuses its line with "Regel n: ongeldige waarde" and the line is not
// sent. Words go through the bus link's SendData, without clearing the bus
// monitor. Window thread only.
#include <QWidget>
#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class TframeTestStrings : public QWidget {
    Q_OBJECT
public:
    static constexpr int Lines = 24;

    explicit TframeTestStrings(QWidget *parent = nullptr);

    // Opens the ini file, loads it and fills the boxes.
    void CreateTheFrame();
    // Closes the ini file.
    void DestroyTheFrame();

    // ---- steps ----
    // One word: low byte A, high byte F x 16 + G.
    void SendWord(int A, int F, int G);
    // Sends line n (1-based); with save, SaveLines afterwards. False when
    // the line was refused.
    bool SendLine(int n, bool save);
    void SaveLines();

    // ---- handlers ----
    void btnSendClick(int n);             // "->" of line n
    void btnSendGroupClick(int first, int count); // the pair and three-line buttons
    void btnSendLinesClick();
    void cbAllChange();

    // The value a box stands for (see above); nullopt when none.
    static std::optional<int> BoxValue(const QComboBox *box, int last);

    // ---- controls (index 0 is line 1) ----
    std::array<QComboBox *, Lines> cbeFunction{};
    std::array<QComboBox *, Lines> cbeGr{};
    std::array<QComboBox *, Lines> cbeAd{};
    std::array<QCheckBox *, Lines> cbChk{};
    std::array<QPushButton *, Lines> btnSend{};
    std::array<QPushButton *, Lines / 2> btnSendPair{};  // btnSend1_2 .. btnSend23_24
    std::array<QPushButton *, Lines / 3> btnSendThree{}; // btnSend1_3 .. btnSend22_24
    QCheckBox *cbAll = nullptr;
    QPushButton *btnSendLines = nullptr;
    QLabel *lblTitle = nullptr;

private:
    void fillLine(int n);
};
