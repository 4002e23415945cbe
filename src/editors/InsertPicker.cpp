/*
 * Hands out the one shared picker: null means the user has already been told why, whereas a
 * missing picker raises an error and shows no message here.
 */
#include "editors/InsertPicker.h"

#include "data/DataMod.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"

TframeInsertMember *InsertPicker()
{
    if (!DataModuleKVS || !DataModuleKVS->IsDataSetComplete()) {
        trv::prompts().message(QStringLiteral("DataSet is niet compleet. Je kan op dit moment niet invoegen."));
        return nullptr;
    }
    TframeInsertMember *picker = TframeInsertMember::Instance();
    if (!picker)
        throw trv::Error(QStringLiteral("EAccessViolation"), QStringLiteral("the action-target picker is not there"));
    return picker;
}
