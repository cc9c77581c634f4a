#include "CGdiObject.h"

#include <map>
#include <memory>

CGdiObject::~CGdiObject()
{
    DeleteObject();
}

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    // An object holds one handle: a second would orphan the first. The caller keeps the one refused.
    ASSERT(m_hObject == nullptr);
    if (!hObject || m_hObject)
        return FALSE;
    m_hObject = hObject;
    return TRUE;
}

BOOL CGdiObject::AttachLoaded(HGDIOBJ hObject)
{
    if (Attach(hObject))
        return TRUE;
    // Refused: the handle just made is released, not left to nobody.
    if (hObject)
        ::DeleteObject(hObject);
    return FALSE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ object = m_hObject;
    m_hObject = nullptr;
    return object;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    if (!::DeleteObject(m_hObject))
        return FALSE;
    m_hObject = nullptr;
    return TRUE;
}

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap)
{
    // Objects standing for handles this library does not own; they never release them.
    static std::map<HBITMAP, std::unique_ptr<CBitmap>> temporaries;
    if (!hBitmap)
        return nullptr;
    std::erase_if(temporaries, [](const auto& entry) { return ::GetObjectW(entry.first, 0, nullptr) == 0; });
    auto& slot = temporaries[hBitmap];
    if (!slot) {
        slot = std::make_unique<CBitmap>();
        slot->m_hObject = hBitmap;
    }
    return slot.get();
}

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    return AttachLoaded(::LoadBitmapW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(nIDResource)));
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const
{
    return ::GetObjectW(m_hObject, static_cast<int>(sizeof(BITMAP)), pBitMap);
}
