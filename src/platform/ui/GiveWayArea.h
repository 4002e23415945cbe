#pragma once
// A holder of one control that can give way to a panel beside it without
// squeezing what it holds.
//
// Normally it answers for its control (its size hint, its least size) and
// lays the control out over all of itself, as a layout would. While it
// gives way it asks its parent for no width at all, yet keeps laying the
// control out as wide as it was when it began to give way, and never
// narrower than the control's own least width: nothing
// in it is cut or wraps anew, its right part simply lies beyond the
// holder's edge, under whatever stands there (the main window's working
// area under the picker panel, which takes the width it asks for). Window
// thread only.
//
//   auto *work = new trv::ui::GiveWayArea(splitter);
//   work->setWidget(new QStackedWidget(work));
//   work->setGivingWay(true);   // the panel beside it opens
#include <QPointer>
#include <QWidget>

namespace trv::ui {

class GiveWayArea : public QWidget {
public:
    explicit GiveWayArea(QWidget *parent = nullptr);

    // The control held (made a child of this one).
    void setWidget(QWidget *widget);
    QWidget *widget() const { return m_widget; }

    void setGivingWay(bool giving);
    bool givingWay() const { return m_giving; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    // The least size the control asks for (its own minimum where set, else
    // its layout's), as a layout would honour it.
    QSize least() const;
    void place();

    QPointer<QWidget> m_widget;
    bool m_giving = false;
    int m_kept = 0; // the width it had when it began to give way
};

} // namespace trv::ui
