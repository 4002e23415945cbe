/*
 * Carries the work the RGBW sub-frames have in common: finding the member's table row, storing a
 * changed value in it and building the controls. A store runs from SetColumnValue through
 * OpenAndLocate to Table and the virtual LocateRow, and ends in an edit on the page. Loading cuts
 * that path off at its start while controls are being filled. The map at the end turns a class
 * name into a new sub-frame, so a class has to be registered before it is asked for.
 */
#include "integrations/rgbw/RGBWSubFrame.h"

#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "platform/ui/SettingTrackBar.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QSlider>

QString RGBWMemberId()
{
    return DataModuleKVS ? trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("MEMBERID")) : QString();
}

TRGBWSubFrame::TRGBWSubFrame(QWidget *owner, const QString &className, const QString &table)
    : QWidget(owner), page(this, className), m_table(table)
{
    setObjectName(className);
}

trv::DataSet *TRGBWSubFrame::Table() const
{
    if (m_table.isEmpty() || !DataModuleKVS)
        return nullptr;
    return DataModuleKVS->DataSetByName(QStringLiteral("cds") + m_table);
}

bool TRGBWSubFrame::OpenAndLocate(const QString &method)
{
    // Starts false, so a guarded body that ends before its last line still counts as a failure and
    // is logged below.
    bool found = false;
    page.Guard(method, [&] {
        trv::DataSet *ds = Table();
        // Open takes the short name, Table the one with the prefix: "RGBWDMX" and "cdsRGBWDMX".
        // active() is asked again afterwards because the opening may have failed.
        if (ds && !ds->active())
            TOpenDataSets::Open(m_table);
        found = ds && ds->active() && LocateRow();
    });
    if (!found)
        trv::logError(page.Where(method) + QStringLiteral("/Locate failed"), QStringLiteral("member %1").arg(RGBWMemberId()));
    return found;
}

bool TRGBWSubFrame::LocateRow()
{
    trv::DataSet *ds = Table();
    const QString id = RGBWMemberId();
    // An empty id stops before locate, so a row with a blank MEMBERID is not taken for the
    // member's.
    return ds && !id.isEmpty() && ds->locate(QStringLiteral("MEMBERID"), {id});
}

bool TRGBWSubFrame::SetColumnValue(const QString &column, int value)
{
    // Filling a control signals a change just as the user does; without this test the fill would
    // be written back as an edit.
    if (Loading)
        return false;
    // The dataset is shared and may stand on another row by now, so each store locates again.
    // Success also means that Table() below is not null.
    if (!OpenAndLocate(QStringLiteral("SetColumnValue")))
        return false;
    trv::DataSet *ds = Table();
    return page.Edit(ds, QStringLiteral("SetColumnValue"), [&] { ds->fieldByName(column).setAsInteger(value); });
}

TIntensityBar TRGBWSubFrame::IntensityBar(QWidget *parent, const TIntensityNames &names, const QString &caption,
                                          const QString &hint, std::function<void(int)> commit)
{
    // "tbStartIntensity" -> "lblStartIntensityVal", "btnStartIntensityMin" ...
    const QString stem = names.bar.startsWith(QLatin1String("tb")) ? names.bar.mid(2) : names.bar;
    // A given name wins over the derived one. A bar name without "tb" is used whole as the stem.
    auto name = [&](const QString &given, const QString &prefix, const QString &suffix) {
        return given.isEmpty() ? prefix + stem + suffix : given;
    };
    TIntensityBar b;
    b.row = new QWidget(parent);
    auto *l = new QHBoxLayout(b.row);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(trv::ui::label(b.row, QStringLiteral("lblCaption") + names.bar, caption));
    b.value = trv::ui::label(b.row, name(names.value, QStringLiteral("lbl"), QStringLiteral("Val")));
    b.value->setMinimumWidth(40);
    l->addWidget(b.value);
    b.minus = trv::ui::button(b.row, name(names.minus, QStringLiteral("btn"), QStringLiteral("Min")), QStringLiteral("-"));
    b.minus->setFixedWidth(28);
    l->addWidget(b.minus);
    l->addWidget(trv::ui::label(b.row, QStringLiteral("lblZero") + names.bar, QStringLiteral("0%")));
    b.bar = trv::ui::named<QSlider>(b.row, names.bar, hint);
    b.bar->setOrientation(Qt::Horizontal);
    b.bar->setRange(0, 100);
    b.bar->setMinimumWidth(160);
    l->addWidget(b.bar, 1);
    l->addWidget(trv::ui::label(b.row, QStringLiteral("lblFull") + names.bar, QStringLiteral("100%")));
    b.plus = trv::ui::button(b.row, name(names.plus, QStringLiteral("btn"), QStringLiteral("Plus")), QStringLiteral("+"));
    b.plus->setFixedWidth(28);
    l->addWidget(b.plus);
    // The label's pointer is copied because the lambda outlives b, which is a local; a reference
    // to b would dangle after the return.
    QLabel *value = b.value;
    b.setting = new TSettingTrackBar(
        b.bar, Loading, [value](int v) { value->setText(QString::number(v) + QLatin1Char('%')); }, std::move(commit),
        b.minus, b.plus);
    return b;
}

QComboBox *TRGBWSubFrame::IndexList(QWidget *parent, const QString &name, const QStringList &entries,
                                     const QString &hint, std::function<void(int)> chosen)
{
    QComboBox *list = trv::ui::comboBox(parent, name, entries, hint);
    list->setMaxVisibleItems(16);
    // Index -1 means no entry is chosen, as after clearing the list, and is not passed on as a
    // value.
    connect(list, &QComboBox::currentIndexChanged, this, [chosen = std::move(chosen)](int index) {
        if (index >= 0)
            chosen(index);
    });
    return list;
}

QStringList TRGBWSubFrame::Numbers(int first, int last)
{
    // Both ends are included: 1 to 3 gives "1", "2", "3", and first above last gives an empty
    // list. In an IndexList the entry "1" of that example stores 0, its index.
    QStringList entries;
    for (int n = first; n <= last; ++n)
        entries << QString::number(n);
    return entries;
}

QGroupBox *TRGBWSubFrame::Panel(QWidget *parent, const QString &name, const QString &title, const QString &hint)
{
    auto *p = trv::ui::named<QGroupBox>(parent, name, hint);
    p->setTitle(title);
    return p;
}

// ---------------------------------------------------------------------------

namespace {

QMap<QString, TRGBWSubFrameMaker> &makers()
{
    // Built on the first call, so registering works even during static initialisation of another
    // source file.
    static QMap<QString, TRGBWSubFrameMaker> m;
    return m;
}

} // namespace

void RegisterRGBWSubFrame(const QString &className, TRGBWSubFrameMaker make)
{
    // A second registration under the same name replaces the first.
    makers().insert(className, std::move(make));
}

TRGBWSubFrame *MakeRGBWSubFrame(const QString &className, QWidget *owner)
{
    const auto it = makers().constFind(className);
    // An empty maker is treated like a missing one, since calling an empty std::function throws.
    if (it == makers().constEnd() || !*it)
        return nullptr;
    return (*it)(owner);
}
