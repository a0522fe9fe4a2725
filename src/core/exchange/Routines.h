#pragma once
#include "config/TDataw.h"
#include "exchange/ServiceCommand.h"
#include "firmware/TDataToWrite.h"
#include "service/ModuleTypes.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <vector>

class Link;

// The identification store of the exchange thread. Texts are the raw code-page-1251 bytes
// (at most 255); an object not received in a pass keeps its previous text.
struct IdentStore {
    std::array<QByteArray, 7> DeviceId;
    bool Online = false;
    bool Identified = false;
    ::ModuleType ModuleType = ::ModuleType::WG01;

    QString text(int id) const;   // decoded for display
};

inline constexpr const char *kDeviceIdNames[7] = {"Vendor Name",  "Product Code", "Major Minor Revision",
                                                  "Vendor Url",   "Product Name", "Model Name",
                                                  "User Application Name"};

// Routines of the exchange loop. Each returns success and counts on the Link; a module that does
// not answer or answers wrongly never raises. What does raise (WgError, caught by the exchange
// loop): a line break that cannot be set or cleared (Link::FWriteBreak, reached by every routine
// that waits out a break) and FWriteCmd with a code outside 1-9; FWrite_SN and FWrite_RT report an
// error they meet under their own name ("TReadThread.FWrite_SN") and raise it.
bool FReadDeviceId(Link &link, IdentStore &ident);
bool FReadStatus(Link &link, ModuleType moduleType, std::vector<quint16> &status);
// `written`, when given, receives the count of values sent and acknowledged, over the blocks in order.
bool FWriteCfg(Link &link, const TDataw &image, std::size_t *written = nullptr);
// What a service command brought back besides its result.
struct CommandReply {
    QString memoryTestReport;   // Test External RAM: the report (also logged)
    QByteArray stackTop;        // Get Program Stack: the data bytes of a valid answer
};
bool FWriteCmd(Link &link, ServiceCommand command, CommandReply *reply = nullptr);
bool FZeroCounters(Link &link, ModuleType moduleType);
bool FWriteVar1(Link &link, qint16 v);
bool FWriteVar2(Link &link, qint16 v);
bool FWrite_SN(Link &link, const QString &serial);
bool FWrite_RT(Link &link, const std::array<quint8, 8> &clock);
bool FWritePO(Link &link, const TDataToWrite &pieces);
