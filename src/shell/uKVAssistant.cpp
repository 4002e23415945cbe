/*
 * Builds a help window in which a list on the left picks a page from a stack on the right, and the
 * buttons on the pages open websites and documents through THelpFiles. Nearly everything happens
 * in the constructor: it creates the pages, then the list rows, each holding a pointer to its
 * page, and finally calls FormCreate to choose the opening page. Because of those pointers the
 * order of the rows is independent of the order in the stack. On each show event FormShow lays the
 * window over the main window.
 */
#include "shell/uKVAssistant.h"

#include "data/TRV_Pictures.h"
#include "data/uHelpFiles.h"
#include "platform/core/Prompt.h"
#include "platform/ui/EscapeCloses.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/MainNavigation.h"
#include "shell/uMainform.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Word wrap lets the long explanations fold to the width of the page; unwrapped, one line would
// force the window wide.
QLabel *text(QWidget *parent, const char *name, const QString &t)
{
    QLabel *l = trv::ui::label(parent, QLatin1String(name), t);
    l->setWordWrap(true);
    return l;
}

// Adds an empty page to the stack, which becomes its owner, and hands its layout back through lay.
// The constructor reuses one variable for this, so a page's widgets have to be added before the
// next call.
QWidget *page(QStackedWidget *stack, const char *name, QVBoxLayout **lay)
{
    QWidget *w = trv::ui::named<QWidget>(stack, QLatin1String(name));
    *lay = new QVBoxLayout(w);
    stack->addWidget(w);
    return w;
}

} // namespace

TKVAssistant::TKVAssistant(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("KVAssistant"));
    setWindowTitle(QStringLiteral("Korvanel Assistent"));
    trv::ui::closeOnEscape(this);
    // This size remains in use when there is no main window; otherwise FormShow replaces it.
    resize(900, 600);
    auto *lay = new QVBoxLayout(this);

    auto *header = new QHBoxLayout;
    imgLogo = trv::ui::label(this, QStringLiteral("imgLogo"));
    imgLogo->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter watches the logo for mouse releases.
    imgLogo->installEventFilter(this);
    const TImageList &logo = ZavPictures::instance().ilLogo;
    // Without a logo the label stays empty but is still clickable where it has any area. A picture
    // is fitted inside 72 x 72 with its proportions kept.
    if (logo.Count() > 0)
        imgLogo->setPixmap(QPixmap::fromImage(logo.Bitmap(0)).scaled(72, 72, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    header->addWidget(imgLogo);
    QLabel *welcome = text(this, "lblWelcome", QStringLiteral("Welkom bij de Korvanel assistent. Wat wil je doen?"));
    QFont f = welcome->font();
    f.setPointSize(f.pointSize() + 5);
    welcome->setFont(f);
    header->addWidget(welcome, 1);
    lay->addLayout(header);

    auto *middle = new QHBoxLayout;
    lbItems = trv::ui::named<QListWidget>(this, QStringLiteral("lbItems"));
    lbItems->setFixedWidth(220);
    middle->addWidget(lbItems);
    tcMain = trv::ui::named<QStackedWidget>(this, QStringLiteral("tcMain"));
    middle->addWidget(tcMain, 1);
    lay->addLayout(middle, 1);

    QVBoxLayout *p = nullptr;
    tiYoutube = page(tcMain, "tiYoutube", &p);
    p->addWidget(text(tiYoutube, "lblYoutube",
                      QStringLiteral("Op ons YouTube kanaal vind je korte video's die tonen hoe je een project opzet, "
                                     "modules toevoegt en acties programmeert.")));
    btnYT = trv::ui::button(tiYoutube, QStringLiteral("btnYT"), QStringLiteral("Ga naar ons YouTube kanaal"));
    connect(btnYT, &QPushButton::clicked, this, [] { THelpFiles::GoToYouTubeChannel(); });
    // The left alignment keeps the button at its natural width instead of filling the page, and
    // the stretch after it pushes the content to the top. The other pages with buttons follow the
    // same pattern.
    p->addWidget(btnYT, 0, Qt::AlignLeft);
    p->addStretch(1);

    tiRDT = page(tcMain, "tiRDT", &p);
    p->addWidget(text(tiRDT, "lblRDT",
                      QStringLiteral("Voor hulp op afstand gebruiken we AnyDesk: hiermee kan onze support met jouw "
                                     "toestemming meekijken op je scherm, zonder dat er iets aan je netwerk moet "
                                     "veranderen. De download start in je standaard browser; start daarna het "
                                     "gedownloade programma en geef ons je AnyDesk-adres door.")));
    btnStartDownloadTV = trv::ui::button(tiRDT, QStringLiteral("btnStartDownloadTV"), QStringLiteral("Download"));
    connect(btnStartDownloadTV, &QPushButton::clicked, this,
            [] { THelpFiles::ShowSite(TMainNavigation::RemoteSupportDownload); });
    p->addWidget(btnStartDownloadTV, 0, Qt::AlignLeft);
    p->addStretch(1);

    tiNetwerk = page(tcMain, "tiNetwerk", &p);
    p->addWidget(text(tiNetwerk, "lblNetwerk",
                      QStringLiteral("De gids beschrijft de netwerkinstellingen van de busmodule. Met de "
                                     "Lantronix DeviceInstaller wijzig je het IP-adres van de netwerk busmodule.")));
    btnStartDownloadNetwork = trv::ui::button(tiNetwerk, QStringLiteral("btnStartDownloadNetwork"),
                                              QStringLiteral("Download Netwerkinstellingen gids"));
    // The guide goes through ShowDataSheet, while the installer below is an ordinary page opened
    // with ShowSite.
    connect(btnStartDownloadNetwork, &QPushButton::clicked, this, [] { THelpFiles::ShowDataSheet(NetworkGuide); });
    btnDownLoadDeviceInstaller = trv::ui::button(tiNetwerk, QStringLiteral("btnDownLoadDeviceInstaller"),
                                                 QStringLiteral("Download Deviceinstaller"));
    connect(btnDownLoadDeviceInstaller, &QPushButton::clicked, this, [] { THelpFiles::ShowSite(DeviceInstallerPage); });
    p->addWidget(btnStartDownloadNetwork, 0, Qt::AlignLeft);
    p->addWidget(btnDownLoadDeviceInstaller, 0, Qt::AlignLeft);
    p->addStretch(1);

    TiAddModule = page(tcMain, "TiAddModule", &p);
    p->addWidget(text(TiAddModule, "lblAddModule",
                      QStringLiteral("Een nieuwe module antwoordt op haar fabrieksadres. Sluit ze aan op de bus, "
                                     "zoek ze op met \"Zoek modules\" en geef ze een eigen adres voor je ze in het "
                                     "project opneemt.")));
    auto *pics = new QHBoxLayout;
    const ZavPictures &zp = ZavPictures::instance();
    // Each name serves twice: to look up the module picture and to complete the object name, as in
    // "imgAddModuleSWC". If no picture is found, the label is added without one.
    for (const char *name : {"SWC", "OPT4"}) {
        QLabel *l = trv::ui::label(TiAddModule, QStringLiteral("imgAddModule") + QLatin1String(name));
        const QImage img = zp.ilModules.Bitmap(zp.FindModuleBitmap(QLatin1String(name)));
        if (!img.isNull())
            l->setPixmap(QPixmap::fromImage(img).scaled(140, 140, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        pics->addWidget(l);
    }
    pics->addStretch(1);
    p->addLayout(pics);
    p->addStretch(1);

    tiTraining = page(tcMain, "tiTraining", &p);
    tcTraining = trv::ui::named<QTabWidget>(tiTraining, QStringLiteral("tcTraining"));
    // Builds one course tab, called once for each course. The new buttons are stored through
    // download and open into the class's fields, so the addresses of those fields are passed in.
    auto trainingTab = [this](const char *name, const QString &caption, QPushButton **download, const char *dlName,
                              const QString &dlText, QPushButton **open, const char *openName, const QString &openText,
                              const QString *pdf, const QString *web) {
        QWidget *tab = trv::ui::named<QWidget>(tcTraining, QLatin1String(name));
        auto *l = new QVBoxLayout(tab);
        // Both tabs give this label the same object name, so a lookup by that name has to start
        // from the tab and not from the window.
        l->addWidget(text(tab, "lblTraining", QStringLiteral("Het werkboek van de opleiding: download het als PDF of "
                                                             "open het op onze website.")));
        *download = trv::ui::button(tab, QLatin1String(dlName), dlText);
        *open = trv::ui::button(tab, QLatin1String(openName), openText);
        // The pointer is captured by value because the parameter itself is gone once the lambda
        // returns. The string it points to must live as long as the button, since the address is
        // put together at the moment of the click.
        connect(*download, &QPushButton::clicked, this, [pdf] { THelpFiles::ShowSite(THelpFiles::SiteBase + *pdf); });
        connect(*open, &QPushButton::clicked, this, [web] { THelpFiles::ShowSite(THelpFiles::SiteBase + *web); });
        l->addWidget(*download, 0, Qt::AlignLeft);
        l->addWidget(*open, 0, Qt::AlignLeft);
        l->addStretch(1);
        tcTraining->addTab(tab, caption);
    };
    trainingTab("tiKorvanel", QStringLiteral("Korvanel"), &btnDownload, "btnDownload", QStringLiteral("Download"),
                &btnOpen, "btnOpen", QStringLiteral("Open"), &TrainingPdf, &TrainingPage);
    trainingTab("tiTOVU", QStringLiteral("TOVU"), &btnDownloadTOVU, "btnDownloadTOVU", QStringLiteral("Download TOVU"),
                &btnOpenTOVU, "btnOpenTOVU", QStringLiteral("Open TOVU"), &TovuPdf, &TovuPage);
    p->addWidget(tcTraining);

    // Pairs each caption with its page and sets the order of the rows. The captions are source
    // text for promptText, so rewording one also changes what is looked up.
    const std::pair<const char *, QWidget *> items[] = {{"Help Video's", tiYoutube},
                                                        {"AnyDesk", tiRDT},
                                                        {"Netwerk", tiNetwerk},
                                                        {"Nieuwe module toevoegen", TiAddModule},
                                                        {"Training", tiTraining}};
    for (const auto &[caption, pg] : items) {
        auto *it = new QListWidgetItem(trv::promptText(QString::fromUtf8(caption)), lbItems);
        // The page is stored as a QObject pointer. The handler below asks for that same type and
        // casts it back to a widget, so the two must be changed together.
        it->setData(Qt::UserRole, QVariant::fromValue(static_cast<QObject *>(pg)));
    }
    // Reacts to the current row and so follows the keyboard as well as the mouse. The item is null
    // when the list loses its current row, and the page on view then stays.
    connect(lbItems, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *it) {
        if (it)
            tcMain->setCurrentWidget(qobject_cast<QWidget *>(it->data(Qt::UserRole).value<QObject *>()));
    });

    auto *footer = text(this, "lblFooter", QStringLiteral("Korvanel  -  ") + THelpFiles::HomePage);
    lay->addWidget(footer);
    // Has to come after the pages are built, because it uses tiRDT.
    FormCreate();
}

void TKVAssistant::FormCreate()
{
    // The stack would otherwise open on tiYoutube, the first page added to it.
    tcMain->setCurrentWidget(tiRDT);
}

// Copies the main window's position and size on each show event, so a place the user gave this
// window earlier is not kept. Without a main window the geometry is left as it is.
void TKVAssistant::FormShow()
{
    if (TMainform *m = TMainform::Instance()) {
        setGeometry(m->geometry());
    }
}

void TKVAssistant::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    FormShow();
}

bool TKVAssistant::eventFilter(QObject *o, QEvent *e)
{
    // Acts on the release of any mouse button over the logo. Returning true ends the handling of
    // that event, and everything else goes on to the base class.
    if (o == imgLogo && e->type() == QEvent::MouseButtonRelease) {
        THelpFiles::GoToHomePage();
        return true;
    }
    return QWidget::eventFilter(o, e);
}
