#pragma once
// The main window against simulated modules on a pseudo-terminal, in a home of its own, for the
// field dialogs' tests and pictures.
#include "main/TfrmMain.h"

#include "RecordingPrompter.h"
#include "common/FilePrompter.h"
#include "config/Templates.h"
#include "field/FieldTools.h"
#include "service/Paths.h"
#include "service/RegStore.h"
#include "sim/Module.h"
#include "sim/SimServer.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class FieldWindow {
public:
    static constexpr int kWait = 30000;

    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<wgsim::SimServer> sim;
    std::unique_ptr<TfrmMain> window;
    RecordingPrompter prompter;
    RecordingFilePrompter files;

    // A fresh home: settings, data directory with the templates, the recording prompters.
    void setUp()
    {
        home = std::make_unique<QTemporaryDir>();
        regstore::setDirectoryForTests(home->path() + QStringLiteral("/settings"));
        const QString data = home->path() + QStringLiteral("/data");
        QDir().mkpath(data);
        for (const QString &t : QDir(QStringLiteral(WG_SOURCE_DIR "/templates")).entryList({"*.dcfg"}))
            QFile::copy(QStringLiteral(WG_SOURCE_DIR "/templates/") + t, data + QLatin1Char('/') + t);
        qputenv("WGCONF_HOME", data.toUtf8());
        wgpaths::resetForTests();
        prompter.boxes.clear();
        prompter.answers.clear();
        Prompter::install(&prompter);
        files = RecordingFilePrompter();
        FilePrompter::install(&files);
    }

    void tearDown()
    {
        window.reset();
        if (sim)
            sim->stop();
        sim.reset();
        Prompter::install(nullptr);
        FilePrompter::install(nullptr);
        regstore::setDirectoryForTests(QString());
    }

    template <typename T>
    static T *child(QObject *root, const char *name)
    {
        T *w = root->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    template <typename T>
    T *child(const char *name) const
    {
        return child<T>(window.get(), name);
    }

    // The simulated module (more may be added to its line before runSim).
    void makeSim(ModuleType type, quint8 address = 247)
    {
        wgsim::SimOptions o;
        o.moduleType = type;
        o.address = address;
        o.verbose = qEnvironmentVariableIsSet("WG_SIM_VERBOSE");
        sim = std::make_unique<wgsim::SimServer>(o);
    }
    bool runSim()
    {
        QString err;
        if (sim->startPty(&err))
            return true;
        qWarning("%s", qPrintable(err));
        return false;
    }

    void newWindow()
    {
        window = std::make_unique<TfrmMain>();
        window->show();
        window->selectPort(sim->endpoint());
    }

    bool goOnline()
    {
        child<QAction>("ActRefreshEnable")->setChecked(true);
        return QTest::qWaitFor([this] { return window->thread().snapshot()->identified; }, kWait)
               && QTest::qWaitFor([this] { return window->indicatorText() == window->thread().snapshot()->deviceId[1]; },
                                  kWait);
    }

    // The module's configuration as the window would read it, written as a backup an hour old.
    QString takeBackup()
    {
        const auto snap = window->thread().snapshot();
        TDataw ranges;
        ReadDefCon(snap->moduleType, ModuleInfo(snap->moduleType).selectorText, snap->deviceId[6], ranges);
        std::shared_ptr<const TDataw> image;
        bool done = false;
        window->fieldTools().readModule(ranges, [&](std::shared_ptr<const TDataw> i) {
            image = i;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, kWait) || !image)
            return {};
        QString error;
        return WriteBackup(*image, snap->deviceId[1], QDateTime::currentDateTime().addSecs(-3600), &error);
    }

    // Waits until the window has taken the configuration read from the module.
    bool readFromModule()
    {
        bool read = false;
        QObject after;   // queued after the window's own handler
        QObject::connect(&window->thread().events(), &ExchangeEvents::requestFinished, &after,
                         [&](const RequestOutcome &o) { read = read || o.kind == RequestKind::ReadConfig; }, Qt::QueuedConnection);
        child<QAction>("actReadCfg_FromCtrl")->trigger();
        return QTest::qWaitFor([&] { return read; }, kWait);
    }
};
