#include "frame/storage/file_filters.h"

#include "frame/gui/controls/control.h"
#include "frame/gui/dialogs/file_selector.h"
#include "frame/gui/skin/translated_string.h"
#include "frame/gui/view/view.h"
#include "frame/storage/file_type.h"
#include "frame/storage/native_file_system.h"
#include "frame/storage/native_path.h"

FCLASS_DEFINE(CmFileNameFilter, CmObjectFilter, 0)
FCLASS_DEFINE(CmFileTypeFilter, CmObjectFilter, 0)

namespace
{

const UTranslatedString kFindFile("Find File");
const UTranslatedString kName("Name");
const UTranslatedString kCaseSensitive("Case Sensitive");
const UTranslatedString kSearchFolder("Search Folder");
const UTranslatedString kSetSearchFolder("Set Search Folder");
const UTranslatedString kAll("All");

// The options view: three rows of the standard control height, the button beside the folder it sets.
constexpr int32_t kViewWidth = 400;
constexpr int32_t kViewHeight = 50;
constexpr int32_t kRowHeight = 16;
constexpr int32_t kButtonWidth = 100;
constexpr int32_t kGap = 4;

} // namespace

CmFileNameFilter::CmFileNameFilter(const char* name) : nameValue_(new UStringValue(name)), caseValue_(new UValue())
{
}

CmFileNameFilter::~CmFileNameFilter()
{
    nameValue_->release();
    caseValue_->release();
    if (button_)
    {
        // The view may live on: its button must not report to a filter that is gone.
        button_->setController(nullptr, 0);
        button_->release();
    }
    if (label_)
        label_->release();
    if (searchFolder_)
        searchFolder_->release();
}

bool CmFileNameFilter::accepts(const CmObject* object) const
{
    if (!object || !object->isKindOf("FNPath"))
        return false;
    const FNPath* path = static_cast<const FNPath*>(object);
    return !path->isLink() && matcher_.matches(path->name().text());
}

const char* CmFileNameFilter::title() const
{
    return kFindFile.text();
}

UView* CmFileNameFilter::createView()
{
    UView* view = new UView(URect(kViewWidth, kViewHeight));
    nameValue_->retain();
    view->addView(new UTextEdit(URect(0, 0, kViewWidth - 50, kRowHeight), 0, nameValue_, kName.text()));
    caseValue_->retain();
    view->addView(new UCheckBox(URect(0, kRowHeight, kViewWidth, 2 * kRowHeight), caseValue_, kCaseSensitive.text()));

    if (button_)
    {
        button_->setController(nullptr, 0);
        button_->release();
    }
    button_ = new UTextButton(URect(0, 2 * kRowHeight, kButtonWidth, 3 * kRowHeight), 0, nullptr, kSearchFolder.text());
    button_->setController(this, kSearchFolderTag);
    button_->retain();
    view->addView(button_);

    FNPath remembered(FPath::kFolder);
    if (remembered.loadDefault(kSearchFolderKey) && FNFileSystem::instance().folderExists(remembered))
    {
        if (searchFolder_)
            searchFolder_->release();
        searchFolder_ = new FNPath(remembered);
    }
    if (label_)
        label_->release();
    label_ = new ULabel(URect(kButtonWidth + kGap, 2 * kRowHeight, kViewWidth, 3 * kRowHeight), nullptr);
    label_->retain();
    view->addView(label_);
    showSearchFolder();
    view->sizeToChildren(0, 0);
    return view;
}

void CmFileNameFilter::takeSettings(UView*, bool finished)
{
    nameValue_->setEnabled(finished);
    caseValue_->setEnabled(finished);
    if (button_)
        button_->setEnabled(finished);
    if (finished)
        return;
    CmStringValue pattern("*");
    const CmStringValue& text = nameValue_->getString().value;
    if (!text.isEmpty())
        pattern.append(text).appendChar('*');
    matcher_ = CmRegularExpression(pattern.text(), caseValue_->getValue() != 0);
}

void CmFileNameFilter::update(CmObject* sender, int32_t)
{
    if (!sender || !sender->isKindOf("UValue") || static_cast<UValue*>(sender)->getTag() != kSearchFolderTag)
        return;
    UFileSelector selector(UFileSelector::kExistingFolder, kSetSearchFolder.text(), searchFolder_);
    FNPath* chosen = selector.run() > 0 ? selector.pathAt(0) : nullptr;
    if (chosen && searchFolder_ ? chosen->isSamePath(*searchFolder_) : chosen == searchFolder_)
        return;
    if (searchFolder_)
        searchFolder_->release();
    searchFolder_ = chosen;
    if (searchFolder_)
    {
        searchFolder_->retain();
        searchFolder_->storeAsDefault(kSearchFolderKey);
    }
    else
        FNPath(FPath::kFolder).storeAsDefault(kSearchFolderKey);
    showSearchFolder();
}

void CmFileNameFilter::showSearchFolder()
{
    if (!label_)
        return;
    if (!searchFolder_)
    {
        label_->setName(kAll.text());
        return;
    }
    CmStringValue text;
    if (!searchFolder_->getFullPath(text) || text.isEmpty())
        text = searchFolder_->name();
    label_->setName(text.text());
}

CmFileTypeFilter::CmFileTypeFilter(const CmContainer* types)
{
    types_.setOwnership(CmContainer::kOwned);
    if (types)
        types_.addAllFrom(*types);
}

bool CmFileTypeFilter::accepts(const CmObject* object) const
{
    if (!object || !object->isKindOf("FNPath"))
        return false;
    const FFileType* type = static_cast<const FNPath*>(object)->fileType();
    if (!type)
        return false;
    CmAutoPtr<CmIterator> it(types_.newIterator());
    while (it && !it->done())
    {
        const CmObject* candidate = it->next();
        if (candidate && candidate->isKindOf("FFileType") && static_cast<const FFileType*>(candidate)->matches(*type))
            return true;
    }
    return false;
}

const char* CmFileTypeFilter::title() const
{
    return kFindFile.text();
}

UView* CmFileTypeFilter::createView()
{
    return nullptr;
}
