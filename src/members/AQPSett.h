#pragma once
// The access keypad (member type 62): its part of the upload into the
// module, the filter of one output's four lines, and the names and pictures
// of its outputs for the keypad editor.
//
// A class without instance data; window thread, on the current row of the
// shared data module's cdsMembers, which must be the keypad member. Its
// action lines are the rows of cdsAQP (a detail of the members); its
// settings bytes are MODINFO1 to MODINFO8, carried into lines 2 to 5.
// Output block k (1 to 8) holds the lines 4k + 4 to 4k + 7; output 5 is the
// bell button.
#include <QString>

struct TOutputName {
    QString Out1, Out2, Out3, Out4, Out5;
};

struct TOutImage {
    int OutImg1 = 0, OutImg2 = 0, OutImg3 = 0, OutImg4 = 0;
};

class TAQPSett {
public:
    TAQPSett() = delete;

    // Programs the keypad through the bus link: each action line from 8 up
    // to 41 as (Aad, Agr + FUNCTION) at its line, an off line (ON_OFF not
    // -1) as (0, 0); then (MODINFO1, MODINFO2) as line 2, (3, 4) as 3,
    // (5, 6) as 4 and (7, 8) as 5. Leaves SelDataSet on the keypad lines.
    static void SoftToMod();
    // Filters SelDataSet to output block SelOutput (1 to 8); any other value
    // keeps the previous filter text. The filter is switched on in every case.
    static void SetOutputFilter(int SelOutput);
    // Names of outputs 1 to 4 and of the bell button from what their lines
    // switch, else "Uitgang 1 " .. "Uitgang 4 " and "Belknop: ". SelDataSet
    // is given back; the keypad lines stay filtered on output 5.
    static TOutputName LoadOutputNames();
    // Picture numbers of outputs 1 to 4 from MODINFO1 to MODINFO4; 0 stands
    // for the output's own number.
    static TOutImage GetOutImages();
};
