#pragma once
// The states the crash-safety tests save, one whole generation at a time, in
// each of the three stores that replace their file atomically, and the check
// that a file on disk holds exactly one complete generation.
#include <optional>
#include <string>

namespace qvrel {

enum class Store { Settings, Credentials, GameService };

std::optional<Store> storeNamed(const std::string& name);
// The file a store keeps in `folder`.
std::string storeFile(Store store, const std::string& folder);

// Opens the store on `folder` (which removes what killed saves left), reads the
// generation it holds (0 when none), then saves generation after generation,
// `saves` of them or for ever when 0. False when a save failed.
bool saveGenerations(Store store, const std::string& folder, long saves);

// The generation the file holds when it is one complete state; nullopt, with
// *why set, for a missing, empty, torn or mixed file.
std::optional<long> generationOnDisk(Store store, const std::string& folder, std::string* why);

// Temporary copies of the store's file lying in `folder`.
int tempFilesIn(Store store, const std::string& folder);

}  // namespace qvrel
