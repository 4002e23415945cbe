#include "shell/ScreenTranslator.h"
#include "data/TRV_Languages.h"
#include "data/uKVSXEAppIniSettings.h"
#include "platform/core/Prompt.h"
#include "shell/EditorRegistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QLineEdit>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

namespace trv::shell {

namespace {

const QString kControlsHolder = QStringLiteral("_controls");
const char *const kOwnTranslation = "trvOwnTranslation";
const char *const kScreenName = "trvScreenName";
// On a window: the language it was last translated into while shown.
const char *const kTranslatedIn = "trvTranslatedIn";

struct TRecomposer {
    QPointer<QObject> context;
    std::function<void(QWidget *)> recompose;
};
std::vector<TRecomposer> &recomposers()
{
    static std::vector<TRecomposer> list;
    return list;
}

std::unique_ptr<ZavLanguages> &ownTable()
{
    static std::unique_ptr<ZavLanguages> table;
    return table;
}

// Dutch, or a language the table has no column for: the screens as made.
bool isDutch(const QString &lang)
{
    return lang != QLatin1String("en") && lang != QLatin1String("fr") && lang != QLatin1String("ge");
}

// The language to show and the table to take it from; null when nothing
// needs to run (Dutch, and no other language was shown this run).
ZavLanguages *tableFor(const QString &lang)
{
    if (isDutch(lang) && !ZavLanguages::Instance())
        return nullptr;
    return LanguageTable();
}

// A window that shows itself in a language of its own choice (the
// translation editor trying a language out) is left to itself.
bool ownTranslation(const QWidget *w)
{
    return w->window()->property(kOwnTranslation).toBool();
}

class TTranslatorFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            // A text the program put into a control after its screen was
            // shown (a selection's details, a status, the items of a list,
            // the grey hint of an input box, a tab bar's captions that
            // follow the member): translated before it is drawn. One
            // look-up when it is translated already.
            if (!qobject_cast<QLabel *>(o) && !qobject_cast<QAbstractButton *>(o) && !qobject_cast<QGroupBox *>(o)
                && !qobject_cast<QComboBox *>(o) && !qobject_cast<QLineEdit *>(o) && !qobject_cast<QTabBar *>(o))
                return false;
            const QString lang = TKVSXEAppIniSettings::Language();
            ZavLanguages *table = ZavLanguages::Instance();
            auto *w = static_cast<QWidget *>(o);
            if (table && !isDutch(lang) && !ownTranslation(w))
                table->TranslateControl(w, lang);
            return false;
        }
        if (e->type() == QEvent::Hide && o->isWidgetType() && static_cast<QWidget *>(o)->isWindow()) {
            // Shown again, it is translated again.
            o->setProperty(kTranslatedIn, QVariant());
            return false;
        }
        if (e->type() != QEvent::Show || !o->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(o);
        // Dutch is what the screens are made in; a switch back to it
        // translates every window at once (TranslateOpenWindows). Asked
        // first: naming a screen reads the editor registry, which a Dutch
        // start need not fill for the project chooser.
        const QString lang = TKVSXEAppIniSettings::Language();
        if (isDutch(lang))
            return false;
        if (!w->isWindow() && ScreenName(w).isEmpty())
            return false;
        if (ownTranslation(w))
            return false;
        if (w->isWindow()) {
            // As it shows, so that it is never drawn in Dutch: its screens
            // that show with it (their show comes first) with it.
            TranslateScreen(w);
            return false;
        }
        // A screen inside a window not translated yet shows with it, and
        // the window's walk takes it.
        if (w->window()->property(kTranslatedIn).toString() != lang)
            return false;
        // A screen shown in a window that is up already: once, when what
        // runs after the show (an editor loading its member) has put its
        // texts in, and before it is drawn (drawing waits behind this).
        m_pending.append(w);
        if (m_pending.size() == 1)
            QMetaObject::invokeMethod(this, [this] {
                const QList<QPointer<QWidget>> pending = std::exchange(m_pending, {});
                for (const QPointer<QWidget> &p : pending)
                    if (p && !insideAnother(p, pending))
                        TranslateScreen(p);
            }, Qt::QueuedConnection);
        return false;
    }

private:
    // Whether w lies inside another of the screens, which takes it along.
    static bool insideAnother(const QWidget *w, const QList<QPointer<QWidget>> &screens)
    {
        for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
            for (const QPointer<QWidget> &s : screens)
                if (s == p)
                    return true;
        return false;
    }

private:
    QList<QPointer<QWidget>> m_pending;
};

} // namespace

QString ScreenName(const QWidget *w)
{
    if (!w)
        return {};
    const QString name = w->objectName();
    if (const QVariant own = w->property(kScreenName); own.isValid())
        return own.toString();
    if (w->isWindow())
        return name.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : name;
    if (name.endsWith(kControlsHolder))
        return name.chopped(kControlsHolder.size());
    if (name.startsWith(QLatin1String("Tframe")) || TEditorRegistry::IsRegistered(name))
        return name;
    return {};
}

void InstallScreenTranslator()
{
    static QPointer<TTranslatorFilter> filter;
    ZavLanguages::SetScreenNamer(&ScreenName);
    // Questions and messages in the language of the screens.
    trv::setPromptTranslator([](const QString &text) { return TranslatedText(text); });
    if (!filter && qApp) {
        filter = new TTranslatorFilter(qApp);
        qApp->installEventFilter(filter);
    }
}

void KeepOwnTranslation(QWidget *window, const QString &screenName)
{
    window->setProperty(kOwnTranslation, true);
    window->setProperty(kScreenName, screenName);
}

bool TranslatesScreens()
{
    return !isDutch(TKVSXEAppIniSettings::Language());
}

ZavLanguages *LanguageTable()
{
    if (ZavLanguages *l = ZavLanguages::Instance())
        return l;
    ZavLanguages::SetScreenNamer(&ScreenName);
    ownTable() = std::make_unique<ZavLanguages>();
    return ownTable().get();
}

void ReleaseLanguageTable()
{
    ownTable().reset();
}

void TranslateScreen(QWidget *root)
{
    if (!root || ownTranslation(root))
        return;
    const QString lang = TKVSXEAppIniSettings::Language();
    ZavLanguages *table = tableFor(lang);
    if (!table || !table->HasTable())
        return;
    const QString before = root->property(kTranslatedIn).toString();
    table->TranslateMyObject(root, ScreenName(root).isEmpty() ? root->objectName() : ScreenName(root), lang);
    if (!root->isWindow())
        return;
    root->setProperty(kTranslatedIn, lang);
    if (before == lang)
        return;
    // A copy: a recompose may register another or end a context.
    std::vector<TRecomposer> &list = recomposers();
    std::erase_if(list, [](const TRecomposer &r) { return !r.context; });
    const std::vector<TRecomposer> now = list;
    const QPointer<QWidget> window(root);
    for (const TRecomposer &r : now)
        if (r.context && window)
            r.recompose(window);
}

void RecomposeAfterTranslation(QObject *context, std::function<void(QWidget *window)> recompose)
{
    if (context && recompose)
        recomposers().push_back({QPointer<QObject>(context), std::move(recompose)});
}

QString TranslatedText(const QString &text)
{
    return TranslatedTextIn(text, TKVSXEAppIniSettings::Language());
}

QString TranslatedTextIn(const QString &text, const QString &lang)
{
    if (isDutch(lang))
        return text;
    ZavLanguages *table = tableFor(lang);
    return table ? table->TextIn(text, lang) : text;
}

void TranslatePart(QWidget *part)
{
    if (!part || ownTranslation(part))
        return;
    const QString lang = TKVSXEAppIniSettings::Language();
    if (isDutch(lang) || part->window()->property(kTranslatedIn).toString() != lang)
        return;
    ZavLanguages *table = tableFor(lang);
    if (!table || !table->HasTable())
        return;
    QString screen;
    for (const QWidget *w = part; w && screen.isEmpty(); w = w->parentWidget())
        screen = ScreenName(w);
    table->TranslateMyObject(part, screen.isEmpty() ? part->objectName() : screen, lang);
}

void TranslateOpenWindows()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        TranslateScreen(w);
}

} // namespace trv::shell
