// Start, close, the module type, the pages and the link settings of the main window.
#include "main/TfrmMain.h"
#include "main/WindowText.h"

#include "production/ProductionPanel.h"
#include "common/ErrorBox.h"
#include "common/Prompter.h"
#include "config/ConfigText.h"
#include "config/Templates.h"
#include "diagnostics/DiagnosticsPanel.h"
#include "dialogs/TPassForm.h"
#include "exchange/ServiceCommands.h"
#include "live/WindowRules.h"
#include "hex/HexPage.h"
#include "main/IdentificationPanel.h"
#include "main/LinkBar.h"
#include "main/TestToolBar.h"
#include "main/LogList.h"
#include "main/ModuleCommands.h"
#include "main/NavBar.h"
#include "pageviews/ConfigPagesWidget.h"
#include "main/WindowPlacement.h"
#include "service/Log.h"
#include "service/ModuleTypes.h"
#include "service/Paths.h"
#include "service/RegStore.h"
#include "service/WgError.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

static void initIcons()
{
    Q_INIT_RESOURCE(icons);
}

namespace {
// Two application names that choose the same template: an empty name and "none" (in any case)
// both mean the module runs no application of its own.
bool sameApplication(const QString &a, const QString &b)
{
    return a == b || (IsNoAppName(a) && IsNoAppName(b));
}
} // namespace

TfrmMain::TfrmMain(TReadThread::TransportFactory factory, QWidget *parent) : QMainWindow(parent)
{
    initIcons();
    setObjectName(QStringLiteral("TfrmMain"));
    setWindowTitle(tr("Конфигуратор контроллеров серии WG"));
    setMinimumSize(800, 600);

    // The exchange thread first: the diagnostics views post their requests on it. It exists even
    // when a start-up step fails, so the exchange button reports what is wrong when pressed.
    m_thread = std::make_unique<TReadThread>(std::move(factory));

    buildActions();
    buildToolBar();
    buildMenu();
    buildTestToolBar();
    buildNavBar();
    buildPages();
    buildStatusBar();

    m_document.attach(m_session, this);
    m_session.pages.warning = [this](const QString &text) { Prompter::instance().warning(this, QString(), text); };

    m_timer2 = new QTimer(this);
    m_timer2->setObjectName(QStringLiteral("Timer2"));
    m_timer2->setInterval(100);
    connect(m_timer2, &QTimer::timeout, this, &TfrmMain::Timer2Timer);

    FormCreate();

    m_thread->setAttemptCounts(m_link->properties().TryCntRead, m_link->properties().TryCntWrite);
    m_session.setReadCfg = [this](const TDataw &image) { m_readRequest = m_thread->SetReadCfg(image); };
    m_session.setWriteCfg = [this](const TDataw &image) { m_thread->SetWriteCfg(image); };
    connectExchangeEvents();
    buildFieldTools();

    // Bindings of the controls.
    connect(actWriteBreak, &QAction::toggled, this, [this](bool on) { m_thread->setBreakMode(on); });
    connect(actReadCfg_FromFile, &QAction::triggered, this, &TfrmMain::actReadCfg_FromFileExecute);
    connect(actReadCfg_FromCtrl, &QAction::triggered, this, &TfrmMain::actReadCfg_FromCtrlExecute);
    connect(actWriteCfg_ToFile, &QAction::triggered, this, &TfrmMain::actWriteCfg_ToFileExecute);
    connect(actWriteCfg_ToCtrl, &QAction::triggered, this, &TfrmMain::actWriteCfg_ToCtrlExecute);
    connect(actToolbarTestShow, &QAction::triggered, this, &TfrmMain::actToolbarTestShowExecute);
    connect(actCRC, &QAction::triggered, this, &TfrmMain::actCRCExecute);
    connect(N22, &QAction::triggered, this, &TfrmMain::toggleExtendedFunctions);
    connect(ActExit, &QAction::triggered, this, &QWidget::close);
    connect(actAbout, &QAction::triggered, this, &TfrmMain::showAbout);
    connect(m_device, &QComboBox::currentIndexChanged, this, [this] { edDeviceIDPropertiesEditValueChanged(); });
    // The type is the module's while the exchange runs; the settings button is hidden while the
    // default test link is pressed.
    connect(m_link, &LinkBar::exchangeSwitched, m_device, [this](bool on) { m_device->setEnabled(!on); });
    connect(m_link, &LinkBar::portOpened, this, [this] { m_pages->setCurrentWidget(m_tsMain); });
    connect(m_link, &LinkBar::defaultLinkChanged, this, [this](bool on) { m_navSettings->setVisible(!on); });
    connect(m_pages, &QTabWidget::currentChanged, this, &TfrmMain::pageTabChanged);
    connect(m_configPages, &ConfigPagesWidget::clockDialogRequested, m_commands, &ModuleCommands::openClockDialog);
    connect(m_configPages, &ConfigPagesWidget::imageChanged, this, [this] {
        m_session.RefreshCfgGrid();
        refreshHexPage();
    });
    // A grid edit went into the image: the pages, the CRC row and the status bar follow it.
    connect(m_hexPage, &HexPage::imageChanged, this, [this] {
        RefreshControls();
        actCRCExecute();
        syncStatusPanel2();
    });
    // The diagnostics pages' buttons and popups are the module commands of the menu.
    connect(m_diagnostics, &DiagnosticsPanel::clockClicked, m_commands, &ModuleCommands::openClockDialog);
    connect(m_diagnostics, &DiagnosticsPanel::setClockRequested, m_commands, &ModuleCommands::EditRealTime);
    connect(m_diagnostics, &DiagnosticsPanel::memoryTestRequested, m_commands, &ModuleCommands::actTestDataFRAMExecute);
    connect(m_diagnostics, &DiagnosticsPanel::zeroCountersRequested, m_commands, &ModuleCommands::actZeroCountersExecute);
    connect(m_diagnostics, &DiagnosticsPanel::commandRequested, m_commands, &ModuleCommands::send);
    connect(m_commands, &ModuleCommands::firmwareOpened, m_identPanel, &IdentificationPanel::showLoadedFiles);

    m_diagnostics->setModuleType(moduleType(m_device->currentIndex()));
    showOfflineScreen();
    m_timer2->start();

    QByteArray geometry;
    try {
        geometry = QByteArray::fromBase64(ReadFromReg(kRegKey, QStringLiteral("WindowGeometry"), QString()).toLatin1());
    } catch (const std::exception &) {
        // An unreadable store was reported when it was read: the window opens at its first size.
    }
    placeWindow(this, QSize(1100, 760), geometry);
}

TfrmMain::~TfrmMain()
{
    m_timer2->stop();
    // A production job posts into the thread: it ends first.
    delete findChild<ProductionPanel *>();
    // The thread stops and joins (bounded) before the session it posts into goes away.
    m_thread.reset();
    // The parameter pages hold the session and let go of it when they close: they go while it is
    // still here, not with the window's children after the members are gone.
    delete m_configPages;
    m_configPages = nullptr;
}

void TfrmMain::FormCreate()
{
    try {
        m_editMode = ReadFromRegInt(kRegKey, QStringLiteral("Edit"), 0);
        m_navSetSN->setVisible(m_editMode != 0);
        const qint64 module = ReadFromRegInt(kRegKey, QStringLiteral("Module"), -1);
        m_session.AppliedModuleType = ModuleType::Undefined;
        m_session.CurAppName.clear();
        m_session.AppliedAppName.clear();
        {
            const QSignalBlocker block(m_device);
            m_device->setCurrentIndex(module >= 0 && module < m_device->count() ? int(module) : -1);
        }
        edDeviceIDPropertiesEditValueChanged();

        m_link->readStored();
    } catch (const std::exception &e) {
        m_createFailed = true;
        ReportErrorBox(this, QString::fromUtf8(e.what()), QStringLiteral("TfrmMain.FormCreate"));
    }
}

void TfrmMain::FormShow(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return;
    const auto file = CommandLineCfgFile(arguments.first(), wgpaths::dataDir(), QDir::currentPath());
    if (!file)
        return;
    AddLog(QStringLiteral("Чтение из файла"));
    // Refused before anything is emptied: a FIFO would block the window, a huge file stall it.
    if (const QString refusal = ConfigFileRefusal(file->path); !refusal.isEmpty()) {
        AddLog(refusal);
        Prompter::instance().error(this, windowTitle(), refusal);
        return;
    }
    m_document.statusPanel2.clear();
    m_session.ConfigImage.clear();
    const ConfigReadResult r = ReadConfigFile(file->path, m_session.ConfigImage);
    if (r.ok)
        m_document.statusPanel2 = WindowText::tr("Файл конфигурации: ") + file->shownName;
    m_session.RefreshCfgGrid();
    RefreshControls();
    // The pages merge touching and repeated blocks: the grid and the range list show the result,
    // or the next apply of the grid would bring the old blocks back.
    m_session.RefreshCfgGrid();
    refreshHexPage();
    m_hexPage->showFirstAddress();
    syncStatusPanel2();
    if (!r.ok)
        Prompter::instance().error(this, windowTitle(), r.error);
}

void TfrmMain::edDeviceIDPropertiesEditValueChanged()
{
    ConfigSession &s = m_session;
    try {
        // The selector's index is the type; -1 (nothing selected) is no type.
        const int i = m_device->currentIndex();
        const std::optional<ModuleType> selected = i >= 0 ? std::optional(moduleType(i)) : std::nullopt;
        if (selected == s.AppliedModuleType && s.CfgJustLoaded)
            return;
        // A recognised module without an application reports "none": its type's template is the
        // one already read for the selection at the start, and is not read again.
        if (selected == s.AppliedModuleType && sameApplication(s.CurAppName, s.AppliedAppName))
            return;
        s.CfgJustLoaded = false;
        s.CurModuleType = selected;
        m_diagnostics->setModuleType(s.curType());
        m_commands->setModuleType(s.curType());
        if (m_lastPage == m_tsCfg) {
            // The pages already show the new type: they follow the image once its template is read.
            const QSignalBlocker block(m_hexPage);
            applyHexPage();
        }
        commitPages();
        s.Apply_Cfg(s.AppliedModuleType, s.AppliedAppName);
        s.AppliedModuleType = s.CurModuleType;
        s.AppliedAppName = s.CurAppName;
        // No selection: there is no template to read.
        const bool loaded = selected && s.readDefCon && s.readDefCon();
        syncStatusPanel2();
        if (!loaded) {
            // The template reader refreshed the core views itself; the widgets follow.
            refreshHexPage();
            RefreshControls();
            return;
        }
        s.RefreshCfgGrid();
        refreshHexPage();
        RefreshControls();
        const bool match = SelectorMatchesIndicator(m_device->currentText(), indicatorText());
        actWriteCfg_ToCtrl->setEnabled(match);
        actReadCfg_FromCtrl->setEnabled(match);
        if (!match || isController(s.curType()))
            for (QAction *a : m_commands->deviceActions())
                a->setEnabled(match);
        s.pages.moduleTypeChosen();
    } catch (const std::exception &e) {
        ReportErrorBox(this, QString::fromUtf8(e.what()), QStringLiteral("TfrmMain.edDeviceIDPropertiesEditValueChanged"));
    }
}

void TfrmMain::RefreshControls()
{
    m_session.RefreshControls();
    m_configPages->refresh();
}

void TfrmMain::commitPages()
{
    m_configPages->commitPendingEdits();
}

void TfrmMain::pageTabChanged(int)
{
    QWidget *now = m_pages->currentWidget();
    if (now == m_lastPage)
        return;
    leavePage(m_lastPage);
    m_lastPage = now;
    enterPage(now);
}

void TfrmMain::leavePage(QWidget *page)
{
    if (page == m_tsCfg)
        applyHexPage();
    else if (page == m_tsCfgSystem) {
        commitPages();
        m_session.Apply_Cfg(m_session.CurModuleType, m_session.CurAppName);
    }
}

void TfrmMain::enterPage(QWidget *page)
{
    if (page == m_tsCfg) {
        m_session.RefreshCfgGrid();
        refreshHexPage();
    } else if (page == m_tsCfgSystem) {
        m_configPages->ensureBuilt();
        RefreshControls();
    }
}

bool TfrmMain::applyHexPage()
{
    return m_hexPage->apply();
}

void TfrmMain::refreshHexPage()
{
    m_hexPage->refresh();
}

void TfrmMain::selectPort(const QString &port)
{
    m_link->selectPort(port);
}

void TfrmMain::selectTemporaryPort(const QString &port)
{
    m_link->selectTemporaryPort(port);
}

const TPortProperties &TfrmMain::portProperties() const
{
    return m_link->properties();
}

void TfrmMain::actToolbarTestShowExecute()
{
    if (m_tbrTest->isVisible())
        m_tbrTest->hide();
    else if (ReadFromRegInt(kRegKey, QStringLiteral("Edit"), 0) > 0)
        m_tbrTest->show();
}

void TfrmMain::toggleExtendedFunctions()
{
    if (m_pass.toggleExtended())
        passForm()->exec();
    const bool shown = m_pass.extendedShown();
    m_tbrTest->setVisible(shown);
    m_navSetSN->setVisible(shown || m_editMode != 0);
    const QSignalBlocker block(N22);
    N22->setChecked(shown);
}

void TfrmMain::closeEvent(QCloseEvent *e)
{
    try {
        if (m_pages->currentWidget() == m_tsCfg) {
            const QSignalBlocker block(m_hexPage);   // the window goes: no page needs to follow
            applyHexPage();
        } else if (m_pages->currentWidget() == m_tsCfgSystem) {
            commitPages();
            m_session.Apply_Cfg(m_session.CurModuleType, m_session.CurAppName);
        }
        m_timer2->stop();
        m_thread->Stop();
        // Every value is written even when one fails (each failure has its log line); the operator
        // learns that the settings are lost before the window goes.
        bool saved = true;
        auto put = [&saved](const QString &name, const QVariant &value) {
            try {
                WriteToReg(kRegKey, name, value);
            } catch (const std::exception &) {
                saved = false;
            }
        };
        put(QStringLiteral("Module"), m_device->currentIndex());
        put(QStringLiteral("RTU"), m_link->address());
        put(QStringLiteral("StartPointer"), QStringLiteral("0"));
        put(QStringLiteral("WindowGeometry"), QString::fromLatin1(saveGeometry().toBase64()));
        if (!WritePortToReg(m_link->propertiesToStore()))
            saved = false;
        if (!saved) {
            AddLog(QStringLiteral("Не удалось сохранить настройки порта"));
            Prompter::instance().warning(this, windowTitle(), WindowText::tr("Не удалось сохранить настройки порта"));
        }
    } catch (const std::exception &ex) {
        ReportErrorBox(this, QString::fromUtf8(ex.what()) + QStringLiteral("\r") + QString::fromUtf8(QT_TRANSLATE_NOOP("core", " Ошибка при сохранение параметров")),
                       QStringLiteral("TfrmMain.FormClose"));
    }
    e->accept();
}

QString TfrmMain::indicatorText() const
{
    return m_nav->caption(QStringLiteral("dxNBG_Ctrl"));
}

int TfrmMain::refreshPeriod() const
{
    return m_timer2->interval();
}

void TfrmMain::setIndicator(const QString &text, const QColor &colour)
{
    m_nav->setCaption(QStringLiteral("dxNBG_Ctrl"), text, colour);
}

void TfrmMain::setControllerActionsEnabled(bool on)
{
    for (QAction *a : {actWriteCfg_ToCtrl, actReadCfg_FromCtrl})
        a->setEnabled(on);
}

void TfrmMain::syncStatusPanel2()
{
    if (m_panel2->text() != m_document.statusPanel2)
        m_panel2->setText(m_document.statusPanel2);
    m_tbrTest->setConfigurationCaption(m_document.configLoadedCaption);
}
