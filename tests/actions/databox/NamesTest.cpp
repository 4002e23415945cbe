// Where the dialog's captions and word names come from: the target's own
// names, the project's preset names, the HCQ's preset mask, the HVQ's
// preset rows, the touchscreen's source lines, the Nuvo favourites and the
// RGBW colours; and what stays when one of them is missing.
#include "DataBoxFixture.h"

#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QSlider>

using namespace trv::test;

namespace {

class Names : public DataBoxFixture {
protected:
    QStringList Captions(TDataBox *box, const QString &pattern, int first, int last)
    {
        QStringList out;
        for (int i = first; i <= last; ++i)
            out << box->WordButton(pattern.arg(i))->text();
        return out;
    }
    QStringList Labels(TDataBox *box, const QString &pattern, int first, int last)
    {
        QStringList out;
        for (int i = first; i <= last; ++i)
            out << Label(box, pattern.arg(i));
        return out;
    }
    QList<bool> Enabled(TDataBox *box, const QString &pattern)
    {
        QList<bool> out;
        for (int i = 1; i <= 8; ++i)
            out << box->WordButton(pattern.arg(i))->isEnabled();
        return out;
    }
    // Deletes a member from the members dataset (and so from the project).
    void DeleteMember(const QString &id)
    {
        trv::DataSet *m = DataModuleKVS->cdsMembers;
        ASSERT_TRUE(m->locate(QStringLiteral("MEMBERID"), {id}));
        m->remove();
        ASSERT_TRUE(m->locate(QStringLiteral("MEMBERID"), {QStringLiteral("IN")}));
    }
};

} // namespace

// A name from a member field: the target's own when filled, the default
// when empty, and the old name when the target is gone; a fixed name
// needs no target.
TEST_F(Names, AMemberFieldNamesTheWordAndAGoneTargetKeepsTheOldName)
{
    const struct {
        const char *target, *button;
        bool deleteFirst;
        int ad;
        const char *name;
    } cases[] = {
        {"QAX", "btnQAXInput3", false, 3, "Radio"},
        {"QAX2", "btnQAXInput3", false, 3, "Source3"},
        {"QAX2", "btnQAXInput3", true, 3, "oud"},
        {"QTH", "btnQTH2", true, 12, "oud"},
        {"HCQ", "btnHCQ8", true, 8, "oud"},
        {"QAD", "btnQADOff", true, 0, "Audac Off"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + c.button);
        ClearLines(QStringLiteral("oud"));
        TDataBox *box = OpenFor(QString::fromLatin1(c.target));
        ASSERT_NE(box, nullptr);
        if (c.deleteFirst)
            DeleteMember(QString::fromLatin1(c.target));
        box->WordButton(QString::fromLatin1(c.button))->click();
        EXPECT_FALSE(box->isVisible());
        const TStoredLine n = Stored(3);
        EXPECT_EQ(n.actionId, QStringLiteral("DATAW"));
        EXPECT_EQ(n.dataGr, 0);
        EXPECT_EQ(n.dataAd, c.ad);
        EXPECT_EQ(n.dataName, QString::fromUtf8(c.name));
    }
}

// The thermostat and display preset buttons show the project's names on
// every showing, whatever the target.
TEST_F(Names, ThePresetButtonsShowTheProjectsNames)
{
    TDataBox *box = OpenFor(QStringLiteral("QNV"));
    ASSERT_NE(box, nullptr);
    const QStringList project{"Nacht", "Dag", "Afwezig", "Vakantie"};
    EXPECT_EQ(Captions(box, QStringLiteral("btnQTH%1"), 1, 4), project);
    EXPECT_EQ(Captions(box, QStringLiteral("btnQPTComf%1"), 1, 4), project);
    EXPECT_EQ(Label(box, QStringLiteral("lblbtnQPTComf3")), QStringLiteral("Bron 3"));
    box->close();
    Db().exec(QStringLiteral("UPDATE PROJS SET PRESET2 = 'Thuis'"));
    TOpenDataSets::ProjSOpen();
    box = OpenFor(QStringLiteral("QPT"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->WordButton(QStringLiteral("btnQTH2"))->text(), QStringLiteral("Thuis"));
    box->WordButton(QStringLiteral("btnQPTComf2"))->click();
    EXPECT_EQ(Stored(3).dataName, QStringLiteral("QPT Preset 2 -  Thui"));
}

// An HCQ's buttons: its own name after the prefix, else the project's name
// alone; its line 4 switches presets 3 to 8 (bit n-1 for preset n) and
// leaves 1 and 2 alone.
TEST_F(Names, TheHCQsNamesAndPresetMaskSetItsButtons)
{
    TDataBox *box = OpenFor(QStringLiteral("HCQ12")); // mask 12: presets 3 and 4
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Captions(box, QStringLiteral("btnHCQ%1"), 1, 8),
              (QStringList{"Nacht", "Dag", "Afwezig", "Vakantie", "Lente", "Zomer", "Herfst", "Feest"}));
    EXPECT_EQ(Enabled(box, QStringLiteral("btnHCQ%1")), (QList<bool>{true, true, true, true, false, false, false, false}));
    // Preset 6 cannot be chosen: nothing is written, the dialog stays.
    box->WordButton(QStringLiteral("btnHCQ6"))->click();
    EXPECT_TRUE(box->isVisible());
    EXPECT_NE(Stored(3).actionId, QStringLiteral("DATAW"));
    box->close();

    // Without its line 4 the enabling stays as the last HCQ left it.
    box = OpenFor(QStringLiteral("HCQ0"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->WordButton(QStringLiteral("btnHCQ5"))->text(), QStringLiteral("HCQ Preset 5:Sauna"));
    EXPECT_EQ(Enabled(box, QStringLiteral("btnHCQ%1")), (QList<bool>{true, true, true, true, false, false, false, false}));
    box->close();

    box = OpenFor(QStringLiteral("HCQ")); // mask 255
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Captions(box, QStringLiteral("btnHCQ%1"), 1, 8),
              (QStringList{"HCQ Preset 1:Comfort", "Dag", "Afwezig", "Vakantie", "Lente", "Zomer", "Herfst",
                           "HCQ Preset 8:Vorst"}));
    EXPECT_EQ(Enabled(box, QStringLiteral("btnHCQ%1")), QList<bool>(8, true));
    EXPECT_EQ(Label(box, QStringLiteral("lblbtnHCQ6")), QStringLiteral("Preset 6"));
    box->WordButton(QStringLiteral("btnHCQ6"))->click();
    const TStoredLine n = Stored(3);
    EXPECT_EQ(n.dataAd, 6);
    EXPECT_EQ(n.dataName, QStringLiteral("Zomer"));
}

// The HVQ's preset rows give the labels and the enabling of presets 3 to 8;
// with a count other than eight the note is logged, the buttons show the
// project's names and the labels and enabling stay.
TEST_F(Names, TheHVQsPresetRowsSetItsLabelsAndACountOtherThanEightIsLogged)
{
    TDataBox *box = OpenFor(QStringLiteral("HVQ"));
    ASSERT_NE(box, nullptr);
    const QStringList descr{"Slapen", "Opstaan", "Weg", "Reis", "Voorjaar", "Warm", "Najaar", "Winter"};
    EXPECT_EQ(Labels(box, QStringLiteral("lblbtnHVQPreset%1"), 1, 8), descr);
    const QList<bool> active{true, true, true, true, true, true, false, false};
    EXPECT_EQ(Enabled(box, QStringLiteral("btnHVQPreset%1")), active);
    box->close();

    LogCapture log;
    box = OpenFor(QStringLiteral("HVQ7"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("TDataBox.FormShow/HVQ RecordCount incorrect")));
    EXPECT_EQ(Captions(box, QStringLiteral("btnHVQPreset%1"), 1, 8),
              (QStringList{"HCQ Preset 1:Nacht", "HCQ Preset 2:Dag", "HCQ Preset 3:Afwezig", "HCQ Preset 4:Vakantie",
                           "HCQ Preset 5:Lente", "HCQ Preset 6:Zomer", "HCQ Preset 7:Herfst", "HCQ Preset 8:Feest"}));
    EXPECT_EQ(Labels(box, QStringLiteral("lblbtnHVQPreset%1"), 1, 8), descr);
    EXPECT_EQ(Enabled(box, QStringLiteral("btnHVQPreset%1")), active);
    // Its words are still written, with the names of the HVQ7.
    box->WordButton(QStringLiteral("btnHVQPreset2"))->click();
    EXPECT_EQ(Stored(3).dataAd, 12);
    EXPECT_EQ(Stored(3).dataName, QStringLiteral("Dag"));
}

// The touchscreen's lines 1014 to 1021 name sources 1 to 8 and 1022 off;
// each line names its own label, the rest keep the standard names.
TEST_F(Names, TheTouchscreensLinesNameItsSources)
{
    TDataBox *box = OpenFor(QStringLiteral("HQIN"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Labels(box, QStringLiteral("lblbtnHQIMuz%1"), 0, 8), (QStringList{"Stil", "Radio", "Bron 2", "Tuin", "Bron 4", "Bron 5", "Bron 6", "Bron 7", "Bron 8"}));
    box->WordButton(QStringLiteral("btnHQIMuz3"))->click();
    EXPECT_EQ(Stored(3).dataName, QStringLiteral("Bron3. Tuin"));
    EXPECT_EQ(Stored(3).dataGr, 1);
    EXPECT_EQ(Stored(3).dataAd, 23);

    box = OpenFor(QStringLiteral("HQIN"), 5);
    ASSERT_NE(box, nullptr);
    box->WordButton(QStringLiteral("btnHQIMuz0"))->click();
    EXPECT_EQ(Stored(5).dataName, QStringLiteral("Stil"));

    // The next touchscreen without names: the standard names again.
    box = OpenFor(QStringLiteral("HQI"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Label(box, QStringLiteral("lblbtnHQIMuz0")), QStringLiteral("Uit"));
    EXPECT_EQ(Label(box, QStringLiteral("lblbtnHQIMuz1")), QStringLiteral("Bron 1"));
    EXPECT_EQ(Label(box, QStringLiteral("lblbtnHQIMuz3")), QStringLiteral("Bron 3"));
}

// A Nuvo player's source buttons take its favourites (the last one
// repeats); without favourites they read NP1: to NP8:; a player missing
// from the player table leaves the captions as they were.
TEST_F(Names, TheNuvoPlayersFavouritesNameItsSources)
{
    const QStringList standard{"Source 1", "Source 2", "Source 3", "Source 4",
                               "Source 5", "Source 6", "Source 7", "Source 8"};
    const QStringList favourites{"NP1:A", "NP2:B", "NP3:C", "NP4:C", "NP5:C", "NP6:C", "NP7:C", "NP8:C"};
    const QStringList empty{"NP1:", "NP2:", "NP3:", "NP4:", "NP5:", "NP6:", "NP7:", "NP8:"};
    const struct {
        const char *target;
        QStringList captions;
    } steps[] = {
        {"NUVOX", standard}, {"NUVO", favourites}, {"NUVOX", favourites}, {"NUVO0", empty}, {"NUVOX", empty},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.target);
        TDataBox *box = OpenFor(QString::fromLatin1(s.target));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(Tab(box), QStringLiteral("tinuvoPlayer"));
        EXPECT_EQ(Captions(box, QStringLiteral("btnNuVoPCh%1"), 1, 8), s.captions);
        box->close();
    }
    // The caption at the press is the name.
    TDataBox *box = OpenFor(QStringLiteral("NUVO0"));
    ASSERT_NE(box, nullptr);
    box->WordButton(QStringLiteral("btnNuVoPCh5"))->click();
    EXPECT_EQ(Stored(3).dataAd, 5);
    EXPECT_EQ(Stored(3).dataName, QStringLiteral("NP5:"));
    EXPECT_EQ(Stored(3).function, 64);

    // "Play" has no word: it cannot be pressed and writes nothing.
    box = OpenFor(QStringLiteral("NUVO"), 5);
    ASSERT_NE(box, nullptr);
    QPushButton *play = box->WordButton(QStringLiteral("btnNuVoP12"));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->text(), QStringLiteral("Play"));
    EXPECT_FALSE(play->isEnabled());
    play->click();
    EXPECT_TRUE(box->isVisible());
    EXPECT_NE(Stored(5).actionId, QStringLiteral("DATAW"));
}

// The RGBW colour list: the member's colour names in stored order, none
// chosen, and "Selecteer kleur" only while one is.
TEST_F(Names, TheColourListHoldsTheMembersColoursAndTheButtonWaitsForAChoice)
{
    TDataBox *box = OpenFor(QStringLiteral("RGBW"));
    ASSERT_NE(box, nullptr);
    QComboBox *list = box->cmbRGBWSelectColor;
    QPushButton *select = box->WordButton(QStringLiteral("btnRGBWSelectColor"));
    ASSERT_EQ(list->count(), 36);
    EXPECT_EQ(list->itemText(0), QStringLiteral("Kleur 0"));
    EXPECT_EQ(list->itemText(6), QStringLiteral("Kleur 6"));
    EXPECT_EQ(list->itemText(35), QStringLiteral("Kleur 35"));
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_FALSE(select->isEnabled());
    select->click();
    EXPECT_TRUE(box->isVisible());
    EXPECT_NE(Stored(3).actionId, QStringLiteral("DATAW"));
    list->setCurrentIndex(3);
    EXPECT_TRUE(select->isEnabled());
    box->close();

    // A member without colours: the list is emptied.
    box = OpenFor(QStringLiteral("RGBW2"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(select->isEnabled());
    box->close();

    // The list is filled anew, with no choice, at every opening.
    box = OpenFor(QStringLiteral("RGBW"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(list->count(), 36);
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_FALSE(select->isEnabled());
}

// A list longer than a data byte reaches: a position past 255 is no word.
TEST_F(Names, AColourPastTheDataBytesRangeCannotBeWritten)
{
    for (int c = 0; c < 260; ++c)
        Db().exec(QStringLiteral("INSERT INTO RGBWC (MEMBERID, COLORNR, COLORNAME) VALUES ('RGBW2', ?, ?)"),
                  {c, QStringLiteral("Tint %1").arg(c)});
    TOpenDataSets::RGBWCOpen();
    TDataBox *box = OpenFor(QStringLiteral("RGBW2"));
    ASSERT_NE(box, nullptr);
    QPushButton *select = box->WordButton(QStringLiteral("btnRGBWSelectColor"));
    box->cmbRGBWSelectColor->setCurrentIndex(256);
    EXPECT_FALSE(select->isEnabled());
    box->cmbRGBWSelectColor->setCurrentIndex(255);
    ASSERT_TRUE(select->isEnabled());
    select->click();
    EXPECT_EQ(Stored(3).dataAd, 255);
    EXPECT_EQ(Stored(3).dataGr, 9);
}

// The DMX colour composer is not in use: its sliders are off and its OK
// says so and writes nothing.
TEST_F(Names, TheDMXComposerOnlySaysItIsNotInUse)
{
    TDataBox *box = OpenFor(QStringLiteral("DMX"));
    ASSERT_NE(box, nullptr);
    for (QSlider *s : {box->slDMXR, box->slDMXG, box->slDMXB, box->slDMXW}) {
        EXPECT_FALSE(s->isEnabled());
        EXPECT_EQ(s->maximum(), 255);
    }
    box->btnDMXOk->click();
    EXPECT_EQ(prompts->shown, QStringList{QStringLiteral("Deze functie is momenteel nog niet in gebruik")});
    EXPECT_TRUE(box->isVisible());
    EXPECT_NE(Stored(3).actionId, QStringLiteral("DATAW"));
}
