// Cell colours on a light and a dark palette: fixed colours stay, their text contrasts, the rest
// follows the palette; a state is readable without its colour.
#include "common/CellColours.h"

#include <QPalette>
#include <QtTest>

class CellColoursTest : public QObject {
    Q_OBJECT
private slots:
    // textOn must give black on the light fixed colours and white on red, near-black and a
    // saturated blue.
    void textContrastsWithTheFixedColours()
    {
        const struct {
            QColor background, text;
        } cases[] = {
            {cellcolours::white(), Qt::black}, {cellcolours::silver(), Qt::black}, {cellcolours::green(), Qt::black},
            {cellcolours::red(), Qt::white},   {QColor(0x20, 0x20, 0x20), Qt::white}, {QColor(0x30, 0x60, 0xD0), Qt::white},
        };
        for (const auto &c : cases)
            QCOMPARE(cellcolours::textOn(c.background), c.text);
    }

    // The dark palette also sets Base; the expected 0x2B shows both clMenuBar and emptyValue take
    // Window, not Base.
    void unfixedColoursFollowThePalette()
    {
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(0x2B, 0x2B, 0x2B));
        dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
        QPalette light;
        light.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
        QCOMPARE(cellcolours::named(QStringLiteral("clMenuBar"), dark), QColor(0x2B, 0x2B, 0x2B));
        QCOMPARE(cellcolours::named(QStringLiteral("clMenuBar"), light), QColor(0xF0, 0xF0, 0xF0));
        QCOMPARE(cellcolours::emptyValue(dark), QColor(0x2B, 0x2B, 0x2B));
        // The pages' own colours do not.
        QCOMPARE(cellcolours::named(QStringLiteral("clWhite"), dark), QColor(Qt::white));
        QCOMPARE(cellcolours::named(QStringLiteral("clSilver"), dark), QColor(0xC0, 0xC0, 0xC0));
        // clNone gives an invalid colour, meaning no fill.
        QVERIFY(!cellcolours::named(QStringLiteral("clNone"), dark).isValid());
    }

    // label puts a filled circle before "1" and a hollow one before " 0", dropping the leading
    // space; empty text stays empty.
    void stateIsShownBesideItsColour()
    {
        QCOMPARE(StateCellDelegate::label(QStringLiteral("1")), QStringLiteral("● 1"));
        QCOMPARE(StateCellDelegate::label(QStringLiteral(" 0")), QStringLiteral("○ 0"));
        QCOMPARE(StateCellDelegate::label(QString()), QString());
        QPalette p;
        // An output that is on fills red; no value fills silver.
        QCOMPARE(StateCellDelegate::fill(StateCellDelegate::Rule::Output, QStringLiteral("1"), p), cellcolours::red());
        QCOMPARE(StateCellDelegate::fill(StateCellDelegate::Rule::Output, QString(), p), cellcolours::silver());
    }
};

// The test class is declared in this file, so its moc output is included here.
QTEST_MAIN(CellColoursTest)
#include "CellColoursTest.moc"
