#pragma once

// Words read off the screen by OCR (Debian's tesseract with its Russian and English data), one line of
// text at a time: a menu item, a button, a caption, a box's text. Each piece is first made black ink
// on white whatever its colours, without the lines a control draws around its text, then enlarged four
// times: tesseract reads such small text exactly then.

#include "ClientArea.h"

#include <map>
#include <string>
#include <vector>

namespace sidebyside {

// A piece of a picture as black text on white, cropped to the text with a white margin; empty where
// there is no text. Each row's commonest shade is its background, so that a gradient (a caption) or a
// highlight band is background too; ink is how far a pixel is from it. Runs of ink that no letter
// makes, a solid stroke or a dotted one longer than a letter, are a control's edges or its focus
// rectangle, and are left out.
display::Image textForReading(const display::Image& piece);
// Each line of text on a piece, top to bottom, prepared the same way: a box's text, then its buttons.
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
    // Whether tesseract and its Russian and English data are installed.
    static bool available();

    // The words on each piece, one line of text, in order: one run of tesseract for all that it has not
    // read before.
    std::vector<std::string> read(const std::vector<display::Image>& pieces);
    // The same for pieces prepared for reading already.
    std::vector<std::string> readPrepared(const std::vector<display::Image>& prepared);

    // How many pieces tesseract read, and in how many runs, for the record.
    int piecesRead() const { return m_pieces; }
    int runs() const { return m_runs; }

private:
    std::map<std::vector<std::uint32_t>, std::string> m_known; // by the prepared picture's pixels
    int m_pieces = 0;
    int m_runs = 0;
};

} // namespace sidebyside
