// A technician without a mouse: go online, read the configuration, change a page value, write it
// and save it, with key events only (against a simulated module on a pseudo-terminal).
#include "main/TfrmMain.h"

#include "field/FieldTools.h"
#include "field/ModuleSearchDialog.h"

#include "common/FilePrompter.h"
#include "RecordingPrompter.h"
#include "common/Prompter.h"
#include "RecordingPrompter.h"
#include "config/ConfigText.h"
#include "service/Log.h"
#include "service/Paths.h"
#include "service/RegStore.h"
#include "sim/Module.h"
#include "sim/SimServer.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
constexpr int kWait = 20000;
}

class KeyboardSessionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<wgsim::SimServer> m_sim;
    std::unique_ptr<TfrmMain> m_w;
    RecordingPrompter m_prompter;
    RecordingFilePrompter m_files;

    // A key as the keyboard sends it: to the widget that has the focus.
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : m_w.get();
        QTest::keyClick(target, Qt::Key(k), mods);
    }
    void typeText(const QString &text)
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : m_w.get();
        QTest::keyClicks(target, text);
    }
    // Tab until `reached` holds for the focus widget; false when the chain never gets there.
    template <class Pred>
    bool tabUntil(Pred reached, int limit = 200)
    {
        for (int i = 0; i < limit; ++i) {
            if (QWidget *f = QApplication::focusWidget(); f && reached(f))
                return true;
            if (qEnvironmentVariableIsSet("WG_TEST_FOCUS"))
                qDebug() << "focus" << QApplication::focusWidget();
            key(Qt::Key_Tab);
        }
        return false;
    }

private slots:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        regstore::setDirectoryForTests(m_home->path() + QStringLiteral("/settings"));
        const QString data = m_home->path() + QStringLiteral("/data");
        QDir().mkpath(data);
        for (const QString &t : QDir(QStringLiteral(WG_SOURCE_DIR "/templates")).entryList({"*.dcfg"}))
            QFile::copy(QStringLiteral(WG_SOURCE_DIR "/templates/") + t, data + QLatin1Char('/') + t);
        qputenv("WGCONF_HOME", data.toUtf8());
        wgpaths::resetForTests();
        Prompter::install(&m_prompter);
        FilePrompter::install(&m_files);
        LogHub::setFileEnabled(false);
    }
    void cleanup()
    {
        m_w.reset();
        if (m_sim)
            m_sim->stop();
        m_sim.reset();
        Prompter::install(nullptr);
        FilePrompter::install(nullptr);
        regstore::setDirectoryForTests(QString());
    }

    void onlineReadEditWriteSave()
    {
        wgsim::SimOptions o;
        o.moduleType = ModuleType::WG43;
        o.address = 247;
        m_sim = std::make_unique<wgsim::SimServer>(o);
        QString err;
        QVERIFY2(m_sim->startPty(&err), qPrintable(err));
        m_sim->module().setReg(0xC001, 50);   // start delay 500 ms

        m_w = std::make_unique<TfrmMain>();
        m_w->show();
        m_w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_w.get()));

        // The port: Alt + the key of "П" in a Latin layout ("G") reaches the port box as Alt+П does.
        key(Qt::Key_G, Qt::AltModifier);
        auto *port = m_w->findChild<QComboBox *>(QStringLiteral("cbSelectPort"));
        QVERIFY(port->hasFocus());
        key(Qt::Key_A, Qt::ControlModifier);
        typeText(m_sim->endpoint());
        key(Qt::Key_Return);
        QCOMPARE(port->currentText(), m_sim->endpoint());

        // Online (F5), and the configuration from the module (Ctrl+R).
        key(Qt::Key_F5);
        QTRY_VERIFY_WITH_TIMEOUT(m_w->thread().snapshot()->identified, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(m_w->indicatorText() == m_w->thread().snapshot()->deviceId[1], kWait);
        key(Qt::Key_R, Qt::ControlModifier);
        auto reg = [this](quint32 address) -> int {
            for (const TDatawRec &b : m_w->session().ConfigImage)
                if (address >= b.Start && address < b.Start + b.Values.size())
                    return b.Values[address - b.Start];
            return -1;
        };
        QTRY_COMPARE_WITH_TIMEOUT(reg(0xC001), 50, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!m_w->thread().snapshot()->busy, kWait);

        // To the "Конфигурация" tab: Tab to the page tabs, then the arrow key.
        auto *pages = m_w->findChild<QTabWidget *>(QStringLiteral("cxPageControl1"));
        QVERIFY(tabUntil([pages](QWidget *f) { return f == pages->tabBar(); }));
        while (pages->currentWidget()->objectName() != QLatin1String("cxTS_Cfg_System")) {
            const int before = pages->currentIndex();
            key(pages->currentIndex() < pages->indexOf(m_w->findChild<QWidget *>(QStringLiteral("cxTS_Cfg_System")))
                    ? Qt::Key_Right
                    : Qt::Key_Left);
            QVERIFY(pages->currentIndex() != before);
        }
        // The page is built when first opened; it shows once the event loop has turned, as it does
        // between two key presses of a person.
        QTRY_VERIFY(m_w->findChild<QSpinBox *>(QStringLiteral("edCfg_PowerTimeout"))->isVisible());
        // The start delay: typed past its maximum, confirmed with Enter.
        QVERIFY(tabUntil([](QWidget *f) {
            return f->objectName() == QLatin1String("edCfg_PowerTimeout")
                   || (f->parentWidget() && f->parentWidget()->objectName() == QLatin1String("edCfg_PowerTimeout"));
        }));
        key(Qt::Key_A, Qt::ControlModifier);
        typeText(QStringLiteral("3000"));
        key(Qt::Key_Return);
        QCOMPARE(m_w->findChild<QSpinBox *>(QStringLiteral("edCfg_PowerTimeout"))->value(), 2550);

        // Written to the module (Ctrl+Shift+W) ...
        key(Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE_WITH_TIMEOUT(m_sim->module().reg(0xC001), quint16(255), kWait);
        // ... and saved (Ctrl+S); the file dialog is the desktop's own.
        const QString file = m_home->path() + QStringLiteral("/keyboard.cfg");
        m_files.saveAnswers << file;
        key(Qt::Key_S, Qt::ControlModifier);
        TDataw saved;
        QVERIFY(ReadConfigFile(file, saved).ok);
        int stored = -1;
        for (const TDatawRec &b : saved)
            if (0xC001 >= b.Start && 0xC001 < b.Start + b.Values.size())
                stored = b.Values[0xC001 - b.Start];
        QCOMPARE(stored, 255);

        // The menus open from the keyboard in a Latin layout too: Alt+R is "&Контроллер".
        key(Qt::Key_R, Qt::AltModifier);
        auto *ctrl = m_w->findChild<QMenu *>(QStringLiteral("N1"));
        QTRY_VERIFY(ctrl->isVisible());
        key(Qt::Key_Escape);
        for (const RecordingPrompter::Box &b : std::as_const(m_prompter.boxes))
            QVERIFY2(b.kind == QLatin1String("question"), qPrintable(b.text));
    }

    // A label's Cyrillic mnemonic reached with the key at its place in a Latin layout, in the
    // window and in a dialog: the focus goes to the label's field in the window that has the key
    // (the dialog's "&Порт" and the window's share the key G).
    void latinKeysReachLabelledFields()
    {
        m_w = std::make_unique<TfrmMain>();
        m_w->show();
        m_w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
        m_w->findChild<QAction *>(QStringLiteral("actFindModule"))->trigger();
        QWidget *dialog = m_w->fieldTools().searchDialog();
        QVERIFY(dialog && dialog->isVisible());

        struct Case {
            QWidget *window;
            Qt::Key key;
            const char *field;
        };
        const Case cases[] = {
            {m_w.get(), Qt::Key_G, "cbSelectPort"},   // " &Порт "
            {m_w.get(), Qt::Key_F, "edRTU"},          // " &Адрес "
            {dialog, Qt::Key_G, "cbScanPort"},        // "&Порт"
            {dialog, Qt::Key_C, "edScanBauds"},       // "&Скорости"
            {dialog, Qt::Key_F, "edScanAddresses"},   // "&Адреса"
            {dialog, Qt::Key_J, "edScanWait"},        // "&Ожидание ответа"
        };
        for (const Case &c : cases) {
            c.window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(c.window));
            QWidget *field = c.window->findChild<QWidget *>(QString::fromLatin1(c.field));
            QVERIFY2(field, c.field);
            // Start from a field of that window that is not the one asked for.
            const QString start = c.window == dialog ? QStringLiteral("cbScanFirst")
                                : field->objectName() == QLatin1String("edRTU") ? QStringLiteral("cbSelectPort")
                                                                                 : QStringLiteral("edRTU");
            c.window->findChild<QWidget *>(start)->setFocus();
            QTRY_COMPARE(QApplication::focusWidget()->objectName(), start);
            key(c.key, Qt::AltModifier);
            QWidget *focus = QApplication::focusWidget();
            QVERIFY2(focus && (focus == field || field->isAncestorOf(focus)),
                     qPrintable(QStringLiteral("%1: focus on %2").arg(QString::fromLatin1(c.field), focus ? focus->objectName() : QString())));
        }
        // A key with no label on it changes nothing.
        QWidget *before = QApplication::focusWidget();
        key(Qt::Key_Z, Qt::AltModifier);   // "я"
        QCOMPARE(QApplication::focusWidget(), before);
        dialog->close();
    }
};

QTEST_MAIN(KeyboardSessionTest)
#include "KeyboardSessionTest.moc"
