#pragma once
// Writing a file so that a full disk (or a failing one) never leaves half
// of it: the bytes go to a temporary file beside it, which takes the file's
// place only when every byte of it reached the disk. Any thread; one file
// per call.
#include <QString>

class QSaveFile;

namespace trv {

// Ends the writing of f (opened by the caller, its bytes written): flushes
// it, waits until the disk holds its bytes and only then moves it into
// place. On any failure (a write that did not fit, the disk refusing) the
// temporary goes, the old file stays as it was, false is returned and
// *error (when given) says why.
bool commitWhole(QSaveFile &f, QString *error = nullptr);

} // namespace trv
