/*
 * Builds the two-page logging window and runs the sending of a report from it. The main page's
 * button sends at once when the project row holds complete client data; otherwise the client page
 * opens, and its own button stores the typed data before sending. SendData does everything that
 * touches widgets, project row or database connection on the window thread, then hands a task
 * copies of what it needs. The task zips, checks the size and mails, and each of its ends queues a
 * call to finish, which releases the buttons and clears m_sending. The destructor raises m_abort
 * and waits for that task.
 */
#include "shell/uErrorListFMX.h"

#include "data/DataMod.h"
#include "data/KVD_DSConnection.h"
#include "data/EndpointSettings.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_TheLocations.h"
#include "data/uHelpFiles.h"
#include "data/uProjectIniSettings.h"
#include "platform/core/Clock.h"
#include "platform/dataset/DataSet.h"
#include "platform/ini/IniFile.h"
#include "platform/log/Log.h"
#include "platform/ui/EscapeCloses.h"
#include "platform/ui/NamedWidgets.h"
#include "platform/zip/ZipWriter.h"
#include "shell/NavigationTiles.h"
#include "shell/uMainform.h"
#include "platform/core/Threads.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextStream>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

const QString kDashes = QStringLiteral("-----------------------------------------------------");
const QString kIncomplete = QStringLiteral("Vul eerst de projectgegevens aan");

// The addresses of the "own e-mail" field: one per line, each one valid.
QStringList ownAddresses(const QString &text)
{
    QStringList out;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // Blank lines are dropped and surrounding spaces cut, so two addresses with an empty line
        // between them give a list of two.
        const QString a = line.trimmed();
        if (!a.isEmpty())
            out << a;
    }
    return out;
}

// Judges the whole field: an empty one is invalid, and one bad line among several good ones makes
// the result false. Both the checkbox and the cc of the mail depend on it.
bool ownAddressValid(const QString &text)
{
    const QStringList a = ownAddresses(text);
    if (a.isEmpty())
        return false;
    for (const QString &s : a)
        if (!ZavCStuff::IsEmailValid(s))
            return false;
    return true;
}

// Copies a folder with everything below it; stops at the first file that
// cannot be read or written and names it.
bool copyTree(const QString &from, const QString &to, QString *error)
{
    const QDir src(from);
    // Without this test a missing folder would give an iterator with no entries, and the copy
    // would count as a success with nothing in it.
    if (!src.exists()) {
        *error = QStringLiteral("de projectmap %1 bestaat niet").arg(from);
        return false;
    }
    // Hidden and system entries are asked for explicitly, since the iterator leaves them out by
    // default. Links to folders are not followed, so a link pointing back up the tree cannot make
    // the walk endless.
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo fi = it.fileInfo();
        // The path below the source is kept: with source "/p" and entry "/p/a/b.txt" the relative
        // part is "a/b.txt", which is then placed under the target folder.
        const QString target = QDir(to).filePath(src.relativeFilePath(path));
        // Real folders are created even when they hold nothing, so empty ones survive in the copy.
        // A link to a folder falls through to the isFile test below and is skipped there; a link
        // to a file is copied as the contents it points to.
        if (fi.isDir() && !fi.isSymLink()) {
            if (!QDir().mkpath(target)) {
                *error = QStringLiteral("kan de map %1 niet maken").arg(target);
                return false;
            }
            continue;
        }
        if (!fi.isFile())
            continue;
        // The parent folder is made here as well, so a file does not depend on its folder having
        // been visited first.
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("kan %1 niet lezen: %2").arg(path, in.errorString());
            return false;
        }
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly)) {
            *error = QStringLiteral("kan %1 niet schrijven: %2").arg(target, out.errorString());
            return false;
        }
        // Reads blocks of 1 << 20 = 1048576 bytes, so a large project file never sits in memory
        // whole; a file of 2.5 blocks takes three rounds.
        while (!in.atEnd()) {
            const QByteArray block = in.read(1 << 20);
            // An empty block alone is not a failure; only together with an error state of the file
            // does it end the copy.
            if (block.isEmpty() && in.error() != QFileDevice::NoError) {
                *error = QStringLiteral("kan %1 niet lezen: %2").arg(path, in.errorString());
                return false;
            }
            if (out.write(block) != block.size()) {
                *error = QStringLiteral("kan %1 niet schrijven: %2").arg(target, out.errorString());
                return false;
            }
        }
    }
    return true;
}

// The default archive maker, used when MakeArchive is unset. The commit is tried only after the
// folder was added, and it replaces an archive already at that path. Either failure hands back the
// zip writer's own text, which SendData logs but does not show.
bool zipFolder(const QString &scratch, const QString &archive, QString *error)
{
    trv::ZipWriter zip(archive);
    zip.setMethod(trv::ZipWriter::Method::Deflate);
    if (!zip.addFolder(scratch) || !zip.commit(trv::ZipWriter::Existing::Replace)) {
        *error = zip.errorString();
        return false;
    }
    return true;
}

} // namespace

// Creates every widget under a Qt parent, so the member pointers only refer to them and nothing
// here is deleted by hand. Both pages are built up front, and FormCreate comes last because it
// uses the pointers set before it.
TErrorListFMX::TErrorListFMX(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("ErrorListFMX"));
    setWindowTitle(QStringLiteral("Korvanel Logging"));
    trv::ui::closeOnEscape(this);
    resize(640, 560);
    auto *outer = new QVBoxLayout(this);
    tcMain = trv::ui::named<QStackedWidget>(this, QStringLiteral("tcMain"));
    outer->addWidget(tcMain);

    // ---- the main page
    tiMain = trv::ui::named<QWidget>(tcMain, QStringLiteral("tiMain"));
    auto *mainLay = new QVBoxLayout(tiMain);
    auto *intro = trv::ui::label(
        tiMain, QStringLiteral("lblIntro"),
        QStringLiteral("Dit scherm geeft een overzicht van de mogelijke problemen van vandaag. Neem contact met ons op "
                       "en stuur bij voorkeur reeds de projectdata door. (Dit zal via e-mail automatisch aan ons "
                       "verzonden worden. Als je wil zien wat er aan ons verzonden wordt, zet vul dan je eigen email "
                       "adres in, zodat je een kopie ook naar jezelf stuurt."));
    intro->setWordWrap(true);
    mainLay->addWidget(intro);

    lbProgress = trv::ui::named<QListWidget>(tiMain, QStringLiteral("lbProgress"));
    lbProgress->setMaximumHeight(130);
    mainLay->addWidget(lbProgress);
    // A child of the progress list that belongs to no layout, so it floats over the lines;
    // showEvent gives it its place.
    AniIndicator1 = trv::ui::named<QProgressBar>(lbProgress, QStringLiteral("AniIndicator1"));
    AniIndicator1->setRange(0, 0); // busy, no share known
    AniIndicator1->setTextVisible(false);
    AniIndicator1->setFixedSize(120, 14);

    lblFileName = trv::ui::label(tiMain, QStringLiteral("lblFileName"));
    mainLay->addWidget(lblFileName);
    lbLoglist = trv::ui::named<QListWidget>(tiMain, QStringLiteral("lbLoglist"));
    // With this policy Qt builds the right-click menu from the actions added to the list, so no
    // menu code of its own is needed.
    lbLoglist->setContextMenuPolicy(Qt::ActionsContextMenu);
    mEraseList = new QAction(QStringLiteral("Lijst wissen"), lbLoglist);
    mEraseList->setObjectName(QStringLiteral("mEraseList"));
    mRefresh = new QAction(QStringLiteral("Vernieuwen"), lbLoglist);
    mRefresh->setObjectName(QStringLiteral("mRefresh"));
    lbLoglist->addActions({mEraseList, mRefresh});
    connect(mEraseList, &QAction::triggered, this, [this] { mEraseListExecute(); });
    connect(mRefresh, &QAction::triggered, this, [this] { mRefreshExecute(); });
    mainLay->addWidget(lbLoglist, 1);

    auto *own = trv::ui::named<QGroupBox>(tiMain, QStringLiteral("gbOwnMail"));
    own->setTitle(QStringLiteral("Eigen e-mail"));
    auto *ownLay = new QVBoxLayout(own);
    edOwnMail = trv::ui::named<QPlainTextEdit>(own, QStringLiteral("edOwnMail"));
    edOwnMail->setFixedHeight(48);
    cbOwnMail = trv::ui::checkBox(own, QStringLiteral("cbOwnMail"), QStringLiteral("Kopie aan mezelf zenden"));
    // Starts disabled because the address box is empty; edOwnMailChange enables it once the text
    // is valid.
    cbOwnMail->setEnabled(false);
    ownLay->addWidget(edOwnMail);
    ownLay->addWidget(cbOwnMail);
    connect(edOwnMail, &QPlainTextEdit::textChanged, this, [this] { edOwnMailChange(); });

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(own, 1);
    auto *sendCol = new QVBoxLayout;
    imgHelp = trv::ui::label(tiMain, QStringLiteral("imgHelp"), QStringLiteral("?"), QStringLiteral("Help"));
    imgHelp->setAlignment(Qt::AlignCenter);
    imgHelp->setFixedSize(28, 28);
    imgHelp->setStyleSheet(QStringLiteral("QLabel { border: 1px solid palette(mid); border-radius: 14px; font-weight: bold; }"));
    imgHelp->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the mouse release is caught in eventFilter.
    imgHelp->installEventFilter(this);
    btnMailErrorList = trv::ui::button(tiMain, QStringLiteral("btnMailErrorList"), QStringLiteral("Stuur"));
    connect(btnMailErrorList, &QPushButton::clicked, this, [this] { btnMailErrorListClick(); });
    sendCol->addWidget(imgHelp, 0, Qt::AlignRight);
    sendCol->addWidget(btnMailErrorList);
    bottom->addLayout(sendCol);
    mainLay->addLayout(bottom);
    lblIsSend = trv::ui::label(tiMain, QStringLiteral("lblIsSend"), QStringLiteral("De gegevens zijn nog niet verzonden"));
    mainLay->addWidget(lblIsSend);
    tcMain->addWidget(tiMain);

    // ---- the client's data, when the project lacks them
    tiManual = trv::ui::named<QWidget>(tcMain, QStringLiteral("tiManual"));
    auto *manLay = new QVBoxLayout(tiManual);
    auto *manText = trv::ui::label(tiManual, QStringLiteral("lblManual"),
                                   QStringLiteral("Gebruikersgegevens zijn momenteel niet beschikbaar. Om je bestanden "
                                                  "te identificeren, moet je eerst je gegevens invullen"));
    manText->setWordWrap(true);
    manLay->addWidget(manText);
    auto *user = trv::ui::named<QGroupBox>(tiManual, QStringLiteral("gbUser"));
    user->setTitle(QStringLiteral("Gebruiker*:"));
    auto *form = new QFormLayout(user);
    struct Edit {
        QLineEdit **edit;
        const char *name;
        const char *caption;
        void (*store)(const QString &);
    };
    // One row for each box: the member to fill, its object name, its caption and the setter that
    // stores it. The order here is the order on the form and differs from that of Client, where
    // telephone and mobile come before the e-mail.
    const Edit edits[] = {
        {&naambox, "naambox", "Naam: *", &TProjectIniSettings::SetNaam},
        {&straatbox, "straatbox", "Straat: *", &TProjectIniSettings::SetStraat},
        {&nrbox, "nrbox", "Nr: ", &TProjectIniSettings::SetNr},
        {&pcbox, "pcbox", "Postcode: ", &TProjectIniSettings::SetPc},
        {&gemeentebox, "gemeentebox", "Gemeente: *", &TProjectIniSettings::SetGemeente},
        {&emailbox, "emailbox", "E-mail: *", &TProjectIniSettings::SetEmail},
        {&telefoonbox, "telefoonbox", "Tel: ", &TProjectIniSettings::SetTel},
        {&gsmbox, "gsmbox", "Mobiel: ", &TProjectIniSettings::SetGsm},
        {&instnaambox, "instnaambox", "Naam: *", &TProjectIniSettings::SetInaam},
    };
    auto *inst = trv::ui::named<QGroupBox>(tiManual, QStringLiteral("gbInstaller"));
    inst->setTitle(QStringLiteral("Installateur:"));
    auto *instForm = new QFormLayout(inst);
    for (const Edit &e : edits) {
        // Only this box goes to the installer's group; the others belong to the client's. Both
        // groups have a caption "Naam: *", so the object name tells them apart, not the caption.
        const bool installer = QLatin1String(e.name) == QLatin1String("instnaambox");
        QGroupBox *box = installer ? inst : user;
        *e.edit = trv::ui::lineEdit(box, QLatin1String(e.name));
        (installer ? instForm : form)->addRow(QString::fromUtf8(e.caption), *e.edit);
        // The "and/or" row goes between telephone and mobile, matching complete(), which accepts
        // either one of them.
        if (QLatin1String(e.name) == QLatin1String("telefoonbox"))
            form->addRow(QString(), trv::ui::label(user, QStringLiteral("lblEnOf"), QStringLiteral("en/of *")));
        // Setter, box and name are copied out of the table entry because the lambda below lives on
        // after the constructor, when the local table is gone.
        auto store = e.store;
        QLineEdit *edit = *e.edit;
        const QString where = QStringLiteral("TErrorListFMX.") + QLatin1String(e.name) + QStringLiteral("Change");
        // Written at once, as typed: what is typed is kept even when the
        // report is never sent.
        connect(edit, &QLineEdit::textEdited, this, [store, edit, where] {
            // A failing store is logged here, so the exception does not travel out of the slot
            // into Qt's event handling and typing can go on.
            try {
                store(edit->text());
            } catch (const std::exception &ex) {
                trv::logException(where, ex);
            }
        });
    }
    manLay->addWidget(user);
    manLay->addWidget(inst);
    Button1 = trv::ui::button(tiManual, QStringLiteral("Button1"), QStringLiteral("Stuur"));
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    manLay->addWidget(Button1, 0, Qt::AlignRight);
    manLay->addStretch(1);
    tcMain->addWidget(tiManual);

    FormCreate();
}

// The flag must be raised before the wait, otherwise closing could last as long as the mail does.
// The archive maker does not get the flag, so zipping already under way is waited out. When
// nothing was ever sent, the default future returns at once.
TErrorListFMX::~TErrorListFMX()
{
    m_abort = true;
    m_task.waitForFinished();
}

void TErrorListFMX::FormCreate()
{
    AniIndicator1->setVisible(false);
    tcMain->setCurrentWidget(tiMain);
}

// Reads the error log again each time ShowWindow brings up the window, so lines added since the
// last time appear.
void TErrorListFMX::FormActivate()
{
    RefreshLogList();
}

// Also serves a window that is already open: raise and activateWindow bring it forward from behind
// others, where show alone would change nothing.
void TErrorListFMX::ShowWindow()
{
    TMainform::TakeStyle(this);
    show();
    raise();
    activateWindow();
    FormActivate();
}

// The place is computed here and not in the constructor, because the layout has given the list its
// size by the time the window is shown.
void TErrorListFMX::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The indicator sits in the progress list's lower right corner.
    AniIndicator1->move(lbProgress->width() - AniIndicator1->width() - 8, lbProgress->height() - AniIndicator1->height() - 6);
}

// Returns true for the help label's mouse release, which ends the handling of that event; other
// events go on to the base class.
bool TErrorListFMX::eventFilter(QObject *o, QEvent *e)
{
    if (o == imgHelp && e->type() == QEvent::MouseButtonRelease) {
        imgHelpClick();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// A row set from outside takes precedence over the shared one. The result is null when neither is
// there, so rowClient and storeClient test it before use.
trv::DataSet *TErrorListFMX::projectRow() const
{
    if (ProjectRow)
        return ProjectRow;
    return DataModuleKVS ? DataModuleKVS->cdsProjS : nullptr;
}

void TErrorListFMX::RefreshLogList()
{
    // The log list is today's error log: the lines the program reported as
    // problems since midnight.
    lbLoglist->clear();
    const QString file = trv::errorLog().currentFile();
    // Only the name is shown, without its folder. When the file is missing or cannot be opened,
    // the list simply stays empty, as it was cleared first.
    lblFileName->setText(QFileInfo(file).fileName());
    QFile f(file);
    if (!file.isEmpty() && f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            if (!line.trimmed().isEmpty())
                lbLoglist->addItem(line);
        }
    }
    trv::DataSet *p = projectRow();
    // Filling the box fires textChanged, so edOwnMailChange runs and also ticks the copy checkbox
    // when the address is valid. A refresh therefore replaces what was typed in the box; with
    // incomplete project data the box is left alone.
    if (TNavigationTiles::IsDosGegComplete(p)) {
        try {
            edOwnMail->setPlainText(p->fieldByName(QStringLiteral("UEMAIL")).asString());
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("TErrorListFMX.RefreshLogList"), e);
        }
    }
}

// Empties the list on screen only; the log file stays, and a refresh brings its lines back. Since
// message() takes its lines from this list, a report sent after clearing carries none of them.
void TErrorListFMX::mEraseListExecute()
{
    lbLoglist->clear();
    trv::logInfo(QStringLiteral("Manually cleared @") + trv::clock().now().toString(QStringLiteral("hh:mm:ss")));
}

// The checkbox follows the text on every change: valid text enables and ticks it, invalid text
// disables and clears it. A tick the user removed comes back with the next edit that leaves the
// text valid.
void TErrorListFMX::edOwnMailChange()
{
    const bool valid = ownAddressValid(edOwnMail->toPlainText());
    cbOwnMail->setEnabled(valid);
    cbOwnMail->setChecked(valid);
}

void TErrorListFMX::imgHelpClick()
{
    THelpFiles::ShowHelp(QStringLiteral("Projectproblemen.html"));
}

// Gives an empty client when there is no row, the dataset is closed or it has no records, and
// complete() then refuses it. A field the dataset lacks reads as empty text.
TErrorListFMX::Client TErrorListFMX::rowClient() const
{
    Client c;
    trv::DataSet *p = projectRow();
    try {
        if (p && p->active() && !p->isEmpty()) {
            auto f = [&](const char *n) {
                trv::Field *fl = p->findField(QString::fromLatin1(n));
                return fl ? fl->asString().trimmed() : QString();
            };
            // The order must match the members of Client, since they are filled by position. The
            // value is assigned in one go after all fields are read, so an exception leaves the
            // client empty, not half filled.
            c = Client{f("UNAAM"), f("USTRAAT"), f("UNR"), f("UPC"), f("UGEMEENTE"),
                       f("UTEL"), f("UGSM"), f("UEMAIL"), f("INAAM")};
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TErrorListFMX.rowClient"), e);
    }
    return c;
}

// The choice falls on the name alone: a row with a name is used as it is, even with other fields
// empty, and the two sources are not mixed. The exception is the installer's name, which is kept
// from the row when the ini settings have none.
TErrorListFMX::Client TErrorListFMX::clientData() const
{
    Client c = rowClient();
    if (c.naam.isEmpty()) {
        const QString inaam = c.inaam;
        c = Client{TProjectIniSettings::Naam(), TProjectIniSettings::Straat(), TProjectIniSettings::Nr(),
                   TProjectIniSettings::Pc(),   TProjectIniSettings::Gemeente(), TProjectIniSettings::Tel(),
                   TProjectIniSettings::Gsm(),  TProjectIniSettings::Email(),  TProjectIniSettings::Inaam()};
        if (c.inaam.isEmpty())
            c.inaam = inaam;
    }
    return c;
}

// House number and postcode are not required, and one of telephone and mobile is enough. Texts of
// only spaces count as empty.
bool TErrorListFMX::complete(const Client &c)
{
    return ZavCStuff::IsEmailValid(c.email) && !c.naam.trimmed().isEmpty() && !c.straat.trimmed().isEmpty()
        && !c.gemeente.trimmed().isEmpty() && (!c.tel.trimmed().isEmpty() || !c.gsm.trimmed().isEmpty())
        && !c.inaam.trimmed().isEmpty();
}

void TErrorListFMX::btnMailErrorListClick()
{
    lbProgress->clear();
    // Tests the row alone, not the ini settings. Data known only from the ini file still lead to
    // the client page, already filled in, and pressing its button then puts them into the row.
    if (complete(rowClient())) {
        SendData();
        return;
    }
    progress(kIncomplete);
    showManual();
}

void TErrorListFMX::showManual()
{
    // The form starts from what the project knows, so only what is missing
    // needs typing. setText does not count as typing: nothing is written.
    const Client c = clientData();
    const std::pair<QLineEdit *, const QString *> boxes[] = {
        {naambox, &c.naam},       {straatbox, &c.straat}, {nrbox, &c.nr},       {pcbox, &c.pc},
        {gemeentebox, &c.gemeente}, {telefoonbox, &c.tel}, {gsmbox, &c.gsm},  {emailbox, &c.email},
        {instnaambox, &c.inaam}};
    // Only empty boxes are filled, so what the user typed stays when the page is shown again after
    // an incomplete attempt.
    for (const auto &[box, value] : boxes)
        if (box->text().trimmed().isEmpty())
            box->setText(*value);
    tcMain->setCurrentWidget(tiManual);
}

void TErrorListFMX::storeClient(const Client &c)
{
    // The project row is where the next report (and the project's own
    // pages) look first: what was typed here is kept there, so the form is
    // asked for once.
    trv::DataSet *p = projectRow();
    // Without an open row there is nothing to store into, and the report is still sent:
    // clientData() then takes the ini settings.
    if (!p || !p->active() || p->isEmpty())
        return;
    try {
        p->edit();
        const std::pair<const char *, const QString *> fields[] = {
            {"UNAAM", &c.naam}, {"USTRAAT", &c.straat}, {"UNR", &c.nr},     {"UPC", &c.pc},     {"UGEMEENTE", &c.gemeente},
            {"UTEL", &c.tel},   {"UGSM", &c.gsm},       {"UEMAIL", &c.email}, {"INAAM", &c.inaam}};
        // Fields the dataset does not have are skipped, so a project lacking one of them still
        // keeps the rest.
        for (const auto &[name, value] : fields)
            if (trv::Field *f = p->findField(QLatin1String(name)))
                f->setAsString(value->trimmed());
        p->post();
    } catch (const std::exception &e) {
        // A failure between edit and post would leave the row in edit state; cancel puts it back.
        // The error is logged and not passed on, so the sending continues.
        if (p->state() != trv::DataSetState::Browse)
            p->cancel();
        trv::logException(QStringLiteral("TErrorListFMX.Button1Click/ProjectRow"), e);
    }
}

void TErrorListFMX::Button1Click()
{
    // Filled by position, in the order of Client's members and not in that of the form.
    const Client c{naambox->text(),  straatbox->text(), nrbox->text(),  pcbox->text(),      gemeentebox->text(),
                   telefoonbox->text(), gsmbox->text(), emailbox->text(), instnaambox->text()};
    if (complete(c)) {
        // Has to come before SendData, which reads the client again through clientData() and looks
        // in the row first.
        storeClient(c);
        SendData();
        // SendData returns as soon as the task has started, so the main page shows its progress
        // lines while the task runs.
        tcMain->setCurrentWidget(tiMain);
        return;
    }
    progress(kIncomplete);
    showManual();
}

// Touches widgets, so it may only run on the window thread; the task reaches it through onWindow.
void TErrorListFMX::progress(const QString &line)
{
    lbProgress->addItem(line);
    lbProgress->scrollToBottom();
}

// Puts the mail together without its attachment, which the task adds once the archive exists. The
// body holds the listed log lines, the project folder and then the client. Street "Dorpsstraat",
// number "5", postcode "1000" and town "Brussel" give "Dorpsstraat 5, 1000 Brussel".
trv::net::MailMessage TErrorListFMX::message(const Client &c) const
{
    const ZavCStuff::Endpoints ep = ZavCStuff::endpoints();
    trv::net::MailMessage m;
    m.from = ep.mailFrom;
    m.to = {ep.mailTo};
    m.subject = QStringLiteral("Logging: ") + c.naam;
    const QString own = edOwnMail->toPlainText();
    if (cbOwnMail->isChecked() && ownAddressValid(own))
        m.cc = ownAddresses(own);
    QStringList body;
    for (int i = 0; i < lbLoglist->count(); ++i)
        body << lbLoglist->item(i)->text();
    body << ZavTheLocations::instance().ProjDir;
    body << c.naam;
    body << c.straat + QStringLiteral(" ") + c.nr + QStringLiteral(", ") + c.pc + QStringLiteral(" ") + c.gemeente;
    body << c.tel + QStringLiteral(" - ") + c.gsm;
    body << c.email;
    m.body = body.join(QLatin1Char('\n'));
    return m;
}

bool TErrorListFMX::copyProject(const QString &scratch, QString *error)
{
    ZavDSConnection &con = ZavDSConnection::instance();
    // Remembered so that a connection that was closed beforehand is not opened at the end.
    const bool wasOpen = con.fdcLocal.isOpen();
    if (wasOpen)
        con.fdcLocal.close();
    // Failures are carried in this flag instead of returning early, because every path has to
    // reach the reopening below. Each step runs only while it is still true, so the first reason
    // is the one reported.
    bool ok = true;
    // Leftovers in the scratch folder would otherwise end up in the new archive beside the current
    // project.
    if (QFileInfo::exists(scratch) && !QDir(scratch).removeRecursively()) {
        *error = QStringLiteral("kan de map %1 niet leegmaken").arg(scratch);
        ok = false;
    }
    if (ok && !QDir().mkpath(scratch)) {
        *error = QStringLiteral("kan de map %1 niet maken").arg(scratch);
        ok = false;
    }
    const QString proj = ZavTheLocations::instance().ProjDir;
    // An empty path must stop here: QDir takes it for the current working directory, and that
    // would be copied instead of a project.
    if (ok && proj.isEmpty()) {
        *error = QStringLiteral("er is geen project geopend");
        ok = false;
    }
    if (ok)
        ok = copyTree(proj, scratch, error);
    if (wasOpen)
        con.fdcLocal.tryOpen(QStringLiteral("TErrorListFMX.SendData/reopen"));
    return ok;
}

// Checks m_sending first, so a second call during a report does nothing. The flag is set here and
// cleared in finish, both on the window thread, which is why it can be a plain bool while m_abort
// is atomic.
void TErrorListFMX::SendData()
{
    if (m_sending)
        return;
    m_sending = true;
    btnMailErrorList->setEnabled(false);
    Button1->setEnabled(false);
    // The empty entry stands for the dashed line that separates this attempt from earlier ones in
    // the list.
    for (const char *line : {"", "Gegevens verzamelen ...", "Project bijlagen verzamelen...",
                             "Een ogenblik. We maken een tijdelijk zipbestand..."})
        progress(*line ? QString::fromUtf8(line) : kDashes);
    AniIndicator1->setVisible(true);
    AniIndicator1->raise();

    const ZavTheLocations &loc = ZavTheLocations::instance();
    QDir().mkpath(loc.DataFolderFile(QString()));
    const QString archive = loc.DataFolderFile(QStringLiteral("Zip.zip"));
    const QString scratch = loc.DataFolderFile(QStringLiteral("Temp"));
    // An archive of an earlier attempt is never sent with this one.
    if (QFileInfo::exists(archive))
        QFile::remove(archive);

    QString copyError;
    // A failed copy does not end the method here: the task still starts, removes the scratch
    // folder and reports the reason, so there is one way of ending for both cases.
    const bool copied = copyProject(scratch, &copyError);
    // Made on the window thread because it reads the log list, the address box and the project
    // row. The task works on its own copy.
    const trv::net::MailMessage mail = message(clientData());
    trv::net::SmtpServer server = MailEndpoint();
    // Limits in milliseconds: 15 seconds to connect, 10 * 60 * 1000 = 600000 or ten minutes in
    // total, and one minute without progress.
    server.connectTimeoutMs = 15000;
    server.totalTimeoutMs = 10 * 60 * 1000;
    server.stallTimeoutMs = 60000;
    // Copied before the task starts, so changing MakeArchive afterwards does not affect a report
    // already under way.
    const ArchiveMaker maker = MakeArchive ? MakeArchive : ArchiveMaker(&zipFolder);

    // The window outlives the task (its destructor waits for it), and a
    // call still queued when it goes is dropped with it.
    auto onWindow = [this](std::function<void(TErrorListFMX *)> f) {
        QMetaObject::invokeMethod(this, [this, f] { f(this); }, Qt::QueuedConnection);
    };
    // Captures its values by copy, since the locals are gone long before it ends. Widgets may be
    // touched only through onWindow, and a new way out of this lambda must also queue finish, or
    // the buttons stay disabled and m_sending stays set.
    m_task = QtConcurrent::run(&trv::peerThreads(), [=, this] {
        QString zipError = copied ? QString() : copyError;
        bool zipped = false;
        if (copied) {
            try {
                zipped = maker(scratch, archive, &zipError);
            } catch (const std::exception &e) {
                zipError = trv::exceptionMessage(e);
            }
        }
        // Done before the result is looked at, so a half-made copy goes as well, and the disk
        // space is free again before the mail starts.
        if (QFileInfo::exists(scratch))
            QDir(scratch).removeRecursively();
        if (!zipped) {
            trv::logError(QStringLiteral("ErrorList.Zipping projectfolder"), QStringLiteral("EInOutError: ") + zipError);
            // The copy's own reasons are the installer's to read; the zip
            // library's are not.
            const QString why = QStringLiteral("Zip mislukt: ")
                + (copied ? QStringLiteral("het zipbestand kon niet gemaakt worden. Kijk na of er genoeg schijfruimte is.")
                          : zipError);
            onWindow([why](TErrorListFMX *w) {
                w->progress(why);
                w->finish(false, why);
            });
            return;
        }
        const qint64 size = QFileInfo(archive).size();
        // An archive of exactly 20000000 bytes still goes out; one byte more is refused. The limit
        // is decimal, not 20 * 1024 * 1024.
        if (size > MaxArchiveBytes) {
            onWindow([](TErrorListFMX *w) {
                w->progress(QStringLiteral("De gegevens van het project zijn groter dan 20MB."));
                w->progress(QStringLiteral("Deze hoeveelheid kan niet verzonden worden."));
                w->finish(false, QStringLiteral("De gegevens van het project zijn groter dan 20MB."));
            });
            return;
        }
        // A captured copy is const inside the lambda, so the attachment is added to a second one.
        trv::net::MailMessage m = mail;
        m.attachments = {{archive, QStringLiteral("Zip.zip")}};
        // The abort flag goes along so that the destructor can raise it while the mail is being
        // sent.
        const trv::net::SmtpResult r = trv::net::sendMail(server, m, &m_abort);
        if (!r.ok) {
            // The log gets the full error text, while the window shows only the message chosen for
            // its error class.
            trv::logError(QStringLiteral("ErrorList.SendData"), r.errorClass + QStringLiteral(": ") + r.error);
            const QString why = MailFailureText(r.errorClass);
            onWindow([why](TErrorListFMX *w) {
                w->progress(why);
                w->finish(false, why);
            });
            return;
        }
        onWindow([](TErrorListFMX *w) { w->finish(true, QString()); });
    });
}

// The closing step of every attempt, run on the window thread for success and failure alike. The
// archive is removed only now, when the mail no longer needs it. Failing to remove it is logged
// but does not change the result shown.
void TErrorListFMX::finish(bool sent, const QString &why)
{
    AniIndicator1->setVisible(false);
    progress(QStringLiteral("Tijdelijke bestanden verwijderen..."));
    const QString archive = ZavTheLocations::instance().DataFolderFile(QStringLiteral("Zip.zip"));
    if (QFileInfo::exists(archive) && !QFile::remove(archive))
        trv::logError(QStringLiteral("TErrorListFMX.SendData/cleanup"), QStringLiteral("cannot remove ") + archive);
    progress(QStringLiteral("Einde"));
    progress(kDashes);
    btnMailErrorList->setEnabled(true);
    Button1->setEnabled(true);
    const QString time = trv::clock().now().toString(QStringLiteral("hh:mm:ss"));
    // Success shows the time of completion, failure the reason handed in by the task.
    lblIsSend->setText(sent ? QStringLiteral("Verzonden: ") + time : QStringLiteral("Niet verzonden: ") + why);
    m_sending = false;
}
