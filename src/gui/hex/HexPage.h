#pragma once
#include "session/ConfigSession.h"

#include <QTableView>
#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QStatusBar;
class QToolButton;
class HexTableModel;

// A table view whose open editor can be committed from outside (the grid is applied when the
// mouse leaves it or the page is left, possibly with a cell still in edit).
class HexGridView : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    void commitPendingEdit();
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }

private:
    bool m_committing = false;
};

// The "Конфигурация (HEX)" tab: grid view `cxTVCfg`, status bar `sbHex`, `but_EditCfgGrid`,
// and the register range list `cxGridListSizeTableView1` with its navigator. The cells live in
// session.hex (CfgGrid); this page is only their view.
class HexPage : public QWidget {
    Q_OBJECT
public:
    explicit HexPage(ConfigSession &session, QWidget *parent = nullptr);

    // A new configuration (read from the module, loaded from a file): the grid and the range
    // list go back to the first address.
    void showFirstAddress();
    void refresh();    // the image changed: re-read the grid model / range list (session.RefreshCfgGrid() already ran)
    bool apply();      // leaving the tab or before a write: grid edits into the image; false if refused

    // The apply button's command (also bound to `actReadHexGridToDataW`).
    void applyButton();

signals:
    void imageChanged();   // an edit was applied into session.ConfigImage

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildGrid();
    QWidget *buildRangeList();
    void commitPending();
    void keepGridEdits();
    void cellClicked(const QModelIndex &index);
    void floatEdited(const QString &text);
    void rangeEdited(int row, int column, const QString &text);
    void insertRange();
    void deleteRange();
    void rangeClicked(const QModelIndex &index);
    void reloadAll();

    ConfigSession &m_session;
    bool m_gridEdited = false;   // grid cells changed since the last refresh

    QWidget *m_gridBox = nullptr;   // cxGrid2
    HexGridView *m_grid = nullptr;  // cxTVCfg
    HexTableModel *m_gridModel = nullptr;
    QStatusBar *m_status = nullptr; // sbHex
    std::array<QLabel *, 6> m_panels{};
    QLineEdit *m_float = nullptr;   // cxTextEdit11
    QToolButton *m_applyButton = nullptr;
    HexGridView *m_ranges = nullptr;   // cxGridListSizeTableView1
    HexTableModel *m_rangeModel = nullptr;
    QToolButton *m_insert = nullptr;
    QToolButton *m_delete = nullptr;
};
