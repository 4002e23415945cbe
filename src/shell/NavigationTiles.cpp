#include "shell/NavigationTiles.h"

#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_Pictures.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"
#include "platform/ui/ElideLabel.h"
#include "shell/ScreenTranslator.h"

#include <QEnterEvent>
#include <QResizeEvent>
#include <functional>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLayoutItem>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

QStringList list(std::initializer_list<const char *> l)
{
    QStringList r;
    for (const char *s : l)
        r << QString::fromUtf8(s);
    return r;
}

TNavTileDef tile(const char *name, const char *desc, const char *pic, std::initializer_list<const char *> pats)
{
    return TNavTileDef{QString::fromUtf8(name), QString::fromUtf8(desc), QString::fromUtf8(pic), list(pats)};
}

// A group's picture as large as the room its tile's layout leaves it, the
// square's side followed whenever that room changes (a translated name on
// two lines, a count on two lines): never larger than the room, so never
// cut at its edges.
class TTilePicture : public QLabel {
public:
    TTilePicture(QWidget *parent, const QString &name, std::function<QPixmap(int side)> picture)
        : QLabel(parent), m_picture(std::move(picture))
    {
        setObjectName(name);
        setAlignment(Qt::AlignCenter);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setStyleSheet(QStringLiteral("background: transparent; border: none;"));
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    }

    // The side the tile's measures give before its layout places it (a
    // tile drawn while its page is hidden shows its picture all the same).
    void fit(int side)
    {
        if (side >= 8 && side != m_side) {
            m_side = side;
            setPixmap(m_picture(side));
        }
    }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QLabel::resizeEvent(e);
        const QRect room = contentsRect();
        fit(std::min(room.width(), room.height()));
    }

private:
    std::function<QPixmap(int)> m_picture;
    int m_side = 0;
};

constexpr int kPerRow = 4;
constexpr int kGap = 8;
constexpr int kStripWidth = 60;
// The least height of a tile of the strip, the window made as low as it goes.
constexpr int kStripTileLeast = 16;

} // namespace

const std::vector<TNavTileDef> &NavigationTileTable()
{
    static const std::vector<TNavTileDef> t = {
        tile("Uitgangen - Contacten", "SWC, SWQ, RFJ, PW2, PW4, relaiskaarten", "SWCs",
             {"SWC*", "SWQ*", "PW2*", "PW4*", "RFJ*", "P_1*", "P_2*"}),
        tile("Uitgangen - Dimmers", "Dimmers, DMX", "GLW1Ks", {"GLW1K*", "RGBW*", "RGBW_DMX*", "DMX*", "ana_*"}),
        tile("Klokken", "RTC", "RTCs", {"RTC*"}),
        tile("Status modules", "QSX", "QSXs", {"QSX*"}),
        tile("Ingangen", "PQN, ingangsmodules", "PQNs", {"PQN*", "OPT4*", "PB6X6L*", "in_*"}),
        tile("Bewegingsmelders", "MVD, VSN", "MVDs", {"MVD*", "VSN*"}),
        tile("Bel modules", "Bel modules", "CJ8s", {"CJ8*"}),
        tile("Sensoren", "PHQ, ANQ, AN10V", "Sensors", {"PHQ*", "ANQ*", "HGQ*", "AN10V*"}),
        tile("Thermostaten", "QTH, HCQ, HVQ", "QTHs", {"QTH*", "HCQ*", "HVQ*"}),
        tile("Display's", "HQI, QPT, QPM", "HQIs", {"HQI*", "QPT*", "QPM*"}),
        tile("Toegangscontrole", "AQP, AKQ, XKP, EID", "AKQs", {"AKQ*", "AQP*", "XKP*", "EID*"}),
        tile("Audio", "Nuvo, ArtSound, Sonos", "Audios", {"QAX*", "QAJ24*", "QAD*", "QNV*", "NuVoP*", "SonosP*"}),
        tile("Infrarood modules", "IR_", "ir_s", {"ir_*"}),
    };
    return t;
}

QString NavigationTileFilter(const QStringList &patterns)
{
    QString f;
    for (int i = 0; i < patterns.size(); ++i) {
        // A quote in a pattern would end the value early.
        QString p = patterns[i];
        p.replace(QLatin1Char('\''), QStringLiteral("''"));
        f += (i == 0 ? QStringLiteral("Version='") : QStringLiteral("or Version='")) + p + QLatin1Char('\'');
    }
    return f;
}

QRect TTileGeometry::TileRect(int i) const
{
    const int c = i % kPerRow + 1;
    const int r = i / kPerRow + 1;
    return QRect((c - 1) * Width + 5 * c, (r - 1) * Height + 5 * r, Width, Height);
}

TTileGeometry ComputeTileGeometry(int count, int panelWidth, int panelHeight)
{
    TTileGeometry g;
    g.Count = count;
    if (count <= 0)
        return g;
    g.Width = std::max(0, (panelWidth - kPerRow * kGap) / kPerRow);
    g.Rows = (count + kPerRow - 1) / kPerRow;
    g.Height = std::max(0, std::min((panelHeight - g.Rows * kGap) / g.Rows, g.Width));
    g.NameFontSize = g.Width > 310 ? 24 : (g.Width <= 220 ? 12 : 18);
    return g;
}

// ------------------------------------------------------------------ one tile

TNavTile::TNavTile(int tagNr, const QColor &accent, QWidget *parent) : QFrame(parent), m_tag(tagNr), m_accent(accent)
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    paintFill();
}

void TNavTile::SetAccent(const QColor &accent)
{
    m_accent = accent;
    paintFill();
}

void TNavTile::paintFill()
{
    // Grey half-pixel line, rounded corners; the accent colour under the mouse.
    const QString fill = m_hover ? QStringLiteral("rgba(%1, %2, %3, %4)")
                                       .arg(m_accent.red())
                                       .arg(m_accent.green())
                                       .arg(m_accent.blue())
                                       .arg(m_accent.alpha())
                                 : QStringLiteral("transparent");
    setStyleSheet(QStringLiteral("TNavTile { border: 0.5px solid #808080; border-radius: 15px; background: %1; }")
                      .arg(fill));
}

void TNavTile::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && OnClick)
        OnClick(m_tag);
    QFrame::mouseReleaseEvent(e);
}

void TNavTile::enterEvent(QEnterEvent *e)
{
    m_hover = true;
    paintFill();
    QFrame::enterEvent(e);
}

void TNavTile::leaveEvent(QEvent *e)
{
    m_hover = false;
    paintFill();
    QFrame::leaveEvent(e);
}

// ------------------------------------------------------------------ the list

TNavigationTiles::TNavigationTiles(QWidget *tilePage, QWidget *strip, QObject *parent)
    : QObject(parent), m_page(tilePage), m_strip(strip), m_list(std::make_unique<trv::DataSet>(QStringLiteral("cdsNavigation")))
{
    m_list->setFieldDefs({trv::FieldDef::string(QStringLiteral("Filter"), 150),
                          trv::FieldDef::integer(QStringLiteral("Count")),
                          trv::FieldDef::string(QStringLiteral("Name"), 40),
                          trv::FieldDef::string(QStringLiteral("Description"), 100),
                          trv::FieldDef::integer(QStringLiteral("TagNr")),
                          trv::FieldDef::string(QStringLiteral("Picture"), 60)});
    if (m_strip) {
        m_strip->setObjectName(QStringLiteral("rectModuleSelection"));
        m_strip->setFixedWidth(kStripWidth);
        if (!m_strip->layout()) {
            auto *l = new QVBoxLayout(m_strip);
            l->setContentsMargins(0, 0, 0, 0);
            l->setSpacing(0);
        }
    }
    if (m_page)
        m_page->installEventFilter(this);
    // The counts and types on the tiles and the strip's hints are put
    // together of the table's texts: made again once the window is in
    // another language (the tiles were drawn before the language was
    // known, or in the one before a switch). Drawn again only when a text
    // differs.
    trv::shell::RecomposeAfterTranslation(this, [this](QWidget *window) {
        if (m_page && m_page->window() == window)
            SetNavigation();
    });
}

TNavigationTiles::~TNavigationTiles() = default;

std::vector<TNavTile *> TNavigationTiles::Tiles() const
{
    std::vector<TNavTile *> r;
    if (m_panel)
        for (TNavTile *t : m_panel->findChildren<TNavTile *>(QString(), Qt::FindDirectChildrenOnly))
            r.push_back(t);
    return r;
}

void TNavigationTiles::addTile(trv::DataSet &members, const TNavTileDef &t)
{
    m_list->append();
    m_list->fieldByName(QStringLiteral("Name")).setAsString(t.Name);
    m_list->fieldByName(QStringLiteral("Filter")).setAsString(members.filter());
    m_list->fieldByName(QStringLiteral("Count")).setAsInteger(members.recordCount());
    m_list->fieldByName(QStringLiteral("Description")).setAsString(t.Description);
    m_list->fieldByName(QStringLiteral("TagNr")).setAsInteger(m_list->recordCount());
    m_list->fieldByName(QStringLiteral("Picture")).setAsString(t.Picture);
    m_list->post();
}

void TNavigationTiles::UpdateNavigation()
{
    if (!m_list->active())
        m_list->createDataSet();
    m_list->emptyDataSet();
    try {
        // The members the shared table holds, through a cursor of their own
        // so the shared one keeps its place and filter; read anew through a
        // private instance only when the shared table is not open.
        std::unique_ptr<trv::DataSet> clone;
        std::unique_ptr<TDataModuleKVS> priv;
        trv::DataSet *members = nullptr;
        if (DataModuleKVS && DataModuleKVS->cdsMembers && DataModuleKVS->cdsMembers->active()) {
            clone = DataModuleKVS->cdsMembers->clone(true);
            members = clone.get();
        } else {
            priv = TDataModuleKVS::CreatePrivate();
            if (!priv)
                throw trv::Error(QStringLiteral("EAccessViolation"), QStringLiteral("no data module"));
            members = priv->cdsMembers;
            members->afterScroll = nullptr;
            members->onCalcFields = nullptr;
            members->open();
        }
        trv::DataSet &m = *members;
        m.setFiltered(true);
        for (const TNavTileDef &t : NavigationTileTable()) {
            if (!m.setFilter(NavigationTileFilter(t.Patterns)))
                throw trv::Error(QStringLiteral("EDatabaseError"), m.filterError());
            if (m.recordCount() > 0)
                addTile(m, t);
        }
    } catch (const std::exception &e) {
        // The tiles built so far stay.
        trv::logException(QStringLiteral("TMF_Navigation.UpdateNavigation"), e);
    }
    if (Hooks.FindLoops) {
        try {
            Hooks.FindLoops();
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("TMF_Navigation.UpdateNavigation/FindLoops"), e);
        }
    }
    SetNavigation();
    if (Hooks.UpdateToSync)
        Hooks.UpdateToSync();
}

void TNavigationTiles::SetModuleSelectionWidth(bool tilesShown)
{
    if (m_strip)
        m_strip->setFixedWidth(tilesShown ? 0 : kStripWidth);
}

QString TNavigationTiles::drawingInputs()
{
    const int stripH = m_strip ? m_strip->height() : 0;
    QStringList in{QString::number(m_page->width()), QString::number(m_page->height()), QString::number(stripH),
                   TheAccentColor.name(QColor::HexArgb), m_page->font().toString(),
                   trv::promptText(QStringLiteral("(%1st.) %2"))};
    m_list->first();
    while (!m_list->eof()) {
        const QString name = m_list->fieldByName(QStringLiteral("Name")).asString();
        const QString desc = m_list->fieldByName(QStringLiteral("Description")).asString();
        in << m_list->fieldByName(QStringLiteral("TagNr")).asString() << name << trv::promptText(name) << desc
           << trv::promptText(desc) << m_list->fieldByName(QStringLiteral("Picture")).asString()
           << m_list->fieldByName(QStringLiteral("Count")).asString();
        m_list->next();
    }
    return in.join(QChar(0x1F));
}

void TNavigationTiles::SetNavigation()
{
    if (!m_list->active() || !m_page || m_drawing)
        return;
    m_drawing = true;
    QString inputs;
    try {
        inputs = drawingInputs();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMF_Navigation.SetNavigation"), e);
    }
    if (!m_panel || inputs.isEmpty() || inputs != m_drawnFor) {
        // Drawn in part after a failure: drawn whole at the next call.
        m_drawnFor = drawTiles() ? inputs : QString();
    }
    m_drawing = false;
    if (Hooks.ShowDosGegBadge)
        Hooks.ShowDosGegBadge(!IsDosGegComplete(DataModuleKVS ? DataModuleKVS->cdsProjS : nullptr));
}

bool TNavigationTiles::drawTiles()
{
    try {
        // Old tiles go later: this may run inside a tile's own click. Until
        // then they wait hidden and without their names on the old panel, in
        // the same window: taken out of the window instead, each tile made
        // the window walk its whole focus chain (every control of every
        // editor opened so far) once more.
        QWidget *old = m_panel;
        if (old) {
            old->hide();
            old->setObjectName(QString());
            for (QWidget *w : old->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                w->setObjectName(QString());
            old->deleteLater();
        }
        auto retire = [old](QWidget *w) {
            w->hide();
            w->setObjectName(QString());
            if (old)
                w->setParent(old);
            else
                w->setParent(nullptr);
            w->deleteLater();
        };
        m_panel = new QWidget(m_page);
        m_panel->setObjectName(QStringLiteral("panNavigation"));
        m_panel->setGeometry(m_page->rect());
        m_panel->show();

        const int n = m_list->recordCount();
        m_geo = ComputeTileGeometry(n, m_panel->width(), m_panel->height());
        ZavPictures &pics = ZavPictures::instance();

        // The strip: emptied and filled again.
        if (m_strip)
            for (QWidget *w : m_strip->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                retire(w);
        if (m_strip && m_strip->layout())
            while (QLayoutItem *it = m_strip->layout()->takeAt(0))
                delete it;
        const int stripH = m_strip ? m_strip->height() : 0;

        m_list->first();
        int i = 0;
        while (!m_list->eof()) {
            const int tag = m_list->fieldByName(QStringLiteral("TagNr")).asInteger();
            const QString name = m_list->fieldByName(QStringLiteral("Name")).asString();
            const QString desc = m_list->fieldByName(QStringLiteral("Description")).asString();
            const QString pic = m_list->fieldByName(QStringLiteral("Picture")).asString();
            const int count = m_list->fieldByName(QStringLiteral("Count")).asInteger();

            auto *t = new TNavTile(tag, TheAccentColor, m_panel);
            t->setObjectName(QStringLiteral("tile") + QString::number(tag));
            t->setGeometry(m_geo.TileRect(i));
            t->OnClick = [this](int tg) { NavigationTileClick(tg); };
            auto *lay = new QVBoxLayout(t);
            lay->setContentsMargins(4, 4, 4, 4);

            // In the language of the screens, the type codes as they are.
            const QString countText = trv::promptText(QStringLiteral("(%1st.) %2")).arg(QString::number(count), trv::promptText(desc));
            auto *lblCount = new QLabel(t);
            lblCount->setObjectName(QStringLiteral("lblCount"));
            lblCount->setAlignment(Qt::AlignCenter);
            QFont cf = lblCount->font();
            // Eight points below the name, yet still readable on narrow tiles.
            cf.setPointSize(std::max(7, m_geo.NameFontSize - 8));
            lblCount->setFont(cf);
            // A long list of types takes a second line (the picture gives
            // way): every type the tile opens reads whole.
            const int textWidth = std::max(8, m_geo.Width - 8 - 2 * t->frameWidth());
            lblCount->setWordWrap(true);
            lblCount->setText(countText);
            lblCount->setAttribute(Qt::WA_TransparentForMouseEvents);

            // Measured and shown in the language of the screens: a longer
            // translation gets its own font size and lines.
            const QString shownName = trv::promptText(name);
            auto *lblName = new QLabel(shownName, t);
            lblName->setObjectName(QStringLiteral("lblName"));
            lblName->setAlignment(Qt::AlignCenter);
            // Two words on two lines rather than cut off on a narrow tile;
            // a word longer than the tile is wide ("Bewegingsmelders") gets
            // a smaller font instead of losing its ends.
            lblName->setWordWrap(true);
            QFont nf = lblName->font();
            nf.setBold(true);
            nf.setPointSize(m_geo.NameFontSize);
            const int nameRoom = std::max(8, m_geo.Width - 16);
            int longestWord = 0;
            for (const QString &word : shownName.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                longestWord = std::max(longestWord, QFontMetrics(nf).horizontalAdvance(word));
            while (nf.pointSize() > 7 && longestWord > nameRoom) {
                nf.setPointSize(nf.pointSize() - 1);
                longestWord = 0;
                for (const QString &word : shownName.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    longestWord = std::max(longestWord, QFontMetrics(nf).horizontalAdvance(word));
            }
            lblName->setFont(nf);
            // The name keeps the height its lines need; the picture takes
            // what the texts leave (and gives way first), also when the name
            // takes two lines.
            const int nameHeight = std::max(0, lblName->heightForWidth(m_geo.Width - 8 - 2 * t->frameWidth()));
            lblName->setMinimumHeight(nameHeight);
            lblCount->setMinimumHeight(std::max(QFontMetrics(cf).height(), lblCount->heightForWidth(textWidth)));
            const QImage image = pics.ilModGroups.Bitmap(pics.FindModuleGroupsBitmap(pic));
            auto *img = new TTilePicture(t, QStringLiteral("imgGroup"), [this, image](int side) {
                return image.isNull() ? QPixmap() : scaledPicture(image, side);
            });
            const int room = m_geo.Height - 8 - 2 * t->frameWidth() - 2 * std::max(0, lay->spacing())
                - lblCount->minimumHeight() - std::max(nameHeight, lblName->heightForWidth(nameRoom));
            img->fit(std::max(8, std::min(m_geo.Width - 16, room)));
            lblName->setAttribute(Qt::WA_TransparentForMouseEvents);
            for (QLabel *l : {lblCount, lblName})
                l->setStyleSheet(QStringLiteral("background: transparent; border: none;"));

            lay->addWidget(lblCount);
            lay->addWidget(img, 1);
            lay->addWidget(lblName);
            t->show();

            if (m_strip && n > 0) {
                auto *s = new TNavTile(tag, TheAccentColor, m_strip);
                s->setObjectName(QStringLiteral("strip") + QString::number(tag));
                s->setToolTip(trv::promptText(name) + QLatin1Char('-') + trv::promptText(desc));
                const int stripTile = std::max(1, (stripH - 4 * n) / n);
                // As high as the strip shares out, but never holding the
                // window at its height: the least size of the window stays
                // one, however high it was when the tiles were drawn.
                s->setMinimumHeight(std::min(stripTile, kStripTileLeast));
                s->setMaximumHeight(stripTile);
                s->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
                // The group's picture; its name and types are the hint (no
                // caption: in 52 pixels a group's name would read cut).
                auto *sl = new QVBoxLayout(s);
                sl->setContentsMargins(2, 2, 2, 2);
                sl->setSpacing(0);
                if (!image.isNull()) {
                    auto *si = new TTilePicture(s, QStringLiteral("imgStrip"),
                                                [this, image](int side) { return scaledPicture(image, side); });
                    si->fit(std::min(kStripWidth - 12, stripTile - 4));
                    sl->addWidget(si, 1);
                }
                s->OnClick = [this](int tg) { NavigationTileClick(tg); };
                static_cast<QVBoxLayout *>(m_strip->layout())->setContentsMargins(4, 0, 4, 0);
                static_cast<QVBoxLayout *>(m_strip->layout())->setSpacing(4);
                m_strip->layout()->addWidget(s);
            }
            ++i;
            m_list->next();
        }
        if (m_strip && m_strip->layout())
            static_cast<QVBoxLayout *>(m_strip->layout())->addStretch();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMF_Navigation.SetNavigation"), e);
        return false;
    }
    return true;
}

QPixmap TNavigationTiles::scaledPicture(const QImage &image, int side)
{
    const QPair<qint64, int> key(image.cacheKey(), side);
    if (const auto it = m_scaled.constFind(key); it != m_scaled.constEnd())
        return it.value();
    // A window resized by hand passes through many sizes: only the last
    // few drawings' pictures are worth keeping.
    if (m_scaled.size() > 256)
        m_scaled.clear();
    const QPixmap p = QPixmap::fromImage(image).scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_scaled.insert(key, p);
    return p;
}

bool TNavigationTiles::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_page && e->type() == QEvent::Resize && m_panel && !m_drawing) {
        m_panel->setGeometry(m_page->rect());
        if (!m_resizeQueued) {
            m_resizeQueued = true;
            QTimer::singleShot(0, this, [this] {
                m_resizeQueued = false;
                if (m_panel)
                    SetNavigation();
            });
        }
    }
    return QObject::eventFilter(o, e);
}

void TNavigationTiles::NavigationTileClick(int tagNr)
{
    try {
        if (!m_list->active() || !DataModuleKVS || !DataModuleKVS->cdsMembers)
            return;
        if (!m_list->locate(QStringLiteral("TagNr"), {tagNr}))
            return;
        trv::DataSet &m = *DataModuleKVS->cdsMembers;
        m.setFilter(m_list->fieldByName(QStringLiteral("Filter")).asString());
        m.setFiltered(true);
        m.first();
        if (!m.isEmpty()) {
            // The editor of the first member's kind opens on that member: the
            // member chosen before may be of another kind of the tile, and
            // that editor would read its lines. The selection list, once the
            // editor has filled it, picks its own first member after.
            DataModuleKVS->RetForm = ZavCStuff::instance().GetRetForm(m.fieldByName(QStringLiteral("MEMBERTYPE")).asInteger());
            ZavCStuff::instance().SelectedMember = m.fieldByName(QStringLiteral("MEMBERID")).asString();
        }
        if (Hooks.ActivateAFrame)
            Hooks.ActivateAFrame();
        if (Hooks.SelectFirstItem)
            Hooks.SelectFirstItem();
        if (Hooks.HideBlurr)
            Hooks.HideBlurr();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMainform.NavigationTileClick"), e);
    }
}

QString TNavigationTiles::GetTileNote(const QString &code)
{
    static const QHash<QString, QString> notes = [] {
        QHash<QString, QString> h;
        const char *const rows[][2] = {
            {"SWC", "Relaismodule 1 Wisselcontact"},
            {"SWQ", "Relaismodule sturing"},
            {"PQN", "Ingangsmodule"},
            {"PB6X6L", "Ingangsmodule voor Niko drukknoppen + 24VLeds"},
            {"GLW1K", "Dimmodule 1 Kanaal"},
            {"MVD", "Bewegings Detector"},
            {"HQI", "Touchscreen display"},
            {"CJ8", "Bel Module 8 tonen"},
            {"QSX", "Status module"},
            {"VSN", "Externe Spannings Detectie Module"},
            {"RTC", "RealTime Klok"},
            {"PHQ", "Lichtsensor"},
            {"QTH", "Temperatuur Sensor"},
            {"HCQ", "Temperatuur Sensor verwarmen & koelen"},
            {"HVQ", "Fujitsu Airco ModBus"},
            {"QPT", "Display Thermostaat"},
            {"QPM", "Display Muziek"},
            {"AKQ", "Klavier voor toegangscontrole"},
            {"AQP", "Keypad voor toegangscontrole"},
            {"XKP", "Fasttel Codeklavier"},
            {"DMX", "RGB Sturings Module"},
            {"ANQ", "WindSensor"},
            {"HGQ", "VochtDetector"},
            {"QNV", "Nuvo Multiroom"},
            {"SonosP", "Sonos player"},
            {"QAX", "ArtSound 8.8 Multiroom"},
            {"QAJ24", "ArtSound 2.4 Multiroom"},
            {"QAD", "Audac Multi-zone audio matrix systeem"},
            {"in_", "Drukknopprint"},
            {"P_1", "Vintrelais"},
            {"P_2", "Relaiskaart"},
            {"ana_", "Dimmodule 5Kan"},
            {"ir_", "InfraRood"},
        };
        for (const auto &r : rows)
            h.insert(QString::fromUtf8(r[0]), QString::fromUtf8(r[1]));
        return h;
    }();
    return notes.value(code);
}

bool TNavigationTiles::IsDosGegComplete(trv::DataSet *p)
{
    try {
        if (!p || !p->active() || p->isEmpty())
            return false;
        auto f = [&](const char *n) {
            trv::Field *fl = p->findField(QString::fromLatin1(n));
            return fl ? fl->asString().trimmed() : QString();
        };
        return ZavCStuff::IsEmailValid(f("UEMAIL")) && !f("UNAAM").isEmpty() && !f("USTRAAT").isEmpty()
            && !f("UNR").isEmpty() && !f("UGEMEENTE").isEmpty() && !f("UPC").isEmpty()
            && (!f("UTEL").isEmpty() || !f("UGSM").isEmpty()) && !f("INAAM").isEmpty();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMainform.IsDosGegComplete"), e);
        return false;
    }
}
