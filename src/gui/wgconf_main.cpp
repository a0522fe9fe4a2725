// wgconf: the window. Options besides an optional configuration file (*.cfg):
//   --simulate TYPE      an in-process simulated module on a pseudo-terminal, selected as the port
//   --lang ru|en         the interface language
#include "main/TfrmMain.h"

#include "main/AppSetup.h"

#include "service/Log.h"
#include "service/ModuleTypes.h"
#include "service/Version.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>
#include <memory>

#ifdef WGCONF_HAVE_SIM
#include "sim/SimServer.h"
#endif

namespace {
// Printed verbatim by earlyAnswer, so the option list here has to be kept in step by hand with the
// options main registers on the parser.
const char kHelp[] =
    "Usage: wgconf [options] [file.cfg]\n"
    "The configurator of the WG controllers and I/O modules (Modbus RTU): the window.\n"
    "\n"
    "Options:\n"
    "  --simulate TYPE  start a simulated module of TYPE (WG-43, WG-03, ...) on a pseudo-terminal,\n"
    "                   chosen as the port for this run only (it is not saved)\n"
    "  --lang ru|en     the interface language (default: the setting, else the system's)\n"
    "  -h, --help       show this help\n"
    "  --version        show the version\n"
    "  Qt's own options (-platform, -style, ...) are taken as well.\n"
    "\n"
    "Arguments:\n"
    "  file.cfg         configuration file to open\n"
    "\n"
    "An unknown option or a missing value exits with 2.\n"
    "wgconf-cli(1) is the same engine on the command line.\n";

// --help and --version answer before the window system is touched, so they work without a display.
int earlyAnswer(int argc, char **argv)
{
    // Scans argv from index 1, and the first match wins: "wgconf --version -h" prints only the
    // version. A "--" ends the scan, so a file named "--help" after it is left to the parser as an
    // argument.
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--")
            break;
        if (a == "-h" || a == "--help" || a == "-help") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (a == "--version") {
            std::printf("wgconf %s\n", qPrintable(wgversion::text()));
            return 0;
        }
    }
    // A negative result tells main to go on; zero or more is the exit code to return at once.
    return -1;
}

// Qt's own options (taken by QApplication), so that the options are checked before the window
// system is touched: a bad option is refused with exit 2 even without a display.
void addQtOptions(QCommandLineParser &parser)
{
    // Registered only so that parse() does not reject Qt's own options as unknown. They are hidden
    // from the help, and their values are never read here.
    const char *const withValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger",
                                     "qwindowgeometry", "qwindowicon", "qwindowtitle", "geometry", "title", "display",
                                     "name", "style", "stylesheet", "session", "dialogs", "visual", "fontengine"};
    const char *const flags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
    for (const char *name : withValue) {
        QCommandLineOption o(QString::fromLatin1(name), {}, QStringLiteral("VALUE"));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }
    for (const char *name : flags) {
        QCommandLineOption o(QString::fromLatin1(name));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }
}
} // namespace

int main(int argc, char **argv)
{
    if (const int rc = earlyAnswer(argc, argv); rc >= 0)
        return rc;

    QCommandLineParser parser;
    // Qt's options are single-dash long names (-platform, -style); ours take one or two dashes.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption({QStringLiteral("simulate"), QStringLiteral("Start a simulated module of TYPE (WG-43, WG-03, ...) on a pseudo-terminal."),
                      QStringLiteral("TYPE")});
    parser.addPositionalArgument(QStringLiteral("file.cfg"), QStringLiteral("Configuration file to open."));
    QCommandLineOption lang(QStringLiteral("lang"), QStringLiteral("Interface language: ru or en (default: the setting, else the system's)."),
                            QStringLiteral("LANG"));
    parser.addOption(lang);
    addQtOptions(parser);
    // The parser gets a decoded copy of argv. argv itself stays intact for QApplication, which
    // takes Qt's options from it.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Parsing runs before QApplication exists, so an unknown option or a missing value exits with
    // 2 even where no display is available.
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "wgconf: %s\nTry 'wgconf --help'.\n", qPrintable(parser.errorText()));
        return 2;
    }

    QApplication app(argc, argv);
    appsetup::setupApplication(parser.value(lang));

    // The window is held by a unique_ptr rather than on the stack, so it can be destroyed
    // explicitly after exec() and before the simulated module is stopped.
    auto windowOwner = std::make_unique<TfrmMain>();
    TfrmMain &window = *windowOwner;

#ifdef WGCONF_HAVE_SIM
    std::unique_ptr<wgsim::SimServer> sim;
    if (parser.isSet(QStringLiteral("simulate"))) {
        wgsim::SimOptions o;
        // A name that does not parse, or that parses to Undefined, is refused with exit 2 before
        // any pseudo-terminal is created.
        const std::optional<ModuleType> type = ParseModuleType(parser.value(QStringLiteral("simulate")));
        if (!type || *type == ModuleType::Undefined) {
            std::fprintf(stderr, "wgconf: --simulate: unknown module type '%s'\n",
                         qPrintable(parser.value(QStringLiteral("simulate"))));
            return 2;
        }
        o.moduleType = *type;
        // The simulated module takes the RTU address the window's port settings already hold, so
        // the window reaches it without any change of address.
        o.address = window.portProperties().RTU;
        sim = std::make_unique<wgsim::SimServer>(o);
        QString err;
        // Failing to start the pseudo-terminal exits with 1, which keeps it apart from the usage
        // errors that exit with 2.
        if (!sim->startPty(&err)) {
            std::fprintf(stderr, "wgconf: cannot start the simulated module: %s\n", qPrintable(err));
            return 1;
        }
        // The endpoint becomes the port for this run only, as the help text says; the saved port
        // setting is not replaced.
        window.selectTemporaryPort(sim->endpoint());
        AddLog(QStringLiteral("Имитатор модуля %1 на %2").arg(ModuleInfo(o.moduleType).selectorText, sim->endpoint()));
    }
#else
    // Without the simulator, --simulate is still a known option here, so it passes parse() and is
    // refused at this point with exit 2.
    if (parser.isSet(QStringLiteral("simulate"))) {
        std::fprintf(stderr, "wgconf: built without the simulated module\n");
        return 2;
    }
#endif

    window.show();
    // Shown first, then handed the positional arguments, which hold the configuration file if one
    // was given.
    window.FormShow(parser.positionalArguments());

    const int rc = app.exec();
    windowOwner.reset();   // the exchange thread lets go of the port before the simulated module goes
#ifdef WGCONF_HAVE_SIM
    // Reached only after the window is gone, so the port is released before the pseudo-terminal is
    // closed.
    if (sim)
        sim->stop();
#endif
    return rc;
}
