// The main window's side of the bus: the widgets the receive decoder and the
// bus link's events drive (bus-monitor list, connection lights, version and
// dataset warnings), the endpoint choice and the periodic save of the day's
// bus-monitor file.
#include "bus/BusDecoder.h"
#include "bus/BusEndpoint.h"
#include "shell/uMainform.h"

#include "data/DataMod.h"
#include "data/KVD_DSConnectionRemote.h"
#include "platform/dataset/DataSet.h"
#include "shell/BusMonitorList.h"
#include "shell/EditorDispatch.h"
#include "shell/MainNavigation.h"
#include "platform/ui/ElideLabel.h"
#include "platform/core/Clock.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Counted from the end of one save to the next tick, because the handler stops the timer while it
// works and starts it again afterwards.
constexpr int kSaveBusMonitorMs = 10000;

} // namespace

// Each call makes a new port around the sqlHGW that the remote connection holds at that moment;
// the caller shares ownership of the port.
std::shared_ptr<IHomeServerBusPort> TMainform::homeServerBusPort()
{
    return std::make_shared<THGWBusPort>(ZavDSConnectionRemote::instance().sqlHGW);
}

// Needs tiBusMonitor and mStayDisconnected to exist already, as both are used without a null test.
// It is meant to run once per window: a second run would make a second set of widgets and a second
// connection to the menu item.
void TMainform::buildBusWidgets()
{
    rectBusConnection = new QFrame(tiBusMonitor);
    rectBusConnection->setObjectName(QStringLiteral("rectBusConnection"));
    rectBusConnection->setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(rectBusConnection);
    row->setContentsMargins(4, 2, 4, 2);
    imgbtnBusConnectionON = trv::ui::label(rectBusConnection, "imgbtnBusConnectionON", QStringLiteral("\u25CF"), QStringLiteral("Verbonden met de bus"));
    imgbtnBusConnectionON->setStyleSheet(QStringLiteral("color: #00a000; font-size: 16px;"));
    imgbtnBusConnectionOFF = trv::ui::label(rectBusConnection, "imgbtnBusConnectionOFF", QStringLiteral("\u25CF"), QStringLiteral("Niet verbonden met de bus"));
    imgbtnBusConnectionOFF->setStyleSheet(QStringLiteral("color: #c00000; font-size: 16px;"));
    // A long address ends in "…" on a narrow bus monitor (whole in its tool tip).
    lblConnected = new trv::ui::ElideLabel(rectBusConnection, QStringLiteral("lblConnected"));
    lblConnected->setText(QStringLiteral("NIET VERBONDEN"));
    badgeBusConnectionWarning = trv::ui::label(rectBusConnection, "badgeBusConnectionWarning", QStringLiteral("!"), QStringLiteral("De poort heeft de standaardwaarde 10001. Verander standaardpoorten best wanneer de "
                       "verbinding over het internet loopt."));
    badgeBusConnectionWarning->setStyleSheet(QStringLiteral("color: white; background: #e08000; padding: 0 4px;"));
    imgPacketProtocol = trv::ui::label(rectBusConnection, "imgPacketProtocol", QStringLiteral("P"));
    imgNoAutoBusConnect = trv::ui::label(rectBusConnection, "imgNoAutoBusConnect", QStringLiteral("\u2298"), QStringLiteral("Niet automatisch verbinden"));
    ledDataSet = trv::ui::label(rectBusConnection, "ledDataSet", QStringLiteral("\u26A0"), QStringLiteral("We detecteren een fout in de dataset. Open de log voor meer info en/of "
                                          "neem contact met ons op."));
    ledDataSet->setStyleSheet(QStringLiteral("color: #c00000; font-size: 16px;"));
    row->addWidget(imgbtnBusConnectionON);
    row->addWidget(imgbtnBusConnectionOFF);
    row->addWidget(lblConnected, 1);
    row->addWidget(badgeBusConnectionWarning);
    row->addWidget(imgPacketProtocol);
    row->addWidget(imgNoAutoBusConnect);
    row->addWidget(ledDataSet);

    memLedInfo = trv::ui::label(tiBusMonitor, "memLedInfo", QStringLiteral("De module is niet bereikbaar.\nZe zit niet op de bus, of ze heeft een andere "
                                          "identieit"));
    memLedInfo->setWordWrap(true);
    memLedInfo->setStyleSheet(QStringLiteral("color: #c00000;"));

    // Positions 0 and 1 put the connection bar and the module warning above whatever the layout
    // already holds. With a layout that is no box layout they stay children of tiBusMonitor
    // without being placed.
    if (auto *l = qobject_cast<QBoxLayout *>(tiBusMonitor->layout())) {
        l->insertWidget(0, rectBusConnection);
        l->insertWidget(1, memLedInfo);
    }
    // The starting state is "not connected": only the red light and the greyed label stay visible,
    // until ShowConnected or ShowDisconnected changes them.
    imgbtnBusConnectionON->hide();
    lblConnected->setEnabled(false);
    badgeBusConnectionWarning->hide();
    imgPacketProtocol->hide();
    imgNoAutoBusConnect->hide();
    ledDataSet->hide();
    memLedInfo->hide();

    // The signal comes only when the tick really changes, so a tick set before this connection
    // does not reach the mark through it.
    connect(mStayDisconnected, &QAction::toggled, this, [this](bool on) { imgNoAutoBusConnect->setVisible(on); });
}

// Makes the timer without starting it; EnableBusMonitorSave does that.
void TMainform::buildBusMonitorSaveTimer()
{
    tiSaveLocaBusMonitior = new trv::Timer(this);
    tiSaveLocaBusMonitior->setObjectName(QStringLiteral("tiSaveLocaBusMonitior"));
    tiSaveLocaBusMonitior->setInterval(kSaveBusMonitorMs);
    tiSaveLocaBusMonitior->onTimeout = [this] { tiSaveLocaBusMonitiorTimer(); };
}

// A failure ends here in the log and the caller gets no sign of it.
void TMainform::SetConnection()
{
    try {
        endpoint.SetConnection();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMainForm.SetConnection"), e);
    }
}

void TMainform::tiSaveLocaBusMonitiorTimer()
{
    // Stopped first, so that no second tick can come in while a save is still busy.
    tiSaveLocaBusMonitior->stop();
    // The flag takes the opposite of the save's result. Example: rows were added (flag true) and
    // SaveLocalBusMonitor returns false, so the flag stays true and the next tick tries again; a
    // result of true clears it.
    try {
        // New rows, or rows of a write that failed (the file is written off
        // the window thread, so a failure shows at the save after it).
        if (decoder.LocalBusMonAppended
            || (DataModuleKVS && DataModuleKVS->LocalDataSetWaiting(DataModuleKVS->cdsBusMonitor)))
            decoder.LocalBusMonAppended = !SaveLocalBusMonitor();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMainform.tiSaveLocaBusMonitiorTimer"), e);
    }
    // Stands after the try block, so a save that threw a standard exception does not end the
    // periodic saving.
    tiSaveLocaBusMonitior->start();
}

// True only when SaveLocalDataSet reports success. A missing data module, a missing or inactive
// dataset, a refused save and a standard exception all give false, which the timer's handler reads
// as "try again".
bool TMainform::SaveLocalBusMonitor()
{
    const QString where = QStringLiteral("TBusServer.tiSaveLocalDataSets/BusMonitor");
    try {
        trv::DataSet *ds = DataModuleKVS ? DataModuleKVS->cdsBusMonitor : nullptr;
        if (!ds || !ds->active())
            return false;
        trv::logInfo(QStringLiteral("Saving: ") + QString::number(DataModuleKVS->LocalDataSetRows(ds))
                     + QStringLiteral(" records."));
        // Only the rows since the last save go to the end of the day's file.
        if (DataModuleKVS->SaveLocalDataSet(ds))
            return true;
        trv::logError(where, QStringLiteral("not saved; the rows wait for the next save"));
    } catch (const std::exception &e) {
        trv::logException(where, e);
    }
    return false;
}

// ---------------------------------------------------------------- IBusDecoderView

// The bus link reports onto the open project's page: its first report
// makes the page (before a project opens only when the link is used from
// the chooser or the settings).
void TMainform::AddBusMonitorLines(const QStringList &lines)
{
    BuildMainPage();
    // Shown, trimmed to BusMonitorRows and scrolled to once per event-loop
    // turn, however many words the turn handled.
    lbBusMonitor->addLines(lines);
}

void TMainform::ClearBusMonitor()
{
    BuildMainPage();
    lbBusMonitor->clear();
}

void TMainform::ScrollBusMonitorToEnd()
{
    BuildMainPage();
    lbBusMonitor->selectLast();
}

bool TMainform::AutoErase() const
{
    // Asks made() instead of using the pointer, so that this question never builds the page;
    // without navigation the answer is false.
    const TMainNavigation *nav = Navigation.made();
    return nav && nav->cbAutoErase && nav->cbAutoErase->isChecked();
}

void TMainform::SetLedVersion(bool ticked)
{
    // Using Navigation as a pointer makes the page when needed, so the light is looked up after
    // that and not before.
    if (Navigation->imgledVersion)
        Navigation->imgledVersion->setVisible(ticked);
}

void TMainform::ShowLedInfo(bool visible)
{
    BuildMainPage();
    memLedInfo->setVisible(visible);
}

void TMainform::ShowNewModulePanel()
{
    Navigation->ShowNewModulePanel();
}

void TMainform::ShowLedDataSet(bool visible)
{
    BuildMainPage();
    ledDataSet->setVisible(visible);
}

void TMainform::ShowConnected(bool defaultPortWarning)
{
    BuildMainPage();
    badgeBusConnectionWarning->setVisible(defaultPortWarning);
    // Hides the mark only; the tick of mStayDisconnected stays as it was.
    imgNoAutoBusConnect->hide();
    imgbtnBusConnectionON->show();
    imgbtnBusConnectionOFF->hide();
    lblConnected->setEnabled(true);
    // An empty style sheet takes away the red background that ShowDisconnected sets.
    rectBusConnection->setStyleSheet(QString());
}

void TMainform::ShowDisconnected()
{
    BuildMainPage();
    imgNoAutoBusConnect->hide();
    imgbtnBusConnectionOFF->show();
    imgbtnBusConnectionON->hide();
    lblConnected->setEnabled(false);
    imgPacketProtocol->hide();
    // The selector limits the red to the frame itself; a rule without it would also colour the
    // labels inside. It must match the object name given in buildBusWidgets.
    rectBusConnection->setStyleSheet(QStringLiteral("QFrame#rectBusConnection { background: #d02020; }"));
}

void TMainform::ClearAutoRetry()
{
    AutoRetry = 0;
}

void TMainform::SetStayDisconnected(bool ticked)
{
    // A real change also shows or hides imgNoAutoBusConnect through the toggled signal; setting
    // the value it already has leaves the mark alone.
    mStayDisconnected->setChecked(ticked);
}

void TMainform::EnableBusMonitorSave()
{
    // A running timer is left alone, so repeated calls do not disturb the interval in progress.
    if (!tiSaveLocaBusMonitior->isActive())
        tiSaveLocaBusMonitior->start();
}

IBusDecoderView::MainTab TMainform::CurrentMainTab() const
{
    // Before the page is made, current and tiNavigation are both null and would compare equal; the
    // test on current below makes the answer Other instead.
    QWidget *current = tcMain ? tcMain->currentWidget() : nullptr;
    if (current && current == tiNavigation)
        return MainTab::Navigation;
    // made() keeps this query from building the navigation. Since current is not null here, a
    // member list tab that does not exist yet cannot match.
    if (current && Navigation.made() && current == Navigation.made()->Dispatcher().tiMemberList)
        return MainTab::MemberList;
    return MainTab::Other;
}

void TMainform::LocateTheMember()
{
    Navigation->LocateTheMember();
}

void TMainform::SetConnectedLabel(const QString &text)
{
    BuildMainPage();
    // Changes the text only; whether the label looks enabled is decided by ShowConnected and
    // ShowDisconnected.
    lblConnected->setText(text);
}
