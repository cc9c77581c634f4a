#pragma once

// The Wine prefix the side-by-side suites play the Windows build in, in the build folder.

#include "Side.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace sidebyside {

inline std::string prefixFolder()
{
    return std::string(BRANTOR_BINARY_DIR) + "/sidebyside-wine";
}

// The test run makes a new prefix before the suites; run alone, a suite makes one when there is none,
// on the Wine side's desktop. False when it could not be made.
inline bool makePrefix(Side& wine)
{
    if (!wine.desktopRunning() || !std::filesystem::exists(BRANTOR_WINDOWS_BINARY))
        return false;
    wine.use();
    return std::system(("bash " + std::string(BRANTOR_WINE_SCRIPT) + " " + prefixFolder()).c_str()) == 0;
}

} // namespace sidebyside
