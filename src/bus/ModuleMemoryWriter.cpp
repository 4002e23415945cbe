/*
 * Reads one record of a member's settings from the project database and sends it to the module
 * word by word. Program is the frame: readRecord picks a data-module instance, readFrom locates
 * member and row and builds every word, and only then does send touch the bus link. The calls
 * inside a TBatch share one static state, which holds the instance, its dictionaries flag and the
 * counts of words sent and due. Errors thrown on the way are caught and logged in Program, so its
 * callers see "OK" whatever happened.
 */
#include "bus/ModuleMemoryWriter.h"

#include "bus/BusDataKVS.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"

#include <memory>

using trv::DataSet;

namespace {

const QString kOK = QStringLiteral("OK");

QString ofMember(const QString &memberId)
{
    return QStringLiteral(" (member ") + memberId + QLatin1Char(')');
}

// What one call read: the located member and the record's words. Empty
// member: nothing is to be written (the reason is logged).
struct TRead {
    std::optional<TBusMember> member;
    std::vector<TModuleMemoryWriter::TMemoryWord> words;
};

// The instance the calls of a batch share (window thread only).
struct TBatchState {
    // Number of TBatch objects alive. At 0 a read uses an instance of its own and send leaves the
    // counts alone.
    int depth = 0;
    std::unique_ptr<TDataModuleKVS> local;
    bool dictionaries = false;
    // What the batch's calls sent, of how many words, and whether the link
    // went down under them.
    int sent = 0, total = 0;
    bool linkLost = false;

    // The flag describes the instance, so both go together: a new instance starts without
    // dictionaries. The counts stay, because a batch must still report them after a failed call.
    void drop()
    {
        local.reset();
        dictionaries = false;
    }
};

TBatchState &batchState()
{
    static TBatchState b;
    return b;
}

std::unique_ptr<TDataModuleKVS> makePrivate()
{
    std::unique_ptr<TDataModuleKVS> local = TDataModuleKVS::CreatePrivate();
    if (!local)
        throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no data module"));
    return local;
}

// Returns an empty member for a miss that is logged here, and throws when the dataset or the
// member's bus data cannot be had. The words are built before anything is sent, so a value out of
// range in the last word also keeps the first one from going out.
TRead readFrom(TDataModuleKVS &local, const QString &memberId, const TModuleMemoryWriter::TRecord &r,
               std::optional<int> number)
{
    TRead out;
    DataSet &members = *local.cdsMembers;
    if (!members.active())
        members.open();
    // The rows dataset is a detail of this one, so the cursor must stand on the member before the
    // rows are opened.
    if (!members.locate(QStringLiteral("MEMBERID"), {memberId})) {
        trv::logError(r.writer + QStringLiteral("/MembersMemberID not located"), memberId);
        return out;
    }
    DataSet *rows = local.DataSetByName(r.table);
    if (!rows)
        throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no dataset ") + r.table);
    // A detail of the members dataset: the located member's rows only, as
    // stored now (a batch's instance may have read them before).
    if (rows->active())
        rows->close();
    rows->open();
    if (r.exactlyOneRow && rows->recordCount() != 1) {
        trv::logError(r.writer + QStringLiteral(".Recordcount <> 1"),
                      QStringLiteral("%1 for %2").arg(rows->recordCount()).arg(memberId));
        return out;
    }
    bool found = false;
    // With a number the row is looked up by its key; without one the first row counts, and an
    // empty table is a miss.
    if (number)
        found = rows->locate(r.keyField, {*number});
    else if (!rows->isEmpty()) {
        rows->first();
        found = true;
    }
    if (!found) {
        const QString what = number ? r.numberName + QLatin1Char(' ') + QString::number(*number) : QStringLiteral("its row");
        trv::logError(r.writer + QStringLiteral("/Row not located"), what + ofMember(memberId));
        return out;
    }
    out.words = r.words(*rows, number.value_or(0));
    out.member = TBusDataKVS(&local).CurrentMember();
    if (!out.member)
        throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("the member's row could not be read"));
    return out;
}

// Outside a batch the instance lives for this read alone. Inside one it is made at the first call
// and kept, and the dictionaries are added when the first record asks for them, even if earlier
// records did without.
TRead readRecord(const QString &memberId, const TModuleMemoryWriter::TRecord &r, std::optional<int> number)
{
    TBatchState &b = batchState();
    if (b.depth == 0) {
        // Freed when this returns, also after an error: the words are sent
        // without holding an attachment of its own.
        const std::unique_ptr<TDataModuleKVS> local = makePrivate();
        if (r.dictionaries)
            local->CreateDictionaries();
        return readFrom(*local, memberId, r, number);
    }
    try {
        if (!b.local)
            b.local = makePrivate();
        if (r.dictionaries && !b.dictionaries) {
            b.local->CreateDictionaries();
            b.dictionaries = true;
        }
        return readFrom(*b.local, memberId, r, number);
    } catch (...) {
        // Whatever state the failure left the instance in is not reused.
        b.drop();
        throw;
    }
}

// Sends the words in order and stops at the first failure. Only a record that went out in part or
// not at all reaches the queueing and logging at the end; one without words counts as complete.
void send(const QString &memberId, const TModuleMemoryWriter::TRecord &r, const TRead &read)
{
    ZavBusConnection *link = dmBusConnection;
    if (!link) {
        trv::logError(r.writer + QStringLiteral("/SendProgramStep"), QStringLiteral("no bus link") + ofMember(memberId));
        return;
    }
    // Taken before the first word, since a failing step can change the link's state. It later
    // separates a link that was closed all along from one that broke.
    const bool wasOpen = link->linkOpen();
    size_t done = 0;
    for (const TModuleMemoryWriter::TMemoryWord &w : read.words) {
        // After a step the link could not send nothing more is sent.
        if (!link->SendProgramStep(*read.member, w.lsb, w.msb, w.position, w.bank))
            break;
        ++done;
    }
    TBatchState &b = batchState();
    if (b.depth > 0) {
        // Added before linkLost is worked out, so words of this very record count as sent. For 3
        // words with a failure at the second, sent grows by 1 and total by 3.
        b.sent += int(done);
        b.total += int(read.words.size());
        // Once set it stays set for the batch. A link closed from the start with nothing sent is
        // not a loss; if 10 words went out earlier and the link is closed now, b.sent > 0 makes it
        // one.
        b.linkLost = b.linkLost || (done < read.words.size() && (wasOpen || b.sent > 0));
    }
    if (done == read.words.size())
        return;
    // The module may hold part of the record now: the member waits on the
    // to-synchronise list until the installer programs it again.
    link->QueueForSynchronisation(*read.member);
    if (!wasOpen)
        trv::logInfo(r.writer + QStringLiteral(": not written, no bus link open") + ofMember(memberId));
    else
        trv::logError(r.writer + QStringLiteral("/SendProgramStep"),
                      QStringLiteral("the bus link failed after %1 of %2 data words").arg(done).arg(read.words.size())
                          + ofMember(memberId));
}

} // namespace

TModuleMemoryWriter::TBatch::TBatch()
{
    TBatchState &b = batchState();
    // Only the outermost batch clears the counts; a nested one adds to those of the batch around
    // it.
    if (b.depth++ == 0) {
        b.sent = b.total = 0;
        b.linkLost = false;
    }
}

bool TModuleMemoryWriter::TBatch::LinkLost() const
{
    // The batch object holds nothing itself: this and the counts below come from the shared state,
    // so a nested batch reports the totals of the outermost.
    return batchState().linkLost;
}

int TModuleMemoryWriter::TBatch::Sent() const
{
    return batchState().sent;
}

int TModuleMemoryWriter::TBatch::Total() const
{
    return batchState().total;
}

QString TModuleMemoryWriter::TBatch::LinkLostText() const
{
    const TBatchState &b = batchState();
    return LinkLostText(b.sent, b.total);
}

QString TModuleMemoryWriter::TBatch::LinkLostText(int sent, int total)
{
    return QStringLiteral("Programmeren mislukt: de busverbinding is weggevallen na %1 van de %2 datawoorden.\r"
                          "De member staat bij de te synchroniseren members. Programmeer de module opnieuw "
                          "zodra de busverbinding terug is en wis de member daarna van die lijst.")
        .arg(sent)
        .arg(total);
}

QString TModuleMemoryWriter::TBatch::NoLinkText()
{
    return QStringLiteral("Programmeren niet gestart: er is geen busverbinding. Er werd niets naar de module gestuurd.\r"
                          "De member staat bij de te synchroniseren members. Programmeer de module opnieuw "
                          "zodra de busverbinding terug is en wis de member daarna van die lijst.");
}

TModuleMemoryWriter::TBatch::~TBatch()
{
    TBatchState &b = batchState();
    // The instance is released with the last batch. An inner batch that ends leaves it to the
    // outer one.
    if (--b.depth == 0)
        b.drop();
}

QString TModuleMemoryWriter::Program(const QString &memberId, const TRecord &r, std::optional<int> number)
{
    TDataModuleKVS *shared = DataModuleKVS;
    // Tested before the entry is logged and before the range check, so a held call leaves a single
    // log line.
    if (shared && shared->HoldBusProgramming) {
        trv::logInfo(QStringLiteral("Not written because the module is created, not changed"));
        return kOK;
    }
    const QString entry = number ? r.writer + QStringLiteral(": ") + QString::number(*number) : r.writer;
    trv::logInfo(entry);
    try {
        // The shared module serves only for the hold flag and as a sign that the database is
        // there; the record is read through a private instance.
        if (!shared)
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no data module"));
        // Both ends belong to the range: with 2 to 127, numbers 1 and 128 are refused. A call
        // without a number skips the test.
        if (number && (*number < r.first || *number > r.last)) {
            trv::logError(r.writer + QStringLiteral("/Number"),
                          QStringLiteral("%1 %2 lies outside %3-%4").arg(r.numberName).arg(*number).arg(r.first).arg(r.last)
                              + ofMember(memberId));
        } else {
            const TRead read = readRecord(memberId, r, number);
            if (read.member)
                send(memberId, r, read);
        }
    } catch (const std::exception &e) {
        trv::logError(r.writer, trv::exceptionClassName(e) + QStringLiteral(": ") + trv::exceptionMessage(e)
                                    + ofMember(memberId));
    } catch (...) {
        trv::logError(r.writer, QStringLiteral("unknown exception") + ofMember(memberId));
    }
    // The same text marks entry and exit. It is reached after a failure too, because both handlers
    // above swallow the exception.
    trv::logInfo(entry);
    return kOK;
}

// The throw ends the building of the record's words, so Program logs it and nothing of the record
// is sent. With max 100, a stored 101 throws and 100 passes.
int TModuleMemoryWriter::Byte(DataSet &row, const char *field, int max)
{
    const int v = row.fieldByName(QLatin1String(field)).asInteger();
    if (v < 0 || v > max)
        throw trv::Error(QStringLiteral("ERangeError"),
                         QStringLiteral("%1 %2 lies outside 0-%3").arg(QLatin1String(field)).arg(v).arg(max));
    return v;
}

int TModuleMemoryWriter::Checked(int value, const QString &what)
{
    if (value < 0 || value > 255)
        throw trv::Error(QStringLiteral("ERangeError"), QStringLiteral("%1 %2 lies outside 0-255").arg(what).arg(value));
    return value;
}

TModuleMemoryWriter::TMemoryWord TModuleMemoryWriter::LineWord(DataSet &row, int position)
{
    TMemoryWord w;
    w.position = position;
    // Only -1 counts as on; another value leaves the word at (0, 0), which is still sent and so
    // overwrites what the line held.
    if (row.fieldByName(QStringLiteral("ON_OFF")).asInteger() == -1) {
        w.lsb = Byte(row, "Aad");
        // The sum must fit one byte, not just its parts: group 3 with function 128 gives 131,
        // while group 130 with function 128 gives 258 and throws.
        w.msb = Checked(row.fieldByName(QStringLiteral("Agr")).asInteger() + row.fieldByName(QStringLiteral("FUNCTION")).asInteger(),
                        QStringLiteral("Agr + FUNCTION"));
    }
    return w;
}

TModuleMemoryWriter::TRecord TModuleMemoryWriter::ActionLine(const QString &writer, const QString &table)
{
    return {.writer = writer,
            .table = table,
            .keyField = QStringLiteral("ACTIONNR"),
            .numberName = QStringLiteral("line"),
            .first = 2,
            .last = 127,
            .dictionaries = true,
            .words = [](DataSet &row, int n) { return std::vector<TMemoryWord>{LineWord(row, n)}; }};
}
