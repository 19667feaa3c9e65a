#pragma once
// Start-up and shut-down hooks: static objects that queue a function to run once after all static data exists
// (FPreInitializer by priority, then FInitializer in dependency order) or once at shut-down (FTerminator).

#include "frame/base/class.h"

#include <cstdint>

// A hook answers true for success.
using FHookFunction = bool (*)();

// Declaring one queues it; FPreInitializer::runAll runs the queue once, lowest priority first.
class FPreInitializer : public CmObject
{
public:
    FPreInitializer(FHookFunction function, const char* name, int32_t priority = 0);
    // A copy is not queued.
    FPreInitializer(const FPreInitializer&) = default;

    // Runs the queue in order and stops at the first hook that answers false (start-up goes on without the rest);
    // the queue is then freed, so every hook runs at most once. Answers the last hook's result; true without hooks.
    static bool runAll();

    FHookFunction function() const { return function_; }
    const char* name() const { return name_; }
    int32_t priority() const { return priority_; }

    // No record of its own: classInfo answers the root's, the name tests answer "FPreInitializer" and "CmObject".
    bool isClass(const char* name) const override;
    const char* className() const override;
    bool isKindOf(const char* name) const override;
    CmObject* clone() const override;
    // Against another pre-initializer: 0 for equal priorities, 1 when the other's is lower, -1 when higher.
    int32_t compare(const CmObject* other) const override;

private:
    FHookFunction function_;
    const char* name_;
    int32_t priority_;
};

// Declaring one appends it to the initializer queue; dependsOn names an initializer that must run first (or null).
class FInitializer : public CmObject
{
    FCLASS_DECLARE(FInitializer)
public:
    FInitializer(FHookFunction function, const char* name, const char* dependsOn = nullptr);
    // A copy is not queued.
    FInitializer(const FInitializer&) = default;

    // Runs the queue in passes: an initializer waits until one of the name it depends on has run; a pass that runs
    // nothing lets the waiting ones run regardless, in queue order. The first false stops every later and waiting
    // initializer and answers false. The queue is then freed.
    static bool runAll();

    FHookFunction function() const { return function_; }
    const char* name() const { return name_; }
    const char* dependsOn() const { return dependsOn_; }

private:
    const char* name_;
    const char* dependsOn_;
    FHookFunction function_;
};

// Declaring one appends it to the terminator queue.
class FTerminator : public CmObject
{
    FCLASS_DECLARE(FTerminator)
public:
    FTerminator(FHookFunction function, const char* name);
    // A copy is not queued.
    FTerminator(const FTerminator&) = default;

    // Runs every terminator in declaration order whatever they answer, then frees the queue. Answers the last
    // terminator's result; true without hooks.
    static bool runAll();

    FHookFunction function() const { return function_; }
    const char* name() const { return name_; }

private:
    const char* name_;
    FHookFunction function_;
};
