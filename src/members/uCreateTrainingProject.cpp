/*
 * Replaces all members of the open project with those of a chosen demo installation. FormActivate
 * preselects a demo and opens the dialog; btnStartDemoClick collects the member ids and, once
 * confirmed, deleteNext hands them to m_removal, whose completion callback starts build. build
 * then plays the demo's table, entry by entry, through the shared TAddNewMember object. m_busy
 * ties these steps together: the start sets it, while failure, success and closing clear it, and
 * the removal callbacks do nothing without it.
 */
#include "members/uCreateTrainingProject.h"

#include "data/DataMod.h"
#include "data/TRV_Pictures.h"
#include "data/uOpenDataSets.h"
#include "members/MemberRemoval.h"
#include "members/uAddNewMember.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/MainNavigation.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTrainingProjectWhere = QStringLiteral("TCreateTrainingProject.btnKorvanelTrainingProjectClick: ");

const QStringList kNotice{
    QStringLiteral("Belangrijk:"),
    QStringLiteral("Dit is geen standaard functie!"),
    QStringLiteral("Deze functie gebruik je, in principe, enkel op vraag/advies van je training instructeur of docent."),
    QStringLiteral("Deze functie is voorzien om alle modules van bepaalde demoprojecten aan te maken."),
    QStringLiteral("Gebruik deze functie alleen als je zeker bent dat je de huidige configuratie kan overschrijven."),
    QStringLiteral("Hiervoor worden alle, eventueel bestaande, members in de projectdatabase verwijderd."),
    QString(),
    QStringLiteral("Let op:"),
    QStringLiteral("Deze functie maakt enkel de nodige members voor een demo of trainingproject aan."),
    QStringLiteral("Het echte leegmaken van de modules kan niet met dit softwarepakket."),
    QStringLiteral("Als je deze functie gebruikt, maak je een leeg project aan."),
    QStringLiteral("Modules die acties uitvoeren, zullen dat blijven doen."),
    QString(),
    QStringLiteral("Om te starten, breng je de modules opnieuw naar fabrieksadres."),
    QStringLiteral("Dat kan je via de geavanceerde functies van de memberslijst, if via een apart programma."),
};

} // namespace

using E = TCreateTrainingProject::TEntry;

// Returns a reference to a function-local static table, so callers may keep it. The index is the
// position in cbeSelectDemo.
const std::vector<E> &TCreateTrainingProject::Project(int index)
{
    // One entry is one pass through the add-member tiles: tile name, member names in row order,
    // log prefix and how the log shows the names. Two equal modules are two entries, as with
    // Keuken and Voeding; entries are created from top to bottom.
    static const std::vector<E> korvanel{
        {"imgSWC4R", {"Stopc Living", "WC", "WC Vent", "Inkom"}, "SWC4 aanmaken -> ", E::Each},
        {"imgSWC1R", {"Keuken"}, "SWC aanmaken -> "},
        {"imgSWC1R", {"Voeding"}, "SWC aanmaken -> "},
        {"imgDMX", {"RGB Ledstrip"}, "DMX aanmaken -> "},
        {"imgGLW1K010V", {"Living Voor"}, "Dimmer aanmaken -> "},
        {"imgGLW1K010V", {"Living Achter"}, "Dimmer aanmaken -> "},
        {"imgRTC", {"Klok"}, "Klok aanmaken -> "},
        {"imgPQN4", {"Inkom/WC"}, "Drukknopmodule aanmaken -> "},
        {"imgPQN2", {"Living/Inkom"}, "Drukknopmodule aanmaken -> "},
        {"imgMVD", {"Inkom"}, "Bewegingsmelder aanmaken -> "},
        {"imgPHQ", {"Lichtsensor"}, "Lichtsensor aanmaken -> "},
    };
    static const std::vector<E> tovu{
        {"imgSWC4R", {"Slaapkamer1", "Hal", "Nachthal", "Vestiaire"}, "SWC4 aanmaken -> ", E::Each},
        {"imgSWC4R", {"Inkom", "Badkamer", "WC", "Stopcontact"}, "SWC4 aanmaken -> ", E::Each},
        {"imgSWC1R", {"Zithoek dimmer"}, "SWC aanmaken -> "},
        {"imgSWC1R", {"Kookeiland"}, "SWC aanmaken -> "},
        {"imgGLW1K010V", {"DIM 0-10V"}, "Dimmer aanmaken -> "},
        {"imgGLW1K010V", {"Dim 300W"}, "Dimmer aanmaken -> "},
        {"imgDMX", {"RGB Ledstrip"}, "DMX aanmaken -> "},
        {"imgPQN4", {"PQN1.1"}, "Drukknopmodule aanmaken -> "},
        {"imgPQN2", {"PQN1.2"}, "Drukknopmodule aanmaken -> "},
        {"imgPQN2", {"PQN1.3"}, "Drukknopmodule aanmaken -> "},
        {"imgPQN4", {"PQN1.4"}, "Drukknopmodule aanmaken -> "},
        {"imgRTC", {"Klok"}, "Klok aanmaken -> "},
        {"imgHQI", {"HQI"}, "Tocuscreendisplay aanmaken -> "},
        {"imgQTH", {"QTH"}, "Thermostaat aanmaken -> "},
        {"imgPB6X6L", {"PB6X6L_Butt", "PB6X6L_LEDs"}, "Drukknopmodule aanmaken -> "},
        {"imgS4P6", {"Rol Badk op", "Rol badk neer", "Rol Slk op", "Rol Slk neer", "PQN Rolmodule"},
         "Relaismodule 4 relais met Drukknopmodule aanmaken -> ", E::Alone},
        {"imgPHQ", {"Lichtsensor"}, "Lichtsensor aanmaken -> "},
    };
    // Anything but 1 gives the first table, so a third demo needs a branch here as well as a combo
    // entry.
    return index == 1 ? tovu : korvanel;
}

int TCreateTrainingProject::PreselectIndex(const QString &clientName)
{
    // The whole name must match apart from case: "TOVU TRAINEE" gives 1, while a name with an
    // extra word gives 0.
    return clientName.compare(QLatin1String("Tovu Trainee"), Qt::CaseInsensitive) == 0 ? 1 : 0;
}

TCreateTrainingProject::TCreateTrainingProject(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("CreateTrainingProject"));
    setWindowTitle(QStringLiteral("Training project modules aanmaken"));
    setModal(true);
    resize(820, 560);
    m_removal = new TMemberRemoval(this);

    auto *root = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Selecteer het gewenste demoproject:"), this));
    // The order of these texts is a contract with Project() and PreselectIndex(): 0 is the first
    // table, 1 the second.
    cbeSelectDemo = trv::ui::comboBox(this, QStringLiteral("cbeSelectDemo"),
                                      {QStringLiteral("Korvanel Training demo"), QStringLiteral("Tovu W615 Training bord")});
    left->addWidget(cbeSelectDemo);
    imgExample = trv::ui::label(this, QStringLiteral("imgExample"));
    imgExample->setMinimumHeight(150);
    imgExample->setAlignment(Qt::AlignCenter);
    left->addWidget(imgExample);
    memDemoNotice = trv::ui::named<QPlainTextEdit>(this, QStringLiteral("memDemoNotice"));
    memDemoNotice->setReadOnly(true);
    memDemoNotice->setPlainText(kNotice.join(QLatin1Char('\n')));
    left->addWidget(memDemoNotice, 1);
    btnStartDemo = trv::ui::button(this, QStringLiteral("btnStartDemo"), QStringLiteral("Start"));
    left->addWidget(btnStartDemo, 0, Qt::AlignRight);
    root->addLayout(left, 3);
    lbProgress = trv::ui::named<QListWidget>(this, QStringLiteral("lbProgress"));
    root->addWidget(lbProgress, 2);

    connect(cbeSelectDemo, &QComboBox::currentIndexChanged, this, [this] { cbeSelectDemoChange(); });
    connect(btnStartDemo, &QPushButton::clicked, this, [this] { btnStartDemoClick(); });
    // The signal is connected after the combo was filled, so the first picture is drawn by hand.
    cbeSelectDemoChange();
}

void TCreateTrainingProject::FormActivate()
{
    // A second activation while the dialog is showing must not change the selection, which a
    // running build may already have been started from.
    if (isVisible())
        return;
    if (TMainNavigation *nav = TMainNavigation::Instance())
        cbeSelectDemo->setCurrentIndex(PreselectIndex(nav->ScreenArgument));
    // setCurrentIndex emits nothing when the index stays the same, so the picture is refreshed
    // explicitly.
    cbeSelectDemoChange();
    open(); // modal, without a nested event loop
}

void TCreateTrainingProject::cbeSelectDemoChange()
{
    // The installation's modules side by side, from the tiles' pictures.
    const int index = cbeSelectDemo->currentIndex();
    if (index < 0) {
        imgExample->clear();
        return;
    }
    const std::vector<E> &p = Project(index);
    const int w = 44, h = 64;
    // Each tile takes 44 pixels plus a gap of 4: the first demo's 11 entries give a strip 528
    // wide, the second's 17 give 816.
    QImage strip(int(p.size()) * (w + 4), h, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    for (size_t i = 0; i < p.size(); ++i) {
        const QImage tile = ZavPictures::instance().TilePicture(QLatin1String(p[i].tile));
        // A tile without a picture leaves its slot transparent; the others keep their places
        // because x comes from the entry's index.
        if (!tile.isNull())
            painter.drawImage(QRect(int(i) * (w + 4), 0, w, h), tile.scaled(w, h, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    // The painter must let go of the image before the strip is converted to a pixmap.
    painter.end();
    imgExample->setPixmap(QPixmap::fromImage(strip));
    imgExample->setToolTip(cbeSelectDemo->currentText());
}

void TCreateTrainingProject::progress(const QString &line)
{
    lbProgress->addItem(line);
    lbProgress->scrollToBottom();
}

// Common end of a run that went wrong: the cause goes to the log, the dialog stays open with its
// progress lines, and Start works again. Members already deleted or created are not restored.
void TCreateTrainingProject::failed(const std::exception &e)
{
    trv::logError(kTrainingProjectWhere.trimmed(), trv::exceptionMessage(e));
    m_busy = false;
    btnStartDemo->setEnabled(true);
}

void TCreateTrainingProject::btnStartDemoClick()
{
    if (m_busy)
        return;
    // Kept in a field because build runs after the deletions, and the combo stays enabled
    // meanwhile; a later change of selection must not switch the demo halfway.
    m_project = cbeSelectDemo->currentIndex();
    if (m_project < 0) {
        trv::prompts().message(QStringLiteral("Selecteer een demo type"));
        return;
    }
    try {
        trv::DataSet *members = DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr;
        // Thrown into this method's own catch, so a missing project is logged like any other
        // failure.
        if (!members)
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no project open"));
        if (!members->active())
            TOpenDataSets::MembersOpen();
        members->setFiltered(false);
        // Every member first: deleting one moves the cursor, so walking the
        // list while deleting would skip members.
        m_toDelete.clear();
        std::unique_ptr<trv::DataSet> all = members->clone(false);
        for (all->first(); !all->eof(); all->next())
            m_toDelete << all->fieldByName(QStringLiteral("MEMBERID")).asString();
        // An empty project skips the question and goes straight on. Answering No leaves before
        // m_busy is set and before the old progress lines are cleared.
        if (!m_toDelete.isEmpty()
            && trv::prompts().question(QStringLiteral("Ben je zeker dat je alle members wil verwijderen?? \r"
                                                      "Alle gegevens gaan onherroepelijk verloren!!"),
                                       int(trv::PromptButton::Yes) | int(trv::PromptButton::No), trv::PromptKind::Warning)
                   != trv::PromptButton::Yes)
            return;
        lbProgress->clear();
        m_busy = true;
        btnStartDemo->setEnabled(false);
        // Also called with an empty list, since build is reached through the removal's completion
        // callback alone.
        deleteNext();
    } catch (const std::exception &e) {
        failed(e);
    }
}

// Passes the whole list to the removal in one call, despite the name; the two lambdas report each
// member and the end of the run.
void TCreateTrainingProject::deleteNext()
{
    // One member after the other; the project is built once all are gone.
    const QStringList ids = m_toDelete;
    m_toDelete.clear();
    // Asked for each id before its deletion; false means that member is not to be deleted. The
    // name is read at that moment, since an earlier deletion may have taken the row along: if
    // removing A also removed B, the lookup for B is invalid and no line appears for it. Without
    // an open table the id stands in for the name.
    auto before = [this](const QString &id) {
        if (!m_busy)
            return false;
        QString name = id;
        if (trv::DataSet *m = DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr; m && m->active()) {
            const QVariant n = m->clone(true)->lookup(QStringLiteral("MEMBERID"), {id}, QStringLiteral("NAME"));
            if (!n.isValid())
                return false; // gone with another one (a group control)
            name = n.toString();
        }
        progress(QStringLiteral("Verwijderen: ") + name);
        return true;
    };
    const bool started = m_removal->RemoveEach(ids, before, [this](bool complete) {
        if (!m_busy)
            return; // closed meanwhile
        if (complete)
            build();
        else
            failed(trv::Error(QStringLiteral("EAbort"), QStringLiteral("a deletion runs already")));
    });
    // A refused start is ended here, otherwise m_busy would stay set and Start disabled.
    if (!started)
        failed(trv::Error(QStringLiteral("EAbort"), QStringLiteral("a deletion runs already")));
}

void TCreateTrainingProject::build()
{
    try {
        progress(QStringLiteral("--------------------------------"));
        TAddNewMember &tiles = TAddNewMember::Instance();
        for (const E &e : Project(m_project)) {
            // An entry whose tile is refused is skipped without a progress line, and the rest of
            // the demo is still built.
            if (!tiles.TileClick(QLatin1String(e.tile)))
                continue;
            // Names go into the rows by position, after the tile click and before
            // CreateTheMembers; names beyond MaxRows are dropped.
            for (int i = 0; i < e.names.size() && i < TAddNewMember::MaxRows; ++i)
                tiles.Rows[size_t(i)].Name = e.names[i];
            const QString prefix = QLatin1String(e.prefix);
            // Single logs "SWC aanmaken -> Keuken" on one line, with just the first name. Each
            // logs the prefix and then a line per name, such as "   ->WC". Alone leaves the names
            // out. The lines are written before the creation, so they show an attempt and not a
            // success.
            switch (e.lines) {
            case E::Single: progress(prefix + e.names.value(0)); break;
            case E::Each:
                progress(prefix);
                for (const QString &n : e.names)
                    progress(QStringLiteral("   ->") + n);
                break;
            case E::Alone: progress(prefix); break;
            }
            // A refusal shows its own message; the next entry follows.
            tiles.CreateTheMembers();
        }
        m_busy = false;
        btnStartDemo->setEnabled(true);
        // Closing a visible QDialog goes through reject() to done(), so the cleanup there runs
        // after a successful build too.
        close();
    } catch (const std::exception &e) {
        failed(e);
    }
}

// Every way of closing a QDialog, Escape included, ends here. m_busy is cleared first, so that
// callbacks fired by the calls below neither delete another member nor start build.
void TCreateTrainingProject::done(int r)
{
    // Closed while deleting: the member being deleted finishes at once and
    // nothing further starts.
    m_busy = false;
    m_toDelete.clear();
    m_removal->StopEach();
    m_removal->Hurry();
    // The same dialog can be opened again by FormActivate, so Start must not stay disabled from an
    // interrupted run.
    btnStartDemo->setEnabled(true);
    QDialog::done(r);
}
