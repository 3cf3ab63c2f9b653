/*
 * Passes the application's trips to the background and back on to the game: listeners are notified
 * before the frame loop stops, and returning restarts the loop.
 */
#include "QvAppLifecycle.h"

#include "base/Log.h"
#include "core/Director.h"
#include "services/NotificationCenter.h"

void QvEnterBackground() {
    eng::log("applicationDidEnterBackground 1");
    eng::NotificationCenter::getInstance().postNotification("GoingToBackground");
    eng::log("applicationDidEnterBackground 2");
    eng::Director::getInstance().stopAnimation();
    eng::log("applicationDidEnterBackground 3");
}

void QvEnterForeground() {
    eng::Director::getInstance().startAnimation();
}
