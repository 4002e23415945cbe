/*
 * Turns the lines of a grid into bus words and keeps those lines in the settings. CreateTheFrame
 * has to run after construction: it loads the settings, puts the function names in their boxes and
 * lets fillLine show what was stored. Every send button ends in SendLine, which reads the three
 * boxes through BoxValue and passes the numbers to SendWord. Between loading and saving, the boxes
 * themselves hold the lines; SaveLines copies all of them back to the settings. In each box an
 * item's position is also its value, and showing, sending and saving all build on that.
 */
#include "bus/frTestStrings.h"

#include "bus/TRV_BusConnection.h"
#include "data/TRV_CStuff.h"
#include "data/uTestStringsAppIniSettings.h"
#include "platform/core/Prompt.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"

#include <QGridLayout>
#include <QLineEdit>

using TestStringSettings = uTestStringsAppIniSettings::TTestStrings;

namespace {

// The highest value each box may send. Function and group have to stay within 15, because SendWord
// packs the two into one byte.
constexpr int kLastFunction = 15;
constexpr int kLastGroup = 15;
constexpr int kLastAddress = 255;

// Runs up to and including last, so the item at position i reads i. showValue and BoxValue use the
// position as the number, so the list must start at 0 and have no gaps.
QStringList numbers(int last)
{
    QStringList l;
    for (int i = 0; i <= last; ++i)
        l << QString::number(i);
    return l;
}

// An editable box; its text is what the line sends.
QComboBox *box(QWidget *parent, const QString &name, const QStringList &items)
{
    QComboBox *c = trv::ui::comboBox(parent, name, items);
    c->setEditable(true);
    // Without this, Enter in an editable box would add the typed text as a new item, and its
    // position would then count as a value.
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

// Shows a stored value: its item when there is one; else, in a box of
// numbers, the number as it was typed (refused when it is sent), and in the
// function box nothing.
void showValue(QComboBox *c, int value, bool numbers)
{
    // With the 256 addresses, 12 selects item 12, while 300 has no item and appears as the text
    // "300". A function stored as -1 leaves its box without a choice.
    if (value >= 0 && value < c->count())
        c->setCurrentIndex(value);
    else if (numbers)
        c->setEditText(QString::number(value));
    else
        c->setCurrentIndex(-1);
}

} // namespace

TframeTestStrings::TframeTestStrings(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frameTestStrings"));
    auto *grid = new QGridLayout(this);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);

    lblTitle = trv::ui::label(this, QStringLiteral("lblTitle"), QStringLiteral("Stel een test string samen"));
    QFont f = lblTitle->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    lblTitle->setFont(f);
    grid->addWidget(lblTitle, 0, 0, 1, 8);
    const int headerRow = 1;
    grid->addWidget(trv::ui::label(this, QStringLiteral("lblHeadFunction"), QStringLiteral("Functie")), headerRow, 1);
    grid->addWidget(trv::ui::label(this, QStringLiteral("lblHeadGroup"), QStringLiteral("Groep")), headerRow, 2);
    // Over the address and the columns beside it: a longer translation of
    // the caption does not widen the column of numbers.
    grid->addWidget(trv::ui::label(this, QStringLiteral("lblHeadAddress"), QStringLiteral("Adres/Data")), headerRow, 3, 1, 3);
    const int firstRow = headerRow + 1;

    const QStringList groups = numbers(kLastGroup);
    const QStringList addresses = numbers(kLastAddress);
    for (int i = 0; i < Lines; ++i) {
        const int n = i + 1;
        const int row = firstRow + i;
        const QString nr = QString::number(n);
        grid->addWidget(trv::ui::label(this, QStringLiteral("lblLine") + nr, nr), row, 0);
        cbeFunction[i] = box(this, QStringLiteral("cbeFunction") + nr, {});
        // The bus's function names, the same in every language.
        trv::ui::showsData(cbeFunction[i]);
        cbeFunction[i]->setMinimumWidth(120);
        cbeGr[i] = box(this, QStringLiteral("cbeGr") + nr, groups);
        cbeAd[i] = box(this, QStringLiteral("cbeAd") + nr, addresses);
        cbChk[i] = trv::ui::checkBox(this, QStringLiteral("cbChk") + nr);
        btnSend[i] = trv::ui::button(this, QStringLiteral("btnSend") + nr, QStringLiteral("->"),
                                     QStringLiteral("Stuur deze regel op de bus, ZONDER rekening te houden met de checkbox"));
        btnSend[i]->setFixedWidth(36);
        grid->addWidget(cbeFunction[i], row, 1);
        grid->addWidget(cbeGr[i], row, 2);
        grid->addWidget(cbeAd[i], row, 3);
        grid->addWidget(cbChk[i], row, 4);
        grid->addWidget(btnSend[i], row, 5);
        // The 1-based line number is captured by value, so each button keeps its own n after the
        // loop has moved on.
        connect(btnSend[i], &QPushButton::clicked, this, [this, n] { btnSendClick(n); });
    }
    for (int p = 0; p < Lines / 2; ++p) {
        const int n = 2 * p + 1;
        QPushButton *b = trv::ui::button(this, QStringLiteral("btnSend%1_%2").arg(n).arg(n + 1), QStringLiteral("-> 2"),
                                         QStringLiteral("Stuur regel %1 en %2 op de bus").arg(n).arg(n + 1));
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        grid->addWidget(b, firstRow + n - 1, 6, 2, 1);
        btnSendPair[p] = b;
        connect(b, &QPushButton::clicked, this, [this, n] { btnSendGroupClick(n, 2); });
    }
    for (int t = 0; t < Lines / 3; ++t) {
        const int n = 3 * t + 1;
        QPushButton *b = trv::ui::button(this, QStringLiteral("btnSend%1_%2").arg(n).arg(n + 2), QStringLiteral("-> 3"),
                                         QStringLiteral("Stuur regel %1 tot %2 op de bus").arg(n).arg(n + 2));
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        grid->addWidget(b, firstRow + n - 1, 7, 3, 1);
        btnSendThree[t] = b;
        connect(b, &QPushButton::clicked, this, [this, n] { btnSendGroupClick(n, 3); });
    }
    const int footRow = firstRow + Lines;
    cbAll = trv::ui::checkBox(this, QStringLiteral("cbAll"), QStringLiteral("All"));
    btnSendLines = trv::ui::button(this, QStringLiteral("btnSendLines"), QStringLiteral("Verstuur de geselecteerde lijnen"),
                                   QStringLiteral("Stuur alle geselecteerde regels op de bus"));
    grid->addWidget(cbAll, footRow, 4, 1, 4);
    grid->addWidget(btnSendLines, footRow + 1, 1, 1, 7);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 1);

    connect(cbAll, &QCheckBox::toggled, this, [this] { cbAllChange(); });
    connect(btnSendLines, &QPushButton::clicked, this, [this] { btnSendLinesClick(); });
}

void TframeTestStrings::CreateTheFrame()
{
    // The settings come first, since fillLine reads them below. When opening or loading throws,
    // the error is logged and the boxes are still filled from what the settings then hold.
    try {
        TestStringSettings::OpenIniFile();
        TestStringSettings::LoadSettings();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TframeTestStrings.CreateTheFrame"), e);
    }
    const QStringList functions = ZavCStuff::instance().FunctionList;
    for (int i = 0; i < Lines; ++i) {
        // Emptied first, so that a second call does not list the functions twice and shift their
        // positions.
        cbeFunction[i]->clear();
        cbeFunction[i]->addItems(functions);
        fillLine(i + 1);
    }
}

void TframeTestStrings::fillLine(int n)
{
    const int i = n - 1;
    showValue(cbeFunction[i], TestStringSettings::F(n), false);
    showValue(cbeGr[i], TestStringSettings::Gr(n), true);
    showValue(cbeAd[i], TestStringSettings::Ad(n), true);
    cbChk[i]->setChecked(TestStringSettings::Ck(n));
}

void TframeTestStrings::DestroyTheFrame()
{
    TestStringSettings::CloseIniFile();
}

// An item counts before a number, and its position is returned; the comparison ignores case. "07"
// in the group box matches no item but reads as the number 7, whereas "16" there exceeds last and
// gives nullopt, as does an empty text that matches no item.
std::optional<int> TframeTestStrings::BoxValue(const QComboBox *box, int last)
{
    const QString text = box->currentText().trimmed();
    const int item = box->findText(text, Qt::MatchFixedString);
    if (item >= 0)
        return item;
    bool ok = false;
    const int typed = text.toInt(&ok);
    if (ok && typed >= 0 && typed <= last)
        return typed;
    return std::nullopt;
}

// Function 3 and group 5 give the high byte 3 x 16 + 5 = 53. Without a bus connection the word is
// dropped silently.
void TframeTestStrings::SendWord(int A, int F, int G)
{
    if (dmBusConnection)
        dmBusConnection->SendData(A, F * 16 + G, false);
}

// The line goes out only when all three boxes have a value. Saving does not depend on that: a
// refused line is written as well, so the installer finds the typed text's number again.
bool TframeTestStrings::SendLine(int n, bool save)
{
    const int i = n - 1;
    const std::optional<int> ad = BoxValue(cbeAd[i], kLastAddress);
    const std::optional<int> fct = BoxValue(cbeFunction[i], kLastFunction);
    const std::optional<int> gr = BoxValue(cbeGr[i], kLastGroup);
    const bool valid = ad && fct && gr;
    if (valid)
        SendWord(*ad, *fct, *gr);
    else
        trv::prompts().message(QStringLiteral("Regel %1: ongeldige waarde").arg(n), trv::PromptKind::Warning);
    if (save)
        SaveLines();
    return valid;
}

void TframeTestStrings::SaveLines()
{
    // Key by key through the setters, so the file is written as it goes.
    try {
        for (int n = 1; n <= Lines; ++n) {
            const int i = n - 1;
            // A function without a value is stored as -1, which showValue turns back into an empty
            // choice.
            TestStringSettings::SetF(n, BoxValue(cbeFunction[i], kLastFunction).value_or(-1));
            bool ok = false;
            // Group and address are stored as typed, without a range check: 300 is kept and shown
            // again, and still refused when sent. Text that is not a number becomes 0.
            const int gr = cbeGr[i]->currentText().trimmed().toInt(&ok);
            TestStringSettings::SetGr(n, ok ? gr : 0);
            const int ad = cbeAd[i]->currentText().trimmed().toInt(&ok);
            TestStringSettings::SetAd(n, ok ? ad : 0);
            TestStringSettings::SetCk(n, cbChk[i]->isChecked());
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TframeTestStrings.SaveLines"), e);
    }
}

void TframeTestStrings::btnSendClick(int n)
{
    SendLine(n, true);
}

void TframeTestStrings::btnSendGroupClick(int first, int count)
{
    for (int n = first; n < first + count; ++n)
        SendLine(n, n == first + count - 1);
}

void TframeTestStrings::btnSendLinesClick()
{
    for (int n = 1; n <= Lines; ++n)
        if (cbChk[n - 1]->isChecked())
            SendLine(n, false);
    // Saves once after the whole selection, and also when no line was ticked.
    SaveLines();
}

void TframeTestStrings::cbAllChange()
{
    // Changes the ticks on screen only; they reach the settings with the next save.
    for (QCheckBox *c : cbChk)
        c->setChecked(cbAll->isChecked());
}
