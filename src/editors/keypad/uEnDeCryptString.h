#pragma once
// The keypad code cipher and the security string it works with.
//
// User codes of the access keypad are stored in the project enciphered under
// a key that is saved nowhere. The cipher is a keyed substitution over a
// fixed alphabet of 64 characters, surrounded by random filler:
//
//   key (the security string)  16 or more characters of the alphabet, none twice
//   filler set F               the alphabet without the key's characters
//   cipher text of n chars     a run of filler, then 2n cipher characters each
//                              followed by a run of filler
//
// A character c becomes two cipher characters: W[c mod 16] and, after the
// working key W has been rotated (its last character moves to the front),
// W[c div 16]; W rotates again after each. A digit thus gives W[digit] and
// then W[3]. Deciphering keeps only the key's characters and walks the
// pairs back. Under a 16-character key only characters below code 256 can
// be enciphered; a text holding another is refused.
//
// The security string is the key in use: empty until the main window is
// first shown (then the default key), replaced by the installation-key
// dialog (uSecretKey.h), cleared when the program ends. It lives in memory
// only: never in a file, the database or the settings.
//
// A class without instance data; window thread only. The random source of
// the filler and of GeneratePWDSecutityString is injectable for tests.
#include <QString>
#include <functional>

class TEnDeCryptString {
public:
    TEnDeCryptString() = delete;

    // The 64 characters a key is made of, in their order.
    static inline const QString Alphabet =
        QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+-");
    // The key in use until the installer gives one.
    static inline const QString DefaultKey = QStringLiteral("T-QUARME90817263");
    // Keys are at least this long.
    static constexpr int MinKeyLength = 16;

    // ---- the security string ------------------------------------------------
    // The key in use; empty before the main window's first showing and
    // after the program's end.
    static QString SecurityString();
    static void SetSecurityString(const QString &key);
    static void SetDefaultSecurityString() { SetSecurityString(DefaultKey); }
    // Overwrites and empties it.
    static void ClearSecurityString();

    // ---- the cipher ---------------------------------------------------------
    // True when no character of TheKey occurs twice (also for an empty or a
    // one-character text).
    static bool CheckValidkey(const QString &TheKey);
    // The full key check both directions start with: at least 16
    // characters, every one in the alphabet, none twice.
    static bool IsKey(const QString &key);
    // The cipher text of Data under SecurityString, with filler runs of
    // MinV + random(MaxV - MinV) characters (the first run one more). The
    // bounds are ordered, then kept within 0 .. 100; a run never holds more
    // than the filler set. Empty when SecurityString is no key, or when a
    // character of Data cannot be enciphered under it (logged).
    static QString EncodePWDEx(const QString &Data, const QString &SecurityString, int MinV, int MaxV);
    // The plain text of Data under SecurityString; the one-character text
    // with code 1 (NotDeciphered) when SecurityString is no key or Data
    // holds an odd number of the key's characters; empty for empty Data.
    static QString DecodePWDEx(const QString &Data, const QString &SecurityString);
    // A random key of 16 characters.
    static QString GeneratePWDSecutityString();

    // What DecodePWDEx gives for a text it cannot decipher.
    static QString NotDeciphered() { return QString(QChar(1)); }

    // ---- tests ----------------------------------------------------------------
    // The random source: a uniformly drawn integer from 0 to range - 1
    // (range >= 1). Null restores the system's generator.
    using TRandom = std::function<int(int range)>;
    static void SetRandomSource(TRandom source);
};
