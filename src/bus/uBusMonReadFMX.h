#pragma once
// The bus-monitor history window "BusMonitor Historiek": today's day file,
// any older day file of the project, or (home-server mode) a day that the
// home server keeps, shown in a grid over cdsReadBusMonitor with filters on
// group, address and function, a member search and the search for one
// member's telegrams.
//
// The day files belong to their writer (the receive decoder through
// cdsBusMonitor): this window reads them and never saves its rows back, so
// a file it shows can't be put back over rows written since. The one file
// it changes is an older day file that lacks the Origin field, which is
// repaired beside the original and renamed over it. A day from the home
// server is fetched on a pool thread (the window stays usable; its panel is
// disabled meanwhile) into "BusMonitor.xml" in the project folder, which
// goes when the window goes.
//
// The window is created once and shown not modal. Window thread only.
#include <QString>
#include <QWidget>
#include <functional>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;

namespace trv {
class DataSet;
class DataSetModel;
}

class TBusMonReadFMX : public QWidget {
    Q_OBJECT
public:
    explicit TBusMonReadFMX(QWidget *parent = nullptr);
    ~TBusMonReadFMX() override;

    // ---- life cycle ----
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormDestroy();
    // Shows the window not modal (FormShow runs when it becomes visible).
    void ShowWindow();

    // ---- handlers ----
    void OpenToday();               // also btnBMToday
    void btnLoadOtherClick();
    void FillServerDays();          // also btnDaysToRembmer and Enter in edDaysToRemember
    void lbHGWDateItemClick(int daysBack);
    void ShowBusMonitor();
    void SizeMemberColumn();
    void ApplyFilters();
    void btnEmptyFiltersClick();
    void FillMemberSelection();
    void lvSelectionItemClick(QListWidgetItem *item);
    void strgMembersCellClick(int gridRow);
    void btnFirstClick();
    void btnPriorClick();
    void btnNextClick();
    void btnLastClick();
    void FindNextOfMember(bool startOnCurrent);
    void FindPriorOfMember(bool startOnCurrent);

    // ---- day files ----
    // "BusMonitor" + date + ".xml" in the project folder.
    static QString DayFileName(const QDate &day);
    // Adds the Origin field element after every AFct field element of a
    // file whose field list ends with AFct, writing the result beside the
    // file and renaming it over. A file that already has Origin is left as
    // it is; a file that can't be read or written stays untouched (logged).
    // True when the file can be opened as it is now.
    static bool RepairOrigin(const QString &file);
    // The two field elements as the packet writer writes them.
    static const QByteArray &AFctFieldElement();
    static const QByteArray &OriginFieldElement();
    // The home server's day, saved for the grid: "BusMonitor.xml" in the
    // project folder.
    static QString ServerDayFileName();

    // Progress text over the window; set by the shell (the splash screen).
    static inline std::function<void(const QString &)> ShowSplash;
    static inline std::function<void()> HideSplash;
    // Time-out of the home server's answer.
    static inline int ServerAnswerTimeoutMs = 30000;

    // The file shown ("" when none).
    const QString &ShownFile() const { return m_shownFile; }
    // A home-server day is being fetched.
    bool Fetching() const { return m_fetching; }

    // ---- state ----
    QString RememberID;

    // ---- controls ----
    QStackedWidget *tcMain = nullptr;
    QWidget *tiLocal = nullptr;
    QWidget *tiServer = nullptr;
    QPushButton *btnBMToday = nullptr;
    QPushButton *btnLoadOther = nullptr;
    QLabel *lblNoLogging = nullptr;
    QListWidget *lbHGWDate = nullptr;
    QLineEdit *edDaysToRemember = nullptr;
    QPushButton *btnDaysToRembmer = nullptr;
    QWidget *pnlRight = nullptr;
    QTableView *strgMembers = nullptr;
    QLabel *lblNodata = nullptr;
    QGroupBox *gbFilter = nullptr;
    QComboBox *cbGroup = nullptr;
    QComboBox *cbAddress = nullptr;
    QComboBox *combFilFct = nullptr;
    QLineEdit *edFilName = nullptr;
    QListWidget *lvSelection = nullptr;
    QPushButton *btnShowList = nullptr;
    QPushButton *btnEmptyFilters = nullptr;
    QGroupBox *gbPrevNext = nullptr;
    QPushButton *btnFirst = nullptr;
    QPushButton *btnPrior = nullptr;
    QPushButton *btnNext = nullptr;
    QPushButton *btnLast = nullptr;
    QLabel *lblRememberName = nullptr;
    QLabel *lblShown = nullptr;
    QToolButton *imgHelp = nullptr;
    QMenu *pmHelp = nullptr;
    QAction *mShowDate = nullptr;
    QAction *mShowMemberID = nullptr;

    // Grid columns, in order.
    enum Column { colNr, colDate, colTime, colGr, colAd, colMember, colFct, colMemberID, colCount };
    trv::DataSetModel *Model() const { return m_model; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    trv::DataSet *dataSet() const;
    // Opens a day file in cdsReadBusMonitor; false (logged under where)
    // when it can't be read.
    bool openFile(const QString &file, const QString &where);
    void closeDataSet();
    // Finds the next row of RememberID's member from a start (see the .cpp)
    // in a direction, makes it current and selects it; false when none.
    bool findAndSelect(int from, int step);
    // Selects a grid row and scrolls it ten rows below the top.
    void selectGridRow(int row);
    // The date and MemberID columns as the menu items say.
    void showColumns();
    void splash(const QString &text);
    void hideSplash();
    void locateNr(int nr);
    int currentNr() const;

    trv::DataSetModel *m_model = nullptr;
    QString m_shownFile;
    bool m_fetching = false;
    bool m_applyingChoice = false;
};
