#include "SystemClasses.h"

namespace user {

// FIXME: the static control is not there yet.
void registerStaticClass() {}

} // namespace user
