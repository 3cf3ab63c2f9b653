#pragma once
// The full-screen layer under the board. Every frame (driven by the board
// view) it redraws one screen-sized canvas: the chain lights and the finger
// glow, the rain, the ray fans of a charged super bar, the danger blink, the
// timer glow, the tutorial captions, the two combo bars and the level-end
// phrase; then the grid tile is blended over it, so the grid lines light up
// wherever something bright lies beneath.
//
// It also keeps the combo charge, read as a coefficient by the board view
// (-1: taps remove whole groups) and the stage mode (a progress multiplier).
//
// Placed at (-W / 2, -H / 2) in the game-mode layer with anchor (0, 0), so its
// own coordinates are screen pixels; it does not move with the board.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QvGameOverlay.h"
#include "QvGridBackend.h"
#include "QvGridCombo.h"
#include "base/RefPtr.h"
#include "scene/Layer.h"

class QvGrid : public eng::Layer, public QvGameOverlay {
public:
    static constexpr int kHappyPhraseCount = 35;

    // Built from the pool manager and the sprite sheets.
    static QvGrid* create();
    // Built from `backend`, which the overlay keeps.
    static QvGrid* create(std::unique_ptr<QvGridBackend> backend);
    ~QvGrid() override;

    // ---- called by the board view ----
    // The free band between the panels, screen y of its edges. Only the first
    // call counts.
    void setCorners(int top, int bottom) override;
    float getComboCoefStatus() override { return combo_.getComboCoefStatus(); }
    void addCombo(int colorType, int count) override;
    void removeCombo() override;
    void setFingerPosition(const eng::Vec2& point, const eng::Color3B& colour) override;
    void finishSlide() override;
    void cleanGrid(eng::Ref* object) override;
    // One frame of the canvas, `light` drawn with its board holder's transform.
    void generateTexture(float dt, eng::Node* light) override;
    void showTutorialStep(int step, float fieldHeight) override;
    eng::Node* overlayNode() override { return this; }

    // ---- called by the game-mode layers ----
    // The stage bar's fill, 0 ... 1.
    void setTimerPercent(float fill);
    void showHardcore(bool flag);
    void showLevelEndLabel();
    void hideComboBar();

    // ---- for the modes' tests and the sandbox ----
    const QvGridCombo& getCombo() const { return combo_; }
    eng::Node* getFingerGlow() const { return fingerGlow.get(); }
    const std::vector<eng::RefPtr<eng::Node>>& getTimerGlows() const { return timerGlows; }
    eng::Node* getDangerSign() const { return dangerSign_.get(); }
    eng::Node* getLevelEndLabel() const { return levelEndLabel_.get(); }
    eng::Node* getComboBar(int i) const { return comboBars_[i].get(); }
    eng::Node* getRayFan(int i) const { return rayFans_[i].get(); }
    eng::Node* getTutorialCaption() const { return tutorialCaption_.get(); }
    eng::Node* getStepSixCaption() const { return stepSixCaption_.get(); }
    const std::vector<eng::RefPtr<eng::Node>>& getTutorialArrows() const { return tutorialArrows_; }
    const std::vector<std::string>& getHappyPhrases() const { return happyPhrases; }
    int getHappyIndex() const { return happyIndex; }
    int getBandBottom() const { return bandBottom; }
    float getBandHeight() const { return bandHeight; }
    bool isGlowFadeRunning() const;
    std::uint32_t getSeedState() const { return seedState_; }

protected:
    QvGrid() = default;
    bool initWithBackend(std::unique_ptr<QvGridBackend> backend);

private:
    eng::Vec2 bandCentre() const;
    void drawHidden(eng::Node* node);
    void drawLight(eng::Node* light);
    void showComboValue();
    float firstBarPercentage() const;
    void endCharge();
    void glowFadeStep(float dt);
    void shufflePhrases();
    // A soft "part" glow behind a label, sized to it.
    eng::Node* addGlowUnder(eng::Node* label, std::uint8_t opacity);
    void buildStepSixCaption(float fieldHeight);
    void removeTutorial(bool caption, bool stepSix);

    std::unique_ptr<QvGridBackend> backend_;

    eng::RefPtr<eng::Node> canvasSprite_;
    eng::RefPtr<eng::Node> gridTile_;
    eng::RefPtr<eng::Node> fingerGlow;
    eng::RefPtr<eng::Node> rain_;
    std::vector<eng::RefPtr<eng::Node>> timerGlows;
    eng::RefPtr<eng::Node> dangerSign_;
    eng::RefPtr<eng::Node> levelEndLabel_;
    std::vector<std::string> happyPhrases;
    int happyIndex = 0;
    eng::RefPtr<eng::Node> rayFans_[2];
    eng::RefPtr<eng::Node> comboBars_[2];
    QvGridCombo combo_;
    int bandBottom = 0;
    float bandHeight = 0;
    eng::RefPtr<eng::Node> tutorialCaption_;
    eng::RefPtr<eng::Node> stepSixCaption_;
    std::vector<eng::RefPtr<eng::Node>> tutorialArrows_;

    int elementSize = 0;
    eng::Size screen_;
    // The overlay's own generator state, apart from the pool manager's.
    std::uint32_t seedState_ = 0;
};
