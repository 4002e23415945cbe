#pragma once
// The whole program on a project that holds a member of every kind the
// add-member tiles make: every folder's screens registered as the main
// block registers them, the main window shown at the program's start size
// on the screen the test runs on, and every window kept on its screen as
// the program keeps it.
//
// The test executable runs once on the offscreen platform's own screen
// (800 x 600: smaller than the program is laid out for, where windows must
// scroll) and, through ctest, on screens of 1024 x 768 and 1366 x 768
// (where every control must be reachable without scrolling).
#include "ProgramScreens.h"
#include "data/DataMod.h"
#include "data/EndpointSettings.h"
#include "data/TRV_CStuff.h"
#include "members/uAddNewMember.h"
#include "actions/frInsertMember.h"
#include "platform/dataset/DataSet.h"
#include "shell/EditorDispatch.h"
#include "shell/MainNavigation.h"
#include "shell/ScreenTranslator.h"
#include "shell/uMainform.h"
#include "shell/uConfig.h"
#include "shell/frBaseNavigation.h"
#include "shell/uOpenForms.h"
#include "data/TRV_Languages.h"
#include "data/uKVSXEAppIniSettings.h"
#include "data/TRV_TheLocations.h"
#include "support/PickerDriver.h"
#include "platform/ui/NamedWidgets.h"
#include "platform/ui/ScreenFit.h"
#include "support/EditorHarness.h"
#include "support/MainWindowJourney.h"
#include "support/ScreenCheck.h"

#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QListView>
#include <QMenu>
#include <QToolButton>
#include <QRegularExpression>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>
#include <set>

namespace trv::test {

// The string literals of a C++ source in their order, unescaped. Literals
// that only white space separates are one text, as the compiler joins them
// (a long hint written over several lines); a quote inside a string
// ("Stuur 'Set'") is part of it, and comments hold none.
inline QStringList StringLiteralsOf(const QString &src)
{
    QStringList out;
    QString text;
    bool open = false; // text is a literal the next one may join
    const auto close = [&] {
        if (open && !text.isEmpty())
            out << text;
        text.clear();
        open = false;
    };
    const auto ident = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    const qsizetype n = src.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = src[i];
        const QChar next = i + 1 < n ? src[i + 1] : QChar();
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            close();
            while (i < n && src[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            close();
            const qsizetype end = src.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('R') && next == QLatin1Char('"') && (i == 0 || !ident(src[i - 1]))) {
            // R"delimiter( ... )delimiter"
            const qsizetype paren = src.indexOf(QLatin1Char('('), i + 2);
            if (paren < 0)
                break;
            const QString end = QLatin1Char(')') + src.mid(i + 2, paren - i - 2) + QLatin1Char('"');
            const qsizetype stop = src.indexOf(end, paren + 1);
            if (stop < 0)
                break;
            text += src.mid(paren + 1, stop - paren - 1);
            open = true;
            i = stop + end.size();
        } else if (c == QLatin1Char('"')) {
            for (++i; i < n && src[i] != QLatin1Char('"') && src[i] != QLatin1Char('\n'); ++i) {
                if (src[i] != QLatin1Char('\\') || i + 1 == n) {
                    text += src[i];
                    continue;
                }
                const QChar e = src[++i];
                if (e == QLatin1Char('n'))
                    text += QLatin1Char('\n');
                else if (e == QLatin1Char('t'))
                    text += QLatin1Char('\t');
                else if (e == QLatin1Char('r'))
                    text += QLatin1Char('\r');
                else if (e == QLatin1Char('u') && i + 4 < n) {
                    text += QChar(char16_t(src.mid(i + 1, 4).toUShort(nullptr, 16)));
                    i += 4;
                } else if (e == QLatin1Char('x')) {
                    qsizetype digits = 0;
                    while (i + 1 + digits < n && digits < 2 && QStringLiteral("0123456789abcdefABCDEF").contains(src[i + 1 + digits]))
                        ++digits;
                    text += QChar(char16_t(src.mid(i + 1, digits).toUShort(nullptr, 16)));
                    i += digits;
                } else
                    text += e;
            }
            open = true;
            ++i;
        } else if (c == QLatin1Char('\'') && (i == 0 || !ident(src[i - 1]))) {
            // A character literal ('"', '\''); a quote after a digit
            // separates digits (1'000).
            close();
            for (++i; i < n && src[i] != QLatin1Char('\'') && src[i] != QLatin1Char('\n'); ++i)
                if (src[i] == QLatin1Char('\\'))
                    ++i;
            ++i;
        } else {
            if (!c.isSpace())
                close();
            ++i;
        }
    }
    close();
    return out;
}

// Every string literal of the program's sources (StringLiteralsOf): a text
// on a control that is one of them is a program text (to translate); any
// other text there is data (a name, a count) or put together at run time.
inline const QSet<QString> &ProgramTexts()
{
    static const QSet<QString> texts = [] {
        QSet<QString> found;
        QDirIterator it(sourcePath(QStringLiteral("src")), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            for (const QString &text : StringLiteralsOf(QString::fromUtf8(f.readAll())))
                found.insert(text);
        }
        return found;
    }();
    return texts;
}

// Whether text is one of the program's texts with place holders filled in
// ("Color %1" shown as "Color 7"): in Dutch, what the program writes so is
// its own, however a table row of another language happens to read. Only
// texts whose fixed parts hold a word count ("%1 - %2" matches anything).
inline bool IsProgramTextFilledIn(const QString &text)
{
    static const QList<QRegularExpression> patterns = [] {
        static const QRegularExpression holder(QStringLiteral("%\\d"));
        static const QRegularExpression word(QStringLiteral("\\p{L}{3,}"));
        QList<QRegularExpression> found;
        for (const QString &t : ProgramTexts()) {
            if (!t.contains(holder) || !t.contains(word))
                continue;
            QStringList fixed = t.split(holder);
            for (QString &f : fixed)
                f = QRegularExpression::escape(f);
            found << QRegularExpression(QStringLiteral("^") + fixed.join(QStringLiteral("(.+?)")) + QStringLiteral("$"),
                                        QRegularExpression::DotMatchesEverythingOption);
        }
        return found;
    }();
    for (const QRegularExpression &p : patterns)
        if (p.match(text).hasMatch())
            return true;
    return false;
}

// A program text on a control of scope that the table would translate.
struct TShownText {
    QString formName, objName, text;
    bool isHint = false;
    QWidget *control = nullptr;
};
inline QList<TShownText> ProgramTextsOn(QWidget *scope)
{
    QList<TShownText> found;
    const QString form = trv::shell::ScreenName(scope).isEmpty() ? scope->objectName() : trv::shell::ScreenName(scope);
    ZavLanguages::ForEachText(scope, form, [&](const TScreenText &t) {
        if (!ZavLanguages::IsUntranslatable(t.text) && ProgramTexts().contains(t.text))
            found.append({t.formName, t.objName, t.text, t.isHint, t.control});
    });
    return found;
}

// The words (three letters or more, in lower case) of a text.
inline QStringList WordsOf(const QString &text)
{
    static const QRegularExpression word(QStringLiteral("\\p{L}{3,}"));
    QStringList words;
    for (const QRegularExpressionMatch &m : word.globalMatch(text))
        words << m.captured(0).toLower();
    return words;
}

// The words of the table's Dutch texts that none of its texts in lang,
// nor in English, holds: a word two languages share (a bus term as "Set", a
// product name, an English word the program keeps as "Master") says
// nothing about the language a text is in.
inline QSet<QString> DutchOnlyWords(ZavLanguages &table, const QString &lang)
{
    QSet<QString> dutch, other;
    auto rows = table.Table().clone(true);
    for (rows->first(); !rows->eof(); rows->next()) {
        const QString nl = rows->fieldByName(QStringLiteral("nl")).asString();
        for (const QString &w : WordsOf(nl.isEmpty() ? rows->fieldByName(QStringLiteral("Text")).asString() : nl))
            dutch.insert(w);
        for (const QString &column : {lang, QStringLiteral("en")})
            for (const QString &w : WordsOf(rows->fieldByName(column).asString()))
                other.insert(w);
    }
    return dutch - other;
}

// The fixed parts a text may be composed of: the program's own texts that
// hold a word of the table's Dutch that lang has not (of four letters or
// more, so that a short word inside a name does not count), by that word.
inline const QHash<QString, QStringList> &DutchFixedParts(ZavLanguages &table, const QString &lang)
{
    static QHash<QString, QHash<QString, QStringList>> byLanguage;
    const QString key = table.FileName() + QChar(0x1f) + lang;
    auto known = byLanguage.find(key);
    if (known != byLanguage.end())
        return *known;
    const QSet<QString> dutch = DutchOnlyWords(table, lang);
    QHash<QString, QStringList> parts;
    for (const QString &literal : ProgramTexts())
        for (const QString &w : WordsOf(literal))
            if (w.size() >= 4 && dutch.contains(w) && !parts.value(w).contains(literal))
                parts[w] << literal;
    return *byLanguage.insert(key, parts);
}

// The Dutch fixed part of a text the program put together at run time from
// one of its own texts and data (a count, a name: "Aantal 'Set': 3"), shown
// in lang; empty when there is none. What the data holds (the members'
// names) is taken out first: a member named in Dutch is no program text.
inline QString DutchFixedPartOf(ZavLanguages &table, const QString &shown, const QString &lang, const QStringList &data)
{
    QString rest = shown;
    for (const QString &d : data)
        if (d.size() >= 3)
            rest.replace(d, QStringLiteral("\x1f"));
    const QHash<QString, QStringList> &parts = DutchFixedParts(table, lang);
    const QStringList words = WordsOf(rest);
    static const QRegularExpression holder(QStringLiteral("%[1-9]"));
    for (const QString &w : words)
        for (const QString &part : parts.value(w)) {
            if (part == shown)
                continue;
            if (rest.contains(part, Qt::CaseSensitive))
                return part;
            // A text with place holders ("Start beltoon %1") filled in.
            if (part.contains(holder)) {
                QStringList fixed = part.split(holder);
                for (QString &f : fixed)
                    f = QRegularExpression::escape(f);
                const QRegularExpression filled(QStringLiteral("^") + fixed.join(QStringLiteral("(.+?)")) + QStringLiteral("$"),
                                                QRegularExpression::DotMatchesEverythingOption);
                if (filled.match(rest).hasMatch())
                    return part;
            }
        }
    return {};
}

// A text in view and where it stands: a control's caption or hint as the
// translator walks them, or a row of a list, table or text box in view
// (objName empty: no row of the table is kept for it).
struct TTextInView {
    QString formName, objName, text;
    bool isHint = false;
    QWidget *control = nullptr;
    bool inList = false; // a row of a list, table or text box
    QString list;        // and the name of that list
};
inline QList<TTextInView> TextsInView(QWidget *scope)
{
    QList<TTextInView> found;
    const QString form = trv::shell::ScreenName(scope).isEmpty() ? scope->objectName() : trv::shell::ScreenName(scope);
    const auto inView = [](QWidget *w) { return w->isVisible() && !w->visibleRegion().isEmpty(); };
    ZavLanguages::ForEachShownText(scope, form, [&](const TScreenText &t) {
        if (inView(t.control))
            found.append({t.formName, t.objName, t.text, t.isHint, t.control, false, QString()});
    });
    // The rows a list, table or tree shows (its first 400, a tree's first
    // level below them too): what the program wrote into them.
    QList<QWidget *> shown = ShownWidgets(scope, Windows::Every);
    shown.removeFirst(); // scope itself is a screen, no list
    for (QWidget *w : shown) {
        auto *v = qobject_cast<QAbstractItemView *>(w);
        QAbstractItemModel *m = v ? v->model() : nullptr;
        if (!m || !inView(v->viewport()) || qobject_cast<QComboBox *>(v->parentWidget())
            || v->property("trvShowsData").toBool())
            continue;
        const std::function<void(const QModelIndex &, int)> rows = [&](const QModelIndex &parent, int depth) {
            const int n = std::min(m->rowCount(parent), 400);
            for (int r = 0; r < n; ++r)
                for (int c = 0; c < m->columnCount(parent); ++c) {
                    const QModelIndex i = m->index(r, c, parent);
                    if (const QString text = i.data(Qt::DisplayRole).toString();
                        !text.isEmpty() && !i.data(trv::ui::kShowsDataRole).toBool())
                        found.append({form, QString(), text, false, v, true, v->objectName()});
                    if (c == 0 && depth == 0 && m->hasChildren(i))
                        rows(i, depth + 1);
                }
        };
        rows(QModelIndex(), 0);
    }
    // Explanations written into a text box that is read only.
    for (QWidget *w : shown)
        if (auto *e = qobject_cast<QTextEdit *>(w); e && e->isReadOnly() && inView(e))
            for (const QString &line : e->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                found.append({form, QString(), line, false, e, true, e->objectName()});
    for (QWidget *w : shown)
        if (auto *e = qobject_cast<QPlainTextEdit *>(w); e && e->isReadOnly() && inView(e))
            for (const QString &line : e->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                found.append({form, QString(), line, false, e, true, e->objectName()});
    return found;
}

// Words that are Dutch in any text, whatever else surrounds them, and that
// none of the other languages writes: found in a screen shown in English,
// French or German, they are a program text left behind (a member's name
// taken out first). "st" only after a count ("35 st").
inline QString DutchWordIn(const QString &text)
{
    static const QRegularExpression count(QStringLiteral("\\d st\\b"));
    if (const QRegularExpressionMatch m = count.match(text); m.hasMatch())
        return m.captured(0);
    static const QRegularExpression dutch(QStringLiteral(
        "\\b(aangemaakt|omschrijving|enkelpolig|enkelpolige|wisselcontacten?|opbouw|inbouw|aansluitingen|wordt|"
        "taak|verbroken|reeds|straat|gemeente|veld|leeg|gebruikt|klokken|thermostaten|codeklavieren|"
        "aansl|resultaten|indrukken|gegevens|verwijderen|recordcount|gekoppeld|elke|maandag|dinsdag|woensdag|"
        "donderdag|vrijdag|zaterdag|zondag|eerste|tweede|derde|vierde)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = dutch.match(text);
    return m.hasMatch() ? m.captured(0) : QString();
}

// Every text of the table in lang (for Dutch its source texts too).
inline const QSet<QString> &LanguageTexts(ZavLanguages &table, const QString &lang)
{
    static QHash<QString, QSet<QString>> byLanguage;
    const QString key = table.FileName() + QChar(0x1f) + lang;
    if (auto known = byLanguage.find(key); known != byLanguage.end())
        return *known;
    QSet<QString> texts;
    auto rows = table.Table().clone(true);
    for (rows->first(); !rows->eof(); rows->next()) {
        texts.insert(rows->fieldByName(lang).asString());
        if (lang == QLatin1String("nl"))
            texts.insert(rows->fieldByName(QStringLiteral("Text")).asString());
    }
    return *byLanguage.insert(key, texts);
}

// The fixed parts of the table's texts with place holders in each language
// but lang ("Anzahl der Module: " of "Anzahl der Module: %1"), of eight
// characters or more, that no text of lang holds: a text in view that holds
// one was put together in another language.
inline const QStringList &ForeignFixedParts(ZavLanguages &table, const QString &lang)
{
    static QHash<QString, QStringList> byLanguage;
    const QString key = table.FileName() + QChar(0x1f) + lang;
    if (auto known = byLanguage.find(key); known != byLanguage.end())
        return *known;
    static const QRegularExpression holder(QStringLiteral("%[1-9]"));
    QStringList own;
    QSet<QString> parts;
    auto rows = table.Table().clone(true);
    for (rows->first(); !rows->eof(); rows->next()) {
        QString mine = rows->fieldByName(lang).asString();
        if (mine.isEmpty() && lang == QLatin1String("nl"))
            mine = rows->fieldByName(QStringLiteral("Text")).asString();
        own << mine;
        if (!rows->fieldByName(QStringLiteral("Text")).asString().contains(holder))
            continue;
        for (const QString &other : {QStringLiteral("nl"), QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("ge")})
            if (other != lang)
                for (const QString &part : rows->fieldByName(other).asString().split(holder))
                    if (part.trimmed().size() >= 8)
                        parts.insert(part);
    }
    const QString all = own.join(QChar(0x1f));
    QStringList foreign;
    for (const QString &part : parts)
        if (!all.contains(part))
            foreign << part;
    return *byLanguage.insert(key, foreign);
}

// A text the user sees that names the program's inside rather than says
// something: a control's object name ("btnReload", "Button1"), a column of
// a table ("ActionNr"), a picture's English name on a Dutch screen; and a
// count of one said in the plural ("1 results").
inline QString InternalNameIn(const QString &text, const QString &lang)
{
    static const QRegularExpression object(QStringLiteral(
        "^(btn|cb|lbl|ed|mem|img|rb|rect|tc|ti|sg|sp|lv|pm|m)[A-Z][A-Za-z0-9_]*$|^(Button|MenuItem|Label|Edit)\\d+$"));
    // The one menu item whose caption is its name ("mShowDetails", a
    // switch for the maker's service people).
    if (object.match(text).hasMatch() && text != QLatin1String("mShowDetails"))
        return text;
    static const QRegularExpression one(QStringLiteral("^1 (results|résultats|Ergebnisse)\\b"));
    if (one.match(text).hasMatch())
        return text;
    // The names of pictures and families, kept in English inside the
    // program; the screens show their Dutch captions.
    static const QStringList english = {QStringLiteral("Door"),    QStringLiteral("Gate"),  QStringLiteral("House"),
                                        QStringLiteral("Sensors"), QStringLiteral("Audios")};
    if (lang == QLatin1String("nl") && english.contains(text))
        return text;
    return {};
}

class WholeProgram : public EditorHarness {
protected:
    // A name as long as a member's name can be stored (100 characters).
    static QString LongName() { return QStringLiteral("Verlichting ") + QString(88, QLatin1Char('x')); }

    // No members of its own: every member comes from the tiles.
    std::vector<TMemberRow> Members() const override { return {}; }
    // The client's and installer's data complete.
    QStringList MoreSql() const override { return {CompleteClientSql()}; }
    void RegisterEditors() override { RegisterProgramScreens(); }

    void SetUp() override
    {
        // Installed before the main window is made, as the program's main
        // block does: the page controls made with it size to the page they
        // show (installed later, only the windows of the next cases did, and
        // a process's first case saw hidden pages ask for room).
        trv::ui::KeepWindowsOnScreen();
        // The screens in the language the run names (TRAMVELO_LANGUAGE:
        // en, fr or ge), as the program shows them, from before the project
        // opens (as the program's main block does: the texts it composes
        // then, a tile's count, are in that language too); Dutch without it.
        const QString lang = qEnvironmentVariable("TRAMVELO_LANGUAGE");
        BeforeFormCreate = [lang](TMainform &) {
            trv::shell::InstallScreenTranslator();
            if (!lang.isEmpty())
                TKVSXEAppIniSettings::SetLanguage(lang);
        };
        EditorHarness::SetUp();
        if (HasFatalFailure())
            return;
        // The Sonos editor loads the radio directory when it is made.
        RadioDirectoryEndpoints::current().root = RadioDirectoryEndpoints::current().searchPage = quietWeb.url();
        area = QGuiApplication::primaryScreen()->availableGeometry();
        // Room for the program's start size: every control must be there
        // without scrolling. A smaller screen scrolls. On a screen of the
        // start size or larger the window takes all of it, as an installer
        // has it: exactly 1024 x 768, or a laptop's 1366 x 768.
        strict = area.width() >= 1024 && area.height() >= 768;
        // Under a window manager the main window's frame takes the screen
        // and its title bar the top of it, and a desktop's panel the bottom
        // of the screen: what the window shows has that much less height
        // (1024 x 710 on the start size). The offscreen platform draws no
        // frame, so the window is given the room a framed one has.
        room = strict ? area.adjusted(0, kTitleBar, 0, -kPanel) : area;
        main->resize(strict ? room.size() : QSize(1024, 768));
        main->move(room.topLeft());
        main->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        // The frame exactly on that room (the platform's own frame, if it
        // draws one, taken off what the window shows).
        if (strict) {
            main->resize(room.size() - (main->frameGeometry().size() - main->size()));
            main->move(room.topLeft());
            waitFor([&] { return main->frameGeometry() == room; }, 2000);
            EXPECT_EQ(main->frameGeometry(), room);
        }
        ASSERT_NO_FATAL_FAILURE(createEveryKind());
    }
    void TearDown() override
    {
        EditorHarness::TearDown();
        trv::shell::ReleaseLanguageTable();
        RadioDirectoryEndpoints::current() = RadioDirectoryEndpoints();
    }

    // One box of every tile, named after the tile; the first member of
    // all gets a name as long as a name can be.
    void createEveryKind()
    {
        TAddNewMember &tiles = TAddNewMember::Instance();
        bool first = true;
        for (const TTileDef &tile : TAddNewMember::Tiles()) {
            if (!tiles.TileClick(tile.Tile))
                continue;
            for (int i = 0; i < TAddNewMember::MaxRows; ++i)
                tiles.Rows[size_t(i)].Name = QStringLiteral("%1 %2").arg(tile.Tile.mid(3)).arg(i + 1);
            if (first)
                tiles.Rows[0].Name = LongName();
            first = false;
            tiles.CreateTheMembers();
        }
        main->Navigation->RefreshAfterAddDelChange();
        quiet();
    }

    // What is wrong with the screen shown in scope (the main window when
    // null), as lines of text naming `what`. On a screen smaller than the
    // start size the windows scroll: only what lies beyond reach counts.
    QStringList Faults(const QString &what, QWidget *scope = nullptr)
    {
        Settled();
        QWidget *screen = scope ? scope : main.get();
        QStringList faults = ScreenFaults(screen, screen->window() == main.get() ? room : area);
        // At the start size every text reads whole, and no page that
        // scrolls up and down hides part of its width behind a scroll bar.
        if (strict)
            faults << CutTexts(screen) << CutCaptions(screen) << SidewaysScrolls(screen);
        // On any screen: no symbol drawn as an empty box.
        faults << UndrawableTexts(screen);
        // In another language no Dutch text is left: not on the screen, not
        // in its menus, not in what it asked or told.
        faults << NotInTheLanguage(screen);
        faults << MenuFaults(screen);
        faults << DutchInPrompts();
        if (!strict)
            faults.removeIf([](const QString &f) {
                return f.contains(QLatin1String(" needs "));
            });
        for (QString &f : faults)
            f.prepend(what + QStringLiteral(": "));
        return faults;
    }

    // The texts in view in scope that are not in the configured language:
    // program texts the table translates otherwise (also those put together
    // from a fixed part and a number, and those left in the language shown
    // before a switch), program texts the table has no translation for,
    // known Dutch words in another language, and names of the program's
    // inside in any language. The rows of lists and tables count for what
    // they show of the table's texts, their own data aside.
    static QStringList NotInTheLanguage(QWidget *scope)
    {
        const QString lang = TKVSXEAppIniSettings::Language().isEmpty() ? QStringLiteral("nl") : TKVSXEAppIniSettings::Language();
        const bool dutch = !Translating();
        QStringList left;
        ZavLanguages *table = trv::shell::LanguageTable();
        const QStringList data = DataShown();
        QString part;
        for (const TTextInView &t : TextsInView(scope)) {
            if (ZavLanguages::IsUntranslatable(t.text) || data.contains(t.text))
                continue;
            const QString where = QStringLiteral("%1/%2 %3").arg(t.formName, t.inList ? t.list : t.objName,
                                                                 t.inList    ? QStringLiteral("row")
                                                                 : t.isHint ? QStringLiteral("hint")
                                                                             : QStringLiteral("text"));
            if (const QString name = InternalNameIn(t.text, lang); !name.isEmpty()) {
                left << QStringLiteral("%1 shows an inner name: \"%2\"").arg(where, t.text);
                continue;
            }
            const QString translated = table->Translation(t.formName, t.objName, t.text, t.isHint, lang);
            // In Dutch a text the program writes is its own.
            // A word two languages write alike ("Statusmodule": Dutch for one,
            // German for several) is in the language when the table has it so.
            if (!translated.isEmpty() && translated != t.text
                && !(dutch && (ProgramTexts().contains(t.text) || IsProgramTextFilledIn(t.text)))
                && !LanguageTexts(*table, lang).contains(t.text)) {
                left << QStringLiteral("%1 left in another language: \"%2\" (%3: \"%4\")").arg(where, t.text, lang, translated);
                continue;
            }
            // What the data holds (a member's name) taken out first.
            QString rest = t.text;
            for (const QString &d : data)
                if (d.size() >= 3)
                    rest.replace(d, QStringLiteral("\x1f"));
            QString foreign;
            for (const QString &part : ForeignFixedParts(*table, lang))
                if (rest.contains(part)) {
                    foreign = part;
                    break;
                }
            if (!foreign.isEmpty()) {
                left << QStringLiteral("%1 put together in another language, \"%2\": \"%3\"").arg(where, foreign, t.text);
                continue;
            }
            if (dutch)
                continue;
            if (const QString word = DutchWordIn(rest); !word.isEmpty() && translated.isEmpty())
                left << QStringLiteral("%1 holds the Dutch \"%2\": \"%3\"").arg(where, word, t.text);
            else if (t.inList)
                continue;
            else if (translated.isEmpty() && ProgramTexts().contains(t.text))
                left << QStringLiteral("%1 has no %2 text: \"%3\"").arg(where, lang, t.text);
            else if (translated.isEmpty() && !(part = DutchFixedPartOf(*table, t.text, lang, data)).isEmpty())
                left << QStringLiteral("%1 composed of Dutch \"%2\": \"%3\"").arg(where, part, t.text);
        }
        return left;
    }

    // What is left in another language in scope and in what the program
    // asked and told since the last look, as lines naming `what`; the
    // menus of scope opened too.
    QStringList TextFaults(const QString &what, QWidget *scope)
    {
        Settled();
        QStringList faults = NotInTheLanguage(scope) + MenuFaults(scope) + DutchInPrompts();
        for (QString &f : faults)
            f.prepend(what + QStringLiteral(": "));
        return faults;
    }

    // The program's own captions (a text of its sources, or a text of the
    // language table in any language) that a control shows cut short with
    // "…" where it cuts names on purpose (property "trvElided"): a name may
    // end in "…", a caption must read whole.
    static QStringList CutCaptions(QWidget *scope)
    {
        static const QSet<QString> translations = [] {
            QSet<QString> texts;
            ZavLanguages *table = trv::shell::LanguageTable();
            if (!table)
                return texts;
            auto rows = table->Table().clone(true);
            for (rows->first(); !rows->eof(); rows->next())
                for (const char *column : {"Text", "nl", "en", "fr", "ge"})
                    texts.insert(rows->fieldByName(QString::fromLatin1(column)).asString());
            return texts;
        }();
        // A member's name is data, also one the program gave it (and the
        // translator shows in the language of the screens).
        QSet<QString> names;
        ZavLanguages *table = trv::shell::LanguageTable();
        for (const QString &name : DataShown()) {
            names.insert(name);
            if (table)
                names.insert(table->TextIn(name, TKVSXEAppIniSettings::Language()));
        }
        QStringList out;
        for (QWidget *w : ShownWidgets(scope)) {
            auto *l = qobject_cast<QLabel *>(w);
            if (!l || !IsShown(w) || w->window() != scope->window() || !w->property("trvElided").toBool())
                continue;
            const QString text = l->text();
            if (text.isEmpty() || names.contains(text) || (!ProgramTexts().contains(text) && !translations.contains(text)))
                continue;
            const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
            const int need = l->fontMetrics().horizontalAdvance(text);
            if (need > room.width() + 1)
                out << QStringLiteral("%1 \"%2\" is cut: needs %3 px, has %4").arg(WidgetPath(w), text).arg(need).arg(room.width());
        }
        return out;
    }

    // What the project holds that screens show as it is: the members' names
    // and where the project lies (its folder is named by the user).
    static QStringList DataShown()
    {
        QStringList names = {ZavTheLocations::instance().ProjDir, ZavTheLocations::instance().ProjDirName};
        if (!DataModuleKVS || !DataModuleKVS->cdsMembers)
            return names;
        auto m = DataModuleKVS->cdsMembers->clone(true);
        for (m->first(); !m->eof(); m->next())
            names << m->fieldByName(QStringLiteral("NAME")).asString();
        // The longest first: a name inside a longer one is taken out with it.
        std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
        return names;
    }

    // Whether the run shows the screens in another language than Dutch.
    static bool Translating()
    {
        const QString lang = TKVSXEAppIniSettings::Language();
        return !lang.isEmpty() && lang != QLatin1String("nl");
    }

    // Every menu of scope (a menu bar's, a button's drop-down, a control's
    // pop-up menu) opened in turn as the user opens it: what is left in
    // Dutch in its items, and items with a character the menu's font cannot
    // draw.
    QStringList MenuFaults(QWidget *scope)
    {
        QList<QMenu *> menus = scope->findChildren<QMenu *>();
        for (QAbstractButton *b : scope->findChildren<QAbstractButton *>()) {
            QMenu *m = nullptr;
            if (auto *p = qobject_cast<QPushButton *>(b))
                m = p->menu();
            else if (auto *t = qobject_cast<QToolButton *>(b))
                m = t->menu();
            if (m && !menus.contains(m))
                menus << m;
        }
        QStringList left;
        for (QMenu *m : menus) {
            // Each menu once as long as its items stay the same.
            const QString items = [m] {
                QString all;
                for (const QAction *a : m->actions())
                    all += a->text() + QChar(0x1f);
                return all;
            }();
            if (m->actions().isEmpty() || m_menusSeen.value(m) == items)
                continue;
            m_menusSeen.insert(m, items);
            m->popup(scope->mapToGlobal(QPoint(10, 10)));
            QCoreApplication::processEvents();
            for (const QString &f : NotInTheLanguage(m) + UndrawableTexts(m))
                left << QStringLiteral("menu \"%1\": ").arg(m->title().isEmpty() ? m->objectName() : m->title()) + f;
            m->hide();
        }
        return left;
    }

    // The questions and messages the program asked and told since the last
    // look: none in Dutch when the table has their translation, and none of
    // the program's own texts without one.
    QStringList DutchInPrompts()
    {
        if (!Translating())
            return {};
        const QString lang = TKVSXEAppIniSettings::Language();
        ZavLanguages *table = trv::shell::LanguageTable();
        QStringList left;
        for (; m_promptsSeen < prompts->shown.size(); ++m_promptsSeen) {
            QString text = prompts->shown[m_promptsSeen];
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
            const QString translated = table->Translation(QString(), QString(), text, false, lang);
            QString part;
            if (translated.isEmpty() && ProgramTexts().contains(prompts->shown[m_promptsSeen]))
                left << QStringLiteral("question or message without a %1 text: \"%2\"").arg(lang, text);
            else if (translated.isEmpty() && !(part = DutchFixedPartOf(*table, text, lang, DataShown())).isEmpty())
                left << QStringLiteral("question or message composed of Dutch \"%1\": \"%2\"").arg(part, text);
            else if (!translated.isEmpty() && translated != text)
                left << QStringLiteral("question or message left in Dutch: \"%1\" (%2: \"%3\")").arg(text, lang, translated);
        }
        return left;
    }
    qsizetype m_promptsSeen = 0;
    QHash<const QMenu *, QString> m_menusSeen;

    // What is on its way arrives and every layout that was asked for has
    // been done (a layout that asks for another is done in a later turn);
    // what went to the to-synchronise list is stored.
    static void Settled()
    {
        if (DataModuleKVS)
            trv::test::ToSyncSettled(*DataModuleKVS);
        quiet();
    }

    // The members whose type's editor key is one of keys.
    static QStringList MembersFor(const QStringList &keys)
    {
        trv::DataSet &m = *DataModuleKVS->cdsMembers;
        QStringList found;
        m.setFiltered(false);
        for (m.first(); !m.eof(); m.next()) {
            const int type = m.fieldByName(QStringLiteral("MEMBERTYPE")).asInteger();
            if (keys.contains(ZavCStuff::instance().GetRetForm(type)))
                found << m.fieldByName(QStringLiteral("MEMBERID")).asString();
        }
        return found;
    }
    // The first of them; empty when the project has none.
    static QString MemberFor(const QStringList &keys) { return MembersFor(keys).value(0); }
    // The editor class the key table names for an editor key.
    static QString EditorClassOf(const QString &key)
    {
        for (const TEditorKey &r : EditorKeyTable())
            if (r.keys.contains(key))
                return r.editorClass;
        return {};
    }

    // Every page of every page control in scope shown in turn (the pages
    // holding a control shown first), with check run on each.
    static void ForEachPage(QWidget *scope, const std::function<void(const QString &page)> &check)
    {
        const QList<QStackedWidget *> stacks = scope->findChildren<QStackedWidget *>();
        for (QStackedWidget *s : stacks) {
            if (s->objectName().isEmpty())
                continue;
            // The pages above this control show the page that holds it.
            for (QWidget *c = s; c && c != scope; c = c->parentWidget())
                if (auto *above = qobject_cast<QStackedWidget *>(c->parentWidget()))
                    above->setCurrentWidget(c);
            for (int i = 0; i < s->count(); ++i) {
                s->setCurrentIndex(i);
                check(s->objectName() + QLatin1Char('/') + s->widget(i)->objectName());
            }
        }
    }

    // Every screen of the program shown in turn, with visit run on each
    // (what names the screen and its state; scope is the window it is on):
    // the main window's home and member list with its pages, every built
    // editor with its pages, the action-target picker with another relay's
    // functions, the settings and the project chooser with their pages, and
    // every dialog the program opens with its pages.
    void VisitEveryScreen(const std::function<void(const QString &what, QWidget *scope)> &visit)
    {
        const auto withPages = [&](const QString &what, QWidget *scope, QWidget *pages) {
            visit(what, scope);
            if (pages)
                ForEachPage(pages, [&](const QString &page) { visit(what + QLatin1Char(' ') + page, scope); });
        };
        main->Navigation->btnHomeClick();
        visit(QStringLiteral("home"), main.get());
        main->Navigation->ShowMembersList();
        QWidget *list = main->Navigation->Dispatcher().editor(QStringLiteral("TframeMemberList"));
        // Each member selected in turn: the details of every kind.
        if (auto *lv = list ? list->findChild<QListView *>(QStringLiteral("lvMembers")) : nullptr)
            for (int r = 0; r < lv->model()->rowCount(); ++r) {
                lv->setCurrentIndex(lv->model()->index(r, 0));
                visit(QStringLiteral("member list, row %1").arg(r), main.get());
            }
        withPages(QStringLiteral("member list"), main.get(), list);
        // The where-used results beside the list.
        main->Navigation->LaunchTheSearch(MemberFor({QStringLiteral("SWC")}), false);
        visit(QStringLiteral("where-used search"), main.get());
        VisitEveryEditor([&](const QString &editorClass, QWidget *editor) { withPages(editorClass, main.get(), editor); });

        const QString host = MemberFor({QStringLiteral("SWC")});
        SelectMember(host);
        Open(QStringLiteral("AndLogic"));
        if (TframeInsertMember *picker = TframeInsertMember::Instance()) {
            PickerDriver pick;
            if (pick.StandOn(QStringLiteral("SWC"), host, 14, QStringLiteral("AndLogic"))) {
                picker->Pick(TPickRequest::Line);
                waitFor([&] { return picker->isVisible(); });
                visit(QStringLiteral("picker"), picker);
                if (pick.Choose(MembersFor({QStringLiteral("SWC")}).value(1))) {
                    waitFor([&] { return pick.OnFunctions() && !pick.Functions().isEmpty(); });
                    visit(QStringLiteral("picker, functions"), picker);
                }
                picker->CloseTheForm();
                waitFor([&] { return !picker->isVisible(); });
            }
        }
        if (QWidget *config = main->Navigation->OpenConfig())
            withPages(QStringLiteral("settings"), main.get(), config);
        main->OpenBaseNavigation();
        withPages(QStringLiteral("project chooser"), main.get(), main->fBaseNavigation);
        VisitEveryDialog([&](const QString &what, QWidget *w) { withPages(what, w, w); });
    }

    // Every editor the key table names that is built, opened on a member it
    // edits (an editor of no member type on the first relay).
    void VisitEveryEditor(const std::function<void(const QString &editorClass, QWidget *editor)> &visit)
    {
        std::vector<TEditorKey> rows = EditorKeyTable();
        for (const TEditorKey &r : TEditorRegistry::Rows())
            rows.push_back(r);
        const QString host = MemberFor({QStringLiteral("SWC")});
        for (const TEditorKey &row : rows) {
            if (row.editorClass.isEmpty() || !TEditorRegistry::IsRegistered(row.editorClass))
                continue;
            const QString member = MemberFor(row.keys);
            SelectMember(member.isEmpty() ? host : member);
            Open(row.keys.first());
            QWidget *editor = main->Navigation->Dispatcher().editor(row.editorClass);
            MoveOntoCovers(editor);
            visit(row.editorClass, editor);
        }
    }

    // Every form of every folder that is no editor of the key table (a
    // frame's class begins "Tframe", a data module's "Zav"; the settings
    // form is a page of the main window) and the utility windows, each
    // shown once settled; "Wijzig Member" also with its details opened.
    // Returns the forms asked for.
    QStringList VisitEveryDialog(const std::function<void(const QString &what, QWidget *window)> &visit)
    {
        WindowCatcher catcher([&](QWidget *w) {
            const QString what = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
            visit(what, w);
            if (auto *more = w->findChild<QPushButton *>(QStringLiteral("imgShowMemberDetails"))) {
                more->click();
                if (auto *advanced = w->findChild<QAction *>(QStringLiteral("mShowAdvanced")))
                    advanced->trigger();
                visit(what + QStringLiteral(" opened further"), w);
            }
        }, {main.get()});
        const QString member = MemberFor({QStringLiteral("SWC")});
        SelectMember(member);
        std::set<QString> inTable;
        for (const TEditorKey &r : EditorKeyTable())
            inTable.insert(r.editorClass);
        for (const TEditorKey &r : TEditorRegistry::Rows())
            inTable.insert(r.editorClass);
        QStringList forms;
        for (const QString &cls : TEditorRegistry::Classes())
            if (!inTable.count(cls) && !cls.startsWith(QLatin1String("Tframe")) && !cls.startsWith(QLatin1String("Zav"))
                && cls != QLatin1String("TConfig"))
                forms << cls;
        for (const QString &cls : forms) {
            const int before = int(catcher.seen.size());
            main->Navigation->ScreenArgument = member;
            main->Navigation->OpenScreen(cls);
            waitFor([&] { return catcher.seen.size() > before; }, 2000);
            waitFor([&] { return OtherWindows().isEmpty(); }, 2000);
        }
        const qsizetype before = catcher.seen.size();
        TOpenForms::OpenAbout();
        TOpenForms::OpenErrorList();
        TOpenForms::OpenHardwareVersions(false);
        TOpenForms::OpenAssistant(false);
        TOpenForms::OpenTestStrings(false);
        waitFor([&] { return catcher.seen.size() >= before + 5 && OtherWindows().isEmpty(); }, 3000);
        dialogsSeen = catcher.seen;
        return forms;
    }
    // The windows VisitEveryDialog saw.
    QStringList dialogsSeen;
    // The windows shown other than the main window.
    QList<QWidget *> OtherWindows() const
    {
        QList<QWidget *> shown;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != main.get() && w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
                shown << w;
        return shown;
    }

    // A screen may open a pop-up with a cover over the rest when it is
    // entered (the app designer's extra members); the user closes it by
    // moving the mouse onto the cover. Do the same before checking what
    // lies under it.
    static void MoveOntoCovers(QWidget *scope)
    {
        if (!scope)
            return;
        for (QWidget *cover : scope->findChildren<QWidget *>(QStringLiteral("rectBlurrMain"))) {
            if (!cover->isVisible())
                continue;
            // A point of the cover that nothing lies over (the pop-up lies
            // over part of it, on a low window over its top left corner).
            QPoint free(2, 2);
            QWidget *window = cover->window();
            for (int y = 2; y < cover->height(); y += 16)
                for (int x = 2; x < cover->width(); x += 16)
                    if (window->childAt(cover->mapTo(window, QPoint(x, y))) == cover) {
                        free = QPoint(x, y);
                        y = cover->height();
                        break;
                    }
            QTest::mouseMove(cover, free);
            QTest::mouseMove(cover, free + QPoint(2, 2));
            EXPECT_FALSE(cover->isVisible()) << "the mouse on the cover closes its pop-up";
        }
    }

    // The height a window manager's title bar takes (about 20 px, a little
    // more here so that a theme with a taller one is covered too).
    static constexpr int kTitleBar = 24;
    // The height of a desktop's panel (a task bar) at the screen's bottom.
    static constexpr int kPanel = 34;
    QRect area;
    // The room the main window has within its frame on that screen.
    QRect room;
    bool strict = true;
};

} // namespace trv::test
