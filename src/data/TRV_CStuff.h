#pragma once
// The utility module: the member-type catalogue (codes, ids, firmware
// version ranges, factory addresses, editor keys, descriptions, version and
// creatable lists, the product catalogue), the bus vocabularies (function,
// flank, day and picture names) and small services shared by the whole
// program (password hash, running a program, public and local IP, internet
// check, build information, dark mode, text checks, old-file clean-up, the
// installer-list download and the copy of a remote result stream).
//
// One instance lives for the whole process (ZavCStuff::instance()). The
// catalogue and the lists are built once and never change afterwards; the
// lookups never throw: what the catalogue does not hold gives the empty
// text or UnknownMemberType.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;
namespace trv {
class DataSet;
class Field;
} // namespace trv

// Function code and group of a bus byte.
struct TFunctionAndGroup {
    qint32 _Fct = 0;   // the byte with its low four bits cleared
    qint32 _FctNr = 0; // upper four bits: function code 0..15
    qint32 _Grp = 0;   // lower four bits: group 0..15
};

// One row of the maker's product catalogue (shown by the add-member dialog
// when the installer points at a module picture).
struct TModuleCatalogueRow {
    QString Module; // picture name without its leading "img"
    QString Code;   // order code
    QString DescNL;
    QString DescFR;
    QString DescEN;
    QString DescGE;
};

class ZavCStuff {
public:
    // The type id of every lookup from text or version number that finds
    // nothing.
    static constexpr int UnknownMemberType = 4097;
    // What the version parser gives for a text that holds no version number.
    static constexpr int NoVersionNr = 0;

    static ZavCStuff &instance();

    // ---- Member-type catalogue -------------------------------------------

    int FindMemberTypeTypeByMemberTypeText(const QString &MemberTypeText) const;
    QString FindMemberTypeTextBymemberTypeType(int MemberTypeType) const;
    int FindMemberTypeTypeByMemberVersionNr(int MemberVersion) const;
    QString FindMemberTypeTextTypeByMemberVersionNr(int MemberVersion) const;
    QString FindFactoryMemberText(int FactAddress) const;
    // MemberID matters only for type 1 (relay used as shutter control).
    QString FindMemberTypeDescNLByMemberTypeType(int MemberTypeType, const QString &MemberID = {}) const;
    QString GetRetForm(int MemberT) const;
    QString GetGlw1KName(int Nr) const;
    QString GetSelectableInfo(int SelInteger) const;

    // Factory address of a member type (0: none); the data module's
    // GetFactoryAddress reads it for the current member.
    int FactoryAddressByMemberType(int MemberTypeType) const;
    // The version list member management offers for a type id (the SWC list
    // also serves type 20, the RGBW list types 121 and 123); empty for types
    // without versions.
    QStringList VersionsListByMemberType(int MemberTypeType) const;

    // The one parser of stored version texts for the whole program:
    // "SWC_7" -> 7, "ana_160" -> 160, and legacy texts that write "1."
    // before the number: "P_1.13" -> 13, "in_1.27" -> 27. A text without an
    // underscore, with the underscore first, or whose number part is not a
    // plain decimal number ("P_20/6", "SWC_", "SWC_x") gives NoVersionNr.
    static int VersionNrFromText(const QString &version);

    // The relay description needs the member's Param4 (-1: the relay drives
    // a shutter). The central data module registers a lookup that reads it
    // through a private cursor; without one, or for an unknown member, the
    // plain relay description is given.
    using MemberParam4Lookup = std::function<std::optional<int>(const QString &memberId)>;
    void setMemberParam4Lookup(MemberParam4Lookup lookup);

    // The product catalogue rows in their stored order; FindModuleRow gives
    // the row whose Module equals the name exactly.
    static const std::vector<TModuleCatalogueRow> &ModuleCatalogueRows();
    static std::optional<TModuleCatalogueRow> FindModuleRow(const QString &module);

    // The product catalogue as an in-memory dataset (never saved anywhere):
    // Module and Code (20 characters), DescNL, DescFR, DescEN, DescGE (75).
    // Window thread; readers may move its cursor, nobody changes its rows.
    std::unique_ptr<trv::DataSet> cdsModules;
    trv::Field *cdsModulesModule = nullptr;
    trv::Field *cdsModulesCode = nullptr;
    trv::Field *cdsModulesDescNL = nullptr;
    trv::Field *cdsModulesDescFR = nullptr;
    trv::Field *cdsModulesDescEN = nullptr;
    trv::Field *cdsModulesDescGE = nullptr;

    // Version lists (texts a member's VERSION may take).
    QStringList SWCVersionsList, SWQVersionsList, AN10VVersionsList, GLW1KVersionsList,
        PQNVersionsList, PB6X6LVersionsList, OPT4VersionsList, MVDVersionsList, AKQVersionsList,
        AQPVersionsList, XKPVersionsList, QTHVersionsList, HCQVersionsList, HVQVersionsList,
        RGBWVersionsList, QPMVersionsList, QPTVersionsList, RTCVersionsList, PHQVersionsList,
        CJ8VersionsList, ANQVersionsList, HGQVersionsList, QSXVersionsList, HQIVersionsList,
        QNVVersionsList, QADVersionsList, QAXVersionsList, QAJ24VersionsList, VSNVersionsList,
        DMXVersionsList;
    QStringList OldINVersionsList, OldIRVersionsList, OldDimVersionsList, OldVINTVersionsList,
        OldRELKVersionsList;

    // Types the add-member dialog offers: codes and Dutch descriptions,
    // item i of one belongs to item i of the other.
    QStringList CreateModuleList;
    QStringList CreateModuleListDescNL;

    // ---- Bus vocabularies -------------------------------------------------

    QStringList FunctionList;    // index = function code 0..15
    QStringList OldFunctionList;
    QStringList FlankList;       // index = flank value 0..10 (current modules)
    QStringList OldFlankList;    // index = flank value 0..6 (legacy modules)
    QStringList VirtSFlanKListFollow;
    QStringList IfThenFlanks;
    QStringList IfThenFlanksOld;
    QStringList DOWListNL;
    QStringList imgToucMobList;  // index = picture index of the app designer
    QStringList imgHQIList;      // index = picture index of the touchscreen

    static TFunctionAndGroup GetFunctionAndGroup(int value);

    // ---- Shared editing state (window thread) -----------------------------

    QString SelectedMember; // MEMBERID of the member whose editor is open
    int SelPermission = 0;  // selection class the action-target picker filters on

    // ---- Small services ---------------------------------------------------

    // MD5 of the UTF-8 bytes as 32 upper-case hexadecimal digits.
    static QString HashPassw(const QString &Passw);
    // Complements every UTF-16 code unit (its own inverse).
    static QString EnDeCrypt(const QString &Value);
    // A new GUID, 38 characters with braces, upper case.
    static QString GenerateGuid();

    // "FileName": digits, "@", A-Z, a-z, "_". "MemberName": also blank and
    // & ( ) + , - . / :. Any other kind: everything. The empty text is valid.
    static bool ValidString(const QString &TheString, const QString &TheType);
    // A member type that exists only in the configuration, with no module
    // of its own on the bus: the software member, the group controls, an
    // unknown member, the audio players.
    static bool IsPseudoMemberType(int memberType);
    static bool IsEmailValid(const QString &MailAddress);

    // Splits a text for two display lines of eight characters.
    static void SplitTekst2maal8(const QString &text, QString &part1, QString &part2);
    // The text before the last "." of an address when that "." stands after
    // the sixth character, otherwise empty.
    static QString GetRangeFromIP(const QString &IP);
    // Direct subfolder names, one per line.
    static QString GetSubDirectories(const QString &TheLocation);
    static QString GetUserName() { return {}; }

    // Deletes the files in Path matching the mask that were last written
    // more than DaysOld days ago (by trv::clock()). Folders are skipped;
    // failures are logged and never raised.
    static void DeleteOldFiles(const QString &Path, const QString &RFiles, int DaysOld);
    // Deletes every file in APath that matches the mask.
    static void DeleteFiles(const QString &APath, const QString &AFileSpec);
    // Deletes an app-designer button (row of ButDataSet whose Name is
    // ButtonName) and its action rows (rows of ActDataSet whose Button is
    // that name), each through the dataset's own write-through. Only that
    // button's actions go, whether or not ActDataSet is linked to
    // ButDataSet; when an action cannot be deleted the button stays, so no
    // action is left without its button. Unknown name: nothing happens.
    // Failures are logged, never raised.
    static void DeleteButtonNActions(trv::DataSet &ActDataSet, trv::DataSet &ButDataSet,
                                     const QString &ButtonName);
    // Kept for its callers; there is no log list to set up in this program.
    static void SetLogListFileName(const QString &, const QString &, int) {}

    // Program version from the build (project version of the build system).
    static void GetBuildInfo(quint16 &V1, quint16 &V2, quint16 &V3, quint16 &V4);
    static QString GetBuildInfoAsString();  // "major.minor.release.build"
    static QString GetBuildInfoAsString3(); // "major.minor.release"

    // True when the desktop shows applications dark (trv::desktop: the
    // portal's colour scheme, GTK_THEME, or the desktop's own palette, never
    // the palette of a style the program applied).
    static bool DarkModeIsEnabled();

    // The first IPv4 address of an interface that is up and not loopback;
    // "127.0.0.1" when there is none.
    static QString GetIP();

    // Runs a command line and returns when the program has ended. On the
    // window thread the window keeps painting meanwhile (clicks and bus
    // words wait, NestedWait.h); elsewhere the call simply waits. Throws
    // trv::Error ("EOSError") when the program cannot be started within
    // 30 s, or has not ended within timeoutMs (it is then stopped).
    static constexpr int kStartTimeoutMs = 30000;
    static void ExecuteAndWait(const QString &aCommando, int timeoutMs = 30 * 60 * 1000);

    // Copies a remote result stream: reads 1 MiB blocks until a read comes
    // back short at the end of the stream (a short read before the end is
    // read on), then writes everything at the destination's position. What
    // was read is written also when reading failed. Never throws; false
    // (and a log line) when the copy is incomplete.
    static bool DataSnapStream2FileStream(QIODevice &DataSnapStream, QIODevice &FileStream);
    static bool DataSnapStream2MemoryStream(QIODevice &DataSnapStream, QIODevice &MemoryStream);
    static constexpr qint64 StreamBlockSize = 1048576;

    // ---- Network services -------------------------------------------------

    // Outside endpoints; the settings override the defaults. Thread-safe.
    struct Endpoints {
        // Echo page of the public address ("...: a.b.c.d</...").
        QUrl publicIpUrl = QUrl(QStringLiteral("http://checkip.dyndns.org:8245/"));
        // A well-known page fetched over plain HTTP.
        QUrl internetCheckUrl = QUrl(QStringLiteral("http://www.example.com/"));
        // The maker's installer list.
        QUrl installerListUrl = QUrl(QStringLiteral("https://www.korvanel.be/Software/ProInstallers.ini"));
        // Folder that receives "ProInstallers.ini"; empty: the data folder.
        QString installerListFolder;
        // The update check's release page and patch; empty: on the maker's
        // site ("www." + its domain, see TCheck4Updates).
        QUrl updateCheckUrl;
        QUrl updatePatchUrl;
        // Time-out of every request without any bytes moving.
        int timeoutMs = 10000;
        // The mail submission server that takes the problem reports (port
        // 587, STARTTLS required), its account, the mailboxes and the
        // certificates trusted for it (empty: the system's).
        QString mailHost = QStringLiteral("mail.korvanel.be");
        int mailPort = 587;
        QString mailUser = QStringLiteral("support@korvanel.be");
        QString mailPassword;
        QString mailFrom = QStringLiteral("support@korvanel.be");
        QString mailTo = QStringLiteral("software@korvanel.be");
        QString mailCaFile;
        // The Nuvo players' icon set ("skin:" pictures of their menus).
        QUrl nuvoIconFolder = QUrl(QStringLiteral("http://download.nuvo.com/icons/png/light/"));
    };
    static Endpoints endpoints();
    static void setEndpoints(const Endpoints &e);
    static QString installerListFile();

    // Asynchronous forms, for the window thread (or any thread that runs an
    // event loop). The callback runs in the calling thread, and not at all
    // when context is destroyed first.
    static void GetPublicIPAsync(QObject *context, std::function<void(QString)> done);
    static void HasInternetAsync(QObject *context, std::function<void(bool)> done);
    // done(true, {}) when the list was saved; done(false, error) otherwise
    // (the old file is kept).
    static void GetInstallerDataAsync(QObject *context, std::function<void(bool, QString)> done);

    // Blocking forms, for background tasks only: on the window thread they
    // refuse (logged; "n/a", false, or a thrown trv::Error).
    static QString GetPublicIP();   // "n/a" when it cannot be found (logged)
    static bool HasInternet();      // false on every failure (logged)
    static void GetInstallerData(); // throws trv::Error on any failure

    // Takes the address out of the echo page; empty when there is none.
    static QString ParsePublicIP(const QByteArray &page);

    ZavCStuff(const ZavCStuff &) = delete;
    ZavCStuff &operator=(const ZavCStuff &) = delete;

private:
    ZavCStuff();
    ~ZavCStuff();
    void CreateTheCStuff();
    void CreateModulesDataSet();

    MemberParam4Lookup m_param4Lookup;
};
