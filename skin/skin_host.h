#pragma once
// The host module the skin library imports ("skin_host.dll"): its calls land in a SkinStyle.

#include <memory>

#include "skin/skin_style.h"
#include "x86/host_module.h"

namespace vexlune {

x86::HostModule skin_host_module(std::shared_ptr<SkinStyle> style);

}  // namespace vexlune
