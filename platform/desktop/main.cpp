// The desktop entry of Quorvel: a window (SDL2 + OpenGL ES 2), the mouse as the
// finger, Escape/Backspace as the back key, the arrow keys as the tilt (or,
// on a board, as its cursor's keys; see DesktopBoardInput).
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "ContactSheetScene.h"
#include "CreditsScene.h"
#include "DesktopLifecycle.h"
#if QV_DESKTOP_WINDOW
#include "DesktopLoop.h"
#else
#include "HeadlessLoop.h"
#endif
#include "DesktopOptions.h"
#include "DesktopSheets.h"
#include "LaunchAutoplay.h"
#include "PlayReport.h"
#include "PlayScreen.h"
#include "QvAppDelegate.h"
#include "RunSession.h"
#include "Sandbox.h"
#include "ServicePagesScene.h"
#include "StageBarScene.h"
#include "TestScene.h"
#include "WidgetsScene.h"
#include "base/Log.h"
#include "base/Random.h"
#include "base/Ref.h"
#include "core/Director.h"
#include "scene/Scene.h"
#include "services/Application.h"
#include "services/AudioEngine.h"
#include "services/FileUtils.h"

namespace fs = std::filesystem;

namespace {

std::string executableDir() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = 0;
    return fs::path(buf).parent_path().string();
}

// The assets: a flag, then QUORVEL_RESOURCES, then beside the binary (a build
// tree), then the installed share folder.
std::string findResources(const DesktopOptions& o) {
    if (!o.resources.empty()) return o.resources;
    if (const char* env = std::getenv("QUORVEL_RESOURCES"); env && *env) return env;
    fs::path exe = executableDir();
    for (const fs::path& candidate :
         {exe / "Resources", exe / ".." / "share" / "quorvel" / "Resources"}) {
        std::error_code ec;
        if (fs::is_directory(candidate, ec)) return fs::weakly_canonical(candidate, ec).string();
    }
    return "Resources";
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // The heaps grow in large steps. A start allocates its first tens of
    // megabytes (pictures, fonts, the GL driver's shader compiler on its own
    // thread) in many thousands of small pieces, and each small growth of a
    // heap is a system call that changes the process's mappings; room that is
    // never touched costs no memory.
    mallopt(M_TOP_PAD, 64 << 20);
#endif
    DesktopOptions options = parseDesktopOptions(argc, argv);
    if (options.help) {
        std::fputs(desktopUsage(), stdout);
        return 0;
    }
    if (!options.error.empty()) {
        std::fprintf(stderr, "quorvel: %s\n%s", options.error.c_str(), desktopUsage());
        return 2;
    }
    // A replay puts the recording's start in place of the command line's.
    RunSession session;
    if (int rc = session.prepare(options)) return rc;

    auto& files = eng::FileUtils::getInstance();
    files.setResourceRoot(findResources(options));
    if (!options.dataDir.empty()) {
        files.setWritablePath(options.dataDir);
    } else if (!options.level.empty()) {
        // What the rules store while a level is tried (counters, achievements)
        // stays apart from the player's own progress.
        files.setWritablePath(files.getWritablePath() + "sandbox");
    }
    // The loop takes the size and the kind of run, which nothing below changes.
#if QV_DESKTOP_WINDOW
    DesktopLoop loop(options);
    // A headless run that saves a screenshot opens its drawing context from
    // here on, on a thread of its own, while the rest of the game starts.
    loop.startOffscreen();
#else
    HeadlessLoop loop(options);  // a build without a window system plays headless only
#endif
    auto& app = eng::Application::getInstance();
    app.setHeadless(options.headless);
    if (!options.lang.empty()) app.setLanguageOverride(options.lang);
    if (!options.seed) options.seed = static_cast<long>(std::time(nullptr));
    eng::seedRandom48(*options.seed);
    if (options.headless || options.fast)
        eng::AudioEngine::getInstance().useNullBackend();
    else
        eng::AudioEngine::getInstance().loadLibraryInBackground();  // while the first screen loads
    session.start(options);

    // No page, board or play screen asked for: the game itself, from its
    // launch. The pages' trips to the background do what the game's would.
    const bool gameLaunch = options.scene.empty() && options.level.empty() && options.play < 0;
    static QvAppDelegate game;
    static DesktopLifecycle lifecycle;
    if (gameLaunch)
        app.setDelegate(&game);
    else
        app.setDelegate(&lifecycle);

    // The board's sheets decode while the window and its GL context open.
    if (!options.level.empty()) preloadSheetsForWidth(options.width);
    // Whatever a scene made before it failed (a canvas's render texture) is
    // still in the autorelease pool: it is released on every way out, while
    // the drawing context it belongs to is still open.
    struct DrainOnExit {
        ~DrainOnExit() { eng::AutoreleasePool::getInstance().clear(); }
    } drainOnExit;
    if (!loop.open()) return 1;

    if (options.scene == "test") {
        if (!startTestScene(options)) return 1;
    } else if (options.scene == "sheets") {
        if (!startContactSheetScene(options)) return 1;
    } else if (options.scene == "widgets") {
        if (!startWidgetsScene(options)) return 1;
    } else if (options.scene == "stagebar") {
        if (!startStageBarScene(options)) return 1;
    } else if (options.scene == "credits") {
        if (!startCreditsScene(options)) return 1;
    } else if (options.scene == "achievements" || options.scene == "scores") {
        if (!startServicePagesScene(options, options.scene)) return 1;
    } else if (!options.level.empty()) {
        if (!startSandbox(options)) return 1;
    } else if (options.play >= 0) {
        if (!startPlayScreen(options)) return 1;
    } else {
        if (!app.launch()) return 1;
        if (options.autoplay >= 0 && !startLaunchAutoplay(options)) return 1;
    }
    startPlayReportClock();
    int rc = session.finish(loop.run());
    if (!options.report.empty() && !writePlayReport(options.report) && rc == 0) rc = 1;
    eng::AudioEngine::getInstance().end();
    return rc;
}
