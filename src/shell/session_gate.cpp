#include "shell/session_gate.h"
