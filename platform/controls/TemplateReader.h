/*
 * Reads little-endian fields from a byte block through a cursor that only moves forward, starting
 * at 0. Each read checks that its bytes lie inside the block and returns false rather than read
 * past the end. Reads that are built from several words can fail partway through, and then the
 * cursor stays after the words that were read. Fields come out in the order the calls are made, so
 * callers follow the template's layout, and align pads by the offset from the block's start, not
 * by address.
 */
#pragma once

#include "User.h"

#include <cstddef>
#include <span>
#include <string>

namespace controls {

// Reads the little-endian fields of a resource template, refusing to read past its end.
class TemplateReader {
public:
    explicit TemplateReader(std::span<const std::byte> data)
        : m_data(data.data())
        , m_size(data.size())
    { }
    // A template that may be read for size bytes from its start.
    TemplateReader(const void* start, std::size_t size)
        : m_data(static_cast<const std::byte*>(start))
        , m_size(size)
    { }

    bool word(WORD& out)
    {
        if (m_pos + 2 > m_size)
            return false;
        // The low byte comes first: the bytes 0x34 and then 0x12 give 0x1234.
        out = static_cast<WORD>(byteAt(m_pos) | (byteAt(m_pos + 1) << 8));
        m_pos += 2;
        return true;
    }

    bool dword(DWORD& out)
    {
        WORD lo;
        WORD hi;
        if (!word(lo) || !word(hi))
            return false;
        // If lo is 0x5678 and hi is 0x1234, the result is 0x12345678.
        out = static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16);
        return true;
    }

    bool shortValue(short& out)
    {
        WORD w;
        if (!word(w))
            return false;
        // The same 16 bits are read as signed, so 0xFFFF becomes -1.
        out = static_cast<short>(w);
        return true;
    }

    bool byte(BYTE& out)
    {
        if (m_pos + 1 > m_size)
            return false;
        out = static_cast<BYTE>(byteAt(m_pos));
        m_pos += 1;
        return true;
    }

    // A null-terminated UTF-16 string.
    bool string(std::u16string& out)
    {
        out.clear();
        for (;;) {
            WORD c;
            if (!word(c))
                return false;
            if (c == 0)
                return true;
            // Units are kept as they come, including unpaired surrogates.
            out.push_back(static_cast<char16_t>(c));
        }
    }

    // A string or, after 0xFFFF, a 16-bit ordinal (returned in ordinal, text left empty).
    bool stringOrOrdinal(std::u16string& text, WORD& ordinal)
    {
        ordinal = 0;
        text.clear();
        WORD first;
        if (!word(first))
            return false;
        // The word after the 0xFFFF marker is the ordinal, and the text stays empty.
        if (first == 0xFFFF)
            return word(ordinal);
        // A zero first word is an empty string with ordinal 0.
        if (first == 0)
            return true;
        // The first unit has already been read, so it is put back in front of the rest of the
        // string.
        text.push_back(static_cast<char16_t>(first));
        std::u16string rest;
        if (!string(rest))
            return false;
        text += rest;
        return true;
    }

    bool skip(std::size_t bytes)
    {
        if (m_pos + bytes > m_size)
            return false;
        m_pos += bytes;
        return true;
    }

    bool align(std::size_t boundary)
    {
        // At offset 6 with boundary 4 the padding is (4-2)%4 = 2, which moves the cursor to 8. At
        // offset 8 the padding is (4-0)%4 = 0.
        std::size_t padding = (boundary - m_pos % boundary) % boundary;
        if (m_pos + padding > m_size)
            return false;
        m_pos += padding;
        return true;
    }

private:
    unsigned byteAt(std::size_t i) const { return std::to_integer<unsigned>(m_data[i]); }

    const std::byte* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

} // namespace controls
