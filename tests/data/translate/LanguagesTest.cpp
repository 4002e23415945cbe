// The translation table: loading and saving "Languages.xml", lookups, the
// form translator on live widgets, and collecting texts from forms.
#include "data/TRV_Languages.h"
#include "data/SettingsFileGuard.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include "platform/ui/WrappingCheckBox.h"
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace trv::test;

namespace {

// Tests the translation table from its file to the texts on screen. The fixture gives a test its
// own path for the writable table and a second folder in which the shipped table is looked for.
// Rows mostly go in through addRows; the tests then ask for them by form and object name, by the
// text itself, or by translating live widgets, and the collecting tests go the other way, from
// forms to rows. A block around a ZavLanguages object acts as one run of the program: its end
// saves edits, and the next object on the same path is the next start.
struct LangRow {
    QString form, obj;
    bool hint;
    QString text, nl, en, fr, ge;
};

// Fills the table through the dataset's own cycle of append, set and post, so the rows arrive as
// edits that are saved when the object ends. ObjType, Condition and MaxLength are left unset. An
// empty string in a language column means there is no translation, which the lookup tests rely on.
void addRows(ZavLanguages &lang, const std::vector<LangRow> &rows)
{
    auto &ds = lang.Table();
    for (const LangRow &r : rows) {
        ds.append();
        ds.fieldByName(QStringLiteral("LangID")).setAsInteger(ds.recordCount() + 1);
        ds.fieldByName(QStringLiteral("FormName")).setAsString(r.form);
        ds.fieldByName(QStringLiteral("ObjName")).setAsString(r.obj);
        ds.fieldByName(QStringLiteral("isHint")).setAsBoolean(r.hint);
        ds.fieldByName(QStringLiteral("Text")).setAsString(r.text);
        ds.fieldByName(QStringLiteral("nl")).setAsString(r.nl);
        ds.fieldByName(QStringLiteral("en")).setAsString(r.en);
        ds.fieldByName(QStringLiteral("fr")).setAsString(r.fr);
        ds.fieldByName(QStringLiteral("ge")).setAsString(r.ge);
        ds.post();
    }
}

class Languages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_oldResources = qgetenv("TRAMVELO_RESOURCES");
        // The folder is made but stays empty, so a start finds no shipped table unless the test
        // puts one there. The variable must be set before a ZavLanguages object is made, because a
        // start takes its shipped rows from this folder.
        QDir().mkpath(shippedFolder());
        qputenv("TRAMVELO_RESOURCES", shippedFolder().toUtf8());
    }
    // The environment belongs to the whole process; without this, later tests would look for
    // shipped files in a folder that is removed with the fixture.
    void TearDown() override { qputenv("TRAMVELO_RESOURCES", m_oldResources); }

    QString shippedFolder() const { return m_dir.path() + QStringLiteral("/shipped"); }
    // The data folder is not made by the fixture. A ZavLanguages object makes it when it writes
    // its table, but a test that copies a file to this path has to make the folder itself.
    QString tableFile() const { return m_dir.path() + QStringLiteral("/data/Languages.xml"); }
    QString path(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldResources;
};

// ---------------------------------------------------------------- the file

TEST_F(Languages, StartingWithoutTheFileCreatesAnEmptyTableAtOnce)
{
    {
        // The block ends the object before the second one starts. Instance() must point at it
        // while it lives and be null afterwards, so that nobody keeps a pointer to an ended
        // module.
        ZavLanguages lang(tableFile());
        EXPECT_EQ(ZavLanguages::Instance(), &lang);
        EXPECT_TRUE(lang.Table().active());
        EXPECT_EQ(lang.Table().recordCount(), 0);
        EXPECT_TRUE(QFileInfo::exists(tableFile()));
        EXPECT_EQ(lang.Table().fieldNames(),
                  (QStringList{"LangID", "FormName", "ObjType", "ObjName", "Text", "Condition", "nl", "en", "fr", "ge",
                               "isHint", "MaxLength"}));
    }
    EXPECT_EQ(ZavLanguages::Instance(), nullptr);
    // This start finds the file the first one wrote. A table of no rows must load as a table and
    // open, with its count still 0.
    ZavLanguages again(tableFile());
    EXPECT_TRUE(again.Table().active());
    EXPECT_EQ(again.Table().recordCount(), 0);
}

TEST_F(Languages, ShippedTableIsWrittenAsTheProgramWritesIt)
{
    // The table shipped with the program is what a fresh start writes back:
    // it loads whole and nothing of it is lost or changed.
    const QString shipped = sourcePath(QStringLiteral("resources/Languages.xml"));
    // No table exists at the writable path, so the start below takes all its rows from this copy.
    ASSERT_TRUE(QFile::copy(shipped, shippedFolder() + QStringLiteral("/Languages.xml")));
    {
        ZavLanguages lang(tableFile());
        EXPECT_GT(lang.Table().recordCount(), 1000);
    }
    // Compared byte for byte, so the order of fields and rows, the escaping of characters and the
    // line ends all count. No row was edited in between: a difference comes from loading or
    // writing alone.
    EXPECT_EQ(readFile(tableFile()), readFile(shipped));
}

TEST_F(Languages, TheTableIsSavedARowALine)
{
    // The shipped table is kept under version control: a change to it must
    // read as the rows it changed, whether the table was written by hand or
    // saved by the program after an edit.
    const QString shipped = sourcePath(QStringLiteral("resources/Languages.xml"));
    ASSERT_TRUE(QFile::copy(shipped, shippedFolder() + QStringLiteral("/Languages.xml")));
    {
        ZavLanguages lang(tableFile());
        addRows(lang, {{"uTest", "btnOK", false, "Goed", "Goed", "Good", "Bon", "Gut"}});
        ASSERT_TRUE(lang.SaveTable());
    }
    // The shipped file and the file saved with an extra row go through the same checks, so the
    // layout kept by hand and the one the program writes cannot drift apart.
    for (const QString &file : {shipped, tableFile()}) {
        SCOPED_TRACE(file.toStdString());
        // The declaration, the head, a row a line, the tail, nothing after.
        const QList<QByteArray> lines = readFile(file).split('\n');
        // Splitting at line ends gives the declaration at 0, the head at 1, rows from 2, then the
        // tail and an empty piece after the last line end. With 1005 pieces the loop checks 2 to
        // 1002, leaving the tail at 1003 and the empty piece at 1004 to checks of their own.
        ASSERT_GT(lines.size(), 1000);
        EXPECT_TRUE(lines[1].endsWith("<ROWDATA>"));
        EXPECT_EQ(lines.last(), "");
        // The assert leaves the test at the first bad line, so a file in another layout gives one
        // message and not a thousand. The number shown is i + 1, as an editor counts lines.
        for (qsizetype i = 2; i + 2 < lines.size(); ++i)
            ASSERT_TRUE(lines[i].startsWith("<ROW ") && lines[i].endsWith("/>")) << "line " << i + 1;
        EXPECT_EQ(lines[lines.size() - 2], "</ROWDATA></DATAPACKET>");
    }
}

TEST_F(Languages, EditsAreSavedWhenTheModuleEnds)
{
    {
        // SaveTable is not called: the end of the block has to write the posted row by itself, or
        // the next object finds an empty table.
        ZavLanguages lang(tableFile());
        addRows(lang, {{"uTest", "btnOK", false, "Goed", "Goed", "Good", "Bon", "Gut"}});
    }
    ZavLanguages again(tableFile());
    EXPECT_EQ(again.Table().recordCount(), 1);
    EXPECT_EQ(again.GetTranslatedText("uTest", "btnOK", "ge"), QStringLiteral("Gut"));
}

TEST_F(Languages, ShippedTableSeedsTheWritableCopyWhichWinsAfterwards)
{
    {
        // Opened on the shipped path itself, the object writes the shipped table when it ends. The
        // block must therefore close before the next object starts, or there would be no rows to
        // take.
        ZavLanguages shipped(shippedFolder() + QStringLiteral("/Languages.xml"));
        addRows(shipped, {{"uTest", "btnOK", false, "Goed", "Goed", "Good", "Bon", "Gut"}});
    }
    {
        ZavLanguages lang(tableFile());
        EXPECT_EQ(lang.GetTranslatedText("uTest", "btnOK", "en"), QStringLiteral("Good"));
        // The table holds just the one row taken from the shipped table, so first() lands on
        // btnOK.
        lang.Table().first();
        lang.Table().edit();
        lang.Table().fieldByName("en").setAsString("Fine");
        lang.Table().post();
    }
    ZavLanguages lang(tableFile());
    // The shipped table still says "Good". A filled column in the user's table wins over it at a
    // later start.
    EXPECT_EQ(lang.GetTranslatedText("uTest", "btnOK", "en"), QStringLiteral("Fine"));
}

TEST_F(Languages, OlderFileWithFewerColumnsLoadsAndGainsThem)
{
    // This file has no ObjType, Condition, nl, fr, ge or MaxLength. Loading must map its columns
    // by name onto the full set and add the others empty.
    writeFile(tableFile(),
              "<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
              "<FIELD attrname=\"LangID\" fieldtype=\"i4\"/><FIELD attrname=\"FormName\" fieldtype=\"string\" WIDTH=\"50\"/>"
              "<FIELD attrname=\"ObjName\" fieldtype=\"string\" WIDTH=\"50\"/><FIELD attrname=\"Text\" fieldtype=\"string\" WIDTH=\"75\"/>"
              "<FIELD attrname=\"en\" fieldtype=\"string\" WIDTH=\"175\"/><FIELD attrname=\"isHint\" fieldtype=\"boolean\"/>"
              "</FIELDS><PARAMS/></METADATA><ROWDATA>"
              "<ROW LangID=\"1\" FormName=\"uTest\" ObjName=\"btnOK\" Text=\"Goed\" en=\"Good\" isHint=\"FALSE\"/>"
              "</ROWDATA></DATAPACKET>");
    {
        ZavLanguages lang(tableFile());
        ASSERT_TRUE(lang.Table().active());
        EXPECT_EQ(lang.GetTranslatedText("uTest", "btnOK", "en"), QStringLiteral("Good"));
        // The added ge column is empty, so the lookup falls back on the source text "Goed".
        EXPECT_EQ(lang.GetTranslatedText("uTest", "btnOK", "ge"), QStringLiteral("Goed"));
    }
    // No row was edited, yet the file is written again: columns gained on loading are enough
    // reason to save.
    EXPECT_TRUE(readFile(tableFile()).contains("attrname=\"ge\""));
}

TEST_F(Languages, DamagedFileIsMovedAsideAndTheShippedTableTakesItsPlace)
{
    // Breaks off inside a FIELD tag, so it begins like a real table but cannot be read as XML.
    const QByteArray garbage = "<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrn";
    QWidget form;
    auto *btn = new QPushButton(QStringLiteral("Opslaan"), &form);
    btn->setObjectName(QStringLiteral("btnSave"));
    const QDir data = QFileInfo(tableFile()).dir();
    const QStringList asideFilter = {QStringLiteral("Languages.xml.damaged-*")};
    for (const bool withShipped : {false, true}) {
        SCOPED_TRACE(withShipped ? "with a shipped table" : "without a shipped table");
        // Both rounds work in the same folders, so what the round before left must go first: the
        // shipped table here, and the files moved aside further down, since two of them are
        // counted per round.
        QFile::remove(shippedFolder() + QStringLiteral("/Languages.xml"));
        if (withShipped) {
            ZavLanguages shipped(shippedFolder() + QStringLiteral("/Languages.xml"));
            addRows(shipped, {{"uTest", "btnSave", false, "Opslaan", "Opslaan", "Save", "Enregistrer", "Speichern"}});
        }
        for (const QString &f : data.entryList(asideFilter, QDir::Files))
            QFile::remove(data.filePath(f));
        // A damaged file is told once per run of the program. The memory of that is shared by the
        // process, so without this reset the second round would show no message.
        trv::settings::ResetSettingsFileReports();
        PromptScope prompts;
        // The garbage is written anew for each run, because the run before put a good table in its
        // place. The two runs follow at once, so the names given to the files moved aside must
        // differ even within a short time for both to be kept.
        for (int run = 1; run <= 2; ++run) {
            writeFile(tableFile(), garbage);
            LogCapture log;
            ZavLanguages lang(tableFile());
            EXPECT_TRUE(lang.Table().active());
            EXPECT_TRUE(log.contains(QStringLiteral("ZavLanguages.DataModuleCreate")));
            // The button serves both runs and both rounds, so it gets its Dutch text back.
            // Otherwise a "Save" left by the run before would pass the check without a translation
            // having been made.
            btn->setText(QStringLiteral("Opslaan"));
            lang.TranslateMyObject(&form, QStringLiteral("uTest"), QStringLiteral("en"));
            EXPECT_EQ(btn->text(), withShipped ? QStringLiteral("Save") : QStringLiteral("Opslaan"));
        }
        // Each damaged file kept beside, told once in the run.
        const QStringList aside = data.entryList(asideFilter, QDir::Files);
        // Two runs give two files kept, but one message. That message names the first file, which
        // is also the first in the list sorted by name, and its wording depends on whether a
        // shipped table could take over.
        ASSERT_EQ(aside.size(), 2);
        EXPECT_EQ(readFile(data.filePath(aside.first())), garbage);
        ASSERT_EQ(prompts->shown.size(), 1);
        EXPECT_TRUE(prompts->shown.first().contains(aside.first()));
        EXPECT_TRUE(prompts->shown.first().contains(withShipped ? QStringLiteral("meekomen")
                                                                : QStringLiteral("in het Nederlands")));
    }
}

TEST_F(Languages, UsersTableGainsTheShippedRowsItLacksAndKeepsItsOwnTexts)
{
    {
        // An older program shipped one row; the user's copy was made from it
        // and edited, and holds a row of the user's own.
        ZavLanguages user(tableFile());
        // Empty fr and ge columns in btnOK are gaps the shipped table may fill; the filled "Fine"
        // is the user's. The lblOwn row is unknown to the shipped table as a caption.
        addRows(user, {{"uTest", "btnOK", false, "Goed", "Goed", "Fine", "", ""},
                       {"uTest", "lblOwn", false, "Eigen", "Eigen", "Own", "", ""}});
    }
    {
        ZavLanguages shipped(shippedFolder() + QStringLiteral("/Languages.xml"));
        // Four rows, of which one is known already. The lblOwn row here is a hint while the user's
        // is a caption, so the two count as different rows.
        addRows(shipped, {{"uTest", "btnOK", false, "Goed", "Goed", "Good", "Bon", "Gut"},
                          {"uTest", "lblNew", false, "Nieuw", "Nieuw", "New", "Nouveau", "Neu"},
                          {"uTest", "", false, "Zonder naam", "Zonder naam", "Without a name", "Sans nom", "Ohne Namen"},
                          {"uTest", "lblOwn", true, "Eigen hint", "Eigen hint", "Own hint", "", ""}});
    }
    {
        ZavLanguages lang(tableFile());
        // Two rows of the user plus the three the user lacked: lblNew, the row without a name and
        // the lblOwn hint. The btnOK row is completed in place and not added again, which would
        // make it 6.
        EXPECT_EQ(lang.Table().recordCount(), 5);
        EXPECT_EQ(lang.GetTranslatedText("uTest", "btnOK", "en"), QStringLiteral("Fine")); // the user's edit stays
        EXPECT_EQ(lang.GetTranslatedText("uTest", "btnOK", "fr"), QStringLiteral("Bon"));  // what it lacked
        EXPECT_EQ(lang.GetTranslatedText("uTest", "lblNew", "ge"), QStringLiteral("Neu"));
        EXPECT_EQ(lang.GetTranslatedText("uTest", "lblOwn", "en"), QStringLiteral("Own"));
        EXPECT_EQ(lang.GetTranslatedHint("uTest", "lblOwn", "en"), QStringLiteral("Own hint"));
        // A row without an object name can only be told from others by its text, so the text is
        // part of the question here.
        EXPECT_EQ(lang.Translation("uTest", "", "Zonder naam", false, "fr"), QStringLiteral("Sans nom"));
    }
    // Saved, and nothing more to take at the next start.
    ZavLanguages again(tableFile());
    EXPECT_EQ(again.Table().recordCount(), 5);
    // The number returned is what was taken. Zero shows that a second pass over the same shipped
    // table finds its rows present, so starts do not pile up copies.
    EXPECT_EQ(again.TakeShippedRows(shippedFolder() + QStringLiteral("/Languages.xml")), 0);
}

// A start reads the shipped table only when it is another than the one the
// user's table took last (its size and time are kept beside the table).
TEST_F(Languages, TheShippedTableIsReadAgainOnlyWhenItChanged)
{
    const QString shipped = shippedFolder() + QStringLiteral("/Languages.xml");
    {
        ZavLanguages s(shipped);
        addRows(s, {{"uTest", "btnOK", false, "Goed", "Goed", "Good", "Bon", "Gut"}});
    }
    {
        ZavLanguages seeded(tableFile());
        EXPECT_EQ(seeded.GetTranslatedText("uTest", "btnOK", "en"), QStringLiteral("Good"));
    }
    // The same size and time, other bytes (no table at all): not read.
    QFile f(shipped);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The time is read before the write, which would move it. The filler has exactly the old size,
    // so neither of the two marks gives the change away.
    const QDateTime time = f.fileTime(QFileDevice::FileModificationTime);
    const qint64 size = f.size();
    f.seek(0);
    f.write(QByteArray(int(size), 'x'));
    // Flushed before the time is set: bytes still in the buffer would otherwise be written at
    // close and stamp the file with a new time again.
    ASSERT_TRUE(f.flush());
    ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
    f.close();
    {
        LogCapture log;
        ZavLanguages again(tableFile());
        EXPECT_EQ(again.GetTranslatedText("uTest", "btnOK", "fr"), QStringLiteral("Bon"));
        // The shipped path appears in the log when the file is read and found to be no table, so
        // its absence shows that the file was not opened as one.
        EXPECT_FALSE(log.contains(shipped)) << log.lines.join(QLatin1Char('\n')).toStdString();
    }
    // Another time: read, and since it is no table the user's rows stay.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The size stays the same, so this shows that another time alone is enough to have the file
    // read.
    ASSERT_TRUE(f.setFileTime(time.addSecs(60), QFileDevice::FileModificationTime));
    f.close();
    {
        LogCapture log;
        ZavLanguages changed(tableFile());
        EXPECT_TRUE(log.contains(shipped));
        // A failed read of the shipped table must leave the user's rows in place and not empty
        // them.
        EXPECT_EQ(changed.GetTranslatedText("uTest", "btnOK", "ge"), QStringLiteral("Gut"));
    }
}

// What a start read ahead on a worker is what the table opens with.
TEST_F(Languages, ATableReadAheadOpensWithWhatWasRead)
{
    {
        ZavLanguages user(tableFile());
        addRows(user, {{"uTest", "btnOK", false, "Goed", "Goed", "Good", "Bon", "Gut"}});
    }
    // Has to come before the object is made: the constructor is what takes over the rows read
    // ahead for its path.
    ZavLanguages::ReadAhead(tableFile());
    ZavLanguages lang(tableFile());
    EXPECT_EQ(lang.Table().recordCount(), 1);
    EXPECT_EQ(lang.GetTranslatedText("uTest", "btnOK", "ge"), QStringLiteral("Gut"));
    // Read ahead for another file: this one is read as it is.
    ZavLanguages::ReadAhead(path(QStringLiteral("other.xml")));
    ZavLanguages same(tableFile());
    EXPECT_EQ(same.GetTranslatedText("uTest", "btnOK", "en"), QStringLiteral("Good"));
}

// The rows as the translator keys them are kept beside the table: a start
// that finds them in step translates from them without reading the table,
// which is read only when browsed; a run that only translates leaves the
// table's file as it was (or the next start could not take them), and
// look-ups out of step with the table or damaged (also a row naming a text
// past those kept) are passed over and kept anew.
TEST_F(Languages, LookupsKeptBesideTheTableAreTakenOnlyWhileInStepWithIt)
{
    const QString kept = tableFile() + QStringLiteral(".index");
    // Asks by text, which the kept look-ups can answer. Asking for Table() would have the rows
    // read from the file and so hide whether the look-ups were used.
    const auto english = [](ZavLanguages &l) { return l.TextIn(QStringLiteral("Goed"), QStringLiteral("en")); };
    {
        ZavLanguages user(tableFile());
        // The second row has letters outside ASCII in its name and translations and an empty nl
        // column, so keeping and reading the look-ups has to preserve both.
        addRows(user, {{"uTest", "btnOK", false, "Goed", "Goed", "Good", "Bon", "Gut"},
                       {"uTest", "lblÉtat", false, "Klaar", "", "Done", "Terminé", "Fertig"}});
    }
    // An hour old: a write would give it another time.
    const QDateTime written = QDateTime::currentDateTime().addSecs(-3600);
    {
        QFile f(tableFile());
        // Done after the object has ended, because its save at the end would stamp the file with
        // the present time.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.setFileTime(written, QFileDevice::FileModificationTime));
    }
    {
        // The first read keeps the look-ups; translating alone saves nothing.
        ZavLanguages::ReadAhead(tableFile());
        ZavLanguages lang(tableFile());
        EXPECT_EQ(english(lang), QStringLiteral("Good"));
    }
    ASSERT_TRUE(QFileInfo::exists(kept));
    // The look-ups are valid only for the table file they were made from. Had the run that merely
    // translated saved the table, its time would have moved and the look-ups just kept would be
    // out of step at once.
    EXPECT_EQ(QFileInfo(tableFile()).lastModified(), written);
    {
        ZavLanguages::ReadAhead(tableFile());
        ZavLanguages lang(tableFile());
        // The object must report a table although its rows need not have been read yet.
        EXPECT_TRUE(lang.HasTable());
        EXPECT_EQ(english(lang), QStringLiteral("Good"));
        EXPECT_EQ(lang.TextIn(QStringLiteral("Klaar"), QStringLiteral("fr")), QStringLiteral("Terminé"));
        // Form and object names differ in case from the stored ones, "LBLétat" against "lblÉtat",
        // so the kept keys must ignore case for accented letters as well.
        EXPECT_EQ(lang.GetTranslatedText(QStringLiteral("UTEST"), QStringLiteral("LBLétat"), QStringLiteral("ge")),
                  QStringLiteral("Fertig"));
        // Browsed: the rows are read from the file now.
        EXPECT_EQ(lang.Table().recordCount(), 2);
        EXPECT_EQ(lang.GetTranslatedText("uTest", "btnOK", "fr"), QStringLiteral("Bon"));
    }

    // The table changed since (another size): its own texts.
    {
        // Goes through Table(), so the rows are read before the edit. "Good" becomes "Well done",
        // five bytes longer, and the file saved at the end of the block no longer has the size the
        // look-ups were made for.
        ZavLanguages lang(tableFile());
        lang.Table().first();
        lang.Table().edit();
        lang.Table().fieldByName("en").setAsString("Well done");
        lang.Table().post();
    }
    // The file object ends with the lambda, which closes it, so the bytes are on disk before the
    // next start. An assert in here leaves the lambda and not the test.
    const auto overwrite = [&kept](const QByteArray &bytes) {
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    // Three bytes fewer leaves the number at the end, four bytes long, incomplete: a reader that
    // trusts the counts at the front would run past the end of the file.
    const auto cut = [&kept] {
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(f.size() - 3));
    };
    // The last row's last text named by a number past the texts kept.
    const auto pastTheTexts = [&kept] {
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(f.size() - 4));
        // All bits set gives a number that no count of texts in this small table comes near, while
        // the size of the file stays right. Only a check of the number itself can notice it.
        f.write(QByteArray(4, char(0xff)));
    };
    // The order matters. The first case spoils nothing, since the edit above already put the
    // look-ups out of step. The cases that cut the file or change its last bytes need a whole file
    // to work on, which the turn before has kept anew.
    const std::pair<const char *, std::function<void()>> cases[] = {
        {"out of step", [] {}},
        {"damaged", [&] { overwrite("TRLI not rows at all"); }},
        {"cut short", cut},
        {"empty", [&] { overwrite(QByteArray()); }},
        {"only its first number", [&] { overwrite(QByteArray("ILRT", 4)); }},
        {"naming a text it does not hold", pastTheTexts},
    };
    for (const auto &[what, spoil] : cases) {
        SCOPED_TRACE(what);
        spoil();
        ZavLanguages::ReadAhead(tableFile());
        ZavLanguages lang(tableFile());
        // "Good" would mean the look-ups from before the edit were used, "Goed" that no row was
        // found at all. The right answer has to come from the table's own rows.
        EXPECT_EQ(english(lang), QStringLiteral("Well done"));
    }
    // Kept anew: in step again, so a table whose bytes are no table (with
    // the same size and time) still translates from them at start.
    QFile f(tableFile());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QDateTime time = f.fileTime(QFileDevice::FileModificationTime);
    const qint64 size = f.size();
    // Written from the start over the whole length, so no XML is left in the table. "Well done"
    // can then come from nowhere but the look-ups that the last case above had kept anew.
    f.write(QByteArray(int(size), 'x'));
    ASSERT_TRUE(f.flush());
    ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
    f.close();
    ZavLanguages::ReadAhead(tableFile());
    ZavLanguages lang(tableFile());
    EXPECT_EQ(english(lang), QStringLiteral("Well done"));
}

// The program's own table, thousands of rows, read ahead from the look-ups
// kept beside it (read in place from the file, their room made at once on
// the worker) translates every text of every row as the table read from
// its XML does.
TEST_F(Languages, TheShippedTableFromItsKeptLookupsTranslatesEveryTextAsFromItsRows)
{
    // QFile::copy does not make folders, and no object has written to the data folder yet.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(tableFile()).absolutePath()));
    ASSERT_TRUE(QFile::copy(sourcePath(QStringLiteral("resources/Languages.xml")), tableFile()));
    const QStringList languages = {QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("ge")};
    QStringList texts;
    {
        // A plain dataset lists the source texts, so that neither ZavLanguages object below has
        // its table browsed. It only loads and does not save, which leaves the file's time and
        // size as they are.
        trv::DataSet rows(QStringLiteral("rows"));
        rows.setFieldDefs(ZavLanguages::LanguageFields());
        rows.loadFromFile(tableFile());
        for (rows.first(); !rows.eof(); rows.next())
            texts << rows.fieldByName(QStringLiteral("Text")).asString();
    }
    // Several rows can share one source text. They then share one entry, which does no harm, since
    // the question consists of the text and the language alone.
    QHash<QString, QString> expected; // language + text: the translation
    {
        // Only translating: the table's file stays as it is, in step with
        // the look-ups this first read keeps beside it.
        ZavLanguages fromRows(tableFile());
        for (const QString &t : std::as_const(texts))
            for (const QString &l : languages)
                expected.insert(l + QLatin1Char('|') + t, fromRows.TextIn(t, l));
    }
    ASSERT_GT(texts.size(), 1000);
    ASSERT_TRUE(QFileInfo::exists(tableFile() + QStringLiteral(".index")));
    ZavLanguages::ReadAhead(tableFile());
    ZavLanguages kept(tableFile());
    // Differences are gathered and the first five shown: a check per text would print thousands of
    // lines when something general is wrong.
    QStringList differ;
    int translated = 0;
    for (const QString &t : std::as_const(texts))
        for (const QString &l : languages) {
            const QString shown = kept.TextIn(t, l);
            translated += shown != t ? 1 : 0;
            if (shown != expected.value(l + QLatin1Char('|') + t))
                differ << l + QStringLiteral(": ") + t + QStringLiteral(" -> ") + shown;
        }
    EXPECT_TRUE(differ.isEmpty()) << differ.size() << " differ, first: " << differ.mid(0, 5).join(QStringLiteral("; ")).toStdString();
    // The texts were translated, not all passed through as they are.
    EXPECT_GT(translated, texts.size());
}

// What the shipped table makes of texts the program puts together: each in
// the user's language, whatever was put in (a count of one included), no
// Dutch word left.
TEST_F(Languages, TheShippedTableSaysComposedTextsWholeInEveryLanguage)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(tableFile()).absolutePath()));
    ASSERT_TRUE(QFile::copy(sourcePath(QStringLiteral("resources/Languages.xml")), tableFile()));
    ZavLanguages lang(tableFile());
    // The texts are given as the program asks for them, with numbers, addresses and names already
    // put in. The HTML and the JSON show that what was put in comes out unchanged, angle brackets,
    // quotes and all, while the words around it are translated.
    const struct {
        const char *text, *lang, *shown;
    } cases[] = {
        {"Je kan 6 sfeeracties gebruiken voor deze groep. Op dit moment zijn er 1 in gebruik", "en",
         "You can use 6 scene actions for this group. In use now: 1"},
        {"Je kan 6 sfeeracties gebruiken voor deze groep. Op dit moment zijn er 1 in gebruik", "fr",
         "Vous pouvez utiliser 6 actions d'ambiance pour ce groupe. Utilisées actuellement : 1"},
        {"Je kan 6 sfeeracties gebruiken voor deze groep. Op dit moment zijn er 1 in gebruik", "ge",
         "Sie können 6 Szenenaktionen für diese Gruppe verwenden. Zurzeit in Gebrauch: 1"},
        {"Een code bestaat enkel uit cijfers (0 tot 9). Pas de code aan.", "en", "A code holds digits only (0 to 9). Change the code."},
        {"Het adres 0 kan niet: een member krijgt een adres van 1 tot 252.", "ge",
         "Die Adresse 0 ist nicht möglich: Ein Member erhält eine Adresse von 1 bis 252."},
        {"Een van de gekozen groepen en/of adressen bestaat al: 2.5 is het adres van Relais 5", "en",
         "One of the chosen groups and/or addresses exists already: 2.5 is the address of Relais 5"},
        {"Test mislukt: geen verbinding met 127.0.0.1:80. Kijk het IP-adres en de poort na, en of de HGW server aan staat.", "fr",
         "Test échoué : pas de connexion avec 127.0.0.1:80. Vérifiez l'adresse IP et le port, et si le serveur HGW est allumé."},
        {"Test mislukt: <html></html>", "en", "Test failed: <html></html>"},
        {"Verkeerde functie: {\"S5\": \"Dimmer\"}", "ge", "Falsche Funktion: {\"S5\": \"Dimmer\"}"},
        {"Kies eerst een player in de lijst.", "fr", "Choisissez d'abord un lecteur dans la liste."},
        {"Verbinden met de player...", "en", "Connecting to the player..."},
        {"Teller(s) wissen", "en", "Clear counter(s)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lang.TextIn(QString::fromUtf8(c.text), QString::fromLatin1(c.lang)), QString::fromUtf8(c.shown))
            << c.text << " in " << c.lang;
}

// ---------------------------------------------------------------- texts outside controls

// Questions, messages and titles: the row that holds the text, else a row
// with place holders whose fixed parts the text has, what was put in kept
// and placed where the language puts it.
TEST_F(Languages, TextsOutsideControlsWholeOrByTheirFixedParts)
{
    ZavLanguages lang(tableFile());
    // None of these rows has an object name, so they can be found by their text alone. The nl
    // columns are empty, and asking for Dutch then gives the source text.
    addRows(lang, {{"Tramvelo", "", false, "Wil je deze Member verwijderen?", "", "Do you want to delete this member?",
                    "Voulez-vous supprimer ce membre ?", "Möchten Sie dieses Mitglied löschen?"},
                   {"Tramvelo", "", false, "Regel een\ntwee", "", "Line one\ntwo", "Ligne un\ndeux", "Zeile eins\nzwei"},
                   {"Tramvelo", "", false, "Wacht %1 seconden op %2", "", "Wait %1 seconds for %2",
                    "Attendez %1 secondes pour %2", "Warten Sie auf %2 %1 Sekunden"},
                   {"Tramvelo", "", false, "Stap %1", "", "Step %1", "Étape %1", "Schritt %1"},
                   {"Tramvelo", "", false, "%1 - %2", "", "%2 - %1", "%2 - %1", "%2 - %1"},
                   {"Tramvelo", "", false, "Alleen Nederlands", "", "", "", ""}});
    // In "Wacht 5 seconden op Keuken 2" the fixed parts give %1 = "5" and %2 = "Keuken 2". The
    // German row is "Warten Sie auf %2 %1 Sekunden", so the name comes first: "Warten Sie auf
    // Keuken 2 5 Sekunden".
    struct Case {
        const char *text, *lang, *shown;
    };
    // "Stap" alone does not fit "Stap %1", because nothing is left for the place holder. "Step 7"
    // does fit through the English column, so a text that was already translated can go on to
    // another language. An unknown language gives the text back unchanged.
    const Case cases[] = {
        {"Wil je deze Member verwijderen?", "en", "Do you want to delete this member?"},
        {"Wil je deze Member verwijderen?", "nl", "Wil je deze Member verwijderen?"},
        {"Regel een\rtwee", "fr", "Ligne un\ndeux"}, // the program's line breaks
        {"Regel een\r\ntwee", "ge", "Zeile eins\nzwei"},
        {"Wacht 5 seconden op Keuken 2", "en", "Wait 5 seconds for Keuken 2"},
        {"Wacht 5 seconden op Keuken 2", "ge", "Warten Sie auf Keuken 2 5 Sekunden"},
        {"Stap 7", "fr", "Étape 7"},
        {"Step 7", "ge", "Schritt 7"}, // shown in another language before
        {"Stap", "en", "Stap"},
        {"Keuken - Licht", "en", "Keuken - Licht"}, // no fixed words: no row takes names
        {"Keuken Licht", "en", "Keuken Licht"},
        {"Alleen Nederlands", "fr", "Alleen Nederlands"},
        {"Stap 7", "xx", "Stap 7"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lang.TextIn(QString::fromUtf8(c.text), QString::fromLatin1(c.lang)), QString::fromUtf8(c.shown))
            << c.text << " in " << c.lang;
}

// Besides captions and hints: a window's title, the items of its menus and
// drop-down lists, the grey hint in an input box, a table's column captions
// and texts put together from a fixed part and a number; names in a list
// stay, and every one of them follows the language back to Dutch.
TEST_F(Languages, MenusListsInputHintsTitlesAndColumnCaptionsFollowTheLanguage)
{
    ZavLanguages lang(tableFile());
    // Rows with an object name serve the menu, the list and the input box. The title, the column
    // caption and the step label are found by their text, so their rows carry no name.
    addRows(lang, {{"uTest", "mBestand", false, "Bestand", "Bestand", "File", "Fichier", "Datei"},
                   {"uTest", "mClose", false, "Afsluiten", "Afsluiten", "Close", "Fermer", "Beenden"},
                   {"uTest", "cbMode", false, "Verwarmen", "", "Heat", "Chauffage par le sol et les murs", "Heizen"},
                   {"uTest", "edSearch", false, "Zoek op naam...", "", "Search by name...", "Rechercher par nom...",
                    "Nach Name suchen..."},
                   {"uTest", "", false, "Omschrijving", "", "Description", "Description", "Beschreibung"},
                   {"uTest", "", false, "Wissen member", "", "Delete member", "Supprimer un membre", "Mitglied löschen"},
                   {"uTest", "", false, "Stap %1", "", "Step %1", "Étape %1", "Schritt %1"}});
    QMainWindow w;
    w.setObjectName(QStringLiteral("uTest"));
    w.setWindowTitle(QStringLiteral("Wissen member"));
    QMenu *file = w.menuBar()->addMenu(QStringLiteral("Bestand"));
    file->setObjectName(QStringLiteral("mBestand"));
    QAction *close = file->addAction(QStringLiteral("Afsluiten"));
    close->setObjectName(QStringLiteral("mClose"));
    auto *central = new QWidget;
    w.setCentralWidget(central);
    auto *combo = new QComboBox(central);
    combo->setObjectName(QStringLiteral("cbMode"));
    // "Keuken" has no row and plays the part of a name the user entered: translating the items
    // beside it must leave it alone. The column "Nr" does the same for the table.
    combo->addItems({QStringLiteral("Verwarmen"), QStringLiteral("Keuken")});
    auto *edit = new QLineEdit(central);
    edit->setObjectName(QStringLiteral("edSearch"));
    edit->setPlaceholderText(QStringLiteral("Zoek op naam..."));
    auto *grid = new QTableWidget(1, 2, central);
    grid->setHorizontalHeaderLabels({QStringLiteral("Omschrijving"), QStringLiteral("Nr")});
    auto *step = new QLabel(QStringLiteral("Stap 3"), central);
    // Shown: the list box has taken its width from its Dutch items.
    w.show();
    // By default a QComboBox settles the width for its items when it is first shown. The long
    // French item would be cut off if the translator changed the texts without having that width
    // worked out again.
    ASSERT_GT(combo->sizeHint().width(), combo->fontMetrics().horizontalAdvance(QStringLiteral("Verwarmen")));

    struct Expect {
        const char *lang, *title, *menu, *item, *mode, *hint, *column, *step;
    };
    // One window goes through the languages in turn, so each step starts from texts in another
    // foreign language. The last step must find the way back from French to the Dutch the window
    // began with.
    const Expect expects[] = {
        {"en", "Delete member", "File", "Close", "Heat", "Search by name...", "Description", "Step 3"},
        {"ge", "Mitglied löschen", "Datei", "Beenden", "Heizen", "Nach Name suchen...", "Beschreibung", "Schritt 3"},
        {"fr", "Supprimer un membre", "Fichier", "Fermer", "Chauffage par le sol et les murs", "Rechercher par nom...", "Description", "Étape 3"},
        {"nl", "Wissen member", "Bestand", "Afsluiten", "Verwarmen", "Zoek op naam...", "Omschrijving", "Stap 3"},
    };
    for (const Expect &e : expects) {
        SCOPED_TRACE(e.lang);
        lang.TranslateMyObject(&w, QStringLiteral("uTest"), QString::fromLatin1(e.lang));
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8(e.title));
        EXPECT_EQ(file->title(), QString::fromUtf8(e.menu));
        EXPECT_EQ(close->text(), QString::fromUtf8(e.item));
        EXPECT_EQ(combo->itemText(0), QString::fromUtf8(e.mode));
        EXPECT_EQ(combo->itemText(1), QStringLiteral("Keuken"));
        // Wide enough for the longest item it now has.
        EXPECT_GT(combo->sizeHint().width(), combo->fontMetrics().horizontalAdvance(combo->itemText(0)));
        EXPECT_EQ(edit->placeholderText(), QString::fromUtf8(e.hint));
        EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QString::fromUtf8(e.column));
        EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Nr"));
        EXPECT_EQ(step->text(), QString::fromUtf8(e.step));
    }
}

// ---------------------------------------------------------------- lookups

TEST_F(Languages, LookupRules)
{
    ZavLanguages lang(tableFile());
    // The first two rows share form and object and differ in isHint alone. The lblEmpty rows have
    // an English column but no source text, and btnSaveToFile begins with the btnSave that is
    // asked for further on.
    addRows(lang, {
                      {"uTest", "btnOK", false, "Goed", "Goed", "", "Bon", "Gut"},
                      {"uTest", "btnOK", true, "Klik om te bewaren", "", "Click to save", "", ""},
                      {"uTest", "lblEmpty", false, "", "", "Empty", "", ""},
                      {"uTest", "lblEmpty", true, "", "", "Empty hint", "", ""},
                      {"uTest", "btnSaveToFile", false, "Opslaan naar bestand", "", "Save to file", "", ""},
                      {"uÉcran", "btnÖffnen", false, "Openen", "", "Open", "Ouvrir", "Öffnen"},
                  });
    struct Case {
        const char *what;
        bool hint;
        QString form, obj, lang, expected;
    };
    // Captions and hints follow different rules. A caption lookup ignores case, so "BTNok" finds
    // "Gut", while "btnok" finds no hint. A caption row without source text gives nothing,
    // although its en column says "Empty"; a hint row gives "Empty hint". An unknown language
    // gives an empty string here, unlike TextIn, which returns the text.
    const std::vector<Case> cases = {
        {"translation", false, "uTest", "btnOK", "fr", "Bon"},
        {"empty column gives the source text", false, "uTest", "btnOK", "en", "Goed"},
        {"text ignores case", false, "UTEST", "BTNok", "ge", "Gut"},
        {"text ignores the case of any letter", false, "UéCRAN", "BTNöFFNEN", "fr", "Ouvrir"},
        {"hint row", true, "uTest", "btnOK", "en", "Click to save"},
        {"hint with empty column gives its source text", true, "uTest", "btnOK", "fr", "Klik om te bewaren"},
        {"hint is case-sensitive", true, "uTest", "btnok", "en", ""},
        {"empty source text gives nothing", false, "uTest", "lblEmpty", "en", ""},
        {"hint rows need no source text", true, "uTest", "lblEmpty", "en", "Empty hint"},
        {"a prefix is not the name", false, "uTest", "btnSave", "en", ""},
        {"other form", false, "uOther", "btnOK", "fr", ""},
        {"unknown language", false, "uTest", "btnOK", "xx", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString got = c.hint ? lang.GetTranslatedHint(c.form, c.obj, c.lang) : lang.GetTranslatedText(c.form, c.obj, c.lang);
        EXPECT_EQ(got, c.expected);
    }

    // Made after the cases above, which also ask for names that are not there, so that the lines
    // checked below come from the calls that follow.
    LogCapture log;
    lang.GetTranslatedText("uTest", "btnNone", "en");
    // A name without a row is logged as "Not Found". A row that exists but has no column for the
    // language is logged with form and object alone.
    EXPECT_TRUE(log.contains(QStringLiteral("ZavLanguages.GetTranslatedText: Not Found --> uTest, btnNone")));
    lang.GetTranslatedText("uTest", "btnOK", "xx");
    EXPECT_TRUE(log.contains(QStringLiteral("ZavLanguages.GetTranslatedText: uTest, btnOK")));
    const int before = log.lines.size();
    lang.GetTranslatedHint("uTest", "btnNone", "en");
    EXPECT_EQ(log.lines.size(), before); // a missing hint is not reported
}

// ---------------------------------------------------------------- translator

class TestForm : public QWidget {
public:
    // Public, so that a test can read each control directly. They are children of the form, which
    // deletes them with itself.
    QPushButton *btnSave, *btnSaveToFile;
    QLabel *lblTitle, *imgLogo, *lblMissing;
    QCheckBox *cbAll;
    trv::ui::WrappingCheckBox *cbLong;
    QRadioButton *rbOne;
    QGroupBox *gbOptions;
    QTabWidget *tabs;
    QWidget *tiGeneral;
    QLineEdit *edName;

    TestForm()
    {
        setObjectName(QStringLiteral("TestForm"));
        auto *lay = new QVBoxLayout(this);
        btnSave = make<QPushButton>("btnSave", "Opslaan", "Bewaar alles");
        btnSaveToFile = make<QPushButton>("btnSaveToFile", "Opslaan naar bestand");
        lblTitle = make<QLabel>("lblTitle", "Titel");
        // Has a tool tip and no text, as a picture has: translating its hint must not put a text
        // in the label.
        imgLogo = new QLabel(this);
        imgLogo->setObjectName(QStringLiteral("imgLogo"));
        imgLogo->setToolTip(QStringLiteral("Logo van de installateur"));
        lblMissing = make<QLabel>("lblMissing", "Geen rij");
        cbAll = make<QCheckBox>("cbAll", "Alles");
        // This control shows its caption in a label beside a check box that has no text of its
        // own, so the translator has to treat it differently from a QCheckBox.
        cbLong = new trv::ui::WrappingCheckBox(this, QStringLiteral("cbLong"), QStringLiteral("Altijd alles leegmaken"));
        rbOne = make<QRadioButton>("rbOne", "Eén");
        gbOptions = new QGroupBox(QStringLiteral("Opties"), this);
        gbOptions->setObjectName(QStringLiteral("gbOptions"));
        tabs = new QTabWidget(this);
        tabs->setObjectName(QStringLiteral("tcMain"));
        tiGeneral = new QWidget;
        tiGeneral->setObjectName(QStringLiteral("tiGeneral"));
        // The rows for a tab's caption and hint carry the name of the page, tiGeneral, and not
        // that of the tab widget around it.
        tabs->addTab(tiGeneral, QStringLiteral("Algemeen"));
        tabs->setTabToolTip(0, QStringLiteral("Algemene instellingen"));
        edName = new QLineEdit(QStringLiteral("Naam"), this);
        edName->setObjectName(QStringLiteral("edName"));
        edName->setToolTip(QStringLiteral("Vul de naam in"));
        // Direct children only: a search through all levels would also return the tab page and the
        // parts of the wrapping check box, and the layout would then pull them out of the widgets
        // they belong to.
        for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            lay->addWidget(w);
    }

private:
    // Makes a named child with a caption. Without a hint the tool tip stays empty, which the
    // translator must respect. The text is read as UTF-8, as "Eén" requires.
    template <typename W>
    W *make(const char *name, const char *text, const char *hint = nullptr)
    {
        auto *w = new W(QString::fromUtf8(text), this);
        w->setObjectName(QString::fromLatin1(name));
        if (hint)
            w->setToolTip(QString::fromUtf8(hint));
        return w;
    }
};

// Some rows are there to be passed over. There is no caption row for btnSave, just one for its
// hint and one for the longer name btnSaveToFile. The lblTitle hint row meets a label without a
// tool tip, and the edName caption row meets an edit box whose text is the user's data.
std::vector<LangRow> formRows()
{
    return {
        {"uTest", "btnSave", true, "Bewaar alles", "Bewaar alles", "Save all", "Tout enregistrer", "Alles speichern"},
        {"uTest", "btnSaveToFile", false, "Opslaan naar bestand", "Opslaan naar bestand", "Save to file",
         "Enregistrer dans un fichier", "In Datei speichern"},
        {"uTest", "lblTitle", false, "Titel", "Titel", "Title", "Titre", "Titel"},
        {"uTest", "imgLogo", true, "Logo van de installateur", "Logo van de installateur", "Installer's logo",
         "Logo de l'installateur", "Logo des Installateurs"},
        {"uTest", "cbAll", false, "Alles", "Alles", "All", "Tout", "Alle"},
        {"uTest", "cbLong", false, "Altijd alles leegmaken", "Altijd alles leegmaken", "Always clear all",
         "Toujours tout effacer", "Immer alles leeren"},
        {"uTest", "rbOne", false, "Eén", "Eén", "One", "Un", "Eins"},
        {"uTest", "gbOptions", false, "Opties", "Opties", "Options", "Options", "Optionen"},
        {"uTest", "tiGeneral", false, "Algemeen", "Algemeen", "General", "Général", "Allgemein"},
        {"uTest", "tiGeneral", true, "Algemene instellingen", "Algemene instellingen", "General settings",
         "Réglages généraux", "Allgemeine Einstellungen"},
        {"uTest", "edName", false, "Naam", "Naam", "Name", "Nom", "Name"},
        {"uTest", "edName", true, "Vul de naam in", "Vul de naam in", "Enter the name", "Entrez le nom", "Namen eingeben"},
        {"uTest", "lblTitle", true, "Titelhint", "", "Title hint", "", ""},
    };
}

TEST_F(Languages, FormTranslatesToEveryLanguageAndBack)
{
    ZavLanguages lang(tableFile());
    addRows(lang, formRows());
    TestForm f;

    struct Expect {
        QString lang, saveHint, saveToFile, title, logo, all, one, options, tab, tabHint, longText, edHint;
    };
    const std::vector<Expect> expects = {
        {"en", "Save all", "Save to file", "Title", "Installer's logo", "All", "One", "Options", "General", "General settings",
         "Always clear all", "Enter the name"},
        {"fr", "Tout enregistrer", "Enregistrer dans un fichier", "Titre", "Logo de l'installateur", "Tout", "Un",
         "Options", "Général", "Réglages généraux", "Toujours tout effacer", "Entrez le nom"},
        {"ge", "Alles speichern", "In Datei speichern", "Titel", "Logo des Installateurs", "Alle", "Eins", "Optionen",
         "Allgemein", "Allgemeine Einstellungen", "Immer alles leeren", "Namen eingeben"},
        {"nl", "Bewaar alles", "Opslaan naar bestand", "Titel", "Logo van de installateur", "Alles", "Eén", "Opties",
         "Algemeen", "Algemene instellingen", "Altijd alles leegmaken", "Vul de naam in"},
    };
    // The same form passes through all four languages, so each step has to recognise the text the
    // step before left. Ending in Dutch shows that nothing was lost on the way.
    for (const auto &e : expects) {
        SCOPED_TRACE(e.lang.toStdString());
        lang.TranslateMyObject(&f, QStringLiteral("uTest"), e.lang);
        EXPECT_EQ(f.btnSave->text(), QStringLiteral("Opslaan")); // no row of its own
        EXPECT_EQ(f.btnSave->toolTip(), e.saveHint);
        EXPECT_EQ(f.btnSaveToFile->text(), e.saveToFile);
        EXPECT_EQ(f.lblTitle->text(), e.title);
        EXPECT_TRUE(f.lblTitle->toolTip().isEmpty()); // no hint of its own: none from the table
        EXPECT_TRUE(f.imgLogo->text().isEmpty());
        EXPECT_EQ(f.imgLogo->toolTip(), e.logo);
        EXPECT_EQ(f.lblMissing->text(), QStringLiteral("Geen rij"));
        EXPECT_EQ(f.cbAll->text(), e.all);
        // A box whose text wraps beside it: the text is translated there.
        EXPECT_EQ(f.cbLong->label->text(), e.longText);
        EXPECT_TRUE(f.cbLong->box->text().isEmpty());
        EXPECT_EQ(f.rbOne->text(), e.one);
        EXPECT_EQ(f.gbOptions->title(), e.options);
        EXPECT_EQ(f.tabs->tabText(0), e.tab);
        EXPECT_EQ(f.tabs->tabToolTip(0), e.tabHint);
        // An edit box keeps what it holds; its hint is translated.
        EXPECT_EQ(f.edName->text(), QStringLiteral("Naam"));
        EXPECT_EQ(f.edName->toolTip(), e.edHint);
    }
}

TEST_F(Languages, ControlsShowingLiveDataKeepItAndProgramTextsFollowTheLanguage)
{
    ZavLanguages lang(tableFile());
    // A source text as long as a label's explanation can be.
    const QString longText = QStringLiteral("Deze uitleg is langer dan vijfenzeventig tekens, zodat ze vroeger werd afgekapt en nooit meer gevonden");
    addRows(lang, {{"uTest", "lblLong", false, longText, longText, "Long", "Longue", "Lang"}});
    addRows(lang, {
                      {"uTest", "lblStatus", false, "Verbonden", "Verbonden", "Connected", "Connecté", "Verbunden"},
                      {"uTest", "lblName", false, "Naam", "Naam", "Name", "Nom", "Name"},
                      {"uOther", "lblState", false, "Niet verbonden", "", "Not connected", "Non connecté", "Nicht verbunden"},
                      {"uTest", "btnSave", false, "&Opslaan", "&Opslaan", "&Save", "&Enregistrer", "&Speichern"},
                      {"uTest", "lblTwo", false, "Twee\nregels", "Twee\nregels", "Two\nlines", "Deux\nlignes", "Zwei\nZeilen"},
                  });
    QWidget form;
    // Parents the label to the form, so the form deletes it. An empty name gives a label that can
    // be found by its text alone.
    auto label = [&](const char *name, const char *text) {
        auto *l = new QLabel(QString::fromUtf8(text), &form);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    QLabel *status = label("lblStatus", "Verbonden");
    QLabel *name = label("lblName", "Familie Peeters"); // a name the program put in
    QLabel *unnamed = label("", "Niet verbonden");     // another form's text, no name
    QLabel *save = label("btnSave", "&Opslaan");
    QLabel *two = label("lblTwo", "Twee\nregels");

    // The before function plays the program changing a text between two translations; an empty one
    // is skipped. The other fields are what the five labels must show afterwards.
    struct Step {
        const char *what;
        std::function<void()> before;
        QString lang, status, name, unnamed, save, two;
    };
    // The status label goes from "Connecté" to "Niet verbonden", put in by the program. That is
    // not the text of its own row, but the uOther row has it and gives "Non connecté". The label
    // lblName has a row for "Naam", yet it holds "Familie Peeters", which matches no row, so it
    // stays. A row counts only when its text fits what is shown.
    const std::vector<Step> steps = {
        {"to English", {}, "en", "Connected", "Familie Peeters", "Not connected", "&Save", "Two\nlines"},
        {"on to French", {}, "fr", "Connect\u00e9", "Familie Peeters", "Non connect\u00e9", "&Enregistrer", "Deux\nlignes"},
        {"the program puts another row's text in", [&] { status->setText(QStringLiteral("Niet verbonden")); }, "fr",
         "Non connect\u00e9", "Familie Peeters", "Non connect\u00e9", "&Enregistrer", "Deux\nlignes"},
        {"back to Dutch (a row without its nl text gives its source)", {}, "nl", "Niet verbonden", "Familie Peeters",
         "Niet verbonden", "&Opslaan", "Twee\nregels"},
        {"the program puts the row's own Dutch text back",
         [&] { name->setText(QStringLiteral("Familie Peeters")); status->setText(QStringLiteral("Verbonden")); }, "ge",
         "Verbunden", "Familie Peeters", "Nicht verbunden", "&Speichern", "Zwei\nZeilen"},
    };
    for (const Step &st : steps) {
        SCOPED_TRACE(st.what);
        if (st.before)
            st.before();
        lang.TranslateMyObject(&form, QStringLiteral("uTest"), st.lang);
        EXPECT_EQ(status->text(), st.status);
        EXPECT_EQ(name->text(), st.name);
        EXPECT_EQ(unnamed->text(), st.unnamed);
        EXPECT_EQ(save->text(), st.save);
        EXPECT_EQ(two->text(), st.two);
    }
    // The texts read back from the file as they were written: the line
    // break and the accelerator stay.
    ASSERT_TRUE(lang.SaveTable());
    ZavLanguages again(path(QStringLiteral("copy/Languages.xml")));
    // The second object has a path of its own, so the two do not write to one file. Loading
    // straight into its dataset replaces the rows behind its back, and the lookups that follow
    // must work from the new rows.
    again.Table().loadFromFile(tableFile());
    EXPECT_EQ(again.Translation("uTest", "lblTwo", "Twee\nregels", false, "en"), QStringLiteral("Two\nlines"));
    EXPECT_EQ(again.Translation("uTest", "btnSave", "&Opslaan", false, "fr"), QStringLiteral("&Enregistrer"));
    // Asked with the whole text of about a hundred characters: were it cut on saving or loading,
    // the row would no longer match.
    EXPECT_EQ(again.Translation("uTest", "lblLong", longText, false, "ge"), QStringLiteral("Lang"));
}

TEST_F(Languages, WithoutATranslationTheDutchTextStaysLoggedOncePerText)
{
    ZavLanguages lang(tableFile());
    addRows(lang, {{"uTest", "lblHalf", false, "Half", "Half", "", "Moiti\u00e9", ""},
                   {"uTest", "lblEmpty", false, "", "", "Empty", "", ""}});
    QWidget form;
    // Each control has its expected text for English and French. Two pairs share a text under
    // different names, to tell logging per text from logging per control.
    const struct {
        const char *name, *text;
        QString en, fr;
    } controls[] = {
        {"lblHalf", "Half", "Half", "Moiti\u00e9"},       // an empty column: the Dutch text
        {"lblHalf2", "Half", "Half", "Moiti\u00e9"},      // the same text elsewhere
        {"lblNone", "Geen rij", "Geen rij", "Geen rij"},   // no row at all
        {"lblNone2", "Geen rij", "Geen rij", "Geen rij"},
        {"lblEmpty", "Leeg", "Leeg", "Leeg"},               // a row without a source text
    };
    std::vector<QLabel *> labels;
    for (const auto &c : controls) {
        labels.push_back(new QLabel(QString::fromUtf8(c.text), &form));
        labels.back()->setObjectName(QString::fromLatin1(c.name));
    }
    LogCapture log;
    // Three rounds of en, fr and en make nine translations. "Geen rij" stands on two labels and
    // has no row in either language, so it is looked up in vain 18 times and may still give one
    // line in the log.
    for (int shown = 0; shown < 3; ++shown)
        for (const QString &l : {QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("en")}) {
            lang.TranslateMyObject(&form, QStringLiteral("uTest"), l);
            for (size_t i = 0; i < labels.size(); ++i) {
                EXPECT_FALSE(labels[i]->text().isEmpty());
                EXPECT_EQ(labels[i]->text(), l == QLatin1String("en") ? controls[i].en : controls[i].fr) << controls[i].name;
            }
        }
    // The needles begin with a colon and a space, so a line that merely has the object name
    // lblHalf in it is not counted for the text "Half".
    const auto count = [&](const QString &needle) {
        return std::count_if(log.lines.begin(), log.lines.end(), [&](const QString &line) { return line.contains(needle); });
    };
    EXPECT_EQ(count(QStringLiteral(": Half")), 1);
    EXPECT_EQ(count(QStringLiteral(": Geen rij")), 1);
    EXPECT_EQ(count(QStringLiteral(": Leeg")), 1);
}

TEST_F(Languages, ScreensInsideAFormKeepTheirOwnRows)
{
    ZavLanguages lang(tableFile());
    // Same object name, same Dutch text and two forms: which English word a label gets depends
    // purely on the screen it is taken to belong to.
    addRows(lang, {{"uOuter", "lblTitle", false, "Titel", "Titel", "Title", "", ""},
                   {"TframeInner", "lblTitle", false, "Titel", "Titel", "Heading", "", ""}});
    QWidget outer;
    auto *outerTitle = new QLabel(QStringLiteral("Titel"), &outer);
    outerTitle->setObjectName(QStringLiteral("lblTitle"));
    auto *inner = new QWidget(&outer);
    inner->setObjectName(QStringLiteral("TframeInner"));
    auto *innerTitle = new QLabel(QStringLiteral("Titel"), inner);
    innerTitle->setObjectName(QStringLiteral("lblTitle"));
    // Answers with a name for a widget that is a screen of its own and with an empty string for
    // others, whose texts then stay with the screen around them. So the label inside TframeInner
    // is looked up under that name and gets "Heading".
    ZavLanguages::SetScreenNamer([](const QWidget *w) {
        return w->objectName().startsWith(QLatin1String("Tframe")) ? w->objectName() : QString();
    });
    lang.TranslateMyObject(&outer, QStringLiteral("uOuter"), QStringLiteral("en"));
    QStringList forms;
    ZavLanguages::ForEachText(&outer, QStringLiteral("uOuter"), [&](const TScreenText &t) { forms << t.formName; });
    // The namer is static and would stay in force for later tests, so it is taken away as soon as
    // the walks are done.
    ZavLanguages::SetScreenNamer({});
    EXPECT_EQ(outerTitle->text(), QStringLiteral("Title"));
    EXPECT_EQ(innerTitle->text(), QStringLiteral("Heading"));
    // One entry per label, the outer one first. The walk that lists texts must use the same form
    // names as the translator, or rows collected from a form would not be found again.
    EXPECT_EQ(forms, (QStringList{QStringLiteral("uOuter"), QStringLiteral("TframeInner")}));
}

// The shown texts of a window: those of a hidden page, and of everything
// on it, are left out; the walk of every text still has them.
TEST(LanguageWalk, ShownTextsLeaveOutWhatIsHidden)
{
    QWidget window;
    auto *shown = new QLabel(QStringLiteral("Zichtbaar"), &window);
    auto *page = new QWidget(&window);
    // The group and the label on it are not hidden themselves; they are out of sight because the
    // page around them is. The walk of shown texts must look at that and not just at each widget's
    // own setting.
    auto *box = new QGroupBox(QStringLiteral("Verborgen groep"), page);
    new QLabel(QStringLiteral("Verborgen"), box);
    auto *hiddenLabel = new QLabel(QStringLiteral("Ook verborgen"), &window);
    hiddenLabel->hide();
    window.show();
    // Hidden after the window is shown, as a page is when the user turns to another one. The label
    // above was hidden beforehand, so both orders are covered.
    page->hide();
    ASSERT_TRUE(shown->isVisible());
    // Takes either walk as a function pointer and returns the texts sorted, so that the order in
    // which the widgets are visited does not matter here.
    const auto texts = [&](auto walk) {
        QStringList out;
        walk(&window, QStringLiteral("uWindow"), [&](const TScreenText &t) { out << t.text; });
        out.sort();
        return out;
    };
    EXPECT_EQ(texts(&ZavLanguages::ForEachShownText), QStringList{QStringLiteral("Zichtbaar")});
    EXPECT_EQ(texts(&ZavLanguages::ForEachText),
              (QStringList{QStringLiteral("Ook verborgen"), QStringLiteral("Verborgen"), QStringLiteral("Verborgen groep"),
                           QStringLiteral("Zichtbaar")}));
}

TEST_F(Languages, TranslatingLeavesTheTablesCursorAndFilterAlone)
{
    ZavLanguages lang(tableFile());
    addRows(lang, formRows());
    auto &ds = lang.Table();
    ASSERT_TRUE(ds.locate("FormName;ObjName;isHint", {"uTest", "cbAll", false}));
    // With this filter on, the dataset shows the cbAll row alone. The tab's row is then out of
    // view, so a translator that searched the visible rows would leave "Algemeen" untouched.
    ds.setFilter(QStringLiteral("ObjName = 'cbAll'"));
    ds.setFiltered(true);

    TestForm f;
    lang.TranslateMyObject(&f, QStringLiteral("uTest"), QStringLiteral("en"));
    EXPECT_EQ(f.tabs->tabText(0), QStringLiteral("General"));
    // A translator that moved the table's own cursor or lifted the filter for its search would
    // take the row away from a user who is browsing or editing the table.
    EXPECT_EQ(ds.fieldByName("ObjName").asString(), QStringLiteral("cbAll"));
    EXPECT_TRUE(ds.filtered());
    EXPECT_EQ(ds.recordCount(), 1);
}

TEST_F(Languages, OnlyWidgetsAreTranslated)
{
    ZavLanguages lang(tableFile());
    LogCapture log;
    // Neither a null pointer nor an object that is no widget may lead to a lookup; one would show
    // in the log as "Not Found".
    lang.TranslateMyObject(nullptr, QStringLiteral("uTest"), QStringLiteral("en"));
    QObject plain;
    lang.TranslateMyObject(&plain, QStringLiteral("uTest"), QStringLiteral("en"));
    EXPECT_FALSE(log.contains(QStringLiteral("Not Found")));
}

// ---------------------------------------------------------------- collecting

const char *kFormFile =
    "object Languages: TLanguages\n"
    "  Caption = 'Talen'\n"
    "  object btnSave: TButton\n"
    "    Hint = 'Bewaar de rij'\n"
    "    Text = 'Opslaan'\n"
    "  end\n"
    "  object lblTime: TLabel\n"
    "    Text = '5 min.'\n"
    "  end\n"
    "  object lblCount: TLabel\n"
    "    Text = '12'\n"
    "  end\n"
    "  object lblDots: TLabel\n"
    "    Text = '...'\n"
    "  end\n"
    "  object lblHome: TLabel\n"
    "    Text = 'home'\n"
    "  end\n"
    "  object lblQuote: TLabel\n"
    "    Text = '''t Huis van Caf'#233\n"
    "  end\n"
    "end\n";

int rowsOf(ZavLanguages &lang, const QString &form)
{
    // Counts with a cursor of its own, so the position in the table that the calling test relies
    // on does not move.
    auto cur = lang.Table().clone(true);
    int n = 0;
    for (cur->first(); !cur->eof(); cur->next())
        n += cur->fieldByName("FormName").asString() == form;
    return n;
}

TEST_F(Languages, CollectingAFormFileAddsRowsOnceAndKeepsTranslations)
{
    ZavLanguages lang(tableFile());
    addRows(lang, {{"uOther", "btnKeep", false, "Opslaan", "Opslaan", "Save", "Enregistrer", "Speichern"}});
    const QString file = path(QStringLiteral("uLanguages.fmx"));
    writeFile(file, kFormFile);

    lang.AddStringsToXml(file);
    // The form name comes from the file name, not from the object called Languages in the file.
    // Left out are the caption of the outermost object and the texts "5 min.", "12", "..." and
    // "home".
    EXPECT_EQ(rowsOf(lang, "uLanguages"), 3); // the button's text and hint, the quoted label
    // The word "Opslaan" was translated before, under uOther, and the new row takes those
    // translations along. The hint has no such earlier row, so asking for it in English gives its
    // Dutch source.
    EXPECT_EQ(lang.GetTranslatedText("uLanguages", "btnSave", "fr"), QStringLiteral("Enregistrer"));
    EXPECT_EQ(lang.GetTranslatedHint("uLanguages", "btnSave", "en"), QStringLiteral("Bewaar de rij"));
    // In the form file a doubled quote inside quotes is one quote, and #233 is the character with
    // that code, é. So '''t Huis van Caf'#233 becomes 't Huis van Café.
    EXPECT_EQ(lang.GetTranslatedText("uLanguages", "lblQuote", "nl"), QStringLiteral("'t Huis van Café"));
    ASSERT_TRUE(lang.Table().locate("FormName;ObjName;isHint", {"uLanguages", "btnSave", false}));
    EXPECT_EQ(lang.Table().fieldByName("ObjType").asString(), QStringLiteral("TButton"));

    lang.Table().edit();
    // Differs from the "Save" of the uOther row, so collecting the file a second time would show
    // here if it filled an existing row again.
    lang.Table().fieldByName("en").setAsString("Store");
    lang.Table().post();
    const int count = lang.Table().recordCount();
    lang.AddStringsToXml(file);
    EXPECT_EQ(lang.Table().recordCount(), count);
    EXPECT_EQ(lang.GetTranslatedText("uLanguages", "btnSave", "en"), QStringLiteral("Store"));
}

TEST_F(Languages, NewRowTakesTranslationsOfAnEarlierRowEvenWhenItSortsFirst)
{
    ZavLanguages lang(tableFile());
    addRows(lang, {{"zOther", "btnKeep", false, "Opslaan", "Opslaan", "Save", "Enregistrer", "Speichern"}});
    const QString file = path(QStringLiteral("aForm.fmx"));
    // The name aForm sorts before zOther. The new row must get its translations whatever place it
    // takes among the rows, also when it lands ahead of the row it copies from.
    writeFile(file, "object F: TF\n  object btnSave: TButton\n    Text = 'Opslaan'\n  end\nend\n");
    lang.AddStringsToXml(file);
    EXPECT_EQ(lang.GetTranslatedText("aForm", "btnSave", "ge"), QStringLiteral("Speichern"));
}

TEST_F(Languages, CollectingAnUnreadableFileRaisesAndMissingTableOnlyLogs)
{
    {
        ZavLanguages lang(tableFile());
        // With the table in place, a form file that cannot be read must raise, so the caller does
        // not take it for a file without texts.
        EXPECT_THROW(lang.AddStringsToXml(path(QStringLiteral("missing.fmx"))), trv::Error);
    }
    // The table's file gone while the program runs.
    ZavLanguages broken(tableFile());
    // Removed after the object is made, since making it would create the file again.
    QFile::remove(tableFile());
    LogCapture log;
    // The same absent form file that raised above is merely logged here: the check for the table
    // comes first and ends the call before the form file is opened.
    broken.AddStringsToXml(path(QStringLiteral("missing.fmx")));
    EXPECT_TRUE(log.contains(QStringLiteral("ZavLanguages.AddStringsToXml: Languages.xml does not exist")));
}

TEST_F(Languages, CollectingALiveFormUsesObjectNames)
{
    ZavLanguages lang(tableFile());
    TestForm f;
    lang.AddStringsToXml(&f, QStringLiteral("uTest"));
    const int count = lang.Table().recordCount();
    // The new rows have no translations yet, so asking for English returns the Dutch text. That is
    // enough to show the row exists, since an unknown name would give an empty string.
    EXPECT_EQ(lang.GetTranslatedText("uTest", "gbOptions", "en"), QStringLiteral("Opties"));
    EXPECT_EQ(lang.GetTranslatedHint("uTest", "tiGeneral", "en"), QStringLiteral("Algemene instellingen"));
    EXPECT_EQ(lang.GetTranslatedHint("uTest", "imgLogo", "en"), QStringLiteral("Logo van de installateur"));
    // What an edit box holds is the user's data, so collecting it would fill the table with texts
    // nobody should translate.
    EXPECT_TRUE(lang.GetTranslatedText("uTest", "edName", "en").isEmpty()); // not a translated kind
    lang.AddStringsToXml(&f, QStringLiteral("uTest"));
    // The same form and names again must find their rows present, or each collection would double
    // the table.
    EXPECT_EQ(lang.Table().recordCount(), count);
}

} // namespace
