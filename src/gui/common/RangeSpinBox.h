#pragma once
#include <QSpinBox>

#include <optional>

// A spin box that takes whatever number is typed and brings it into its range when the entry is
// confirmed (Enter, leaving the field): past the maximum gives the maximum, below the minimum the
// minimum. A plain QSpinBox drops the keystroke that would pass the maximum, so "3000" typed
// into a 0..2550 field silently became 300.
class RangeSpinBox : public QSpinBox {
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;

    // The typed text as a number (clamped to the int range), or nothing when it is none.
    std::optional<qint64> typedNumber() const;

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    int valueFromText(const QString &text) const override;

private:
    QString numberPart(const QString &text) const;
};
