#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace resources {

// Builds the platform's binary resource templates: little-endian fields, null-terminated UTF-16 strings
// and the zero padding that aligns a field, all counted from the start of the template.
class TemplateWriter {
public:
    TemplateWriter& byte(std::uint8_t value)
    {
        m_bytes.push_back(static_cast<std::byte>(value));
        return *this;
    }

    TemplateWriter& word(std::uint16_t value)
    {
        return byte(static_cast<std::uint8_t>(value & 0xFF)).byte(static_cast<std::uint8_t>(value >> 8));
    }

    TemplateWriter& dword(std::uint32_t value)
    {
        return word(static_cast<std::uint16_t>(value & 0xFFFF)).word(static_cast<std::uint16_t>(value >> 16));
    }

    // A signed 16-bit field (positions and sizes in dialog units), in two's complement.
    TemplateWriter& int16(std::int16_t value) { return word(static_cast<std::uint16_t>(value)); }

    // The text and its terminating null.
    TemplateWriter& string(std::u16string_view text)
    {
        for (char16_t c : text)
            word(c);
        return word(0);
    }

    // A numeric name in place of a string (a predefined window class, say): 0xFFFF, then the value.
    TemplateWriter& ordinal(std::uint16_t value) { return word(0xFFFF).word(value); }

    TemplateWriter& align(std::size_t boundary)
    {
        while (m_bytes.size() % boundary != 0)
            byte(0);
        return *this;
    }

    std::size_t size() const { return m_bytes.size(); }
    std::vector<std::byte> bytes() const { return m_bytes; }

private:
    std::vector<std::byte> m_bytes;
};

} // namespace resources
