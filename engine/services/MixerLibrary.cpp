/*
 * Fills a table of SDL_mixer function pointers by name from a library opened at run time. One
 * entry list drives both the compile-time type checks and the lookups, and both public functions
 * go through the same static table, so changing the file affects the next get.
 */
#include "services/MixerLibrary.h"

#include <SDL_mixer.h>

#include <type_traits>

#include "services/SharedLibrary.h"

namespace eng {

namespace {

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
// A member added to the struct must join the list too; one left out is neither checked nor looked
// up.
QV_MIX_ENTRIES(QV_MIX_CHECK)

bool fill(const char* file, MixerLibrary& table, std::string& error) {
    SharedLibrary library;
    if (!library.open(file)) {
        error = library.error();
        return false;
    }
#define QV_MIX_FIND(member)                            \
    if (!library.find("Mix_" #member, table.member)) { \
        error = library.error();                       \
        return false;                                  \
    }
    // Init, for instance, is looked up as "Mix_Init". The first name not found ends the fill, with
    // later members untouched.
    QV_MIX_ENTRIES(QV_MIX_FIND)
#undef QV_MIX_FIND
    return true;
}

LibraryTable<MixerLibrary>& libraryTable() {
    static LibraryTable<MixerLibrary> t("libSDL2_mixer-2.0.so.0", fill);
    return t;
}

}  // namespace

const MixerLibrary* mixerLibrary(std::string& error) {
    return libraryTable().get(error);
}

void setMixerLibraryFile(const char* file) {
    libraryTable().setFile(file);
}

}  // namespace eng
