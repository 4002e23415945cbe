#pragma once
// The program's main block: start-up, single instance, message loop.
class TBusDataKVS;
class TMainform;
class ZavBusConnection;

int RunTramvelo(int argc, char **argv);

// Ties the bus link to the shared data module: the member and action line it
// programs, the offline queue, the member editors' parameter hook and the
// decoder's day file. busData must outlive the link.
void WireBusLink(ZavBusConnection &bus, TBusDataKVS &busData);
// Hands the link's words and events to the window's decoder and gives the
// decoder the routes whose targets exist from the start.
void WireMainformDecoder(TMainform &mainform, ZavBusConnection &bus);
