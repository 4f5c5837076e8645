/*
 * Builds and runs a modal message box with plain Xlib in the calling thread. ShowX11MessageBox
 * opens its own display connection and turns the text into Latin-1 lines with ToLatin1 and
 * WrapLines. A Box then trims the lines to the screen (FitLines) and lays itself out (Measure),
 * which must come before the window is created, since the window size, Draw and ButtonAt all read
 * what Measure stores. Run then blocks on the event loop until a key, a button or the close button
 * ends it. The GC, window, font and connection are freed on that same connection before returning.
 */
#include "platform/display/x11messagebox.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace Platform {

namespace {

// Pixel sizes of the layout, except kWrapColumns, which counts characters.
constexpr int kMargin = 16;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr size_t kWrapColumns = 72;

// The core font is Latin-1: UTF-8 text is turned into it, other characters become '?'.
std::string ToLatin1(const char* text) {
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        if (*p < 0x80) {
            out += char(*p++);
            continue;
        }
        // The lead byte gives the sequence length: 110xxxxx gives 2, 1110xxxx gives 3 and 11110xxx
        // gives 4. A stray continuation byte gives 1 and becomes '?'. Example: "é" is C3 A9, so
        // length 2, code 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        int length = (*p & 0xE0) == 0xC0 ? 2 : (*p & 0xF0) == 0xE0 ? 3 : (*p & 0xF8) == 0xF0 ? 4 : 1;
        unsigned code = length == 2 ? (*p & 0x1Fu) : length == 3 ? (*p & 0x0Fu) : (*p & 0x07u);
        int i = 1;
        // Only bytes marked 10xxxxxx are taken, so a truncated sequence (or the terminating NUL)
        // stops the loop early, and the next byte starts a new character; i < length then yields
        // '?'.
        for (; i < length && (p[i] & 0xC0) == 0x80; i++) code = (code << 6) | (p[i] & 0x3Fu);
        p += i;
        // Code points above 0xFF, such as "€" (E2 82 AC, 0x20AC), become '?' here.
        out += (length > 1 && i == length && code <= 0xFF) ? char(code) : '?';
    }
    return out;
}

// The text's lines, long ones wrapped at a blank where there is one.
std::vector<std::string> WrapLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The <= gives one more pass after a final line feed; that pass makes an empty line, which the
    // trimming below removes. An empty text yields a single empty line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // Drops the CR of CRLF line ends.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        while (line.size() > kWrapColumns) {
            // This finds the last blank at or before index 72, so a piece holds at most 72
            // characters. With no blank, or only one at index 0, the line is cut hard: 100
            // characters without blanks become 72 and 28.
            size_t cut = line.rfind(' ', kWrapColumns);
            if (cut == std::string::npos || cut == 0) cut = kWrapColumns;
            lines.push_back(line.substr(0, cut));
            // Skips the blank at the cut so the next piece does not start with one; after a hard
            // cut nothing is dropped.
            line.erase(0, line[cut] == ' ' ? cut + 1 : cut);
        }
        lines.push_back(line);
        start = end + 1;
    }
    // A trailing line feed adds no empty last line.
    while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    return lines;
}

// Allocates a named colour in the default colormap, and returns the fallback pixel when
// XAllocNamedColor fails.
unsigned long Colour(Display* display, const char* name, unsigned long fallback) {
    XColor colour, exact;
    const Colormap map = DefaultColormap(display, DefaultScreen(display));
    return XAllocNamedColor(display, map, name, &colour, &exact) ? colour.pixel : fallback;
}

// State of one box, filled step by step by ShowX11MessageBox; font must be set before any method
// that measures or draws.
struct Box {
    Display* display = nullptr;
    XFontStruct* font = nullptr;
    Window window = 0;
    GC gc = nullptr;
    std::vector<std::string> lines;
    bool error = false;
    int width = 0, height = 0;
    // Left edge of the text, moved right past the icon and a margin in an error box.
    int textX = 0;
    int buttonY = 0;
    // The buttons left to right: "OK", or for a question "Yes" and "No".
    std::vector<const char*> labels{"OK"};
    // Left edge of each button, parallel to labels; filled by Measure.
    std::vector<int> buttonXs;
    unsigned long background = 0, foreground = 0, shade = 0, light = 0, red = 0;
    int pressed = -1;  // the button held down, -1 for none
    int chosen = -1;   // the button that closed the box, -1 for a key or the close button

    int LineHeight() const { return font->ascent + font->descent; }
    // Hit test with right and bottom edges exclusive; returns an index into labels, or -1 outside
    // every button.
    int ButtonAt(int x, int y) const {
        for (size_t i = 0; i < buttonXs.size(); i++) {
            if (x >= buttonXs[i] && x < buttonXs[i] + kButtonWidth && y >= buttonY && y < buttonY + kButtonHeight)
                return int(i);
        }
        return -1;
    }

    // At most as many lines as fit on the screen with the button below them: a window
    // taller than the screen hides its button, and X11 sizes are 16-bit. The last line shown
    // then tells how many follow; the whole text is on standard error.
    void FitLines(int screenHeight) {
        // Takes away the margins and button row from the screen height, the same sum that Measure
        // uses for height, and 2 more for the one-pixel window border above and below.
        const int room = screenHeight - 3 * kMargin - kButtonHeight - 2;
        // At least 2 lines stay, one of text and the count line. Example: a 768-pixel screen gives
        // room 692, and with 13-pixel lines fit is 53.
        const size_t fit = size_t(std::max(2, room / LineHeight()));
        if (lines.size() <= fit) return;
        // The count line takes the last slot. Example: 100 lines with fit 53 keep 52, and hidden
        // is 48.
        const size_t hidden = lines.size() - (fit - 1);
        lines.resize(fit - 1);
        lines.push_back("... and " + std::to_string(hidden) + " more lines (all on standard error)");
    }

    void Measure() {
        int textWidth = 0;
        for (const std::string& line : lines) textWidth = std::max(textWidth, XTextWidth(font, line.c_str(), int(line.size())));
        textX = kMargin + (error ? kIconSize + kMargin : 0);
        const int buttons = int(labels.size());
        const int buttonsWidth = buttons * kButtonWidth + (buttons - 1) * kMargin;
        // Width is the widest of the text block with margins, the button row with margins, and
        // 240. Two buttons make a row of 2*80 + 16 = 176, so a short question is 240 wide with
        // buttons at 32 and 128.
        width = std::max(textX + textWidth + kMargin, buttonsWidth + 2 * kMargin);
        width = std::max(width, 240);
        const int textHeight = int(lines.size()) * LineHeight();
        // The icon is 32 pixels tall, so a one-line error box still makes room for it above the
        // buttons.
        const int top = std::max(textHeight, error ? kIconSize : 0);
        buttonXs.clear();
        for (int i = 0; i < buttons; i++) buttonXs.push_back((width - buttonsWidth) / 2 + i * (kButtonWidth + kMargin));
        // Example: an error box with one 13-pixel line gives top 32, buttonY 64 and height 106.
        buttonY = kMargin + top + kMargin;
        height = buttonY + kButtonHeight + kMargin;
    }

    // Repaints everything from the stored state, so it serves both Expose and the pressed/released
    // redraws in Run.
    void Draw() {
        XSetForeground(display, gc, background);
        XFillRectangle(display, window, gc, 0, 0, unsigned(width), unsigned(height));
        if (error) {
            // A red stop sign with a white bar.
            XSetForeground(display, gc, red);
            // X arc angles are in 64ths of a degree, so this is a full circle.
            XFillArc(display, window, gc, kMargin, kMargin, kIconSize, kIconSize, 0, 360 * 64);
            XSetForeground(display, gc, light);
            // The bar is inset 7 pixels on each side and is 6 pixels tall, centred: it spans y 29
            // to 35 in the icon at y 16.
            XFillRectangle(display, window, gc, kMargin + 7, kMargin + kIconSize / 2 - 3, kIconSize - 14, 6);
        }
        XSetForeground(display, gc, foreground);
        // XDrawString places text by its baseline, so the first line starts one ascent below the
        // top margin.
        int y = kMargin + font->ascent;
        for (const std::string& line : lines) {
            XDrawString(display, window, gc, textX, y, line.c_str(), int(line.size()));
            y += LineHeight();
        }
        for (size_t i = 0; i < labels.size(); i++) DrawButton(buttonXs[i], labels[i], pressed == int(i));
        XFlush(display);
    }

    // A button: a raised frame, sunken while pressed, its label centred.
    void DrawButton(int buttonX, const char* label, bool down) {
        XSetForeground(display, gc, shade);
        XFillRectangle(display, window, gc, buttonX, buttonY, kButtonWidth, kButtonHeight);
        // Light top and left edges with dark bottom and right edges look raised; a pressed button
        // swaps the two colours to look sunken.
        XSetForeground(display, gc, down ? foreground : light);
        XDrawLine(display, window, gc, buttonX, buttonY, buttonX + kButtonWidth - 1, buttonY);
        XDrawLine(display, window, gc, buttonX, buttonY, buttonX, buttonY + kButtonHeight - 1);
        XSetForeground(display, gc, down ? light : foreground);
        XDrawLine(display, window, gc, buttonX, buttonY + kButtonHeight - 1, buttonX + kButtonWidth - 1,
                  buttonY + kButtonHeight - 1);
        XDrawLine(display, window, gc, buttonX + kButtonWidth - 1, buttonY, buttonX + kButtonWidth - 1,
                  buttonY + kButtonHeight - 1);
        const int length = int(std::strlen(label));
        const int labelWidth = XTextWidth(font, label, length);
        XSetForeground(display, gc, foreground);
        // Puts the baseline at half of the button height plus ascent minus descent, which centres
        // the glyphs. Example: ascent 11 and descent 2 give (26 + 9) / 2 = 17.
        XDrawString(display, window, gc, buttonX + (kButtonWidth - labelWidth) / 2,
                    buttonY + (kButtonHeight + font->ascent - font->descent) / 2, label, length);
    }

    // Window title in both the old Latin-1 property and the UTF-8 one of newer window managers.
    void SetTitle(const char* title) {
        const std::string latin1 = ToLatin1(title);
        XStoreName(display, window, latin1.c_str());
        const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
        // The title bytes go unchanged into _NET_WM_NAME, so they must already be UTF-8.
        XChangeProperty(display, window, name, utf8, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(title),
                        int(std::strlen(title)));
    }

    // A dialog of fixed size, where it was placed (centred), above other windows (the fatal style is top-most).
    void SetWindowManagerHints(unsigned long parentWindow) {
        // Equal minimum and maximum sizes keep the window from being resized. All of these hints
        // are set before Run maps the window.
        XSizeHints* size = XAllocSizeHints();
        if (size) {
            size->flags = PPosition | PMinSize | PMaxSize;
            size->min_width = size->max_width = width;
            size->min_height = size->max_height = height;
            XSetWMNormalHints(display, window, size);
            XFree(size);
        }
        XClassHint* classHint = XAllocClassHint();
        if (classHint) {
            // Writable arrays, because res_name and res_class are char*; XSetClassHint writes them
            // into a window property during the call.
            char name[] = "vantris-message";
            char className[] = "Vantris3";
            classHint->res_name = name;
            classHint->res_class = className;
            XSetClassHint(display, window, classHint);
            XFree(classHint);
        }
        if (parentWindow != 0) XSetTransientForHint(display, window, Window(parentWindow));
        const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
        const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        // Format 32 data is passed to Xlib as longs, and Atom is an unsigned long, so one Atom is
        // one element.
        XChangeProperty(display, window, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&dialog),
                        1);
        const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
        const Atom above = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
        XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&above),
                        1);
    }

    void Run() {
        // Without WM_DELETE_WINDOW a window manager closes the connection itself; with it, the
        // close button arrives as the ClientMessage handled below.
        Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(display, window, &deleteWindow, 1);
        XSelectInput(display, window, ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask);
        XMapRaised(display, window);
        for (bool open = true; open;) {
            XEvent event;
            XNextEvent(display, &event);
            switch (event.type) {
                case Expose:
                    // Only the last Expose of a series repaints, since Draw redraws the whole
                    // window anyway.
                    if (event.xexpose.count == 0) Draw();
                    break;
                case KeyPress: {
                    // Index 0 is the unshifted keysym, so Shift+Y or Caps Lock still gives XK_y.
                    const KeySym key = XLookupKeysym(&event.xkey, 0);
                    // These keys close the box with chosen left at -1, which the caller never
                    // reads as Yes.
                    if (key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space) open = false;
                    if (labels.size() == 2 && (key == XK_y || key == XK_n)) {
                        chosen = key == XK_y ? 0 : 1;
                        open = false;
                    }
                    break;
                }
                case ButtonPress:
                    if (event.xbutton.button == Button1) {
                        // A press outside every button leaves pressed at -1, so the matching
                        // release is ignored.
                        pressed = ButtonAt(event.xbutton.x, event.xbutton.y);
                        if (pressed != -1) Draw();
                    }
                    break;
                case ButtonRelease: {
                    if (event.xbutton.button != Button1 || pressed == -1) break;
                    const int released = ButtonAt(event.xbutton.x, event.xbutton.y);
                    // Releasing over another button or outside cancels. For example, a press on
                    // Yes (0) with a release on No (1) chooses nothing, and the box stays open.
                    if (released == pressed) {
                        chosen = released;
                        open = false;
                    }
                    pressed = -1;
                    // No redraw once the box is closing, since the window is destroyed right after
                    // Run.
                    if (open) Draw();
                    break;
                }
                case ClientMessage:
                    // data.l[0] of a WM_PROTOCOLS message holds the protocol atom.
                    if (Atom(event.xclient.data.l[0]) == deleteWindow) open = false;
                    break;
                default:
                    break;
            }
        }
    }
};

}  // namespace

bool ShowX11MessageBox(const char* title, const char* text, bool error, unsigned long parentWindow, bool question,
                       bool* yes) {
    Box box;
    // Set before Measure so the layout counts both buttons.
    if (question) box.labels = {"Yes", "No"};
    box.display = XOpenDisplay(nullptr);
    if (box.display == nullptr) return false;
    box.font = XLoadQueryFont(box.display, "fixed");
    if (box.font == nullptr) {
        XCloseDisplay(box.display);
        return false;
    }
    box.error = error;
    box.lines = WrapLines(ToLatin1(text ? text : ""));
    const int screen = DefaultScreen(box.display);
    // Trims before Measure so the window size comes from the lines actually shown.
    box.FitLines(DisplayHeight(box.display, screen));
    box.Measure();
    const unsigned long black = BlackPixel(box.display, screen), white = WhitePixel(box.display, screen);
    box.background = Colour(box.display, "gray85", white);
    box.foreground = black;
    box.shade = Colour(box.display, "gray75", white);
    box.light = white;
    box.red = Colour(box.display, "red3", black);
    // Centred, and clamped at 0 so a box wider or taller than the screen starts at its edge.
    const int x = std::max(0, (DisplayWidth(box.display, screen) - box.width) / 2);
    const int y = std::max(0, (DisplayHeight(box.display, screen) - box.height) / 2);
    box.window = XCreateSimpleWindow(box.display, RootWindow(box.display, screen), x, y, unsigned(box.width),
                                     unsigned(box.height), 1, black, box.background);
    box.SetTitle(title ? title : "");
    box.SetWindowManagerHints(parentWindow);
    box.gc = XCreateGC(box.display, box.window, 0, nullptr);
    XSetFont(box.display, box.gc, box.font->fid);
    box.Run();
    // Only the Yes button (or Y) answers Yes: Return, Escape and the close button change nothing.
    if (yes) *yes = question && box.chosen == 0;
    // The display goes last, because every other free call needs the connection.
    XFreeGC(box.display, box.gc);
    XDestroyWindow(box.display, box.window);
    XFreeFont(box.display, box.font);
    XCloseDisplay(box.display);
    return true;
}

}  // namespace Platform
