/*
 * Talks to an X server through Xlib: it finds a process's window by walking the window tree, reads
 * pixels from the root window and sends input through XTEST. The constructor connects and looks
 * for the extension, leaving a reason in failure_ if either is missing. Without a connection the
 * calls return empty results or do nothing; without XTEST only the input is dropped. Input events
 * are followed by XSync, so the server has handled them when the call returns, and two time stamps
 * keep key presses and mouse steps apart.
 */
#include "tests/support/XScreen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <fstream>
#include <thread>
#include <unordered_set>

#include "tests/support/ImageBytes.h"

namespace {

// The server's answer to a request on a window that is gone is an error
// event; Xlib's default handler would end the test program.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The mapped window below `parent` (itself included) whose _NET_WM_PID is pid.
Window FindWindowOf(Display* display, Window parent, Atom pidAtom, pid_t pid)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Asks for a single CARDINAL. A property of another type still returns Success but with a
    // count of 0, which the match below refuses.
    if (XGetWindowProperty(display, parent, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
        // Xlib delivers items of format 32 as unsigned long, even where that is 64 bits wide,
        // hence the cast.
        const bool match = format == 32 && count == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
        XFree(data);
        XWindowAttributes attributes{};
        // IsViewable also requires the window's ancestors to be mapped, so a window created but
        // not yet shown is passed over and found by a later search.
        if (match && XGetWindowAttributes(display, parent, &attributes) != 0 && attributes.map_state == IsViewable) {
            return parent;
        }
    }
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    // A window may vanish during the walk; the query then fails and its branch counts as holding
    // no match.
    if (XQueryTree(display, parent, &root, &up, &children, &n) == 0) return 0;
    Window found = 0;
    // Depth first, ending at the first match. The child list belongs to the caller of XQueryTree
    // and is freed after the loop.
    for (unsigned int i = 0; i < n && found == 0; ++i) found = FindWindowOf(display, children[i], pidAtom, pid);
    if (children != nullptr) XFree(children);
    return found;
}

}  // namespace

int ScreenCapture::NonBlack() const
{
    return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t p) { return (p & 0xFFFFFF) != 0; }));
}

int ScreenCapture::Colours() const
{
    const std::unordered_set<std::uint32_t> seen(pixels.begin(), pixels.end());
    return static_cast<int>(seen.size());
}

std::vector<unsigned char> ScreenCapture::Png() const
{
    std::vector<std::uint32_t> opaque(pixels);
    // Captured pixels have a zero top byte, which as alpha would be transparent: 0x00102030
    // becomes 0xFF102030. The copy leaves the capture itself unchanged.
    for (std::uint32_t& p : opaque) p |= 0xFF000000u;
    return PngBytes(width, height, opaque);
}

bool ScreenCapture::WritePng(const std::string& path) const
{
    const std::vector<unsigned char> png = Png();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

XScreen::XScreen(const std::string& display)
{
    // The handler applies to the whole process, not to this connection, and stays installed after
    // the object is gone.
    XSetErrorHandler(IgnoreXError);
    display_ = XOpenDisplay(display.c_str());
    if (display_ == nullptr) {
        failure_ = "cannot connect to " + display;
        return;
    }
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    hasXTest_ = XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor) != 0;
    if (!hasXTest_) failure_ = display + " has no XTEST extension";
    // Our fake input must not wait behind another client's grab.
    if (hasXTest_) XTestGrabControl(display_, True);
}

XScreen::~XScreen()
{
    if (display_ != nullptr) XCloseDisplay(display_);
}

XScreen::WindowId XScreen::WaitForWindowOf(pid_t pid, std::chrono::milliseconds timeout)
{
    if (display_ == nullptr) return 0;
    // False creates the atom if no client has used it yet, so the search can begin before the game
    // has set the property.
    const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The search comes before the deadline check, so the tree is walked at least once even
        // with a timeout of zero.
        const Window found = FindWindowOf(display_, DefaultRootWindow(display_), pidAtom, pid);
        if (found != 0 || std::chrono::steady_clock::now() > end) return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool XScreen::WindowSize(WindowId window, int* width, int* height)
{
    XWindowAttributes attributes{};
    // On failure the two outputs keep what they held.
    if (display_ == nullptr || XGetWindowAttributes(display_, window, &attributes) == 0) return false;
    *width = attributes.width;
    *height = attributes.height;
    return true;
}

void XScreen::Focus(WindowId window)
{
    if (display_ == nullptr) return;
    XRaiseWindow(display_, window);
    XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, window, &attributes) != 0) {
        // The coordinates are relative to the window: one of 640 by 480 gets the pointer at (320,
        // 240). Button events go to the window under the pointer, so clicks need it there.
        XWarpPointer(display_, 0, window, 0, 0, 0, 0, attributes.width / 2, attributes.height / 2);
    }
    XSync(display_, False);
}

ScreenCapture XScreen::Capture(WindowId window)
{
    XWindowAttributes attributes{};
    if (display_ == nullptr || XGetWindowAttributes(display_, window, &attributes) == 0) return {};
    int x = 0;
    int y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent window, which need not be the root, so
    // the window's corner is translated into root coordinates.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    // Read from the root, which also works for a window partly off the screen.
    return CaptureRoot(x, y, attributes.width, attributes.height);
}

ScreenCapture XScreen::CaptureScreen()
{
    if (display_ == nullptr) return {};
    const int screen = DefaultScreen(display_);
    return CaptureRoot(0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen));
}

ScreenCapture XScreen::CaptureRoot(int x, int y, int width, int height)
{
    const int screen = DefaultScreen(display_);
    // XGetImage fails for a rectangle reaching beyond the root window, so it is clipped first. A
    // window 640 wide at x = -10 gives left 0 and right 630: the capture is 630 wide and its
    // column 0 is the window's column 10.
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min(x + width, DisplayWidth(display_, screen));
    const int bottom = std::min(y + height, DisplayHeight(display_, screen));
    // Nothing of the rectangle is on the screen, so the capture is empty.
    if (right <= left || bottom <= top) return {};
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), left, top, static_cast<unsigned>(right - left),
                              static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    ScreenCapture capture;
    capture.width = right - left;
    capture.height = bottom - top;
    capture.pixels.resize(static_cast<std::size_t>(capture.width) * static_cast<std::size_t>(capture.height));
    // Xvfb's 24-bit screen is TrueColor with the masks of 0x00RRGGBB.
    for (int row = 0; row < capture.height; ++row) {
        for (int column = 0; column < capture.width; ++column) {
            const unsigned long p = XGetPixel(image, column, row);
            const std::uint32_t r = static_cast<std::uint32_t>((p & image->red_mask) >> 16) & 0xFF;
            const std::uint32_t g = static_cast<std::uint32_t>((p & image->green_mask) >> 8) & 0xFF;
            const std::uint32_t b = static_cast<std::uint32_t>(p & image->blue_mask) & 0xFF;
            // Row by row without padding, the layout that ScreenCapture::At computes its index
            // from.
            capture.pixels[static_cast<std::size_t>(row * capture.width + column)] = (r << 16) | (g << 8) | b;
        }
    }
    // Frees the pixel data along with the image structure.
    XDestroyImage(image);
    return capture;
}

void XScreen::PressKey(KeySym key)
{
    if (!Ready()) return;
    // SDL takes a release followed at once by a press of the same key for
    // the keyboard's own repeat and drops the release, so a press comes a
    // while after the last release, as a player's would.
    const auto earliest = lastKeyRelease_ + std::chrono::milliseconds(100);
    // The time stamp is shared by all keys, so pressing a different key waits as well. Before the
    // first release it holds the clock's epoch.
    if (std::chrono::steady_clock::now() < earliest) std::this_thread::sleep_until(earliest);
    // XTEST takes keycodes, not keysyms. No modifier is sent along, so the keysym of a capital
    // letter arrives as the plain key.
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), True, CurrentTime);
    XSync(display_, False);
}

void XScreen::ReleaseKey(KeySym key)
{
    if (!Ready()) return;
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), False, CurrentTime);
    XSync(display_, False);
    // Taken after the sync, so the pause before the next press counts from when the server had the
    // release.
    lastKeyRelease_ = std::chrono::steady_clock::now();
}

void XScreen::TapKey(KeySym key, std::chrono::milliseconds hold)
{
    // The call blocks for the whole hold. Two taps in a row at the default take at least 300 + 100
    // + 300 = 700 ms.
    PressKey(key);
    std::this_thread::sleep_for(hold);
    ReleaseKey(key);
}

void XScreen::MoveMouseBy(int dx, int dy)
{
    if (!Ready()) return;
    // SDL drops a raw motion event equal to the one before it with the same
    // server time as a duplicate, so equal steps go out at least 2 ms apart.
    const auto earliest = lastMotion_ + std::chrono::milliseconds(2);
    if (std::chrono::steady_clock::now() < earliest) std::this_thread::sleep_until(earliest);
    // The step is relative to the pointer's present position, unlike the warp in Focus.
    XTestFakeRelativeMotionEvent(display_, dx, dy, CurrentTime);
    XSync(display_, False);
    lastMotion_ = std::chrono::steady_clock::now();
}

void XScreen::PressButton(int button)
{
    if (!Ready()) return;
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), True, CurrentTime);
    XSync(display_, False);
}

void XScreen::ReleaseButton(int button)
{
    if (!Ready()) return;
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), False, CurrentTime);
    XSync(display_, False);
}

void XScreen::ClickButton(int button, std::chrono::milliseconds hold)
{
    // Unlike keys, buttons have no enforced pause between a release and the next press.
    PressButton(button);
    std::this_thread::sleep_for(hold);
    ReleaseButton(button);
}
