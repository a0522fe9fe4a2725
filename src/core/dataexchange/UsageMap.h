#pragma once
#include "dataexchange/IoScannerTypes.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// What the descriptors claim of the master data area (registers 0..1023, bits 0..0x3FFF).
struct TMasterDataRecord {
    std::uint16_t mask = 0;   // bit b claimed; 0xFFFF = the whole register
    bool collision = false;
    QString hint;             // one line per claim, separated by '\r'
};

class UsageMap {
public:
    static constexpr int kRegisters = 1024;
    static constexpr int kColumns = 16;

    enum class Colour { Empty, Used, Collision };   // silver, lime, red
    struct Row {
        int group = 0;                                // "№"
        QString address;                              // "Адрес"
        std::array<QString, kColumns> cells;          // "0x00" … "0x0F"; empty = nothing claimed
    };

    void clear();
    // Claims of one parsed descriptor; index is its place in the descriptor list.
    void mark(const TIODevice &d, int index);
    // Drops the final line break of every hint.
    void finish();
    void fillGrid();

    const TMasterDataRecord &entry(int reg) const { return m_map[std::size_t(reg)]; }
    const std::vector<Row> &rows() const { return m_rows; }
    // Colour of a register cell (column 0..15) of a grid row.
    Colour cellColour(int row, int column) const;
    QString cellHint(int row, int column) const;
    static QString columnCaption(int column);        // "0x00" … "0x0F"
    static const char *styleName(Colour c);          // the view's style of a colour

private:
    std::array<TMasterDataRecord, kRegisters> m_map{};
    std::vector<Row> m_rows;
};
