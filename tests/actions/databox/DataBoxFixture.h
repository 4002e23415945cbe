#pragma once
// A project with a target of every family the data-word dialog serves, an
// input module (IN, 1.1) whose lines 3 and 4 take the pair, the program's
// picker and dialog, and an editor that calls the picker as a real one
// does: it positions line 3, picks, and when it is shown again it programs
// lines 3 and 4 into its module (the words reach the fake bus).
#include "actions/ActionEditors.h"
#include "actions/frInsertMember.h"
#include "actions/uDataBox.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "support/EditorHarness.h"
#include "support/PickerDriver.h"

#include <QLabel>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabBar>
#include <QTabWidget>

namespace trv::test {

// The editor that fills its line through the picker and the dialog.
class TframeDataCaller : public QWidget {
public:
    explicit TframeDataCaller(QWidget *owner) : QWidget(owner) { new QLabel(QStringLiteral("caller"), this); }
    void CreateTheFrame() {}
    void ActivateTheFrame()
    {
        ++Activations;
        if (!DoRefill)
            return;
        DoRefill = false;
        // Where the picker and the dialog left the cursor; then the pair is
        // programmed as an editor does when it comes back from the picker.
        CursorAtReturn = PickerDriver::CursorLine();
        trv::DataSet *ds = DataModuleKVS->SelDataSet;
        if (!ds || !ds->active())
            return;
        if (ds->locate(QStringLiteral("ACTIONNR"), {Line})) {
            dmBusConnection->ProgramALine(true);
            dmBusConnection->ProgramALine(false);
        }
        ds->locate(QStringLiteral("ACTIONNR"), {CursorAtReturn});
    }
    static inline int Activations = 0;
    static inline int CursorAtReturn = -1;
    static inline int Line = 3;
    static inline bool DoRefill = false;
};

// A line as the project database holds it.
struct TStoredLine {
    bool found = false;
    QString actionId;
    int function = 0, onOff = 0, flank = 0, dataGr = 0, dataAd = 0;
    QString dataName;
};

class DataBoxFixture : public EditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {
            {"IN", 1, 1, 3, "PQN_21", "Drukknop hal", "PINS = 4"},
            {"P1", 1, 5, 228, "P_1.13", "Vintrelais"},
            {"D16", 3, 21, 2, "GLW1K_16", "Dimmer nieuw"},
            {"G16", 3, 16, 19, "SDim", "Kanaal 3"},
            {"QNV", 5, 5, 15, "QNV_151", "Nuvo"},
            {"qnv", 5, 6, 15, "qnv_151", "Nuvo klein"},
            {"QAX", 5, 7, 16, "QAX_35", "ArtSound", "STRVAL3 = 'Radio'"},
            {"QAX2", 5, 8, 16, "QAX_35", "ArtSound 2"},
            {"QAD", 5, 9, 22, "QAD_48", "Audac"},
            {"QAJ", 5, 10, 23, "QAJ24_49", "ArtSound 2.4"},
            {"NUVO", 5, 11, 26, "NuVoP", "Speler keuken"},
            {"NUVO0", 5, 12, 26, "NuVoP", "Speler bad"},
            {"NUVOX", 5, 13, 26, "NuVoP", "Speler zolder"},
            {"SONOS", 5, 14, 266, "SonosP", "Sonos living"},
            {"QPM", 5, 15, 9, "QPM_71", "Muziekdisplay"},
            {"QTH", 6, 1, 7, "QTH_51", "Thermostaat", "STRVAL2 = 'Ochtend'"},
            {"HCQ", 6, 2, 31, "HCQ_5", "Thermostaat koelen", "STRVAL1 = 'Comfort', STRVAL8 = 'Vorst'"},
            {"HCQ12", 6, 3, 31, "HCQ_5", "Thermostaat gang"},
            {"HCQ0", 6, 7, 31, "HCQ_5", "Thermostaat zonder lijn 4", "STRVAL5 = 'Sauna'"},
            {"HVQ", 6, 4, 34, "HVQ_183", "Airco", "STRVAL3 = 'Eco'"},
            {"HVQ7", 6, 5, 34, "HVQ_183", "Airco zolder"},
            {"QPT", 6, 6, 8, "QPT_61", "Display"},
            {"HQI", 7, 1, 29, "HQI_131", "Touchscreen"},
            {"HQIN", 7, 2, 29, "HQI_131", "Touchscreen keuken"},
            {"DMX", 7, 3, 18, "DMX_200", "Kleur"},
            {"RGBW", 7, 4, 121, "RGBW_205", "Strip"},
            {"RGBW2", 7, 5, 123, "RGBW_DMX_205", "Strip zonder kleuren"},
        };
    }
    std::vector<TLineRow> Lines() const override
    {
        std::vector<TLineRow> l;
        for (int n = 1; n <= 10; ++n)
            l.push_back({"PQN", "IN", n, "", 0, 0});
        return l;
    }
    QStringList MoreSql() const override
    {
        QStringList s;
        s << QStringLiteral("UPDATE PROJS SET PRESET1 = 'Nacht', PRESET2 = 'Dag', PRESET3 = 'Afwezig',"
                            " PRESET4 = 'Vakantie', PRESET5 = 'Lente', PRESET6 = 'Zomer', PRESET7 = 'Herfst',"
                            " PRESET8 = 'Feest'");
        // Line 4 of an HCQ: the mask of its active presets.
        s << QStringLiteral("INSERT INTO HCQ (MEMBERID, ACTIONNR, ACTIONID, DATAAD) VALUES ('HCQ', 4, 'DATAW', 255)");
        s << QStringLiteral("INSERT INTO HCQ (MEMBERID, ACTIONNR, ACTIONID, DATAAD) VALUES ('HCQ12', 4, 'DATAW', 12)");
        const char *descr[8] = {"Slapen", "Opstaan", "Weg", "Reis", "Voorjaar", "Warm", "Najaar", "Winter"};
        for (int i = 1; i <= 8; ++i) {
            // Presets 1 to 6 active on the HVQ, the seventh and eighth not.
            s << QStringLiteral("INSERT INTO HVQPRESET (MEMBERID, PRESETNR, ACTIVE, DESCR) VALUES ('HVQ', %1, %2, '%3')")
                     .arg(i)
                     .arg(i <= 6 ? -1 : 0)
                     .arg(QLatin1String(descr[i - 1]));
            if (i <= 7)
                s << QStringLiteral("INSERT INTO HVQPRESET (MEMBERID, PRESETNR, ACTIVE, DESCR) VALUES ('HVQ7', %1, -1, 'Z%1')")
                         .arg(i);
        }
        for (int c = 0; c <= 35; ++c)
            s << QStringLiteral("INSERT INTO RGBWC (MEMBERID, COLORNR, COLORNAME) VALUES ('RGBW', %1, 'Kleur %1')").arg(c);
        s << QStringLiteral("INSERT INTO NUVOPLAYERS (MAC, IP, NUVONAME, MEMBERID) VALUES ('AA:01', '10.0.0.11', 'Keuken', 'NUVO')");
        s << QStringLiteral("INSERT INTO NUVOPLAYERS (MAC, IP, NUVONAME, MEMBERID) VALUES ('AA:02', '10.0.0.12', 'Bad', 'NUVO0')");
        for (const char *t : {"A", "B", "C"})
            s << QStringLiteral("INSERT INTO NUVOFAVORITES (MAC, TITLE1) VALUES ('AA:01', '%1')").arg(QLatin1String(t));
        // A favourite of a player that is not in the project.
        s << QStringLiteral("INSERT INTO NUVOFAVORITES (MAC, TITLE1) VALUES ('AA:09', 'Elders')");
        // The named sources of HQIN: 1014 (source 1), 1016 (source 3), 1022 (off); HQI has its lines unnamed.
        for (int nr = 1014; nr <= 1022; ++nr) {
            s << QStringLiteral("INSERT INTO HQI (MEMBERID, ACTIONNR, ACTIONID, DATANAME) VALUES ('HQI', %1, '', '')").arg(nr);
            const QString name = nr == 1014 ? QStringLiteral("Radio") : nr == 1016 ? QStringLiteral("Tuin")
                                                         : nr == 1022 ? QStringLiteral("Stil") : QString();
            s << QStringLiteral("INSERT INTO HQI (MEMBERID, ACTIONNR, ACTIONID, DATANAME) VALUES ('HQIN', %1, '', '%2')")
                     .arg(nr)
                     .arg(name);
        }
        return s;
    }
    void RegisterEditors() override
    {
        RegisterActionEditors();
        RegisterTestFrame(QStringLiteral("DataCaller"), QStringLiteral("TframeDataCaller"),
                          &TframeDataCaller::CreateTheFrame, &TframeDataCaller::ActivateTheFrame);
    }
    void SetUp() override
    {
        TframeDataCaller::Activations = 0;
        TframeDataCaller::DoRefill = false;
        TframeDataCaller::Line = 3;
        EditorHarness::SetUp();
        ASSERT_NE(TframeInsertMember::Instance(), nullptr);
        main->resize(1280, 800);
        main->show();
    }
    void TearDown() override
    {
        TframeInsertMember::ShowDataWord = nullptr;
        TframeInsertMember::HideDataWord = nullptr;
        ZavCStuff::instance().SelPermission = 0;
        EditorHarness::TearDown();
    }

    // The picker's function button that leads to the data word of a target
    // (null: the click alone leads there).
    static const char *FunctionOf(const QString &target)
    {
        static const QHash<QString, const char *> f = {
            {"P1", "btnDataTimer"}, {"D16", "btnDimPct"}, {"G16", "btnDimPct"}, {"QNV", "btnMusic"},
            {"qnv", "btnMusic"},    {"QAX", "btnMusic"},  {"QAX2", "btnMusic"}, {"QAD", "btnMusic"},
            {"QAJ", "btnMusic"},    {"QPM", "btnMusDisp"}, {"QTH", "btnTSM"},   {"HCQ", "btnTSM"},
            {"HCQ12", "btnTSM"},    {"HCQ0", "btnTSM"},   {"HVQ", "btnTSM"},    {"HVQ7", "btnTSM"},   {"QPT", "btnTempDisp"},
            {"DMX", "btnDMX"},      {"RGBW", "btnRGBW"},  {"RGBW2", "btnRGBW"},
        };
        return f.value(target);
    }

    // As an editor: line `nr` of IN switched on (flank 1), the picker asked
    // for it, the target clicked and its function pressed. Returns the
    // dialog when it is shown.
    TDataBox *OpenFor(const QString &target, int nr = 3)
    {
        TframeDataCaller::Line = nr;
        trv::DataSet *ds = pick.StandOn(QStringLiteral("PQN"), QStringLiteral("IN"), nr, QStringLiteral("DataCaller"));
        if (!ds)
            return nullptr;
        ds->edit();
        ds->fieldByName(QStringLiteral("ON_OFF")).setValue(-1);
        ds->fieldByName(QStringLiteral("FLANK")).setValue(1);
        ds->post();
        TframeDataCaller::DoRefill = true;
        pick->Pick(TPickRequest::Line);
        if (!pick.Choose(target))
            return nullptr;
        if (const char *f = FunctionOf(target))
            if (!pick.Press(QString::fromLatin1(f)))
                return nullptr;
        TDataBox *box = TDataBox::Instance();
        return box && box->isVisible() ? box : nullptr;
    }

    // "Tabs weergeven", then the tab chosen by hand.
    static void ShowTab(TDataBox *box, const QString &tab)
    {
        box->MenuItem1->trigger();
        box->tcmain->setCurrentWidget(box->tcmain->findChild<QWidget *>(tab));
    }
    static QString Tab(TDataBox *box) { return box->tcmain->currentWidget()->objectName(); }
    static QString Label(TDataBox *box, const QString &name)
    {
        QLabel *l = box->findChild<QLabel *>(name);
        return l ? l->text() : QStringLiteral("<no label %1>").arg(name);
    }

    // A line of IN as the project database holds it.
    TStoredLine Stored(int nr)
    {
        TStoredLine l;
        const auto rows = Db().select(QStringLiteral("SELECT ACTIONID, \"FUNCTION\", ON_OFF, FLANK, DATAGR, DATAAD, DATANAME"
                                                     " FROM PQN WHERE MEMBERID = 'IN' AND ACTIONNR = ?"),
                                      {nr});
        if (rows.size() != 1)
            return l;
        const QSqlRecord &r = rows.first();
        l.found = true;
        l.actionId = r.value(0).toString();
        l.function = r.value(1).toInt();
        l.onOff = r.value(2).toInt();
        l.flank = r.value(3).toInt();
        l.dataGr = r.value(4).toInt();
        l.dataAd = r.value(5).toInt();
        l.dataName = r.value(6).toString();
        return l;
    }

    // Lines 3 to 5 empty again, in the file and in the dataset.
    void ClearLines(const QString &name = QString())
    {
        Db().exec(QStringLiteral("UPDATE PQN SET ACTIONID = '', \"FUNCTION\" = 0, ON_OFF = 0, FLANK = 0, DATAGR = 0,"
                                 " DATAAD = 0, DATANAME = ? WHERE MEMBERID = 'IN'"),
                  {name});
        TOpenDataSets::Open(QStringLiteral("PQN"));
    }

    PickerDriver pick;
};

} // namespace trv::test
