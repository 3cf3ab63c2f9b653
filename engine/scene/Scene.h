#pragma once
// The root of what the Director shows: a node the size of the window, centred
// on its anchor but positioned by its lower-left corner.
#include "scene/Node.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

}  // namespace eng
