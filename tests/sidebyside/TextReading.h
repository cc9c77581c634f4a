#pragma once

// Words read off the screen by OCR (Debian's tesseract with its Russian and English data), one line of
// text at a time: a menu item, a button, a caption, a box's text. Each piece is first made black ink
// on white whatever its colours, without the lines a control draws around its text, then enlarged four
// times: tesseract reads such small text exactly then.

#include "ClientArea.h"

#include <future>
#include <map>
#include <string>
#include <vector>

namespace sidebyside {

// The line of text on a piece of a picture (the band of rows with the most ink) as black text on
// white, cropped to the text with a white margin and enlarged; empty where there is no text. A row's
// background is the commonest shade of the rows around it, so that a gradient (a caption) or a
// highlight band is background too; ink is how far a pixel is from it, on the side of the background
// the text is (a caption's shadow falls on the other). Runs of ink that no letter makes, a solid stroke
// or a dotted one longer than a letter, are a control's edges or its focus rectangle, and are left out.
display::Image textForReading(const display::Image& piece);
// Each line of text on a piece, top to bottom, prepared the same way: a box's text, then its buttons.
// Bands of ink much fainter or paler than the text's (the ends of edges, an icon's shadow) are none.
std::vector<display::Image> linesForReading(const display::Image& piece);

// The words of a caption in the title bar a desktop draws: without the window's icon at the left and
// the buttons at the right; empty where there are no words.
display::Image captionLabel(const display::Image& titleBar);

// Letters that Cyrillic and Latin draw alike (О and O, К and K, е and e...) written in one script
// within each word: the script of the word's other letters; for a word of such letters alone, that of
// the first word of the line that tells, or Latin. OCR cannot tell such words apart, so readings are
// compared in this form.
std::string inOneScript(const std::string& words);

class TextReader {
public:
    // What tesseract read on one piece: its words, and how sure it was of the least sure of them (0 to
    // 100; -1 for no words).
    struct Line {
        std::string text;
        double leastSure = -1;
    };

    // A reading under way: the words of the pieces read before, and tesseract's run for the others.
    class Pending {
        friend class TextReader;
        struct Lines {
            std::vector<Line> lines;
            int runs = 0;
        };
        std::vector<std::string> m_words;
        std::vector<std::size_t> m_unread;
        std::vector<std::vector<std::uint32_t>> m_keys;
        std::vector<display::Image> m_prepared;
        std::future<Lines> m_lines;
    };

    // Whether tesseract and its Russian and English data are installed.
    static bool available();

    // The words on each piece, one line of text, in order: one run of tesseract for all that it has not
    // read before.
    std::vector<std::string> read(const std::vector<display::Image>& pieces);
    // The same for pieces prepared for reading already.
    std::vector<std::string> readPrepared(const std::vector<display::Image>& prepared);
    // The same in two halves: start has tesseract read them while the caller goes on, finish waits
    // for the words. Both on the caller's thread.
    Pending start(const std::vector<display::Image>& prepared);
    std::vector<std::string> finish(Pending& pending);

    // How many pieces tesseract read, and in how many runs, for the record.
    int piecesRead() const { return m_pieces; }
    int runs() const { return m_runs; }

private:
    std::map<std::vector<std::uint32_t>, std::string> m_known; // by the prepared picture's pixels
    int m_pieces = 0;
    int m_runs = 0;
    int m_kept = 0;
};

} // namespace sidebyside
