#pragma once

// The tank as a player can judge it, watched through the main window's own messages: its window
// procedure is subclassed, as the platform allows, so that each move is seen on its own, between the key
// press or the paint that makes it and the repaint that ends it. None of this restates the step rule,
// which the tank's tests check case by case; it holds whatever the rule's exact numbers:
// - a key moves the tank once for each binding it matches, in their order; a paint carries out only the
//   move a new tank or a key left pending; nothing else moves it or changes its picture;
// - a move changes only the coordinate of its direction, by at most one step that way, or puts the tank
//   at the edge it goes to (0 on the left and at the top, against the right or bottom edge);
// - no move takes the tank further from the client area: inside it stays inside, and outside it (left
//   there by a window made smaller, or by one too small for it) it comes back;
// - the tank's picture is the one of its last move (up before the first), and between actions the
//   screen shows exactly that picture where the tank stands.

#include "Afx.h"

#include <cstdint>
#include <vector>

class CMainWnd;
class Tank;

namespace display {
class MemoryDisplay;
}

namespace fuzz {

class TankWatch {
public:
    explicit TankWatch(bool trace);
    ~TankWatch();
    TankWatch(const TankWatch&) = delete;
    TankWatch& operator=(const TankWatch&) = delete;

    // Subclasses the main window of a program that has just started.
    void watch(CMainWnd& main);
    // Between actions: the tank is as its last move left it, and the screen shows its picture there.
    void checkSettled(display::MemoryDisplay& display);

private:
    struct Snapshot {
        const Tank* tank = nullptr;
        CPoint position;
        HGDIOBJ image = nullptr;
        int picture = -1; // the direction whose picture it showed (0: none) where that was taken, or -1
    };

    static LRESULT proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT keyDown(HWND hwnd, WPARAM wParam, LPARAM lParam);
    LRESULT paint(HWND hwnd, WPARAM wParam, LPARAM lParam);
    LRESULT command(HWND hwnd, WPARAM wParam, LPARAM lParam);
    LRESULT forward(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    CMainWnd* main() const;
    Snapshot snapshot() const;
    bool running() const;
    // Checks the moves in directions, made in this order, that took the tank from `from` to `to`.
    void judgeMoves(const Snapshot& from, const Snapshot& to, const std::vector<int>& directions) const;
    void expectSame(const Snapshot& before, const Snapshot& after, const char* during) const;
    // Fails unless the tank shows (or, for a step taken earlier, showed) the picture of the direction.
    void expectPicture(const Snapshot& s, int direction, const char* when) const;
    static int pictureOf(HGDIOBJ image);

    bool m_trace;
    HWND m_hwnd = nullptr;
    WNDPROC m_original = nullptr;
    Snapshot m_settled; // as the last message that may move the tank left it
    int m_lastDirection = 0; // of the last move of this tank
    bool m_inKey = false;
    int m_paintDepth = 0;
    std::vector<Snapshot> m_steps; // after each move of the key being handled
};

} // namespace fuzz
