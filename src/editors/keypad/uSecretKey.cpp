/*
 * Asks for a six-character entry and turns it into the security string that the keypad cipher's
 * callers can use. Every change of the entry runs through Acceptable, which builds the full key
 * with KeyFor and lets the cipher's own IsKey judge it, so the dialog and the cipher cannot
 * disagree. FormActivate blurs the main window, refills the entry from the key in use and opens
 * the dialog; the finished signal takes the blur away again. The key changes in btnOKClick alone.
 */
#include "editors/keypad/uSecretKey.h"

#include "editors/keypad/uEnDeCryptString.h"

#include "platform/ui/NamedWidgets.h"
#include "platform/ui/PasswordEntry.h"
#include "shell/MainNavigation.h"
#include "shell/uMainform.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kInfo = QStringLiteral(
    "Deze sleutel' wordt NIET bewaard in de database of op deze computer.\n"
    "Je vult hem in op het moment dat je hem nodig hebt.\n"
    "Vul je hem niet in, dan wordt een basis encriptie voor je wachtwoord gegenereerd.\n"
    "\n"
    "Belangrijk:\n"
    "Als je je sleutel verliest, kunnen ook wij hem niet herstellen!\n"
    "Je moet je paswoorden dan opnieuw invullen met een nieuwe sleutel.");

} // namespace

TSecretKey::TSecretKey(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("SecretKey"));
    setWindowTitle(QStringLiteral("De sleutel"));
    setModal(true);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(20, 16, 20, 16);
    lay->setSpacing(10);

    lblTitle = trv::ui::label(this, QStringLiteral("lblTitle"), QStringLiteral("Sleutel"));
    QFont big = lblTitle->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblTitle->setFont(big);
    lay->addWidget(lblTitle);

    lblPrompt = trv::ui::label(this, QStringLiteral("lblPrompt"),
                               QStringLiteral("Geef een 6-cijferige sleutel (6 VERSCHILLENDE getallen)"));
    lblPrompt->setWordWrap(true);
    lay->addWidget(lblPrompt);

    auto *entry = new trv::ui::PasswordEntry(this, QStringLiteral("edKey"),
                                             QStringLiteral("Voer een coe in, bestaande uit 6 getallen  (0-6 of #)"));
    edKey = entry->edit;
    edKey->setMaxLength(EntryLength);
    edKey->setPlaceholderText(QStringLiteral("Geef 6-cijferige code"));
    entry->setMaximumWidth(260);
    lay->addWidget(entry);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    lay->addWidget(line);

    lblInfo = trv::ui::label(this, QStringLiteral("lblInfo"), kInfo);
    lblInfo->setWordWrap(true);
    lay->addWidget(lblInfo);

    cbSummary = trv::ui::checkBox(this, QStringLiteral("cbSummary"), QStringLiteral("Samenvatting tonen bij afsluiten"));
    cbSummary->setChecked(true);
    lay->addWidget(cbSummary);
    lay->addSpacing(8);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnCancel = trv::ui::button(this, QStringLiteral("btnCancel"), QStringLiteral("Annuleren"));
    btnOK = trv::ui::button(this, QStringLiteral("btnOK"), QStringLiteral("OK"));
    btnOK->setDefault(true);
    btnOK->setEnabled(false);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnOK);
    lay->addLayout(buttons);

    // Connected once btnOK exists, since edKeyChange sets its state.
    connect(edKey, &QLineEdit::textChanged, this, [this] { edKeyChange(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Closed however (OK, Cancel, Escape, the window's close): the main
    // window is shown plainly again.
    connect(this, &QDialog::finished, this, [] {
        if (TMainNavigation *n = TMainNavigation::Instance(); n && n->rectBlurrMain)
            n->rectBlurrMain->hide();
    });
    resize(480, sizeHint().height());
}

// Entry "012345" gives "GJXW-PDKFY012345": 10 + 6 characters, exactly the cipher's MinKeyLength. A
// shorter prefix or entry would make IsKey refuse every key built here.
QString TSecretKey::KeyFor(const QString &entry)
{
    return entry.isEmpty() ? TEnDeCryptString::DefaultKey : KeyPrefix + entry;
}

// Letters pass as well as digits, and case counts: "aB3x+7" is accepted although the prefix holds
// a capital X. "112345" fails on the repeated 1 and "G12345" on the G that the prefix already
// uses.
bool TSecretKey::Acceptable(const QString &entry)
{
    return entry.isEmpty() || (entry.size() == EntryLength && TEnDeCryptString::IsKey(KeyFor(entry)));
}

// The entry is filled and the position set before open(), so the dialog appears complete and in
// place. When it is already showing, a second call refills the entry and centres it again without
// reopening it.
void TSecretKey::FormActivate()
{
    if (TMainNavigation *n = TMainNavigation::Instance())
        n->BlurrTheMainLayout();
    TMainform::TakeStyle(this);
    FormShow();
    centreOnOwner();
    if (!isVisible())
        open();
}

void TSecretKey::FormShow()
{
    const QString key = TEnDeCryptString::SecurityString();
    // A key of any other form, the default key included, shows as an empty entry; OK on that empty
    // entry sets the default key.
    const bool ours = key.size() == KeyPrefix.size() + EntryLength && key.startsWith(KeyPrefix);
    edKey->setText(ours ? key.mid(KeyPrefix.size()) : QString());
    // Called directly because setText emits no textChanged when the text stays the same, for
    // example empty on the first showing.
    edKeyChange();
    edKey->setFocus();
}

void TSecretKey::centreOnOwner()
{
    if (QWidget *w = parentWidget()) {
        // The dialog is a top-level window, so move() needs screen coordinates; the owner's own
        // rectangle would be relative to its parent.
        const QRect area(w->mapToGlobal(QPoint(0, 0)), w->size());
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void TSecretKey::edKeyChange()
{
    btnOK->setEnabled(Acceptable(edKey->text()));
}

void TSecretKey::btnOKClick()
{
    const QString entry = edKey->text();
    // Checks again, so that a direct call with a refused entry leaves both the key and the dialog
    // as they were.
    if (!Acceptable(entry))
        return;
    // Stored before accept(), so whoever reacts to the dialog's closing already finds the new key.
    TEnDeCryptString::SetSecurityString(KeyFor(entry));
    accept();
}
