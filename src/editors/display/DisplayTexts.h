#pragma once
// What the thermostat and music displays share: their eight-character
// texts, kept in the member's action rows ("DATAW" rows, the text in
// DATANAME) and programmed four lines at a time, and the tab captions they
// take from the member they drive (a sensor's preset names, a player's
// source names). Window thread only.
#include <QString>
#include <QStringList>

class TEditorPage;

namespace display {

// A display line holds eight characters; the text boxes take no more.
constexpr int kTextLength = 8;

// The captions of a display's tabs named after what its target member
// calls them: STRVAL1 .. STRVAL<n> of memberId (n = defaults.size()), each
// empty one giving its default. All defaults when memberId is empty or
// names no member: a display never keeps the names of the one shown
// before it.
QStringList TargetCaptions(const QString &memberId, const QStringList &defaults);

// The text in row actionNr of the member shown, in the action table
// `table` ("QPT"); empty when the member lacks the row.
QString StoredText(const QString &table, int actionNr);

// Stores text in row actionNr of the member shown (ACTIONID "DATAW",
// DATANAME the text) through a cursor of its own, so that the editor's
// cursor and filter stay where they are, and saves the table; then
// programs it into the module from line `position` (bank 0). A member
// that lacks the row gets none: nothing is stored or sent, and the miss is
// logged under the page's name. True when stored and handed to the bus.
bool WriteText(const TEditorPage &page, const QString &table, int actionNr, const QString &text, int position);

} // namespace display
