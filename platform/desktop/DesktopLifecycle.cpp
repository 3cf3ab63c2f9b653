/*
 * Going to the background posts the notification first and stops the animation second, with a
 * numbered log line around each step to show how far it got; coming back only restarts the
 * animation.
 */
#include "DesktopLifecycle.h"

#include "base/Log.h"
#include "core/Director.h"
#include "services/NotificationCenter.h"

void DesktopLifecycle::applicationDidEnterBackground() {
    eng::log("Quorvel: 1. going to the background");
    eng::NotificationCenter::getInstance().postNotification(kBackgroundNotification);
    eng::log("Quorvel: 2. the screens are told");
    eng::Director::getInstance().stopAnimation();
    eng::log("Quorvel: 3. the frame loop is stopped");
}

void DesktopLifecycle::applicationWillEnterForeground() {
    eng::log("Quorvel: back in the foreground");
    eng::Director::getInstance().startAnimation();
}
