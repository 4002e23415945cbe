#pragma once
// The entries of the installation-key dialog and whether OK takes them:
// empty, one to five characters, a repeat, six digits, "#", a letter of
// the prefix.
#include "editors/keypad/uSecretKey.h"

#include <QString>
#include <utility>
#include <vector>

namespace trv::test {

inline std::vector<std::pair<QString, bool>> KeyEntries()
{
    return {
        {QString(), true},
        {QStringLiteral("1"), false},
        {QStringLiteral("12"), false},
        {QStringLiteral("123"), false},
        {QStringLiteral("1234"), false},
        {QStringLiteral("12345"), false},
        {QStringLiteral("123453"), false},                                     // a repeat
        {QStringLiteral("123456"), true},                                      // six different digits
        {QStringLiteral("12345#"), false},                                     // outside the alphabet
        {QStringLiteral("12345") + TSecretKey::KeyPrefix.left(1), false},      // a letter of the prefix
    };
}

} // namespace trv::test
