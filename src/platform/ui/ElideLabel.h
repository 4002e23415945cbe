#pragma once
// A one-line label that shows as much of its text as its width allows and
// ends it with "…" when the text is longer; the whole text is its tool tip.
// It never asks for the width of its whole text, so a long name (a member
// named with 100 characters) does not widen the window that shows it.
// Window thread only.
//
//   auto *lblName = new trv::ui::ElideLabel(card, "lblDescription");
//   lblName->setFullText(member.name);
#include <QLabel>
#include <QString>

namespace trv::ui {

class ElideLabel : public QLabel {
public:
    explicit ElideLabel(QWidget *parent = nullptr, const QString &name = QString());

    // The whole text; text() is what is shown.
    void setFullText(const QString &text);
    QString fullText() const { return m_full; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();
    QString m_full;
};

} // namespace trv::ui
