#include "integrations/rgbw/DMXWSliders.h"

#include "bus/AnswerPlaces.h"
#include "bus/BusDecoder.h"
#include "bus/TRV_BusConnection.h"
#include "integrations/rgbw/RGBWColours.h"
#include "integrations/rgbw/RGBWLive.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/MemberReports.h"
#include "shell/uMainform.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>

namespace {

constexpr int kAskValues = 3; // the data-select request for the four channel values

struct TChannelText {
    const char *slider, *label, *caption;
    rgbw::TRegister reg;
};
constexpr TChannelText kSliderChannels[4] = {
    {"slDMXR", "lblR", "Rood", rgbw::TRegister::Red},
    {"slDMXG", "lblG", "Groen", rgbw::TRegister::Green},
    {"slDMXB", "lblB", "Blauw", rgbw::TRegister::Blue},
    {"slDMXW", "lblW", "Wit", rgbw::TRegister::White},
};

QPointer<TDMXWSliders> s_instance;

} // namespace

TDMXWSliders *TDMXWSliders::Instance()
{
    if (!s_instance)
        s_instance = new TDMXWSliders(nullptr); // the application's: kept for the rest of the run
    return s_instance;
}

TDMXWSliders::TDMXWSliders(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TDMXWSliders"));
    setWindowTitle(QStringLiteral("Stel DMX in"));
    resize(640, 160);
    auto *g = new QGridLayout(this);
    QSlider **sliders[] = {&slDMXR, &slDMXG, &slDMXB, &slDMXW};
    QLabel **labels[] = {&lblR, &lblG, &lblB, &lblW};
    for (int i = 0; i < 4; ++i) {
        *labels[i] = trv::ui::label(this, QLatin1String(kSliderChannels[i].label), QLatin1String(kSliderChannels[i].caption));
        (*labels[i])->setMinimumWidth(90);
        QSlider *s = trv::ui::named<QSlider>(this, QLatin1String(kSliderChannels[i].slider));
        s->setOrientation(Qt::Horizontal);
        s->setRange(0, 255);
        s->setTracking(false); // the channel goes out when released
        *sliders[i] = s;
        g->addWidget(*labels[i], i, 0);
        g->addWidget(s, i, 1);
        connect(s, &QSlider::sliderMoved, this, [this, i](int v) { showLabel(i, v); });
        connect(s, &QSlider::valueChanged, this, [this, i] { slChange(i); });
    }
    rectExample = new TColourSwatch(this, QStringLiteral("rectExample"), -1, 64, 0);
    g->addWidget(rectExample, 0, 2, 3, 1);
    btnOK = trv::ui::button(this, QStringLiteral("btnOK"), QStringLiteral("OK"));
    g->addWidget(btnOK, 3, 2);
    g->setColumnStretch(1, 1);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

TDMXWSliders::~TDMXWSliders() = default;

void TDMXWSliders::ShowModal()
{
    setWindowModality(Qt::ApplicationModal);
    if (QWidget *main = TMainform::Instance()) // centred on the main window
        move(main->geometry().center() - QPoint(width() / 2, height() / 2));
    show();
}

void TDMXWSliders::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    page.Guard(QStringLiteral("FormShow"), [this] { FormShow(); });
}

void TDMXWSliders::FormShow()
{
    if (!BusDecoder) {
        trv::logError(page.Where(QStringLiteral("FormShow")), QStringLiteral("no bus decoder"));
        return;
    }
    // The module's answer, heard only while the form is open (closing
    // releases the routes, so later answers never reach the hidden form):
    // the Value words of groups 1-4 carry the channels, the System word of
    // the member the form was shown for moves the sliders; another module's
    // levels are not this member's.
    m_member = MemberShownAddress();
    ListenForReports(page, QStringLiteral("AskValue"), {TAnswerPlaces::Value},
                     {.member = [this] { return m_member; },
                      .word = [this](const TAnswerWord &w) { TakeColourLevel(w, AskRed, AskGreen, AskBlue, AskWhite); },
                      .taken = [this](const TModuleAddress &) { ProcessAskVal(); }});
    if (ZavBusConnection *link = dmBusConnection)
        link->SendDS(kAskValues, false, 0);
}

void TDMXWSliders::ProcessAskVal()
{
    {
        const TLoadingScope selecting(Selecting);
        const int values[] = {AskRed, AskGreen, AskBlue, AskWhite};
        QSlider *sliders[] = {slDMXR, slDMXG, slDMXB, slDMXW};
        for (int i = 0; i < 4; ++i) {
            sliders[i]->setValue(values[i]);
            showLabel(i, values[i]);
        }
    }
    refreshExample();
}

void TDMXWSliders::showLabel(int channel, int value)
{
    QLabel *labels[] = {lblR, lblG, lblB, lblW};
    labels[channel]->setText(QLatin1String(kSliderChannels[channel].caption) + QStringLiteral(" (") + QString::number(value)
                             + QLatin1Char(')'));
}

void TDMXWSliders::slChange(int channel)
{
    if (Selecting)
        return;
    QSlider *sliders[] = {slDMXR, slDMXG, slDMXB, slDMXW};
    const int value = sliders[channel]->value();
    showLabel(channel, value);
    SendChannel(int(kSliderChannels[channel].reg), value);
    refreshExample();
}

void TDMXWSliders::SendChannel(int reg, int value)
{
    ZavBusConnection *link = dmBusConnection;
    if (!link)
        return;
    // The module takes the value on the member's function-6 word, which
    // names the member as it is when the word goes out.
    if (link->SendData(value, 0xE0 + reg, true))
        link->SendTimer(false);
}

void TDMXWSliders::refreshExample()
{
    rectExample->SetFill(QColor(slDMXR->value(), slDMXG->value(), slDMXB->value()));
}

void TDMXWSliders::btnOKClick()
{
    close();
}
