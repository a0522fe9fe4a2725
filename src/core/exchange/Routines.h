#pragma once
#include "config/TDataw.h"
#include "firmware/TDataToWrite.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

class Link;

// The identification store of the exchange thread. Texts are the raw code-page-1251 bytes
// (at most 255); an object not received in a pass keeps its previous text.
struct IdentStore {
    std::array<QByteArray, 7> DeviceId;
    bool Online = false;
    bool Identified = false;
    int ModuleType = 0;

    QString text(int id) const;   // decoded for display
};

inline constexpr const char *kDeviceIdNames[7] = {"Vendor Name",  "Product Code", "Major Minor Revision",
                                                  "Vendor Url",   "Product Name", "Model Name",
                                                  "User Application Name"};

// Routines of the exchange loop. Each returns success and counts on the Link; none raises on a
// bad or missing answer. FWriteCmd raises (WgError) for a code outside 1-9, a programming error.
bool FReadDeviceId(Link &link, IdentStore &ident);
bool FReadStatus(Link &link, int moduleType, std::vector<quint16> &status);
bool FWriteCfg(Link &link, const TDataw &image);
bool FReadCfg(Link &link, TDataw &image, int moduleType, bool showStatus);
// What a service command brought back besides its result.
struct CommandReply {
    QString memoryTestReport;   // Test External RAM: the report (also logged)
    QByteArray stackTop;        // Get Program Stack: the data bytes of a valid answer
};
bool FWriteCmd(Link &link, quint8 code, CommandReply *reply = nullptr);
bool FZeroCounters(Link &link, int moduleType);
bool FWriteVar1(Link &link, qint16 v);
bool FWriteVar2(Link &link, qint16 v);
bool FWrite_SN(Link &link, const QString &serial);
bool FWrite_RT(Link &link, const std::array<quint8, 8> &clock);
bool FWritePO(Link &link, const TDataToWrite &pieces);
