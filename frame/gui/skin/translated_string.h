#pragma once
// UTranslatedString: a static user-interface text given by its English key. Until the translator is loaded every
// text is its English key.

class UTranslatedString
{
public:
    constexpr explicit UTranslatedString(const char* key) : key_(key) {}

    const char* key() const { return key_; }
    // The empty text for a null or empty key, else the text for the key.
    const char* text() const { return key_ ? key_ : ""; }

private:
    const char* key_;
};
