#pragma once
#include "exchange/TReadThread.h"
#include "service/PortProperties.h"

#include <QObject>

#include <functional>

class QAction;
class QSpinBox;
class QThread;
class QToolBar;
class PortComboBox;
class TfrmComSetup;

// The link to the module: the port box `cbSelectPort` (enumerated on a worker), the module
// address `edRTU`, the default-link toggle, the link settings dialog and the exchange button
// `ActRefreshEnable`. It keeps the port settings, starts and stops the exchange thread and
// applies a change of port or address to it; nothing here waits for the port.
class LinkBar : public QObject {
    Q_OBJECT
public:
    LinkBar(TReadThread &thread, QWidget *window);
    ~LinkBar() override;

    QAction *ActRefreshEnable, *actPortOptionsforTest, *actSettings;

    // Puts " Порт ", the port box, " Адрес ", the address box and the default-link button on `bar`.
    void addTo(QToolBar *bar);

    // The stored port settings; the port list once a worker has enumerated the serial devices
    // (after the window's first paint). Throws when the settings cannot be read.
    void readStored();
    const TPortProperties &properties() const { return m_props; }
    // The settings with the port and address as the boxes show them now.
    TPortProperties current() const;
    // What is saved at close: a temporary port gives way to the stored one.
    TPortProperties propertiesToStore() const;
    int address() const;
    QStringList ports() const;
    bool exchangeOn() const;
    void setExchange(bool on);
    void selectPort(const QString &port);
    void selectTemporaryPort(const QString &port);
    void usePortProperties(const TPortProperties &p);   // another port and settings (a found module)

    void ActRefreshEnableExecute(bool down);
    void actPortPropertyEditExecute();
    void but_PortOptionsforTestClick(bool down);
    void actSettingsExecute();

signals:
    void exchangeSwitched(bool on);   // by the button, or off again when the port or the loop failed
    void portOpened();                // the exchange runs on an open port
    void defaultLinkChanged(bool on); // the default test link pressed or released

private:
    // Enumerates the serial ports on a worker, then hands the list to `then` on this thread.
    void enumeratePorts(std::function<void(const QStringList &)> then);
    void refreshPorts(const QStringList &ports);
    void fillPortList(const QStringList &ports);
    void startExchange();
    void opened(bool ok);
    void switchedOff();
    TfrmComSetup *comSetup();

    TReadThread &m_thread;
    QWidget *m_window;
    PortComboBox *m_port = nullptr;
    QSpinBox *m_rtu = nullptr;
    TfrmComSetup *m_comSetup = nullptr;
    TPortProperties m_props;
    TPortProperties m_savedProps;   // while the default test link is pressed
    bool m_storedPortRead = false;
    QString m_storedPort;
    QString m_temporaryPort;        // selectTemporaryPort: not saved at close
    QString m_savedPort;            // the stored port, kept when the temporary one is still chosen at close
    bool m_portChosen = false;      // the operator (or --simulate) picked a port before the list was filled
    QList<QThread *> m_portScans;   // port enumerations, off the window's thread
};
