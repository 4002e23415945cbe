#pragma once
// The pages of the audio members: the bus interfaces to outside audio
// systems (QNV Nuvo multiroom, QAX and QAJ24 ArtSound amplifiers, QAD Audac
// matrix) and the Nuvo player member (NuVoP). None has settings or action
// lines: each shows the member, its help where it has one, and test buttons
// that send a Misc-select word, (code, 0x40) then (address, 0xD0 + group)
// of the member shown. The player page also shows the titles of the
// player's eight favourites and leads to the Nuvo settings.
//
// One page implementation, a row of TAudioPage per member type; the
// buttons of every type stand in one table (frAudioDevice.cpp).
//
// Window thread only. Made once by the main window's dispatcher.
#include "shell/EditorPage.h"

#include <QWidget>
#include <array>
#include <vector>

class QLabel;
class QPushButton;

// A member type's page.
struct TAudioPage {
    const char *editorClass; // "TframeQAX"
    const char *key;         // editor key, "QAX"
    const char *origin;      // lblOrigin
    const char *helpPage;    // empty: none
    unsigned column;         // its bit in the button table
    bool player;             // the Nuvo player page
};

class TframeAudioDevice : public QWidget {
public:
    TframeAudioDevice(QWidget *owner, const TAudioPage &row);

    void CreateTheForm();
    void ActivateTheForm();
    void btnSettingsClick();

    // The pages, one per member type.
    static const std::vector<TAudioPage> &Pages();
    // The members the selection list shows on an interface page, and on
    // the player page.
    static QString InterfaceFilter();
    static QString PlayerFilter();

    const TAudioPage &Row() const { return m_row; }
    // The page's test button of a caption ("Bron 5"); null when it has none.
    QPushButton *Button(const QString &caption) const;

    QLabel *lblOrigin = nullptr, *lblModuleName = nullptr, *lblNoSettings = nullptr;
    QPushButton *imgHelp = nullptr, *btnSettings = nullptr;
    std::vector<QPushButton *> buttons;
    // The player page: the favourites' titles under "Bron 1" .. "Bron 8".
    std::array<QLabel *, 8> lblSource{};

private:
    void ShowFavourites();

    const TAudioPage &m_row;
    TEditorPage page;
};
