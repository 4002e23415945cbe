#pragma once
// What a keypad code may hold: digits only. The keypads' keyboards have the
// ten digits; any other character reaches the module as a blank nobody can
// type (ZavBusConnection::GetLSBMSBFromAQPCode), so the module's code would
// differ from the project's and could never be entered. Both code editors
// (the access keypad's and the code keyboard's) refuse such a code where it
// is typed. Window thread only.
#include <QString>

class QLineEdit;

namespace keypad {

// The message a refused code gets.
inline const QString kDigitsOnly = QStringLiteral("Een code bestaat enkel uit cijfers (0 tot 9). Pas de code aan.");

bool IsCodeDigit(QChar c);
// True for an empty text too.
bool OnlyDigits(const QString &code);
// A code box that holds more than digits: the installer is told, and the
// box keeps the digits typed so far. True when the text was refused.
bool RefuseNonDigits(QLineEdit *box);

} // namespace keypad
