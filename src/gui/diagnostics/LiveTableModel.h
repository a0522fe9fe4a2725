#pragma once
#include <QAbstractTableModel>
#include <QList>
#include <QSet>
#include <QStringList>

#include <functional>

// A read-only table of cell texts for the live views (status table, test tables), shown in the
// interface language. One setContent
// per refresh tick: a change of shape resets the model, otherwise only the changed cells are
// announced, so a tick redraws at most what changed.
class LiveTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit LiveTableModel(int columns, QObject *parent = nullptr);

    // Header captions (an empty caption is an empty header).
    void setHeaders(const QStringList &captions);
    void setContent(const QList<QStringList> &rows);
    // How a cell's text (the core's words) is shown; by default in the interface language.
    void setShown(std::function<QString(const QString &)> shown) { m_shown = std::move(shown); }
    // Columns whose empty cells get the empty-value background.
    void setEmptyColouredColumns(const QSet<int> &columns) { m_emptyColoured = columns; }

    const QList<QStringList> &content() const { return m_rows; }
    QString text(int row, int column) const { return m_rows.value(row).value(column); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    int m_columns;
    QStringList m_headers;
    QList<QStringList> m_rows;
    QSet<int> m_emptyColoured;
    std::function<QString(const QString &)> m_shown;
};
