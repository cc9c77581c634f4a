// The system's classes, each registered by the control that is its window procedure.

#include "Controls.h"

namespace controls {

void registerButtonClass();
void registerEditClass();
void registerStaticClass();
void registerDialogClass();

void registerSystemClasses()
{
    registerButtonClass();
    registerEditClass();
    registerStaticClass();
    registerDialogClass();
}

} // namespace controls
