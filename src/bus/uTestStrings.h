#pragma once
// The window of the test-string tool, "Send TestStrings": kept on top of
// the other windows, it holds the tool's frame in a scroll box. Made once
// and shown not modal. Window thread only.
//
// (The settings class of the same name lives in uTestStringsAppIniSettings.)
#include <QWidget>

class QScrollArea;
class TframeTestStrings;

class TTestStrings : public QWidget {
    Q_OBJECT
public:
    explicit TTestStrings(QWidget *parent = nullptr);
    ~TTestStrings() override;

    void FormCreate();
    void FormShow() {}
    void FormDestroy();
    void ShowWindow();

    QScrollArea *sbMain = nullptr;
    TframeTestStrings *frameTestStrings = nullptr;
};
