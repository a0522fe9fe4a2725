// A configuration file of 200 000 one-register blocks: the window opening it (FormShow until the
// window has painted the result) against `wgconf-cli show-config` reading the same file, as a
// ratio (target <= 3). Runs on the offscreen platform.
#include "main/TfrmMain.h"

#include "common/Prompter.h"
#include "RecordingPrompter.h"
#include "service/Log.h"
#include "service/RegStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {
constexpr int kBlocks = 200000;

QString writeFile(const QString &dir)
{
    QByteArray text;
    text.reserve(kBlocks * 12);
    for (int i = 0; i < kBlocks; ++i)
        text += QByteArray::number((i * 2) % 0x10000, 16).rightJustified(4, '0').toUpper() + ": "
                + QByteArray::number(i % 0x10000, 16).rightJustified(4, '0').toUpper() + "\r\n";
    const QString path = dir + QStringLiteral("/many.cfg");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(text);
    return path;
}

double cliMs(const QString &file)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(QStringLiteral(WG_BIN_DIR "/wgconf-cli"), {QStringLiteral("show-config"), file, QStringLiteral("--type"), QStringLiteral("WG-43")});
    if (!p.waitForFinished(600000))
        return -1;
    p.readAllStandardOutput();
    return double(t.nsecsElapsed()) / 1e6;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("WGCONF_HOME", (dir.path() + QStringLiteral("/data")).toUtf8());
    regstore::setDirectoryForTests(dir.path() + QStringLiteral("/settings"));
    LogHub::setFileEnabled(false);
    RecordingPrompter boxes;
    Prompter::install(&boxes);
    const QString file = writeFile(dir.path());
    if (file.isEmpty())
        return 1;

    const double cli = cliMs(file);
    // With no type chosen, and with WG-43 chosen (its pages refresh from the loaded image too).
    for (const qint64 module : {qint64(-1), qint64(5)}) {
        WriteToReg(kRegKey, QStringLiteral("Module"), module);
        TfrmMain w;
        w.show();
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        w.FormShow({file});
        w.repaint();
        QApplication::processEvents();
        const double window = double(t.nsecsElapsed()) / 1e6;
        std::printf("window (%s) opens %d one-register blocks: %.0f ms; show-config: %.0f ms; ratio %.2f (target <= 3)\n",
                    module < 0 ? "no type" : "WG-43", kBlocks, window, cli, cli > 0 ? window / cli : -1.0);
    }
    if (!boxes.boxes.isEmpty())
        std::printf("box: %s\n", qPrintable(boxes.boxes.first().text));
    return 0;
}
