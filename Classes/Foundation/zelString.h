#pragma once
// A byte string with numbered placeholders. Settings keys, file names and
// messages with numbers in them are built with arg(): "record_%1" -> "record_20".
#include <ostream>
#include <string>

class zelString {
public:
    zelString() = default;
    zelString(const char* text);
    zelString(std::string text);
    // The decimal text of the number.
    explicit zelString(int value);

    // The digits of value in base 2..16 ("0123456789abcdef", '-' when negative);
    // empty for any other base.
    static zelString fromInt(int value, int base);

    // Fills the lowest-numbered placeholder %1 ... %19 present, and returns this
    // string so calls chain. The search is by text: "%1" is found inside "%10".
    zelString& arg(int value);
    zelString& replaceArg(const std::string& text);

    // Replaces the first occurrence of what; false (string unchanged) when there
    // is none. An empty what is never found.
    bool replace(const std::string& what, const std::string& with);

    zelString operator+(const zelString& other) const;
    bool operator==(const zelString& other) const = default;

    const std::string& getString() const { return text_; }
    operator const std::string&() const { return text_; }
    const char* c_str() const { return text_.c_str(); }
    std::size_t length() const { return text_.size(); }
    bool empty() const { return text_.empty(); }

private:
    std::string text_;
};

std::ostream& operator<<(std::ostream& out, const zelString& s);
