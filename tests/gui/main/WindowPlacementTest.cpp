// Where the main window opens, on a screen like 1920 × 1080 at 150 % (1280 × 720 logical).
#include "main/TfrmMain.h"

#include "common/Prompter.h"
#include "RecordingPrompter.h"
#include "service/Log.h"
#include "service/Paths.h"
#include "service/RegStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <memory>

class WindowPlacementTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    RecordingPrompter m_prompter;

    QRect available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

private slots:
    void init()
    {
        // Each test gets a fresh temporary folder, so the settings store starts empty and no
        // placement saved by an earlier test is read back.
        m_home = std::make_unique<QTemporaryDir>();
        regstore::setDirectoryForTests(m_home->path() + QStringLiteral("/settings"));
        qputenv("WGCONF_HOME", (m_home->path() + QStringLiteral("/data")).toUtf8());
        wgpaths::resetForTests();
        Prompter::install(&m_prompter);
    }
    void cleanup()
    {
        Prompter::install(nullptr);
        regstore::setDirectoryForTests(QString());
    }

    void firstStartFitsTheScreen()
    {
        // Confirms that the screen file written in main took effect; every later check depends on
        // this 1280 × 720 work area.
        QCOMPARE(available().size(), QSize(1280, 720));
        TfrmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // frameGeometry includes the window frame, so the title bar must fit as well as the client
        // area; on failure the message prints position and size.
        QVERIFY2(available().contains(w.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(w.x()).arg(w.y()).arg(w.width()).arg(w.height())));
        QVERIFY(w.width() >= 800 && w.height() >= 600);
        // Menu, tool bar and status bar are on the screen.
        for (QWidget *part : {static_cast<QWidget *>(w.menuBar()), static_cast<QWidget *>(w.findChild<QToolBar *>()),
                              static_cast<QWidget *>(w.statusBar())})
            QVERIFY(available().contains(QRect(part->mapToGlobal(QPoint()), part->size())));
    }

    void lastSizeAndPlaceComeBackWhenTheyFit()
    {
        {
            TfrmMain w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            // Closing saves this geometry to the store, and the inner scope destroys the window
            // before the next one is built.
            w.setGeometry(40, 60, 900, 600);
            w.close();
        }
        {
            TfrmMain w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            // The second window reads the placement saved at the first window's close and gets it
            // back unchanged.
            QCOMPARE(w.geometry(), QRect(40, 60, 900, 600));
            // Saved from a larger screen: it does not fit here, so the first-start rule applies.
            w.setGeometry(600, 400, 1200, 700);
            w.close();
        }
        TfrmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The saved 1200 × 700 at 600,400 would reach past 1280 × 720, so the window must be
        // placed again to fit.
        QVERIFY(available().contains(w.frameGeometry()));
    }
};

// A custom main is needed because QT_QPA_PLATFORM has to be set before QApplication is
// constructed; dir lives until main returns, so the screen file exists for the whole run.
int main(int argc, char **argv)
{
    // One screen of 1280 × 720: 1920 × 1080 at 150 %.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly))
        return 2;
    f.write(R"({"screens": [{"name": "s150", "x": 0, "y": 0, "width": 1280, "height": 720, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    f.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
    LogHub::setFileEnabled(false);
    QApplication app(argc, argv);
    WindowPlacementTest t;
    // qExec returns the number of failed tests, which becomes the exit status.
    return QTest::qExec(&t, argc, argv);
}

#include "WindowPlacementTest.moc"
