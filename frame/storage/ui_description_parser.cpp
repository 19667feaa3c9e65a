#include "frame/storage/ui_description_parser.h"

#include "frame/gui/draw/scheme.h"
#include "frame/gui/skin/ui_description.h"
#include "frame/storage/memory_stream.h"

namespace
{

// The stream over the caller's bytes, whose only reference the parser keeps.
FStream* bytesStream(const char* text, int32_t length)
{
    return new FMemoryStream(const_cast<char*>(text), length < 0 ? 0 : length);
}

// The state a section tag at document level opens; -1 for other tags. "templates" stays at document level, where
// its templates are placed.
int32_t sectionStateOf(int32_t kind)
{
    switch (kind)
    {
        case UIDescriptionEntry::kHeader:
            return UIDescriptionParser::kHeader;
        case UIDescriptionEntry::kResources:
            return UIDescriptionParser::kResources;
        case UIDescriptionEntry::kScheme:
            return UIDescriptionParser::kScheme;
        case UIDescriptionEntry::kScripts:
            return UIDescriptionParser::kScripts;
        case UIDescriptionEntry::kDefinitions:
            return UIDescriptionParser::kDefinitions;
        case UIDescriptionEntry::kTemplates:
            return UIDescriptionParser::kDocument;
        default:
            return -1;
    }
}

} // namespace

UIDescriptionParser::UIDescriptionParser(FStream* stream, FFileSystem* files)
    : UIDescriptionParser(stream, files, false)
{
}

UIDescriptionParser::UIDescriptionParser(const char* text, int32_t length)
    : UIDescriptionParser(bytesStream(text, length), nullptr, true)
{
}

UIDescriptionParser::UIDescriptionParser(FStream* stream, FFileSystem* files, bool adopt)
    : FXmlParser(stream, true), description_(new UIDescription), text_(size_t(kTokenSize) + 1)
{
    // The base retained the stream: an adopted one is then held by the parser alone.
    if (adopt && stream)
        stream->release();
    if (files)
        description_->setSource(files, nullptr);
    setOptions((UIDescription::options & UIDescription::kKeepComments) ? options() | kDeliverComments
                                                                       : options() & ~kDeliverComments);
}

UIDescriptionParser::~UIDescriptionParser()
{
    if (description_)
        description_->release();
}

UIDescription* UIDescriptionParser::takeDescription()
{
    UIDescription* taken = description_;
    description_ = nullptr;
    return taken;
}

UIDescriptionEntry* UIDescriptionParser::createElement(const char* name, const CmArray& attributes)
{
    UIDescriptionEntry* entry = UIDescriptionEntry::create(UIDescriptionEntry::kindOf(name));
    if (entry)
        entry->readAttributes(attributes);
    return entry;
}

void UIDescriptionParser::skipContent(bool isEmpty, void* userData)
{
    if (isEmpty)
        return;
    const bool wasSkipping = skipping_;
    skipping_ = true;
    parse(userData);
    skipping_ = wasSkipping;
}

bool UIDescriptionParser::startElement(const char* name, const CmArray& attributes, bool isEmpty, void* userData)
{
    if (skipping_)
    {
        skipContent(isEmpty, userData);
        return true;
    }
    const int32_t savedState = state_;
    UIDescriptionEntry* savedParent = parent_;
    UIDescriptionEntry* entry = createElement(name, attributes);
    if (!entry || !entry->isValid())
    {
        delete entry;
        skipContent(isEmpty, userData);
        return true;
    }
    UIDescription& description = *description_;
    const int32_t kind = entry->kind();
    bool misplaced = false;
    bool dropped = false;
    bool templateAtTop = false;
    switch (state_)
    {
        case kDocument:
            if (const int32_t opened = sectionStateOf(kind); opened >= 0)
            {
                // Section tags only select their section (made when missing); their entries are not kept.
                state_ = opened;
                description.section(kind);
                delete entry;
                entry = nullptr;
                break;
            }
            switch (kind)
            {
                case UIDescriptionEntry::kRoot:
                    delete entry;
                    entry = nullptr;
                    break;
                case 31:
                    state_ = kResources;
                    if (sectionMask & kResources)
                        description.section(UIDescriptionEntry::kResources)->addChildSorted(entry);
                    else
                        dropped = true;
                    break;
                case UIDescriptionEntry::kTemplate:
                    state_ = kTemplate;
                    templateAtTop = true;
                    if (sectionMask & kTemplate)
                        description.section(UIDescriptionEntry::kTemplates)->addChildSorted(entry);
                    else
                        dropped = true;
                    break;
                default:
                    misplaced = true;
            }
            break;
        case kHeader:
            if (kind == 4 || kind == 5 || kind == 8 || kind == 26)
                description.section(UIDescriptionEntry::kHeader)->addChild(entry);
            else
                misplaced = true;
            break;
        case kResources:
            switch (kind)
            {
                case 8:
                case 9:
                case 10:
                case 11:
                case 13:
                    if (parent_)
                        parent_->addChild(entry);
                    else
                        description.section(UIDescriptionEntry::kResources)->addChildSorted(entry);
                    break;
                case 12:
                case 14:
                case 15:
                case 17:
                case 18:
                case 20:
                case 31:
                    description.section(UIDescriptionEntry::kResources)->addChildSorted(entry);
                    break;
                case 19:
                    if (parent_)
                        parent_->addChild(entry);
                    else
                        dropped = true;
                    break;
                case 32:
                case 33:
                    if (parent_ && parent_->kind() == 31)
                        parent_->addChild(entry);
                    else
                        dropped = true;
                    break;
                default:
                    misplaced = true;
            }
            break;
        case kScheme:
            if (kind == UIDescriptionEntry::kCursor || kind == UIDescriptionEntry::kColor ||
                kind == UIDescriptionEntry::kSize || kind == UIDescriptionEntry::kFont)
                description.section(UIDescriptionEntry::kScheme)->addChild(entry);
            else
                misplaced = true;
            break;
        case kTemplate:
            if (kind >= 36 && kind < UIDescriptionEntry::kKindCount && parent_)
                parent_->addChild(entry);
            else
                misplaced = true;
            break;
        case kScripts:
            if (kind == UIDescriptionEntry::kScript)
                description.section(UIDescriptionEntry::kScripts)->addChild(entry);
            else
                misplaced = true;
            break;
        case kDefinitions:
            if (kind == 30)
                description.section(UIDescriptionEntry::kDefinitions)->addChild(entry);
            else
                misplaced = true;
            break;
        default:
            misplaced = true;
    }
    if (misplaced)
    {
        delete entry;
        state_ = savedState;
        setError(kUnexpectedTag);
        return false;
    }
    bool result = true;
    if (dropped)
    {
        // Dropped with everything inside it, without an error.
        delete entry;
        skipContent(isEmpty, userData);
    }
    else if (!isEmpty)
    {
        if (state_ == kDocument || (state_ & sectionMask))
        {
            parent_ = entry;
            result = parse(userData);
        }
        else
            skipContent(isEmpty, userData);
    }
    state_ = savedState;
    parent_ = templateAtTop ? description.section(UIDescriptionEntry::kTemplates) : savedParent;
    return result;
}

bool UIDescriptionParser::endElement(const char*, void*)
{
    if (state_ == kScheme && (UIDescription::options & UIDescription::kApplyScheme) &&
        description_->hasSchemeEntries() && UScheme::defaultScheme)
        UScheme::defaultScheme->loadFromDescription(description_->schemeSection());
    else if (state_ == kHeader)
        description_->loadHeaderTranslations();
    return true;
}

void UIDescriptionParser::characters(const char* text, int32_t length, void*)
{
    if (skipping_ || !parent_ || parent_->kind() != UIDescriptionEntry::kScript || length <= 0 || !text)
        return;
    // Pieces are at most kTokenSize bytes; normalising never lengthens them.
    if (size_t(length) >= text_.size())
        text_.resize(size_t(length) + 1);
    FXmlTextContext context{2, text_.data()};
    const int32_t written = normalizeXmlText(context, text, length);
    if (written <= 0)
        return;
    text_[size_t(written)] = '\0';
    parent_->appendText(text_.data());
}

void UIDescriptionParser::comment(const char* text, void*, bool isLast)
{
    if (skipping_ || !text)
        return;
    if (pendingComment_)
    {
        pendingComment_->appendText(text);
        if (isLast)
            pendingComment_ = nullptr;
        return;
    }
    UIDescriptionEntry* target = parent_;
    if (!target)
        target = state_ == kResources ? description_->section(UIDescriptionEntry::kResources)
                 : state_ == kScheme  ? description_->section(UIDescriptionEntry::kScheme)
                                      : description_->root();
    UIDescriptionEntry* entry = UIDescriptionEntry::newComment(text);
    target->addChild(entry);
    if (!isLast)
        pendingComment_ = entry;
}
