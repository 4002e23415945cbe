#pragma once
// Every screen of the program in the language of the setting Language.
//
// One application-wide filter puts the translation table's texts into a
// window as it is shown, the screens that show with it included, and into
// a screen shown later inside a window that is up (an editor whose page is
// shown) once, when the event loop turns after its show: the editor has
// loaded its member by then, and the texts it put in are translated too,
// before anything is drawn. Each showing is translated once: a screen
// shown again is translated again. A text the program puts into a label,
// button, group box, list or input box later is translated before it is
// drawn.
// The rows of a screen are stored under its name (ScreenName). With Dutch,
// the language the program is written in, nothing runs and the table is not
// even loaded; it is loaded on first use.
//
// GUI thread only.
#include <QString>

#include <functional>

class QObject;
class QWidget;
class ZavLanguages;

namespace trv::shell {

// The name under which the rows of the screen w is the root of are stored:
// a window's or a form's or frame's object name ("Mainform", "TConfig",
// "TframeSWC"; a form whose controls were moved onto a page of the main
// window by the holder's "<form>_controls"); empty for a plain control.
QString ScreenName(const QWidget *w);

// Installs the filter (once), tells the table how screens are named and
// gives the prompt service its translator.
void InstallScreenTranslator();

// Leaves window to translate itself (the translation editor), its rows
// stored under screenName.
void KeepOwnTranslation(QWidget *window, const QString &screenName);

// Whether the configured language is one the table translates into (not
// Dutch, the language the screens are made in).
bool TranslatesScreens();

// The table, loaded on first use.
ZavLanguages *LanguageTable();
// Saves and releases the table loaded by LanguageTable (program end).
void ReleaseLanguageTable();

// A text the program shows outside a control (a question, a message, a
// title it composes) in the configured language; as it is for Dutch and
// when the table has no row for it. The prompt service takes its texts
// from here once the translator is installed.
QString TranslatedText(const QString &text);
// The same into lang, whatever the settings say.
QString TranslatedTextIn(const QString &text, const QString &lang);

// Translates root, and every screen inside it, into the configured language
// (nothing for Dutch when the table was never loaded).
void TranslateScreen(QWidget *root);
// The same for every window of the program (after the language changed).
void TranslateOpenWindows();
// Calls recompose(window) each time a window has been translated into
// another language than the one it was last translated into (its first
// showing in a language other than Dutch, a switch of language), once its
// controls are: what context put together of the table's texts and data (a
// tile's count and types) it makes again in that language; the translator
// itself cannot, as only a text's parts are rows of the table. Nothing
// once context is gone.
void RecomposeAfterTranslation(QObject *context, std::function<void(QWidget *window)> recompose);
// Translates controls made inside a screen after the screen was shown (a
// tab's controls made when the tab is first shown), under the name of the
// screen they lie in. Nothing while their window has not been translated
// into the configured language: its translation takes them along.
void TranslatePart(QWidget *part);

} // namespace trv::shell
