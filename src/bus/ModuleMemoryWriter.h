#pragma once
// The common frame of the module memory writers: one record of a member's
// settings (a colour, a preset, an action line ...) read from the project
// database and programmed into the member's module, one programming step
// per data word.
//
// A writer describes its record (TRecord: table, key column, number range,
// how the row becomes data words) and calls Program, which
//   - does nothing but log "Not written because the module is created, not
//     changed" while the shared data module holds HoldBusProgramming;
//   - logs the entry and the exit ("<writer>: <number>");
//   - refuses a number outside the record's range (a place outside the
//     record's part of the memory) without touching the database;
//   - reads through a private data-module instance of its own, freed on
//     every path, so it sees what the database holds and never moves the
//     shared cursors: the member by MEMBERID, then its row by number (or its
//     single row); the action writers build the instance's lookup
//     dictionaries first, so that a row's target group and address resolve.
//     Within a TBatch (a whole module written in one go) the calls share
//     one such instance, made and given its dictionaries once: opening a
//     connection and reading every member for each of a module's hundred
//     and more records is what made a whole-module write slow;
//   - checks every byte of the record before the first word goes out: a
//     record with a value that does not fit its byte is not written at all;
//   - sends each data word as ZavBusConnection::SendProgramStep (Program
//     word of the located member, data word, (position, bank)) and stops at
//     the first step the link could not send: the words already out stay
//     out and are not sent again, and the member goes on the to-synchronise
//     list (once), as its Program word does while the network link is down;
//   - logs every failure ("<writer>/<step>: ..." naming the member) and
//     always returns "OK": nothing is raised into the after-post hook or the
//     editor that called it.
//
//   using W = TModuleMemoryWriter;
//   W::Program(memberId,
//              {.writer = "TDB2Mod_RGBWC.ProgramDB2Mod_RGBWC", .table = "cdsRGBWC", .keyField = "COLORNR",
//               .numberName = "colour", .first = 0, .last = 35,
//               .words = [](trv::DataSet &row, int n) {
//                   return std::vector<W::TMemoryWord>{{W::Byte(row, "RED"), W::Byte(row, "GREEN"), 4 * n, 1}, ...};
//               }},
//              colorNr);
//
// Window thread (the bus link and the data module live there); no waits:
// every word goes out within the call. Keeps no state between calls.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace trv {
class DataSet;
}

class TModuleMemoryWriter {
public:
    TModuleMemoryWriter() = delete;

    // One data word of a record and the memory place it goes to.
    struct TMemoryWord {
        int lsb = 0;
        int msb = 0;
        int position = 0;
        int bank = 0;
        bool operator==(const TMemoryWord &) const = default;
    };

    struct TRecord {
        // "Class.Method" of the writer: the log place of every line.
        QString writer{};
        // Component name of the table's dataset ("cdsRGBWC"), a detail of
        // the members dataset.
        QString table{};
        // The column the number argument is looked up in ("COLORNR"); empty
        // for a table with one row per member.
        QString keyField{};
        // What the number counts, for the log ("colour", "line").
        QString numberName{};
        // The numbers the record's memory has room for.
        int first = 0;
        int last = 0;
        // The row's target group and address are needed (action lines).
        bool dictionaries = false;
        // The member must have exactly one row (else nothing is written).
        bool exactlyOneRow = false;
        // The data words of the located row, in the order they are written;
        // number is the record's number (0 for a single row). Throws
        // trv::Error for a value that does not fit (see Byte).
        std::function<std::vector<TMemoryWord>(trv::DataSet &row, int number)> words{};
    };

    // The record of an action line (2 to 127, at its own line of bank 0) of
    // an action table ("cdsRGBW"): its row located by ACTIONNR, the
    // instance's dictionaries built first, the data word its LineWord.
    static TRecord ActionLine(const QString &writer, const QString &table);

    // While one lives, the writer calls on this thread read through one
    // private instance (made at the first call, its dictionaries built at
    // the first call that needs them) instead of one each; it is freed
    // when the outermost batch ends. Each call still reads its record
    // afresh; the members are read once, so a batch spans one programming
    // action (no member changes inside it), e.g.
    //
    //   const TModuleMemoryWriter::TBatch batch;
    //   TDB2Mod_HVQSETT::ProgramDB2Mod_HVQSETT(id);
    //   for (int p = 1; p <= 8; ++p) TDB2Mod_HVQPRESET::ProgramDB2Mod_HVQPRESET(id, p);
    //
    // A call that fails drops the shared instance; the next makes a new one.
    //
    // The outermost batch also counts the data words its calls sent and
    // had to send, and notes a link that went down under them, so that the
    // editor that programmed the whole module can tell the installer (the
    // bus light alone says nothing about a module written in part):
    //
    //   if (batch.LinkLost()) trv::prompts().message(batch.LinkLostText(), ...);
    class TBatch {
    public:
        TBatch();
        ~TBatch();
        TBatch(const TBatch &) = delete;
        TBatch &operator=(const TBatch &) = delete;
        // The link failed while this batch's words went out (a link that was
        // down from the start sends nothing and counts too once words were
        // sent before in the batch).
        bool LinkLost() const;
        int Sent() const;
        int Total() const;
        // What the installer is told then: how far it came, and that the
        // member waits on the to-synchronise list.
        QString LinkLostText() const;
        // The same for sent of total data words that reached the module.
        static QString LinkLostText(int sent, int total);
        // What the installer is told when a module's programming found no
        // link at all: nothing went out, and the member waits on the list.
        static QString NoLinkText();
    };

    // One writer call. number: the record's number, or nullopt for a table
    // with one row per member. Always "OK".
    static QString Program(const QString &memberId, const TRecord &record, std::optional<int> number = std::nullopt);

    // The row's integer column (NULL reads as 0), which must lie in 0..max;
    // throws ERangeError naming the column and value otherwise.
    static int Byte(trv::DataSet &row, const char *field, int max = 255);
    // A computed byte (what names how it was made), checked the same way.
    static int Checked(int value, const QString &what);
    // The data word of an action line: the target's address and its group
    // plus the function code when the line is on (ON_OFF -1), else (0, 0).
    static TMemoryWord LineWord(trv::DataSet &row, int position);
};
