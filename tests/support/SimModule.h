#pragma once
// A simulated module on a pseudo-terminal of its own, and small files a test writes beside it.
#include "sim/Module.h"
#include "sim/SimServer.h"

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

// A module of `type` at `address`, with one injected fault if `fault` names one ("silence",
// "badcrc@0x03", ...). A fault that does not parse or a port that does not open fails the test.
inline std::unique_ptr<wgsim::SimServer> simModule(ModuleType type, const QString &fault = {}, quint8 address = 1)
{
    wgsim::SimOptions o;
    o.moduleType = type;
    o.address = address;
    if (!fault.isEmpty()) {
        bool ok = false;
        o.faults = {wgsim::parseFault(fault, &ok)};
        EXPECT_TRUE(ok) << fault.toStdString();
    }
    auto s = std::make_unique<wgsim::SimServer>(o);
    QString why;
    EXPECT_TRUE(s->startPty(&why)) << why.toStdString();
    return s;
}

inline void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(text);
}

} // namespace testsupport
