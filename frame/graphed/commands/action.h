#pragma once
// GAction: an undoable action named by a category and a title; font menus make one per typeface in the category
// "Text Font" with the face name as title.

#include "frame/base/string.h"

class GAction : public FShared
{
    FCLASS_DECLARE(GAction)
public:
    GAction() = default;
    GAction(const char* category, const char* title) : category_(category), title_(title) {}
    GAction(const GAction& other) = default;

    const CmStringValue& getCategory() const { return category_; }
    const CmStringValue& getTitle() const { return title_; }

private:
    CmStringValue category_;
    CmStringValue title_;
};
