// wgsim: a WG module on a pseudo-terminal, a serial device or TCP, until SIGINT/SIGTERM.

#include "service/ModuleTypes.h"
#include "service/Version.h"
#include "sim/Module.h"
#include "sim/SimServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <pthread.h>

namespace {

// Prints the message after the program name and returns 2, the exit status main uses for every
// command-line mistake; a transport that fails to start returns 1 instead.
int usageError(const QString &message)
{
    std::fprintf(stderr, "wgsim: %s\n", qPrintable(message));
    return 2;
}

// Reads decimal, or hex after a case-insensitive "0x" prefix, so "0xF7" and "247" both give 247.
// Text that does not parse, or falls outside min..max, returns false and leaves *out unchanged. A
// bare "0x" fails because the empty remainder does not parse.
bool parseNumber(const QString &text, qint64 min, qint64 max, qint64 *out)
{
    bool ok = false;
    const qint64 v = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toLongLong(&ok, 16)
                                                                               : text.toLongLong(&ok, 10);
    if (!ok || v < min || v > max)
        return false;
    *out = v;
    return true;
}

} // namespace

// Every option is checked before the server is built, so any usage error exits with 2 before a
// port is opened. After that, one transport is started, its endpoint is printed, and the loop
// waits for a stop signal.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wgsim"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Simulated WG module answering Modbus RTU. Prints the port to open (or tcp://127.0.0.1:PORT) as its first line."));
    p.addHelpOption();
    const QCommandLineOption version({QStringLiteral("version")}, QStringLiteral("Show the version."));
    p.addOption(version);
    const QCommandLineOption type({QStringLiteral("type")}, QStringLiteral("Module type: WG-43, 43, 5, WG-X.U ..."), QStringLiteral("TYPE"), QStringLiteral("WG-43"));
    const QCommandLineOption address({QStringLiteral("address")}, QStringLiteral("Slave address 1..247 (default 247)."), QStringLiteral("N"), QStringLiteral("247"));
    const QCommandLineOption pty({QStringLiteral("pty")}, QStringLiteral("Answer on a new pseudo-terminal (default)."));
    const QCommandLineOption device({QStringLiteral("device")}, QStringLiteral("Answer on an existing serial device."), QStringLiteral("PATH"));
    const QCommandLineOption tcp({QStringLiteral("tcp")}, QStringLiteral("Answer RTU frames over TCP on 127.0.0.1 (0 = any free port)."), QStringLiteral("PORT"));
    const QCommandLineOption baud({QStringLiteral("baud")}, QStringLiteral("Keep the line timing of this rate (0 = as fast as possible)."), QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption parity({QStringLiteral("parity")}, QStringLiteral("none, even or odd (a parity bit makes 11 bits per character)."), QStringLiteral("P"), QStringLiteral("none"));
    const QCommandLineOption appName({QStringLiteral("app-name")}, QStringLiteral("User Application Name (default none)."), QStringLiteral("TEXT"), QStringLiteral("none"));
    const QCommandLineOption fault({QStringLiteral("fault")}, QStringLiteral("Inject a fault, e.g. silence, short:3, badcrc@0x03, exception:2@0x2B, late:800, badcrc#2, refuse@0x6C.4. Repeatable."), QStringLiteral("FAULT"));
    const QCommandLineOption memTest({QStringLiteral("memory-test-ms")}, QStringLiteral("Duration of the external memory test (default 2500)."), QStringLiteral("MS"), QStringLiteral("2500"));
    const QCommandLineOption config({QStringLiteral("config")}, QStringLiteral("Seed the configuration registers from a .cfg/.dcfg file."), QStringLiteral("FILE"));
    const QCommandLineOption also({QStringLiteral("also")}, QStringLiteral("Another module of TYPE at address N on the same line (TYPE@N, e.g. WG-01@5). Repeatable."), QStringLiteral("TYPE@N"));
    const QCommandLineOption strict({QStringLiteral("strict-line")}, QStringLiteral("On a pseudo-terminal, answer only when the master set the --baud rate and --parity."));
    const QCommandLineOption serial({QStringLiteral("serial")}, QStringLiteral("Start as a module whose serial number S (8 characters) was written: its product code shows it. Give it again after a restart to keep the serial."), QStringLiteral("S"));
    const QCommandLineOption verbose({QStringLiteral("verbose")}, QStringLiteral("Print every frame to stderr."));
    p.addOptions({type, address, pty, device, tcp, baud, parity, appName, fault, memTest, config, also, strict, serial, verbose});
    // Unlike process(), parse() does not exit by itself, so help and version are handled below and
    // the parser's errors go through usageError with status 2.
    if (!p.parse(app.arguments()))
        return usageError(p.errorText());
    if (p.isSet(version)) {
        std::printf("wgsim %s\n", qPrintable(wgversion::text()));
        return 0;
    }
    if (p.isSet(QStringLiteral("help"))) {
        std::fprintf(stdout, "%s", qPrintable(p.helpText()));
        return 0;
    }
    if (!p.positionalArguments().isEmpty())
        return usageError(QStringLiteral("unexpected argument: %1").arg(p.positionalArguments().first()));

    wgsim::SimOptions o;
    // Both an unparsable name and one that parses to Undefined are rejected as unknown.
    const std::optional<ModuleType> own = ParseModuleType(p.value(type));
    if (!own || *own == ModuleType::Undefined)
        return usageError(QStringLiteral("unknown module type: %1").arg(p.value(type)));
    o.moduleType = *own;
    qint64 v = 0;
    if (!parseNumber(p.value(address), 1, 247, &v))
        return usageError(QStringLiteral("bad address: %1").arg(p.value(address)));
    o.address = quint8(v);
    // Zero is accepted and means no line timing. Any rate up to 4000000 is taken as given.
    if (!parseNumber(p.value(baud), 0, 4'000'000, &v))
        return usageError(QStringLiteral("bad baud rate: %1").arg(p.value(baud)));
    o.baud = quint32(v);
    const QString par = p.value(parity).toLower();
    if (par != QLatin1String("none") && par != QLatin1String("even") && par != QLatin1String("odd"))
        return usageError(QStringLiteral("bad parity: %1").arg(p.value(parity)));
    // A parity bit adds one bit, so a character is start + 8 data + parity + stop = 11 bits. The
    // single letter is what a serial device gets set to.
    o.bitsPerChar = par == QLatin1String("none") ? 10 : 11;
    o.parity = par == QLatin1String("none") ? 'N' : par == QLatin1String("even") ? 'E' : 'O';
    o.appName = p.value(appName);
    // Faults keep their command-line order. The first one that fails to parse ends the program.
    for (const QString &text : p.values(fault)) {
        bool ok = false;
        o.faults.append(wgsim::parseFault(text, &ok));
        if (!ok)
            return usageError(QStringLiteral("bad fault: %1").arg(text));
    }
    if (!parseNumber(p.value(memTest), 0, 600000, &v))
        return usageError(QStringLiteral("bad memory test time: %1").arg(p.value(memTest)));
    const int memoryTestMs = int(v);
    o.verbose = p.isSet(verbose);
    o.strictLine = p.isSet(strict);
    // Strict mode compares the master's rate with baud, so it has nothing to compare against when
    // baud is 0.
    if (o.strictLine && !o.baud)
        return usageError(QStringLiteral("--strict-line needs --baud"));
    QList<QPair<ModuleType, quint8>> others;
    for (const QString &text : p.values(also)) {
        // For "WG-01@5", at is 5, so the type is "WG-01" and the address is 5. A missing '@' gives
        // -1 and a leading '@' gives 0; both fail the at > 0 test. An address equal to the first
        // module's is refused.
        const int at = int(text.lastIndexOf(QLatin1Char('@')));
        const std::optional<ModuleType> t = at > 0 ? ParseModuleType(text.left(at)) : std::nullopt;
        if (!t || *t == ModuleType::Undefined || !parseNumber(text.mid(at + 1), 1, 247, &v) || quint8(v) == o.address)
            return usageError(QStringLiteral("bad --also: %1 (TYPE@N, another address)").arg(text));
        others.append({*t, quint8(v)});
    }
    // If none of the three options is set, the pty start below is used.
    if (int(p.isSet(pty)) + int(p.isSet(device)) + int(p.isSet(tcp)) > 1)
        return usageError(QStringLiteral("choose one of --pty, --device, --tcp"));
    qint64 port = 0;
    // Port 0 is passed through, and startTcp picks a free port for it.
    if (p.isSet(tcp) && !parseNumber(p.value(tcp), 0, 65535, &port))
        return usageError(QStringLiteral("bad TCP port: %1").arg(p.value(tcp)));

    // Block the stop signals before the server thread exists, then wait for them here.
    sigset_t stopSignals;
    // Threads inherit the mask, so every thread created later also keeps SIGINT and SIGTERM
    // blocked. That leaves sigtimedwait in this thread as the only receiver.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // With SIGPIPE ignored, writing to a TCP peer that has closed returns an error instead of
    // terminating the process.
    std::signal(SIGPIPE, SIG_IGN);

    wgsim::SimServer server(o);
    // The memory test time, extra modules, configuration and serial number are all applied before
    // any start call, which addModule requires.
    server.module().setMemoryTestMs(memoryTestMs);
    for (const auto &[t, a] : others)
        server.addModule(t, a, o.appName);
    if (p.isSet(config)) {
        QFile f(p.value(config));
        if (!f.open(QIODevice::ReadOnly))
            return usageError(QStringLiteral("%1: %2").arg(f.fileName(), f.errorString()));
        QString why;
        // The file bytes are decoded as Latin-1. On failure, why holds the loader's message,
        // prefixed here by the file name.
        if (!server.module().loadConfig(QString::fromLatin1(f.readAll()), &why))
            return usageError(QStringLiteral("%1: %2").arg(f.fileName(), why));
    }
    if (p.isSet(serial)) {
        const QString sn = p.value(serial);
        // The length is counted in characters after decoding, not in bytes.
        if (sn.size() != 8)
            return usageError(QStringLiteral("bad serial number: %1 (8 characters)").arg(sn));
        server.module().setSerialNumber(sn);
    }
    QString error;
    bool started = false;
    if (p.isSet(device))
        started = server.startDevice(p.value(device), &error);
    else if (p.isSet(tcp))
        started = server.startTcp(quint16(port), &error);
    else
        started = server.startPty(&error);
    if (!started) {
        std::fprintf(stderr, "wgsim: %s\n", qPrintable(error));
        return 1;
    }
    // The endpoint is the first stdout line and is flushed at once. When stdout is a pipe it is
    // fully buffered, so a parent waiting for this line would otherwise stall.
    std::fprintf(stdout, "%s\n", qPrintable(server.endpoint()));
    std::fflush(stdout);
    if (o.verbose)
        std::fprintf(stderr, "wgsim: %s at address %d\n", qPrintable(ModuleInfo(o.moduleType).selectorText), o.address);

    // Until a stop signal, or until the device goes away (checked a few times a second).
    for (;;) {
        // Each pass waits up to 200 ms. sigtimedwait returns the signal number on SIGINT or
        // SIGTERM and -1 on timeout, so the device is polled about five times a second.
        const timespec tick{0, 200 * 1000 * 1000};
        if (sigtimedwait(&stopSignals, nullptr, &tick) > 0)
            break;
        QString reason;
        if (server.lineLost(&reason)) {
            std::fprintf(stderr, "wgsim: %s: the device is gone (%s)\n", qPrintable(server.endpoint()), qPrintable(reason));
            // The server is stopped before returning, so losing the device shuts it down the same
            // way a signal does, but with exit status 1.
            server.stop();
            return 1;
        }
    }
    server.stop();
    return 0;
}
