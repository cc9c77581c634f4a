#pragma once

#include "AfxDefs.h"

// A drawing object owning its handle; the destructor releases it.
class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject();
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ m_hObject = nullptr;
    HGDIOBJ GetSafeHandle() const { return m_hObject; }

    // Takes the handle; an object that already holds one is a programmer's error (asserted) and
    // refuses it.
    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
    // Releases the handle; FALSE for an empty object or when the drawing services refuse, and then the
    // object still holds it.
    BOOL DeleteObject();

protected:
    // For the loaders: attaches a handle they just made, or releases it when the object refuses it.
    BOOL AttachLoaded(HGDIOBJ hObject);
};

class CBitmap : public CGdiObject {
public:
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    static CBitmap* FromHandle(HBITMAP hBitmap);

    BOOL LoadBitmap(UINT nIDResource);
    int GetBitmap(BITMAP* pBitMap) const;
};
