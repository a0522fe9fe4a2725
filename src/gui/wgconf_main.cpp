// wgconf: the window. Options besides an optional configuration file (*.cfg):
//   --simulate TYPE      an in-process simulated module on a pseudo-terminal, selected as the port
#include "main/TfrmMain.h"

#include "main/AppSetup.h"

#include "service/Log.h"
#include "service/ModuleTypes.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>
#include <memory>

#ifdef WGCONF_HAVE_SIM
#include "sim/SimServer.h"
#endif

int main(int argc, char **argv)
{
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Configurator of the WG controllers and I/O modules"));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("simulate"), QStringLiteral("Start a simulated module of TYPE (WG-43, WG-03, ...) on a pseudo-terminal."),
                      QStringLiteral("TYPE")});
    parser.addPositionalArgument(QStringLiteral("file.cfg"), QStringLiteral("Configuration file to open."));
    QCommandLineOption lang(QStringLiteral("lang"), QStringLiteral("Interface language: ru or en (default: the setting, else the system's)."),
                            QStringLiteral("LANG"));
    parser.addOption(lang);
    parser.process(app);
    appsetup::setupApplication(parser.value(lang));

    auto windowOwner = std::make_unique<TfrmMain>();
    TfrmMain &window = *windowOwner;

#ifdef WGCONF_HAVE_SIM
    std::unique_ptr<wgsim::SimServer> sim;
    if (parser.isSet(QStringLiteral("simulate"))) {
        wgsim::SimOptions o;
        const std::optional<ModuleType> type = ParseModuleType(parser.value(QStringLiteral("simulate")));
        if (!type || *type == ModuleType::Undefined) {
            std::fprintf(stderr, "wgconf: --simulate: unknown module type '%s'\n",
                         qPrintable(parser.value(QStringLiteral("simulate"))));
            return 2;
        }
        o.moduleType = *type;
        o.address = window.portProperties().RTU;
        sim = std::make_unique<wgsim::SimServer>(o);
        QString err;
        if (!sim->startPty(&err)) {
            std::fprintf(stderr, "wgconf: cannot start the simulated module: %s\n", qPrintable(err));
            return 1;
        }
        window.selectPort(sim->endpoint());
        AddLog(QStringLiteral("Имитатор модуля %1 на %2").arg(ModuleInfo(o.moduleType).selectorText, sim->endpoint()));
    }
#else
    if (parser.isSet(QStringLiteral("simulate"))) {
        std::fprintf(stderr, "wgconf: built without the simulated module\n");
        return 2;
    }
#endif

    window.show();
    window.FormShow(parser.positionalArguments());

    const int rc = app.exec();
    windowOwner.reset();   // the exchange thread lets go of the port before the simulated module goes
#ifdef WGCONF_HAVE_SIM
    if (sim)
        sim->stop();
#endif
    return rc;
}
