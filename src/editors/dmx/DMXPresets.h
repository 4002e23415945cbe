#pragma once
// The ten colour presets of the DMX controller editor, kept in
// "DMXPresets.txt", shared by every project on this computer: an ini file
// with the one section "DMXPreset" and the keys P1R, P1G, P1B, P1W ...
// P10R, P10G, P10B, P10W, each a level 0..255 written as a whole number
// ("P3B=147").
//
// Where it is read: the copy in the data folder when there is one, else a
// copy installed beside the program, else nothing (every key its default).
// Where it is written: always the data-folder copy; the first save seeds it
// from the installed copy, so the installed presets stay beside the new one.
#include <QString>
#include <array>

namespace dmx {

struct TDMXColour {
    int r = 0, g = 0, b = 0, w = 0;
    bool operator==(const TDMXColour &) const = default;
};

constexpr int kPresets = 10;
using TPresetList = std::array<TDMXColour, kPresets>;

class TDMXPresets {
public:
    // userFile: the data-folder copy; installedFile: the copy beside the
    // program (may be empty or missing).
    TDMXPresets(QString userFile, QString installedFile);
    // The program's two files: the data folder's and the installed one.
    static TDMXPresets ProgramFiles();

    static const TPresetList &Defaults();
    // A level as the file holds it: a number (decimals rounded) clamped to
    // 0..255; text that is no number gives def.
    static int Level(const QString &text, int def);

    // The file read now (data-folder copy, else the installed one): empty
    // when there is neither.
    QString SourceFile() const;
    // The ten presets, each key missing or unreadable at its default.
    TPresetList Load() const;
    // Writes preset slot (1..10) into the data-folder copy (seeded from the
    // installed copy the first time). The other keys stay as they are.
    // False when the file could not be written (logged under where).
    bool Save(int slot, const TDMXColour &colour, const QString &where) const;

    const QString &UserFile() const { return m_user; }

private:
    QString m_user, m_installed;
};

} // namespace dmx
