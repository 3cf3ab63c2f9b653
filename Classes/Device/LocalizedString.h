#pragma once
// Every text the player reads goes through LocalizedString(key).
//
// The first lookup reads the language file of the device language
// ("localized/Localized_en", "_ru", "_ko" or "_jp"; any other language gets
// English) into a table that lives for the rest of the run. While the file
// gives no entry (missing, unreadable, empty) every lookup tries it again.
//
// File format, one entry a line:   "KEY" = "Text";
// Lines holding "//" or "/*" are comments (so a text may not hold a web
// address); the first definition of a key wins; \n in a text is a line break.

// The text of the key, valid for the rest of the run; the key pointer itself
// when there is no text for it. Main thread only.
const char* LocalizedString(const char* key);

// Empties the table, so a test can read another file. Pointers handed out
// before are no longer valid.
void LocalizedStringResetForTesting();
