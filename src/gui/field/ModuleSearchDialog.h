#pragma once
#include "field/FieldHost.h"
#include "field/ModuleScan.h"

#include <QDialog>
#include <QElapsedTimer>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QThread;

// "Найти модуль…": the scan of a line on a worker thread with the exchange paused; each module
// shows as it answers, and a double-click takes its settings into the window and goes online.
class ModuleSearchDialog : public QDialog {
    Q_OBJECT
public:
    void reject() override;   // also ends a run in progress and gives the line back
    ModuleSearchDialog(const FieldHost &host, QWidget *parent = nullptr);
    ~ModuleSearchDialog() override;

    void start();                 // "Найти"
    void stop();                  // "Остановить"
    void goOnline(int row);       // the double-click on a found module
    bool running() const { return m_worker != nullptr; }
    const std::vector<FoundModule> &found() const { return m_found; }

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    std::optional<ScanPlan> plan();
    void runScan(const ScanPlan &plan);
    void addModule(const FoundModule &m);
    void showProgress(int done, int total);
    void finished();
    void setRunningUi(bool on);

    const FieldHost &m_host;
    ExchangePause *m_pause;
    QComboBox *m_port;
    QLineEdit *m_bauds, *m_addresses;
    QCheckBox *m_parity[3];
    QSpinBox *m_wait;
    QCheckBox *m_first;
    QPushButton *m_start, *m_stop;
    QProgressBar *m_progress;
    QLabel *m_state;
    QTableWidget *m_table;
    QThread *m_worker = nullptr;
    std::shared_ptr<ModuleScanner> m_scanner;
    std::vector<FoundModule> m_found;
    std::optional<FoundModule> m_goOnline;   // chosen while the scan was still running
    QElapsedTimer m_elapsed;
    int m_probes = 0;
};

// The parity as the port settings dialog names it.
QString parityText(SerialParity parity);
