/*
 * Draws two panels over an editor to change one line, and passes the installer's choice back
 * through the Chosen callback. Opening a panel notes the member shown at that moment and disables
 * the editor's main area. An accepted click first closes the panel, then compares that note with
 * the member shown now, and calls Chosen only if they agree. The close image and Escape take the
 * same Close path without reaching Chosen. Both panels share their frame, their showing and
 * hiding, and the member check.
 */
#include "editors/FlankPanels.h"

#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "editors/ModuleEditorSteps.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/EscapeCloses.h"
#include "platform/ui/NamedWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using trv::ui::button;
using trv::ui::label;
using trv::ui::named;

namespace {

// The frame of a panel: raised, filled, with a title row and a close image.
QPushButton *panelFrame(QFrame *panel, const QString &name, const QString &cancelName, const QString &title,
                        QVBoxLayout *&body, QLabel **titleLabel = nullptr)
{
    // Builds the part both panels have in common and returns the close image for the caller to
    // connect. body comes back as the panel's own layout, to which the caller adds its contents
    // below the title row; the panel stays hidden until it is opened.
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setAutoFillBackground(true);
    panel->setLineWidth(2);
    body = new QVBoxLayout(panel);
    auto *head = new QHBoxLayout;
    QLabel *t = label(panel, QStringLiteral("lbl") + name + QStringLiteral("Title"), title);
    QFont f = t->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    t->setFont(f);
    head->addWidget(t, 1);
    QPushButton *cancel = EditorImage(panel, cancelName, QStringLiteral("\u2715"), QStringLiteral("Sluiten zonder te wijzigen"));
    head->addWidget(cancel);
    body->addLayout(head);
    if (titleLabel)
        *titleLabel = t;
    panel->hide();
    return cancel;
}

QString shownMember()
{
    // Without the data module the result is an empty string, so a panel opened and answered in
    // that state still counts as showing the same member.
    return DataModuleKVS ? trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("MEMBERID")) : QString();
}

// A choice is for the line of the member the panel opened on. The selection
// list stays usable while a panel is shown; once another member is shown
// the choice would land on that member's line, so it changes nothing.
bool stillShown(const QString &member, const char *where)
{
    if (shownMember() == member)
        return true;
    trv::logError(QLatin1String(where), QStringLiteral("member %1 is no longer shown: the choice changes nothing").arg(member));
    return false;
}

} // namespace

void ShowOverEditor(QFrame *panel, QWidget *base)
{
    if (!panel)
        return;
    if (base)
        base->setEnabled(false);
    // The size must be settled before centring, because the position is worked out from it. A 300
    // by 200 panel in an 800 by 600 parent lands at 250, 200; one larger than its parent is held
    // at 0, so its top left corner, with the title, stays in view.
    panel->adjustSize();
    if (QWidget *p = panel->parentWidget())
        panel->move(qMax(0, (p->width() - panel->width()) / 2), qMax(0, (p->height() - panel->height()) / 2));
    panel->raise();
    panel->show();
}

void HideOverEditor(QFrame *panel, QWidget *base)
{
    if (panel)
        panel->hide();
    if (base)
        base->setEnabled(true);
}

// ---------------------------------------------------------------------------

TFlankPanel::TFlankPanel(QWidget *parent, QWidget *base, std::vector<TFlankPage> pages) : QFrame(parent), m_base(base)
{
    QVBoxLayout *body = nullptr;
    imgCancelFlank = panelFrame(this, QStringLiteral("panFlank"), QStringLiteral("imgCancelFlank"),
                                QStringLiteral("Kies een flank"), body, &lblTitle);
    connect(imgCancelFlank, &QPushButton::clicked, this, [this] { Close(); });
    trv::ui::closeOnEscape(this, [this] { Close(); });
    tcFlank = named<QStackedWidget>(this, QStringLiteral("tcFlank"));
    for (const TFlankPage &p : pages) {
        TPageWidgets w;
        w.page = named<QWidget>(tcFlank, p.name);
        auto *l = new QVBoxLayout(w.page);
        QLabel *title = label(w.page, QStringLiteral("lblTitle") + p.name, p.title);
        QFont f = title->font();
        f.setBold(true);
        title->setFont(f);
        l->addWidget(title);
        for (const TFlankButton &b : p.buttons) {
            QPushButton *btn = button(w.page, b.name, b.caption);
            btn->setMinimumWidth(260);
            // The value is copied because b refers into the constructor's argument, which is gone
            // by the time a button is clicked.
            const int v = b.flank;
            connect(btn, &QPushButton::clicked, this, [this, v] {
                // Closing first means the callback runs with the editor's main area enabled again;
                // Close leaves m_member alone, so the check can still use it.
                Close();
                if (Chosen && stillShown(m_member, "TFlankPanel.Chosen"))
                    Chosen(v);
            });
            l->addWidget(btn);
            // The flank is kept beside its button so that PageOf and Button can search by value.
            w.buttons.emplace_back(v, btn);
        }
        l->addStretch();
        tcFlank->addWidget(w.page);
        m_pages.push_back(std::move(w));
    }
    body->addWidget(tcFlank);
    auto *arrows = new QHBoxLayout;
    btnFlankPrev = button(this, QStringLiteral("btnFlankPrev"), QStringLiteral("\u25C0"), QStringLiteral("Vorige"));
    btnFlankNext = button(this, QStringLiteral("btnFlankNext"), QStringLiteral("\u25B6"), QStringLiteral("Volgende"));
    connect(btnFlankPrev, &QPushButton::clicked, this, [this] { turn(-1); });
    connect(btnFlankNext, &QPushButton::clicked, this, [this] { turn(+1); });
    arrows->addWidget(btnFlankPrev);
    arrows->addStretch();
    arrows->addWidget(btnFlankNext);
    body->addLayout(arrows);
    // One page needs no arrows.
    btnFlankPrev->setVisible(m_pages.size() > 1);
    btnFlankNext->setVisible(m_pages.size() > 1);
}

void TFlankPanel::turn(int by)
{
    const int n = PageCount();
    // Wraps at both ends: with three pages, going back from page 0 gives (0 - 1 + 3) % 3 = 2.
    // Adding n keeps the sum from going negative, and the test keeps the remainder from dividing
    // by zero.
    if (n > 0)
        tcFlank->setCurrentIndex((tcFlank->currentIndex() + by + n) % n);
}

void TFlankPanel::Open(int page)
{
    // A page out of range, such as the -1 that PageOf returns for an unknown flank, leaves the
    // current page standing.
    if (page >= 0 && page < PageCount())
        tcFlank->setCurrentIndex(page);
    m_member = shownMember();
    ShowOverEditor(this, m_base);
}

void TFlankPanel::Close()
{
    HideOverEditor(this, m_base);
}

int TFlankPanel::PageOf(int flank) const
{
    // When two pages carry the same flank, the first one wins.
    for (int p = 0; p < PageCount(); ++p)
        for (const auto &[v, b] : m_pages[size_t(p)].buttons)
            if (v == flank)
                return p;
    return -1;
}

QPushButton *TFlankPanel::Button(int flank) const
{
    for (const TPageWidgets &p : m_pages)
        for (const auto &[v, b] : p.buttons)
            if (v == flank)
                return b;
    return nullptr;
}

int TFlankPanel::CurrentPage() const
{
    return tcFlank->currentIndex();
}

// ---------------------------------------------------------------------------

TFunctionPanel::TFunctionPanel(QWidget *parent, QWidget *base) : QFrame(parent), m_base(base)
{
    QVBoxLayout *body = nullptr;
    imgCancelFunct = panelFrame(this, QStringLiteral("rectFunctions"), QStringLiteral("imgCancelFunct"),
                                QStringLiteral("Pas de functie aan"), body);
    connect(imgCancelFunct, &QPushButton::clicked, this, [this] { Close(); });
    trv::ui::closeOnEscape(this, [this] { Close(); });
    QLabel *note = label(this, QStringLiteral("lblFunctionsNote"), QStringLiteral("Enkel voor ervaren gebruikers"));
    body->addWidget(note);
    lbFunctions = named<QListWidget>(this, QStringLiteral("lbFunctions"));
    // The order of the list matters: the row number is what Choose hands on as the function code.
    lbFunctions->addItems(ZavCStuff::instance().FunctionList);
    lbFunctions->setMinimumSize(220, 300);
    // itemClicked answers only clicks, so the row reset in Open chooses nothing.
    connect(lbFunctions, &QListWidget::itemClicked, this, [this](QListWidgetItem *i) { Choose(lbFunctions->row(i)); });
    body->addWidget(lbFunctions);
}

void TFunctionPanel::Open()
{
    lbFunctions->setCurrentRow(-1);
    lbFunctions->clearSelection();
    // Noted afresh at each opening, because the same panel can be opened again for another member.
    m_member = shownMember();
    ShowOverEditor(this, m_base);
}

void TFunctionPanel::Close()
{
    HideOverEditor(this, m_base);
}

void TFunctionPanel::Choose(int row)
{
    // Program (15) would turn the line into a programming word.
    if (row < 0 || row > 14)
        return;
    Close();
    if (Chosen && stillShown(m_member, "TFunctionPanel.Chosen"))
        Chosen(row);
}
