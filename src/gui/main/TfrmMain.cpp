// Start, close, the module type, the pages and the link settings of the main window.
#include "main/TfrmMain.h"

#include "production/ProductionPanel.h"
#include "common/ErrorBox.h"
#include "common/Prompter.h"
#include "config/ConfigText.h"
#include "diagnostics/DiagnosticsPanel.h"
#include "dialogs/TPassForm.h"
#include "dialogs/TfrmComSetup.h"
#include "exchange/ServiceCommands.h"
#include "exchange/Transport.h"
#include "live/WindowRules.h"
#include "hex/HexPage.h"
#include "main/FirstPaint.h"
#include "main/LogList.h"
#include "main/ModuleCommands.h"
#include "main/NavBar.h"
#include "pageviews/ConfigPagesWidget.h"
#include "main/PortComboBox.h"
#include "main/WindowPlacement.h"
#include "service/Log.h"
#include "service/ModuleTypes.h"
#include "service/Paths.h"
#include "service/RegStore.h"
#include "service/WgError.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QThread>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

static void initIcons()
{
    Q_INIT_RESOURCE(icons);
}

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

    m_session.messageBox = [this](const QString &text) { Prompter::instance().information(this, QString(), text); };
    m_session.pages.warning = [this](const QString &text) { Prompter::instance().warning(this, QString(), text); };

    m_timer2 = new QTimer(this);
    m_timer2->setObjectName(QStringLiteral("Timer2"));
    m_timer2->setInterval(100);
    connect(m_timer2, &QTimer::timeout, this, &TfrmMain::Timer2Timer);

    FormCreate();

    m_thread->setAttemptCounts(m_props.TryCntRead, m_props.TryCntWrite);
    m_session.setReadCfg = [this](const TDataw &image) { m_readRequest = m_thread->SetReadCfg(image); };
    m_session.setWriteCfg = [this](const TDataw &image) { m_thread->SetWriteCfg(image); };
    connectExchangeEvents();
    buildFieldTools();

    // Bindings of the controls.
    connect(ActRefreshEnable, &QAction::toggled, this, &TfrmMain::ActRefreshEnableExecute);
    connect(actWriteBreak, &QAction::toggled, this, [this](bool on) { m_thread->setBreakMode(on); });
    connect(actPortOptionsforTest, &QAction::toggled, this, &TfrmMain::but_PortOptionsforTestClick);
    connect(actReadCfg_FromFile, &QAction::triggered, this, &TfrmMain::actReadCfg_FromFileExecute);
    connect(actReadCfg_FromCtrl, &QAction::triggered, this, &TfrmMain::actReadCfg_FromCtrlExecute);
    connect(actWriteCfg_ToFile, &QAction::triggered, this, &TfrmMain::actWriteCfg_ToFileExecute);
    connect(actWriteCfg_ToCtrl, &QAction::triggered, this, &TfrmMain::actWriteCfg_ToCtrlExecute);
    connect(actAutoSetSn, &QAction::triggered, this, &TfrmMain::actAutoSetSnExecute);
    connect(actSettings, &QAction::triggered, this, &TfrmMain::actSettingsExecute);
    connect(actToolbarTestShow, &QAction::triggered, this, &TfrmMain::actToolbarTestShowExecute);
    connect(actCRC, &QAction::triggered, this, &TfrmMain::actCRCExecute);
    connect(N22, &QAction::triggered, this, &TfrmMain::toggleExtendedFunctions);
    connect(ActExit, &QAction::triggered, this, &QWidget::close);
    connect(actAbout, &QAction::triggered, this, &TfrmMain::showAbout);
    connect(m_device, &QComboBox::currentIndexChanged, this, [this] { edDeviceIDPropertiesEditValueChanged(); });
    connect(m_port, &QComboBox::currentTextChanged, this, [this] {
        m_portChosen = true;
        actPortPropertyEditExecute();
    });
    connect(m_rtu, &QSpinBox::valueChanged, this, [this] { actPortPropertyEditExecute(); });
    m_port->beforePopup = [this] { enumeratePorts([this](const QStringList &ports) { refreshPorts(ports); }); };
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
    connect(m_commands, &ModuleCommands::firmwareOpened, this, &TfrmMain::showLoadedFiles);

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
    for (QThread *scan : std::as_const(m_portScans))
        scan->wait();
    // A production job posts into the thread: it ends first.
    delete findChild<ProductionPanel *>();
    // The thread stops and joins (bounded) before the session it posts into goes away.
    m_thread.reset();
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

        // The stored settings now; the port list when a worker has enumerated the serial devices.
        // The worker starts once the window has painted: scanning the devices is a good part of
        // the start-up's processor time, and the first picture need not share a core with it.
        TPortProperties stored;
        m_storedPortRead = ReadPortFromReg(stored);
        if (m_storedPortRead)
            m_props = stored;
        m_storedPort = stored.ComPort;
        const QSignalBlocker blockPort(m_port);
        const QSignalBlocker blockRtu(m_rtu);
        m_port->setCurrentText(m_props.ComPort);
        m_rtu->setValue(m_props.RTU);
        afterFirstPaint(this, [this] { enumeratePorts([this](const QStringList &ports) { fillPortList(ports); }); });
    } catch (const std::exception &e) {
        m_createFailed = true;
        ReportErrorBox(this, QString::fromUtf8(e.what()), QStringLiteral("TfrmMain.FormCreate"));
    }
}

void TfrmMain::enumeratePorts(std::function<void(const QStringList &)> then)
{
    auto ports = std::make_shared<QStringList>();
    QThread *scan = QThread::create([ports] { EnumComPorts(*ports); });
    scan->setParent(this);
    m_portScans.append(scan);
    connect(scan, &QThread::finished, this, [this, scan, ports, then = std::move(then)] {
        m_portScans.removeOne(scan);
        scan->deleteLater();
        then(*ports);
    });
    scan->start();
}

void TfrmMain::fillPortList(const QStringList &ports)
{
    const QSignalBlocker block(m_port);
    const QString shown = m_port->currentText();
    m_port->clear();
    m_port->addItems(ports);
    if (m_portChosen) {
        // Chosen before the list was there (a simulated module, a typed path): it stays.
        m_port->setCurrentText(shown);
        return;
    }
    if (m_storedPortRead && ports.contains(m_storedPort)) {
        m_port->setCurrentText(m_storedPort);
    } else {
        AddLog(QStringLiteral("Ошибка при считывании настроек порта"));
        m_port->setCurrentIndex(ports.isEmpty() ? -1 : 0);
    }
    m_props.ComPort = m_port->currentText();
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
    m_session.statusPanel2.clear();
    m_session.ConfigImage.clear();
    const ConfigReadResult r = ReadConfigFile(file->path, m_session.ConfigImage);
    if (r.ok)
        m_session.statusPanel2 = QStringLiteral("Файл конфигурации: ") + file->shownName;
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
        if (selected == s.AppliedModuleType && s.CurAppName == s.AppliedAppName)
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

void TfrmMain::refreshPorts(const QStringList &ports)
{
    const QString shown = m_port->currentText();
    const QSignalBlocker block(m_port);
    m_port->clear();
    m_port->addItems(ports);
    // A typed device path or "tcp://" endpoint is the operator's choice: it stays.
    const bool typed = !shown.isEmpty() && !ports.contains(shown)
                       && (shown.startsWith(QLatin1String("tcp://")) || shown.startsWith(QLatin1Char('/')));
    if (typed || ports.contains(shown))
        m_port->setCurrentText(shown);
    else
        m_port->setCurrentIndex(ports.isEmpty() ? -1 : 0);
    m_props.ComPort = m_port->currentText();
}

void TfrmMain::selectPort(const QString &port)
{
    m_portChosen = true;
    if (m_port->findText(port) < 0)
        m_port->addItem(port);
    m_port->setCurrentText(port);
    actPortPropertyEditExecute();
}

void TfrmMain::selectTemporaryPort(const QString &port)
{
    TPortProperties stored;
    m_savedPort = ReadPortFromReg(stored) ? stored.ComPort : QString();
    m_temporaryPort = port;
    selectPort(port);
}

void TfrmMain::actPortPropertyEditExecute()
{
    if (m_rtu->value() > 255) {
        const QSignalBlocker block(m_rtu);
        m_rtu->setValue(ClampModuleAddress(m_rtu->value()));
    }
    const bool portChanged = m_props.ComPort != m_port->currentText();
    m_props.ComPort = m_port->currentText();
    m_props.RTU = quint8(m_rtu->value());
    if (!ActRefreshEnable->isChecked())
        return;
    // Another address only changes whom the next request goes to: the port is left alone.
    if (portChanged)
        m_thread->SetPortProperties(m_props);
    else
        m_thread->setModuleAddress(m_props.RTU);
}

void TfrmMain::but_PortOptionsforTestClick(bool down)
{
    const QSignalBlocker block(m_rtu);
    if (down) {
        m_rtu->setEnabled(false);
        m_navSettings->setVisible(false);
        m_savedProps = m_props;
        m_props.RTU = 247;
        m_rtu->setValue(247);
        m_props.Dcb.BaudRate = 115200;
        m_props.Dcb.ByteSize = 8;
        m_props.Dcb.Parity = 0;
        m_props.Dcb.StopBits = 0;
    } else {
        m_rtu->setEnabled(true);
        m_navSettings->setVisible(true);
        m_savedProps.ComPort = m_props.ComPort;   // the port box is not part of the defaults
        m_props = m_savedProps;
        m_rtu->setValue(m_props.RTU);
    }
    if (ActRefreshEnable->isChecked())
        m_thread->SetPortProperties(m_props);
}

void TfrmMain::actSettingsExecute()
{
    if (comSetup()->exec() == QDialog::Accepted) {
        m_thread->setAttemptCounts(m_props.TryCntRead, m_props.TryCntWrite);
        m_thread->SetPortProperties(m_props);
    }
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

// Nothing here waits: the ports are enumerated on a worker, the port opens on the exchange thread,
// and portOpened() finishes the job when the thread reports.
void TfrmMain::ActRefreshEnableExecute(bool down)
{
    m_device->setEnabled(!down);
    if (!down) {
        m_thread->Stop();
        enumeratePorts([this](const QStringList &ports) { refreshPorts(ports); });
        return;
    }
    enumeratePorts([this](const QStringList &ports) {
        refreshPorts(ports);
        if (ActRefreshEnable->isChecked())
            startExchange();
    });
}

void TfrmMain::startExchange()
{
    m_props.RTU = quint8(m_rtu->value());
    m_props.ComPort = m_port->currentText();
    m_thread->setAttemptCounts(m_props.TryCntRead, m_props.TryCntWrite);
    m_thread->Start(m_props);
}

void TfrmMain::portOpened(bool ok)
{
    if (!ActRefreshEnable->isChecked())
        return;   // switched off again while the port was opening
    if (ok) {
        m_pages->setCurrentWidget(m_tsMain);
        return;
    }
    Prompter::instance().warning(this, QStringLiteral("Включение опроса"), PortOpenFailureText(m_props.ComPort));
    const QSignalBlocker block(ActRefreshEnable);
    ActRefreshEnable->setChecked(false);
    m_device->setEnabled(true);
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
        put(QStringLiteral("RTU"), m_rtu->value());
        put(QStringLiteral("StartPointer"), QStringLiteral("0"));
        put(QStringLiteral("WindowGeometry"), QString::fromLatin1(saveGeometry().toBase64()));
        m_props.ComPort = m_port->currentText();
        if (!m_temporaryPort.isEmpty() && m_props.ComPort == m_temporaryPort)
            m_props.ComPort = m_savedPort;
        if (!WritePortToReg(m_props))
            saved = false;
        if (!saved) {
            AddLog(QStringLiteral("Не удалось сохранить настройки порта"));
            Prompter::instance().warning(this, windowTitle(), QStringLiteral("Не удалось сохранить настройки порта"));
        }
    } catch (const std::exception &ex) {
        ReportErrorBox(this, QString::fromUtf8(ex.what()) + QStringLiteral("\r Ошибка при сохранение параметров"),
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
    if (m_panel2->text() != m_session.statusPanel2)
        m_panel2->setText(m_session.statusPanel2);
    if (!m_session.configLoadedCaption.isEmpty() && m_cfgLoaded->text() != m_session.configLoadedCaption)
        m_cfgLoaded->setText(m_session.configLoadedCaption);
}
