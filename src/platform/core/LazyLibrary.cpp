#include "platform/core/LazyLibrary.h"

#include <QFileInfo>

namespace trv {

LazyLibrary::LazyLibrary(const QString &name, int version, Bind bind) : m_lib(name, version), m_bind(std::move(bind)) {}

LazyLibrary::LazyLibrary(const QString &fileName, Bind bind) : m_lib(fileName), m_file(fileName), m_bind(std::move(bind))
{
}

bool LazyLibrary::ready(QString *error)
{
    std::call_once(m_once, [this] {
        // A part's file that is not there: said plainly (the loader would
        // name the last of the other names it tried instead).
        if (!m_file.isEmpty() && !QFileInfo::exists(m_file)) {
            m_error = QStringLiteral("%1 does not exist").arg(m_file);
            return;
        }
        if (!m_lib.load()) {
            m_error = m_lib.errorString();
            return;
        }
        m_bind(*this);
        if (!m_missing.isEmpty()) {
            m_error = QStringLiteral("%1 lacks %2").arg(m_lib.fileName(), m_missing.join(QStringLiteral(", ")));
            return;
        }
        m_ok = true;
    });
    if (!m_ok && error)
        *error = m_error;
    return m_ok;
}

} // namespace trv
