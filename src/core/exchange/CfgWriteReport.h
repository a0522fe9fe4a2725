#pragma once
#include "config/TDataw.h"

#include <cstddef>
#include <functional>

// What a configuration write reached. FWriteCfg calls finished() when it ends; a write that
// stopped part-way logs the registers that did reach the module, and a listener (the CLI) hears it.
namespace cfgwrite {

// written: values sent and acknowledged, counted over the blocks in their order.
void finished(const TDataw &image, std::size_t written, bool success);

using Listener = std::function<void(const TDataw &image, std::size_t written, bool success)>;
// Called on the exchange thread; an empty listener removes it.
void setListener(Listener listener);

} // namespace cfgwrite
