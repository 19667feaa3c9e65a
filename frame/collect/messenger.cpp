#include "frame/collect/messenger.h"

#include "frame/collect/dictionary.h"
#include "frame/collect/id_set.h"
#include "frame/collect/message.h"

#include <algorithm>
#include <mutex>
#include <new>

FCLASS_DEFINE_NOT_FROM_DATA(FMessenger, CmObject, 0)
FCLASS_DEFINE_NOT_FROM_DATA(FReceiver, CmObject, 0)

namespace
{

constinit std::atomic<FMessenger*> processMessenger{nullptr};

// Receivers may be made on any thread.
int32_t nextReceiverNumber()
{
    static std::mutex mutex;
    static FIDSet sequence(1000, INT32_MAX);
    std::lock_guard guard(mutex);
    return sequence.nextID();
}

} // namespace

FMessenger::FMessenger() = default;

FMessenger::FMessenger(ProcessWide)
{
    processMessenger.store(this, std::memory_order_release);
}

FMessenger::~FMessenger()
{
    FMessenger* self = this;
    processMessenger.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    CmAutoPtr<CmIterator> names(names_.newIterator());
    while (names && !names->done())
        static_cast<CmAssociation*>(names->next())->key()->release();
    names_.removeAll();
    for (Queue* queue : {&pending_, &dispatching_})
        for (const Pair& pair : *queue)
            pair.message->release();
}

FMessenger* FMessenger::instance()
{
    // Made on first use, so that code running during static set-up still reaches a built messenger.
    static FMessenger messenger{ProcessWide{}};
    return processMessenger.load(std::memory_order_acquire);
}

bool FMessenger::post(CmObject* receiver, FMessage* message)
{
    if (!message)
        return false;
    {
        std::lock_guard guard(queueLock_);
        try
        {
            pending_.push_back(Pair{receiver, message});
            pendingCount_.store(pending_.size(), std::memory_order_release);
            return true;
        }
        catch (const std::bad_alloc&)
        {
        }
    }
    message->release();
    return false;
}

int32_t FMessenger::send(CmObject* receiver, FMessage& message)
{
    return receiver ? receiver->handleMessage(message) : 0;
}

void FMessenger::dispatch()
{
    if (suspended_)
        return;
    if (postponed_)
    {
        postponed_ = false;
        return;
    }
    // The main loop dispatches after every message: an empty queue is answered without the locks. A nested
    // dispatch that finds nothing new leaves the rest of the running one to its caller.
    if (pendingCount_.load(std::memory_order_acquire) == 0)
        return;
    std::lock_guard dispatchGuard(dispatchLock_);
    {
        std::lock_guard queueGuard(queueLock_);
        if (dispatching_.empty())
            dispatching_.swap(pending_);
        else
        {
            try
            {
                dispatching_.insert(dispatching_.end(), pending_.begin(), pending_.end());
                pending_.clear();
            }
            catch (const std::bad_alloc&)
            {
                // What did not move waits for a later dispatch.
            }
        }
        pendingCount_.store(pending_.size(), std::memory_order_release);
    }
    while (!dispatching_.empty())
    {
        // Taken off the queue first, so that neither a nested dispatch nor a cancel in the handler touches it.
        const Pair pair = dispatching_.front();
        dispatching_.pop_front();
        if (pair.receiver)
            pair.receiver->handleMessage(*pair.message);
        pair.message->release();
    }
}

bool FMessenger::hasPending(CmObject* receiver)
{
    std::lock_guard dispatchGuard(dispatchLock_);
    std::lock_guard queueGuard(queueLock_);
    if (!receiver)
        return !pending_.empty();
    const auto forReceiver = [receiver](const Pair& pair) { return pair.receiver == receiver; };
    return std::any_of(pending_.begin(), pending_.end(), forReceiver) ||
           std::any_of(dispatching_.begin(), dispatching_.end(), forReceiver);
}

void FMessenger::cancelIn(Queue& queue, CmObject* receiver, const FMessage* filter)
{
    std::erase_if(queue,
                  [receiver, filter](const Pair& pair)
                  {
                      if (pair.receiver != receiver || (filter && !pair.message->isId(filter->id())))
                          return false;
                      pair.message->release();
                      return true;
                  });
}

void FMessenger::cancel(CmObject* receiver, const FMessage* filter)
{
    std::lock_guard dispatchGuard(dispatchLock_);
    std::lock_guard queueGuard(queueLock_);
    cancelIn(pending_, receiver, filter);
    cancelIn(dispatching_, receiver, filter);
    pendingCount_.store(pending_.size(), std::memory_order_release);
}

bool FMessenger::setSuspended(bool suspended)
{
    const bool previous = suspended_;
    suspended_ = suspended;
    return previous;
}

bool FMessenger::registerReceiver(const char* name, CmObject* receiver)
{
    auto* key = new (std::nothrow) CmString(name);
    if (!key)
        return false;
    std::lock_guard guard(registerLock_);
    if (names_.put(key, receiver))
        return true;
    key->release();
    return false;
}

bool FMessenger::unregisterReceiver(const char* name)
{
    const CmString probe(name);
    CmObject* receiver;
    {
        std::lock_guard guard(registerLock_);
        CmAssociation* association = names_.lookup(&probe);
        if (!association)
            return false;
        CmObject* key = association->key();
        receiver = association->value();
        names_.removePtr(key);
        key->release();
    }
    if (receiver)
        cancel(receiver);
    return true;
}

std::vector<CmObject*>* FMessenger::channelAt(int32_t channel)
{
    return channel >= 1 && size_t(channel) <= channels_.size() ? &channels_[size_t(channel - 1)] : nullptr;
}

int32_t FMessenger::newChannel()
{
    std::lock_guard guard(registerLock_);
    try
    {
        channels_.emplace_back();
    }
    catch (const std::bad_alloc&)
    {
        return 0;
    }
    return int32_t(channels_.size());
}

bool FMessenger::addToChannel(int32_t channel, CmObject* receiver)
{
    std::lock_guard guard(registerLock_);
    std::vector<CmObject*>* receivers = channelAt(channel);
    if (!receivers)
        return false;
    try
    {
        receivers->push_back(receiver);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

bool FMessenger::removeFromChannel(int32_t channel, CmObject* receiver)
{
    std::lock_guard guard(registerLock_);
    std::vector<CmObject*>* receivers = channelAt(channel);
    if (!receivers)
        return false;
    const auto found = std::find(receivers->begin(), receivers->end(), receiver);
    if (found == receivers->end())
        return false;
    receivers->erase(found);
    return true;
}

bool FMessenger::deleteChannel(int32_t channel)
{
    std::lock_guard guard(registerLock_);
    if (!channelAt(channel))
        return false;
    channels_.erase(channels_.begin() + (channel - 1));
    return true;
}

FReceiver::FReceiver(int32_t value) : number_(nextReceiverNumber()), value_(value)
{
}

int32_t FReceiver::compare(const CmObject* other) const
{
    const auto* receiver = dynamic_cast<const FReceiver*>(other);
    if (!receiver)
        return CmObject::compare(other);
    return number_ == receiver->number_ ? 0 : number_ > receiver->number_ ? 1 : -1;
}
