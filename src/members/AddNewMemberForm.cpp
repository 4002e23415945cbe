/*
 * Shows the window in which new members are created: a page of module tiles, an entry page with
 * name, group and address rows, and a page for shutter settings. Clicks are handed to the
 * TAddNewMember core and edits are written into its Rows; the core answers through the callbacks
 * in its Screen, which bindCore fills and the destructor empties. showState copies the core's rows
 * back into the widgets, with the Loading flag telling the change handlers that the program and
 * not the user is writing. FormCreate sets the starting state, and FormShow or ShowModal brings
 * the window up.
 */
#include "members/AddNewMemberForm.h"

#include "data/TRV_CStuff.h"
#include "data/TRV_Pictures.h"
#include "data/TRV_TheLocations.h"
#include "members/MemberListLink.h"
#include "members/uAddMember.h"
#include "members/uAddNewMember.h"
#include "platform/core/Clock.h"
#include "platform/core/NestedWait.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/EditorPage.h"
#include "shell/NavigationTiles.h"
#include "shell/ScreenTranslator.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHideEvent>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <functional>

namespace {

const QString kNewMemberCrimson = QStringLiteral("#DC143C");
constexpr int kTilePicture = 60;   // a tile's picture on the tile page
constexpr int kTilesPerLine = 11;  // tiles on one line of the tile page (1024 wide)
constexpr int kPreviewPicture = 160;
constexpr int kTipMs = 6000;

// The rows of the tile page with their headings.
struct TRowHeading {
    TTileRow row;
    const char *text;
};
constexpr TRowHeading kRowHeadings[] = {
    {TTileRow::Relays, "Relais"},     {TTileRow::Dimmers, "Dimmers"},   {TTileRow::Inputs, "Ingangen"},
    {TTileRow::Sensors, "Sensoren"},  {TTileRow::Access, "Toegang"},    {TTileRow::Displays, "Displays, klok en bel"},
    {TTileRow::Audio, "Audio"},       {TTileRow::Software, "Software"},
};

// Works on QImage alone, so the worker in makeTilePage can call it; a QPixmap belongs to the
// window thread. A null image is passed through, because there is nothing to scale.
QImage scaledPicture(const QImage &img, int size)
{
    return img.isNull() ? img : img.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QPixmap picture(const QString &imageName, int size)
{
    const QImage img = scaledPicture(ZavPictures::instance().TilePicture(imageName), size);
    return img.isNull() ? QPixmap() : QPixmap::fromImage(img);
}

// Shows a picture, or nothing when there is none (a blank place, never a
// broken one).
void showPicture(QLabel *l, const QString &imageName, int size)
{
    const QPixmap p = picture(imageName, size);
    if (p.isNull())
        l->clear();
    else
        l->setPixmap(p);
}

// The frame colour of an edit, or none.
void setFrame(QWidget *w, const QColor &c)
{
    // The selector names the widget's own class, so the border does not spread to children of
    // other classes, such as the spin boxes inside rectGA. An invalid colour empties the style
    // sheet, which removes the frame.
    const QString cls = QString::fromLatin1(w->metaObject()->className());
    w->setStyleSheet(c.isValid() ? QStringLiteral("%1 { border: 2px solid %2; border-radius: 3px; }").arg(cls, c.name())
                                 : QString());
}

// One tile: its picture, the hint as tool tip; clicked and hovered.
class TModuleTile : public QFrame {
public:
    TModuleTile(const TTileDef &t, const QImage &picture, QWidget *parent) : QFrame(parent)
    {
        setObjectName(t.Tile);
        setToolTip(t.Hint);
        setFixedSize(kTilePicture + 8, kTilePicture + 8);
        setCursor(Qt::PointingHandCursor);
        setStyleSheet(QStringLiteral("TModuleTile { border: 2px solid transparent; border-radius: 12px; }"
                                     "TModuleTile:hover { border-color: palette(highlight); }"));
        auto *lay = new QVBoxLayout(this);
        lay->setContentsMargins(2, 2, 2, 2);
        auto *pic = trv::ui::label(this, t.Tile + QStringLiteral("Picture"));
        pic->setAlignment(Qt::AlignCenter);
        if (!picture.isNull())
            pic->setPixmap(QPixmap::fromImage(picture));
        lay->addWidget(pic);
    }
    // Set by makeTilePage after construction; either may be empty, so both are tested before they
    // are called.
    std::function<void()> OnClick, OnHover;

protected:
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // Counts as a click only when the left button is let go inside the tile, so a press can be
        // called off by dragging away.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && OnClick)
            OnClick();
    }
    void enterEvent(QEnterEvent *) override
    {
        if (OnHover)
            OnHover();
    }
};

QLabel *heading(QWidget *parent, const QString &name, const QString &text)
{
    auto *l = trv::ui::label(parent, name, text);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

// Runs on the core given or, with null, on the shared instance. Either must outlive the form,
// since the destructor still writes to its Screen.
TAddNewMemberForm::TAddNewMemberForm(QWidget *owner, TAddNewMember *core)
    : QWidget(owner, Qt::Window), m_core(core ? *core : TAddNewMember::Instance())
{
    setObjectName(QStringLiteral("AddNewMember"));
    setWindowTitle(QStringLiteral("Een nieuwe Member aanmaken"));
    timerTip = new trv::Timer(this);
    timerTip->setInterval(kTipMs);
    timerTip->setSingleShot(true);
    // lblTip does not exist yet; makeEntryPage creates it. The lambda reads the member only when
    // the timer fires, and the timer is first started by adviseName.
    timerTip->onTimeout = [this] { lblTip->hide(); };

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(12, 8, 12, 6);

    // Top bar: back, the group/address column, help with the old screen.
    auto *top = new QHBoxLayout;
    btnBack = trv::ui::button(this, QStringLiteral("btnBack"), QStringLiteral("<"), QStringLiteral("Terug"));
    btnBack->setFixedWidth(40);
    auto *title = heading(this, QStringLiteral("lblTitle"), windowTitle());
    QFont tf = title->font();
    tf.setPointSizeF(tf.pointSizeF() * 1.4);
    title->setFont(tf);
    // One of these two buttons is visible at a time; setGroupAddressColumn swaps them.
    imgGAVisible = trv::ui::button(this, QStringLiteral("imgGAVisible"), QStringLiteral("Groep en adres tonen"));
    imgGAInvisible =
        trv::ui::button(this, QStringLiteral("imgGAInvisible"), QStringLiteral("Groep en adres verbergen"));
    imgHelp = trv::ui::button(this, QStringLiteral("imgHelp"), QStringLiteral("?"));
    imgHelp->setFixedWidth(32);
    pmHelp = new QMenu(this);
    pmHelp->setObjectName(QStringLiteral("pmHelp"));
    MenuItem1 = pmHelp->addAction(QStringLiteral("Oud aanmaakscherm"));
    MenuItem1->setObjectName(QStringLiteral("MenuItem1"));
    imgHelp->setMenu(pmHelp);
    top->addWidget(btnBack);
    top->addSpacing(8);
    top->addWidget(title);
    top->addStretch(1);
    top->addWidget(imgGAVisible);
    top->addWidget(imgGAInvisible);
    top->addWidget(imgHelp);
    root->addLayout(top);

    tcMain = trv::ui::named<QStackedWidget>(this, QStringLiteral("tcMain"));
    tiModules = makeTilePage();
    tiMain = makeEntryPage();
    tiRol = makeShutterPage();
    // The pages were made without a parent; adding them to the stack makes it their owner.
    tcMain->addWidget(tiModules);
    tcMain->addWidget(tiMain);
    tcMain->addWidget(tiRol);
    root->addWidget(tcMain, 1);

    lblLastCreated = trv::ui::label(this, QStringLiteral("lblLastCreated"));
    lblLastCreated->setStyleSheet(QStringLiteral("color: palette(mid);"));
    root->addWidget(lblLastCreated);

    connect(btnBack, &QPushButton::clicked, this, [this] { btnBackClick(); });
    connect(imgGAVisible, &QPushButton::clicked, this, [this] { imgGAVisibleClick(); });
    connect(imgGAInvisible, &QPushButton::clicked, this, [this] { imgGAInvisibleClick(); });
    connect(MenuItem1, &QAction::triggered, this, [this] { MenuItem1Click(); });
    // Bound only now, when the widgets that the callbacks touch exist.
    bindCore();
    // The line about the member made last holds its type: put together
    // again in the language switched to, type included.
    trv::shell::RecomposeAfterTranslation(this, [this](QWidget *window) {
        if (window == this && !lblLastCreated->text().isEmpty())
            showLastCreated();
    });
}

void TAddNewMemberForm::showLastCreated()
{
    if (m_lastName.isEmpty() && m_lastType.isEmpty()) {
        lblLastCreated->clear();
        return;
    }
    // m_lastType is stored as the core gave it and translated on each call, so the line can be
    // rebuilt in another language. Passing both values to one arg call fills the places in a
    // single pass, which leaves a "%2" inside a member's name as it is.
    lblLastCreated->setText(trv::promptText(QStringLiteral("Laatst aangemaakt: %1 - %2"))
                                .arg(m_lastName, trv::promptText(m_lastType)));
}

TAddNewMemberForm::~TAddNewMemberForm()
{
    // The core outlives the form: nothing may call back into it.
    TAddNewMember::TScreen &s = m_core.Screen;
    // The list matches bindCore: a callback added there must be cleared here too, because its
    // lambda holds a pointer to this form.
    s.EnableCreateButton = nullptr;
    s.MarkNameConflict = nullptr;
    s.MarkAddressConflict = nullptr;
    s.ShowLastCreated = nullptr;
    s.HideShutterButtons = nullptr;
    s.ShowState = nullptr;
    s.ShowEntryPage = nullptr;
    s.ShowShutterPage = nullptr;
    s.ShowTilePage = nullptr;
}

// ---------------------------------------------------------------------------
// Pages

QWidget *TAddNewMemberForm::makeTilePage()
{
    auto *page = trv::ui::named<QWidget>(nullptr, QStringLiteral("tiModules"));
    auto *lay = new QHBoxLayout(page);
    lay->setContentsMargins(0, 0, 0, 0);

    auto *scroll = trv::ui::named<QScrollArea>(page, QStringLiteral("sbModules"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *tiles = new QWidget(scroll);
    auto *lines = new QVBoxLayout(tiles);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(10);

    // The tiles' pictures, read and scaled on a worker while the window
    // paints (60 files: about 100 ms on the window thread).
    const std::vector<TTileDef> &defs = TAddNewMember::Tiles();
    // Sized before the worker starts, so the worker only assigns to existing elements. pictures[i]
    // belongs to defs[i], and the tiles below rely on that pairing.
    std::vector<QImage> pictures(defs.size());
    const ZavPictures &pics = ZavPictures::instance();
    try {
        // The lambda uses locals by reference, so the call must not return before the work is
        // done. It handles QImage only; TModuleTile makes the pixmaps later on the window thread.
        // After an exception the pictures not yet read stay null, and their tiles come up blank
        // but can still be clicked.
        trv::awaitOffWindowThread([&] {
            for (size_t i = 0; i < defs.size(); ++i)
                pictures[i] = scaledPicture(pics.ReadTilePicture(defs[i].Tile), kTilePicture);
        });
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TAddNewMemberForm.makeTilePage/pictures"), e);
    }

    // One block per row of the table, heading over its tiles; blocks that
    // fit share a line.
    QHBoxLayout *line = nullptr;
    int onLine = kTilesPerLine;
    for (const TRowHeading &h : kRowHeadings) {
        std::vector<size_t> row;
        for (size_t i = 0; i < defs.size(); ++i)
            if (defs[i].Row == h.row)
                row.push_back(i);
        // A row without tiles gets no heading and takes no room on the line.
        if (row.empty())
            continue;
        // A row longer than 11 tiles wraps inside its own grid, so its block counts as 11 wide.
        // Blocks of 5 and 4 share a line, and a block of 3 after them starts the next one, because
        // 9 + 3 exceeds 11.
        const int width = qMin(int(row.size()), kTilesPerLine);
        if (!line || onLine + width > kTilesPerLine) {
            line = new QHBoxLayout;
            line->setSpacing(24);
            lines->addLayout(line);
            onLine = 0;
        }
        onLine += width;
        auto *block = new QVBoxLayout;
        block->setSpacing(4);
        auto *head = trv::ui::label(tiles, QStringLiteral("lblRow") + QString::number(int(h.row)),
                                    QString::fromUtf8(h.text));
        head->setStyleSheet(QStringLiteral("color: palette(dark); font-weight: bold;"));
        block->addWidget(head);
        auto *grid = new QGridLayout;
        grid->setSpacing(2);
        for (size_t i = 0; i < row.size(); ++i) {
            const TTileDef &def = defs[row[i]];
            auto *tile = new TModuleTile(def, pictures[row[i]], tiles);
            const QString name = def.Tile;
            tile->OnClick = [this, name] { TileClick(name); };
            tile->OnHover = [this, name] { imgSWC1RMouseEnter(name); };
            // The tile at index 12 lands in grid row 1, column 1, as 12 / 11 is 1 with 1 left
            // over.
            grid->addWidget(tile, int(i) / kTilesPerLine, int(i) % kTilesPerLine);
        }
        block->addLayout(grid);
        line->addLayout(block);
    }
    // Pushes the blocks of each line to the left. This waits until all blocks are placed, because
    // a stretch added earlier would stand between blocks that share a line.
    for (int i = 0; i < lines->count(); ++i)
        if (auto *l = qobject_cast<QHBoxLayout *>(lines->itemAt(i)->layout()))
            l->addStretch(1);
    lines->addStretch(1);
    scroll->setWidget(tiles);
    lay->addWidget(scroll, 1);

    // The preview of the tile under the mouse.
    auto *preview = trv::ui::named<QFrame>(page, QStringLiteral("rectModulePreview"));
    preview->setFixedWidth(190);
    preview->setFrameShape(QFrame::StyledPanel);
    auto *pv = new QVBoxLayout(preview);
    imgModulePreview = trv::ui::label(preview, QStringLiteral("imgModulePreview"));
    imgModulePreview->setFixedSize(kPreviewPicture, kPreviewPicture);
    imgModulePreview->setAlignment(Qt::AlignCenter);
    lblModuleCode = heading(preview, QStringLiteral("lblModuleCode"), QString());
    // The module's product code, the same in every language.
    trv::ui::showsData(lblModuleCode);
    lblModuleDesc = trv::ui::label(preview, QStringLiteral("lblModuleDesc"));
    lblModuleDesc->setWordWrap(true);
    pv->addWidget(imgModulePreview, 0, Qt::AlignHCenter);
    pv->addWidget(lblModuleCode);
    pv->addWidget(lblModuleDesc);
    pv->addStretch(1);
    lay->addWidget(preview);
    return page;
}

QWidget *TAddNewMemberForm::makeEntryPage()
{
    auto *page = trv::ui::named<QWidget>(nullptr, QStringLiteral("tiMain"));
    auto *lay = new QHBoxLayout(page);
    lay->setContentsMargins(0, 8, 0, 0);

    panLeft = trv::ui::named<QWidget>(page, QStringLiteral("panLeft"));
    auto *grid = new QGridLayout(panLeft);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    panGA = trv::ui::named<QWidget>(panLeft, QStringLiteral("panGA"));
    auto *gaHead = new QHBoxLayout(panGA);
    gaHead->setContentsMargins(4, 0, 4, 0);
    gaHead->addWidget(trv::ui::label(panGA, QStringLiteral("lblGroup"), QStringLiteral("Groep (0-15)")));
    gaHead->addWidget(trv::ui::label(panGA, QStringLiteral("lblAddress"), QStringLiteral("Adres (1-252)")));
    grid->addWidget(panGA, 0, 1);
    for (int n = 1; n <= TAddNewMember::MaxRows; ++n) {
        // Rows count from 1 in the widget names and in the core's callbacks, but from 0 in the
        // arrays and in the core's Rows.
        const size_t i = size_t(n - 1);
        lblName[i] = trv::ui::label(panLeft, QStringLiteral("lblName%1").arg(n));
        edName[i] = trv::ui::lineEdit(panLeft, QStringLiteral("edName%1").arg(n));
        edName[i]->setPlaceholderText(QStringLiteral("Geef een korte omschrijving"));
        // A longer name would be stored cut.
        edName[i]->setMaxLength(TAddNewMember::MaxNameLength);
        edName[i]->setFixedSize(250, 40);
        // QLineEdit has no signal for gaining the focus, so eventFilter watches for it and shows
        // the picture that goes with the row.
        edName[i]->installEventFilter(this);
        rectGA[i] = trv::ui::named<QFrame>(panLeft, QStringLiteral("rectGA%1").arg(n));
        auto *ga = new QHBoxLayout(rectGA[i]);
        ga->setContentsMargins(4, 2, 4, 2);
        spNewG[i] = trv::ui::named<QSpinBox>(rectGA[i], QStringLiteral("spNewG%1").arg(n));
        // The numbers held by the core must fit the ranges of these two boxes: setValue clamps to
        // them, and valueChanged then writes the clamped number back into the core's row.
        spNewG[i]->setRange(0, 15);
        spNewA[i] = trv::ui::named<QSpinBox>(rectGA[i], QStringLiteral("spNewA%1").arg(n));
        spNewA[i]->setRange(0, 252);
        spNewA[i]->setMinimumWidth(70);
        ga->addWidget(spNewG[i]);
        ga->addWidget(spNewA[i]);
        grid->addWidget(lblName[i], 2 * n - 1, 0);
        grid->addWidget(edName[i], 2 * n, 0);
        grid->addWidget(rectGA[i], 2 * n, 1, Qt::AlignVCenter);
        connect(edName[i], &QLineEdit::textChanged, this, [this, n](const QString &t) { nameChanged(n, t); });
        connect(edName[i], &QLineEdit::returnPressed, this, [this] { btnCreateMemberClick(); });
        // The core's row is updated even while Loading is set; only the clearing of the conflict
        // frame is kept for a change made by the user. The address box below follows the same
        // rule.
        connect(spNewG[i], &QSpinBox::valueChanged, this, [this, n](int v) {
            m_core.Rows[size_t(n - 1)].Group = v;
            if (!Loading)
                setFrame(rectGA[size_t(n - 1)], {});
        });
        connect(spNewA[i], &QSpinBox::valueChanged, this, [this, n](int v) {
            m_core.Rows[size_t(n - 1)].Address = v;
            if (!Loading)
                setFrame(rectGA[size_t(n - 1)], {});
        });
    }
    // The line after the last row takes the spare height, so the rows stay together at the top
    // when some of them are hidden.
    grid->setRowStretch(2 * TAddNewMember::MaxRows + 1, 1);
    lay->addWidget(panLeft);
    lay->addSpacing(24);

    auto *right = new QVBoxLayout;
    lblPreview = heading(page, QStringLiteral("lblPreview"), QStringLiteral("Voorbeeld:"));
    imgPreview = trv::ui::label(page, QStringLiteral("imgPreview"));
    imgPreview->setFixedSize(200, 200);
    imgPreview->setAlignment(Qt::AlignCenter);
    lblPreviewCode = heading(page, QStringLiteral("lblPreviewCode"), QString());
    // The module's product code, the same in every language.
    trv::ui::showsData(lblPreviewCode);
    lblPreviewDesc = trv::ui::label(page, QStringLiteral("lblPreviewDesc"));
    lblPreviewDesc->setWordWrap(true);
    const QString rolHint = QStringLiteral("Deze SWC gebruiken als rolluik- of gordijnsturing");
    // Both buttons follow the core's ShutterButtonsShown, which showState reads; their clicks let
    // the core choose the relay pair.
    imgRol12 = trv::ui::button(page, QStringLiteral("imgRol12"), QStringLiteral("Relais 1 en 2"), rolHint);
    imgRol34 = trv::ui::button(page, QStringLiteral("imgRol34"), QStringLiteral("Relais 3 en 4"), rolHint);
    for (QPushButton *b : {imgRol12, imgRol34}) {
        b->setIcon(picture(QStringLiteral("RolOp"), 24));
        b->setIconSize(QSize(24, 24));
    }
    auto *rol = new QHBoxLayout;
    rol->addWidget(imgRol12);
    rol->addWidget(imgRol34);
    rol->addStretch(1);
    // One warnings block serves two pages. It starts here, and showPage moves it to the shutter
    // page and back, so adviseName can write to the same labels whichever name is being typed.
    loWarnings = trv::ui::named<QWidget>(page, QStringLiteral("loWarnings"));
    auto *warn = new QVBoxLayout(loWarnings);
    warn->setContentsMargins(0, 0, 0, 0);
    lblTip = trv::ui::label(loWarnings, QStringLiteral("lblTip"),
                            QStringLiteral("Tip: hou de omschrijving kort. Te lange omschrijvingen worden onleesbaar."));
    lblTip->setWordWrap(true);
    lblStringWarning = trv::ui::label(
        loWarnings, QStringLiteral("lblStringWarning"),
        QStringLiteral("Toegestane karakters zijn A-Z, a-z, 0-9, @, _ , -, (, ), &, . , /, :, +"));
    lblStringWarning->setWordWrap(true);
    lblStringWarning->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(kNewMemberCrimson));
    warn->addWidget(lblTip);
    warn->addWidget(lblStringWarning);
    btnCreateMember = trv::ui::button(page, QStringLiteral("btnCreateMember"), QStringLiteral("Aanmaken"));
    btnCreateMember->setMinimumSize(160, 40);
    right->addWidget(lblPreview);
    right->addWidget(imgPreview);
    right->addWidget(lblPreviewCode);
    right->addWidget(lblPreviewDesc);
    right->addSpacing(12);
    right->addLayout(rol);
    right->addSpacing(12);
    right->addWidget(loWarnings);
    right->addStretch(1);
    right->addWidget(btnCreateMember, 0, Qt::AlignRight);
    lay->addLayout(right, 1);
    // Kept because showPage looks up positions in this column. The stretch must stay directly
    // before btnCreateMember, since the block's place is counted back from the button.
    m_entryColumn = right;

    connect(btnCreateMember, &QPushButton::clicked, this, [this] { btnCreateMemberClick(); });
    connect(imgRol12, &QPushButton::clicked, this, [this] { imgRol12Click(); });
    connect(imgRol34, &QPushButton::clicked, this, [this] { imgRol34Click(); });
    return page;
}

QWidget *TAddNewMemberForm::makeShutterPage()
{
    auto *page = trv::ui::named<QWidget>(nullptr, QStringLiteral("tiRol"));
    auto *lay = new QVBoxLayout(page);
    lay->setContentsMargins(0, 8, 0, 0);
    lay->setSpacing(6);

    lay->addWidget(heading(page, QStringLiteral("lblRolLocation"), QStringLiteral("1. De locatie")));
    edNameRol = trv::ui::lineEdit(page, QStringLiteral("edNameRol"));
    edNameRol->setPlaceholderText(QStringLiteral("Geef een korte omschrijving"));
    edNameRol->setFixedSize(250, 40);
    lay->addWidget(edNameRol);
    lay->addSpacing(8);

    // A heading over two exclusive choices, the first chosen.
    auto choice = [&](const char *name, const char *text, QRadioButton *&first, const char *firstName,
                      const char *firstText, QRadioButton *&second, const char *secondName, const char *secondText) {
        lay->addWidget(heading(page, QString::fromLatin1(name), QString::fromLatin1(text)));
        first = trv::ui::withText<QRadioButton>(page, QString::fromLatin1(firstName), QString::fromLatin1(firstText));
        second = trv::ui::withText<QRadioButton>(page, QString::fromLatin1(secondName), QString::fromLatin1(secondText));
        // The group limits the exclusion to these two buttons. Without it the direction and motor
        // buttons, which share the page as parent, would exclude one another, and only one of the
        // four could be checked.
        auto *group = new QButtonGroup(page);
        group->addButton(first);
        group->addButton(second);
        // The toggled signal is connected at the end of makeShutterPage, so this first check does
        // not reach showRolExamples before the relay buttons exist.
        first->setChecked(true);
        auto *row = new QHBoxLayout;
        row->addWidget(first);
        row->addWidget(second);
        row->addStretch(1);
        lay->addLayout(row);
        lay->addSpacing(8);
    };
    choice("lblRolDirection", "2. De richting", rbRolUpDown, "rbRolUpDown", "Op/neer", rbRolDownUp, "rbRolDownUp",
           "Neer/op");
    choice("lblRolMotor", "3. Motor", rbRolAC, "rbRolAC", "Wisselspanning", rbRolDC, "rbRolDC", "Gelijkspanning");
    lay->addSpacing(4);

    // The box with its relays' directions.
    auto *examples = new QHBoxLayout;
    imgRolExample = trv::ui::label(page, QStringLiteral("imgRolExample"));
    imgRolExample->setAlignment(Qt::AlignCenter);
    // Only the height is fixed here; showShutterPage sets the width to suit the box chosen.
    imgRolExample->setFixedHeight(205);
    examples->addWidget(imgRolExample);
    examples->addSpacing(16);
    for (int n = 1; n <= 4; ++n) {
        // The click handler needs no relay number, because turning the pair around is the same
        // step from either relay. It checks the other direction button, whose partner is then
        // unchecked, and the toggled signal redraws the arrows.
        QPushButton *b = trv::ui::button(page, QStringLiteral("imgRol%1").arg(n), QStringLiteral("Relais %1").arg(n));
        b->setIconSize(QSize(64, 64));
        b->setMinimumSize(96, 96);
        imgRol[size_t(n - 1)] = b;
        examples->addWidget(b);
        // A click on a relay's example turns the pair around.
        connect(b, &QPushButton::clicked, this, [this] {
            (rbRolUpDown->isChecked() ? rbRolDownUp : rbRolUpDown)->setChecked(true);
        });
    }
    examples->addStretch(1);
    lay->addLayout(examples);
    lay->addSpacing(12);

    btnRolOk = trv::ui::button(page, QStringLiteral("btnRolOk"), QStringLiteral("OK"));
    btnRolOk->setMinimumSize(120, 36);
    lay->addWidget(btnRolOk, 0, Qt::AlignLeft);
    lay->addStretch(1);
    m_rolColumn = lay;

    // One button of the pair is enough to listen to: the two are exclusive, so rbRolUpDown toggles
    // whenever the direction changes.
    connect(rbRolUpDown, &QRadioButton::toggled, this, [this] { showRolExamples(); });
    connect(edNameRol, &QLineEdit::textChanged, this, [this](const QString &t) { adviseName(edNameRol, t); });
    connect(btnRolOk, &QPushButton::clicked, this, [this] { btnRolOkClick(); });
    return page;
}

// ---------------------------------------------------------------------------
// Binding to the core

void TAddNewMemberForm::bindCore()
{
    TAddNewMember::TScreen &s = m_core.Screen;
    s.EnableCreateButton = [this](bool on) { btnCreateMember->setEnabled(on); };
    // The core counts rows from 1, and a number outside 1 to MaxRows is ignored here instead of
    // being used as an index. The same holds for MarkAddressConflict.
    s.MarkNameConflict = [this](int row) {
        if (row >= 1 && row <= TAddNewMember::MaxRows)
            setFrame(edName[size_t(row - 1)], QColor(kNewMemberCrimson));
    };
    s.MarkAddressConflict = [this](int row) {
        if (row >= 1 && row <= TAddNewMember::MaxRows)
            setFrame(rectGA[size_t(row - 1)], QColor(kNewMemberCrimson));
    };
    s.ShowLastCreated = [this](const QString &name, const QString &typeDesc) {
        m_lastName = name;
        m_lastType = typeDesc;
        // Remembered so that FormShow can tell whether the line still belongs to the open project.
        m_lastCreatedIn = ZavTheLocations::instance().ProjDir;
        showLastCreated();
    };
    // Redraws everything from the core, so the buttons disappear only if the core has cleared
    // ShutterButtonsShown before this call.
    s.HideShutterButtons = [this] { showState(); };
    s.ShowState = [this] { showState(); };
    s.ShowEntryPage = [this] { showEntryPage(); };
    s.ShowShutterPage = [this] { showShutterPage(); };
    s.ShowTilePage = [this] { showTilePage(); };
}

void TAddNewMemberForm::showState()
{
    // Filling the widgets fires their change signals. With Loading set, the handlers still write
    // the values to the core but give no advice on names that nobody typed.
    const TLoadingScope loading(Loading);
    for (int n = 1; n <= TAddNewMember::MaxRows; ++n) {
        const size_t i = size_t(n - 1);
        const TAddNewMember::TEntryRow &r = m_core.Rows[i];
        lblName[i]->setText(r.Label);
        // Equal text is not set again, because setText would move the cursor to the end and drop
        // the selection and the undo history.
        if (edName[i]->text() != r.Name)
            edName[i]->setText(r.Name);
        spNewG[i]->setValue(r.Group);
        spNewA[i]->setValue(r.Address);
        lblName[i]->setVisible(r.NameShown);
        edName[i]->setVisible(r.NameShown);
        // Two conditions meet here: the user has opened the column, and the core wants an address
        // for this row. setGroupAddressColumn applies the same test when the column is switched,
        // so a change to one belongs in both.
        rectGA[i]->setVisible(GroupAddressShown && r.AddressShown);
        setFrame(edName[i], {});
        setFrame(rectGA[i], {});
    }
    // The frames were cleared: the warning that told why goes with them
    // (after a creation the name box is empty again).
    lblStringWarning->hide();
    imgRol12->setVisible(m_core.ShutterButtonsShown);
    imgRol34->setVisible(m_core.ShutterButtonsShown);
}

// ---------------------------------------------------------------------------
// Pages shown

void TAddNewMemberForm::showPage(QWidget *page)
{
    // Inserting the warnings block into a page's layout also takes it out of the other one and
    // gives it the new parent. On the shutter page it goes right above btnRolOk. On the entry page
    // a stretch stands before the button, so the index is one less and the block lands above the
    // stretch. The indexOf tests keep it in place when it is already there, and the tile page
    // leaves it where it was.
    tcMain->setCurrentWidget(page);
    // The warnings block goes with the page shown.
    if (page == tiRol && m_rolColumn->indexOf(loWarnings) < 0)
        m_rolColumn->insertWidget(m_rolColumn->indexOf(btnRolOk), loWarnings);
    else if (page == tiMain && m_entryColumn->indexOf(loWarnings) < 0)
        m_entryColumn->insertWidget(m_entryColumn->indexOf(btnCreateMember) - 1, loWarnings);
    // On the tile page "<" leaves the window (btnBackClick), so it stays
    // enabled on every page.
}

void TAddNewMemberForm::showEntryPage()
{
    // Coming from the tiles, the code and description last shown in the hover preview are carried
    // over; coming from elsewhere the texts stay. This has to run before showPage changes the
    // current page.
    if (tcMain->currentWidget() == tiModules) {
        lblPreviewCode->setText(lblModuleCode->text());
        lblPreviewDesc->setText(lblModuleDesc->text());
    }
    showState();
    showPage(tiMain);
    // Called directly instead of being left to eventFilter, because setFocus on a box that already
    // has the focus sends no FocusIn.
    showPreviewOfRow(1);
    edName[0]->setFocus();
}

void TAddNewMemberForm::showTilePage()
{
    showPage(tiModules);
}

void TAddNewMemberForm::showShutterPage()
{
    const QString first = m_core.PartPictureName(1);
    const TTileDef *t = TAddNewMember::FindTile(m_core.SelectedImage);
    // An image name without a tile gives null and counts as a narrow box.
    const bool wide = t && t->InputModuleLast; // the relay-and-input boxes
    imgRolExample->setFixedWidth(wide ? 320 : 205);
    showPicture(imgRolExample, first, wide ? 320 : 205);
    // RolNr is the first relay of the chosen pair: with 3, relays 3 and 4 can be clicked, while 1
    // and 2 are disabled.
    for (int n = 1; n <= 4; ++n)
        imgRol[size_t(n - 1)]->setEnabled(n == m_core.RolNr || n == m_core.RolNr + 1);
    // The pair may have changed without any direction button toggling, so the arrows are redrawn
    // here as well.
    showRolExamples();
    showPage(tiRol);
    edNameRol->setFocus();
}

void TAddNewMemberForm::showRolExamples()
{
    // The chosen pair shows its first relay up and the second down, or the
    // reverse; the other pair shows up, down.
    for (int n = 1; n <= 4; ++n) {
        const bool first = n % 2 == 1;
        const bool chosen = n == m_core.RolNr || n == m_core.RolNr + 1;
        // With RolNr 3 and down/up chosen, relay 3 shows down and relay 4 up, while relays 1 and 2
        // keep up and down.
        const bool up = chosen && rbRolDownUp->isChecked() ? !first : first;
        imgRol[size_t(n - 1)]->setIcon(picture(up ? QStringLiteral("RolOp") : QStringLiteral("RolAf"), 64));
        imgRol[size_t(n - 1)]->setProperty("up", up);
    }
}

void TAddNewMemberForm::showPreviewOfRow(int row)
{
    showPicture(imgPreview, m_core.PartPictureName(row), 200);
}

// ---------------------------------------------------------------------------
// Life cycle

void TAddNewMemberForm::FormCreate()
{
    const TLoadingScope loading(Loading);
    // Sets GroupAddressShown, which showState reads below, as it does ShutterButtonsShown; both
    // therefore have to be settled before that call.
    setGroupAddressColumn(false);
    lblTip->hide();
    lblStringWarning->hide();
    m_core.ShutterButtonsShown = false;
    showState();
    // Stays disabled until the core turns it on through EnableCreateButton.
    btnCreateMember->setEnabled(false);
    showRolExamples();
    showPage(tiModules);
}

void TAddNewMemberForm::FormShow()
{
    QWidget *main = parentWidget() ? parentWidget()->window() : nullptr;
    if (main) {
        // Copied at each show, so a look changed since the last time is taken over.
        setPalette(main->palette());
        setStyleSheet(main->styleSheet());
        const QRect g = main->geometry();
        // Lines up the right edges of both windows. QRect::right() is left + width - 1, hence the
        // + 1: a main window at 0 and 1920 wide has right() 1919, so this one starts at 896 and
        // also ends at 1919.
        setGeometry(g.right() - 1024 + 1, g.top(), 1024, 768);
    } else {
        resize(1024, 768);
    }
    // What was made last belongs to the project it was made in.
    if (m_lastCreatedIn != ZavTheLocations::instance().ProjDir)
        lblLastCreated->clear();
    // Each show begins at the tiles, whatever page was open when the window was last closed.
    showPage(tiModules);
    show();
    raise();
    activateWindow();
}

void TAddNewMemberForm::ShowModal()
{
    // m_modalLoop doubles as the sign that a modal call is running; a second call made meanwhile
    // returns at once and does not nest another loop.
    if (m_modalLoop)
        return;
    // Modality changes only while the window is hidden.
    hide();
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    m_modalLoop = &loop;
    {
        trv::ModalDialogTime modal;
        FormShow();
        // If the window has been hidden again during FormShow, the quit from hideEvent came before
        // the loop was running and had no effect. Starting the loop then would leave nothing to
        // end it.
        if (isVisible())
            loop.exec();
    }
    // Reset before hide(), so that hideEvent does not quit a loop that has already ended, and so
    // that no pointer to the local loop is left behind.
    m_modalLoop = nullptr;
    hide();
    setWindowModality(Qt::NonModal);
}

void TAddNewMemberForm::hideEvent(QHideEvent *event)
{
    // This is how ShowModal gets to return: close() hides the window, the hide arrives here, and
    // the loop is told to quit.
    QWidget::hideEvent(event);
    // Closed or hidden by the program; not when the desktop minimises it.
    if (m_modalLoop && !event->spontaneous())
        m_modalLoop->quit();
}

void TAddNewMemberForm::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // A close that was refused leaves the window open, so the member list hears only of an
    // accepted one.
    if (event->isAccepted())
        memberlist::AddScreenClosed(QStringLiteral("TAddNewMember.FormClose"));
}

void TAddNewMemberForm::keyPressEvent(QKeyEvent *event)
{
    // Escape steps back as "<" does: a page back, or out on the tiles.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        btnBackClick();
        event->accept();
        return;
    }
    // Enter in a group or address box creates, as it does in a name row
    // (the box has taken the value typed before it passes the key on).
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && tcMain->currentWidget() == tiMain) {
        // A spin box contains a line edit of its own, so the focus may be on a child of the box;
        // the isAncestorOf tests cover that. The name boxes are left out on purpose of the loop,
        // since their returnPressed signal already creates the member and it must not be done
        // twice.
        const QWidget *at = focusWidget();
        for (size_t i = 0; i < spNewA.size(); ++i)
            if (at && (at == spNewG[i] || at == spNewA[i] || spNewG[i]->isAncestorOf(at) || spNewA[i]->isAncestorOf(at))) {
                event->accept();
                btnCreateMemberClick();
                return;
            }
    }
    QWidget::keyPressEvent(event);
}

bool TAddNewMemberForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only looks on: the event goes to the base class afterwards, so the name box still handles
    // its own focus.
    if (event->type() == QEvent::FocusIn)
        for (int n = 1; n <= TAddNewMember::MaxRows; ++n)
            if (watched == edName[size_t(n - 1)])
                showPreviewOfRow(n);
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Handlers

void TAddNewMemberForm::TileClick(const QString &tile)
{
    m_core.TileClick(tile);
}

void TAddNewMemberForm::imgSWC1RMouseEnter(const QString &tile)
{
    showPicture(imgModulePreview, tile, kPreviewPicture);
    // The catalogue is searched without the prefix, so "imgSWC1R" is looked up as "SWC1R"; the
    // picture above uses the full tile name.
    const QString module = tile.startsWith(QLatin1String("img")) ? tile.mid(3) : tile;
    QVariant found;
    try {
        if (trv::DataSet *c = ZavCStuff::instance().cdsModules.get())
            found = c->lookup(QStringLiteral("Module"), {module}, QStringLiteral("Code;DescNL"));
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TAddNewMember.imgSWC1RMouseEnter"), e);
    }
    // A row that was found gives a list of two values. Without a catalogue, without a matching row
    // or after an exception the list has another size, and both texts start out empty.
    const QVariantList v = found.toList();
    QString code = v.size() == 2 ? v.at(0).toString() : QString();
    QString desc = v.size() == 2 ? v.at(1).toString() : QString();
    // A module the catalogue has no row for (the airco interface, the Sonos
    // player): the tile's own code and its type's description.
    if (code.isEmpty())
        if (const TTileDef *t = TAddNewMember::FindTile(tile)) {
            code = t->BoxDesc;
            desc = TNavigationTiles::GetTileNote(t->BoxDesc);
        }
    // A product code reads the same in every language; the words some
    // modules carry there instead ("Ingangsmodule", "Infrarood") do not.
    lblModuleCode->setText(trv::promptText(code));
    lblModuleDesc->setText(desc);
}

void TAddNewMemberForm::btnCreateMemberClick()
{
    // The core works from its Rows, which the change handlers keep up to date with each edit, so
    // nothing has to be collected from the boxes first.
    m_core.btnCreateMemberClick();
}

void TAddNewMemberForm::btnBackClick()
{
    // What "back" means depends on the page: the tiles close the window, the shutter page returns
    // to the entry page without involving the core, and on the entry page the core decides.
    if (tcMain->currentWidget() == tiModules) {
        close();
        return;
    }
    if (tcMain->currentWidget() == tiRol) {
        // Changes the page only. showEntryPage would also redraw the rows, which clears their
        // frames and hides the warning.
        showPage(tiMain);
        return;
    }
    m_core.btnBackClick();
}

void TAddNewMemberForm::setGroupAddressColumn(bool shown)
{
    // Hiding the column changes only what is seen; the group and address values stay in the boxes
    // and in the core.
    GroupAddressShown = shown;
    panLeft->setFixedWidth(shown ? LeftPanelWide : LeftPanelNarrow);
    panGA->setVisible(shown);
    imgGAVisible->setVisible(!shown);
    imgGAInvisible->setVisible(shown);
    for (int n = 1; n <= TAddNewMember::MaxRows; ++n)
        rectGA[size_t(n - 1)]->setVisible(shown && m_core.Rows[size_t(n - 1)].AddressShown);
}

void TAddNewMemberForm::imgGAVisibleClick()
{
    setGroupAddressColumn(true);
}

void TAddNewMemberForm::imgGAInvisibleClick()
{
    setGroupAddressColumn(false);
}

void TAddNewMemberForm::imgRol12Click()
{
    m_core.imgRol12Click();
}

void TAddNewMemberForm::imgRol34Click()
{
    m_core.imgRol34Click();
}

void TAddNewMemberForm::btnRolOkClick()
{
    // Each exclusive pair is passed as one flag: false stands for down/up in the first and for
    // direct current in the second.
    m_core.btnRolOkClick(edNameRol->text(), rbRolUpDown->isChecked(), rbRolAC->isChecked());
}

void TAddNewMemberForm::MenuItem1Click()
{
    // The old screen is made at the first call and reused afterwards. It is handed the main window
    // when there is one, and this form otherwise.
    if (!AddMember)
        AddMember = TAddMember::OpenAddMember(parentWidget() ? parentWidget()->window() : this);
    // Tested again because OpenAddMember may have given nothing; the menu item then does nothing.
    if (AddMember)
        AddMember->ShowModal();
}

void TAddNewMemberForm::nameChanged(int row, const QString &text)
{
    // The core gets the text in every case, but advice is given only on what the user types; a
    // name filled in by showState passes without tip or frame.
    m_core.Rows[size_t(row - 1)].Name = text;
    if (Loading)
        return;
    adviseName(edName[size_t(row - 1)], text);
}

void TAddNewMemberForm::adviseName(QLineEdit *edit, const QString &text)
{
    // Serves the name rows and the shutter name alike. The result only changes labels and the
    // frame; the text itself is neither altered nor refused here.
    const TNameCheck c = TAddNewMember::CheckMemberName(text);
    if (c.Tip.isEmpty()) {
        lblTip->hide();
    } else {
        lblTip->setText(c.Tip);
        lblTip->show();
        // Only the tip times out. The warning below stays until the next edit or until showState
        // hides it.
        timerTip->start();
    }
    // The characters first; else why the frame is orange.
    const QString why = !c.Warning.isEmpty() ? c.Warning : c.Note;
    if (!why.isEmpty()) {
        lblStringWarning->setText(why);
        // A warning about characters is crimson, while a note takes the colour of the frame it
        // explains.
        lblStringWarning->setStyleSheet(
            QStringLiteral("color: %1; font-weight: bold;").arg(c.Warning.isEmpty() ? c.frameColor().name() : QString(kNewMemberCrimson)));
    }
    lblStringWarning->setVisible(!why.isEmpty());
    // When the check has no colour to show, this removes the border, including a crimson one set
    // by MarkNameConflict: the name has changed, so the conflict reported for the old one no
    // longer applies.
    setFrame(edit, c.frameColor());
}
