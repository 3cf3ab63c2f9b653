/*
 * Checks how Application chooses a language, passes launch and background changes to its delegate,
 * and reports messages when headless. The locale tests call static functions on plain strings; the
 * others use the singleton, whose override, delegate and background state outlast a test. Those
 * tests therefore put these back before they end, and the environment variables are restored by a
 * guard object.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "base/Log.h"
#include "services/Application.h"

using namespace eng;

namespace {

TEST(Application, LanguageFromLocaleName) {
    struct Case {
        const char* locale;
        LanguageType expected;
    };
    // The language is the part before the first '_', '-', '.' or '@', in either case. It must be
    // exactly two letters, so "r" and "rus" give English, as does a language without a
    // LanguageType of its own, such as "nl".
    const Case cases[] = {
        {"ru_RU.UTF-8", LanguageType::Russian},
        {"ko", LanguageType::Korean},
        {"ja_JP", LanguageType::Japanese},
        {"de_DE", LanguageType::German},
        {"de_DE@euro", LanguageType::German},
        {"pt-BR", LanguageType::Portuguese},
        {"zh_CN.GB2312", LanguageType::Chinese},
        {"fr_CA", LanguageType::French},
        {"it", LanguageType::Italian},
        {"es_ES.UTF-8", LanguageType::Spanish},
        {"hu_HU", LanguageType::Hungarian},
        {"ar_EG", LanguageType::Arabic},
        {"RU", LanguageType::Russian},
        {"en_GB", LanguageType::English},
        {"nl_NL", LanguageType::English},
        {"C", LanguageType::English},
        {"POSIX", LanguageType::English},
        {"C.UTF-8", LanguageType::English},
        {"", LanguageType::English},
        {"r", LanguageType::English},
        {"rus", LanguageType::English},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Application::languageFromLocale(c.locale), c.expected) << '"' << c.locale << '"';
}

TEST(Application, LanguageFromEnvironmentFollowsTheUsualPrecedence) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* language;
        LanguageType expected;
    };
    // LC_ALL comes before LC_MESSAGES, and that before LANG. LANGUAGE is a list separated by
    // colons whose first supported entry wins: "eo:ja_JP" skips eo and gives Japanese, while "eo"
    // alone falls back to LANG. With no locale set at all, LANGUAGE is ignored, just as with C.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, LanguageType::English},
        {"ru_RU.UTF-8", "de_DE", "ja_JP", nullptr, LanguageType::Russian},
        {nullptr, "de_DE", "ja_JP", nullptr, LanguageType::German},
        {"", "", "ko_KR.UTF-8", nullptr, LanguageType::Korean},  // empty counts as unset
        {nullptr, nullptr, "de_DE", "ru:en", LanguageType::Russian},
        {nullptr, nullptr, "de_DE", "eo:ja_JP", LanguageType::Japanese},
        {nullptr, nullptr, "de_DE", "eo", LanguageType::German},
        {nullptr, nullptr, "C", "ru", LanguageType::English},  // the C locale ignores LANGUAGE
        {nullptr, nullptr, nullptr, "ru", LanguageType::English},
        {"POSIX", nullptr, "ru_RU", nullptr, LanguageType::English},
    };
    for (const auto& c : cases) {
        // Streaming a null char pointer is undefined, so unset values are spelled out; the quotes
        // tell them from empty ones.
        auto show = [](const char* v) {
            return v ? '"' + std::string(v) + '"' : std::string("unset");
        };
        EXPECT_EQ(Application::languageFromEnvironment(c.lcAll, c.lcMessages, c.lang, c.language),
                  c.expected)
            << show(c.lcAll) << ' ' << show(c.lcMessages) << ' ' << show(c.lang) << ' '
            << show(c.language);
    }
}

// Sets the locale variables for one test and puts the old ones back.
class LocaleEnvironment {
public:
    LocaleEnvironment() {
        for (int i = 0; i < 4; ++i) {
            const char* v = std::getenv(kNames[i]);
            // Copied at once, because the pointer from getenv may become invalid when the
            // environment is changed.
            if (v) saved_[i] = v;
            // Keeps the locale of the machine running the tests from affecting the result.
            unsetenv(kNames[i]);
        }
    }
    ~LocaleEnvironment() {
        for (int i = 0; i < 4; ++i) {
            if (saved_[i])
                setenv(kNames[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
    }

private:
    static constexpr const char* kNames[4] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
    // An optional without a value means the variable was not set, so it is removed again rather
    // than restored as an empty one.
    std::optional<std::string> saved_[4];
};

TEST(Application, CurrentLanguageReadsTheLocaleUnlessOverridden) {
    LocaleEnvironment env;
    Application& app = Application::getInstance();
    setenv("LANG", "ko_KR.UTF-8", 1);
    EXPECT_EQ(app.getCurrentLanguage(), LanguageType::Korean);
    EXPECT_EQ(app.getCurrentLanguageCode(), "ko");

    app.setLanguageOverride("ru");
    EXPECT_EQ(app.getCurrentLanguage(), LanguageType::Russian);
    EXPECT_EQ(app.getCurrentLanguageCode(), "ru");
    {
        LogCapture log;
        app.setLanguageOverride("xx");
        // An unknown override gives English, not the Korean of the locale, and logs one line.
        EXPECT_EQ(app.getCurrentLanguage(), LanguageType::English);
        EXPECT_EQ(log.lines().size(), 1u);
    }
    app.setLanguageOverride("");
    // The locale decides again, so the override does not reach later tests.
    EXPECT_EQ(app.getCurrentLanguage(), LanguageType::Korean);
}

TEST(Application, EveryLanguageHasACodeThatMapsBack) {
    // Relies on Arabic being the last enumerator and on the values having no gaps; a language
    // added after it would go untested until this bound is moved.
    for (int i = 0; i <= static_cast<int>(LanguageType::Arabic); ++i) {
        auto language = static_cast<LanguageType>(i);
        std::string code = Application::codeForLanguage(language);
        EXPECT_EQ(code.size(), 2u);
        EXPECT_EQ(Application::languageFromLocale(code), language) << code;
    }
}

// Counts what it is told; launchResult sets the answer that launch() should hand back.
struct CountingDelegate : ApplicationDelegate {
    bool applicationDidFinishLaunching() override {
        ++launched;
        return launchResult;
    }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    bool launchResult = true;
    int launched = 0, background = 0, foreground = 0;
};

TEST(Application, DelegateHearsEachTransitionOnce) {
    Application& app = Application::getInstance();
    CountingDelegate d;
    app.setDelegate(&d);
    EXPECT_TRUE(app.launch());
    d.launchResult = false;
    EXPECT_FALSE(app.launch());

    // Only real changes are passed on: repeating the current state must leave the counters alone.
    app.enterForeground();  // already in the foreground at start
    EXPECT_EQ(d.foreground, 0);
    app.enterBackground();
    app.enterBackground();
    EXPECT_EQ(d.background, 1);
    EXPECT_TRUE(app.isInBackground());
    app.enterForeground();
    app.enterForeground();
    EXPECT_EQ(d.foreground, 1);
    EXPECT_FALSE(app.isInBackground());
    // The singleton outlives d, which is destroyed on return.
    app.setDelegate(nullptr);
}

// The delegate goes out of scope without being unset, and the application has to notice that by
// itself.
TEST(Application, ADeadDelegateIsNeverCalled) {
    Application& app = Application::getInstance();
    {
        CountingDelegate d;
        app.setDelegate(&d);
    }
    EXPECT_EQ(app.getDelegate(), nullptr);
    app.enterBackground();  // would touch freed memory otherwise (ASan)
    // Also returns the singleton to the foreground for the tests that follow.
    app.enterForeground();
    LogCapture log;
    // Without a delegate a launch fails and logs one line.
    EXPECT_FALSE(app.launch());
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(Application, HeadlessMessageBoxIsOneLogLine) {
    Application& app = Application::getInstance();
    app.setHeadless(true);
    LogCapture log;
    app.showMessageBox("Could not load level 3", "Quorvel");
    // Stops here on a mismatch, since the checks below read the first line.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Quorvel"), std::string::npos);
    EXPECT_NE(log.lines()[0].find("Could not load level 3"), std::string::npos);
}

}  // namespace
