#pragma once
// Factory values of an RGBW LED controller member (types RGBW and
// RGBW_DMX): its palette of 36 colours, 9 scenes, 4 flash patterns and one
// row each of chameleon, surprise, configuration and DMX-channel settings,
// plus the packing of a palette colour for painting it.
//
// A class without instance data; window thread, on the shared data module
// (DataModuleKVS). Each generator locates the member in cdsMembers (moving
// the shared cursor, so the detail tables show its rows), edits the rows it
// finds and saves the table. Every post goes through the table's after-post
// hook, which programs the module unless CreatingModule or ReadingOut is
// set. Failures are logged, never raised.
#include <QString>
#include <functional>
#include <memory>

class TDataModuleKVS;
namespace trv {
class DataSet;
}

class TRGBWSett {
public:
    TRGBWSett() = delete;

    // Palette rows 0-35 get the factory colours and "Color n"; only when the
    // member has exactly 36 palette rows.
    static void GenerateDefaultColors(const QString &RGBWModule);
    // The member's first 36 palette rows get random colours and "Color n".
    static void GenerateRandomColors(const QString &RGBWModule);
    // Scenes 1-8 get palette colours 0-7 at 20 % .. 90 %; scene 0 keeps its values.
    static void GenerateDefaultSferen(const QString &RGBWModule);
    // Every scene gets a random colour, the first 20 %, the ninth 100 %.
    static void GenerateRandomSferen(const QString &RGBWModule);
    static void GenerateDefaultFlashes(const QString &RGBWModule);
    static void GenerateDefaultCameleon(const QString &RGBWModule);
    static void GenerateDefaultSurprise(const QString &RGBWModule);
    static void GenerateDefaultConfig(const QString &RGBWModule);
    static void GenerateDefaultDMX(const QString &RGBWModule);

    // The palette colour AColorNr of the member as a 32-bit colour value:
    // bits 24-31 255 - WHITE, 16-23 RED, 8-15 GREEN, 0-7 BLUE. Read through
    // a palette cursor (TPalette). -1 (logged) when the colour is not
    // there, a part lies outside 0-255, or anything else fails; the result
    // is wider than 32 bits so that -1 is not also the colour of full RGB
    // without white.
    static qint64 LoadExampleColor(const QString &AMemberID, int AColorNr);
    // The member's palette (its colour rows) on a cursor of its own, so that
    // the shared cursors stay where they are: a second cursor on the shared
    // colour table when that is open (it holds every colour already, those
    // posted since included), else the colour rows of a private data-module
    // instance (a connection of its own and the members read: tens of
    // milliseconds in a large project, for each colour an editor paints).
    // Throws when there is no data module to copy.
    class TPalette {
    public:
        explicit TPalette(const QString &AMemberID);
        ~TPalette();
        TPalette(const TPalette &) = delete;
        TPalette &operator=(const TPalette &) = delete;
        trv::DataSet &Rows() const { return *m_rows; }
        // Read through a private instance (the shared table was closed).
        bool Private() const { return m_private != nullptr; }

    private:
        std::unique_ptr<TDataModuleKVS> m_private;
        std::unique_ptr<trv::DataSet> m_cursor;
        trv::DataSet *m_rows = nullptr;
    };
    // The same packing of four colour parts; -1 when one lies outside 0-255.
    static qint64 ExampleColor(int red, int green, int blue, int white);

    // Has no effect.
    static void Reset2Factory() {}

    // The random colour parts (0-254) of the random generators; tests set
    // their own. Unset: the system's random generator.
    static inline std::function<int()> RandomPart;
};
