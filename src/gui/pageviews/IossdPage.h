#pragma once
#include <QWidget>

class ConfigSession;
class IossdModel;
class IossdTableModel;
class QPushButton;
class QTableView;

// The "IOSSD" tab: four header boxes, the two stop labels and the 14-column grid. Unlike the
// other pages it writes the image as the operator works: header changes and the count at once,
// grid cells when the pointer leaves the grid (or the grid loses the keyboard focus).
class IossdPage : public QWidget {
    Q_OBJECT
public:
    IossdPage(ConfigSession &session, IossdModel &model, QWidget *parent = nullptr);

    void refresh();        // after Refresh_IOSSD
    void writeBack();      // grd_IOSSDMouseLeave: the grid into the image
    QTableView *grid() const { return m_grid; }

signals:
    void imageChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pushHeader();
    void updateButtons();
    void addDescriptor();
    void deleteDescriptor();

    ConfigSession &m_session;
    IossdModel &m_model;
    IossdTableModel *m_tableModel = nullptr;
    QTableView *m_grid = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    bool m_pushing = false;
};
