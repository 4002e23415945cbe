/*
 * Gives the temperature sensor editors their shared steps: collecting a module's report,
 * converting half-degree bar values, naming presets and showing two overlays. A report runs
 * through the routes, which fill the caller's variables and then call its show function. Preset
 * names are read from and written to the current member row, under a loading flag that keeps combo
 * box handlers quiet. The overlays remember which member they were opened for, because another
 * member can be selected while they are open, and they hand the actual storing or recalling back
 * to the editor through callbacks.
 */
#include "editors/climate/ClimateSteps.h"

#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/SensorStateText.h"
#include "platform/core/Clock.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/EscapeCloses.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/EditorPage.h"
#include "shell/uMainform.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

using trv::ui::button;
using trv::ui::label;
using trv::ui::named;

namespace climate {

void TReportSeries::AddSettingsWord(int lsb, int group)
{
    // The counter rises before it is tested, so the first word after a reset lands in slot 1. It
    // keeps rising past 3, which is what sends later words to the default. Slots are not cleared
    // by a reset: after a series of one word, slots 2 and 3 still hold the previous series.
    switch (++ValueOrder) {
    case 1: ValueOrderLSB1 = lsb; ValueOrderMSB1 = group; break;
    case 2: ValueOrderLSB2 = lsb; ValueOrderMSB2 = group; break;
    case 3: ValueOrderLSB3 = lsb; ValueOrderMSB3 = group; break;
    default: break;
    }
}

// The routes keep a pointer to this series and references to the four integers, not copies. The
// series and those integers must therefore outlive every use of the returned routes.
TReportRoutes TReportSeries::Routes(std::function<bool()> active, int &valueLsb, int &valueGroup, int &senderGroup,
                                    int &senderAddress, std::function<void()> show)
{
    TReportRoutes r;
    r.active = std::move(active);
    r.word = [this, &valueLsb, &valueGroup](const TAnswerWord &w) {
        if (w.fct == 12) {
            AddSettingsWord(w.lsb, w.group);
        } else {
            valueGroup = w.group;
            valueLsb = w.lsb;
        }
    };
    // The sender is stored before show runs, so show can already read the new group and address.
    r.taken = [&senderGroup, &senderAddress, show = std::move(show)](const TModuleAddress &sender) {
        senderGroup = sender.group;
        senderAddress = sender.address;
        show();
    };
    // Only the counter goes back to 0; the collected words stay readable until the next series
    // overwrites them.
    r.ended = [this] { ValueOrder = 0; };
    return r;
}

void SetHalfDegreeRange(QSlider *bar, double minC, double maxC)
{
    // Rounding to the nearest unit keeps a product that falls just under a whole number from
    // losing a unit. Limits of 2 and 10 degrees give a bar of 4 to 20.
    bar->setRange(int(std::lround(minC * kWholeDegree)), int(std::lround(maxC * kWholeDegree)));
    bar->setSingleStep(1);
    bar->setPageStep(kWholeDegree);
}

QString HalfDegreeText(int halves)
{
    // The divisor is made a double because an integer division would drop the half: 5 halves must
    // read 2.5, not 2.
    return sensortext::FloatText(halves / double(kWholeDegree));
}

QString SetpointText(int halves)
{
    return sensortext::SetpointText(halves / double(kWholeDegree));
}

// At most one of the two fields is nonzero: -5 halves (-2.5 degrees) becomes below 5, above 0, and
// 4 halves becomes below 0, above 4. Zero gives 0 in both.
TDeviation EncodeDeviation(int halves)
{
    if (halves < 0)
        return {-halves, 0};
    return {0, halves};
}

int DecodeDeviation(int below, int above)
{
    // Undoes EncodeDeviation without a test on the sign: below 5 and above 0 give -5, below 0 and
    // above 4 give 4.
    return above - below;
}

QString PresetDefaultName(int preset)
{
    static const char *const names[] = {"Nacht", "Dag", "Afwezig", "Vakantie", "Lente", "Zomer", "Herst", "Hibernate"};
    // Presets count from 1 and the array from 0. A number outside 1..8 gives a null string instead
    // of reading past the array.
    if (preset < 1 || preset > 8)
        return QString();
    return QString::fromLatin1(names[preset - 1]);
}

// Works in two passes: first every name is collected, with the default put in for an empty one,
// then the defaults are written together. The returned list thus holds count names whether or not
// the write succeeds.
QStringList FillPresetNames(const TEditorPage &page, bool &loading, QComboBox *startup, int count,
                            const std::vector<QLabel *> &labels)
{
    const TLoadingScope filling(loading);
    trv::DataSet *m = DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr;
    QStringList names;
    std::vector<int> unnamed;
    for (int n = 1; n <= count; ++n) {
        QString name = trv::currentText(m, QStringLiteral("STRVAL") + QString::number(n));
        if (name.isEmpty()) {
            name = PresetDefaultName(n);
            unnamed.push_back(n);
        }
        names << name;
    }
    // The default names of a new member in one post: each post of the
    // member row is stored at once (a commit, the dictionaries rebuilt).
    if (!unnamed.empty())
        page.Edit(m, QStringLiteral("FillPresetNames"), [&] {
            // Only the fields found empty are written; the list counts from 0, hence n - 1.
            for (int n : unnamed)
                m->fieldByName(QStringLiteral("STRVAL") + QString::number(n)).setAsString(names.at(n - 1));
        });
    if (startup) {
        startup->clear();
        // A default name in the language of the screens (the labels show
        // it so); a name the user gave as it is.
        for (int n = 1; n <= count; ++n)
            startup->addItem(QStringLiteral("%1. %2").arg(n).arg(trv::promptText(names.at(n - 1))));
        // Qt selects the first item by itself when items are added to an empty combo box, so the
        // selection has to be removed afterwards.
        startup->setCurrentIndex(-1);
    }
    // Stops at the shorter of the labels and count, and skips null labels.
    for (size_t i = 0; i < labels.size() && int(i) < count; ++i)
        if (labels[i])
            labels[i]->setText(names.at(int(i)));
    return names;
}

bool StorePresetName(const TEditorPage &page, int preset, const QString &name)
{
    trv::DataSet *m = DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr;
    return page.Edit(m, QStringLiteral("btnSavePresetnameClick"),
                     [&] { m->fieldByName(QStringLiteral("STRVAL") + QString::number(preset)).setAsString(name); });
}

// ---------------------------------------------------------------------------
// Overlays

TEditorOverlay::TEditorOverlay(QWidget *frame, QWidget *mainLayout, const QString &name)
    : QFrame(frame), m_frame(frame), m_main(mainLayout)
{
    setObjectName(name);
    // Without this Qt would not paint the palette's window colour behind a child widget, and the
    // editor would show through.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, TMainform::Instance() ? TMainform::Instance()->TheAccentColor : QColor(0x00, 0xA5, 0x7D));
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
    setFrameShape(QFrame::StyledPanel);
    // Watching the frame lets eventFilter centre the overlay again whenever the frame changes
    // size.
    frame->installEventFilter(this);
    hide();
    // The lambda calls the virtual Escaped, so a derived overlay decides what Escape does.
    trv::ui::closeOnEscape(this, [this] { Escaped(); });
}

void TEditorOverlay::ShowOver()
{
    if (m_main)
        m_main->setEnabled(false);
    // The size must be settled before centring, since centre works from the overlay's own width
    // and height.
    adjustSize();
    centre();
    raise();
    show();
}

// Also runs while the overlay is not shown, as when the editor switches members; it then just
// leaves the main layout enabled.
void TEditorOverlay::HideOver()
{
    hide();
    if (m_main)
        m_main->setEnabled(true);
}

void TEditorOverlay::centre()
{
    // An overlay 300 wide in a frame 800 wide lands at x = 250. One larger than the frame is held
    // at 0, so its top left corner stays in view.
    move(std::max(0, (m_frame->width() - width()) / 2), std::max(0, (m_frame->height() - height()) / 2));
}

bool TEditorOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_frame && event->type() == QEvent::Resize)
        centre();
    // The resize is only observed; passing it on lets the frame handle it as usual.
    return QFrame::eventFilter(watched, event);
}

TPresetNameOverlay::TPresetNameOverlay(QWidget *frame, QWidget *mainLayout, int maxLength, bool defaultNames)
    : TEditorOverlay(frame, mainLayout, QStringLiteral("rectChangePresetName")), m_maxLength(maxLength)
{
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(label(this, QStringLiteral("lblChangePresetName"), QStringLiteral("Wijzig presetnaam:")));
    top->addStretch();
    imgCancelFlank = button(this, QStringLiteral("imgCancelFlank"), QStringLiteral("\u2715"));
    imgCancelFlank->setFlat(true);
    top->addWidget(imgCancelFlank);
    v->addLayout(top);
    auto *row = new QHBoxLayout;
    edPresetName = trv::ui::lineEdit(this, QStringLiteral("edPresetName"), QString(),
                                     QStringLiteral("Geef een korte, gepaste omschrijving voor deze reset (bv Dag, "
                                                    "Nacht, Afwezig,....)"));
    edPresetName->setMaxLength(m_maxLength);
    edPresetName->setPlaceholderText(QStringLiteral("Korte omschrijving"));
    row->addWidget(edPresetName);
    btnDefaultName = button(this, QStringLiteral("Button1"), QStringLiteral("..."),
                            QStringLiteral("Gebruik de standaard teskst voor deze preset"));
    row->addWidget(btnDefaultName);
    btnDefaultName->setVisible(defaultNames);
    btnSavePresetname = button(this, QStringLiteral("btnSavePresetname"), QStringLiteral("OK"));
    row->addWidget(btnSavePresetname);
    v->addLayout(row);
    v->addWidget(label(this, QStringLiteral("lblPresetNameLength"), QStringLiteral("(%1 karakters)").arg(m_maxLength)));

    // OK, Enter and the default-name button all end in store. The handlers read the text and the
    // preset when they fire, so one overlay serves all presets.
    connect(btnSavePresetname, &QPushButton::clicked, this, [this] { store(edPresetName->text()); });
    connect(edPresetName, &QLineEdit::returnPressed, this, [this] { store(edPresetName->text()); });
    connect(btnDefaultName, &QPushButton::clicked, this, [this] { store(PresetDefaultName(m_preset)); });
    connect(imgCancelFlank, &QPushButton::clicked, this, [this] { HideOver(); });
}

void TPresetNameOverlay::ShowFor(int preset, const QString &name)
{
    m_member = trv::currentText(SharedMembers(), QStringLiteral("MEMBERID"));
    m_preset = preset;
    edPresetName->setText(name);
    ShowOver();
    edPresetName->setFocus();
}

void TPresetNameOverlay::store(const QString &name)
{
    // A store that arrives after the overlay has closed does nothing, so one edit is not saved
    // twice.
    if (!isVisible())
        return;
    // The name is of the member the overlay opened for; Save writes the
    // member shown, which is another one once the installer has moved on.
    if (trv::currentText(SharedMembers(), QStringLiteral("MEMBERID")) != m_member)
        trv::logError(QStringLiteral("TPresetNameOverlay.store"),
                      QStringLiteral("member %1 is no longer shown: the name of preset %2 is not stored").arg(m_member).arg(m_preset));
    else if (Save)
        Save(m_preset, name.left(m_maxLength));
    HideOver();
}

// The bar and the timer work together: ShowAutoStart sets the bar to 5 and starts the timer, and
// each tick lowers the bar until OkStep finishes the notice.
TPresetResendOverlay::TPresetResendOverlay(QWidget *frame, QWidget *mainLayout)
    : TEditorOverlay(frame, mainLayout, QStringLiteral("rectAutoStart"))
{
    auto *v = new QVBoxLayout(this);
    auto *text = label(this, QStringLiteral("lblAutoStart"),
                       QStringLiteral("De Preset die je hebt aangepast is momenteel al actief. We sturen de nieuwe "
                                      "gegevens nu naar de sensor"));
    text->setWordWrap(true);
    text->setMinimumWidth(320);
    v->addWidget(text);
    pbAutoStart = named<QProgressBar>(this, QStringLiteral("pbAutoStart"));
    pbAutoStart->setRange(0, 6);
    pbAutoStart->setTextVisible(false);
    v->addWidget(pbAutoStart);
    btnrectAutoStartOk = button(this, QStringLiteral("btnrectAutoStartOk"), QStringLiteral("OK"));
    v->addWidget(btnrectAutoStartOk, 0, Qt::AlignRight);
    tiAutoStartT = new trv::Timer(this);
    tiAutoStartT->setObjectName(QStringLiteral("tiAutoStartT"));
    tiAutoStartT->setInterval(1000);
    tiAutoStartT->onTimeout = [this] { tick(); };
    connect(btnrectAutoStartOk, &QPushButton::clicked, this, [this] { OkStep(); });
}

namespace {

bool LinkUp()
{
    return dmBusConnection && dmBusConnection->linkOpen();
}

} // namespace

void TPresetResendOverlay::ShowAutoStart(int preset)
{
    if (!LinkUp()) {
        // Nothing went to the sensor: a countdown to "sending" would say
        // otherwise. The preset's words waited for the link and listed the
        // member.
        trv::logInfo(QStringLiteral("TPresetResendOverlay.ShowAutoStart: no bus link; preset %1 not sent").arg(preset));
        trv::prompts().message(NotSentText(), trv::PromptKind::Warning);
        return;
    }
    m_member = trv::currentText(SharedMembers(), QStringLiteral("MEMBERID"));
    m_preset = preset;
    pbAutoStart->setValue(5);
    tiAutoStartT->start();
    ShowOver();
}

void TPresetResendOverlay::HideAutoStart()
{
    // The timer stops before the member and preset are cleared, so no countdown goes on for a
    // closed notice.
    tiAutoStartT->stop();
    m_member.clear();
    m_preset = 0;
    HideOver();
}

void TPresetResendOverlay::OkStep()
{
    // Preset and link state are read once, up front. HideAutoStart clears the preset, and a single
    // link reading makes the two branches exclude each other: either the recall runs or the
    // installer is told.
    const int preset = m_preset;
    const bool up = LinkUp();
    if (Recall && preset > 0 && up) {
        // Makes the notice's member the current one on the bus for the duration of Recall; the
        // scope ends before the notice closes.
        const ZavBusConnection::TMemberScope scope(dmBusConnection, m_member);
        Recall(preset);
    }
    HideAutoStart();
    if (Recall && preset > 0 && !up) {
        trv::logInfo(QStringLiteral("TPresetResendOverlay.OkStep: the bus link went; preset %1 not started again").arg(preset));
        trv::prompts().message(NotStartedText(), trv::PromptKind::Warning);
    }
}

void TPresetResendOverlay::tick()
{
    // The value before the decrement decides. From 5 the ticks see 5, 4, 3, 2 and 1, and the one
    // that sees 1 finishes.
    const int before = pbAutoStart->value();
    pbAutoStart->setValue(std::max(0, before - 1));
    // Must be worked out before OkStep, which clears m_member and would make each member look like
    // a different one.
    const bool left = trv::currentText(SharedMembers(), QStringLiteral("MEMBERID")) != m_member;
    if (before > 1 && !left)
        return;
    tiAutoStartT->stop();
    OkStep();
    // The page of the member shown now keeps its tab.
    if (AfterCountdown && !left)
        AfterCountdown();
}

int MemberInt(const QString &field)
{
    return trv::currentInt(SharedMembers(), field);
}

} // namespace climate
