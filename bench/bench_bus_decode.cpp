// Decoding bus words from received bytes: 1,000,000 words from TCP bytes
// (two per word) and from serial bytes (four tagged nibbles per word), fed
// in socket-sized chunks. The serial bus carries about 240 words per
// second; the figure to watch is the time per word.
#include "bus/BusFraming.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include "BenchPrograms.h"

namespace bench_bus_decode {

namespace {

// Measures the two word decoders on streams built in memory before timing starts. Each iteration
// takes a fresh decoder, appends the stream chunk by chunk and drains the words that are complete
// after each append. The number of words must come out exact, or the benchmark reports an error.
// The serial variants share one routine and differ only in the stray bytes.
constexpr int kWords = 1000000;
constexpr qsizetype kChunk = 4096;

QByteArray tcpStream()
{
    QByteArray b;
    b.reserve(qsizetype(kWords) * 2);
    // The counter supplies both bytes: word 1000 (0x03E8) has Lsb 0xE8 and Msb 0x03. The pattern
    // repeats after 65,536 words, so every pair occurs.
    for (int i = 0; i < kWords; ++i)
        b += BusFraming::encodeTcp(i & 0xFF, (i >> 8) & 0xFF);
    return b;
}

QByteArray serialStream(bool withGarbage)
{
    QByteArray b;
    b.reserve(qsizetype(kWords) * (withGarbage ? 5 : 4));
    for (int i = 0; i < kWords; ++i) {
        b += BusFraming::encodeSerial(i & 0xFF, (i >> 8) & 0xFF);
        // Stray bytes fall between words, never inside one: after word 0, word 100 and so on,
        // 10,000 in all.
        if (withGarbage && i % 100 == 0)
            b += char(0x05); // one stray byte per hundred words
    }
    return b;
}

void BM_DecodeTcp(benchmark::State &state)
{
    const QByteArray stream = tcpStream();
    for (auto _ : state) {
        TTcpWordDecoder d;
        TBusWord w;
        unsigned sum = 0;
        int words = 0;
        // The last chunk is shorter: 2,000,000 bytes make 488 full chunks and one of 1,152.
        for (qsizetype at = 0; at < stream.size(); at += kChunk) {
            d.append(stream.constData() + at, qMin(kChunk, stream.size() - at));
            while (d.next(w)) {
                sum += w.Lsb ^ w.Msb;
                ++words;
            }
        }
        if (words != kWords)
            state.SkipWithError("lost words");
        // Keeps the compiler from discarding the decoding, whose sum is not used otherwise.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kWords);
}

void decodeSerial(benchmark::State &state, bool withGarbage)
{
    const QByteArray stream = serialStream(withGarbage);
    for (auto _ : state) {
        TSerialWordDecoder d;
        int dropped = 0;
        d.onMisframed = [&](int, int) { ++dropped; };
        TBusWord w;
        unsigned sum = 0;
        int words = 0;
        for (qsizetype at = 0; at < stream.size(); at += kChunk) {
            d.append(stream.constData() + at, qMin(kChunk, stream.size() - at));
            // Only NeedMore ends the chunk; any other step that yields no word is passed over, so
            // the words behind a stray byte are still read.
            for (auto s = d.next(w); s != TSerialWordDecoder::Step::NeedMore; s = d.next(w)) {
                if (s == TSerialWordDecoder::Step::Word) {
                    sum += w.Lsb ^ w.Msb;
                    ++words;
                }
            }
        }
        // Holds with stray bytes too: they may raise the dropped count but must not cost a word.
        if (words != kWords)
            state.SkipWithError("lost words");
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(dropped);
    }
    state.SetItemsProcessed(state.iterations() * kWords);
}

void BM_DecodeSerial(benchmark::State &state) { decodeSerial(state, false); }
void BM_DecodeSerialWithStrayBytes(benchmark::State &state) { decodeSerial(state, true); }

} // namespace

BENCHMARK(BM_DecodeTcp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeSerial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeSerialWithStrayBytes)->Unit(benchmark::kMillisecond);

TRAMVELO_BENCH_MAIN(bench_bus_decode)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench_bus_decode
