#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class ControlSource;
class QWidget;
class QTabWidget;

// Binds widgets to a ControlSource (the parameter pages, the IO Scanner editor) by objectName:
// after a refresh it pushes each PageControl's state (text, items, index, checked, enabled,
// visible, tab caption, label text) onto the widget of the same name, and turns operator edits
// into enter / select / check. A rule may touch any control, so every edit is followed by a full
// push.
class PageBinder : public QObject {
    Q_OBJECT
public:
    PageBinder(ControlSource &pages, QWidget *root, QTabWidget *tabs, QObject *parent = nullptr);

    // How the source's texts (list items, read-outs, labels) read in the interface language;
    // the core's translations by default. Set before bind().
    void setShownText(std::function<QString(const QString &)> shown) { m_shown = std::move(shown); }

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

    ControlSource &m_pages;
    QWidget *m_root;
    QTabWidget *m_tabs;
    std::vector<Bound> m_bound;
    std::function<QString(const QString &)> m_shown;
    bool m_pushing = false;
};
