// Xlib's types by their own declarations, for headers that must not pull Xlib in (see x11.h).
#pragma once

typedef struct _XDisplay Display;
typedef union _XEvent XEvent;
