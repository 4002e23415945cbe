/*
 * Builds the web addresses of the help material and hands them to one private function, open,
 * which does the opening and logs failures. The address functions only join strings and read
 * SiteBase and ProgramName at each call, so a changed value counts from the next call on.
 */
#include "data/uHelpFiles.h"

#include "platform/log/Log.h"

#include <QDesktopServices>

QString THelpFiles::HelpAddress(const QString &Helpfile)
{
    return SiteBase + QStringLiteral("/Manual/") + ProgramName + QStringLiteral("/HTML/") + Helpfile;
}

QString THelpFiles::ManualPDFAddress()
{
    return SiteBase + QStringLiteral("/Manual/") + ProgramName + QStringLiteral("/PDF/") + ProgramName
           + QStringLiteral(".pdf");
}

QString THelpFiles::DataSheetAddress(const QString &Str)
{
    return SiteBase + QStringLiteral("/DataSheet/") + Str;
}

QString THelpFiles::VHistoryAddress(const QString &Str)
{
    // right(4) gives the whole string when the name is shorter, so "v2" becomes "v2.pdf".
    const QString name = Str.right(4) == QLatin1String(".pdf") ? Str : Str + QStringLiteral(".pdf");
    return SiteBase + QStringLiteral("/Software/VHistory/") + name;
}

// where is the name of the calling method and serves only to label the log entry.
void THelpFiles::open(const QString &address, const char *where)
{
    try {
        const QUrl url(address);
        // An empty Opener counts as false, which selects the desktop's own opening.
        const bool ok = Opener ? Opener(url) : QDesktopServices::openUrl(url);
        if (!ok)
            trv::logError(QStringLiteral("THelpFiles.") + QLatin1String(where), QStringLiteral("cannot open ") + address);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("THelpFiles.") + QLatin1String(where), e);
    }
}

void THelpFiles::ShowHelp(const QString &Helpfile) { open(HelpAddress(Helpfile), "ShowHelp"); }
void THelpFiles::GetManualPDF() { open(ManualPDFAddress(), "GetManualPDF"); }
// Str is used as it is, without SiteBase, so it has to be a complete address.
void THelpFiles::ShowSite(const QString &Str) { open(Str, "ShowSite"); }
void THelpFiles::ShowDataSheet(const QString &Str) { open(DataSheetAddress(Str), "ShowDataSheet"); }
void THelpFiles::ShowVHistory(const QString &Str) { open(VHistoryAddress(Str), "ShowVHistory"); }
void THelpFiles::ShowVideo(const QString &Str) { open(VideoShortLink + Str, "ShowVideo"); }
void THelpFiles::GoToYouTubeChannel() { open(VideoChannel, "GoToYouTubeChannel"); }
void THelpFiles::GoToHomePage() { open(HomePage, "GoToHomePage"); }
