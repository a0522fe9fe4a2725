// Pictures of the diagnostics views and the HEX page for the documentation: with
// WG_SCREENSHOT_DIR set, writes diagnostics-wg43.png, diagnostics-wg03.png, diagnostics-pvx.png and
// hex-wg43.png and hex-wg43-en.png (the English window) there.
#include "common/Prompter.h"
#include "config/ConfigText.h"
#include "diagnostics/DiagnosticsPanel.h"
#include "hex/HexPage.h"
#include "main/AppSetup.h"
#include "session/ConfigSession.h"
#include "service/ModuleTypes.h"

#include <QDir>
#include <QLocale>
#include <QTableView>
#include <QTest>

namespace {

// Builds an online, identified snapshot of the given type. The status vector gets one zero per
// status register the type has, then each pair sets the register at its index.
Snapshot snapshotOf(ModuleType type, std::initializer_list<std::pair<int, quint16>> set)
{
    Snapshot s;
    s.running = s.online = s.identified = s.statusValid = true;
    s.moduleType = type;
    s.status.assign(std::size_t(ModuleInfo(type).statusRegisters), 0);
    for (const auto &[n, v] : set)
        s.status[std::size_t(n)] = v;
    return s;
}

// Grabs the widget at its size hint and writes it under dir. qWait(0) lets pending events run
// first.
bool save(QWidget &w, const QString &dir, const QString &name)
{
    w.resize(w.sizeHint());   // adjustSize would cap a top-level at part of the (small) offscreen screen
    QTest::qWait(0);
    return w.grab().save(QDir(dir).filePath(name));
}

} // namespace

class ViewsScreenshots : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function, so every test skips without the directory. The Russian
    // locale sets the number and date formats seen in the pictures.
    void init()
    {
        if (qEnvironmentVariableIsEmpty("WG_SCREENSHOT_DIR"))
            QSKIP("WG_SCREENSHOT_DIR not set");
        QLocale::setDefault(QLocale(QLocale::Russian));
    }

    void diagnostics()
    {
        const QString dir = qEnvironmentVariable("WG_SCREENSHOT_DIR");
        // One read thread serves all three panels. Each panel lives in its own block and is
        // destroyed before the next is built.
        TReadThread thread;
        {
            DiagnosticsPanel panel(thread);
            panel.show();
            // Running with an application, power-on reset, 23,5 °C, clock 15.03.2026 12:45:30, DI1 on, 1234 pulses.
            panel.showSnapshot(snapshotOf(ModuleType::WG43, {{0, 0x0011}, {1, 0x0001}, {2, 235}, {3, 0x0001}, {4, 1234},
                                              {8, 0x1E32}, {9, 0x0C2D}, {10, 0x0F00}, {11, 0x1A03}}));
            QVERIFY(save(panel, dir, QStringLiteral("diagnostics-wg43.png")));
        }
        {
            DiagnosticsPanel panel(thread);
            panel.show();
            panel.showSnapshot(snapshotOf(ModuleType::WG03, {{0, 0x0011}, {1, 0x0004}, {2, 0x0025}}));
            QVERIFY(save(panel, dir, QStringLiteral("diagnostics-wg03.png")));
        }
        {
            DiagnosticsPanel panel(thread);
            panel.show();
            panel.showSnapshot(snapshotOf(ModuleType::WGXU, {{0, 0x0011}, {2, 0xF001}, {3, 0x0081}, {4, 0x0009}, {24, 32000},
                                              {25, 8000}, {32, 5}, {33, 1}, {8, 0x1E32}, {9, 0x0C2D},
                                              {10, 0x0F00}, {11, 0x1A03}}));
            // Logs the minimum size the PV-X panel asks for, next to its picture.
            qInfo() << "minimum size of the PV-X panel" << panel.minimumSizeHint();
            QVERIFY(save(panel, dir, QStringLiteral("diagnostics-pvx.png")));
        }
    }

    // Two rows make hex run once per language, each row writing its own file.
    void hex_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("file");
        QTest::newRow("ru") << QStringLiteral("ru") << QStringLiteral("hex-wg43.png");
        QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("hex-wg43-en.png");
    }
    void hex()
    {
        QFETCH(QString, language);
        QFETCH(QString, file);
        const QString dir = qEnvironmentVariable("WG_SCREENSHOT_DIR");
        appsetup::installTranslations(language);
        ConfigSession session;
        session.hex.templateSave = nullptr;
        // The grid is filled from the WG-43 template in the source tree. RefreshCfgGrid follows
        // the read so the grid shows what was loaded.
        QVERIFY(ReadConfigFile(QStringLiteral(WG_SOURCE_DIR "/templates/43.dcfg"), session.ConfigImage).ok);
        session.RefreshCfgGrid();
        HexPage page(session);
        page.resize(1100, 560);
        page.show();
        auto *grid = page.findChild<QTableView *>("cxTVCfg");
        // Clicking the value column of the second row focuses a cell, so the page also shows its
        // read-outs.
        const QModelIndex cell = grid->model()->index(1, 3);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        QTest::qWait(0);
        QVERIFY(page.grab().save(QDir(dir).filePath(file)));
        // Russian is installed again, so the next row or test starts from the default language.
        appsetup::installTranslations(QStringLiteral("ru"));
    }
};

QTEST_MAIN(ViewsScreenshots)
#include "ViewsScreenshots.moc"
