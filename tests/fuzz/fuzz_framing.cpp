// Fuzz target of the two wire framings of the bus link. For any byte
// stream, fed in pieces whose sizes the input chooses: the TCP decoder
// gives every pair of bytes as a word; the serial decoder gives the same
// words however the stream is cut, and a whole word sent after any damaged
// bytes still comes out.
#include "FuzzCheck.h"
#include "bus/BusFraming.h"

#include <cstdint>
#include <vector>

namespace {

std::vector<TBusWord> serialWords(const QByteArray &stream, const std::vector<int> &pieces)
{
    TSerialWordDecoder d;
    std::vector<TBusWord> out;
    qsizetype at = 0;
    size_t k = 0;
    while (at < stream.size()) {
        const qsizetype n = std::min<qsizetype>(pieces.empty() ? stream.size() : pieces[k++ % pieces.size()], stream.size() - at);
        d.append(stream.constData() + at, n);
        at += n;
        TBusWord w;
        for (;;) {
            const auto step = d.next(w);
            if (step == TSerialWordDecoder::Step::NeedMore)
                break;
            if (step == TSerialWordDecoder::Step::Word)
                out.push_back(w);
        }
    }
    trv::fuzz::check(d.pending() < 4, "fewer than four bytes wait");
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    trv::fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    // The first bytes choose the pieces and the word sent last.
    std::vector<int> pieces;
    for (int i = 0; i < (data[0] & 7); ++i)
        pieces.push_back(1 + (data[0] >> 3) % 7 + i);
    const TBusWord last{data[1], data[2]};
    const QByteArray stream(reinterpret_cast<const char *>(data + 3), qsizetype(size - 3));

    TTcpWordDecoder tcp;
    std::vector<TBusWord> tcpWords;
    qsizetype at = 0;
    size_t k = 0;
    while (at < stream.size()) {
        const qsizetype n = std::min<qsizetype>(pieces.empty() ? 1 : pieces[k++ % pieces.size()], stream.size() - at);
        tcp.append(stream.constData() + at, n);
        at += n;
        TBusWord w;
        while (tcp.next(w))
            tcpWords.push_back(w);
    }
    trv::fuzz::check(qsizetype(tcpWords.size()) == stream.size() / 2 && tcp.pending() == stream.size() % 2,
                     "TCP gives one word per two bytes");
    for (size_t i = 0; i < tcpWords.size(); ++i)
        trv::fuzz::check(tcpWords[i].Lsb == std::uint8_t(stream[qsizetype(2 * i)]) &&
                             tcpWords[i].Msb == std::uint8_t(stream[qsizetype(2 * i + 1)]),
                         "TCP words are the byte pairs, LSB first");

    const auto whole = serialWords(stream, {});
    const auto cut = serialWords(stream, pieces);
    trv::fuzz::check(whole.size() == cut.size(), "the serial words do not depend on how the stream is cut");
    for (size_t i = 0; i < whole.size(); ++i)
        trv::fuzz::check(whole[i] == cut[i], "the serial words do not depend on how the stream is cut");

    const auto recovered = serialWords(stream + BusFraming::encodeSerial(last.Lsb, last.Msb), pieces);
    trv::fuzz::check(!recovered.empty() && recovered.back() == last, "a whole word after damaged bytes comes out");
    return 0;
}
