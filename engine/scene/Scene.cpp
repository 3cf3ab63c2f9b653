/*
 * Builds an autoreleased scene node, reading the window size from the Director once, in init;
 * nothing here follows a later change of it.
 */
#include "scene/Scene.h"

#include "core/Director.h"

namespace eng {

Scene* Scene::create() {
    auto* s = new Scene();
    if (!s->init()) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

bool Scene::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    ignoreAnchorPointForPosition(true);
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

}  // namespace eng
