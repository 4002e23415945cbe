/*
 * Shows the four condition states a module reports and remembers them. The constructor builds the
 * icons in the off state, Show repaints them from one report, and Tag reads back what Show stored.
 * AskNextInChain stands apart: it marks the next question as asked and leaves it with the bus
 * link.
 */
#include "editors/ConditionStates.h"

#include "actions/LogicBlocks.h"
#include "bus/TRV_BusConnection.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

void AskNextInChain(TAskFlag &next, int request, const QString &where)
{
    next.Ask();
    if (!dmBusConnection) {
        trv::logError(where, QStringLiteral("no bus link for the question %1").arg(request));
        return;
    }
    // The number is stored before the switch that announces it; the other way round, the switch
    // could be seen on with the previous request's number.
    dmBusConnection->PendingRequest = request;
    dmBusConnection->PendingRequestOn = true;
}

TConditionLamps::TConditionLamps(QWidget *parent, const QString &flipHint) : QObject(parent)
{
    using trv::ui::label;
    imgOn = label(parent, QStringLiteral("imgOn"));
    imgOn->setPixmap(logic::LampPixmap(true));
    imgOn->hide();
    imgOff = label(parent, QStringLiteral("imgOff"));
    imgOff->setPixmap(logic::LampPixmap(false));
    imgOff->hide();
    for (int k = 1; k <= 4; ++k) {
        QPushButton *b = trv::ui::button(parent, QStringLiteral("imgOO%1").arg(k), QString(), flipHint);
        b->setFlat(true);
        b->setFixedSize(26, 22);
        b->setIcon(QIcon(imgOff->pixmap()));
        b->setProperty("tag", 0);
        imgOO[size_t(k - 1)] = b;
    }
    imgAndOut = label(parent, QStringLiteral("imgAndOut"));
    imgAndOut->setPixmap(imgOff->pixmap());
}

void TConditionLamps::Show(int bits)
{
    for (int k = 1; k <= 4; ++k) {
        const bool on = (bits >> (k - 1)) & 1;
        m_tags[size_t(k - 1)] = on ? 1 : 0;
        QPushButton *b = imgOO[size_t(k - 1)];
        b->setIcon(QIcon(on ? imgOn->pixmap() : imgOff->pixmap()));
        b->setProperty("tag", on ? 1 : 0);
    }
    // Bits 0x0B light icons 1, 2 and 4 and leave the output off; 0x1F lights all four and the
    // output, since bit 4 is masked away.
    m_out = (bits & 0x0F) == 0x0F;
    imgAndOut->setPixmap(m_out ? imgOn->pixmap() : imgOff->pixmap());
    imgAndOut->setProperty("tag", m_out ? 1 : 0);
}

int TConditionLamps::Tag(int k) const
{
    // Numbers outside 1 to 4 read as 0 instead of indexing past the array.
    return k >= 1 && k <= 4 ? m_tags[size_t(k - 1)] : 0;
}
