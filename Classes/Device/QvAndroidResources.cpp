/*
 * Derives layout sizes from the window afresh on each call, so a changed window size counts from
 * the next call on.
 */
#include "QvAndroidResources.h"

#include <algorithm>

#include "core/Director.h"

int QvAndroidResources::getElementSize() const {
    // Whole pixels, rounded down: a window of 1080 by 1920, either way round, gives 135.
    return getWidth() / 8;
}

int QvAndroidResources::getMenuPadding() const {
    return getHeight() / 20;
}

int QvAndroidResources::getWidth() const {
    const eng::Size win = eng::Director::getInstance().getWinSize();
    return static_cast<int>(std::min(win.width, win.height));
}

int QvAndroidResources::getHeight() const {
    const eng::Size win = eng::Director::getInstance().getWinSize();
    return static_cast<int>(std::max(win.width, win.height));
}

std::string QvAndroidResources::convertResourcesName(const std::string& name) const {
    return "ipad_1024x768/1024x768_" + name;
}
