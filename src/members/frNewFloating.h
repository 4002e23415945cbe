#pragma once
// The sign-on of a newly found module. A module in factory state announces
// itself in group 0 at its type's factory address; the decoder keeps that
// address (TBusDecoder::NewFoundAd) and shows the main window's new-module
// button. This frame asks the module its version (an input module also its
// number of connections), offers the project's members of that type to link
// the module to, or names a new member that the add-member tiles make
// (TAddNewMember::Instance()), and then gives the module that member's
// group and address over the bus and checks its version there.
//
// Made once by the main window on its page tiNewFloating (registry key
// "TframeNewFloating"): CreateTheForm once, ActivateTheForm at every press of
// the new-module button; the button's close image calls
// ResetSearch4NewFloating(false) through the navigation's links.
//
// Window thread only. Questions are single words, answers come through the
// decoder's NewFloating_* routes, whose ask flags stay on the decoder
// (AskTrialVersion, ZoekNieuweFloating, ZoekNieuweFloatingPins): each flag is
// set before the Select word of its question leaves, and
// ResetSearch4NewFloating clears them all. Every wait runs on trv::Timer:
// tiNewFoundVersion (2000 ms, the version and connection-count answers),
// tiTrialVersion (1200 ms, whether a chosen member's address is free),
// tiFinalVersion (2000 ms, before the version check at the new address, of
// the member the module was given, whichever member the installer has
// opened meanwhile) and
// the 500 ms between the two addresses of a PB6X6L (a bus sequence). The
// candidate filter on the members dataset (and the selection list's basic
// filter) lasts as long as the sign-on; the earlier ones come back when it
// ends.
#include "shell/EditorPage.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class TBusSequence;

namespace trv {
class Timer;
}

class TframeNewFloating : public QWidget {
public:
    explicit TframeNewFloating(QWidget *owner);
    ~TframeNewFloating() override;

    // Sets the selection list's basic filter and gives back the one it
    // replaced. The actions folder registers it; without it the selection
    // list is left alone.
    static inline std::function<QString(const QString &filter)> ExchangeSelectionFilter;

    // ---- what the module turned out to be ---------------------------------
    struct TFoundType {
        QString code;   // the type code it signs on as
        int memberType; // the member type a new member gets
    };
    // The type a module that announced itself at factoryAddress and answered
    // versionNr signs on as: the same code from both, one of the known pairs
    // (PB6X6L answering a PQN number, QAJ24 a QAX number, QTH an HCQ number:
    // then HCQ), or a type whose factory address is this one and whose
    // version list holds the number (XKP answering an AKQ number, VSN at
    // AQP's address, AN10V at PQN's). None for anything else.
    static std::optional<TFoundType> Recognise(int factoryAddress, int versionNr);
    // The add-member tile that makes a new member of this type (an input
    // module's by its connections); empty for a type the sign-on cannot make.
    static QString TileOf(int memberType, int pins);

    // ---- fields ----------------------------------------------------------
    QString GevondenMemberTypeText;  // code of the found module
    int GevondenMemberType = 0;      // member type it signs on as
    int GevondenVersieNr = 0;        // the version number it answered
    QString GevondenVersieNrAlsType; // the catalogue's code of that number
    int NewFoundAd = 0;              // its factory address (46 for a PB6X6L)
    int SecondNewFloatingAd = 0;     // 47 for a PB6X6L, else 0
    bool PB6X6L = false;
    int NFAantalPins = 0;            // connections answered (0 until then)
    int FoundPins = 0;               // last accepted count (2, 4 or 6)
    QString SecondID;                // MEMBERID of a PB6X6L's led member

    // The answer times, in milliseconds.
    static constexpr int NewFoundVersionMs = 2000;
    static constexpr int TrialVersionMs = 1200;
    static constexpr int FinalVersionMs = 2000;
    static constexpr int SecondModuleWaitMs = 500;

    // ---- operations ------------------------------------------------------
    void CreateTheForm();
    // Starts the sign-on of the module at the decoder's NewFoundAd.
    void ActivateTheForm();
    // Back to the start: flags cleared, waits stopped (not tiFinalVersion),
    // the earlier filters back; with CloseScreen also the new-module button
    // hidden and the main window back on its navigation.
    void ResetSearch4NewFloating(bool CloseScreen);
    // The decoder's calls (routes NewFloating_*).
    void GotNewFoundVersion();
    void GotNewFoundVersionPins();
    void GotTrialVersion();
    // Gives the module at NewFoundAd (and 47 of a PB6X6L) the bus place of
    // ZavCStuff::SelectedMember (and SecondID).
    void SendAsNewModule();

    // ---- handlers ----------------------------------------------------------
    void lvSelectItemClick(QListWidgetItem *item);
    void btnLinkitClick();
    void btnLinkItBackClick();
    void btnLinkAsNewClick();
    // The tiles can make a member of the found module (an input module
    // only once its connections are known).
    bool CanCreate() const;
    void Button4Click();
    void edNewMemberNameChange(const QString &text);
    void btnCreateNewModuleClick();
    void btnCancelNewNavClick();
    void tiNewFoundVersionTimer();
    void tiTrialVersionTimer();
    void tiFinalVersionTimer();

    // ---- controls (component names) ----------------------------------------
    QLabel *lblNewFoundType = nullptr, *bmpFound = nullptr;
    QPushButton *btnCancelNewNav = nullptr;
    QStackedWidget *tcMain = nullptr;
    QWidget *tiMain = nullptr, *tiChoise = nullptr, *tiLink = nullptr, *tiAsNew = nullptr;
    QLabel *lblLinkInfo = nullptr, *lblLinkTo2 = nullptr, *lblStringWarning = nullptr, *lblOr = nullptr;
    QListWidget *lvSelect = nullptr;
    QPushButton *btnLinkAsNew = nullptr, *btnLinkit = nullptr, *btnLinkItBack = nullptr,
                *btnCreateNewModule = nullptr, *Button4 = nullptr;
    QLineEdit *edNewMemberName = nullptr;
    QWidget *panPatience = nullptr;
    trv::Timer *tiNewFoundVersion = nullptr, *tiTrialVersion = nullptr, *tiFinalVersion = nullptr;

    // The item data of lvSelect: the member's id and its detail line.
    static constexpr int MemberIDRole = Qt::UserRole;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct TMemberPlace {
        QString name, version, screenId;
        int group = 0, address = 0;
    };
    void SetMemberFound();
    // Shows "Maak nieuwe module aan" exactly when CanCreate().
    void ShowCreateChoice();
    void FillLinkList();
    void CreateFoundMember(int memberType, const QString &firstName, const QString &code);
    void Fail(const QString &label, const QString &message);
    void showPatience(bool shown);
    void showPage(QWidget *page);
    void restoreFilters();
    void versionWords(int group, int lsb);
    std::optional<TMemberPlace> placeOf(const QString &memberId) const;
    bool programPlace(int factoryAddress, const TMemberPlace &place);

    TEditorPage page{this, QStringLiteral("TframeNewFloating")};
    QPointer<TBusSequence> m_sequence;
    // The members' filter and the selection list's basic filter before the
    // link list replaced them (kept while m_filterSaved).
    bool m_filterSaved = false;
    bool m_wasFiltered = false;
    QString m_oldFilter, m_oldSelectionFilter;
    // The candidate filter the link list set (on both).
    QString m_candidateFilter;
    // System words answering the version question at the factory address:
    // a second one means two modules sit there.
    qint64 m_versionAskedAt = -1;
    int m_versionAnswers = 0;
    QString m_probing; // the member whose address is being probed
    // The member the installer chose to link the module to: the probe's
    // outcome names it and "Doorgaan" gives the module its place, whatever
    // member the installer has gone on to meanwhile.
    QString m_linkTo;
    // The member whose place the module took, for the version check at
    // that place (tiFinalVersion); empty when none waits.
    QString m_signedOn;
};
