/*
 * Shows a window with a fixed table of module types on the left and a picture panel with a clock
 * on the right. The constructor builds the widgets and wires the signals but leaves the list
 * empty; showEvent calls FormShow, which fills it from Items(). Each row carries its picture name
 * under Qt::UserRole, and lvMembersItemClick reads that name back from the current row to draw the
 * large picture. The clock runs apart from the list: a one-second timer calls tiNowTimer, which
 * rewrites the three labels.
 */
#include "shell/uHardwareVersions.h"

#include "data/TRV_Pictures.h"
#include "platform/core/Clock.h"
#include "platform/core/Prompt.h"
#include "platform/ui/EscapeCloses.h"
#include "platform/ui/NamedWidgets.h"
#include "platform/ui/TwoLineItemDelegate.h"
#include "shell/uMainform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPixmap>
#include <QVBoxLayout>

THardwareVersions::THardwareVersions(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HardwareVersions"));
    setWindowTitle(QStringLiteral("HardwareVersions"));
    trv::ui::closeOnEscape(this);
    resize(760, 560);
    auto *lay = new QHBoxLayout(this);
    lvMembers = trv::ui::named<QListWidget>(this, QStringLiteral("lvMembers"));
    // A view does not take ownership of its delegate, so the list is passed as parent to have the
    // delegate deleted with it.
    lvMembers->setItemDelegate(new trv::ui::TwoLineItemDelegate(46, lvMembers));
    lvMembers->setIconSize(QSize(40, 40));
    lay->addWidget(lvMembers, 1);

    auto *side = trv::ui::named<QWidget>(this, QStringLiteral("recSide"));
    side->setFixedWidth(230);
    auto *sideLay = new QVBoxLayout(side);
    Image1 = trv::ui::label(side, QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    const TImageList &logo = ZavPictures::instance().ilLogo;
    // With no logo in the list the label stays blank. Otherwise the picture is fitted inside 200 x
    // 80 without distortion: an 800 x 160 logo becomes 200 x 40.
    if (logo.Count() > 0)
        Image1->setPixmap(QPixmap::fromImage(logo.Bitmap(0)).scaled(200, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    lblDay = trv::ui::label(side, QStringLiteral("lblDay"));
    lblDate = trv::ui::label(side, QStringLiteral("lblDate"));
    lblTime = trv::ui::label(side, QStringLiteral("lblTime"));
    for (QLabel *l : {lblDay, lblDate, lblTime}) {
        l->setAlignment(Qt::AlignCenter);
        QFont f = l->font();
        f.setPointSize(f.pointSize() + 4);
        l->setFont(f);
    }
    Glyph1 = trv::ui::label(side, QStringLiteral("Glyph1"));
    Glyph1->setAlignment(Qt::AlignCenter);
    Glyph1->setMinimumHeight(160);
    sideLay->addWidget(Image1);
    sideLay->addWidget(lblDay);
    sideLay->addWidget(lblDate);
    sideLay->addWidget(lblTime);
    sideLay->addWidget(Glyph1, 1);
    lay->addWidget(side);

    // Both signals are needed. currentRowChanged covers the keyboard and the clearing of the list,
    // itemClicked covers a click on the row that is current already. A click on another row runs
    // the handler twice with the same result, because it works from the current row alone.
    connect(lvMembers, &QListWidget::currentRowChanged, this, [this] { lvMembersItemClick(); });
    connect(lvMembers, &QListWidget::itemClicked, this, [this] { lvMembersItemClick(); });

    tiNow = new trv::Timer(this);
    tiNow->setInterval(1000);
    tiNow->onTimeout = [this] { tiNowTimer(); };
    tiNow->start();
    // Fills the labels at once; without this call they would stay empty until the first timeout, a
    // second later.
    tiNowTimer();
}

const std::vector<THardwareVersions::Item> &THardwareVersions::Items()
{
    // Field order is text, factory address, version, picture name. The address is text because one
    // row holds the range "46-47", and it is no unique key: SWC and GLW1K both have "1". ShownText
    // relies on the " - " between code and description. The table is built on the first call and
    // then shared, so the returned reference stays valid.
    static const std::vector<Item> items{
        {QStringLiteral("SWC - Relaismodule 1 Wisselcontact"), QStringLiteral("1"), QStringLiteral("SWC_4"), QStringLiteral("SWC")},
        {QStringLiteral("SWQ - Relaismodule sturing"), QStringLiteral("51"), QStringLiteral("SWQ_126"), QStringLiteral("SWQ")},
        {QStringLiteral("GLW1K - Dimmodule 1 Kanaal"), QStringLiteral("1"), QStringLiteral("GLW1K_16"), QStringLiteral("GLW1K")},
        {QStringLiteral("PQN - Ingangsmodule"), QStringLiteral("2"), QStringLiteral("PQN_24"), QStringLiteral("PQN")},
        {QStringLiteral("MVD - Bewegings Detector"), QStringLiteral("3"), QStringLiteral("MVD_32"), QStringLiteral("MVD")},
        {QStringLiteral("HQI - Touchscreen display"), QStringLiteral("200"), QStringLiteral("HQI_131"), QStringLiteral("HQI")},
        {QStringLiteral("AKQ - Klavier voor toegangscontrole"), QStringLiteral("4"), QStringLiteral("AKQ_42"), QStringLiteral("AKQ")},
        {QStringLiteral("QTH - Temperatuur Sensor"), QStringLiteral("5"), QStringLiteral("QTH_52"), QStringLiteral("QTH")},
        {QStringLiteral("QPT - Display Thermostaat"), QStringLiteral("6"), QStringLiteral("QPT_61"), QStringLiteral("QPT")},
        {QStringLiteral("QPM - Display Muziek"), QStringLiteral("7"), QStringLiteral("QPM_71"), QStringLiteral("QPM")},
        {QStringLiteral("XKP - Fasttel Codeklavier"), QStringLiteral("13"), QStringLiteral("XKP_42"), QStringLiteral("XKP")},
        {QStringLiteral("PHQ - Lichtsensor"), QStringLiteral("9"), QStringLiteral("PHQ_93"), QStringLiteral("PHQ")},
        {QStringLiteral("RTC - RealTime Klok"), QStringLiteral("8"), QStringLiteral("RTC_83"), QStringLiteral("RTC")},
        {QStringLiteral("ANQ - WindSensor"), QStringLiteral("11"), QStringLiteral("ANQ_112"), QStringLiteral("ANQ")},
        {QStringLiteral("QNV - Nuvo Multiroom"), QStringLiteral("15"), QStringLiteral("QNV_151"), QStringLiteral("QNV")},
        {QStringLiteral("QAX - ArtSound 8.8 Multiroom"), QStringLiteral("35"), QStringLiteral("QAX_171"), QStringLiteral("QAX")},
        {QStringLiteral("CJ8 - Bel Module 8 tonen"), QStringLiteral("14"), QStringLiteral("CJ8_101"), QStringLiteral("CJ8")},
        {QStringLiteral("QSX - Status module"), QStringLiteral("50"), QStringLiteral("QSX_121"), QStringLiteral("QSX")},
        {QStringLiteral("VSN - Externe Spannings Detectie Module"), QStringLiteral("44"), QStringLiteral("VSN_191"), QStringLiteral("VSN")},
        {QStringLiteral("DMX - RGB Sturings Module"), QStringLiteral("45"), QStringLiteral("DMX_200"), QStringLiteral("DMX")},
        {QStringLiteral("PB6X6L - Ingangsmodule voor Niko drukknoppen + 24VLeds"), QStringLiteral("46-47"), QStringLiteral("PB6X6L_24"), QStringLiteral("PB6X6L")},
        {QStringLiteral("QAD - Audac Multi-zone audio matrix systeem"), QStringLiteral("48"), QStringLiteral("QAD_161"), QStringLiteral("QAD")},
        {QStringLiteral("QAJ24 - ArtSound 2.4 Multiroom"), QStringLiteral("49"), QStringLiteral("QAJ24_181"), QStringLiteral("QAJ24")},
        {QStringLiteral("OPT4 - Ingangsmodule 4 Opto Modulair"), QStringLiteral("2"), QStringLiteral("PQN_24"), QStringLiteral("OPT4")},
    };
    return items;
}

QString THardwareVersions::DetailText(const Item &item)
{
    // The template goes through promptText before the values are filled in, so the text looked up
    // is the same for each module. Both values are inserted in one arg call, which keeps a "%2"
    // inside the first value from being replaced.
    return trv::promptText(QStringLiteral("Fabrieksadres: %1,  Huidige versie: %2")).arg(item.factoryAddress, item.version);
}

QString THardwareVersions::ShownText(const Item &item)
{
    const QString separator = QStringLiteral(" - ");
    // Splits at the first " - ". For "QSX - Status module" it is found at 3, so the first 6
    // characters "QSX - " are kept and "Status module" goes through promptText. A hyphen without
    // spaces, as in "Multi-zone", does not count. Text without the separator is passed on whole.
    const qsizetype at = item.text.indexOf(separator);
    if (at < 0)
        return trv::promptText(item.text);
    return item.text.left(at + separator.size()) + trv::promptText(item.text.mid(at + separator.size()));
}

QString THardwareVersions::DutchDayName(int dayOfWeek)
{
    static const QStringList names{QStringLiteral("Maandag"),   QStringLiteral("Dinsdag"), QStringLiteral("Woensdag"),
                                   QStringLiteral("Donderdag"), QStringLiteral("Vrijdag"), QStringLiteral("Zaterdag"),
                                   QStringLiteral("Zondag")};
    // Day 3 reads index 2, "Woensdag". value() yields an empty string for an index outside the
    // list, so day 0, which QDate gives for an invalid date, produces no name.
    return names.value(dayOfWeek - 1);
}

void THardwareVersions::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    FormShow();
}

// Rebuilds every row on each show event, so a selection made earlier is lost.
void THardwareVersions::FormShow()
{
    TMainform::TakeStyle(this);
    const TImageList &modules = ZavPictures::instance().ilModules;
    // Painting is held back while the rows are replaced. It has to be switched on again at the
    // end, so an early return between the two calls would leave the list frozen.
    lvMembers->setUpdatesEnabled(false);
    // Clearing also removes the current row, which fires currentRowChanged and so empties Glyph1
    // through lvMembersItemClick.
    lvMembers->clear();
    for (const Item &it : Items()) {
        // Passing the list to the constructor appends the row and makes the list its owner.
        auto *row = new QListWidgetItem(ShownText(it), lvMembers);
        row->setData(trv::ui::TwoLineItemDelegate::DetailRole, DetailText(it));
        row->setData(Qt::UserRole, it.picture);
        // The picture name is first turned into an index and then into an image. A null image
        // leaves the row without an icon, but the row is still listed.
        const QImage img = modules.Bitmap(ZavPictures::instance().FindModuleBitmap(it.picture));
        if (!img.isNull())
            row->setIcon(QIcon(QPixmap::fromImage(img)));
    }
    lvMembers->setUpdatesEnabled(true);
}

void THardwareVersions::lvMembersItemClick()
{
    QListWidgetItem *it = lvMembers->currentItem();
    // There is no current row after the list has been cleared; the old picture must go with it.
    if (!it) {
        Glyph1->clear();
        return;
    }
    const QString picture = it->data(Qt::UserRole).toString();
    const ZavPictures &pics = ZavPictures::instance();
    const QImage img = pics.ilModules.Bitmap(pics.FindModuleBitmap(picture));
    Glyph1->setProperty("pictureName", pics.ilModules.Name(pics.FindModuleBitmap(picture)));
    if (img.isNull())
        Glyph1->clear();
    else
        Glyph1->setPixmap(QPixmap::fromImage(img).scaled(150, 150, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void THardwareVersions::tiNowTimer()
{
    // The clock is read once for all three labels. Separate readings around midnight could pair
    // one day's name with the next day's date.
    const QDateTime now = trv::clock().now();
    lblDay->setText(DutchDayName(now.date().dayOfWeek()));
    // In these formats "MM" is the month and "mm" the minutes, so swapping the case would show the
    // wrong number without any error.
    lblDate->setText(now.date().toString(QStringLiteral("dd/MM/yyyy")));
    lblTime->setText(now.time().toString(QStringLiteral("hh:mm:ss")));
}
