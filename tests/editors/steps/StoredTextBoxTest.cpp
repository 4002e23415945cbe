// The display editors' text boxes: when a text is stored, and which
// characters a box takes.
#include "editors/StoredTextBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <functional>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct TBoxWindow {
    QWidget window;
    QLineEdit *box = new QLineEdit(&window);
    QPushButton *other = new QPushButton(&window);
    bool loading = false;
    QStringList stored;
    TStoredTextBox *text = nullptr;

    explicit TBoxWindow(int maxLength = 16)
    {
        auto *l = new QVBoxLayout(&window);
        l->addWidget(box);
        l->addWidget(other);
        text = new TStoredTextBox(box, loading, [this](const QString &t) { stored << t; }, maxLength);
        window.show();
        QApplication::setActiveWindow(&window);
        box->setFocus();
    }
};

// Types text as a keyboard does, one character a key press (any character,
// not only those with a key of their own).
void typeText(QLineEdit *box, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
    }
}

} // namespace

TEST(StoredTextBox, StoresOnEnterOnLeavingAndWhenCodeSetsTheTextOncePerChange)
{
    TBoxWindow w;
    QTest::keyClicks(w.box, QStringLiteral("Keuken"));
    EXPECT_TRUE(w.stored.isEmpty());
    QTest::keyClick(w.box, Qt::Key_Return);
    EXPECT_EQ(w.stored, QStringList{QStringLiteral("Keuken")});
    // Leaving after Enter: nothing more.
    w.other->setFocus();
    EXPECT_EQ(w.stored.size(), 1);
    // Typing, then leaving: stored once.
    w.box->setFocus();
    QTest::keyClicks(w.box, QStringLiteral(" 2"));
    w.other->setFocus();
    EXPECT_EQ(w.stored, (QStringList{QStringLiteral("Keuken"), QStringLiteral("Keuken 2")}));
    // The editor's own text: stored at once; the same text again changes nothing.
    w.box->setText(QStringLiteral("Hal"));
    w.box->setText(QStringLiteral("Hal"));
    EXPECT_EQ(w.stored.last(), QStringLiteral("Hal"));
    EXPECT_EQ(w.stored.size(), 3);
    // Set stores once whether or not the text changed; Show never.
    w.text->Set(QStringLiteral("Hal"));
    EXPECT_EQ(w.stored.size(), 4);
    w.text->Show(QStringLiteral("Bureau"));
    EXPECT_EQ(w.stored.size(), 4);
    EXPECT_EQ(w.box->text(), QStringLiteral("Bureau"));
    // A text typed and then hidden with its editor page is not lost.
    w.box->setFocus();
    QTest::keyClicks(w.box, QStringLiteral("!"));
    w.box->hide();
    EXPECT_EQ(w.stored.last(), QStringLiteral("Bureau!"));
}

TEST(StoredTextBox, NothingIsStoredWhileTheEditorFills)
{
    TBoxWindow w;
    w.loading = true;
    w.box->setText(QStringLiteral("Living"));
    w.text->Set(QStringLiteral("Living"));
    QTest::keyClicks(w.box, QStringLiteral("x"));
    QTest::keyClick(w.box, Qt::Key_Return);
    EXPECT_TRUE(w.stored.isEmpty());
    w.loading = false;
    w.box->setText(QStringLiteral("Tuin"));
    EXPECT_EQ(w.stored, QStringList{QStringLiteral("Tuin")});
}

TEST(StoredTextBox, TakesLatin1OnlyAndAtMostItsLength)
{
    TBoxWindow w(8);
    typeText(w.box, QString::fromUtf8("Caf\u00e9"));
    EXPECT_EQ(w.box->text(), QString::fromUtf8("Caf\u00e9"));
    // Outside Latin-1: refused while typing and when pasted.
    typeText(w.box, QString::fromUtf8("\u20ac"));
    w.box->insert(QString::fromUtf8("\u0141\u00f3d\u017a"));
    EXPECT_EQ(w.box->text(), QString::fromUtf8("Caf\u00e9"));
    QTest::keyClicks(w.box, QStringLiteral(" terras"));
    EXPECT_EQ(w.box->text(), QString::fromUtf8("Caf\u00e9 ter"));
    QTest::keyClick(w.box, Qt::Key_Return);
    EXPECT_EQ(w.stored, QStringList{QString::fromUtf8("Caf\u00e9 ter")});
    EXPECT_TRUE(TLatin1Validator::IsLatin1(QString::fromUtf8("\u00ff")));
    EXPECT_FALSE(TLatin1Validator::IsLatin1(QString::fromUtf8("\u0100")));
}

namespace {

// A window whose close ends the program at once, as the main window's
// does: what its close handler finds stored is all that is kept.
class TEndingWindow : public QWidget {
public:
    std::function<void()> onClose;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (onClose)
            onClose();
        event->ignore(); // nothing after it: the process would end here
    }
};

} // namespace

// The program ended through its menu closes the main window, which ends the
// process before a box loses its focus or is hidden: the text typed in the
// window's boxes is stored before the window's own close runs. Boxes of
// another window are not its to store.
TEST(StoredTextBox, AWindowThatClosesStoresWhatWasTypedInItFirst)
{
    const struct {
        const char *name;
        const char *typed;
        bool confirmed;
        bool inAnotherWindow;
        QStringList storedAtClose;
    } cases[] = {
        {"typed, not confirmed", "Woonkamer", false, false, {"Woonkamer"}},
        {"typed and confirmed", "Keuken", true, false, {"Keuken"}},
        {"nothing typed", "", false, false, {}},
        {"typed in another window", "Zolder", false, true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TEndingWindow window, other;
        auto *box = new QLineEdit(c.inAnotherWindow ? &other : &window);
        new QPushButton(&window);
        bool loading = false;
        QStringList stored;
        new TStoredTextBox(box, loading, [&stored](const QString &t) { stored << t; }, 16);
        QStringList atClose;
        bool closed = false;
        window.onClose = [&] {
            atClose = stored;
            closed = true;
        };
        window.show();
        other.show();
        QApplication::setActiveWindow(box->window());
        box->setFocus();
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        if (c.confirmed)
            QTest::keyClick(box, Qt::Key_Return);
        window.close();
        ASSERT_TRUE(closed);
        EXPECT_EQ(atClose, c.storedAtClose);
        other.onClose = nullptr;
    }
}
