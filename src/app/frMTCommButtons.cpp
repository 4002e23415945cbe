/*
 * Adds to the side button editor a small panel that makes or changes a button with only a caption
 * and a web address or file path. Two icons open the panel, and ChangeButton records which one
 * did, so that OK either rewrites the selected button or creates a new one. While the panel is
 * open loMain is disabled. OK writes the rows in one StoreTogether step, then redraws the buttons
 * and closes the panel; Cancel and Escape close it and write nothing.
 */
#include "app/frMTCommButtons.h"

#include "data/DataMod.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"
#include "platform/ui/EscapeCloses.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using trv::DataSet;

namespace {

// The traits hold this function rather than the set itself, so DataModuleKVS is read at each call
// and not when the traits are built.
DataSet *commButs()
{
    return DataModuleKVS->cdsMTCommBut;
}

DataSet *commActs()
{
    return DataModuleKVS->cdsMTCommAct;
}

} // namespace

// Static because the constructor passes the result to the base class, before this object's own
// members exist. The traits are built at the first call and stay valid until the program ends.
const TMTSideTraits &TframeMTCommButtons::CommTraits()
{
    static const TMTSideTraits t{QStringLiteral("TframeMTCommButtons"),
                                 QStringLiteral("MTCommButtons"),
                                 QStringLiteral("MTCommBut"),
                                 QStringLiteral("MTCommAct"),
                                 QStringLiteral("MTCOMMBUTID"),
                                 &commButs,
                                 &commActs,
                                 QStringLiteral("Communicatietoetsen aan de onderkant van het scherm, altijd bereikbaar in het hoofdscherm"),
                                 QStringLiteral("Maak een nieuwe communicatietoets aan met de 'Plus'-knop"),
                                 QStringLiteral("Communicatieknop gegevens"),
                                 QStringLiteral("Sneltoetsencommunicatie.html"),
                                 TMTTile::TKind::CommButton,
                                 false,
                                 true};
    return t;
}

TframeMTCommButtons::TframeMTCommButtons(QWidget *owner) : TframeMTSideButtons(owner, CommTraits())
{
    QBoxLayout *bar = icons();
    // Both icons go in at the same index, the second pushing the first to the right. With 6 items
    // at is 5: imgChangeURL lands at 5, then imgAddURL takes 5 and moves it to 6, with the stretch
    // last at 7.
    const int at = bar->count() - 1; // before the stretch
    imgAddURL = trv::ui::button(this, QStringLiteral("imgAddURL"), QStringLiteral("+URL"),
                                QStringLiteral("Knop met enkel URL of bestand toevoegen"));
    imgChangeURL = trv::ui::button(this, QStringLiteral("imgChangeURL"), QStringLiteral("\u270EURL"),
                                   QStringLiteral("Knop met enkel URL of bestand wijzigen"));
    for (QPushButton *b : {imgAddURL, imgChangeURL})
        b->setFixedSize(58, 30);
    bar->insertWidget(at, imgChangeURL);
    bar->insertWidget(at, imgAddURL);

    // A child of the frame and not of loMain: a disabled parent disables its children, so inside
    // loMain the panel would go dead as soon as it opened.
    rectURL = trv::ui::named<QFrame>(this, QStringLiteral("rectURL"));
    rectURL->setFrameShape(QFrame::StyledPanel);
    rectURL->setAutoFillBackground(true);
    auto *v = new QVBoxLayout(rectURL);
    v->addWidget(new QLabel(QStringLiteral("Geef de tekst die je wil weergeven op de knop:"), rectURL));
    edURLCaption = trv::ui::lineEdit(rectURL, QStringLiteral("edURLCaption"));
    // The limit holds for setText too: a site name of 60 characters taken over from the path shows
    // only its first 50.
    edURLCaption->setMaxLength(50);
    v->addWidget(edURLCaption);
    v->addWidget(new QLabel(QStringLiteral("Geef het pad dat de knop moet weergeven:"), rectURL));
    auto *pathRow = new QHBoxLayout;
    edURLPath = trv::ui::lineEdit(rectURL, QStringLiteral("edURLPath"));
    edURLPath->setMaxLength(100);
    pathRow->addWidget(edURLPath, 1);
    btnURLFile = trv::ui::button(rectURL, QStringLiteral("btnURLFile"), QStringLiteral("..."),
                                 QStringLiteral("Een lokaal bestand afspelen"));
    btnURLFile->setFixedSize(30, 26);
    pathRow->addWidget(btnURLFile);
    v->addLayout(pathRow);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnURLOK = trv::ui::button(rectURL, QStringLiteral("btnURLOK"), QStringLiteral("OK"));
    btnURLCancel = trv::ui::button(rectURL, QStringLiteral("btnURLCancel"), QStringLiteral("Annuleer"));
    buttons->addWidget(btnURLOK);
    buttons->addWidget(btnURLCancel);
    v->addLayout(buttons);
    rectURL->setFixedWidth(460);
    rectURL->adjustSize();
    rectURL->hide();

    connect(imgAddURL, &QPushButton::clicked, this, [this] { imgAddURLClick(); });
    connect(imgChangeURL, &QPushButton::clicked, this, [this] { imgChangeURLClick(); });
    connect(btnURLFile, &QPushButton::clicked, this, [this] { btnURLFileClick(); });
    connect(btnURLOK, &QPushButton::clicked, this, [this] { btnURLOKClick(); });
    connect(btnURLCancel, &QPushButton::clicked, this, [this] { btnURLCancelClick(); });
    // Escape takes the same way out as Cancel; merely hiding the panel would leave loMain
    // disabled.
    trv::ui::closeOnEscape(rectURL, [this] { btnURLCancelClick(); });
    // textEdited fires for typing only, not for setText. Loading a stored button or picking a file
    // therefore leaves the caption as it is.
    connect(edURLPath, &QLineEdit::textEdited, this, [this](const QString &path) { pathChange(path); });
}

void TframeMTCommButtons::CreateTheForm()
{
    TframeMTSideButtons::CreateTheForm();
    ChangeButton = false;
    rectURL->hide();
}

void TframeMTCommButtons::resizeEvent(QResizeEvent *e)
{
    TframeMTSideButtons::resizeEvent(e);
    centre(rectURL);
}

// Both openers set ChangeButton and fill the fields before calling this. Each call needs a
// closeAddressPanel later, or loMain stays disabled.
void TframeMTCommButtons::showAddressPanel()
{
    loMain->setEnabled(false);
    centre(rectURL);
    rectURL->show();
    rectURL->raise();
    edURLCaption->setFocus();
}

void TframeMTCommButtons::closeAddressPanel()
{
    rectURL->hide();
    loMain->setEnabled(true);
}

void TframeMTCommButtons::imgAddURLClick()
{
    ChangeButton = false;
    edURLCaption->clear();
    edURLPath->clear();
    showAddressPanel();
}

void TframeMTCommButtons::imgChangeURLClick()
{
    DataSet *but = buts();
    // Declared outside the guarded step, since the return in there leaves only the lambda. It
    // stays false when no button is selected or its row is gone, and then the panel doesn't open.
    bool found = false;
    editorPage().Guard(QStringLiteral("imgChangeURLClick"), [&] {
        found = !ClickButName.isEmpty() && but->locate(QStringLiteral("NAME"), {ClickButName});
        if (!found)
            return;
        edURLCaption->setText(mtbuttons::Text(but, "BUTCAP"));
        edURLPath->setText(mtbuttons::Text(but, "STARTIT"));
    });
    if (!found)
        return; // no button to change
    ChangeButton = true;
    showAddressPanel();
}

// Runs at each edit of the path, so while the path starts with kWebPrefix the caption follows it
// and replaces one typed earlier. Any other path leaves the caption alone.
void TframeMTCommButtons::pathChange(const QString &path)
{
    // A web address typed: the site's name becomes the caption.
    if (path.startsWith(kWebPrefix))
        edURLCaption->setText(path.mid(kWebPrefix.size()));
}

void TframeMTCommButtons::btnURLFileClick()
{
    const QString file = trv::prompts().openFile(QStringLiteral("Selecteer een bestand"), QString(), QStringLiteral("*.*"));
    if (!file.isEmpty())
        edURLPath->setText(file);
}

void TframeMTCommButtons::btnURLOKClick()
{
    // A path of only spaces counts as empty. The caption isn't checked and may be blank.
    if (edURLPath->text().trimmed().isEmpty()) {
        // Nothing is made or changed; the panel stays for the path.
        trv::prompts().message(kNoPath);
        edURLPath->setFocus();
        return;
    }
    TEditorPage &page = editorPage();
    DataSet *but = buts();
    DataSet *act = acts();
    // Stays empty when the button to change is no longer found; then nothing is written and the
    // selection is kept.
    QString name;
    // A new button, its lines and its address are stored together or not
    // at all.
    const bool stored = page.StoreTogether(QStringLiteral("btnURLOKClick"), [&] {
        if (ChangeButton) {
            if (but->locate(QStringLiteral("NAME"), {ClickButName}))
                name = ClickButName;
        } else {
            makeCurrentExport();
            // Cleared first, so that a name left from an earlier button can't be taken for the new
            // one.
            DataModuleKVS->TheNewButton.clear();
            if (!DataModuleKVS->CreateButtonNActions(act, but, 4)
                || !but->locate(QStringLiteral("NAME"), {DataModuleKVS->TheNewButton}))
                throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("the new button was not stored"));
            name = DataModuleKVS->TheNewButton;
            // These buttons are on no page: their lines are named after the button.
            const QList<QVariant> lines = mtbuttons::RowKeys(act, QStringLiteral("MTCOMMACTID"));
            for (const QVariant &id : lines)
                if (act->locate(QStringLiteral("MTCOMMACTID"), {id})
                    && !page.Edit(act, QStringLiteral("btnURLOKClick/Action"), [&] {
                           act->fieldByName(QStringLiteral("SCREEN")).setAsString(QString());
                           act->fieldByName(QStringLiteral("NAME")).setAsString(mtbuttons::Fitted(act, "NAME", name));
                       }))
                    throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("a line of the new button was not stored"));
        }
        if (name.isEmpty())
            return;
        // Shared by both cases: the new or found row loses its ACTIONID and gets the caption and
        // path. SCREEN is emptied for a new button only.
        if (!page.Edit(but, QStringLiteral("btnURLOKClick"), [&] {
                but->fieldByName(QStringLiteral("ACTIONID")).setAsString(kNoId);
                but->fieldByName(QStringLiteral("BUTCAP")).setAsString(mtbuttons::Fitted(but, "BUTCAP", edURLCaption->text()));
                but->fieldByName(QStringLiteral("STARTIT")).setAsString(mtbuttons::Fitted(but, "STARTIT", edURLPath->text()));
                if (!ChangeButton)
                    but->fieldByName(QStringLiteral("SCREEN")).setAsString(QString());
            }))
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("the button's address was not stored"));
    });
    // A failed store may already have set name, so stored is tested as well; otherwise the
    // selection would point to a button that doesn't exist.
    if (stored && !name.isEmpty())
        ClickButName = name;
    SetButtons();
    closeAddressPanel();
    // Reset only here, as the storing step above still reads it.
    ChangeButton = false;
}

// ChangeButton may stay set here, since each opener sets it again before showing the panel.
void TframeMTCommButtons::btnURLCancelClick()
{
    closeAddressPanel();
}
