// Text drawing against its floor: one plain fill of the same rectangle, measured in the same run.
#include "Gdi.h"

#include <benchmark/benchmark.h>

namespace {

struct Canvas {
    Canvas()
        : surface(100, 60, 0xF0F0F0)
        , dc(gdi::createSurfaceDC(&surface, {0, 0}, gdi::Region(RECT {0, 0, 100, 60})))
    {
        SetBkMode(dc, TRANSPARENT);
    }
    ~Canvas() { DeleteDC(dc); }

    gdi::Surface surface;
    HDC dc;
};

void fillFloor(benchmark::State& state)
{
    Canvas canvas;
    for (auto _ : state) {
        PatBlt(canvas.dc, 0, 0, 100, 60, WHITENESS);
        benchmark::DoNotOptimize(canvas.surface.row(0));
    }
}
BENCHMARK(fillFloor);

void drawTextCentred(benchmark::State& state)
{
    Canvas canvas;
    for (auto _ : state) {
        RECT rect {0, 0, 100, 60};
        DrawTextW(canvas.dc, u"Начать игру", -1, &rect, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        benchmark::DoNotOptimize(canvas.surface.row(0));
    }
}
BENCHMARK(drawTextCentred);

void measureText(benchmark::State& state)
{
    Canvas canvas;
    for (auto _ : state) {
        SIZE size {};
        GetTextExtentPoint32W(canvas.dc, u"Начать игру", 11, &size);
        benchmark::DoNotOptimize(size);
    }
}
BENCHMARK(measureText);

} // namespace
