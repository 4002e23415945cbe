#include "shell/EditorPage.h"

#include "platform/log/Log.h"

#include <QDialog>
#include <QEvent>
#include <QWidget>

TEditorPage::TEditorPage(QWidget *owner, const QString &className) : m_owner(owner), m_class(className)
{
    if (!owner)
        return;
    owner->installEventFilter(this);
    // A dialog that finishes (accept, reject, done) closes without a close
    // event reaching other filters.
    if (auto *dlg = qobject_cast<QDialog *>(owner))
        connect(dlg, &QDialog::finished, this, [this] { close(); });
}

TEditorPage::~TEditorPage()
{
    close();
}

QString TEditorPage::Where(const QString &method) const
{
    return m_class + QLatin1Char('.') + method;
}

bool TEditorPage::Edit(trv::DataSet *ds, const QString &method, const std::function<void()> &fill) const
{
    return trv::tryWriteRow(ds, Where(method), trv::RowWrite::Edit, fill);
}

bool TEditorPage::Append(trv::DataSet *ds, const QString &method, const std::function<void()> &fill) const
{
    return trv::tryWriteRow(ds, Where(method), trv::RowWrite::Append, fill);
}

bool TEditorPage::Delete(trv::DataSet *ds, const QString &method) const
{
    return trv::tryDeleteRow(ds, Where(method));
}

bool TEditorPage::Guard(const QString &method, const std::function<void()> &step) const
{
    try {
        if (step)
            step();
        return true;
    } catch (const std::exception &e) {
        trv::logException(Where(method), e);
        return false;
    }
}

void TEditorPage::OnClose(std::function<void()> hook)
{
    if (hook)
        m_onClose.push_back(std::move(hook));
}

bool TEditorPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_owner) {
        if (event->type() == QEvent::Close)
            close();
        else if (event->type() == QEvent::Show)
            m_closed = false;
    }
    return false;
}

void TEditorPage::close()
{
    m_closed = true;
    // A hook may add another (or close the editor again): run what is there now.
    std::vector<std::function<void()>> hooks;
    hooks.swap(m_onClose);
    for (auto &h : hooks) {
        try {
            h();
        } catch (const std::exception &e) {
            trv::logException(Where(QStringLiteral("Close")), e);
        }
    }
}
