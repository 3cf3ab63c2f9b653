#pragma once
// What the node tree draws through. Director::mainLoop calls beginFrame, visits
// the running scene (each node's draw() receives the renderer and its world
// transform), then endFrame. Backends: OpenGL ES 2 style and a null one.
namespace eng {

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;
};

}  // namespace eng
