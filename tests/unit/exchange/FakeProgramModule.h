#pragma once
#include "exchange/Frame.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <map>

// A minimal module for the 0x6C sub-codes: status answers, and a program memory that Write
// Program fills and Read Program reads back. Hooks let a test damage single answers.
struct FakeProgramModule {
    quint8 address = 1;
    quint8 deviceStatus = 0x11;
    quint8 beginStatus = 0;
    std::map<quint32, quint8> memory;
    QList<QByteArray> requests; // without CRC
    // Returns the answer to send (with CRC), given the request and the answer the module would send.
    std::function<QByteArray(const QByteArray &req, const QByteArray &answer)> tamper;

    static quint32 addressOf(const QByteArray &req)
    {
        return quint8(req[3]) | quint32(quint8(req[4])) << 8 | quint32(quint8(req[5])) << 16
               | quint32(quint8(req[6])) << 24;
    }

    QByteArray operator()(const QByteArray &frame)
    {
        const QByteArray req = frame.left(frame.size() - 2);
        requests << req;
        QByteArray ans = answer(req);
        if (tamper)
            ans = tamper(req, ans);
        return ans;
    }

    QByteArray answer(const QByteArray &req)
    {
        if (req.size() < 3 || quint8(req[0]) != address || quint8(req[1]) != 0x6C)
            return {};
        const quint8 sub = quint8(req[2]);
        auto status = [&](quint8 s) { return withCrc(req.left(3) + QByteArray(1, char(s))); };
        switch (sub) {
        case 0:
            return status(deviceStatus);
        case 4:
            return status(beginStatus);
        case 6: {
            const quint32 a = addressOf(req);
            const int q = quint8(req[7]);
            for (int i = 0; i < q; ++i)
                memory[a + quint32(i)] = quint8(req[8 + i]);
            return withCrc(req.left(8));
        }
        case 7: {
            const quint32 a = addressOf(req);
            QByteArray out = req.left(8);
            for (int i = 0; i < quint8(req[7]); ++i)
                out.append(char(memory.count(a + quint32(i)) ? memory[a + quint32(i)] : 0xFF));
            return withCrc(out);
        }
        default:
            return status(0);
        }
    }

    QByteArray memoryAt(quint32 a, int n) const
    {
        QByteArray out;
        for (int i = 0; i < n; ++i) {
            const auto it = memory.find(a + quint32(i));
            out.append(char(it == memory.end() ? 0xFF : it->second));
        }
        return out;
    }

    QList<quint8> subCodes() const
    {
        QList<quint8> out;
        for (const QByteArray &r : requests)
            out << quint8(r[2]);
        return out;
    }
};
