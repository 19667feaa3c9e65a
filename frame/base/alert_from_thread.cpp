#include "frame/base/alert_from_thread.h"

#include "frame/base/shared.h"
#include "frame/collect/message.h"
#include "frame/collect/messenger.h"
#include "frame/gui/view/alert.h"

namespace
{

// One alert to run: kind 0 asks (with a text field), kind 1 shows. The arguments are the caller's, pointer-sized.
class AlertRequest : public FShared
{
public:
    AlertRequest(int32_t kind, const char* text, const char* first, const char* second, const char* third,
                 CmStringValue* textOut)
        : kind(kind), text(text), first(first), second(second), third(third), textOut(textOut)
    {
    }

    const int32_t kind;
    const char* const text;
    const char* const first;
    const char* const second;
    const char* const third;
    CmStringValue* const textOut;
};

int32_t runOnMainThread(AlertRequest* request)
{
    FAlertReceiver receiver;
    auto* message = new FMessage("alert");
    message->setObject("params", request, true);
    FMessenger* messenger = FMessenger::instance();
    // Without a messenger nobody would ever answer: fail at once instead of waiting for ever.
    if (!messenger || !messenger->post(&receiver, message))
        return 0;
    receiver.done().wait();
    return receiver.result();
}

} // namespace

int32_t FAlertReceiver::handleMessage(FMessage& message)
{
    if (!message.is("alert"))
        return 0;
    if (auto* request = dynamic_cast<AlertRequest*>(message.getObject("params")))
        result_ = request->kind == 0
                      ? UAlert::ask(request->text, request->first, request->second, request->third, request->textOut)
                      : UAlert::show(request->text, request->first, request->second, request->third);
    done_.signal();
    return 1;
}

int32_t alertFromThread(const char* text, const char* first, const char* second, const char* third)
{
    return runOnMainThread(new AlertRequest(1, text, first, second, third, nullptr));
}

int32_t askFromThread(const char* text, const char* first, const char* second, const char* third,
                      CmStringValue* textOut)
{
    return runOnMainThread(new AlertRequest(0, text, first, second, third, textOut));
}
