// Whole-process figures of headless runs that save a screenshot, each against
// its own baseline run in the same iterations:
//
//   autoplay    `quorvel --headless --level 1 --autoplay 20 --screenshot F`
//               against the same run without the screenshot (target 1.5);
//               also what the screenshot adds, per bare first GL frame
//   cold_start  `quorvel --headless --level 1 --frames 1 --screenshot F`, the
//               whole start to the first drawn frame saved, against a bare
//               SDL + OpenGL ES context drawing its first frame (this program
//               started again with --bare-gl-frame; target 2)
//
// Each run is a fresh process; the times are wall-clock, start to exit.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "PairedBench.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string g_self;

// Runs a program to its end; false when it cannot be started or fails.
bool runProcess(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The smallest program that shows a first GL frame: a context, a clear, and
// one pixel read back so the frame is really drawn.
int bareGlFrame() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window =
        SDL_CreateWindow("bare", 0, 0, 720, 1280, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) return 1;
    using ClearColor = void (*)(float, float, float, float);
    using Clear = void (*)(unsigned);
    using ReadPixels = void (*)(int, int, int, int, unsigned, unsigned, void*);
    auto clearColor = reinterpret_cast<ClearColor>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<Clear>(SDL_GL_GetProcAddress("glClear"));
    auto readPixels = reinterpret_cast<ReadPixels>(SDL_GL_GetProcAddress("glReadPixels"));
    if (!clearColor || !clear || !readPixels) return 1;
    clearColor(0.2f, 0.3f, 0.4f, 1.0f);
    clear(0x4000);  // GL_COLOR_BUFFER_BIT
    unsigned char pixel[4] = {};
    readPixels(0, 0, 1, 1, 0x1908, 0x1401, pixel);  // GL_RGBA, GL_UNSIGNED_BYTE
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return pixel[3] == 255 ? 0 : 1;
}

fs::path scratch() {
    static const fs::path dir = [] {
        fs::path d =
            fs::temp_directory_path() / ("quorvel-screenshot-bench-" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

std::vector<std::string> game(std::vector<std::string> args) {
    args.insert(args.begin(), {QV_GAME_BINARY, "--headless", "--seed", "3", "--level", "1"});
    return args;
}

void BM_AutoplayWithScreenshot(benchmark::State& state) {
    const std::string png = (scratch() / "autoplay.png").string();
    bool ok = true;
    // Beside the pair, in the same iterations, a bare context's first frame
    // (as in the cold start below): what the screenshot adds is then also
    // shown against what the driver alone takes to show a first frame, which
    // on a software rasteriser is most of the screenshot's cost.
    double shot = 0, plain = 0, bare = 0;
    for (auto _ : state) {
        shot += pairedbench::seconds([&] {
            ok &= runProcess(game({"--autoplay", "20", "--screenshot", png}));
        });
        plain += pairedbench::seconds([&] { ok &= runProcess(game({"--autoplay", "20"})); });
        bare += pairedbench::seconds([&] { ok &= runProcess({g_self, "--bare-gl-frame"}); });
    }
    pairedbench::report(state, 1, 1.5, shot, plain, true);
    state.counters["bare_gl_ms"] = bare / static_cast<double>(state.iterations()) * 1e3;
    state.counters["added_per_bare_gl"] = bare > 0 ? (shot - plain) / bare : 0;
    if (!ok) state.SkipWithError("a run failed (SDL_VIDEODRIVER=offscreen? the resources?)");
}
BENCHMARK(BM_AutoplayWithScreenshot)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ColdStartToFirstFrame(benchmark::State& state) {
    const std::string png = (scratch() / "cold.png").string();
    bool ok = true;
    pairedbench::run(
        state, 1, 2.0,
        [&] {
            ok &= runProcess(game({"--frames", "1", "--screenshot", png}));
        },
        [&] {
            ok &= runProcess({g_self, "--bare-gl-frame"});
        },
        true);
    if (!ok) state.SkipWithError("a run failed (SDL_VIDEODRIVER=offscreen? the resources?)");
}
BENCHMARK(BM_ColdStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--bare-gl-frame") == 0) return bareGlFrame();
    g_self = fs::canonical("/proc/self/exe").string();
    // What the runs save stays out of the user's data; they need no display.
    setenv("QUORVEL_DATA_DIR", scratch().c_str(), 1);
    setenv("QUORVEL_RESOURCES", QV_RESOURCES, 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(scratch(), ec);
    return 0;
}
