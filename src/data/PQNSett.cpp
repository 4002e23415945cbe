/*
 * Derives a short variant label from the row the members dataset stands on, without moving it. The
 * overload without arguments passes the shared dataset on and gives an empty text while there is
 * none.
 */
#include "data/PQNSett.h"

#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"

QString TPQNSett::GetPQNTypeSettings()
{
    if (!DataModuleKVS || !DataModuleKVS->cdsMembers)
        return {};
    return GetPQNTypeSettings(*DataModuleKVS->cdsMembers);
}

QString TPQNSett::GetPQNTypeSettings(trv::DataSet &m)
{
    try {
        if (!m.active() || m.isEmpty())
            return {};
        auto intOf = [&](const char *f) { return m.fieldByName(QLatin1String(f)).asInteger(); };
        switch (intOf("MEMBERTYPE")) {
        case 21:
            // MODINFO3 is asked first, so a row with both MODINFO3 and MODINFO4 at 1 gives
            // "Knoppen".
            if (intOf("MODINFO3") == 1)
                return QStringLiteral("Knoppen");
            if (intOf("MODINFO4") == 1)
                return QStringLiteral("Leds");
            return {};
        case 3:
            switch (intOf("PINS")) {
            case 2: return QStringLiteral("PQN2");
            case 4: return QStringLiteral("PQN4");
            case 6: return QStringLiteral("PQN6");
            default: return {};
            }
        case 24: return QStringLiteral("OPT4");
        default: return {};
        }
    } catch (const std::exception &e) {
        // A failed field read is logged and shows as no variant.
        trv::logException(QStringLiteral("TPQNSett.GetPQNTypeSettings"), e);
        return {};
    }
}
