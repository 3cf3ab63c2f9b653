#pragma once
// An off-screen canvas: begin() (or beginWithClear), visit nodes into it,
// end(). Its sprite shows what was drawn, upright; newImage reads it back.
// Drawing goes through the Director's renderer; without one the calls do
// nothing and a read-back is a transparent picture of the canvas's size.
#include "base/RefPtr.h"
#include "render/Image.h"
#include "render/RenderTarget.h"
#include "scene/Node.h"
#include "scene/Sprite.h"

namespace eng {

class Renderer;

class RenderTexture : public Node {
public:
    // Autoreleased; null (one log line) for a size that cannot be a texture.
    static RenderTexture* create(int width, int height);
    bool initWithWidthAndHeight(int width, int height);

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    // Draws `node` into the canvas with its own transform (between begin and end).
    void drawNode(Node* node);
    void end();
    // Clears the whole canvas at once (outside begin/end too).
    void clear(float r, float g, float b, float a);
    bool isDrawing() const { return active_ != nullptr; }

    // A child of this node, centred on its position.
    Sprite* getSprite() const { return sprite_.get(); }
    RenderTarget* getTarget() const { return target_.get(); }
    Texture2D* getTexture() const { return target_ ? target_->getTexture() : nullptr; }

    // The canvas's pixels; top row first when flipY is set.
    Image newImage(bool flipY = true);
    bool saveToFile(const std::string& path);

    ~RenderTexture() override;

private:
    void start(const Color4F* clear);
    RefPtr<RenderTarget> target_;
    RefPtr<Sprite> sprite_;
    Renderer* active_ = nullptr;  // the renderer between begin and end
};

}  // namespace eng
