#pragma once
#include "config/RegisterMap.h"
#include "config/TDataw.h"

#include <QString>
#include <QVariant>

#include <array>
#include <vector>

// The IOSSD page: four header boxes and the grid TV_IOSSD, one row per descriptor.
// Cells hold what the view's editors hold: bool for check boxes, int (item index) for lists,
// QString for texts; an invalid QVariant is a cell that was never filled.
class IossdModel {
public:
    enum Column {
        clmn_IOSSD_Index, clmn_IOSSD_Enable, clmn_IOSSD_Port, clmn_IOSSD_RTU, clmn_IOSSD_Type, clmn_IOSSD_RW,
        clmn_IOSSD_Function, clmn_IOSSD_Number, clmn_IOSSD_Slave_Address, clmn_IOSSD_Master_Address,
        clmn_IOSSD_Timeout, clmn_IOSSD_StayOldData, clmn_IOSSD_ToArchive, clmn_IOSSD_KSB_ToArchive,
        ColumnCount
    };
    enum Header { IOSSD_count_deskr, CountRetries, ReadingInterval, DelayBeforeReading, HeaderCount };
    using Row = std::array<QVariant, ColumnCount>;

    static constexpr std::uint32_t kStart = regmap::kIossd.first;
    static constexpr std::uint32_t kAreaEnd = regmap::kIossd.end();
    static constexpr int kMaxCount = regmap::kIossdMaxDescriptors;
    static const QString kStopText1;   // "Задача IOSSD остановлена"
    static const QString kStopText2;   // "(количество дескрипторов равно нулю)"

    void Refresh_IOSSD(TDataw &image);
    // Throws WgError when a cell is not a number; header and earlier rows are written by then.
    void Apply_IOSSD(TDataw &image);
    void IOSSD_count_deskrPropertiesEditValueChanged(TDataw &image, int newCount);
    void grd_IOSSDMouseLeave(TDataw &image) { Apply_IOSSD(image); }

    // Operator entries, normalised as the editors do (clamps, padding).
    void setHeader(Header h, const QString &entry);
    void setCell(int row, Column c, const QVariant &entry);

    QString header(Header h) const { return m_header[h]; }
    const std::vector<Row> &rows() const { return m_rows; }
    // Display text of a cell: list items, "1"/"0" for check boxes, "" when never filled.
    QString cellText(int row, Column c) const;
    bool stopLabelsVisible() const;   // InfoStopIOSSD1, InfoStopIOSSD2

    static QString columnCaption(Column c);
    static const char *columnName(Column c);
    static QString headerName(Header h);
    static QStringList listItems(Column c);   // empty for columns without a list

private:
    std::array<QString, HeaderCount> m_header{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                              QStringLiteral("0")};
    std::vector<Row> m_rows;
};
