#pragma once
#include "dataexchange/IoScannerTypes.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// Bits as text, most significant first, no leading zeros ("0" for zero); value cut to `bits`.
QString BitToText(std::uint32_t value, int bits);
// Upper-cases, drops one trailing "B" and reads 0/1 digits; any other character gives 0.
// Values wider than 64 bits saturate.
std::uint64_t TextToBit(const QString &text);

// The data-log grid of the "Дескриптор" page (edIONBrLogData): the period and change tables of
// the selected descriptor. Type "Bit" keeps one bit per item in the change table (bit i of the
// 32 bytes, lowest bit of byte 0 first), both when shown and when stored.
class DataLogTable {
public:
    enum LogMode { NoLog = 0, ByTime = 1, ByChange = 2, ByTimeAndChange = 3 };
    struct Row {
        QString number;   // "№"
        QString period;   // "Период, мин"; empty = never filled
        QString change;   // change column
    };

    static const QString kRejected;   // "Ошибка при вводе параметров для данного типа"

    // Table_Data_Log_filling: rec is the selected descriptor's record (nullptr when no descriptor
    // node is selected); mode, length and type are the editor's current values.
    void Table_Data_Log_filling(TIODevice *rec, int mode, int length, int dataType);

    // Validators; they return the rejection text, or nothing when the entry was taken.
    std::optional<QString> validateLogPeriod(TIODevice *rec, int row, const QString &entry);
    std::optional<QString> validateLogChange(TIODevice *rec, int row, const QString &entry);

    const std::vector<Row> &rows() const { return m_rows; }
    bool visible() const { return m_visible; }
    bool periodVisible() const { return m_periodVisible; }
    bool changeVisible() const { return m_changeVisible; }
    int periodWidth() const { return m_periodWidth; }
    int changeWidth() const { return m_changeWidth; }
    QString changeCaption() const { return m_changeCaption; }
    QString changeMask() const { return m_changeMask; }   // regular expression; empty = no mask
    static QString lengthLabel(int dataType);             // caption of edIONbrDataLength

private:
    std::vector<Row> m_rows;
    int m_mode = NoLog;
    int m_type = ioscanner::Bit;
    bool m_visible = false;
    bool m_periodVisible = false;
    bool m_changeVisible = false;
    int m_periodWidth = 0;
    int m_changeWidth = 0;
    QString m_changeCaption;
    QString m_changeMask;
};
