#pragma once
// "About": the program's name, platform, build and date, the maker's
// contact details and the credit for the icon set. Always shown modal.
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

class TAbout : public QWidget {
    Q_OBJECT
public:
    explicit TAbout(QWidget *parent = nullptr);

    // The maker's contact details; an empty one is not shown.
    static inline QString MakerName = QStringLiteral("Korvanel");
    static inline QString MakerAddress;
    static inline QString MakerPhone;
    static inline QString MakerMail = QStringLiteral("info@korvanel.be");
    static inline QString IconSite = QStringLiteral("https://icons8.com");
    // The file whose date is shown; empty: the running program.
    static inline QString ProgramFile;

    void FormCreate();
    void FormShow();

    QLabel *lblAppName = nullptr, *lblPlatform = nullptr, *lblAppVersion = nullptr, *lblAppDate = nullptr,
           *imgLogo = nullptr, *lblWeb = nullptr, *lblCredit = nullptr;
    QPushButton *btnClose = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
};
