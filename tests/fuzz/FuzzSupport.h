#pragma once
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>

// Shared by every fuzz target: quiet logging (no log file, nothing written beside the
// executable) and a reader that hands out the input piece by piece.
void fuzzSetUp();

// A property a target checks on top of "no crash": a failure aborts so that both libFuzzer
// and the corpus replay report it with the input that caused it.
#define FUZZ_CHECK(cond)                                                                                 \
    do {                                                                                                 \
        if (!(cond)) {                                                                                   \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #cond);             \
            std::abort();                                                                                \
        }                                                                                                \
    } while (0)

class FuzzInput {
public:
    FuzzInput(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}

    bool empty() const { return m_pos >= m_size; }
    std::size_t left() const { return m_size - m_pos; }
    // 0 once the input is used up.
    std::uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    std::uint16_t word()   // big-endian, as on the wire
    {
        const std::uint16_t hi = byte();
        return std::uint16_t(hi << 8 | byte());
    }
    QByteArray take(std::size_t n)
    {
        n = n < left() ? n : left();
        QByteArray out(reinterpret_cast<const char *>(m_data + m_pos), qsizetype(n));
        m_pos += n;
        return out;
    }
    QByteArray rest() { return take(left()); }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};
