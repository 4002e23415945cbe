/*
 * Enciphers short texts under a key of distinct characters, scatters random filler through the
 * result, and reverses this. Encoding and decoding take the key as an argument and do not read the
 * stored security string, so the caller has to pass the key in use. Both directions start with
 * IsKey and turn a working copy of the key twice per character; they must stay in step or the text
 * is lost. The stored key and the random source are function-local statics shared by the whole
 * program, without a lock.
 */
#include "editors/keypad/uEnDeCryptString.h"

#include "platform/log/Log.h"

#include <QRandomGenerator>
#include <algorithm>
#include <utility>

namespace {

QString &securityString()
{
    static QString s;
    return s;
}

TEnDeCryptString::TRandom &randomSource()
{
    static TEnDeCryptString::TRandom r;
    return r;
}

// 0 .. range - 1; 0 when range is 0 or less.
int random(int range)
{
    // EncodePWDEx asks for a range of 0 when MinV equals MaxV; its runs then have exactly MinV
    // characters, the filler set permitting.
    if (range <= 0)
        return 0;
    const TEnDeCryptString::TRandom &r = randomSource();
    const int v = r ? r(range) : int(QRandomGenerator::global()->bounded(range));
    // An injected source could answer outside the range; the callers use the result as a string
    // index.
    return std::clamp(v, 0, range - 1);
}

// The last character moves to the front.
void rotate(QString &w)
{
    if (w.size() > 1)
        w = w.right(1) + w.left(w.size() - 1);
}

// count different characters of filler, in random order.
QString fillerRun(const QString &filler, int count)
{
    QString left = filler;
    QString run;
    count = std::min(count, int(left.size()));
    for (int i = 0; i < count; ++i) {
        const int at = random(int(left.size()));
        run += left[at];
        left.remove(at, 1);
    }
    return run;
}

} // namespace

QString TEnDeCryptString::SecurityString()
{
    return securityString();
}

void TEnDeCryptString::SetSecurityString(const QString &key)
{
    ClearSecurityString();
    securityString() = key;
}

void TEnDeCryptString::ClearSecurityString()
{
    QString &s = securityString();
    // Overwritten in place unless a copy still shares the text.
    s.fill(QChar(0));
    s.clear();
}

void TEnDeCryptString::SetRandomSource(TRandom source)
{
    randomSource() = std::move(source);
}

bool TEnDeCryptString::CheckValidkey(const QString &TheKey)
{
    for (int i = 0; i < TheKey.size(); ++i)
        if (TheKey.indexOf(TheKey[i], i + 1) >= 0)
            return false;
    return true;
}

bool TEnDeCryptString::IsKey(const QString &key)
{
    if (key.size() < MinKeyLength)
        return false;
    for (int i = 0; i < key.size(); ++i)
        if (key.indexOf(key[i], i + 1) >= 0 || !Alphabet.contains(key[i]))
            return false;
    return true;
}

QString TEnDeCryptString::EncodePWDEx(const QString &Data, const QString &SecurityString, int MinV, int MaxV)
{
    if (MinV > MaxV)
        std::swap(MinV, MaxV);
    MinV = std::max(MinV, 0);
    MaxV = std::min(MaxV, 100);
    // MaxV itself is not reached: bounds 2 and 5 give r = 3, so runs of 2 to 4 characters and a
    // first run of 3 to 5.
    const int r = std::max(MaxV - MinV, 0);

    if (!IsKey(SecurityString))
        return QString();
    QString filler;
    for (QChar c : Alphabet)
        if (!SecurityString.contains(c))
            filler += c;

    QString cipher;
    QString w = SecurityString;
    for (QChar ch : Data) {
        const int c = ch.unicode();
        if (c / 16 >= w.size()) {
            // The character's high part has no place in the key.
            trv::logError(QStringLiteral("TEnDeCryptString.EncodePWDEx"),
                          QStringLiteral("a character of code %1 cannot be enciphered under a key of %2 characters")
                              .arg(c)
                              .arg(w.size()));
            return QString();
        }
        // Under DefaultKey the text "55" (code 53 = 3 * 16 + 5) becomes "RQUT": position 5 gives
        // R, position 3 after one turn Q, and the second 5 meets a key already turned twice.
        cipher += w[c % 16];
        rotate(w);
        cipher += w[c / 16];
        rotate(w);
    }

    QString out = fillerRun(filler, MinV + random(r) + 1);
    for (QChar c : cipher) {
        out += c;
        out += fillerRun(filler, MinV + random(r));
    }
    return out;
}

QString TEnDeCryptString::DecodePWDEx(const QString &Data, const QString &SecurityString)
{
    if (!IsKey(SecurityString))
        return NotDeciphered();
    QString kept;
    for (QChar c : Data)
        if (SecurityString.contains(c))
            kept += c;
    // Only an odd count is noticed here; another valid key that leaves an even count gives a
    // different text, not NotDeciphered.
    if (kept.size() % 2 != 0)
        return NotDeciphered();

    QString out;
    QString w = SecurityString;
    for (int i = 0; i < kept.size(); i += 2) {
        // Always found, because kept holds nothing but characters of the key and turning it loses
        // none.
        const int lo = int(w.indexOf(kept[i]));
        rotate(w);
        const int hi = int(w.indexOf(kept[i + 1]));
        rotate(w);
        out += QChar(char16_t(lo + 16 * hi));
    }
    return out;
}

QString TEnDeCryptString::GeneratePWDSecutityString()
{
    QString pool = Alphabet;
    QString key;
    // Each drawn character leaves the pool, which shrinks from 64 to 49 at the last draw, so the
    // result passes IsKey without a check.
    for (int i = 0; i < MinKeyLength; ++i) {
        const int at = random(int(pool.size()));
        key += pool[at];
        pool.remove(at, 1);
    }
    return key;
}
