#include "frame/base/hooks.h"

#include "frame/collect/linked_list.h"

#include <cstring>
#include <new>

FCLASS_DEFINE(FInitializer, CmObject, 0)
FCLASS_DEFINE(FTerminator, CmObject, 0)

namespace
{

// One queue per kind of hook, made by its first hook while static data is set up and run once on the main thread.
// The hooks are static objects, so the queues borrow them. Once a queue has run it is closed: a hook declared later
// is never run.
struct HookQueue
{
    CmLinkedList* list = nullptr;
    bool closed = false;

    // The list to queue a new hook in; null when the queue already ran or cannot be allocated.
    CmLinkedList* open()
    {
        if (!list && !closed)
            list = new (std::nothrow) CmLinkedList();
        return list;
    }

    // Hands the list over for its one run; null when there are no hooks.
    CmLinkedList* take()
    {
        CmLinkedList* taken = list;
        list = nullptr;
        closed = true;
        return taken;
    }
};

// Constant-initialised, so that hooks built before this file's static data still find them empty.
constinit HookQueue preInitializers;
constinit HookQueue initializers;
constinit HookQueue terminators;

// Calls the hooks of a queue in order, up to the first that answers false when stopAtFailure is set, then frees the
// queue. Answers the last hook's result; true without hooks.
template <class Hook>
bool runInOrder(CmLinkedList* queue, bool stopAtFailure)
{
    if (!queue)
        return true;
    bool result = true;
    {
        CmAutoPtr<CmIterator> iterator(queue->newIterator());
        while (iterator && !iterator->done() && (result || !stopAtFailure))
        {
            const FHookFunction function = static_cast<Hook*>(iterator->next())->function();
            result = function ? function() : true;
        }
    }
    queue->release();
    return result;
}

} // namespace

// Pre-initializers.

FPreInitializer::FPreInitializer(FHookFunction function, const char* name, int32_t priority)
    : function_(function), name_(name), priority_(priority)
{
    if (CmLinkedList* queue = preInitializers.open())
        queue->addSorted(this);
}

bool FPreInitializer::isClass(const char* name) const
{
    return FClass::sameName(name, "FPreInitializer");
}

const char* FPreInitializer::className() const
{
    return "FPreInitializer";
}

bool FPreInitializer::isKindOf(const char* name) const
{
    return FClass::sameName(name, "FPreInitializer") || CmObject::isKindOf(name);
}

CmObject* FPreInitializer::clone() const
{
    return new (std::nothrow) FPreInitializer(*this);
}

int32_t FPreInitializer::compare(const CmObject* other) const
{
    const auto* hook = dynamic_cast<const FPreInitializer*>(other);
    if (!hook)
        return CmObject::compare(other);
    if (hook->priority_ == priority_)
        return 0;
    return hook->priority_ < priority_ ? 1 : -1;
}

bool FPreInitializer::runAll()
{
    return runInOrder<FPreInitializer>(preInitializers.take(), true);
}

// Initializers.

FInitializer::FInitializer(FHookFunction function, const char* name, const char* dependsOn)
    : name_(name), dependsOn_(dependsOn), function_(function)
{
    if (CmLinkedList* queue = initializers.open())
        queue->add(this);
}

bool FInitializer::runAll()
{
    CmLinkedList* queue = initializers.take();
    if (!queue)
        return true;

    CmLinkedList done;
    CmLinkedList waiting;
    bool ignoreOrder = false;
    bool failed = false;
    const auto hasRun = [&done](const char* name)
    {
        CmAutoPtr<CmIterator> iterator(done.newIterator());
        while (iterator && !iterator->done())
        {
            const char* doneName = static_cast<FInitializer*>(iterator->next())->name_;
            if (doneName && std::strcmp(doneName, name) == 0)
                return true;
        }
        return false;
    };

    while (!failed)
    {
        for (CmAutoPtr<CmIterator> iterator(queue->newIterator()); iterator && !iterator->done();)
        {
            auto* hook = static_cast<FInitializer*>(iterator->next());
            if (hook->dependsOn_ && !ignoreOrder && !hasRun(hook->dependsOn_))
            {
                waiting.add(hook);
                continue;
            }
            if (hook->function_ && !hook->function_())
            {
                failed = true;
                break;
            }
            done.add(hook);
        }
        if (failed || waiting.isEmpty())
            break;
        // A pass that ran nothing lets the next one run every waiting initializer regardless of its prerequisite.
        if (waiting.count() == queue->count())
            ignoreOrder = true;
        queue->removeAll();
        queue->appendAll(waiting);
        waiting.removeAll();
    }
    queue->release();
    return !failed;
}

// Terminators.

FTerminator::FTerminator(FHookFunction function, const char* name) : name_(name), function_(function)
{
    if (CmLinkedList* queue = terminators.open())
        queue->add(this);
}

bool FTerminator::runAll()
{
    return runInOrder<FTerminator>(terminators.take(), false);
}
