#pragma once
// What the program's print part offers: the printers installed and the
// print preview. The part is a library of its own (libtramvelo_print.so)
// that the printer module opens when it first needs it, so that Qt's print
// support is not mapped at every start. Both sides include this; the
// functions are looked up by these names.
#include <QString>
#include <functional>

class QPagedPaintDevice;
class QWidget;

namespace trv::print {

// Whether any printer is installed.
using PrinterInstalledFn = bool();
inline constexpr const char *kPrinterInstalled = "trvPrinterInstalled";

// The modal preview of an A4 document titled `title` whose pages `paint`
// draws (again whenever the preview asks); the user prints or exports it
// from there. Returns when the preview is closed.
using ShowPreviewFn = void(QWidget *parent, const QString &title,
                           const std::function<void(QPagedPaintDevice &)> &paint);
inline constexpr const char *kShowPreview = "trvShowPrintPreview";

} // namespace trv::print
