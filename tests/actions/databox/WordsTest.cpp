// Every word of the data-word dialog through the whole path: an editor
// positions its line, the real picker writes the pair and hands over, the
// dialog writes its word, closes the picker, and the editor, shown again
// once, programs both lines. Per word: lines 3 and 4 as stored, where the
// editor found its cursor, and the six words at the fake bus (select the
// input module 1.1 for programming, the data word (DATAAD, FUNCTION +
// DATAGR), line 3; select, the command line's word, line 4).
#include "DataBoxFixture.h"

#include <QComboBox>
#include <QRadioButton>
#include <QSlider>
#include <functional>
#include <map>

using namespace trv::test;

namespace {

struct TWordCase {
    const char *target;
    const char *tab;    // the tab the dialog opens on
    // This is an object name looked up with findChild, so it must match the form letter for
    // letter, as in "btnQAXnput2" or "Button18".
    const char *button; // pressed in the dialog
    int gr, ad;         // line 3 afterwards (ACTIONID "DATAW")
    // Compared character for character, including double spaces and odd spellings, so tidying a
    // name here makes its row fail. The cut at 20 shows in "Multiroom Volume dow", which is
    // exactly 20 characters long.
    const char *name;   // its DATANAME as stored (20 characters at most)
    int function;       // its FUNCTION
    // The target's group is added to it for the high byte of the second data word: QNV in group 5
    // with 208 gives 213.
    int command;        // FUNCTION of line 4, which names the target
    const char *showTab = nullptr;          // chosen by hand after "Tabs weergeven"
    // Fills in the controls before the button is pressed. Left empty for buttons whose word
    // doesn't depend on other controls.
    std::function<void(TDataBox &)> prepare = {};
};

// The timer tab's four choices and value.
std::function<void(TDataBox &)> timer(bool minutes, bool timerFirst, bool nc, bool reload, int value)
{
    // Captures by value, since the factory has returned and its parameters are gone by the time
    // the test runs the lambda. One button of each pair is checked explicitly, so no row relies on
    // what an earlier row left selected. In the rows below, reload alone gives group 8, the other
    // three together give 7, all four give 15 and none gives 0.
    return [=](TDataBox &b) {
        (minutes ? b.rbMin : b.rbSec)->setChecked(true);
        (timerFirst ? b.rbTimF : b.rbAllF)->setChecked(true);
        (nc ? b.rbNC : b.rbNo)->setChecked(true);
        (reload ? b.rbH : b.rbNietH)->setChecked(true);
        // The slider value arrives unchanged as DATAAD: the row with 254 expects address 254, in
        // minutes as well as in seconds.
        b.tbTimerVal->setValue(value);
    };
}

// Sets up the dim rows. The percentage is stored as DATAAD without scaling, so 100 expects 100 for
// D16 and 32 expects 32 for the legacy channel G16.
std::function<void(TDataBox &)> percent(int value)
{
    return [=](TDataBox &b) { b.tbPercent->setValue(value); };
}

// Picks the colour by its zero-based place in the combo box, not by its text. The place itself is
// the expected DATAAD: position 35 gives group 9, address 35. Reordering the list would therefore
// change which colour a stored word means without failing these rows.
std::function<void(TDataBox &)> colour(int position)
{
    return [=](TDataBox &b) { b.cmbRGBWSelectColor->setCurrentIndex(position); };
}

// Group and address of the targets.
const QHash<QString, std::pair<int, int>> kTargets = {
    {"P1", {1, 5}},    {"D16", {3, 21}},  {"G16", {3, 16}}, {"QNV", {5, 5}},  {"QAX", {5, 7}},  {"QAD", {5, 9}},
    {"NUVO", {5, 11}}, {"SONOS", {5, 14}}, {"QPM", {5, 15}}, {"QTH", {6, 1}},  {"HCQ", {6, 2}},  {"HVQ", {6, 4}},
    {"QPT", {6, 6}},   {"HQI", {7, 1}},   {"DMX", {7, 3}},  {"RGBW", {7, 4}},
};

// Builds the table anew on each call and returns it by value. The loop in the test keeps that
// temporary alive until its last row, so references to the rows stay valid there.
std::vector<TWordCase> cases()
{
    // Each target used here also needs its group and address in kTargets. Two rows may expect the
    // same word or the same name: Stop and Pause of SONOS both store 0, 0 and differ only in
    // DATANAME, while the two Audac scroll buttons share a name and differ only in address, 14 and
    // 15.
    return {
        // ---- timer word (Vintrelais output)
        {"P1", "tiTimer", "btnOk", 8, 1, "Tijd in seconden", 224, 96, nullptr, timer(false, false, false, true, 1)},
        {"P1", "tiTimer", "btnOk", 15, 254, "Tijd in minuten", 224, 96, nullptr, timer(true, true, true, true, 254)},
        {"P1", "tiTimer", "btnOk", 7, 90, "Tijd in minuten", 224, 96, nullptr, timer(true, true, true, false, 90)},
        {"P1", "tiTimer", "btnOk", 0, 30, "Tijd in seconden", 224, 96, nullptr, timer(false, false, false, false, 30)},
        // ---- dim percentage
        {"D16", "tiPCT", "btnOKPct", 0, 100, "DimProcent", 224, 96, nullptr, percent(100)},
        {"D16", "tiPCT", "btnOKPct", 0, 0, "DimProcent", 224, 96, nullptr, percent(0)},
        // A legacy dimmer channel: its level on the channel, then line 4 a
        // Dimmer word to the group's level address 28.
        {"G16", "tiPCT", "btnOKPct", 2, 32, "DimProcent", 224, 128, nullptr, percent(32)},
        // ---- QNV
        {"QNV", "tiQNV", "btnQnv1", 0, 0, "Multiroom Off", 64, 208},
        {"QNV", "tiQNV", "btnQnv2", 0, 1, "Multiroom Source 1", 64, 208},
        {"QNV", "tiQNV", "btnQnv3", 0, 2, "Multiroom Source 2", 64, 208},
        {"QNV", "tiQNV", "btnQnv4", 0, 3, "Multiroom Source 3", 64, 208},
        {"QNV", "tiQNV", "btnQnv5", 0, 4, "Multiroom Source 4", 64, 208},
        {"QNV", "tiQNV", "btnQnv6", 0, 5, "Multiroom Source 5", 64, 208},
        {"QNV", "tiQNV", "btnQnv7", 0, 6, "Multiroom Source 6", 64, 208},
        {"QNV", "tiQNV", "btnQnv8", 0, 7, "Multiroom Source 7", 64, 208},
        {"QNV", "tiQNV", "btnQnv9", 0, 8, "Multiroom Source 8", 64, 208},
        {"QNV", "tiQNV", "btnQnv10", 0, 9, "Multiroom Volume up", 64, 208},
        {"QNV", "tiQNV", "btnQnv11", 0, 10, "Multiroom Volume dow", 64, 208},
        {"QNV", "tiQNV", "btnQnv12", 0, 11, "Multiroom Mute", 64, 208},
        {"QNV", "tiQNV", "btnQnv13", 0, 12, "Multiroom Pauze/Play", 64, 208},
        {"QNV", "tiQNV", "btnQnv14", 0, 13, "Multiroom Previous", 64, 208},
        {"QNV", "tiQNV", "btnQnv15", 0, 14, "Multiroom Next", 64, 208},
        // ---- Nuvo player with the favourites A, B and C
        {"NUVO", "tinuvoPlayer", "btnNuVoPStop", 0, 0, "NuVoPlayer Stop", 64, 208},
        {"NUVO", "tinuvoPlayer", "btnNuVoPCh1", 0, 1, "NP1:A", 64, 208},
        {"NUVO", "tinuvoPlayer", "btnNuVoPCh2", 0, 2, "NP2:B", 64, 208},
        {"NUVO", "tinuvoPlayer", "btnNuVoPCh3", 0, 3, "NP3:C", 64, 208},
        {"NUVO", "tinuvoPlayer", "btnNuVoPCh4", 0, 4, "NP4:C", 64, 208},
        {"NUVO", "tinuvoPlayer", "btnNuVoPCh5", 0, 5, "NP5:C", 64, 208},
        {"NUVO", "tinuvoPlayer", "btnNuVoPCh6", 0, 6, "NP6:C", 64, 208},
        {"NUVO", "tinuvoPlayer", "btnNuVoPCh7", 0, 7, "NP7:C", 64, 208},
        {"NUVO", "tinuvoPlayer", "btnNuVoPCh8", 0, 8, "NP8:C", 64, 208},
        {"NUVO", "tinuvoPlayer", "btnNuVoP10", 0, 9, "NuVoPlayer Vol Up", 64, 208},
        {"NUVO", "tinuvoPlayer", "btnNuVoP11", 0, 10, "NuVoPlayer Vol Down", 64, 208},
        {"NUVO", "tinuvoPlayer", "btnNuVoP13", 0, 12, "NuVoPlayer Mute On", 64, 208},
        {"NUVO", "tinuvoPlayer", "Button18", 0, 13, "NuVoPlayer Mute Off", 64, 208},
        // ---- QAX: its own source names where it has them
        {"QAX", "tiQAX", "btnQAXInput1", 0, 1, "Source1", 64, 208},
        {"QAX", "tiQAX", "btnQAXnput2", 0, 2, "Source2", 64, 208},
        {"QAX", "tiQAX", "btnQAXInput3", 0, 3, "Radio", 64, 208},
        {"QAX", "tiQAX", "btnQAXInput4", 0, 4, "Source4", 64, 208},
        {"QAX", "tiQAX", "btnQAXInput5", 0, 5, "Source5", 64, 208},
        {"QAX", "tiQAX", "btnQAXInput6", 0, 6, "Source6", 64, 208},
        {"QAX", "tiQAX", "btnQAXInput7", 0, 7, "Source7", 64, 208},
        {"QAX", "tiQAX", "btnQAXInput8", 0, 8, "Source8", 64, 208},
        {"QAX", "tiQAX", "btnQAXInputOff", 0, 0, "Off", 64, 208},
        {"QAX", "tiQAX", "btnQAXInputVolDn", 0, 10, "Vol-", 64, 208},
        {"QAX", "tiQAX", "btnQAXInputVolUp", 0, 9, "Vol+", 64, 208},
        // ---- Audac
        {"QAD", "tiQAD", "btnQADOff", 0, 0, "Audac Off", 64, 208},
        {"QAD", "tiQAD", "btnQADInput1", 0, 1, "Audac  Input1", 64, 208},
        {"QAD", "tiQAD", "btnQADInput2", 0, 2, "Audac  Input2", 64, 208},
        {"QAD", "tiQAD", "btnQADInput3", 0, 3, "Audac  Input3", 64, 208},
        {"QAD", "tiQAD", "btnQADInput4", 0, 4, "Audac  Input4", 64, 208},
        {"QAD", "tiQAD", "btnQADInput5", 0, 5, "Audac  Input5", 64, 208},
        {"QAD", "tiQAD", "btnQADInput6", 0, 6, "Audac  Input6", 64, 208},
        {"QAD", "tiQAD", "btnQADInput7", 0, 7, "Audac  Input7", 64, 208},
        {"QAD", "tiQAD", "btnQADInput8", 0, 8, "Audac  Input8", 64, 208},
        {"QAD", "tiQAD", "btnQADVolUp", 0, 9, "Audac  Volume op", 64, 208},
        {"QAD", "tiQAD", "Button6", 0, 10, "Audac  Volume af", 64, 208},
        {"QAD", "tiQAD", "btnQADMuteOn", 0, 11, "Audac  Mute aan", 64, 208},
        {"QAD", "tiQAD", "btnQADMuteOff", 0, 12, "Audac  Mute uit", 64, 208},
        {"QAD", "tiQAD", "btnQADScrollUp", 0, 14, "Audac  Scrill inputs", 64, 208},
        {"QAD", "tiQAD", "btnQADScrollDn", 0, 15, "Audac  Scrill inputs", 64, 208},
        // ---- music display
        {"QPM", "tiQPM", "btnQPMOff", 0, 20, "QPM - Off", 224, 208},
        {"QPM", "tiQPM", "btnQPMSc1", 0, 21, "QPM - Source 1", 224, 208},
        {"QPM", "tiQPM", "btnQPMSc2", 0, 22, "QPM - Source 2", 224, 208},
        {"QPM", "tiQPM", "btnQPMSc3", 0, 23, "QPM - Source 3", 224, 208},
        {"QPM", "tiQPM", "btnQPMSc4", 0, 24, "QPM - Source 4", 224, 208},
        {"QPM", "tiQPM", "btnQPMSc5", 0, 25, "QPM - Source 5", 224, 208},
        {"QPM", "tiQPM", "btnQPMSc6", 0, 26, "QPM - Source 6", 224, 208},
        {"QPM", "tiQPM", "btnQPMSc7", 0, 27, "QPM - Source 7", 224, 208},
        {"QPM", "tiQPM", "btnQPMSc8", 0, 28, "QPM - Source 8", 224, 208},
        {"QPM", "tiQPM", "btnQPMVolUp", 0, 29, "QPM - Vol+", 224, 208},
        {"QPM", "tiQPM", "btnQPMVolDn", 0, 30, "QPM - Vol-", 224, 208},
        {"QPM", "tiQPM", "btnQPMScroll", 0, 31, "QPM - Scroll", 224, 208},
        // ---- Sonos: Misc words named by their buttons
        {"SONOS", "tiSonosPlayers", "btnSonosStop", 0, 0, "Stop", 64, 208},
        {"SONOS", "tiSonosPlayers", "btnSonosChanPause", 0, 0, "Pause", 64, 208},
        {"SONOS", "tiSonosPlayers", "btnSonosChan1", 0, 1, "Source 1", 64, 208},
        {"SONOS", "tiSonosPlayers", "btnSonosChan2", 0, 2, "Source 2", 64, 208},
        {"SONOS", "tiSonosPlayers", "btnSonosChan3", 0, 3, "Source 3", 64, 208},
        {"SONOS", "tiSonosPlayers", "btnSonosChan4", 0, 4, "Source 4", 64, 208},
        {"SONOS", "tiSonosPlayers", "btnSonosChan5", 0, 5, "Source 5", 64, 208},
        {"SONOS", "tiSonosPlayers", "btnSonosChan6", 0, 6, "Source 6", 64, 208},
        {"SONOS", "tiSonosPlayers", "btnSonosChan7", 0, 7, "Source 7", 64, 208},
        {"SONOS", "tiSonosPlayers", "btnSonosChan8", 0, 8, "Source 8", 64, 208},
        {"SONOS", "tiSonosPlayers", "btnSonosVolUp", 0, 9, "Vol up", 64, 208},
        {"SONOS", "tiSonosPlayers", "btnSonosVolDn", 0, 10, "Vol down", 64, 208},
        {"SONOS", "tiSonosPlayers", "btnSonosMuteOn", 0, 12, "Mute On", 64, 208},
        {"SONOS", "tiSonosPlayers", "btnSonosMuteOff", 0, 13, "Mute Of", 64, 208},
        {"SONOS", "tiSonosPlayers", "btnSay1", 0, 21, "Spraakboodschap 1", 64, 208},
        {"SONOS", "tiSonosPlayers", "btnSay2", 0, 22, "Spraakboodschap 2", 64, 208},
        {"SONOS", "tiSonosPlayers", "btnSay3", 0, 23, "Spraakboodschap 3", 64, 208},
        {"SONOS", "tiSonosPlayers", "btnSay4", 0, 24, "Spraakboodschap 4", 64, 208},
        {"SONOS", "tiSonosPlayers", "btnSay5", 0, 25, "Spraakboodschap 5", 64, 208},
        {"SONOS", "tiSonosPlayers", "btnSay6", 0, 26, "Spraakboodschap 6", 64, 208},
        {"SONOS", "tiSonosPlayers", "btnSay7", 0, 27, "Spraakboodschap 7", 64, 208},
        {"SONOS", "tiSonosPlayers", "btnSay8", 0, 28, "Spraakboodschap 8", 64, 208},
        // ---- legacy music amplifier, reached by hand
        {"QNV", "tiQNV", "btnOldMuv1", 0, 63, "Old Music Module Cha", 64, 208, "tiOldMuv"},
        {"QNV", "tiQNV", "btnOldMuv2", 4, 255, "Old Music Module Cha", 64, 208, "tiOldMuv"},
        {"QNV", "tiQNV", "btnOldMuv3", 5, 63, "Old Music Module Cha", 64, 208, "tiOldMuv"},
        {"QNV", "tiQNV", "btnOldMuv4", 4, 191, "Old Music Module Cha", 64, 208, "tiOldMuv"},
        {"QNV", "tiQNV", "btnOldMuvOff", 4, 12, "Old Music Module Off", 64, 208, "tiOldMuv"},
        {"QNV", "tiQNV", "btnOldMuvVolMin", 4, 17, "Old Music Module Vol", 64, 208, "tiOldMuv"},
        {"QNV", "tiQNV", "btnOldMuvVolPlus", 4, 16, "Old Music Module Vol", 64, 208, "tiOldMuv"},
        // ---- QTH: its own names, else the project's
        {"QTH", "tiQTH", "btnQTH1", 0, 11, "Nacht", 224, 208},
        {"QTH", "tiQTH", "btnQTH2", 0, 12, "Ochtend", 224, 208},
        {"QTH", "tiQTH", "btnQTH3", 0, 13, "Afwezig", 224, 208},
        {"QTH", "tiQTH", "btnQTH4", 0, 14, "Vakantie", 224, 208},
        // ---- HCQ (every preset active)
        {"HCQ", "tiHCQ", "btnHCQ1", 0, 11, "Comfort", 224, 208},
        {"HCQ", "tiHCQ", "btnHCQ2", 0, 12, "Dag", 224, 208},
        {"HCQ", "tiHCQ", "btnHCQ3", 0, 13, "Afwezig", 224, 208},
        {"HCQ", "tiHCQ", "btnHCQ4", 0, 14, "Vakantie", 224, 208},
        {"HCQ", "tiHCQ", "btnHCQ5", 0, 5, "Lente", 224, 208},
        {"HCQ", "tiHCQ", "btnHCQ6", 0, 6, "Zomer", 224, 208},
        {"HCQ", "tiHCQ", "btnHCQ7", 0, 7, "Herfst", 224, 208},
        {"HCQ", "tiHCQ", "btnHCQ8", 0, 8, "Vorst", 224, 208},
        // ---- HVQ: the HCQ's words with the HVQ's names (presets 7 and 8 are off)
        {"HVQ", "tiHVQ", "btnHVQPreset1", 0, 11, "Nacht", 224, 208},
        {"HVQ", "tiHVQ", "btnHVQPreset2", 0, 12, "Dag", 224, 208},
        {"HVQ", "tiHVQ", "btnHVQPreset3", 0, 13, "Eco", 224, 208},
        {"HVQ", "tiHVQ", "btnHVQPreset4", 0, 14, "Vakantie", 224, 208},
        {"HVQ", "tiHVQ", "btnHVQPreset5", 0, 5, "Lente", 224, 208},
        {"HVQ", "tiHVQ", "btnHVQPreset6", 0, 6, "Zomer", 224, 208},
        // ---- QPT: the project's names after the prefix, cut to 20
        {"QPT", "tiQPT", "btnQPTComf1", 0, 11, "QPT Preset 1 -  Nach", 224, 208},
        {"QPT", "tiQPT", "btnQPTComf2", 0, 12, "QPT Preset 2 -  Dag", 224, 208},
        {"QPT", "tiQPT", "btnQPTComf3", 0, 13, "QPT Preset 3 -  Afwe", 224, 208},
        {"QPT", "tiQPT", "btnQPTComf4", 0, 14, "QPT Preset 4 -  Vaka", 224, 208},
        // ---- HQI without source names
        {"HQI", "tiHQI", "btnHQIMuz0", 1, 20, "Uit", 224, 208},
        {"HQI", "tiHQI", "btnHQIMuz1", 1, 21, "Bron1-Bron 1", 224, 208},
        {"HQI", "tiHQI", "btnHQIMuz2", 1, 22, "Bron2. Bron 2", 224, 208},
        {"HQI", "tiHQI", "btnHQIMuz3", 1, 23, "Bron3. Bron 3", 224, 208},
        {"HQI", "tiHQI", "btnHQIMuz4", 1, 24, "Bron4. Bron 4", 224, 208},
        {"HQI", "tiHQI", "btnHQIMuz5", 1, 25, "Bron5. Bron 5", 224, 208},
        {"HQI", "tiHQI", "btnHQIMuz6", 1, 26, "Bron6. Bron 6", 224, 208},
        {"HQI", "tiHQI", "btnHQIMuz7", 1, 27, "Bron7. Bron 7", 224, 208},
        {"HQI", "tiHQI", "btnHQIMuz8", 1, 28, "Bron8. Bron 8", 224, 208},
        {"HQI", "tiHQI", "btnHQIpageMenu", 0, 2, "Pagina Menu", 224, 208},
        {"HQI", "tiHQI", "btnHQIpageKnop1", 0, 3, "Pagina Knop1", 224, 208},
        {"HQI", "tiHQI", "btnHQIpageKnop2", 0, 4, "Pagina Knop2", 224, 208},
        {"HQI", "tiHQI", "btnHQIpageHVAC", 0, 5, "Pagina HVAC", 224, 208},
        {"HQI", "tiHQI", "btnHQIpageMuziek", 0, 6, "Pagina Muziek", 224, 208},
        {"HQI", "tiHQI", "btnHQIpageCode", 0, 7, "Pagina Codeklavier", 224, 208},
        {"HQI", "tiHQI", "btnHQIpageKlok", 0, 8, "Pagina Klok", 224, 208},
        // ---- DMX loops: the line keeps 224, the command line holds 96
        {"DMX", "tiDMX", "btnDMXLoop1", 5, 1, "Loop 1", 224, 96},
        {"DMX", "tiDMX", "btnDMXLoop2", 5, 2, "Loop 2", 224, 96},
        {"DMX", "tiDMX", "btnDMXLoop3", 5, 3, "Loop 3", 224, 96},
        {"DMX", "tiDMX", "btnDMXLoop4", 5, 4, "Loop 4", 224, 96},
        {"DMX", "tiDMX", "btnDMXLoop1234", 5, 5, "Loop 1-2-3-4", 224, 96},
        {"DMX", "tiDMX", "btnDMXLoopRand", 5, 6, "Loop Random", 224, 96},
        {"DMX", "tiDMX", "btnDMXLoopRB", 5, 7, "Loop Rainbow", 224, 96},
        {"DMX", "tiDMX", "btnDMXLoopStop", 5, 0, "Loop Stoppen", 224, 96},
        // ---- RGBW
        {"RGBW", "tiRGBW", "btnRGBWNextColor", 9, 255, "RGBW Next Color", 224, 208},
        {"RGBW", "tiRGBW", "btnRGBWPrevColor", 9, 254, "RGBW Previous Color", 224, 208},
        {"RGBW", "tiRGBW", "btnRGBWSelectColor", 9, 6, "RGBW Color", 224, 208, nullptr, colour(6)},
        {"RGBW", "tiRGBW", "btnRGBWSelectColor", 9, 35, "RGBW Color", 224, 208, nullptr, colour(35)},
    };
}

// Puts a word together in the order the bus list uses, low byte first. The casts keep only the
// lowest eight bits, so a sum above 255 would wrap silently; the largest high byte the table
// produces is 224 + 15 = 239.
TWord Word(int lsb, int msb)
{
    return {std::uint8_t(lsb), std::uint8_t(msb)};
}

// Adds nothing to the fixture and only gives the suite its name. As the suite has one test, all
// rows run on the same fixture object, and whatever a row leaves behind is still there for the
// next one.
class Words : public DataBoxFixture {};

} // namespace

// Runs each row in turn: clear the lines, count posts, open the dialog, press the button, then
// compare the posts, the windows, the stored lines and the bus words. A failed EXPECT lets the
// loop go on, but a failed ASSERT leaves the whole test, so the rows after it aren't tried.
TEST_F(Words, EveryButtonWritesItsWordAndTheEditorProgramsThePairOnce)
{
    for (const TWordCase &c : cases()) {
        const QString target = QString::fromLatin1(c.target);
        // Adds the target and button to failure messages of this pass. The four timer rows all
        // read "P1 btnOk"; only their expected values tell them apart.
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(target, QLatin1String(c.button)).toStdString());
        // Comes before the counting handler is installed, so posts made by the clearing can't end
        // up in the counts.
        ClearLines();
        // The posts of each line of the choice: the test's own post that
        // switches the line on, then each line saved once, whole, by the
        // picker or the dialog (a table whose posts program the module gets
        // no line without its word).
        trv::DataSet *lines = DataModuleKVS->DataSetByName(QStringLiteral("cdsPQN"));
        ASSERT_NE(lines, nullptr);
        // Posts per ACTIONNR. A line's first post creates its entry at zero before the increment,
        // so a post to a line outside the pair shows up as an additional key and breaks the
        // comparison below.
        std::map<int, int> posts;
        const trv::DataSet::Handler afterPost = lines->afterPost;
        // Puts the old handler back at the end of each pass, also when an ASSERT returns early. It
        // is declared after posts and so destroyed before it; otherwise the data set would keep a
        // handler that refers to a map that no longer exists, and the next row would wrap that one
        // in turn.
        struct TRestore {
            trv::DataSet *ds;
            trv::DataSet::Handler handler;
            ~TRestore() { ds->afterPost = handler; }
        } restore{lines, afterPost};
        // Counts first and then passes the post on to the handler that was there, so the table's
        // normal reaction to a post still takes place. Replacing the handler without this call
        // would cut that reaction out of the path under test.
        lines->afterPost = [&posts, afterPost](trv::DataSet &d) {
            ++posts[d.fieldByName(QStringLiteral("ACTIONNR")).asInteger()];
            if (afterPost)
                afterPost(d);
        };
        TDataBox *box = OpenFor(target);
        ASSERT_NE(box, nullptr);
        // Checks the tab the dialog chose by itself, before any switch by hand. That is why the
        // legacy amplifier rows expect "tiQNV" although their buttons are reached through
        // "tiOldMuv".
        EXPECT_EQ(Tab(box), QLatin1String(c.tab));
        if (c.showTab)
            ShowTab(box, QString::fromLatin1(c.showTab));
        // Calling an empty std::function throws, hence the test. The controls must be set before
        // the click, because the word is written during it.
        if (c.prepare)
            c.prepare(*box);
        QPushButton *b = box->findChild<QPushButton *>(QLatin1String(c.button));
        ASSERT_NE(b, nullptr);
        // Qt ignores click() on a disabled button. Stopping here names the cause, where otherwise
        // the row would fail later with missing posts and words.
        ASSERT_TRUE(b->isEnabled());
        // The counter runs on across rows, so only its increase is compared: exactly one
        // activation per click, neither none nor two.
        const int shownBefore = TframeDataCaller::Activations;
        Sent(); // nothing of the opening counts
        // click() returns after the directly connected slots have run, so the checks that follow
        // read the result without waiting.
        b->click();
        EXPECT_EQ(posts, (std::map<int, int>{{3, 2}, {4, 1}}));

        // The box is still read after closing, so the dialog must hide itself and not be destroyed
        // when it closes.
        EXPECT_FALSE(box->isVisible());
        EXPECT_FALSE(pick.IsOpen());
        EXPECT_EQ(TframeDataCaller::Activations, shownBefore + 1);
        const bool legacyDim = target == QLatin1String("G16");
        EXPECT_EQ(TframeDataCaller::CursorAtReturn, legacyDim ? 4 : 5);

        const TStoredLine n = Stored(3);
        ASSERT_TRUE(n.found);
        EXPECT_EQ(n.actionId, QStringLiteral("DATAW"));
        EXPECT_EQ(n.function, c.function);
        EXPECT_EQ(n.onOff, -1);
        EXPECT_EQ(n.dataGr, c.gr);
        EXPECT_EQ(n.dataAd, c.ad);
        EXPECT_EQ(n.dataName, QString::fromUtf8(c.name));
        const TStoredLine n1 = Stored(4);
        // value() returns 0, 0 for a target that isn't in the hash, without any error. A new
        // target without an entry would thus be compared against group 0, address 0.
        const auto [group, address] = kTargets.value(target);
        EXPECT_EQ(n1.actionId, legacyDim ? QStringLiteral("DATAW") : target);
        EXPECT_EQ(n1.function, c.command);
        EXPECT_EQ(n1.onOff, -1);
        if (legacyDim) {
            EXPECT_EQ(n1.dataGr, group);
            EXPECT_EQ(n1.dataAd, 28);
        }

        const TWord command = legacyDim ? Word(28, 128 + group) : Word(address, c.command + group);
        const std::vector<TWord> want = {{1, 241}, Word(c.ad, c.function + c.gr), {3, 0}, {1, 241}, command, {4, 0}};
        // Compares order as well as content. Because the words of the opening were taken out
        // before the click, these six come from the click alone.
        EXPECT_EQ(Sent(6), want);
    }
}
