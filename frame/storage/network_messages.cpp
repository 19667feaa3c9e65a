#include "frame/storage/network_messages.h"

#include "frame/base/hooks.h"
#include "frame/base/thread.h"
#include "frame/base/worker_thread.h"
#include "frame/collect/messenger.h"
#include "frame/storage/network_stream.h"

#include <atomic>

FCLASS_DEFINE(NMessage, FMessage, 0)
FCLASS_DEFINE_NOT_FROM_DATA(NMessenger, FShared, 0)
FCLASS_DEFINE(NMediaOutput, CmObject, 0)
FCLASS_DEFINE_NOT_FROM_DATA(NMediaInput, CmObject, 0)
FCLASS_DEFINE_NOT_FROM_DATA(NUrlMsgHandler, FUrlHandler, 0)

namespace
{

std::atomic<NMessenger*> theMessenger{nullptr};

FUrlHandler* makeMessageHandler(FUrl* url)
{
    return new NUrlMsgHandler(url);
}

bool registerMessageProtocol()
{
    return FUrlHandler::registerProtocol("stmp", NUrlMsgHandler::kDefaultPort, makeMessageHandler);
}

bool deleteMessenger()
{
    if (NMessenger* messenger = theMessenger.load())
        messenger->release();
    return true;
}

FInitializer messageProtocol(registerMessageProtocol, "NUrlMsgHandler");
FTerminator messengerEnd(deleteMessenger, "NMessenger");

} // namespace

// ---------------------------------------------------------------------------------------------------------------------
// NMessage

NMessage::NMessage(const NMessage& other) : FMessage(other), object_(other.object_)
{
    if (object_)
        object_->retain();
}

NMessage::~NMessage()
{
    if (object_)
        object_->release();
}

// ---------------------------------------------------------------------------------------------------------------------
// NMessenger

NMessenger::NMessenger() : worker_(new FWorkerThread("NMessenger"))
{
    NMessenger* none = nullptr;
    theMessenger.compare_exchange_strong(none, this);
    if (FMessenger* messenger = FMessenger::instance())
    {
        registered_ = messenger->registerReceiver(kReceiverName, this);
        channel_ = messenger->newChannel();
        messenger->addToChannel(channel_, this);
    }
}

NMessenger::~NMessenger()
{
    FMessenger* messenger = FMessenger::instance();
    // Only the messenger that holds the name gives it up.
    if (messenger && registered_)
        messenger->unregisterReceiver(kReceiverName);
    else if (messenger)
        messenger->cancel(this);
    NMessenger* self = this;
    theMessenger.compare_exchange_strong(self, nullptr);
    // Channels are renumbered when an earlier one goes: the number is this messenger's channel only while it is
    // still a member of it.
    if (messenger && channel_ > 0 && messenger->removeFromChannel(channel_, this))
        messenger->deleteChannel(channel_);
    worker_->shutdown();
}

int32_t NMessenger::handleMessage(FMessage& message)
{
    (void)message;
    return 0;
}

NMessenger* NMessenger::processWide()
{
    return theMessenger.load();
}

// ---------------------------------------------------------------------------------------------------------------------
// NMediaInput

NMediaInput::~NMediaInput()
{
    if (thread_)
    {
        thread_->terminate();
        delete thread_;
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// NUrlMsgHandler

NUrlMsgHandler::NUrlMsgHandler(FUrl* url) : FUrlHandler(url)
{
    if (url)
        stream_ = new NStream(false);
}

NUrlMsgHandler::NUrlMsgHandler(const NUrlMsgHandler& other) : FUrlHandler(other)
{
    if (stream_)
        stream_->retain();
}

NUrlMsgHandler::~NUrlMsgHandler()
{
    if (stream_)
        stream_->release();
}

bool NUrlMsgHandler::open()
{
    if (!url_ || !stream_)
        return false;
    if (url_->port() == 0)
        url_->setPort(kDefaultPort);
    return static_cast<NStream*>(stream_)->connect(url_->host().text(), url_->port(), 6);
}

bool NUrlMsgHandler::close()
{
    return stream_ && static_cast<NStream*>(stream_)->close();
}
