#include "editors/StoredTextBox.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace {

// The window a box stands on closing (the main window ended through its
// menu, which ends the program at once, before any box loses its focus or
// is hidden): what was typed in its boxes is stored first. One filter on
// the application for every box.
class TCloseCommitter : public QObject {
public:
    static TCloseCommitter &instance()
    {
        static TCloseCommitter *c = [] {
            auto *f = new TCloseCommitter(qApp);
            qApp->installEventFilter(f);
            return f;
        }();
        return *c;
    }
    void add(TStoredTextBox *box) { m_boxes.emplace_back(box); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Close || !watched->isWidgetType() || !static_cast<QWidget *>(watched)->isWindow())
            return false;
        std::erase_if(m_boxes, [](const QPointer<TStoredTextBox> &b) { return b.isNull(); });
        const std::vector<QPointer<TStoredTextBox>> boxes = m_boxes; // a store may make or drop boxes
        for (const QPointer<TStoredTextBox> &b : boxes)
            if (b && b->Box() && b->Box()->window() == watched)
                b->Commit();
        return false;
    }

private:
    using QObject::QObject;
    std::vector<QPointer<TStoredTextBox>> m_boxes;
};

} // namespace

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
    if (qApp)
        TCloseCommitter::instance().add(this);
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
