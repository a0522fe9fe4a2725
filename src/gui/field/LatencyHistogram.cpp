/*
 * Draws a bar histogram of answer times. add keeps each time and the running maximum, bins counts
 * the times into bins of width binWidthMs, and paintEvent draws the axes and bars from those. The
 * width depends on the maximum alone, so one slow answer can change the bounds of every bin, and
 * the bars are counted anew on each paint.
 */
#include "field/LatencyHistogram.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kTargetBins = 20;
}

LatencyHistogram::LatencyHistogram(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LatencyHistogram"));
    setAccessibleName(tr("Гистограмма времени ответа"));
}

void LatencyHistogram::clear()
{
    m_values.clear();
    m_max = 0;
    update();
}

void LatencyHistogram::add(double ms)
{
    m_values.push_back(ms);
    m_max = std::max(m_max, ms);
    update();
}

double LatencyHistogram::binWidthMs() const
{
    // Example: a maximum of 137 ms gives raw 6.85 and decade 1; steps 1, 2 and 5 fall short, so
    // the width is 10 ms. A maximum under 1 ms counts as 1, giving 0.05 ms.
    const double raw = std::max(m_max, 1.0) / kTargetBins;
    const double decade = std::pow(10.0, std::floor(std::log10(raw)));
    for (double step : {1.0, 2.0, 5.0, 10.0})
        if (step * decade >= raw)
            return step * decade;
    return 10 * decade;
}

std::vector<int> LatencyHistogram::bins() const
{
    const double w = binWidthMs();
    // floor(max / width) + 1 bins always hold the maximum: 137 / 10 gives 14 bins, and 137 lands
    // in bin 13. The min below keeps any value inside the last bin.
    std::vector<int> b(std::size_t(std::floor(m_max / w)) + 1, 0);
    for (double v : m_values)
        ++b[std::min(b.size() - 1, std::size_t(std::floor(v / w)))];
    return b;
}

void LatencyHistogram::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette &pal = palette();
    p.fillRect(rect(), pal.base());
    const QFontMetrics fm = fontMetrics();
    const int left = fm.horizontalAdvance(QStringLiteral("0000")) + 6;
    const int bottom = height() - fm.height() - 6;
    // Room on the right for the last axis label, which carries the unit.
    const int right = fm.horizontalAdvance(QStringLiteral("0000 мс")) / 2 + 4;
    const QRect plot(left, fm.height() / 2 + 4, width() - left - right, bottom - fm.height() / 2 - 4);
    p.setPen(pal.color(QPalette::Text));
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    if (m_values.empty()) {
        p.drawText(plot, Qt::AlignCenter, tr("Нет ответов"));
        return;
    }
    const std::vector<int> b = bins();
    const int most = *std::max_element(b.begin(), b.end());
    const double w = binWidthMs();
    // At least ten bar slots, so a few bins are not drawn as very wide bars.
    const int n = std::max<int>(int(b.size()), kTargetBins / 2);
    const double barW = double(plot.width()) / n;
    p.drawText(QRect(0, plot.top() - fm.height() / 2, left - 4, fm.height()), Qt::AlignRight, QString::number(most));
    p.drawText(QRect(0, plot.bottom() - fm.height() / 2, left - 4, fm.height()), Qt::AlignRight, QStringLiteral("0"));
    const QColor bar = pal.color(QPalette::Highlight);
    for (int i = 0; i < int(b.size()); ++i) {
        const int h = most ? int(double(b[std::size_t(i)]) / most * plot.height()) : 0;
        const QRectF r(plot.left() + i * barW + 1, plot.bottom() - h, std::max(1.0, barW - 2), h);
        p.fillRect(r, bar);
    }
    // Axis labels every few bins, in milliseconds.
    const int every = std::max(1, int(std::ceil(fm.horizontalAdvance(QStringLiteral("00000")) / barW)));
    p.setPen(pal.color(QPalette::Text));
    int last = 0;
    // The last tick is found first so that the unit goes on it.
    for (int i = 0; i <= n; i += every)
        last = i;
    for (int i = 0; i <= n; i += every) {
        const int x = plot.left() + int(i * barW);
        p.drawLine(x, plot.bottom(), x, plot.bottom() + 3);
        QString t = QString::number(i * w, 'g', 4);
        if (i == last)
            t += QStringLiteral(" ") + tr("мс");
        p.drawText(QRect(x - 50, plot.bottom() + 3, 100, fm.height()), Qt::AlignHCenter, t);
    }
}
