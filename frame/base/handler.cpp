#include "frame/base/handler.h"

int32_t CmHandlerBase::handleMessage(FMessage&)
{
    return 0;
}

bool CmHandlerBase::testCondition(const char*)
{
    return false;
}

CmHandlerBase* CmHandlerBase::findHandler(const char*)
{
    return nullptr;
}

UView* CmHandlerBase::findView(UIViewDescriptor*, UIDescription*)
{
    return nullptr;
}

UView* CmHandlerBase::adjustView(UView* view, UIViewDescriptor*)
{
    return view;
}

void CmHandlerBase::viewCreated(UView*, UIViewDescriptor*)
{
}

void CmForwardingHandler::retainHandler()
{
    if (target_)
        target_->retainHandler();
}

void CmForwardingHandler::releaseHandler()
{
    if (target_)
        target_->releaseHandler();
}

CmObject* CmForwardingHandler::owner()
{
    return target_ ? target_->owner() : nullptr;
}

int32_t CmForwardingHandler::handleMessage(FMessage& message)
{
    return target_ ? target_->handleMessage(message) : 0;
}

UValue* CmForwardingHandler::findValue(const char* name)
{
    return target_ ? target_->findValue(name) : nullptr;
}

bool CmForwardingHandler::testCondition(const char* name)
{
    return target_ && target_->testCondition(name);
}

CmHandlerBase* CmForwardingHandler::findHandler(const char* name)
{
    return target_ ? target_->findHandler(name) : nullptr;
}

UView* CmForwardingHandler::findView(UIViewDescriptor* descriptor, UIDescription* description)
{
    return target_ ? target_->findView(descriptor, description) : nullptr;
}

UView* CmForwardingHandler::adjustView(UView* view, UIViewDescriptor* descriptor)
{
    return target_ ? target_->adjustView(view, descriptor) : view;
}

void CmForwardingHandler::viewCreated(UView* view, UIViewDescriptor* templateDescriptor)
{
    if (target_)
        target_->viewCreated(view, templateDescriptor);
}
