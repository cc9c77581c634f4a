// Writes a C++ source file holding the bytes of one input file:
//   embed <input> <output.cpp> <symbol>
// defines `extern const unsigned char symbol[]` and `extern const std::size_t symbol_size`.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: embed <input> <output.cpp> <symbol>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "embed: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string symbol = argv[3];
    std::string text;
    text.reserve(bytes.size() * 5 + 256);
    text += "#include <cstddef>\n";
    text += "extern const unsigned char " + symbol + "[];\n";
    text += "extern const std::size_t " + symbol + "_size;\n";
    text += "alignas(16) const unsigned char " + symbol + "[] = {";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % 20 == 0)
            text += "\n";
        text += std::to_string(bytes[i]);
        text += ',';
    }
    if (bytes.empty())
        text += "0";
    text += "\n};\n";
    text += "const std::size_t " + symbol + "_size = " + std::to_string(bytes.size()) + ";\n";
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << text;
    return out ? 0 : 1;
}
