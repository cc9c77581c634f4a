#pragma once

#include "Afx.h"

// The start button's role, after the four directions.
inline constexpr int RoleStart = 5;

// A button of the setup panel: a direction button (its role is that Direction) or the start button.
class Button : public CButton {
public:
    explicit Button(int role);
    ~Button() override = default;

    int m_role;

    void OnLButtonDown(UINT nFlags, CPoint point);

protected:
    DECLARE_MESSAGE_MAP()
};
