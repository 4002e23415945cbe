#pragma once
// Settings helper of the input modules: the variant text shown beside an
// input member in the member lists.
#include <QString>

namespace trv {
class DataSet;
}

class TPQNSett {
public:
    TPQNSett() = delete;
    // The variant of the current row of the shared members dataset: type 21
    // "Knoppen" (MODINFO3 1) or "Leds" (MODINFO4 1), type 3 "PQN2", "PQN4"
    // or "PQN6" by PINS, type 24 "OPT4"; otherwise empty.
    static QString GetPQNTypeSettings();
    static QString GetPQNTypeSettings(trv::DataSet &members);
};
