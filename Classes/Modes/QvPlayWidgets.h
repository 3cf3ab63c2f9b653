#pragma once
// The widgets the play screen is made of, behind one small door: the flying
// score label, the counting score display, the image buttons of the panels,
// the hint button with its recharge and the pause popup. The play layers talk
// to the widgets only through these calls.
#include <functional>
#include <string>

namespace eng {
class Layer;
class Node;
}  // namespace eng

namespace playwidgets {

// A label in one of the colour presets (0 yellow ... 3), autoreleased.
eng::Node* createLabel(const std::string& text, float fontSize, int colorPreset);
void setLabelText(eng::Node* label, const std::string& text);

// The counting score display (font size, yellow), autoreleased.
eng::Node* createScoreWidget(float fontSize);
// Counts to `value`, starting after `delay` seconds.
void countScore(eng::Node* widget, int value, float delay);
// What the display shows now.
int shownScore(eng::Node* widget);

// An image button with its frame and the tint-on-press effect; `onTap` runs
// when a touch ends inside it. Autoreleased.
eng::Node* createImageButton(const std::string& picture, std::function<void()> onTap);
// The hint bonus button: pressable only when recharged; `onUse` runs when a
// touch ends inside a pressed, recharged button.
eng::Node* createHintButton(std::function<void()> onUse);
void setHintRecharge(eng::Node* hintButton, bool running);
bool isHintReady(eng::Node* hintButton);

// The modal pause popup over `host`: "EXIT_TO_MENU" runs `onExit`,
// "RESUME" runs `onResume`, each at most once.
void openPausePopup(eng::Layer* host, std::function<void()> onExit, std::function<void()> onResume);

}  // namespace playwidgets
