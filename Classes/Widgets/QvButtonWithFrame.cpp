/*
 * Builds a button from a coloured title and a stretchable background, with margins that follow the
 * text. The title is made first, since its measured size decides the margins. A failure in either
 * part makes create() delete the button and return null, which callers have to expect.
 */
#include "QvButtonWithFrame.h"

#include "QvPlatformeManager.h"
#include "base/Log.h"

using namespace eng;

QvButtonWithFrame* QvButtonWithFrame::create(const char* text, QvLabelTTFColor color,
                                             float fontSize) {
    auto* button = new QvButtonWithFrame();
    if (!button->initWithText(text, color, fontSize)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

bool QvButtonWithFrame::initWithText(const char* text, QvLabelTTFColor color, float fontSize) {
    QvLabelTTF* title = QvLabelTTF::create(text, fontSize, {});
    if (!title) return false;
    title->setLableColor(color);
    setLable(title);
    title->release();  // the button keeps the reference it took

    Scale9Sprite* background =
        QvPlatformeManager::manager()->get9Sprite("invisible_button.png", {});
    if (!background || !initWithBackgroundSprite(background)) {
        log("QvButtonWithFrame: no background for the button \"%s\"", text ? text : "");
        return false;
    }
    // A title of 200 by 40 at font size 30 gives margins of 115 and 30, and the title is placed at
    // (15, 10).
    const Size size = title_->getContentSize();
    setMargins(static_cast<int>(size.width * 0.5f + fontSize * 0.5f),
               static_cast<int>(size.height * 0.5f + fontSize / 3.0f));
    title_->setAnchorPoint({0, 0.001f});
    title_->setPosition(fontSize * 0.5f, fontSize / 3.0f);
    addChild(title_.get());
    return true;
}

// Passes the opacity on to the title by hand so that text and frame fade together. The test allows
// for a call before initWithText() has set the title.
void QvButtonWithFrame::setOpacity(std::uint8_t opacity) {
    ControlButton::setOpacity(opacity);
    if (title_) title_->setOpacity(opacity);
}
