/*
 * Draws the palette screens of the RGBW editor and turns a row's four colour parts into a visible
 * colour and back. A row is packed, range-checked and kept as the fill of its swatch; a click
 * passes that fill, not the row, to the selector, whose bars are written back when the installer
 * saves. The palette sub-frame's handlers share one dataset cursor and the number shown in
 * lblRectExample, so each save locates its row before editing, then reopens the table and refills
 * the swatches. A generated series stores its rows first and only then hands the writing to
 * WriteGenerated.
 */
#include "integrations/rgbw/RGBWColours.h"

#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "integrations/rgbw/RGBWLive.h"
#include "members/RGBWSett.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

using trv::DataSet;

// Reads the low 32 bits as alpha, red, green, blue, so 0xC8FF0000 is red at alpha 200. Callers
// that read rows must reject a negative value first: -1 would become 0xFFFFFFFF, a plausible
// opaque white instead of an error.
QColor DisplayedColour(qint64 packed)
{
    return QColor::fromRgba(QRgb(quint32(packed)));
}

namespace {

// Must equal the size of the rectCol arrays in the header, otherwise assigning the result of
// swatchGrid no longer compiles. The loops below also use it as the range of COLORNR, 0 to 35.
constexpr int kPaletteColours = 36;

// The swatches of a palette: kPaletteColours squares of size at pitch, columns per
// row, numbered row by row from the top left, named prefix + number.
std::array<TColourSwatch *, kPaletteColours> swatchGrid(QWidget *grid, const QString &prefix, int columns, int size, int pitch,
                                                 int fontSize)
{
    std::array<TColourSwatch *, kPaletteColours> out{};
    for (int n = 0; n < kPaletteColours; ++n) {
        out[n] = new TColourSwatch(grid, prefix + QString::number(n), n, size, fontSize);
        // With 6 columns at pitch 48, number 8 lands in column 2 of row 1, at (96, 48).
        out[n]->move((n % columns) * pitch, (n / columns) * pitch);
    }
    // Rounds up, so a partly filled last row still counts. The size leaves out the gap after the
    // last swatch: the palette is 5 * 48 + 40 = 280 square, the strip 17 * 28 + 20 = 496 wide and
    // 28 + 20 = 48 high.
    const int rows = (kPaletteColours + columns - 1) / columns;
    grid->setFixedSize((columns - 1) * pitch + size, (rows - 1) * pitch + size);
    return out;
}

// Sets size, bold and underline for both states, so deselecting undoes a selection completely. The
// 18 is also the font size the palette grid is built with; change the two together.
void setLabelFont(QLabel *label, bool selected)
{
    QFont f = label->font();
    f.setPointSize(selected ? 24 : 18);
    f.setBold(selected);
    f.setUnderline(selected);
    label->setFont(f);
}

// The order is a contract: part(), the arguments of ExampleColor and SetColour, and the values in
// StoreInto all pair by this index. Reordering one of them alone would swap colours without any
// error.
const char *const kParts[] = {"RED", "GREEN", "BLUE", "WHITE"};

// Reads the row the cursor stands on, so the caller has to locate the right one first.
int part(DataSet *ds, int i)
{
    return ds->fieldByName(QLatin1String(kParts[i])).asInteger();
}

const QString kAllOverwritten = QStringLiteral("Alle kleuren worden overschreven! Ben je zeker?");

} // namespace

qint64 PackedRowColour(DataSet *row)
{
    return TRGBWSett::ExampleColor(part(row, 0), part(row, 1), part(row, 2), part(row, 3));
}

// ---------------------------------------------------------------------------

TColourSwatch::TColourSwatch(QWidget *parent, const QString &name, int number, int size, int fontSize)
    : QFrame(parent), m_number(number)
{
    setObjectName(name);
    setFixedSize(size, size);
    // A negative number makes a preview without a label; m_label then stays null, which SetFill
    // tests and users of Label() must allow for.
    if (number >= 0) {
        m_label = trv::ui::label(this, QStringLiteral("lbl") + name, QString::number(number));
        m_label->setAlignment(Qt::AlignCenter);
        m_label->setGeometry(0, 0, size, size);
        // The label covers the whole swatch, so the mouse has to pass through it to the handlers
        // below, which compare positions with the swatch's own rectangle.
        m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont f = m_label->font();
        f.setPointSize(fontSize);
        m_label->setFont(f);
    }
}

void TColourSwatch::SetFill(const QColor &colour)
{
    m_fill = colour;
    if (m_label) {
        // The number in white on a dark swatch: the colour as it stands on
        // the white background decides.
        const double a = colour.alphaF();
        // Blends each part with white by alpha. Opaque blue gives a brightness of 0.114 * 255 = 29
        // and a white number, opaque green 0.587 * 255 = 150 and a black one; at alpha 0 any
        // colour gives 255, so black again.
        auto shown = [a](int c) { return c * a + 255 * (1 - a); };
        const double light = 0.299 * shown(colour.red()) + 0.587 * shown(colour.green()) + 0.114 * shown(colour.blue());
        m_label->setStyleSheet(light < 110 ? QStringLiteral("color: white;") : QStringLiteral("color: black;"));
    }
    update();
}

void TColourSwatch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The white base has to come first: the fill may be translucent, and without the base the
    // parent's background would show through and the colour would look wrong.
    p.fillRect(rect(), Qt::white);
    p.fillRect(rect(), m_fill);
    p.setPen(QColor(0x80, 0x80, 0x80));
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so without
    // the -1 the right and bottom edges would fall outside the swatch.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Counts as a click only when the button is released inside the swatch, so dragging off it before
// letting go cancels the click.
void TColourSwatch::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
        onClick(m_number);
    QFrame::mouseReleaseEvent(event);
}

// Qt delivers press, release, double-click, release, so onClick runs once before onDoubleClick and
// once after it. The handlers must tolerate that repeated click.
void TColourSwatch::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && onDoubleClick)
        onDoubleClick(m_number);
    QFrame::mouseDoubleClickEvent(event);
}

// ---------------------------------------------------------------------------
// The colour selector

TframeRGBWColorSelector::TframeRGBWColorSelector(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("TframeRGBWColorSelector"));
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    rectColors = new TColourSwatch(this, QStringLiteral("rectColors"), -1, 72, 0);
    l->addWidget(rectColors, 0, Qt::AlignVCenter);
    auto *bars = new QGridLayout;
    bars->setVerticalSpacing(2);
    l->addLayout(bars, 1);
    struct TPart {
        QSlider **bar;
        QLabel **value;
        const char *barName, *valueName, *letter, *hint;
    };
    // Holds the addresses of the member pointers, so the loop can create each bar and value label
    // and store them in the members that the change handler reads.
    const TPart parts[] = {
        {&tbRed, &lblColorRedVal, "tbRed", "lblColorRedVal", "R", "Rood"},
        {&tbGreen, &lblColorGreenVal, "tbGreen", "lblColorGreenVal", "G", "Groen"},
        {&tbBlue, &lblColorBlueVal, "tbBlue", "lblColorBlueVal", "B", "Blauw"},
        {&tbWhite, &lblColorWhiteVal, "tbWhite", "lblColorWhiteVal", "W", "Wit"},
    };
    int row = 0;
    for (const TPart &p : parts) {
        const QString letter = QLatin1String(p.letter);
        bars->addWidget(trv::ui::label(this, QStringLiteral("lblColor") + letter, letter, QLatin1String(p.hint)), row, 0);
        QSlider *bar = trv::ui::named<QSlider>(this, QLatin1String(p.barName));
        bar->setOrientation(Qt::Horizontal);
        bar->setRange(0, 255);
        bar->setTracking(false); // reports when released
        bars->addWidget(bar, row, 1);
        QLabel *value = trv::ui::label(this, QLatin1String(p.valueName), QStringLiteral("0"));
        value->setMinimumWidth(32);
        bars->addWidget(value, row, 2);
        *p.bar = bar;
        *p.value = value;
        connect(bar, &QSlider::valueChanged, this, [this] { tbRedChange(); });
        ++row;
    }
    // No bar has changed yet, so no signal has refreshed the preview, which would keep its initial
    // white fill. It must follow the loop, because the handler reads all four bars and labels.
    tbRedChange();
}

// Each bar that really changes runs tbRedChange, so the preview may pass through mixed colours
// before the last bar is set; a bar that already has its value does nothing. The bars clamp to
// 0-255, so a part of 300 would show as 255.
void TframeRGBWColorSelector::SetColour(int red, int green, int blue, int white)
{
    tbRed->setValue(red);
    tbGreen->setValue(green);
    tbBlue->setValue(blue);
    tbWhite->setValue(white);
}

void TframeRGBWColorSelector::ShowRow(DataSet *row)
{
    SetColour(part(row, 0), part(row, 1), part(row, 2), part(row, 3));
}

// Only fills the fields; putting the row in edit state and posting it is up to the caller, as
// btnbtnSaveColorClick does through page.Edit.
void TframeRGBWColorSelector::StoreInto(DataSet *row) const
{
    const int values[] = {Red(), Green(), Blue(), White()};
    for (int i = 0; i < 4; ++i)
        row->fieldByName(QLatin1String(kParts[i])).setAsInteger(values[i]);
}

int TframeRGBWColorSelector::Red() const { return tbRed->value(); }
int TframeRGBWColorSelector::Green() const { return tbGreen->value(); }
int TframeRGBWColorSelector::Blue() const { return tbBlue->value(); }
int TframeRGBWColorSelector::White() const { return tbWhite->value(); }

void TframeRGBWColorSelector::tbRedChange()
{
    // The bars cannot leave 0-255, so the negative result for a part out of range needs no check
    // here.
    rectColors->SetFill(DisplayedColour(TRGBWSett::ExampleColor(Red(), Green(), Blue(), White())));
    lblColorRedVal->setText(QString::number(Red()));
    lblColorGreenVal->setText(QString::number(Green()));
    lblColorBlueVal->setText(QString::number(Blue()));
    lblColorWhiteVal->setText(QString::number(White()));
}

// ---------------------------------------------------------------------------
// The palette sub-frame

TframeRGBW_Colors::TframeRGBW_Colors(QWidget *owner)
    : TRGBWSubFrame(owner, QStringLiteral("TframeRGBW_Colors"), QStringLiteral("RGBWC"))
{
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto *grid = new QWidget(this);
    grid->setObjectName(QStringLiteral("loSwatches"));
    rectCol = swatchGrid(grid, QStringLiteral("rectCol"), 6, 40, 48, 18);
    for (TColourSwatch *s : rectCol) {
        s->onClick = [this](int n) { rectCol0Click(n); };
        s->onDoubleClick = [this](int n) { rectCol0DblClick(n); };
    }
    l->addWidget(grid, 0, Qt::AlignTop);

    auto *details = new QWidget(this);
    details->setObjectName(QStringLiteral("loDetails"));
    auto *d = new QVBoxLayout(details);
    d->setContentsMargins(12, 0, 0, 0);
    btnbtnSaveColor = trv::ui::button(details, QStringLiteral("btnbtnSaveColor"), QStringLiteral("Sla voorbeeldkleur op"),
                                      QStringLiteral("Selecteer een kleur, stel een voorbeeldkleur in en sla de kleur op "));
    d->addWidget(btnbtnSaveColor);
    d->addWidget(trv::ui::label(details, QStringLiteral("lblStandardColors"), QStringLiteral("Reeks  kleuren aanpassen:")));
    cbStandardColors = trv::ui::comboBox(details, QStringLiteral("cbStandardColors"),
                                         {QStringLiteral("Kleuren volgens fabrieksinstellingen"),
                                          QStringLiteral("Genereer willekeurige kleuren"),
                                          QStringLiteral("Sferen volgens fabrieksinstellingen (geavanceerd)"),
                                          QStringLiteral("Genereer willekeurige sferen  (geavanceerd)")});
    // Starts without a choice, so picking any entry, the first included, is a change. It precedes
    // the connect below and therefore does not run the handler.
    cbStandardColors->setCurrentIndex(-1);
    d->addWidget(cbStandardColors);
    d->addWidget(trv::ui::label(details, QStringLiteral("lblColorName"), QStringLiteral("Kleur naam:")));
    auto *name = new QHBoxLayout;
    edColorName = trv::ui::lineEdit(details, QStringLiteral("edColorName"));
    edColorName->setMaxLength(128);
    name->addWidget(edColorName, 1);
    btnSaveColorName = trv::ui::button(details, QStringLiteral("btnSaveColorName"), QStringLiteral("Opslaan"),
                                       QStringLiteral("Sla de naam voor deze kleur op."));
    name->addWidget(btnSaveColorName);
    d->addLayout(name);
    rectExample = new TColourSwatch(details, QStringLiteral("rectExample"), -1, 48, 0);
    rectExample->setToolTip(QStringLiteral("Toggle kleur: deze wordt opgeroepen bij Set/Toggle van de module"));
    // A separate label, because the preview is made with number -1 and has none of its own. Its
    // text is more than display: locateExample reads it back to find the row to save.
    lblRectExample = trv::ui::label(rectExample, QStringLiteral("lblRectExample"));
    lblRectExample->setAlignment(Qt::AlignCenter);
    lblRectExample->setGeometry(0, 0, 48, 48);
    lblRectExample->setAttribute(Qt::WA_TransparentForMouseEvents);
    d->addWidget(rectExample);
    d->addStretch(1);
    details->setFixedWidth(260);
    l->addWidget(details, 0, Qt::AlignTop);

    rectWaiting = new QFrame(this);
    rectWaiting->setObjectName(QStringLiteral("rectWaiting"));
    // The rule names the panel because a QLabel is a QFrame too: a plain QFrame rule would also
    // paint the background behind the text label.
    rectWaiting->setStyleSheet(QStringLiteral("QFrame#rectWaiting { background: rgba(255, 255, 255, 220); }"));
    auto *w = new QVBoxLayout(rectWaiting);
    QLabel *waiting = trv::ui::label(rectWaiting, QStringLiteral("lblWaiting"), QStringLiteral("De gegevens worden naar de module gestuurd"));
    waiting->setAlignment(Qt::AlignCenter);
    waiting->setWordWrap(true);
    w->addWidget(waiting);
    rectWaiting->hide();

    connect(btnbtnSaveColor, &QPushButton::clicked, this, [this] { btnbtnSaveColorClick(); });
    connect(btnSaveColorName, &QPushButton::clicked, this, [this] { btnSaveColorNameClick(); });
    connect(cbStandardColors, &QComboBox::currentIndexChanged, this, [this](int i) { cbStandardColorsChange(i); });
}

void TframeRGBW_Colors::CreateTheFrame()
{
    rectWaiting->hide();
    // Makes the next complete load select colour 0 again.
    SelectedColor = -1;
}

void TframeRGBW_Colors::LoadTheColors()
{
    const QString where = QStringLiteral("LoadTheColors");
    // Becomes true only after all 36 swatches are filled. The returns below leave just the lambda,
    // so without this flag a broken palette would still select colour 0.
    bool complete = false;
    page.Guard(where, [&] {
        DataSet *ds = Table();
        if (!ds->active())
            TOpenDataSets::RGBWCOpen();
        for (int n = 0; n < kPaletteColours; ++n) {
            if (!ds->locate(QStringLiteral("COLORNR"), {n})) {
                trv::logError(page.Where(where), QStringLiteral("colour %1 of member %2 not found").arg(n).arg(RGBWMemberId()));
                return;
            }
            const qint64 packed = PackedRowColour(ds);
            if (packed < 0) {
                trv::logError(page.Where(where), QStringLiteral("ERangeError: a part of colour %1 lies outside 0-255").arg(n));
                return;
            }
            rectCol[n]->SetFill(DisplayedColour(packed));
        }
        complete = true;
    });
    // Later loads keep the installer's selection, and with it the name and the selector values
    // being worked on.
    if (complete && SelectedColor == -1)
        rectCol0Click(0);
}

void TframeRGBW_Colors::ShowWaiting()
{
    // No layout manages the panel, so it takes the sub-frame's size at the moment it is shown.
    rectWaiting->setGeometry(0, 0, width(), height());
    rectWaiting->raise();
    rectWaiting->show();
}

void TframeRGBW_Colors::HideWaiting()
{
    rectWaiting->hide();
}

void TframeRGBW_Colors::rectCol0Click(int number)
{
    // The number also comes from direct calls, not just from the swatches, and it indexes rectCol
    // below.
    if (number < 0 || number >= kPaletteColours)
        return;
    for (TColourSwatch *s : rectCol)
        setLabelFont(s->Label(), s->Number() == number);
    lblRectExample->setText(QString::number(number));
    SelectedColor = number;
    DataSet *ds = Table();
    // A failed locate is logged and leaves the old name standing, but the preview and the selector
    // still follow, since they take their colour from the swatch.
    if (ds && ds->active() && ds->locate(QStringLiteral("COLORNR"), {number}))
        edColorName->setText(trv::currentText(ds, QStringLiteral("COLORNAME")));
    else
        trv::logError(page.Where(QStringLiteral("rectCol0Click/Locate fail")), QStringLiteral("colour %1").arg(number));
    const QColor c = rectCol[number]->Fill();
    rectExample->SetFill(c);
    // Undoes the packing: a fill with alpha 200 came from white 55 and gives 255 - 200 = 55 back.
    if (Selector)
        Selector->SetColour(c.red(), c.green(), c.blue(), 255 - c.alpha());
}

// Sends the palette number, not the four parts. It leaves the selector alone, because the click
// that precedes a double-click has already set it.
void TframeRGBW_Colors::rectCol0DblClick(int number)
{
    if (number < 0 || number >= kPaletteColours)
        return;
    lblRectExample->setText(QString::number(number));
    SelectedColor = number;
    rgbw::SendLive(rgbw::TRegister::Colour, number);
    if (ShowTestIntensity)
        ShowTestIntensity();
}

bool TframeRGBW_Colors::locateExample(const QString &method)
{
    bool ok = false;
    // Before any selection the label is empty, which toInt reports as a failure; the lookup then
    // uses colour 0.
    const int number = lblRectExample->text().toInt(&ok); // 0 when it is no number
    DataSet *ds = Table();
    if (ds && !ds->active())
        TOpenDataSets::RGBWCOpen();
    // Success leaves the cursor on the row, so the caller can edit it at once; nothing may move
    // the cursor in between.
    if (ds && ds->active() && ds->locate(QStringLiteral("COLORNR"), {ok ? number : 0}))
        return true;
    trv::logError(page.Where(method), QStringLiteral("colour %1 of member %2 not found").arg(number).arg(RGBWMemberId()));
    return false;
}

// Refilling walks the cursor through the rows and leaves it on the last one located, normally
// colour 35. That is why each save locates its row anew instead of relying on the last click.
void TframeRGBW_Colors::reload()
{
    page.Guard(QStringLiteral("reload"), [] { TOpenDataSets::RGBWCOpen(); });
    LoadTheColors();
}

void TframeRGBW_Colors::btnbtnSaveColorClick()
{
    const QString method = QStringLiteral("btnbtnSaveColorClick");
    // The selector is tested first, so without one the cursor does not move and no row is edited.
    if (!Selector || !locateExample(method))
        return;
    DataSet *ds = Table();
    page.Edit(ds, method, [&] { Selector->StoreInto(ds); });
    reload();
}

void TframeRGBW_Colors::btnSaveColorNameClick()
{
    const QString method = QStringLiteral("btnSaveColorNameClick");
    if (!locateExample(method))
        return;
    DataSet *ds = Table();
    // Touches the name alone; bar values that were changed but not saved are not stored with it.
    page.Edit(ds, method, [&] { ds->fieldByName(QStringLiteral("COLORNAME")).setAsString(edColorName->text()); });
    reload();
}

void TframeRGBW_Colors::cbStandardColorsChange(int index)
{
    // Resetting the combo box at the end of this method fires the handler again; Loading and the
    // negative index stop that second run.
    if (Loading || index < 0)
        return;
    bool writing = false;
    if (ColourTaskRunning && ColourTaskRunning()) {
        // The colours are being written: a series now would interleave with them.
        trv::logError(page.Where(QStringLiteral("cbStandardColorsChange")), QStringLiteral("the colours are being written"));
    } else {
        trv::logInfo(QStringLiteral("Geklikt op: ") + QString::number(index));
        const int yesNo = int(trv::PromptButton::Yes) | int(trv::PromptButton::No);
        // The waiting panel comes once the installer said yes: shown before,
        // it stood behind the question that nothing had been sent yet.
        if (trv::prompts().ask(kAllOverwritten, yesNo, trv::PromptButton::No, trv::PromptKind::Warning) ==
            trv::PromptButton::Yes) {
            ShowWaiting();
            const QString id = RGBWMemberId();
            bool stored = false;
            page.Guard(QStringLiteral("cbStandardColorsChange"), [&] {
                // The rows are stored together; the editor's series writes
                // them after, instead of each post on its own.
                struct THold {
                    TDataModuleKVS *dm;
                    // Being a destructor, it clears the flag on every way out of the block, also
                    // when a generator throws. Left set, the flag would keep holding back the
                    // writing of later posts.
                    ~THold()
                    {
                        if (dm)
                            dm->CreatingModule = false;
                    }
                };
                TDataModuleKVS *dm = DataModuleKVS;
                // Takes the flag only when a series can write the rows afterwards and nobody has
                // set it already, so the destructor never clears a flag that belongs to someone
                // else.
                const THold hold{WriteGenerated && dm && !dm->CreatingModule ? dm : nullptr};
                if (hold.dm)
                    hold.dm->CreatingModule = true;
                const auto storedBefore = dm ? dm->UpdateNr : 0;
                // The cases follow the order of the combo box entries: 0 and 1 are colours, 2 and
                // 3 scenes. The WriteGenerated call below relies on the same order: entry 1 gives
                // (false, 0), entry 2 (true, 1) and entry 3 (true, 0).
                switch (index) {
                case 0: TRGBWSett::GenerateDefaultColors(id); break;
                case 1: TRGBWSett::GenerateRandomColors(id); break;
                case 2: TRGBWSett::GenerateDefaultSferen(id); break;
                case 3: TRGBWSett::GenerateRandomSferen(id); break;
                default: break;
                }
                // A series follows only when the posts were held back and the update counter
                // moved. If a generator throws, this line is skipped, stored stays false and no
                // series starts.
                stored = hold.dm && dm->UpdateNr != storedBefore;
            });
            LoadTheColors();
            // Needed besides the load, which keeps an existing selection: the name, preview and
            // selector would otherwise still show the values from before the series.
            rectCol0Click(0);
            // The factory scenes leave scene 0 (the toggle colour) alone.
            if (stored)
                writing = WriteGenerated(index >= 2, index == 2 ? 1 : 0);
        }
    }
    {
        const TLoadingScope loading(Loading);
        cbStandardColors->setCurrentIndex(-1);
    }
    if (!writing)
        HideWaiting();
}

// ---------------------------------------------------------------------------
// The palette strip

TframeRGBW_ColorPicker::TframeRGBW_ColorPicker(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("TframeRGBW_ColorPicker"));
    // Numbers 0 to 17 form the top row and 18 to 35 the bottom one.
    rectCol = swatchGrid(this, QStringLiteral("rectPick"), 18, 20, 28, 7);
}

void TframeRGBW_ColorPicker::LoadTheColors(const QString &memberId)
{
    try {
        // The rows are reached through this object, so it has to outlive the loop.
        const TRGBWSett::TPalette palette(memberId);
        DataSet &c = palette.Rows();
        for (int n = 0; n < kPaletteColours; ++n) {
            // Swatches are filled in order, so if colour 10 is missing, 0 to 9 show the new
            // palette and 10 to 35 keep what they had.
            if (!c.locate(QStringLiteral("COLORNR"), {n}))
                throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("colour %1 of member %2 not found").arg(n).arg(memberId));
            const qint64 packed = PackedRowColour(&c);
            if (packed < 0)
                throw trv::Error(QStringLiteral("ERangeError"), QStringLiteral("a part of colour %1 lies outside 0-255").arg(n));
            rectCol[n]->setToolTip(c.fieldByName(QStringLiteral("COLORNAME")).asString());
            rectCol[n]->SetFill(DisplayedColour(packed));
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TframeRGBW_ColorPicker.LoadTheColors"), e);
    }
}
