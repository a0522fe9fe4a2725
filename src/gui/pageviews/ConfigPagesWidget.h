#pragma once
#include <QString>
#include <QWidget>

#include <map>
#include <memory>

class ConfigSession;
class DataExchangePages;
class IoScannerPage;
class IossdPage;
class PageBinder;
class PageTableModel;
class QLabel;
class QTabWidget;

// The "Конфигурация" tab: page control `cxPageControl2` with every parameter page. The widgets
// only show ConfigSession's page models and hand edits to them; the image changes at
// session.Apply_Cfg, except where a page applies at once (WG-05 / AI filter lists, IOSSD,
// "Обновить" of the usage map), which emits imageChanged.
//
// The widget owns the IO Scanner / IOSSD models and attaches them to session.pages for its
// lifetime, so RefreshControls and Apply_Cfg run them.
//
// Before session.Apply_Cfg, call commitPendingEdits(): a value typed into a field that still
// has the focus (not yet confirmed by Enter or by leaving it) reaches the models only then.
class ConfigPagesWidget : public QWidget {
    Q_OBJECT
public:
    // OnFirstShow: the page widgets are made when the tab is first shown (or asked for) — the
    // models exist from the start, so RefreshControls and Apply_Cfg work either way.
    enum class Build { Now, OnFirstShow };
    explicit ConfigPagesWidget(ConfigSession &session, QWidget *parent = nullptr, Build build = Build::Now);
    ~ConfigPagesWidget() override;

    void refresh();    // after session.RefreshControls(): push every PageControl state to its widget
    void setOnline(bool online);   // clock groups open the clock dialog only while online
    void commitPendingEdits();     // unconfirmed typing and open grid editors into the models

    void ensureBuilt();
    QTabWidget *pageControl();   // builds the pages first if they are not there yet
    DataExchangePages &exchangePages() { return *m_exchange; }

signals:
    void clockDialogRequested();
    void imageChanged();   // an immediate-apply edit changed session.ConfigImage

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildPages();
    QWidget *gridPage(const QString &pageName, const QString &gridName);
    QWidget *comPage();
    QWidget *radioPage();
    void addGridModel(const QString &gridName);
    void reloadGrids();
    void updateExchangeTabs();

    ConfigSession &m_session;
    std::unique_ptr<DataExchangePages> m_exchange;
    QTabWidget *m_tabs = nullptr;
    PageBinder *m_binder = nullptr;
    IoScannerPage *m_ioScanner = nullptr;
    IossdPage *m_iossd = nullptr;
    QLabel *m_exchangeUnused = nullptr;   // lblExchangeUnused: why the data-exchange tabs are greyed
    std::map<QString, PageTableModel *> m_gridModels;
    bool m_online = false;
};
