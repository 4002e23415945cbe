/*
 * Ties the life of the tool's frame to the window: the constructor makes the scroll box before
 * FormCreate fills it, and the destructor runs FormDestroy. Both check the frame pointer, so a
 * second call does nothing.
 */
#include "bus/uTestStrings.h"

#include "bus/frTestStrings.h"
#include "platform/ui/EscapeCloses.h"
#include "platform/ui/NamedWidgets.h"

#include <QScrollArea>
#include <QVBoxLayout>

TTestStrings::TTestStrings(QWidget *parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TestStrings"));
    setWindowTitle(QStringLiteral("Send TestStrings"));
    trv::ui::closeOnEscape(this);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    sbMain = trv::ui::named<QScrollArea>(this, QStringLiteral("sbMain"));
    sbMain->setWidgetResizable(true);
    root->addWidget(sbMain);
    FormCreate();
    resize(sizeHint().width(), 720);
}

TTestStrings::~TTestStrings()
{
    FormDestroy();
}

void TTestStrings::FormCreate()
{
    if (frameTestStrings)
        return;
    frameTestStrings = new TframeTestStrings();
    sbMain->setWidget(frameTestStrings);
    frameTestStrings->CreateTheFrame();
    sbMain->setMinimumWidth(frameTestStrings->sizeHint().width() + 24);
}

void TTestStrings::FormDestroy()
{
    if (!frameTestStrings)
        return;
    frameTestStrings->DestroyTheFrame();
    // takeWidget gives the frame back from the scroll box, so the box is not left holding a widget
    // deleted here.
    delete sbMain->takeWidget();
    frameTestStrings = nullptr;
}

void TTestStrings::ShowWindow()
{
    show();
    raise();
    activateWindow();
}
