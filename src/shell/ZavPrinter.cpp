#include "shell/ZavPrinter.h"

#include "platform/core/Prompt.h"
#include "platform/log/Log.h"

#include <QDir>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QPrinter>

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
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        printer.setDocName(trv::report::expandTitle(report));
        QPrintPreviewDialog dlg(&printer, parent);
        dlg.setWindowTitle(trv::report::expandTitle(report));
        dlg.resize(900, 1000);
        QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg,
                         [&report](QPrinter *p) { trv::report::paint(report, *p); });
        trv::ModalDialogTime counted;
        dlg.exec();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("ZavPrinter.ShowPreview"), e);
    }
}

bool ZavPrinter::HasPrinter()
{
    if (PrinterAvailable)
        return PrinterAvailable();
    return !QPrinterInfo::availablePrinterNames().isEmpty();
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
    if (path.isEmpty())
        return false;
    if (PrintToPdf(report, path))
        return true;
    trv::prompts().message(PdfFailedText + path, trv::PromptKind::Error);
    return false;
}

bool ZavPrinter::Print(const trv::report::TReport &report, QPrinter &printer)
{
    try {
        return trv::report::paint(report, printer) > 0;
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("ZavPrinter.Print"), e);
        return false;
    }
}

bool ZavPrinter::PrintToPdf(const trv::report::TReport &report, const QString &path)
{
    QString error;
    if (trv::report::writePdf(report, path, &error))
        return true;
    trv::logError(QStringLiteral("ZavPrinter.PrintToPdf"), error);
    return false;
}
