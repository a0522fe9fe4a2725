#include "main/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {
// Room kept for the title bar the window manager adds above the window (not known before the
// window is shown).
int titleBarAllowance(const QWidget *w)
{
    return w->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w);
}

bool fitsOnAScreen(const QRect &r, int titleBar)
{
    const QRect withTitle = r.adjusted(0, -titleBar, 0, 0);
    const auto screens = QGuiApplication::screens();
    for (const QScreen *s : screens)
        if (s->availableGeometry().contains(withTitle))
            return true;
    return false;
}
} // namespace

void placeWindow(QWidget *window, QSize preferred, const QByteArray &savedGeometry)
{
    const int titleBar = titleBarAllowance(window);
    if (!savedGeometry.isEmpty()) {
        const QRect before = window->geometry();
        if (window->restoreGeometry(savedGeometry) && fitsOnAScreen(window->normalGeometry().isValid()
                                                                        ? window->normalGeometry()
                                                                        : window->geometry(),
                                                                    titleBar))
            return;
        window->setWindowState(Qt::WindowNoState);
        window->setGeometry(before);
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        window->resize(preferred.expandedTo(window->minimumSize()));
        return;
    }
    const QRect avail = screen->availableGeometry();
    const QSize room(avail.width(), std::max(0, avail.height() - titleBar));
    const QSize size = preferred.boundedTo(room).expandedTo(window->minimumSize());
    window->resize(size);
    // Centred; a window larger than the free area keeps its top left corner (and so its menu) on it.
    // (The position of a window is that of its frame, title bar included.)
    QPoint topLeft = avail.center() - QRect(QPoint(), size + QSize(0, titleBar)).center();
    topLeft.setX(std::max(topLeft.x(), avail.left()));
    topLeft.setY(std::max(topLeft.y(), avail.top()));
    window->move(topLeft);
}
