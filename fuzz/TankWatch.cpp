/*
 * Checks the tank's moves and pictures from inside the main window's own message handling. watch
 * swaps the window procedure for the static proc, which sends key presses, paints and commands of
 * the watched window to member handlers. Each handler snapshots the tank (object, position, bitmap
 * handle) around passing the message on, then judges the change with judgeMoves, expectSame and
 * expectPicture, which report through fail. m_settled carries the state the last handled message
 * left, so command and checkSettled can demand that nothing changed in between. The reference
 * pictures are the program's own bitmap resources, decoded once.
 */
#include "TankWatch.h"

#include "Direction.h"
#include "Failure.h"
#include "GdiInternal.h"
#include "KeyText.h"
#include "MainWnd.h"
#include "MemoryDisplay.h"
#include "ResourceIds.h"
#include "Tank.h"
#include "WindowInternals.h"
#include "WindowQueries.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace fuzz {

namespace {

// The step a player sees: ten pixels a move.
constexpr long long kStep = 10;

// A bitmap's pixels copied out row by row: pixel (x, y) sits at y * width + x, as checkSettled
// reads it.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<gdi::Pixel> pixels;
};

// Only for messages: any value but the four direction constants, including the 0 pictureOf gives
// for no match, reads as "no direction".
const char* directionName(int d)
{
    switch (d) {
    case DirLeft:
        return "left";
    case DirDown:
        return "down";
    case DirRight:
        return "right";
    case DirUp:
        return "up";
    default:
        return "no direction";
    }
}

// The four pictures as the resources hold them, by direction; decoded once for the whole process.
const std::array<Picture, 5>& pictures()
{
    // The array is indexed by the direction constants themselves, so a slot none of them names
    // stays an empty Picture.
    static const std::array<Picture, 5> all = [] {
        std::array<Picture, 5> loaded;
        const std::pair<int, int> ids[] = {{DirLeft, IDB_TANK_LEFT}, {DirDown, IDB_TANK_DOWN},
            {DirRight, IDB_TANK_RIGHT}, {DirUp, IDB_TANK_UP}};
        for (auto [direction, id] : ids) {
            HBITMAP bitmap = gdi::loadBitmap(test::resourceData(RT_BITMAP, id));
            const gdi::Surface* surface = gdi::bitmapSurface(bitmap);
            // A missing or empty bitmap fails at once, so later comparisons never match against an
            // empty picture.
            if (!surface || surface->empty())
                fail("the tank picture " + std::to_string(id) + " does not load");
            // The pixels are copied before DeleteObject, so the Picture outlives the bitmap it
            // came from.
            loaded[static_cast<std::size_t>(direction)]
                = Picture {surface->width(), surface->height(), surface->pixels()};
            DeleteObject(bitmap);
        }
        return loaded;
    }();
    return all;
}

// Matches by content, size first and then every pixel, so any bitmap with the same pixels counts;
// a handle with no surface gives false.
bool shows(HGDIOBJ image, const Picture& picture)
{
    const gdi::Surface* surface = gdi::bitmapSurface(static_cast<HBITMAP>(image));
    return surface && surface->width() == picture.width && surface->height() == picture.height
        && surface->pixels() == picture.pixels;
}

std::string pointText(CPoint p)
{
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

// For example {DirLeft, DirUp} gives "left, up", and an empty list gives "none".
std::string directionsText(const std::vector<int>& directions)
{
    std::string text;
    for (int d : directions)
        text += std::string(text.empty() ? "" : ", ") + directionName(d);
    return text.empty() ? "none" : text;
}

// How far p lies outside the span from lo to hi.
long long outside(long long p, long long lo, long long hi)
{
    // With lo 0 and hi 760: p = -30 gives 30, p = 775 gives 15, p = 200 gives 0.
    return p < lo ? lo - p : p > hi ? p - hi : 0;
}

// The static proc has no this pointer, so it finds the watcher here; the constructor sets it and
// the destructor clears it only if it is still this one.
TankWatch* g_watch = nullptr;
// Kept apart from the watcher so that messages reaching proc with no watcher, or for another
// window, still go to the procedure it replaced.
WNDPROC g_original = nullptr;

} // namespace

TankWatch::TankWatch(bool trace)
    : m_trace(trace)
{
    // Decodes the pictures now, so a resource that fails to load fails here rather than in the
    // middle of a message.
    pictures();
    g_watch = this;
}

TankWatch::~TankWatch()
{
    // m_hwnd is cleared on WM_NCDESTROY, so a destroyed window's procedure is left alone.
    if (m_hwnd && IsWindow(m_hwnd))
        SetWindowLongPtrW(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_original));
    if (g_watch == this)
        g_watch = nullptr;
}

void TankWatch::watch(CMainWnd& window)
{
    m_hwnd = window.m_hWnd;
    // The same call returns the previous procedure, which every message goes on to, checked or
    // not.
    m_original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TankWatch::proc)));
    g_original = m_original;
    // The first checkSettled compares against the tank as it stands at subclassing.
    m_settled = snapshot();
    m_lastDirection = 0;
    m_inKey = false;
    m_paintDepth = 0;
}

LRESULT TankWatch::proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    TankWatch* w = g_watch;
    if (!w || hwnd != w->m_hwnd)
        return CallWindowProcW(g_original, hwnd, message, wParam, lParam);
    switch (message) {
    case WM_KEYDOWN:
        return w->keyDown(hwnd, wParam, lParam);
    case WM_PAINT:
        return w->paint(hwnd, wParam, lParam);
    case WM_COMMAND:
        return w->command(hwnd, wParam, lParam);
    case WM_NCDESTROY:
        // The window's last message: the program object goes with it.
        w->m_hwnd = nullptr;
        return CallWindowProcW(w->m_original, hwnd, message, wParam, lParam);
    default:
        // All other messages pass through unchecked.
        return w->forward(hwnd, message, wParam, lParam);
    }
}

LRESULT TankWatch::forward(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcW(m_original, hwnd, message, wParam, lParam);
}

// The handlers call this after forwarding, since the forwarded message may have destroyed the
// window; null then means there is nothing left to compare.
CMainWnd* TankWatch::main() const
{
    if (!m_hwnd)
        return nullptr;
    return static_cast<CMainWnd*>(CWnd::FromHandlePermanent(m_hwnd));
}

// No window or no tank gives a default Snapshot with a null tank and picture -1.
TankWatch::Snapshot TankWatch::snapshot() const
{
    CMainWnd* w = main();
    if (!w || !w->m_tank)
        return {};
    return {w->m_tank, w->m_tank->m_position, w->m_tank->m_image.m_hObject};
}

bool TankWatch::running() const
{
    CMainWnd* w = main();
    return w && w->m_gameRunning == 1 && w->m_tank;
}

LRESULT TankWatch::keyDown(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    // A key down arriving while another is being handled is passed on unchecked, so it does not
    // disturb that key's m_steps.
    if (m_inKey)
        return forward(hwnd, WM_KEYDOWN, wParam, lParam);
    Snapshot before = snapshot();
    bool moving = running();
    // The key's bindings, in the order the game tries them: each one it matches makes a move.
    std::vector<int> directions;
    if (moving) {
        // Binding i stands for direction i + 1: a key whose text equals both m_keys[1] and
        // m_keys[3] gives {2, 4}, two moves.
        CString text = KeyText(static_cast<UINT>(wParam));
        for (int i = 0; i < 4; ++i) {
            if (text == main()->m_keys[i])
                directions.push_back(i + 1);
        }
    }
    // While m_inKey is set, paint records each repaint into m_steps, emptied first.
    m_inKey = true;
    m_steps.clear();
    LRESULT result = forward(hwnd, WM_KEYDOWN, wParam, lParam);
    m_inKey = false;
    if (!main())
        return result;
    Snapshot after = snapshot();
    if (!moving) {
        expectSame(before, after, "a key pressed while no game runs");
    } else if (m_steps.size() == directions.size()) {
        // Each move ended with its own repaint: judge them one by one.
        Snapshot from = before;
        // Each step is judged from the previous one, with the picture recorded at its own repaint
        // rather than the final bitmap.
        for (std::size_t i = 0; i < m_steps.size(); ++i) {
            judgeMoves(from, m_steps[i], {directions[i]});
            expectPicture(m_steps[i], directions[i], "a move");
            from = m_steps[i];
        }
        expectSame(from, after, "the repaint after the last move of a key");
    } else {
        // Every move ends with a repaint of the whole client area, unless there is none to repaint: then
        // the moves are seen only together.
        CRect client;
        main()->GetClientRect(&client);
        if (client.Width() > 0 && client.Height() > 0)
            fail("a key matching the bindings " + directionsText(directions) + " made "
                + std::to_string(m_steps.size()) + " moves that repainted");
        // With no client area to repaint, only the net change is judged, against all the
        // directions together.
        judgeMoves(before, after, directions);
    }
    if (moving && !directions.empty()) {
        // The last binding's move decides the picture; after.picture is -1, so expectPicture looks
        // at the live bitmap.
        m_lastDirection = directions.back();
        expectPicture(after, m_lastDirection, "a key's moves");
    }
    m_settled = after;
    return result;
}

LRESULT TankWatch::paint(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    Snapshot before = snapshot();
    // The repaint that ends a move of the key being handled.
    if (m_inKey && m_paintDepth == 0) {
        // The next move of the key releases this picture: what it shows is taken now.
        m_steps.push_back(before);
        m_steps.back().picture = pictureOf(before.image);
    }
    // Read before the paint is passed on, because the game's paint carries out the pending move:
    // with m_movePending 1 and m_direction DirRight, the paint is judged as one move right.
    int pending = 0;
    if (running() && main()->m_tank->m_movePending == 1)
        pending = main()->m_tank->m_direction;
    // Counts nested paints, so only the outermost one within a key records a step.
    ++m_paintDepth;
    LRESULT result = forward(hwnd, WM_PAINT, wParam, lParam);
    --m_paintDepth;
    if (!main())
        return result;
    Snapshot after = snapshot();
    // Any value outside the four directions, including 0 when nothing is pending, allows no change
    // at all.
    if (pending >= DirLeft && pending <= DirUp) {
        judgeMoves(before, after, {pending});
        m_lastDirection = pending;
        expectPicture(after, pending, "the move a paint carried out");
    } else {
        expectSame(before, after, "a paint with no move pending");
    }
    m_settled = after;
    return result;
}

LRESULT TankWatch::command(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    // Passed on first, then compared with m_settled rather than with a snapshot taken before it.
    LRESULT result = forward(hwnd, WM_COMMAND, wParam, lParam);
    if (!main())
        return result;
    Snapshot after = snapshot();
    if (LOWORD(wParam) == ID_GAME_NEW) {
        // A new tank, facing up, wherever the game starts it.
        if (after.tank) {
            // Only the picture is checked, not the position; resetting the last direction makes
            // checkSettled expect up as well.
            m_lastDirection = DirUp;
            expectPicture(after, DirUp, "a new game");
        }
    } else {
        // Whatever ran in between (the paints and keys of a dialog's loop) has been checked on its own.
        expectSame(m_settled, after, "a command other than a new game");
    }
    m_settled = after;
    return result;
}

void TankWatch::judgeMoves(const Snapshot& from, const Snapshot& to, const std::vector<int>& directions) const
{
    CMainWnd* w = main();
    if (from.tank != to.tank)
        fail("the tank was replaced during its moves");
    CRect client;
    w->GetClientRect(&client);
    const gdi::Surface* shown = gdi::bitmapSurface(static_cast<HBITMAP>(from.image));
    const Picture& up = pictures()[DirUp];
    // The size of the bitmap shown at the start of the moves, or the up picture's size when the
    // handle has no surface.
    long long width = shown ? shown->width() : up.width;
    long long height = shown ? shown->height() : up.height;
    auto failMove = [&](const std::string& why) {
        fail("the tank went from " + pointText(from.position) + " to " + pointText(to.position)
            + " with the moves " + directionsText(directions) + " in a client area of "
            + std::to_string(client.right) + " x " + std::to_string(client.bottom) + ": " + why);
    };
    if (m_trace)
        std::fprintf(stderr, "tank: %s -> %s by %s in %d x %d\n", pointText(from.position).c_str(),
            pointText(to.position).c_str(), directionsText(directions).c_str(), client.right, client.bottom);

    struct Axis {
        const char* name;
        long long from, to;
        long long farEdge; // where the picture touches the right or bottom edge
        int back, ahead; // the directions that go toward 0 and away from it
    };
    // farEdge is the coordinate at which the picture touches the far edge: a client 800 wide and a
    // tank 40 wide give 760.
    const Axis axes[] = {
        {"x", from.position.x, to.position.x, client.right - width, DirLeft, DirRight},
        {"y", from.position.y, to.position.y, client.bottom - height, DirUp, DirDown},
    };
    for (const Axis& a : axes) {
        auto n = std::count_if(
            directions.begin(), directions.end(), [&](int d) { return d == a.back || d == a.ahead; });
        if (n == 0) {
            if (a.to != a.from)
                failMove(std::string(a.name) + " changed, which none of the moves goes along");
            continue;
        }
        // min and max order the span when farEdge is negative: a client 30 wide and a tank 40 wide
        // give farEdge -10, so the span is -10 to 0.
        long long lo = std::min(0LL, a.farEdge);
        long long hi = std::max(0LL, a.farEdge);
        if (outside(a.to, lo, hi) > outside(a.from, lo, hi))
            failMove(std::string(a.name) + " went further from the client area");
        long long moved = a.to - a.from;
        // One move along the axis: from x 100, a move right may end anywhere from 100 to 110, or
        // exactly at farEdge; ending at 115 fails unless farEdge is 115.
        if (n == 1) {
            bool back = std::find(directions.begin(), directions.end(), a.back) != directions.end();
            long long edge = back ? 0 : a.farEdge;
            bool way = back ? moved <= 0 : moved >= 0;
            if (a.to != edge && (!way || std::abs(moved) > kStep))
                failMove(std::string(a.name) + " changed by " + std::to_string(moved)
                    + ", not by at most a step that way, nor to the edge at " + std::to_string(edge));
        } else {
            // There and back along one axis: within the steps of where it was, or of an edge it touched.
            long long nearEdge = std::min(std::abs(a.to), std::abs(a.to - a.farEdge));
            // Two moves along one axis allow a change of 20, or any change that ends within 10 of
            // either edge.
            if (std::abs(moved) > kStep * n && nearEdge > kStep * (n - 1))
                failMove(std::string(a.name) + " changed by " + std::to_string(moved) + " in "
                    + std::to_string(n) + " moves along it, and ended " + std::to_string(nearEdge)
                    + " from an edge");
        }
    }
}

void TankWatch::expectSame(const Snapshot& before, const Snapshot& after, const char* during) const
{
    // Compares the tank pointer, its position and its image handle, not the image's pixels.
    if (before.tank == after.tank && before.position == after.position && before.image == after.image)
        return;
    std::string what = before.tank != after.tank ? "was replaced"
        : before.position != after.position
        ? "went from " + pointText(before.position) + " to " + pointText(after.position)
        : std::string("changed its picture");
    fail("the tank " + what + " in " + during);
}

// The first direction whose picture the bitmap matches, or 0 when none does.
int TankWatch::pictureOf(HGDIOBJ image)
{
    const auto& all = pictures();
    for (int d = DirLeft; d <= DirUp; ++d) {
        if (shows(image, all[static_cast<std::size_t>(d)]))
            return d;
    }
    return 0;
}

void TankWatch::expectPicture(const Snapshot& s, int direction, const char* when) const
{
    // A picture of 0 or more was taken at a step's repaint; -1 means the live bitmap is examined
    // now.
    int shown = s.picture >= 0 ? s.picture : pictureOf(s.image);
    if (shown == direction)
        return;
    fail(std::string("after ") + when + " the tank shows "
        + (shown ? std::string("the picture of ") + directionName(shown)
                 : std::string("no picture of the tank"))
        + ", not the picture of " + directionName(direction));
}

void TankWatch::checkSettled(display::MemoryDisplay& display)
{
    CMainWnd* w = main();
    if (!w)
        return;
    Snapshot now = snapshot();
    expectSame(m_settled, now, "nothing the game handles");
    if (!running())
        return;
    // Before any move m_lastDirection is 0, so the tank must face up.
    int direction = m_lastDirection ? m_lastDirection : DirUp;
    expectPicture(now, direction, "its last move");
    // What the player sees, once the window has nothing left to repaint: that picture where the tank is.
    if (!IsWindowVisible(m_hwnd) || IsIconic(m_hwnd) || GetUpdateRect(m_hwnd, nullptr, FALSE))
        return;
    display::WindowId native = test::nativeWindowOf(m_hwnd);
    // A window with no native counterpart has no screen image to compare.
    if (!native)
        return;
    const display::Image& screen = display.screen(native);
    POINT origin = test::clientOriginOnSurface(m_hwnd);
    CRect client;
    w->GetClientRect(&client);
    const Picture& picture = pictures()[static_cast<std::size_t>(direction)];
    // Only the part of the picture inside the client area is compared: a tank at x -15 and 40 wide
    // in a client 800 wide gives columns 15 to 40; one at x 780 gives columns 0 to 20.
    long long x0 = std::max<long long>(0, -static_cast<long long>(now.position.x));
    long long y0 = std::max<long long>(0, -static_cast<long long>(now.position.y));
    long long x1 = std::min<long long>(picture.width, static_cast<long long>(client.right) - now.position.x);
    long long y1
        = std::min<long long>(picture.height, static_cast<long long>(client.bottom) - now.position.y);
    for (long long y = y0; y < y1; ++y) {
        for (long long x = x0; x < x1; ++x) {
            long long sx = origin.x + now.position.x + x;
            long long sy = origin.y + now.position.y + y;
            // Points beyond the screen image are skipped, not failed.
            if (sx < 0 || sy < 0 || sx >= screen.width || sy >= screen.height)
                continue;
            std::uint32_t seen = screen.pixels[static_cast<std::size_t>(sy * screen.width + sx)];
            std::uint32_t expected = picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
            if (seen != expected) {
                char text[160];
                // snprintf truncates a message longer than the buffer rather than overrunning it.
                std::snprintf(text, sizeof text,
                    "the screen shows %06x at (%lld, %lld) of the tank at %s facing %s, whose picture has "
                    "%06x",
                    seen, x, y, pointText(now.position).c_str(), directionName(direction), expected);
                fail(text);
            }
        }
    }
}

} // namespace fuzz
