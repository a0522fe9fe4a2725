// The configuration transfer against another Modbus implementation: a libmodbus RTU server on a
// pseudo-terminal. libmodbus does not answer 0x2B, so the routines run directly on a Link over our
// serial transport instead of through the exchange thread.
#include "config/ConfigText.h"
#include "exchange/ConfigTransfer.h"
#include "exchange/Link.h"
#include "exchange/Routines.h"
#include "exchange/Transport.h"
#include "service/Log.h"

#include <gtest/gtest.h>
#include <modbus.h>

#include <pty.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <thread>

namespace {

// Two pseudo-terminals joined back to back: whatever one slave end sends, the other receives.
class PtyBridge {
public:
    // Opens two pseudo-terminals and sets each slave end to raw mode, so bytes pass through
    // unchanged with no echo or line editing. If either openpty fails, the constructor returns
    // with m_ok still false and no pump thread running; any end already opened keeps its
    // descriptors, and the destructor closes them.
    PtyBridge()
    {
        for (End &e : m_ends) {
            char name[256] = {};
            if (openpty(&e.master, &e.slave, name, nullptr, nullptr) != 0)
                return;
            e.path = name;
            termios t{};
            tcgetattr(e.slave, &t);
            cfmakeraw(&t);
            tcsetattr(e.slave, TCSANOW, &t);
        }
        m_ok = true;
        // The pump starts only after both ends exist, because it polls both masters from its first
        // pass.
        m_thread = std::thread([this] { pump(); });
    }
    ~PtyBridge()
    {
        // The thread is stopped and joined before any descriptor is closed, so pump never polls or
        // reads a descriptor that has already been closed.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        for (End &e : m_ends) {
            if (e.master >= 0)
                ::close(e.master);
            if (e.slave >= 0)
                ::close(e.slave);
        }
    }
    bool ok() const { return m_ok; }
    QString path(int i) const { return QString::fromLocal8Bit(m_ends[i].path.c_str()); }

private:
    struct End {
        int master = -1;
        int slave = -1;   // kept open so the master never sees a hang-up between users
        std::string path;
    };
    // Copies bytes in both directions: whatever is read from one master is written to the other.
    // The 20 ms poll timeout means m_stop is checked at least every 20 ms even when no traffic
    // arrives. If a write transfers fewer bytes than were read, the thread ends and the bridge
    // stops forwarding.
    void pump()
    {
        char buf[512];
        while (!m_stop) {
            pollfd p[2] = {{m_ends[0].master, POLLIN, 0}, {m_ends[1].master, POLLIN, 0}};
            if (poll(p, 2, 20) <= 0)
                continue;
            for (int i = 0; i < 2; ++i) {
                if (!(p[i].revents & POLLIN))
                    continue;
                const ssize_t n = ::read(m_ends[i].master, buf, sizeof buf);
                if (n > 0 && ::write(m_ends[1 - i].master, buf, size_t(n)) != n)
                    return;
            }
        }
    }
    End m_ends[2];
    bool m_ok = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// libmodbus RTU slave 1 with holding registers 0xC000..0xEBFF, served on its own thread.
class LibmodbusServer {
public:
    explicit LibmodbusServer(const QString &path)
    {
        m_ctx = modbus_new_rtu(path.toLocal8Bit().constData(), 115200, 'N', 8, 1);
        // No coils, discrete inputs or input registers. The 0x2C00 holding registers start at
        // 0xC000, so the last address is 0xC000 + 0x2C00 - 1 = 0xEBFF.
        m_map = modbus_mapping_new_start_address(0, 0, 0, 0, 0xC000, 0x2C00, 0, 0);
        // On any failure m_ok stays false and no thread starts; the destructor still frees
        // whichever of the context and the map was created.
        if (!m_ctx || !m_map || modbus_set_slave(m_ctx, 1) != 0 || modbus_connect(m_ctx) != 0)
            return;
        // A 100 ms indication timeout makes modbus_receive return regularly, so serve sees m_stop
        // and the destructor's join does not block forever.
        modbus_set_indication_timeout(m_ctx, 0, 100000);
        m_ok = true;
        m_thread = std::thread([this] { serve(); });
    }
    ~LibmodbusServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_ctx) {
            modbus_close(m_ctx);
            modbus_free(m_ctx);
        }
        if (m_map)
            modbus_mapping_free(m_map);
    }
    bool ok() const { return m_ok; }
    // Turns an absolute register address into an index into the map, for example 0xC100 becomes
    // 0x100. There is no range check, so callers must stay within 0xC000..0xEBFF.
    std::uint16_t &reg(unsigned address) { return m_map->tab_registers[address - 0xC000]; }
    int replies() const { return m_replies; }

private:
    void serve()
    {
        std::uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
        while (!m_stop) {
            const int rc = modbus_receive(m_ctx, query);
            // Only queries that libmodbus actually answered are counted.
            if (rc > 0 && modbus_reply(m_ctx, query, rc, m_map) > 0)
                ++m_replies;
        }
    }
    modbus_t *m_ctx = nullptr;
    modbus_mapping_t *m_map = nullptr;
    bool m_ok = false;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_replies{0};
    std::thread m_thread;
};

// Flattens the image's blocks into one address-to-value map. Where two blocks cover the same
// address, the later block's value wins.
std::map<unsigned, std::uint16_t> registers(const TDataw &image)
{
    std::map<unsigned, std::uint16_t> m;
    for (const TDatawRec &b : image)
        for (std::size_t k = 0; k < b.Values.size(); ++k)
            m[unsigned(b.Start + k)] = b.Values[k];
    return m;
}

TEST(ModbusPeer, ConfigurationWrittenAndReadBackThroughLibmodbus)
{
    LogHub::setFileEnabled(false);
    PtyBridge bridge;
    ASSERT_TRUE(bridge.ok());
    LibmodbusServer server(bridge.path(0));
    ASSERT_TRUE(server.ok());

    TPortProperties p;
    // The client uses the other end of the bridge at the same 115200 baud as the server, with a
    // 500 ms read timeout.
    p.ComPort = bridge.path(1);
    p.RTU = 1;
    p.Dcb.BaudRate = 115200;
    p.Timeouts.ReadTotalTimeoutConstant = 500;
    std::unique_ptr<Transport> port = makeTransport(p.ComPort);
    ASSERT_TRUE(port->open(p));
    ExchangeEvents events;
    Link link(port.get(), events);
    link.setSettings(p);
    link.setAttemptCounts(3, 5);

    TDataw image;
    ASSERT_TRUE(ReadConfigFile(QStringLiteral(WG_SOURCE_DIR "/templates/43.dcfg"), image).ok);
    // Fills every register with a deterministic sequence, v = seed * 31 + 11 modulo 2^16: 3 gives
    // 104, then 3235, and so on. Neighbouring registers therefore differ, and a value read from
    // the wrong address would not match.
    std::uint16_t seed = 3;
    for (TDatawRec &b : image)
        for (std::uint16_t &v : b.Values)
            v = seed = std::uint16_t(seed * 31 + 11);
    for (TDatawRec &b : image) {
        if (b.Start == 0xC100)
            b.Values[1] = 0x0104;   // 4 IO Scanner descriptors
        if (b.Start == 0xE800)
            b.Values[0] = 1;        // 1 IOSSD descriptor
    }

    // The write goes through Link straight to libmodbus; afterwards every written address is
    // compared with the server's own table. The hex stream manipulator makes a failure name the
    // register in hex.
    ASSERT_TRUE(FWriteCfg(link, image));
    const auto written = registers(image);
    for (const auto &[reg, value] : written)
        ASSERT_EQ(server.reg(reg), value) << std::hex << reg;
    EXPECT_EQ(link.errorCount(), 0);

    // The template is loaded afresh so that back has the block layout but not the seeded values;
    // each match below can then only come from the server.
    TDataw back;
    ASSERT_TRUE(ReadConfigFile(QStringLiteral(WG_SOURCE_DIR "/templates/43.dcfg"), back).ok);
    ASSERT_TRUE(FReadCfg(link, back, ModuleType::WG43, DescriptorCounts::Ask, QStringLiteral("libmodbus")));
    const auto got = registers(back);
    // The sum is 1595 registers, and it pins down exactly how many registers FReadCfg fetched.
    EXPECT_EQ(got.size(), 2u + 12 + 13 + 128 + 1024 + 256 + 4 * 32 + 2 * 16);
    for (const auto &[reg, value] : got)
        ASSERT_EQ(value, written.at(reg)) << std::hex << reg;
    EXPECT_EQ(link.errorCount(), 0);
    port->close();
}

} // namespace
