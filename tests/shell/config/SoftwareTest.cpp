// The settings form's software page: filling it writes nothing, each
// control writes its own key at once, and the main window takes the style,
// the accent colour and the background picture.
#include "ConfigHarness.h"

#include "shell/MainformWidgets.h"
#include "shell/StyleBooks.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>

using namespace configtest;
using namespace trv::test;

namespace {

// The fixture puts two files in the data directory, a real picture and a text file with a
// picture's extension, so that a test can tell whether the form judges a file by its content.
// Tests seed the settings first, open the page with softwarePage() and then compare what the ini
// file holds.
class Software : public ConfigHarness {
protected:
    void SetUp() override
    {
        ConfigHarness::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so it has to be
        // asked for here; otherwise the lines below would run on a harness that is half built.
        if (HasFatalFailure())
            return;
        picture = data() + QStringLiteral("achtergrond.png");
        QImage img(64, 40, QImage::Format_RGB32);
        img.fill(QColor(0x30, 0x80, 0xC0));
        ASSERT_TRUE(img.save(picture));
        notAPicture = data() + QStringLiteral("geen-beeld.png");
        ASSERT_TRUE(writeFile(notAPicture, QByteArray("this is text, not a picture")));
    }
    void TearDown() override
    {
        // The palette and the style sheet belong to the application, which outlives a test, so a
        // style chosen here must not carry over into the next one.
        TStyleBooks::Remove();
        ConfigHarness::TearDown();
    }
    TConfig *softwarePage()
    {
        // The click handler fills the page before it returns, so callers may read the controls
        // straight away. Calling it again on the same form fills the page anew.
        TConfig *c = Config();
        c->rectSoftSettClick();
        return c;
    }
    // Comparing the whole file catches a change to any key, not just to those a test thinks of. A
    // rewrite with the same bytes goes unnoticed.
    QByteArray iniBytes() const { return readFile(ZavTheLocations::instance().TheAppIniFileName); }

    QString picture, notAPicture;
};

} // namespace

TEST_F(Software, FillingThePageWritesNothingAndShowsTheSettings)
{
    TKVSXEAppIniSettings::SetStyleLight(QStringLiteral("Radiant"));
    TKVSXEAppIniSettings::SetStyleDark(QStringLiteral("Vapor"));
    TKVSXEAppIniSettings::SetAuto(false);
    TKVSXEAppIniSettings::SetSunTime(true);
    TKVSXEAppIniSettings::SetAccentColor(QStringLiteral("#7F14A9F5"));
    TKVSXEAppIniSettings::SetBackGnd(true);
    TKVSXEAppIniSettings::SetBackGndImg(picture);
    TKVSXEAppIniSettings::SetBackGndOpacity(0.123);
    // Taken after the setters and before the form opens, so a difference later on can come from
    // the form alone.
    const QByteArray before = iniBytes();
    // A third style, neither the stored light nor the stored dark one: if filling the page applied
    // either of them, the name would change.
    main->SetStyleBook(QStringLiteral("Diamond"));
    TConfig *c = softwarePage();
    EXPECT_EQ(iniBytes(), before);
    EXPECT_EQ(main->StyleBookName(), QStringLiteral("Diamond")); // nothing applied either
    EXPECT_EQ(c->tcMain->currentWidget(), c->tiSoftware);
    EXPECT_EQ(c->cmbStyles->count(), int(TStyleBooks::All().size()));
    EXPECT_EQ(c->cmbStyles->currentText(), QStringLiteral("Radiant"));
    EXPECT_EQ(c->cmbStylesNight->currentText(), QStringLiteral("Vapor"));
    EXPECT_FALSE(c->cbStyleAuto->isChecked());
    EXPECT_TRUE(c->cbStyleSunTime->isChecked());
    // The desktop's dark mode is followed, not Windows'.
    EXPECT_EQ(c->cbStyleAuto->text(), QStringLiteral("De donker-licht instellingen van het bureaublad volgen"));
    EXPECT_EQ(c->lblAccentExample->text(), QStringLiteral("#7F14A9F5"));
    // The slider counts in thousandths: 0.123 is stored and 123 is shown. The tests below go the
    // other way, 250 to 0.25 and 400 to 0.4.
    EXPECT_EQ(c->tbBackGnd->value(), 123);
    EXPECT_TRUE(c->cbBackGnd->isChecked());
    EXPECT_FALSE(c->imgBackGndPreview->pixmap().isNull());
    EXPECT_FALSE(c->Loading);

    // A style the window does not have: no entry selected; no picture when
    // the background is off.
    TKVSXEAppIniSettings::SetStyleLight(QStringLiteral("Gone"));
    TKVSXEAppIniSettings::SetBackGnd(false);
    const QByteArray again = iniBytes();
    // The same form is filled a second time, so Radiant and the preview of the first fill must be
    // cleared actively; leaving the controls alone would fail here.
    c->rectSoftSettClick();
    EXPECT_EQ(c->cmbStyles->currentIndex(), -1);
    EXPECT_TRUE(c->imgBackGndPreview->pixmap().isNull());
    EXPECT_EQ(iniBytes(), again);
}

TEST_F(Software, EachControlWritesItsKeyAtOnce)
{
    // The starting values are the opposite of what the rows below set, because a Qt check box
    // signals a toggle on a change of state, not when it is set to what it already is.
    TKVSXEAppIniSettings::SetAuto(true);
    TKVSXEAppIniSettings::SetSunTime(false);
    TKVSXEAppIniSettings::SetBackGnd(false);
    TConfig *c = softwarePage();
    // The rows run in order on one form and build on each other: the two clear rows empty the
    // styles that the two rows before them stored.
    const struct {
        const char *what;
        std::function<void()> act;
        const char *key;
        QString stored;
    } cases[] = {
        {"light list", [&] { c->cmbStyles->setCurrentText(QStringLiteral("Diamond")); }, "StyleLight", QStringLiteral("Diamond")},
        {"dark list", [&] { c->cmbStylesNight->setCurrentText(QStringLiteral("EmeraldDark")); }, "StyleDark",
         QStringLiteral("EmeraldDark")},
        {"clear light", [&] { c->btnClearStyleLight->click(); }, "StyleLight", QString()},
        {"clear dark", [&] { c->btnClearStyleDark->click(); }, "StyleDark", QString()},
        {"auto off", [&] { c->cbStyleAuto->setChecked(false); }, "Auto", QStringLiteral("0")},
        {"sun on", [&] { c->cbStyleSunTime->setChecked(true); }, "SunTime", QStringLiteral("1")},
        {"swatch", [&] { c->AccentSwatchButtons[3]->click(); }, "AccentColor", QStringLiteral("#7F14A9F5")},
        {"colour list",
         [&] {
             // value(0) yields a null pointer when nothing matches. The ASSERT then leaves this
             // lambda but not the test, so the loop still makes its comparison.
             QListWidgetItem *red = c->clbAccentColor->findItems(QStringLiteral("red"), Qt::MatchExactly).value(0);
             ASSERT_NE(red, nullptr);
             // Emitting the signal replaces a mouse click, which would need the item scrolled into
             // view and its position worked out.
             emit c->clbAccentColor->itemClicked(red);
         },
         "AccentColor", QStringLiteral("red")},
        {"background on", [&] { c->cbBackGnd->setChecked(true); }, "BackGnd", QStringLiteral("1")},
        {"opacity", [&] { c->tbBackGnd->setValue(250); }, "BackGndOpacity", QStringLiteral("0.25")},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        k.act();
        // The comparison is on the stored text: check boxes as 0 or 1, the slider's 250 as 0.25.
        // In Qt a null QString equals an empty one, so the clear rows expect no text.
        EXPECT_EQ(IniText("Screen", k.key), k.stored);
    }
    // The sun turned the desktop's dark mode off in the same step.
    EXPECT_EQ(IniText("Screen", "Auto"), QStringLiteral("0"));
    EXPECT_FALSE(c->cbStyleAuto->isChecked());
    // The two boxes are coupled: Auto stands at 0 here, and taking the sun off must both store 1
    // and tick the other box without a click on it.
    c->cbStyleSunTime->setChecked(false);
    EXPECT_EQ(IniText("Screen", "Auto"), QStringLiteral("1"));
    EXPECT_TRUE(c->cbStyleAuto->isChecked());
}

TEST_F(Software, AChosenStyleRestylesTheMainWindow)
{
    TConfig *c = softwarePage();
    c->cmbStyles->setCurrentText(QStringLiteral("Radiant"));
    EXPECT_EQ(main->StyleBookName(), QStringLiteral("Radiant"));
    const TStyleBook *radiant = TStyleBooks::Find(QStringLiteral("Radiant"));
    ASSERT_NE(radiant, nullptr);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), radiant->Window);
    // The last choice wins: the window takes the dark style although Radiant is still chosen in
    // the light list.
    c->cmbStylesNight->setCurrentText(QStringLiteral("Vapor"));
    EXPECT_EQ(main->StyleBookName(), QStringLiteral("Vapor"));
    // Clearing leaves the window without a style; it does not fall back to the Radiant of the
    // light list.
    c->btnClearStyleDark->click();
    EXPECT_EQ(main->StyleBookName(), QString());
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_EQ(c->cmbStylesNight->currentIndex(), -1);
}

TEST_F(Software, TheAccentColourReachesTheWindowTheExampleAndTheTiles)
{
    TConfig *c = softwarePage();
    c->AccentSwatchButtons[1]->click(); // #FFE05347
    // The text is alpha first, so FF is the opacity and E0, 53, 47 give the 224, 83, 71 looked for
    // below.
    const QColor accent = QColor::fromString(QStringLiteral("#FFE05347"));
    EXPECT_EQ(main->TheAccentColor, accent);
    EXPECT_TRUE(main->Navigation->rectActions->styleSheet().contains(QStringLiteral("rgba(224, 83, 71, 255)")));
    // name() leaves out the alpha, so this style sheet is searched for the short form #e05347 and
    // not for an rgba() text.
    EXPECT_TRUE(main->rectSunTime->styleSheet().contains(accent.name()));
    EXPECT_EQ(c->lblAccentExample->text(), QStringLiteral("#FFE05347"));
    EXPECT_TRUE(c->rectAccentExample->styleSheet().contains(QStringLiteral("rgba(224, 83, 71, 255)")));
    EXPECT_EQ(c->rectDosGeg->Accent(), accent);
}

TEST(SoftwareColours, ColoursAreStoredByNameOrAsHexadecimalText)
{
    // An opaque colour with a known name is stored by that name. Red with alpha 7F has no name and
    // becomes #7FFF0000, alpha first.
    const struct {
        QColor colour;
        const char *text;
    } cases[] = {{QColor(255, 0, 0), "red"},
                 {QColor(0x00, 0xA5, 0x7D), "#FF00A57D"},
                 {QColor(255, 0, 0, 0x7F), "#7FFF0000"},
                 {QColor::fromString(QStringLiteral("#7F73D5CA")), "#7F73D5CA"},
                 {QColor(0, 255, 255), "aqua"}}; // the first of two names
    for (const auto &k : cases) {
        EXPECT_EQ(TConfig::ColorText(k.colour), QString::fromLatin1(k.text));
        // What is stored reads back as the same colour.
        EXPECT_EQ(QColor::fromString(TConfig::ColorText(k.colour)).rgba(), k.colour.rgba()) << k.text;
    }
    EXPECT_EQ(TConfig::AccentSwatches().size(), 6);
}

TEST_F(Software, APictureIsChosenShownAndUsed)
{
    TKVSXEAppIniSettings::SetBackGnd(false);
    TConfig *c = softwarePage();
    // The answer must be ready before the click, because the file picker asks for it during the
    // click.
    prompts->fileAnswers = {picture};
    c->btnSelectBackGnd->click();
    EXPECT_EQ(IniText("Screen", "BackGndImg"), picture);
    // Choosing a picture also turns the background on, which this test started with off.
    EXPECT_EQ(IniText("Screen", "BackGnd"), QStringLiteral("1"));
    EXPECT_TRUE(c->cbBackGnd->isChecked());
    EXPECT_FALSE(c->imgBackGndPreview->pixmap().isNull());
    EXPECT_TRUE(main->imgBackGnd->hasPicture());
    EXPECT_FALSE(main->imgBackGnd->isHidden());
    // The opacity follows the slider.
    c->tbBackGnd->setValue(400);
    EXPECT_DOUBLE_EQ(main->imgBackGnd->opacity(), 0.4);
    // Turning the picture off takes it from the window.
    c->cbBackGnd->setChecked(false);
    EXPECT_TRUE(main->imgBackGnd->isHidden());
}

TEST_F(Software, AFileThatIsNoPictureIsToldAndChangesNothing)
{
    TKVSXEAppIniSettings::SetBackGnd(true);
    TKVSXEAppIniSettings::SetBackGndImg(picture);
    TConfig *c = softwarePage();
    const QByteArray before = iniBytes();
    LogCapture log;
    // Three ways to get no picture: a file with other content, a path that does not exist, and the
    // empty name a cancelled picker gives.
    for (const QString &answer : {notAPicture, data() + QStringLiteral("bestaat-niet.png"), QString()}) {
        prompts->fileAnswers = {answer};
        c->btnSelectBackGnd->click();
    }
    const QString ask = QStringLiteral("Kies een afbeelding"); // the picker's title
    // The list holds picker titles and messages in the order shown. Three clicks give three
    // titles, and just the first is followed by a message; the missing file and the empty name
    // pass silently.
    EXPECT_EQ(prompts->shown,
              (QStringList{ask, QStringLiteral("Het bestand geen-beeld.png is geen afbeelding die gelezen kan worden."), ask, ask}));
    EXPECT_TRUE(log.contains(QStringLiteral("TConfig.btnSelectBackGndClick")));
    EXPECT_EQ(iniBytes(), before);
    // The preview still shows the earlier picture, so a refused choice does not blank it.
    EXPECT_FALSE(c->imgBackGndPreview->pixmap().isNull());
}
