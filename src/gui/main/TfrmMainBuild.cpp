// Construction of the main window's controls. Every control carries its product name as objectName.
#include "main/TfrmMain.h"
#include "main/WindowText.h"

#include "diagnostics/DiagnosticsPanel.h"
#include "dialogs/TPassForm.h"
#include "hex/HexPage.h"
#include "main/IdentificationPanel.h"
#include "main/LinkBar.h"
#include "main/TestToolBar.h"
#include "main/LogList.h"
#include "main/ModuleCommands.h"
#include "main/WindowActions.h"
#include "main/NavBar.h"
#include "pageviews/ConfigPagesWidget.h"
#include "main/LayoutMnemonics.h"
#include "service/ModuleTypes.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>


// Creates ModuleCommands and LinkBar before any action of its own, because the tool bar, the
// menus, the navigation bar and the test tool bar all take their actions (ActRefreshEnable,
// actOpenPO and the rest). Both dereference m_thread, so the thread must already exist. The same
// QAction object is later placed in several menus and bars, so enabling, checking or triggering it
// in one place shows in all of them.
void TfrmMain::buildActions()
{
    m_commands = new ModuleCommands(*m_thread, this);
    m_link = new LinkBar(*m_thread, this);
    actWriteBreak = makeAction(this, "actWriteBreak", QStringLiteral("&Break"),
                               tr("Режим \"break\" - блокировка обмена по шине ZeBus"), "process-stop");
    // Checkable because Timer2Timer reads isChecked() on every tick and passes it to the thread's
    // setBreakMode; the break state therefore reaches the exchange at the next tick, not at the
    // click.
    actWriteBreak->setCheckable(true);
    actReadCfg_FromFile = makeAction(this, "actReadCfg_FromFile", tr("&Чтение из файла"),
                                     tr("Чтение конфигурации из файла"), "document-open");
    actReadCfg_FromCtrl = makeAction(this, "actReadCfg_FromCtrl", tr("Чтение из &контроллера"),
                                     tr("Чтение конфигурации из контроллера"), "go-down");
    actWriteCfg_ToFile = makeAction(this, "actWriteCfg_ToFile", tr("&Запись в файл"),
                                    tr("Запись конфигурации в файл"), "document-save");
    actWriteCfg_ToCtrl = makeAction(this, "actWriteCfg_ToCtrl", tr("Запись в к&онтроллер"),
                                    tr("Запись конфигурации в контроллер"), "go-up");
    actToolbarTestShow = makeAction(this, "actToolbarTestShow", tr("Панель тестирования"));
    actToolbarTestShow->setShortcut(QKeySequence(QStringLiteral("Alt+Ctrl+T")));
    actCRC = makeAction(this, "actCRC", QStringLiteral("CRC"), tr("Контрольные суммы"));
    actCRC->setShortcut(QKeySequence(QStringLiteral("Alt+Ctrl+S")));
    ActExit = makeAction(this, "ActExit", tr("В&ыход"), tr("Выход"));
    N22 = makeAction(this, "N22", tr("Расширенные функции"), tr("Закрыто паролем"), "dialog-password");
    // Checkable like actWriteBreak, so its checked state is kept by the action itself.
    N22->setCheckable(true);
    N22->setShortcut(QKeySequence(QStringLiteral("Alt+Ctrl+N")));
    actAbout = makeAction(this, "actAbout", tr("&О программе"));
    // Every command of the tool bar has a key; the standard ones where they fit.
    const std::pair<QAction *, QKeySequence> keys[] = {
        {actWriteBreak, QKeySequence(QStringLiteral("Ctrl+B"))},
        {actReadCfg_FromFile, QKeySequence::Open},
        {actReadCfg_FromCtrl, QKeySequence(QStringLiteral("Ctrl+R"))},
        {actWriteCfg_ToFile, QKeySequence::Save},
        {actWriteCfg_ToCtrl, QKeySequence(QStringLiteral("Ctrl+Shift+W"))},
        {ActExit, QKeySequence(QStringLiteral("Ctrl+Q"))},
        {actAbout, QKeySequence(Qt::Key_F1)},
    };
    // Keys are set here, not when each action is made, so that the whole keyboard layout of the
    // tool-bar commands is visible in one table.
    for (const auto &[action, key] : keys)
        action->setShortcut(key);   // shown beside the item in the menus
    // Shortcuts of hidden menus and panels work from anywhere in the window.
    for (QAction *a : {actToolbarTestShow, actCRC, N22})
        addAction(a);
    // Adding the three actions to the window itself makes their keys work even though N22 sits in
    // a hidden menu and the test tool bar may not be shown. WindowShortcut, which is also
    // QAction's default, lets them fire while any child of the window has focus.
    for (QAction *a : {actToolbarTestShow, actCRC, N22})
        a->setShortcutContext(Qt::WindowShortcut);
}

// Needs buildActions to have run first, since every button here is made from m_link's or
// m_commands' actions. The bar is fixed in place and shows icons only, so the texts of the actions
// appear only as tool tips and in the menus.
void TfrmMain::buildToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("ToolBar1"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The buddy makes the & mnemonic in the label move focus to the given widget, so Alt plus that
    // letter jumps to the module box.
    auto label = [&](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text);
        l->setBuddy(buddy);
        m_toolBar->addWidget(l);
    };
    // The link controls come first, at the left edge of the bar.
    m_link->addTo(m_toolBar);

    m_device = new QComboBox;
    m_device->setObjectName(QStringLiteral("edDeviceID"));
    // The items follow the order of ModuleTypes(), so an item's index is its position in that
    // list. Timer2Timer relies on that index when it selects the identified module's type.
    for (const TModuleInfo &m : ModuleTypes())
        m_device->addItem(m.selectorText);
    m_device->setMaxVisibleItems(10);
    m_device->setToolTip(tr("Тип контроллера"));
    m_device->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_toolBar->addSeparator();
    label(tr(" &Модуль "), m_device);
    m_toolBar->addWidget(m_device);
    m_toolBar->addSeparator();

    // Gives each tool button the object name passed here, so the buttons can be found by name
    // later on.
    auto add = [&](QAction *a, const char *name) {
        m_toolBar->addAction(a);
        // widgetForAction returns the button only after addAction above has put the action on this
        // bar, so the two lines must stay in this order.
        m_toolBar->widgetForAction(a)->setObjectName(QString::fromLatin1(name));
    };
    add(m_link->ActRefreshEnable, "ttbRefreshing");
    add(actWriteBreak, "but_WriteBreak");
    m_toolBar->addSeparator();
    add(m_commands->actOpenPO, "But_OpenPO");
    add(m_commands->actWritePO, "But_WritePO");
    add(m_commands->actDeletePO, "ToolButton14");
    m_toolBar->addSeparator();
    add(actReadCfg_FromFile, "ToolButton2");
    add(actReadCfg_FromCtrl, "But_ReadCfg_FromCtrl");
    add(actWriteCfg_ToFile, "ToolButton10");
    add(actWriteCfg_ToCtrl, "But_WriteCfg_ToCtrl");
    m_toolBar->addSeparator();
    add(m_commands->actStartDevice, "But_StartDevice");
    add(m_commands->actResetDevice, "But_ResetDevice");
    add(m_commands->actStopDevice, "But_StopDevice");
    LayoutMnemonics::installOnApplication();
}

// Each tool-bar command also has a menu item, so the whole window can be driven from the keyboard.
// Because the items are the same QAction objects, setControllerActionsEnabled and the thread's
// state switch the buttons and the items together.
void TfrmMain::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // The exchange and the link: every tool-bar command has its menu item (keyboard users).
    QMenu *link = bar->addMenu(tr("&Связь"));
    link->setObjectName(QStringLiteral("mnuLink"));
    for (QAction *a : {m_link->ActRefreshEnable, actWriteBreak, m_link->actPortOptionsforTest, m_link->actSettings})
        link->addAction(a);
    QMenu *ctrl = bar->addMenu(tr("&Контроллер"));
    ctrl->setObjectName(QStringLiteral("N1"));
    ctrl->addAction(m_commands->actOpenPO);
    ctrl->addAction(m_commands->actWritePO);
    ctrl->addAction(m_commands->actDeletePO);
    ctrl->addSeparator();
    ctrl->addAction(m_commands->actStartDevice);
    ctrl->addAction(m_commands->actResetDevice);
    ctrl->addAction(m_commands->actStopDevice);
    ctrl->addSeparator();
    ctrl->addAction(m_commands->actZeroCounters);
    ctrl->addAction(m_commands->actTestDataFRAM);
    ctrl->addAction(m_commands->actGetStackTop);
    ctrl->addAction(m_commands->actEditRealTime);
    QMenu *cfg = bar->addMenu(tr("К&онфигурация"));
    cfg->setObjectName(QStringLiteral("N11"));
    for (QAction *a : {actReadCfg_FromFile, actReadCfg_FromCtrl, actWriteCfg_ToFile, actWriteCfg_ToCtrl})
        cfg->addAction(a);
    m_windowsMenu = bar->addMenu(tr("Окна"));
    m_windowsMenu->setObjectName(QStringLiteral("N21"));
    m_windowsMenu->addAction(N22);
    // The Окна menu stays hidden. Its only item, N22, still answers Alt+Ctrl+N because
    // buildActions also added it to the window.
    m_windowsMenu->menuAction()->setVisible(false);
    QMenu *help = bar->addMenu(tr("Помо&щь"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    help->addAction(actAbout);
    // Exit is a bare action on the menu bar rather than a menu. buildFieldTools inserts the Сервис
    // menu before mnuHelp, or before this action when the help menu cannot be found.
    bar->addAction(ActExit);
    LayoutMnemonics::install(bar);
}

// The test tool bar's two requests are routed to the same handlers as the menu commands, so it
// reads from a file and writes to the module exactly as the operator's commands do.
void TfrmMain::buildTestToolBar()
{
    m_tbrTest = new TestToolBar(*m_commands, *m_thread, actCRC, this);
    connect(m_tbrTest, &TestToolBar::readConfigurationRequested, this, &TfrmMain::actReadCfg_FromFileExecute);
    connect(m_tbrTest, &TestToolBar::writeConfigurationRequested, this, &TfrmMain::actWriteCfg_ToCtrlExecute);
}

// Three groups are built. The controller group starts with the caption shown when there is no
// link, and its buttons reuse m_commands' actions.
void TfrmMain::buildNavBar()
{
    m_nav = new NavBar;
    m_navCtrl = m_nav->addGroup("dxNBG_Ctrl", WindowText::tr("Нет связи"),
                                {{m_commands->actWritePO, "dxNB_WritePO"}, {m_commands->actStartDevice, "dxNB_StartDevice"},
                                 {m_commands->actResetDevice, "dxNB_ResetDevice"}, {m_commands->actStopDevice, "dxNB_StopDevice"},
                                 {m_commands->actSetSN, "dxNB_SetSN"}});
    m_nav->addGroup("dxNBG_Config", tr("Конфигурация"),
                    {{actReadCfg_FromFile, "dxNB_ReadCfg_FromFile"}, {actReadCfg_FromCtrl, "dxNB_ReadCfg_FromCtrl"},
                     {actWriteCfg_ToFile, "dxNB_WriteCfg_ToFile"}, {actWriteCfg_ToCtrl, "dxNB_WriteCfg_ToCtrl"}});
    m_nav->addGroup("dxNBG_Settings", tr("Настройки"), {{m_link->actSettings, "dxNB_Settings"}});
    // Finds the buttons NavBar made under the object names passed above. findChild returns nullptr
    // when a name is missing, so any code using these two pointers has to allow for that.
    m_navSetSN = m_nav->findChild<QToolButton *>(QStringLiteral("dxNB_SetSN"));
    m_navSettings = m_nav->findChild<QToolButton *>(QStringLiteral("dxNB_Settings"));
}

// Places m_nav and m_tbrTest into the central widget, so buildNavBar and buildTestToolBar must run
// before it. Both m_thread and m_session are referenced by the panels made here.
void TfrmMain::buildPages()
{
    m_pages = new QTabWidget;
    m_pages->setObjectName(QStringLiteral("cxPageControl1"));

    m_tsMain = new QWidget;
    m_tsMain->setObjectName(QStringLiteral("cxTS_Main"));
    auto *mainLayout = new QHBoxLayout(m_tsMain);
    mainLayout->setContentsMargins(4, 4, 4, 4);
    // Its tables are made when the tab is first shown: the window opens on the HEX tab.
    m_identPanel = new IdentificationPanel;
    // The status table and the per-type diagnostics pages, beside the identification: a splitter
    // so the operator decides which side gets the room on a small screen.
    m_diagnostics = new DiagnosticsPanel(*m_thread, nullptr, DiagnosticsPanel::Build::OnSelection);
    // The identification and the diagnostics share a horizontal splitter.
    auto *mainSplit = new QSplitter(Qt::Horizontal);
    mainSplit->setObjectName(QStringLiteral("cxSplitterMain"));
    // Neither side can be dragged down to zero width, so each of the two panels always stays
    // reachable.
    mainSplit->setChildrenCollapsible(false);
    mainSplit->addWidget(m_identPanel);
    mainSplit->addWidget(m_diagnostics);
    // The diagnostics get all the room the identification does not need (PV-X shows three tables
    // and its service buttons); the identification can be widened with the splitter.
    mainSplit->setStretchFactor(0, 0);
    // With stretch 0 and 1, the diagnostics take all the width that is added when the window
    // grows.
    mainSplit->setStretchFactor(1, 1);
    mainLayout->addWidget(mainSplit);

    m_tsCfgSystem = new QWidget;
    m_tsCfgSystem->setObjectName(QStringLiteral("cxTS_Cfg_System"));
    auto *cfgLayout = new QVBoxLayout(m_tsCfgSystem);
    cfgLayout->setContentsMargins(0, 0, 0, 0);
    // Its pages are made when the tab is first opened: the window shows without waiting for them.
    m_configPages = new ConfigPagesWidget(m_session, nullptr, ConfigPagesWidget::Build::OnFirstShow);
    m_configPages->setObjectName(QStringLiteral("ConfigPagesWidget"));
    cfgLayout->addWidget(m_configPages);

    m_tsCfg = new QWidget;
    m_tsCfg->setObjectName(QStringLiteral("cxTS_Cfg"));
    auto *hexLayout = new QVBoxLayout(m_tsCfg);
    hexLayout->setContentsMargins(0, 0, 0, 0);
    // The register grid and the range list.
    m_hexPage = new HexPage(m_session);
    hexLayout->addWidget(m_hexPage);

    m_pages->addTab(m_tsMain, tr("О контроллере"));
    m_pages->addTab(m_tsCfgSystem, tr("Конфигурация"));
    m_pages->addTab(m_tsCfg, tr("Конфигурация (HEX)"));
    // The window opens on the HEX tab.
    m_pages->setCurrentWidget(m_tsCfg);
    // m_lastPage has to match the current tab from the start. The write commands call applyHexPage
    // only when m_lastPage is the HEX tab, so grid edits made before any tab change are still
    // applied.
    m_lastPage = m_tsCfg;

    m_log = new LogList;
    m_split = new QSplitter(Qt::Vertical);
    m_split->setObjectName(QStringLiteral("cxSplitter1"));
    m_split->addWidget(m_pages);
    m_split->addWidget(m_log);
    // When the splitter grows, the pages take three parts of the extra height and the log takes
    // one.
    m_split->setStretchFactor(0, 3);
    m_split->setStretchFactor(1, 1);
    m_split->setChildrenCollapsible(false);
    // The log keeps at least 3 × 17 = 51 pixels, even when the splitter is dragged.
    m_log->setMinimumHeight(3 * 17);
    // About eight lines at the start size; the splitter gives it more or less.
    m_split->setSizes({560, m_log->fontMetrics().lineSpacing() * 8 + 2 * m_log->frameWidth()});

    auto *navSplit = new QSplitter(Qt::Horizontal);
    navSplit->setObjectName(QStringLiteral("cxSplitterNav"));
    navSplit->addWidget(m_nav);
    navSplit->addWidget(m_split);
    // Only the right side grows with the window, so the navigation bar keeps its width.
    navSplit->setStretchFactor(1, 1);
    navSplit->setChildrenCollapsible(false);

    auto *central = new QWidget;
    auto *cv = new QVBoxLayout(central);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(0);
    // The test tool bar sits above everything else. navSplit, with stretch 1, takes all the
    // remaining height.
    cv->addWidget(m_tbrTest);
    cv->addWidget(navSplit, 1);
    setCentralWidget(central);
}

// Builds three panels. The first has a fixed width of 300 and holds the progress bar, hidden until
// showProgress shows it. The second shows the good and wrong answer counts, "0 / 0" until the
// first tick. The third takes the rest of the width.
void TfrmMain::buildStatusBar()
{
    QStatusBar *sb = statusBar();
    sb->setObjectName(QStringLiteral("dxStatusBar1"));
    sb->setSizeGripEnabled(true);
    m_panel0 = new QWidget;
    m_panel0->setObjectName(QStringLiteral("dxStatusBarPanel0"));
    m_panel0->setFixedWidth(300);
    auto *l0 = new QHBoxLayout(m_panel0);
    l0->setContentsMargins(0, 0, 0, 0);
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("cxProgressBar1"));
    m_progress->setRange(0, 100);
    m_progress->hide();
    l0->addWidget(m_progress);
    m_panel1 = new QLabel(QStringLiteral("0 / 0"));
    m_panel1->setObjectName(QStringLiteral("dxStatusBarPanel1"));
    m_panel1->setFixedWidth(150);
    m_panel1->setToolTip(tr("Ответы: верные / ошибочные"));
    m_panel2 = new QLabel;
    m_panel2->setObjectName(QStringLiteral("dxStatusBarPanel2"));
    // Lets the operator select and copy the status text.
    m_panel2->setTextInteractionFlags(Qt::TextSelectableByMouse);
    sb->addWidget(m_panel0);
    sb->addWidget(m_panel1);
    sb->addWidget(m_panel2, 1);
}

// Created on first use and kept afterwards. Its parent is the window, so Qt deletes it together
// with the window. The model it edits, m_pass, is a member and therefore outlives it.
TPassForm *TfrmMain::passForm()
{
    if (!m_passForm)
        m_passForm = new TPassForm(m_pass, this);
    return m_passForm;
}
