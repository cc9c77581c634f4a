// Text drawing against its floor: one plain fill of the same rectangle, measured in the same run.
#include "GdiInternal.h"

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

// The floor is a fill that looks at every pixel of the rectangle: the canvas forgets what it knows of
// them first, or the fill would find it white already and do nothing.
void fillFloor(benchmark::State& state)
{
    Canvas canvas;
    for (auto _ : state) {
        canvas.surface.write(RECT {0, 0, 100, 60});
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
