#pragma once
// The file criteria of the file finder: CmFileNameFilter takes files whose name contains a text (with the options
// view in which the user edits the text, the case rule and the folder to search), CmFileTypeFilter files of one of
// a list of types. Links are never taken by name.

#include "frame/base/regular_expression.h"
#include "frame/collect/linked_list.h"

#include <cstdint>

class FNPath;
class ULabel;
class UStringValue;
class UTextButton;
class UValue;

class CmFileNameFilter : public CmObjectFilter
{
    FCLASS_DECLARE(CmFileNameFilter)
public:
    // The controller tag of the "Search Folder" button.
    static constexpr int32_t kSearchFolderTag = 1001;
    // The defaults key under which the chosen search folder is remembered.
    static constexpr const char* kSearchFolderKey = "Finder Base Path";

    explicit CmFileNameFilter(const char* name = nullptr);
    CmFileNameFilter(const CmFileNameFilter&) = delete;
    CmFileNameFilter& operator=(const CmFileNameFilter&) = delete;
    ~CmFileNameFilter() override;

    // A native path that is no link and whose name the prepared pattern matches.
    bool accepts(const CmObject* object) const override;
    // "Find File".
    const char* title() const override;
    // A view 400 wide: the "Name" field, the "Case Sensitive" box, and the "Search Folder" button with a label
    // showing the folder ("All" without one). Reads the folder remembered under kSearchFolderKey first.
    UView* createView() override;
    // Enables the options with finished; a search starting (finished false) fixes the pattern as "*text*" ("*"
    // for no text) with the case rule of the case value.
    void takeSettings(UView* view, bool finished) override;
    // The "Search Folder" button: asks for a folder and remembers it (a cancelled choice goes back to "All").
    void update(CmObject* sender, int32_t code) override;

    UStringValue* nameValue() const { return nameValue_; }
    UValue* caseValue() const { return caseValue_; }
    const CmRegularExpression& matcher() const { return matcher_; }
    // The folder to search, or null for everywhere.
    const FNPath* searchFolder() const { return searchFolder_; }

private:
    // Shows the search folder in the label.
    void showSearchFolder();

    UStringValue* nameValue_;
    UValue* caseValue_;
    // The view's controls; the filter keeps a reference so that neither outlives the other unsafely.
    UTextButton* button_ = nullptr;
    ULabel* label_ = nullptr;
    CmRegularExpression matcher_;
    FNPath* searchFolder_ = nullptr;
};

class CmFileTypeFilter : public CmObjectFilter
{
    FCLASS_DECLARE(CmFileTypeFilter)
public:
    // Copies of the file types of types (when given).
    explicit CmFileTypeFilter(const CmContainer* types = nullptr);
    CmFileTypeFilter(const CmFileTypeFilter&) = delete;
    CmFileTypeFilter& operator=(const CmFileTypeFilter&) = delete;

    // A native path whose file type (worked out on demand) matches one of the list.
    bool accepts(const CmObject* object) const override;
    // "Find File".
    const char* title() const override;
    // No options: null.
    UView* createView() override;

    const CmLinkedList& types() const { return types_; }

private:
    CmLinkedList types_;
};
