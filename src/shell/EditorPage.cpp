/*
 * Ties an editor's bus routes, clean-up hooks and row writes to the life of its widget. A close
 * event, a finished dialog or the page's own destruction leads to close, which releases the routes
 * and then runs the hooks. Row writes share one failure counter, which StoreTogether compares
 * before and after its writes to decide whether the group may be stored. Registering a route needs
 * BusDecoder to exist; otherwise it is logged and dropped.
 */
#include "shell/EditorPage.h"

#include "bus/BusDecoder.h"
#include "data/DataMod.h"
#include "data/uFrameHelper.h"
#include "platform/log/Log.h"

#include <QCheckBox>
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

void TEditorPage::keep(const QString &name, TAnswerRoute route)
{
    for (auto &a : m_answers)
        if (a.first == name) {
            a.second = std::move(route);
            return;
        }
    m_answers.emplace_back(name, std::move(route));
}

void TEditorPage::Answer(const TAnswerPlace &place, const QString &name, TAskFlag &flag, TAnswerHandler handler)
{
    if (!BusDecoder) {
        trv::logError(Where(QStringLiteral("Answer")), name + QStringLiteral(": no bus decoder"));
        return;
    }
    // The decoder gets the full name, such as TframeSWC.SWCAskTimSec, while keep files the route
    // under the bare name. The new route is made before keep gives up an old one.
    keep(name, BusDecoder->Route(place, m_class + QLatin1Char('.') + name, std::move(handler), &flag));
}

void TEditorPage::Listen(const TAnswerPlace &place, const QString &name, TAnswerHandler handler)
{
    if (!BusDecoder) {
        trv::logError(Where(QStringLiteral("Listen")), name + QStringLiteral(": no bus decoder"));
        return;
    }
    keep(name, BusDecoder->Route(place, m_class + QLatin1Char('.') + name, std::move(handler)));
}

void TEditorPage::Handle(TRoute route, TBusHandler handler)
{
    if (!BusDecoder) {
        trv::logError(Where(QStringLiteral("Handle")), TBusDecoder::RouteName(route) + QStringLiteral(": no bus decoder"));
        return;
    }
    // Handles have no name to be replaced by: a second call for the same route adds another
    // handle, and both stay until the page closes.
    m_handles.push_back(BusDecoder->Handle(route, std::move(handler)));
}

void TEditorPage::releaseAnswers()
{
    m_answers.clear();
    m_handles.clear();
}

QString TEditorPage::Where(const QString &method) const
{
    return m_class + QLatin1Char('.') + method;
}

bool TEditorPage::Edit(trv::DataSet *ds, const QString &method, const std::function<void()> &fill) const
{
    return counted(trv::tryWriteRow(ds, Where(method), trv::RowWrite::Edit, fill));
}

bool TEditorPage::Append(trv::DataSet *ds, const QString &method, const std::function<void()> &fill) const
{
    return counted(trv::tryWriteRow(ds, Where(method), trv::RowWrite::Append, fill));
}

bool TEditorPage::Delete(trv::DataSet *ds, const QString &method) const
{
    return counted(trv::tryDeleteRow(ds, Where(method)));
}

bool TEditorPage::counted(bool written) const
{
    if (!written)
        ++m_failedWrites;
    return written;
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

bool TEditorPage::StoreTogether(const QString &method, const std::function<void()> &writes) const
{
    if (!DataModuleKVS)
        return Guard(method, writes);
    TStoreTogether together(*DataModuleKVS);
    // A write that failed (and the writes given up after it) is no whole
    // group either.
    const quint64 failedBefore = m_failedWrites;
    // Guard stands first so the writes have run before the counts are compared. With 2 failures
    // before and one refused Edit inside, the count is 3 and the group fails although nothing was
    // thrown.
    if (!Guard(method, writes) || m_failedWrites != failedBefore)
        together.Fail();
    if (together.Commit())
        return true;
    trv::logError(Where(method), QStringLiteral("EDatabaseError: nothing of it was stored; its tables show what the database holds"));
    return false;
}

void TEditorPage::OnClose(std::function<void()> hook)
{
    if (hook)
        m_onClose.push_back(std::move(hook));
}

bool TEditorPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_owner) {
        // Show only resets the closed mark; released routes and used hooks do not come back, so a
        // form that reopens registers them again.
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
    releaseAnswers();
    // A hook may add another (or close the editor again): run what is there now.
    std::vector<std::function<void()>> hooks;
    hooks.swap(m_onClose);
    for (auto &h : hooks) {
        // Each hook has its own try, so one that throws a std::exception neither stops the next
        // nor escapes the destructor, which would end the program.
        try {
            h();
        } catch (const std::exception &e) {
            trv::logException(Where(QStringLiteral("Close")), e);
        }
    }
}

void WireParameterBox(QCheckBox *box, int paramNr, const bool &loading, std::function<void()> after)
{
    // loading is captured by reference so that a toggle reads its current value; the flag must
    // outlive this connection.
    QObject::connect(box, &QCheckBox::toggled, box, [box, paramNr, &loading, after] {
        if (loading)
            return;
        TFrameHelper::ChangeParameter(paramNr, box->isChecked());
        if (after)
            after();
    });
}
