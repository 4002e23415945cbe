#pragma once
// Field lists of the per-day log files kept as XML data packets in the
// project folder ("BusMonitor" + date + ".xml", "IClientDataMonitor" +
// date + ".xml"). Written in this order, so the packets list
//   ... <FIELD attrname="AFct" fieldtype="string" WIDTH="20"/><FIELD attrname="Origin" fieldtype="string" WIDTH="15"/>
#include "platform/dataset/FieldDefs.h"

namespace trv {

// Nr (auto-increment), Date (20), Time (20), Aad, Agr, AFct (20), Origin (15).
inline FieldDefList busMonitorFieldDefs()
{
    return {FieldDef::autoInc("Nr"),     FieldDef::string("Date", 20), FieldDef::string("Time", 20),
            FieldDef::integer("Aad"),    FieldDef::integer("Agr"),     FieldDef::string("AFct", 20),
            FieldDef::string("Origin", 15)};
}

// Nr, Date, Time, Aad, Agr, AName (50), AFct, Origin (15).
inline FieldDefList clientDataMonitorFieldDefs()
{
    return {FieldDef::autoInc("Nr"),    FieldDef::string("Date", 20), FieldDef::string("Time", 20),
            FieldDef::integer("Aad"),   FieldDef::integer("Agr"),     FieldDef::string("AName", 50),
            FieldDef::string("AFct", 20), FieldDef::string("Origin", 15)};
}

} // namespace trv
