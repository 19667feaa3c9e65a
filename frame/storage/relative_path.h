#pragma once
// FRelativePath: where a file or folder lies as seen from a base folder (up steps and names), with a stored text
// that survives moving the base, and PPathFilterTable: the user's rules that translate such paths into other folders.

#include "frame/base/shared.h"
#include "frame/base/string.h"
#include "frame/collect/array.h"
#include "frame/collect/linked_list.h"

class FPath;
class FNPath;
class PPathFilterTable;

class FRelativePath : public FShared
{
    FCLASS_DECLARE(FRelativePath)
public:
    // Step texts: go up one level; and the first step of a path that lies below no ancestor of the base, followed
    // by the root text (if any) and the names. No name can hold a "/", so neither marker is ever a name.
    static constexpr const char* kUpStep = "/*";
    static constexpr const char* kAbsoluteStep = "//*";

    FRelativePath();
    // Copies the steps and the folder flag.
    FRelativePath(const FRelativePath& other);
    FRelativePath& operator=(const FRelativePath&) = delete;

    // Replaces the steps with the way from the base folder to the path: true for a relative result, false for an
    // absolute one or when none can be made (no base, no path, a base that is not a folder, a path holding "." or
    // ".." names: the steps are then empty).
    bool make(const FPath* base, const FPath* path);
    // A new path of the base's class that the steps lead to from base (the caller owns it). An absolute relative
    // path gives the base plus its last name; an up step at the root stays there.
    FPath* resolve(const FPath& base) const;

    // The stored form: steps joined by "/", ".." for up, nothing for the absolute marker, names escaped.
    void toText(CmStringValue& text) const;
    // Reads the stored form. A piece that decodes to no usable name ("%00", "%2e%2e", one holding "/") empties the
    // steps and answers false; a text that merely ends early keeps what was read.
    bool setFromText(const char* text);
    // The text shown to the user: the steps joined by "/" unescaped.
    void toDisplayText(CmStringValue& text) const;

    // A name that can be a step: not empty, "." or "..", and without "/", so that descending by it stays inside the
    // folder it is taken in.
    static bool isStepName(const char* name);

    bool isRelative() const;
    bool startsWithoutUpStep() const;
    bool isFolder() const { return isFolder_; }
    const CmLinkedList& steps() const { return steps_; }

    // The first active rule of the filter table whose pattern takes this path, or null.
    PPathFilterTable* findFilter() const;

    // -1 for anything but a relative path; else the display texts compared in the default case mode.
    int32_t compare(const CmObject* other) const override;
    // Relative paths are stored in attribute trees only: load answers false, store writes nothing.
    bool load(FArchive& archive) override;
    bool store(FArchive& archive) const override;
    // "RelPath" (the stored form) and "IsFolder" (1 or 0). Loading answers false when "RelPath" is missing, empty
    // or unreadable.
    bool saveAttributes(FAttributes& attributes) const override;
    bool loadAttributes(FAttributes& attributes) override;

private:
    void addFront(const char* step);
    void addBack(const char* step);
    // The steps joined by "/", names escaped for the stored form or as they are for display.
    void joinSteps(CmStringValue& text, bool escaped) const;

    CmLinkedList steps_;
    bool isFolder_ = false;
};

class PPathFilterTable : public FShared
{
    FCLASS_DECLARE(PPathFilterTable)
public:
    // The pattern of the built-in rule: every path that stays below the base.
    static constexpr const char* kBuiltInPattern = "~/*";

    PPathFilterTable() = default;
    // Takes over the caller's references to pattern and target (either may be null).
    PPathFilterTable(bool active, CmString* pattern, FNPath* target);
    // The same flag, sharing the pattern and the target.
    PPathFilterTable(const PPathFilterTable& other);
    PPathFilterTable& operator=(const PPathFilterTable&) = delete;
    ~PPathFilterTable() override;

    bool isActive() const { return active_; }
    void setActive(bool active) { active_ = active; }
    const CmString* pattern() const { return pattern_; }
    const FNPath* target() const { return target_; }

    // Whether this rule's pattern takes the path: "*" alone takes all; "/" begins an absolute pattern, "~" one
    // below the base, ".." one that goes up; pieces "..", "*" (the rest, below the reached folder) and names.
    bool matches(const FRelativePath& path) const;

    // 1 for an active rule, -1 for an inactive one, whatever it is compared with.
    int32_t compare(const CmObject* other) const override;

    // The global rules in order (owned: the table holds one reference to each).
    static CmArray& table();
    // Removes every rule whose pattern text equals the new one's, then appends the rule, taking the reference.
    static void addFilter(PPathFilterTable* rule);
    // Gives the built-in rule the target (taking the reference; null changes nothing) and puts the rule into the
    // table the first time.
    static void setDefaultTarget(FNPath* folder);
    // The built-in rule, or null before start-up made it.
    static PPathFilterTable* builtInRule();
    // Start-up and shut-down: make the built-in rule once; empty the table and let go of the built-in rule.
    static bool createBuiltInRule();
    static bool clearTable();

private:
    bool active_ = true;
    CmString* pattern_ = nullptr;
    FNPath* target_ = nullptr;
};
