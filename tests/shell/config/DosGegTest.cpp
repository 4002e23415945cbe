// The project's client and installer data on the settings form: what the
// page shows, what back stores, the installer list from "ProInstallers.ini"
// in the data folder and the choice of a company or of the user himself.
#include "ConfigHarness.h"

#include "data/DataMod.h"
#include "data/TRV_Pictures.h"
#include "platform/dataset/DataSet.h"
#include "shell/frBaseNavigation.h"
#include "shell/frDosGeg.h"
#include "support/QtPrinters.h"

#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace configtest;
using namespace trv::test;

namespace {

// The sections stand out of alphabetical order, so a list that sorted them would put Alpha before
// Zeta and fail the order test. Only [Zeta] has the keys &H, &P, &T and &E; the other two leave
// them out, which is how empty number, postcode, phone and mail columns come to be tested.
const QByteArray kInstallers = "[Zeta]\r\n&N=Zeta Elektro\r\n&A=Stationsstraat\r\n&H=12\r\n&P=2000\r\n&G=Antwerpen\r\n"
                               "&T=03 123 45 67\r\n&E=info@zeta.example\r\n"
                               "[Private]\r\n&N=Eigen Logo BV\r\n&A=Dorp\r\n&G=Brugge\r\n"
                               "[Alpha]\r\n&N=Alpha Installaties\r\n&A=Nijverheidslaan\r\n&G=Gent\r\n";

// Adds to the harness the steps these tests share: opening the page, picking an installer by its
// visible text, and reading the installer columns back from the database instead of from the
// edits. The member config is null until page() has run, so a test that presses back or another
// tile must call page() first.
class DosGeg : public ConfigHarness {
protected:
    // The installer list is removed so that one test's companies do not reach the next.
    // QFile::remove() on a file that is not there just returns false, so tests that wrote no list
    // need no special case.
    void TearDown() override
    {
        QFile::remove(TframeDosGeg::InstallerListFile());
        ConfigHarness::TearDown();
    }
    // The form on its project-data page.
    TframeDosGeg *page()
    {
        // The page is opened through the tile's own click handler, as a user would open it. A test
        // that changes the row and wants to see it on the page sets the row first and calls this
        // afterwards, once for each row it tries.
        config = Config();
        config->rectDosGegClick();
        return config->fDosGeg;
    }
    void client(const QString &assignments) { SetProjectRow(assignments); }
    // Gives null when no line has exactly this text and the first one when several do, so a caller
    // has to check the result before using it.
    QListWidgetItem *entry(TframeDosGeg *f, const QString &text)
    {
        const auto found = f->lvSelectInstaller->findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Plays the user's choice: the find button brings up the list, then the click handler is
    // called directly with the line found. ASSERT_NE returns from this helper only, so an unknown
    // text records a failure while the calling test runs on.
    void choose(TframeDosGeg *f, const QString &text)
    {
        f->btnFindInstaller->click();
        QListWidgetItem *item = entry(f, text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        f->lvSelectInstallerItemClick(item);
    }
    // Reads name, street, number, postcode, town, phone and mail in the order in which the
    // expected lists are written. A NULL column comes out of toString() as an empty text, so these
    // lists do not tell NULL from empty.
    QStringList installerFields()
    {
        const auto rows = Db().select(QStringLiteral("SELECT INAAM, ISTRAAT, INR, IPC, IGEMEENTE, ITEL, IEMAIL FROM PROJS"));
        QStringList out;
        for (int i = 0; i < 7; ++i)
            out << rows.value(0).value(i).toString();
        return out;
    }
    // NULL and an image of zero bytes both give an empty array here. A test that must tell them
    // apart asks isNull() on the value itself.
    QByteArray storedImage() { return Db().scalar(QStringLiteral("SELECT IIMAGE FROM PROJS")).toByteArray(); }
    // isHidden() looks at the button's own flag and not at its parents, so the answer holds even
    // while the settings form is in front of the navigation.
    bool installerButtonShown() const { return !main->Navigation->btnInstallerDetails->isHidden(); }

    TConfig *config = nullptr;
};

} // namespace

// Each row is a partial update, so the cases build on each other: "mobile only" sets just the two
// phone columns and keeps the name, address, mail and country of "all filled" before it. Moving a
// case changes the icons it should expect.
TEST_F(DosGeg, ThePageShowsTheRowWithIconsForEmptyFields)
{
    // The first case does not name street, number, postcode and town in its update, yet expects
    // their icons. It relies on the harness's project having those columns empty.
    const struct {
        const char *name;
        const char *row;
        QStringList icons; // shown
        const char *land;
    } cases[] = {
        {"nothing filled", "UNAAM = NULL, UTEL = NULL, UGSM = NULL, UEMAIL = NULL, ULAND = NULL, INAAM = NULL",
         {"imgnaambox", "imgstraatbox", "imgnrbox", "imgpcbox", "imggemeentebox", "imgtelefoonbox", "imgemailbox",
          "imginstnaambox"},
         "Belgie"},
        {"all filled", "UNAAM = 'Jan', USTRAAT = 'Kerkstraat', UNR = '1', UPC = '9000', UGEMEENTE = 'Gent', ULAND = 'Nederland',"
                       " UTEL = '09', UGSM = '0470', UEMAIL = 'jan@example.org', INAAM = 'Inst'",
         {}, "Nederland"},
        // Only a mobile number: no phone icon.
        {"mobile only", "UTEL = NULL, UGSM = '0470'", {}, "Nederland"},
        {"phone only", "UTEL = '09', UGSM = NULL", {}, "Nederland"},
        {"neither", "UTEL = NULL, UGSM = NULL", {"imgtelefoonbox"}, "Nederland"},
        // An address that is not valid is marked like an empty one.
        {"not an address", "UEMAIL = 'geen adres', UTEL = '09'", {"imgemailbox"}, "Nederland"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        client(QString::fromLatin1(k.row));
        TframeDosGeg *f = page();
        QStringList shown;
        // The icons are collected by name pattern, img...box, and not from a fixed list, so one
        // that shows when it should be hidden is caught as well. Both lists are sorted before
        // comparing because the order of the labels in the form does not matter.
        for (QLabel *l : f->findChildren<QLabel *>())
            if (l->objectName().startsWith(QLatin1String("img")) && l->objectName().endsWith(QLatin1String("box"))
                && !l->isHidden())
                shown << l->objectName();
        shown.sort();
        QStringList want = k.icons;
        want.sort();
        EXPECT_EQ(shown, want);
        // For a NULL country the page fills in Belgie on the screen alone; the column stays NULL
        // until back is pressed, as LeavingByAnotherWayStoresNothing checks.
        EXPECT_EQ(f->landbox->text(), QString::fromLatin1(k.land));
    }
}

// Sixteen is the fifteen edits of the table plus the country. The edits get different values, v1
// for the client's name up to v15 for the installer's mail, so two columns swapped while storing
// show up, which equal values would hide.
TEST_F(DosGeg, BackStoresTheSixteenFieldsWithBelgieForAnEmptyCountry)
{
    client(QStringLiteral("ULAND = NULL"));
    TframeDosGeg *f = page();
    EXPECT_EQ(f->landbox->text(), QStringLiteral("Belgie"));
    const std::pair<QLineEdit *, const char *> fields[] = {
        {f->naambox, "UNAAM"},          {f->straatbox, "USTRAAT"},       {f->nrbox, "UNR"},
        {f->pcbox, "UPC"},              {f->gemeentebox, "UGEMEENTE"},   {f->telefoonbox, "UTEL"},
        {f->gsmbox, "UGSM"},            {f->emailbox, "UEMAIL"},         {f->instnaambox, "INAAM"},
        {f->inststraatbox, "ISTRAAT"},  {f->instnrbox, "INR"},           {f->instpcbox, "IPC"},
        {f->instgemeentebox, "IGEMEENTE"}, {f->insttelefoonbox, "ITEL"}, {f->instemailbox, "IEMAIL"}};
    int n = 0;
    for (const auto &[edit, column] : fields)
        edit->setText(QStringLiteral("v%1").arg(++n));
    const QByteArray projectIni = readFile(ZavTheLocations::instance().TheProjectIniFileName);
    ASSERT_TRUE(projectIni.contains("[Client]"));
    config->btnBack->click();
    // Nobody typed the country: the value shown by default becomes the stored one through back,
    // where the column was NULL before.
    EXPECT_EQ(Stored("ULAND").toString(), QStringLiteral("Belgie"));
    // Counting starts again from 0, so the second pass through the same table meets the same
    // numbers as the first.
    n = 0;
    for (const auto &[edit, column] : fields)
        EXPECT_EQ(Stored(column).toString(), QStringLiteral("v%1").arg(++n)) << column;
    EXPECT_EQ(config->tcMain->currentWidget(), config->tiMain);
    // "ProjSett.ini" repeats the row, so the project chooser shows it.
    const trv::IniFile ini(ZavTheLocations::instance().TheProjectIniFileName);
    // The numbers follow the places in the table above: the client's name is first (v1), the town
    // fifth (v5), the installer's name ninth (v9) and his mail fifteenth (v15).
    EXPECT_EQ(ini.readString(QStringLiteral("Client"), QStringLiteral("naam")), QStringLiteral("v1"));
    EXPECT_EQ(ini.readString(QStringLiteral("Client"), QStringLiteral("gemeente")), QStringLiteral("v5"));
    EXPECT_EQ(ini.readString(QStringLiteral("Inst"), QStringLiteral("inaam")), QStringLiteral("v9"));
    EXPECT_EQ(ini.readString(QStringLiteral("Inst"), QStringLiteral("iemail")), QStringLiteral("v15"));
    (void)projectIni;
}

// One source for the client's and installer's data: the project row. A
// project whose data reached only "ProjSett.ini" (an older project, the
// problem report's own form) shows them on "Project gegevens" once opened,
// and the row keeps them; the project chooser shows the row's name and
// town, with "@" only between a name and a town.
TEST_F(DosGeg, TheRowIsTheSourceAndTheFileRepeatsIt)
{
    // The columns compared below are emptied first, so what they hold after the restart can only
    // have come from the file.
    SetProjectRow(QStringLiteral("UNAAM = NULL, USTRAAT = NULL, UNR = NULL, UPC = NULL, UGEMEENTE = NULL, UTEL = NULL,"
                                 " UGSM = NULL, UEMAIL = NULL, INAAM = NULL, ITEL = NULL, IEMAIL = NULL"));
    {
        // The inner block destroys this object before restart() opens the project again, so the
        // test no longer holds the file while the program reads it.
        trv::IniFile ini(ZavTheLocations::instance().TheProjectIniFileName);
        const std::pair<const char *, const char *> client[] = {
            {"naam", "Groot project"}, {"straat", "Dorpsstraat"}, {"nr", "3"},   {"pc", "8000"},
            {"gemeente", "Brugge"},    {"tel", "050 11 22 33"},   {"email", "klant@example.org"}};
        for (const auto &[key, value] : client)
            ASSERT_TRUE(ini.writeString(QStringLiteral("Client"), QLatin1String(key), QString::fromUtf8(value)));
        ASSERT_TRUE(ini.writeString(QStringLiteral("Inst"), QStringLiteral("inaam"), QStringLiteral("Zeta Elektro")));
    }
    restart();
    ASSERT_TRUE(projectShown() || main->tcMaster->currentWidget() == main->tiMain);
    // The row is read before page() is called, which shows that opening the project filled it and
    // not the page.
    EXPECT_EQ(Stored("UNAAM").toString(), QStringLiteral("Groot project"));
    EXPECT_EQ(Stored("UGEMEENTE").toString(), QStringLiteral("Brugge"));
    EXPECT_EQ(Stored("INAAM").toString(), QStringLiteral("Zeta Elektro"));
    TframeDosGeg *f = page();
    EXPECT_EQ(f->naambox->text(), QStringLiteral("Groot project"));
    EXPECT_EQ(f->straatbox->text(), QStringLiteral("Dorpsstraat"));
    EXPECT_EQ(f->instnaambox->text(), QStringLiteral("Zeta Elektro"));
    QStringList shown;
    for (QLabel *l : f->findChildren<QLabel *>())
        if (l->objectName().startsWith(QLatin1String("img")) && l->objectName().endsWith(QLatin1String("box"))
            && !l->isHidden())
            shown << l->objectName();
    // No icon is left because the file gave a value for each field that has one: name, street,
    // number, postcode, town, phone, mail and installer's name. The mail has to be a valid address
    // for this, since an invalid one is marked too.
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char(' ')).toStdString();

    // Changed on the page: the file follows, and so does the chooser.
    f->naambox->setText(QStringLiteral("Villa Zon"));
    // A filled name beside an empty town is the case in which the chooser must leave out the "@";
    // the line then ends in "Villa Zon". The case with both parts is checked at the end by calling
    // ClientText() directly.
    f->gemeentebox->clear();
    config->btnBack->click();
    main->OpenBaseNavigation();
    QListWidget *list = main->fBaseNavigation->lvProjects;
    // The project is looked up by its listed name and must be there exactly once before items[0]
    // is read.
    const auto items = list->findItems(QStringLiteral("Huis"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->data(TframeBaseNavigation::DetailRole).toString(), QStringLiteral("Korvanel Project - Villa Zon"));
    EXPECT_EQ(TframeBaseNavigation::ClientText(QStringLiteral("Villa Zon"), QStringLiteral("Gent")),
              QStringLiteral("Villa Zon@Gent"));
}

// A text longer than its column keeps is refused as it is typed or pasted:
// what the page shows is what is stored, nothing cut off unseen.
TEST_F(DosGeg, EditsTakeNoMoreThanTheirColumnKeeps)
{
    TframeDosGeg *f = page();
    // The edit, its column and what the column keeps.
    const struct {
        QLineEdit *edit;
        const char *column;
        int keeps;
    } fields[] = {{f->straatbox, "USTRAAT", 75}, {f->naambox, "UNAAM", 75}, {f->nrbox, "UNR", 6},
                  {f->emailbox, "UEMAIL", 256}, {f->instnaambox, "INAAM", 100}};
    for (const auto &x : fields) {
        // 300 characters are more than the widest column here keeps (256 for the mail), so each
        // edit in the table has to cut. QLineEdit applies its maximum length to setText() too, so
        // no keys need to be typed.
        x.edit->setText(QString(300, QLatin1Char('s')));
        EXPECT_EQ(x.edit->text().size(), x.keeps) << x.column;
    }
    config->btnBack->click();
    // The column is compared with the edit's own text, so one that kept less than the page shows
    // would fail. The mail of 256 letters is no valid address and is stored all the same: the page
    // marks such a text but does not hold it back.
    for (const auto &x : fields)
        EXPECT_EQ(Stored(x.column).toString(), x.edit->text()) << x.column;
}

TEST_F(DosGeg, LeavingByAnotherWayStoresNothing)
{
    // The country starts as NULL to make an unwanted store visible: the page shows Belgie at once,
    // and storing on the way out would put that into the column.
    client(QStringLiteral("UNAAM = 'Jan', ULAND = NULL"));
    TframeDosGeg *f = page();
    f->naambox->setText(QStringLiteral("Piet"));
    f->instnaambox->setText(QStringLiteral("Iemand"));
    // Another page of the form, the main window's settings button, the USB page's closing.
    config->rectLanguageClick();
    // The form already stands on another page here, so these two steps must not store the typed
    // texts late either.
    main->Navigation->btnSoftwareSettings->click();
    config->CloseTheForm();
    EXPECT_EQ(Stored("UNAAM").toString(), QStringLiteral("Jan"));
    EXPECT_TRUE(Stored("ULAND").isNull());
    // Both NULL and an empty text pass here, unlike the country above, which must still be NULL.
    EXPECT_TRUE(Stored("INAAM").toString().isEmpty());
}

// The window closing (SIGTERM and the display's end close it too) with the
// page shown stores what was typed there and not confirmed with back, as
// the other editors store what was typed; left by another way first, the
// page stores nothing.
TEST_F(DosGeg, ClosingTheWindowWithThePageShownStoresWhatWasTyped)
{
    // Both rounds type the same text and differ only in whether the page was left first, so the
    // stored town tells which rule was applied.
    for (const bool leftFirst : {false, true}) {
        SCOPED_TRACE(leftFirst ? "the page left by another way" : "the page shown");
        // The first round ends with the main window destroyed, so the second has to open the
        // project again. The macro ends the test when that fails, before the null main is used.
        if (!main)
            ASSERT_NO_FATAL_FAILURE(ReopenProject());
        // The town is set back in each round, since the first one stored Brugge.
        client(QStringLiteral("UGEMEENTE = 'Gent'"));
        TframeDosGeg *f = page();
        // With the old text selected the typed keys replace it; otherwise they would be inserted
        // beside Gent. Key events also mark the edit as changed by the user, which setText() does
        // not.
        f->gemeentebox->selectAll();
        QTest::keyClicks(f->gemeentebox, QStringLiteral("Brugge"));
        if (leftFirst)
            config->rectLanguageClick();
        // The value is read only after the window has been closed and destroyed, so it must have
        // reached the database by then and not just the form.
        main->close();
        main.reset();
        EXPECT_EQ(Stored("UGEMEENTE").toString(), leftFirst ? QStringLiteral("Gent") : QStringLiteral("Brugge"));
    }
}

TEST_F(DosGeg, TheInstallerListKeepsTheFilesOrder)
{
    ASSERT_TRUE(writeFile(TframeDosGeg::InstallerListFile(), kInstallers));
    TframeDosGeg *f = page();
    EXPECT_TRUE(f->lvSelectInstaller->isHidden());
    EXPECT_TRUE(f->imgPRIVATE->isHidden());
    f->btnFindInstaller->click();
    EXPECT_FALSE(f->lvSelectInstaller->isHidden());
    // The list and the installer's picture change places: opening the list hides the picture, and
    // a choice brings the picture back and hides the list.
    EXPECT_TRUE(f->imgInstaller->isHidden());
    // The entry for the user himself comes first although the file does not hold it. The companies
    // follow under their &N text, not their section name.
    EXPECT_EQ(itemTexts(f->lvSelectInstaller), (QStringList{QStringLiteral("De gebruiker installeert zelf"),
                                                            QStringLiteral("Zeta Elektro"), QStringLiteral("Eigen Logo BV"),
                                                            QStringLiteral("Alpha Installaties")}));
    // The id behind a line is the section name, as "Private" for Eigen Logo BV, and "0" for the
    // fixed entry. The detail is street and town with a comma between them; Zeta's number and
    // postcode are in the file but stay out of it.
    const struct {
        int row;
        const char *id, *detail;
        // The place of the logo in ilInstallers, looked up by section name without regard to case.
        // Sections without a logo give 0, and so does the fixed entry.
        int image;
    } cases[] = {{0, "0", "", 0},
                 {1, "Zeta", "Stationsstraat, Antwerpen", 0},
                 {2, "Private", "Dorp, Brugge", ZavPictures::instance().ilInstallers.IndexOfNoCase(QStringLiteral("Private"))},
                 {3, "Alpha", "Nijverheidslaan, Gent", 0}};
    for (const auto &k : cases) {
        const QListWidgetItem *i = f->lvSelectInstaller->item(k.row);
        EXPECT_EQ(i->data(TframeDosGeg::MemberIDRole).toString(), QString::fromLatin1(k.id));
        EXPECT_EQ(i->data(TframeDosGeg::DetailRole).toString(), QString::fromLatin1(k.detail));
        EXPECT_EQ(i->data(TframeDosGeg::ImageRole).toInt(), k.image);
    }
}

TEST_F(DosGeg, AMissingOrDamagedListGivesTheOneFixedEntry)
{
    // The bytes of the damaged list are given with their length, because the first one is zero and
    // a plain C string would end there.
    const struct {
        const char *name;
        QByteArray content; // empty: no file
    } cases[] = {{"missing", QByteArray()},
                 {"not text", QByteArray("\x00\x01\x02PK\x03\x04\x00\x00garbage\x00\xff\xfe", 18)},
                 {"no sections", QByteArray("just a line of text\r\n")}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        QFile::remove(TframeDosGeg::InstallerListFile());
        if (!k.content.isEmpty()) {
            ASSERT_TRUE(writeFile(TframeDosGeg::InstallerListFile(), k.content));
        }
        // The capture covers both the opening of the page and the click on the button, so the test
        // does not depend on which of the two reads the list.
        LogCapture log;
        TframeDosGeg *f = page();
        f->btnFindInstaller->click();
        EXPECT_EQ(itemTexts(f->lvSelectInstaller), QStringList{QStringLiteral("De gebruiker installeert zelf")});
        // Only the list that is not text leaves a line in the log. A missing file and a text
        // without sections give the fixed entry quietly.
        EXPECT_EQ(log.contains(QStringLiteral("TframeDosGeg.FillInstallerList")), QLatin1String(k.name) == QLatin1String("not text"));
        if (!k.content.isEmpty()) {
            EXPECT_EQ(readFile(TframeDosGeg::InstallerListFile()), k.content); // left as it is
        }
        EXPECT_TRUE(prompts->shown.isEmpty());
    }
}

TEST_F(DosGeg, ChoosingACompanyThenTheUserHimself)
{
    ASSERT_TRUE(writeFile(TframeDosGeg::InstallerListFile(), kInstallers));
    client(QStringLiteral("UNAAM = 'Jan', USTRAAT = 'Kerkstraat', UNR = '1', UPC = '9000', UGEMEENTE = 'Gent',"
                          " UTEL = '09 111', UGSM = '0470 222', UEMAIL = 'jan@example.org'"));
    // Hidden beforehand, so that finding the button after the first choice shows that the choice
    // brought it up.
    main->Navigation->btnInstallerDetails->hide();
    TframeDosGeg *f = page();
    // The cases run in order on one page and lean on each other: the logo stored by the second is
    // what the last has to clear, and the button brought up by the companies is what it has to
    // hide.
    const struct {
        const char *entry;
        // Fields a company lacks must be emptied: after Eigen Logo BV the number is "" and not the
        // 12 left by Zeta Elektro.
        QStringList installer; // INAAM .. IEMAIL afterwards
        bool logo;
        bool button;
    } cases[] = {
        {"Zeta Elektro",
         {"Zeta Elektro", "Stationsstraat", "12", "2000", "Antwerpen", "03 123 45 67", "info@zeta.example"},
         false, true},
        // A section whose name is a logo: the logo is stored.
        {"Eigen Logo BV", {"Eigen Logo BV", "Dorp", "", "", "Brugge", "", ""}, true, true},
        // All of the client but the mobile number; the logo goes.
        {"De gebruiker installeert zelf", {"Jan", "Kerkstraat", "1", "9000", "Gent", "09 111", "jan@example.org"}, false,
         false},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.entry);
        choose(f, QString::fromLatin1(k.entry));
        // Back has not been pressed at this point, so the choice itself must have written the row.
        EXPECT_EQ(installerFields(), k.installer);
        EXPECT_EQ(f->instnaambox->text(), k.installer[0]);
        EXPECT_EQ(f->insttelefoonbox->text(), k.installer[5]);
        const QByteArray stored = storedImage();
        EXPECT_EQ(!stored.isEmpty(), k.logo);
        EXPECT_EQ(f->PlaceholderShown(), !k.logo);
        if (k.logo) {
            EXPECT_TRUE(stored.startsWith("\x89PNG")); // written as PNG
            EXPECT_FALSE(QImage::fromData(stored).isNull());
        }
        EXPECT_EQ(installerButtonShown(), k.button);
        EXPECT_TRUE(f->lvSelectInstaller->isHidden());
        EXPECT_FALSE(f->btnFindInstaller->isHidden());
        EXPECT_FALSE(f->imgInstaller->isHidden());
    }
    // storedImage() would accept zero bytes as well; this shows that choosing the user himself
    // leaves the column NULL.
    EXPECT_TRUE(Db().scalar(QStringLiteral("SELECT IIMAGE FROM PROJS")).isNull());
    // The client's fields were not stored by the choice.
    EXPECT_EQ(Stored("UGSM").toString(), QStringLiteral("0470 222"));
}

TEST_F(DosGeg, ACompanyWithoutALogoShowsThePlaceholder)
{
    ASSERT_TRUE(writeFile(TframeDosGeg::InstallerListFile(), kInstallers));
    TframeDosGeg *f = page();
    // A company with a logo goes first so that there is an image to lose. Without one stored, the
    // empty column checked below would prove nothing, hence the ASSERT.
    choose(f, QStringLiteral("Eigen Logo BV"));
    ASSERT_FALSE(storedImage().isEmpty());
    // Begun after the first choice, so the line looked for can only come from the second.
    LogCapture log;
    choose(f, QStringLiteral("Alpha Installaties"));
    EXPECT_EQ(installerFields().value(0), QStringLiteral("Alpha Installaties"));
    EXPECT_TRUE(storedImage().isEmpty());
    EXPECT_TRUE(f->PlaceholderShown());
    EXPECT_TRUE(log.contains(QStringLiteral("TDosgeg InstallerBitmapByName")));
    // The placeholder is the hidden imgPRIVATE picture, fitted into the label with its proportions
    // kept. The images are compared by their pixels, so the scaling here has to be the same as the
    // page's.
    EXPECT_EQ(f->imgInstaller->pixmap().toImage(),
              f->imgPRIVATE->pixmap().scaled(f->imgInstaller->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation).toImage());
}

TEST_F(DosGeg, TheStoredLogoIsReadInAnyFormat)
{
    // Only the size, 30 by 20, is compared for this picture later on, because JPEG does not keep
    // exact pixel values.
    QImage logo(30, 20, QImage::Format_RGB32);
    logo.fill(QColor(0x10, 0x90, 0x40));
    const struct {
        const char *name;
        QByteArray bytes;
        bool shown;
    } cases[] = {
        {"BMP", [&] {
             QByteArray b;
             QBuffer buf(&b);
             buf.open(QIODevice::WriteOnly);
             logo.save(&buf, "BMP");
             return b;
         }(),
         true},
        {"JPEG", [&] {
             QByteArray b;
             QBuffer buf(&b);
             buf.open(QIODevice::WriteOnly);
             logo.save(&buf, "JPG");
             return b;
         }(),
         true},
        // Not a picture: logged, the picture shown stays as it was.
        {"garbage", QByteArray("not a picture at all"), false},
    };
    TframeDosGeg *f = page();
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        Db().exec(QStringLiteral("UPDATE PROJS SET IIMAGE = ?"), {k.bytes});
        // The update went straight to the table, so the dataset must read the row again before the
        // tile's click loads the page from it.
        DataModuleKVS->cdsProjS->refresh();
        // Taken before the page is loaded again, since the garbage case must leave exactly this
        // picture: the JPEG logo of the case before it.
        const QImage before = f->InstallerPicture();
        LogCapture log;
        config->rectDosGegClick();
        if (k.shown) {
            EXPECT_EQ(f->InstallerPicture().size(), logo.size());
            EXPECT_FALSE(f->PlaceholderShown());
        } else {
            EXPECT_EQ(f->InstallerPicture(), before);
            EXPECT_TRUE(log.contains(QStringLiteral("TDosgeg Installer.BitMap.LoadFromStream")));
        }
    }
}
