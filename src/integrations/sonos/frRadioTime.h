#pragma once
// The internet-radio directory browser: a small frame on the Sonos editor's
// tab "Linken" through which the installer walks the directory's levels
// (OPML over HTTP, see DirectoryOutlines.h) and picks a station for a Sonos
// channel. The editor reads the station chosen (TheGuide, TheName) and is
// told through OnSelectionChanged whether a station is chosen (true) or the
// list was reloaded (false), to show or hide its link buttons.
//
//   +--------------------------------------------------+
//   | < Back   Reset   Meer...                          |
//   | [search box                                    ] |
//   | lvSelection: picture  title                      |
//   |                       detail line                |
//   |               rectWaiting "Een ogenblik..."      |
//   +--------------------------------------------------+
//
// The Sonos editor makes one instance, the first time it is made itself.
// Window thread only; every fetch is asynchronous (trv::net::httpGet): a
// level loads behind the waiting panel with the list disabled, its station
// pictures follow once it shows; "Reset" and a newer level drop a load
// still under way.
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace radio {
struct TOutline;
}

class TfRadioTime : public QWidget {
public:
    explicit TfRadioTime(QWidget *owner);
    ~TfRadioTime() override;

    void CreateTheFrame();
    // Back to the root level, with an empty history.
    void Reset();
    // Loads the level whose address stands in edFindURL.
    void LoadTheDirectory();
    void lvSelectionItemClick(QListWidgetItem *item);
    void btnBackClick();
    void btnMoreClick();

    // A load (level or pictures) is under way.
    bool Loading() const { return m_levelLoad || m_pictureLoad; }
    bool LevelLoading() const { return m_levelLoad; }

    // The addresses shown before each selection, oldest first.
    QStringList SelectionLevel;
    // The last station chosen; kept over reloads.
    QString TheGuide;
    QString TheName;
    // Set by the Sonos editor: true when a station was chosen, false when
    // the list was reloaded. Not called while empty.
    std::function<void(bool)> OnSelectionChanged;

    // Item roles of lvSelection (the detail line is the delegate's
    // DetailRole): the named values (a QVariantMap, "type" among them) and
    // whether the picture shown is the station's own.
    static constexpr int ValuesRole = Qt::UserRole + 1;
    static constexpr int OwnPictureRole = Qt::UserRole + 2;

    // ---- controls ------------------------------------------------------------
    QPushButton *btnBack = nullptr, *btnReset = nullptr, *btnMore = nullptr;
    QLineEdit *edFindURL = nullptr; // hidden: the address shown
    QLineEdit *edSearch = nullptr;  // the list's search box
    QListWidget *lvSelection = nullptr;
    QLabel *imgSelect = nullptr;    // the default picture (hidden)
    QWidget *rectMain = nullptr;    // the search box and the list
    QFrame *rectWaiting = nullptr;
    QLabel *lblWaiting = nullptr;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void ShowWaiting(bool on);
    void FillTheList(const QByteArray &body);
    void AddEntry(const radio::TOutline &o);
    void LoadPicture(int row);
    void Notify(bool chosen);
    void FilterTheList(const QString &typed);
    void EnableBack();
    void EndLoad();

    QImage m_defaultPicture;
    // Each load has a context object of its own: deleting it drops the load
    // (its answer is never read, a request under way is aborted).
    QPointer<QObject> m_levelLoad;
    QPointer<QObject> m_pictureLoad;
};
