// The operator's screen drives a production job against a simulated module on a pseudo-terminal:
// the verdict with the serial, the day's counts and the last units, read from the same store.
// With WG_SCREENSHOT_DIR set, writes production.png there (docs/ holds the README's copy).
#include "exchange/TReadThread.h"
#include "production/ProductionPanel.h"
#include "sim/Module.h"
#include "sim/SimServer.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

// Writes a one-line configuration and a job file into a temporary directory, starts a simulated
// WG-43 module at address 247 on a pseudo-terminal, and opens a read thread on that port. The
// panel is given the job path and started by its button; the test then waits on the verdict label,
// the counts label and the units table. Erasing the simulated module's serial makes it a new unit,
// which must get the next serial in the range. Stop must leave the panel not running before the
// thread is stopped.
class ProductionPanelTest : public QObject {
    Q_OBJECT
private slots:
    void runsUnitsAndShowsTheVerdictAndCounts();
};

void ProductionPanelTest::runsUnitsAndShowsTheVerdictAndCounts()
{
    QTemporaryDir dir;
    QFile cfg(dir.path() + "/plant.cfg");
    QVERIFY(cfg.open(QIODevice::WriteOnly));
    cfg.write("C001: 000A, 0064\r\n");
    cfg.close();
    QFile job(dir.path() + "/job.json");
    QVERIFY(job.open(QIODevice::WriteOnly));
    // The range 7000..7009 holds ten serials, so after the first unit the counts line reports 9
    // left; the verdict pads the serial to eight digits, 00007000.
    job.write(R"({"type": "WG-43", "config": "plant.cfg", "serial_range": [7000, 7009], "database": "prod.sqlite", "bench": "bench-7"})");
    job.close();

    wgsim::SimOptions o;
    o.moduleType = ModuleType::WG43;
    o.address = 247;
    wgsim::SimServer sim(o);
    QString why;
    QVERIFY2(sim.startPty(&why), qPrintable(why));
    TPortProperties settings;
    settings.ComPort = sim.endpoint();
    // Must match the simulator's address 247, or no request reaches it.
    settings.RTU = 247;
    settings.Timeouts.ReadTotalTimeoutConstant = 300;
    TReadThread thread;
    QVERIFY(thread.startAndWait(settings));

    ProductionPanel panel(thread);
    panel.resize(720, 480);
    panel.show();
    auto *verdict = panel.findChild<QLabel *>("lblProductionVerdict");
    auto *counts = panel.findChild<QLabel *>("lblProductionCounts");
    auto *last = panel.findChild<QTableWidget *>("tblProductionUnits");
    panel.findChild<QLineEdit *>("edProductionJob")->setText(dir.path() + "/job.json");
    QTest::mouseClick(panel.findChild<QPushButton *>("btnProductionStart"), Qt::LeftButton);
    // The generous timeout covers a whole job over the serial link.
    QTRY_COMPARE_WITH_TIMEOUT(verdict->text(), QStringLiteral("ГОДЕН 00007000"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(counts->text().contains(QStringLiteral("годных 1, брак 0; осталось номеров в диапазоне: 9")), 10000);
    QCOMPARE(last->rowCount(), 1);
    QCOMPARE(last->item(0, 0)->text(), QStringLiteral("00007000"));
    QCOMPARE(last->item(0, 1)->text(), QStringLiteral("ГОДЕН"));
    QVERIFY(panel.findChild<QListWidget *>("lstProductionSteps")->count() >= 4);

    // The next module on the bench: a second unit with the next serial.
    sim.module().eraseSerialNumber();
    // With its serial gone the module is run again, taking 7001.
    QTRY_COMPARE_WITH_TIMEOUT(verdict->text(), QStringLiteral("ГОДЕН 00007001"), 20000);
    if (qEnvironmentVariableIsSet("WG_SCREENSHOT_DIR"))
        panel.grab().save(qEnvironmentVariable("WG_SCREENSHOT_DIR") + "/production.png");

    QTest::mouseClick(panel.findChild<QPushButton *>("btnProductionStop"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!panel.running(), 10000);
    QCOMPARE(panel.findChild<QLabel *>("lblProductionStatus")->text(), QStringLiteral("Задание остановлено"));
    // Stopped only once the panel is no longer running, so no job step still uses the thread.
    thread.Stop();
}

QTEST_MAIN(ProductionPanelTest)
#include "ProductionPanelTest.moc"
