/*
 * Shows the About window: the program's name, version and date, the maker's details and links that
 * open a web page. The constructor builds the labels and calls FormCreate to fill in the facts
 * known only at run time, while the style is taken each time the window is shown. Clicks on the
 * link labels arrive through eventFilter, which tells them apart by their pointers.
 */
#include "shell/uAbout.h"

#include "data/TRV_CStuff.h"
#include "data/TRV_Pictures.h"
#include "data/TRV_TheLocations.h"
#include "data/uHelpFiles.h"
#include "platform/ui/EscapeCloses.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/uMainform.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

TAbout::TAbout(QWidget *parent) : QWidget(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("About"));
    trv::ui::closeOnEscape(this);
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    imgLogo = trv::ui::label(this, QStringLiteral("imgLogo"));
    imgLogo->setCursor(Qt::PointingHandCursor);
    const TImageList &logo = ZavPictures::instance().ilLogo;
    // An empty picture list leaves the label without a logo. Otherwise the picture is fitted
    // inside 96 x 96 with its proportions kept, so 200 x 100 becomes 96 x 48.
    if (logo.Count() > 0)
        imgLogo->setPixmap(QPixmap::fromImage(logo.Bitmap(0)).scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    top->addWidget(imgLogo, 0, Qt::AlignTop);
    auto *facts = new QVBoxLayout;
    lblAppName = trv::ui::label(this, QStringLiteral("lblAppName"));
    QFont big = lblAppName->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblAppName->setFont(big);
    lblPlatform = trv::ui::label(this, QStringLiteral("lblPlatform"));
    lblAppVersion = trv::ui::label(this, QStringLiteral("lblAppVersion"));
    lblAppDate = trv::ui::label(this, QStringLiteral("lblAppDate"), QStringLiteral("01/01/2024"));
    for (QLabel *l : {lblAppName, lblPlatform, lblAppVersion, lblAppDate})
        facts->addWidget(l);
    top->addLayout(facts, 1);
    lay->addLayout(top);

    auto *maker = new QVBoxLayout;
    // Details that are empty get no label, so they leave no blank line.
    for (const auto &[name, text] : {std::pair{"lblMaker", MakerName}, std::pair{"lblAddress", MakerAddress},
                                     std::pair{"lblPhone", MakerPhone}, std::pair{"lblMail", MakerMail}})
        if (!text.isEmpty())
            maker->addWidget(trv::ui::label(this, QLatin1String(name), text));
    lblWeb = trv::ui::label(this, QStringLiteral("lblWeb"), THelpFiles::HomePage);
    lblWeb->setCursor(Qt::PointingHandCursor);
    lblWeb->setStyleSheet(QStringLiteral("QLabel { color: palette(link); text-decoration: underline; }"));
    maker->addWidget(lblWeb);
    lay->addLayout(maker);
    lblCredit = trv::ui::label(this, QStringLiteral("lblCredit"), QStringLiteral("Iconen door Icons8"));
    lblCredit->setCursor(Qt::PointingHandCursor);
    lay->addWidget(lblCredit);
    btnClose = trv::ui::button(this, QStringLiteral("btnClose"), QStringLiteral("OK"));
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    lay->addWidget(btnClose, 0, Qt::AlignRight);
    // A QLabel has no clicked signal, so the window watches the events of these three itself.
    for (QLabel *l : {imgLogo, lblWeb, lblCredit})
        l->installEventFilter(this);
    // Comes last because it writes into labels that must already exist.
    FormCreate();
}

void TAbout::FormCreate()
{
    lblAppName->setText(ZavTheLocations::instance().AppName);
    lblPlatform->setText(QStringLiteral("Platform: Linux 64bit"));
    lblAppVersion->setText(ZavCStuff::GetBuildInfoAsString());
    // The program file's own date; the design text stays when it is gone.
    const QFileInfo program(ProgramFile.isEmpty() ? QCoreApplication::applicationFilePath() : ProgramFile);
    if (program.isFile())
        lblAppDate->setText(program.lastModified().date().toString(QStringLiteral("dd/MM/yyyy")));
}

void TAbout::FormShow()
{
    TMainform::TakeStyle(this);
}

// Runs on every show and not just once, so a style changed since the last time is picked up.
void TAbout::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    FormShow();
}

// Reacts when the button is released, and returns true so that the label does not get the handled
// event. Everything else goes on to the base class.
bool TAbout::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonRelease) {
        if (o == imgLogo || o == lblWeb) {
            THelpFiles::GoToHomePage();
            return true;
        }
        if (o == lblCredit) {
            THelpFiles::ShowSite(IconSite);
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
