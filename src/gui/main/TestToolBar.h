#pragma once
#include <QWidget>

class QAction;
class QCheckBox;
class QLabel;
class QSpinBox;
class ModuleCommands;
class TReadThread;

// `tbrTest`, the test and production tool bar above the pages (hidden until asked for): write the
// user task and the configuration, write the operating system and the next serial number
// (`edAutoSn`, which advances once the module has taken it), CRC, and the production screen.
class TestToolBar : public QWidget {
    Q_OBJECT
public:
    // `crc` is the window's "CRC" action; `window` owns the production screen.
    TestToolBar(ModuleCommands &commands, TReadThread &thread, QAction *crc, QWidget *window);

    QAction *actAutoSetSn;

    void actAutoSetSnExecute();   // the operating system and / or the next serial number
    void writeTestSelection();    // the configuration and / or the user task
    // The configuration file's name as the window last loaded it (`Config_loaded`).
    void setConfigurationCaption(const QString &caption);

signals:
    void readConfigurationRequested();    // "Открыть..." beside the configuration
    void writeConfigurationRequested();   // "Записать" with the configuration ticked

private:
    enum class UserFile { OperatingSystem, UserTask };
    void openUserFile(UserFile which);
    void showProduction();

    ModuleCommands &m_commands;
    TReadThread &m_thread;
    QWidget *m_window;
    QString m_osPath, m_userTaskPath;
    QCheckBox *m_cbxOS = nullptr, *m_cbxSn = nullptr, *m_cbxUsrApp = nullptr, *m_cbxCfg = nullptr;
    QSpinBox *m_autoSn = nullptr;
    QLabel *m_osLabel = nullptr, *m_userLabel = nullptr, *m_cfgLoaded = nullptr;
};
