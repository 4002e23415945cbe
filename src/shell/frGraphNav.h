#pragma once
// The drawing navigation on the main window's navigation page
// (tiNavigationScreens): three pages of pictures (tcNavScreens) through
// which the window's Back and Next buttons slide. Made once by the main
// window's creation handler; its set-up and activation have nothing to do.
// Window thread only.
#include <QWidget>

class QStackedWidget;

class TframeGraphNav : public QWidget {
public:
    explicit TframeGraphNav(QWidget *owner);

    void CreateTheFrame() {}
    void ActivateTheFrame() {}

    QStackedWidget *tcNavScreens = nullptr;
};
