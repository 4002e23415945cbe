#pragma once
// Bus words and the two wire framings of the bus link.
//
// A bus word is two bytes: LSB (an address or a data byte) and MSB (the
// function code in the upper nibble, the bus group in the lower nibble).
// Over TCP a word travels as two raw bytes, LSB first. Over the serial
// interface it travels as four bytes, one nibble each, tagged 0x10, 0x20,
// 0x40 and 0x80 in that order.
//
// The decoders keep their own receive buffer and hand out one word at a
// time; they never allocate per word, so decoding stays far below the
// rate of any bus (see bench/bench_bus_decode.cpp).
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

struct TBusWord {
    std::uint8_t Lsb = 0;
    std::uint8_t Msb = 0;

    int function() const { return Msb >> 4; }
    int group() const { return Msb & 15; }
    bool isProgramWord() const { return Msb >= 240; }
    bool operator==(const TBusWord &o) const { return Lsb == o.Lsb && Msb == o.Msb; }
};

namespace BusFraming {

// Function codes of the upper nibble of MSB.
enum Function : int {
    fNull = 0, fReset = 1, fToggle = 2, fSet = 3, fMisc = 4, fStatus = 5, fTimer = 6, fValue = 7,
    fDimmer = 8, fReadout = 9, fTeller = 10, fSystem = 11, fSettings = 12, fSelect = 13, fData = 14,
    fProgram = 15
};

inline QByteArray encodeTcp(int lsb, int msb)
{
    QByteArray b(2, Qt::Uninitialized);
    b[0] = char(lsb & 0xFF);
    b[1] = char(msb & 0xFF);
    return b;
}

inline QByteArray encodeSerial(int lsb, int msb)
{
    QByteArray b(4, Qt::Uninitialized);
    b[0] = char(0x10 | (lsb & 15));
    b[1] = char(0x20 | ((lsb >> 4) & 15));
    b[2] = char(0x40 | (msb & 15));
    b[3] = char(0x80 | ((msb >> 4) & 15));
    return b;
}

} // namespace BusFraming

// Byte buffer with a moving front, compacted now and then, so that taking
// bytes off the front costs nothing per word.
class TBusByteQueue {
public:
    void append(const char *data, qsizetype n);
    void append(const QByteArray &b) { append(b.constData(), b.size()); }
    qsizetype size() const { return m_buf.size() - m_head; }
    const std::uint8_t *front() const { return reinterpret_cast<const std::uint8_t *>(m_buf.constData()) + m_head; }
    void drop(qsizetype n);
    void clear();

private:
    QByteArray m_buf;
    qsizetype m_head = 0;
};

// TCP: two bytes per word. A lone byte waits for its partner.
class TTcpWordDecoder {
public:
    void append(const char *data, qsizetype n) { m_q.append(data, n); }
    void append(const QByteArray &b) { m_q.append(b); }
    bool next(TBusWord &w);
    qsizetype pending() const { return m_q.size(); }
    void clear() { m_q.clear(); }

private:
    TBusByteQueue m_q;
};

// Serial: four tagged bytes per word. A byte with the wrong tag drops only
// the bytes before it; the byte itself is examined again as a possible
// start of a word, so a damaged word never costs the next one.
class TSerialWordDecoder {
public:
    enum class Step { Word, Dropped, NeedMore };

    void append(const char *data, qsizetype n) { m_q.append(data, n); }
    void append(const QByteArray &b) { m_q.append(b); }
    // Examines the first four bytes: a whole word, a dropped group (logged
    // through onMisframed), or fewer than four bytes.
    Step next(TBusWord &w);
    qsizetype pending() const { return m_q.size(); }
    void clear() { m_q.clear(); }

    // Receives the position of the wrong byte (1 to 4) and its tag (the
    // byte's high nibble, e.g. 32 for 0x2X). Unset: nothing is reported.
    std::function<void(int position, int tag)> onMisframed;

private:
    TBusByteQueue m_q;
};
