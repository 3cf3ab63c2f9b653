#pragma once
// The scenes of the game: each is made to run by runThisScene.
#include "scene/Scene.h"

class QvBaseScene : public eng::Scene {
public:
    virtual void runThisScene(int mode) { (void)mode; }
};
