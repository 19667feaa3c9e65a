#pragma once
// A scripted driver for the file selector: each run answers the next scripted list of paths (an empty list is a
// cancel) and records how the selector was set up.

#include "frame/gui/dialogs/file_selector.h"

#include <deque>
#include <string>
#include <vector>

class ScriptedFileSelector : public UFileSelector::Driver
{
public:
    struct Run
    {
        int32_t mode;
        std::string title;
        std::string startFolder; // the full text, "" without a folder
        int16_t typeIndex;
        int32_t typeCount;
        const UView* view;
    };

    ScriptedFileSelector() : previous_(UFileSelector::setDriver(this)) {}
    ~ScriptedFileSelector() override { UFileSelector::setDriver(previous_); }

    void answer(std::vector<std::string> paths, uint8_t flag = 0)
    {
        answers_.push_back(std::move(paths));
        flags_.push_back(flag);
    }

    void run(UFileSelector& selector) override
    {
        CmStringValue start;
        if (selector.folder())
            selector.folder()->getFullPath(start);
        runs.push_back({selector.mode(), selector.title().text(), start.text(), selector.typeIndex(),
                        selector.types() ? selector.types()->count() : -1, selector.accessoryView()});
        if (answers_.empty())
            return;
        for (const std::string& path : answers_.front())
            selector.addPath(path.c_str());
        selector.setFlag(flags_.front());
        answers_.pop_front();
        flags_.pop_front();
    }

    std::vector<Run> runs;

private:
    UFileSelector::Driver* previous_;
    std::deque<std::vector<std::string>> answers_;
    std::deque<uint8_t> flags_;
};
