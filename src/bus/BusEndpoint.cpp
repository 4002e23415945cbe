/*
 * Chooses the host and port for the bus link and hands them over, at once or when the home server
 * has answered. SetConnection reads the settings and picks the source; a choice then ends in
 * finish, which opens the link and updates the label, or in failed, which logs the error and
 * resets the link. Both emit connectionSet. A generation counter makes sure that only the answer
 * to the latest choice takes effect. The data class reads and clears the project's settings on the
 * shared data module.
 */
#include "bus/BusEndpoint.h"

#include "bus/BusDecoder.h"
#include "bus/DSClientClassesHGW.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/uKVSXEAppIniSettings.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Database.h"
#include "platform/log/Log.h"
#include "platform/remote/RemoteConnection.h"
#include "platform/remote/RemoteTask.h"

// ---------------------------------------------------------------------------
// Home server and data module

QString THGWBusPort::Host()
{
    return m_c.param(QStringLiteral("HostName"));
}

int THGWBusPort::GetServerBusPort()
{
    TServerMethodsHGWClient proxy(m_c, false);
    return proxy.GetServerBusPort();
}

bool TBusEndpointDataKVS::LocalConnected()
{
    return DataModuleKVS && DataModuleKVS->fdcLocal() && DataModuleKVS->fdcLocal()->isOpen();
}

TProjectLinkSettings TBusEndpointDataKVS::ReopenProjectSettings()
{
    trv::DataSet *ds = DataModuleKVS ? DataModuleKVS->cdsProjS : nullptr;
    // Read again only where the settings may have changed around the open
    // rows (a home server, another instance's write, changes not stored
    // yet): a reconnect attempt every twelve seconds while the link is down
    // otherwise starts a transaction each time, a synchronous write of the
    // database header on the window thread.
    if (!ds || !ds->active() || ds->changeCount() > 0 || TDataModuleKVS::NewerRowsElsewhere(*ds)) {
        TOpenDataSets::ProjSClose();
        TOpenDataSets::ProjSOpen();
    }
    TProjectLinkSettings p;
    // Tested again because the reopening above may have left the dataset closed or without rows.
    // The defaults returned then have both flags false, so the project names no bus module.
    if (!ds || !ds->active() || ds->isEmpty())
        return p;
    // The flags are stored as integers and only -1 counts as ticked; 0, but also 1, reads as
    // false.
    p.LANCON = ds->fieldByName(QStringLiteral("LANCON")).asInteger() == -1;
    p.LANHOST = ds->fieldByName(QStringLiteral("LANHOST")).asString();
    p.LANPORT = ds->fieldByName(QStringLiteral("LANPORT")).asInteger();
    p.WANCON = ds->fieldByName(QStringLiteral("WANCON")).asInteger() == -1;
    p.WANHOST = ds->fieldByName(QStringLiteral("WANHOST")).asString();
    p.WANPORT = ds->fieldByName(QStringLiteral("WANPORT")).asInteger();
    return p;
}

// Only the two flags are reset; the stored hosts and ports stay, so they can be ticked again
// later.
void TBusEndpointDataKVS::ClearProjectLanWan()
{
    trv::DataSet *ds = DataModuleKVS ? DataModuleKVS->cdsProjS : nullptr;
    if (!ds || !ds->active() || ds->isEmpty())
        return;
    // Started outside the try, so that cancel runs only for an edit that did begin.
    ds->edit();
    try {
        ds->fieldByName(QStringLiteral("LANCON")).setAsInteger(0);
        ds->fieldByName(QStringLiteral("WANCON")).setAsInteger(0);
        ds->post();
    } catch (...) {
        ds->cancel();
        throw;
    }
}

void TBusEndpointDataKVS::BindLedDataSetEvents(std::function<void()> on, std::function<void()> off)
{
    if (!DataModuleKVS)
        return;
    // Assigning replaces the handlers bound before, so binding again at each connection does not
    // add a second call.
    DataModuleKVS->LedDataSetEventOn = std::move(on);
    DataModuleKVS->LedDataSetEventOff = std::move(off);
}

// ---------------------------------------------------------------------------
// Endpoint selection

TBusEndpoint::TBusEndpoint(ZavBusConnection *link, TBusDecoder *decoder, IBusDecoderView &view,
                           IBusEndpointData &data, std::shared_ptr<IHomeServerBusPort> homeServer, QObject *parent)
    : QObject(parent), m_link(link), m_decoder(decoder), m_view(view), m_data(data),
      m_homeServer(std::move(homeServer))
{
    setObjectName(QStringLiteral("BusEndpoint"));
}

void TBusEndpoint::SetConnection()
{
    // A newer choice makes an answer still on its way from the home server moot.
    ++m_generation;
    // An outdated answer returns before it touches this flag, so it has to be cleared here for the
    // question that was dropped.
    m_pending = false;
    try {
        // Read before the link is checked, so the project settings are brought up to date even
        // when there is no link.
        const TProjectLinkSettings p = m_data.ReopenProjectSettings();
        if (!m_link)
            return;

        if (!m_data.LocalConnected() && TKVSXEAppIniSettings::ServerActive()) {
            if (!m_homeServer)
                throw trv::Error(QStringLiteral("Exception"), QStringLiteral("no home-server connection"));
            // The host is read here and carried along with the callback; only the port question
            // goes to the pool.
            const QString host = m_homeServer->Host();
            // This copy keeps the port object alive for the pool thread even if the endpoint is
            // destroyed before the answer arrives.
            std::shared_ptr<IHomeServerBusPort> hs = m_homeServer;
            const quint64 gen = m_generation;
            m_pending = true;
            trv::remote::runRemote<int>(
                this, [hs] { return hs->GetServerBusPort(); },
                [this, gen, host, p](const trv::remote::Outcome<int> &out) {
                    // If the first choice asked with generation 1 and a second one raised the
                    // counter to 2, the answer carrying 1 is dropped here and cannot redirect the
                    // link.
                    if (gen != m_generation)
                        return;
                    m_pending = false;
                    if (!out.ok()) {
                        failed(out.errorClass, out.errorMessage);
                        return;
                    }
                    // The outer try has long been left when this callback runs, so exceptions need
                    // their own handler here.
                    try {
                        // Switched off before finish is called, because finish looks at ConnUSB to
                        // decide which text the label gets.
                        TKVSXEAppIniSettings::SetConnUSB(false);
                        TKVSXEAppIniSettings::SetUseLocalIP(false);
                        // The project row is edited and posted only when one of the flags is set.
                        if (p.LANCON || p.WANCON)
                            m_data.ClearProjectLanWan();
                        finish(host, *out.value, true);
                    } catch (const std::exception &e) {
                        failed(trv::exceptionClassName(e), QString::fromUtf8(e.what()));
                    }
                });
            return;
        }

        // If none of the cases below applies, the host stays empty and finish opens no link.
        QString host;
        int port = DefaultPort;
        if (TKVSXEAppIniSettings::ConnUSB()) {
            host = TKVSXEAppIniSettings::ConnUSBName();
            // For USB the interface name travels in the host argument, and the port number has no
            // meaning.
            port = 0;
        } else if (TKVSXEAppIniSettings::UseLocalIP()) {
            TKVSXEAppIniSettings::SetConnUSB(false);
            host = TKVSXEAppIniSettings::LocalIP();
            port = TKVSXEAppIniSettings::LocalPort();
        } else if (p.LANCON) {
            TKVSXEAppIniSettings::SetConnUSB(false);
            host = p.LANHOST;
            port = p.LANPORT;
        } else if (p.WANCON) {
            TKVSXEAppIniSettings::SetConnUSB(false);
            host = p.WANHOST;
            port = p.WANPORT;
        }
        finish(host, port, false);
    } catch (const std::exception &e) {
        failed(trv::exceptionClassName(e), QString::fromUtf8(e.what()));
    }
}

// Needs a link: SetConnection returns early without one, so m_link is used here unchecked.
// safeProtocol is true only for the home server's port.
void TBusEndpoint::finish(const QString &host, int port, bool safeProtocol)
{
    if (!host.isEmpty()) {
        if (m_decoder) {
            // The decoder is attached before the link is asked to connect, so it is in place when
            // the first words come in.
            m_decoder->Attach(m_link);
            // The handlers capture the decoder and not the endpoint, since the data module keeps
            // them after this call; the decoder must live as long as they can be called.
            TBusDecoder *d = m_decoder;
            m_data.BindLedDataSetEvents([d] { d->LedDataSetEventOn(); }, [d] { d->LedDataSetEventOff(); });
        }
        m_link->SetConnection(host, port, QStringLiteral("Tramvelo/TMainform.SetConnection"), safeProtocol);
    } else {
        // A project without a bus set up yet: nothing is wrong, so no error.
        trv::logInfo(QStringLiteral("TMainform.SetConnection: No host provided"));
        m_view.SetStayDisconnected(true);
    }
    if (TKVSXEAppIniSettings::ConnUSB())
        m_view.SetConnectedLabel(QStringLiteral("USB-connection: ") + TKVSXEAppIniSettings::ConnUSBName());
    else
        m_view.SetConnectedLabel(host + QStringLiteral(": ") + QString::number(port));
    emit connectionSet();
}

void TBusEndpoint::failed(const QString &errorClass, const QString &message)
{
    trv::logError(QStringLiteral("TMainForm.SetConnection"), errorClass + QStringLiteral(": ") + message);
    // The link can be null here, because reading the project settings may throw before
    // SetConnection has checked it.
    if (m_link)
        m_link->ResetConnection(true);
    // Emitted on failure too, so that a listener waiting for the choice to end is not left
    // waiting.
    emit connectionSet();
}
