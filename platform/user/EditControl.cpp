#include "SystemClasses.h"

namespace user {

// FIXME: the edit box is not there yet.
void registerEditClass() {}

} // namespace user
