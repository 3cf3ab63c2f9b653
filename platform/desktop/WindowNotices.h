#pragma once
// What the desktop window tells the screens, apart from the window itself (so
// the screens need no window system to listen for it).
struct WindowNotices {
    // The notification posted after the design size changed.
    static constexpr const char* kResizedNotification = "WindowResized";
    // The tag of a scene whose screens place themselves again on "WindowResized".
    static constexpr int kPlacesItselfTag = 0x5EA7;
};
