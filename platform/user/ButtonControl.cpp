#include "SystemClasses.h"

namespace user {

// FIXME: the push button is not there yet.
void registerButtonClass() {}

} // namespace user
