#pragma once
#include <QWidget>

#include <vector>

// Answer times as bars: bins of a round width (1, 2 or 5 × 10^k ms) chosen so the slowest
// answer so far fits in about twenty of them; redrawn as answers come in.
class LatencyHistogram : public QWidget {
    Q_OBJECT
public:
    explicit LatencyHistogram(QWidget *parent = nullptr);
    void clear();
    void add(double ms);
    int samples() const { return int(m_values.size()); }
    double binWidthMs() const;
    std::vector<int> bins() const;
    QSize sizeHint() const override { return {480, 180}; }
    QSize minimumSizeHint() const override { return {240, 120}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    std::vector<double> m_values;
    double m_max = 0;
};
