/*
 * Puts a report on screen as a modal preview, or writes it to a PDF file when no printer is
 * installed. The preview and the printer check go through two function pointers that printApi()
 * fills from a separately loaded library, so both can fail at run time with a reason text.
 * ShowPreviewOrPdf() ties the rest together: HasPrinter() picks the route, then ShowPreview() or
 * PrintToPdf() does the work. The two static hooks are tested before the library is touched.
 */
#include "shell/ZavPrinter.h"

#include "platform/core/LazyLibrary.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/log/Log.h"
#include "shell/loadable/PrintSupport.h"

#include <QDir>
#include <QPagedPaintDevice>

namespace {

struct PrintApi {
    trv::print::PrinterInstalledFn *printerInstalled = nullptr;
    trv::print::ShowPreviewFn *showPreview = nullptr;
};

// The print part, opened the first time; nullptr (the reason in why) when
// it cannot be.
const PrintApi *printApi(QString *why)
{
    // Both statics live until the program ends, so the returned pointer stays valid. The lambda
    // reaches api without a capture because api is static.
    static PrintApi api;
    static trv::LazyLibrary part(trv::paths::loadableFile(QStringLiteral("tramvelo_print")), [](trv::LazyLibrary &l) {
        l.resolve(api.printerInstalled, trv::print::kPrinterInstalled);
        l.resolve(api.showPreview, trv::print::kShowPreview);
    });
    return part.ready(why) ? &api : nullptr;
}

} // namespace

ZavPrinter &ZavPrinter::instance()
{
    static ZavPrinter p;
    return p;
}

void ZavPrinter::ShowPreview(const trv::report::TReport &report, QWidget *parent)
{
    if (PreviewHook) {
        PreviewHook(report);
        return;
    }
    try {
        QString why;
        const PrintApi *api = printApi(&why);
        if (!api) {
            trv::logError(QStringLiteral("ZavPrinter.ShowPreview"), why);
            trv::prompts().message(PreviewFailedText + why, trv::PromptKind::Error);
            return;
        }
        trv::ModalDialogTime counted;
        // The callback refers to the caller's report, so it must not be called after this function
        // has returned.
        api->showPreview(parent, trv::report::expandTitle(report),
                         [&report](QPagedPaintDevice &device) { trv::report::paint(report, device); });
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("ZavPrinter.ShowPreview"), e);
    }
}

bool ZavPrinter::HasPrinter()
{
    if (PrinterAvailable)
        return PrinterAvailable();
    QString why;
    const PrintApi *api = printApi(&why);
    if (!api) {
        trv::logError(QStringLiteral("ZavPrinter.HasPrinter"), why);
        return false;
    }
    return api->printerInstalled();
}

bool ZavPrinter::ShowPreviewOrPdf(const trv::report::TReport &report, QWidget *parent, const QString &folder,
                                  const QString &fileName)
{
    if (HasPrinter()) {
        ShowPreview(report, parent);
        return true;
    }
    trv::prompts().message(NoPrinterText, trv::PromptKind::Warning);
    const QString path = trv::prompts().saveFile(QStringLiteral("PDF bewaren"), QDir(folder).filePath(fileName),
                                                 QStringLiteral("PDF (*.pdf)"));
    // An empty path leaves without an error message: no file was chosen, so nothing has failed.
    if (path.isEmpty())
        return false;
    if (PrintToPdf(report, path))
        return true;
    trv::prompts().message(PdfFailedText + path, trv::PromptKind::Error);
    return false;
}

bool ZavPrinter::PrintToPdf(const trv::report::TReport &report, const QString &path)
{
    QString error;
    if (trv::report::writePdf(report, path, &error))
        return true;
    trv::logError(QStringLiteral("ZavPrinter.PrintToPdf"), error);
    return false;
}
