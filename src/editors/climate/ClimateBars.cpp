/*
 * Builds the rows that temperature editors share: captioned sliders, preset rows, the row of live
 * values and the main column. BuildBarRow is the base of the delay and deviation rows, which add a
 * TSettingTrackBar to write the value text and pass the committed value to the caller's function.
 * The functions keep no state between calls; they return or fill in plain pointers to widgets that
 * live under the parent given. Those that take a layout add their row to it, while BuildBarRow and
 * BuildPresetRow leave the placing to the caller.
 */
#include "editors/climate/ClimateBars.h"

#include "editors/ModuleEditorSteps.h"
#include "platform/ui/NamedWidgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

using trv::ui::button;
using trv::ui::label;
using trv::ui::named;

namespace climate {

// The bar's name needs a prefix of two letters, which mid(2) cuts off for the row and the labels:
// "tbMeetVertr" gives rowMeetVertr, lblCaptionMeetVertr and lblMinMeetVertr. The button names keep
// the whole bar name.
TBarRow BuildBarRow(QWidget *parent, const TBarNames &names, int min, int max)
{
    TBarRow r;
    r.row = named<QWidget>(parent, QStringLiteral("row") + names.bar.mid(2));
    auto *l = new QHBoxLayout(r.row);
    l->setContentsMargins(0, 0, 0, 0);
    r.caption = label(r.row, QStringLiteral("lblCaption") + names.bar.mid(2), names.caption);
    r.caption->setMinimumWidth(150);
    l->addWidget(r.caption);
    // Without buttons, minus and plus stay null in the result, so a caller must not assume them.
    if (names.buttons) {
        r.minus = button(r.row, QStringLiteral("btn") + names.bar + QStringLiteral("Min"), QStringLiteral("-"));
        r.minus->setFixedWidth(28);
        l->addWidget(r.minus);
    }
    r.minLabel = label(r.row, QStringLiteral("lblMin") + names.bar.mid(2), names.minText);
    l->addWidget(r.minLabel);
    r.bar = named<QSlider>(r.row, names.bar, names.hint);
    r.bar->setOrientation(Qt::Horizontal);
    r.bar->setRange(min, max);
    r.bar->setSingleStep(1);
    // A slider's default page step is 10; with 1, a click beside the handle moves the value by a
    // single unit too.
    r.bar->setPageStep(1);
    // Only the bar has a stretch factor, so it takes the width that the labels and buttons leave.
    l->addWidget(r.bar, 1);
    r.maxLabel = label(r.row, QStringLiteral("lblMax") + names.bar.mid(2), names.maxText);
    l->addWidget(r.maxLabel);
    if (names.buttons) {
        r.plus = button(r.row, QStringLiteral("btn") + names.bar + QStringLiteral("Plus"), QStringLiteral("+"));
        r.plus->setFixedWidth(28);
        l->addWidget(r.plus);
    }
    r.value = label(r.row, names.value);
    // Reserves room for the text, so the bar does not change length with each short value shown.
    r.value->setMinimumWidth(80);
    l->addWidget(r.value);
    return r;
}

// The preset number ends the component names, so it must differ between the presets of one editor.
// The name and setpoint labels start without text; filling them is up to the caller.
TPresetRow BuildPresetRow(QWidget *parent, int preset, double minC, double maxC, const QString &recallName)
{
    const QString n = QString::number(preset);
    TPresetRow r;
    r.row = named<QWidget>(parent, QStringLiteral("rectPreset") + n);
    // Handed back in the result so that the editor can append its own controls after the recall
    // image.
    r.layout = new QHBoxLayout(r.row);
    r.layout->setContentsMargins(0, 0, 0, 0);
    r.layout->addWidget(label(r.row, QStringLiteral("lblPresetNr") + n, n + QStringLiteral(".")));
    r.name = label(r.row, QStringLiteral("lblPreset") + n);
    r.name->setMinimumWidth(70);
    r.layout->addWidget(r.name);
    r.bar = named<QSlider>(r.row, QStringLiteral("tbPreset") + n,
                           QStringLiteral("Selecteer de gewenste temperatuur voor de verwarming van deze comfort."));
    r.bar->setOrientation(Qt::Horizontal);
    // The limits are given in degrees, but the bar counts in half degrees, so its position is not
    // a temperature in °C.
    SetHalfDegreeRange(r.bar, minC, maxC);
    r.layout->addWidget(r.bar, 1);
    r.setpoint = label(r.row, QStringLiteral("lblSetpunt") + n);
    r.setpoint->setMinimumWidth(50);
    r.layout->addWidget(r.setpoint);
    r.rename = EditorImage(r.row, QStringLiteral("imgRename") + n, QStringLiteral("\u270E"), QStringLiteral("Wijzig de naam van de Preset"));
    r.recall = EditorImage(r.row, recallName + n, QStringLiteral("\u25B6"), QStringLiteral("Klik op deze kop om de Preset op te roepen"));
    r.layout->addWidget(r.rename);
    r.layout->addWidget(r.recall);
    return r;
}

// Puts loMain between the frame and the controls. Disabling loMain disables what is in it, while
// the frame and other children of the frame, such as an overlay, stay usable.
QVBoxLayout *BuildMainLayout(QWidget *frame, QWidget *&loMain)
{
    auto *outer = new QVBoxLayout(frame);
    outer->setContentsMargins(4, 4, 4, 4);
    loMain = named<QWidget>(frame, QStringLiteral("loMain"));
    outer->addWidget(loMain);
    auto *v = new QVBoxLayout(loMain);
    v->setContentsMargins(0, 0, 0, 0);
    return v;
}

// Besides building the row, this writes each new value label through the item's value pointer,
// which therefore must not be null. The caller uses those labels to replace the "--".
QPushButton *BuildLiveRow(QWidget *parent, QVBoxLayout *into, std::initializer_list<TLiveItem> items,
                          std::initializer_list<QLabel *> pictures)
{
    auto *live = named<QWidget>(parent, QStringLiteral("rectLive"));
    auto *l = new QHBoxLayout(live);
    l->setContentsMargins(0, 0, 0, 0);
    for (const TLiveItem &i : items) {
        const QString name = QString::fromLatin1(i.name);
        // Captions and hints are read as UTF-8 because they may hold signs such as °; the
        // component names are read as Latin-1.
        l->addWidget(label(live, name + QStringLiteral("Caption"), QString::fromUtf8(i.caption)));
        *i.value = label(live, name, QStringLiteral("--"), i.hint ? QString::fromUtf8(i.hint) : QString());
        l->addWidget(*i.value);
        l->addSpacing(12);
    }
    for (QLabel *p : pictures) {
        // The pictures are made by the caller; from here on the row is their parent and deletes
        // them with itself.
        p->setParent(live);
        l->addWidget(p);
    }
    // Pushes the refresh image to the right end of the row.
    l->addStretch();
    QPushButton *refresh = EditorImage(live, QStringLiteral("imgbtnRefresh"), QStringLiteral("\u21BB"),
                                       QStringLiteral("Vraag de actuele waarden op"));
    l->addWidget(refresh);
    into->addWidget(live);
    return refresh;
}

// The bar counts in seconds, so its position goes to commit without conversion.
TSettingRow BuildDelayRow(QWidget *parent, QVBoxLayout *into, const bool &loading, std::function<void(int)> commit)
{
    TBarRow r = BuildBarRow(parent,
                            {QStringLiteral("tbMeetVertr"), QStringLiteral("lblMeetVertr"), QStringLiteral("Meetvertraging:"),
                             QStringLiteral("Zet de meetvertraging kort voor heteluchtverwarming. Voor radiatoren kan je 2 "
                                            "minuten nemen. Voor vloerverwarming kan je de maximum vertraging nemen."),
                             QStringLiteral("5 sec"), QStringLiteral("255 sec")},
                            5, 255);
    // The label pointer is copied for the callback, since r is gone when the function returns.
    QLabel *text = r.value;
    auto *setting = new TSettingTrackBar(
        r.bar, loading, [text](int s) { text->setText(ShowTimerText(s, false)); }, std::move(commit), r.minus, r.plus);
    into->addWidget(r.row);
    return {r.bar, r.value, setting};
}

TSettingRow BuildDeviationRow(QWidget *parent, QVBoxLayout *into, const bool &loading,
                              std::function<void(const TDeviation &)> commit)
{
    // The range 0 to 0 is only a start value; SetHalfDegreeRange sets the real limits below.
    TBarRow r = BuildBarRow(parent,
                            {QStringLiteral("tbAfwijking"), QStringLiteral("lblAfwijking"), QStringLiteral("Afwijking:"),
                             QStringLiteral("Geef de gewenste afwijking van de meting op."), QStringLiteral("-10°C"),
                             QStringLiteral("10°C")},
                            0, 0);
    SetHalfDegreeRange(r.bar, -10, 10);
    QLabel *text = r.value;
    // The position stays in half degrees for the text and becomes a TDeviation only when it is
    // committed.
    auto *setting = new TSettingTrackBar(
        r.bar, loading, [text](int h) { text->setText(HalfDegreeText(h) + QStringLiteral(" °C")); },
        [commit = std::move(commit)](int h) { commit(EncodeDeviation(h)); }, r.minus, r.plus);
    // The bar itself moves by half a degree, while "-" and "+" move it by a whole one.
    setting->SetButtonStep(kWholeDegree);
    into->addWidget(r.row);
    return {r.bar, r.value, setting};
}

// The list starts empty and the caller fills it. The row is a bare layout, so the label and the
// list are children of parent itself.
QComboBox *BuildStartupRow(QWidget *parent, QVBoxLayout *into, const QString &hint)
{
    auto *row = new QHBoxLayout;
    row->addWidget(label(parent, QStringLiteral("lblStartupComf"), QStringLiteral("Welke Preset is actief bij opstart:")));
    QComboBox *list = trv::ui::comboBox(parent, QStringLiteral("cbStartupComf"), {}, hint);
    row->addWidget(list);
    row->addStretch();
    into->addLayout(row);
    return list;
}

void AddSettingsNote(QWidget *parent, QVBoxLayout *into)
{
    into->addWidget(label(parent, QStringLiteral("lblSettingsNote"),
                          QStringLiteral("Deze instellingen zijn geldig voor alle Presets van deze module!")));
}

QPixmap DotPicture(int size, const QColor &colour)
{
    QPixmap p(size, size);
    // A new pixmap has undefined contents, so it must be cleared before the dot is drawn.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(colour);
    // Leaves a margin of a tenth on each side, so the smoothed edge is not cut off. At size 20 the
    // dot is 16 wide and starts at 2, 2.
    g.drawEllipse(QRectF(size * 0.1, size * 0.1, size * 0.8, size * 0.8));
    return p;
}

} // namespace climate
