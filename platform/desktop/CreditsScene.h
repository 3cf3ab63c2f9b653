#pragma once
// The desktop binary's credits page (--scene credits): the about overlay as the
// main menu opens it, in the --lang language, over a plain backdrop with a
// button that opens it again once a tap has closed it. Without a window a
// scripted tap presses the review button, which leaves the overlay open.
#include "DesktopOptions.h"
#include "base/RefPtr.h"
#include "scene/Layer.h"

class QvButtonWithFrame;
class QvCredits;

class CreditsSceneLayer : public eng::Layer {
public:
    static constexpr int kScriptFrame = 30;

    // Sheet frames must be loaded (see DesktopSheets.h). Autoreleased.
    static CreditsSceneLayer* create(bool scripted);

    void openCredits();
    QvCredits* getCredits() const;
    void update(float dt) override;

private:
    explicit CreditsSceneLayer(bool scripted) : scripted_(scripted) {}
    bool init() override;
    void onOpen(eng::Ref* sender, unsigned event);
    void playScript();

    bool scripted_;
    int frame_ = 0;
    QvButtonWithFrame* open_ = nullptr;  // a child
    eng::WeakPtr<QvCredits> credits_;
};

// Loads the sheets of the window's folder and runs the page; false (with a
// log line) when the sheets are missing.
bool startCreditsScene(const DesktopOptions& options);
