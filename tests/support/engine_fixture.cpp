// Shared test helpers (header-only today; this keeps the support library non-empty).
#include "tests/support/engine_fixture.h"
