/*
 * Stores three member-management functions in static members of TMemberCreationHooks, so code
 * including only that header can call them.
 */
#include "members/MemberBusHooks.h"

#include "bus/MemberCreationHooks.h"
#include "members/AQPSett.h"
#include "members/frQMBR.h"
#include "members/uCreateModules.h"

void RegisterMemberBusHooks()
{
    TMemberCreationHooks::CreateQMBR = &TQMBR::CreateQMBR;
    TMemberCreationHooks::ExtendPQNDataSet = &ExtendPQNDataSet;
    TMemberCreationHooks::SoftToMod = &TAQPSett::SoftToMod;
}
