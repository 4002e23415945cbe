// The translation table kept whole: every program text on every screen of
// the program (the walk of the screens test) has a row with its English,
// French and German texts. Two programs run by hand keep it so: one lists
// the texts for the translators, one writes the table from their
// dictionaries.
#include "platform/dataset/DataSet.h"
#include "program/screens/WholeProgram.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>
#include <QSaveFile>
#include <QTemporaryDir>
#include <array>
#include <iostream>
#include <map>

using namespace trv::test;

namespace {

class Translations : public WholeProgram {
protected:
    // Where a text was found, and the narrowest control it stands on.
    struct TFound {
        QString form, obj;
        bool isHint = false;
        int width = 0;
    };
    // Every program text of every screen, by text, in the order found.
    std::map<QString, TFound> CollectTexts(const std::function<void(const QString &what, QWidget *scope)> &also = {})
    {
        std::map<QString, TFound> found;
        VisitEveryScreen([&](const QString &what, QWidget *scope) {
            Settled();
            for (const TShownText &t : ProgramTextsOn(scope)) {
                const int width = t.control->isVisible() ? t.control->width() : 0;
                auto [it, added] = found.try_emplace(t.text, TFound{t.formName, t.objName, t.isHint, width});
                if (!added && width > 0 && (it->second.width == 0 || width < it->second.width))
                    it->second.width = width;
            }
            if (also)
                also(what, scope);
        });
        TOpenForms::DestroyAll();
        return found;
    }
};

QString OneLine(QString text)
{
    return text.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\n'), QStringLiteral("\\n")).replace(QLatin1Char('\t'), QLatin1Char(' '));
}

} // namespace

// Every program text on every screen (a text of the program's own, not a
// name or a count) has a translation in the shipped table for each language,
// found as the translator finds it.
TEST_F(Translations, EveryProgramTextHasATranslationInEveryLanguage)
{
    const std::map<QString, TFound> found = CollectTexts();
    EXPECT_GT(found.size(), 1000u);
    ZavLanguages *table = trv::shell::LanguageTable();
    ASSERT_TRUE(table && table->Table().active());
    for (const QString &lang : {QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("ge")}) {
        QStringList missing;
        for (const auto &[text, f] : found)
            if (table->Translation(f.form, f.obj, text, f.isHint, lang).isEmpty())
                missing << QStringLiteral("%1/%2: %3").arg(f.form, f.obj, OneLine(text));
        EXPECT_TRUE(missing.isEmpty()) << lang.toStdString() << ": " << missing.size() << " texts without a translation\n"
                                       << missing.join(QLatin1Char('\n')).toStdString();
    }
}

// A screen translated when it is first shown is translated at every
// showing: the temperature sensor editor opened a second time, on each of
// its sections (whose captions it puts in when the section is chosen).
TEST_F(Translations, AnEditorOpenedAgainShowsEverySectionInTheLanguage)
{
    TKVSXEAppIniSettings::SetLanguage(QStringLiteral("en"));
    ZavLanguages *table = trv::shell::LanguageTable();
    ASSERT_TRUE(table && table->Table().active());
    const QString sensor = MemberFor({QStringLiteral("QTH")});
    const QString relay = MemberFor({QStringLiteral("SWC")});
    ASSERT_FALSE(sensor.isEmpty());
    // Per section: the page, the tab of the extras and the Dutch captions.
    struct TSection {
        const char *page;
        int extra;
        const char *start, *stop;
    };
    const TSection sections[] = {
        {"tiPresets", -1, "Start verwarmen", "Stop verwarmen"},
        {"tiExtras", 0, "Start Extra vermogen", "Stop Extra vermogen"},
        {"tiExtras", 1, "Start Minimum alarm", "Stop Minimum alarm"},
        {"tiExtras", 2, "Start Maximum alarm", "Stop Maximum alarm"},
    };
    for (int opening = 1; opening <= 2; ++opening) {
        SelectMember(relay);
        Open(QStringLiteral("SWC"));
        SelectMember(sensor);
        Open(QStringLiteral("QTH"));
        QWidget *editor = main->Navigation->Dispatcher().editor(QStringLiteral("TframeQTH"));
        ASSERT_NE(editor, nullptr);
        auto *pages = editor->findChild<QTabWidget *>(QStringLiteral("tcMain"));
        auto *extras = editor->findChild<QTabWidget *>(QStringLiteral("tcExtras"));
        auto *start = editor->findChild<QLabel *>(QStringLiteral("lblStartCaption"));
        auto *stop = editor->findChild<QLabel *>(QStringLiteral("lblStopCaption"));
        ASSERT_TRUE(pages && extras && start && stop);
        for (const TSection &s : sections) {
            pages->setCurrentWidget(editor->findChild<QWidget *>(QString::fromLatin1(s.page)));
            if (s.extra >= 0)
                extras->setCurrentIndex(s.extra);
            Settled();
            for (const auto &[label, dutch] : {std::pair{start, s.start}, std::pair{stop, s.stop}}) {
                const QString english = table->TextIn(QString::fromLatin1(dutch), QStringLiteral("en"));
                EXPECT_NE(english, QString::fromLatin1(dutch)) << "no English row for " << dutch;
                EXPECT_EQ(label->text(), english) << "opening " << opening;
            }
        }
    }
}

namespace {

// The texts the program hands to the prompt service or its translator as
// they stand in its sources: the first argument of a message or question,
// or of promptText, when it is written there, one line break for "\r" or
// "\r\n".
QStringList PromptLiterals()
{
    static const QRegularExpression call(QStringLiteral(
        R"re((?:prompts\(\)\s*\.\s*(?:message|question|ask|confirm)|promptText)\(\s*QStringLiteral\(\s*((?:"(?:[^"\\\n]|\\.)*"\s*)+)\))re"));
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)")re"));
    QStringList found;
    QDirIterator it(sourcePath(QStringLiteral("src")), {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString source = QString::fromUtf8(f.readAll());
        for (const QRegularExpressionMatch &m : call.globalMatch(source)) {
            QString text;
            for (const QRegularExpressionMatch &l : literal.globalMatch(m.captured(1))) {
                const QString raw = l.captured(1);
                for (int i = 0; i < raw.size(); ++i) {
                    if (raw[i] != QLatin1Char('\\') || i + 1 == raw.size()) {
                        text += raw[i];
                        continue;
                    }
                    const QChar e = raw[++i];
                    if (e == QLatin1Char('r') && raw.mid(i + 1, 2) == QLatin1String("\\n"))
                        continue; // "\r\n": one line break
                    if (e == QLatin1Char('u') && i + 4 < raw.size()) {
                        text += QChar(char16_t(raw.mid(i + 1, 4).toUShort(nullptr, 16)));
                        i += 4;
                        continue;
                    }
                    text += e == QLatin1Char('n') || e == QLatin1Char('r') ? QChar(QLatin1Char('\n')) : e;
                }
            }
            found << QFileInfo(f.fileName()).fileName() + QChar(0x1f) + text;
        }
    }
    return found;
}

} // namespace

// Every question and message the program writes out in full has its
// English, French and German text in the shipped table; a text the program
// completes with a name or a number, a row with place holders whose fixed
// part it is.
TEST(PromptTexts, EveryQuestionAndMessageWrittenInTheSourcesHasATranslation)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ZavLanguages table(dir.filePath(QStringLiteral("Languages.xml")));
    ASSERT_TRUE(table.Table().active());
    QStringList patterns;
    trv::DataSet &ds = table.Table();
    for (ds.first(); !ds.eof(); ds.next())
        if (ds.fieldByName(QStringLiteral("Text")).asString().contains(QLatin1Char('%')))
            patterns << ds.fieldByName(QStringLiteral("Text")).asString();
    const QStringList literals = PromptLiterals();
    ASSERT_GT(literals.size(), 100);
    for (const QString &lang : {QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("ge")}) {
        QStringList missing;
        for (const QString &entry : literals) {
            const QString text = entry.section(QChar(0x1f), 1);
            if (!table.Translation(QString(), QString(), text, false, lang).isEmpty())
                continue;
            const bool part = std::any_of(patterns.begin(), patterns.end(), [&](const QString &p) {
                return p.contains(text) && !table.Translation(QString(), QString(), p, false, lang).isEmpty();
            });
            if (!part)
                missing << entry.section(QChar(0x1f), 0, 0) + QStringLiteral(": ") + OneLine(text);
        }
        EXPECT_TRUE(missing.isEmpty()) << lang.toStdString() << ":\n" << missing.join(QLatin1Char('\n')).toStdString();
    }
}

// A word reads the same in one language wherever the table holds it (a
// tab, a caption with a colon, a hint), and a word the language has is
// not left in English: no French "Presets" beside "préréglages", no
// English "City" for the client and "Town" for the installer.
TEST(PromptTexts, AWordReadsTheSameWhereverItStands)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ZavLanguages table(dir.filePath(QStringLiteral("Languages.xml")));
    ASSERT_TRUE(table.Table().active());
    // The Dutch texts of one word, and the languages in which the word is
    // not the Dutch (or English) one.
    const struct {
        QStringList dutch;
        QStringList ownWord;
    } words[] = {
        {{"Presets", "Preset:"}, {"fr"}},
        {{"Gemeente:", "Gemeente: ", "Gemeente: *"}, {"fr", "ge"}},
        {{"SoftwareMember", "Software Member"}, {"fr"}},
        {{"Reacties op de bus"}, {"en", "fr", "ge"}},
    };
    // Case, a plural's s, colons, stars and blanks aside.
    const auto stem = [](QString t) {
        t = t.toLower().remove(QRegularExpression(QStringLiteral("[\\s:*\\-]")));
        return t.endsWith(QLatin1Char('s')) ? t.chopped(1) : t;
    };
    trv::DataSet &ds = table.Table();
    for (const auto &w : words) {
        SCOPED_TRACE(w.dutch.join(QStringLiteral(" / ")).toStdString());
        for (const QString &lang : {QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("ge")}) {
            QSet<QString> read;
            for (ds.first(); !ds.eof(); ds.next()) {
                const QString text = ds.fieldByName(QStringLiteral("Text")).asString();
                if (!w.dutch.contains(text))
                    continue;
                const QString t = ds.fieldByName(lang).asString();
                read.insert(stem(t));
                if (w.ownWord.contains(lang))
                    EXPECT_FALSE(stem(t) == stem(text)) << lang.toStdString() << " keeps \"" << t.toStdString() << "\"";
            }
            EXPECT_EQ(read.size(), 1) << lang.toStdString() << ": " << QStringList(read.values()).join(QStringLiteral(" | ")).toStdString();
        }
    }
}

// Not a test: the list of texts for the translators, one line per distinct
// text: the text (a line break as "\n"), the form and control it was found
// on first, "text" or "hint", and the width in pixels of the narrowest
// control it stands on (0: never shown). Run by hand:
//   TRAMVELO_TEXTS=<file>.tsv test_program_translations
//       --gtest_also_run_disabled_tests --gtest_filter=*DISABLED_ListTexts*
TEST_F(Translations, DISABLED_ListTexts)
{
    const QString out = qEnvironmentVariable("TRAMVELO_TEXTS");
    if (out.isEmpty())
        GTEST_SKIP() << "TRAMVELO_TEXTS names no file";
    const std::map<QString, TFound> found = CollectTexts();
    QStringList lines;
    for (const auto &[text, f] : found)
        lines << OneLine(text) + QLatin1Char('\t') + f.form + QLatin1Char('\t') + f.obj + QLatin1Char('\t')
                     + (f.isHint ? QStringLiteral("hint") : QStringLiteral("text")) + QLatin1Char('\t')
                     + QString::number(f.width);
    std::stable_sort(lines.begin(), lines.end(), [](const QString &a, const QString &b) {
        return a.section(QLatin1Char('\t'), 1, 1) < b.section(QLatin1Char('\t'), 1, 1);
    });
    QSaveFile f(out);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    ASSERT_TRUE(f.commit());
    EXPECT_GT(found.size(), 100u);
}

namespace {

// The translators' dictionaries: one text a line, Dutch TAB English TAB
// French TAB German, a line break in a text written "\n".
using TDictionary = std::map<QString, std::array<QString, 3>>;
TDictionary ReadDictionaries(const QStringList &files, QStringList *problems)
{
    TDictionary dict;
    const auto unescape = [](QString t) {
        t.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        return t;
    };
    for (const QString &file : files) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            *problems << file + QStringLiteral(": ") + f.errorString();
            continue;
        }
        int n = 0;
        for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            ++n;
            if (line.trimmed().isEmpty())
                continue;
            const QStringList cols = line.split(QLatin1Char('\t'));
            if (cols.size() < 4 || cols[1].trimmed().isEmpty() || cols[2].trimmed().isEmpty() || cols[3].trimmed().isEmpty()) {
                *problems << QStringLiteral("%1:%2: not four texts: %3").arg(file).arg(n).arg(line);
                continue;
            }
            dict[unescape(cols[0])] = {unescape(cols[1].trimmed()), unescape(cols[2].trimmed()), unescape(cols[3].trimmed())};
        }
    }
    return dict;
}

} // namespace

// Not a test: writes the shipped table. Walks every screen, gives every
// program text a row under its screen and control (a control that shows
// several texts in turn: its first under its name, the others as texts of
// its screen), and fills English, French and German from the dictionaries
// (else from the shipped table as it stands). Run by hand:
//   TRAMVELO_DICTIONARIES=/path/dict-1.tsv:/path/dict-2.tsv test_program_translations
//       --gtest_also_run_disabled_tests --gtest_filter=*DISABLED_WriteTable*
// (TRAMVELO_TABLE names another file to write than resources/Languages.xml.)
TEST_F(Translations, DISABLED_WriteTable)
{
    const QStringList files = qEnvironmentVariable("TRAMVELO_DICTIONARIES").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (files.isEmpty())
        GTEST_SKIP() << "TRAMVELO_DICTIONARIES names no file";
    const QString out = qEnvironmentVariable("TRAMVELO_TABLE", sourcePath(QStringLiteral("resources/Languages.xml")));
    QStringList problems;
    const TDictionary dict = ReadDictionaries(files, &problems);

    struct TSpot {
        QString form, type, obj, text;
        bool isHint;
    };
    std::vector<TSpot> spots;
    QSet<QString> seen;
    VisitEveryScreen([&](const QString &, QWidget *scope) {
        Settled();
        const QString form = trv::shell::ScreenName(scope).isEmpty() ? scope->objectName() : trv::shell::ScreenName(scope);
        ZavLanguages::ForEachText(scope, form, [&](const TScreenText &t) {
            if (ZavLanguages::IsUntranslatable(t.text) || !ProgramTexts().contains(t.text))
                return;
            const QString key = t.formName + QChar(0x1f) + t.objName + QChar(0x1f) + QString::number(t.isHint) + QChar(0x1f) + t.text;
            if (!seen.contains(key)) {
                seen.insert(key);
                spots.push_back({t.formName, t.objType, t.objName, t.text, t.isHint});
            }
        });
    });
    TOpenForms::DestroyAll();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ZavLanguages table(dir.filePath(QStringLiteral("Languages.xml"))); // seeded from the shipped table
    trv::DataSet &ds = table.Table();
    ASSERT_TRUE(ds.active());
    TDictionary shipped;
    for (ds.first(); !ds.eof(); ds.next())
        if (!ds.fieldByName(QStringLiteral("en")).asString().isEmpty())
            shipped[ds.fieldByName(QStringLiteral("Text")).asString()] = {ds.fieldByName(QStringLiteral("en")).asString(),
                                                                         ds.fieldByName(QStringLiteral("fr")).asString(),
                                                                         ds.fieldByName(QStringLiteral("ge")).asString()};
    ds.emptyDataSet();
    QHash<QString, QString> named; // a control's row: the text it holds
    for (const TSpot &s : spots) {
        const QString key = s.form + QChar(0x1f) + s.obj + QChar(0x1f) + QString::number(s.isHint);
        QString obj = s.obj;
        if (!obj.isEmpty()) {
            if (named.contains(key) && named.value(key) != s.text)
                obj.clear();
            else
                named.insert(key, s.text);
        }
        table.AddStringToXml(s.form, s.type, obj, s.text, s.isHint);
    }
    QStringList missing;
    for (ds.first(); !ds.eof(); ds.next()) {
        const QString text = ds.fieldByName(QStringLiteral("Text")).asString();
        const std::array<QString, 3> *texts = nullptr;
        if (auto d = dict.find(text); d != dict.end())
            texts = &d->second;
        else if (auto sh = shipped.find(text); sh != shipped.end())
            texts = &sh->second;
        if (!texts) {
            missing << text;
            continue;
        }
        ds.edit();
        ds.fieldByName(QStringLiteral("nl")).setAsString(text);
        ds.fieldByName(QStringLiteral("en")).setAsString((*texts)[0]);
        ds.fieldByName(QStringLiteral("fr")).setAsString((*texts)[1]);
        ds.fieldByName(QStringLiteral("ge")).setAsString((*texts)[2]);
        ds.post();
    }
    ASSERT_TRUE(table.SaveTable());
    QFile::remove(out);
    ASSERT_TRUE(QFile::copy(table.FileName(), out)) << out.toStdString();
    missing.removeDuplicates();
    std::cout << ds.recordCount() << " rows written to " << out.toStdString() << ", " << missing.size()
              << " texts without a translation\n";
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}
