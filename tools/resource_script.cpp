// Writes the program's resources for the platform's resource compiler (windres or rc): a resource
// script, and beside it the bytes of each resource from the resource table, so that the Windows build
// holds in its resource section the very menu, dialog, pictures and manifest that the window system's
// resource module registers.
//   resource_script <output folder>
// writes <output folder>/brantor.rc and the files it names.
#include "ResourceTable.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

using resources::ResourceType;

const std::map<ResourceType, const char*> kFileNames = {
    {ResourceType::Bitmap, "bitmap-%d.bmp"},
    {ResourceType::Menu, "menu-%d.bin"},
    {ResourceType::Dialog, "dialog-%d.bin"},
    {ResourceType::Manifest, "manifest-%d.xml"},
};

std::string fileName(const resources::Resource& r)
{
    char name[64];
    std::snprintf(name, sizeof name, kFileNames.at(r.type), r.id);
    return name;
}

// The statement that puts one file into the section. A picture goes in by the compiler's BITMAP
// statement, which keeps what follows the BMP file's own header, as the section holds pictures; the
// rest go in as they are, under the number of their type.
std::string statement(const resources::Resource& r, const std::filesystem::path& file)
{
    std::string type = r.type == ResourceType::Bitmap ? "BITMAP" : std::to_string(static_cast<int>(r.type));
    return std::to_string(r.id) + " " + type + " \"" + file.generic_string() + "\"\n";
}

bool writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: resource_script <output folder>\n");
        return 2;
    }
    std::filesystem::path folder = std::filesystem::absolute(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::ostringstream script;
    script << "// The program's resources, written from its resource table by resource_script.\n";
    int language = -1;
    for (const resources::Resource& r : resources::table()) {
        std::filesystem::path file = folder / fileName(r);
        if (!writeFile(file, std::string(reinterpret_cast<const char*>(r.data.data()), r.data.size()))) {
            std::fprintf(stderr, "resource_script: cannot write %s\n", file.c_str());
            return 1;
        }
        // A language id is its primary language in the low ten bits and the sublanguage above them.
        if (r.language != language) {
            language = r.language;
            script << "LANGUAGE 0x" << std::hex << (language & 0x3FF) << ", 0x" << (language >> 10)
                   << std::dec << "\n";
        }
        script << statement(r, file);
    }
    if (!writeFile(folder / "brantor.rc", script.str())) {
        std::fprintf(stderr, "resource_script: cannot write %s\n", (folder / "brantor.rc").c_str());
        return 1;
    }
    return 0;
}
