/*
 * Checks code texts for the digits 0 to 9 and cleans an input box that holds anything else.
 */
#include "editors/keypad/CodeDigits.h"

#include "platform/core/Prompt.h"

#include <QLineEdit>
#include <algorithm>
#include <iterator>

namespace keypad {

bool IsCodeDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool OnlyDigits(const QString &code)
{
    return std::all_of(code.begin(), code.end(), IsCodeDigit);
}

bool RefuseNonDigits(QLineEdit *box)
{
    const QString text = box->text();
    if (OnlyDigits(text))
        return false;
    QString digits;
    // Digits keep their order: "12a4" becomes "124", and the box is corrected before the message
    // appears.
    std::copy_if(text.begin(), text.end(), std::back_inserter(digits), IsCodeDigit);
    box->setText(digits);
    trv::prompts().message(kDigitsOnly);
    return true;
}

} // namespace keypad
