#pragma once
// The line decoders of a module read-out: how a few bytes of the module's
// memory image become one action row of the member being read.
//
// A line is a byte pair (A, B): A the address (or data) byte, B the
// function in its high nibble and the group in its low nibble. An input
// line adds a flank byte C; a text line is eight character bytes; a keypad
// code is two bytes of four nibbles. (0, 0) and (255, 255) are empty lines.
//
// The decoders write the current row of Actions (edit, set, post) and never
// move its cursor; the layouts (ReadOutLayouts.h) choose the row and the
// bytes. A target that is not in the project gets a placeholder id, one per
// target and read-out; the read-out window turns the recorded ones into
// unknown members when the layout is done.
//
// The standard-line rules exist once, in ApplyStandardLine; the line-number
// variant used by the air-conditioning layout (uMod2Soft_ProcessStandardLines.h)
// shares them with its own target lookup.
//
// Window thread, on the shared data module's datasets. A failed post is
// logged and the row cancelled; the read-out goes on with the next line.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace trv {
class DataSet;
}

// The rules of a two-byte standard line that is not empty, applied to the
// current row of ds (which must be in edit state): Function, On_Off and the
// data line or target. target(A, G) gives the ActionID of a member target.
// pauseRule: the relay table's internal pause lines.
void ApplyStandardLine(trv::DataSet &ds, int A, int B, bool pauseRule,
                       const std::function<QString(int A, int G)> &target);
// Empties a row's line fields (ds in edit state): unless keepData,
// ActionID, Function, DataName, DataAd, DataGr and, with flank, Flank lose
// their value; On_Off is 0 in every case.
void ClearLineFields(trv::DataSet &ds, bool keepData, bool flank);

class TReadOutLines {
public:
    TReadOutLines();
    ~TReadOutLines();

    // The members dataset (targets are looked up on a second cursor of it)
    // and the action dataset whose current row is written.
    trv::DataSet *Members = nullptr;
    trv::DataSet *Actions = nullptr;
    // Actions is the relay table: function-0 lines are internal pauses.
    bool SWCTable = false;
    // VERSION of the member being read (the pulse rule of input lines).
    QString Version;
    // Lines the module reports empty keep their fields (On_Off still 0).
    bool KeepData = false;

    // Placeholder ids made during this read-out, in parallel: the id, the
    // key (group * 1000 + address), the address and the group as text.
    QStringList UKMembersList, UKMShortList, UKMShortAd, UKMShortGr;
    void ClearUnknowns();

    static int FunctionOf(int B) { return B & 0xF0; }
    // The four digits of a keypad code: low then high nibble of X, then of
    // Y, each in decimal; a nibble of 11 is the digit 0.
    static QString CodeText(int X, int Y);
    // The last two characters of a VERSION read as a number; fallback when
    // they are not one.
    static int VersionTail(const QString &version, int fallback);

    // A standard line into the current row.
    void DecodeLine2(int A, int B);
    // An input line (address, function-and-group, flank byte C) into the
    // current row; with pulse, an empty line followed by 160 becomes a pulse
    // line on input modules of version 24 and later.
    void DecodeLine3(int A, int B, int C, bool pulse);
    // The MEMBERID at (A, G), or this read-out's placeholder id for it.
    QString FindTargetMember(int A, int G);
    // ActionID "DATAW" with the data's name and bytes.
    void SetDataLine(const QString &name, int G, int A);
    void ClearLine(bool flank);
    // Eight bytes as a text line (each byte one character).
    void ReadTextLine(const QByteArray &eight);
    // Empties the current row and every row after it (whatever KeepData
    // says); returns whether a row was emptied.
    bool ClearRemainingRows();

    // Moves ds to its row numbered nr (within the rows it shows); false
    // when there is none.
    static bool LocateActionNr(trv::DataSet &ds, int nr);

    // Writes the current row of Actions: edit, fill, post; a failure is
    // logged under where and the row cancelled.
    bool WriteRow(const QString &where, const std::function<void(trv::DataSet &)> &fill);

private:
    std::unique_ptr<trv::DataSet> m_lookup; // second cursor on Members
    trv::DataSet *m_lookupOf = nullptr;
};
