#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Reads little-endian fields from resource data, independently of the window system's own readers.
// Reading past the end yields zeros and marks the reader as failed, so a short template fails the test
// that checks ok() instead of reading out of bounds.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::byte> data)
        : m_data(data)
    { }

    std::uint8_t byte()
    {
        if (m_pos >= m_data.size()) {
            m_failed = true;
            return 0;
        }
        return std::to_integer<std::uint8_t>(m_data[m_pos++]);
    }

    std::uint16_t word()
    {
        std::uint16_t low = byte();
        return static_cast<std::uint16_t>(low | (byte() << 8));
    }

    std::uint32_t dword()
    {
        std::uint32_t low = word();
        return low | (static_cast<std::uint32_t>(word()) << 16);
    }

    std::int16_t int16() { return static_cast<std::int16_t>(word()); }
    std::int32_t int32() { return static_cast<std::int32_t>(dword()); }

    // A null-terminated UTF-16 string.
    std::u16string string()
    {
        std::u16string text;
        while (!m_failed) {
            char16_t c = word();
            if (c == 0)
                break;
            text.push_back(c);
        }
        return text;
    }

    // Skips to the next multiple of boundary; returns whether the skipped padding was all zeros.
    bool align(std::size_t boundary)
    {
        bool zeros = true;
        while (m_pos % boundary != 0 && !m_failed)
            zeros = byte() == 0 && zeros;
        return zeros;
    }

    std::size_t position() const { return m_pos; }
    bool atEnd() const { return m_pos == m_data.size(); }
    bool ok() const { return !m_failed; }

private:
    std::span<const std::byte> m_data;
    std::size_t m_pos = 0;
    bool m_failed = false;
};
