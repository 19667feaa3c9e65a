#include "frame/storage/relative_path.h"

#include "frame/base/hooks.h"
#include "frame/collect/attributes.h"
#include "frame/storage/native_path.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

FCLASS_DEFINE(FRelativePath, FShared, 0)
FCLASS_DEFINE(PPathFilterTable, FShared, 0)

namespace
{

struct Releaser
{
    void operator()(CmObject* object) const
    {
        if (object)
            object->release();
    }
};
using PathRef = std::unique_ptr<FPath, Releaser>;

PathRef copyOf(const FPath& path)
{
    return PathRef(static_cast<FPath*>(path.clone()));
}

bool isUp(const char* step)
{
    return std::strcmp(step, FRelativePath::kUpStep) == 0;
}

bool isAbsolute(const char* step)
{
    return std::strcmp(step, FRelativePath::kAbsoluteStep) == 0;
}

bool staysUnescaped(unsigned char c)
{
    return (c >= 0x2D && c <= 0x39) || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z');
}

int hexValue(char c)
{
    const unsigned char byte = static_cast<unsigned char>(c);
    return !std::isxdigit(byte) ? 0 : std::isdigit(byte) ? byte - '0' : std::tolower(byte) - 'a' + 10;
}

// "%" and up to two following characters of the piece become one byte; a character that is not a hexadecimal
// digit, or one missing at the end, counts as 0. A decoded zero byte ends the name, as it ends a text.
std::string unescape(const char* piece, size_t length)
{
    std::string name;
    for (size_t i = 0; i < length;)
    {
        if (piece[i] != '%')
        {
            name += piece[i++];
            continue;
        }
        const int high = i + 1 < length ? hexValue(piece[i + 1]) : 0;
        const int low = i + 2 < length ? hexValue(piece[i + 2]) : 0;
        name += char(high * 16 + low);
        i += 3;
    }
    const size_t zero = name.find('\0');
    if (zero != std::string::npos)
        name.resize(zero);
    return name;
}

std::vector<const char*> stepTexts(const CmLinkedList& steps)
{
    std::vector<const char*> texts;
    CmAutoPtr<CmIterator> it(steps.newIterator());
    while (it && !it->done())
        texts.push_back(static_cast<CmString*>(it->next())->value.text());
    return texts;
}

PPathFilterTable* gBuiltInRule = nullptr;

FInitializer relativePathInitializer(&PPathFilterTable::createBuiltInRule, "FRelativePath");
FTerminator relativePathTerminator(&PPathFilterTable::clearTable, "FRelativePath");

} // namespace

FRelativePath::FRelativePath()
{
    steps_.setOwnership(CmContainer::kOwned);
}

FRelativePath::FRelativePath(const FRelativePath& other)
    : FShared(other), steps_(other.steps_), isFolder_(other.isFolder_)
{
}

void FRelativePath::addFront(const char* step)
{
    CmString* text = new CmString(step);
    if (!steps_.prepend(text))
        text->release();
}

void FRelativePath::addBack(const char* step)
{
    CmString* text = new CmString(step);
    if (!steps_.append(text))
        text->release();
}

bool FRelativePath::make(const FPath* base, const FPath* path)
{
    steps_.removeAll();
    if (!base || !path || !base->isFolder())
        return false;
    isFolder_ = path->isFolder();

    // The base and its ancestors up to the root; a copy that cannot go further up ends the chain, so a base without
    // a root cannot loop.
    std::vector<PathRef> chain;
    chain.push_back(copyOf(*base));
    while (chain.back() && !chain.back()->isRootPath())
    {
        PathRef up = copyOf(*chain.back());
        if (!up || !up->ascend())
            break;
        chain.push_back(std::move(up));
    }
    PathRef q = copyOf(*path);
    if (!q || !chain.back())
        return false;

    for (;;)
    {
        const char* name = q->name().text();
        if (*name)
        {
            if (!FRelativePath::isStepName(name))
            {
                steps_.removeAll();
                return false;
            }
            addFront(name);
        }
        const bool moved = q->ascend();
        for (size_t i = 0; i < chain.size(); ++i)
            if (q->isEqualPath(*chain[i]))
            {
                for (size_t k = 0; k < i; ++k)
                    addFront(kUpStep);
                return true;
            }
        if (!moved || q->isRootPath())
            break;
    }
    // The root text: "/" contributes nothing, a drive-like folder text its name.
    CmStringValue root(q->folder());
    while (!root.isEmpty() && root.text()[root.length() - 1] == '/')
        root.remove(root.length() - 1, 1);
    if (FRelativePath::isStepName(root.text()))
        addFront(root.text());
    addFront(kAbsoluteStep);
    return false;
}

FPath* FRelativePath::resolve(const FPath& base) const
{
    PathRef r = copyOf(base);
    const std::vector<const char*> steps = stepTexts(steps_);
    if (!r || steps.empty())
        return r.release();
    if (isAbsolute(steps.front()))
    {
        // Only the last name is kept, so a path recorded elsewhere is looked for inside the base.
        if (FRelativePath::isStepName(steps.back()))
            r->descend(steps.back(), isFolder_ ? FPath::kFolder : FPath::kFile);
        return r.release();
    }
    for (size_t i = 0; i < steps.size(); ++i)
    {
        if (isUp(steps[i]))
            r->ascend();
        else
            r->descend(steps[i], i + 1 == steps.size() && !isFolder_ ? FPath::kFile : FPath::kFolder);
    }
    return r.release();
}

void FRelativePath::toText(CmStringValue& text) const
{
    joinSteps(text, true);
}

void FRelativePath::joinSteps(CmStringValue& text, bool escaped) const
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    bool first = true;
    for (const char* step : stepTexts(steps_))
    {
        if (!first)
            out += '/';
        first = false;
        if (isUp(step))
            out += "..";
        else if (!isAbsolute(step))
            for (const char* c = step; *c; ++c)
            {
                const unsigned char byte = static_cast<unsigned char>(*c);
                if (!escaped || staysUnescaped(byte))
                    out += *c;
                else
                {
                    out += '%';
                    out += hex[byte >> 4];
                    out += hex[byte & 15];
                }
            }
    }
    text = out.c_str();
}

bool FRelativePath::setFromText(const char* text)
{
    steps_.removeAll();
    if (!text)
        return true;
    const char* p = text;
    if (*p == '/')
        addBack(kAbsoluteStep);
    for (;;)
    {
        while (*p == '/')
            ++p;
        const char* start = p;
        while (*p && *p != '/')
            ++p;
        const size_t length = size_t(p - start);
        if (length == 0)
            return true;
        if (length == 2 && start[0] == '.' && start[1] == '.')
        {
            addBack(kUpStep);
            continue;
        }
        const std::string name = unescape(start, length);
        if (!FRelativePath::isStepName(name.c_str()))
        {
            steps_.removeAll();
            return false;
        }
        addBack(name.c_str());
    }
}

void FRelativePath::toDisplayText(CmStringValue& text) const
{
    joinSteps(text, false);
}

bool FRelativePath::isStepName(const char* name)
{
    return name && *name && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 && !std::strchr(name, '/');
}

bool FRelativePath::isRelative() const
{
    const CmObject* first = steps_.at(0);
    return first && !isAbsolute(static_cast<const CmString*>(first)->value.text());
}

bool FRelativePath::startsWithoutUpStep() const
{
    const CmObject* first = steps_.at(0);
    return first && !isUp(static_cast<const CmString*>(first)->value.text());
}

PPathFilterTable* FRelativePath::findFilter() const
{
    const CmArray& rules = PPathFilterTable::table();
    for (int32_t i = 0; i < rules.count(); ++i)
    {
        PPathFilterTable* rule = static_cast<PPathFilterTable*>(rules.at(i));
        if (rule && rule->matches(*this))
            return rule;
    }
    return nullptr;
}

int32_t FRelativePath::compare(const CmObject* other) const
{
    if (!other || !other->isKindOf("FRelativePath"))
        return -1;
    CmStringValue mine, theirs;
    toDisplayText(mine);
    static_cast<const FRelativePath*>(other)->toDisplayText(theirs);
    const int result = mine.compare(theirs);
    return result < 0 ? -1 : result > 0 ? 1 : 0;
}

bool FRelativePath::load(FArchive&)
{
    return false;
}

bool FRelativePath::store(FArchive&) const
{
    return true;
}

bool FRelativePath::saveAttributes(FAttributes& attributes) const
{
    CmStringValue text;
    toText(text);
    attributes.setString("RelPath", text, true);
    attributes.setInt("IsFolder", isFolder_ ? 1 : 0);
    return true;
}

bool FRelativePath::loadAttributes(FAttributes& attributes)
{
    attributes.getBool("IsFolder", isFolder_);
    CmStringValue text;
    if (!attributes.getString("RelPath", text) || text.isEmpty())
        return false;
    return setFromText(text.text());
}

PPathFilterTable::PPathFilterTable(bool active, CmString* pattern, FNPath* target)
    : active_(active), pattern_(pattern), target_(target)
{
}

PPathFilterTable::PPathFilterTable(const PPathFilterTable& other)
    : FShared(other), active_(other.active_), pattern_(other.pattern_), target_(other.target_)
{
    if (pattern_)
        pattern_->retain();
    if (target_)
        target_->retain();
}

PPathFilterTable::~PPathFilterTable()
{
    if (pattern_)
        pattern_->release();
    if (target_)
        target_->release();
}

bool PPathFilterTable::matches(const FRelativePath& path) const
{
    if (!active_ || !pattern_)
        return false;
    const char* pattern = pattern_->value.text();
    if (pattern[0] == '*')
        return true;
    const bool relative = path.isRelative();
    const bool noUpFirst = path.startsWithoutUpStep();
    size_t k = 0;
    if (pattern[0] == '/' && !relative)
    {
        k = 1; // past the absolute marker
        ++pattern;
    }
    else if (pattern[0] == '~' && relative && noUpFirst)
        ++pattern;
    else if (!(relative && noUpFirst) && !(std::strncmp(pattern, "..", 2) == 0 && relative && !noUpFirst))
        return false;

    const std::vector<const char*> steps = stepTexts(path.steps());
    for (const char* p = pattern;;)
    {
        while (*p == '/')
            ++p;
        const char* start = p;
        while (*p && *p != '/')
            ++p;
        const size_t length = size_t(p - start);
        if (length == 0)
            break;
        // Every piece needs a step; none is read past the last.
        if (k >= steps.size())
            return false;
        const std::string piece(start, length);
        if (piece == "..")
        {
            if (!isUp(steps[k++]))
                return false;
        }
        else if (piece == "*")
            return !isUp(steps[k]);
        else if (CmStringValue(piece.c_str()).compare(steps[k++]) != 0)
            return false;
    }
    return k == steps.size();
}

int32_t PPathFilterTable::compare(const CmObject*) const
{
    return active_ ? 1 : -1;
}

CmArray& PPathFilterTable::table()
{
    struct OwnedArray : CmArray
    {
        OwnedArray() { setOwnership(kOwned); }
    };
    static OwnedArray rules;
    return rules;
}

void PPathFilterTable::addFilter(PPathFilterTable* rule)
{
    if (!rule)
        return;
    CmArray& rules = table();
    const char* pattern = rule->pattern_ ? rule->pattern_->value.text() : "";
    for (int32_t i = rules.count() - 1; i >= 0; --i)
    {
        const PPathFilterTable* old = static_cast<const PPathFilterTable*>(rules.at(i));
        const char* oldPattern = old && old->pattern_ ? old->pattern_->value.text() : "";
        if (CmStringValue(pattern).compare(oldPattern) == 0)
            rules.removeAt(i);
    }
    if (!rules.add(rule))
        rule->release();
}

void PPathFilterTable::setDefaultTarget(FNPath* folder)
{
    if (!folder)
        return;
    if (!gBuiltInRule)
    {
        folder->release();
        return;
    }
    if (gBuiltInRule->target_)
        gBuiltInRule->target_->release();
    gBuiltInRule->target_ = folder;
    CmArray& rules = table();
    if (!rules.containsPtr(gBuiltInRule))
    {
        gBuiltInRule->retain();
        if (!rules.add(gBuiltInRule))
            gBuiltInRule->release();
    }
}

PPathFilterTable* PPathFilterTable::builtInRule()
{
    return gBuiltInRule;
}

bool PPathFilterTable::createBuiltInRule()
{
    if (!gBuiltInRule)
        gBuiltInRule = new PPathFilterTable(true, new CmString(kBuiltInPattern), nullptr);
    return true;
}

bool PPathFilterTable::clearTable()
{
    table().removeAll();
    if (gBuiltInRule)
        gBuiltInRule->release();
    gBuiltInRule = nullptr;
    return true;
}
