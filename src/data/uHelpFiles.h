#pragma once
// Opens the program's manual pages, data sheets, version histories, help
// videos and web pages in the system's browser. Fire and forget: no result,
// no message to the user (a failure to open is logged).
#include <QString>
#include <QUrl>
#include <functional>

class THelpFiles {
public:
    THelpFiles() = delete;

    // Where the addresses point; the settings or tests may change them.
    static inline QString SiteBase = QStringLiteral("https://www.korvanel.be");
    static inline QString ProgramName = QStringLiteral("Tramvelo");
    static inline QString VideoShortLink = QStringLiteral("https://youtu.be/");
    static inline QString VideoChannel = QStringLiteral("https://www.youtube.com/@korvanel");
    static inline QString HomePage = QStringLiteral("https://www.korvanel.be");

    // Opens an address; the default asks the desktop to open it. Tests put a
    // recorder here.
    static inline std::function<bool(const QUrl &)> Opener;

    static void ShowHelp(const QString &Helpfile);
    static void GetManualPDF();
    static void ShowSite(const QString &Str);
    static void ShowDataSheet(const QString &Str);
    // ".pdf" is appended unless the name's last four characters are ".pdf"
    // (exactly; "notes.PDF" becomes "notes.PDF.pdf").
    static void ShowVHistory(const QString &Str);
    static void ShowVideo(const QString &Str);
    static void GoToYouTubeChannel();
    static void GoToHomePage();

    // The address each operation opens.
    static QString HelpAddress(const QString &Helpfile);
    static QString ManualPDFAddress();
    static QString DataSheetAddress(const QString &Str);
    static QString VHistoryAddress(const QString &Str);

private:
    static void open(const QString &address, const char *where);
};
