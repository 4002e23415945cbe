#pragma once
// The live state of an editor's AND conditions, shared by the editors whose
// module reports four condition states (the voltage and motion detectors,
// the wind sensor): the four state icons with their last reported state in
// their tag, the AND output, and the chained question some modules answer
// them in. Turning a condition over is InvertCondition (ConditionInvert.h).
// Window thread only.
#include "bus/AskFlag.h"

#include <QObject>
#include <QString>
#include <array>

class QLabel;
class QPushButton;
class QWidget;

// Asks the next question of an answer chain: the flag set and the bus link's
// pending request, which the reader thread sends as soon as the answer being
// handled now is done. Logged under where without a bus link.
void AskNextInChain(TAskFlag &next, int request, const QString &where);

// The four condition icons imgOO1 .. imgOO4 (each click flips its
// condition), the AND output imgAndOut and the two hidden pictures imgOn and
// imgOff the icons take their pictures from.
class TConditionLamps : public QObject {
public:
    TConditionLamps(QWidget *parent, const QString &flipHint);
    // Shows bits 0..3 on the icons (tag 1 and the "on" picture for a set
    // bit) and the output "on" when all four are set; higher bits are not
    // looked at.
    void Show(int bits);
    // The last reported state of condition k (1..4): 1 or 0.
    int Tag(int k) const;
    // The output's state as shown.
    bool OutputOn() const { return m_out; }

    std::array<QPushButton *, 4> imgOO{};
    QLabel *imgAndOut = nullptr;
    QLabel *imgOn = nullptr, *imgOff = nullptr;

private:
    std::array<int, 4> m_tags{};
    bool m_out = false;
};
