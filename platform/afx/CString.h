#pragma once

#include "AfxDefs.h"

#include <string>

// A string of the platform's text characters (UTF-16) with value semantics.
class CString {
public:
    using StringType = std::basic_string<TCHAR>;

    CString() = default;
    CString(LPCTSTR text)
        : m_text(text ? text : _T(""))
    { }
    CString(LPCTSTR text, int length)
        : m_text(text && length > 0 ? StringType(text, static_cast<std::size_t>(length)) : StringType())
    { }
    explicit CString(TCHAR ch, int repeat = 1)
        : m_text(repeat > 0 ? static_cast<std::size_t>(repeat) : 0, ch)
    { }
    explicit CString(StringType text)
        : m_text(std::move(text))
    { }

    int GetLength() const { return static_cast<int>(m_text.size()); }
    BOOL IsEmpty() const { return m_text.empty() ? TRUE : FALSE; }
    void Empty() { m_text.clear(); }
    TCHAR GetAt(int index) const { return m_text.at(static_cast<std::size_t>(index)); }
    operator LPCTSTR() const { return m_text.c_str(); }
    LPCTSTR GetString() const { return m_text.c_str(); }
    const StringType& str() const { return m_text; }

    CString& operator=(LPCTSTR text)
    {
        // Built apart and moved in: assigning the pointer in place trips a false -Wrestrict in g++ 12.
        m_text = StringType(text ? text : _T(""));
        return *this;
    }
    CString& operator+=(const CString& other)
    {
        m_text += other.m_text;
        return *this;
    }

    // Comparison is exact and case-sensitive.
    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, LPCTSTR b) { return a.m_text == (b ? b : _T("")); }

private:
    StringType m_text;
};
