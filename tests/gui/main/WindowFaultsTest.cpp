// The window with hostile settings and files: failures show, nothing is lost, nothing hangs.
#include "main/TfrmMain.h"

#include "common/FilePrompter.h"
#include "common/Prompter.h"
#include "RecordingPrompter.h"
#include "config/Templates.h"
#include "main/AppSetup.h"
#include "service/Log.h"
#include "service/Paths.h"
#include "service/RegStore.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <memory>

class WindowFaultsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<TfrmMain> m_w;
    RecordingPrompter m_prompter;
    RecordingFilePrompter m_files;
    QStringList m_log;
    QString m_startDir;

    template <typename T>
    T *child(const char *name) const
    {
        T *w = m_w->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    void newWindow()
    {
        m_w = std::make_unique<TfrmMain>();
        m_w->show();
    }
    QString dataDir() const { return m_home->path() + QStringLiteral("/data"); }
    QString writeFile(const QString &name, const QByteArray &bytes) const
    {
        const QString path = m_home->path() + QLatin1Char('/') + name;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        f.write(bytes);
        return path;
    }
    QString lastBoxText() const { return m_prompter.boxes.isEmpty() ? QString() : m_prompter.boxes.last().text; }

private slots:
    void initTestCase()
    {
        connect(&LogHub::instance(), &LogHub::screenLine, this, [this](const QString &l) { m_log << l; },
                Qt::DirectConnection);
        m_startDir = QDir::currentPath();
    }

    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        regstore::setDirectoryForTests(m_home->path() + QStringLiteral("/settings"));
        QDir().mkpath(dataDir());
        for (const QString &t : QDir(QStringLiteral(WG_SOURCE_DIR "/templates")).entryList({"*.dcfg"}))
            QFile::copy(QStringLiteral(WG_SOURCE_DIR "/templates/") + t, dataDir() + QLatin1Char('/') + t);
        qputenv("WGCONF_HOME", dataDir().toUtf8());
        wgpaths::resetForTests();
        m_prompter.boxes.clear();
        Prompter::install(&m_prompter);
        m_files = RecordingFilePrompter();
        FilePrompter::install(&m_files);
        m_log.clear();
    }

    void cleanup()
    {
        m_w.reset();
        QDir::setCurrent(m_startDir);
        Prompter::install(nullptr);
        FilePrompter::install(nullptr);
        regstore::setDirectoryForTests(QString());
    }

    // A settings folder that cannot be made (a file stands where it should be): closing says so.
    void settingsThatCannotBeSavedAreReported()
    {
        writeFile(QStringLiteral("blocker"), "not a folder");
        regstore::setDirectoryForTests(m_home->path() + QStringLiteral("/blocker/settings"));
        newWindow();
        m_prompter.boxes.clear();
        m_log.clear();
        m_w->close();
        QCOMPARE(m_prompter.boxes.size(), 1);
        QCOMPARE(m_prompter.boxes[0].text, QStringLiteral("Не удалось сохранить настройки порта"));
        QVERIFY(m_log.filter(QStringLiteral("Не удалось сохранить настройки порта")).size() == 1);
        QVERIFY(!m_log.filter(QStringLiteral("WritePortToReg")).isEmpty());

        // A store that can be written: no box.
        regstore::setDirectoryForTests(m_home->path() + QStringLiteral("/settings"));
        newWindow();
        m_prompter.boxes.clear();
        m_w->close();
        QVERIFY(m_prompter.boxes.isEmpty());
    }

    // A start with no type chosen never writes an empty template over the shipped one.
    void noEmptyTemplateOverTheShippedOne()
    {
        const QString undefined = dataDir() + QLatin1Char('/') + TemplateFileName(ModuleType::Undefined, QString());
        QFile f(undefined);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray shipped = f.readAll();
        f.close();
        QVERIFY(!shipped.isEmpty());
        newWindow();
        QCOMPARE(child<QComboBox>("edDeviceID")->currentIndex(), -1);
        m_w->close();
        newWindow();
        m_w->close();
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), shipped);
    }

    // "wgconf plant.cfg": a relative path is the shell's, from the current directory.
    void commandLinePathFromTheCurrentDirectory()
    {
        writeFile(QStringLiteral("plant.cfg"), "C060: 0001, 0002\r\n");
        QDir::setCurrent(m_home->path());
        newWindow();
        m_w->FormShow({QStringLiteral("plant.cfg")});
        QVERIFY(m_prompter.boxes.isEmpty());
        QCOMPARE(m_w->session().ConfigImage.size(), std::size_t(1));
        QCOMPARE(child<QLabel>("dxStatusBarPanel2")->text(), QStringLiteral("Файл конфигурации: plant.cfg"));

        // A file that is not there: the reason, in the interface's words, and the image kept.
        m_w->FormShow({QStringLiteral("missing.cfg")});
        QCOMPARE(m_prompter.boxes.size(), 1);
        QCOMPARE(m_prompter.boxes[0].kind, QStringLiteral("error"));
        QVERIFY2(lastBoxText().startsWith(QStringLiteral("Файл не найден: ")), qPrintable(lastBoxText()));
        QVERIFY(lastBoxText().endsWith(QStringLiteral("/missing.cfg")));
        QCOMPARE(m_w->session().ConfigImage.size(), std::size_t(1));
    }

    // A FIFO (or any file that is not a regular file) and a file too large to be a configuration
    // are refused, from the command line and from the dialog, and the open configuration stays.
    void filesThatAreNoConfigurationAreRefused()
    {
        newWindow();
        child<QComboBox>("edDeviceID")->setCurrentIndex(1);
        const TDataw before = m_w->session().ConfigImage;
        QVERIFY(!before.empty());

        const QString fifo = m_home->path() + QStringLiteral("/pipe.cfg");
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QFile big(m_home->path() + QStringLiteral("/big.cfg"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(48LL * 1024 * 1024));   // sparse: no disk used
        big.close();

        struct Case {
            QString path;
            QString starts;
        };
        const Case cases[] = {
            {fifo, QStringLiteral("Это не обычный файл: ")},
            {big.fileName(), QStringLiteral("Файл слишком велик для файла конфигурации: 50331648 байт")},
            {m_home->path(), QStringLiteral("Это папка, а не файл: ")},
        };
        for (const Case &c : cases) {
            m_prompter.boxes.clear();
            m_files.openAnswers << c.path;
            child<QAction>("actReadCfg_FromFile")->trigger();
            QCOMPARE(m_prompter.boxes.size(), 1);
            QVERIFY2(lastBoxText().startsWith(c.starts), qPrintable(lastBoxText()));
            QVERIFY(m_w->session().ConfigImage == before);
            if (!c.path.endsWith(QLatin1String(".cfg")))
                continue;
            m_prompter.boxes.clear();
            m_w->FormShow({c.path});
            QCOMPARE(m_prompter.boxes.size(), 1);
            QVERIFY2(lastBoxText().startsWith(c.starts), qPrintable(lastBoxText()));
            QVERIFY(m_w->session().ConfigImage == before);
        }
    }

    // 200 000 one-register blocks: the window takes them all into the image and the range list.
    void bigConfigurationLoads()
    {
        QByteArray text;
        text.reserve(200000 * 12);
        for (int i = 0; i < 200000; ++i)
            text += QByteArray::number((i * 2) % 0x10000, 16).rightJustified(4, '0').toUpper() + ": "
                    + QByteArray::number(i % 0x10000, 16).rightJustified(4, '0').toUpper() + "\r\n";
        const QString path = writeFile(QStringLiteral("many.cfg"), text);
        newWindow();
        m_w->FormShow({path});
        QVERIFY2(m_prompter.boxes.isEmpty(), qPrintable(lastBoxText()));
        // Blocks at the same address merge (the first one read wins): one block per even address,
        // and the range list shows the blocks the image holds.
        QCOMPARE(m_w->session().ConfigImage.size(), std::size_t(32768));
        QCOMPARE(m_w->session().ConfigImage[1].Start, quint16(2));
        QCOMPARE(m_w->session().ConfigImage[1].Values, std::vector<quint16>{1});
        auto *ranges = child<QTableView>("cxGridListSizeTableView1");
        QCOMPARE(ranges->model()->rowCount(), 32768);
        // The grid starts at the first address.
        auto *grid = child<QTableView>("cxTVCfg");
        QVERIFY(grid->rowAt(0) <= 1);
    }

    // After a file is loaded the grid shows its first address again, wherever it was scrolled to.
    void hexGridBackToTheFirstAddress()
    {
        QByteArray text;
        for (int a = 0xC000; a < 0xC800; a += 32) {
            text += QByteArray::number(a, 16).toUpper() + ": ";
            for (int k = 0; k < 32; ++k)
                text += QByteArray(k ? ", " : "") + "0001";
            text += "\r\n";
        }
        const QString path = writeFile(QStringLiteral("long.cfg"), text);
        newWindow();
        m_w->FormShow({path});
        auto *grid = child<QTableView>("cxTVCfg");
        QTRY_VERIFY(grid->isVisible());
        grid->scrollToBottom();
        QVERIFY(grid->rowAt(0) > 10);
        m_files.openAnswers << path;
        child<QAction>("actReadCfg_FromFile")->trigger();
        QVERIFY(m_prompter.boxes.isEmpty());
        QCOMPARE(grid->rowAt(0), 0);
    }

    // The captions stand alone: nothing is appended to them by Qt; the icon is the desktop file's.
    void captionsIconAndAbout()
    {
        appsetup::setupApplication(QStringLiteral("ru"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("wgconf"));
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("wgconf"));
        QVERIFY(!QApplication::windowIcon().isNull());
        newWindow();
        QCOMPARE(m_w->windowTitle(), QStringLiteral("Конфигуратор контроллеров серии WG"));
        m_w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_w.get(), Qt::Key_F1);
        QCOMPARE(m_prompter.boxes.size(), 1);
        QCOMPARE(m_prompter.boxes[0].caption, QStringLiteral("О программе"));
        QVERIFY(m_prompter.boxes[0].text.contains(QStringLiteral("Версия ")));
        QVERIFY(m_prompter.boxes[0].text.contains(dataDir()));
        QVERIFY(m_prompter.boxes[0].text.contains(QStringLiteral("LGPL")));
    }
};

QTEST_MAIN(WindowFaultsTest)
#include "WindowFaultsTest.moc"
