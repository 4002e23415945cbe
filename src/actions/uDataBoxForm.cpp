// The data-word dialog's controls: the top bar, the tabs in their order,
// the timer and dim-percentage tabs, the DMX composer and colour list, and
// the word buttons made from their table (see uDataBox.h).
#include "actions/uDataBox.h"

#include "actions/uDataBoxWords.h"
#include "data/TRV_Pictures.h"
#include "platform/core/Prompt.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Makes all of the dialog's controls once, from the constructor. newTab() gives each tab two named
// layouts, loPictures and loWords, which the later steps find by those names and fill.
// buildWordButtons() then turns the word table into grids of buttons and enters each in m_words,
// from which WordButton() serves the rest of the class. The order in build() matters: tabs before
// their contents, word buttons before the colour list that needs one of them, and the tab-change
// connection at the end.
constexpr int kIconSize = 40;

// Looks the name up exactly and scales to the height with the proportions kept: 64 by 32 at height
// 96 becomes 192 by 96. An unknown name or empty image gives a null pixmap, so a missing picture
// leaves a gap and no error.
QPixmap picture(const TImageList &list, const char *name, int height)
{
    const int at = list.IndexOfExact(QLatin1String(name));
    const QImage img = at >= 0 ? list.Bitmap(at) : QImage();
    if (img.isNull())
        return QPixmap();
    return QPixmap::fromImage(img.scaledToHeight(height, Qt::SmoothTransformation));
}

QIcon icon(const TImageList &list, const char *name)
{
    const QPixmap p = picture(list, name, kIconSize);
    // A null icon tells wordButton() to leave the button without icon and icon size.
    return p.isNull() ? QIcon() : QIcon(p);
}

// The picture on a word button: the family's symbol, or the page's for the
// touchscreen's screen pages.
QIcon buttonIcon(const TDataWordButton &row)
{
    ZavPictures &pics = ZavPictures::instance();
    // Tried before the tab's symbol, so a page button shows its own picture even when its tab has
    // an entry below.
    static const QHash<QString, const char *> pages = {
        {QStringLiteral("btnHQIpageMenu"), "Huis"},   {QStringLiteral("btnHQIpageKnop1"), "On_Off"},
        {QStringLiteral("btnHQIpageKnop2"), "On_Off"}, {QStringLiteral("btnHQIpageHVAC"), "Airco"},
        {QStringLiteral("btnHQIpageCode"), "Alarm"},
    };
    if (const char *p = pages.value(row.button))
        return icon(pics.ilHQI, p);
    // Kept out of the map above because this picture comes from ilIcns, while the map's names are
    // looked up in ilHQI.
    if (row.button == QLatin1String("btnHQIpageKlok"))
        return icon(pics.ilIcns, "Clock");
    static const QHash<QString, const char *> byTab = {
        {QStringLiteral("tiQTH"), "Thermo"}, {QStringLiteral("tiHCQ"), "Thermo"}, {QStringLiteral("tiHVQ"), "Thermo"},
        {QStringLiteral("tiQPT"), "Thermo"}, {QStringLiteral("tiQAX"), "Music"},  {QStringLiteral("tiOldMuv"), "Music"},
        {QStringLiteral("tiHQI"), "Music"},  {QStringLiteral("tiRGBW"), "RGB"},
    };
    // Null for a tab without a symbol, such as tiDMX or tiQNV; its buttons show text only.
    const char *name = byTab.value(row.tab);
    return name ? icon(pics.ilIcns, name) : QIcon();
}

// The module picture a tab shows beside its buttons.
const char *tabPicture(const QString &tab)
{
    // The values are picture names in ilModules. tiHCQ and tiOldMuv are not listed and yield null,
    // so newTab() gives them no picture; build() adds two to tiHCQ itself.
    static const QHash<QString, const char *> m = {
        {QStringLiteral("tiPCT"), "GLW1K"},  {QStringLiteral("tiDMX"), "DMX"},     {QStringLiteral("tiTimer"), "P_1"},
        {QStringLiteral("tiQTH"), "QTH"},    {QStringLiteral("tiHVQ"), "HVQ"},     {QStringLiteral("tiQAX"), "QAX"},
        {QStringLiteral("tiQAJ24"), "QAJ24"}, {QStringLiteral("tinuvoPlayer"), "NuVoP"}, {QStringLiteral("tiQNV"), "QNV"},
        {QStringLiteral("tiQAD"), "QAD"},    {QStringLiteral("tiQPT"), "QPT"},     {QStringLiteral("tiQPM"), "QPM"},
        {QStringLiteral("tiHQI"), "HQI"},    {QStringLiteral("tiSonosPlayers"), "SonosP"}, {QStringLiteral("tiRGBW"), "RGBW"},
    };
    return m.value(tab);
}

} // namespace

// ------------------------------------------------------------ the window

void TDataBox::build()
{
    using trv::ui::button, trv::ui::label;
    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    imgLogo = label(this, QStringLiteral("imgLogo"));
    imgLogo->setPixmap(picture(ZavPictures::instance().ilLogo, "Korvanel-48", 48));
    lblInfo = label(this, QStringLiteral("lblInfo"));
    lblInfo->setAlignment(Qt::AlignCenter);
    QFont f = lblInfo->font();
    f.setPointSize(14);
    lblInfo->setFont(f);
    imgHelp = button(this, QStringLiteral("imgHelp"), QString(), QStringLiteral("Help"));
    imgHelp->setIcon(icon(ZavPictures::instance().ilIcns, "Help"));
    imgHelp->setIconSize(QSize(32, 32));
    imgHelp->setFlat(true);
    // Makes a right click emit customContextMenuRequested, which is connected below to open
    // PopupMenu1.
    imgHelp->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    MenuItem1 = PopupMenu1->addAction(QStringLiteral("Tabs weergeven"));
    MenuItem1->setObjectName(QStringLiteral("MenuItem1"));
    top->addWidget(imgLogo);
    // The stretch gives the info line all the spare width, with the logo and the help button at
    // the edges.
    top->addWidget(lblInfo, 1);
    top->addWidget(imgHelp);
    outer->addLayout(top);

    tcmain = trv::ui::named<QTabWidget>(this, QStringLiteral("tcmain"));
    outer->addWidget(tcmain, 1);
    // The object names are keys: the word table, tabPicture(), buttonIcon() and the info texts of
    // tcmainChange() all find a tab by them. The calling order is the order of the tabs.
    tiPCT = newTab("tiPCT", "Dim%");
    tiDMX = newTab("tiDMX", "DMX");
    tiTimer = newTab("tiTimer", "Timer");
    tiQTH = newTab("tiQTH", "QTH");
    tiHCQ = newTab("tiHCQ", "HCQ");
    tiHVQ = newTab("tiHVQ", "HVQ");
    tiQAX = newTab("tiQAX", "QAX");
    tiQAJ24 = newTab("tiQAJ24", "QAJ24");
    tinuvoPlayer = newTab("tinuvoPlayer", "NuvoPl");
    tiQNV = newTab("tiQNV", "QNV");
    tiQAD = newTab("tiQAD", "Audac");
    tiQPT = newTab("tiQPT", "QPT");
    tiQPM = newTab("tiQPM", "QPM");
    tiOldMuv = newTab("tiOldMuv", "OldMuv");
    tiHQI = newTab("tiHQI", "HQI");
    tiSonosPlayers = newTab("tiSonosPlayers", "Sonos");
    tiRGBW = newTab("tiRGBW", "RGBW");
    // Both fill the loWords layout of their tab, so newTab() must have made it.
    buildPercentTab();
    buildTimerTab();

    // HCQ: the sensor's own picture beside the thermostat's.
    {
        // loPictures holds just a stretch here, so positions 0 and 1 keep both pictures above it.
        auto *pics = tiHCQ->findChild<QVBoxLayout *>(QStringLiteral("loPictures"));
        imgHCQ = label(tiHCQ, QStringLiteral("imgHCQ"));
        // Shown until prepareHCQ() first runs and replaces it by img_HCQ's picture.
        imgHCQ->setPixmap(picture(ZavPictures::instance().ilModules, "QTH", 96));
        img_HCQ = label(tiHCQ, QStringLiteral("img_HCQ"), QString(), QStringLiteral("Thermostaatsensor verwarmen & koelen"));
        img_HCQ->setPixmap(picture(ZavPictures::instance().ilModules, "HCQ", 96));
        pics->insertWidget(0, imgHCQ);
        pics->insertWidget(1, img_HCQ);
    }
    {
        auto *pics = tiHVQ->findChild<QVBoxLayout *>(QStringLiteral("loPictures"));
        QLabel *second = label(tiHVQ, QStringLiteral("img_HVQ"), QString(), QStringLiteral("Thermostaatsensor verwarmen & koelen"));
        second->setPixmap(picture(ZavPictures::instance().ilModules, "HCQ", 96));
        // Position 1 is below the tab's own picture and above the stretch.
        pics->insertWidget(1, second);
    }
    // The empty tab of the ArtSound 2.4 interface.
    tiQAJ24->findChild<QVBoxLayout *>(QStringLiteral("loWords"))->addStretch();

    // Comes after the last newTab(), as it looks the tabs up by name, and before the colour list,
    // which needs btnRGBWSelectColor.
    buildWordButtons();

    // RGBW: the colour list above its buttons.
    {
        auto *words = tiRGBW->findChild<QVBoxLayout *>(QStringLiteral("loWords"));
        cmbRGBWSelectColor = trv::ui::comboBox(tiRGBW, QStringLiteral("cmbRGBWSelectColor"), {}, QStringLiteral("Kies een kleur"));
        cmbRGBWSelectColor->setMinimumWidth(260);
        // Position 0 puts the list above the button groups that are already in the layout.
        words->insertWidget(0, cmbRGBWSelectColor, 0, Qt::AlignLeft);
        QPushButton *select = WordButton(QStringLiteral("btnRGBWSelectColor"));
        // The choice becomes a data byte, so the handler below enables the button for 0 to 255. An
        // index of -1, which prepareRGBW() sets, disables it again, and so would index 256, which
        // write() refuses.
        select->setEnabled(false);
        // A colour's position is its number: the button waits for a choice.
        connect(cmbRGBWSelectColor, &QComboBox::currentIndexChanged, this,
                [select](int i) { select->setEnabled(i >= 0 && i <= 255); });
    }
    // DMX: the colour composer beside the loops, not in use yet.
    {
        auto *words = tiDMX->findChild<QVBoxLayout *>(QStringLiteral("loWords"));
        gbDMXColour = trv::ui::named<QGroupBox>(tiDMX, QStringLiteral("gbDMXColour"));
        gbDMXColour->setTitle(QStringLiteral("Stel zelf een kleur samen"));
        auto *g = new QGridLayout(gbDMXColour);
        // Holds the addresses of the slider members, so one loop can make all four and store each
        // in its own member.
        const struct {
            QSlider **slider;
            const char *name, *caption;
        } sliders[] = {{&slDMXR, "slDMXR", "Rood"}, {&slDMXG, "slDMXG", "Groen"}, {&slDMXB, "slDMXB", "Blauw"},
                       {&slDMXW, "slDMXW", "Wit"}};
        int r = 0;
        for (const auto &s : sliders) {
            *s.slider = trv::ui::named<QSlider>(gbDMXColour, QString::fromLatin1(s.name));
            (*s.slider)->setOrientation(Qt::Horizontal);
            (*s.slider)->setRange(0, 255);
            (*s.slider)->setEnabled(false);
            // Dropping the two letters "sl" turns slDMXR into the label name lblDMXR.
            g->addWidget(label(gbDMXColour, QStringLiteral("lbl") + QString::fromLatin1(s.name).mid(2),
                               QString::fromLatin1(s.caption)),
                         r, 0);
            g->addWidget(*s.slider, r, 1);
            ++r;
        }
        btnDMXOk = button(gbDMXColour, QStringLiteral("btnDMXOk"), QStringLiteral("OK"));
        // After the loop r is 4, the row below the last slider.
        g->addWidget(btnDMXOk, r, 1, Qt::AlignRight);
        // Position 1 is right behind the first item of the layout, ahead of further groups and the
        // closing stretch.
        words->insertWidget(1, gbDMXColour);
        connect(btnDMXOk, &QPushButton::clicked, this,
                [] { trv::prompts().message(QStringLiteral("Deze functie is momenteel nog niet in gebruik")); });
    }

    // The signal gives the point in the button's own coordinates, and popup() needs it in screen
    // coordinates.
    connect(imgHelp, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(imgHelp->mapToGlobal(at)); });
    connect(MenuItem1, &QAction::triggered, this, [this] { MenuItem1Click(); });
    // Connected last: adding the first tab changes the current one, and tcmainChange() would then
    // run on a half-built dialog.
    connect(tcmain, &QTabWidget::currentChanged, this, [this] { tcmainChange(); });
}

QWidget *TDataBox::newTab(const char *name, const char *caption)
{
    // Made as a child of tcmain, where buildWordButtons() searches for it by name.
    auto *tab = trv::ui::named<QWidget>(tcmain, QString::fromLatin1(name));
    auto *row = new QHBoxLayout(tab);
    auto *pics = new QVBoxLayout;
    // Each tab has a layout of this name and one named loWords, so a search must start at the tab
    // and not at the dialog.
    pics->setObjectName(QStringLiteral("loPictures"));
    if (const char *p = tabPicture(tab->objectName())) {
        // The name follows from the tab's: tiQTH gives imgQTH, tinuvoPlayer gives imgnuvoPlayer.
        QLabel *img = trv::ui::label(tab, QStringLiteral("img") + QString::fromLatin1(name).mid(2));
        img->setPixmap(picture(ZavPictures::instance().ilModules, p, 96));
        pics->addWidget(img);
    }
    // Holds the pictures at the top. Later ones have to be inserted at a position, since adding
    // would place them below the stretch.
    pics->addStretch();
    auto *words = new QVBoxLayout;
    words->setObjectName(QStringLiteral("loWords"));
    row->addLayout(pics);
    // The words side takes the spare width and the pictures keep their own.
    row->addLayout(words, 1);
    tcmain->addTab(tab, QString::fromLatin1(caption));
    return tab;
}

QWidget *TDataBox::buildTimerTab()
{
    using trv::ui::button, trv::ui::label;
    auto *words = tiTimer->findChild<QVBoxLayout *>(QStringLiteral("loWords"));
    // Makes one either-or choice in a group box of its own, which keeps the pairs independent of
    // each other. "set" is the button whose bit btnOkClick() adds, "clear" the one that adds
    // nothing; setIsStart says which of them stands on top and starts checked.
    auto pair = [&](const char *box, const char *title, QRadioButton **set, const char *setName, const char *setText,
                    QRadioButton **clear, const char *clearName, const char *clearText, bool setIsStart) {
        auto *g = trv::ui::named<QGroupBox>(tiTimer, QString::fromLatin1(box));
        g->setTitle(QString::fromUtf8(title));
        auto *l = new QVBoxLayout(g);
        *clear = trv::ui::withText<QRadioButton>(g, QString::fromLatin1(clearName), QString::fromUtf8(clearText));
        *set = trv::ui::withText<QRadioButton>(g, QString::fromLatin1(setName), QString::fromUtf8(setText));
        l->addWidget(setIsStart ? *set : *clear);
        l->addWidget(setIsStart ? *clear : *set);
        (setIsStart ? *set : *clear)->setChecked(true);
        words->addWidget(g);
    };
    // The bits that go with the "set" buttons are 1 for rbMin, 2 for rbTimF, 4 for rbNC and 8 for
    // rbH.
    pair("gbTimerUnit", "Timerinstellingen", &rbMin, "rbMin", "Minuten", &rbSec, "rbSec", "Seconden", false);
    pair("gbTimerPriority", "", &rbTimF, "rbTimF", "Timer heeft voorrang op  Set en Reset", &rbAllF, "rbAllF",
         "Set en Reset hebben voorrang op timer (Standaard)", false);
    pair("gbTimerDelay", "", &rbNC, "rbNC", "NC (vertraagd aan)", &rbNo, "rbNo", "NO (vertraagd uit, Standaard)", false);
    // The one pair that starts on its "set" side, so an untouched tab gives group 8: seconds,
    // reloadable.
    pair("gbTimerReload", "", &rbH, "rbH", "Timerwaarde is herlaadbaar (Standaard)", &rbNietH, "rbNietH",
         "Timerwaarde is niet herlaadbaar", true);

    auto *value = trv::ui::named<QGroupBox>(tiTimer, QStringLiteral("gbTimerValue"));
    auto *vl = new QHBoxLayout(value);
    vl->addWidget(label(value, QStringLiteral("lblTimerValCaption"), QStringLiteral("2. Timerwaarde")));
    tbTimerVal = trv::ui::named<QSlider>(value, QStringLiteral("tbTimerVal"));
    tbTimerVal->setOrientation(Qt::Horizontal);
    // Stays inside the byte that write() accepts and leaves out 0 and 255. At 254 the label reads
    // 4:14.
    tbTimerVal->setRange(1, 254);
    tbTimerVal->setValue(1);
    lblTimerVal = label(value, QStringLiteral("lblTimerVal"), QStringLiteral("0"));
    lblTimerVal->setMinimumWidth(90);
    vl->addWidget(tbTimerVal, 1);
    vl->addWidget(lblTimerVal);
    words->addWidget(value);
    btnOk = button(tiTimer, QStringLiteral("btnOk"), QStringLiteral("OK"));
    btnOk->setMinimumSize(120, 40);
    words->addWidget(btnOk, 0, Qt::AlignRight);
    words->addStretch();

    // Connected once lblTimerVal exists, because the setChecked() calls in the pairs would
    // otherwise reach ShowTimerValue() with a null label. One change toggles both buttons and so
    // calls it twice, which merely sets the text again.
    for (QRadioButton *r : {rbSec, rbMin})
        connect(r, &QRadioButton::toggled, this, [this] { ShowTimerValue(); });
    connect(tbTimerVal, &QSlider::valueChanged, this, [this] { ShowTimerValue(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    return tiTimer;
}

QWidget *TDataBox::buildPercentTab()
{
    auto *words = tiPCT->findChild<QVBoxLayout *>(QStringLiteral("loWords"));
    auto *row = new QHBoxLayout;
    tbPercent = trv::ui::named<QSlider>(tiPCT, QStringLiteral("tbPercent"));
    tbPercent->setOrientation(Qt::Horizontal);
    // A starting range only; FormShow() sets the maximum to 63 or 100 at each opening.
    tbPercent->setRange(0, 63);
    lblPercentage = trv::ui::label(tiPCT, QStringLiteral("lblPercentage"), QStringLiteral("0%"));
    QFont f = lblPercentage->font();
    f.setPointSize(14);
    lblPercentage->setFont(f);
    lblPercentage->setMinimumWidth(80);
    row->addWidget(tbPercent, 1);
    row->addWidget(lblPercentage);
    words->addLayout(row);
    btnOKPct = trv::ui::button(tiPCT, QStringLiteral("btnOKPct"), QStringLiteral("OK"));
    btnOKPct->setMinimumSize(120, 40);
    words->addWidget(btnOKPct, 0, Qt::AlignRight);
    words->addStretch();
    // valueChanged covers dragging and keys, and also the clamping when FormShow() lowers the
    // maximum.
    connect(tbPercent, &QSlider::valueChanged, this, [this] { tbPercentTracking(); });
    connect(btnOKPct, &QPushButton::clicked, this, [this] { btnOKPctClick(); });
    return tiPCT;
}

// ------------------------------------------------------------ word buttons

void TDataBox::buildWordButtons()
{
    // Held by reference, because wordButton() keeps pointers to these rows for its click handlers.
    const QList<TDataWordButton> &table = DataWordButtons();
    int i = 0;
    while (i < table.size()) {
        // One layout: the rows of a tab with the same section.
        int end = i;
        // Only neighbouring rows are grouped: a section split up in the table would become two
        // boxes with the same name. The row at i matches itself, so end always passes i and the
        // outer loop ends.
        while (end < table.size() && table[end].tab == table[i].tab && table[end].section == table[i].section)
            ++end;
        // The table's tab name must be one that newTab() was given, since the result is used
        // without a check.
        auto *tab = tcmain->findChild<QWidget *>(table[i].tab);
        bool withLabel = false;
        // One label text is enough to give each button of the section a label, so the cells line
        // up and code that fills labels later finds one under every button.
        for (int k = i; k < end; ++k)
            withLabel = withLabel || !table[k].label.isEmpty();
        auto *box = trv::ui::named<QGroupBox>(tab, table[i].section);
        box->setTitle(table[i].heading);
        // A section without heading is drawn without the full frame.
        box->setFlat(table[i].heading.isEmpty());
        auto *grid = new QGridLayout(box);
        grid->setSpacing(6);
        const int n = end - i;
        // Eight buttons make two rows of four; nine make a row of five and a row of four.
        const int columns = n > 8 ? 5 : 4;
        for (int k = i; k < end; ++k) {
            QPushButton *b = wordButton(tab, table[k], box, withLabel);
            QWidget *cell = b;
            if (withLabel) {
                // Button and label share this small widget, so the grid still has one item per
                // table row.
                cell = new QWidget(box);
                auto *v = new QVBoxLayout(cell);
                v->setContentsMargins(0, 0, 0, 0);
                v->setSpacing(2);
                b->setParent(cell);
                v->addWidget(b);
                // prepareHVQ(), prepareHQI() and the Label rule of wordClick() find the label by
                // this name, "lbl" followed by the button's name.
                QLabel *l = trv::ui::label(cell, QStringLiteral("lbl") + table[k].button, table[k].label);
                l->setAlignment(Qt::AlignCenter);
                v->addWidget(l);
            }
            // The seventh button of a section, k - i = 6, goes in row 1, column 2 when there are
            // four columns.
            grid->addWidget(cell, (k - i) / columns, (k - i) % columns);
        }
        tab->findChild<QVBoxLayout *>(QStringLiteral("loWords"))->addWidget(box);
        i = end;
    }
    // Every tab's buttons at the top.
    for (QWidget *tab : {tiDMX, tiQTH, tiHCQ, tiHVQ, tiQAX, tinuvoPlayer, tiQNV, tiQAD, tiQPT, tiQPM, tiOldMuv, tiHQI,
                         tiSonosPlayers, tiRGBW})
        tab->findChild<QVBoxLayout *>(QStringLiteral("loWords"))->addStretch();
}

QPushButton *TDataBox::wordButton(QWidget *, const TDataWordButton &row, QWidget *place, bool withLabel)
{
    QPushButton *b = trv::ui::button(place, row.button, row.caption);
    // Buttons with a label below them are made higher than those without.
    b->setMinimumHeight(withLabel ? 56 : 44);
    b->setMinimumWidth(150);
    const QIcon i = buttonIcon(row);
    if (!i.isNull()) {
        b->setIcon(i);
        b->setIconSize(QSize(kIconSize, kIconSize));
    }
    // wordClick() writes nothing for this rule, so the button cannot be pressed either.
    if (row.rule == TWordName::None)
        b->setEnabled(false);
    // Names must be unique in the table: a second button with the same name would replace the
    // first here, and WordButton() would no longer reach that one.
    m_words.insert(row.button, b);
    const TDataWordButton *r = &row; // the table lives for the run
    // Captures the pointer to the row, so a click reads the table itself and not a copy made here.
    connect(b, &QPushButton::clicked, this, [this, r] { wordClick(*r); });
    return b;
}

QPushButton *TDataBox::WordButton(const QString &name) const
{
    // value() gives null for an unknown name and adds no entry. Several callers use the result
    // directly, so a name they ask for must be in the table.
    return m_words.value(name);
}
