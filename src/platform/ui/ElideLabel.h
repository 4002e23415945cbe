#pragma once
// A one-line label that shows as much of its text as its width allows and
// ends it with "…" when the text is longer; the whole text is its tool tip
// then. It never asks for the width of its whole text, so a long name (a
// member named with 100 characters, a project folder of 250) does not widen
// the window that shows it. text() is the whole text. Window thread only.
//
//   auto *lblName = new trv::ui::ElideLabel(card, "lblDescription");
//   lblName->setText(member.name);
#include <QLabel>
#include <QString>

namespace trv::ui {

class ElideLabel : public QLabel {
public:
    explicit ElideLabel(QWidget *parent = nullptr, const QString &name = QString());

    // The whole text (text() is the same; kept for the callers that say so).
    void setFullText(const QString &text) { setText(text); }
    QString fullText() const { return text(); }
    // Whether the text is shown cut short now.
    bool Elided() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace trv::ui
