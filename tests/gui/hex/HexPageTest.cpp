/*
 * Drives the hex editing page of the configurator against a ConfigSession built from a given
 * image, with no files written and no real message boxes. Each test slot builds its own Fixture,
 * which points the settings store at a temporary directory, installs a recording prompter, counts
 * template saves, loads the image, builds the grid and then shows a sized HexPage. The slots then
 * act on the value grid and the range list through cell editors, mouse clicks and a synthetic
 * Leave event. They check cell texts, the session's ConfigImage, the recorded boxes, the save
 * count and the imageChanged signal.
 */
#include "common/Prompter.h"
#include "RecordingPrompter.h"
#include "common/CellColours.h"
#include "hex/HexPage.h"
#include "session/ConfigSession.h"
#include "service/Log.h"
#include "service/RegStore.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Returns n consecutive values starting at `from`, so counting(3, 0xA0) gives {0xA0, 0xA1, 0xA2}.
// The uint16_t cast wraps past 0xFFFF, and n of zero or less gives an empty vector.
std::vector<std::uint16_t> counting(int n, std::uint16_t from = 0)
{
    std::vector<std::uint16_t> v;
    for (int i = 0; i < n; ++i)
        v.push_back(std::uint16_t(from + i));
    return v;
}

// A session whose template saves are counted instead of written.
struct Fixture {
    // templateSave is replaced before the image is set and the page is built, so a save the page
    // triggers only bumps `saves`. RefreshCfgGrid runs before HexPage is constructed, so the page
    // opens on the grid built for this image. Resizing and showing give the views real geometry,
    // which visualRect-based clicks and rowAt need.
    explicit Fixture(TDataw image)
    {
        regstore::setDirectoryForTests(dir.path());
        LogHub::setFileEnabled(false);
        Prompter::install(&prompter);
        session.hex.templateSave = [this](const TDataw &) { ++saves; };
        session.ConfigImage = std::move(image);
        session.RefreshCfgGrid();
        page = std::make_unique<HexPage>(session);
        page->resize(1000, 600);
        page->show();
        // findChild returns null for an unknown object name, and the tests use these pointers
        // without checking.
        grid = page->findChild<QTableView *>("cxTVCfg");
        ranges = page->findChild<QTableView *>("cxGridListSizeTableView1");
    }
    // The body resets the global prompter and store directory while the page is still alive. The
    // members are then destroyed in reverse order: page before session, and the temporary
    // directory last.
    ~Fixture()
    {
        Prompter::install(nullptr);
        regstore::setDirectoryForTests({});
    }

    // Reads the display text of a cell; a cell with no data gives an empty QString.
    QString cell(QTableView *v, int r, int c) const { return v->model()->index(r, c).data().toString(); }
    // Types `keys` into the cell's editor and confirms with Enter.
    QLineEdit *openEditor(QTableView *v, int r, int c)
    {
        // The view gets focus and a current index before edit(), and the open editor is then
        // fetched through indexWidget. The result is null when the cell refuses editing or its
        // editor is not a QLineEdit.
        const QModelIndex i = v->model()->index(r, c);
        v->setFocus();
        v->setCurrentIndex(i);
        v->edit(i);
        return qobject_cast<QLineEdit *>(v->indexWidget(i));
    }
    // selectAll makes the typed keys replace the old text. keyClicks with an empty string types
    // nothing, so clear() empties the editor explicitly, and Return commits. A failed QVERIFY here
    // returns only from this helper; the failure is still recorded.
    void type(QTableView *v, int r, int c, const QString &keys)
    {
        QLineEdit *e = openEditor(v, r, c);
        QVERIFY(e);
        e->selectAll();
        QTest::keyClicks(e, keys);
        if (keys.isEmpty())
            e->clear();
        QTest::keyClick(e, Qt::Key_Return);
    }
    // Sends a bare Leave event straight to the widget named cxGrid2; the tests expect this to
    // commit pending grid edits into the image.
    void leaveGrid()
    {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(page->findChild<QWidget *>("cxGrid2"), &leave);
    }
    void clickCell(QTableView *v, int r, int c)
    {
        // Clicks the centre of the cell's visual rectangle, so the cell must already be scrolled
        // into view.
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(r, c)).center());
    }
    // The status readouts are labels named sbHex_0, sbHex_1 and so on; a wrong index dereferences
    // null.
    QString panel(int i) const { return page->findChild<QLabel *>(QStringLiteral("sbHex_%1").arg(i))->text(); }

    // Declared first so it is destroyed last, after the page and session that may still use the
    // directory.
    QTemporaryDir dir;
    RecordingPrompter prompter;
    ConfigSession session;
    int saves = 0;
    std::unique_ptr<HexPage> page;
    // Non-owning pointers to children of the page; they are valid only while `page` lives.
    QTableView *grid = nullptr;
    QTableView *ranges = nullptr;
};

} // namespace

class HexPageTest : public QObject {
    Q_OBJECT
private slots:
    void gridShowsTheImage();
    void gridEditReachesTheImageWhenTheMouseLeaves();
    void maskRefusesNonHexAndAnEmptiedCellStoresFFFF();
    void applyButtonRetriesUntilCancelled();
    void statusBarReadoutsAndFloatField();
    void rangeListRefusesOverlapsAndZeroLength();
    void rangeChangeKeepsUnappliedGridEdits();
    void navigatorInsertsAndDeletes();
    void clickOnARangeBringsItsRowIntoView();
};

// Seventeen values at 0x0100 fill one grid row of sixteen (address 0100) and spill one value into
// the next row (0110). That row's first cell is 0xA0 + 16 = 0xB0, and its next cell is empty.
// Column 0 is the address, column 1 the size (0x11 = 17), and columns 2 to 17 the offsets 0x00 to
// 0x0F.
void HexPageTest::gridShowsTheImage()
{
    Fixture f({TDatawRec{0x0100, counting(17, 0xA0)}});
    QCOMPARE(f.grid->model()->columnCount(), 19);
    QVERIFY(f.grid->isColumnHidden(18));
    QCOMPARE(f.grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Адрес"));
    QCOMPARE(f.grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Размер"));
    QCOMPARE(f.grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("0x00"));
    QCOMPARE(f.grid->model()->headerData(17, Qt::Horizontal).toString(), QStringLiteral("0x0F"));
    QCOMPARE(f.grid->model()->rowCount(), 3);
    QCOMPARE(f.cell(f.grid, 1, 0), QStringLiteral("0100"));
    QCOMPARE(f.cell(f.grid, 1, 1), QStringLiteral("0011"));
    QCOMPARE(f.cell(f.grid, 1, 2), QStringLiteral("00A0"));
    QCOMPARE(f.cell(f.grid, 2, 0), QStringLiteral("0110"));
    QCOMPARE(f.cell(f.grid, 2, 2), QStringLiteral("00B0"));
    QCOMPARE(f.cell(f.grid, 2, 3), QString());
    // Empty slots carry the empty-value background; slots with a register do not.
    QCOMPARE(f.grid->model()->index(2, 3).data(Qt::BackgroundRole).value<QColor>(),
             cellcolours::emptyValue(QApplication::palette()));
    QVERIFY(!f.grid->model()->index(2, 2).data(Qt::BackgroundRole).isValid());
    // No register behind an empty slot: nothing to edit there.
    QVERIFY(!(f.grid->model()->flags(f.grid->model()->index(2, 3)) & Qt::ItemIsEditable));
    QVERIFY(f.grid->model()->flags(f.grid->model()->index(2, 2)) & Qt::ItemIsEditable);
    // The range list shows the same block as its start and length.
    QCOMPARE(f.cell(f.ranges, 0, 0), QStringLiteral("0100"));
    QCOMPARE(f.cell(f.ranges, 0, 1), QStringLiteral("0011"));
}

// Rows are aligned to sixteen addresses. Row 3, column 3 is offset 1 of the row at 0x0010, and row
// 1, column 7 is offset 5 of the row at 0x0000, which is address 0x0005, the first value of the
// first block.
void HexPageTest::gridEditReachesTheImageWhenTheMouseLeaves()
{
    Fixture f({TDatawRec{0x0005, counting(3)}, TDatawRec{0x0010, counting(2)}});
    QSignalSpy changed(f.page.get(), &HexPage::imageChanged);
    // Nothing edited: leaving the grid writes nothing.
    f.leaveGrid();
    QCOMPARE(f.saves, 0);
    QCOMPARE(changed.size(), 0);

    f.type(f.grid, 3, 3, QStringLiteral("12ab"));   // second register of the block at 0x0010
    QCOMPARE(f.cell(f.grid, 3, 3), QStringLiteral("12ab"));
    // The typed text is only in the grid; the image still holds counting's 1 until the Leave
    // event.
    QCOMPARE(f.session.ConfigImage[1].Values[1], 1);
    f.leaveGrid();
    QCOMPARE(f.session.ConfigImage[1].Values[1], 0x12AB);
    QCOMPARE(f.saves, 1);
    QCOMPARE(changed.size(), 1);

    // A cell still in edit is taken too.
    QLineEdit *e = f.openEditor(f.grid, 1, 7);
    QVERIFY(e);
    e->selectAll();
    QTest::keyClicks(e, "BEEF");
    // apply() also takes the text of an editor that was never confirmed with Enter.
    QVERIFY(f.page->apply());
    QCOMPARE(f.session.ConfigImage[0].Values[0], 0xBEEF);
}

// Within the mask, "G1z2-3x45" keeps only the hex digits and stops after four, giving "1234".
// Column 2 is address 0 and column 3 is address 1, so the stored values become 0x1234 and 0xFFFF.
void HexPageTest::maskRefusesNonHexAndAnEmptiedCellStoresFFFF()
{
    Fixture f({TDatawRec{0x0000, counting(4)}});
    QLineEdit *e = f.openEditor(f.grid, 1, 2);
    QVERIFY(e);
    e->selectAll();
    QTest::keyClicks(e, "G1z2-3x45");
    QCOMPARE(e->text(), QStringLiteral("1234"));   // the mask stops at four digits too
    QTest::keyClick(e, Qt::Key_Return);
    QCOMPARE(f.cell(f.grid, 1, 2), QStringLiteral("1234"));

    f.type(f.grid, 1, 3, QString());
    QCOMPARE(f.cell(f.grid, 1, 3), QStringLiteral("FFFF"));
    QVERIFY(f.page->apply());
    QCOMPARE(f.session.ConfigImage[0].Values, (std::vector<std::uint16_t>{0x1234, 0xFFFF, 2, 3}));
}

// setCell puts "XYZ" at address 2 directly, bypassing the editor's mask. The prompter answers
// Retry and then Cancel, so the same error box appears twice before the apply is abandoned, and
// nothing reaches the image or the signal. After the operator types 7, the next apply shows no
// box, stores 7 and rebuilds the cell as 0007.
void HexPageTest::applyButtonRetriesUntilCancelled()
{
    Fixture f({TDatawRec{0x0000, counting(4)}});
    QSignalSpy changed(f.page.get(), &HexPage::imageChanged);
    auto *button = f.page->findChild<QToolButton *>("but_EditCfgGrid");
    QVERIFY(button);

    f.session.hex.cells.setCell(1, 4, QStringLiteral("XYZ"));   // not a hexadecimal number
    f.prompter.answers = {QMessageBox::Retry, QMessageBox::Cancel};
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(f.prompter.boxes.size(), 2);
    for (const auto &b : f.prompter.boxes)
        QCOMPARE(b.text, QStringLiteral("Ошибка при чтение данных из Hex таблицы"));
    QCOMPARE(f.session.ConfigImage[0].Values, counting(4));
    QCOMPARE(changed.size(), 0);
    QCOMPARE(f.cell(f.grid, 1, 4), QStringLiteral("XYZ"));   // the operator can still fix it

    f.type(f.grid, 1, 4, QStringLiteral("7"));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(f.prompter.boxes.size(), 2);
    QCOMPARE(f.session.ConfigImage[0].Values[2], 7);
    QCOMPARE(f.cell(f.grid, 1, 4), QStringLiteral("0007"));   // rebuilt from the image
    QCOMPARE(changed.size(), 1);
}

// Clicking offset 15 of row 0x0000 selects 0x1234. Hex32 takes the next register (0xABCD) as the
// high word, so UI32 is 0xABCD1234 = 2882343476, while UI16 and BIN show only the clicked 0x1234 =
// 4660. Typing 1.5 into the float field writes the single-precision pattern 0x3FC00000: low word
// 0x0000 at the clicked address 0, high word 0x3FC0 at address 1.
void HexPageTest::statusBarReadoutsAndFloatField()
{
    std::vector<std::uint16_t> v(17, 0);
    v[15] = 0x1234;
    v[16] = 0xABCD;
    Fixture f({TDatawRec{0x0000, v}});
    f.clickCell(f.grid, 1, 17);
    QCOMPARE(f.panel(0), QStringLiteral("Столбец: 16"));
    QCOMPARE(f.panel(1), QStringLiteral("Строка: 1"));
    QCOMPARE(f.panel(2), QStringLiteral("Hex32: ABCD1234"));
    QCOMPARE(f.panel(3), QStringLiteral("UI16: 4660"));
    QCOMPARE(f.panel(4), QStringLiteral("UI32: 2882343476"));
    QCOMPARE(f.panel(5), QStringLiteral("BIN: 0001 0010 0011 0100"));

    f.clickCell(f.grid, 1, 2);
    auto *fl = f.page->findChild<QLineEdit *>("cxTextEdit11");
    QVERIFY(fl);
    fl->clear();
    QTest::keyClicks(fl, "1.5");
    // The grid follows the float field as it is typed, before any Enter; the image changes only on
    // leaving the grid.
    QCOMPARE(f.cell(f.grid, 1, 2), QStringLiteral("0000"));
    QCOMPARE(f.cell(f.grid, 1, 3), QStringLiteral("3FC0"));
    f.leaveGrid();
    QCOMPARE(f.session.ConfigImage[0].Values[1], 0x3FC0);
}

// The blocks cover 0x0000 to 0x000F and 0x0020 to 0x002F. Moving the second block to 0x000F would
// make it share address 0x000F with the first, so a warning is shown and the old start is
// restored. Length 0 is refused too. Start 0x0010 only touches the first block, is accepted, and
// the refresh merges both blocks into one range of length 0x20.
void HexPageTest::rangeListRefusesOverlapsAndZeroLength()
{
    Fixture f({TDatawRec{0x0000, counting(16)}, TDatawRec{0x0020, counting(16)}});
    f.type(f.ranges, 1, 0, QStringLiteral("000F"));
    QCOMPARE(f.prompter.boxes.size(), 1);
    QCOMPARE(f.prompter.boxes[0].kind, QStringLiteral("warning"));
    QCOMPARE(f.prompter.boxes[0].text, QStringLiteral("Диапазон [000F] не должен пересекаться с уже существующими"));
    QCOMPARE(f.cell(f.ranges, 1, 0), QStringLiteral("0020"));
    QCOMPARE(f.session.ConfigImage[1].Start, 0x0020);

    f.type(f.ranges, 1, 1, QStringLiteral("0"));
    QCOMPARE(f.prompter.boxes.size(), 2);
    QCOMPARE(f.prompter.boxes[1].text, QStringLiteral("Значение длины должно быть в диапазоне [1,FFFF]"));
    QCOMPARE(f.session.ConfigImage[1].Values.size(), 16u);

    // A free place is taken and the grid follows.
    f.type(f.ranges, 1, 0, QStringLiteral("0100"));
    QCOMPARE(f.prompter.boxes.size(), 2);
    QCOMPARE(f.session.ConfigImage[1].Start, 0x0100);
    QCOMPARE(f.cell(f.grid, 3, 0), QStringLiteral("0100"));

    // Touching is allowed; the refresh merges the two and the list shows the merged range.
    f.type(f.ranges, 1, 0, QStringLiteral("0010"));
    QCOMPARE(f.prompter.boxes.size(), 2);
    QCOMPARE(f.ranges->model()->rowCount(), 1);
    QCOMPARE(f.cell(f.ranges, 0, 1), QStringLiteral("0020"));
    QCOMPARE(f.session.ConfigImage.size(), 1u);
}

// The unapplied AAAA at address 0 reaches the image when the length change rebuilds the grid, and
// the four added registers are zero.
void HexPageTest::rangeChangeKeepsUnappliedGridEdits()
{
    Fixture f({TDatawRec{0x0000, counting(4)}});
    f.type(f.grid, 1, 2, QStringLiteral("AAAA"));
    f.type(f.ranges, 0, 1, QStringLiteral("0008"));   // longer range: the grid is rebuilt
    QCOMPARE(f.session.ConfigImage[0].Values, (std::vector<std::uint16_t>{0xAAAA, 1, 2, 3, 0, 0, 0, 0}));
    QCOMPARE(f.cell(f.grid, 1, 2), QStringLiteral("AAAA"));
}

// On an empty image, insert adds a range at 0000 of length 1. A second insert would again start at
// 0000, so it is refused with one box. After the range is moved to 0040 and selected, delete
// empties both the image and the grid. The imageChanged count is checked only as a lower bound.
void HexPageTest::navigatorInsertsAndDeletes()
{
    Fixture f(TDataw{});
    QSignalSpy changed(f.page.get(), &HexPage::imageChanged);
    auto *insert = f.page->findChild<QToolButton *>("cxNavigatorInsert");
    auto *remove = f.page->findChild<QToolButton *>("cxNavigatorDelete");
    QCOMPARE(insert->toolTip(), QStringLiteral("Добавить диапазон"));
    QCOMPARE(remove->toolTip(), QStringLiteral("Удалить диапазон"));

    QTest::mouseClick(insert, Qt::LeftButton);
    QCOMPARE(f.ranges->model()->rowCount(), 1);
    QCOMPARE(f.cell(f.ranges, 0, 0), QStringLiteral("0000"));
    QCOMPARE(f.cell(f.ranges, 0, 1), QStringLiteral("0001"));
    QCOMPARE(f.session.ConfigImage.size(), 1u);

    // A block with values at 0x0000 refuses a second one.
    QTest::mouseClick(insert, Qt::LeftButton);
    QCOMPARE(f.prompter.boxes.size(), 1);
    QCOMPARE(f.prompter.boxes[0].text, QStringLiteral("Диапазон [0: 1] не должен пересекаться с уже существующими"));
    QCOMPARE(f.session.ConfigImage.size(), 1u);

    f.type(f.ranges, 0, 0, QStringLiteral("0040"));
    f.ranges->setCurrentIndex(f.ranges->model()->index(0, 0));
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(f.ranges->model()->rowCount(), 0);
    QVERIFY(f.session.ConfigImage.empty());
    QCOMPARE(f.grid->model()->rowCount(), 0);
    QVERIFY(changed.size() >= 3);
}

// Forty blocks of 64 values at steps of 0x400 take four grid rows each, so the grid scrolls.
// Record 30 starts at 0x400 × 30 = 0x7800. The range list is scrolled first so the clicked cell is
// on screen. After the click, the row gridRowOfRange reports must be the grid's top visible row.
void HexPageTest::clickOnARangeBringsItsRowIntoView()
{
    TDataw image;
    for (int b = 0; b < 40; ++b)
        image.push_back(TDatawRec{std::uint16_t(0x400 * b), counting(64)});
    Fixture f(image);
    QVERIFY(f.grid->model()->rowCount() > 150);
    const int record = 30;
    const int row = f.session.hex.gridRowOfRange(record);
    QVERIFY(row > 0);
    f.ranges->scrollTo(f.ranges->model()->index(record, 0));
    f.clickCell(f.ranges, record, 0);
    QCOMPARE(f.grid->rowAt(0), row);
    QCOMPARE(f.cell(f.grid, row, 0), QStringLiteral("7810"));   // inside the clicked range at 0x7800
}

// QTEST_MAIN creates the QApplication that the widgets need. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(HexPageTest)
#include "HexPageTest.moc"
