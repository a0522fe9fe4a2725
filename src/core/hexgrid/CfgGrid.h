#pragma once
#include "config/ImageRanges.h"
#include "config/TDataw.h"
#include "pages/PageControls.h"

#include <QString>

#include <array>
#include <functional>

// The register grid of the "Конфигурация (HEX)" page (`cxTVCfg`: address, size, 16 value
// columns, a hidden tag column), its status bar readouts and the range list beside it
// (`cxGridListSizeTableView1`: "Адрес", "Количество").
class CfgGrid {
public:
    enum Column { ColOffset = 0, ColSize = 1, ColValue0 = 2, ColValueF = 17, ColTag = 18 };

    CfgGrid();

    PageGrid cells;    // cxTVCfg
    PageGrid ranges;   // cxGridListSizeTableView1
    std::array<QString, 6> sbHex;   // status bar panels 0..5
    QString floatText;   // the single-precision field (cxTextEdit11)

    // Warning boxes with an OK button.
    std::function<void(const QString &text)> warning;
    // RefreshControls of the window (the range list refreshes the pages after a change).
    std::function<void()> refreshControls;
    // Template save under AppliedModuleType/AppliedAppName after a successful Apply_Hex.
    std::function<void(const TDataw &image)> templateSave;

    // Sorts the image by Start and rebuilds the grid and the range list from it.
    void RefreshCfgGrid(TDataw &image);
    // Range list + grid -> image (by reading order within each block). False on a bad cell or
    // too many values for a range; the image stays unchanged then.
    bool Apply_Hex(TDataw &image);

    void selectGridCell(int row, int column);
    void UpdateFloatValue(const QString &text);
    // Value cell entry: empty or longer than 4 characters becomes "FFFF".
    static QString validateValueEntry(const QString &entry);
    // Size cell entry: logged as typed.
    static void logSizeEntry(const QString &entry);
    // Confirms a value cell entry (validated) into the grid.
    void setValueCell(int row, int column, const QString &entry);

    // Range list events. `record` is the list record being edited (= block index).
    void enterRangeStart(TDataw &image, int record, const QString &text);
    void enterRangeCount(TDataw &image, int record, const QString &text);
    void appendRange(TDataw &image);
    void deleteRange(TDataw &image, int record);   // BeforeDelete + AfterDelete
    // Grid row to bring into view for a click on record f, or -1 when the grid is shorter.
    int gridRowOfRange(int record) const;
};
