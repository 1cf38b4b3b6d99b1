/*
 * Makes the window and the device on the first call and hands the same Graphics to later ones. The
 * pointer is stored only after Create has returned 0, so after a failure it is still null and the
 * next call goes through the whole setup again.
 */
#include "bench/support/BenchDevice.h"

#include "engine/graphics/Graphics.h"
#include "platform/d3d8/D3D8Testing.h"
#include "platform/win32/Win32.h"

namespace bench_support {

namespace {

LRESULT Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProcA(hwnd, msg, wParam, lParam); }

}  // namespace

Graphics* StartGraphics()
{
    static Graphics* graphics = nullptr;
    if (graphics != nullptr) return graphics;
    WNDCLASSA wc{};
    wc.lpfnWndProc = Procedure;
    wc.lpszClassName = "VSK_BENCH";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, wc.lpszClassName, "bench", WS_POPUPWINDOW, 0, 0, 800, 600, nullptr, nullptr,
                                  nullptr, nullptr);
    // A frame costs what it costs, not the display's refresh.
    platform_testing::PacePresents(false);
    Graphics* created = Graphics::Instance();
    if (window == nullptr || created->Create(window, 1) != 0) return nullptr;
    created->sprites.drawEnabled = 1;
    graphics = created;
    return graphics;
}

}  // namespace bench_support
