/*
 * Holds back the building of a page's controls until the page gets its first Show event or a
 * caller asks through Make. Add records the page and installs this object as its event filter;
 * eventFilter and Make both end in the private make, which the made flag lets run once per page.
 */
#include "shell/PagesOnFirstShow.h"

#include "platform/log/Log.h"
#include "shell/ScreenTranslator.h"

#include <QEvent>
#include <QWidget>
#include <exception>

TPagesOnFirstShow::TPagesOnFirstShow(QWidget *owner) : QObject(owner) {}

void TPagesOnFirstShow::Add(QWidget *page, std::function<void()> make)
{
    if (!page || find(page))
        return;
    m_pages.push_back({page, std::move(make), false});
    page->installEventFilter(this);
}

TPagesOnFirstShow::TPage *TPagesOnFirstShow::find(const QWidget *page)
{
    // A destroyed page leaves its QPointer null, so a null argument would match that entry; the
    // callers rule out null first.
    for (TPage &p : m_pages)
        if (p.page == page)
            return &p;
    return nullptr;
}

const TPagesOnFirstShow::TPage *TPagesOnFirstShow::find(const QWidget *page) const
{
    for (const TPage &p : m_pages)
        if (p.page == page)
            return &p;
    return nullptr;
}

bool TPagesOnFirstShow::Made(const QWidget *page) const
{
    const TPage *p = page ? find(page) : nullptr;
    return p && p->made;
}

bool TPagesOnFirstShow::Make(QWidget *page)
{
    TPage *p = page ? find(page) : nullptr;
    if (!p)
        return false;
    if (!p->made)
        make(*p);
    return true;
}

void TPagesOnFirstShow::make(TPage &p)
{
    // Marked first: what the function runs may ask for the page again.
    p.made = true;
    p.page->removeEventFilter(this);
    // Function and page are taken out of p before the call: if the function adds pages, m_pages
    // may reallocate and leave p dangling.
    std::function<void()> build = std::move(p.make);
    QWidget *page = p.page;
    // A std::exception ends here in the log; the page stays marked as made, so its function is not
    // tried again.
    try {
        if (build)
            build();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TPagesOnFirstShow.Make/") + page->objectName(), e);
    }
    // A page still hidden needs none of this: its children show with it later.
    if (page->isVisible()) {
        // A page that shows already does not show what is added to it: its
        // new controls are shown here (those the function hid stay hidden),
        // and theirs with them.
        for (QObject *o : page->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (w && !w->isWindow() && !(w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide)))
                w->setVisible(true);
        }
    }
    trv::shell::TranslatePart(page);
}

bool TPagesOnFirstShow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType())
        if (TPage *p = find(static_cast<QWidget *>(watched)); p && !p->made)
            make(*p);
    return false;
}
