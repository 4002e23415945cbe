#pragma once
// The picture store: the program's image lists, each a list of named
// pictures, and the lookups that find a picture by name, including the
// picture that belongs to a member.
//
// The pictures ship in the resources folder, one folder per image list
// ("pictures/ilModules/" ...) holding list.txt (the names in list order) and
// one PNG per name. A picture is read from its file the first time it is
// asked for. A list whose folder is missing is empty; every lookup then
// gives 0, as for a name that is not there.
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>

namespace trv {
class DataSet;
}

// One named image list.
class TImageList {
public:
    TImageList() = default;
    explicit TImageList(const QString &listName) : m_listName(listName) {}

    const QString &listName() const { return m_listName; }
    // Reads list.txt of this list from the pictures folder; false (logged)
    // when it cannot be read. The list is then empty.
    bool Load(const QString &picturesFolder);

    int Count() const { return int(m_names.size()); }
    const QStringList &Names() const { return m_names; }
    QString Name(int index) const { return m_names.value(index); }
    // First index whose name equals Name exactly; -1 when there is none.
    int IndexOfExact(const QString &Name) const;
    // First index whose name equals Name when both are lower-cased by the
    // user's locale; -1 when there is none.
    int IndexOfNoCase(const QString &Name) const;
    // The picture at index; a null image (logged once) when the index is out
    // of range or its file cannot be read.
    QImage Bitmap(int index) const;
    // The same read from its file past the cache, which it neither reads
    // nor fills: callable on a worker while the window thread uses the list.
    QImage ReadBitmap(int index) const;

private:
    QString m_listName;
    QString m_folder;
    QStringList m_names;
    mutable QHash<int, QImage> m_cache;
};

class ZavPictures {
public:
    static ZavPictures &instance();

    // Reloads every list from the resources folder (done on first use).
    void LoadLists();

    TImageList ilModules{QStringLiteral("ilModules")};
    TImageList ilIcns{QStringLiteral("ilIcns")};
    TImageList ilFlanks{QStringLiteral("ilFlanks")};
    TImageList ilModGroups{QStringLiteral("ilModGroups")};
    TImageList ilModGroupsThumbs{QStringLiteral("ilModGroupsThumbs")};
    TImageList ilInstallers{QStringLiteral("ilInstallers")};
    TImageList ilLogo{QStringLiteral("ilLogo")};
    TImageList ilZAV{QStringLiteral("ilZAV")};
    // The app's glyphs: picture i belongs to ZavCStuff::imgToucMobList[i].
    TImageList ilTouchMob{QStringLiteral("ilTouchMob")};
    TImageList ilKPD{QStringLiteral("ilKPD")};
    // The touchscreen's glyphs: picture i belongs to ZavCStuff::imgHQIList[i].
    TImageList ilHQI{QStringLiteral("ilHQI")};
    // The add-member screen's tiles, the positions of its multi-part boxes
    // ("SWC4R1" ...) and the shutter arrows ("RolOp", "RolAf"), each named
    // as its image without "img".
    TImageList ilTiles{QStringLiteral("ilTiles")};
    // The action-target picker's family buttons, drawn at the size the
    // buttons show them (a module code scaled down from 96 pixels does not
    // read there), named as the module picture of the family.
    TImageList ilFamilies{QStringLiteral("ilFamilies")};

    // Index of the first picture whose name equals the argument exactly
    // (case matters); 0 when there is none (also the first picture's index).
    int FindModuleBitmap(const QString &MemberType) const;
    int FindIcnsBitmap(const QString &MemberType) const;
    // The same, comparing names lower-cased by the user's locale.
    int FindInstallerBitmap(const QString &Installer) const;
    int FindModuleGroupsBitmap(const QString &GroupName) const;
    int FindModuleGroupsThumbsBitmap(const QString &GroupName) const;
    // The picture of a tile or box position by its image name ("imgSWC4R3"
    // or "SWC4R3"); a null image when the list has none of that name.
    QImage TilePicture(const QString &imageName) const;
    // The same read past the list's cache (TImageList::ReadBitmap), for a
    // worker.
    QImage ReadTilePicture(const QString &imageName) const;
    // The ilIcns picture of that name as an icon, for the symbols of
    // buttons and states (drawn, not a font's glyph); a null icon when the
    // list has none of that name.
    QIcon Icon(const QString &name) const;

    // The name of the member's picture in ilModules for a member type id.
    // Types that need more than the id read BOXDESC, BOXNR, PINS and NAME of
    // the current row of the shared members dataset.
    static QString GetImage(int MemberInteger);
    // The same on the current row of a given members dataset (null: only
    // the id counts).
    static QString GetImage(int MemberInteger, trv::DataSet *members);
    // The picture name of a shutter pair by its name.
    static QString ShutterImage(const QString &name);

    ZavPictures(const ZavPictures &) = delete;
    ZavPictures &operator=(const ZavPictures &) = delete;

private:
    ZavPictures();
};
