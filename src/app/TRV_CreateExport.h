#pragma once
// The app export builder: turns one export (a row of MTEXPORT and the rows
// of the app tables that carry its MTEXPORTID) into the files the mobile
// app and the touch panel read, under the project folder:
//
//   mobile/<name>/     iPhoneNav.xml (pages), iPhoneBut.xml (buttons),
//                      iPhoneAct.xml (action lines), RTC.xml (all clock
//                      lines), Members.xml (the export's extra members),
//                      iPhoneSettings.xml (the settings row)
//   touch/<name>/      MTNav.xml, MTBut.xml, iPhoneNav.xml (the action
//                      lines), RTC.xml, MTAddMembers.xml, Members.xml (all
//                      members), MTSpeedBut.xml, MTSpeedAct.xml,
//                      MTCommActS.xml (the communication buttons)
//   MobExports/<name>.zip   every file of mobile/<name>/ under its bare
//                      name, then <name>.ProjSett.ini: the project's
//                      settings text scrambled by InvertText, as one UTF-8
//                      line behind EF BB BF
//
// <name> is the export's NAAM. The column lists of the files are in
// ExportLayouts.h. Before writing, the preparation brings the export's rows
// in step with the members they point to (names, group and address, the
// bus word of each action line) and stores that in the database, so the
// app gets the addresses of the installation as it is now. No SQL of its
// own, and the export's VERSION is left as it is.
//
// One instance (Instance()), used on the window thread. Each step works on
// a private instance of the central data module (the shared cursors stay
// where they are), catches and logs its own failures with the texts below,
// and lets the next step run, so an archive is made from whatever files
// could be written. A file or archive that cannot be written keeps its
// earlier version (files are written beside and renamed into place).
//
// With the project's local database open a build runs to its end inside
// CreateQRExport. In home-server mode the settings text needs the server's
// LAN address, public address and bus port: they are asked on a pool
// thread (runRemote) and the archive is written when they arrive, or
// without them (empty, logged) when the server fails or does not answer
// within ServerAnswerTimeoutMs, so the window thread never waits on the
// network. `done` runs on the window thread when the build has ended,
// either way. A build asked for while one waits for the home server starts
// when that one has ended.
#include "platform/dataset/DataSet.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>

class TDataModuleKVS;

// How a build ended.
struct TExportResult {
    int ExportID = 0;
    QString Name;           // the export's NAAM; empty when the export was not found
    QString AppFolder;      // ProjDir + "mobile/" + name + "/"
    QString TouchFolder;    // ProjDir + "touch/" + name + "/"
    QString Archive;        // ProjDir + "MobExports/" + name + ".zip"
    bool ArchiveWritten = false; // false: an earlier archive (if any) is as it was
};

class ZavCreateExport : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const TExportResult &)>;

    // The one instance, made at its first use (window thread).
    static ZavCreateExport &Instance();

    // Builds the export whose MTEXPORTID is AExportID (see above).
    void CreateQRExport(int AExportID, Done done = {});
    // True while a build waits for the home server's answers.
    bool Building() const { return m_building; }

    // Every UTF-16 code unit replaced by its 16-bit complement; applying it
    // twice gives the text back.
    static QString InvertText(const QString &AText);

    // The archive an export of this name is written to, under the open
    // project's folder; empty while no project is open.
    static QString ArchivePath(const QString &AName);

    // Whether a name can name the export's folders and archive: not empty,
    // not "." or "..", no '/', '\\' or control character. A build of an
    // export with another name is refused (logged) and writes nothing.
    static bool UsableName(const QString &AName);

    // How long the home server may take for its three answers.
    static inline int ServerAnswerTimeoutMs = 5000;

    // The output datasets, one per layout and file group (the settings row
    // lives as long as this instance).
    trv::DataSet *cdsOldNav = nullptr;
    trv::DataSet *cdsOldBut = nullptr;
    trv::DataSet *cdsOldSpeedBut = nullptr;
    trv::DataSet *cdsOldCommBut = nullptr;
    trv::DataSet *cdsOldAct = nullptr;
    trv::DataSet *cdsOldSpeedAct = nullptr;
    trv::DataSet *cdsOldCommAct = nullptr;
    trv::DataSet *cdsOldRTC = nullptr;
    trv::DataSet *cdsOldAddMembers = nullptr;
    trv::DataSet *cdsOldMembers = nullptr;
    trv::DataSet *cdsMTSettings = nullptr;

private:
    explicit ZavCreateExport(QObject *parent = nullptr);

    struct Request {
        int id;
        Done done;
    };
    void start(Request r);
    void finish(const TExportResult &result, const Done &done);

    void PrepareDataSets(const QString &AName, int AExportID);
    void SaveDataSets(const QString &AName, int AExportID);
    // Copies the rows of ADataSet (of the export, when it has MTEXPORTID)
    // into the output by column name and saves it to AFileName; in the
    // order of the fields `order` names, else in the table's own order.
    void ExportDataSetToOld(trv::DataSet &TheOldDataSet, trv::DataSet &ADataSet, const QString &AFileName,
                            int AExportID, const QString &order = {});
    // Writes the members the export's MTADDMEMBERS rows name.
    void ExportAddMembersToOld(trv::DataSet &TheOldDataSet, const QString &AFileName, int AExportID);
    // Collects the app folder's files and the settings source; calls
    // finished(archive written) on the window thread, at once or after the
    // home server answered.
    void ZipExportFiles(const QString &AName, std::function<void(bool)> finished);

    bool m_building = false;
    std::deque<Request> m_waiting;
    std::vector<std::unique_ptr<trv::DataSet>> m_outputs;
};

// What the archive's settings text is made of.
struct TExportSettings {
    QString Guid;
    QStringList Client;  // naam, straat, nr, pc, gemeente, tel, gsm, email, land (UNAAM ... ULAND)
    QStringList Inst;    // naam, straat, nr, pc, gemeente, tel, email (INAAM ... IEMAIL)
    bool ServerActive = false; // home-server mode
    QStringList Com;     // lanhost, lanport, wanhost, wanport
    QStringList Presets; // preset1 ... preset8
};

// The settings text before scrambling: "[Project]", "Guid= ..." and so on,
// each line followed by CR LF (a missing value is empty). Characters U+2000
// to U+27FF, whose complements UTF-8 cannot carry, are written as '?'; the
// keys of the values that held one are added to replaced.
QString ExportSettingsText(const TExportSettings &s, QStringList *replaced = nullptr);
