#pragma once
// The USB page of the settings: lists the computer's serial ports, asks each
// in turn whether the USB bus interface sits behind it, and stores the port
// the installer picks.
//
// The probe of one port: close the port, pause 200 ms, open it at 9600 8N1
// with DTR and RTS off, write ENQ (05) and collect what comes back until it
// begins with ACK (06) and F9, or until tiENQ (1000 ms) runs out; then the
// next port. One port at a time, on the window thread, driven by the port's
// readyRead and by trv::Timer, so nothing waits and tests run on a
// ManualClock.
#include "platform/core/Clock.h"

#include <QByteArray>
#include <QSerialPort>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class ZavFindServers;

class TframeFindUSB : public QWidget {
    Q_OBJECT
public:
    // finder: the module whose Search4USB lists the ports (dmFindServers
    // when null).
    explicit TframeFindUSB(QWidget *parent = nullptr, ZavFindServers *finder = nullptr);
    ~TframeFindUSB() override;

    // The tag text of an item that answered; the item's tag is kept in TagRole.
    static constexpr int TagRole = Qt::UserRole + 1;
    static QString KorvanelTag() { return QStringLiteral("Korvanel"); }
    static constexpr int PauseMs = 200;
    static constexpr int AnswerTimeoutMs = 1000;

    void CreateTheFrame();
    // Loads the stored choice, then lists and probes the ports.
    void ActivateTheFrame();
    // Lists the ports and probes them again.
    void btnGetUSBClick();
    void lvUSBItemClick(QListWidgetItem *item);
    // Stores the choice (application settings and the project row) and
    // runs CloseTheForm.
    void btnOkClick();

    // Run by btnOk after storing: the settings form's closing step.
    std::function<void()> CloseTheForm;

    // A probe is running (btnGetUSB is disabled meanwhile).
    bool Probing() const { return m_probing; }

    // ---- controls ----
    QListWidget *lvUSB = nullptr;
    QLineEdit *edComport = nullptr;
    QCheckBox *cbUseCom = nullptr;
    QPushButton *btnGetUSB = nullptr;
    QPushButton *btnOk = nullptr;
    QLabel *imgUSB = nullptr;    // picture source: a port that has not answered
    QLabel *imgUSB_PP = nullptr; // picture source: a port with the interface
    QSerialPort *ComPort1 = nullptr;
    trv::Timer *tiENQ = nullptr;
    trv::Timer *tiPause = nullptr;

    QByteArray USB_ACK_Buffer;
    int USB_ENQ_Counter = 0;

private:
    ZavFindServers *finder() const;
    void listPorts();
    void GetUSBData();
    void openAndAsk();
    void ComPort1RxChar();
    void tiENQTimer();
    void nextPort();
    void stopProbe();
    void closePort();

    ZavFindServers *m_finder;
    bool m_probing = false;
    // Bumped whenever a probe starts or stops, so that a late event of an
    // earlier probe changes nothing.
    quint64 m_generation = 0;
};
