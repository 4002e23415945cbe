/*
 * Edits the client's and the installer's details of the current project, together with the
 * installer's logo. ActivateTheForm loads the project row into the edits, and Save writes all of
 * them back. Typing sets m_typed, which lets the event filter save when the window closes with
 * this page shown. Choosing an installer from the list takes another path: it fills the
 * installer's edits and stores them and the logo at once, leaving the client's edits for Save.
 * rowEdits ties columns to edits for all these steps, and its order matters.
 */
#include "shell/frDosGeg.h"

#include "data/DataMod.h"
#include "data/SettingsFileGuard.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_Pictures.h"
#include "data/uProjectIniSettings.h"
#include "platform/dataset/DataSet.h"
#include "platform/ini/IniFile.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/MainNavigation.h"
#include "platform/ui/TwoLineItemDelegate.h"
#include "shell/uSplashScreen.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The outline in placeholderPicture is drawn with fixed coordinates around x = 60, the middle of
// this side; another size needs another drawing.
constexpr int kLogoSide = 120;
// The list file is a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxListBytes = 1024 * 1024;

QLabel *warningIcon(QWidget *parent, const char *name)
{
    auto *l = trv::ui::label(parent, QString::fromLatin1(name), QString(), QStringLiteral("Dit veld is nog leeg"));
    l->setPixmap(parent->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    return l;
}

// The picture shown while the project has no installer logo: the logo
// list's "Private" picture, or a drawn outline of a person when the list
// has none.
QImage placeholderPicture()
{
    const TImageList &logos = ZavPictures::instance().ilInstallers;
    // A negative index means the list has no such picture. The image is tested as well, so an
    // entry without a usable bitmap also ends in the drawn outline.
    const int i = logos.IndexOfNoCase(QStringLiteral("Private"));
    QImage img = i >= 0 ? logos.Bitmap(i) : QImage();
    if (!img.isNull())
        return img;
    img = QImage(kLogoSide, kLogoSide, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), 4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(40, 14, 40, 40));
    // Qt counts angles in sixteenths of a degree, counterclockwise from three o'clock, so 180 * 16
    // is the upper half of the ellipse. The rectangle runs from y = 62 to 146, beyond the picture,
    // but the half that is drawn ends at its middle, y = 104.
    p.drawArc(QRectF(18, 62, 84, 84), 0, 180 * 16);
    return img;
}

} // namespace

QString TframeDosGeg::InstallerListFile()
{
    return ZavCStuff::installerListFile();
}

TframeDosGeg::TframeDosGeg(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("TframeDosGeg"));
    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(12, 12, 12, 12);
    root->setSpacing(16);

    // One row: caption and edit, and for the fields the form asks for the
    // warning icon shown while the field is empty; a row without an edit
    // is a note under the edits.
    struct Row {
        const char *caption;
        QLineEdit **edit = nullptr;
        const char *name = nullptr;
        QLabel **icon = nullptr;
        const char *iconName = nullptr;
    };
    // Creates the widgets and stores them through the pointers in each row, so the member fields
    // are set only after this has run. A row without an icon leaves column 2 empty.
    auto addRows = [](QGridLayout *g, QWidget *parent, std::initializer_list<Row> rows) {
        g->setColumnStretch(1, 1);
        // A warning icon keeps its place while hidden, so the edits don't move.
        g->setColumnMinimumWidth(2, 18);
        for (const Row &r : rows) {
            // The row count grows with each widget added, so every entry lands under the one
            // before it.
            const int at = g->rowCount();
            if (!r.edit) {
                g->addWidget(new QLabel(QString::fromUtf8(r.caption), parent), at, 1);
                continue;
            }
            *r.edit = trv::ui::lineEdit(parent, QString::fromLatin1(r.name));
            g->addWidget(new QLabel(QString::fromUtf8(r.caption), parent), at, 0);
            g->addWidget(*r.edit, at, 1);
            if (r.icon) {
                *r.icon = warningIcon(parent, r.iconName);
                g->addWidget(*r.icon, at, 2);
            }
        }
    };

    gbClient = trv::ui::named<QGroupBox>(this, QStringLiteral("gbClient"));
    gbClient->setTitle(QStringLiteral("Gebruiker*:"));
    auto *cg = new QGridLayout(gbClient);
    addRows(cg, gbClient,
            {{"Naam: *", &naambox, "naambox", &imgnaambox, "imgnaambox"},
             {"Straat: *", &straatbox, "straatbox", &imgstraatbox, "imgstraatbox"},
             {"Nr: ", &nrbox, "nrbox", &imgnrbox, "imgnrbox"},
             {"Postcode: ", &pcbox, "pcbox", &imgpcbox, "imgpcbox"},
             {"Gemeente: *", &gemeentebox, "gemeentebox", &imggemeentebox, "imggemeentebox"},
             {"Land: ", &landbox, "landbox"},
             {"Tel: ", &telefoonbox, "telefoonbox", &imgtelefoonbox, "imgtelefoonbox"},
             {"en/of *"},
             {"Mobiel: ", &gsmbox, "gsmbox"},
             {"E-mail: *", &emailbox, "emailbox", &imgemailbox, "imgemailbox"}});
    // An empty row after the last one takes the spare height and keeps the edits together at the
    // top.
    cg->setRowStretch(cg->rowCount(), 1);
    root->addWidget(gbClient, 1);

    gbInstaller = trv::ui::named<QGroupBox>(this, QStringLiteral("gbInstaller"));
    gbInstaller->setTitle(QStringLiteral("Installateur:"));
    auto *iv = new QVBoxLayout(gbInstaller);
    auto *ig = new QGridLayout;
    addRows(ig, gbInstaller,
            {{"Naam: *", &instnaambox, "instnaambox", &imginstnaambox, "imginstnaambox"},
             {"Straat: ", &inststraatbox, "inststraatbox"},
             {"Nr: ", &instnrbox, "instnrbox"},
             {"Postcode: ", &instpcbox, "instpcbox"},
             {"Gemeente: ", &instgemeentebox, "instgemeentebox"},
             {"Tel: ", &insttelefoonbox, "insttelefoonbox"},
             {"E-mail: ", &instemailbox, "instemailbox"}});
    iv->addLayout(ig);

    auto *pictureRow = new QHBoxLayout;
    imgInstaller = trv::ui::label(gbInstaller, QStringLiteral("imgInstaller"));
    imgInstaller->setFixedSize(kLogoSide, kLogoSide);
    imgInstaller->setAlignment(Qt::AlignCenter);
    imgPRIVATE = trv::ui::label(gbInstaller, QStringLiteral("imgPRIVATE"));
    // This label serves as the store of the placeholder: showPlaceholder copies its pixmap, so it
    // must be filled before the constructor's last call. The label itself is hidden by
    // CreateTheForm.
    imgPRIVATE->setPixmap(QPixmap::fromImage(placeholderPicture()));
    btnFindInstaller = trv::ui::button(gbInstaller, QStringLiteral("btnFindInstaller"),
                                       QStringLiteral("Zoek een installateur"));
    pictureRow->addWidget(imgInstaller);
    pictureRow->addWidget(imgPRIVATE);
    pictureRow->addStretch();
    pictureRow->addWidget(btnFindInstaller, 0, Qt::AlignBottom);
    iv->addLayout(pictureRow);

    lvSelectInstaller = trv::ui::named<QListWidget>(gbInstaller, QStringLiteral("lvSelectInstaller"));
    lvSelectInstaller->setIconSize(QSize(40, 40));
    auto *delegate = new trv::ui::TwoLineItemDelegate(40 + 12, lvSelectInstaller);
    delegate->setDetailRole(DetailRole);
    delegate->setIconSide(40);
    lvSelectInstaller->setItemDelegate(delegate);
    iv->addWidget(lvSelectInstaller, 1);
    iv->addStretch();
    root->addWidget(gbInstaller, 1);

    // textEdited comes only from the user's own changes, not from setText, so loading the project
    // or choosing an installer does not count as typing.
    for (const auto &[field, e] : rowEdits())
        connect(e, &QLineEdit::textEdited, this, [this] { m_typed = true; });
    connect(btnFindInstaller, &QPushButton::clicked, this, [this] { btnFindInstallerClick(); });
    connect(lvSelectInstaller, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { lvSelectInstallerItemClick(item); });
    showPlaceholder();
}

// HideWarningImages hides just the icons named here; one left out would stay visible after its
// field has been filled.
QList<QLabel *> TframeDosGeg::warningImages() const
{
    return {imgnaambox,  imgstraatbox,   imgnrbox,    imgpcbox,
            imggemeentebox, imgtelefoonbox, imgemailbox, imginstnaambox};
}

void TframeDosGeg::CreateTheForm()
{
    lvSelectInstaller->hide();
    imgPRIVATE->hide();
}

void TframeDosGeg::HideWarningImages()
{
    for (QLabel *l : warningImages())
        l->hide();
}

// An empty m_logo stands for "no logo", so it is reset together with the picture on screen.
void TframeDosGeg::showPlaceholder()
{
    m_logo = QImage();
    imgInstaller->setPixmap(imgPRIVATE->pixmap().scaled(kLogoSide, kLogoSide, Qt::KeepAspectRatio,
                                                        Qt::SmoothTransformation));
}

void TframeDosGeg::showLogo(const QImage &logo)
{
    m_logo = logo;
    imgInstaller->setPixmap(
        QPixmap::fromImage(logo).scaled(kLogoSide, kLogoSide, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Listens to the window on which ActivateTheForm installed it. Save runs only for something typed
// and not yet stored, so closing after merely looking at the page writes nothing.
bool TframeDosGeg::eventFilter(QObject *watched, QEvent *event)
{
    // The window closing (also on SIGTERM or with the display gone) with
    // this page shown stores what was typed on it, before the window's own
    // close saves the project.
    if (event->type() == QEvent::Close && watched == window() && m_typed && isVisibleTo(window()))
        Save();
    // The event is passed on, not swallowed, so the window goes on closing after the save.
    return QWidget::eventFilter(watched, event);
}

// Replaces whatever is in the edits with the project's row, so anything typed and not saved before
// is lost. It may run many times: installing the same event filter again does not add a second
// one.
void TframeDosGeg::ActivateTheForm()
{
    trv::DataSet *p = DataModuleKVS ? DataModuleKVS->cdsProjS : nullptr;
    // Made on the settings form's page: its window is known from here on.
    window()->installEventFilter(this);
    m_typed = false;
    // Needed before the fields are filled, because put only shows icons and never hides one left
    // from the previous project.
    HideWarningImages();
    auto put = [&](QLineEdit *e, const char *field, QLabel *icon) {
        const QString v = trv::currentText(p, QLatin1String(field));
        e->setText(v);
        if (icon && v.isEmpty())
            icon->show();
    };
    put(naambox, "UNAAM", imgnaambox);
    put(straatbox, "USTRAAT", imgstraatbox);
    put(nrbox, "UNR", imgnrbox);
    put(pcbox, "UPC", imgpcbox);
    put(gemeentebox, "UGEMEENTE", imggemeentebox);
    // The default country is put in the edit only; the row gets it at the next Save.
    const QString land = trv::currentText(p, QStringLiteral("ULAND"));
    landbox->setText(land.isEmpty() ? QStringLiteral("Belgie") : land);
    // Telephone and mobile share one warning, so neither call passes an icon. It appears only if
    // both are empty: a mobile number alone is enough to keep it away.
    put(telefoonbox, "UTEL", nullptr);
    put(gsmbox, "UGSM", nullptr);
    imgtelefoonbox->setVisible(telefoonbox->text().isEmpty() && gsmbox->text().isEmpty());
    // An address that is not valid is marked as an empty one is: either
    // keeps the main window's badge on.
    put(emailbox, "UEMAIL", imgemailbox);
    // Spaces around the address do not make it invalid here, and an empty address has already been
    // marked by put.
    if (!emailbox->text().isEmpty() && !ZavCStuff::IsEmailValid(emailbox->text().trimmed()))
        imgemailbox->show();
    put(instnaambox, "INAAM", imginstnaambox);
    put(inststraatbox, "ISTRAAT", nullptr);
    put(instnrbox, "INR", nullptr);
    put(instpcbox, "IPC", nullptr);
    put(instgemeentebox, "IGEMEENTE", nullptr);
    put(insttelefoonbox, "ITEL", nullptr);
    put(instemailbox, "IEMAIL", nullptr);
    // An edit takes no more than its column keeps: nothing typed or pasted
    // is cut off unseen when it is stored.
    if (p && p->active())
        for (const auto &[field, e] : rowEdits())
            if (trv::Field *f = p->findField(QLatin1String(field)); f && f->size() > 0)
                e->setMaxLength(f->size());

    // Three outcomes follow: no bytes shows the placeholder, a readable picture is shown as the
    // logo, and a failed read or an unreadable picture is logged and leaves both the picture on
    // screen and m_logo as they were.
    QByteArray stored;
    try {
        if (p && p->active() && !p->isEmpty())
            stored = p->fieldByName(QStringLiteral("IIMAGE")).asBytes();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TDosgeg Installer.BitMap.LoadFromStream"), e);
        return;
    }
    if (stored.isEmpty()) {
        showPlaceholder();
        return;
    }
    QImage logo;
    // Any picture format the stored bytes are in (older projects kept a bitmap).
    if (!logo.loadFromData(stored)) {
        // The picture shown stays as it was.
        trv::logException(QStringLiteral("TDosgeg Installer.BitMap.LoadFromStream"),
                          trv::Error(QStringLiteral("EInvalidGraphic"),
                                     QStringLiteral("the installer picture of the project (%1 bytes) is no picture")
                                         .arg(stored.size())));
        return;
    }
    showLogo(logo);
}

// The installer's seven must stay together at the end: lvSelectInstallerItemClick takes the last
// seven entries to store the installer alone. A field added there means changing that number too.
std::vector<std::pair<const char *, QLineEdit *>> TframeDosGeg::rowEdits() const
{
    // The client's nine, then the installer's seven.
    return {{"UNAAM", naambox},         {"USTRAAT", straatbox},         {"UNR", nrbox},
            {"UPC", pcbox},             {"UGEMEENTE", gemeentebox},     {"UGSM", gsmbox},
            {"UTEL", telefoonbox},      {"UEMAIL", emailbox},           {"ULAND", landbox},
            {"INAAM", instnaambox},     {"ISTRAAT", inststraatbox},     {"INR", instnrbox},
            {"IPC", instpcbox},         {"IGEMEENTE", instgemeentebox}, {"ITEL", insttelefoonbox},
            {"IEMAIL", instemailbox}};
}

// Writes all edits, changed or not. m_typed is reset only when the edit went through, so after a
// failed save the text still counts as unsaved and closing the window tries again.
void TframeDosGeg::Save()
{
    trv::DataSet *p = DataModuleKVS ? DataModuleKVS->cdsProjS : nullptr;
    if (page.Edit(p, QStringLiteral("Save"), [&] {
            for (const auto &[field, e] : rowEdits())
                p->fieldByName(QLatin1String(field)).setAsString(e->text());
        })) {
        m_typed = false;
        TProjectIniSettings::FollowProjectRow(*p); // what the project chooser shows
    }
}

void TframeDosGeg::FillInstallerList()
{
    // The list owns its items, so clearing it also deletes those of the previous fill.
    lvSelectInstaller->clear();
    const TImageList &logos = ZavPictures::instance().ilInstallers;
    auto add = [&](const QString &text, const QString &id, const QString &detail, int image) {
        // Giving the list as parent appends the item to it, so no separate add call is needed.
        auto *item = new QListWidgetItem(text, lvSelectInstaller);
        item->setData(MemberIDRole, id);
        item->setData(DetailRole, detail);
        item->setData(ImageRole, image);
        item->setToolTip(detail);
        const QImage logo = logos.Bitmap(image);
        if (!logo.isNull())
            item->setIcon(QIcon(QPixmap::fromImage(logo)));
    };
    // Always the first row, even if the list file is absent or unreadable. The id "0" marks it as
    // no company; lvSelectInstallerItemClick tests for exactly that text, so a section of the file
    // must not bear that name.
    add(SelfInstallText(), QStringLiteral("0"), QString(), 0);

    const QString file = InstallerListFile();
    const QFileInfo fi(file);
    // A missing file is no error and is not logged; the list then has just the first row.
    if (fi.exists()) {
        // A list that is not a text file (cut off by a failed download,
        // something else under its name) adds nothing and is left as it is.
        QString why;
        QByteArray raw;
        QFile f(file);
        // The first test that fails gives the reason. The size is tested before the file is
        // opened, so an oversized file is never read into memory, and the content is looked at
        // only after a successful read-only open.
        if (fi.isDir())
            why = QStringLiteral("is a folder");
        else if (fi.size() > kMaxListBytes)
            why = QStringLiteral("%1 bytes, too large for an installer list").arg(fi.size());
        else if (!f.open(QIODevice::ReadOnly))
            why = f.errorString();
        else if (raw = f.readAll(); !trv::settings::LooksLikeText(raw))
            why = QStringLiteral("not text");
        if (!why.isEmpty()) {
            trv::logError(page.Where(QStringLiteral("FillInstallerList")),
                          QStringLiteral("EIniFileException: %1 cannot be read as an installer list: %2").arg(file, why));
        } else {
            const trv::IniFile ini(file);
            // The section name becomes the item's id and also finds its logo, so it is the key for
            // reading the same section again on a click.
            for (const QString &section : ini.readSections())
                add(ini.readString(section, QStringLiteral("&N")), section,
                    ini.readString(section, QStringLiteral("&A")) + QStringLiteral(", ")
                        + ini.readString(section, QStringLiteral("&G")),
                    ZavPictures::instance().FindInstallerBitmap(section));
        }
    }
    TSplashScreen::Hide();
}

// Swaps picture and button for the list; choosing a row swaps them back. The file is read at each
// press, so a newer list is picked up without a restart.
void TframeDosGeg::btnFindInstallerClick()
{
    imgInstaller->hide();
    btnFindInstaller->hide();
    FillInstallerList();
    lvSelectInstaller->show();
}

// Throws when the logo is absent or cannot be encoded. The caller's image is set only at the very
// end, so it is never changed without matching bytes. The result is PNG whatever the logo was
// loaded from.
QByteArray TframeDosGeg::installerLogo(const QString &section, QImage *logo)
{
    const TImageList &logos = ZavPictures::instance().ilInstallers;
    const int i = logos.IndexOfNoCase(section);
    if (i < 0)
        throw trv::Error(QStringLiteral("EImageListError"), QStringLiteral("no installer logo named %1").arg(section));
    const QImage img = logos.Bitmap(i);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (img.isNull() || !buffer.open(QIODevice::WriteOnly) || !img.save(&buffer, "PNG"))
        throw trv::Error(QStringLiteral("EInvalidGraphic"), QStringLiteral("the logo %1 cannot be stored").arg(section));
    *logo = img;
    return bytes;
}

void TframeDosGeg::setInstallerButton(bool visible)
{
    if (TMainNavigation *nav = TMainNavigation::Instance()) {
        // Called before the button is used, as the button is then taken without a null check.
        nav->BuildMainArea();
        nav->btnInstallerDetails->setVisible(visible);
    }
}

// Fills the installer's edits, stores them with the logo and brings the picture and button back.
// The client's edits are not stored here: what was typed there stays marked as unsaved.
void TframeDosGeg::lvSelectInstallerItemClick(QListWidgetItem *item)
{
    if (!item)
        return;
    const QString id = item->data(MemberIDRole).toString();
    const bool company = id != QLatin1String("0");
    if (company) {
        // The details are read from the file again, since the list items carry only the id, the
        // short detail text and the image number.
        const trv::IniFile ini(InstallerListFile());
        const std::pair<const char *, QLineEdit *> keys[] = {
            {"&N", instnaambox}, {"&A", inststraatbox}, {"&H", instnrbox},     {"&P", instpcbox},
            {"&G", instgemeentebox}, {"&T", insttelefoonbox}, {"&E", instemailbox}};
        for (const auto &[key, e] : keys)
            e->setText(ini.readString(id, QLatin1String(key)));
        setInstallerButton(true);
    } else {
        // The mobile number stays the client's own.
        instnaambox->setText(naambox->text());
        // Copies what stands in the client's edits now, saved or not.
        inststraatbox->setText(straatbox->text());
        instnrbox->setText(nrbox->text());
        instpcbox->setText(pcbox->text());
        instgemeentebox->setText(gemeentebox->text());
        insttelefoonbox->setText(telefoonbox->text());
        instemailbox->setText(emailbox->text());
        setInstallerButton(false);
    }
    QImage logo;
    QByteArray stored;
    if (company) {
        // A missing logo must not stop the choice: the texts are still stored, only without a
        // picture.
        try {
            stored = installerLogo(id, &logo);
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("TDosgeg InstallerBitmapByName"), e);
            // Picture and bytes are emptied together, so the screen and the row agree that there
            // is no logo.
            logo = QImage();
            stored.clear();
        }
    }
    trv::DataSet *p = DataModuleKVS ? DataModuleKVS->cdsProjS : nullptr;
    // Kept in a variable because begin and end of the loop must belong to the same vector; each
    // call of rowEdits returns a new one.
    const auto edits = rowEdits();
    if (page.Edit(p, QStringLiteral("lvSelectInstallerItemClick"), [&] {
            // Of the sixteen entries the last seven are at 9 to 15, INAAM to IEMAIL.
            for (auto it = edits.end() - 7; it != edits.end(); ++it)
                p->fieldByName(QLatin1String(it->first)).setAsString(it->second->text());
            // Clearing the column removes the logo of the previous installer; ActivateTheForm then
            // finds no bytes and shows the placeholder.
            if (stored.isEmpty())
                p->fieldByName(QStringLiteral("IIMAGE")).clear();
            else
                p->fieldByName(QStringLiteral("IIMAGE")).setAsBytes(stored);
        }))
        TProjectIniSettings::FollowProjectRow(*p);
    // Runs whether or not the row could be stored, so the picture matches the texts now in the
    // edits.
    if (logo.isNull())
        showPlaceholder();
    else
        showLogo(logo);
    lvSelectInstaller->hide();
    btnFindInstaller->show();
    imgInstaller->show();
}
