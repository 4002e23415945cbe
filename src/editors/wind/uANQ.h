#pragma once
// The legacy wind sensor form (firmware 111, a VERSION ending in "111";
// the wind sensor editor hands such members over): the older memory layout
// in four tabs. A form whose controls move onto the main window's page
// tiModANQOld; opened by the menu item "Oude Windsensor (v111)".
//
// Module memory as this form writes it:
//
//   line 2        ("Aantal Pulsen" MODINFO1, "Meetperiode" MODINFO2), 1..254 each
//   line 3        ("Tolerantie sluiten" MODINFO3, opening tolerance MODINFO4), 1..254 each
//   lines 4-7     tab 1 "Te veel wind"    four action lines
//   lines 8-11    tab 2 "Autom. Openen"   four action lines (with PARAM1 only)
//   lines 12-15   tab 3 "Voorwaarden"     four conditions, Set or Reset (with PARAM1 only)
//   line 16       tab 0 "Instellingen"    the control address
//   params        PARAM1 "Autom openen toelaten", PARAM2 "ControleAdres
//                 verzenden", PARAM8 "Meetw continu verzenden"
//
// Window thread only; made once, by the main window's menu operation.
#include "bus/AskFlag.h"
#include "editors/ModuleEditorSteps.h"

#include <QLocale>
#include <QWidget>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabBar;

class TANQ : public QWidget, public TEditorState {
public:
    explicit TANQ(QWidget *owner);
    ~TANQ() override;

    void FormCreate();
    void FormActivate();
    void SetTheTiles();
    void SelectTheMember();
    void Refill();
    void btnInsertClick();     // "Data invoegen"
    void btnDeleteClick();     // "Wis actie"
    void btnProgramClick();    // "Programmeer"
    void btnStandardClick();   // "Standaard waardes"
    void imgConditionClick();  // the condition image: asks the AND states
    void ProcessAnd();

    // The texts derived from the four spin boxes' texts, in the locale's
    // number format with two decimals. A text that is not a number (or a
    // period of 0) leaves the earlier text of what it takes part in.
    struct TDerivedTexts {
        QString revolutions;  // Label8
        QString closing;      // Label10
        QString speed;        // Label11
        QString opening;      // lblOpenTol
    };
    static void DeriveTexts(const QString &pulses, const QString &period, const QString &closeTol, const QString &openTol,
                            bool withOpening, TDerivedTexts &texts, const QLocale &locale = QLocale());
    // The tab (0..3) that shows ACTIONNR nr; -1 for another line.
    static int TabOfLine(int nr);

    TAskFlag ANQAskAndIn;
    int ANQAskAndInVal = 0;

    // ---- controls (component names) ----
    TEditorHeader header;
    QLabel *lblNotice = nullptr;
    QTabBar *tbcSettings = nullptr;
    QWidget *rectSettings = nullptr, *rectLines = nullptr, *rectConditions = nullptr;
    QSpinBox *spbPulsAantal = nullptr, *spbMeetperiode = nullptr, *spbDichtTol = nullptr, *spbOpenTol = nullptr;
    QLabel *Label8 = nullptr, *Label10 = nullptr, *Label11 = nullptr, *lblOpenTol = nullptr;
    QPushButton *btnStandard = nullptr, *btnNextMeasure = nullptr;
    QCheckBox *cbparameter1 = nullptr, *cbparameter2 = nullptr, *cbparameter8 = nullptr;
    QWidget *rectControl = nullptr;
    QLineEdit *edCtrlGr = nullptr, *edCtrlAd = nullptr, *edCtrlName = nullptr;
    QRadioButton *rbCtrl = nullptr;
    std::array<QLineEdit *, 4> edGr{}, edAd{}, edMember{}, edFct{};
    std::array<QCheckBox *, 4> cb{};
    std::array<QRadioButton *, 4> rbS{};
    QPushButton *btnInsert = nullptr, *btnDelete = nullptr, *btnProgram = nullptr;
    QPushButton *imgCondition = nullptr;
    std::array<QLabel *, 4> lblAnd{};
    QLabel *lblAndOut = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    QWidget *buildSettings();
    QWidget *buildLines();
    QWidget *buildConditions();
    QString tabFilter() const;
    void selectLine(int n, bool search);
    void selectControl();
    void lineOnOff(int n);
    void spinChanged(QSpinBox *box);
    void showDerivedTexts(bool withOpening);
    void parameterChanged(int nr, QCheckBox *box);
    void enableByParameters();
    int checkedLine() const;

    TEditorPage page{this, QStringLiteral("TANQ")};
    TPickHandOver m_pick;
    TDerivedTexts m_texts;
};
