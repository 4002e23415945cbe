#pragma once
// Pages of an editor (the pages of its tab controls) whose controls are
// made the first time the page is shown instead of with the editor: an
// editor of many tabs opens with only the tab it shows made and polished,
// and pays for each other tab when the installer first selects it.
//
// The editor makes the page itself (with its layout and its tab caption)
// as before and adds it here with the function that makes the rest:
//
//   pages.Add(tiSettings, [this] { buildSettings(tiSettings); });
//
// The function runs once: when the page is first shown (before it is drawn;
// what it made shows with the page), or earlier when code needs the
// controls (Make). Until then the controls' pointers are null. Code that
// fills or reads a control of a page that may not be made yet either calls
// Make first, or leaves the value where it is kept (the member's row, the
// module's lines) and fills it from there once the page is made (the
// editor's fill on the tab change, which comes after the page's show). No
// value may live only in a control of a page that is not made.
//
// Controls made after their screen was translated into another language
// are translated at once, under the screen's name.
//
// Window thread only; a child of the editor, it ends with it.
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QWidget;

class TPagesOnFirstShow : public QObject {
public:
    explicit TPagesOnFirstShow(QWidget *owner);

    // make makes page's controls (on page); page must stay a page of the
    // owner's. A page added twice keeps its first function.
    void Add(QWidget *page, std::function<void()> make);
    // Makes page's controls unless they are made. False for a page that was
    // not added; true otherwise (made now or before).
    bool Make(QWidget *page);
    // Whether page's controls are made (false for a page not added).
    bool Made(const QWidget *page) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TPage {
        QPointer<QWidget> page;
        std::function<void()> make;
        bool made = false;
    };
    TPage *find(const QWidget *page);
    const TPage *find(const QWidget *page) const;
    void make(TPage &p);

    std::vector<TPage> m_pages;
};
