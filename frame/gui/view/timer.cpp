#include "frame/gui/view/timer.h"

#include "frame/gui/view/controller.h"

FCLASS_DEFINE(UTimer, CmObject, 0)

void UTimer::stop()
{
    if (UController* controller = UController::instance())
        controller->stopTimer(this);
    else
        release();
}
