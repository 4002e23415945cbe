/*
 * Builds a small yes/no dialog with a choice of 1 to 8 and reports the answer through QDialog's
 * own accept and reject. The dialog changes no data itself; the caller reads ChosenIndex() and
 * moves the actions.
 */
#include "editors/input/StandardToMulti.h"

#include "platform/ui/NamedWidgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using trv::ui::button;
using trv::ui::label;
using trv::ui::named;

TStandardToMulti::TStandardToMulti(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("StandardToMulti"));
    setWindowTitle(QStringLiteral("Van standaardknop naar multidruk"));
    // Blocks input to the owner's window while the question is open, yet open() returns at once.
    setWindowModality(Qt::WindowModal);
    auto *v = new QVBoxLayout(this);
    QLabel *ask = label(this, QStringLiteral("lblStandardToMulti"),
                        QStringLiteral("Wil je de acties van de drukknop verplaatsen naar een multi drukknop functie?"));
    ask->setWordWrap(true);
    v->addWidget(ask);
    auto *which = new QHBoxLayout;
    which->addWidget(label(this, QStringLiteral("lblWhich"), QStringLiteral("Zo ja, geef dan aan naar welke :")));
    cmbStandardToMulti = named<QComboBox>(this, QStringLiteral("cmbStandardToMulti"));
    // Number k sits at index k - 1, and the caller relies on that: "3" gives index 2, which it
    // adds to section 11 to reach slot section 13.
    for (int k = 1; k <= 8; ++k)
        cmbStandardToMulti->addItem(QString::number(k));
    cmbStandardToMulti->setCurrentIndex(0);
    which->addWidget(cmbStandardToMulti);
    which->addStretch();
    v->addLayout(which);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = button(this, QStringLiteral("btnOK"), QStringLiteral("Ja"), QString());
    btnNo = button(this, QStringLiteral("btnNo"), QStringLiteral("Nee"), QString());
    buttons->addWidget(btnOK);
    buttons->addWidget(btnNo);
    v->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    // "Nee" ends in finished() as well, which the caller needs to enable its page again.
    connect(btnNo, &QPushButton::clicked, this, &QDialog::reject);
}

int TStandardToMulti::ChosenIndex() const
{
    return cmbStandardToMulti->currentIndex();
}
