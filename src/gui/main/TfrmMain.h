#pragma once
#include "exchange/TReadThread.h"
#include "firmware/HexFile.h"
#include "live/PassForm.h"
#include "main/DocumentStatus.h"
#include "session/ConfigSession.h"
#include "service/PortProperties.h"

#include <QElapsedTimer>
#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QThread;
class QTableWidget;
class QTimer;
class QToolBar;
class QToolButton;
class IdentificationPanel;
class LinkBar;
class LogList;
class TestToolBar;
class ModuleCommands;
class NavBar;
class TPassForm;
class ConfigPagesWidget;
class DiagnosticsPanel;
class HexPage;
class FieldTools;

// The main window "Конфигуратор контроллеров серии WG". It owns the configuration session and
// the exchange thread, shows what the thread publishes on each Timer2 tick, and turns the
// operator's commands into requests on the thread; it never waits for the module.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    // The thread factory lets tests put their own transport under the exchange.
    explicit TfrmMain(TReadThread::TransportFactory factory = {}, QWidget *parent = nullptr);
    ~TfrmMain() override;

    // The configuration file named on the command line (first argument), after the window is shown.
    void FormShow(const QStringList &arguments);
    // Shows `port` in the port box (added when not enumerated: a pty or "tcp://host:port").
    void selectPort(const QString &port);
    // A port that lives only as long as this run (a simulated module's pseudo-terminal): chosen
    // like any other, but never saved as the user's port.
    void selectTemporaryPort(const QString &port);

    ConfigSession &session() { return m_session; }
    TReadThread &thread() { return *m_thread; }
    const TPortProperties &portProperties() const;
    LinkBar &linkBar() { return *m_link; }
    QString indicatorText() const;
    int refreshPeriod() const;
    const TDataToWrite &firmware() const;
    ModuleCommands &commands() { return *m_commands; }

    // Handlers (bound to the controls; public so the start code and tests reach them).
    void edDeviceIDPropertiesEditValueChanged();
    void RefreshControls();
    void Timer2Timer();
    void actCRCExecute();
    void actToolbarTestShowExecute();
    void toggleExtendedFunctions();
    void actReadCfg_FromFileExecute();
    void actWriteCfg_ToFileExecute();
    void actReadCfg_FromCtrlExecute();
    void actWriteCfg_ToCtrlExecute();
    void showAbout();
    // The field work ("Сервис" menu; TfrmMainField.cpp).
    void actFindModuleExecute();
    void actBackupsExecute();
    void actCompareWithModuleExecute();
    void actCompareWithFileExecute();
    void actLinkTestExecute();
    FieldTools &fieldTools() { return *m_field; }

signals:
    void ticked();   // after every Timer2 tick

protected:
    void closeEvent(QCloseEvent *e) override;   // FormClose

private:
    // construction
    void buildActions();
    void buildToolBar();
    void buildMenu();
    void buildTestToolBar();
    void buildNavBar();
    void buildPages();
    void buildStatusBar();
    TPassForm *passForm();
    void connectExchangeEvents();
    void buildFieldTools();
    void FormCreate();

    // helpers
    void setIndicator(const QString &text, const QColor &colour);
    void setControllerActionsEnabled(bool on);
    void showOfflineScreen();
    void syncStatusPanel2();
    void pageTabChanged(int index);
    void leavePage(QWidget *page);
    void enterPage(QWidget *page);
    bool applyHexPage();
    void commitPages();   // typed, unconfirmed page values into the page models before an apply
    void refreshHexPage();
    void showProgress(bool busy, double progress);
    void requestFinished(const RequestOutcome &outcome);

    // state
    ConfigSession m_session;
    DocumentStatus m_document;   // what the window shows about the session's document
    std::unique_ptr<TReadThread> m_thread;
    PassFormModel m_pass;
    std::shared_ptr<const Snapshot> m_last;
    qint64 m_editMode = 0;
    bool m_createFailed = false;
    QElapsedTimer m_transfer;       // time since the thread became busy (time left)
    bool m_wasBusy = false;
    bool m_pagesOnline = false;
    RequestId m_readRequest = 0;       // the configuration read whose image the window takes

    // widgets and actions
    QTimer *m_timer2 = nullptr;
    QToolBar *m_toolBar = nullptr;
    QComboBox *m_device = nullptr;
    NavBar *m_nav = nullptr;
    QWidget *m_navCtrl = nullptr;
    QTabWidget *m_pages = nullptr;
    QWidget *m_tsMain = nullptr, *m_tsCfgSystem = nullptr, *m_tsCfg = nullptr;
    QWidget *m_lastPage = nullptr;
    IdentificationPanel *m_identPanel = nullptr;
    DiagnosticsPanel *m_diagnostics = nullptr;
    ConfigPagesWidget *m_configPages = nullptr;
    HexPage *m_hexPage = nullptr;
    QProgressBar *m_progress = nullptr;
    QWidget *m_panel0 = nullptr;
    QLabel *m_panel1 = nullptr, *m_panel2 = nullptr;
    LogList *m_log = nullptr;
    QSplitter *m_split = nullptr;
    TestToolBar *m_tbrTest = nullptr;
    QToolButton *m_navSetSN = nullptr, *m_navSettings = nullptr;
    QMenu *m_windowsMenu = nullptr;

    QAction *actWriteBreak;
    QAction *actReadCfg_FromFile, *actReadCfg_FromCtrl, *actWriteCfg_ToFile, *actWriteCfg_ToCtrl;
    QAction *actToolbarTestShow, *actCRC, *ActExit, *N22;
    QAction *actAbout;

    ModuleCommands *m_commands = nullptr;
    LinkBar *m_link = nullptr;
    TPassForm *m_passForm = nullptr;
    FieldTools *m_field = nullptr;
};
