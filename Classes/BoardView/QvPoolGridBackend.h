#pragma once
// The grid overlay's parts in the game: the pool manager's canvas, glows and
// ray fans, pictures from the sprite sheets, the engine's labels and radial
// progress timers, the sound manager and the level manager's stage.
#include "QvGridBackend.h"
#include "QvPoolGlowSource.h"
#include "QvPoolManager.h"
#include "base/RefPtr.h"
#include "render/Texture2D.h"
#include "scene/RenderTexture.h"

class QvPoolGridBackend : public QvGridBackend {
public:
    // Keeps `pools` alive for as long as the overlay lives.
    explicit QvPoolGridBackend(QvPoolManager* pools);

    QvLightSprite* takeSprite() override { return glows_.takeSprite(); }
    void giveBackSprite(QvLightSprite* sprite) override { glows_.giveBackSprite(sprite); }

    void beginCanvas() override;
    void drawIntoCanvas(eng::Node* node) override;
    void endCanvas() override;
    eng::Node* createCanvasSprite() override;
    eng::Node* rain() override;
    eng::Node* createGridTile(int elementSize, eng::Size screen) override;
    eng::Node* createSprite(const std::string& frame) override;
    eng::Node* createLabel(const std::string& text, const std::string& font, float size) override;
    void setLabelText(eng::Node* label, const std::string& text) override;
    eng::Node* createRays() override;
    eng::Node* createComboBar(eng::Size size, bool reverse) override;
    eng::Node* comboBarPicture(eng::Node* bar) override;
    eng::Node* createTutorialArrow() override;
    void playSound(int package, int sound) override;
    bool isBonusStage() override;

private:
    // The combo frame drawn at a band's size, for both bars of that size.
    eng::Texture2D* comboFramePicture(eng::Size size);

    eng::RefPtr<QvPoolManager> pools_;
    QvPoolGlowSource glows_;
    eng::RefPtr<eng::RenderTexture> canvas_;
    eng::RefPtr<eng::Texture2D> comboFrame_;
    eng::Size comboFrameSize_;
};
