#pragma once
#include "config/TDataw.h"

#include <QString>

#include <functional>

class PageStore;

// The two retransmission tables of the radio modem: v.1 (mutual pairs of stations, one byte a
// station from 0xC080) and the extended one (routes of up to six nodes, four registers a
// station from 0xD000). Their grids are TV_WG_43_Ret and TV_WG_43_ExtendedRet.
namespace retrans {

using Warning = std::function<void(const QString &text)>;

// v.1 grid: station n sits in row n mod 26 of column pair n div 26.
inline int row(int station) { return station % 26; }
inline int stationColumn(int station) { return 2 * (station / 26); }
inline int partnerColumn(int station) { return 2 * (station / 26) + 1; }

void build(PageStore &s, const QString &page);

QString partnerOf(const PageStore &s, int station);
// The table at register `pos` of block `b` to its grid and back.
void showV1(PageStore &s, const TDatawRec &b, std::size_t pos);
void applyV1(const PageStore &s, TDatawRec &b, std::size_t pos);
void showExtended(PageStore &s, const TDatawRec &b, std::size_t pos);
void applyExtended(const PageStore &s, TDatawRec &b, std::size_t pos);

// Confirms entry v in the partner cell of station m; false when refused (cell unchanged).
bool confirmPartner(PageStore &s, int station, const QString &entry, const Warning &warning);
void resetPartners(PageStore &s);
// Confirms an entry in node column 1..6 of an extended-table row.
void confirmNode(PageStore &s, int row, int node, const QString &entry, const Warning &warning);
// Closes the gaps of every route and recounts "Длина".
void packRoutes(PageStore &s);

} // namespace retrans
