/*
 * Loads named picture lists from the resources folder and answers look-ups by name or index.
 * LoadLists fills each TImageList from its list.txt when the shared instance is first made; the
 * PNG files are read later, on request. A Find method turns a name into an index for Bitmap of the
 * same list, which answers from the cache or has ReadBitmap fetch the file. GetImage and
 * ShutterImage touch no list: they only choose a picture name from a type id and the members row.
 */
#include "data/TRV_Pictures.h"

#include "data/DataMod.h"
#include "platform/core/Paths.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"

#include <QFile>
#include <QLocale>
#include <QPixmap>
#include <QTextStream>

bool TImageList::Load(const QString &picturesFolder)
{
    // Names and cache go before the file is opened, so a failed load leaves an empty list, and
    // pictures cached under old indices cannot answer for new names.
    m_names.clear();
    m_cache.clear();
    m_folder = picturesFolder + QLatin1Char('/') + m_listName;
    QFile f(m_folder + QStringLiteral("/list.txt"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        trv::logError(QStringLiteral("ZavPictures.LoadLists/") + m_listName,
                      QStringLiteral("cannot read %1: %2").arg(f.fileName(), f.errorString()));
        return false;
    }
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Blank lines take no index: with the lines A, blank, B, the name B gets index 1, not 2.
        if (!line.isEmpty())
            m_names << line;
    }
    return true;
}

int TImageList::IndexOfExact(const QString &Name) const
{
    return int(m_names.indexOf(Name));
}

int TImageList::IndexOfNoCase(const QString &Name) const
{
    const QLocale locale;
    const QString wanted = locale.toLower(Name);
    for (int i = 0; i < m_names.size(); ++i)
        if (locale.toLower(m_names.at(i)) == wanted)
            return i;
    return -1;
}

// Const for callers, but it writes the mutable cache without a lock, so calls on one list must not
// overlap between threads; a worker uses ReadBitmap instead.
QImage TImageList::Bitmap(int index) const
{
    if (index < 0 || index >= m_names.size())
        return {};
    const auto it = m_cache.constFind(index);
    if (it != m_cache.constEnd())
        return it.value();
    const QImage img = ReadBitmap(index);
    // A null image is stored as well, so an unreadable file is tried and logged once until Load
    // clears the cache.
    m_cache.insert(index, img);
    return img;
}

QImage TImageList::ReadBitmap(int index) const
{
    if (index < 0 || index >= m_names.size())
        return {};
    // Uses m_folder and m_names, both of which Load rewrites, so Load must not run while a worker
    // is in here. With no cache involved, each call for an unreadable file logs again.
    const QString file = m_folder + QLatin1Char('/') + m_names.at(index) + QStringLiteral(".png");
    QImage img(file);
    if (img.isNull())
        trv::logError(QStringLiteral("ZavPictures.Bitmap/") + m_listName, QStringLiteral("cannot read ") + file);
    return img;
}

ZavPictures::ZavPictures()
{
    LoadLists();
}

ZavPictures &ZavPictures::instance()
{
    static ZavPictures p;
    return p;
}

void ZavPictures::LoadLists()
{
    const QString folder = trv::paths::resourceFile(QStringLiteral("pictures"));
    // A list left out of this row would stay empty, so a new TImageList member has to be added
    // here. One failed Load does not stop the lists after it.
    for (TImageList *l : {&ilModules, &ilIcns, &ilFlanks, &ilModGroups, &ilModGroupsThumbs, &ilInstallers, &ilLogo,
                          &ilZAV, &ilTouchMob, &ilKPD, &ilHQI, &ilTiles, &ilFamilies})
        l->Load(folder);
}

namespace {
int orZero(int i)
{
    // Turns the -1 of a failed search into 0; a caller who must tell that from a hit on the first
    // picture needs the IndexOf methods.
    return i < 0 ? 0 : i;
}
} // namespace

int ZavPictures::FindModuleBitmap(const QString &MemberType) const
{
    return orZero(ilModules.IndexOfExact(MemberType));
}

int ZavPictures::FindIcnsBitmap(const QString &MemberType) const
{
    return orZero(ilIcns.IndexOfExact(MemberType));
}

int ZavPictures::FindInstallerBitmap(const QString &Installer) const
{
    return orZero(ilInstallers.IndexOfNoCase(Installer));
}

int ZavPictures::FindModuleGroupsBitmap(const QString &GroupName) const
{
    return orZero(ilModGroups.IndexOfNoCase(GroupName));
}

namespace {
// "imgSWC4R3" -> "SWC4R3"
QString tileImageName(const QString &imageName)
{
    return imageName.startsWith(QLatin1String("img")) ? imageName.mid(3) : imageName;
}
} // namespace

QImage ZavPictures::TilePicture(const QString &imageName) const
{
    // The raw index is tested instead of passing through orZero, so an unknown tile gives a null
    // image and not the list's first picture.
    const int i = ilTiles.IndexOfExact(tileImageName(imageName));
    return i < 0 ? QImage() : ilTiles.Bitmap(i);
}

QImage ZavPictures::ReadTilePicture(const QString &imageName) const
{
    const int i = ilTiles.IndexOfExact(tileImageName(imageName));
    return i < 0 ? QImage() : ilTiles.ReadBitmap(i);
}

QIcon ZavPictures::Icon(const QString &name) const
{
    const int i = ilIcns.IndexOfExact(name);
    // An unknown name and an unreadable file both end as a null image here, and so as a null icon.
    const QImage img = i < 0 ? QImage() : ilIcns.Bitmap(i);
    return img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img));
}

int ZavPictures::FindModuleGroupsThumbsBitmap(const QString &GroupName) const
{
    return orZero(ilModGroupsThumbs.IndexOfNoCase(GroupName));
}

QString ZavPictures::ShutterImage(const QString &name)
{
    // A direction word counts only from the third character on, so a name
    // that begins with it ("AF keuken") is not taken for a direction.
    const QString up = name.toUpper();
    auto laterWord = [&](std::initializer_list<const char *> words) {
        // Offsets count from 0, so 2 is the third character: in "KEUKEN OP" the word OP sits at 7
        // and counts, in "OP KEUKEN" it sits at 0 and does not.
        for (const char *w : words)
            if (up.indexOf(QLatin1String(w)) >= 2)
                return true;
        return false;
    };
    // These words are tested first, so a name with both directions, such as "Raam op/neer", gives
    // RolAf.
    if (laterWord({"AF", "NEER", "DICHT", "UIT"}))
        return QStringLiteral("RolAf");
    if (laterWord({"OP", "IN"}))
        return QStringLiteral("RolOp");
    return QStringLiteral("Rolluik");
}

QString ZavPictures::GetImage(int MemberInteger)
{
    return GetImage(MemberInteger, DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr);
}

QString ZavPictures::GetImage(int MemberInteger, trv::DataSet *members)
{
    QString boxDesc, name;
    int boxNr = 0, pins = 0;
    // An exception here is logged and goes no further: values read before it stay, the others keep
    // 0 or empty, and the switch below still returns a name.
    try {
        if (members && members->active() && !members->isEmpty()) {
            boxDesc = members->fieldByName(QStringLiteral("BOXDESC")).asString();
            boxNr = members->fieldByName(QStringLiteral("BOXNR")).asInteger();
            pins = members->fieldByName(QStringLiteral("PINS")).asInteger();
            name = members->fieldByName(QStringLiteral("NAME")).asString();
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("ZavPictures.GetImage"), e);
    }
    // Adds the box number only inside the range: with base SWC-4 and range 1 to 5, box 3 gives
    // SWC-43, while box 0 or 6 gives plain SWC-4.
    auto positioned = [&](const QString &base, int from, int to) {
        return boxNr >= from && boxNr <= to ? base + QString::number(boxNr) : base;
    };
    switch (MemberInteger) {
    case 1:
        if (boxDesc == QLatin1String("SWC-4"))
            return positioned(QStringLiteral("SWC-4"), 1, 5);
        if (boxDesc == QLatin1String("S4P6"))
            return positioned(QStringLiteral("S4P6"), 1, 5);
        if (boxDesc == QLatin1String("S4P6R"))
            return positioned(QStringLiteral("S4P6R"), 1, 5);
        return QStringLiteral("SWC");
    case 2:
        if (boxDesc == QLatin1String("GLJ"))
            return QStringLiteral("GLJ");
        if (boxDesc == QLatin1String("GLQ"))
            return positioned(QStringLiteral("GLQ"), 1, 4);
        return QStringLiteral("GLW1K");
    case 3:
        // For this type only box 5 has a picture: S4P6 with box 5 gives S4P65, but with box 4
        // NoImage, where case 1 would give S4P64.
        if (boxDesc == QLatin1String("S4P6"))
            return boxNr == 5 ? QStringLiteral("S4P65") : QStringLiteral("NoImage");
        if (boxDesc == QLatin1String("S4P6R"))
            return boxNr == 5 ? QStringLiteral("S4P6R5") : QStringLiteral("NoImage");
        if (pins == 4)
            return QStringLiteral("PQN4");
        if (pins == 6)
            return QStringLiteral("PQN6");
        return QStringLiteral("PQN2");
    case 20: return ShutterImage(name);
    case 21: return positioned(QStringLiteral("PB6X6L"), 1, 2);
    case 32: return positioned(QStringLiteral("SWQ"), 1, 4);
    case 321: return positioned(QStringLiteral("PW2"), 1, 4);
    case 322: return positioned(QStringLiteral("PW4"), 1, 4);
    case 323: return positioned(QStringLiteral("RFJ"), 1, 4);
    case 4: return QStringLiteral("VirtM");
    case 5: return QStringLiteral("MVD");
    case 6: return QStringLiteral("AKQ");
    case 7: return QStringLiteral("QTH");
    case 8: return QStringLiteral("QPT");
    case 9: return QStringLiteral("QPM");
    case 10: return QStringLiteral("XKP");
    case 11: return QStringLiteral("PHQ");
    case 12: return QStringLiteral("RTC");
    case 13: return QStringLiteral("ANQ");
    case 14: return QStringLiteral("HGQ");
    case 15: return QStringLiteral("QNV");
    case 16: return QStringLiteral("QAX");
    case 17: return QStringLiteral("VSN");
    case 18: return QStringLiteral("DMX");
    case 19: return QStringLiteral("Link");
    case 22: return QStringLiteral("QAD");
    case 23: return QStringLiteral("QAJ24");
    case 24: return QStringLiteral("OPT4");
    case 25: return QStringLiteral("QMBR");
    case 26: return QStringLiteral("NuVoP");
    case 27: return QStringLiteral("QSX");
    case 28: return QStringLiteral("CJ8");
    case 29: return QStringLiteral("HQI");
    case 31: return QStringLiteral("HCQ");
    case 33: return QStringLiteral("AN10V");
    case 34: return QStringLiteral("HVQ");
    // The code keyboard with the other front, edited as an AKQ.
    case 61: return QStringLiteral("AKJ");
    case 62: return QStringLiteral("AQP");
    case 121: return QStringLiteral("RGBW");
    case 122: return QStringLiteral("EID");
    case 123: return QStringLiteral("RGBW_DMX");
    case 219: return QStringLiteral("ana_");
    case 222: return QStringLiteral("in_");
    case 223: return QStringLiteral("ir_");
    case 228: return QStringLiteral("P_1");
    case 229: return QStringLiteral("P_2");
    case 266: return QStringLiteral("SonosP");
    default: return QStringLiteral("NoImage");
    }
}
