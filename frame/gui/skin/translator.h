#pragma once
// UTranslator: the translator of user-interface texts as the framework's base classes use it: the reverse lookup
// that maps a shown text back to its English key. Until a translation table is loaded no text has a key.

#include <cstdint>

class UTranslator
{
public:
    UTranslator() = default;
    UTranslator(const UTranslator&) = delete;
    UTranslator& operator=(const UTranslator&) = delete;
    virtual ~UTranslator() = default;

    // The English key whose translation is text; null for a null text or when no entry matches.
    virtual const char* findKey(const char* text) const;
    // The short name of the user-interface language ("us", "de", ...): the loaded table's, else the default "us".
    virtual const char* language() const;
    // Adds the translations of a table file's bytes (a skin's own texts); false when none were taken. The
    // translator without a table keeps none.
    virtual bool addTranslations(const char* bytes, int32_t size);

    // The process-wide translator.
    static UTranslator& instance();
    // Makes translator the process-wide one (null puts back the one without a table); answers the previous one.
    static UTranslator* install(UTranslator* translator);
};
