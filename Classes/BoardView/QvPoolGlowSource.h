#pragma once
// The glow sprites of the game: the pool manager's field sprites.
#include "QvGlowSource.h"
#include "QvPoolManager.h"
#include "base/RefPtr.h"

class QvPoolGlowSource : public QvGlowSource {
public:
    // Keeps `pools` alive: a glow may come home after everyone else let go.
    explicit QvPoolGlowSource(QvPoolManager* pools) : pools_(pools) {}
    // Over the shared pool manager, for the whole run.
    static QvPoolGlowSource* shared();

    QvLightSprite* takeSprite() override;
    void giveBackSprite(QvLightSprite* sprite) override;

private:
    eng::RefPtr<QvPoolManager> pools_;
};
