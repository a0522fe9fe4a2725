/*
 * Runs a production job on a worker thread and shows how it goes. ProductionWorker::run loads the
 * job file, prepares a ProductionJob over the shared exchange thread, then tests units one after
 * another until its stop flag is set, a unit is aborted or no next unit arrives. The worker
 * reports through its signals; the panel's lambdas receive them on the GUI thread because the
 * worker lives in m_workerThread. The panel holds at most one worker: start creates it and queues
 * run, stop only raises the flag, and onFinished releases the worker and enables the controls
 * again.
 */
#include "production/ProductionPanel.h"

#include "exchange/TReadThread.h"
#include "field/ProductionJob.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The most rows the recent-units table gets from one counts update.
constexpr int kLastUnits = 10;

// The stored result in the operator's words.
QString resultText(const QString &result)
{
    if (result == QLatin1String("passed"))
        return ProductionPanel::tr("ГОДЕН");
    if (result == QLatin1String("failed"))
        return ProductionPanel::tr("БРАК");
    if (result == QLatin1String("aborted"))
        return ProductionPanel::tr("ПРЕРВАН");
    return ProductionPanel::tr("идёт");
}

QString verdictOf(const UnitReport &r)
{
    // Failed, and any value the switch does not name, fall through to the reject text.
    switch (r.result) {
    case UnitResult::Passed: return ProductionPanel::tr("ГОДЕН");
    case UnitResult::Aborted: return ProductionPanel::tr("ПРЕРВАН");
    case UnitResult::Failed: break;
    }
    return ProductionPanel::tr("БРАК");
}
} // namespace

void ProductionWorker::run()
{
    JobSpec spec;
    QString why;
    // A file that fails to load ends the run at once, and the panel shows the loader's reason.
    if (!LoadJobFile(m_jobPath, &spec, &why)) {
        emit finished(why);
        return;
    }
    ProductionJob job(spec, &m_thread);
    job.notice = [this](const QString &text) { emit notice(text); };
    job.stepStarted = [this](const QString &name) { emit stepStarted(name); };
    bool usage = false;
    if (!job.prepare(QString(), &why, &usage)) {
        emit finished(why);
        return;
    }
    // Checked after preparation: units can only be tested while the exchange thread runs,
    // otherwise the run ends with this message.
    if (!m_thread.isRunning()) {
        emit finished(ProductionPanel::tr("Обмен с контроллером не включён"));
        return;
    }
    // Reads today's units (since local midnight) and the serial ranges from the job's store; on a
    // read error it posts a notice and emits no counts, so the panel keeps its previous figures.
    auto counts = [&] {
        UnitFilter f;
        f.since = QDate::currentDate().startOfDay();
        QList<UnitRecord> today;
        QList<SerialRange> ranges;
        QString e;
        if (!job.store().units(f, &today, &e) || !job.store().ranges(&ranges, &e)) {
            emit notice(ProductionPanel::tr("база данных: ") + e);
            return;
        }
        int passed = 0, failed = 0;
        for (const UnitRecord &u : today) {
            // A bool adds as 0 or 1; aborted units count with the rejects, and units still under
            // way count in neither total.
            passed += u.result == QLatin1String("passed");
            failed += u.result == QLatin1String("failed") || u.result == QLatin1String("aborted");
        }
        qint64 left = 0;
        // Only the range with the job's id counts; if none matches, zero is reported.
        for (const SerialRange &r : ranges)
            if (r.id == job.range().id)
                left = r.left();
        QStringList last;
        // Walks back from the last record, taking at most kLastUnits; each entry is
        // serial|result|HH:mm:ss in local time, the form the panel's countsChanged handler splits
        // on '|'.
        for (qsizetype i = today.size() - 1; i >= 0 && last.size() < kLastUnits; --i)
            last << QStringLiteral("%1|%2|%3").arg(today[i].serial, resultText(today[i].result), today[i].startedAt.toLocalTime().toString(QStringLiteral("HH:mm:ss")));
        emit countsChanged(passed, failed, left, last);
    };
    // Once before the first unit, so the panel shows today's figures as soon as the job starts.
    counts();
    // The atomic flag is raised from the GUI thread by stop() or the destructor and read here
    // between units.
    while (!stop.load()) {
        const UnitReport r = job.runUnit(&stop);
        QStringList steps;
        for (const JobStep &s : r.steps)
            steps << ProductionPanel::tr("%1  %2 мс  %3%4")
                         .arg(s.step)
                         .arg(s.ms)
                         .arg(s.ok ? ProductionPanel::tr("ОК") : ProductionPanel::tr("ОШИБКА"), s.detail.isEmpty() ? QString() : QStringLiteral("  ") + s.detail);
        // Each step becomes one line: step "identify" taking 120 ms with no detail reads "identify
        // 120 мс  ОК".
        emit unitFinished(verdictOf(r), r.serial, r.passed(), r.failure, steps);
        counts();
        // An aborted unit ends the run just as a stop request does; otherwise the job waits, and a
        // failed wait ends it too.
        if (stop.load() || r.result == UnitResult::Aborted)
            break;
        emit notice(ProductionPanel::tr("ожидание следующего модуля..."));
        if (!job.waitForNextUnit(r, stop))
            break;
    }
    // An empty text means a normal end; onFinished then shows the stopped message.
    emit finished(QString());
}

ProductionPanel::ProductionPanel(TReadThread &thread, QWidget *parent) : QWidget(parent), m_thread(thread)
{
    setObjectName(QStringLiteral("frmProduction"));
    setWindowTitle(tr("Производство"));
    auto *v = new QVBoxLayout(this);

    auto *jobRow = new QHBoxLayout;
    auto *jobLabel = new QLabel(tr("&Задание:"));
    m_job = new QLineEdit;
    m_job->setObjectName(QStringLiteral("edProductionJob"));
    m_job->setToolTip(tr("Файл задания (JSON), как для wgconf-cli job"));
    jobLabel->setBuddy(m_job);
    m_browse = new QPushButton(tr("Открыть..."));
    m_browse->setObjectName(QStringLiteral("btnProductionJob"));
    m_start = new QPushButton(tr("Пуск"));
    m_start->setObjectName(QStringLiteral("btnProductionStart"));
    m_stop = new QPushButton(tr("Стоп"));
    m_stop->setObjectName(QStringLiteral("btnProductionStop"));
    m_stop->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{jobLabel, m_job, m_browse, m_start, m_stop})
        jobRow->addWidget(w);
    v->addLayout(jobRow);

    m_verdict = new QLabel(QStringLiteral("—"));
    m_verdict->setObjectName(QStringLiteral("lblProductionVerdict"));
    m_verdict->setAlignment(Qt::AlignCenter);
    QFont big = m_verdict->font();
    big.setPointSize(big.pointSize() * 3);
    big.setBold(true);
    m_verdict->setFont(big);
    // Room for three times the already tripled point size.
    m_verdict->setMinimumHeight(big.pointSize() * 3);
    m_verdict->setAutoFillBackground(true);
    v->addWidget(m_verdict);

    auto *mid = new QHBoxLayout;
    m_steps = new QListWidget;
    m_steps->setObjectName(QStringLiteral("lstProductionSteps"));
    m_steps->setToolTip(tr("Шаги текущего модуля"));
    m_last = new QTableWidget(0, 3);
    m_last->setObjectName(QStringLiteral("tblProductionUnits"));
    m_last->setHorizontalHeaderLabels({tr("Номер"), tr("Результат"), tr("Время")});
    m_last->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_last->verticalHeader()->hide();
    m_last->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_last->setToolTip(tr("Последние модули за сегодня"));
    mid->addWidget(m_steps, 3);
    mid->addWidget(m_last, 2);
    v->addLayout(mid, 1);

    m_counts = new QLabel;
    m_counts->setObjectName(QStringLiteral("lblProductionCounts"));
    v->addWidget(m_counts);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("lblProductionStatus"));
    m_status->setWordWrap(true);
    v->addWidget(m_status);

    connect(m_browse, &QPushButton::clicked, this, &ProductionPanel::chooseJob);
    connect(m_start, &QPushButton::clicked, this, &ProductionPanel::start);
    connect(m_stop, &QPushButton::clicked, this, &ProductionPanel::stop);
    // The thread runs for the panel's whole life with an idle event loop, ready for start to move
    // a worker onto it.
    m_workerThread.setObjectName(QStringLiteral("production job"));
    m_workerThread.start();
}

ProductionPanel::~ProductionPanel()
{
    // The job finishes the step under way and ends; nothing is killed.
    if (m_worker)
        m_worker->stop = true;
    // The loop exits only after a running run() returns, and wait blocks until then, so deleting
    // the worker afterwards happens with its thread stopped.
    m_workerThread.quit();
    m_workerThread.wait();
    delete m_worker;
}

void ProductionPanel::chooseJob()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Файл задания"), m_job->text(),
                                                      tr("Задание (*.json);;Все файлы (*)"));
    if (!path.isEmpty())
        m_job->setText(path);
}

void ProductionPanel::start()
{
    // Pressing start while a job runs does nothing.
    if (m_worker)
        return;
    if (m_job->text().trimmed().isEmpty()) {
        m_status->setText(tr("Выберите файл задания"));
        return;
    }
    auto *worker = new ProductionWorker(m_job->text().trimmed(), m_thread);
    // Once moved, the worker's queued run executes on m_workerThread and its signals reach the
    // panel queued.
    worker->moveToThread(&m_workerThread);
    m_worker = worker;
    // The step named identify opens a new unit: the step list is cleared and the verdict shows the
    // neutral ellipsis.
    connect(worker, &ProductionWorker::stepStarted, this, [this](const QString &name) {
        if (name == QLatin1String("identify")) {
            m_steps->clear();
            showVerdict(QStringLiteral("…"), QString(), true);
        }
        m_steps->addItem(QStringLiteral("▶ ") + name);
    });
    connect(worker, &ProductionWorker::unitFinished, this,
            [this](const QString &verdict, const QString &serial, bool passed, const QString &failure, const QStringList &steps) {
                m_steps->clear();
                m_steps->addItems(steps);
                showVerdict(verdict, serial, passed);
                m_status->setText(failure);
            });
    connect(worker, &ProductionWorker::countsChanged, this, [this](int passed, int failed, qint64 left, const QStringList &last) {
        m_counts->setText(tr("Сегодня: годных %1, брак %2; осталось номеров в диапазоне: %3").arg(passed).arg(failed).arg(left));
        // The table is resized to the list each time; a cell text past the third '|' field is
        // dropped.
        m_last->setRowCount(int(last.size()));
        for (int row = 0; row < last.size(); ++row) {
            const QStringList cells = last[row].split(QLatin1Char('|'));
            for (int c = 0; c < cells.size() && c < 3; ++c)
                m_last->setItem(row, c, new QTableWidgetItem(cells[c]));
        }
    });
    connect(worker, &ProductionWorker::notice, this, [this](const QString &text) { m_status->setText(text); });
    connect(worker, &ProductionWorker::finished, this, &ProductionPanel::onFinished);
    m_start->setEnabled(false);
    m_browse->setEnabled(false);
    m_job->setEnabled(false);
    m_stop->setEnabled(true);
    m_status->setText(tr("Задание запущено"));
    // Queued rather than called, so run executes on the worker thread and start returns at once.
    QMetaObject::invokeMethod(worker, &ProductionWorker::run, Qt::QueuedConnection);
}

void ProductionPanel::stop()
{
    if (!m_worker)
        return;
    // Only the flag is raised; the worker ends the step under way and emits finished, whose
    // handler restores the controls.
    m_worker->stop = true;
    m_stop->setEnabled(false);
    m_status->setText(tr("Остановка после текущего шага..."));
}

void ProductionPanel::onFinished(const QString &error)
{
    // deleteLater because the worker belongs to the other thread; clearing m_worker lets start
    // create a new one.
    if (m_worker)
        m_worker->deleteLater();
    m_worker = nullptr;
    m_start->setEnabled(true);
    m_browse->setEnabled(true);
    m_job->setEnabled(true);
    m_stop->setEnabled(false);
    m_status->setText(error.isEmpty() ? tr("Задание остановлено") : error);
}

void ProductionPanel::showVerdict(const QString &verdict, const QString &serial, bool passed)
{
    m_verdict->setText(serial.isEmpty() ? verdict : verdict + QLatin1Char(' ') + serial);
    QPalette p = m_verdict->palette();
    // The ellipsis keeps the panel's own colours; otherwise green for a pass, red for anything
    // else, with white text.
    const bool neutral = verdict == QStringLiteral("…");
    p.setColor(QPalette::Window, neutral ? palette().color(QPalette::Window) : passed ? QColor(0x2e, 0x7d, 0x32) : QColor(0xc6, 0x28, 0x28));
    p.setColor(QPalette::WindowText, neutral ? palette().color(QPalette::WindowText) : QColor(Qt::white));
    m_verdict->setPalette(p);
}
