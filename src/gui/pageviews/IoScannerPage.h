#pragma once
#include <QString>
#include <QWidget>

#include <memory>

class ConfigSession;
class DataLogTableModel;
class IoScannerControls;
class IoScannerModel;
class IoScannerNode;
class IoScannerTreeModel;
class QStackedWidget;
class QTableView;
class PageBinder;
class QPushButton;
class QTreeView;
class UsageMapTableModel;

// The "IO Scanner" tab: usage map grid, descriptor tree, the three editor pages switched by the
// selection, and the data-log grid of the descriptor page. The tree and records are a working
// copy; the image changes at Apply_Cfg (or "Обновить" of the usage map).
class IoScannerPage : public QWidget {
    Q_OBJECT
public:
    IoScannerPage(ConfigSession &session, IoScannerModel &model, QWidget *parent = nullptr);
    ~IoScannerPage() override;

    void refresh();              // after Refresh_IO_Scanner: tree, editor, data log, usage map
    void commitPendingEdits();   // typed but unconfirmed editor text into the selected record

    // A context-menu item on a node, as the menu runs it (questions through the Prompter).
    void runMenuItem(IoScannerNode *node, const QString &item);
    void selectNode(IoScannerNode *node);
    QTreeView *tree() const { return m_tree; }

signals:
    void imageChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildEditor(QStackedWidget *stack);
    void editorEdited();
    void showSelection();
    void reloadTree(IoScannerNode *select);
    void reloadLog();
    void showContextMenu(const QPoint &pos);
    // The add / delete buttons and the Ins / Del keys: the current node's menu item of that kind.
    void runCurrentItem(const QString &prefix);
    void updateTreeButtons();
    void refreshUsage();

    ConfigSession &m_session;
    IoScannerModel &m_model;
    std::unique_ptr<IoScannerControls> m_controls;   // the editor's fields, as m_binder binds them
    PageBinder *m_binder = nullptr;
    IoScannerTreeModel *m_treeModel = nullptr;
    DataLogTableModel *m_logModel = nullptr;
    UsageMapTableModel *m_usageModel = nullptr;
    QTreeView *m_tree = nullptr;
    QPushButton *m_addButton = nullptr;      // butIONbrAdd
    QPushButton *m_deleteButton = nullptr;   // butIONbrDelete
    QStackedWidget *m_pages = nullptr;
    QTableView *m_log = nullptr;
    QTableView *m_usage = nullptr;
    bool m_pushing = false;
};
