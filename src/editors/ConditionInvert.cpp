/*
 * Turns a condition line over by sending its target a word on the bus. InvertCondition reads the
 * current row, lets InvertingWord pick the word from the sensor's last report, and hands it to the
 * shared bus link. Failed checks throw into one catch, so the caller gets a logged false instead
 * of an exception.
 */
#include "editors/ConditionInvert.h"

#include "actions/LogicBlocks.h"
#include "bus/TRV_BusConnection.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"

TConditionWord InvertingWord(bool holds, int function)
{
    if ((holds && function == 48) || (!holds && function == 16))
        return TConditionWord::Reset;
    return TConditionWord::Set;
}

bool InvertCondition(trv::DataSet *lines, bool holds, const QString &where)
{
    try {
        if (!lines || lines->isEmpty())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no condition line"));
        const QString target = trv::currentText(lines, QStringLiteral("ACTIONID"));
        // An empty line names no one: a word to 0.0 would switch whatever
        // module answers there.
        if (target.isEmpty())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("the condition line has no target"));
        const int address = trv::currentInt(lines, QStringLiteral("Aad"));
        const int group = trv::currentInt(lines, QStringLiteral("Agr"));
        const int function = trv::currentInt(lines, QStringLiteral("FUNCTION"));
        logic::ShowTarget(target, false);
        if (!dmBusConnection)
            throw trv::Error(QStringLiteral("EAccessViolation"), QStringLiteral("no bus link"));
        // The function sits in the high four bits and the group in the low four: group 5 gives
        // 0x15 for Reset and 0x35 for Set. The mask keeps a larger group from spilling into the
        // function.
        const int fct = InvertingWord(holds, function) == TConditionWord::Reset ? 0x10 : 0x30;
        return dmBusConnection->SendData(address, fct + (group & 15), true);
    } catch (const std::exception &e) {
        trv::logException(where, e);
        return false;
    }
}
