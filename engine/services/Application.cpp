/*
 * Maps locale names to a fixed set of languages and relays launch and background changes from the
 * platform to one delegate. An override, when set, goes straight through the locale parser;
 * otherwise the locale variables are read again on every language query. Parsing gives an empty
 * optional for an unknown language, which languageFromLocale turns into English. The delegate
 * pointer is borrowed, and the delegate's destructor clears it from the shared instance.
 */
#include "services/Application.h"

#if ENG_HAVE_SDL
#include <SDL.h>
#endif

#include <array>
#include <cstdlib>
#include <optional>

#include "base/Log.h"

namespace eng {

namespace {

struct LanguageCode {
    LanguageType language;
    const char* code;
};

constexpr std::array<LanguageCode, 12> kCodes{{
    {LanguageType::English, "en"},
    {LanguageType::Chinese, "zh"},
    {LanguageType::French, "fr"},
    {LanguageType::Italian, "it"},
    {LanguageType::German, "de"},
    {LanguageType::Spanish, "es"},
    {LanguageType::Russian, "ru"},
    {LanguageType::Korean, "ko"},
    {LanguageType::Japanese, "ja"},
    {LanguageType::Hungarian, "hu"},
    {LanguageType::Portuguese, "pt"},
    {LanguageType::Arabic, "ar"},
}};

// The language part of a locale name is what comes before the territory,
// codeset or modifier: "pt" in "pt_BR.UTF-8", "pt-BR" or "pt@euro".
std::optional<LanguageType> knownLanguage(std::string_view locale) {
    // Without a separator find_first_of gives npos and substr takes the whole name, so "KO"
    // becomes "ko". The whole part must match a table entry: "eng" finds nothing.
    size_t end = locale.find_first_of("_-.@");
    std::string part(locale.substr(0, end));
    for (char& c : part)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const auto& entry : kCodes)
        if (part == entry.code) return entry.language;
    return std::nullopt;
}

bool isSet(const char* value) {
    return value && *value;
}

// "C.UTF-8" counts as plain through its "C." prefix. For a plain locale languageFromEnvironment
// does not look at LANGUAGE at all.
bool isPlainLocale(std::string_view locale) {
    return locale == "C" || locale == "POSIX" || locale.starts_with("C.") ||
           locale.starts_with("C@");
}

}  // namespace

ApplicationDelegate::~ApplicationDelegate() {
    Application& app = Application::getInstance();
    // Another delegate may have been installed in the meantime, and that one must stay.
    if (app.getDelegate() == this) app.setDelegate(nullptr);
}

Application& Application::getInstance() {
    static Application instance;
    return instance;
}

// The two variables are read once, when getInstance() first runs; after that only setHeadless
// changes the mode. An empty variable counts as unset.
Application::Application() {
    // Without a display server SDL could not show a box anyway; start out
    // quiet rather than have every box fail first.
    headless_ = !isSet(std::getenv("DISPLAY")) && !isSet(std::getenv("WAYLAND_DISPLAY"));
}

bool Application::launch() {
    if (!delegate_) {
        log("Application: launched without a delegate");
        return false;
    }
    return delegate_->applicationDidFinishLaunching();
}

void Application::enterBackground() {
    if (inBackground_) return;
    // The flag changes before the delegate is called, so isInBackground() already gives the new
    // state inside the callback and a nested call returns early.
    inBackground_ = true;
    if (delegate_) delegate_->applicationDidEnterBackground();
}

void Application::enterForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    if (delegate_) delegate_->applicationWillEnterForeground();
}

LanguageType Application::languageFromLocale(std::string_view locale) {
    return knownLanguage(locale).value_or(LanguageType::English);
}

const char* Application::codeForLanguage(LanguageType language) {
    for (const auto& entry : kCodes)
        if (entry.language == language) return entry.code;
    return "en";
}

LanguageType Application::languageFromEnvironment(const char* lcAll, const char* lcMessages,
                                                  const char* lang, const char* language) {
    // Empty counts as unset: with LC_ALL="" and LANG="ru_RU" the locale is "ru_RU".
    const char* locale = isSet(lcAll)        ? lcAll
                         : isSet(lcMessages) ? lcMessages
                         : isSet(lang)       ? lang
                                             : nullptr;
    if (!locale || isPlainLocale(locale)) return LanguageType::English;
    if (isSet(language)) {
        // The first preference we have a language for wins.
        std::string_view list(language);
        // "xx:pt_BR:fr" gives Portuguese: "xx" is unknown and dropped, "pt_BR" matches as "pt",
        // and "fr" is not reached. Empty entries match nothing and are skipped.
        while (!list.empty()) {
            size_t colon = list.find(':');
            if (auto known = knownLanguage(list.substr(0, colon))) return *known;
            // npos + 1 wraps to 0, so without this break an unknown last entry would be tried
            // forever.
            if (colon == std::string_view::npos) break;
            list.remove_prefix(colon + 1);
        }
    }
    return languageFromLocale(locale);
}

LanguageType Application::getCurrentLanguage() const {
    if (!languageOverride_.empty()) return languageFromLocale(languageOverride_);
    return languageFromEnvironment(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                   std::getenv("LANG"), std::getenv("LANGUAGE"));
}

std::string Application::getCurrentLanguageCode() const {
    return codeForLanguage(getCurrentLanguage());
}

void Application::setLanguageOverride(const std::string& code) {
    // An unknown code is stored all the same, so it yields English instead of falling back to the
    // environment.
    if (!code.empty() && !knownLanguage(code))
        log("Application: unknown language \"%s\", using English", code.c_str());
    languageOverride_ = code;
}

void Application::showMessageBox(const std::string& message, const std::string& title) {
#if ENG_HAVE_SDL
    if (!headless_ && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(),
                                               message.c_str(), nullptr) == 0)
        return;
#endif
    log("MessageBox: %s: %s", title.c_str(), message.c_str());
}

TargetPlatform Application::getTargetPlatform() const {
#ifdef __ANDROID__
    return TargetPlatform::Android;
#else
    return TargetPlatform::Linux;
#endif
}

}  // namespace eng
