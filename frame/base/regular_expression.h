#pragma once
// CmRegularExpression: the wildcard name pattern filters match text against (star: any run, question mark: zero or
// one character, backslash: the next character literally), with or without regard to case. CmObjectFilter: the
// base of the filters with which the user narrows a set of objects.

#include "frame/base/class.h"
#include "frame/base/shared.h"
#include "frame/base/string.h"

class UView;

class CmRegularExpression : public FShared
{
    FCLASS_DECLARE(CmRegularExpression)
public:
    CmRegularExpression() = default;
    explicit CmRegularExpression(const char* pattern, bool caseSensitive = true);

    // A pattern holding an unescaped doubled star is compared as plain text; any other is matched as a wildcard
    // pattern anchored at both ends. Runs in time proportional to pattern length times text length.
    bool matches(const char* text) const;
    // False exactly when text holds two stars in a row whose first is not preceded by a backslash.
    static bool isWildcardPattern(const char* text);

    const CmStringValue& pattern() const { return pattern_; }
    bool caseSensitive() const { return caseSensitive_; }

    // The pattern's string form, then the case flag as a 16-bit boolean.
    bool load(FArchive& archive) override;
    bool store(FArchive& archive) const override;

private:
    CmStringValue pattern_;
    bool caseSensitive_ = true;
};

class CmObjectFilter : public FShared
{
    FCLASS_DECLARE(CmObjectFilter)
public:
    virtual bool accepts(const CmObject* object) const = 0;
    // The filter's translated display name.
    virtual const char* title() const = 0;
    // A new view holding the controls that edit the filter's settings.
    virtual UView* createView() = 0;
    // A search calls it with finished false as it starts, and subclasses then fix the settings edited in view and
    // lock their editing; with true when it has ended.
    virtual void takeSettings(UView* view, bool finished);
};
