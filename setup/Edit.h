#pragma once

#include "Afx.h"

// A key box of the setup panel.
class Edit : public CEdit {
public:
    Edit() = default;
    ~Edit() override = default;
};
