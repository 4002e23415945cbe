#pragma once
// A page of a page control (QStackedWidget) that, while it is not the page
// shown, answers size questions as an empty page would.
//
// A page control answers with the largest of all its pages, shown or not,
// and asks each of them again whenever its parent lays out (another page
// shown, the window resized, a child changed): every editor opened so far
// then lays out its text again (a word-wrapped label answers a height for
// each width asked). Made of these pages, the control's answers are the
// shown page's, as if it held that page alone; a page's look when shown is
// unchanged, since the control gets the room the shown page asks for.
//
// A page hidden by the page control (any page but the current one) answers
// a size hint and a minimum size hint of nothing and no height for a
// width; its own minimum and maximum sizes, if set, still count. Shown
// again, it answers as any widget does, and the page control lays out anew
// as it does for any page change.
//
// A resting page also keeps its updates off: a page control turns its own
// updates off and on again around every page change, and Qt walks every
// control of every page for each; a page whose updates are off by itself is
// passed over, with all it holds. Shown again, its updates come back on
// with its page control's. Window thread only.
#include <QWidget>

namespace trv::ui {

class StackPage : public QWidget {
public:
    explicit StackPage(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;
    void setVisible(bool visible) override;

private:
    // Hidden as a page control hides the pages it does not show.
    bool resting() const { return isHidden(); }
};

} // namespace trv::ui
