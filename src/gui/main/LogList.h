#pragma once
#include <QListWidget>

class QMenu;
class QAction;

// The on-screen event log `Log`: lines from LogHub::screenLine (queued to the UI thread, so
// both threads' lines keep their order), the pop-up `LogMenu` ("Очистить", "Детализированный")
// and copying of the selected lines.
class LogList : public QListWidget {
    Q_OBJECT
public:
    explicit LogList(QWidget *parent = nullptr);
    void addLine(const QString &line);
    void copySelection() const;
    QMenu *menu() const { return m_menu; }

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    QMenu *m_menu;
    QAction *m_detailed;
};
