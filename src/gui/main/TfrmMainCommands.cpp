// The refresh tick, the commands of the window and the effects of the exchange thread.
#include "main/TfrmMain.h"
#include "main/WindowText.h"
#include "common/CoreText.h"

#include "common/AppInfo.h"
#include "common/ErrorBox.h"
#include "common/FilePrompter.h"
#include "common/Prompter.h"
#include "hex/HexPage.h"
#include "exchange/CheckSums.h"
#include "live/WindowRules.h"
#include "main/IdentificationPanel.h"
#include "main/LogList.h"
#include "main/ModuleCommands.h"
#include "pageviews/ConfigPagesWidget.h"
#include "service/Log.h"
#include "service/Paths.h"
#include "service/RegStore.h"
#include "service/ModuleTypes.h"
#include "diagnostics/DiagnosticsPanel.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>

namespace {
// The indicator colours, one for each state: identified, answering but not recognised, and
// offline.
const QColor kOnline(0x2e, 0x9d, 0x3a);
const QColor kUnrecognised(0xe0, 0xa0, 0x10);
const QColor kOffline(0xc0, 0x30, 0x30);

} // namespace

// Keeps the snapshot in m_last, so that actCRCExecute and actReadCfg_FromCtrlExecute read the same
// data until the next tick. Counters, break mode and status text are updated on every tick. After
// that there are three outcomes: offline, online but not identified, or identified, and each one
// ends by emitting ticked.
void TfrmMain::Timer2Timer()
{
    const std::shared_ptr<const Snapshot> snap = m_thread->snapshot();
    m_last = snap;
    const Snapshot &s = *snap;
    m_panel1->setText(QStringLiteral("%1 / %2").arg(s.goodCount).arg(s.errorCount));
    m_thread->setBreakMode(actWriteBreak->isChecked());

    syncStatusPanel2();

    // This avoids rebuilding the pages' button state on every tick.
    if (s.online != m_pagesOnline) {   // the pages look their buttons up: only on a change
        m_pagesOnline = s.online;
        m_configPages->setOnline(s.online);
    }
    if (!s.online) {
        showOfflineScreen();
        // On the offline path the timer interval is not touched, so it keeps the value it was last
        // given.
        showProgress(s.busy, s.progress);
        emit ticked();
        return;
    }
    if (!s.identified) {
        m_session.CurAppName.clear();
        // The text stays as the last tick left it; only the colour tells "answers, not recognised".
        setIndicator(indicatorText(), kUnrecognised);
        emit ticked();
        return;
    }

    // Only an identified module sets the application name; the offline and unidentified paths
    // clear it.
    m_session.CurAppName = s.deviceId[6];
    if (m_device->currentIndex() != index(s.moduleType)) {
        // Blocks the combo's signals for this scope, so the programmatic change does not reach any
        // handler connected to it. The handler is instead called directly below, on every
        // identified tick, whether the index changed or not.
        const QSignalBlocker block(m_device);
        m_device->setCurrentIndex(index(s.moduleType));
    }
    edDeviceIDPropertiesEditValueChanged();
    m_diagnostics->showSnapshot(s);
    m_commands->showSnapshot(s);

    showProgress(s.busy, s.progress);
    // Polls every 10 ms while busy, so that the progress bar moves smoothly, and every second when
    // idle.
    m_timer2->setInterval(s.busy ? 10 : 1000);
    setIndicator(s.deviceId[1], kOnline);
    setControllerActionsEnabled(true);
    m_identPanel->showIdentity(s.deviceId);
    // Recomputes the CRCs on each identified tick, so a configuration that has just been changed
    // shows its new checksum within a second.
    actCRCExecute();
    emit ticked();
}

void TfrmMain::showOfflineScreen()
{
    m_session.CurAppName.clear();
    setIndicator(WindowText::tr("Нет связи"), kOffline);
    m_identPanel->showOffline();
    setControllerActionsEnabled(false);
    m_diagnostics->showOffline();
    m_commands->showOffline();
}

// m_wasBusy marks the start of a busy stretch, and the timer starts only on its first busy call.
// The bar stays hidden for the first 300 ms. As an example, a progress value of 0.42 shows as 42,
// with the time-left text appended when TimeLeftText returns one. Once shown, the bar is hidden
// only when busy ends.
void TfrmMain::showProgress(bool busy, double progress)
{
    if (!busy) {
        m_progress->hide();
        m_wasBusy = false;
        return;
    }
    if (!m_wasBusy) {
        m_transfer.start();
        m_wasBusy = true;
    }
    // Every status poll is busy for a moment; the bar is for transfers, so it waits a little.
    if (m_transfer.elapsed() < 300)
        return;
    m_progress->show();
    m_progress->setValue(int(progress * 100));
    const QString left = TimeLeftText(progress, m_transfer.elapsed());
    m_progress->setFormat(left.isEmpty() ? QStringLiteral("%p%") : QStringLiteral("%p%  ") + left);
}

void TfrmMain::actCRCExecute()
{
    try {
        // Before the first tick there is no snapshot, so the module CRC is taken over seven empty
        // byte arrays.
        const auto &raw = m_last ? m_last->deviceIdRaw : std::array<QByteArray, 7>{};
        const auto config = CrcConfigRow(m_session.ConfigImage);
        // The configuration CRC is passed only when CrcConfigRow finds one; otherwise the panel
        // receives nullopt.
        m_identPanel->showCrc(config ? std::optional(crcText(*config)) : std::nullopt, crcText(CrcOs(raw)));
    } catch (const std::exception &e) {
        // Any exception is reported in a box rather than being let out of the Qt handler.
        ReportErrorBox(this, QString::fromUtf8(e.what()), QStringLiteral("TfrmMain.actCRCExecute"));
    }
}

// --- configuration ---------------------------------------------------------------------------

void TfrmMain::actReadCfg_FromFileExecute()
{
    const QString file = FilePrompter::instance().openFile(this, WindowText::tr("Чтение из файла"),
                                                           QStringLiteral("*.cfg|*.cfg"));
    // An empty name means the dialog was cancelled, and nothing changes.
    if (file.isEmpty())
        return;
    QString error;
    const bool ok = m_session.actReadCfg_FromFile(file, &error);
    // The status text is updated before the error box, so it matches the session even after a
    // failed read.
    syncStatusPanel2();
    if (!ok) {
        Prompter::instance().error(this, windowTitle(), error);
        return;
    }
    // On success, the grid is refilled, scrolled to its first address and the controls are
    // refreshed.
    refreshHexPage();
    m_hexPage->showFirstAddress();
    RefreshControls();
}

void TfrmMain::actWriteCfg_ToFileExecute()
{
    try {
        // Edits still open on the HEX tab are applied first, and then typed page values are
        // committed, so the file holds what is on screen. Prepare may decline, and in that case
        // the method returns without asking for a file name.
        if (m_lastPage == m_tsCfg)
            applyHexPage();
        commitPages();
        if (!m_session.actWriteCfg_ToFile_Prepare())
            return;
        const QString file = FilePrompter::instance().saveFile(this, WindowText::tr("Запись в файл"),
                                                               QStringLiteral("*.cfg|*.cfg"));
        if (file.isEmpty())
            return;
        m_session.actWriteCfg_ToFile_Save(file);
        syncStatusPanel2();
    } catch (const std::exception &e) {
        ReportErrorBox(this, QString::fromUtf8(e.what()), QStringLiteral("TfrmMain.actWriteCfg_ToFileExecute"));
    }
}

void TfrmMain::actReadCfg_FromCtrlExecute()
{
    // The product code is empty before the first tick. The session starts the read, and this
    // method only updates the status text.
    const QString productCode = m_last ? m_last->deviceId[1] : QString();
    m_session.actReadCfg_FromCtrl(productCode);
    syncStatusPanel2();
}

void TfrmMain::actWriteCfg_ToCtrlExecute()
{
    // The same apply-then-commit order as the file write; the module type is taken from the
    // combo's text.
    if (m_lastPage == m_tsCfg)
        applyHexPage();
    commitPages();
    m_session.actWriteCfg_ToCtrl(m_device->currentText());
}

// --- module commands -------------------------------------------------------------------------

const TDataToWrite &TfrmMain::firmware() const
{
    return m_commands->firmware();
}

// --- effects of the exchange thread ----------------------------------------------------------

void TfrmMain::connectExchangeEvents()
{
    ExchangeEvents &ev = m_thread->events();
    // Emitted on the exchange thread; the receiver lives here, so every effect arrives queued.
    connect(&ev, &ExchangeEvents::requestDropped, this,
            [this](RequestKind, const QString &caption, const QString &text) {
                // Dropped requests are only reported as warnings; nothing in the window is undone.
                Prompter::instance().warning(this, caption, text);
            });
    connect(&ev, &ExchangeEvents::requestFinished, this, &TfrmMain::requestFinished);
    connect(&ev, &ExchangeEvents::configurationRead, this, [this](const QString &text) {
        m_document.statusPanel2 = coretext::shown(text);
        syncStatusPanel2();
    });
    // A change of the link shows at once, not only at the next (up to 1 s) tick.
    connect(&ev, &ExchangeEvents::onlineChanged, this, [this] { Timer2Timer(); });
    // A failed exchange is shown to the operator in an error box.
    connect(&ev, &ExchangeEvents::exchangeFailed, this, [this](const QString &message) {
        Prompter::instance().error(this, WindowText::tr("Включение опроса"), message);
    });
}

void TfrmMain::requestFinished(const RequestOutcome &o)
{
    // Only the read this window is waiting for is taken. m_readRequest is cleared first, so a
    // second outcome with the same id is ignored. A failed read, or one without an image, leaves
    // the configuration as it was.
    if (o.kind == RequestKind::ReadConfig && o.id == m_readRequest) {
        m_readRequest = 0;
        // The image read becomes the configuration; pages and grid follow it.
        if (o.result == RequestResult::Ok && o.image) {
            // The image is stored before the grid and the HEX page are refreshed, because both of
            // them read it from the session.
            m_session.ConfigImage = *o.image;
            m_session.RefreshCfgGrid();
            refreshHexPage();
            m_hexPage->showFirstAddress();
            RefreshControls();
            syncStatusPanel2();
        }
    }
}

void TfrmMain::showAbout()
{
    // Collects the title, version, data, log and settings locations and the Qt version into one
    // text for an information box.
    const QString text = WindowText::tr("%1\nВерсия %2\n\n"
                                        "Данные и шаблоны: %3\nЖурнал: %4\nНастройки: %5\n\n"
                                        "Qt %6 — LGPL 3; значки Adwaita — CC BY-SA 3.0 / LGPL 3.")
                             .arg(appinfo::title(), QStringLiteral(WGCONF_VERSION), wgpaths::dataDir(),
                                  QDir(LogHub::baseDirectory()).filePath(QStringLiteral("Log")), regstore::location(),
                                  QString::fromLatin1(qVersion()));
    Prompter::instance().information(this, WindowText::tr("О программе"), text);
}
