#pragma once
// The text boxes of the display editors, whose texts the module shows. A
// box's text is stored (saved and programmed by the editor's store step)
// when the installer confirms it with Enter, when he leaves the box, and
// when the editor itself puts a text in the box; never while the editor
// fills its controls (Loading), and once per change: Enter and then
// leaving the box store once. The modules take the low eight bits of each
// character, so only Latin-1 characters can be typed or pasted.
//
//   textBox = new TStoredTextBox(edText, Loading, [this](const QString &t) { SaveText(...); }, 16);
//   edText->setText(name);   // unless Loading: stored once, when the text changed
//   textBox->Set(name);      // stored once, changed or not
//
// Window thread only.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QValidator>
#include <functional>

class QLineEdit;

// Accepts a text whose characters all lie in Latin-1 (code 0 to 255).
class TLatin1Validator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
    static bool IsLatin1(const QString &text);
};

class TStoredTextBox : public QObject {
public:
    // maxLength > 0 limits the box to that many characters.
    TStoredTextBox(QLineEdit *box, const bool &loading, std::function<void(const QString &)> store, int maxLength = 0);

    QLineEdit *Box() const { return m_box; }
    // Stores what was typed and is not stored yet (Enter and leaving the
    // box call it; an editor calls it before it leaves the page).
    void Commit();
    // Puts text in the box and stores it once (unless Loading), whether it
    // changed or not.
    void Set(const QString &text);
    // Puts text in the box without storing it (the editor stored and sent it
    // its own way).
    void Show(const QString &text);
    // Typed and not stored yet.
    bool Pending() const { return m_typed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void changed(const QString &text);
    void store(const QString &text);

    QPointer<QLineEdit> m_box;
    const bool &m_loading;
    std::function<void(const QString &)> m_store;
    bool m_typed = false;
    bool m_muted = false;
};
