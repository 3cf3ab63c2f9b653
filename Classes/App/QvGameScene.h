#pragma once
// The game screen: one play layer for the mode it is run with.
#include "QvBaseScene.h"

class QvBaseGameLayer;

class QvGameScene : public QvBaseScene {
public:
    static QvGameScene* create();
    // Builds the mode's layer, puts it at the screen centre and replaces the
    // running scene with this one. A mode without a layer is logged and left.
    void runThisScene(int mode) override;
    QvBaseGameLayer* getGameLayer() const { return layer_; }

    // The play layer of a mode, autoreleased: stage mode, the three endless
    // and the three moves modes; null for any other mode.
    static QvBaseGameLayer* createLayerForMode(int mode);
    static bool hasLayerForMode(int mode);

private:
    QvBaseGameLayer* layer_ = nullptr;  // a child
};
