/*
 * Provides the printer check and the modal print preview on top of Qt's print support. C linkage
 * keeps the function names unmangled, so a lookup by plain name can find them.
 */
#include "shell/loadable/PrintSupport.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

extern "C" {

Q_DECL_EXPORT bool trvPrinterInstalled()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

Q_DECL_EXPORT void trvShowPrintPreview(QWidget *parent, const QString &title,
                                       const std::function<void(QPagedPaintDevice &)> &paint)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    printer.setDocName(title);
    QPrintPreviewDialog dlg(&printer, parent);
    dlg.setWindowTitle(title);
    dlg.resize(900, 1000);
    // Capturing by reference works because exec() returns only once the preview is closed, so
    // paint outlives the requests that use it.
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&paint](QPrinter *p) { paint(*p); });
    dlg.exec();
}

} // extern "C"

// The functions keep the shapes the program looks them up by.
static_assert(std::is_same_v<decltype(trvPrinterInstalled), trv::print::PrinterInstalledFn>);
static_assert(std::is_same_v<decltype(trvShowPrintPreview), trv::print::ShowPreviewFn>);
