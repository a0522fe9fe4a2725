#pragma once
#include "exchange/TReadThread.h"
#include "service/ModuleTypes.h"
#include "service/PortProperties.h"

#include <QCommandLineParser>
#include <QString>
#include <QTextStream>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#ifdef WGCONF_WITH_SIMULATOR
namespace wgsim {
class SimServer;
}
#endif

// One link for one command: the saved link settings overridden by the options, an optional
// in-process simulated module (--simulate), and a running exchange thread whose UI effects
// (warning boxes, messages, the status-bar text) are printed.
class CliSession {
public:
    // nullptr on failure; *exitCode is kExitUsage for a bad option, kExitFailed when the port did not open.
    static std::unique_ptr<CliSession> open(const QCommandLineParser &parser, QString *why, int *exitCode);
    ~CliSession();

    TReadThread &thread() { return *m_thread; }
    const TPortProperties &properties() const { return m_props; }
#ifdef WGCONF_WITH_SIMULATOR
    wgsim::SimServer *simulator() { return m_sim.get(); }
#endif

    // Runs exchange passes until one has completed (identification + status); returns the snapshot.
    std::shared_ptr<const Snapshot> firstPass();
    // Waits up to kOnlinePasses passes until `condition` holds; returns the last snapshot.
    std::shared_ptr<const Snapshot> waitFor(const std::function<bool(const Snapshot &)> &condition);
    static constexpr int kOnlinePasses = 3;
    // Waits (a few passes at most) for the module and reports "the module does not answer" when it stays offline.
    bool requireOnline(QTextStream &err);
    // Posts nothing itself: waits for request `id` (printing its progress while it runs when asked); true when Ok.
    enum class Progress { Hidden, Shown };
    bool waitRequest(RequestId id, QTextStream &err, Progress progress);
    // A generous bound for one pass with the current settings (for waits).
    int passBudgetMs() const;
    // Message boxes of the exchange go to stderr unless a command prints their text itself.
    void setPrintInfoBoxes(bool on) { m_printInfo.store(on); }

private:
    CliSession() = default;
    void stopLoop();   // stops the loop between passes, never in the middle of a request
    TPortProperties m_props;
#ifdef WGCONF_WITH_SIMULATOR
    std::unique_ptr<wgsim::SimServer> m_sim;
#endif
    std::unique_ptr<TReadThread> m_thread;
    std::atomic<bool> m_printInfo{true};
};

// Parses the link options into p (after the saved settings were read); false + message on a bad value.
bool applyLinkOptions(const QCommandLineParser &parser, TPortProperties &p, QString *why);

// No port given and none saved: the first serial port present; false + message when there is none.
bool resolveDefaultPort(TPortProperties &p, QString *why);

// --type of the file commands: a template base name first ("01" is WG-01, not the type with
// index 1), then every form ParseModuleType takes.
std::optional<ModuleType> parseTypeOption(const QString &text);
