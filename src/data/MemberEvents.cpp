/*
 * Makes the one shared signal source on its first use.
 */
#include "data/MemberEvents.h"

TMemberEvents &TMemberEvents::instance()
{
    static TMemberEvents events;
    return events;
}
