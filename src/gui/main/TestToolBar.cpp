/*
 * Builds the hidden two-row test bar. The ticks choose what each Записать button sends, and the
 * Открыть... buttons pick the hex files whose paths are kept here. Firmware and serial numbers go
 * through the shared ModuleCommands, while the configuration is requested by signals that the
 * window answers. The serial-number spin box goes up by one each time the exchange reports a
 * number written, so repeated presses step through consecutive numbers. The production screen is
 * made on first use as a child of the window and found again there.
 */
#include "main/TestToolBar.h"

#include "common/FilePrompter.h"
#include "exchange/TReadThread.h"
#include "live/SerialNumber.h"
#include "main/ModuleCommands.h"
#include "main/WindowActions.h"
#include "main/WindowText.h"
#include "production/ProductionPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

TestToolBar::TestToolBar(ModuleCommands &commands, TReadThread &thread, QAction *crcAction, QWidget *window)
    : QWidget(window), m_commands(commands), m_thread(thread), m_window(window)
{
    setObjectName(QStringLiteral("tbrTest"));
    // ToolButton4 below takes this action as its default, so the button and any other holder of
    // actAutoSetSn run the same write.
    actAutoSetSn = makeAction(this, "actAutoSetSn", WindowText::tr("Записать"), WindowText::tr("Записать в контроллер \rОС и серийный номер"),
                              "system-software-install");
    connect(actAutoSetSn, &QAction::triggered, this, &TestToolBar::actAutoSetSnExecute);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 2, 4, 2);
    auto *row1 = new QHBoxLayout;
    auto *row2 = new QHBoxLayout;
    v->addLayout(row1);
    v->addLayout(row2);
    // The text and hint are set after the default action, replacing the ones the button copied
    // from it; buttons without an action are wired by connect instead.
    auto button = [&](const char *name, const QString &text, const QString &hint, QAction *action = nullptr) {
        auto *b = new QToolButton;
        b->setObjectName(QString::fromLatin1(name));
        if (action)
            b->setDefaultAction(action);
        b->setText(text);
        b->setToolTip(hint);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    m_cbxUsrApp = new QCheckBox(WindowText::tr("Записать задачу пользователя"));
    m_cbxUsrApp->setObjectName(QStringLiteral("cbxUsrApp"));
    m_userLabel = new QLabel(WindowText::tr("файл задачи пользователя"));
    m_userLabel->setObjectName(QStringLiteral("lbUsrApp"));
    auto *open9 = button("ToolButton9", WindowText::tr("Открыть..."), WindowText::tr("Открыть файл задачи пользователя"));
    connect(open9, &QToolButton::clicked, this, [this] { openUserFile(UserFile::UserTask); });
    m_cbxCfg = new QCheckBox(WindowText::tr("Записать конфигурацию"));
    m_cbxCfg->setObjectName(QStringLiteral("cbxCfg"));
    m_cfgLoaded = new QLabel(WindowText::tr("файл конфигурации"));
    m_cfgLoaded->setObjectName(QStringLiteral("Config_loaded"));
    auto *open8 = button("ToolButton8", WindowText::tr("Открыть..."), WindowText::tr("Чтение из файла"));
    // Only a signal: the window reads the configuration file and hands its name back through
    // setConfigurationCaption.
    connect(open8, &QToolButton::clicked, this, &TestToolBar::readConfigurationRequested);
    auto *write5 = button("ToolButton5", WindowText::tr("Записать"),
                          WindowText::tr("Записать в контроллер\r конфигурацию и пользовательскую задачу"));
    connect(write5, &QToolButton::clicked, this, &TestToolBar::writeTestSelection);
    for (QWidget *w : std::initializer_list<QWidget *>{m_cbxUsrApp, m_userLabel, open9, m_cbxCfg, m_cfgLoaded, open8, write5})
        row1->addWidget(w);
    row1->addStretch();

    m_cbxOS = new QCheckBox(WindowText::tr("Записать операционную систему"));
    m_cbxOS->setObjectName(QStringLiteral("cbxOS"));
    m_cbxOS->setToolTip(WindowText::tr("Записать операционную систему"));
    m_osLabel = new QLabel(WindowText::tr("файл ОС"));
    m_osLabel->setObjectName(QStringLiteral("lbOS"));
    auto *open7 = button("ToolButton7", WindowText::tr("Открыть..."), WindowText::tr("Открыть файл ОС"));
    connect(open7, &QToolButton::clicked, this, [this] { openUserFile(UserFile::OperatingSystem); });
    m_cbxSn = new QCheckBox(WindowText::tr("   Серийный номер"));
    m_cbxSn->setObjectName(QStringLiteral("cbxSn"));
    m_cbxSn->setToolTip(WindowText::tr("Записать серийный номер"));
    m_autoSn = new QSpinBox;
    m_autoSn->setObjectName(QStringLiteral("edAutoSn"));
    // The spin box holds numbers from 0 to 999999; AutoSerialNumberText turns the value into the
    // text that is sent.
    m_autoSn->setRange(0, 999999);
    m_autoSn->setToolTip(WindowText::tr("Серийный номер"));
    auto *write4 = button("ToolButton4", WindowText::tr("Записать"), WindowText::tr("Записать в контроллер \rОС и серийный номер"),
                          actAutoSetSn);
    auto *crc = button("ToolButton3", QStringLiteral("CRC"), WindowText::tr("Контрольные суммы"), crcAction);
    // Production mode: the operator's screen of a production job, in a window of its own.
    auto *production = button("btnProduction", WindowText::tr("Производство"), WindowText::tr("Производство: задание, модуль за модулем"));
    connect(production, &QToolButton::clicked, this, &TestToolBar::showProduction);
    for (QWidget *w : std::initializer_list<QWidget *>{m_cbxOS, m_osLabel, open7, m_cbxSn, m_autoSn, write4, crc, production})
        row2->addWidget(w);
    row2->addStretch();
    hide();

    // Emitted on the exchange thread; the receiver lives here, so it arrives queued.
    connect(&m_thread.events(), &ExchangeEvents::serialNumberWritten, this,
            [this] { m_autoSn->setValue(m_autoSn->value() + 1); });
}

void TestToolBar::showProduction()
{
    // findChild searches the window's whole tree, so a second press shows the same panel rather
    // than making another.
    auto *panel = m_window->findChild<ProductionPanel *>();
    if (!panel) {
        panel = new ProductionPanel(m_thread, m_window);
        // Parented to the window but made a top-level window of its own, so it is deleted with the
        // window; the size is set only when it is first made, so later presses keep whatever size
        // the operator gave it.
        panel->setWindowFlag(Qt::Window);
        panel->resize(720, 480);
    }
    panel->show();
    panel->raise();
}

void TestToolBar::openUserFile(UserFile which)
{
    const bool os = which == UserFile::OperatingSystem;
    const QString path = FilePrompter::instance().openFile(
        m_window, os ? WindowText::tr("Открыть файл ОС") : WindowText::tr("Открыть файл задачи пользователя"),
        QStringLiteral("*.hex|*.hex"));
    // A cancelled dialog gives an empty path and leaves the tick, the stored path and the label as
    // they were.
    if (path.isEmpty())
        return;
    (os ? m_cbxOS : m_cbxUsrApp)->setChecked(true);
    (os ? m_osPath : m_userTaskPath) = path;
    // Opening a file ticks its box, so the next write includes it; the label shows only the file
    // name, and the full path goes into the tooltips of the label and of its Открыть... button.
    QLabel *label = os ? m_osLabel : m_userLabel;
    label->setText(QFileInfo(path).fileName());
    label->setToolTip(path);
    if (auto *b = findChild<QToolButton *>(os ? QStringLiteral("ToolButton7") : QStringLiteral("ToolButton9")))
        b->setToolTip(path);
}

void TestToolBar::writeTestSelection()
{
    // The configuration goes first, as a request to the window; the user task follows only when
    // its box is ticked and a file has been opened, so a tick alone writes nothing.
    if (m_cbxCfg->isChecked())
        emit writeConfigurationRequested();
    if (m_cbxUsrApp->isChecked() && !m_userTaskPath.isEmpty())
        m_commands.writeFirmwareFile(m_userTaskPath);
}

void TestToolBar::actAutoSetSnExecute()
{
    // The operating system is started before the serial number; the spin box is not advanced here
    // but only when the exchange reports the number written.
    if (m_cbxOS->isChecked() && !m_osPath.isEmpty())
        m_commands.writeFirmwareFile(m_osPath);
    if (m_cbxSn->isChecked())
        m_commands.writeSerialNumber(AutoSerialNumberText(m_autoSn->value()));
}

void TestToolBar::setConfigurationCaption(const QString &caption)
{
    // An empty caption leaves the last name shown, and an unchanged one is not set again.
    if (!caption.isEmpty() && m_cfgLoaded->text() != caption)
        m_cfgLoaded->setText(caption);
}
