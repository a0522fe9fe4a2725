#pragma once
#include <QFrame>
#include <QHash>

class QAction;
class QLabel;
class QVBoxLayout;

// `dxNavBar1`: the navigation bar on the left, every group open at once: a caption line, then
// one flat button per link. The caption of `dxNBG_Ctrl` is the connection indicator.
class NavBar : public QFrame {
    Q_OBJECT
public:
    explicit NavBar(QWidget *parent = nullptr);
    struct Link {
        QAction *action;
        const char *itemName;
    };
    QWidget *addGroup(const char *name, const QString &caption, const QList<Link> &links);
    void setCaption(const QString &group, const QString &text, const QColor &dot = QColor());
    QString caption(const QString &group) const;

private:
    QVBoxLayout *m_layout;
    QHash<QString, QLabel *> m_captions;
    QHash<QString, QLabel *> m_dots;
};
