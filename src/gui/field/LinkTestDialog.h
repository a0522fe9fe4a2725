#pragma once
#include "field/FieldHost.h"
#include "field/LinkHealth.h"

#include <QDialog>
#include <QElapsedTimer>

#include <array>
#include <memory>
#include <optional>

class LatencyHistogram;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QThread;

// "Проверка связи…": status requests to the module with the window's link settings, on a worker
// thread with the exchange paused: answer times as a live histogram, answers by kind, and the
// answer wait and retry count suggested for this line, which one button puts into the settings.
class LinkTestDialog : public QDialog {
    Q_OBJECT
public:
    void reject() override;   // also ends a run in progress and gives the line back
    LinkTestDialog(const FieldHost &host, QWidget *parent = nullptr);
    ~LinkTestDialog() override;

    void start();
    void stop();
    void applySuggestion();
    bool running() const { return m_worker != nullptr; }
    const std::optional<LinkHealthReport> &report() const { return m_report; }
    int count(AnswerKind k) const { return m_counts[std::size_t(k)]; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void answered(AnswerKind k, double ms);
    void showProgress(int done, int total);
    void finished(bool ran, const QString &error, const LinkHealthReport &r);
    void setRunningUi(bool on);
    void showCounts();

    const FieldHost &m_host;
    ExchangePause *m_pause;
    TPortProperties m_props;   // the settings the test runs with
    QLabel *m_link;
    QSpinBox *m_count;
    QPushButton *m_start, *m_stop, *m_apply;
    QProgressBar *m_progress;
    LatencyHistogram *m_histogram;
    std::array<QLabel *, kAnswerKinds> m_kindLabels{};
    QLabel *m_latency, *m_suggestion;
    QThread *m_worker = nullptr;
    std::shared_ptr<LinkHealthTest> m_test;
    std::array<int, kAnswerKinds> m_counts{};
    std::optional<LinkHealthReport> m_report;
    QElapsedTimer m_elapsed;
};

// The answer kind as the dialog names it ("Верные", "Тишина", ...).
QString answerKindText(AnswerKind k);
