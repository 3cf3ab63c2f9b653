#pragma once
// The application as the platform sees it: the device language, the calls
// that mark launch and the trips to the background, and a message box.
#include <string>
#include <string_view>

namespace eng {

enum class LanguageType {
    English = 0,
    Chinese = 1,
    French = 2,
    Italian = 3,
    German = 4,
    Spanish = 5,
    Russian = 6,
    Korean = 7,
    Japanese = 8,
    Hungarian = 9,
    Portuguese = 10,
    Arabic = 11,
};

enum class TargetPlatform { Linux, Android };

// The game's side of the lifecycle. A delegate that dies while installed
// uninstalls itself, so the application never calls a dead object.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate();
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

class Application {
public:
    static Application& getInstance();

    // Not owned.
    void setDelegate(ApplicationDelegate* delegate) { delegate_ = delegate; }
    ApplicationDelegate* getDelegate() const { return delegate_; }

    // Called by the platform once its window exists; the delegate's answer.
    bool launch();
    // Called by the platform; a repeated call in the same direction is
    // ignored, so the game hears each transition once.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return inBackground_; }

    // The language from the override when one is set, otherwise from the
    // locale environment (see languageFromEnvironment).
    LanguageType getCurrentLanguage() const;
    // Two-letter ISO 639-1 code of getCurrentLanguage(): "en", "ru", ...
    std::string getCurrentLanguageCode() const;
    // A language code or locale name ("ru", "pt_BR") that wins over the
    // environment; empty removes it.
    void setLanguageOverride(const std::string& code);

    // "ru_RU.UTF-8", "ko", "pt-BR", "de_DE@euro" -> language; anything we do
    // not know (and "C", "POSIX", empty) is English.
    static LanguageType languageFromLocale(std::string_view locale);
    static const char* codeForLanguage(LanguageType language);
    // The gettext rule: the locale is the first set of LC_ALL, LC_MESSAGES,
    // LANG; LANGUAGE (a colon-separated list of preferences) overrides it,
    // except when the locale is "C"/"POSIX" or unset. Null means unset.
    static LanguageType languageFromEnvironment(const char* lcAll, const char* lcMessages,
                                                const char* lang, const char* language);

    // A modal box on a desktop with a window system; in headless mode, or
    // when the box cannot be shown, one log line instead.
    void showMessageBox(const std::string& message, const std::string& title);
    void setHeadless(bool headless) { headless_ = headless; }
    bool isHeadless() const { return headless_; }

    TargetPlatform getTargetPlatform() const;

private:
    Application();
    ApplicationDelegate* delegate_ = nullptr;
    bool inBackground_ = false;
    bool headless_ = false;
    std::string languageOverride_;
};

}  // namespace eng
