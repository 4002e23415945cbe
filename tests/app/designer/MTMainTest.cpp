// The app designer's frame in the running program on a real project: the
// export list, new, save as, rename and delete, the extra members and the
// export page.
#include "actions/ActionEditors.h"
#include "app/AppEditors.h"
#include "app/MTExportList.h"
#include "app/frMTMain.h"
#include "data/DataMod.h"
#include "fakes/remote/FakeHomeServer.h"
#include "platform/dataset/DataSet.h"
#include "platform/remote/RemoteConnection.h"
#include "shell/uSplashScreen.h"
#include "support/EditorHarness.h"
#include "support/HomeServerLink.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QSqlRecord>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalBlocker>
#include <gtest/gtest.h>
#include <functional>

using namespace trv::test;

namespace {

// The fixture drives the real widgets and then reads the project database, so a test proves both
// what the designer shows and what it stored. Nothing is open in the designer until Enter has run,
// and f stays null up to then.
class MTMain : public EditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        // Besides its id, a row gives the group, the address in that group, the version text and
        // the name. The extra members list offers C1, T1, T2, D1 and K1 from these seven; M1 and
        // C2 get no line there, which is why "all ticked" stores 5 rows.
        return {{"M1", 1, 10, 1, "SWC_4", "Licht keuken"},
                {"C1", 2, 1, 12, "RTC_80", "Klok"},
                {"C2", 2, 2, 12, "RTC_81", "Oude klok"},
                {"T1", 3, 1, 7, "QTH_1", "Thermostaat"},
                {"T2", 3, 2, 34, "HVQ_1", "Airco"},
                {"D1", 4, 1, 18, "DMX_1", "DMX"},
                {"K1", 5, 1, 62, "AQP_1", "Klavier"}};
    }
    void RegisterEditors() override
    {
        RegisterActionEditors();
        RegisterAppEditors();
    }
    // A fatal assertion returns from this method only, not from the test that called it. Callers
    // therefore wrap it in ASSERT_NO_FATAL_FAILURE, or they would go on with a null f.
    void Enter()
    {
        main->Navigation->btnTouchMob->click();
        f = Editor<TframeMTMain>(QStringLiteral("TframeMTMain"));
        ASSERT_NE(f, nullptr);
    }
    QVariant scalar(const QString &sql, const QVariantList &v = {}) { return Db().scalar(sql, v); }
    int count(const QString &sql, const QVariantList &v = {}) { return scalar(sql, v).toInt(); }
    int exportId(const QString &name)
    {
        // MAX picks the newest export when several share the name. When none has it, MAX gives
        // NULL and toInt turns that into 0, so 0 means "no such export".
        return scalar(QStringLiteral("SELECT MAX(MTEXPORTID) FROM MTEXPORT WHERE NAAM = ?"), {name}).toInt();
    }
    // Types a name on a dialog page and presses OK.
    void typeName(QLineEdit *edit, QPushButton *ok, const QString &name)
    {
        // Setting the text runs the page's name check, which enables or disables OK. A disabled
        // button ignores click(), so the assertion stops here with the name in the message instead
        // of letting a later check fail for no clear reason.
        edit->setText(name);
        ASSERT_TRUE(ok->isEnabled()) << name.toStdString();
        ok->click();
    }
    QStringList column(const QString &sql, const QVariantList &v = {})
    {
        // Only the first column of each row is kept, in the order of the query. A caller that
        // compares more than one row needs an ORDER BY.
        QStringList out;
        for (const QSqlRecord &r : Db().select(sql, v))
            out << r.value(0).toString();
        return out;
    }

    // Pages are compared by object name, so the tests don't depend on the order of the pages in
    // the stack. No stack or no current page gives an empty name instead of a crash.
    static QString shown(QStackedWidget *w) { return w && w->currentWidget() ? w->currentWidget()->objectName() : QString(); }
    QString tempFolder() const { return tmp.path(); }

    // Not owned here. It has to be fetched anew whenever the project is reopened, as Enter does.
    TframeMTMain *f = nullptr;
    QTemporaryDir tmp;
};

// A project with two exports; the first has pages, buttons and lines whose
// names fill their 20-character columns.
class MTMainExports : public MTMain {
protected:
    QStringList MoreSql() const override
    {
        // A full column is the hard case for save as: the copy's names get the new export number
        // at the end, and that no longer fits unless the old name is cut first.
        const QString longPage = QStringLiteral("PaginaMetLangeNaam01"); // 20 characters
        const QString longBut = QStringLiteral("KnopMetEenLangeNaam1");
        // Numbers 1 to 11 taken, so the next export is number 12.
        QStringList s;
        // Deleting the eleven rows does not set the numbering back, so 10 and 11 can be given by
        // hand below without a later clash. Tests rely on the next number being 12, also for its
        // length of two digits.
        for (int i = 0; i < 11; ++i)
            s << QStringLiteral("INSERT INTO MTEXPORT (NAAM) VALUES ('weg')");
        s << QStringLiteral("DELETE FROM MTEXPORT WHERE NAAM = 'weg'");
        // Export 10 gets two pages, two buttons and two action lines, once with short names and
        // once with full ones, plus one speed button, one reaction and one extra member. Export 11
        // has a page, a button and an extra member of its own, so that a change which spills over
        // to another export is noticed.
        s << QStringList{
            "INSERT INTO MTEXPORT (MTEXPORTID, NAAM) VALUES (10, 'Basis')",
            "INSERT INTO MTEXPORT (MTEXPORTID, NAAM) VALUES (11, 'Ander')",
            "INSERT INTO MTNAV (MTEXPORTID, \"NAME\", SCREEN, CAPTION, INDEXER) VALUES (10, 'p1', 'scr1', 'Start', 1)",
            "INSERT INTO MTNAV (MTEXPORTID, \"NAME\", SCREEN, CAPTION, INDEXER) VALUES (10, '" + longPage + "', '" + longPage
                + "', 'Lang', 2)",
            "INSERT INTO MTNAV (MTEXPORTID, \"NAME\", SCREEN, CAPTION, INDEXER) VALUES (11, 'p9', 'scr9', 'Elders', 1)",
            "INSERT INTO MTBUT (MTEXPORTID, \"NAME\", SCREEN, CAPTION, ACTIONID, INDEXER) VALUES (10, 'b1', 'scr1', 'Knop', 'M1', 1)",
            "INSERT INTO MTBUT (MTEXPORTID, \"NAME\", SCREEN, CAPTION, ACTIONID, INDEXER) VALUES (10, '" + longBut + "', '"
                + longPage + "', 'Lang', 'M1', 2)",
            "INSERT INTO MTBUT (MTEXPORTID, \"NAME\", SCREEN, CAPTION, ACTIONID, INDEXER) VALUES (11, 'b9', 'scr9', 'K9', 'M1', 1)",
            "INSERT INTO MTACT (MTEXPORTID, \"NAME\", BUTTON, SCREEN, REGISTER, ACTIONID, \"FUNCTION\", FLANK, ON_OFF)"
            " VALUES (10, 'b1_1', 'b1', 'scr1', 1, 'M1', 48, 0, -1)",
            "INSERT INTO MTACT (MTEXPORTID, \"NAME\", BUTTON, SCREEN, REGISTER, ACTIONID, \"FUNCTION\", FLANK, ON_OFF)"
            " VALUES (10, 'a2', '" + longBut + "', '" + longPage + "', 1, 'M1', 48, 0, -1)",
            "INSERT INTO MTSPEEDBUT (MTEXPORTID, \"NAME\", SCREEN, CAPTION, ACTIONID, INDEXER) VALUES (10, 'sb1', '', 'S', 'M1', 1)",
            "INSERT INTO MTREACT (MTEXPORTID, ACTIONID, \"FUNCTION\", FLANK, ON_OFF, PCFUNCT, STARTIT1) VALUES (10, 'M1', 48, 0, -1, '1', '/bin/true')",
            "INSERT INTO MTADDMEMBERS (MTEXPORTID, MEMBERID, \"NAME\", \"GROUP\", ADDRESS, VERSION) VALUES (10, 'C1', 'Klok', 2, 1, 'RTC_80')",
            "INSERT INTO MTADDMEMBERS (MTEXPORTID, MEMBERID, \"NAME\", \"GROUP\", ADDRESS, VERSION) VALUES (11, 'T1', 'Thermostaat', 3, 1, 'QTH_1')",
        };
        return s;
    }
};

// An export without a name (shown as "UnNamed") beside one really named so.
class MTMainUnnamed : public MTMain {
protected:
    // The numbers are given by hand because the test has to tell the two apart by number alone;
    // their shown names are equal.
    QStringList MoreSql() const override
    {
        return {QStringLiteral("INSERT INTO MTEXPORT (MTEXPORTID, NAAM) VALUES (20, '')"),
                QStringLiteral("INSERT INTO MTEXPORT (MTEXPORTID, NAAM) VALUES (21, 'UnNamed')")};
    }
};

} // namespace

// A lookup by name would find the first "UnNamed" each time. The test therefore chooses by index
// and checks that number, label, dataset and archive all follow the export behind that index.
TEST_F(MTMainUnnamed, ExportsThatShowOneNameAreChosenByTheirKey)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    ASSERT_EQ(f->cbeExportNr->count(), 2);
    // The walk 1, 0, 1 starts with the second item, which a lookup by name would miss, and makes
    // each step a real change from the one before.
    const struct {
        int index, id;
        QString archiveEnd; // empty: no archive to serve
    } cases[] = {{1, 21, QStringLiteral("MobExports/UnNamed.zip")}, {0, 20, QString()}, {1, 21, QStringLiteral("MobExports/UnNamed.zip")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(f->cbeExportNr->itemText(c.index), QStringLiteral("UnNamed"));
        f->cbeExportNr->setCurrentIndex(c.index);
        // Qt sends activated for a choice by the user, not for setCurrentIndex, so the test sends
        // it itself to run the designer's handler.
        emit f->cbeExportNr->activated(c.index);
        EXPECT_EQ(f->ExportNr, c.id);
        EXPECT_EQ(f->lblExportNr->text(), QString::number(c.id));
        // The dataset's cursor has to stand on the same export, since number and label could be
        // right while the record is another one.
        EXPECT_EQ(DataModuleKVS->cdsMTExport->fieldByName("MTEXPORTID").asInteger(), c.id);
        const QString archive = f->ExportPage().Server().Archive();
        if (c.archiveEnd.isEmpty())
            EXPECT_TRUE(archive.isEmpty()) << archive.toStdString();
        else
            EXPECT_TRUE(archive.endsWith(c.archiveEnd)) << archive.toStdString();
        // A refill keeps the export chosen, not the first of its name.
        f->GetExports();
        // After the refill the box still reads "UnNamed", which fits both items. Handling that
        // text again must not move the choice from 21 to 20.
        f->cbeExportNrChange();
        EXPECT_EQ(f->ExportNr, c.id);
    }
}

// Starts from an empty MTEXPORT table: entering the designer has to create an export by itself,
// because the pages need a current one.
TEST_F(MTMain, AProjectWithoutExportsGetsUnNamedAndTheBoxKeepsItsExport)
{
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTEXPORT")), 0);
    ASSERT_NO_FATAL_FAILURE(Enter());
    EXPECT_EQ(column(QStringLiteral("SELECT NAAM FROM MTEXPORT")), QStringList{"UnNamed"});
    EXPECT_EQ(f->cbeExportNr->currentText(), QStringLiteral("UnNamed"));
    EXPECT_EQ(f->ExportNr, exportId(QStringLiteral("UnNamed")));
    EXPECT_EQ(f->lblExportNr->text(), QString::number(f->ExportNr));
    EXPECT_EQ(shown(f->tcTouchMob), QStringLiteral("tiMTButtons"));
    EXPECT_FALSE(f->coMTAddMod->isHidden()) << "entering opens the extra members";

    // A new export: proposed name, then current.
    f->btnNewExport->click();
    EXPECT_EQ(shown(f->tcTouchMob), QStringLiteral("tiNewExport"));
    // One export exists at this point, and the proposal is number 2. The test then types its own
    // name over it.
    EXPECT_EQ(f->edNewExport->text(), QStringLiteral("NewExport2"));
    typeName(f->edNewExport, f->btnNewExportOK, QStringLiteral("Tweede"));
    EXPECT_EQ(shown(f->tcTouchMob), QStringLiteral("tiMTButtons"));
    EXPECT_EQ(f->ActiveExport, QStringLiteral("Tweede"));
    EXPECT_EQ(f->ExportNr, exportId(QStringLiteral("Tweede")));
    EXPECT_EQ(DataModuleKVS->cdsMTExport->fieldByName("MTEXPORTID").asInteger(), f->ExportNr);

    // The box keeps its export across a refill, whatever the case typed.
    f->cbeExportNr->setEditText(QStringLiteral("tweede"));
    f->GetExports();
    f->cbeExportNrChange();
    EXPECT_EQ(f->ExportNr, exportId(QStringLiteral("Tweede")));
    EXPECT_EQ(f->cbeExportNr->count(), 2);
}

// The check on the characters of a name is the same on the three pages, while a name already in
// use is treated differently: new and rename take it, save as refuses it.
TEST_F(MTMainExports, TheNameCheckOfTheDialogPages)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    struct Case {
        const char *name;
        bool valid;
    };
    // Letters, digits, underscore and @ pass, and so does an empty name. A space, dot or hyphen
    // fails, as do accented letters: the escaped bytes are "één" in UTF-8. "Basis" passes although
    // it exists, because this check looks at characters and not at the database.
    const Case cases[] = {{"Thuis_2@x", true}, {"", true}, {"met spatie", false}, {"punt.zip", false},
                          {"streep-je", false}, {"\xc3\xa9\xc3\xa9n", false}, {"Basis", true}};
    // The three pages are tested without opening them; the check hangs on the text of the edit and
    // not on the page being shown.
    for (auto [edit, warn, ok] : {std::tuple{f->edNewExport, f->lblNewExportWarning, f->btnNewExportOK},
                                  std::tuple{f->edMTSaveAs, f->lblSaveAsWarning, f->btnSaveAsOK},
                                  std::tuple{f->edChangeExportName, f->lblChangeNameWarning, f->btnChangeNameOK}}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(edit->objectName().toStdString() + " " + c.name);
            edit->setText(QString::fromUtf8(c.name));
            EXPECT_EQ(ok->isEnabled(), c.valid);
            // isHidden reads the label's own hidden flag. isVisible would be false for a label on
            // a page that is not current, whatever the check decided.
            EXPECT_EQ(warn->isHidden(), c.valid);
        }
    }
    f->cbeExportNr->setEditText(QStringLiteral("Basis"));
    f->cbeExportNrChange();

    // New and rename accept a name that exists; the new export is current,
    // and a lookup by name finds the first of that name.
    f->btnNewExport->click();
    typeName(f->edNewExport, f->btnNewExportOK, QStringLiteral("Ander"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTEXPORT WHERE NAAM = 'Ander'")), 2);
    // Exports 11 and 12 are now both called "Ander". Number 12 being current shows that the new
    // export was chosen by its number, since a lookup by name would give 11.
    EXPECT_EQ(f->ExportNr, 12);
    f->btnChangeName->click();
    EXPECT_EQ(f->edChangeExportName->text(), QStringLiteral("Ander"));
    typeName(f->edChangeExportName, f->btnChangeNameOK, QStringLiteral("Basis"));
    // The rename has to go by number too: 12 becomes "Basis" while 11, which had the same name,
    // keeps "Ander".
    EXPECT_EQ(column(QStringLiteral("SELECT NAAM FROM MTEXPORT WHERE MTEXPORTID = 12")), QStringList{"Basis"});
    EXPECT_EQ(column(QStringLiteral("SELECT NAAM FROM MTEXPORT WHERE MTEXPORTID = 11")), QStringList{"Ander"});
    // Exports 10 and 12 are both "Basis" now. The lower-case text finds the first of them, so the
    // current export moves from 12 to 10.
    f->cbeExportNr->setEditText(QStringLiteral("basis"));
    f->cbeExportNrChange();
    EXPECT_EQ(f->ExportNr, 10);

    // Save as refuses only a name that exists exactly.
    const int before = count(QStringLiteral("SELECT COUNT(*) FROM MTEXPORT"));
    f->btnSaveAs->click();
    typeName(f->edMTSaveAs, f->btnSaveAsOK, QStringLiteral("Basis"));
    // The exact comparison of the whole list also proves that nothing earlier in this test, such
    // as the two duplicate names above, raised a message.
    EXPECT_EQ(prompts->shown, QStringList{TframeMTMain::kDuplicateName});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTEXPORT")), before);
    f->btnSaveAs->click();
    // "basis" differs from "Basis" in case only. The lookup in the box treats the two as one name,
    // but save as does not and makes a new export.
    typeName(f->edMTSaveAs, f->btnSaveAsOK, QStringLiteral("basis"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTEXPORT")), before + 1);
    EXPECT_EQ(f->ActiveExport, QStringLiteral("basis"));
}

// Names link the tables: a button names its page, an action line its button and page. A copy
// therefore has to rename each of them by the same rule, or the links break or lead back to the
// source.
TEST_F(MTMainExports, SaveAsCopiesTheRowsLinkedUnderTheNewNumber)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    f->cbeExportNr->setEditText(QStringLiteral("Basis"));
    f->cbeExportNrChange();
    ASSERT_EQ(f->ExportNr, 10);
    f->btnSaveAs->click();
    EXPECT_EQ(f->edMTSaveAs->text(), QStringLiteral("Basis"));
    typeName(f->edMTSaveAs, f->btnSaveAsOK, QStringLiteral("Kopie"));
    const int id = exportId(QStringLiteral("Kopie"));
    ASSERT_EQ(id, 12);
    EXPECT_EQ(f->ExportNr, id);
    // The suffix of the copied names. With number 12, "scr1" becomes "scr112"; the 20-character
    // page name is cut to 18 characters and becomes "PaginaMetLangeNaam12", again 20. Appending
    // without the cut would give 22 and overflow the column.
    const QString s = QString::number(id);

    const QVariantList e{id};
    EXPECT_EQ(column(QStringLiteral("SELECT SCREEN FROM MTNAV WHERE MTEXPORTID = ? ORDER BY INDEXER"), e),
              (QStringList{"scr1" + s, QStringLiteral("PaginaMetLangeNaam01").left(20 - s.size()) + s}));
    EXPECT_EQ(column(QStringLiteral("SELECT \"NAME\" FROM MTNAV WHERE MTEXPORTID = ? ORDER BY INDEXER"), e),
              (QStringList{"p1" + s, QStringLiteral("PaginaMetLangeNaam01").left(20 - s.size()) + s}));
    // Every copied button stands on a copied page, every line on a copied button.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTBUT WHERE MTEXPORTID = ?"), e), 2);
    // Both queries count only rows whose link resolves inside the copy. A result of 2 equals the
    // number of rows copied, so none is left hanging; a name cut differently in one table would
    // lower the count.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTBUT b WHERE b.MTEXPORTID = ? AND EXISTS (SELECT 1 FROM MTNAV n"
                                   " WHERE n.MTEXPORTID = b.MTEXPORTID AND n.SCREEN = b.SCREEN)"),
                    e),
              2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTACT a WHERE a.MTEXPORTID = ? AND EXISTS (SELECT 1 FROM MTBUT b"
                                   " WHERE b.MTEXPORTID = a.MTEXPORTID AND b.\"NAME\" = a.BUTTON AND b.SCREEN = a.SCREEN)"),
                    e),
              2);
    // No page of the copy shares its SCREEN with a page of another export,
    // so the copy's pages show only their own buttons.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTBUT b WHERE b.MTEXPORTID <> ? AND b.SCREEN IN (SELECT SCREEN"
                                   " FROM MTNAV WHERE MTEXPORTID = ?)"),
                    {id, id}),
              0);
    // Speed buttons are renamed by the same rule, "sb1" to "sb112". The program path of the
    // reaction and the member id below are plain data and have to come over unchanged.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTSPEEDBUT WHERE MTEXPORTID = ? AND \"NAME\" = ?"), {id, "sb1" + s}), 1);
    EXPECT_EQ(column(QStringLiteral("SELECT STARTIT1 FROM MTREACT WHERE MTEXPORTID = ?"), e), QStringList{"/bin/true"});
    EXPECT_EQ(column(QStringLiteral("SELECT MEMBERID FROM MTADDMEMBERS WHERE MTEXPORTID = ?"), e), QStringList{"C1"});
    // The source is untouched.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTNAV WHERE MTEXPORTID = 10")), 2);
    // Had the copy moved rows instead of adding them, the counts for export 10 would have dropped.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTBUT WHERE MTEXPORTID = 10")), 2);

    // The designer's buttons of a copied page are the copy's own.
    trv::DataSet *nav = DataModuleKVS->cdsMTNav;
    trv::DataSet *but = DataModuleKVS->cdsMTBut;
    ASSERT_TRUE(nav->active() && but->active());
    // Moving the page dataset to a page narrows the button dataset to that page's buttons. If the
    // copy still shared its SCREEN with the source, the source's button would appear as well and
    // the count would be 2.
    ASSERT_TRUE(nav->locate("SCREEN", {QStringLiteral("PaginaMetLangeNaam01").left(20 - s.size()) + s}));
    ASSERT_EQ(but->recordCount(), 1);
    EXPECT_EQ(but->fieldByName("MTEXPORTID").asInteger(), id);
}

// Deleting goes through three situations in turn: the question answered with No, answered with
// Yes, and the last export, for which the question is not asked at all.
TEST_F(MTMainExports, DeleteRefusesTheLastExportAndLeavesTheOthersAlone)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    f->cbeExportNr->setEditText(QStringLiteral("Basis"));
    f->cbeExportNrChange();

    // Anything but Yes keeps it.
    prompts->buttonAnswers = {trv::PromptButton::No};
    f->btnDeleteExport->click();
    EXPECT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown.value(0).startsWith(QStringLiteral("Ben je zeker dat je deze export wil verwijderen.\rBasis zal")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTEXPORT")), 2);

    prompts->buttonAnswers = {trv::PromptButton::Yes};
    f->btnDeleteExport->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTEXPORT")), 1);
    // Each of the tables tied to the export by MTEXPORTID has to be emptied for number 10. Rows
    // left behind would belong to an export that is gone.
    for (const char *t : {"MTNAV", "MTBUT", "MTACT", "MTSPEEDBUT", "MTREACT", "MTADDMEMBERS"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE MTEXPORTID = 10").arg(QLatin1String(t))), 0) << t;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTNAV WHERE MTEXPORTID = 11")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTBUT WHERE MTEXPORTID = 11")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTADDMEMBERS WHERE MTEXPORTID = 11")), 1);
    // The deleted export was the current one, so the designer has to choose another by itself; 11
    // is the only one left.
    EXPECT_EQ(f->ExportNr, 11);
    EXPECT_EQ(f->cbeExportNr->currentText(), QStringLiteral("Ander"));
    // The other export's page and button still show in the designer.
    ASSERT_TRUE(DataModuleKVS->cdsMTNav->locate("SCREEN", {QStringLiteral("scr9")}));
    EXPECT_EQ(DataModuleKVS->cdsMTBut->recordCount(), 1);

    // Cleared so that the next comparison sees only this click. The list then holds just the
    // refusal, which proves that no question came before it.
    prompts->shown.clear();
    f->btnDeleteExport->click();
    EXPECT_EQ(prompts->shown, QStringList{TframeMTMain::kLastExport});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTEXPORT")), 1);
}

// A copy of an export, all extra members ticked or cleared and an export
// deleted each reach the database in one commit. When the database refuses
// it nothing of it is stored and the designer's method is logged.
TEST_F(MTMainExports, EachExportChangeIsOneCommitOrNothing)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    // The names go straight into the SQL text below, since a table name cannot be bound as a
    // parameter.
    const char *tables[] = {"MTEXPORT", "MTNAV", "MTBUT", "MTACT", "MTSPEEDBUT", "MTREACT", "MTADDMEMBERS"};
    for (const char *t : tables)
        NoteWrites(QLatin1String(t));
    // A snapshot of row counts per table and export, with lines such as "MTNAV 10 2". Equal
    // snapshots before and after a refused change show that no rows were added or removed; the
    // ORDER BY keeps the lines in a fixed order so that they can be compared.
    auto stored = [&] {
        QStringList out;
        for (const char *t : tables)
            out += column(QStringLiteral("SELECT '%1 ' || MTEXPORTID || ' ' || COUNT(*) FROM %1 GROUP BY MTEXPORTID ORDER BY 1")
                              .arg(QLatin1String(t)));
        return out;
    };
    auto choose = [&](const QString &name) {
        f->cbeExportNr->setEditText(name);
        f->cbeExportNrChange();
    };
    // "Alle" set to on or off as a click does, from the other state.
    auto all = [&](bool on) {
        {
            // A check box reports a change only when its state really changes. The opposite state
            // is set in silence first, so the call after this block always fires once, whatever
            // the box showed before. The blocker has to end with its scope, or that call would be
            // silent too.
            const QSignalBlocker quiet(f->cbAllMTAddMod);
            f->cbAllMTAddMod->setChecked(!on);
        }
        f->cbAllMTAddMod->setChecked(on);
    };
    auto extra = [&](int id) {
        return count(QStringLiteral("SELECT COUNT(*) FROM MTADDMEMBERS WHERE MTEXPORTID = ?"), {id});
    };
    // The cases run in this order on one project and build on each other: the last one deletes the
    // "Kopie" that the first one made, and the clearing follows the ticking.
    const TStoreCase cases[] = {
        {"save as", "TframeMTMain.btnSaveAsOKClick", 1,
         [&] {
             choose(QStringLiteral("Basis"));
             f->btnSaveAs->click();
             typeName(f->edMTSaveAs, f->btnSaveAsOK, QStringLiteral("Kopie"));
         },
         [&] {
             const int id = exportId(QStringLiteral("Kopie"));
             EXPECT_EQ(f->ExportNr, id);
             // The counts equal those of the source, two buttons and two action lines, so the copy
             // is whole and not just a new row in MTEXPORT.
             EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTBUT WHERE MTEXPORTID = ?"), {id}), 2);
             EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTACT WHERE MTEXPORTID = ?"), {id}), 2);
         }},
        {"all extra members ticked", "TframeMTMain.cbAllMTAddModChange", 1,
         [&] {
             choose(QStringLiteral("Basis"));
             all(true);
         },
         [&] { EXPECT_EQ(extra(10), 5); }},
        {"all extra members cleared", "TframeMTMain.cbAllMTAddModChange", 1,
         [&] {
             choose(QStringLiteral("Basis"));
             all(false);
         },
         [&] {
             EXPECT_EQ(extra(10), 0);
             // Export 11's single extra member has to survive the clearing of export 10.
             EXPECT_EQ(extra(11), 1);
         }},
        {"export deleted", "TframeMTMain.btnDeleteExportClick", 1,
         [&] {
             choose(QStringLiteral("Kopie"));
             prompts->buttonAnswers = {trv::PromptButton::Yes};
             f->btnDeleteExport->click();
         },
         [&] {
             EXPECT_EQ(exportId(QStringLiteral("Kopie")), 0);
             // The leading and trailing spaces make the text match a whole number between two
             // others, as in "MTNAV 12 2", and not part of a longer one.
             EXPECT_FALSE(stored().join(QLatin1Char(' ')).contains(QStringLiteral(" 12 ")));
         }},
    };
    // Filled by the callback that hands over the frame and read by the one that enters again. It
    // has to be kept outside the frame, which is replaced when the project is reopened.
    QString shownExport; // the export shown when the project was closed
    // "Update Ready!!" tells what this run of the program changed, not what
    // the project holds.
    liveControls = {"lblUpdateReady"};
    for (const TStoreCase &c : cases)
        RefusedThenTaken(c, stored, [&] {
            // The extra members shown are those the database holds.
            int ticked = 0;
            for (int i = 0; i < f->lbMTAddMod->count(); ++i)
                ticked += f->lbMTAddMod->item(i)->checkState() == Qt::Checked ? 1 : 0;
            // After a refused change the ticks must not run ahead of the database, so the list is
            // compared with the stored rows and not with what was clicked.
            EXPECT_EQ(ticked, extra(f->ExportNr));
        },
                         [&] {
                             shownExport = f->cbeExportNr->currentText();
                             return static_cast<QWidget *>(f);
                         },
                         [&] {
                             // The export it showed chosen again.
                             ASSERT_NO_FATAL_FAILURE(Enter());
                             choose(shownExport);
                         });
}

TEST_F(MTMainExports, TheExtraMembersList)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    f->cbeExportNr->setEditText(QStringLiteral("Basis"));
    f->cbeExportNrChange();
    QStringList texts;
    for (int i = 0; i < f->lbMTAddMod->count(); ++i)
        texts << f->lbMTAddMod->item(i)->text();
    // A line reads group.address-name (version), and each group is preceded by a heading with a
    // number of members. "Klokken (2)" counts both clocks although only C1 has a line. The
    // headings take up indexes 0, 2, 5 and 7, so T1 is item 3 and T2 item 4.
    EXPECT_EQ(texts, (QStringList{"Klokken (2)", "2.1-Klok (RTC_80)", "Thermostaten (2)", "3.1-Thermostaat (QTH_1)",
                                  "3.2-Airco (HVQ_1)", "DMX - RGBW modules (1)", "4.1-DMX (DMX_1)", "Codeklavieren (1)",
                                  "5.1-Klavier (AQP_1)"}));
    // C1 starts ticked because export 10 already has a row for it; T1 has a row under export 11
    // only and has to start unticked.
    EXPECT_EQ(f->lbMTAddMod->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(f->lbMTAddMod->item(3)->checkState(), Qt::Unchecked);

    // Tick then untick: no row left behind.
    QListWidgetItem *thermo = f->lbMTAddMod->item(3);
    thermo->setCheckState(Qt::Checked);
    EXPECT_EQ(column(QStringLiteral("SELECT \"NAME\" FROM MTADDMEMBERS WHERE MTEXPORTID = 10 AND MEMBERID = 'T1'")),
              QStringList{"Thermostaat"});
    thermo->setCheckState(Qt::Unchecked);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTADDMEMBERS WHERE MTEXPORTID = 10 AND MEMBERID = 'T1'")), 0);

    // A click ticks an item once: on its box, which the list toggles itself,
    // as on its text; the next click unticks it. (Two items in turn, so
    // that no two clicks on one item make a double click.)
    f->coMTAddMod->show();
    f->coMTAddMod->raise();
    QListWidget *list = f->lbMTAddMod;
    // The list has to be laid out before its items have usable rectangles, so the pending events
    // are handled before a position is asked.
    QApplication::processEvents();
    // Gives the point to click. The style is asked where it draws the check box, so the test holds
    // for any style; the option must say that the item has a box and text, or the style would not
    // reserve the place. The other point lies 10 pixels inside the right edge, away from the box.
    auto spot = [list](QListWidgetItem *it, bool onBox) {
        QStyleOptionViewItem opt;
        opt.initFrom(list);
        opt.rect = list->visualItemRect(it);
        opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        opt.text = it->text();
        return onBox ? list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, list).center()
                     : QPoint(opt.rect.right() - 10, opt.rect.center().y());
    };
    QListWidgetItem *airco = f->lbMTAddMod->item(4);
    // Both items start unticked, and each click has to flip its item once. If the designer toggled
    // on a box click on top of the list's own toggle, the two would cancel out and the first row
    // would already fail.
    const struct {
        QListWidgetItem *item;
        const char *member;
        bool onBox;
        Qt::CheckState after;
    } clicks[] = {{thermo, "T1", true, Qt::Checked},   {airco, "T2", true, Qt::Checked},
                  {thermo, "T1", false, Qt::Unchecked}, {airco, "T2", false, Qt::Unchecked},
                  {thermo, "T1", false, Qt::Checked},  {airco, "T2", true, Qt::Checked}};
    for (const auto &c : clicks) {
        SCOPED_TRACE(testing::Message() << c.item->text().toStdString() << (c.onBox ? " box" : " text"));
        // Item rectangles are in viewport coordinates and the viewport receives the mouse, so the
        // click goes there and not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, spot(c.item, c.onBox));
        EXPECT_EQ(c.item->checkState(), c.after);
        // An exact count of 1 also catches a member stored twice by one click.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTADDMEMBERS WHERE MTEXPORTID = 10 AND MEMBERID = '%1'")
                            .arg(QLatin1String(c.member))),
                  c.after == Qt::Checked ? 1 : 0);
    }

    // "Alle" ticks all; cleared, it empties this export's rows only.
    f->cbAllMTAddMod->setChecked(true);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTADDMEMBERS WHERE MTEXPORTID = 10")), 5);
    f->cbAllMTAddMod->setChecked(false);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTADDMEMBERS WHERE MTEXPORTID = 10")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTADDMEMBERS WHERE MTEXPORTID = 11")), 1);
}

// The designer's pop-ups come in its accent colour, as its other parts do,
// and take a colour changed since the last showing.
TEST_F(MTMainExports, ThePopUpsInTheAccentColour)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    // Pointers to members pair each button with its pop-up, so one loop can run the same steps on
    // all three.
    const struct {
        QPushButton *TframeMTMain::*button;
        QFrame *TframeMTMain::*popup;
    } popups[] = {{&TframeMTMain::btnEditButtons, &TframeMTMain::coEditButtons},
                  {&TframeMTMain::btnTouchscreen, &TframeMTMain::coTouchScreen},
                  {&TframeMTMain::btnAddMembers, &TframeMTMain::coMTAddMod}};
    for (const QColor accent : {QColor(0xC0, 0x30, 0x80), QColor(0x20, 0x60, 0xD0)}) {
        main->TheAccentColor = accent;
        for (const auto &p : popups) {
            QFrame *popup = f->*p.popup;
            SCOPED_TRACE(popup->objectName().toStdString() + " " + accent.name().toStdString());
            // Starting from hidden makes sure that this click opens the pop-up under the colour
            // just set. The second colour is the real proof: by then each pop-up has been shown
            // once in the first.
            f->HidePopups();
            (f->*p.button)->click();
            ASSERT_FALSE(popup->isHidden());
            // The margin left of the title and buttons shows the fill.
            const QImage shot = popup->grab().toImage();
            EXPECT_EQ(shot.pixelColor(4, shot.height() / 2).name().toStdString(), accent.name().toStdString());
        }
    }
    f->HidePopups();
}

TEST_F(MTMainExports, TheExportPageServesTheArchiveAndBackStopsIt)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    f->cbeExportNr->setEditText(QStringLiteral("Basis"));
    f->cbeExportNrChange();
    EXPECT_EQ(f->edQRPort->text(), QStringLiteral("8787"));
    EXPECT_EQ(f->cmbEncoding->currentIndex(), 3);
    // The server listens on the local machine only and the address in the code is fixed to match,
    // so the test does not depend on the network it runs in.
    f->ExportPage().ListenAddress = QHostAddress::LocalHost;
    f->ExportPage().LocalIP = [] { return QStringLiteral("127.0.0.1"); };
    // Port 0 lets the system pick a free port, so the test cannot collide with another program.
    // The address in the code must then carry the port really opened and not the 0 from the edit.
    f->edQRPort->setText(QStringLiteral("0"));
    f->btnGenerateQR->click();
    EXPECT_EQ(shown(f->tcTouchMob), QStringLiteral("tiExport"));
    // The server is not yet up when the click returns, so port, archive and code can only be read
    // after this wait.
    ASSERT_TRUE(waitFor([&] { return f->ExportPage().Server().Running(); }, 20000));
    const quint16 port = f->ExportPage().ListeningPort();
    EXPECT_TRUE(QFile::exists(f->ExportPage().Server().Archive()));
    EXPECT_EQ(f->ExportPage().QRText(), QStringLiteral("http://127.0.0.1:%1/Basis.zip").arg(port));
    EXPECT_FALSE(f->imgQRCode->pixmap().isNull());
    EXPECT_EQ(f->lbProgress->item(f->lbProgress->count() - 1)->text(), QStringLiteral("5. Richt je camera naar het scherm"));

    // The code decoded gives the address.
    const QString png = QDir(tempFolder()).filePath(QStringLiteral("qr.png"));
    ASSERT_TRUE(f->ExportPage().QRImage().save(png));
    QProcess z;
    // A separate program reads the saved picture, so the check does not lean on the code that drew
    // it. With --raw it prints only the content; the test needs zbarimg to be installed.
    z.start(QStringLiteral("zbarimg"), {"--raw", "-q", png});
    ASSERT_TRUE(z.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(z.readAllStandardOutput()).trimmed(), f->ExportPage().QRText());

    // Served at the address the code carries, as often as phones ask: the
    // bus link stays up and nothing asks the installer anything.
    const QString out = QDir(tempFolder()).filePath(QStringLiteral("got.zip"));
    const auto download = [&](const QString &name) {
        QProcess curl;
        // The old file is removed first, or a failed download could pass the comparison with the
        // bytes of the one before. The result is the HTTP status, which curl writes to its output
        // because the body goes to the file.
        QFile::remove(out);
        curl.start(QStringLiteral("curl"), {"-s", "-o", out, "-w", "%{http_code}", "--max-time", "30", "-u", "user:qiva",
                                            QStringLiteral("http://127.0.0.1:%1/%2").arg(port).arg(name)});
        EXPECT_TRUE(curl.waitForFinished(60000));
        return curl.readAllStandardOutput();
    };
    ASSERT_TRUE(link->tcpConnected());
    prompts->shown.clear();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(download(QStringLiteral("Basis.zip")), QByteArray("200"));
        // The bytes are compared as well as the status, since a cut-off or wrong file can still
        // come with a 200.
        QFile a(f->ExportPage().Server().Archive()), b(out);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_EQ(a.readAll(), b.readAll());
    }
    // Another export's name gets no archive.
    EXPECT_EQ(download(QStringLiteral("Ander.zip")), QByteArray("404"));
    // The progress lines may arrive after curl has ended, hence the wait. It looks for three, one
    // for each archive handed out; the request answered with 404 comes on top of those.
    ASSERT_TRUE(waitFor([&] {
        return f->lbProgress->findItems(QStringLiteral("Projectgegevens gedownload door: 127.0.0.1"), Qt::MatchExactly).size() == 3;
    }));
    quiet();
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(link->tcpConnected());

    // Back stops the server and shows the designer again.
    f->btnBack->click();
    EXPECT_FALSE(f->ExportPage().Server().Running());
    QTcpSocket s;
    // The server's own flag could be wrong, so a real connection is tried on the port it had; it
    // has to fail.
    s.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_FALSE(s.waitForConnected(2000));
    EXPECT_EQ(shown(f->tcTouchMob), QStringLiteral("tiMTButtons"));
    EXPECT_EQ(DataModuleKVS->RetForm, QStringLiteral("MTButtons"));
    // Back again: the main window's start screen.
    f->btnBack->click();
    EXPECT_NE(shown(main->tcMaster), QStringLiteral("tiTouchMob"));
}

// The key is a second way in, without the button that Enter clicks. The frame is therefore fetched
// by hand after opening.
TEST_F(MTMainExports, TheMTAddModKeyShowsTheDesignerWithTheExtraMembers)
{
    Open(QStringLiteral("MTAddMod"));
    f = Editor<TframeMTMain>(QStringLiteral("TframeMTMain"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(shown(main->tcMaster), QStringLiteral("tiTouchMob"));
    EXPECT_FALSE(f->coMTAddMod->isHidden());
    EXPECT_GT(f->lbMTAddMod->count(), 0);
}

// The home server's copy of the export: asked by back after a change and by
// "Update de export op de HGW", off the window thread; a refusing or
// stalling server is logged, and the window goes on.
class MTMainHomeServer : public MTMainExports {
protected:
    // The order matters: the server's port exists only once it listens, the link needs that port,
    // and the hooks can be set only after Enter has given f. "Basis" is chosen last, so the
    // requests below carry number 10.
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        ASSERT_NO_FATAL_FAILURE(MTMainExports::SetUp());
        OpenHomeServerLink(hgw, server.port());
        ASSERT_NO_FATAL_FAILURE(Enter());
        f->HomeServerLink = [this] { return &hgw; };
        f->OnHGWExportEnded = [this](bool ok) { ended << ok; };
        f->cbeExportNr->setEditText(QStringLiteral("Basis"));
        f->cbeExportNrChange();
    }
    // The link is closed while the fake server still runs, before the harness takes the program
    // down.
    void TearDown() override
    {
        hgw.close();
        MTMainExports::TearDown();
    }

    // Declared before the link, so it is destroyed after it and outlives the connection made to
    // it.
    trv::fake::FakeHomeServer server;
    trv::remote::RemoteConnection hgw;
    // One entry for each request that has ended, true when it succeeded. The tests wait on its
    // size, because the work runs beside the window.
    QList<bool> ended;
};

TEST_F(MTMainHomeServer, UpdateAndBackAfterAChangeAskTheServerForItsCopy)
{
    // Shown by hand first, so that finding it hidden after the click proves the click hid it.
    f->lblUpdateReady->show();
    f->btnCreateHGWExport->click();
    EXPECT_TRUE(f->lblUpdateReady->isHidden());
    ASSERT_TRUE(waitFor([&] { return ended.size() == 1; }, 10000));
    EXPECT_EQ(server.exportsCreated, QList<qint32>{10});
    EXPECT_TRUE(ended.value(0));

    // Back after a change: the progress form while the server builds.
    f->lbMTAddMod->item(3)->setCheckState(Qt::Checked);
    f->btnBack->click();
    // Read straight after the click and before any waiting, because the form goes away once the
    // server has answered.
    EXPECT_EQ(TSplashScreen::Text(), TframeMTMain::kHGWChanges);
    ASSERT_TRUE(waitFor([&] { return ended.size() == 2; }, 10000));
    EXPECT_EQ(server.exportsCreated, (QList<qint32>{10, 10}));
    EXPECT_FALSE(TSplashScreen::Visible());
    EXPECT_NE(shown(main->tcMaster), QStringLiteral("tiTouchMob")) << "back at the start screen";
}

TEST_F(MTMainHomeServer, AStallingServerIsLoggedAndTheWindowGoesOn)
{
    LogCapture log;
    // The call is accepted but gets no answer, which is harder on the designer than a refusal:
    // only a time limit of its own can end it.
    server.silentMethods = {QStringLiteral("CreateExport")};
    f->lblUpdateReady->show();
    QElapsedTimer t;
    t.start();
    f->btnCreateHGWExport->click();
    // Without an answer, a click that waited would take as long as the time limit. Under half a
    // second means that the waiting is done elsewhere, and the check below confirms that the
    // request is still open.
    EXPECT_LT(t.elapsed(), 500) << "the window thread does not wait";
    EXPECT_TRUE(f->HGWExportRunning());
    ASSERT_TRUE(waitFor([&] { return ended.size() == 1; }, 15000));
    EXPECT_FALSE(ended.value(0));
    EXPECT_TRUE(log.contains(QStringLiteral("MTMain.CreateHGWExport 10")));

    // Refused: logged, back ends all the same.
    server.silentMethods.clear();
    server.setFault(trv::fake::FakeRemoteServer::Fault::RefuseLogin);
    f->lbMTAddMod->item(3)->setCheckState(Qt::Checked);
    f->btnBack->click();
    ASSERT_TRUE(waitFor([&] { return ended.size() == 2; }, 15000));
    EXPECT_TRUE(log.contains(QStringLiteral("MTMain.CreateExport 10")));
    EXPECT_FALSE(TSplashScreen::Visible());
    // A failure must not leave the window stuck behind the progress form or with Back switched
    // off.
    EXPECT_TRUE(f->btnBack->isEnabled());
}

// A save as that cannot copy every table leaves no half export behind.
class MTMainBrokenTable : public MTMainExports {
protected:
    // The drop is put at the end because the inserts before it still need the table. The designer
    // then works normally until save as reaches the missing table, after other rows may already
    // have been copied.
    QStringList MoreSql() const override { return MTMainExports::MoreSql() << "DROP TABLE MTADDMEMBERS"; }
};

TEST_F(MTMainBrokenTable, AFailedSaveAsRemovesItsPartialExport)
{
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(Enter());
    f->cbeExportNr->setEditText(QStringLiteral("Basis"));
    f->cbeExportNrChange();
    f->btnSaveAs->click();
    typeName(f->edMTSaveAs, f->btnSaveAsOK, QStringLiteral("Kopie"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTEXPORT WHERE NAAM = 'Kopie'")), 0);
    // MTADDMEMBERS is left out because it no longer exists. The test on numbers above 11 finds
    // leftovers under whatever number the failed copy had been given.
    for (const char *t : {"MTNAV", "MTBUT", "MTACT", "MTSPEEDBUT", "MTREACT"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE MTEXPORTID > 11").arg(QLatin1String(t))), 0) << t;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTNAV WHERE MTEXPORTID = 10")), 2) << "the source stays";
    // The designer has to return to the source export; staying on the number of the copy would
    // leave it on an export that is not there.
    EXPECT_EQ(f->ExportNr, 10);
    EXPECT_EQ(f->cbeExportNr->currentText(), QStringLiteral("Basis"));
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("De export \"Kopie\" kon niet gemaakt worden.")));
    // The log line names the method and the table that failed, while the message to the user names
    // only the export.
    EXPECT_TRUE(log.contains(QStringLiteral("TframeMTMain.btnSaveAsOKClick/MTAddMembers")));
}
