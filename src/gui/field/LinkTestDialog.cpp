/*
 * Runs a link health test with the window's current link settings and shows it as it goes: a count
 * for each answer kind, a histogram of answer times and progress with time left. At the end it
 * shows latency figures and a suggested wait and retry count that can be applied to the window's
 * port settings. start takes the line through ExchangePause and runs LinkHealthTest on its own
 * thread; the test's callbacks fire on that thread and are posted back here. finished runs on the
 * dialog's thread after the worker ends, gives the line back and shows the report. Closing and
 * destruction cancel the test and wait for the worker.
 */
#include "field/LinkTestDialog.h"

#include "common/Prompter.h"
#include "field/LatencyHistogram.h"
#include "field/ModuleSearchDialog.h"
#include "live/WindowRules.h"
#include "service/Log.h"
#include "service/ModuleTypes.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>

QString answerKindText(AnswerKind k)
{
    // A value outside the listed kinds gives an empty text.
    switch (k) {
    case AnswerKind::Good: return QCoreApplication::translate("LinkTestDialog", "Верные");
    case AnswerKind::Silence: return QCoreApplication::translate("LinkTestDialog", "Нет ответа");
    case AnswerKind::Short: return QCoreApplication::translate("LinkTestDialog", "Короткие");
    case AnswerKind::Crc: return QCoreApplication::translate("LinkTestDialog", "Ошибка CRC");
    case AnswerKind::Header: return QCoreApplication::translate("LinkTestDialog", "Чужой заголовок");
    case AnswerKind::Exception: return QCoreApplication::translate("LinkTestDialog", "Исключение");
    }
    return {};
}

LinkTestDialog::LinkTestDialog(const FieldHost &host, QWidget *parent)
    : QDialog(parent), m_host(host), m_pause(new ExchangePause(host, this))
{
    setObjectName(QStringLiteral("frmLinkTest"));
    setWindowTitle(tr("Проверка связи"));
    auto *v = new QVBoxLayout(this);
    m_link = new QLabel;
    m_link->setObjectName(QStringLiteral("lbLinkPort"));
    m_link->setWordWrap(true);
    v->addWidget(m_link);

    auto *run = new QHBoxLayout;
    auto *countLabel = new QLabel(tr("&Запросов"));
    m_count = new QSpinBox;
    m_count->setObjectName(QStringLiteral("edLinkCount"));
    m_count->setRange(1, 100000);
    m_count->setValue(100);
    countLabel->setBuddy(m_count);
    m_start = new QPushButton(tr("&Начать"));
    m_start->setObjectName(QStringLiteral("btnLinkStart"));
    m_stop = new QPushButton(tr("Ос&тановить"));
    m_stop->setObjectName(QStringLiteral("btnLinkStop"));
    m_stop->setEnabled(false);
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("pbLinkTest"));
    // The bar counts in thousandths, so the percentage moves in tenths; the text stays empty until
    // a run starts.
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    m_progress->setFormat(QString());
    run->addWidget(countLabel);
    run->addWidget(m_count);
    run->addWidget(m_start);
    run->addWidget(m_stop);
    run->addWidget(m_progress, 1);
    v->addLayout(run);

    auto *middle = new QHBoxLayout;
    auto *histBox = new QGroupBox(tr("Время ответа"));
    auto *hv = new QVBoxLayout(histBox);
    m_histogram = new LatencyHistogram;
    hv->addWidget(m_histogram);
    m_latency = new QLabel(QStringLiteral("—"));
    m_latency->setObjectName(QStringLiteral("lbLinkLatency"));
    hv->addWidget(m_latency);
    middle->addWidget(histBox, 1);
    auto *kindsBox = new QGroupBox(tr("Ответы"));
    auto *grid = new QGridLayout(kindsBox);
    // Kinds are taken as the integers 0 to kAnswerKinds − 1; each gets a name label and a count
    // label whose object name comes from answerKindName.
    for (int k = 0; k < kAnswerKinds; ++k) {
        grid->addWidget(new QLabel(answerKindText(AnswerKind(k))), k, 0);
        auto *n = new QLabel(QStringLiteral("0"));
        n->setObjectName(QStringLiteral("lbLinkCount_") + answerKindName(AnswerKind(k)));
        n->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        n->setMinimumWidth(n->fontMetrics().horizontalAdvance(QStringLiteral("000000")));
        grid->addWidget(n, k, 1);
        m_kindLabels[std::size_t(k)] = n;
    }
    grid->setRowStretch(kAnswerKinds, 1);
    middle->addWidget(kindsBox);
    v->addLayout(middle, 1);

    auto *suggestBox = new QGroupBox(tr("Рекомендуемые настройки порта"));
    auto *sv = new QHBoxLayout(suggestBox);
    m_suggestion = new QLabel(tr("после проверки"));
    m_suggestion->setObjectName(QStringLiteral("lbLinkSuggestion"));
    m_suggestion->setWordWrap(true);
    m_apply = new QPushButton(tr("&Применить к настройкам порта"));
    m_apply->setObjectName(QStringLiteral("btnLinkApply"));
    m_apply->setEnabled(false);
    sv->addWidget(m_suggestion, 1);
    sv->addWidget(m_apply);
    v->addWidget(suggestBox);

    auto *buttons = new QDialogButtonBox;
    auto *close = buttons->addButton(tr("Закрыть"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("btnLinkClose"));
    close->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addWidget(buttons);
    connect(m_start, &QPushButton::clicked, this, &LinkTestDialog::start);
    connect(m_stop, &QPushButton::clicked, this, &LinkTestDialog::stop);
    connect(m_apply, &QPushButton::clicked, this, &LinkTestDialog::applySuggestion);
    resize(680, 460);
}

LinkTestDialog::~LinkTestDialog()
{
    // The test's callbacks and the done callback use this dialog, so the worker must end before
    // the dialog goes.
    if (m_test)
        m_test->cancel();
    if (m_worker)
        m_worker->wait();
}

void LinkTestDialog::showEvent(QShowEvent *e)
{
    // During a run the text keeps showing the settings the test runs with.
    if (!running()) {
        const TPortProperties p = m_host.portProperties();
        m_link->setText(tr("Порт %1, адрес %2, %3 бит/с, четность: %4; ожидание ответа %5 мс, попыток чтения %6")
                            .arg(p.ComPort)
                            .arg(p.RTU)
                            .arg(p.Dcb.BaudRate)
                            .arg(parityText(p.Dcb.Parity))
                            .arg(p.Timeouts.ReadTotalTimeoutConstant)
                            .arg(p.TryCntRead));
    }
    QDialog::showEvent(e);
}

void LinkTestDialog::setRunningUi(bool on)
{
    m_start->setEnabled(!on);
    m_count->setEnabled(!on);
    m_stop->setEnabled(on);
    if (on)
        m_apply->setEnabled(false);
}

void LinkTestDialog::showCounts()
{
    for (int k = 0; k < kAnswerKinds; ++k)
        m_kindLabels[std::size_t(k)]->setText(QString::number(m_counts[std::size_t(k)]));
}

void LinkTestDialog::start()
{
    if (running())
        return;
    // The settings are kept so that finished can set the suggestion beside the values the test ran
    // with.
    m_props = m_host.portProperties();
    m_counts = {};
    m_report.reset();
    showCounts();
    m_histogram->clear();
    m_latency->setText(QStringLiteral("—"));
    m_suggestion->setText(tr("после проверки"));
    m_progress->setValue(0);
    m_progress->setFormat(QStringLiteral("%p%"));
    setRunningUi(true);
    const int count = m_count->value();
    // The rest waits until the exchange has freed the port, which is at once when the exchange is
    // off.
    m_pause->take([this, count] {
        m_test = std::make_shared<LinkHealthTest>(m_props);
        // These run on the worker thread; postTo moves each update onto the dialog's thread.
        m_test->answered = [this](AnswerKind k, double ms) { postTo(this, [this, k, ms] { answered(k, ms); }); };
        m_test->progress = [this](int done, int total) { postTo(this, [this, done, total] { showProgress(done, total); }); };
        // The job holds its own reference, so the test stays alive while it runs, whatever becomes
        // of m_test.
        auto test = m_test;
        struct Result {
            bool ran = false;
            QString error;
            LinkHealthReport report;
        };
        // The worker fills `result`, and the done callback reads it once the thread has finished.
        auto result = std::make_shared<Result>();
        m_elapsed.start();
        m_worker = runOffThread(
            this, [test, result, count] { result->ran = test->run(count, &result->report, &result->error); },
            [this, result] { finished(result->ran, result->error, result->report); });
    });
}

void LinkTestDialog::answered(AnswerKind k, double ms)
{
    // Every kind is counted, but only good answers go into the histogram.
    ++m_counts[std::size_t(k)];
    showCounts();
    if (k == AnswerKind::Good)
        m_histogram->add(ms);
}

void LinkTestDialog::showProgress(int done, int total)
{
    // Example: 37 of 100 gives 370 on the bar, shown as 37%. A total of zero shows as complete.
    const double part = total > 0 ? double(done) / double(total) : 1.0;
    m_progress->setValue(int(part * 1000));
    const QString left = TimeLeftText(part, m_elapsed.elapsed());
    m_progress->setFormat(left.isEmpty() ? QStringLiteral("%p%") : QStringLiteral("%p%  ") + left);
}

void LinkTestDialog::stop()
{
    if (m_test)
        m_test->cancel();
}

void LinkTestDialog::finished(bool ran, const QString &error, const LinkHealthReport &r)
{
    // The thread deletes itself; only the pointer is dropped here.
    m_worker = nullptr;
    m_test.reset();
    setRunningUi(false);
    m_pause->giveBack();
    // A run that failed shows its error and leaves the report and suggestion as they were.
    if (!ran) {
        m_progress->setFormat(QString());
        Prompter::instance().warning(this, windowTitle(), error);
        return;
    }
    m_report = r;
    // The report's counts replace those summed from answered().
    m_counts = r.counts;
    showCounts();
    AddLog(QStringLiteral("Проверка связи: %1 хороших ответов из %2").arg(r.count(AnswerKind::Good)).arg(r.passes));
    m_latency->setText(tr("Мин %1, медиана %2, 95% %3, макс %4 мс")
                           .arg(r.minMs, 0, 'f', 1)
                           .arg(r.medianMs, 0, 'f', 1)
                           .arg(r.p95Ms, 0, 'f', 1)
                           .arg(r.maxMs, 0, 'f', 1));
    // Without a good answer there is nothing to suggest, and Apply stays disabled.
    if (r.count(AnswerKind::Good) == 0) {
        m_suggestion->setText(tr("Модуль не дал ни одного верного ответа: рекомендовать нечего"));
        return;
    }
    m_suggestion->setText(tr("Ожидание ответа %1 мс, попыток чтения %2 (сейчас %3 мс и %4)")
                              .arg(r.suggestedWaitMs)
                              .arg(r.suggestedRetries)
                              .arg(m_props.Timeouts.ReadTotalTimeoutConstant)
                              .arg(m_props.TryCntRead));
    m_apply->setEnabled(true);
}

void LinkTestDialog::applySuggestion()
{
    // Applies only a report with at least one good answer, as the button's state already requires.
    if (!m_report || m_report->count(AnswerKind::Good) == 0)
        return;
    TPortProperties p = m_host.portProperties();
    p.Timeouts.ReadTotalTimeoutConstant = quint32(m_report->suggestedWaitMs);
    p.TryCntRead = qint16(m_report->suggestedRetries);
    AddLog(QStringLiteral("Проверка связи: в настройки порта ожидание ответа %1 мс, попыток чтения %2")
               .arg(m_report->suggestedWaitMs)
               .arg(m_report->suggestedRetries));
    // The settings are read again from the window, so only the wait and the retry count change.
    m_host.usePortProperties(p);
    m_apply->setEnabled(false);
    m_suggestion->setText(m_suggestion->text() + tr(" — применено"));
}

void LinkTestDialog::reject()
{
    if (m_test)
        m_test->cancel();
    // Once the worker has ended, the queued finished() call is delivered here before the dialog
    // closes, so the line is given back and the buttons reset.
    if (m_worker) {
        m_worker->wait();
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);   // finished() gives the line back
    } else if (m_stop->isEnabled()) {
        m_pause->giveBack();
        setRunningUi(false);
    }
    QDialog::reject();
}
