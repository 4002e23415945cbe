// Wire framings: encoding, TCP pairing and serial resynchronisation.
#include "bus/BusFraming.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <vector>

namespace {

QByteArray hex(const char *h) { return QByteArray::fromHex(h); }

// What one decoding run gave: the words, the bytes refused on the way, and how many bytes the
// decoder still holds.
struct SerialOutcome {
    std::vector<TBusWord> words;
    std::vector<std::pair<int, int>> misframed; // (position, tag)
    qsizetype left = 0;
};

// Feeds all bytes at once and steps until the decoder asks for more. A step that is neither Word
// nor NeedMore only goes round again, since the callback has already noted it.
SerialOutcome decodeSerial(const QByteArray &bytes)
{
    SerialOutcome o;
    TSerialWordDecoder d;
    d.onMisframed = [&](int pos, int tag) { o.misframed.emplace_back(pos, tag); };
    d.append(bytes);
    TBusWord w;
    for (;;) {
        auto s = d.next(w);
        if (s == TSerialWordDecoder::Step::NeedMore)
            break;
        if (s == TSerialWordDecoder::Step::Word)
            o.words.push_back(w);
    }
    o.left = d.pending();
    return o;
}

} // namespace

TEST(BusFraming, EncodesBothFramings)
{
    // TCP sends the low byte, then the high byte. Serial sends four bytes, each with a tag (1, 2,
    // 4, 8) in its upper half and four data bits in its lower half, low nibble first: 5 and 0x23
    // give 15 20 43 82.
    EXPECT_EQ(BusFraming::encodeTcp(5, 0x23), hex("0523"));
    EXPECT_EQ(BusFraming::encodeSerial(5, 0x23), hex("15204382"));
    EXPECT_EQ(BusFraming::encodeSerial(0x2D, 0xB3), hex("1d22438b"));
    // Only the low byte of each half goes out.
    EXPECT_EQ(BusFraming::encodeTcp(0x105, 0x1F0), hex("05f0"));
    EXPECT_EQ(BusFraming::encodeSerial(0x1FF, 0x100), hex("1f2f4080"));
}

TEST(BusFraming, SerialStreamsDecodeAndResynchronise)
{
    struct Case {
        const char *name;
        const char *bytes;
        std::vector<TBusWord> words;
        // Position counts from 1 within the word; the tag is the upper half left in place, so a
        // stray 0x22 at the start is (1, 32).
        std::vector<std::pair<int, int>> misframed;
        qsizetype left;
    };
    const TBusWord sys{0x2D, 0xB3};
    // A start tag in the wrong place ends the broken word and opens a new one. In 1d 22 43 15 the
    // 15 is refused as fourth byte (4, 16) and then serves as the first byte of 15 20 43 82.
    const std::vector<Case> cases = {
        {"clean word", "1d22438b", {sys}, {}, 0},
        {"leading stray bytes", "22438b1d22438b", {sys}, {{1, 32}, {1, 64}, {1, 128}}, 0},
        // A start tag in third place: only the two bytes before it go; the
        // 13 begins the next word.
        {"start tag inside a word", "1d2213" "22438b", {TBusWord{0x23, 0xB3}}, {{3, 16}}, 0},
        {"word missing its last byte", "1d2243" "15204382", {TBusWord{0x05, 0x23}}, {{4, 16}}, 0},
        {"garbage between words", "1d22438b" "00ff" "15204382", {sys, TBusWord{0x05, 0x23}}, {{1, 0}, {1, 240}}, 0},
        {"three bytes wait for the fourth", "1d2243", {}, {}, 3},
        {"empty", "", {}, {}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto o = decodeSerial(hex(c.bytes));
        EXPECT_EQ(o.words, c.words);
        EXPECT_EQ(o.misframed, c.misframed);
        EXPECT_EQ(o.left, c.left);
    }
}

TEST(BusFraming, SerialFedByteByByteGivesTheSameWords)
{
    TSerialWordDecoder d;
    const QByteArray stream = hex("2243" "1d22438b" "1d2213" "22438b");
    std::vector<TBusWord> got;
    TBusWord w;
    for (char b : stream) {
        d.append(&b, 1);
        // One byte can cause more than one step, so the decoder is drained after each append.
        for (auto s = d.next(w); s != TSerialWordDecoder::Step::NeedMore; s = d.next(w))
            if (s == TSerialWordDecoder::Step::Word)
                got.push_back(w);
    }
    EXPECT_EQ(got, (std::vector<TBusWord>{{0x2D, 0xB3}, {0x23, 0xB3}}));
}

TEST(BusFraming, SerialRecoversEveryWordAroundInvalidBytes)
{
    // Bytes whose tag no position uses (0x0X, 0x3X, 0xFX ...) between words
    // must never cost a word.
    auto *rng = QRandomGenerator::global();
    std::vector<TBusWord> sent;
    QByteArray stream;
    for (int i = 0; i < 2000; ++i) {
        TBusWord w{std::uint8_t(rng->bounded(256)), std::uint8_t(rng->bounded(256))};
        sent.push_back(w);
        stream += BusFraming::encodeSerial(w.Lsb, w.Msb);
        // No upper half here equals 1, 2, 4 or 8, but 6, C and 9 contain two of those bits. A
        // decoder that tested single bits instead of the whole tag would take them.
        static const char junk[] = {0x00, 0x35, char(0xF7), 0x6A, char(0xC1), char(0x9E)};
        for (int k = rng->bounded(3); k > 0; --k)
            stream += junk[rng->bounded(6)];
    }
    EXPECT_EQ(decodeSerial(stream).words, sent);
}

// TCP bytes carry no tag, so only their order pairs them. An odd byte must be kept for the next
// read, or all later words would shift by one.
TEST(BusFraming, TcpPairsBytesAcrossSplitReads)
{
    TTcpWordDecoder d;
    TBusWord w;
    d.append(hex("05"));
    EXPECT_FALSE(d.next(w)); // one byte waits for its partner
    d.append(hex("2311"));
    ASSERT_TRUE(d.next(w));
    EXPECT_EQ(w, (TBusWord{0x05, 0x23}));
    EXPECT_FALSE(d.next(w));
    d.append(hex("b0"));
    ASSERT_TRUE(d.next(w));
    EXPECT_EQ(w, (TBusWord{0x11, 0xB0}));
    EXPECT_EQ(d.pending(), 0);
}

TEST(BusFraming, LongStreamsKeepTheirOrder)
{
    // The buffer compacts itself while it is consumed; nothing may shift.
    TTcpWordDecoder d;
    TBusWord w;
    int expected = 0;
    // Both bytes of word n hold n modulo 256, taken from the running byte index divided by two.
    // Byte 100 ends the first chunk and byte 101 opens the second; both give 50 and form one word.
    for (int chunk = 0; chunk < 200; ++chunk) {
        QByteArray b;
        for (int i = 0; i < 101; ++i) // odd sizes: words straddle chunks
            b.append(char(((chunk * 101 + i) / 2) & 0xFF));
        d.append(b);
        while (d.next(w)) {
            ASSERT_EQ(w.Lsb, expected & 0xFF);
            ASSERT_EQ(w.Msb, expected & 0xFF);
            ++expected;
        }
    }
    // 20200 bytes make 10100 words, so nothing was lost at the end either.
    EXPECT_EQ(expected, 200 * 101 / 2);
}
