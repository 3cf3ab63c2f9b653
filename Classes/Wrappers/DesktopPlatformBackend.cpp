/*
 * Serves the platform requests on a desktop with local files, the credential store, the clock and
 * xdg-open. Analytics lines are appended to one file as they come. Achievements and scores live in
 * two maps that are read from a JSON file on first use, raised in memory and written back whole
 * after each change, so loadStore has to run before the maps are read or saved. The launcher and
 * the clock are replaceable functions, and the methods that start a program or need the time go
 * through them.
 */
#include "DesktopPlatformBackend.h"

#include <json/json.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "PlatformWrapper.h"
#include "base/Log.h"
#include "services/CredentialStore.h"
#include "services/FileUtils.h"
#include "services/JsonText.h"
#include "services/TempFiles.h"

// Handed to execve, so the started program inherits our environment; a browser needs variables
// such as DISPLAY from it.
extern char** environ;

namespace {

// The default clock. localtime_r fills the caller's own struct, where localtime would return a
// buffer shared by the whole process.
std::tm localNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

bool isWebAddress(const std::string& url) {
    auto startsWith = [&](const char* scheme) {
        return strncasecmp(url.c_str(), scheme, std::strlen(scheme)) == 0;
    };
    return startsWith("http://") || startsWith("https://");
}

// Resolves the program before the fork, because execve does no PATH search itself. Returns an
// empty string when no directory holds an executable of that name; a name with a slash comes back
// unchecked.
std::string findInPath(const std::string& program) {
    if (program.find('/') != std::string::npos) return program;
    const char* path = std::getenv("PATH");
    std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The bound is <= so that an empty last item is visited too. For "/bin:" the first round ends
    // at 4 and sets start to 5, which equals the size; the second round then sees an empty item,
    // which by PATH convention means the current directory.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

}  // namespace

DesktopPlatformBackend::DesktopPlatformBackend(std::string folder)
    : folder_(std::move(folder)),
      launcher_(&DesktopPlatformBackend::spawnDetached),
      clock_(&localNow) {
    // pathOf joins folder and file name without a separator, so the slash has to be there already.
    // An empty folder stays empty, since that is the mark for the writable folder.
    if (!folder_.empty() && folder_.back() != '/') folder_.push_back('/');
}

std::string DesktopPlatformBackend::pathOf(const char* file) const {
    return (folder_.empty() ? eng::FileUtils::getInstance().getWritablePath() : folder_) + file;
}

// --- analytics ------------------------------------------------------------------

void DesktopPlatformBackend::appendAnalytics(const std::string& entry) {
    // Opens and closes the file for each entry, so a finished entry is not left in our buffer if
    // the game is killed later.
    std::tm t = clock_();
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &t);
    std::string path = pathOf(kAnalyticsFile);
    std::FILE* f = std::fopen(path.c_str(), "a");
    bool ok = f && std::fprintf(f, "%s %s\n", stamp, entry.c_str()) > 0;
    // Written text may sit in the stdio buffer until the close, so a full disk can show up only
    // here; that is why the result of fclose counts as well.
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) eng::log("DesktopPlatformBackend: cannot append to %s", path.c_str());
}

// Builds one line from the parts that are present: name "start" with parameter level=3 and timed
// set gives "logEvent start level=3 timed".
void DesktopPlatformBackend::logEvent(const std::string& name, const EventParameter* parameter,
                                      bool timed) {
    std::string entry = "logEvent " + name;
    if (parameter) entry += " " + parameter->key + "=" + parameter->value;
    if (timed) entry += " timed";
    appendAnalytics(entry);
}

// Nothing here pairs the end with its start or measures the time between them; the two stamps in
// the log are the only trace of the duration.
void DesktopPlatformBackend::endTimedEvent(const std::string& name,
                                           const EventParameter* parameter) {
    std::string entry = "endTimedEvent " + name;
    if (parameter) entry += " " + parameter->key + "=" + parameter->value;
    appendAnalytics(entry);
}

// --- achievements and scores ------------------------------------------------------

void DesktopPlatformBackend::loadStore() {
    if (storeLoaded_) return;
    // Set before reading, so a missing or broken file is dealt with once and later calls work from
    // the maps in memory.
    storeLoaded_ = true;
    std::string path = pathOf(kStoreFile);
    eng::removeLeftoverTempFiles(path);             // of saves that were killed
    if (::access(path.c_str(), F_OK) != 0) return;  // nothing kept yet

    auto text = eng::FileUtils::readFile(path);
    Json::Value root;
    // The isObject test must come before readTable, because looking up a member by name in a JSON
    // array or number is an error in jsoncpp.
    bool ok = text && eng::parseJson(*text, &root) && root.isObject();
    auto readTable = [&](const char* name, std::map<std::string, int>& table) {
        const Json::Value& obj = root[name];
        // A table that is absent from the file counts as empty, not as damage.
        if (obj.isNull()) return;
        if (!obj.isObject()) {
            ok = false;
            return;
        }
        for (const auto& id : obj.getMemberNames()) {
            // One value that does not fit an int, such as a text or 3000000000, rejects the whole
            // file, not just that entry.
            if (!obj[id].isInt()) {
                ok = false;
                return;
            }
            table[id] = obj[id].asInt();
        }
    };
    if (ok) readTable("achievements", achievements_);
    if (ok) readTable("scores", scores_);
    if (!ok) {
        // The first table, or part of one, may have been filled before the fault was found, so
        // both are emptied.
        achievements_.clear();
        scores_.clear();
        // Kept aside rather than overwritten by the next save, so nothing
        // that could still be recovered by hand is lost.
        std::string aside = path + ".broken";
        std::rename(path.c_str(), aside.c_str());
        eng::log("DesktopPlatformBackend: cannot read %s; moved to %s, starting afresh",
                 path.c_str(), aside.c_str());
    }
}

// Writes both tables each time, even when only one changed. They start as empty objects, so a
// table without entries is saved as {} and loads again as an empty one.
void DesktopPlatformBackend::saveStore() {
    Json::Value root(Json::objectValue);
    root["achievements"] = Json::Value(Json::objectValue);
    root["scores"] = Json::Value(Json::objectValue);
    for (const auto& [id, v] : achievements_) root["achievements"][id] = v;
    for (const auto& [id, v] : scores_) root["scores"][id] = v;
    Json::StreamWriterBuilder builder;
    std::string path = pathOf(kStoreFile);
    if (!eng::writeFileAtomically(path, Json::writeString(builder, root) + "\n", 0644))
        eng::log("DesktopPlatformBackend: cannot save %s", path.c_str());
}

void DesktopPlatformBackend::raise(std::map<std::string, int>& table, const std::string& id,
                                   int value) {
    // Must come first: the comparison needs the kept value, and a save without the load would
    // replace the file with only what this run has seen.
    loadStore();
    auto it = table.find(id);
    // With 40 kept, 35 and 40 return here without touching the disk, while 50 is stored and saved.
    // An id seen for the first time is stored whatever its value, even 0 or less.
    if (it != table.end() && it->second >= value) return;
    table[id] = value;
    saveStore();
}

void DesktopPlatformBackend::submitAchievement(int value, const std::string& id) {
    raise(achievements_, id, value);
}

void DesktopPlatformBackend::submitScore(int score, const std::string& id) {
    raise(scores_, id, score);
}

// An empty result means that nothing was ever submitted for the id, which differs from a kept
// value of 0.
std::optional<int> DesktopPlatformBackend::achievementValue(const std::string& id) {
    loadStore();
    auto it = achievements_.find(id);
    return it == achievements_.end() ? std::nullopt : std::optional<int>(it->second);
}

std::optional<int> DesktopPlatformBackend::bestScore(const std::string& id) {
    loadStore();
    auto it = scores_.find(id);
    return it == scores_.end() ? std::nullopt : std::optional<int>(it->second);
}

void DesktopPlatformBackend::showLeaderboard(const std::string& id) {
    if (auto best = bestScore(id))
        eng::log("PlatformWrapper: leaderboard %s, best score %d", id.c_str(), *best);
    else
        eng::log("PlatformWrapper: leaderboard %s, no score yet", id.c_str());
}

void DesktopPlatformBackend::showAchievements() {
    loadStore();
    eng::log("PlatformWrapper: %zu achievements in progress", achievements_.size());
    for (const auto& [id, v] : achievements_) eng::log("PlatformWrapper:   %s %d", id.c_str(), v);
}

// --- social ------------------------------------------------------------------------

bool DesktopPlatformBackend::isLoggedIn(SocialNetwork network, bool login) {
    auto& store = eng::CredentialStore::getInstance();
    // A key that is present with an empty value counts as absent, so a blank token does not pass
    // as a sign-in.
    auto has = [&](const char* key) {
        auto v = store.get(key);
        return v && !v->empty();
    };
    bool signedIn = false;
    // Google+ is the starting case: no key is looked up for it, so it is reported as signed out.
    const char* name = "Google+";
    switch (network) {
        case SocialNetwork::Facebook:
            signedIn = has(PlatformWrapper::kFacebookTokenKey);
            name = "Facebook";
            break;
        case SocialNetwork::Vkontakte:
            // Both the token and the user id are needed here; one alone leaves the network signed
            // out.
            signedIn = has(PlatformWrapper::kVkontakteTokenKey) &&
                       has(PlatformWrapper::kVkontakteUserIdKey);
            name = "VKontakte";
            break;
        case SocialNetwork::Twitter:
            signedIn = has(PlatformWrapper::kTwitterTokenKey);
            name = "Twitter";
            break;
        case SocialNetwork::GooglePlus:
            break;
    }
    // The login flag changes only this log line, not the answer.
    if (!signedIn && login)
        eng::log("PlatformWrapper: %s sign-in is not available on the desktop", name);
    return signedIn;
}

void DesktopPlatformBackend::postToTwitter(const std::string& text) {
    eng::log("PlatformWrapper: post to Twitter: %s", text.c_str());
}

void DesktopPlatformBackend::shareOnGPlus(const std::string& text) {
    eng::log("PlatformWrapper: share on Google+: %s", text.c_str());
}

// --- the rest -------------------------------------------------------------------------

void DesktopPlatformBackend::showRateAlert() {
    eng::log("PlatformWrapper: rate request");
}

void DesktopPlatformBackend::showReviewView() {
    eng::log("PlatformWrapper: review page request");
}

void DesktopPlatformBackend::openURL(const std::string& url) {
    // Only web pages: a link from data must not become a way to open local
    // files or hand arbitrary schemes to the desktop.
    if (!isWebAddress(url)) {
        eng::log("PlatformWrapper: not opening %s: only http and https links are opened",
                 url.c_str());
        return;
    }
    // The link is an argument of its own and no shell reads it, so characters such as & or ; in a
    // query reach xdg-open unchanged.
    if (!launcher_({"xdg-open", url})) eng::log("PlatformWrapper: cannot open %s", url.c_str());
}

// The span crosses midnight, so the two tests are joined with "or": 23 passes the first, 3 passes
// the second, and 6 passes neither.
bool DesktopPlatformBackend::isNightAt(const std::tm& local) {
    return local.tm_hour >= 22 || local.tm_hour < 6;
}

int DesktopPlatformBackend::dayNumberOf(const std::tm& local) {
    using namespace std::chrono;
    // tm counts years from 1900 and months from 0, hence the two corrections. Only the date fields
    // are used, so the number changes at local midnight: 1970-01-01 gives 0 and 1970-02-01 gives
    // 31, whatever the hour.
    year_month_day date{year{local.tm_year + 1900}, month{static_cast<unsigned>(local.tm_mon + 1)},
                        day{static_cast<unsigned>(local.tm_mday)}};
    return static_cast<int>(sys_days(date).time_since_epoch().count());
}

bool DesktopPlatformBackend::isNight() {
    return isNightAt(clock_());
}

int DesktopPlatformBackend::getCurrentDay() {
    return dayNumberOf(clock_());
}

// Forks twice and waits only for the short-lived middle process. True means that the second fork
// succeeded, not that the program ran or did its work.
bool DesktopPlatformBackend::spawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::string program = findInPath(argv[0]);
    if (program.empty()) {
        eng::log("DesktopPlatformBackend: %s not found", argv[0].c_str());
        return false;
    }
    // Everything the children need is made before forking: between fork and
    // exec only async-signal-safe calls are allowed.
    std::vector<char*> args;
    // The pointers refer to the strings in argv, which outlive the fork; execve takes char* but
    // does not change the text. The null after them marks the end of the list.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t child = ::fork();
    if (child < 0) {
        eng::log("DesktopPlatformBackend: cannot start %s: %s", program.c_str(),
                 std::strerror(errno));
        return false;
    }
    if (child == 0) {
        // The grandchild runs the program; its parent quits at once, so the
        // program is adopted by init and we have only this child to reap.
        pid_t grandchild = ::fork();
        // setsid puts the program in a session of its own, and descriptors from 3 up are closed so
        // it does not hold our files open. 127 is reached only when execve fails, and nobody here
        // sees that code.
        if (grandchild == 0) {
            ::setsid();
            ::close_range(3, ~0U, 0);
            ::execve(program.c_str(), args.data(), environ);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    // A signal can interrupt the wait, which is then simply repeated; the middle process must
    // still be reaped.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
