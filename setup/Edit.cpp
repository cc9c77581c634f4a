/*
 * Shows the released key's text in the box at once.
 */
#include "Edit.h"

#include "KeyText.h"

BEGIN_MESSAGE_MAP(Edit, CEdit)
    ON_WM_KEYUP()
END_MESSAGE_MAP()

void Edit::OnKeyUp(UINT nChar, UINT, UINT)
{
    SetWindowText(KeyText(nChar));
    UpdateWindow();
}
