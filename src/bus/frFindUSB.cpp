/*
 * Lists the serial ports the finder reports and asks them one by one whether the bus interface is
 * behind them. USB_ENQ_Counter is the row being asked. Each port takes the same round: close,
 * pause on tiPause, open and send one byte, then go to the next row on a matching reply or when
 * tiENQ runs out. Timers and port signals drive the round, and m_probing tells late ones that it
 * has ended. stopProbe() must run before the list is refilled or the port name is handed on.
 */
#include "bus/frFindUSB.h"

#include "bus/TRV_BusConnection.h"
#include "bus/TRV_FindServers.h"
#include "bus/BusEndpoint.h"
#include "data/DataMod.h"
#include "data/uKVSXEAppIniSettings.h"
#include "data/uOpenDataSets.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr char kFindUSBEnq = 0x05;
// A reply counts when it begins with these two bytes; whatever follows them is ignored.
const QByteArray kAnswer("\x06\xF9", 2);

// A port tile: a rounded square with a plug; the interface's one in the
// accent green with a tick.
QPixmap portPicture(bool answered)
{
    // Equal to the icon size set on lvUSB.
    const int s = 48;
    QPixmap pm(s, s);
    // A new QPixmap holds undefined pixels, which would show in the corners outside the rounded
    // square.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(answered ? QColor(0x00, 0xA5, 0x7D) : QColor(0x70, 0x70, 0x70));
    p.drawRoundedRect(QRectF(2, 2, s - 4, s - 4), 7, 7);
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The plug: a body, two contacts and the cable.
    p.drawRoundedRect(QRectF(15, 10, 18, 13), 2, 2);
    p.drawLine(QPointF(20, 14), QPointF(20, 17));
    p.drawLine(QPointF(28, 14), QPointF(28, 17));
    p.drawLine(QPointF(24, 23), QPointF(24, 38));
    if (answered) {
        QPainterPath tick;
        tick.moveTo(30, 33);
        tick.lineTo(34, 37);
        tick.lineTo(41, 28);
        p.drawPath(tick);
    }
    QFont f = p.font();
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(2, 36, 20, 10), Qt::AlignCenter, QStringLiteral("USB"));
    return pm;
}

// Draws an item's tag text at the right end of its row.
class TagDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class draws the row first, so the tag ends up on top of it.
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(p, option, index);
        const QString tag = index.data(TframeFindUSB::TagRole).toString();
        if (tag.isEmpty())
            return;
        // The painter is shared with the rest of the view, so font and pen must be put back.
        p->save();
        QFont f = option.font;
        f.setBold(true);
        p->setFont(f);
        p->setPen(option.state.testFlag(QStyle::State_Selected) ? option.palette.highlightedText().color()
                                                                 : QColor(0x00, 0x85, 0x65));
        p->drawText(option.rect.adjusted(0, 0, -10, 0), Qt::AlignRight | Qt::AlignVCenter, tag);
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // At least 52 leaves 2 pixels above and below the icon: 2 + 48 + 2.
        s.setHeight(qMax(s.height(), 52));
        return s;
    }
};

} // namespace

TframeFindUSB::TframeFindUSB(QWidget *parent, ZavFindServers *finder) : QWidget(parent), m_finder(finder)
{
    setObjectName(QStringLiteral("frameFindUSB"));
    auto *root = new QVBoxLayout(this);

    lvUSB = new QListWidget(this);
    lvUSB->setObjectName(QStringLiteral("lvUSB"));
    lvUSB->setIconSize(QSize(48, 48));
    // A view does not take ownership of its delegate; the parent argument is what gets it deleted.
    lvUSB->setItemDelegate(new TagDelegate(lvUSB));
    root->addWidget(lvUSB, 1);

    auto *row = new QHBoxLayout();
    cbUseCom = new QCheckBox(QStringLiteral("Gebruik USB (Compoort)"), this);
    cbUseCom->setObjectName(QStringLiteral("cbUseCom"));
    edComport = new QLineEdit(this);
    edComport->setObjectName(QStringLiteral("edComport"));
    btnGetUSB = new QPushButton(QStringLiteral("Zoek"), this);
    btnGetUSB->setObjectName(QStringLiteral("btnGetUSB"));
    btnGetUSB->setToolTip(QStringLiteral("Zoek usb modules opnieuw"));
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    row->addWidget(cbUseCom);
    row->addWidget(edComport, 1);
    row->addWidget(btnGetUSB);
    row->addWidget(btnOk);
    root->addLayout(row);

    // These two labels hold the pictures from which the list icons are made. CreateTheFrame()
    // hides them.
    imgUSB = new QLabel(this);
    imgUSB->setObjectName(QStringLiteral("imgUSB"));
    imgUSB->setPixmap(portPicture(false));
    imgUSB_PP = new QLabel(this);
    imgUSB_PP->setObjectName(QStringLiteral("imgUSB_PP"));
    imgUSB_PP->setPixmap(portPicture(true));
    root->addWidget(imgUSB);
    root->addWidget(imgUSB_PP);

    ComPort1 = new QSerialPort(this);
    ComPort1->setObjectName(QStringLiteral("ComPort1"));
    tiENQ = new trv::Timer(this);
    tiENQ->setObjectName(QStringLiteral("tiENQ"));
    tiENQ->setSingleShot(true);
    tiENQ->setInterval(AnswerTimeoutMs);
    tiENQ->onTimeout = [this] { tiENQTimer(); };
    tiPause = new trv::Timer(this);
    tiPause->setObjectName(QStringLiteral("tiPause"));
    tiPause->setSingleShot(true);
    tiPause->setInterval(PauseMs);
    tiPause->onTimeout = [this] { openAndAsk(); };

    connect(ComPort1, &QSerialPort::readyRead, this, &TframeFindUSB::ComPort1RxChar);
    connect(ComPort1, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        // A device that vanishes while it is asked: close it at once; the
        // time-out moves on to the next port.
        if (e != QSerialPort::ResourceError || !m_probing)
            return;
        // The close is queued so that the port is not closed inside its own signal. The number
        // taken here makes it do nothing if that probe was stopped or restarted in the meantime.
        const quint64 g = m_generation;
        QMetaObject::invokeMethod(
            this,
            [this, g] {
                if (g == m_generation)
                    closePort();
            },
            Qt::QueuedConnection);
    });
    connect(btnGetUSB, &QPushButton::clicked, this, [this] { btnGetUSBClick(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(lvUSB, &QListWidget::itemClicked, this, [this](QListWidgetItem *i) { lvUSBItemClick(i); });
}

// The port and the timers are children, deleted only in the base destructor. They call back into
// this object, so they are silenced while its members still exist.
TframeFindUSB::~TframeFindUSB()
{
    ++m_generation;
    tiENQ->stop();
    tiPause->stop();
    closePort();
}

// A finder given to the constructor goes before the global one. The result can be null;
// listPorts() then finds no ports.
ZavFindServers *TframeFindUSB::finder() const
{
    return m_finder ? m_finder : dmFindServers;
}

void TframeFindUSB::CreateTheFrame()
{
    imgUSB->setVisible(false);
    imgUSB_PP->setVisible(false);
}

// Shows the stored settings and starts a probe at once, without waiting for the search button.
void TframeFindUSB::ActivateTheFrame()
{
    cbUseCom->setChecked(TKVSXEAppIniSettings::ConnUSB());
    edComport->setText(TKVSXEAppIniSettings::ConnUSBName());
    listPorts();
}

void TframeFindUSB::btnGetUSBClick()
{
    listPorts();
}

void TframeFindUSB::listPorts()
{
    // Comes first because a running probe refers to rows of the list cleared below. It also
    // enables btnGetUSB, so the disabling has to follow it.
    stopProbe();
    btnGetUSB->setEnabled(false);
    lvUSB->clear();
    QStringList ports;
    if (ZavFindServers *f = finder()) {
        f->Search4USB();
        ports = f->USBList;
    }
    for (const QString &port : ports) {
        // The parent argument already adds the item to the list. Its text is the port name that
        // openAndAsk() reads back, and row order is probe order.
        auto *item = new QListWidgetItem(QIcon(imgUSB->pixmap()), port, lvUSB);
        item->setData(TagRole, QString());
    }
    if (lvUSB->count() == 0) {
        btnGetUSB->setEnabled(true);
        return;
    }
    m_probing = true;
    USB_ENQ_Counter = 0;
    GetUSBData();
}

// Can be called whether or not the port is open. The error is cleared so that one port's failure
// is not carried over to the next.
void TframeFindUSB::closePort()
{
    if (ComPort1->isOpen())
        ComPort1->close();
    ComPort1->clearError();
}

// Starts the round for the current row and returns at once; openAndAsk() continues when tiPause
// fires.
void TframeFindUSB::GetUSBData()
{
    try {
        closePort();
        // The interface needs a moment after its port was closed.
        tiPause->start(PauseMs);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TframeFindUSB.GetUSBData"), e);
    }
}

void TframeFindUSB::openAndAsk()
{
    // Ends quietly when the probe was stopped or the row no longer exists.
    if (!m_probing || USB_ENQ_Counter < 0 || USB_ENQ_Counter >= lvUSB->count())
        return;
    try {
        USB_ACK_Buffer.clear();
        const QString device = lvUSB->item(USB_ENQ_Counter)->text();
        // Started before the port is opened, because the early return below relies on it: without
        // a running time-out a port that fails to open would stall the probe.
        tiENQ->start(AnswerTimeoutMs);
        // A port that will not open or take the byte is not reported to the
        // user: its time-out moves the probe on. Permission refused is an
        // error worth the log (it names the dialout group).
        QString text, detail;
        if (!ZavBusConnection::OpenInterfacePort(*ComPort1, device, &text, &detail)) {
            // The choice of log level hangs on this word in the message from OpenInterfacePort(),
            // so a change of that text changes the level.
            if (text.contains(QLatin1String("dialout")))
                trv::logError(QStringLiteral("TframeFindUSB.GetUSBData"), text);
            else
                trv::logInfo(QStringLiteral("TframeFindUSB.GetUSBData: ") + text + QStringLiteral(" (") + detail
                             + QLatin1Char(')'));
            return;
        }
        // write() returns the number of bytes it accepted, or -1 on an error.
        if (ComPort1->write(QByteArray(1, kFindUSBEnq)) != 1)
            trv::logInfo(QStringLiteral("TframeFindUSB.GetUSBData: cannot write to %1: %2")
                             .arg(device, ComPort1->errorString()));
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TframeFindUSB.GetUSBData"), e);
    }
}

// Collects the reply, which may come in pieces: with only 0x06 in the buffer it waits, and 0xF9 in
// a later call completes the match. A reply that starts with another byte never matches, and the
// time-out moves on.
void TframeFindUSB::ComPort1RxChar()
{
    const QByteArray bytes = ComPort1->readAll();
    // Bytes that arrive outside the question's time are read but dropped, so they cannot mark a
    // port.
    if (!m_probing || !tiENQ->isActive())
        return;
    USB_ACK_Buffer.append(bytes);
    if (USB_ACK_Buffer.size() < 2 || !USB_ACK_Buffer.startsWith(kAnswer))
        return;
    trv::logInfo(QStringLiteral("USB_ENQ_Counter:") + QString::number(USB_ENQ_Counter));
    if (QListWidgetItem *item = lvUSB->item(USB_ENQ_Counter)) {
        item->setIcon(QIcon(imgUSB_PP->pixmap()));
        item->setData(TagRole, KorvanelTag());
    }
    // Left running, the time-out could fire during the next port's pause and skip that port.
    tiENQ->stop();
    nextPort();
}

void TframeFindUSB::tiENQTimer()
{
    tiENQ->stop();
    nextPort();
}

// With 3 ports the counter runs 0, 1, 2; at 3 the probe ends and the search button comes back.
void TframeFindUSB::nextPort()
{
    ++USB_ENQ_Counter;
    if (USB_ENQ_Counter < lvUSB->count()) {
        GetUSBData();
        return;
    }
    stopProbe();
}

// Ends a probe at any point and may be called when none is running. The new generation number
// cancels a queued close.
void TframeFindUSB::stopProbe()
{
    ++m_generation;
    m_probing = false;
    tiENQ->stop();
    tiPause->stop();
    closePort();
    btnGetUSB->setEnabled(true);
}

// Copies only a tagged port into the settings fields. The tag is set when a reply matches, so a
// port whose turn has not come is refused as well.
void TframeFindUSB::lvUSBItemClick(QListWidgetItem *item)
{
    if (!item)
        return;
    if (item->data(TagRole).toString() != KorvanelTag()) {
        trv::prompts().message(QStringLiteral("De geselecteerde poort is GEEN Korvanel USB"));
        return;
    }
    edComport->setText(item->text());
    cbUseCom->setChecked(true);
}

void TframeFindUSB::btnOkClick()
{
    // The probe ends here: it must not open the port the bus link is about
    // to use.
    stopProbe();
    // Settings and project are handled in separate blocks: an error in one is logged and does not
    // keep the other from running or the form from closing.
    try {
        TKVSXEAppIniSettings::SetConnUSB_PP(true);
        TKVSXEAppIniSettings::SetConnUSBName(edComport->text());
        TKVSXEAppIniSettings::SetConnUSB(cbUseCom->isChecked());
        // Switched off whether or not the USB box is ticked.
        TKVSXEAppIniSettings::SetUseLocalIP(false);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TframeFindUSB.btnOkClick/Settings"), e);
    }
    try {
        TBusEndpointDataKVS project;
        // The project dataset is opened only when it is closed and LocalConnected() says yes, and
        // this happens before the project's LAN/WAN data is cleared.
        if (DataModuleKVS && !DataModuleKVS->cdsProjS->active() && project.LocalConnected())
            TOpenDataSets::ProjSOpen();
        project.ClearProjectLanWan();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TframeFindUSB.btnOkClick/PROJS"), e);
    }
    // An optional callback, called last so that no member is used after it.
    if (CloseTheForm)
        CloseTheForm();
}
