#pragma once
// UValue: the model behind every editable parameter, here an on/off value. Its dependents (the controls showing it)
// hear of every change, deferred until the main loop flushes or at once; its controller hears the user's edits at
// once, framed by "BeginEdit" and "EndEdit" when the value asks for it. The numeric, text and list values derive.

#include "frame/base/shared.h"

#include <atomic>
#include <cstdint>

class CmStringValue;

class UValue : public FShared
{
    FCLASS_DECLARE(UValue)
public:
    // The low four bits of the flag word: how controls present the value.
    static constexpr uint32_t kKindMask = 0x000F;
    static constexpr int32_t kKindNone = 0;
    static constexpr int32_t kKindOnOff = 1;
    static constexpr int32_t kKindNumeric = 2;
    static constexpr int32_t kKindList = 3;
    static constexpr int32_t kKindNumericInvertedWheel = 4;
    // The other bits of the flag word.
    static constexpr uint32_t kSilentUntilWatched = 0x0010; // nothing is delivered until a dependent is added
    static constexpr uint32_t kOn = 0x0100;                 // the on/off state of this class
    static constexpr uint32_t kEnabled = 0x0200;
    static constexpr uint32_t kEditing = 0x0400;          // a user edit is in progress
    static constexpr uint32_t kSignalsOff = 0x0800;       // changes deliver nothing
    static constexpr uint32_t kImmediateSignals = 0x1000; // changes are delivered at once instead of deferred
    static constexpr uint32_t kEditFramed = 0x2000;       // resetToDefault runs inside an edit bracket
    static constexpr uint32_t kWheelStepped = 0x8000;     // the mouse wheel steps by one unit
    static constexpr uint32_t kEditMessages = 0x10000;    // the edit bracket sends "BeginEdit"/"EndEdit"
    // Change messages for dependents and the controller.
    static constexpr int32_t kChanged = 1;
    static constexpr int32_t kDestroyed = 2;

    // Off, enabled, kind on/off, tag 0, no controller.
    UValue();
    // Flag word, tag and controller; no dependents.
    UValue(const UValue& other);
    // Tells the dependents (message 2, at once) and drops everything the dependency table holds for the value.
    ~UValue() override;

    // The controller is not retained; the tag lets it tell its values apart.
    virtual void setController(CmObject* controller, int32_t tag);
    virtual void setTag(int32_t tag);
    // Any non-zero value is on. Dependents hear of a change.
    virtual void setValue(int32_t value);
    virtual int32_t getValue() const;
    virtual int32_t getMin() const;
    virtual void setMin(int32_t min);
    virtual int32_t getMax() const;
    virtual void setMax(int32_t max);
    // Raised to the minimum, then lowered to the maximum.
    virtual int32_t bound(int32_t value) const;
    virtual float getNormalized() const;
    virtual void setNormalized(float normalized);
    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const;
    // Signals off: changes are made silently, and nothing is delivered for them when signals come back on.
    virtual UValue* enableSignals(bool on);
    virtual UValue* setImmediateSignals(bool immediate);
    // Edits one step down or up, unless the value is at the end of its range.
    virtual void decrement();
    virtual void increment();
    // Edits to the other's value.
    virtual void assign(UValue* other);
    // Edits to the default; false when there is none.
    virtual bool resetToDefault();
    virtual bool getDefault(int32_t& value) const;
    virtual bool setDefault(int32_t value);
    // An edit by the user: setValue, then the controller hears update(this, 1).
    virtual void editValue(int32_t value);
    virtual void notifyController();
    // The edit bracket: sets or clears the editing flag and, with kEditMessages, sends the controller a message.
    virtual void beginEdit();
    virtual void endEdit();
    virtual bool isEditFramed() const;
    virtual UValue* setEditFramed(bool framed);
    virtual bool isWheelStepped() const;
    virtual UValue* setWheelStepped(bool stepped);
    // A model pushing a value: dropped while the user edits, so that it does not fight a drag.
    virtual void setValueUnlessEditing(int32_t value);
    virtual bool isEditing() const;
    // The editing flag alone, without messages.
    virtual void setEditing(bool editing);
    // The text the value would show at that position; the value is left as it was and nobody hears of it.
    virtual void toStringAtNormalized(float normalized, CmStringValue& out);
    virtual void toStringAtValue(int32_t value, CmStringValue& out);
    // The translated "On" or "Off".
    virtual void toString(CmStringValue& out) const;
    // The text of toString; width is a hint for values that can shorten their text.
    virtual void toDisplayString(CmStringValue& out, int32_t width) const;
    // On for exactly the translated "On", off for any other text.
    virtual void fromString(const char* text);
    virtual UValue* setKind(int32_t kind);
    virtual int32_t getKind() const;

    // "UValue Val:1 Min:0 Max:1".
    void print(std::ostream& out) const override;
    // A dependent ends kSilentUntilWatched.
    bool addDependent(CmObject* dependent) override;
    // Delivers the change as the flags ask: not at all, at once, or queued once until the main loop flushes.
    void changed(int32_t code) override;
    // One 32-bit integer. Reading sets the value without telling the controller; a short stream changes nothing.
    bool load(FArchive& archive) override;
    bool store(FArchive& archive) const override;
    // "Value", "Min" and "Max" as 64-bit integers; read back in the order Min, Max, Value, each when present.
    bool saveAttributes(FAttributes& attributes) const override;
    bool loadAttributes(FAttributes& attributes) override;

    CmObject* getController() const { return controller_; }
    int32_t getTag() const { return tag_; }
    uint32_t getFlags() const { return flags_.load(std::memory_order_relaxed); }

    // Sets or clears bits of the flag word directly, as owners do for kEditMessages; true when the word changed.
    bool setFlags(uint32_t bits, bool on);

protected:
    // A number as an int32, saturated at the ends of the range; 0 for NaN.
    static int32_t saturate(double number);
    // The operand of a typed number: the first "," taken as the decimal point, read in the C locale; 0 when nothing
    // can be read (or NaN). last is the text's last character, 0 for an empty text; the numeric values take an
    // operator there.
    static float readOperand(const char* text, char& last);
    // Runs look with signals off; they come back on afterwards unless they were off before.
    template <class Look>
    void silently(Look look)
    {
        const bool wasOff = (getFlags() & kSignalsOff) != 0;
        enableSignals(false);
        look();
        if (!wasOff)
            enableSignals(true);
    }

    // Open to subclasses, which set their kind and kEditMessages here. Atomic so that a value set from another
    // thread does not tear; delivery from there stays deferred to the main thread.
    std::atomic<uint32_t> flags_;

private:
    // Builds a named message referring to this value and hands it to the controller.
    void sendEditMessage(const char* name);

    int32_t tag_ = 0;
    CmObject* controller_ = nullptr;
};
