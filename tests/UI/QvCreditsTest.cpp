// The about overlay: the roles and their people from the configuration, the
// studio row by language, its buttons opening their pages, and a tap outside
// them closing it without reaching what lies under it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../Widgets/WidgetsFixture.h"
#include "LocalizedString.h"
#include "PlatformWrapper.h"
#include "QvButtonWithFrame.h"
#include "QvCredits.h"
#include "QvLabelTTF.h"
#include "QvStudioConfig.h"
#include "QvToggleButton.h"
#include "SilentPlatformBackend.h"
#include "services/Application.h"

using namespace eng;

namespace {

struct OpeningBackend : SilentPlatformBackend {
    void openURL(const std::string& url) override { opened.push_back(url); }
    void showReviewView() override { ++reviews; }
    std::vector<std::string> opened;
    int reviews = 0;
};

class QvCreditsTest : public qvtest::WidgetsFixture {
protected:
    void SetUp() override {
        WidgetsFixture::SetUp();
        auto backend = std::make_unique<OpeningBackend>();
        platform = backend.get();
        PlatformWrapper::setBackend(std::move(backend));
    }
    void TearDown() override {
        WidgetsFixture::TearDown();
        Application::getInstance().setLanguageOverride("");
        LocalizedStringResetForTesting();
    }
    QvCredits* show(const char* language) {
        Application::getInstance().setLanguageOverride(language);
        LocalizedStringResetForTesting();
        QvCredits* credits = QvCredits::create();
        scene->addChild(credits, 10);
        frames(1);
        return credits;
    }
    static Vec2 centreOf(Node* node) {
        const Size s = node->getContentSize();
        return node->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    static const QvLabelTTF* labelAt(QvCredits* credits, float y) {
        for (Node* child : credits->getChildren()) {
            auto* label = dynamic_cast<QvLabelTTF*>(child);
            if (label && std::abs(label->getPositionY() - y) < 0.01f) return label;
        }
        return nullptr;
    }

    OpeningBackend* platform = nullptr;
};

// Every role's heading and its people stand where the screen has room for
// them, in the device language; the social row has VKontakte only in Russian.
TEST_F(QvCreditsTest, RolesAndTheStudioRowFollowTheLanguage) {
    const struct {
        const char* language;
        bool vk;
        float facebookX, twitterX, instagramX;
    } cases[] = {
        {"en", false, 360 - 0.55f * 360, 360, 360 + 0.55f * 360},
        {"ru", true, 360 - 0.68f * 360, 360 + 0.23f * 360, 360 + 0.68f * 360},
        {"ko", false, 360 - 0.55f * 360, 360, 360 + 0.55f * 360},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        QvCredits* credits = show(c.language);
        const struct {
            const char* key;
            float y;
        } texts[] = {{"GAME_DESIGNERS", 0.90f},   {"CREDITS_PERSON_1", 0.85f},
                     {"CREDITS_PERSON_2", 0.80f}, {"PROGRAMMERS", 0.67f},
                     {"CREDITS_PERSON_4", 0.52f}, {"ART_DESIGNER", 0.40f},
                     {"CREDITS_PERSON_1", 0.35f}};
        for (const auto& t : texts) {
            const QvLabelTTF* label = labelAt(credits, t.y * 1280);
            ASSERT_TRUE(label) << t.key;
            EXPECT_STREQ(label->getString(), LocalizedString(t.key));
            EXPECT_FLOAT_EQ(label->getPositionX(), 360);
        }
        EXPECT_EQ(credits->getVkButton() != nullptr, c.vk);
        const float rowY = std::trunc(2 * credits->getWebButton()->getContentSize().height);
        EXPECT_FLOAT_EQ(credits->getFacebookButton()->getPositionX(), c.facebookX);
        EXPECT_FLOAT_EQ(credits->getTwitterButton()->getPositionX(), c.twitterX);
        EXPECT_FLOAT_EQ(credits->getInstagramButton()->getPositionX(), c.instagramX);
        EXPECT_FLOAT_EQ(credits->getTwitterButton()->getPositionY(), rowY);
        // The web address bottom left, the review bottom right.
        const Rect web = credits->getWebButton()->getBoundingBox();
        const Rect review = credits->getReviewButton()->getBoundingBox();
        EXPECT_FLOAT_EQ(web.getMinX(), 0);
        EXPECT_FLOAT_EQ(web.getMinY(), 0);
        EXPECT_FLOAT_EQ(review.getMaxX(), 720);
        credits->close();
        frames(1);
    }
}

// Its buttons open their pages and leave it open; a tap anywhere else closes
// it and is claimed: the menu button under it is not pressed, while a handler
// ahead of it (the stage bar's) still sees the touch.
TEST_F(QvCreditsTest, ATapOutsideItsButtonsClosesItAndPressesNothingUnder) {
    qvtest::EventRecorder menu;
    QvButtonWithFrame* under = QvButtonWithFrame::create("Menu", LABEL_COLOR_BLUE, 60);
    under->setPosition(360, 640);
    menu.listen(under, ControlEvent::TouchDown | ControlEvent::TouchUpInside);
    scene->addChild(under);
    frames(1);
    qvtest::TouchCounter ahead;
    TouchDispatcher::getInstance().addTargetedDelegate(&ahead, 0, false);

    QvCredits* credits = show("ru");
    RefPtr<QvCredits> keep = credits;
    const QvStudioConfig& studio = QvStudioConfig::get();
    tap(centreOf(credits->getReviewButton()));
    tap(centreOf(credits->getWebButton()));
    tap(centreOf(credits->getFacebookButton()));
    tap(centreOf(credits->getVkButton()));
    frames(1);
    EXPECT_EQ(platform->reviews, 1);
    EXPECT_EQ(platform->opened, (std::vector<std::string>{studio.web, studio.facebook, studio.vk}));
    EXPECT_TRUE(credits->getParent()) << "the buttons leave it open";
    // A press that slides off a social button opens nothing.
    down(centreOf(credits->getTwitterButton()));
    up({10, 1270});
    EXPECT_EQ(platform->opened.size(), 3u);
    EXPECT_TRUE(credits->getParent());

    const int before = ahead.began;
    tap(centreOf(under));
    frames(1);
    EXPECT_FALSE(credits->getParent());
    EXPECT_TRUE(menu.events.empty()) << "the menu button under the credits was pressed";
    EXPECT_EQ(ahead.began, before + 1);
    EXPECT_FALSE(TouchDispatcher::getInstance().isRegistered(credits));

    tap(centreOf(under));  // with the credits gone the menu is the menu again
    EXPECT_EQ(menu.events.size(), 2u);
    TouchDispatcher::getInstance().removeDelegate(&ahead);
}

}  // namespace
