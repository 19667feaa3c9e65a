#pragma once
// The seam between attribute trees and the XML attribute reader, which leaves placeholders in trees for objects it
// makes on demand (references to objects written elsewhere in the document, objects not made yet). The reader
// installs its resolver once; without one no object is a placeholder and no document is being read.

class CmObject;

class FXmlPlaceholderResolver
{
public:
    virtual bool isPlaceholder(const CmObject& object) const = 0;
    // The object a placeholder stands for, with one reference for the caller; null when it does not resolve. An
    // object not made yet is made only when its class is a kind of expectedClass ("CmObject" for null).
    virtual CmObject* resolve(CmObject& placeholder, const char* expectedClass) const = 0;
    // True while an XML archive is reading a document.
    virtual bool isReading() const = 0;

    // The process-wide resolver; install answers the previous one (null removes it).
    static FXmlPlaceholderResolver* install(FXmlPlaceholderResolver* resolver);
    static FXmlPlaceholderResolver* installed();

protected:
    ~FXmlPlaceholderResolver() = default;
};

// A placeholder's object (one reference for the caller) or null; any other object is answered itself, without a new
// reference. expectedClass as for FXmlPlaceholderResolver::resolve.
CmObject* resolveXmlObject(CmObject* object, const char* expectedClass = nullptr);
// True for an object that stands for another one until it is resolved.
bool isXmlPlaceholder(const CmObject* object);
// True while an XML archive is reading a document.
bool xmlArchiveReading();
