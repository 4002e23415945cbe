/*
 * Buffers received bytes and cuts them into bus words, for the raw TCP form and the tagged serial
 * form. Both decoders look at the front of a byte queue and drop what they have used, leaving
 * incomplete words for the next append.
 */
#include "bus/BusFraming.h"

void TBusByteQueue::append(const char *data, qsizetype n)
{
    if (n <= 0)
        return;
    // Compact before growing when most of the buffer is consumed.
    if (m_head > 0 && (m_head >= 4096 || m_head == m_buf.size())) {
        m_buf.remove(0, m_head);
        m_head = 0;
    }
    m_buf.append(data, n);
}

void TBusByteQueue::drop(qsizetype n)
{
    // Limited to what is left, so the head can never pass the end of the buffer.
    m_head += qMin(n, size());
    if (m_head == m_buf.size()) {
        m_buf.clear();
        m_head = 0;
    }
}

void TBusByteQueue::clear()
{
    m_buf.clear();
    m_head = 0;
}

bool TTcpWordDecoder::next(TBusWord &w)
{
    if (m_q.size() < 2)
        return false;
    const std::uint8_t *p = m_q.front();
    w.Lsb = p[0];
    w.Msb = p[1];
    m_q.drop(2);
    return true;
}

TSerialWordDecoder::Step TSerialWordDecoder::next(TBusWord &w)
{
    if (m_q.size() < 4)
        return Step::NeedMore;
    const std::uint8_t *p = m_q.front();
    static constexpr std::uint8_t tags[4] = {0x10, 0x20, 0x40, 0x80};
    for (int i = 0; i < 4; ++i) {
        // With 0x11 0x22 0x13 the third byte fails: two bytes are dropped and 0x13 is examined
        // next as a first byte.
        if ((p[i] & 0xF0) != tags[i]) {
            const int tag = p[i] & 0xF0;
            if (onMisframed)
                onMisframed(i + 1, tag);
            // Drop the bytes before the wrong one; a wrong first byte goes.
            m_q.drop(i == 0 ? 1 : i);
            return Step::Dropped;
        }
    }
    // The low nibble comes first: 0x11 0x21 0x42 0x85 gives Lsb 0x11 and Msb 0x52, which is
    // function 5 in group 2.
    w.Lsb = std::uint8_t((p[0] & 15) | ((p[1] & 15) << 4));
    w.Msb = std::uint8_t((p[2] & 15) | ((p[3] & 15) << 4));
    m_q.drop(4);
    return Step::Word;
}
