#include "frame/collect/xml_placeholder.h"

namespace
{

// Trees belong to one thread at a time and only one XML document is read at a time, so no lock guards it.
FXmlPlaceholderResolver* resolver = nullptr;

} // namespace

FXmlPlaceholderResolver* FXmlPlaceholderResolver::install(FXmlPlaceholderResolver* newResolver)
{
    FXmlPlaceholderResolver* previous = resolver;
    resolver = newResolver;
    return previous;
}

FXmlPlaceholderResolver* FXmlPlaceholderResolver::installed()
{
    return resolver;
}

bool isXmlPlaceholder(const CmObject* object)
{
    return object && resolver && resolver->isPlaceholder(*object);
}

CmObject* resolveXmlObject(CmObject* object, const char* expectedClass)
{
    return isXmlPlaceholder(object) ? resolver->resolve(*object, expectedClass) : object;
}

bool xmlArchiveReading()
{
    return resolver && resolver->isReading();
}
