#pragma once
// CmHandlerBase: the controller interface through which views built from user-interface descriptions ask the object
// they are built for (their controller) for values, conditions, sub-controllers and views. Classes inherit it beside
// their CmObject base. CmForwardingHandler passes every request on to another controller.

#include <cstdint>

class CmObject;
class FMessage;
class UIDescription;
class UIViewDescriptor;
class UValue;
class UView;

class CmHandlerBase
{
public:
    CmHandlerBase() = default;
    CmHandlerBase(const CmHandlerBase&) = default;
    CmHandlerBase& operator=(const CmHandlerBase&) = default;
    virtual ~CmHandlerBase() = default;

    // Implementers retain and release the object that implements the interface.
    virtual void retainHandler() {}
    virtual void releaseHandler() {}
    // The implementing object; null here.
    virtual CmObject* owner() { return nullptr; }
    // As CmObject::handleMessage; 0 here.
    virtual int32_t handleMessage(FMessage& message);
    // The value model a control of that name binds to, or null.
    virtual UValue* findValue(const char* name) = 0;
    // Whether a condition of the description holds; false here.
    virtual bool testCondition(const char* name);
    // The controller for the named part of a template, or null (the builder keeps this controller).
    virtual CmHandlerBase* findHandler(const char* name);
    // A view to use instead of the one the descriptor describes, or null.
    virtual UView* findView(UIViewDescriptor* descriptor, UIDescription* description);
    // The view to use: the one given or a replacement.
    virtual UView* adjustView(UView* view, UIViewDescriptor* descriptor);
    // Called once the views of a template are built.
    virtual void viewCreated(UView* view, UIViewDescriptor* templateDescriptor);
};

class CmForwardingHandler : public CmHandlerBase
{
public:
    // The target is not retained; without one every request gets the answer of the interface's base.
    explicit CmForwardingHandler(CmHandlerBase* target) : target_(target) {}

    void retainHandler() override;
    void releaseHandler() override;
    CmObject* owner() override;
    int32_t handleMessage(FMessage& message) override;
    UValue* findValue(const char* name) override;
    bool testCondition(const char* name) override;
    CmHandlerBase* findHandler(const char* name) override;
    UView* findView(UIViewDescriptor* descriptor, UIDescription* description) override;
    UView* adjustView(UView* view, UIViewDescriptor* descriptor) override;
    void viewCreated(UView* view, UIViewDescriptor* templateDescriptor) override;

    CmHandlerBase* target() const { return target_; }

private:
    CmHandlerBase* target_;
};
