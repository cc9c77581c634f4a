#include "TextReading.h"

#include "E2eFixture.h"
#include "Png.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace sidebyside {

namespace {

// A piece is enlarged this many times, with this many pixels of white around its text before.
constexpr int kScale = 4;
constexpr int kMargin = 6;
// Below this distance from the row's background a pixel is no ink: the steps of a gradient.
constexpr int kFaintest = 24;
// No letter of the controls' fonts has a straight stroke this long, across or down, nor dots this many.
constexpr int kLongestStrokeAcross = 24;
constexpr int kLongestStrokeDown = 14;
constexpr int kLongestDotted = 12;
// A row's background is the middle one of the commonest shades of the rows this far around it.
constexpr int kRowsAround = 6;
// The parts of one letter are at most this many rows apart (the breve of Й).
constexpr int kRowsBetweenParts = 2;
// A band of ink with less than a twentieth of the most ink of a band is the ends of edges, and one whose
// darkest pixel is less than half as dark as the darkest of all is a shadow: no line of text either.
constexpr long kFaintestLine = 20;
constexpr int kPalestLine = 2;
// In a caption: the blank columns within a word or between two, and the room the desktop's buttons
// take at the right, in title heights.
constexpr int kColumnsBetweenWords = 5;
constexpr int kButtonsWidthInTitleHeights = 3;
// tesseract is at least this sure (of 100) of each word it reads right here; below, a line is read again.
constexpr double kSure = 90;

int lightness(std::uint32_t p)
{
    return (((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11) / 100;
}

// Marks the runs of ink along one line of pixels (a row or a column) that are a drawn line: solid for
// longer than a letter's stroke, or alternating ink and gap for longer than letters ever do.
void markLines(
    const std::vector<int>& ink, std::vector<bool>& line, int start, int step, int count, int longestSolid)
{
    auto at = [&](int i) { return ink[static_cast<std::size_t>(start + i * step)] > 0; };
    auto mark = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            line[static_cast<std::size_t>(start + i * step)] = true;
    };
    for (int i = 0; i < count;) {
        int j = i;
        while (j < count && at(j))
            ++j;
        if (j - i > longestSolid)
            mark(i, j);
        i = j + 1;
    }
    for (int i = 0; i < count;) {
        int j = i;
        while (j + 1 < count && at(j) != at(j + 1))
            ++j;
        if (j - i + 1 > kLongestDotted)
            mark(i, j + 1);
        i = j + 1;
    }
}

// The bands of rows with ink, top to bottom, each with its ink and its strongest pixel: the lines of
// text.
struct Band {
    int top;
    int bottom;
    long ink;
    int strongest;
};

std::vector<Band> bandsOf(const std::vector<int>& ink, int w, int h)
{
    std::vector<long> rowInk(static_cast<std::size_t>(h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rowInk[static_cast<std::size_t>(y)] += ink[static_cast<std::size_t>(y * w + x)];
    std::vector<Band> bands;
    for (int y = 0; y < h;) {
        if (!rowInk[static_cast<std::size_t>(y)]) {
            ++y;
            continue;
        }
        Band band {y, y, 0, 0};
        for (int gap = 0; band.bottom < h && gap <= kRowsBetweenParts; ++band.bottom) {
            band.ink += rowInk[static_cast<std::size_t>(band.bottom)];
            gap = rowInk[static_cast<std::size_t>(band.bottom)] ? 0 : gap + 1;
            for (int x = 0; x < w; ++x)
                band.strongest = std::max(band.strongest, ink[static_cast<std::size_t>(band.bottom * w + x)]);
        }
        while (!rowInk[static_cast<std::size_t>(band.bottom - 1)])
            --band.bottom;
        y = band.bottom;
        bands.push_back(band);
    }
    return bands;
}

// The shades that look the same in both scripts, Latin and Cyrillic at the same place.
constexpr std::u32string_view kLatinAlike = U"AaBCcEeHKkMOoPpTXxy";
constexpr std::u32string_view kCyrillicAlike = U"АаВСсЕеНКкМОоРрТХху";

std::u32string decode(const std::string& s)
{
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra && i + static_cast<std::size_t>(k) < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
        out += cp;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string encode(const std::u32string& s)
{
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool isLatin(char32_t c)
{
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

bool isCyrillic(char32_t c)
{
    return c >= 0x400 && c < 0x500;
}

// One run of tesseract over the pieces, each read as one line of text.
std::vector<TextReader::Line> readWith(
    const std::vector<display::Image>& pieces, const std::string& languages)
{
    std::vector<TextReader::Line> lines(pieces.size());
    char folderName[] = "/tmp/brantor-sidebyside-ocr-XXXXXX";
    if (!mkdtemp(folderName))
        return lines;
    std::filesystem::path folder = folderName;
    std::ofstream list(folder / "pieces.txt");
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        std::string path = (folder / (std::to_string(k) + ".png")).string();
        display::writePng(path, pieces[k]);
        list << path << '\n';
    }
    list.close();
    // One thread: the test runs beside other work, and tesseract's threads only wait for each other then.
    std::string output = e2e::outputOf("OMP_THREAD_LIMIT=1 tesseract '" + (folder / "pieces.txt").string()
        + "' stdout -l " + languages + " --psm 7 tsv 2>/dev/null");
    std::filesystem::remove_all(folder);
    // Its table: one row per word (level 5) with the piece's number from 1, the confidence and the word.
    std::istringstream rows(output);
    std::string row;
    while (std::getline(rows, row)) {
        std::vector<std::string> cells;
        std::istringstream in(row);
        for (std::string cell; std::getline(in, cell, '\t');)
            cells.push_back(cell);
        if (cells.size() < 12 || cells[0] != "5" || cells[11].empty())
            continue;
        std::size_t page = static_cast<std::size_t>(std::atoi(cells[1].c_str()));
        if (page < 1 || page > lines.size())
            continue;
        TextReader::Line& line = lines[page - 1];
        double sure = std::atof(cells[10].c_str());
        line.text += (line.text.empty() ? "" : " ") + cells[11];
        line.leastSure = line.leastSure < 0 ? sure : std::min(line.leastSure, sure);
    }
    return lines;
}

// How far each pixel is from its row's background, without the lines a control draws.
std::vector<int> inkOf(const display::Image& piece)
{
    int w = piece.width;
    int h = piece.height;
    // Each row's commonest shade, then the middle one of those of the rows around: a row through bold
    // text may hold more ink than background, but a gradient changes the same way from row to row.
    std::vector<int> commonest(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        std::array<int, 256> counts {};
        for (int x = 0; x < w; ++x)
            ++counts[static_cast<std::size_t>(lightness(piece.pixel(x, y)))];
        commonest[static_cast<std::size_t>(y)]
            = static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    }
    std::vector<int> offset(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    for (int y = 0; y < h; ++y) {
        std::vector<int> around(commonest.begin() + std::max(0, y - kRowsAround),
            commonest.begin() + std::min(h, y + kRowsAround + 1));
        std::nth_element(
            around.begin(), around.begin() + static_cast<std::ptrdiff_t>(around.size() / 2), around.end());
        int background = around[around.size() / 2];
        for (int x = 0; x < w; ++x)
            offset[static_cast<std::size_t>(y * w + x)] = lightness(piece.pixel(x, y)) - background;
    }
    std::vector<int> ink(offset.size(), 0);
    for (std::size_t i = 0; i < ink.size(); ++i)
        ink[i] = std::abs(offset[i]) < kFaintest ? 0 : std::abs(offset[i]);
    // Lines across and down are found on the same ink, so that where two edges meet neither is cut short.
    std::vector<bool> line(ink.size(), false);
    for (int y = 0; y < h; ++y)
        markLines(ink, line, y * w, 1, w, kLongestStrokeAcross);
    for (int x = 0; x < w; ++x)
        markLines(ink, line, x, w, h, kLongestStrokeDown);
    // Text is darker than its ground or lighter, as most of what is no line is; what lies on the other
    // side (a caption's shadow) is no ink.
    long darker = 0;
    long lighter = 0;
    for (std::size_t i = 0; i < ink.size(); ++i)
        if (ink[i] && !line[i])
            (offset[i] < 0 ? darker : lighter) += ink[i];
    for (std::size_t i = 0; i < ink.size(); ++i)
        if (line[i] || (lighter > darker) != (offset[i] > 0))
            ink[i] = 0;
    return ink;
}

// The Mitchell-Netravali cubic (B = C = 1/3): enlarged with it, small text keeps the shapes tesseract
// knows; with whole pixels, some bold words read as nothing at all.
double mitchell(double x)
{
    constexpr double b = 1.0 / 3;
    constexpr double c = 1.0 / 3;
    x = std::abs(x);
    if (x < 1)
        return ((12 - 9 * b - 6 * c) * x * x * x + (-18 + 12 * b + 6 * c) * x * x + (6 - 2 * b)) / 6;
    if (x < 2)
        return ((-b - 6 * c) * x * x * x + (6 * b + 30 * c) * x * x + (-12 * b - 48 * c) * x
                   + (8 * b + 24 * c))
            / 6;
    return 0;
}

// A grid of grey levels, row by row, enlarged kScale times along its rows (lines are rows of count
// values) or along its columns (lines are columns of count values).
std::vector<double> enlarged(const std::vector<double>& grey, int count, int lines, bool alongRows)
{
    int out = count * kScale;
    std::vector<double> result(static_cast<std::size_t>(out) * static_cast<std::size_t>(lines));
    for (int l = 0; l < lines; ++l)
        for (int o = 0; o < out; ++o) {
            double at = (o + 0.5) / kScale - 0.5;
            int first = static_cast<int>(std::floor(at)) - 1;
            double sum = 0;
            double weights = 0;
            for (int i = first; i < first + 4; ++i) {
                double weight = mitchell(at - i);
                int k = std::clamp(i, 0, count - 1);
                sum += weight * grey[static_cast<std::size_t>(alongRows ? l * count + k : k * lines + l)];
                weights += weight;
            }
            result[static_cast<std::size_t>(alongRows ? l * out + o : o * lines + l)] = sum / weights;
        }
    return result;
}

// One band of ink as black on white with a margin, enlarged for reading.
display::Image rendered(const std::vector<int>& ink, int w, const Band& band)
{
    std::optional<Box> bounds;
    int strongest = 0;
    for (int y = band.top; y < band.bottom; ++y)
        for (int x = 0; x < w; ++x)
            if (int v = ink[static_cast<std::size_t>(y * w + x)]) {
                extend(bounds, x, y);
                strongest = std::max(strongest, v);
            }
    display::Image out;
    if (!bounds)
        return out;
    int gw = bounds->width() + 2 * kMargin;
    int gh = bounds->height() + 2 * kMargin;
    std::vector<double> grey(static_cast<std::size_t>(gw) * static_cast<std::size_t>(gh), 255);
    for (int y = 0; y < bounds->height(); ++y)
        for (int x = 0; x < bounds->width(); ++x)
            grey[static_cast<std::size_t>((kMargin + y) * gw + kMargin + x)] = 255.0
                - 255.0 * ink[static_cast<std::size_t>((bounds->top + y) * w + bounds->left + x)] / strongest;
    std::vector<double> big = enlarged(enlarged(grey, gw, gh, true), gh, gw * kScale, false);
    out.width = gw * kScale;
    out.height = gh * kScale;
    out.pixels.resize(big.size());
    for (std::size_t i = 0; i < big.size(); ++i) {
        auto shade = static_cast<std::uint32_t>(std::lround(std::clamp(big[i], 0.0, 255.0)));
        out.pixels[i] = shade << 16 | shade << 8 | shade;
    }
    return out;
}

} // namespace

display::Image textForReading(const display::Image& piece)
{
    std::vector<int> ink = inkOf(piece);
    std::vector<Band> bands = bandsOf(ink, piece.width, piece.height);
    if (bands.empty())
        return {};
    const Band& line = *std::max_element(
        bands.begin(), bands.end(), [](const Band& a, const Band& b) { return a.ink < b.ink; });
    return rendered(ink, piece.width, line);
}

std::vector<display::Image> linesForReading(const display::Image& piece)
{
    std::vector<int> ink = inkOf(piece);
    std::vector<Band> bands = bandsOf(ink, piece.width, piece.height);
    long most = 0;
    int strongest = 0;
    for (const Band& b : bands) {
        most = std::max(most, b.ink);
        strongest = std::max(strongest, b.strongest);
    }
    std::vector<display::Image> lines;
    for (const Band& b : bands)
        if (b.ink * kFaintestLine >= most && b.strongest * kPalestLine >= strongest)
            lines.push_back(rendered(ink, piece.width, b));
    return lines;
}

display::Image captionLabel(const display::Image& titleBar)
{
    int w = titleBar.width;
    int h = titleBar.height;
    std::vector<int> ink = inkOf(titleBar);
    std::vector<bool> column(static_cast<std::size_t>(w), false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (ink[static_cast<std::size_t>(y * w + x)])
                column[static_cast<std::size_t>(x)] = true;
    // Runs of columns with ink, a few blank columns allowed within one: the icon, the words, the buttons.
    std::optional<Box> label;
    for (int x = 0; x < w;) {
        if (!column[static_cast<std::size_t>(x)]) {
            ++x;
            continue;
        }
        int end = x;
        for (int gap = 0; end < w && gap <= kColumnsBetweenWords; ++end)
            gap = column[static_cast<std::size_t>(end)] ? 0 : gap + 1;
        bool icon = end <= h + kColumnsBetweenWords + 2;
        bool buttons = x >= w - kButtonsWidthInTitleHeights * h;
        if (!icon && !buttons) {
            extend(label, x, 0);
            extend(label, end - 1, h - 1);
        }
        x = end;
    }
    if (!label)
        return {};
    return e2e::crop(titleBar, {label->left - 2, 0, label->width() + 4, h});
}

std::string inOneScript(const std::string& words)
{
    std::u32string text = decode(words);
    enum class Script { Alike, Latin, Cyrillic, Both };
    struct Word {
        std::size_t start;
        std::size_t end;
        Script script;
    };
    std::vector<Word> list;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = std::min(text.find(U' ', start), text.size());
        bool latin = false;
        bool cyrillic = false;
        for (std::size_t i = start; i < end; ++i) {
            char32_t c = text[i];
            bool alike = kLatinAlike.find(c) != std::u32string_view::npos
                || kCyrillicAlike.find(c) != std::u32string_view::npos;
            latin = latin || (!alike && isLatin(c));
            cyrillic = cyrillic || (!alike && isCyrillic(c));
        }
        list.push_back({start, end,
            latin && cyrillic ? Script::Both
                : latin       ? Script::Latin
                : cyrillic    ? Script::Cyrillic
                              : Script::Alike});
        start = end + 1;
    }
    // A word of letters alike in both takes the script of the line's first word that tells one.
    Script line = Script::Latin;
    for (const Word& w : list)
        if (w.script == Script::Latin || w.script == Script::Cyrillic) {
            line = w.script;
            break;
        }
    for (const Word& w : list) {
        Script script = w.script == Script::Alike ? line : w.script;
        if (script == Script::Both)
            continue;
        std::u32string_view from = script == Script::Cyrillic ? kLatinAlike : kCyrillicAlike;
        std::u32string_view to = script == Script::Cyrillic ? kCyrillicAlike : kLatinAlike;
        for (std::size_t i = w.start; i < w.end; ++i)
            if (std::size_t at = from.find(text[i]); at != std::u32string_view::npos)
                text[i] = to[at];
    }
    return encode(text);
}

bool TextReader::available()
{
    std::string languages = e2e::outputOf("tesseract --list-langs 2>/dev/null");
    return languages.find("\nrus") != std::string::npos && languages.find("\neng") != std::string::npos;
}

std::vector<std::string> TextReader::read(const std::vector<display::Image>& pieces)
{
    std::vector<display::Image> prepared;
    for (const display::Image& piece : pieces)
        prepared.push_back(textForReading(piece));
    return readPrepared(prepared);
}

std::vector<std::string> TextReader::readPrepared(const std::vector<display::Image>& prepared)
{
    Pending pending = start(prepared);
    return finish(pending);
}

TextReader::Pending TextReader::start(const std::vector<display::Image>& pieces)
{
    Pending p;
    p.m_words.resize(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const display::Image& text = pieces[i];
        if (text.pixels.empty())
            continue; // nothing drawn: no words
        std::vector<std::uint32_t> key = text.pixels;
        key.push_back(static_cast<std::uint32_t>(text.width));
        if (auto known = m_known.find(key); known != m_known.end()) {
            p.m_words[i] = known->second;
            continue;
        }
        p.m_unread.push_back(i);
        p.m_prepared.push_back(text);
        p.m_keys.push_back(std::move(key));
    }
    if (p.m_unread.empty())
        return p;
    // Read on a thread of its own, so that the test goes on meanwhile. A line in which a word reads
    // unsure is read again with English tried first: a Latin word in a Russian line (the game's name)
    // can read as Cyrillic letters otherwise. The surer reading stays.
    p.m_lines = std::async(std::launch::async, [prepared = p.m_prepared] {
        Pending::Lines result {readWith(prepared, "rus+eng"), 1};
        std::vector<display::Image> again;
        std::vector<std::size_t> which;
        for (std::size_t k = 0; k < result.lines.size(); ++k)
            if (result.lines[k].leastSure < kSure) {
                again.push_back(prepared[k]);
                which.push_back(k);
            }
        if (!again.empty()) {
            std::vector<TextReader::Line> second = readWith(again, "eng+rus");
            ++result.runs;
            for (std::size_t k = 0; k < which.size(); ++k)
                if (second[k].leastSure > result.lines[which[k]].leastSure)
                    result.lines[which[k]] = second[k];
        }
        return result;
    });
    return p;
}

std::vector<std::string> TextReader::finish(Pending& p)
{
    if (!p.m_lines.valid())
        return p.m_words;
    Pending::Lines read = p.m_lines.get();
    m_runs += read.runs;
    m_pieces += static_cast<int>(p.m_prepared.size());
    const char* keep = std::getenv("SIDEBYSIDE_READINGS");
    for (std::size_t k = 0; k < p.m_prepared.size(); ++k) {
        std::string& words = p.m_words[p.m_unread[k]];
        words = inOneScript(read.lines[k].text);
        m_known[p.m_keys[k]] = words;
        if (keep) {
            // What was read, beside what it was read from, for a reading to be looked at.
            std::filesystem::create_directories(keep);
            std::string name = std::to_string(++m_kept);
            display::writePng(std::string(keep) + "/" + name + ".png", p.m_prepared[k]);
            std::ofstream(std::string(keep) + "/readings.txt", std::ios::app)
                << name << " " << words << " (" << read.lines[k].leastSure << ")\n";
        }
    }
    return p.m_words;
}

} // namespace sidebyside
