#pragma once
// The host module the skin library imports ("skin_host.dll"): its calls land in a ui::Style.

#include <memory>

#include "app/ui/style.h"
#include "x86/host_module.h"

namespace vexlune {

x86::HostModule skin_host_module(std::shared_ptr<ui::Style> style);

}  // namespace vexlune
