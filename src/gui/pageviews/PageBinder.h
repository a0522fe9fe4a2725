#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class ConfigPages;
class QWidget;
class QTabWidget;

// Binds the widgets of the parameter pages to ConfigPages by objectName: after a refresh it
// pushes each PageControl's state (text, items, index, checked, enabled, visible, tab caption)
// onto the widget of the same name, and turns operator edits into enter / select / check.
// A page rule may touch any control, so every edit is followed by a full push.
class PageBinder : public QObject {
    Q_OBJECT
public:
    PageBinder(ConfigPages &pages, QWidget *root, QTabWidget *tabs, QObject *parent = nullptr);

    // Finds the widgets under root and connects their edit signals (once, after the pages exist).
    void bind();
    // Model state onto the widgets, without echoing it back as edits.
    void push();
    // Edits still held by a widget that has focus (a typed, unconfirmed value) into the model.
    void commitPending();

    int boundCount() const { return int(m_bound.size()); }

signals:
    void edited(const QString &name);

private:
    struct Bound {
        QString name;
        QPointer<QWidget> widget;
    };
    void pushOne(const Bound &b);
    void afterEdit(const QString &name);

    ConfigPages &m_pages;
    QWidget *m_root;
    QTabWidget *m_tabs;
    std::vector<Bound> m_bound;
    bool m_pushing = false;
};
