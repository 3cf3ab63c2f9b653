#include "services/MixerLibrary.h"

#include <SDL_mixer.h>

#include <mutex>
#include <type_traits>

#include "services/SharedLibrary.h"

namespace eng {

namespace {

std::mutex g_mutex;
constexpr const char* kFile = "libSDL2_mixer-2.0.so.0";
std::string g_file = kFile;
bool g_tried = false;
MixerLibrary g_table;
const MixerLibrary* g_loaded = nullptr;
std::string g_error;

// Each entry is the header's own declaration, so a table that disagrees with
// the mixer's header does not build.
// clang-format off
#define QV_MIX_ENTRIES(X) \
    X(Init) X(Quit) X(OpenAudio) X(CloseAudio) X(AllocateChannels) X(ChannelFinished) \
    X(HookMusicFinished) X(LoadWAV) X(FreeChunk) X(PlayChannel) X(HaltChannel) X(Volume) \
    X(Pause) X(Resume) X(Paused) X(LoadMUS) X(FreeMusic) X(PlayMusic) X(HaltMusic) \
    X(VolumeMusic) X(PauseMusic) X(ResumeMusic)
// clang-format on

#define QV_MIX_CHECK(member)                                                                 \
    static_assert(std::is_same_v<decltype(MixerLibrary::member), decltype(&::Mix_##member)>, \
                  "Mix_" #member " is not declared as the table has it");
QV_MIX_ENTRIES(QV_MIX_CHECK)

bool load(MixerLibrary& table, std::string& error) {
    SharedLibrary library;
    if (!library.open(g_file.c_str())) {
        error = library.error();
        return false;
    }
#define QV_MIX_FIND(member)                            \
    if (!library.find("Mix_" #member, table.member)) { \
        error = library.error();                       \
        return false;                                  \
    }
    QV_MIX_ENTRIES(QV_MIX_FIND)
#undef QV_MIX_FIND
    return true;
}

}  // namespace

const MixerLibrary* mixerLibrary(std::string& error) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_tried) {
        g_tried = true;
        MixerLibrary table{};
        if (load(table, g_error)) {
            g_table = table;
            g_loaded = &g_table;
        }
    }
    if (!g_loaded) error = g_error;
    return g_loaded;
}

void setMixerLibraryFile(const char* file) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_file = file ? file : kFile;
    g_tried = false;
    g_loaded = nullptr;
    g_error.clear();
}

}  // namespace eng
