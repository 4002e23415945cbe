/*
 * Turns the current row of a members dataset into a list item with text, data roles, colour and
 * picture. The short overload only fills a Look and passes on to the full one. The row is read but
 * not moved, so the caller steps through the dataset and keeps one icon map for the whole run.
 */
#include "actions/MemberListItems.h"

#include "data/TRV_CStuff.h"
#include "data/TRV_Pictures.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"

#include <QColor>
#include <QListWidgetItem>
#include <QPixmap>

namespace {

const QColor kOrange = QColor::fromRgba(0xFFFFA500);
const QColor kRed = QColor::fromRgba(0xFFFF0000);

} // namespace

QListWidgetItem *MemberListItems::Make(trv::DataSet &row, bool permissionColours, const QString &where,
                                        QHash<int, QIcon> &icons)
{
    Look look;
    look.permissionColours = permissionColours;
    return Make(row, look, where, icons);
}

QListWidgetItem *MemberListItems::Make(trv::DataSet &row, const Look &look, const QString &where, QHash<int, QIcon> &icons)
{
    auto field = [&row](const char *name) -> trv::Field & { return row.fieldByName(QLatin1String(name)); };
    const QString name = field("NAME").asString();
    const QString detail = QString::number(field("GROUP").asInteger()) + QLatin1Char('.')
        + QString::number(field("ADDRESS").asInteger()) + QStringLiteral(" (") + field("VERSION").asString()
        + look.detailTail + QLatin1Char(')');
    // The item is created without a list, so the caller must add it to one or delete it.
    auto *item = new QListWidgetItem(name + QLatin1Char('\n') + detail);
    item->setData(MemberIDRole, field("MEMBERID").asString());
    item->setData(NameRole, name);
    item->setData(DetailRole, detail);
    if (look.classColours) {
        // Class 0 and negative values keep the list's default colour.
        const int s = field("SELECTABLE").asInteger();
        if (look.permissionColours && ZavCStuff::instance().SelPermission == 0 && s >= 1 && s <= 99)
            item->setForeground(kOrange);
        if (s >= 100)
            item->setForeground(kRed);
    }
    if (!look.standardIcon)
        return item;
    // A standard exception here costs only the picture: it is logged and the item is still
    // returned. The field reads above are outside this guard.
    try {
        const int at = ZavPictures::instance().FindModuleBitmap(ZavPictures::GetImage(field("MEMBERTYPE").asInteger(), &row));
        auto it = icons.find(at);
        // Members with the same picture index share one icon. A missing image is stored as an
        // empty icon, so it is not fetched again for the next member.
        if (it == icons.end()) {
            const QImage img = ZavPictures::instance().ilModules.Bitmap(at);
            it = icons.insert(at, img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img)));
        }
        item->setIcon(*it);
    } catch (const std::exception &e) {
        trv::logException(where, e);
    }
    return item;
}
