// Pictures of the field dialogs for the documentation, against simulated modules: with
// WG_SCREENSHOT_DIR set, writes field-scan.png, field-backups.png, field-diff.png,
// field-diff-marks.png, field-diff-hex.png and field-linktest.png there (scripts/screenshots-field.sh).
#include "FieldWindow.h"

#include "field/LinkTestDialog.h"
#include "field/ModuleSearchDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>

// Drives one FieldWindow fixture through the field dialogs against a simulated WG-43 with two more
// modules behind it, grabbing each dialog once it has settled. cleanup tears the fixture down
// after the test.
class FieldScreenshots : public QObject {
    Q_OBJECT

    static constexpr int kWait = FieldWindow::kWait;
    FieldWindow f;

    // Both child overloads forward to FieldWindow::child: one searches under a given root, the
    // other under the fixture's window.
    template <typename T>
    T *child(QObject *root, const char *name) const
    {
        return FieldWindow::child<T>(root, name);
    }
    template <typename T>
    T *child(const char *name) const
    {
        return f.child<T>(name);
    }

private slots:
    void fieldDialogs()
    {
        if (!qEnvironmentVariableIsSet("WG_SCREENSHOT_DIR"))
            QSKIP("WG_SCREENSHOT_DIR not set");
        f.setUp();
        const QDir dir(qEnvironmentVariable("WG_SCREENSHOT_DIR"));
        // Three rounds of event processing let posted layout events run before the grab. A failed
        // save fails the test.
        auto shoot = [&](QWidget *w, const char *file) {
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            QVERIFY(w->grab().save(dir.filePath(QString::fromLatin1(file))));
        };
        // Addresses 247, 5 and 12 all fall in the scan range 1-16,247 set below, so the scan finds
        // all three modules.
        f.makeSim(ModuleType::WG43, 247);
        f.sim->addModule(ModuleType::WG01, 5, QStringLiteral("Насосная 2"));
        f.sim->addModule(ModuleType::WG41, 12);
        QVERIFY(f.runSim());
        f.newWindow();
        f.window->resize(1100, 760);

        child<QAction>("actFindModule")->trigger();
        auto *scan = f.window->fieldTools().searchDialog();
        child<QLineEdit>(scan, "edScanBauds")->setText(QStringLiteral("115200"));
        child<QCheckBox>(scan, "cbScanParityEven")->setChecked(false);
        child<QLineEdit>(scan, "edScanAddresses")->setText(QStringLiteral("1-16,247"));
        scan->start();
        // Waits until the scan has ended and the start button is enabled again before taking the
        // picture.
        QTRY_VERIFY_WITH_TIMEOUT(!scan->running() && child<QPushButton>(scan, "btnScanStart")->isEnabled(), kWait);
        shoot(scan, "field-scan.png");
        scan->reject();

        QVERIFY(f.goOnline());
        f.takeBackup();
        // Changing a register between the two backups means they are taken from different module
        // contents.
        f.sim->module().setReg(0xC001, 0x0001);
        f.takeBackup();
        child<QAction>("actBackups")->trigger();
        auto *backups = f.window->fieldTools().backupsDialog();
        shoot(backups, "field-backups.png");
        backups->reject();

        QVERIFY(f.readFromModule());
        child<QTabWidget>("cxPageControl1")->setCurrentWidget(child<QWidget>("cxTS_Cfg_System"));
        child<QTabWidget>("cxPageControl2")->setCurrentWidget(child<QWidget>("TS_System"));
        auto *edit = child<QSpinBox>("edCfg_ZEBUS_tnp");
        // Raising the value by 100 and pressing Return commits a change, so the comparison with
        // the module has a difference to show.
        edit->setValue(edit->value() + 100);
        QTest::keyClick(edit, Qt::Key_Return);
        // The spy is attached before the trigger so the diffShown emission cannot be missed.
        QSignalSpy shown(&f.window->fieldTools(), &FieldTools::diffShown);
        child<QAction>("actCompareWithModule")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, kWait);
        shoot(f.window->fieldTools().diffDialog(), "field-diff.png");
        shoot(f.window.get(), "field-diff-marks.png");
        // A register no page shows, marked in the HEX grid (gone to from the list).
        for (const DiffEntry &e : f.window->fieldTools().diffDialog()->entries())
            if (e.page.isEmpty()) {
                // Emitting reveal for the first entry no page shows moves the window to that
                // register. The break keeps it to one such picture.
                emit f.window->fieldTools().diffDialog()->reveal(e);
                shoot(f.window.get(), "field-diff-hex.png");
                break;
            }
        f.window->fieldTools().diffDialog()->reject();

        child<QAction>("ActRefreshEnable")->setChecked(false);
        // The refresh is switched off and the exchange thread awaited, so no status poll spends
        // the first-N budgets meant for the link test.
        QTRY_VERIFY_WITH_TIMEOUT(!f.window->thread().isRunning(), kWait);   // no status poll takes the faults
        bool ok = false;
        // The texts ask for the first three 0x03 requests to go unanswered, twenty to come 12 ms
        // late and six to carry a bad CRC, so the link test report shows a mix of outcomes.
        f.sim->setFaults({wgsim::parseFault(QStringLiteral("silence@0x03#3"), &ok), wgsim::parseFault(QStringLiteral("late:12@0x03#20"), &ok),
                          wgsim::parseFault(QStringLiteral("badcrc@0x03#6"), &ok)});
        TPortProperties p = f.window->portProperties();
        // A 100 ms read timeout keeps the silent requests from slowing the 200-request run.
        p.Timeouts.ReadTotalTimeoutConstant = 100;
        f.window->fieldTools().host().usePortProperties(p);
        child<QAction>("actLinkTest")->trigger();
        auto *link = f.window->fieldTools().linkTestDialog();
        child<QSpinBox>(link, "edLinkCount")->setValue(200);
        link->start();
        // The report has a value only after the run ends.
        QTRY_VERIFY_WITH_TIMEOUT(link->report().has_value(), kWait);
        shoot(link, "field-linktest.png");
        link->reject();
    }
    void cleanup() { f.tearDown(); }
};

QTEST_MAIN(FieldScreenshots)
#include "FieldScreenshots.moc"
