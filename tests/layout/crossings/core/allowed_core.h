#pragma once
// Nothing below the core.
