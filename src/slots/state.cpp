/* state.cpp: the slots' module state and its start values. */
#include "slots.h"

slot_vars slot_state;
rot_vars rot_state;
