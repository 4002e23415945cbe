// The settings form's software page: the light and dark style books, when
// the window follows the desktop or the sun, the accent colour and the
// background picture with its opacity. Every change is written at once and
// shown on the main window; while the page fills itself (Loading) no
// handler writes anything.
#include "shell/uConfig.h"

#include "data/TRV_TheLocations.h"
#include "data/uKVSXEAppIniSettings.h"
#include "platform/core/Prompt.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/MainformWidgets.h"
#include "shell/NavigationTiles.h"
#include "shell/StyleBooks.h"
#include "shell/uMainform.h"

#include <QComboBox>
#include <QStackedWidget>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The alpha goes in as 0 to 255, the same scale as the other three: #7F14A9F5 becomes rgba(20,
// 169, 245, 127).
QString rgba(const QColor &c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

QIcon swatchIcon(const QColor &c)
{
    QPixmap pm(16, 16);
    // Fills every pixel, alpha included, so the pixmap needs no clearing first and a
    // half-transparent colour gives a half-transparent swatch.
    pm.fill(c);
    return QIcon(pm);
}

} // namespace

// The texts are #AARRGGBB, so 7F in front means about half transparent. Their order decides which
// button becomes rectAccent1, rectAccent2 and so on. The list is built on the first call and lives
// on, which keeps the returned reference valid.
const QStringList &TConfig::AccentSwatches()
{
    static const QStringList swatches = {QStringLiteral("#FF00A57D"), QStringLiteral("#FFE05347"),
                                         QStringLiteral("#7F00A1A1"), QStringLiteral("#7F14A9F5"),
                                         QStringLiteral("#7F73D5CA"), QStringLiteral("#7FE65D2F")};
    return swatches;
}

// Gives the text under which a colour is stored; QColor::fromString reads both forms back. Opaque
// #FF00FFFF has two names, aqua and cyan, and becomes "aqua"; #FF00A57D has no name and stays hex.
// Anything not fully opaque skips the names, because a name would lose its alpha.
QString TConfig::ColorText(const QColor &c)
{
    // Named colours are opaque; the first name of a colour counts.
    if (c.alpha() == 255)
        for (const QString &name : QColor::colorNames())
            if (QColor::fromString(name).rgba() == c.rgba())
                return name;
    return c.name(QColor::HexArgb).toUpper();
}

// ------------------------------------------------------------------ building

QWidget *TConfig::buildSoftwarePage()
{
    auto *pg = trv::ui::named<QWidget>(tcMain, QStringLiteral("tiSoftware"));
    auto *v = new QVBoxLayout(pg);
    tcSoftware = trv::ui::named<QTabWidget>(pg, QStringLiteral("tcSoftware"));
    v->addWidget(tcSoftware);

    tiStyle = trv::ui::named<QWidget>(tcSoftware, QStringLiteral("tiStyle"));
    auto *sv = new QVBoxLayout(tiStyle);
    auto *styles = new QGridLayout;
    // Builds one caption, list and clear button. The two pointers come in by reference, so the
    // call fills the form's own fields. An empty QGridLayout already counts one row, so the first
    // call uses row 1 and the second row 2.
    auto styleRow = [&](const QString &caption, QComboBox *&list, const char *listName, QToolButton *&clear,
                        const char *clearName) {
        const int r = styles->rowCount();
        styles->addWidget(new QLabel(caption, tiStyle), r, 0);
        list = trv::ui::comboBox(tiStyle, QString::fromLatin1(listName));
        list->setMinimumWidth(220);
        clear = trv::ui::named<QToolButton>(tiStyle, QString::fromLatin1(clearName), QStringLiteral("Geen stijl"));
        clear->setText(QStringLiteral("\u2715"));
        styles->addWidget(list, r, 1);
        styles->addWidget(clear, r, 2);
    };
    styleRow(QStringLiteral("Lichte stijl:"), cmbStyles, "cmbStyles", btnClearStyleLight, "btnClearStyleLight");
    styleRow(QStringLiteral("Donkere stijl:"), cmbStylesNight, "cmbStylesNight", btnClearStyleDark, "btnClearStyleDark");
    // Column 3 holds nothing and takes the spare width, which keeps the lists and their clear
    // buttons together on the left.
    styles->setColumnStretch(3, 1);
    sv->addLayout(styles);
    cbStyleSunTime = trv::ui::checkBox(tiStyle, QStringLiteral("cbStyleSunTime"),
                                       QStringLiteral("Zonsopgang en zonsondergang volgen"));
    cbStyleAuto = trv::ui::checkBox(tiStyle, QStringLiteral("cbStyleAuto"),
                                    QStringLiteral("De donker-licht instellingen van het bureaublad volgen"));
    sv->addWidget(cbStyleSunTime);
    sv->addWidget(cbStyleAuto);

    auto *gbAccent = trv::ui::named<QGroupBox>(tiStyle, QStringLiteral("gbAccent"));
    gbAccent->setTitle(QStringLiteral("Accentkleur"));
    auto *ag = new QHBoxLayout(gbAccent);
    clbAccentColor = trv::ui::named<QListWidget>(gbAccent, QStringLiteral("clbAccentColor"));
    clbAccentColor->setMaximumWidth(220);
    clbAccentColor->setMaximumHeight(260);
    for (const QString &name : QColor::colorNames()) {
        auto *item = new QListWidgetItem(swatchIcon(QColor::fromString(name)), name, clbAccentColor);
        // The click handler further down reads the colour name back from this role, not from the
        // visible text.
        item->setData(Qt::UserRole, name);
    }
    ag->addWidget(clbAccentColor);
    auto *right = new QVBoxLayout;
    auto *swatches = new QHBoxLayout;
    int n = 0;
    for (const QString &hex : AccentSwatches()) {
        auto *b = trv::ui::named<QToolButton>(gbAccent, QStringLiteral("rectAccent%1").arg(++n), hex);
        const QColor c = QColor::fromString(hex);
        b->setFixedSize(36, 36);
        b->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid #808080; border-radius: 6px; }")
                             .arg(rgba(c)));
        // The colour is captured by value, since c is gone after this turn of the loop while the
        // button lives on.
        connect(b, &QToolButton::clicked, this, [this, c] { SetAccentColor(c); });
        AccentSwatchButtons << b;
        swatches->addWidget(b);
    }
    swatches->addStretch();
    right->addLayout(swatches);
    // The style sheet in paintAccentExample selects the frame by this name, so the two must stay
    // equal.
    rectAccentExample = trv::ui::named<QFrame>(gbAccent, QStringLiteral("rectAccentExample"));
    rectAccentExample->setMinimumSize(240, 70);
    auto *ex = new QVBoxLayout(rectAccentExample);
    lblAccentExample = trv::ui::label(rectAccentExample, QStringLiteral("lblAccentExample"));
    lblAccentExample->setAlignment(Qt::AlignCenter);
    ex->addWidget(lblAccentExample);
    right->addWidget(rectAccentExample);
    right->addStretch();
    ag->addLayout(right, 1);
    sv->addWidget(gbAccent, 1);
    tcSoftware->addTab(tiStyle, QStringLiteral("Style"));

    tiBackGround = trv::ui::named<QWidget>(tcSoftware, QStringLiteral("tiBackGround"));
    auto *bv = new QVBoxLayout(tiBackGround);
    cbBackGnd = trv::ui::checkBox(tiBackGround, QStringLiteral("cbBackGnd"), QStringLiteral("Achtergrond afbeelding gebruiken"));
    btnSelectBackGnd = trv::ui::button(tiBackGround, QStringLiteral("btnSelectBackGnd"), QStringLiteral("Selecteer een afbeelding"));
    auto *top = new QHBoxLayout;
    top->addWidget(cbBackGnd);
    top->addStretch();
    top->addWidget(btnSelectBackGnd);
    bv->addLayout(top);
    imgBackGndPreview = trv::ui::label(tiBackGround, QStringLiteral("imgBackGndPreview"));
    // The fixed size also serves as the bounding box when loadBackGroundPreview scales the
    // picture, so it holds even before the page has been laid out.
    imgBackGndPreview->setFixedSize(360, 220);
    imgBackGndPreview->setAlignment(Qt::AlignCenter);
    imgBackGndPreview->setStyleSheet(QStringLiteral("QLabel { border: 1px solid #808080; }"));
    bv->addWidget(imgBackGndPreview);
    auto *op = new QHBoxLayout;
    op->addWidget(new QLabel(QStringLiteral("Doorzichtigheid:"), tiBackGround));
    tbBackGnd = trv::ui::named<QSlider>(tiBackGround, QStringLiteral("tbBackGnd"));
    tbBackGnd->setOrientation(Qt::Horizontal);
    // Thousandths: 0 to 0.8 in steps of 0.001.
    tbBackGnd->setRange(0, 800);
    tbBackGnd->setSingleStep(1);
    op->addWidget(tbBackGnd, 1);
    bv->addLayout(op);
    bv->addStretch();
    tcSoftware->addTab(tiBackGround, QStringLiteral("Achtergrond"));

    // The signals are connected last, so setting up the controls above, such as the slider's
    // range, reaches no handler. Index, toggle and value signals also fire when code changes a
    // control, which is why their handlers test Loading.
    connect(cmbStyles, &QComboBox::currentIndexChanged, this, [this] { cmbStylesChange(); });
    connect(cmbStylesNight, &QComboBox::currentIndexChanged, this, [this] { cmbStylesNightChange(); });
    connect(btnClearStyleLight, &QToolButton::clicked, this, [this] { btnClearStyleLightClick(); });
    connect(btnClearStyleDark, &QToolButton::clicked, this, [this] { btnClearStyleDarkClick(); });
    connect(cbStyleAuto, &QCheckBox::toggled, this, [this] { cbStyleAutoChange(); });
    connect(cbStyleSunTime, &QCheckBox::toggled, this, [this] { cbStyleSunTimeChange(); });
    connect(clbAccentColor, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (!Loading && item)
            SetAccentColor(QColor::fromString(item->data(Qt::UserRole).toString()));
    });
    connect(cbBackGnd, &QCheckBox::toggled, this, [this] { cbBackGndChange(); });
    connect(btnSelectBackGnd, &QPushButton::clicked, this, [this] { btnSelectBackGndClick(); });
    connect(tbBackGnd, &QSlider::valueChanged, this, [this] { tbBackGndChange(); });
    return pg;
}

// ------------------------------------------------------------------ filling

void TConfig::FillStyleLists()
{
    // Clearing a list and adding its first item both change the current index. Without Loading,
    // cmbStylesChange would then store the first style book as if the user had chosen it.
    const TLoadingScope loading(Loading);
    cmbStyles->clear();
    cmbStylesNight->clear();
    try {
        // Both lists get the same books in the same order. If reading them throws, the error is
        // logged and the lists keep what they had received so far, so the page still opens.
        for (const TStyleBook &book : TStyleBooks::All()) {
            cmbStyles->addItem(book.StyleName, book.StyleName);
            cmbStylesNight->addItem(book.StyleName, book.StyleName);
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMainform.OpenConfig/Styles"), e);
    }
    // Adding the first item to an empty combo box selects it. Index -1 shows no choice until
    // rectSoftSettClick looks up the stored names.
    cmbStyles->setCurrentIndex(-1);
    cmbStylesNight->setCurrentIndex(-1);
}

void TConfig::rectSoftSettClick()
{
    {
        // The inner block ends Loading before the page slides in, so the user's first change is
        // handled normally.
        const TLoadingScope loading(Loading);
        // findText gives -1 for a stored name that is not in the list; the box then shows no
        // choice and the stored name is left alone.
        cmbStyles->setCurrentIndex(cmbStyles->findText(TKVSXEAppIniSettings::StyleLight()));
        cmbStylesNight->setCurrentIndex(cmbStylesNight->findText(TKVSXEAppIniSettings::StyleDark()));
        cbStyleAuto->setChecked(TKVSXEAppIniSettings::Auto());
        // Under Loading this does not run the rest of cbStyleSunTimeChange, which would otherwise
        // overwrite the Auto tick set just above.
        cbStyleSunTime->setChecked(TKVSXEAppIniSettings::SunTime());
        // Painted directly, because SetAccentColor returns at once while Loading is set.
        paintAccentExample(QColor::fromString(TKVSXEAppIniSettings::AccentColor()));
        // Rounding keeps a product just below a whole number from landing one step too low: 0.35
        // gives 350. The slider limits higher values to 800, and Loading keeps that limited value
        // from being written back.
        tbBackGnd->setValue(qRound(TKVSXEAppIniSettings::BackGndOpacity() * 1000));
        cbBackGnd->setChecked(TKVSXEAppIniSettings::BackGnd());
        loadBackGroundPreview();
    }
    slideTo(tiSoftware);
}

void TConfig::loadBackGroundPreview()
{
    // Cleared first, so each early return below leaves an empty preview instead of the previous
    // picture.
    imgBackGndPreview->clear();
    if (!TKVSXEAppIniSettings::BackGnd())
        return;
    const QString file = TKVSXEAppIniSettings::BackGndImg();
    QPixmap picture;
    // A picture that can't be read is left out, without a message.
    if (file.isEmpty() || !picture.load(file)) {
        // An empty path only means that no picture has been chosen, so just a path that fails to
        // load is logged.
        if (!file.isEmpty())
            trv::logError(page.Where(QStringLiteral("rectSoftSettClick")),
                          QStringLiteral("EInvalidGraphic: cannot read the background picture ") + file);
        return;
    }
    // Fits the picture within 360 by 220 without distortion: 1600 by 800 becomes 360 by 180, and
    // 800 by 800 becomes 220 by 220. Smaller pictures are enlarged.
    imgBackGndPreview->setPixmap(
        picture.scaled(imgBackGndPreview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TConfig::paintAccentExample(const QColor &c)
{
    // A stored text that is no colour gives an invalid QColor; the example and the tiles then keep
    // their present colours.
    if (!c.isValid())
        return;
    // QLabel is itself a QFrame, so a selector without the name would also paint the label inside,
    // laying a half-transparent colour on twice.
    rectAccentExample->setStyleSheet(QStringLiteral("QFrame#rectAccentExample { background: %1; border-radius: 8px; }")
                                         .arg(rgba(c)));
    lblAccentExample->setText(ColorText(c));
    lblAccentExample->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; font-weight: bold; }")
                                        .arg(TStyleBooks::TextOn(c).name()));
    // The form's own tiles take the accent too. They are used without a null check, so they must
    // exist before the first valid colour is painted.
    for (TNavTile *t : {rectSoftSett, rectHelp, rectHGW, rectBusConnection, rectBusLogging, rectNewProject, rectDosGeg,
                        rectLanguage})
        t->SetAccent(c);
}

// ------------------------------------------------------------------ changes

void TConfig::styleChosen(QComboBox *list, void (*store)(const QString &))
{
    // Index -1 means that nothing is chosen. styleCleared sets it with Loading off, so its signal
    // ends up here and must stop before an empty name is stored and applied.
    if (Loading || list->currentIndex() < 0)
        return;
    store(list->currentText());
    // The setting is already stored at this point, so without a main window only the immediate
    // display is skipped.
    if (TMainform *m = mainform())
        m->SetStyleBook(list->currentText());
}

void TConfig::styleCleared(QComboBox *list, void (*store)(const QString &))
{
    if (Loading)
        return;
    // The empty name stands for no style. It is stored here because the index change on the next
    // line writes nothing: styleChosen returns on -1.
    store(QString());
    list->setCurrentIndex(-1);
    if (TMainform *m = mainform())
        m->RemoveStyleBook();
}

void TConfig::cmbStylesChange()
{
    styleChosen(cmbStyles, &TKVSXEAppIniSettings::SetStyleLight);
}

void TConfig::cmbStylesNightChange()
{
    styleChosen(cmbStylesNight, &TKVSXEAppIniSettings::SetStyleDark);
}

void TConfig::btnClearStyleLightClick()
{
    styleCleared(cmbStyles, &TKVSXEAppIniSettings::SetStyleLight);
}

void TConfig::btnClearStyleDarkClick()
{
    styleCleared(cmbStylesNight, &TKVSXEAppIniSettings::SetStyleDark);
}

void TConfig::cbStyleAutoChange()
{
    if (Loading)
        return;
    TKVSXEAppIniSettings::SetAuto(cbStyleAuto->isChecked());
}

void TConfig::cbStyleSunTimeChange()
{
    if (Loading)
        return;
    TKVSXEAppIniSettings::SetSunTime(cbStyleSunTime->isChecked());
    // Ticking one box unticks the other. If this changes cbStyleAuto, its own handler stores the
    // new Auto value; if the box already had that state, no signal comes and nothing is written.
    // With both ticked, SunTime stays true and Auto becomes false.
    cbStyleAuto->setChecked(!cbStyleSunTime->isChecked());
}

void TConfig::SetAccentColor(const QColor &c)
{
    // The swatch buttons and the colour list both end here, so this one test covers both ways of
    // choosing.
    if (Loading || !c.isValid())
        return;
    TKVSXEAppIniSettings::SetAccentColor(ColorText(c));
    if (TMainform *m = mainform())
        m->SetAccentColor(c);
    paintAccentExample(c);
}

void TConfig::cbBackGndChange()
{
    if (Loading)
        return;
    // Stored before the redraw, because SetBackGroundImage is called without a flag or path.
    TKVSXEAppIniSettings::SetBackGnd(cbBackGnd->isChecked());
    if (TMainform *m = mainform())
        m->SetBackGroundImage();
}

void TConfig::btnSelectBackGndClick()
{
    if (Loading)
        return;
    const QString file = trv::prompts().openFile(QStringLiteral("Kies een afbeelding"),
                                                 ZavTheLocations::instance().TheDataFolder,
                                                 QStringLiteral("Afbeeldingen (*.png *.jpg *.jpeg *.bmp *.gif);;Alle bestanden (*)"));
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    // The whole picture is decoded before any setting changes, so a damaged file with a picture's
    // extension is refused as well. The reader stays in scope because the log line needs its error
    // text.
    QImageReader reader(file);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        // The picture in use stays.
        trv::logError(page.Where(QStringLiteral("btnSelectBackGndClick")),
                      QStringLiteral("EInvalidGraphic: %1: %2").arg(file, reader.errorString()));
        trv::prompts().message(QStringLiteral("Het bestand %1 is geen afbeelding die gelezen kan worden.")
                                   .arg(QFileInfo(file).fileName()),
                               trv::PromptKind::Warning);
        return;
    }
    // Only the path is stored, not the picture. It must come before the tick below, whose handler
    // redraws the background.
    TKVSXEAppIniSettings::SetBackGndImg(file);
    // Ticking a box that is already ticked sends no signal, so in that case the window has to be
    // redrawn from here.
    if (cbBackGnd->isChecked()) {
        if (TMainform *m = mainform())
            m->SetBackGroundImage();
    } else {
        cbBackGnd->setChecked(true); // stores BackGnd and draws the background
    }
    // Comes last, because the preview reads BackGnd back, and with the box previously off that
    // only becomes true through the tick above.
    loadBackGroundPreview();
}

void TConfig::tbBackGndChange()
{
    if (Loading)
        return;
    // Dividing by 1000.0 keeps the fraction: 350 gives 0.35, where whole-number division would
    // give 0 for the entire range.
    const double opacity = tbBackGnd->value() / 1000.0;
    TKVSXEAppIniSettings::SetBackGndOpacity(opacity);
    // Only the opacity of the existing image changes, so the picture is not loaded again while the
    // slider moves; without an image, only the setting is kept.
    if (TMainform *m = mainform())
        if (m->imgBackGnd)
            m->imgBackGnd->setOpacity(opacity);
}
