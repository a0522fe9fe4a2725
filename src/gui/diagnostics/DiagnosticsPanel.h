#pragma once
#include "exchange/ServiceCommand.h"
#include "exchange/TReadThread.h"
#include "live/LiveStatus.h"

#include <QHash>
#include <QWidget>

#include <map>

class QAction;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class LiveTableModel;

// The live part of the "О контроллере" tab: the status table `TV_Testing_Status` ("Статус модуля")
// and the per-type diagnostics pages `cxPageControl_Testing` (tabs hidden). The values come from
// LiveStatus; output clicks and group buttons post their requests on the thread; the page buttons
// and popups are the window's module commands, asked for by signal (the question before the memory
// test is the window's).
class DiagnosticsPanel : public QWidget {
    Q_OBJECT
public:
    // OnSelection: a type's page is made when the type is first selected (the window shows only
    // one of them, and building all of them is most of the panel's cost).
    enum class Build { AllTypes, OnSelection };
    explicit DiagnosticsPanel(TReadThread &thread, QWidget *parent = nullptr, Build build = Build::AllTypes);

    void setModuleType(ModuleType type);   // on a change of edDeviceID / of the recognised type
    void showSnapshot(const Snapshot &s);  // every Timer2 tick; values stay untouched while s.busy
    void showOffline();                    // "-" values, actions disabled

    ModuleType moduleType() const { return m_type; }
    const LiveStatus &liveStatus() const { return m_live; }
    // The status table's value for a row caption ("" when the row is not shown), e.g. the clock
    // cell the clock dialog starts from.
    QString statusValue(const QString &caption) const;

signals:
    void clockClicked();                   // the clock row was clicked while online (main opens TfrmInputTime)
    // The decoded controller clock for the parameter page's clock label (lbCfg_RM_RT / lbCfg_COM_RT).
    void clockLabelText(const QString &labelName, const QString &text);
    void commandRequested(ServiceCommand command);   // "Перезагрузить модуль", "Получить вершину стека"
    void memoryTestRequested();                      // "Тестирование DataFRAM"
    void setClockRequested();                        // "Установить текущее системное время"
    void zeroCountersRequested();                    // "Сброс счетчиков" of an input table

private:
    struct TestTable {
        QTableView *view = nullptr;
        LiveTableModel *model = nullptr;
    };

    QWidget *buildPage(ModuleType type);
    void ensurePage(ModuleType type);
    QTableView *buildTestTable(const StatusTable &layout, QWidget *parent);
    QWidget *buildDeviceButtons(const QString &suffix, QWidget *parent);
    QWidget *buildWg03Buttons(QWidget *parent);
    void setLiveParts(bool shown);
    void pushStatus();
    void pushTables();
    void fitStatusHeight(int rows);

    void outputClicked(const QString &viewName, int row, int column);
    void wg03Group(DoGroup group);
    void wg03All();

    TReadThread &m_thread;
    LiveStatus m_live;
    ModuleType m_type = ModuleType::Undefined;
    bool m_online = false;

    QLabel *m_statusCaption = nullptr;
    QTableView *m_statusView = nullptr;
    LiveTableModel *m_statusModel = nullptr;
    QAction *m_setTimeAction = nullptr;
    QTabWidget *m_pages = nullptr;
    std::map<ModuleType, QWidget *> m_pageOfType;
    QHash<QString, TestTable> m_tables;
    QList<QAction *> m_zeroCounterActions;
    QPushButton *m_wg03All = nullptr;
    QPushButton *m_wg03Even = nullptr;
    QPushButton *m_wg03Odd = nullptr;
};
