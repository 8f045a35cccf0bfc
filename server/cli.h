#pragma once
// The command line of vexlune-server.

#include <iosfwd>
#include <string>
#include <vector>

namespace vexlune::server {

// Runs one command; returns the exit status. Errors are one line on `err`.
int run_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vexlune::server
