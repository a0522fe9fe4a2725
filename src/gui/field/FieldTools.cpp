/*
 * Carries out the window's field commands: dialogs made on first use, comparisons of the window's
 * configuration with the module or a file, and writing a backup back to the module. Transfers with
 * the module go through the exchange thread: readModule and writeBack queue a request and keep a
 * callback in m_pending under its id, and requestFinished takes that callback out and runs it.
 * showDiff computes a diff on a thread of its own, then fills the diff dialog and marks the pages
 * through DiffMarks. The marks are cleared when a read or write of the configuration succeeds.
 */
#include "field/FieldTools.h"

#include "common/FilePrompter.h"
#include "common/Prompter.h"
#include "config/ConfigText.h"
#include "config/Templates.h"
#include "exchange/TReadThread.h"
#include "field/BackupsDialog.h"
#include "field/ConfigDiffDialog.h"
#include "field/DiffMarks.h"
#include "hex/HexPage.h"
#include "field/LinkTestDialog.h"
#include "field/ModuleSearchDialog.h"
#include "session/ConfigSession.h"
#include "service/Log.h"
#include "service/ModuleTypes.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTabWidget>
#include <QThread>

FieldTools::FieldTools(FieldHost host, QObject *parent) : QObject(parent), m_host(std::move(host)), m_marks(new DiffMarks(this))
{
    // Queued, so outcomes arrive on this object's thread, the only one that touches m_pending.
    connect(&m_host.thread->events(), &ExchangeEvents::requestFinished, this, &FieldTools::requestFinished,
            Qt::QueuedConnection);
    // The marks hold until the configuration is read or written again (the transfers with the
    // module end in requestFinished).
    for (const char *name : {"actReadCfg_FromFile", "actWriteCfg_ToFile"})
        if (auto *a = m_host.window->findChild<QAction *>(QString::fromLatin1(name)))
            connect(a, &QAction::triggered, m_marks, &DiffMarks::clear);
}

FieldTools::~FieldTools()
{
    // The dialogs lend this object's host: they go first.
    delete m_search.data();
    delete m_link.data();
    delete m_backups.data();
    delete m_diff.data();
    // A diff still being worked out ends on its own (it cannot be cancelled, and it is bounded).
    if (m_diffThread)
        m_diffThread->wait();
}

bool FieldTools::moduleOnLine(QWidget *parent, const QString &caption) const
{
    const auto snap = m_host.thread->snapshot();
    // The module must be both on line and identified; otherwise a warning and false.
    if (snap->online && snap->identified)
        return true;
    Prompter::instance().warning(parent, caption, QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Контроллер не на связи!")));
    return false;
}

void FieldTools::findModule()
{
    // The QPointer turns null if the dialog was destroyed, and then a new one is made.
    if (!m_search)
        m_search = new ModuleSearchDialog(m_host, m_host.window);
    m_search->show();
    m_search->raise();
}

void FieldTools::linkTest()
{
    if (!m_link)
        m_link = new LinkTestDialog(m_host, m_host.window);
    m_link->show();
    m_link->raise();
}

void FieldTools::backups()
{
    if (!m_backups)
        m_backups = new BackupsDialog(*this, m_host.window);
    m_backups->reload();
    m_backups->show();
    m_backups->raise();
}

void FieldTools::compareWithModule()
{
    const QString caption = tr("Сравнить с модулем");
    if (!moduleOnLine(m_host.window, caption))
        return;
    const TDataw here = m_host.configuration();
    // The window's configuration gives the ranges to read, so without one there is nothing to
    // compare.
    if (here.empty()) {
        Prompter::instance().information(m_host.window, QString(),
                                         QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Перед чтением данных из контроллера, необходимо открыть файл с целью установки диапазонов")));
        return;
    }
    const auto snap = m_host.thread->snapshot();
    const QString product = snap->deviceId[1];
    const ModuleType type = snap->moduleType;
    const QString app = snap->deviceId[6];
    AddLog(QStringLiteral("Сравнение конфигурации с контроллером ") + product);
    // The callback captures copies because it runs later, when requestFinished delivers the
    // outcome; a null image means the read failed.
    readModule(here, [this, here, product, type, app, caption](std::shared_ptr<const TDataw> image) {
        if (!image) {
            Prompter::instance().warning(m_host.window, caption, QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Ошибка при чтении конфигурации из контроллера")));
            return;
        }
        showDiff(here, OverlayValues(here, *image), type, app, tr("Конфигурация окна и модуль %1").arg(product), tr("Здесь"),
                 tr("В модуле"), true);
    });
}

void FieldTools::compareWithFile()
{
    const QString path = FilePrompter::instance().openFile(m_host.window, tr("Сравнить с файлом"), QStringLiteral("*.cfg|*.cfg"));
    // An empty path means the file box was cancelled.
    if (path.isEmpty())
        return;
    TDataw there;
    const ConfigReadResult r = ReadConfigFile(path, there);
    if (!r.ok) {
        Prompter::instance().error(m_host.window, tr("Сравнить с файлом"), r.error);
        return;
    }
    const TDataw here = m_host.configuration();
    AddLog(QStringLiteral("Сравнение конфигурации с файлом ") + path);
    // The file side is diffed with the session's current module type and application name.
    showDiff(here, there, m_host.session->curType(), m_host.session->CurAppName,
             tr("Конфигурация окна и файл %1").arg(QDir::toNativeSeparators(path)), tr("Здесь"), tr("В файле"), true);
}

void FieldTools::showDiff(const TDataw &a, const TDataw &b, ModuleType type, const QString &appName, const QString &what,
                          const QString &aName, const QString &bName, bool markPages)
{
    // Many differing registers take a while to attribute to pages: not on the window's thread.
    auto result = std::make_shared<ConfigDiff>();
    m_diffing = true;
    m_diffThread = runOffThread(
        this, [result, a, b, type, appName] { *result = DiffConfigs(a, b, type, appName); },
        [this, result, what, aName, bName, markPages] {
            m_diffing = false;
            if (!m_diff) {
                m_diff = new ConfigDiffDialog(m_host.window);
                connect(m_diff, &ConfigDiffDialog::reveal, this, &FieldTools::reveal);
            }
            // bName is lowered for the marks, so "В модуле" becomes "в модуле".
            if (markPages)
                m_marks->mark(m_host.configPages(), *result, bName.toLower());
            m_diff->show(*result, what, aName, bName);
            emit diffShown();
        });
}

void FieldTools::reveal(const DiffEntry &e)
{
    // An entry with a page is revealed on the configuration pages; the rest are registers shown
    // only in the HEX grid.
    if (!e.page.isEmpty()) {
        DiffMarks::reveal(m_host.configPages(), e);
        return;
    }
    // A register no page shows: its cell in the HEX grid.
    bool ok = false;
    // The item is read as hexadecimal: "1A" gives 26.
    const quint32 address = e.item.toUInt(&ok, 16);
    auto *hex = m_host.window ? m_host.window->findChild<HexPage *>(QStringLiteral("HexPage")) : nullptr;
    // An entry naming a control, an item that is not hexadecimal, or no HexPage in the window:
    // nothing to show.
    if (!e.control.isEmpty() || !ok || !hex)
        return;
    // Walking up from the grid, each widget whose grandparent is a QTabWidget is that tab's page
    // (pages sit in the tab widget's inner stack), so every enclosing tab is brought forward.
    for (QWidget *w = hex; w && w->parentWidget(); w = w->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(w->parentWidget()->parentWidget()))
            tabs->setCurrentWidget(w);
    hex->revealRegister(address);
    m_host.window->activateWindow();
}

void FieldTools::readModule(const TDataw &ranges, std::function<void(std::shared_ptr<const TDataw>)> done)
{
    const RequestId id = m_host.thread->SetReadCfg(ranges);
    m_pending[id] = [done = std::move(done)](const RequestOutcome &o) {
        // Any result other than Ok hands the callback a null image.
        done(o.result == RequestResult::Ok ? o.image : nullptr);
    };
}

void FieldTools::requestFinished(const RequestOutcome &o)
{
    // The callback is moved out and erased before it runs, so it may add a new entry (writeBack's
    // read callback does) without meeting its own.
    if (const auto it = m_pending.find(o.id); it != m_pending.end()) {
        auto f = std::move(it->second);
        m_pending.erase(it);
        // A read made here does not clear the marks, so a comparison with the module keeps them; a
        // successful write does.
        if (o.kind == RequestKind::WriteConfig && o.result == RequestResult::Ok)
            m_marks->clear();
        f(o);
        return;
    }
    // Reads and writes started by the window itself also clear the marks on success.
    if ((o.kind == RequestKind::ReadConfig || o.kind == RequestKind::WriteConfig) && o.result == RequestResult::Ok)
        m_marks->clear();
}

void FieldTools::writeBack(const BackupInfo &backup, QWidget *parent)
{
    const QString caption = QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Запись в контроллер"));
    if (!moduleOnLine(parent, caption))
        return;
    TDataw image;
    const ConfigReadResult r = ReadConfigFile(backup.path, image);
    // A file that loads but holds nothing is refused too, with its own message.
    if (!r.ok || image.empty()) {
        Prompter::instance().error(parent, caption, r.ok ? tr("Резервная копия пуста: %1").arg(backup.path) : r.error);
        return;
    }
    const auto snap = m_host.thread->snapshot();
    const QString product = snap->deviceId[1];
    QString text = tr("Записать резервную копию от %1 (%2 %3) в контроллер %4?")
                       .arg(backup.time.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")), backup.productCode, backup.serial, product);
    // The backup's product is checked against the module on the line; a mismatch only adds a line
    // to the question.
    if (!BackupIsOf(backup, product))
        text += QStringLiteral("\r") + tr("Копия снята с другого модуля.");
    text += QStringLiteral("\r") + tr("Конфигурация контроллера будет заменена; перед записью она сохраняется в новую резервную копию.");
    if (Prompter::instance().question(parent, caption, text) != QMessageBox::Yes)
        return;

    AddLog(QStringLiteral("Запись резервной копии %1 в контроллер %2").arg(backup.path, product));
    // What the module holds now goes into a backup first; no backup, no write.
    TDataw ranges;
    // The ranges to save come from the default configuration of the module type; when that gives
    // none, the ranges of the backup itself are used.
    ReadDefCon(snap->moduleType, ModuleInfo(snap->moduleType).selectorText, snap->deviceId[6], ranges);
    if (ranges.empty())
        ranges = image;
    // The parent dialog may close before the callbacks run; the QPointer then turns null.
    QPointer<QWidget> owner(parent);
    readModule(ranges, [this, image, product, owner, caption](std::shared_ptr<const TDataw> now) {
        QString error = QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Ошибка при чтении конфигурации из контроллера"));
        // `error` starts as the read error, and WriteBackup may replace it; an empty path covers
        // both a failed read and a failed save.
        const QString path = now ? WriteBackup(*now, product, QDateTime::currentDateTime(), &error) : QString();
        if (path.isEmpty()) {
            AddLog(QStringLiteral("Резервная копия не сделана: ") + error);
            Prompter::instance().warning(owner, caption, tr("Резервная копия не сделана: %1; запись не выполнена").arg(error));
            emit writeBackFinished(false);
            return;
        }
        AddLog(QStringLiteral("Резервная копия: ") + path);
        // The backups list is reloaded so the new backup shows at once.
        if (m_backups)
            m_backups->reload();
        // The write is queued only once the backup is on disk; its outcome comes back through a
        // second m_pending entry.
        const RequestId id = m_host.thread->SetWriteCfg(image);
        m_pending[id] = [this, owner, caption](const RequestOutcome &o) {
            const bool ok = o.result == RequestResult::Ok;
            if (ok)
                Prompter::instance().information(owner, caption, tr("Резервная копия записана в контроллер: %1 регистров").arg(o.registersWritten));
            else
                Prompter::instance().warning(owner, caption, tr("Ошибка при записи в контроллер. Резервная копия не записана"));
            emit writeBackFinished(ok);
        };
    });
}
