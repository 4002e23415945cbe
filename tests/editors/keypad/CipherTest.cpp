// The keypad code cipher, the code slots and the key dialog's rules, without
// a window or a project.
#include "editors/keypad/AQPCSett.h"
#include "editors/keypad/uEnDeCryptString.h"
#include "editors/keypad/uSecretKey.h"

#include "KeyEntries.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using trv::test::LogCapture;
using C = TEnDeCryptString;

namespace {

// An installation key.
QString otherKey()
{
    return TSecretKey::KeyFor(QStringLiteral("135790"));
}

// A fixed random source for one test.
class RandomScope {
public:
    explicit RandomScope(C::TRandom r) { C::SetRandomSource(std::move(r)); }
    ~RandomScope() { C::SetRandomSource(nullptr); }
};

bool onlyFiller(const QString &text, const QString &key)
{
    for (QChar c : text)
        if (key.contains(c) || !C::Alphabet.contains(c))
            return false;
    return true;
}

} // namespace

TEST(KeypadCipher, EveryTextComesBackUnderItsKey)
{
    const QString fromPool = C::GeneratePWDSecutityString();
    ASSERT_TRUE(C::IsKey(fromPool)) << fromPool.toStdString();
    const std::vector<QString> keys{C::DefaultKey, otherKey(), fromPool, C::Alphabet};
    const std::vector<QString> texts{QStringLiteral("1234"), QStringLiteral("0000"), QStringLiteral("12#4"),
                                     QStringLiteral("a*Z-"), QString(QChar(255)) + QStringLiteral(" x"),
                                     QStringLiteral("1")};
    for (const QString &key : keys)
        for (const QString &text : texts) {
            const QString cipher = C::EncodePWDEx(text, key, 0, 5);
            EXPECT_EQ(C::DecodePWDEx(cipher, key), text) << key.toStdString() << " " << text.toStdString();
        }
}

TEST(KeypadCipher, AFourCharacterCodeTakesNineToFortyFiveCharacters)
{
    for (int i = 0; i < 200; ++i) {
        const QString cipher = C::EncodePWDEx(QStringLiteral("1234"), C::DefaultKey, 0, 5);
        ASSERT_GE(cipher.size(), 9);
        ASSERT_LE(cipher.size(), 45);
    }
    // The shortest and the longest runs the bounds allow.
    {
        RandomScope least([](int) { return 0; });
        EXPECT_EQ(C::EncodePWDEx(QStringLiteral("1234"), C::DefaultKey, 0, 5).size(), 9);
    }
    RandomScope most([](int range) { return range - 1; });
    EXPECT_EQ(C::EncodePWDEx(QStringLiteral("1234"), C::DefaultKey, 0, 5).size(), 5 + 8 * 5);
}

TEST(KeypadCipher, TheSameCodeTwiceGivesTwoTexts)
{
    const QString a = C::EncodePWDEx(QStringLiteral("1234"), C::DefaultKey, 0, 5);
    const QString b = C::EncodePWDEx(QStringLiteral("1234"), C::DefaultKey, 0, 5);
    EXPECT_NE(a, b);
    EXPECT_EQ(C::DecodePWDEx(a, C::DefaultKey), QStringLiteral("1234"));
    EXPECT_EQ(C::DecodePWDEx(b, C::DefaultKey), QStringLiteral("1234"));
}

TEST(KeypadCipher, ADigitIsTheKeysCharacterAtTheDigitThenAtThreeAfterOneTurn)
{
    // No filler but the one leading character: the cipher characters show.
    RandomScope none([](int) { return 0; });
    // W = "T-QUARME90817263": W[5] = 'R'; turned, "3T-QUARME9081726": W[3] = 'Q'.
    // The filler set starts with '4', the first alphabet character outside the key.
    EXPECT_EQ(C::EncodePWDEx(QStringLiteral("5"), C::DefaultKey, 0, 0), QStringLiteral("4RQ"));
    // "12": W[1] = '-', turned W[3] = 'Q'; turned twice "63T-QUARME908172": W[2] = 'T',
    // three times "263T-QUARME90817": W[3] = 'T'.
    EXPECT_EQ(C::EncodePWDEx(QStringLiteral("12"), C::DefaultKey, 0, 0), QStringLiteral("4-QTT"));
}

TEST(KeypadCipher, AStoredCodeReadsUnderTheDefaultKey)
{
    // The cipher characters of "1234" under the default key, alone and amid filler.
    EXPECT_EQ(C::DecodePWDEx(QStringLiteral("-QTT3667"), C::DefaultKey), QStringLiteral("1234"));
    EXPECT_EQ(C::DecodePWDEx(QStringLiteral("b-QcdTT3zz66+7x"), C::DefaultKey), QStringLiteral("1234"));
}

TEST(KeypadCipher, NoKeyNoText)
{
    const QString fifteen = C::DefaultKey.left(15);
    const QString repeated = C::DefaultKey.left(15) + QLatin1Char('T');
    const QString outside = C::DefaultKey.left(15) + QLatin1Char('#');
    for (const QString &bad : {fifteen, repeated, outside, QString()}) {
        EXPECT_FALSE(C::IsKey(bad)) << bad.toStdString();
        EXPECT_EQ(C::EncodePWDEx(QStringLiteral("1234"), bad, 0, 5), QString()) << bad.toStdString();
        EXPECT_EQ(C::DecodePWDEx(QStringLiteral("-QTT3667"), bad), C::NotDeciphered()) << bad.toStdString();
    }
    EXPECT_TRUE(C::IsKey(C::DefaultKey));
    EXPECT_TRUE(C::IsKey(otherKey()));
}

TEST(KeypadCipher, TextsThatDoNotDecipher)
{
    // An odd number of the key's characters, also a cipher text cut short.
    EXPECT_EQ(C::DecodePWDEx(QStringLiteral("-QT"), C::DefaultKey), C::NotDeciphered());
    const QString cipher = C::EncodePWDEx(QStringLiteral("1234"), C::DefaultKey, 0, 5);
    QString cut = cipher;
    while (!cut.isEmpty() && !C::DefaultKey.contains(cut.back()))
        cut.chop(1);
    cut.chop(1); // the last cipher character
    EXPECT_EQ(C::DecodePWDEx(cut, C::DefaultKey), C::NotDeciphered());
    // Another valid key reads something else.
    for (int i = 0; i < 20; ++i)
        EXPECT_NE(C::DecodePWDEx(C::EncodePWDEx(QStringLiteral("1234"), C::DefaultKey, 0, 5), otherKey()),
                  QStringLiteral("1234"));
}

TEST(KeypadCipher, EmptyData)
{
    const QString cipher = C::EncodePWDEx(QString(), C::DefaultKey, 0, 5);
    EXPECT_GE(cipher.size(), 1);
    EXPECT_LE(cipher.size(), 5);
    EXPECT_TRUE(onlyFiller(cipher, C::DefaultKey)) << cipher.toStdString();
    EXPECT_EQ(C::DecodePWDEx(cipher, C::DefaultKey), QString());
    EXPECT_EQ(C::DecodePWDEx(QString(), C::DefaultKey), QString());
}

TEST(KeypadCipher, ACharacterBeyondTheKeyIsRefusedAndLogged)
{
    LogCapture log;
    // Code 256: its high part 16 has no place in a key of 16 characters.
    EXPECT_EQ(C::EncodePWDEx(QStringLiteral("12") + QChar(256), C::DefaultKey, 0, 5), QString());
    EXPECT_TRUE(log.contains(QStringLiteral("TEnDeCryptString.EncodePWDEx: a character of code 256 cannot be enciphered")));
    // A longer key has room for it.
    EXPECT_EQ(C::DecodePWDEx(C::EncodePWDEx(QString(QChar(256)), C::Alphabet, 0, 5), C::Alphabet), QString(QChar(256)));
}

TEST(KeypadCipher, FillerBounds)
{
    // Swapped bounds are ordered; a run never exceeds the filler set of 48.
    {
        RandomScope most([](int range) { return range - 1; });
        EXPECT_EQ(C::EncodePWDEx(QStringLiteral("1"), C::DefaultKey, 5, 0).size(), 5 + 2 * 5);
        const QString huge = C::EncodePWDEx(QStringLiteral("1"), C::DefaultKey, -7, 500);
        EXPECT_EQ(huge.size(), 48 + 2 * (1 + 48));
        EXPECT_EQ(C::DecodePWDEx(huge, C::DefaultKey), QStringLiteral("1"));
    }
    // A run holds different characters of the filler set.
    const QString run = C::EncodePWDEx(QString(), C::DefaultKey, 40, 40);
    EXPECT_EQ(run.size(), 41);
    EXPECT_TRUE(onlyFiller(run, C::DefaultKey));
    EXPECT_TRUE(C::CheckValidkey(run));
}

TEST(KeypadCipher, CheckValidkeyLooksForRepeatsOnly)
{
    const std::vector<std::pair<QString, bool>> cases{
        {QString(), true}, {QStringLiteral("a"), true}, {QStringLiteral("ab#"), true}, {QStringLiteral("aba"), false},
        {QStringLiteral("123455"), false}, {C::DefaultKey, true}};
    for (const auto &[key, valid] : cases)
        EXPECT_EQ(C::CheckValidkey(key), valid) << key.toStdString();
}

TEST(KeypadCipher, ARandomKeyTakesSixteenDifferentCharacters)
{
    RandomScope first([](int) { return 0; });
    EXPECT_EQ(C::GeneratePWDSecutityString(), QStringLiteral("0123456789ABCDEF"));
}

TEST(KeypadCodeMemory, SlotsOfTheCodeLines)
{
    const std::vector<std::tuple<int, int, int>> cases{{0, 1, 0},   {31, 1, 248}, {32, 2, 0},  {63, 2, 248},
                                                       {64, 3, 0},  {95, 3, 248}, {96, 4, 0},  {124, 4, 224}};
    for (const auto &[line, bank, pos] : cases) {
        const TCodeLocation at = TAQPCSett::GetCodeLocation(line);
        EXPECT_EQ(at.Code_Bank, bank) << line;
        EXPECT_EQ(at.Code_Pos, pos) << line;
    }
}

TEST(KeypadCodeMemory, WhichCodesMayBeProgrammed)
{
    const std::vector<std::pair<QString, bool>> cases{
        {QString(), true},           {QStringLiteral("1234"), true},  {QStringLiteral("ab1c"), true},
        {QStringLiteral("12#4"), true}, {QStringLiteral("###*"), true}, {QStringLiteral("abcd"), false},
        {QStringLiteral("123"), false}, {QStringLiteral("12345"), false}, {C::NotDeciphered(), false}};
    for (const auto &[code, valid] : cases)
        EXPECT_EQ(TAQPCSett::IsCodeValid(code), valid) << code.toStdString();
}

TEST(KeypadKeyDialog, WhichEntriesMakeAKey)
{
    for (const auto &[entry, ok] : trv::test::KeyEntries())
        EXPECT_EQ(TSecretKey::Acceptable(entry), ok) << entry.toStdString();
    EXPECT_FALSE(TSecretKey::Acceptable(QStringLiteral("1234567")));
    // The prefix itself keeps the rules: ten characters, capitals and one hyphen, all different.
    EXPECT_EQ(TSecretKey::KeyPrefix.size(), 10);
    EXPECT_EQ(TSecretKey::KeyPrefix.count(QLatin1Char('-')), 1);
    for (QChar c : TSecretKey::KeyPrefix)
        EXPECT_TRUE(c == QLatin1Char('-') || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')));
    EXPECT_TRUE(C::CheckValidkey(TSecretKey::KeyPrefix));
    EXPECT_EQ(TSecretKey::KeyFor(QString()), C::DefaultKey);
    EXPECT_EQ(TSecretKey::KeyFor(QStringLiteral("123456")), TSecretKey::KeyPrefix + QStringLiteral("123456"));
}
