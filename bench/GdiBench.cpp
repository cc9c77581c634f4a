// Fills and copies through the drawing services beside their floors: the plain standard-library loop
// over a buffer of the same size, measured in the same run.
#include "GdiInternal.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// PatBlt WHITENESS over a window-sized surface through a context clipped to all of it. After the first
// fill the surface knows it is white.
void fill(benchmark::State& state, int width, int height)
{
    gdi::Surface surface(width, height);
    HDC dc = gdi::createSurfaceDC(&surface, {0, 0}, gdi::Region(RECT {0, 0, width, height}));
    for (auto _ : state) {
        PatBlt(dc, 0, 0, width, height, WHITENESS);
        benchmark::DoNotOptimize(surface.row(0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * width * height * 4);
    DeleteDC(dc);
}

// The same fill over pixels the surface knows nothing of, as after a copy: each one is looked at.
void fillUnknown(benchmark::State& state, int width, int height)
{
    gdi::Surface surface(width, height, 0xFFFFFF);
    HDC dc = gdi::createSurfaceDC(&surface, {0, 0}, gdi::Region(RECT {0, 0, width, height}));
    for (auto _ : state) {
        // Announcing a write over everything without writing makes the surface forget what it knew.
        surface.write(RECT {0, 0, width, height});
        PatBlt(dc, 0, 0, width, height, WHITENESS);
        benchmark::DoNotOptimize(surface.row(0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * width * height * 4);
    DeleteDC(dc);
}

// The same fill when every pixel changes: black and white in turn.
void fillChanging(benchmark::State& state, int width, int height)
{
    gdi::Surface surface(width, height);
    HDC dc = gdi::createSurfaceDC(&surface, {0, 0}, gdi::Region(RECT {0, 0, width, height}));
    bool white = true;
    for (auto _ : state) {
        PatBlt(dc, 0, 0, width, height, white ? WHITENESS : BLACKNESS);
        white = !white;
        benchmark::DoNotOptimize(surface.row(0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * width * height * 4);
    DeleteDC(dc);
}

void fillFloor(benchmark::State& state, int width, int height)
{
    std::vector<std::uint32_t> buffer(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (auto _ : state) {
        std::fill(buffer.begin(), buffer.end(), 0xFFFFFFu);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * width * height * 4);
}

constexpr int kCopySide = 50;
constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;

// A 50 x 50 picture from a memory context onto a window's surface, as the game draws a tank.
void copy(benchmark::State& state)
{
    gdi::Surface window(kWindowWidth, kWindowHeight);
    HDC windowDC
        = gdi::createSurfaceDC(&window, {0, 0}, gdi::Region(RECT {0, 0, kWindowWidth, kWindowHeight}));
    HDC memory = CreateCompatibleDC(windowDC);
    HBITMAP picture = CreateCompatibleBitmap(windowDC, kCopySide, kCopySide);
    HGDIOBJ old = SelectObject(memory, picture);
    for (auto _ : state) {
        BitBlt(windowDC, 100, 100, kCopySide, kCopySide, memory, 0, 0, SRCCOPY);
        benchmark::DoNotOptimize(window.row(100));
        benchmark::ClobberMemory();
    }
    SelectObject(memory, old);
    DeleteObject(picture);
    DeleteDC(memory);
    DeleteDC(windowDC);
}

void copyFloor(benchmark::State& state)
{
    std::vector<std::uint32_t> picture(kCopySide * kCopySide);
    std::vector<std::uint32_t> window(static_cast<std::size_t>(kWindowWidth) * kWindowHeight);
    for (auto _ : state) {
        for (int y = 0; y < kCopySide; ++y) {
            const std::uint32_t* from = picture.data() + y * kCopySide;
            std::copy(from, from + kCopySide, window.data() + (100 + y) * kWindowWidth + 100);
        }
        benchmark::DoNotOptimize(window.data());
        benchmark::ClobberMemory();
    }
}

const bool kRegistered = [] {
    const int sizes[][2] = {{800, 600}, {1920, 1080}, {3840, 2160}, {7680, 4320}};
    for (const auto& size : sizes) {
        std::string name = std::to_string(size[0]) + "x" + std::to_string(size[1]);
        benchmark::RegisterBenchmark(("Fill/" + name).c_str(), fill, size[0], size[1]);
        benchmark::RegisterBenchmark(("FillUnknown/" + name).c_str(), fillUnknown, size[0], size[1]);
        benchmark::RegisterBenchmark(("FillChanging/" + name).c_str(), fillChanging, size[0], size[1]);
        benchmark::RegisterBenchmark(("Floor/" + name).c_str(), fillFloor, size[0], size[1]);
    }
    benchmark::RegisterBenchmark("Copy/50x50", copy);
    benchmark::RegisterBenchmark("CopyFloor/50x50", copyFloor);
    return true;
}();

} // namespace
