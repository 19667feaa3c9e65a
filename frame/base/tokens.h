#pragma once
// CmTokens: cuts a private copy of a text into tokens separated by runs of delimiter characters the caller names anew
// on every call, and remembers which delimiter ended the last token (so "a+b-c" cut at "+-*/" still tells the
// operators).

#include "frame/base/class.h"
#include "frame/base/string.h"

#include <cstdint>

class CmTokens : public CmObject
{
    FCLASS_DECLARE(CmTokens)
public:
    // A tokenizer over the empty text.
    CmTokens() : CmTokens("") {}
    explicit CmTokens(const char* text);
    // Copies text, token and delimiter; the copy starts again at the beginning of the text.
    CmTokens(const CmTokens& other);
    CmTokens& operator=(const CmTokens&) = delete;

    // The next token (valid until the next call; empty when there is none). Adjacent, leading and trailing
    // delimiters never make empty tokens.
    const char* nextToken(const char* delimiters);
    // The character that ended the last token: 0 when the text ran out, line feed before the first call.
    char delimiter() const { return delimiter_; }
    int32_t offset() const { return offset_; }
    const char* text() const { return text_.value.text(); }

    // Those of the text string, against another tokenizer's text.
    bool isEqual(const CmObject* other) const override;
    int32_t compare(const CmObject* other) const override;
    int32_t hash(int32_t tableSize) const override;
    void print(std::ostream& out) const override;

private:
    CmString text_;
    int32_t offset_ = 0;
    CmString token_;
    char delimiter_ = '\n';
};
