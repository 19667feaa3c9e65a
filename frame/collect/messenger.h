#pragma once
// FMessenger: the process-wide road by which any thread gets a message delivered later on the main thread. Posted
// (receiver, message) pairs wait in a queue until the main loop dispatches them, in posting order. It also keeps a
// register of receivers by name and numbered channels of receivers. FReceiver gives an object a process-unique number.

#include "frame/base/lock.h"
#include "frame/collect/btree.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

class FMessage;

class FMessenger : public CmObject
{
    FCLASS_DECLARE(FMessenger)
public:
    // An empty messenger; only instance() makes the process-wide one.
    FMessenger();
    FMessenger(const FMessenger&) = delete;
    FMessenger& operator=(const FMessenger&) = delete;
    // Releases every message still queued; receivers are left alone.
    ~FMessenger() override;

    // The process-wide messenger, made on first use; null once it was destroyed at process exit.
    static FMessenger* instance();

    // From any thread: queues the pair and takes over the caller's reference to the message. The messenger never
    // retains receivers: one must cancel its messages before it dies. False for a null message, and when memory ran
    // out (the message is then released).
    bool post(CmObject* receiver, FMessage* message);
    // Delivers at once on this thread, bypassing the queues; the message stays the caller's. 0 for a null receiver.
    int32_t send(CmObject* receiver, FMessage& message);
    // On the main thread: hands every pair posted before the call to its receiver's handleMessage, in posting order,
    // and releases the message. What handlers or other threads post meanwhile waits for the next dispatch; a nested
    // dispatch continues the running one. Nothing happens while suspended, or once after postpone.
    void dispatch();
    // With a receiver: true when a pair for it waits, also in the running dispatch. With null: true when anything
    // was posted and not yet taken by a dispatch.
    bool hasPending(CmObject* receiver);
    // Removes the receiver's queued pairs, also those of the running dispatch, and releases their messages; with a
    // filter only those whose identifier equals the filter's.
    void cancel(CmObject* receiver, const FMessage* filter = nullptr);
    // The next dispatch delivers nothing.
    void postpone() { postponed_ = true; }
    // Answers the previous value.
    bool setSuspended(bool suspended);

    // Keeps a copy of the name; false when the name is registered already.
    bool registerReceiver(const char* name, CmObject* receiver);
    // Forgets the name and cancels the messages of its receiver; false when the name was not registered.
    bool unregisterReceiver(const char* name);
    // Channels are numbered from 1 in creation order; deleting one renumbers those behind it. Operations on a number
    // that names no channel answer false.
    int32_t newChannel();
    bool addToChannel(int32_t channel, CmObject* receiver);
    bool removeFromChannel(int32_t channel, CmObject* receiver);
    bool deleteChannel(int32_t channel);

private:
    struct ProcessWide
    {
    };
    explicit FMessenger(ProcessWide);

    struct Pair
    {
        CmObject* receiver;
        FMessage* message;
    };
    using Queue = std::deque<Pair>;

    // Releases the messages of the matching pairs and removes them.
    static void cancelIn(Queue& queue, CmObject* receiver, const FMessage* filter);
    std::vector<CmObject*>* channelAt(int32_t channel);

    // Lock order: the dispatch lock before the queue lock. Both are re-entrant, so handlers may cancel and ask.
    FLock queueLock_;
    FLock dispatchLock_;
    Queue pending_;
    Queue dispatching_;
    // pending_'s length, read without the lock by dispatch.
    std::atomic<size_t> pendingCount_{0};
    bool postponed_ = false;
    bool suspended_ = false;

    // The name register (CmString keys the messenger frees; receivers borrowed) and the channels.
    FLock registerLock_;
    CmBTreeDictionary names_{3};
    std::vector<std::vector<CmObject*>> channels_;
};

class FReceiver : public CmObject
{
    FCLASS_DECLARE(FReceiver)
public:
    // Takes the next number of the process-wide sequence: 1001, 1002, ... up to the largest int32, then 1000 on.
    explicit FReceiver(int32_t value = 0);
    // The same number and value.
    FReceiver(const FReceiver& other) = default;

    int32_t number() const { return number_; }
    int32_t value() const { return value_; }

    // By number, signed.
    int32_t compare(const CmObject* other) const override;

private:
    int32_t number_;
    int32_t value_;
};
