#pragma once

#include "Afx.h"

// A key box of the setup panel: a released key leaves its key text as the box's whole text.
class Edit : public CEdit {
public:
    Edit() = default;
    ~Edit() override = default;

    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);

protected:
    DECLARE_MESSAGE_MAP()
};
