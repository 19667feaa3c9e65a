#pragma once
// A dependent or controller of values that records what it hears: update codes and senders, the names of edit
// messages and their "Value" object, and one log of both in order (updates as the value at that moment).

#include "frame/collect/message.h"
#include "frame/gui/controls/value.h"

#include <string>
#include <vector>

namespace ardevorz::testing
{

class ValueRecorder : public CmObject
{
public:
    void update(CmObject* sender, int32_t code) override
    {
        updates.push_back(code);
        senders.push_back(sender);
        auto* value = static_cast<UValue*>(sender);
        if (code == UValue::kDestroyed)
        {
            if (readTagOnDestruction)
                tagAtDestruction = value->getTag();
            return;
        }
        log.push_back(std::to_string(value->getValue()));
    }
    int32_t handleMessage(FMessage& message) override
    {
        for (const char* name : {"BeginEdit", "EndEdit"})
            if (message.is(name))
            {
                messages.emplace_back(name);
                log.emplace_back(name);
                messageTargets.push_back(message.getObject("Value"));
                return 1;
            }
        return 0;
    }

    std::vector<int32_t> updates;
    std::vector<CmObject*> senders;
    std::vector<std::string> messages;
    std::vector<CmObject*> messageTargets;
    std::vector<std::string> log;
    bool readTagOnDestruction = false;
    int32_t tagAtDestruction = 0;
};

} // namespace ardevorz::testing
