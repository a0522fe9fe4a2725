#pragma once
#include "sim/SimServer.h"

#include <gtest/gtest.h>

#include <memory>

// A simulated WG-43 at address 1 behind a TCP device server on a loopback port (0: any free one),
// for the tests that take the module away and bring it back on the same port.
inline std::unique_ptr<wgsim::SimServer> serveTcp(quint16 port)
{
    wgsim::SimOptions o;
    o.moduleType = ModuleType::WG43;
    o.address = 1;
    auto s = std::make_unique<wgsim::SimServer>(o);
    QString why;
    EXPECT_TRUE(s->startTcp(port, &why)) << why.toStdString();
    return s;
}
