#pragma once
// Everything the application calls of the window system: windows, the queue, painting, graphic objects, metrics
// and cursors.

#include "platform/window/cursor.h"
#include "platform/window/gdi.h"
#include "platform/window/keys.h"
#include "platform/window/messages.h"
#include "platform/window/metrics.h"
#include "platform/window/paint.h"
#include "platform/window/queue.h"
#include "platform/window/styles.h"
#include "platform/window/types.h"
#include "platform/window/window.h"
