#include "frame/base/tokens.h"

#include <cstring>

FCLASS_DEFINE(CmTokens, CmObject, 0)

CmTokens::CmTokens(const char* text) : text_(text ? text : "")
{
}

CmTokens::CmTokens(const CmTokens& other)
    : CmObject(other), text_(other.text_.value), token_(other.token_.value), delimiter_(other.delimiter_)
{
}

const char* CmTokens::nextToken(const char* delimiters)
{
    if (!delimiters)
        delimiters = "";
    const char* chars = text_.value.text();
    const char* cursor = chars + offset_;
    if (!*cursor)
    {
        token_.value.assign("");
        delimiter_ = 0;
        return token_.value.text();
    }
    const size_t skipped = std::strspn(cursor, delimiters);
    cursor += skipped;
    offset_ += int32_t(skipped);
    if (!*cursor)
    {
        token_.value.assign("");
        return token_.value.text();
    }
    const size_t length = std::strcspn(cursor, delimiters);
    delimiter_ = cursor[length];
    token_.value.assign(cursor, int32_t(length));
    offset_ += int32_t(length);
    return token_.value.text();
}

bool CmTokens::isEqual(const CmObject* other) const
{
    if (const auto* tokens = dynamic_cast<const CmTokens*>(other))
        return text_.isEqual(&tokens->text_);
    return CmObject::isEqual(other);
}

int32_t CmTokens::compare(const CmObject* other) const
{
    if (const auto* tokens = dynamic_cast<const CmTokens*>(other))
        return text_.compare(&tokens->text_);
    return CmObject::compare(other);
}

int32_t CmTokens::hash(int32_t tableSize) const
{
    return text_.hash(tableSize);
}

void CmTokens::print(std::ostream& out) const
{
    text_.print(out);
}
