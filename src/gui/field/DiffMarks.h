#pragma once
#include "field/ConfigDiff.h"
#include "hex/HexPage.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class QTabWidget;
class QWidget;

// The controls that differ from another configuration, marked on the pages themselves: a frame
// around each control or grid cell and the other value in its tooltip, until clear().
class DiffMarks : public QObject {
    Q_OBJECT
public:
    explicit DiffMarks(QObject *parent = nullptr);
    ~DiffMarks() override;

    static QColor colour();
    // Marks what `diff` names under `pages` (cxPageControl2); `there` names the other side.
    void mark(QTabWidget *pages, const ConfigDiff &diff, const QString &there);
    void clear();
    bool empty() const { return m_controls.empty() && m_cells.empty() && (!m_hex || m_hex->markedRegisters().isEmpty()); }
    // The objectNames of the marked controls; the marked cells of a grid as "row,column".
    QStringList markedControls() const;
    QStringList markedCells(const QString &grid) const;

    // Shows the page of the entry and puts the focus on its control (the grid cell selected).
    static bool reveal(QTabWidget *pages, const DiffEntry &entry);

private:
    struct Control {
        QPointer<QWidget> widget;
        QPointer<QWidget> frame;
        QString oldTip;
    };
    struct Cells {
        QPointer<QWidget> view;
        QPointer<QWidget> overlay;
        std::vector<std::pair<int, int>> cells;
    };
    std::vector<Control> m_controls;
    std::vector<Cells> m_cells;
    QPointer<HexPage> m_hex;
};
