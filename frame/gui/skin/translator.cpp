#include "frame/gui/skin/translator.h"

namespace
{

UTranslator withoutTable;
UTranslator* current = &withoutTable;

} // namespace

const char* UTranslator::findKey(const char*) const
{
    return nullptr;
}

const char* UTranslator::language() const
{
    return "us";
}

bool UTranslator::addTranslations(const char*, int32_t)
{
    return false;
}

UTranslator& UTranslator::instance()
{
    return *current;
}

UTranslator* UTranslator::install(UTranslator* translator)
{
    UTranslator* previous = current;
    current = translator ? translator : &withoutTable;
    return previous;
}
