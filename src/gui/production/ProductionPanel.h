#pragma once
// The operator's screen of a production job: the job file, start and stop, the current unit's
// steps as they run, a large ГОДЕН/БРАК with the serial, today's counts and the last units. The
// job is the same core object the command line runs (ProductionJob); it runs on a worker thread
// of its own and posts its requests to the window's exchange thread, so the window never waits.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QWidget>

#include <atomic>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class TReadThread;

// Runs a job unit after unit on the thread it is moved to; reports through queued signals.
class ProductionWorker : public QObject {
    Q_OBJECT
public:
    ProductionWorker(QString jobPath, TReadThread &thread) : m_jobPath(std::move(jobPath)), m_thread(thread) {}
    std::atomic<bool> stop{false};

public slots:
    void run();

signals:
    void stepStarted(const QString &name);
    // Every step with its result once the unit's record is committed (or failed to be).
    void unitFinished(const QString &verdict, const QString &serial, bool passed, const QString &failure, const QStringList &steps);
    // Units started today (local day) that passed and failed, numbers left in the range, the last units.
    void countsChanged(int passed, int failed, qint64 left, const QStringList &lastUnits);
    void notice(const QString &text);
    void finished(const QString &error);

private:
    QString m_jobPath;
    TReadThread &m_thread;
};

class ProductionPanel : public QWidget {
    Q_OBJECT
public:
    explicit ProductionPanel(TReadThread &thread, QWidget *parent = nullptr);
    ~ProductionPanel() override;
    bool running() const { return m_worker != nullptr; }

public slots:
    void start();
    void stop();

private:
    void chooseJob();
    void onFinished(const QString &error);
    void showVerdict(const QString &verdict, const QString &serial, bool passed);

    TReadThread &m_thread;
    QLineEdit *m_job;
    QPushButton *m_browse, *m_start, *m_stop;
    QListWidget *m_steps;
    QLabel *m_verdict, *m_counts, *m_status;
    QTableWidget *m_last;
    QThread m_workerThread;
    QPointer<ProductionWorker> m_worker;
};
