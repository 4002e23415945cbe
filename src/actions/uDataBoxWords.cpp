// The word buttons of the data-word dialog, tab by tab (see uDataBoxWords.h).
#include "actions/uDataBoxWords.h"

#include <QHash>

namespace {

// Adds the rows of one layout of a tab.
class Rows {
public:
    // The tab, section and heading given here are copied into each row the chain adds, so one Rows
    // object serves exactly one layout. The output list is held by reference and must outlive the
    // object; build uses each Rows as a temporary within a single statement. Tab and section are
    // read as Latin-1 object names, the heading as UTF-8 because it is shown text.
    Rows(QList<TDataWordButton> &out, const char *tab, const char *section, const char *heading = "")
        : m_out(out), m_tab(QString::fromLatin1(tab)), m_section(QString::fromLatin1(section)),
          m_heading(QString::fromUtf8(heading))
    {
    }
    // One button.
    Rows &add(const QString &button, const QString &caption, const QString &label, int gr, int ad, TWordName rule,
              const QString &text = QString(), int field = 0, int function = 0)
    {
        // Nothing is checked here: an empty caption, an empty label or a repeated button name goes
        // into the table as given. Returning the object itself is what lets add and range be
        // chained, and the order of the chain becomes the order of the table.
        TDataWordButton b;
        b.tab = m_tab;
        b.section = m_section;
        b.heading = m_heading;
        b.button = button;
        b.caption = caption;
        b.label = label;
        b.dataGr = gr;
        b.dataAd = ad;
        b.rule = rule;
        b.text = text;
        b.field = field;
        b.function = function;
        m_out << b;
        return *this;
    }
    // Buttons first..last: every text with a %1 gets the number, DATAAD and
    // the field run along from ad and field.
    Rows &range(const char *button, int first, int last, const char *caption, const char *label, int gr, int ad, TWordName rule,
                const char *text = "", int field = 0, int function = 0, int numberFrom = 1)
    {
        // The number in the object name and the number in the texts are separate: the name takes
        // i, the texts take numberFrom + k. For btnHCQ 5 to 8 with ad 5, field 5 and numberFrom 5,
        // i = 6 gives k = 1, so btnHCQ6 is labelled "Preset 6" and gets DATAAD 6 and field 6. A
        // last below first adds nothing.
        for (int i = first; i <= last; ++i) {
            const int k = i - first;
            const int number = numberFrom + k;
            // The test for %1 is needed because callers also pass fixed or empty texts, and
            // QString::arg on a text without a place marker logs a warning.
            auto fill = [number](const char *t) {
                const QString s = QString::fromUtf8(t);
                return s.contains(QLatin1String("%1")) ? s.arg(number) : s;
            };
            // A field of 0 means the rule uses no numbered field, so it stays 0 along the whole
            // range instead of counting up. The button pattern gets no such test and has to
            // contain %1.
            add(QString::fromLatin1(button).arg(i), fill(caption), fill(label), gr, ad + k, rule, fill(text),
                field ? field + k : 0, function);
        }
        return *this;
    }

private:
    QList<TDataWordButton> &m_out;
    QString m_tab, m_section, m_heading;
};

// Called once, by DataWordButtons. Rows of one layout are kept together, and a tab with two
// layouts has one Rows statement for each.
QList<TDataWordButton> build()
{
    using N = TWordName;
    QList<TDataWordButton> t;
    const QString none;
    auto s = [](const char *text) { return QString::fromUtf8(text); };

    // ---- thermostats and the thermostat display
    Rows(t, "tiQTH", "loQTH").range("btnQTH%1", 1, 4, "Preset %1", "Preset %1", 0, 11, N::MemberPreset, "", 1);
    // DATAAD is not continuous over the eight presets: 1 to 4 use 11 to 14, while 5 to 8 use 5 to
    // 8. That is why they need two ranges, the second with its own field and text number. The
    // field runs 1 to 8 without a gap.
    Rows(t, "tiHCQ", "loHCQ")
        .range("btnHCQ%1", 1, 4, "", "Preset %1", 0, 11, N::MemberPreset, "", 1)
        .range("btnHCQ%1", 5, 8, "", "Preset %1", 0, 5, N::MemberPreset, "", 5, 0, 5);
    // The air-conditioning presets write what the HCQ presets write.
    Rows(t, "tiHVQ", "loHVQ")
        .range("btnHVQPreset%1", 1, 4, "", "Preset %1", 0, 11, N::MemberPreset, "", 1)
        .range("btnHVQPreset%1", 5, 8, "", "Preset %1", 0, 5, N::MemberPreset, "", 5, 0, 5);

    // ---- audio
    Rows(t, "tiQAX", "loQAX")
        .add(s("btnQAXInput1"), none, s("Bron 1"), 0, 1, N::MemberField, s("Source1"), 1)
        .add(s("btnQAXnput2"), none, s("Bron 2"), 0, 2, N::MemberField, s("Source2"), 2)
        .range("btnQAXInput%1", 3, 8, "", "Bron %1", 0, 3, N::MemberField, "Source%1", 3, 0, 3)
        .add(s("btnQAXInputOff"), none, s("Off"), 0, 0, N::Fixed, s("Off"))
        .add(s("btnQAXInputVolDn"), none, s("Vol -"), 0, 10, N::Fixed, s("Vol-"))
        .add(s("btnQAXInputVolUp"), none, s("Vol +"), 0, 9, N::Fixed, s("Vol+"));
    // The channel buttons pass no text because their rule takes the caption at the moment of the
    // press, so a renamed button writes its new name. The DATAAD of 0 on "Play" is not a second
    // Stop word, since its rule writes nothing.
    Rows(t, "tinuvoPlayer", "lonuvoPlayer")
        .add(s("btnNuVoPStop"), s("Stop"), none, 0, 0, N::Fixed, s("NuVoPlayer Stop"))
        .range("btnNuVoPCh%1", 1, 8, "Source %1", "", 0, 1, N::Caption)
        .add(s("btnNuVoP10"), s("Vol up"), none, 0, 9, N::Fixed, s("NuVoPlayer Vol Up"))
        .add(s("btnNuVoP11"), s("Vol down"), none, 0, 10, N::Fixed, s("NuVoPlayer Vol Down"))
        // A player plays what it was given: "Play" has no word of its own.
        .add(s("btnNuVoP12"), s("Play"), none, 0, 0, N::None)
        .add(s("btnNuVoP13"), s("Mute On"), none, 0, 12, N::Fixed, s("NuVoPlayer Mute On"))
        .add(s("Button18"), s("Mute Of"), none, 0, 13, N::Fixed, s("NuVoPlayer Mute Off"));
    // Button numbers are one ahead of the source numbers here, because btnQnv1 is Off. The range
    // starts at button 2 with the default numberFrom of 1, so btnQnv2 reads "Source 1" with DATAAD
    // 1 and btnQnv9 reads "Source 8" with DATAAD 8.
    Rows(t, "tiQNV", "loQNV")
        .add(s("btnQnv1"), s("Off"), none, 0, 0, N::Fixed, s("Multiroom Off"))
        .range("btnQnv%1", 2, 9, "Source %1", "", 0, 1, N::Fixed, "Multiroom Source %1")
        .add(s("btnQnv10"), s("Vol up"), none, 0, 9, N::Fixed, s("Multiroom Volume up"))
        .add(s("btnQnv11"), s("Vol down"), none, 0, 10, N::Fixed, s("Multiroom Volume down"))
        .add(s("btnQnv12"), s("Mute"), none, 0, 11, N::Fixed, s("Multiroom Mute"))
        .add(s("btnQnv13"), s("Pauze/Play"), none, 0, 12, N::Fixed, s("Multiroom Pauze/Play"))
        .add(s("btnQnv14"), s("Previous"), none, 0, 13, N::Fixed, s("Multiroom Previous"))
        .add(s("btnQnv15"), s("Next"), none, 0, 14, N::Fixed, s("Multiroom Next"));
    // Caption and stored name are separate texts: the button that reads "Volume neer" writes
    // "Audac  Volume af". Changing a caption here leaves the written DATANAME alone. The DATAAD
    // values skip 13, so the scroll buttons do not follow on from Mute.
    Rows(t, "tiQAD", "loQAD")
        .add(s("btnQADOff"), s("Off"), none, 0, 0, N::Fixed, s("Audac Off"))
        .range("btnQADInput%1", 1, 8, "Input %1", "", 0, 1, N::Fixed, "Audac  Input%1")
        .add(s("btnQADVolUp"), s("Volume op"), none, 0, 9, N::Fixed, s("Audac  Volume op"))
        .add(s("Button6"), s("Volume neer"), none, 0, 10, N::Fixed, s("Audac  Volume af"))
        .add(s("btnQADMuteOn"), s("Mute aan"), none, 0, 11, N::Fixed, s("Audac  Mute aan"))
        .add(s("btnQADMuteOff"), s("Mute uit"), none, 0, 12, N::Fixed, s("Audac  Mute uit"))
        .add(s("btnQADScrollUp"), s("Scroll inputs op"), none, 0, 14, N::Fixed, s("Audac  Scrill inputs op"))
        .add(s("btnQADScrollDn"), s("Scroll inputs neer"), none, 0, 15, N::Fixed, s("Audac  Scrill inputs neer"));
    // The text is only a prefix here, and its trailing spaces separate it from the preset name
    // that follows. Button 2 gets the prefix "QPT Preset 2 -  ", field 2 and DATAAD 12, so its
    // word ends in the project's PRESET2.
    Rows(t, "tiQPT", "loQPT")
        .range("btnQPTComf%1", 1, 4, "Preset %1", "Bron %1", 0, 11, N::ProjectPreset, "QPT Preset %1 -  ", 1);
    // These words fill DATAAD 20 to 31 without a gap: Off is 20, sources 1 to 8 are 21 to 28, and
    // the volume and scroll buttons follow. Another source would run into the value of "Vol up".
    Rows(t, "tiQPM", "loQPM")
        .add(s("btnQPMOff"), s("Off"), none, 0, 20, N::Fixed, s("QPM - Off"))
        .range("btnQPMSc%1", 1, 8, "Source %1", "", 0, 21, N::Fixed, "QPM - Source %1")
        .add(s("btnQPMVolUp"), s("Vol up"), none, 0, 29, N::Fixed, s("QPM - Vol+"))
        .add(s("btnQPMVolDn"), s("Vol down"), none, 0, 30, N::Fixed, s("QPM - Vol-"))
        .add(s("btnQPMScroll"), s("Scroll"), none, 0, 31, N::Fixed, s("QPM - Scroll"));
    // The one audio family whose words use the group nibble.
    Rows(t, "tiOldMuv", "loOldMuv")
        .add(s("btnOldMuv1"), none, s("Bron 1"), 0, 63, N::Fixed, s("Old Music Module Chan 1"))
        .add(s("btnOldMuv2"), none, s("Bron 2"), 4, 255, N::Fixed, s("Old Music Module Chan 2"))
        .add(s("btnOldMuv3"), none, s("Bron 3"), 5, 63, N::Fixed, s("Old Music Module Chan 3"))
        .add(s("btnOldMuv4"), none, s("Bron 4"), 4, 191, N::Fixed, s("Old Music Module Chan 4"))
        .add(s("btnOldMuvOff"), none, s("Off"), 4, 12, N::Fixed, s("Old Music Module Off"))
        .add(s("btnOldMuvVolMin"), none, s("Vol -"), 4, 17, N::Fixed, s("Old Music Module Vol Down"))
        .add(s("btnOldMuvVolPlus"), none, s("Vol +"), 4, 16, N::Fixed, s("Old Music Module Vol up"));

    // ---- touchscreen: music sources (names from its lines 1014 to 1022) and screen pages
    Rows(t, "tiHQI", "loHQIMusic", "Muziek Aansturen")
        .add(s("btnHQIMuz0"), none, s("Off"), 1, 20, N::Label)
        .add(s("btnHQIMuz1"), none, s("Bron 1"), 1, 21, N::Label, s("Bron1-"))
        .range("btnHQIMuz%1", 2, 8, "", "Bron %1", 1, 22, N::Label, "Bron%1. ", 0, 0, 2);
    // Same tab as the music sources but another section, which is what keeps the two layouts and
    // their headings apart. The pages use group 0, the music sources group 1, so DATAAD values may
    // overlap without giving the same word.
    Rows(t, "tiHQI", "loHQIPages", "Schermen Aansturen")
        .add(s("btnHQIpageMenu"), none, s("Menu"), 0, 2, N::Fixed, s("Pagina Menu"))
        .add(s("btnHQIpageKnop1"), none, s("Knop 1"), 0, 3, N::Fixed, s("Pagina Knop1"))
        .add(s("btnHQIpageKnop2"), none, s("Knop 2"), 0, 4, N::Fixed, s("Pagina Knop2"))
        .add(s("btnHQIpageHVAC"), none, s("HVAC"), 0, 5, N::Fixed, s("Pagina HVAC"))
        .add(s("btnHQIpageMuziek"), none, s("Muziek"), 0, 6, N::Fixed, s("Pagina Muziek"))
        .add(s("btnHQIpageCode"), none, s("Code-klavier"), 0, 7, N::Fixed, s("Pagina Codeklavier"))
        .add(s("btnHQIpageKlok"), none, s("Klok"), 0, 8, N::Fixed, s("Pagina Klok"));

    // ---- Sonos players: every word a Misc word named by its button
    Rows(t, "tiSonosPlayers", "loSonosStandard")
        .add(s("btnSonosStop"), s("Stop"), none, 0, 0, N::Caption, none, 0, 64)
        .add(s("btnSonosChanPause"), s("Pause"), none, 0, 0, N::Caption, none, 0, 64)
        .range("btnSonosChan%1", 1, 8, "Source %1", "", 0, 1, N::Caption, "", 0, 64)
        .add(s("btnSonosVolUp"), s("Vol up"), none, 0, 9, N::Caption, none, 0, 64)
        .add(s("btnSonosVolDn"), s("Vol down"), none, 0, 10, N::Caption, none, 0, 64)
        .add(s("btnSonosMuteOn"), s("Mute On"), none, 0, 12, N::Caption, none, 0, 64)
        .add(s("btnSonosMuteOff"), s("Mute Of"), none, 0, 13, N::Caption, none, 0, 64);
    // The messages share the tab and the FUNCTION value 64 with the standard Sonos buttons. They
    // start at DATAAD 21, clear of the 0 to 13 used there, so message 8 ends at 28.
    Rows(t, "tiSonosPlayers", "loSonosSay")
        .range("btnSay%1", 1, 8, "Spraakboodschap %1", "", 0, 21, N::Caption, "", 0, 64);

    // ---- lighting
    Rows(t, "tiDMX", "loDMXLoops", "Selecteer een loop")
        .range("btnDMXLoop%1", 1, 4, "Loop %1", "", 5, 1, N::Caption)
        .add(s("btnDMXLoop1234"), s("Loop 1-2-3-4"), none, 5, 5, N::Caption)
        .add(s("btnDMXLoopRand"), s("Loop Random"), none, 5, 6, N::Caption)
        .add(s("btnDMXLoopRB"), s("Loop Rainbow"), none, 5, 7, N::Caption)
        .add(s("btnDMXLoopStop"), s("Loop Stoppen"), none, 5, 0, N::Caption);
    // For the select button the DATAAD of 0 is only a starting value, as its rule replaces it with
    // the position of the chosen colour. The next and previous buttons keep their fixed 255 and
    // 254.
    Rows(t, "tiRGBW", "loRGBW")
        .add(s("btnRGBWNextColor"), none, s("Volgende kleur"), 9, 255, N::Fixed, s("RGBW Next Color"))
        .add(s("btnRGBWPrevColor"), none, s("Vorige     kleur"), 9, 254, N::Fixed, s("RGBW Previous Color"))
        .add(s("btnRGBWSelectColor"), none, s("Selecteer kleur"), 9, 0, N::Colour, s("RGBW Color"));
    return t;
}

} // namespace

// The table is built on the first call and lives until the program ends, so the reference may be
// kept. FindDataWordButton hands out pointers into this same list, which is why it has to stay
// unchanged after building.
const QList<TDataWordButton> &DataWordButtons()
{
    static const QList<TDataWordButton> table = build();
    return table;
}

const TDataWordButton *FindDataWordButton(const QString &button)
{
    // The index maps an object name to a position in the table and is filled once, on the first
    // lookup. QHash::insert replaces an existing key, so of two rows with the same button name the
    // later one would be found. Names must match exactly, including case.
    static const QHash<QString, int> byName = [] {
        QHash<QString, int> h;
        const QList<TDataWordButton> &t = DataWordButtons();
        for (int i = 0; i < t.size(); ++i)
            h.insert(t[i].button, i);
        return h;
    }();
    // The default is -1 because 0 is a valid position, that of the first row.
    const int at = byName.value(button, -1);
    return at < 0 ? nullptr : &DataWordButtons()[at];
}
