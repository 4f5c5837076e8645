/*
 * Maps key codes to names and back. Names are read by code from an array, and a sorted map built
 * on first use answers lookups by name.
 */
#include "render/input/key.h"

#include "foundation/core/debug.h"

namespace Input {

namespace {

// Index i is the name of Key::Code i, so the entries must follow the enum's order.
const char* const kNames[Key::NumKeyCodes] = {
    "Back", "Tab", "Clear", "Return", "Shift", "Control", "Menu", "Pause",
    "Capital", "Escape", "Convert", "NonConvert", "Accept", "ModeChange", "Space", "Prior",
    "Next", "End", "Home", "Left", "Right", "Up", "Down", "Select",
    "Print", "Execute", "Snapshot", "Insert", "Delete", "Help", "LeftWindows", "RightWindows",
    "Apps", "Sleep", "NumPad0", "NumPad1", "NumPad2", "NumPad3", "NumPad4", "NumPad5",
    "NumPad6", "NumPad7", "NumPad8", "NumPad9", "Multiply", "Add", "Subtract", "Separator",
    "Decimal", "Divide", "F1", "F2", "F3", "F4", "F5", "F6",
    "F7", "F8", "F9", "F10", "F11", "F12", "F13", "F14",
    "F15", "F16", "F17", "F18", "F19", "F20", "F21", "F22",
    "F23", "F24", "NumLock", "Scroll", "LeftShift", "RightShift", "LeftControl", "RightControl",
    "LeftMenu", "RightMenu", "BrowserBack", "BrowserForward", "BrowserRefresh", "BrowserStop", "BrowserSearch", "BrowserFavorites",
    "BrowserHome", "VolumeMute", "VolumeDown", "VolumeUp", "MediaNextTrack", "MediaPrevTrack", "MediaStop", "MediaPlayPause",
    "LaunchMail", "LaunchMediaSelect", "LaunchApp1", "LaunchApp2", "Key0", "Key1", "Key2", "Key3",
    "Key4", "Key5", "Key6", "Key7", "Key8", "Key9", "A", "B",
    "C", "D", "E", "F", "G", "H", "I", "J",
    "K", "L", "M", "N", "O", "P", "Q", "R",
    "S", "T", "U", "V", "W", "X", "Y", "Z"};

// Filled on first use, one name at a time in code order, sorted by name.
SortedMap<String, Key::Code>& NameTable() {
    static SortedMap<String, Key::Code> table;
    if (table.Size() == 0) {
        for (int32_t i = 0; i < Key::NumKeyCodes; i++) table.Add(String(kNames[i]), Key::Code(i));
    }
    return table;
}

}  // namespace

Key::Code Key::FromString(const String& name) {
    const SortedMap<String, Code>& table = NameTable();
    // A name that is not in the table, such as "Enter" (the table has "Return"), gives InvalidKey.
    const int32_t index = table.FindIndex(name);
    return index == -1 ? InvalidKey : table.ValueAtIndex(index);
}

String Key::ToString(Code code) {
    // ToString(Key::A) returns "A"; an out-of-range code raises an error.
    if (code < 0 || code >= NumKeyCodes) Error("Invalid key code!");
    return kNames[code];
}

// Returns a copy of the table.
SortedMap<String, Key::Code> Key::GetNameTable() { return NameTable(); }

}  // namespace Input
