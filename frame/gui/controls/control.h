#pragma once
// UControl: a view bound to one value model, which it holds a reference to and depends on; the standard controls
// that schemes, filters and option views build (text field, check box, push button, radio button, scroll bar,
// slider) and the text display they share. Each binds to the value it is given, or to a new value of its own.

#include "frame/gui/controls/string_value.h"
#include "frame/gui/view/view.h"

class UControl : public UView
{
    FCLASS_DECLARE(UControl)
public:
    UControl() : UControl(URect(), nullptr) {}
    // Takes over the caller's reference to the value; null makes an on/off value.
    UControl(const URect& size, UValue* value, const char* name = nullptr);
    ~UControl() override;

    UValue* getValue() const { return value_; }
    // The value and the view together.
    void setEnabled(bool enabled) override;
    void setController(CmObject* controller, int32_t tag) { value_->setController(controller, tag); }

private:
    UValue* value_;
};

class UTextDisplay : public UControl
{
    FCLASS_DECLARE(UTextDisplay)
public:
    UTextDisplay() = default;
    UTextDisplay(const URect& size, UValue* value, const char* name = nullptr, int32_t style = 0)
        : UControl(size, value, name), style_(style)
    {
    }

    int32_t getStyle() const { return style_; }

private:
    int32_t style_ = 0;
};

class UTextEdit : public UTextDisplay
{
    FCLASS_DECLARE(UTextEdit)
public:
    // Style bit: the field starts disabled.
    static constexpr int32_t kDisabled = 0x400;

    UTextEdit() : UTextEdit(URect(), 0, nullptr, nullptr) {}
    // Without a value the field edits a text value of its own.
    UTextEdit(const URect& size, int32_t style, UValue* value, const char* name, int32_t option = 0);

    int32_t getOption() const { return option_; }

private:
    int32_t option_ = 0;
};

class UCheckBox : public UControl
{
    FCLASS_DECLARE(UCheckBox)
public:
    UCheckBox() = default;
    UCheckBox(const URect& size, UValue* value, const char* title) : UControl(size, value, title) {}
};

class UTextButton : public UControl
{
    FCLASS_DECLARE(UTextButton)
public:
    UTextButton() = default;
    UTextButton(const URect& size, int32_t command, UValue* value, const char* title)
        : UControl(size, value, title), command_(command)
    {
    }

    int32_t getCommand() const { return command_; }

private:
    int32_t command_ = 0;
};

class URadioButton : public UControl
{
    FCLASS_DECLARE(URadioButton)
public:
    URadioButton() = default;
    URadioButton(const URect& size, UValue* value, const char* title) : UControl(size, value, title) {}
};

class UScrollBar : public UControl
{
    FCLASS_DECLARE(UScrollBar)
public:
    UScrollBar() = default;
    UScrollBar(const URect& size, int32_t style, UValue* value) : UControl(size, value), style_(style) {}

    int32_t getStyle() const { return style_; }

private:
    int32_t style_ = 0;
};

class USlider : public UControl
{
    FCLASS_DECLARE(USlider)
public:
    USlider() = default;
    USlider(const URect& size, int32_t style, UValue* value) : UControl(size, value), style_(style) {}

    int32_t getStyle() const { return style_; }

private:
    int32_t style_ = 0;
};
