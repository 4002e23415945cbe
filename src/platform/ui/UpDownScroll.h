#pragma once
// A scroll area for a page whose contents may be taller than the window
// leaves it: it scrolls up and down, never sideways. It asks the window
// for the width its contents need at the least (so nothing of them lies
// behind a scroll bar at the bottom) and for hardly any height, so a tall
// page (an editor with many codes) scrolls inside its own place instead of
// making the window taller than a screen with a title bar and a panel.
// It follows its contents when they ask for other room. Window thread only.
//
//   auto *scroll = new trv::ui::UpDownScroll(holder, "scrModules");
//   scroll->setWidget(pages);
#include <QScrollArea>

namespace trv::ui {

class UpDownScroll : public QScrollArea {
public:
    explicit UpDownScroll(QWidget *parent = nullptr, const QString &name = QString());

    // Takes the contents (as QScrollArea::setWidget) and follows their size.
    void setContents(QWidget *contents);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The width of the contents at the least, and of what lies round them.
    int contentsWidth(bool least) const;
};

} // namespace trv::ui
