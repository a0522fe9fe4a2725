// The field work of the window: finding a module, backups, comparing configurations, the link
// test. The dialogs live in gui/field; the window lends them its settings and pages.
#include "main/TfrmMain.h"

#include "common/Prompter.h"
#include "field/FieldTools.h"
#include "main/LayoutMnemonics.h"
#include "main/LinkBar.h"
#include "main/WindowActions.h"
#include "pageviews/ConfigPagesWidget.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

// Collects the callbacks that FieldTools uses to reach the link, the session and the pages. Each
// lambda captures this. FieldTools is a child of the window, so it is deleted together with the
// window. The menu lookup at the end needs buildMenu to have run already.
void TfrmMain::buildFieldTools()
{
    FieldHost host;
    host.window = this;
    host.thread = m_thread.get();
    host.session = &m_session;
    // The link's settings are read each time a callback is called, so a dialog always sees the
    // current port and exchange state.
    host.portProperties = [this] { return m_link->current(); };
    host.ports = [this] { return m_link->ports(); };
    host.exchangeOn = [this] { return m_link->exchangeOn(); };
    host.setExchange = [this](bool on) { m_link->setExchange(on); };
    host.usePortProperties = [this](const TPortProperties &p) { m_link->usePortProperties(p); };
    // Applies the HEX tab and the typed page values in the same order as the write commands, then
    // Apply_Cfg with the current type and application name. The lambda returns the image by value,
    // so the caller gets a copy.
    host.configuration = [this] {
        if (m_lastPage == m_tsCfg)
            applyHexPage();
        commitPages();
        m_session.Apply_Cfg(m_session.CurModuleType, m_session.CurAppName);
        return m_session.ConfigImage;
    };
    // Works like actReadCfg_FromFileExecute but does not scroll the grid, and it returns false
    // after the error box so the caller can stop.
    host.openConfiguration = [this](const QString &path) {
        QString error;
        const bool ok = m_session.actReadCfg_FromFile(path, &error);
        syncStatusPanel2();
        if (!ok) {
            Prompter::instance().error(this, windowTitle(), error);
            return false;
        }
        refreshHexPage();
        RefreshControls();
        return true;
    };
    // Switches to the Конфигурация tab before handing out its page control, so the operator sees
    // the pages the tool is working on.
    host.configPages = [this] {
        m_pages->setCurrentWidget(m_tsCfgSystem);
        return m_configPages->pageControl();
    };
    m_field = new FieldTools(std::move(host), this);

    auto *menu = new QMenu(tr("С&ервис"), this);
    menu->setObjectName(QStringLiteral("mnuService"));
    auto item = [&](const char *name, const QString &text, void (TfrmMain::*slot)()) {
        QAction *a = makeAction(this, name, text);
        connect(a, &QAction::triggered, this, slot);
        menu->addAction(a);
    };
    item("actFindModule", tr("&Найти модуль…"), &TfrmMain::actFindModuleExecute);
    item("actBackups", tr("&Резервные копии…"), &TfrmMain::actBackupsExecute);
    menu->addSeparator();
    item("actCompareWithModule", tr("Сравнить с &модулем"), &TfrmMain::actCompareWithModuleExecute);
    item("actCompareWithFile", tr("Сравнить с &файлом…"), &TfrmMain::actCompareWithFileExecute);
    menu->addSeparator();
    item("actLinkTest", tr("&Проверка связи…"), &TfrmMain::actLinkTestExecute);
    // Before "Помощь" (or "Выход" on the bar itself), with the mnemonic working in either layout.
    QMenuBar *bar = menuBar();
    // When neither the help menu nor the exit action is found, before stays nullptr and insertMenu
    // appends the menu at the end of the bar.
    QAction *before = nullptr;
    if (auto *help = bar->findChild<QMenu *>(QStringLiteral("mnuHelp")))
        before = help->menuAction();
    else if (bar->actions().contains(ActExit))
        before = ActExit;
    bar->insertMenu(before, menu);
    LayoutMnemonics::installOnMenu(bar, menu->menuAction());
}

// Each Сервис command hands its work directly to FieldTools.
void TfrmMain::actFindModuleExecute() { m_field->findModule(); }
void TfrmMain::actBackupsExecute() { m_field->backups(); }
void TfrmMain::actCompareWithModuleExecute() { m_field->compareWithModule(); }
void TfrmMain::actCompareWithFileExecute() { m_field->compareWithFile(); }
void TfrmMain::actLinkTestExecute() { m_field->linkTest(); }
