/*
 * Fetches one directory level at a time from the address in edFindURL, has radio::ReadLevel parse
 * it and turns each entry into a list item that carries its named values in ValuesRole. A click on
 * a link item puts a new address in edFindURL and loads again; a click on an audio item fills
 * TheGuide and TheName and tells the owner. SelectionLevel is the trail that Back walks in
 * reverse. Two context objects, m_levelLoad and m_pictureLoad, mark what is still loading, and
 * deleting one drops its answers. The constructor only builds widgets; CreateTheFrame starts the
 * first load.
 */
#include "integrations/sonos/frRadioTime.h"

#include "data/EndpointSettings.h"
#include "data/TRV_Pictures.h"
#include "data/uHelpFiles.h"
#include "integrations/sonos/DirectoryOutlines.h"
#include "platform/log/Log.h"
#include "platform/net/HttpGet.h"
#include "platform/ui/NamedWidgets.h"
#include "platform/ui/TwoLineItemDelegate.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using trv::ui::button;
using trv::ui::label;
using trv::ui::named;

namespace {

const QString kRadioTimeClass = QStringLiteral("TfRadioTime");
constexpr int kItemHeight = 44;
constexpr int kPictureSide = 36;

// Builds the source name of a log entry, such as "TfRadioTime.LoadPicture".
QString where(const char *method)
{
    return kRadioTimeClass + QLatin1Char('.') + QLatin1String(method);
}

// The note symbol of the icon set, or a drawn one when the set lacks it.
QImage notePicture()
{
    ZavPictures &p = ZavPictures::instance();
    const int i = p.ilIcns.IndexOfExact(QStringLiteral("Music"));
    // Finding the name is not enough: an entry with a null bitmap falls through to the drawn
    // symbol as well.
    if (i >= 0 && !p.ilIcns.Bitmap(i).isNull())
        return p.ilIcns.Bitmap(i);
    QImage img(kPictureSide, kPictureSide, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared before anything is painted on it.
    img.fill(Qt::transparent);
    QPainter painter(&img);
    QFont f = painter.font();
    // 36 - 6 gives a 30 pixel font, which leaves some room around the note inside the 36 pixel
    // square.
    f.setPixelSize(kPictureSide - 6);
    painter.setFont(f);
    painter.drawText(img.rect(), Qt::AlignCenter, QString(QChar(0x266B)));
    return img;
}

} // namespace

TfRadioTime::TfRadioTime(QWidget *owner) : QWidget(owner)
{
    setObjectName(kRadioTimeClass);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);

    auto *bar = new QHBoxLayout;
    btnBack = button(this, QStringLiteral("btnBack"), QStringLiteral("Back"),
                     QStringLiteral("Een stap terug in de navigatie"));
    // There is no history yet; from here on EnableBack decides.
    btnBack->setEnabled(false);
    btnReset = button(this, QStringLiteral("btnReset"), QStringLiteral("Reset"), QStringLiteral("Herbegin de navigatie"));
    btnMore = button(this, QStringLiteral("btnMore"), QStringLiteral("Meer..."),
                     QStringLiteral("Fa naar het scherm met de zenderidentificatie"));
    connect(btnBack, &QPushButton::clicked, this, [this] { btnBackClick(); });
    connect(btnReset, &QPushButton::clicked, this, [this] { Reset(); });
    connect(btnMore, &QPushButton::clicked, this, [this] { btnMoreClick(); });
    bar->addWidget(btnBack);
    bar->addWidget(btnReset);
    bar->addStretch();
    bar->addWidget(btnMore);
    l->addLayout(bar);

    edFindURL = trv::ui::lineEdit(this, QStringLiteral("edFindURL"));
    l->addWidget(edFindURL);
    imgSelect = label(this, QStringLiteral("imgSelect"));
    // Set before any level is loaded, because the waiting panel's logo and AddEntry both use this
    // picture.
    m_defaultPicture = notePicture();
    imgSelect->setPixmap(QPixmap::fromImage(m_defaultPicture));
    l->addWidget(imgSelect);

    // The main area: what the waiting panel keeps the installer from using.
    rectMain = named<QWidget>(this, QStringLiteral("rectMain"));
    // The search box and the list share this parent, so disabling rectMain locks both at once. The
    // buttons stand outside it: LoadTheDirectory disables Back itself, while Reset stays usable
    // during a load.
    auto *ml = new QVBoxLayout(rectMain);
    ml->setContentsMargins(0, 0, 0, 0);
    ml->setSpacing(2);
    edSearch = trv::ui::lineEdit(rectMain, QStringLiteral("edSearch"));
    edSearch->setPlaceholderText(QStringLiteral("Zoeken"));
    edSearch->setClearButtonEnabled(true);
    // The clear button also raises textChanged, with an empty text, and that shows all rows again.
    connect(edSearch, &QLineEdit::textChanged, this, [this](const QString &t) { FilterTheList(t); });
    ml->addWidget(edSearch);
    lvSelection = named<QListWidget>(rectMain, QStringLiteral("lvSelection"));
    // The list does not take ownership of a delegate set on it, so the delegate gets the list as
    // its parent.
    auto *d = new trv::ui::TwoLineItemDelegate(kItemHeight, lvSelection);
    d->setIconSide(kPictureSide);
    lvSelection->setItemDelegate(d);
    // Lets the view assume one size for all rows instead of measuring each; this holds only while
    // the delegate gives them equal heights.
    lvSelection->setUniformItemSizes(true);
    lvSelection->setIconSize(QSize(kPictureSide, kPictureSide));
    lvSelection->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(lvSelection, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { lvSelectionItemClick(item); });
    ml->addWidget(lvSelection, 1);
    l->addWidget(rectMain, 1);

    // The waiting panel floats over the frame's centre.
    rectWaiting = named<QFrame>(this, QStringLiteral("rectWaiting"));
    rectWaiting->setStyleSheet(QStringLiteral("QFrame#rectWaiting { background: rgba(0, 0, 0, 150); border-radius: 10px; }"
                                              " QLabel { color: white; }"));
    rectWaiting->setFixedSize(200, 120);
    auto *wl = new QVBoxLayout(rectWaiting);
    auto *logo = label(rectWaiting, QStringLiteral("imgWaiting"));
    logo->setAlignment(Qt::AlignCenter);
    logo->setPixmap(QPixmap::fromImage(m_defaultPicture));
    auto *spinner = named<QProgressBar>(rectWaiting, QStringLiteral("aniWaiting"));
    // A range of 0 to 0 makes the bar a busy indicator without a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedHeight(8);
    lblWaiting = label(rectWaiting, QStringLiteral("lblWaiting"), QStringLiteral("Een ogenblik..."));
    lblWaiting->setAlignment(Qt::AlignCenter);
    wl->addWidget(logo);
    wl->addWidget(spinner);
    wl->addWidget(lblWaiting);
    rectWaiting->hide();
}

TfRadioTime::~TfRadioTime()
{
    // The loads go before the frame's widgets, so no answer reaches them.
    delete m_levelLoad;
    // Either pointer may be null here, since QPointer clears itself when its object dies; deleting
    // null does nothing.
    delete m_pictureLoad;
}

// To be called once the frame is built. The waiting panel is hidden before Reset, not after it,
// because Reset starts a load that shows the panel again.
void TfRadioTime::CreateTheFrame()
{
    SelectionLevel.clear();
    imgSelect->hide();
    edFindURL->hide();
    ShowWaiting(false);
    Reset();
}

void TfRadioTime::Reset()
{
    // The address must stand in the field before LoadTheDirectory, which takes its URL from there.
    edFindURL->setText(RadioDirectoryEndpoints::current().root.toString());
    SelectionLevel.clear();
    LoadTheDirectory();
    // Sent as soon as the request is started, not when the new list has arrived.
    Notify(false);
}

void TfRadioTime::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // Centres the panel: a frame 300 wide puts the 200 wide panel at x = 50.
    rectWaiting->move((width() - rectWaiting->width()) / 2, (height() - rectWaiting->height()) / 2);
}

void TfRadioTime::ShowWaiting(bool on)
{
    if (on) {
        rectWaiting->move((width() - rectWaiting->width()) / 2, (height() - rectWaiting->height()) / 2);
        // The panel overlaps its sibling rectMain, so it must be on top of the stacking order to
        // be seen.
        rectWaiting->raise();
    }
    rectWaiting->setVisible(on);
}

// ---- a level --------------------------------------------------------------------

void TfRadioTime::LoadTheDirectory()
{
    // A newer level drops the older load and its pictures.
    delete m_levelLoad;
    // Both old contexts go before the new request starts. A late level answer would otherwise
    // overwrite the newer list, and a late picture would land on a row that now holds another
    // entry.
    delete m_pictureLoad;
    ShowWaiting(true);
    // The old entries stay visible until the answer comes, but cannot be clicked meanwhile.
    // EndLoad enables the area again after success and failure alike.
    rectMain->setEnabled(false);
    btnBack->setEnabled(false);
    // The context is also a child of the frame. The callback may use the raw pointer because it
    // runs only while this object exists.
    auto *load = new QObject(this);
    m_levelLoad = load;
    const QUrl url(edFindURL->text());
    trv::net::httpGet(url, RadioDirectoryEndpoints::current().timeoutMs, load,
                      [this, load](const trv::net::HttpResult &r) {
                          // A failed request and an exception out of FillTheList end in the same
                          // handler, so the steps after it run in both cases and the frame does
                          // not stay locked.
                          try {
                              if (!r.ok)
                                  throw trv::Error(r.errorClass, r.error);
                              trv::logInfo(QString::fromUtf8(r.body));
                              FillTheList(r.body);
                          } catch (const std::exception &e) {
                              // A level that cannot be fetched shows an empty
                              // list; the installer can go back or start over.
                              trv::logException(where("LoadTheDirectory"), e);
                              lvSelection->clear();
                          }
                          // Deleted later because its own callback is still running. The pointer
                          // is cleared at once, and before EndLoad, since EnableBack keeps Back
                          // disabled while m_levelLoad is set.
                          load->deleteLater();
                          m_levelLoad.clear();
                          EndLoad();
                      });
}

void TfRadioTime::EndLoad()
{
    rectMain->setEnabled(true);
    ShowWaiting(false);
    EnableBack();
}

void TfRadioTime::FillTheList(const QByteArray &body)
{
    lvSelection->setUpdatesEnabled(false);
    // Turns painting back on however the function is left: at the end, by the early return or by
    // an exception.
    struct Updates {
        QWidget *w;
        ~Updates() { w->setUpdatesEnabled(true); }
    } updates{lvSelection};
    lvSelection->clear();
    // Read as UTF-8 whatever the document says; bytes that are no UTF-8
    // become replacement characters rather than stopping the reader.
    QString text = QString::fromUtf8(body);
    // A leading byte-order mark is dropped so that the parser starts at the document's own first
    // character.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const radio::TLevel level = radio::ReadLevel(text);
    // A parse error is only logged. The entries read before it are still listed, provided the
    // status is good.
    if (!level.error.isEmpty())
        trv::logError(where("FillTheList"),
                      QStringLiteral("EXmlError: %1 (%2 entries read before)").arg(level.error).arg(level.entries.size()));
    // The list was cleared above, so a bad status leaves it empty and starts no picture load.
    if (!level.statusOk)
        return;
    for (const radio::TOutline &o : level.entries) {
        trv::logInfo((o.audio ? QStringLiteral("Audio: ") : QStringLiteral("Link: ")) + o.attributeText);
        trv::logInfo(QStringLiteral("text: ") + o.text);
        for (const auto &v : o.values)
            trv::logInfo(v.first + QStringLiteral(": ") + v.second);
        AddEntry(o);
    }
    // New items start out visible, so a search text still in the box has to be applied to them
    // again.
    FilterTheList(edSearch->text());
    // The pictures follow once the list shows.
    m_pictureLoad = new QObject(this);
    // Needs the context made just above: LoadPicture returns at once when m_pictureLoad is null.
    LoadPicture(0);
}

// Makes one row with the default picture, which LoadPicture may replace later. Only audio entries
// get a detail line. When a name occurs twice among the values, the later one replaces the earlier
// in the map. The list owns the item once it is added.
void TfRadioTime::AddEntry(const radio::TOutline &o)
{
    auto *item = new QListWidgetItem(o.text);
    item->setIcon(QIcon(QPixmap::fromImage(m_defaultPicture)));
    if (o.audio)
        item->setData(trv::ui::TwoLineItemDelegate::DetailRole, o.subtext);
    QVariantMap values;
    for (const auto &v : o.values)
        values.insert(v.first, v.second);
    item->setData(ValuesRole, values);
    item->setData(OwnPictureRole, false);
    lvSelection->addItem(item);
}

// Fetches pictures one after another: the loop skips rows without one, sends a single request and
// returns, and the callback goes on with the next row. With a link in row 0, a station with an
// image in row 1 and one without in row 2, LoadPicture(0) requests row 1; its answer calls
// LoadPicture(2), which finds nothing more and ends the load.
void TfRadioTime::LoadPicture(int row)
{
    QObject *load = m_pictureLoad;
    if (!load)
        return;
    for (; row < lvSelection->count(); ++row) {
        const QVariantMap values = lvSelection->item(row)->data(ValuesRole).toMap();
        const QString image = values.value(QStringLiteral("image")).toString();
        if (values.value(QStringLiteral("type")).toString() != QLatin1String("audio") || image.isEmpty())
            continue;
        trv::logInfo(QStringLiteral("Zoeken naar: ") + image);
        trv::net::httpGet(QUrl(image), RadioDirectoryEndpoints::current().timeoutMs, load,
                          [this, row](const trv::net::HttpResult &r) {
                              QImage picture;
                              QListWidgetItem *item = lvSelection->item(row);
                              // Decoding is tried only when the request succeeded; either failure
                              // leads to the branch below, which tells them apart for the log.
                              if (r.ok && picture.loadFromData(r.body)) {
                                  if (item) {
                                      item->setIcon(QIcon(QPixmap::fromImage(picture)));
                                      item->setData(OwnPictureRole, true);
                                  }
                              } else {
                                  // The entry keeps the default picture.
                                  const QString why = r.ok ? QStringLiteral("EInvalidGraphic: no picture in the answer")
                                                           : r.errorClass + QStringLiteral(": ") + r.error;
                                  trv::logError(where("LoadPicture"),
                                                QStringLiteral("Fout bij het laden van het plaatje: ") + why);
                              }
                              // Runs after a failure too, so one bad picture does not stop the
                              // rest.
                              LoadPicture(row + 1);
                          });
        return;
    }
    // Every picture is in.
    load->deleteLater();
    m_pictureLoad.clear();
}

// ---- choosing -------------------------------------------------------------------

void TfRadioTime::lvSelectionItemClick(QListWidgetItem *item)
{
    if (!item)
        return;
    // The address is stored for a station as well, although the level then stays the same. The
    // history can therefore end in the address shown, which EnableBack and btnBackClick both allow
    // for.
    SelectionLevel.append(edFindURL->text());
    trv::logInfo(QStringLiteral("SelectionLevel: ") + SelectionLevel.join(QStringLiteral(", ")));
    EnableBack();
    const QVariantMap values = item->data(ValuesRole).toMap();
    const QString type = values.value(QStringLiteral("type")).toString().toLower();
    if (type == QLatin1String("audio")) {
        // "s24939" names station 24939.
        TheGuide = values.value(QStringLiteral("guide_id")).toString().mid(1);
        TheName = item->text();
        // Comes after TheGuide and TheName are set, because the owner reads them when it is told.
        Notify(true);
    } else if (type == QLatin1String("link")) {
        edFindURL->setText(values.value(QStringLiteral("URL")).toString());
        LoadTheDirectory();
        Notify(false);
    }
}

void TfRadioTime::btnBackClick()
{
    // The last address of the history that is not the one shown; the
    // history ends before it.
    const QString shown = edFindURL->text();
    // Example: a link on level A leads to B and a station is clicked there, so the history is A,
    // B. Back takes off B, which is the level shown, then takes off A and loads it; the history is
    // then empty.
    while (!SelectionLevel.isEmpty()) {
        const QString last = SelectionLevel.takeLast();
        if (last == shown)
            continue;
        edFindURL->setText(last);
        LoadTheDirectory();
        Notify(false);
        return;
    }
    EnableBack();
}

void TfRadioTime::EnableBack()
{
    const QString shown = edFindURL->text();
    bool back = false;
    // Applies the same test as btnBackClick: Back is offered only if at least one stored address
    // differs from the one shown.
    for (const QString &a : SelectionLevel)
        back = back || a != shown;
    btnBack->setEnabled(back && !m_levelLoad);
}

void TfRadioTime::btnMoreClick()
{
    THelpFiles::ShowSite(RadioDirectoryEndpoints::current().searchPage.toString());
}

// Rows are hidden, not removed, so the row numbers LoadPicture works with stay valid. Only the
// title is searched, ignoring case; a text of spaces alone shows everything.
void TfRadioTime::FilterTheList(const QString &typed)
{
    const QString t = typed.trimmed();
    for (int i = 0; i < lvSelection->count(); ++i) {
        QListWidgetItem *item = lvSelection->item(i);
        item->setHidden(!t.isEmpty() && !item->text().contains(t, Qt::CaseInsensitive));
    }
}

void TfRadioTime::Notify(bool chosen)
{
    // Calling an empty std::function throws std::bad_function_call.
    if (OnSelectionChanged)
        OnSelectionChanged(chosen);
}
