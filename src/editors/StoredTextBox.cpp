#include "editors/StoredTextBox.h"

#include <QEvent>
#include <QLineEdit>

QValidator::State TLatin1Validator::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos);
    return IsLatin1(input) ? Acceptable : Invalid;
}

bool TLatin1Validator::IsLatin1(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

TStoredTextBox::TStoredTextBox(QLineEdit *box, const bool &loading, std::function<void(const QString &)> store, int maxLength)
    : QObject(box), m_box(box), m_loading(loading), m_store(std::move(store))
{
    box->setValidator(new TLatin1Validator(box));
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    // Typing marks the box modified; a text the editor sets clears the mark.
    connect(box, &QLineEdit::textChanged, this, [this](const QString &t) { changed(t); });
    connect(box, &QLineEdit::returnPressed, this, [this] { Commit(); });
    box->installEventFilter(this);
}

void TStoredTextBox::changed(const QString &text)
{
    if (m_box->isModified()) {
        m_typed = true; // stored on Enter or on leaving the box
        return;
    }
    if (m_muted)
        return;
    m_typed = false;
    if (!m_loading)
        store(text);
}

void TStoredTextBox::Commit()
{
    if (!m_typed || !m_box)
        return;
    m_typed = false;
    if (!m_loading)
        store(m_box->text());
}

void TStoredTextBox::Set(const QString &text)
{
    Show(text);
    if (m_box && !m_loading)
        store(m_box->text());
}

void TStoredTextBox::Show(const QString &text)
{
    if (!m_box)
        return;
    m_muted = true;
    m_box->setText(text);
    m_muted = false;
    m_typed = false;
}

void TStoredTextBox::store(const QString &text)
{
    if (m_store)
        m_store(text);
}

bool TStoredTextBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box && (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide))
        Commit();
    return QObject::eventFilter(watched, event);
}
