#include "Button.h"

Button::Button(int role)
    : CButton()
    , m_role(role)
{
}
