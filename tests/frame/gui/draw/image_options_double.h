#pragma once
// A scripted driver for the "Image Options" dialog: each run records the dialog and performs the next scripted
// step, as a user would: press OK, cancel, close the box, or edit the options before pressing OK. Without a step
// it leaves the dialog open.

#include "frame/gui/controls/control.h"
#include "frame/gui/draw/image_options.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class ScriptedImageOptions : public UImageOptionsDialog::Driver
{
public:
    using Step = std::function<void(UImageOptionsDialog&)>;
    struct Run
    {
        std::string title;
        URect dialog;
        URect options;
        URect ok;
        std::string optionsClass;
    };

    ScriptedImageOptions() : previous_(UImageOptionsDialog::setDriver(this)) {}
    ~ScriptedImageOptions() override { UImageOptionsDialog::setDriver(previous_); }

    void then(Step step) { steps_.push_back(std::move(step)); }

    static void pressOk(UImageOptionsDialog& dialog)
    {
        UValue* value = dialog.getOkButton()->getValue();
        value->editValue(value->getMax());
    }

    void run(UImageOptionsDialog& dialog) override
    {
        UView* options = dialog.getOptionsView();
        UControl* ok = dialog.getOkButton();
        runs.push_back({dialog.getTitle(), dialog.getView()->getSize(), options ? options->getSize() : URect(),
                        ok ? ok->getSize() : URect(), options ? options->className() : ""});
        if (steps_.empty())
            return;
        Step step = std::move(steps_.front());
        steps_.pop_front();
        step(dialog);
    }

    std::vector<Run> runs;

private:
    UImageOptionsDialog::Driver* previous_;
    std::deque<Step> steps_;
};
