#pragma once
// "HardwareVersions": the module types of the bus with their description,
// the address a new module answers at in factory state and the firmware
// version that is current, the picture of the selected type, and the
// weekday, date and time, refreshed every second.
#include <QString>
#include <QWidget>
#include <vector>

class QLabel;
class QListWidget;
namespace trv {
class Timer;
}

class THardwareVersions : public QWidget {
    Q_OBJECT
public:
    explicit THardwareVersions(QWidget *parent = nullptr);

    struct Item {
        QString text;
        QString factoryAddress;
        QString version;
        QString picture;
    };
    // The fixed list, in its order.
    static const std::vector<Item> &Items();
    // "Fabrieksadres: x,  Huidige versie: y", in the language of the screens.
    static QString DetailText(const Item &item);
    // The row's text: the type code as it is, its description in the
    // language of the screens ("QSX - Statusmodul").
    static QString ShownText(const Item &item);
    // The Dutch weekday name, Monday (1) to Sunday (7).
    static QString DutchDayName(int dayOfWeek);

    void FormShow();
    void lvMembersItemClick();
    void tiNowTimer();

    QListWidget *lvMembers = nullptr;
    QLabel *lblDay = nullptr, *lblDate = nullptr, *lblTime = nullptr, *Image1 = nullptr, *Glyph1 = nullptr;
    trv::Timer *tiNow = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
};
